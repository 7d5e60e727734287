# The checks of the platform table (cmake/platforms.cmake), run as the test
# Platforms.Table: its script mode reads fields by name, and a table that
# is empty, has a short row or names an unknown system stops the script,
# the presets' generator and configure, each naming what is wrong. Each
# faulty table is a copy, in WORK, beside copies of the files that read it.
#
#   cmake -DSOURCE=DIR -DWORK=DIR -P cmake/PlatformTableTest.cmake

cmake_minimum_required(VERSION 3.20)
file(REMOVE_RECURSE ${WORK})

# Runs COMMAND... and expects it to end with 0 (pass) or not (fail), with
# output (both streams) that matches REGEX once CMake's wrapping of long
# messages is undone.
function(expectRun label expected regex)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  string(REGEX REPLACE "[ \n]+" " " output "${out}${err}")
  set(ok ON)
  if(expected STREQUAL "pass" AND NOT result EQUAL 0)
    set(ok OFF)
  elseif(expected STREQUAL "fail" AND result EQUAL 0)
    set(ok OFF)
  elseif(NOT output MATCHES "${regex}")
    set(ok OFF)
  endif()
  if(ok)
    message(STATUS "ok: ${label}")
  else()
    # The end of the output, where the error is.
    string(LENGTH "${output}" length)
    if(length GREATER 2000)
      math(EXPR length "${length} - 2000")
      string(SUBSTRING "${output}" ${length} -1 output)
    endif()
    message(SEND_ERROR "${label}: expected to ${expected} with output matching '${regex}'; "
                       "it ended with ${result}, writing: ...${output}")
  endif()
endfunction()

# The script mode of the real table: fields by name, in the order asked.
set(platforms ${SOURCE}/cmake/platforms.cmake)
execute_process(COMMAND ${CMAKE_COMMAND} -P ${platforms} OUTPUT_VARIABLE writtenAll
                COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CMAKE_COMMAND} "-DFIELDS=system;name" -P ${platforms}
                OUTPUT_VARIABLE writtenTwo COMMAND_ERROR_IS_FATAL ANY)
include(${platforms})
set(expectedAll)
set(expectedTwo)
foreach(row IN LISTS fuelEconomyPlatforms)
  string(REGEX MATCHALL "[^ ]+" values "${row}")
  list(JOIN values " " line)
  list(GET values 0 name)
  list(GET values 1 system)
  string(APPEND expectedAll "${line}\n")
  string(APPEND expectedTwo "${system} ${name}\n")
endforeach()
if(NOT expectedTwo MATCHES "^linux arm64\n" OR NOT expectedTwo MATCHES "\nwasi wasi\n$")
  message(SEND_ERROR "the table no longer starts with arm64 and ends with wasi: ${expectedTwo}")
endif()
foreach(case IN ITEMS All Two)
  if(NOT expected${case} STREQUAL written${case})
    message(SEND_ERROR "cmake -P cmake/platforms.cmake wrote, for ${case} fields:\n"
                       "${written${case}}\ninstead of:\n${expected${case}}")
  endif()
endforeach()
expectRun("an unknown field" fail "there is no field 'colour'"
          ${CMAKE_COMMAND} "-DFIELDS=name\\;colour" -P ${platforms})
expectRun("FIELDS empty" fail "FIELDS names no field"
          ${CMAKE_COMMAND} -DFIELDS= -P ${platforms})

# Faulty tables, each in a folder of its own beside the files that read it.
file(READ ${platforms} table)
string(FIND "${table}" "set(fuelEconomyPlatforms\n" rowsStart)
string(SUBSTRING "${table}" ${rowsStart} -1 rows)
string(FIND "${rows}" "\n)\n" rowsLength)
math(EXPR rowsLength "${rowsLength} + 3")
string(SUBSTRING "${rows}" 0 ${rowsLength} rows)
set(firstRow "\n  \"arm64 ")
set(faults
  "a row of an unknown system|\n  \"haiku beos x86_64-haiku qemu x86_64 static g++\"${firstRow}|the row 'haiku' has the system 'beos'"
  "a row without its packages|\n  \"haiku linux x86_64-haiku qemu x86_64 static\"${firstRow}|the row 'haiku linux x86_64-haiku qemu x86_64 static' has 6 fields, not 7"
  "two rows of one name|\n  \"arm64 linux a b c static d\"${firstRow}|two rows are named 'arm64'"
  "an empty table||the table of platforms is empty")
foreach(fault IN LISTS faults)
  string(REPLACE "|" ";" fault "${fault}")
  list(GET fault 0 label)
  list(GET fault 1 insert)
  list(GET fault 2 regex)
  if(label STREQUAL "an empty table")
    string(REPLACE "${rows}" "set(fuelEconomyPlatforms)\n" faulty "${table}")
  else()
    string(REPLACE "${firstRow}" "${insert}" faulty "${table}")
  endif()
  string(MAKE_C_IDENTIFIER "${label}" folder)
  set(folder ${WORK}/${folder})
  file(WRITE ${folder}/platforms.cmake "${faulty}")
  file(COPY ${SOURCE}/cmake/presets.cmake ${SOURCE}/cmake/toolchain.cmake DESTINATION ${folder})
  file(WRITE ${folder}/project/CMakeLists.txt "cmake_minimum_required(VERSION 3.20)\nproject(p)\n")
  expectRun("${label}: the table's script" fail "${regex}"
            ${CMAKE_COMMAND} -P ${folder}/platforms.cmake)
  expectRun("${label}: the presets" fail "${regex}"
            ${CMAKE_COMMAND} -DOUTPUT=${folder}/presets.json -P ${folder}/presets.cmake)
  expectRun("${label}: configure" fail "${regex}"
            ${CMAKE_COMMAND} -S ${folder}/project -B ${folder}/build
            -DCMAKE_TOOLCHAIN_FILE=${folder}/toolchain.cmake -DFUEL_ECONOMY_PLATFORM=arm64)
endforeach()

# A system added to the table's list, that the toolchain and the presets
# do not know yet, stops them too, rather than be built as another.
string(REPLACE "${firstRow}" "\n  \"haiku beos x86_64-haiku qemu x86_64 static g++\"${firstRow}"
       faulty "${table}")
string(REPLACE "set(fuelEconomyPlatformSystems linux windows wasi)"
       "set(fuelEconomyPlatformSystems linux windows wasi beos)" faulty "${faulty}")
set(folder ${WORK}/a_system_known_only_to_the_table)
file(WRITE ${folder}/platforms.cmake "${faulty}")
file(COPY ${SOURCE}/cmake/presets.cmake ${SOURCE}/cmake/toolchain.cmake DESTINATION ${folder})
file(WRITE ${folder}/project/CMakeLists.txt "cmake_minimum_required(VERSION 3.20)\nproject(p)\n")
expectRun("a system known only to the table: the table's script" pass "haiku beos"
          ${CMAKE_COMMAND} -P ${folder}/platforms.cmake)
expectRun("a system known only to the table: the presets" fail
          "writes no presets for the system 'beos' of the row 'haiku'"
          ${CMAKE_COMMAND} -DOUTPUT=${folder}/presets.json -P ${folder}/presets.cmake)
expectRun("a system known only to the table: configure" fail
          "has no toolchain for the system 'beos' of the row 'haiku'"
          ${CMAKE_COMMAND} -S ${folder}/project -B ${folder}/build
          -DCMAKE_TOOLCHAIN_FILE=${folder}/toolchain.cmake -DFUEL_ECONOMY_PLATFORM=haiku)
