# Installed layout (cmake --install) and the Debian packages (cpack):
#   corvel         the client, its sheets, music, menu entry and icon
#   corvel-server  the server, its sample world, systemd unit and settings file

set(CORVEL_CLIENT_DATA_DIR ${CMAKE_INSTALL_DATADIR}/corvel)
set(CORVEL_SERVER_DATA_DIR ${CMAKE_INSTALL_DATADIR}/corvel-server)

install(TARGETS corvel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT client)
install(FILES ${CMAKE_BINARY_DIR}/bin/tiles.bmp ${CMAKE_BINARY_DIR}/bin/sprites.bmp ${CMAKE_BINARY_DIR}/bin/items.bmp
        packaging/Data.ini
        DESTINATION ${CORVEL_CLIENT_DATA_DIR} COMPONENT client)
install(DIRECTORY ${CMAKE_BINARY_DIR}/bin/music/ DESTINATION ${CORVEL_CLIENT_DATA_DIR}/music COMPONENT client)
install(FILES packaging/corvel.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT client)
install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons COMPONENT client)
install(FILES README.md packaging/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/corvel COMPONENT client)

if(TARGET corvel-server)
  install(TARGETS corvel-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT server)
  install(DIRECTORY ${CMAKE_BINARY_DIR}/bin/world/ DESTINATION ${CORVEL_SERVER_DATA_DIR}/world COMPONENT server)
  install(FILES README.md packaging/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/corvel-server COMPONENT server)
  configure_file(cmake/InstallServerFiles.cmake.in ${CMAKE_BINARY_DIR}/packaging/InstallServerFiles.cmake @ONLY)
  install(SCRIPT ${CMAKE_BINARY_DIR}/packaging/InstallServerFiles.cmake COMPONENT server)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME corvel)
set(CPACK_PACKAGE_VENDOR "Corvel developers")
set(CPACK_PACKAGE_CONTACT "Corvel developers <developers@corvel.example.org>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://corvel.example.org")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/packages)
set(CPACK_COMPONENTS_ALL client server)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_CLIENT_PACKAGE_NAME corvel)
set(CPACK_DEBIAN_CLIENT_PACKAGE_SECTION games)
# The map text's font and a General MIDI soundfont for the music.
set(CPACK_DEBIAN_CLIENT_PACKAGE_DEPENDS "fonts-dejavu-core, timgm6mb-soundfont | fluid-soundfont-gm")
set(CPACK_COMPONENT_CLIENT_DESCRIPTION
    "Online role-playing game on tile maps\nCorvel is the desktop client of a small online role-playing game played\non 16 by 12 tile maps with other players on a game server.")

set(CPACK_DEBIAN_SERVER_PACKAGE_NAME corvel-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION games)
set(CPACK_DEBIAN_SERVER_PACKAGE_DEPENDS "passwd")
set(CPACK_COMPONENT_SERVER_DESCRIPTION
    "Game server for the Corvel role-playing game\ncorvel-server keeps accounts, characters and the world of Corvel in\nSQLite and runs as a systemd service with its own user.")
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA
    ${PROJECT_SOURCE_DIR}/packaging/server/postinst ${PROJECT_SOURCE_DIR}/packaging/server/prerm
    ${PROJECT_SOURCE_DIR}/packaging/server/postrm ${PROJECT_SOURCE_DIR}/packaging/server/conffiles)

include(CPack)
