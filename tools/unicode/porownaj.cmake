# Regenerates the Unicode tables into the build folder and fails when they differ
# from the committed ones. Called with -DGENERATOR= -DWYNIK= -DZAPISANE=.
execute_process(COMMAND ${GENERATOR} ${WYNIK} RESULT_VARIABLE kod)
if(NOT kod EQUAL 0)
  message(FATAL_ERROR "generuj_tablice failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WYNIK} ${ZAPISANE} RESULT_VARIABLE kod)
if(NOT kod EQUAL 0)
  message(FATAL_ERROR "${ZAPISANE} differs from what this ICU gives (${WYNIK}); "
                      "regenerate with: cmake --build build --target tablice_unicode")
endif()
