# The window systems that SDL may show the game's window on, each in a folder of the SDL
# backend (src/platform/sdl/NAME/, which defines sdl::NAMESystem): the folders' sources join
# the backend, each taking the place of the shared file of its name where there is one, and
# generated/window_systems.cpp lists them for sdl::CurrentWindowSystem. A folder's tests
# (NAME/tests/) join the SDL tests with it (tests/CMakeLists.txt).
function(quendrel_window_systems target)
  set(declarations "")
  set(entries "")
  foreach(system ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/platform/sdl/${system}/*.cpp)
    foreach(source ${sources})
      get_filename_component(name ${source} NAME)
      set_source_files_properties(${PROJECT_SOURCE_DIR}/src/platform/sdl/${name} PROPERTIES HEADER_FILE_ONLY ON)
    endforeach()
    target_sources(${target} PRIVATE ${sources})
    string(APPEND declarations "extern const WindowSystem ${system}System;\n")
    string(APPEND entries "&${system}System, ")
  endforeach()
  set(list ${CMAKE_BINARY_DIR}/generated/window_systems.cpp)
  file(CONFIGURE OUTPUT ${list} CONTENT "// Written by cmake/window-systems.cmake: the window systems of this build.
#include \"window_system.h\"

namespace sdl {

${declarations}
const WindowSystem* const windowSystems[] = {${entries}nullptr};

}  // namespace sdl
")
  target_sources(${target} PRIVATE ${list})
endfunction()
