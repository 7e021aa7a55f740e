# The Windows build (cmake/mingw-w64.cmake, on the libraries of scripts/cross-deps.sh). The
# game's code is the same; what Windows does differently: the backends' windows/ folders,
# static libraries so that no DLL goes beside the program, a GUI program with its icon and
# version information, and the zip a player unpacks.
set(QUENDREL_CROSS_PREFIX "" CACHE PATH "The libraries built by scripts/cross-deps.sh windows")

# The SDL backend's windows/ folder is its target (cmake/window-systems.cmake); the headless
# backend's windows/ files take the place of its files of the same name.
file(GLOB replacements CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/platform/headless/windows/*.cpp)
foreach(replacement ${replacements})
  get_filename_component(name ${replacement} NAME)
  set_source_files_properties(${PROJECT_SOURCE_DIR}/src/platform/headless/${name}
    PROPERTIES HEADER_FILE_ONLY ON)
endforeach()
target_sources(quendrel_platform_headless PRIVATE ${replacements})

# SDL's static library and the system DLLs that it calls. The game's main is the program's
# entry, as on every system, so SDL's renaming of main is left out.
get_target_property(sdl_compile_options PkgConfig::SDL2 INTERFACE_COMPILE_OPTIONS)
list(REMOVE_ITEM sdl_compile_options -Dmain=SDL_main)
set_target_properties(PkgConfig::SDL2 PROPERTIES
  INTERFACE_COMPILE_OPTIONS "${sdl_compile_options}"
  INTERFACE_LINK_OPTIONS ""
  INTERFACE_LINK_LIBRARIES "${QUENDREL_CROSS_PREFIX}/lib/libSDL2.a;setupapi;winmm;imm32;version;ole32;oleaut32;gdi32;user32;shell32;cfgmgr32;advapi32;uuid")
set_property(TARGET PkgConfig::PNG APPEND PROPERTY INTERFACE_LINK_LIBRARIES ${QUENDREL_CROSS_PREFIX}/lib/libz.a)

# The runner's standard streams carry the same bytes as on any system.
set(binary_streams ${PROJECT_SOURCE_DIR}/tools/headless/windows/binary_streams.cpp)
target_sources(quendrel-headless PRIVATE ${binary_streams})

# What the Windows tests ask the system about the game's window, and its message box.
add_executable(window_probe ${PROJECT_SOURCE_DIR}/tests/windows/window_probe.cpp ${binary_streams})
add_executable(box_probe ${PROJECT_SOURCE_DIR}/tests/windows/box_probe.cpp ${binary_streams})

# What make bench runs under Wine beside the Linux rows: the present-only floor, and the
# probes that the SDL backend's Windows folder holds (src/platform/sdl/windows/bench/: the
# pacing probe, on the game's own clock), which go with that folder. They sit in bin/, where
# the game folder is.
add_executable(sdl_floor ${PROJECT_SOURCE_DIR}/bench/sdl_floor.cpp)
target_link_libraries(sdl_floor PRIVATE PkgConfig::SDL2)
set(windows_programs quendrel quendrel-headless window_probe box_probe sdl_floor)
file(GLOB folder_probes CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/platform/sdl/windows/bench/*.cpp)
foreach(probe ${folder_probes})
  get_filename_component(name ${probe} NAME_WE)
  add_executable(${name} ${probe})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/bench)
  target_link_libraries(${name} PRIVATE quendrel_game quendrel_platform_sdl)
  list(APPEND windows_programs ${name})
endforeach()

# The C and C++ runtimes and the thread library are linked into each program.
foreach(program ${windows_programs})
  target_link_options(${program} PRIVATE -static)
endforeach()

# The game ships without its symbols.
target_link_options(quendrel PRIVATE -s)

# A GUI program: no console window opens beside the game.
set_target_properties(quendrel PROPERTIES WIN32_EXECUTABLE ON)
set(QUENDREL_MANIFEST_FILE ${CMAKE_BINARY_DIR}/generated/quendrel.manifest)
configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/quendrel.manifest.in ${QUENDREL_MANIFEST_FILE} @ONLY)
# The version information's copyright line is the licence's; its company, the holders named
# in that line (QUENDREL_COPYRIGHT, beside the version in CMakeLists.txt).
string(REGEX REPLACE "^[0-9, -]+ " "" QUENDREL_COMPANY "${QUENDREL_COPYRIGHT}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/quendrel.rc.in ${CMAKE_BINARY_DIR}/generated/quendrel.rc @ONLY)
target_sources(quendrel PRIVATE ${CMAKE_BINARY_DIR}/generated/quendrel.rc)
set_source_files_properties(${CMAKE_BINARY_DIR}/generated/quendrel.rc PROPERTIES
  OBJECT_DEPENDS "${QUENDREL_ICON_FILE};${QUENDREL_MANIFEST_FILE}")

# What a player unpacks: one folder, Quendrel\, holding the game, its pictures and sounds, a
# few words on starting and removing it, the game's licence and the notices of the libraries
# linked into it.
# Windows' text files have CRLF line endings.
set(readme ${CMAKE_BINARY_DIR}/generated/README.txt)
configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/README.txt ${readme} @ONLY NEWLINE_STYLE CRLF)
set(notices ${CMAKE_BINARY_DIR}/generated/THIRD-PARTY-NOTICES.txt)
include(${PROJECT_SOURCE_DIR}/cmake/notices.cmake)
quendrel_third_party_notices(windows ${notices})
# The game's own licence, in Windows' line endings.
set(licence ${CMAKE_BINARY_DIR}/generated/LICENSE.txt)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${licence} @ONLY NEWLINE_STYLE CRLF)
set(stage ${CMAKE_BINARY_DIR}/zip)
set(folder ${stage}/Quendrel)
set(zip ${CMAKE_BINARY_DIR}/quendrel-windows-x64.zip)
add_custom_target(windows_zip ALL
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage} ${zip}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:quendrel> ${folder}/quendrel.exe
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_BINARY_DIR}/bin/gfx ${folder}/gfx
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_BINARY_DIR}/bin/sfx ${folder}/sfx
  COMMAND ${CMAKE_COMMAND} -E copy ${readme} ${notices} ${licence} ${folder}
  COMMAND ${CMAKE_COMMAND} -DFOLDER=${folder} -DZIP=${zip} -P ${PROJECT_SOURCE_DIR}/cmake/zip.cmake
  DEPENDS quendrel game_assets ${readme} ${notices} ${licence}
  COMMENT "Packing ${zip}"
  VERBATIM)
