# The Debian package: `cpack -G DEB` in the build directory makes zantel_VERSION_ARCH.deb from
# the component "debian" (install.cmake), with the libraries it needs found by dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME zantel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "puzzle game: continue the hanging ropes")
# The same maintainer as in packaging/changelog.
set(CPACK_PACKAGE_CONTACT "The Zantel developers <zantel@users.noreply.invalid>")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL debian)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Zantel is a puzzle game in French or English. Carry pieces of rope onto a
board of 5 x 10 cells so that each piece continues the ropes above and below
it; two full top rows slide away and score. It plays with the mouse, or with
the keyboard alone: the arrows, Tab, Enter, Space and Escape.
.
The window can be resized and put in full screen, with a sharp 4:3 picture or
square pixels. Each player keeps their own best scores.")
# zantel-server, when built, is a second package: a site's server needs none of the game's
# desktop files, and a player's machine none of the server's libraries.
if(TARGET zantel-server)
  set(CPACK_COMPONENTS_ALL debian server)
  set(CPACK_COMPONENTS_GROUPING IGNORE)
  set(CPACK_DEBIAN_DEBIAN_PACKAGE_NAME zantel)
  set(CPACK_DEBIAN_SERVER_PACKAGE_NAME zantel-server)
  set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION games)
  set(CPACK_DEBIAN_SERVER_PACKAGE_SUGGESTS "postgresql")
  # Each package's summary is the first line of its own description: CPack would put the
  # game's summary on both.
  set(CPACK_COMPONENT_DEBIAN_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}\n${CPACK_DEBIAN_PACKAGE_DESCRIPTION}")
  unset(CPACK_PACKAGE_DESCRIPTION_SUMMARY)
  set(CPACK_COMPONENT_SERVER_DESCRIPTION "site and shared hall of fame of the puzzle game Zantel
zantel-server serves the browser version of Zantel and keeps a hall of fame
shared by every player of the site. Each game sent is played again from its
recording with the game's own rules before its score is kept, in an SQLite
file or on a PostgreSQL server shared by several zantel-servers.
.
A systemd service runs it behind a reverse proxy that serves HTTPS.")
endif()
include(CPack)
