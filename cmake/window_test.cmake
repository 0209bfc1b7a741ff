# The game played in a real window: tests/window/play_session.sh starts zantel under Xvfb and
# drives it with xdotool as a player would, reading the game's own F12 screenshots with
# zantel-shot-probe and comparing them with screens that zantel-replay draws headless. The
# other window tests see what the window shows and when with zantel-window-watch, which reads
# it back from the X server.
add_executable(zantel-shot-probe tests/window/shot_probe.cpp src/backends/web/web_end_screen.cpp)
target_link_libraries(zantel-shot-probe PRIVATE zantel_headless zantel_game zantel_png_reader)
pkg_check_modules(XWATCH REQUIRED IMPORTED_TARGET x11 xext)
add_executable(zantel-window-watch tests/window/window_watch.cpp)
target_link_libraries(zantel-window-watch PRIVATE PkgConfig::XWATCH)
# Loaded into the game to note every picture it shows, which no watcher from outside can
# promise on a busy machine.
add_library(zantel-present-probe MODULE tests/window/present_probe.cpp)
target_link_libraries(zantel-present-probe PRIVATE PkgConfig::SDL2 ${CMAKE_DL_LIBS})
add_test(NAME window.play_session
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/window/play_session.sh
    $<TARGET_FILE:zantel> $<TARGET_FILE:zantel-replay> $<TARGET_FILE:zantel-shot-probe>
    ${CMAKE_BINARY_DIR}/data $<TARGET_FILE:zantel-present-probe>)
set_tests_properties(window.play_session PROPERTIES TIMEOUT 600 LABELS window)

# Keys in a real window: a key pressed as the window first shows, Escape on the title, the
# notice's ten seconds; and no display at all.
add_test(NAME window.keys_session
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/window/keys_session.sh
    $<TARGET_FILE:zantel> $<TARGET_FILE:zantel-replay> $<TARGET_FILE:zantel-shot-probe>
    $<TARGET_FILE:zantel-window-watch> ${CMAKE_BINARY_DIR}/data)
set_tests_properties(window.keys_session PROPERTIES TIMEOUT 400 LABELS window)
add_test(NAME window.no_display
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/window/no_display.sh $<TARGET_FILE:zantel>)

# Keys with modifiers in a real window, against the table the browser test checks too:
# zantel-key-echo is the window backend with a program that writes each key it reads.
add_executable(zantel-key-echo tests/window/key_echo.cpp)
target_link_libraries(zantel-key-echo PRIVATE zantel_sdl zantel_game)
add_test(NAME window.modifier_keys
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/window/modifier_keys.sh $<TARGET_FILE:zantel-key-echo>
    ${CMAKE_BINARY_DIR}/data)
set_tests_properties(window.modifier_keys PROPERTIES TIMEOUT 300 LABELS window)

# Alt+Enter with no window manager to honour it: the picture still fits the window; and with
# one that does.
add_test(NAME window.fullscreen_session
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/window/fullscreen_session.sh $<TARGET_FILE:zantel>
    ${CMAKE_BINARY_DIR}/data)
add_test(NAME window.fullscreen_openbox
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/window/fullscreen_session.sh $<TARGET_FILE:zantel>
    ${CMAKE_BINARY_DIR}/data openbox)
set_tests_properties(window.fullscreen_session window.fullscreen_openbox PROPERTIES TIMEOUT 240 LABELS window)

# A 16-bit display, drawn through a picture of 32 bits a pixel: as on a 24-bit one.
add_test(NAME window.depth_session
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/window/depth_session.sh $<TARGET_FILE:zantel>
    $<TARGET_FILE:zantel-window-watch> ${CMAKE_BINARY_DIR}/data)
set_tests_properties(window.depth_session PROPERTIES TIMEOUT 240 LABELS window)

# A wake-up SDL sends to a window already gone, and the X errors the window lives through.
add_executable(zantel-late-wakeup tests/window/late_wakeup.cpp src/backends/sdl/sdl_x_errors.cpp)
target_include_directories(zantel-late-wakeup PRIVATE src)
target_link_libraries(zantel-late-wakeup PRIVATE PkgConfig::SDL2 PkgConfig::X11)
add_test(NAME window.late_wakeup
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/window/late_wakeup.sh $<TARGET_FILE:zantel-late-wakeup>)
set_tests_properties(window.late_wakeup PROPERTIES TIMEOUT 120 LABELS window)

# Two games in real windows in one folder, each saving a best score: both are kept.
add_test(NAME window.two_windows
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/window/two_windows.sh $<TARGET_FILE:zantel>
    ${CMAKE_BINARY_DIR}/data)
set_tests_properties(window.two_windows PROPERTIES TIMEOUT 240 LABELS window)
