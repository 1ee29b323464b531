# Run by CTest (see SuiteTests.cmake): lists the suites of one test program and writes a CTest
# file with one test per suite. Inputs: TESSALY_SUITES_PROGRAM, _LIST, _LAUNCHER, _KIND,
# _WORKING_DIRECTORY, _LABELS, _TIMEOUT.
execute_process(
  COMMAND "${TESSALY_SUITES_LAUNCHER}" "${TESSALY_SUITES_KIND}" "${TESSALY_SUITES_PROGRAM}" --gtest_list_tests
  WORKING_DIRECTORY "${TESSALY_SUITES_WORKING_DIRECTORY}"
  TIMEOUT 120
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Could not list the tests of ${TESSALY_SUITES_PROGRAM} (${result}):\n${listing}\n${errors}")
endif()

# A suite line starts in the first column and ends its name with a dot ("Suite." or
# "Instance/Suite.  # TypeParam = ..."); the cases below it are indented.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(script "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.( |$)")
    set(suite "${CMAKE_MATCH_1}")
    string(APPEND script
      "add_test([==[${suite}]==] [==[${TESSALY_SUITES_LAUNCHER}]==] ${TESSALY_SUITES_KIND} "
      "[==[${TESSALY_SUITES_PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${suite}]==] PROPERTIES WORKING_DIRECTORY [==[${TESSALY_SUITES_WORKING_DIRECTORY}]==] "
      "LABELS [==[${TESSALY_SUITES_LABELS}]==] TIMEOUT ${TESSALY_SUITES_TIMEOUT})\n")
  endif()
endforeach()
if(script STREQUAL "")
  message(FATAL_ERROR "${TESSALY_SUITES_PROGRAM} lists no test suite:\n${listing}")
endif()
file(WRITE "${TESSALY_SUITES_LIST}" "${script}")
