# libFuzzer targets for the three files the game reads and for a recording's proof. A separate build, with clang:
#   cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DZANTEL_FUZZ=ON -DZANTEL_TESTS=OFF
# scripts/fuzz-smoke.sh does that and runs each target briefly on its seeds.
option(ZANTEL_FUZZ "Build the libFuzzer targets (clang only)" OFF)

if(ZANTEL_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ZANTEL_FUZZ needs clang++ (-DCMAKE_CXX_COMPILER=clang++)")
  endif()
  set(FUZZ_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -g)
  # The game and the headless backend get coverage counters so the fuzzer can steer by them;
  # everything that links the library needs the sanitizer run-times.
  foreach(instrumented zantel_game zantel_shared zantel_headless)
    target_compile_options(${instrumented} PRIVATE -fsanitize=fuzzer-no-link ${FUZZ_SANITIZERS})
  endforeach()
  target_link_options(zantel_game INTERFACE -fsanitize=address,undefined)

  add_library(zantel_fuzz_support STATIC fuzz/fuzz_support.cpp)
  target_link_libraries(zantel_fuzz_support PUBLIC zantel_shared zantel_game)
  target_compile_options(zantel_fuzz_support PRIVATE ${FUZZ_SANITIZERS})

  set(ZANTEL_FUZZ_TARGETS)
  foreach(name score_file rules pictures recording)
    string(REPLACE "_" "-" target fuzz-${name})
    add_executable(${target} fuzz/${name}_fuzz.cpp)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer ${FUZZ_SANITIZERS})
    target_link_options(${target} PRIVATE -fsanitize=fuzzer ${FUZZ_SANITIZERS})
    target_link_libraries(${target} PRIVATE zantel_fuzz_support zantel_proof)
    list(APPEND ZANTEL_FUZZ_TARGETS ${target})
  endforeach()
  add_custom_target(fuzz-targets DEPENDS ${ZANTEL_FUZZ_TARGETS})
endif()
