# The browser backend's own logic (when a poll sleeps, what it shows, when the score file is
# stored) tested natively: its files linked with a page of the test's own in place of the
# browser.
add_executable(zantel-web-backend-tests tests/web/web_backend_test.cpp tests/fresh_start.cpp
  src/backends/web/web_input.cpp src/backends/web/web_screen.cpp src/backends/web/web_files.cpp
  src/backends/web/web_buttons.cpp src/backends/web/web_end_screen.cpp)
target_link_libraries(zantel-web-backend-tests PRIVATE zantel_shared zantel_game GTest::gtest)
add_dependencies(zantel-web-backend-tests zantel-data)
target_compile_definitions(zantel-web-backend-tests PRIVATE ZANTEL_DATA_DIR="${CMAKE_BINARY_DIR}/data")
gtest_discover_tests(zantel-web-backend-tests WORKING_DIRECTORY ${CMAKE_BINARY_DIR} DISCOVERY_TIMEOUT 60
  PROPERTIES LABELS quick)
