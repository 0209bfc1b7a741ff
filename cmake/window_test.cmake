# The game played in a real window: tests/window/play_session.sh starts zantel under Xvfb and
# drives it with xdotool as a player would, reading the game's own F12 screenshots with
# zantel-shot-probe and comparing them with screens that zantel-replay draws headless.
if(ZANTEL_TESTS)
  add_executable(zantel-shot-probe tests/window/shot_probe.cpp)
  target_link_libraries(zantel-shot-probe PRIVATE zantel_headless zantel_game zantel_png_reader)
  add_test(NAME window.play_session
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/window/play_session.sh
      $<TARGET_FILE:zantel> $<TARGET_FILE:zantel-replay> $<TARGET_FILE:zantel-shot-probe> ${CMAKE_BINARY_DIR}/data)
  set_tests_properties(window.play_session PROPERTIES TIMEOUT 300 LABELS window)
endif()
