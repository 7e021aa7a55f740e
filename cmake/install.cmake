# Installing, where a Debian system keeps its games, under any prefix:
#   games/quendrel                    the command, a link to the program
#   lib/games/quendrel/quendrel       the program; beside it gfx/ and sfx/, links to
#   share/games/quendrel/gfx, sfx/    the pictures and sounds
# The game finds gfx/ and sfx/ beside its own executable (links resolved) and enters that
# folder: the program's folder holds the links, the data stays under share/ as Debian
# wants it. Then the desktop entry, whose command names the installed program, the icon,
# the AppStream metadata, the manual page, the changelog and the copyright.
# `make package` turns the same into a Debian package.
include(GNUInstallDirs)

set(QUENDREL_MAINTAINER "Seed eb7acd3d maintainers <maintainers@users.noreply.c-seed-eb7acd3d.example>"
    CACHE STRING "Who maintains the package: the Maintainer of the Debian package and its changelog")

# The desktop entry, the icon and the AppStream metadata are named after the game's id.
set(app_id org.varnhold.quendrel)
set(games_bin_dir games)
set(game_lib_dir lib/games/quendrel)
set(game_data_dir ${CMAKE_INSTALL_DATADIR}/games/quendrel)
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/quendrel)

install(TARGETS quendrel RUNTIME DESTINATION ${game_lib_dir})
# A stripped install (cmake --install --strip, and the package) also drops the compiler's
# notes, as Debian's own tools do.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${game_lib_dir}/quendrel\"
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()
")
install(DIRECTORY ${CMAKE_BINARY_DIR}/bin/gfx ${CMAKE_BINARY_DIR}/bin/sfx DESTINATION ${game_data_dir})

# The links, relative so that they hold wherever the prefix is unpacked; the desktop entry,
# its command the installed program's path under the prefix being installed to.
install(CODE "
  set(root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  file(MAKE_DIRECTORY \"\${root}/${games_bin_dir}\")
  file(CREATE_LINK ../${game_lib_dir}/quendrel \"\${root}/${games_bin_dir}/quendrel\" SYMBOLIC)
  foreach(folder gfx sfx)
    file(CREATE_LINK ../../../${game_data_dir}/\${folder} \"\${root}/${game_lib_dir}/\${folder}\" SYMBOLIC)
  endforeach()
  set(QUENDREL_COMMAND \"\${CMAKE_INSTALL_PREFIX}/${games_bin_dir}/quendrel\")
  configure_file(\"${PROJECT_SOURCE_DIR}/data/${app_id}.desktop.in\"
                 \"\${root}/${CMAKE_INSTALL_DATADIR}/applications/${app_id}.desktop\" @ONLY)
  message(STATUS \"Installing: \${root}/${CMAKE_INSTALL_DATADIR}/applications/${app_id}.desktop\")
")
# The AppStream metadata with its releases, and the manual page with its header, written from
# the version and NEWS.md (cmake/release.cmake).
include(${PROJECT_SOURCE_DIR}/cmake/release.cmake)
configure_file(data/${app_id}.metainfo.xml ${CMAKE_BINARY_DIR}/generated/${app_id}.metainfo.xml @ONLY)
configure_file(data/quendrel.6 ${CMAKE_BINARY_DIR}/generated/quendrel.6 @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/generated/${app_id}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The icon at each size the generator draws, where menus and docks look for it; a cross
# build takes those of the build machine's generator (cmake/host-assets.cmake).
if(CMAKE_CROSSCOMPILING)
  set(icon_folder ${QUENDREL_HOST_BUILD}/generated)
else()
  set(icon_folder ${CMAKE_BINARY_DIR}/generated)
endif()
foreach(size 16 32 48 64 128 256)
  install(FILES ${icon_folder}/icon-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${app_id}.png)
endforeach()

# The manual page and the changelog compressed as Debian ships them (gzip -9, no name or
# time inside, so the same sources give the same bytes).
configure_file(data/debian/copyright.in ${CMAKE_BINARY_DIR}/generated/copyright @ONLY)
find_program(GZIP_PROGRAM gzip REQUIRED)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/generated/quendrel.6.gz ${CMAKE_BINARY_DIR}/generated/changelog.gz
  COMMAND ${GZIP_PROGRAM} -9 -n -c ${CMAKE_BINARY_DIR}/generated/quendrel.6 > ${CMAKE_BINARY_DIR}/generated/quendrel.6.gz
  COMMAND ${GZIP_PROGRAM} -9 -n -c ${CMAKE_BINARY_DIR}/generated/changelog > ${CMAKE_BINARY_DIR}/generated/changelog.gz
  DEPENDS ${CMAKE_BINARY_DIR}/generated/quendrel.6 ${CMAKE_BINARY_DIR}/generated/changelog
  VERBATIM)
add_custom_target(package_documents ALL
  DEPENDS ${CMAKE_BINARY_DIR}/generated/quendrel.6.gz ${CMAKE_BINARY_DIR}/generated/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/generated/quendrel.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_BINARY_DIR}/generated/changelog.gz ${CMAKE_BINARY_DIR}/generated/copyright
        DESTINATION ${doc_dir})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quendrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Varnhold: Quendrel, a small arcade game of chance")
set(CPACK_PACKAGE_DESCRIPTION "A small arcade game of chance in a crypt-tavern. You start with 1000
credits and four cups at the foot of a board. Each round costs 100 credits: a
skull is let go from the top, spins, bounces three times off the pegs and drops
into one of the cups. If it lands in the cup you chose, you are paid 390.
When your credits are gone, or when you leave the board, the results show what
you won.

It is played with the keyboard or a game controller: Left and Right or the
d-pad choose a cup, Space, Enter or A drops the skull, Esc or B ends the game,
F1 or Y makes the pictures crisp or smooth and M turns the sound off. F11,
Alt+Enter or the maximise box switch to fullscreen. It runs on X11 and Wayland
desktops, with music and sound effects of its own; the game's web page, built
from the same sources, adds touch keys for phones and tablets.")
set(CPACK_PACKAGE_CONTACT "${QUENDREL_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUENDREL_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# On Wayland the window has a title bar and a close box only through a libdecor plugin.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libdecor-0-plugin-1-cairo | libdecor-0-plugin-1")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# A cross build's program links the sysroot's libraries (cmake/aarch64-linux-gnu.cmake).
if(QUENDREL_SYSROOT)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
    ${QUENDREL_SYSROOT}/lib/${CMAKE_LIBRARY_ARCHITECTURE} ${QUENDREL_SYSROOT}/usr/lib/${CMAKE_LIBRARY_ARCHITECTURE})
endif()
# The package's files carry SOURCE_DATE_EPOCH's time: where cpack is run by hand without it,
# the same time the Makefile would give (cmake/cpack-time.cmake).
set(CPACK_QUENDREL_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/cpack-time.cmake)
# The source tarball of a release is make dist's (the files git tracks); CPack's own source
# package, where asked for, leaves out at least the build trees and git's folder.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME quendrel-${PROJECT_VERSION})
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/\\\\.git$" "/build[^/]*/" "/node_modules/" "~$")
include(CPack)
