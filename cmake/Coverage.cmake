# FUEL_ECONOMY_COVERAGE: clang's source-based coverage of the program's own
# code (src/ without its tests) by every test that ctest runs, unit and
# end-to-end alike. The tests share one fixture: Coverage.Start clears the
# profiles of an earlier run, and Coverage.Report, which runs after every
# other test, merges them and fails below 100% of branches
# (cmake/CoverageReport.cmake). Included before any test is registered
# (cmake/RegisterTests.cmake stops otherwise), after the targets
# fuel-economy and fuel-economy-core are made; fuelEconomyCoverageTests()
# adds the two tests.

include(${CMAKE_CURRENT_LIST_DIR}/RegisterTests.cmake)

if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "FUEL_ECONOMY_COVERAGE needs clang's source-based coverage; "
                      "the compiler is ${CMAKE_CXX_COMPILER_ID}")
endif()
# The profile format is the compiler's own: the tools of its version read it.
string(REGEX MATCH "^[0-9]+" llvmVersion "${CMAKE_CXX_COMPILER_VERSION}")
find_program(FUEL_ECONOMY_LLVM_PROFDATA NAMES llvm-profdata-${llvmVersion} llvm-profdata REQUIRED)
find_program(FUEL_ECONOMY_LLVM_COV NAMES llvm-cov-${llvmVersion} llvm-cov REQUIRED)

# Only the program's own code is instrumented; every program that links it
# links the profile runtime too, without which the counts are never written.
# The counts go straight to one file for each program, mapped into every
# run of it (continuous mode, LLVM_PROFILE_FILE's %c%m), where Linux needs
# them relocated at run time: the end-to-end tests' runs under a file size
# limit could not write a profile of their own at exit, and would say so
# on the standard error that the tests compare, but they can count in a
# file that earlier runs made (so the tests' order must keep such a run
# from being the program's first: the run fails loudly if it is).
set(coverageFlags -fprofile-instr-generate -fcoverage-mapping "SHELL:-mllvm -runtime-counter-relocation")
target_compile_options(fuel-economy-core PRIVATE ${coverageFlags})
target_compile_options(fuel-economy PRIVATE ${coverageFlags})
target_link_options(fuel-economy-core INTERFACE -fprofile-instr-generate)

set(fuelEconomyCoverageProfiles ${PROJECT_BINARY_DIR}/profiles)
fuelEconomyTestsTake(FIXTURES_REQUIRED coverage
  ENVIRONMENT LLVM_PROFILE_FILE=${fuelEconomyCoverageProfiles}/%c%m.profraw)

# After every test has added itself, and linked the program's code: the
# programs whose coverage maps are read.
function(fuelEconomyCoverageTests)
  set(programs)
  foreach(target IN ITEMS fuel-economy fuel-economy-tests number_reader_replay dialogue_replay)
    list(APPEND programs $<TARGET_FILE:${target}>)
  endforeach()
  add_test(NAME Coverage.Start
           COMMAND ${CMAKE_COMMAND} -E rm -rf ${fuelEconomyCoverageProfiles})
  add_test(NAME Coverage.Report
           COMMAND ${CMAKE_COMMAND} -DPROFILES=${fuelEconomyCoverageProfiles}
                   "-DPROGRAMS=${programs}" -DSOURCE=${PROJECT_SOURCE_DIR}
                   -DLLVM_PROFDATA=${FUEL_ECONOMY_LLVM_PROFDATA}
                   -DLLVM_COV=${FUEL_ECONOMY_LLVM_COV}
                   -P ${PROJECT_SOURCE_DIR}/cmake/CoverageReport.cmake)
  set_tests_properties(Coverage.Start PROPERTIES FIXTURES_SETUP coverage)
  set_tests_properties(Coverage.Report PROPERTIES FIXTURES_CLEANUP coverage)
endfunction()
