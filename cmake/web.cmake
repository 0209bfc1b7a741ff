# The browser build, made with Emscripten (emcmake cmake; scripts/build-web.sh does it all):
# the game library with the web backend as zantel.js + zantel.wasm, and the whole site in
# site/ beside them. The font compiler and the data files come from the native build in
# build/ (ZANTEL_NATIVE_BUILD), since tools built here would be WebAssembly. Only the
# browser build includes this file.

set(ZANTEL_NATIVE_BUILD ${CMAKE_SOURCE_DIR}/build CACHE PATH "The native build that holds zantel-fontc and data/")

set(ZANTEL_FONTC ${ZANTEL_NATIVE_BUILD}/zantel-fontc)
set(ZANTEL_FONTC_DEPENDS)
# The game stops on a run-time error by throwing, so exceptions are caught here too.
add_compile_options(-Oz -fexceptions)
include(${CMAKE_SOURCE_DIR}/cmake/game.cmake)

file(GLOB WEB_BACKEND_SOURCES CONFIGURE_DEPENDS src/backends/web/*.cpp)
list(APPEND WEB_BACKEND_SOURCES ${CMAKE_SOURCE_DIR}/src/browser/main.cpp)
set(WEB_LIBRARY ${CMAKE_SOURCE_DIR}/src/backends/web/web_library.js)
add_executable(zantel ${WEB_BACKEND_SOURCES})
target_link_libraries(zantel PRIVATE zantel_shared zantel_game)
set_target_properties(zantel PROPERTIES SUFFIX .js LINK_DEPENDS ${WEB_LIBRARY})
target_link_options(zantel PRIVATE
  -Oz -fexceptions
  -sENVIRONMENT=web -sMODULARIZE=1 -sEXPORT_NAME=ZantelModule
  # Where the game's stack is kept while it sleeps: four times the default, a margin for the
  # deepest sleep (a band-scroll step inside a drop), at no cost to the download.
  -sASYNCIFY=1 "-sASYNCIFY_IMPORTS=['zantel_web_wait','zantel_web_store','zantel_web_hold','zantel_web_bring']" -sASYNCIFY_STACK_SIZE=16384
  -sEXPORTED_RUNTIME_METHODS=['FS'] -sEXIT_RUNTIME=0
  --js-library ${WEB_LIBRARY})

# The site, made afresh by web/site.py: our page and its modules, the program and the data files,
# each named by a hash of its content, the icons in icons/, the rules page, and the service
# worker that keeps them all for playing offline; each file but the pictures also gzipped
# beside it, for the servers that send those.
set(ZANTEL_SITE ${CMAKE_BINARY_DIR}/site)
find_program(ZANTEL_PYTHON NAMES python3 REQUIRED)
file(GLOB WEB_MODULES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/page/*.js)
# The picture a shared link shows: fetched by link previews only, so the service worker leaves it.
set(WEB_PLAIN_FILES ${CMAKE_SOURCE_DIR}/web/manifest.webmanifest ${CMAKE_SOURCE_DIR}/web/preview.png
  ${CMAKE_BINARY_DIR}/regles.html)
file(GLOB WEB_ICONS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/icons/*.png)
set(WEB_DATA_FILES ${ZANTEL_NATIVE_BUILD}/data/zantel.vmx ${ZANTEL_NATIVE_BUILD}/data/reglzant.dta
  ${ZANTEL_NATIVE_BUILD}/data/rulezant.dta)
# The rules as a page, in French and in English from the game's own rules texts.
set(RULES_TEXTS ${CMAKE_SOURCE_DIR}/assets/regles.txt ${CMAKE_SOURCE_DIR}/assets/rules.txt)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/regles.html
  COMMAND ${ZANTEL_PYTHON} ${CMAKE_SOURCE_DIR}/web/rules_page.py ${CMAKE_BINARY_DIR}/regles.html
    fr=${CMAKE_SOURCE_DIR}/assets/regles.txt en=${CMAKE_SOURCE_DIR}/assets/rules.txt
  DEPENDS ${RULES_TEXTS} ${CMAKE_SOURCE_DIR}/web/rules_page.py
  COMMENT "Writing the rules page")
set(INPUT_RECORD ${CMAKE_SOURCE_DIR}/src/backends/web/input_record.def)
set(WEB_SITE_ARGUMENTS)
foreach(file ${CMAKE_SOURCE_DIR}/web/style.css $<TARGET_FILE_DIR:zantel>/zantel.js
    $<TARGET_FILE_DIR:zantel>/zantel.wasm)
  list(APPEND WEB_SITE_ARGUMENTS hashed=${file})
endforeach()
foreach(file ${WEB_PLAIN_FILES})
  list(APPEND WEB_SITE_ARGUMENTS plain=${file})
endforeach()
foreach(file ${WEB_ICONS})
  list(APPEND WEB_SITE_ARGUMENTS icon=${file})
endforeach()
foreach(name zantel.js zantel.wasm)
  list(APPEND WEB_SITE_ARGUMENTS loaded=${name})
endforeach()
# Each language's data files, for its players only; the pictures cut to what each reads.
list(APPEND WEB_SITE_ARGUMENTS fr=${ZANTEL_NATIVE_BUILD}/data/zantel.vmx fr=${ZANTEL_NATIVE_BUILD}/data/reglzant.dta
  en=${ZANTEL_NATIVE_BUILD}/data/zantel.vmx en=${ZANTEL_NATIVE_BUILD}/data/rulezant.dta)
add_custom_target(zantel-site ALL
  COMMAND ${ZANTEL_PYTHON} ${CMAKE_SOURCE_DIR}/web/site.py ${ZANTEL_SITE} ${INPUT_RECORD}
    ${CMAKE_SOURCE_DIR}/web/page ${CMAKE_SOURCE_DIR}/web/index.html ${CMAKE_SOURCE_DIR}/web/sw.js.in
    ${WEB_SITE_ARGUMENTS}
  DEPENDS zantel ${WEB_MODULES} ${WEB_PLAIN_FILES} ${WEB_ICONS} ${WEB_DATA_FILES} ${INPUT_RECORD}
    ${CMAKE_SOURCE_DIR}/web/index.html ${CMAKE_SOURCE_DIR}/web/style.css ${CMAKE_SOURCE_DIR}/web/sw.js.in
    ${CMAKE_SOURCE_DIR}/web/site.py
  COMMENT "Gathering the site in ${ZANTEL_SITE}" VERBATIM)
