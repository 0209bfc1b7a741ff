# zantel-server: the site and its hall of fame (src/server/), built when the Debian packages
# of its libraries are there (scripts/common.sh installs them for ./play --web and the tests).
find_package(Threads REQUIRED)
pkg_check_modules(HTTPLIB IMPORTED_TARGET cpp-httplib)
pkg_check_modules(SQLITE3 IMPORTED_TARGET sqlite3)
pkg_check_modules(LIBPQ IMPORTED_TARGET libpq)
pkg_check_modules(LIBCRYPTO IMPORTED_TARGET libcrypto)
find_package(nlohmann_json 3 QUIET)
if(NOT (HTTPLIB_FOUND AND SQLITE3_FOUND AND LIBPQ_FOUND AND LIBCRYPTO_FOUND AND nlohmann_json_FOUND))
  message(STATUS "zantel-server not built: libcpp-httplib-dev, nlohmann-json3-dev, libsqlite3-dev or libpq-dev missing")
  return()
endif()

# The schema's steps, numbered SQL files, compiled into the program as text.
set(ZANTEL_SCHEMA_CPP ${ZANTEL_GENERATED}/schema_steps.cpp)
set(schema_code "// Made by cmake/server.cmake from src/server/schema/.\n#include \"server/store.h\"\n\n")
string(APPEND schema_code "std::vector<SchemaStep> SchemaSteps(const std::string& database) {\n")
foreach(database sqlite postgresql)
  file(GLOB steps ${CMAKE_SOURCE_DIR}/src/server/schema/${database}/*.sql)
  list(SORT steps)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${steps} ${CMAKE_SOURCE_DIR}/src/server/schema/${database})
  string(APPEND schema_code "    if (database == \"${database}\") return {\n")
  foreach(step ${steps})
    get_filename_component(step_name ${step} NAME)
    string(REGEX MATCH "^[0-9]+" step_number ${step_name})
    math(EXPR step_number "${step_number}")
    file(READ ${step} step_sql)
    string(APPEND schema_code "        {${step_number}, R\"zantelsql(${step_sql})zantelsql\"},\n")
  endforeach()
  string(APPEND schema_code "    };\n")
endforeach()
string(APPEND schema_code "    return {};\n}\n")
file(CONFIGURE OUTPUT ${ZANTEL_SCHEMA_CPP} CONTENT "${schema_code}" @ONLY)

file(GLOB SERVER_SOURCES CONFIGURE_DEPENDS src/server/*.cpp)
add_executable(zantel-server ${SERVER_SOURCES} ${ZANTEL_SCHEMA_CPP})
target_include_directories(zantel-server PRIVATE src ${ZANTEL_GENERATED})
target_link_libraries(zantel-server PRIVATE zantel_proof PkgConfig::HTTPLIB PkgConfig::SQLITE3 PkgConfig::LIBPQ
  PkgConfig::LIBCRYPTO nlohmann_json::nlohmann_json Threads::Threads)

if(ZANTEL_TESTS)
  # Real recordings for the tests and the load measurements.
  add_executable(zantel-server-recordings tests/server/make_recordings.cpp)
  target_include_directories(zantel-server-recordings PRIVATE tests)
  target_link_libraries(zantel-server-recordings PRIVATE zantel_proof)
  # Each against the real program on a free port of 127.0.0.1; the database tests on an SQLite
  # file and on a PostgreSQL server of Debian's started for the test in a scratch folder.
  find_program(ZANTEL_PYTHON NAMES python3 REQUIRED)
  set(server_tests ${CMAKE_SOURCE_DIR}/tests/server)
  # The server of ./play --web: a busy port, compressed files, the local network.
  set(recordings $<TARGET_FILE:zantel-server-recordings>)
  add_test(NAME server.site COMMAND ${ZANTEL_PYTHON} ${server_tests}/serve_test.py $<TARGET_FILE:zantel-server>)
  add_test(NAME server.hostile COMMAND ${ZANTEL_PYTHON} ${server_tests}/hostile_test.py $<TARGET_FILE:zantel-server>
    ${recordings})
  # A site's SQLite file moved to PostgreSQL by the server's own --import, and back.
  add_test(NAME server.import COMMAND ${ZANTEL_PYTHON} ${server_tests}/import_test.py $<TARGET_FILE:zantel-server>
    ${recordings})
  set(server_test_names server.site server.hostile server.import)
  foreach(database sqlite postgresql)
    add_test(NAME server.api.${database}
      COMMAND ${ZANTEL_PYTHON} ${server_tests}/api_test.py $<TARGET_FILE:zantel-server> ${recordings} ${database})
    add_test(NAME server.crash.${database}
      COMMAND ${ZANTEL_PYTHON} ${server_tests}/crash_test.py $<TARGET_FILE:zantel-server> ${recordings} ${database})
    list(APPEND server_test_names server.api.${database} server.crash.${database})
  endforeach()
  set_tests_properties(${server_test_names} PROPERTIES TIMEOUT 300 LABELS server SKIP_RETURN_CODE 77
    ENVIRONMENT PYTHONDONTWRITEBYTECODE=1)
endif()
