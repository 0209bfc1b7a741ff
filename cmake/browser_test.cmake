# The game played in headless Chromium, in five parts, a file each (tests/browser/desktop.js,
# phone.js, keyboard.js, layout.js, upright.js) sharing tests/browser/play.js: each serves the web build's
# site on 127.0.0.1 and drives the page through puppeteer-core with real mouse, touch and key
# events, checking the canvas against screens drawn by zantel-replay and the play field with
# zantel-shot-probe, as the window test does. ./run-tests builds the site and installs
# puppeteer-core first; without them (or without Chromium) the test is skipped, in CI it fails.
# Each runs alone: Chromium keeps the processor busy enough to upset the timed window tests.
set(ZANTEL_WEB_SITE ${CMAKE_SOURCE_DIR}/build-web/site CACHE PATH "The web site the browser test plays")
find_program(ZANTEL_NODE NAMES node nodejs)
if(NOT ZANTEL_NODE)
  set(ZANTEL_NODE node)
endif()
foreach(part desktop phone layout keyboard upright resume recordings)
  add_test(NAME browser.${part}
    COMMAND ${ZANTEL_NODE} ${CMAKE_SOURCE_DIR}/tests/browser/${part}.js ${ZANTEL_WEB_SITE}
      $<TARGET_FILE:zantel-replay> $<TARGET_FILE:zantel-shot-probe> ${CMAKE_BINARY_DIR}/data)
  set_tests_properties(browser.${part} PROPERTIES TIMEOUT 300 LABELS browser SKIP_RETURN_CODE 77
    RUN_SERIAL TRUE)
endforeach()
# The page's score storage against browsers that do not answer, refuse, or hold a database of
# another shape.
add_test(NAME browser.storage
  COMMAND ${ZANTEL_NODE} ${CMAKE_SOURCE_DIR}/tests/browser/storage.js ${ZANTEL_WEB_SITE}
    $<TARGET_FILE:zantel-replay> $<TARGET_FILE:zantel-shot-probe> ${CMAKE_BINARY_DIR}/data)
set_tests_properties(browser.storage PROPERTIES TIMEOUT 600 LABELS browser SKIP_RETURN_CODE 77
  RUN_SERIAL TRUE)
# The page as an app: installed, offline, updated, its failures, rules and leaving.
add_test(NAME browser.app
  COMMAND ${ZANTEL_NODE} ${CMAKE_SOURCE_DIR}/tests/browser/app.js ${ZANTEL_WEB_SITE}
    $<TARGET_FILE:zantel-replay> $<TARGET_FILE:zantel-shot-probe> ${CMAKE_BINARY_DIR}/data)
set_tests_properties(browser.app PROPERTIES TIMEOUT 300 LABELS browser SKIP_RETURN_CODE 77
  RUN_SERIAL TRUE)
# The page's language, followed by the game, and the rules over a game in progress.
add_test(NAME browser.language
  COMMAND ${ZANTEL_NODE} ${CMAKE_SOURCE_DIR}/tests/browser/language.js ${ZANTEL_WEB_SITE}
    $<TARGET_FILE:zantel-shot-probe>)
set_tests_properties(browser.language PROPERTIES TIMEOUT 300 LABELS browser SKIP_RETURN_CODE 77
  RUN_SERIAL TRUE)
# Keys with modifiers on the page, against the table the window test checks too.
add_test(NAME browser.modifier_keys
  COMMAND ${ZANTEL_NODE} ${CMAKE_SOURCE_DIR}/tests/browser/modifier_keys.js ${ZANTEL_WEB_SITE})
set_tests_properties(browser.modifier_keys PROPERTIES TIMEOUT 120 LABELS browser SKIP_RETURN_CODE 77
  RUN_SERIAL TRUE)
