# Writes the site's page.js: the page's description of the input record, taken from the one
# the backend is built from (its kinds by name, its fields in record order, the keys of
# keyboard play by name), and the sizes of the files the page loads, for its loading line,
# ahead of web/page.js, which uses them.
#   cmake -DRECORD=input_record.def -DPAGE=page.js -DOUTPUT=site/page.js "-DLOADED=a.wasm;b.dta"
#     -P page_script.cmake
file(STRINGS ${RECORD} LINES)
set(KINDS)
set(FIELDS)
set(PLAY_KEYS)
foreach(LINE IN LISTS LINES)
  if(LINE MATCHES "^WEB_RECORD_KIND\\(([a-z][A-Za-z]*), *([0-9]+)\\)$")
    list(APPEND KINDS "${CMAKE_MATCH_1}: ${CMAKE_MATCH_2}")
  elseif(LINE MATCHES "^WEB_PLAY_KEY\\(([a-z][A-Za-z]*), *([0-9]+)\\)$")
    list(APPEND PLAY_KEYS "${CMAKE_MATCH_1}: ${CMAKE_MATCH_2}")
  elseif(LINE MATCHES "^WEB_RECORD_FIELD\\(([a-z][A-Za-z]*)\\)$")
    list(APPEND FIELDS "'${CMAKE_MATCH_1}'")
  elseif(NOT LINE MATCHES "^(//.*)?$")
    message(FATAL_ERROR "${RECORD}: a line that is neither a kind, a field, a key nor a comment: ${LINE}")
  endif()
endforeach()
set(SIZES)
foreach(file IN LISTS LOADED)
  file(SIZE ${file} size)
  get_filename_component(name ${file} NAME)
  list(APPEND SIZES "'${name}': ${size}")
endforeach()
list(JOIN SIZES ", " SIZES)
list(JOIN KINDS ", " KINDS)
list(JOIN FIELDS ", " FIELDS)
list(JOIN PLAY_KEYS ", " PLAY_KEYS)
file(READ ${PAGE} SCRIPT)
file(WRITE ${OUTPUT} "// The input record the page hands the game: its kinds by name and its fields in order,
// each a 32-bit integer; the keys of keyboard play by the game's numbers. Written from the
// backend's input_record.def when the site is built.
'use strict';
const inputRecord = Object.freeze({
  kinds: Object.freeze({${KINDS}}),
  fields: Object.freeze([${FIELDS}]),
  playKeys: Object.freeze({${PLAY_KEYS}}),
});
// The bytes of each file the page loads before the game starts.
const siteSizes = Object.freeze({${SIZES}});

${SCRIPT}")
