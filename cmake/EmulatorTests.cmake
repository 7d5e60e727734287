# How the tests run, natively or on a cross-built program: the unit tests and
# corpus replays run behind CMAKE_CROSSCOMPILING_EMULATOR, and the
# whole-program tests (test/) are built for this machine and start the
# program behind it.
#
# fuelEconomyDiscoverTests(TARGET) and fuelEconomyAddTest(NAME COMMAND...)
# add tests with the properties every test takes; fuelEconomyEndToEndTests()
# adds the whole-program tests.

# A cross build is tested behind an emulator that runs its programs here.
# Without one, configure stops and says what is missing rather than build a
# platform that no test checks; -DBUILD_TESTING=OFF builds it untested, as a
# choice. The probe is a program of the build's own, run as the tests run.
if(CMAKE_CROSSCOMPILING)
  set(untested "or configure with -DBUILD_TESTING=OFF to build it untested")
  if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
    if(NOT FUEL_ECONOMY_EMULATOR_NEEDS)
      set(FUEL_ECONOMY_EMULATOR_NEEDS "an emulator, named by CMAKE_CROSSCOMPILING_EMULATOR")
    endif()
    message(FATAL_ERROR "No emulator here runs this build's programs, so its tests "
                        "cannot run: install ${FUEL_ECONOMY_EMULATOR_NEEDS}, ${untested}")
  endif()
  set(probe ${CMAKE_BINARY_DIR}/CMakeFiles/emulator_probe.cc)
  file(WRITE ${probe} "#include <cstdio>\nint main() { std::puts(\"runs\"); }\n")
  unset(FUEL_ECONOMY_EMULATOR_RUN CACHE)
  try_run(FUEL_ECONOMY_EMULATOR_RUN compiles ${CMAKE_BINARY_DIR}/CMakeFiles/emulator_probe
          ${probe} COMPILE_OUTPUT_VARIABLE compileOutput RUN_OUTPUT_VARIABLE runOutput)
  if(NOT compiles)
    message(FATAL_ERROR "The toolchain cannot link a program:\n${compileOutput}")
  endif()
  if(NOT FUEL_ECONOMY_EMULATOR_RUN STREQUAL "0" OR NOT runOutput MATCHES "(^|\n)runs\r?\n")
    list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " emulator)
    set(why "it ended with ${FUEL_ECONOMY_EMULATOR_RUN}: ${runOutput}")
    # A loader that is itself a 32-bit x86 program, as Wine's 32-bit one
    # is, and that cannot even say its version, is one this kernel does not
    # run: a kernel or sandbox without 32-bit x86 support refuses it.
    if(FUEL_ECONOMY_EMULATOR_PROGRAM)
      file(READ ${FUEL_ECONOMY_EMULATOR_PROGRAM} header LIMIT 20 HEX)
      string(SUBSTRING "${header}" 36 4 machine)
      execute_process(COMMAND ${FUEL_ECONOMY_EMULATOR_PROGRAM} --version
                      RESULT_VARIABLE started OUTPUT_QUIET ERROR_QUIET)
      if(header MATCHES "^7f454c4601" AND machine STREQUAL "0300" AND NOT started EQUAL 0)
        string(CONCAT why "${FUEL_ECONOMY_EMULATOR_PROGRAM} is a 32-bit x86 program and "
                      "does not start here: this kernel has no 32-bit x86 support "
                      "(IA32_EMULATION)")
      endif()
    endif()
    message(FATAL_ERROR "The emulator (${emulator}) does not run this build's "
                        "programs, so its tests cannot run: ${why}; ${untested}")
  endif()
endif()

set(fuelEconomyTestProperties)
set(fuelEconomyDiscoveryTimeout 5)

# Under Wine, one server kept alive for the whole run saves each test the
# seconds of starting one. The first run of Wine, which lists the tests,
# also makes its prefix.
if(CMAKE_CROSSCOMPILING_EMULATOR MATCHES "wine")
  set(fuelEconomyDiscoveryTimeout 120)
  find_program(FUEL_ECONOMY_WINESERVER wineserver REQUIRED)
  # The server and the services that wineboot starts stay in the
  # background; with their output on a test's pipe, CTest would wait for
  # them to end. The server needs its prefix folder, which wineboot then
  # fills, also when no earlier run of Wine made it.
  add_test(NAME Wine.start
           COMMAND sh -c "mkdir -p \"\${WINEPREFIX:-$HOME/.wine}\" &&
                          { \"$0\" -p && \"$@\" wineboot; } >/dev/null 2>&1"
                   ${FUEL_ECONOMY_WINESERVER} ${CMAKE_CROSSCOMPILING_EMULATOR})
  add_test(NAME Wine.stop COMMAND ${FUEL_ECONOMY_WINESERVER} -k)
  set_tests_properties(Wine.start PROPERTIES FIXTURES_SETUP wine)
  set_tests_properties(Wine.stop PROPERTIES FIXTURES_CLEANUP wine)
  set(fuelEconomyTestProperties FIXTURES_REQUIRED wine)
endif()

function(fuelEconomyDiscoverTests target)
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
                       DISCOVERY_TIMEOUT ${fuelEconomyDiscoveryTimeout}
                       PROPERTIES ${fuelEconomyTestProperties})
endfunction()

function(fuelEconomyAddTest name)
  add_test(NAME ${name} COMMAND ${ARGN})
  if(fuelEconomyTestProperties)
    set_tests_properties(${name} PROPERTIES ${fuelEconomyTestProperties})
  endif()
endfunction()

function(fuelEconomyEndToEndTests)
  if(NOT CMAKE_CROSSCOMPILING)
    set(FUEL_ECONOMY_PROGRAM "$<TARGET_FILE:fuel-economy>")
    set(FUEL_ECONOMY_EMULATOR "")
    set(FUEL_ECONOMY_LINE_END lf)
    add_subdirectory(${PROJECT_SOURCE_DIR}/test ${PROJECT_BINARY_DIR}/end-to-end)
    return()
  endif()

  list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " emulator)
  if(WIN32)
    set(lineEnd crlf)  # what text-mode output writes on Windows
  else()
    set(lineEnd lf)
  endif()
  include(ExternalProject)
  ExternalProject_Add(end-to-end-tests
    SOURCE_DIR ${PROJECT_SOURCE_DIR}/test
    BINARY_DIR ${PROJECT_BINARY_DIR}/end-to-end
    CMAKE_CACHE_ARGS
      -DFUEL_ECONOMY_PROGRAM:STRING=$<TARGET_FILE:fuel-economy>
      -DFUEL_ECONOMY_EMULATOR:STRING=${emulator}
      -DFUEL_ECONOMY_LINE_END:STRING=${lineEnd}
      -DCMAKE_COMPILE_WARNING_AS_ERROR:BOOL=${CMAKE_COMPILE_WARNING_AS_ERROR}
    BUILD_ALWAYS ON
    INSTALL_COMMAND "")
  add_dependencies(end-to-end-tests fuel-economy)
  add_executable(fuel-economy-e2e-tests IMPORTED)
  set_target_properties(fuel-economy-e2e-tests PROPERTIES
    IMPORTED_LOCATION ${PROJECT_BINARY_DIR}/end-to-end/fuel-economy-e2e-tests
    CROSSCOMPILING_EMULATOR "")
  fuelEconomyDiscoverTests(fuel-economy-e2e-tests)
endfunction()
