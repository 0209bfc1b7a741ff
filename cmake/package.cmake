# The program's --version answer comes from the project's version.
set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/main.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS "ZANTEL_VERSION=\"${PROJECT_VERSION}\"")

if(ZANTEL_TESTS)
  add_test(NAME options.command_line
    COMMAND sh ${CMAKE_SOURCE_DIR}/tests/options/check-options.sh $<TARGET_FILE:zantel> ${PROJECT_VERSION})
  set_tests_properties(options.command_line PROPERTIES TIMEOUT 60)
endif()
