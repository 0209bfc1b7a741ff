# Installing for players: `cmake --install build --prefix P` gives
#   P/bin/zantel                 the launcher, the command players run
#   P/libexec/zantel/zantel      the game itself
#   P/share/zantel/              the picture and rules files
#   P/share/applications/zantel.desktop and P/share/icons/hicolor/*/apps/zantel.png
# The launcher finds the rest relative to its own place, so any prefix works, and runs the
# game in the player's own data directory (see packaging/zantel.sh.in).
include(GNUInstallDirs)

set(ZANTEL_GAME_DIR ${CMAKE_INSTALL_LIBEXECDIR}/zantel)
set(ZANTEL_SHARE_DIR ${CMAKE_INSTALL_DATADIR}/zantel)
set(ZANTEL_DATA_FILES zantel.vmx reglzant.dta)

# The launcher's paths to the game and the data, relative to the bin directory. The install
# directories are relative to the prefix unless given absolute, and then stay absolute.
function(zantel_path_from_bin destination result)
  if(IS_ABSOLUTE "${destination}")
    set(${result} "${destination}" PARENT_SCOPE)
    return()
  endif()
  if(IS_ABSOLUTE "${CMAKE_INSTALL_BINDIR}")
    message(FATAL_ERROR "An absolute CMAKE_INSTALL_BINDIR needs absolute libexec and data directories")
  endif()
  file(RELATIVE_PATH relative "/prefix/${CMAKE_INSTALL_BINDIR}" "/prefix/${destination}")
  set(${result} "${relative}" PARENT_SCOPE)
endfunction()
zantel_path_from_bin("${ZANTEL_GAME_DIR}/zantel" ZANTEL_BIN_TO_GAME)
zantel_path_from_bin("${ZANTEL_SHARE_DIR}" ZANTEL_BIN_TO_DATA)
string(REPLACE ";" " " ZANTEL_DATA_FILE_NAMES "${ZANTEL_DATA_FILES}")
configure_file(${CMAKE_SOURCE_DIR}/packaging/zantel.sh.in ${CMAKE_BINARY_DIR}/packaging/zantel @ONLY)

install(TARGETS zantel RUNTIME DESTINATION ${ZANTEL_GAME_DIR})
install(PROGRAMS ${CMAKE_BINARY_DIR}/packaging/zantel DESTINATION ${CMAKE_INSTALL_BINDIR})
foreach(data_file ${ZANTEL_DATA_FILES})
  install(FILES ${CMAKE_BINARY_DIR}/data/${data_file} DESTINATION ${ZANTEL_SHARE_DIR})
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/packaging/zantel.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 64 256)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/icons/${size}/zantel.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

if(ZANTEL_TESTS)
  # Installs this build into a scratch prefix and checks the launcher's work with a stand-in
  # for the game; a second test plays the installed game itself in a virtual X display.
  add_test(NAME install.launcher
    COMMAND sh ${CMAKE_SOURCE_DIR}/packaging/check-install.sh ${CMAKE_BINARY_DIR} launcher)
  add_test(NAME install.window
    COMMAND sh ${CMAKE_SOURCE_DIR}/packaging/check-install.sh ${CMAKE_BINARY_DIR} window)
  set_tests_properties(install.launcher install.window PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
endif()
