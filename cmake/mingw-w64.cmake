# Cross-building for 64-bit Windows with Debian's mingw-w64 compilers, the posix thread
# variants (std::thread and std::mutex need them).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triple}-windres)
set(CMAKE_AR ${mingw_triple}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${mingw_triple}-ranlib CACHE FILEPATH "")

# Headers and libraries come from the mingw root and from the folders named in
# CMAKE_FIND_ROOT_PATH on the command line (the cross-built libraries); programs from the
# build machine.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${mingw_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The game's build names the cross-built libraries (scripts/cross-deps.sh windows) with
# QUENDREL_CROSS_PREFIX: pkg-config then reads only their files.
if(QUENDREL_CROSS_PREFIX)
  list(APPEND CMAKE_FIND_ROOT_PATH ${QUENDREL_CROSS_PREFIX})
  set(ENV{PKG_CONFIG_LIBDIR} ${QUENDREL_CROSS_PREFIX}/lib/pkgconfig)
endif()
