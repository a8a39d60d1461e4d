# The build's check of the program version (cmake/ArbouVersion.cmake), run by
# CTest as "cmake -DMODULE=<ArbouVersion.cmake> -P ProgramVersionTest.cmake".
# Each case runs in a cmake process of its own, since a malformed version
# stops the process it is checked in.
if(DEFINED CASE)
  include(${MODULE})
  arbou_version_parts("${CASE}" V ARBOU_PROGRAM_VERSION)
  message("${V_MAJOR} ${V_MINOR} ${V_PATCH} ${V_REVISION} ${V_TEXT}")
  return()
endif()

function(run_case version)
  execute_process(COMMAND ${CMAKE_COMMAND} -DMODULE=${MODULE} -DCASE=${version} -P ${CMAKE_CURRENT_LIST_FILE}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(rc ${rc} PARENT_SCOPE)
  string(STRIP "${err}" err)
  set(err "${err}" PARENT_SCOPE)
endfunction()

set(failures 0)
foreach(case "1.0.0.0|1 0 0 0 1.00.0000" "1.1.0.28|1 1 0 28 1.01.0028" "7.5.12.3|7 5 12 3 7.05.0003"
             "1.2.0.12345|1 2 0 12345 1.02.12345" "65535.100.0.65535|65535 100 0 65535 65535.100.65535"
             "01.002.0.0009|1 2 0 9 1.02.0009")
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 version)
  list(GET case 1 expected)
  run_case(${version})
  if(NOT rc EQUAL 0 OR NOT err STREQUAL expected)
    message(SEND_ERROR "${version}: expected \"${expected}\", got (${rc}) \"${err}\"")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()

foreach(version "1.2" "1.2.3" "1.2.3.4.5" "1.2.0.65536" "1.2.0.100000000000" "a.b.c.d" "1..0.0" "1.2.0.-1"
                "1.2.0" "")
  run_case("${version}")
  string(REGEX REPLACE "[ \n]+" " " flat "${err}")
  if(rc EQUAL 0 OR NOT flat MATCHES "ARBOU_PROGRAM_VERSION \"[^\"]*\" is not a valid program version")
    message(SEND_ERROR "\"${version}\" is not refused clearly: (${rc}) ${err}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} version cases failed")
endif()
message("all version cases passed")
