# Installing for players, in one of two layouts made from the same build:
# - `cmake --install build --prefix P`, a player's own or a local installation:
#     P/bin/zantel                  the launcher, the command players run
#     P/libexec/zantel/zantel       the game itself
#     P/share/zantel/               the picture and rules files
# - the Debian package (`cpack -G DEB`, see package.cmake), installing only the component
#   "debian", under /usr as Debian keeps games:
#     /usr/games/zantel, /usr/lib/games/zantel/zantel, /usr/share/games/zantel/
# Both also get the desktop entry, the icons, the AppStream metadata and the manual pages in
# English and French. The launcher finds the rest relative to its own place, so any prefix
# works, and runs the game in the player's own data directory (see packaging/zantel.sh.in).
include(GNUInstallDirs)
# Directories made by the installation are open to everyone to read, whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(ZANTEL_DATA_FILES zantel.vmx reglzant.dta rulezant.dta)
# The metadata's own name for the game, and the day this version was made (for the metadata's
# release and the manual pages), changed with the version.
set(ZANTEL_APP_ID io.github.zantel.Zantel)
set(ZANTEL_RELEASE_DATE 2026-12-17)

# The manual pages and the metadata are the same in both layouts.
set(ZANTEL_MAN_DATE ${ZANTEL_RELEASE_DATE})
set(ZANTEL_INSTALL_FILES ${CMAKE_BINARY_DIR}/packaging)
configure_file(${CMAKE_SOURCE_DIR}/packaging/zantel.metainfo.xml.in
  ${ZANTEL_INSTALL_FILES}/${ZANTEL_APP_ID}.metainfo.xml @ONLY)
set(ZANTEL_MAN_PAGES)
foreach(language en fr)
  set(page_source ${CMAKE_SOURCE_DIR}/packaging/man/zantel.6.in)
  if(NOT language STREQUAL "en")
    set(page_source ${CMAKE_SOURCE_DIR}/packaging/man/zantel.${language}.6.in)
  endif()
  configure_file(${page_source} ${ZANTEL_INSTALL_FILES}/man/${language}/zantel.6 @ONLY)
  # gzip -n keeps no name or date, so the same sources give the same package.
  add_custom_command(OUTPUT ${ZANTEL_INSTALL_FILES}/man/${language}/zantel.6.gz
    COMMAND gzip -9 -n -f -k ${ZANTEL_INSTALL_FILES}/man/${language}/zantel.6
    DEPENDS ${ZANTEL_INSTALL_FILES}/man/${language}/zantel.6
    COMMENT "Compressing the ${language} manual page")
  list(APPEND ZANTEL_MAN_PAGES ${ZANTEL_INSTALL_FILES}/man/${language}/zantel.6.gz)
endforeach()
add_custom_target(zantel-man-pages ALL DEPENDS ${ZANTEL_MAN_PAGES})

# The launcher's path to a directory, relative to the bin directory. The install directories
# are relative to the prefix unless given absolute, and then stay absolute.
function(zantel_path_from_bin bindir destination result)
  if(IS_ABSOLUTE "${destination}")
    set(${result} "${destination}" PARENT_SCOPE)
    return()
  endif()
  if(IS_ABSOLUTE "${bindir}")
    message(FATAL_ERROR "An absolute CMAKE_INSTALL_BINDIR needs absolute libexec and data directories")
  endif()
  file(RELATIVE_PATH relative "/prefix/${bindir}" "/prefix/${destination}")
  set(${result} "${relative}" PARENT_SCOPE)
endfunction()

# zantel_install(LAYOUT BINDIR GAMEDIR SHAREDIR [INSTALL OPTIONS...]): every file of one layout.
function(zantel_install layout bindir gamedir sharedir)
  set(options ${ARGN})
  zantel_path_from_bin("${bindir}" "${gamedir}/zantel" ZANTEL_BIN_TO_GAME)
  zantel_path_from_bin("${bindir}" "${sharedir}" ZANTEL_BIN_TO_DATA)
  string(REPLACE ";" " " ZANTEL_DATA_FILE_NAMES "${ZANTEL_DATA_FILES}")
  configure_file(${CMAKE_SOURCE_DIR}/packaging/zantel.sh.in ${ZANTEL_INSTALL_FILES}/${layout}/zantel @ONLY)

  install(TARGETS zantel RUNTIME DESTINATION ${gamedir} ${options})
  install(PROGRAMS ${ZANTEL_INSTALL_FILES}/${layout}/zantel DESTINATION ${bindir} ${options})
  foreach(data_file ${ZANTEL_DATA_FILES})
    install(FILES ${CMAKE_BINARY_DIR}/data/${data_file} DESTINATION ${sharedir} ${options})
  endforeach()
  set(datadir ${CMAKE_INSTALL_DATADIR})
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/zantel.desktop DESTINATION ${datadir}/applications ${options})
  foreach(size 64 256)
    install(FILES ${CMAKE_SOURCE_DIR}/packaging/icons/${size}/zantel.png
      DESTINATION ${datadir}/icons/hicolor/${size}x${size}/apps ${options})
  endforeach()
  install(FILES ${ZANTEL_INSTALL_FILES}/${ZANTEL_APP_ID}.metainfo.xml DESTINATION ${datadir}/metainfo ${options})
  install(FILES ${ZANTEL_INSTALL_FILES}/man/en/zantel.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 ${options})
  install(FILES ${ZANTEL_INSTALL_FILES}/man/fr/zantel.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/fr/man6 ${options})
endfunction()

# The package builds only what it ships. An installation would first build everything, the
# tests and benchmarks included (most of cpack's time); instead the package's first step
# builds the game, its data, manual pages and changelog. A plain `cmake --install` builds
# nothing: it installs what ./play or a build made.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
add_custom_target(zantel-shipped)
add_dependencies(zantel-shipped zantel zantel-data zantel-man-pages zantel-changelog)
install(CODE "execute_process(COMMAND \"${CMAKE_COMMAND}\" --build \"${CMAKE_BINARY_DIR}\" --target zantel-shipped
  COMMAND_ERROR_IS_FATAL ANY)" COMPONENT debian EXCLUDE_FROM_ALL)

zantel_install(player ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_LIBEXECDIR}/zantel ${CMAKE_INSTALL_DATADIR}/zantel)
zantel_install(debian games lib/games/zantel share/games/zantel COMPONENT debian EXCLUDE_FROM_ALL)
# Debian wants the licence and the changelog of every package beside it.
add_custom_command(OUTPUT ${ZANTEL_INSTALL_FILES}/changelog.gz
  COMMAND gzip -9 -n -c ${CMAKE_SOURCE_DIR}/packaging/changelog > ${ZANTEL_INSTALL_FILES}/changelog.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog
  COMMENT "Compressing the changelog")
add_custom_target(zantel-changelog ALL DEPENDS ${ZANTEL_INSTALL_FILES}/changelog.gz)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${ZANTEL_INSTALL_FILES}/changelog.gz
  DESTINATION share/doc/zantel COMPONENT debian EXCLUDE_FROM_ALL)

# zantel-server, when built: in the player's layout beside the launcher, and in the Debian
# layout as a package of its own (component "server", see package.cmake) with its service.
if(TARGET zantel-server)
  # In English and in French, as the game's own page.
  set(server_pages)
  foreach(language en fr)
    set(page_source ${CMAKE_SOURCE_DIR}/packaging/man/zantel-server.6.in)
    set(page_folder man6)
    if(NOT language STREQUAL "en")
      set(page_source ${CMAKE_SOURCE_DIR}/packaging/man/zantel-server.${language}.6.in)
      set(page_folder ${language}/man6)
    endif()
    set(page ${ZANTEL_INSTALL_FILES}/man/${language}/zantel-server.6)
    configure_file(${page_source} ${page} @ONLY)
    add_custom_command(OUTPUT ${page}.gz
      COMMAND gzip -9 -n -f -k ${page}
      DEPENDS ${page}
      COMMENT "Compressing the server's ${language} manual page")
    list(APPEND server_pages ${page}.gz)
    install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/${page_folder})
    install(FILES ${page}.gz DESTINATION share/man/${page_folder} COMPONENT server EXCLUDE_FROM_ALL)
  endforeach()
  add_custom_target(zantel-server-man-page ALL DEPENDS ${server_pages})
  add_dependencies(zantel-shipped zantel-server zantel-server-man-page)

  install(TARGETS zantel-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(TARGETS zantel-server RUNTIME DESTINATION games COMPONENT server EXCLUDE_FROM_ALL)
  # Debian 12 keeps the system's units in /lib, not /usr/lib.
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/zantel-server.service DESTINATION /lib/systemd/system
    COMPONENT server EXCLUDE_FROM_ALL)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${ZANTEL_INSTALL_FILES}/changelog.gz
    DESTINATION share/doc/zantel-server COMPONENT server EXCLUDE_FROM_ALL)
endif()
