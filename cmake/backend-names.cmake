# A file of a folder of a backend (the SDL backend's linux/, x11/, windows/, web/, ...) never
# has the name of a file of the backend's shared folder: each system's code is its own file,
# added beside the shared ones, never a stand-in for one of them. Run at configure time for
# every folder present, taken by this build or not; and alone, as
#   cmake -DBACKEND=DIR -P cmake/backend-names.cmake
# which fails the same way.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  cmake_minimum_required(VERSION 3.20)
endif()

function(quendrel_check_backend_names backend)
  file(GLOB shared RELATIVE ${backend} ${backend}/*.cpp ${backend}/*.h)
  file(GLOB folders LIST_DIRECTORIES true RELATIVE ${backend} ${backend}/*)
  set(repeated "")
  foreach(folder ${folders})
    if(NOT IS_DIRECTORY ${backend}/${folder})
      continue()
    endif()
    file(GLOB own RELATIVE ${backend}/${folder} ${backend}/${folder}/*.cpp ${backend}/${folder}/*.h)
    foreach(name ${own})
      if(name IN_LIST shared)
        list(APPEND repeated "${folder}/${name}")
      endif()
    endforeach()
  endforeach()
  if(repeated)
    list(JOIN repeated ", " repeated)
    message(FATAL_ERROR "${backend}: a folder's file has the name of a shared file beside it "
      "(${repeated}): name it for what that system does")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT BACKEND)
    message(FATAL_ERROR "usage: cmake -DBACKEND=DIR -P backend-names.cmake")
  endif()
  quendrel_check_backend_names(${BACKEND})
endif()
