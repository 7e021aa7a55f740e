# Cross-building for 64-bit ARM Linux with Debian's crossbuild-essential-arm64 compilers,
# against Debian's arm64 packages unpacked into a sysroot (scripts/arm64.sh makes it and
# names it with QUENDREL_SYSROOT).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(arm64_triple aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${arm64_triple}-gcc)
set(CMAKE_CXX_COMPILER ${arm64_triple}-g++)

# The compilers' own C and C++ libraries stay theirs; the libraries the game links with, and
# their headers, are found in the sysroot alone, and programs on the build machine.
set(QUENDREL_SYSROOT "" CACHE PATH "Debian's arm64 packages unpacked (scripts/arm64.sh)")
if(QUENDREL_SYSROOT)
  set(CMAKE_SYSROOT ${QUENDREL_SYSROOT})
  set(ENV{PKG_CONFIG_SYSROOT_DIR} ${QUENDREL_SYSROOT})
  set(ENV{PKG_CONFIG_LIBDIR}
    ${QUENDREL_SYSROOT}/usr/lib/${arm64_triple}/pkgconfig:${QUENDREL_SYSROOT}/usr/share/pkgconfig)
  # The libraries that the sysroot's libraries need in turn.
  string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT
    " -Wl,-rpath-link,${QUENDREL_SYSROOT}/lib/${arm64_triple}:${QUENDREL_SYSROOT}/usr/lib/${arm64_triple}")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The Debian package is for arm64, its dependencies read from the sysroot's libraries.
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
