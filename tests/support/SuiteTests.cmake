# Registers a GoogleTest program with CTest as one test per test suite (`--gtest_filter=Suite.*`)
# instead of one per case. Every case of a suite then shares one start of the program: under the
# sanitizers a start with Qt (and, for the GL kinds, a GL context) costs about a second of CPU,
# which on a two-core machine was a fifth of the whole run.
#
# The suites are listed when CTest starts, not when the program is built, like
# gtest_discover_tests(... DISCOVERY_MODE PRE_TEST): the list is kept beside the program and made
# again whenever the program is newer.
#
#   tessaly_add_suite_tests(<target> LAUNCHER <script> KIND <kind> WORKING_DIRECTORY <dir>
#                           LABELS <labels...> TIMEOUT <seconds>)
set(_TESSALY_LIST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/ListSuites.cmake)

function(tessaly_add_suite_tests target)
  cmake_parse_arguments(arg "" "LAUNCHER;KIND;WORKING_DIRECTORY;TIMEOUT" "LABELS" ${ARGN})
  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake")
  file(GENERATE OUTPUT "${include_file}" CONTENT
"set(_program [==[$<TARGET_FILE:${target}>]==])
set(_list [==[${list_file}]==])
if(NOT EXISTS \"\${_program}\")
  add_test([==[${target}_NOT_BUILT]==] [==[${target}_NOT_BUILT]==])
else()
  if(NOT EXISTS \"\${_list}\" OR \"\${_program}\" IS_NEWER_THAN \"\${_list}\")
    set(TESSALY_SUITES_PROGRAM \"\${_program}\")
    set(TESSALY_SUITES_LIST \"\${_list}\")
    set(TESSALY_SUITES_LAUNCHER [==[${arg_LAUNCHER}]==])
    set(TESSALY_SUITES_KIND [==[${arg_KIND}]==])
    set(TESSALY_SUITES_WORKING_DIRECTORY [==[${arg_WORKING_DIRECTORY}]==])
    set(TESSALY_SUITES_LABELS [==[${arg_LABELS}]==])
    set(TESSALY_SUITES_TIMEOUT [==[${arg_TIMEOUT}]==])
    include([==[${_TESSALY_LIST_SUITES_SCRIPT}]==])
  endif()
  include(\"\${_list}\")
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
