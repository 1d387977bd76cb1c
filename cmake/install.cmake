# Installing on Linux the way Debian's engines are installed (fairymax,
# phalanx, gnuchess): the program into the games binary directory, a man page
# in section 6, the xboard engine registration that makes xboard list it, and
# the documents.  `cmake --install build [--prefix DIR]` (default /usr/local);
# `cpack -G DEB` in the build directory makes a .deb of the same files.
include(GNUInstallDirs)
set(ZAZA_GAMES_BINDIR games CACHE STRING "Where the program goes, below the prefix")
install(TARGETS zazadiziv RUNTIME DESTINATION ${ZAZA_GAMES_BINDIR})
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/dist/zazadiziv.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/dist/zazadiziv.eng DESTINATION share/games/plugins/xboard)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/README.md ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE
              ${CMAKE_CURRENT_SOURCE_DIR}/dist/velkch.ini ${CMAKE_CURRENT_SOURCE_DIR}/docs/strength.md
              ${CMAKE_CURRENT_SOURCE_DIR}/docs/tablebase-format.md
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/zazadiziv)

set(CPACK_PACKAGE_NAME zazadiziv)
set(CPACK_PACKAGE_VERSION ${ZAZA_VERSION})
set(CPACK_PACKAGE_CONTACT "ZazaDiziv developers <zazadiziv@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "chess engine for xboard/WinBoard and UCI graphical interfaces")
set(CPACK_PACKAGE_DESCRIPTION "ZazaDiziv is a classic chess engine without a window of its own: it plays
 through a chess GUI that speaks the xboard/WinBoard protocol or UCI (xboard,
 Cute Chess, Arena and others) or with a person at a terminal.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xboard | cutechess | polyglot")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_GENERATOR DEB)
include(CPack)
