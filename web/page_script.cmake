# Writes the site's page.js: the page's description of the input record, taken from the one
# the backend is built from (its kinds by name, its fields in record order), ahead of
# web/page.js, which uses it.
#   cmake -DRECORD=input_record.def -DPAGE=page.js -DOUTPUT=site/page.js -P page_script.cmake
file(STRINGS ${RECORD} LINES)
set(KINDS)
set(FIELDS)
foreach(LINE IN LISTS LINES)
  if(LINE MATCHES "^WEB_RECORD_KIND\\(([a-z][A-Za-z]*), *([0-9]+)\\)$")
    list(APPEND KINDS "${CMAKE_MATCH_1}: ${CMAKE_MATCH_2}")
  elseif(LINE MATCHES "^WEB_RECORD_FIELD\\(([a-z][A-Za-z]*)\\)$")
    list(APPEND FIELDS "'${CMAKE_MATCH_1}'")
  elseif(NOT LINE MATCHES "^(//.*)?$")
    message(FATAL_ERROR "${RECORD}: a line that is neither a kind, a field nor a comment: ${LINE}")
  endif()
endforeach()
list(JOIN KINDS ", " KINDS)
list(JOIN FIELDS ", " FIELDS)
file(READ ${PAGE} SCRIPT)
file(WRITE ${OUTPUT} "// The input record the page hands the game: its kinds by name and its fields in order,
// each a 32-bit integer. Written from the backend's input_record.def when the site is built.
'use strict';
const inputRecord = Object.freeze({
  kinds: Object.freeze({${KINDS}}),
  fields: Object.freeze([${FIELDS}]),
});

${SCRIPT}")
