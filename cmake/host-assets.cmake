# A cross build cannot run the asset generator it would build, so it takes the pictures,
# sounds and icon that the generator of a build for this machine made (QUENDREL_HOST_BUILD,
# `make build`), the same bytes on every target.
set(QUENDREL_HOST_BUILD "" CACHE PATH "A build of the game for the build machine, whose generator made the assets")
set(host_generated ${QUENDREL_HOST_BUILD}/generated)
if(NOT EXISTS ${host_generated}/icon_pixels.cpp OR NOT EXISTS ${host_generated}/icon_images.cpp OR NOT EXISTS ${QUENDREL_HOST_BUILD}/bin/gfx)
  message(FATAL_ERROR "QUENDREL_HOST_BUILD (${QUENDREL_HOST_BUILD}) holds no generated assets: build the game for this machine first")
endif()

add_library(quendrel_icon STATIC ${host_generated}/icon_pixels.cpp ${host_generated}/icon_images.cpp)
target_include_directories(quendrel_icon PUBLIC ${host_generated})
set(QUENDREL_ICON_FILE ${host_generated}/quendrel.ico)

# A game folder beside the program; the web page puts its files on the site instead
# (cmake/web.cmake).
if(NOT EMSCRIPTEN)
  set(game_folder ${CMAKE_BINARY_DIR}/bin)
  add_custom_target(game_assets
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${QUENDREL_HOST_BUILD}/bin/gfx ${game_folder}/gfx
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${QUENDREL_HOST_BUILD}/bin/sfx ${game_folder}/sfx
    COMMENT "Taking the pictures and sounds of ${QUENDREL_HOST_BUILD}"
    VERBATIM)
endif()
