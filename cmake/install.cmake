# Installing: a self-contained game folder under lib/quendrel (the game finds gfx/ and sfx/
# beside its own executable, links resolved), a link in bin/, the desktop entry, the icon and
# the AppStream metadata. `make package` turns the same into a Debian package.
include(GNUInstallDirs)
set(game_install_dir lib/quendrel)

install(TARGETS quendrel RUNTIME DESTINATION ${game_install_dir})
install(DIRECTORY ${CMAKE_BINARY_DIR}/bin/gfx ${CMAKE_BINARY_DIR}/bin/sfx
        DESTINATION ${game_install_dir})
install(CODE "
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  file(CREATE_LINK ../${game_install_dir}/quendrel
       \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/quendrel\" SYMBOLIC)
")
install(FILES data/quendrel.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES data/org.varnhold.quendrel.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_BINARY_DIR}/generated/icon.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps RENAME quendrel.png)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quendrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Varnhold: Quendrel, a small arcade game of chance")
set(CPACK_PACKAGE_CONTACT "Quendrel developers <quendrel@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
include(CPack)
