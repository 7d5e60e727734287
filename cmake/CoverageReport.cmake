# Merges the profiles that the tests left in PROFILES and reports the
# coverage of the program's own code (SOURCE/src, without its tests) in
# PROGRAMS (a list), with LLVM_PROFDATA and LLVM_COV; fails below 100% of
# branches, naming each branch not taken both ways. Run as the test
# Coverage.Report (cmake/Coverage.cmake), after every other test.

cmake_minimum_required(VERSION 3.20)
file(GLOB profiles ${PROFILES}/*.profraw)
if(NOT profiles)
  message(FATAL_ERROR "No profile in ${PROFILES}: no test ran the program's code "
                      "with LLVM_PROFILE_FILE=${PROFILES}/%c%m.profraw")
endif()
set(merged ${PROFILES}/merged.profdata)
execute_process(COMMAND ${LLVM_PROFDATA} merge -sparse -o ${merged} ${profiles}
                COMMAND_ERROR_IS_FATAL ANY)

# The program's code only: not the standard library's headers, nor the tests'.
# (llvm-cov warns of one function with mismatched data: the unit tests'
# program keeps the tests' own copy of the inline OutputErrors::firstError,
# uninstrumented; the program's copy is counted.)
list(POP_FRONT PROGRAMS first)
set(objects ${first})
foreach(program IN LISTS PROGRAMS)
  list(APPEND objects -object ${program})
endforeach()
set(options -instr-profile=${merged} "-ignore-filename-regex=(_test\\.cc$|^/usr/)")
execute_process(COMMAND ${LLVM_COV} report ${options} ${objects} ${SOURCE}/src
                OUTPUT_VARIABLE report COMMAND_ERROR_IS_FATAL ANY)
message("${report}")
execute_process(COMMAND ${LLVM_COV} export -summary-only ${options} ${objects} ${SOURCE}/src
                OUTPUT_VARIABLE summary COMMAND_ERROR_IS_FATAL ANY)

string(JSON fileCount LENGTH "${summary}" data 0 files)
if(fileCount EQUAL 0)
  message(FATAL_ERROR "The profiles cover no file of ${SOURCE}/src")
endif()
# The figures, also in PROFILES/../coverage.txt with the table, since ctest
# shows a passing test's output only when asked (-V).
set(figures)
foreach(kind IN ITEMS lines branches)
  string(JSON ${kind}Count GET "${summary}" data 0 totals ${kind} count)
  string(JSON ${kind}Covered GET "${summary}" data 0 totals ${kind} covered)
  string(APPEND figures "coverage of src/ (${fileCount} files): "
                        "${${kind}Covered} of ${${kind}Count} ${kind}\n")
endforeach()
message("${figures}")
file(WRITE ${PROFILES}/../coverage.txt "${report}\n${figures}")
if(branchesCount EQUAL 0)
  message(FATAL_ERROR "The coverage report counts no branch: the code was not instrumented")
endif()
if(branchesCovered LESS branchesCount)
  # Each branch with a way never taken, as llvm-cov shows it, file by file.
  file(GLOB sources ${SOURCE}/src/*.cc ${SOURCE}/src/*.h)
  list(FILTER sources EXCLUDE REGEX "_test\\.cc$")
  set(untaken)
  foreach(source IN LISTS sources)
    execute_process(COMMAND ${LLVM_COV} show -show-branches=count ${options} ${objects} ${source}
                    OUTPUT_VARIABLE shown ERROR_QUIET COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX MATCHALL "Branch \\([0-9]+:[0-9]+\\): \\[True: [0-9]+, False: [0-9]+\\]"
           branches "${shown}")
    foreach(branch IN LISTS branches)
      if(branch MATCHES "^Branch \\(([0-9]+:[0-9]+)\\): \\[(.*(: 0,|: 0\\]).*)\\]$")
        string(APPEND untaken "\n  ${source}:${CMAKE_MATCH_1}: ${CMAKE_MATCH_2}")
      endif()
    endforeach()
  endforeach()
  math(EXPR missed "${branchesCount} - ${branchesCovered}")
  message(FATAL_ERROR "The tests leave ${missed} of ${branchesCount} branches of src/ "
                      "untaken one way:${untaken}")
endif()
