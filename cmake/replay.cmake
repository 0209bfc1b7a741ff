# The tests run zantel-replay itself, as a player of scripts would.
if(TARGET zantel-tests)
  add_dependencies(zantel-tests zantel-replay)
  target_compile_definitions(zantel-tests PRIVATE ZANTEL_REPLAY_TOOL="$<TARGET_FILE:zantel-replay>")
endif()
