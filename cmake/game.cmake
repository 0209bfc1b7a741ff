# The game and the platform layer under it, and what the backends share: defined once for
# both builds. The caller sets ZANTEL_FONTC, the font compiler to run (a native program even
# in the browser build).

# The font is kept as a readable text file and compiled into the program.
set(FONT_SOURCE ${CMAKE_SOURCE_DIR}/src/platform/font/cp437.txt)
set(ZANTEL_GENERATED ${CMAKE_BINARY_DIR}/generated)
set(FONT_INC ${ZANTEL_GENERATED}/font_data.inc)
file(MAKE_DIRECTORY ${ZANTEL_GENERATED})
add_custom_command(OUTPUT ${FONT_INC}
  COMMAND ${ZANTEL_FONTC} ${FONT_SOURCE} ${FONT_INC}
  DEPENDS ${FONT_SOURCE} ${ZANTEL_FONTC_DEPENDS}
  COMMENT "Compiling the 8x8 font")
# The version, for the notice and --version.
configure_file(${CMAKE_SOURCE_DIR}/src/version.h.in ${ZANTEL_GENERATED}/version.h @ONLY)

file(GLOB GAME_SOURCES CONFIGURE_DEPENDS
  src/frame/*.cpp src/field/*.cpp src/render/*.cpp src/screens/*.cpp src/recording/*.cpp
  src/platform/*.cpp)
add_library(zantel_game STATIC ${GAME_SOURCES} ${FONT_INC})
target_include_directories(zantel_game PUBLIC src ${ZANTEL_GENERATED})

# What two or more backends share: the picture's scaling, the window's geometry, the pointer
# arrow, the window backends' pointer and text-screen clock, the mouse-change queue, the key
# waits, keyboard play, PC keys, the local clock, what is shown and PNG writing.
file(GLOB SHARED_BACKEND_SOURCES CONFIGURE_DEPENDS src/backends/shared/*.cpp)
if(EMSCRIPTEN)
  # The browser saves no screenshots, and zlib would have to be downloaded for Emscripten.
  list(REMOVE_ITEM SHARED_BACKEND_SOURCES ${CMAKE_SOURCE_DIR}/src/backends/shared/png_writer.cpp)
endif()
add_library(zantel_shared STATIC ${SHARED_BACKEND_SOURCES})
target_link_libraries(zantel_shared PUBLIC zantel_game)
if(NOT EMSCRIPTEN)
  target_link_libraries(zantel_shared PUBLIC ZLIB::ZLIB)
endif()
