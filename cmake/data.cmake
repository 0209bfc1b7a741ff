# The game's data files, built from the sources in assets/: the picture file zantel.vmx
# (packed from indexed PNG files) and the rules texts, reglzant.dta in French and rulezant.dta
# in English (UTF-8 turned into code page 437 with CR LF line ends). They land in build/data/,
# where ./play picks them up.

add_executable(zantel-vmx tools/vmx.cpp)
target_link_libraries(zantel-vmx PRIVATE zantel_headless zantel_game zantel_png_reader)

set(ZANTEL_DATA_DIR ${CMAKE_BINARY_DIR}/data)
set(ZANTEL_PICTURES
  ${CMAKE_SOURCE_DIR}/assets/title.png
  ${CMAKE_SOURCE_DIR}/assets/rope1.png
  ${CMAKE_SOURCE_DIR}/assets/rope2.png
  ${CMAKE_SOURCE_DIR}/assets/rope3.png
  ${CMAKE_SOURCE_DIR}/assets/win.png
  ${CMAKE_SOURCE_DIR}/assets/lose.png
  ${CMAKE_SOURCE_DIR}/assets/title-en.png
  ${CMAKE_SOURCE_DIR}/assets/lose-en.png)

add_custom_command(OUTPUT ${ZANTEL_DATA_DIR}/zantel.vmx
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ZANTEL_DATA_DIR}
  COMMAND zantel-vmx pack ${ZANTEL_DATA_DIR}/zantel.vmx ${ZANTEL_PICTURES}
  DEPENDS zantel-vmx ${ZANTEL_PICTURES}
  COMMENT "Packing the pictures into zantel.vmx")
foreach(rules regles.txt:reglzant.dta rules.txt:rulezant.dta)
  string(REPLACE ":" ";" rules ${rules})
  list(GET rules 0 source)
  list(GET rules 1 output)
  add_custom_command(OUTPUT ${ZANTEL_DATA_DIR}/${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ZANTEL_DATA_DIR}
    COMMAND zantel-vmx rules ${CMAKE_SOURCE_DIR}/assets/${source} ${ZANTEL_DATA_DIR}/${output}
    DEPENDS zantel-vmx ${CMAKE_SOURCE_DIR}/assets/${source}
    COMMENT "Converting ${source} to code page 437")
endforeach()
add_custom_target(zantel-data ALL
  DEPENDS ${ZANTEL_DATA_DIR}/zantel.vmx ${ZANTEL_DATA_DIR}/reglzant.dta ${ZANTEL_DATA_DIR}/rulezant.dta)

if(TARGET zantel-tests)
  # The tests run the tool itself on the shipped pictures, and play the shipped data.
  add_dependencies(zantel-tests zantel-vmx zantel-data)
  target_compile_definitions(zantel-tests PRIVATE ZANTEL_VMX_TOOL="$<TARGET_FILE:zantel-vmx>")
endif()
