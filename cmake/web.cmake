# The game as a web page, built by Debian's emscripten (emcmake) from the same sources:
# `make web` puts the page, the game's .js and .wasm, and its pictures and sounds into
# build-web/site/, a folder any web server serves as it is.
#
# Inputs, set by the Makefile:
#   QUENDREL_CROSS_PREFIX  the libraries built for the web (scripts/cross-deps.sh web)
#   QUENDREL_HOST_BUILD    a desktop build tree whose generator has drawn the pictures and
#                          composed the sounds (its bin/gfx, bin/sfx and generated/): the
#                          generator is a program of the build machine, not of the page
#                          (cmake/host-assets.cmake, as for every cross build).
# No emscripten port is used: they download.

foreach(option QUENDREL_TESTS QUENDREL_BENCH QUENDREL_FUZZ QUENDREL_SANITIZE)
  set(${option} OFF CACHE BOOL "" FORCE)
endforeach()

if(NOT QUENDREL_CROSS_PREFIX OR NOT EXISTS ${QUENDREL_CROSS_PREFIX}/lib/libSDL2.a)
  message(FATAL_ERROR "QUENDREL_CROSS_PREFIX must name the web libraries (scripts/cross-deps.sh web)")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH ${QUENDREL_CROSS_PREFIX})
set(ENV{PKG_CONFIG_LIBDIR} ${QUENDREL_CROSS_PREFIX}/lib/pkgconfig)

set(web_site ${CMAKE_BINARY_DIR}/site)

# The same list the generator writes.
set(web_asset_files)
foreach(picture title glare play ring skull cups font end)
  list(APPEND web_asset_files gfx/${picture}.png)
endforeach()
foreach(sound title.ogg song1.ogg end.ogg hit.wav drop.wav won.wav out.wav)
  list(APPEND web_asset_files sfx/${sound})
endforeach()

set(web_asset_copies)
foreach(file ${web_asset_files})
  add_custom_command(OUTPUT ${web_site}/${file}
    COMMAND ${CMAKE_COMMAND} -E copy ${QUENDREL_HOST_BUILD}/bin/${file} ${web_site}/${file}
    DEPENDS ${QUENDREL_HOST_BUILD}/bin/${file} VERBATIM)
  list(APPEND web_asset_copies ${web_site}/${file})
endforeach()
# The page's icons: the tab's, and the home screen's at the sizes phones ask for.
foreach(icon favicon:icon icon-192:icon-192 icon-512:icon-512)
  string(REPLACE ":" ";" names ${icon})
  list(GET names 0 to)
  list(GET names 1 from)
  add_custom_command(OUTPUT ${web_site}/${to}.png
    COMMAND ${CMAKE_COMMAND} -E copy ${QUENDREL_HOST_BUILD}/generated/${from}.png ${web_site}/${to}.png
    DEPENDS ${QUENDREL_HOST_BUILD}/generated/${from}.png VERBATIM)
  list(APPEND web_asset_copies ${web_site}/${to}.png)
endforeach()
# The notices of the libraries linked into the page's program, from their source packages'
# copyright files (scripts/third-party-notices.sh); the page links to them.
set(web_notices ${web_site}/THIRD-PARTY-NOTICES.txt)
include(${PROJECT_SOURCE_DIR}/cmake/notices.cmake)
quendrel_third_party_notices(web ${web_notices})
# The game's own licence beside them.
set(web_licence ${web_site}/LICENSE.txt)
add_custom_command(OUTPUT ${web_licence}
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/LICENSE ${web_licence}
  DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE VERBATIM)
add_custom_target(game_assets ALL DEPENDS ${web_asset_copies} ${web_notices} ${web_licence})

# The page's own code and the program's entry: the page's animation callback drives it.
function(quendrel_web_site)
  add_executable(quendrel src/shell/browser_main.cpp)
  # Static libpng needs zlib named after it; the desktop's shared one brings its own.
  target_link_libraries(quendrel PRIVATE quendrel_game quendrel_platform_sdl ZLIB::ZLIB)
  add_dependencies(quendrel game_assets)
  set_target_properties(quendrel PROPERTIES SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${web_site})
  # One instance of the program a run: the page makes a fresh one for each new run, with
  # its own memory, and starts it (callMain) on the player's first key or click, when the
  # browser lets sound start. The page writes the pictures and sounds into its files first.
  target_link_options(quendrel PRIVATE
    -sMODULARIZE=1 -sEXPORT_NAME=createQuendrel -sENVIRONMENT=web
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432
    -sFORCE_FILESYSTEM=1 "-sEXPORTED_RUNTIME_METHODS=[FS,callMain,ccall]"
    -sEXIT_RUNTIME=0
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/sdl-page-functions.json)
  # What SDL's own scripts call on the page: the sound's start on a gesture, its callback.
  # (A file, because a dollar sign does not come through the build's command lines.)
  file(WRITE ${CMAKE_BINARY_DIR}/sdl-page-functions.json
    "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")

  # The page, and what a phone's home screen needs of it.
  foreach(file index.html manifest.webmanifest)
    configure_file(data/web/${file} ${web_site}/${file} COPYONLY)
  endforeach()
  # The page's script and the worker that keeps the site for a visit without a network, once
  # the rest is in place: each holds the content hashes of the files it answers for
  # (cmake/web-site-files.cmake), written again at every build, since any file of the site
  # changed is a new version (only what changed is rewritten). A step that puts another file
  # on the site comes first: add_dependencies(site_files THAT_STEP). The tracks the title does
  # not play come behind the prompt.
  list(JOIN web_asset_files "," assets)
  set(behind "sfx/song1.ogg,sfx/end.ogg")
  add_custom_target(site_files ALL
    COMMAND ${CMAKE_COMMAND} -DSITE=${web_site} -DSOURCE=${PROJECT_SOURCE_DIR}/data/web
      "-DASSETS=${assets}" "-DBEHIND=${behind}" -P ${PROJECT_SOURCE_DIR}/cmake/web-site-files.cmake
    BYPRODUCTS ${web_site}/page.js ${web_site}/offline.js
    COMMENT "Listing the site's files with their hashes"
    VERBATIM)
  add_dependencies(site_files quendrel game_assets)
endfunction()
