# The installed program and its package, and the desktop program's options.
# Installs this build into a scratch prefix and checks the launcher's work with a stand-in
# for the game; a second test plays the installed game itself in a virtual X display.
add_test(NAME install.launcher
  COMMAND sh ${CMAKE_SOURCE_DIR}/packaging/check-install.sh ${CMAKE_BINARY_DIR} launcher)
add_test(NAME install.window
  COMMAND sh ${CMAKE_SOURCE_DIR}/packaging/check-install.sh ${CMAKE_BINARY_DIR} window)
set_tests_properties(install.launcher install.window PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)

# The command line, and the replay tool's scripts.
add_test(NAME options.command_line
  COMMAND sh ${CMAKE_SOURCE_DIR}/tests/options/check-options.sh $<TARGET_FILE:zantel> ${PROJECT_VERSION})
set_tests_properties(options.command_line PROPERTIES TIMEOUT 60)
add_test(NAME options.play_script COMMAND sh ${CMAKE_SOURCE_DIR}/tests/options/play-script.sh ${CMAKE_SOURCE_DIR})

if(CMAKE_BUILD_TYPE STREQUAL "Release")
  # Makes the package from this build and checks it; installs and removes it where the machine
  # allows (see the script). Only a release build is packaged.
  add_test(NAME package.debian
    COMMAND sh ${CMAKE_SOURCE_DIR}/packaging/check-package.sh ${CMAKE_BINARY_DIR} ${PROJECT_VERSION})
  set_tests_properties(package.debian PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600 LABELS package)
endif()
