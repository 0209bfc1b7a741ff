# The browser build, made with Emscripten (emcmake cmake; scripts/build-web.sh does it all):
# the game library with the web backend as zantel.js + zantel.wasm, and the whole site in
# site/ beside them. The font compiler and the data files come from the native build in
# build/ (ZANTEL_NATIVE_BUILD), since tools built here would be WebAssembly.
if(NOT EMSCRIPTEN)
  return()
endif()

set(ZANTEL_NATIVE_BUILD ${CMAKE_SOURCE_DIR}/build CACHE PATH "The native build that holds zantel-fontc and data/")

set(ZANTEL_FONTC ${ZANTEL_NATIVE_BUILD}/zantel-fontc)
set(ZANTEL_FONTC_DEPENDS)
# The game stops on a run-time error by throwing, so exceptions are caught here too.
add_compile_options(-Os -fexceptions)
include(${CMAKE_SOURCE_DIR}/cmake/game.cmake)

file(GLOB WEB_BACKEND_SOURCES CONFIGURE_DEPENDS src/backends/web/*.cpp)
list(APPEND WEB_BACKEND_SOURCES ${CMAKE_SOURCE_DIR}/src/browser/main.cpp)
set(WEB_LIBRARY ${CMAKE_SOURCE_DIR}/src/backends/web/web_library.js)
add_executable(zantel ${WEB_BACKEND_SOURCES})
target_link_libraries(zantel PRIVATE zantel_shared zantel_game)
set_target_properties(zantel PROPERTIES SUFFIX .js LINK_DEPENDS ${WEB_LIBRARY})
target_link_options(zantel PRIVATE
  -Os -fexceptions
  -sENVIRONMENT=web -sMODULARIZE=1 -sEXPORT_NAME=ZantelModule
  # Where the game's stack is kept while it sleeps: four times the default, a margin for the
  # deepest sleep (a band-scroll step inside a drop), at no cost to the download.
  -sASYNCIFY=1 "-sASYNCIFY_IMPORTS=['zantel_web_wait','zantel_web_store','zantel_web_hold']" -sASYNCIFY_STACK_SIZE=16384
  -sEXPORTED_RUNTIME_METHODS=['FS'] -sEXIT_RUNTIME=0
  --js-library ${WEB_LIBRARY})

# The site: our page, the program and the data files, all side by side, the icons in icons/,
# and the service worker that keeps them all for playing offline; each file but the pictures
# also gzipped beside it, for the servers that send those.
set(ZANTEL_SITE ${CMAKE_BINARY_DIR}/site)
set(WEB_PAGE_FILES ${CMAKE_SOURCE_DIR}/web/index.html ${CMAKE_SOURCE_DIR}/web/style.css
  ${CMAKE_SOURCE_DIR}/web/language.js ${CMAKE_SOURCE_DIR}/web/manifest.webmanifest)
# The picture a shared link shows: fetched by link previews only, so the service worker leaves it.
set(WEB_PREVIEW ${CMAKE_SOURCE_DIR}/web/preview.png)
file(GLOB WEB_ICONS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/icons/*.png)
set(WEB_DATA_FILES ${ZANTEL_NATIVE_BUILD}/data/zantel.vmx ${ZANTEL_NATIVE_BUILD}/data/reglzant.dta
  ${ZANTEL_NATIVE_BUILD}/data/rulezant.dta)
# Every file of the site by its path in it, for the service worker.
set(WEB_SITE_FILES page.js regles.html zantel.js zantel.wasm)
foreach(file ${WEB_PAGE_FILES} ${WEB_DATA_FILES})
  get_filename_component(name ${file} NAME)
  list(APPEND WEB_SITE_FILES ${name})
endforeach()
foreach(file ${WEB_ICONS})
  get_filename_component(name ${file} NAME)
  list(APPEND WEB_SITE_FILES icons/${name})
endforeach()
list(SORT WEB_SITE_FILES)
# The rules as a page, in French and in English from the game's own rules texts.
find_program(ZANTEL_PYTHON NAMES python3 REQUIRED)
set(RULES_TEXTS ${CMAKE_SOURCE_DIR}/assets/regles.txt ${CMAKE_SOURCE_DIR}/assets/rules.txt)
add_custom_command(OUTPUT ${ZANTEL_SITE}/regles.html
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ZANTEL_SITE}
  COMMAND ${ZANTEL_PYTHON} ${CMAKE_SOURCE_DIR}/web/rules_page.py ${ZANTEL_SITE}/regles.html
    fr=${CMAKE_SOURCE_DIR}/assets/regles.txt en=${CMAKE_SOURCE_DIR}/assets/rules.txt
  DEPENDS ${RULES_TEXTS} ${CMAKE_SOURCE_DIR}/web/rules_page.py
  COMMENT "Writing the rules page")
set(INPUT_RECORD ${CMAKE_SOURCE_DIR}/src/backends/web/input_record.def)
set(WEB_LOADED_FILES $<TARGET_FILE_DIR:zantel>/zantel.wasm ${WEB_DATA_FILES})
add_custom_command(OUTPUT ${ZANTEL_SITE}/page.js
  COMMAND ${CMAKE_COMMAND} -DRECORD=${INPUT_RECORD} -DPAGE=${CMAKE_SOURCE_DIR}/web/page.js
    -DOUTPUT=${ZANTEL_SITE}/page.js "-DLOADED=${WEB_LOADED_FILES}" -P ${CMAKE_SOURCE_DIR}/web/page_script.cmake
  DEPENDS ${INPUT_RECORD} ${CMAKE_SOURCE_DIR}/web/page.js ${CMAKE_SOURCE_DIR}/web/page_script.cmake zantel
    ${WEB_DATA_FILES}
  COMMENT "Writing the page's script with the input record's description and the loaded files' sizes"
  VERBATIM)
add_custom_target(zantel-site ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ZANTEL_SITE}/icons
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${WEB_PAGE_FILES} ${WEB_PREVIEW} ${WEB_DATA_FILES}
    $<TARGET_FILE_DIR:zantel>/zantel.js $<TARGET_FILE_DIR:zantel>/zantel.wasm ${ZANTEL_SITE}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${WEB_ICONS} ${ZANTEL_SITE}/icons
  COMMAND ${CMAKE_COMMAND} -DSITE=${ZANTEL_SITE} -DTEMPLATE=${CMAKE_SOURCE_DIR}/web/sw.js.in
    "-DFILES=${WEB_SITE_FILES}" -P ${CMAKE_SOURCE_DIR}/web/service_worker.cmake
  COMMAND ${CMAKE_COMMAND} -DSITE=${ZANTEL_SITE} "-DFILES=${WEB_SITE_FILES};sw.js"
    -P ${CMAKE_SOURCE_DIR}/web/compress.cmake
  DEPENDS zantel ${WEB_PAGE_FILES} ${WEB_PREVIEW} ${WEB_ICONS} ${WEB_DATA_FILES} ${ZANTEL_SITE}/regles.html
    ${ZANTEL_SITE}/page.js ${CMAKE_SOURCE_DIR}/web/sw.js.in ${CMAKE_SOURCE_DIR}/web/service_worker.cmake
    ${CMAKE_SOURCE_DIR}/web/compress.cmake
  COMMENT "Gathering the site in ${ZANTEL_SITE}" VERBATIM)
