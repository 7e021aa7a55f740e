# What differs by system in the SDL backend, each in a folder of its own under
# src/platform/sdl/: the build's target, the system the game runs on (linux, windows or web,
# whose folder defines sdl::NAMETarget, target.h), exactly one a build; and the window
# systems that SDL may show the game's window on there (x11, wayland, windows, web, each
# defining sdl::NAMESystem, window_system.h), as many as the build takes. A folder may be
# both (Windows and the page are their own window systems). The folders' sources join the
# backend beside the shared ones, and generated/window_systems.cpp names the target for
# sdl::TheTarget and lists the window systems for sdl::CurrentWindowSystem. A window
# system's tests (NAME/tests/) join the SDL tests with it (tests/CMakeLists.txt).
include(${CMAKE_CURRENT_LIST_DIR}/backend-names.cmake)

function(quendrel_sdl_systems target system_target)
  set(backend ${PROJECT_SOURCE_DIR}/src/platform/sdl)
  # A folder's file takes the place of no shared file: the name of each is the backend's
  # own, whichever folders a build takes.
  quendrel_check_backend_names(${backend})
  set(sources "")
  set(declarations "extern const Target ${system_target}Target;\n")
  set(entries "")
  foreach(folder ${system_target} ${ARGN})
    file(GLOB folder_sources CONFIGURE_DEPENDS ${backend}/${folder}/*.cpp)
    list(APPEND sources ${folder_sources})
  endforeach()
  list(REMOVE_DUPLICATES sources)
  target_sources(${target} PRIVATE ${sources})
  foreach(system ${ARGN})
    string(APPEND declarations "extern const WindowSystem ${system}System;\n")
    string(APPEND entries "&${system}System, ")
  endforeach()
  set(list ${CMAKE_BINARY_DIR}/generated/window_systems.cpp)
  file(CONFIGURE OUTPUT ${list} CONTENT "// Written by cmake/window-systems.cmake: the target and the window systems of this build.
#include \"target.h\"
#include \"window_system.h\"

namespace sdl {

${declarations}
const Target& TheTarget() { return ${system_target}Target; }

const WindowSystem* const windowSystems[] = {${entries}nullptr};

}  // namespace sdl
")
  target_sources(${target} PRIVATE ${list})
endfunction()
