# Read by ctest after the integration tests are discovered. The tests that wait
# out a time-out (Watchdog, *Slow*) start first, so that with several jobs they
# wait beside the others instead of after them at the end of the run.
foreach(test IN LISTS integration_tests_TESTS)
  if(test MATCHES "Watchdog|Slow")
    set_tests_properties("${test}" PROPERTIES COST 1000)
  endif()
endforeach()
