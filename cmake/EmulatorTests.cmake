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
  # Debian's wine64 runs without Wine's preloader, so nothing holds
  # 0x7ffe0000, where Wine must map Windows' shared user data, before the
  # loader's heap is placed. The loader sits at 0x7d000000 and Linux (6.9
  # on) starts a 64-bit program's heap anywhere in the GiB above it: in about
  # one start in 8000 the heap covers that page, and Wine exits with status 1
  # before the program runs, its reason hidden by WINEDEBUG=-all. Without
  # address randomisation the heap starts just after the loader, far below.
  if(CMAKE_CROSSCOMPILING_EMULATOR MATCHES "wine64")
    find_program(FUEL_ECONOMY_SETARCH setarch REQUIRED)
    list(FIND CMAKE_CROSSCOMPILING_EMULATOR "${FUEL_ECONOMY_WINE}" loaderAt)
    if(loaderAt LESS 0)
      message(FATAL_ERROR "The emulator (${CMAKE_CROSSCOMPILING_EMULATOR}) does not name "
                          "Wine's loader ${FUEL_ECONOMY_WINE} as one word, so it cannot be "
                          "run without address randomisation")
    endif()
    list(INSERT CMAKE_CROSSCOMPILING_EMULATOR ${loaderAt} ${FUEL_ECONOMY_SETARCH} -R)
  endif()
  # Wine makes its prefix on its first run, a minute or more on a busy
  # machine: a new one is made here, bounded, so that a Wine that hangs there
  # says so rather than holding configure; then its server is let end, so
  # that the probe does not meet it ending. Any other failure is the probe's
  # to name.
  if(CMAKE_CROSSCOMPILING_EMULATOR MATCHES "wine")
    set(winePrefix "$ENV{WINEPREFIX}")
    if(NOT winePrefix)
      set(winePrefix "$ENV{HOME}/.wine")
    endif()
  endif()
  if(winePrefix AND NOT EXISTS ${winePrefix}/system.reg)
    find_program(FUEL_ECONOMY_WINESERVER wineserver REQUIRED)
    execute_process(COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} wineboot TIMEOUT 300
                    RESULT_VARIABLE made OUTPUT_FILE /dev/null ERROR_FILE /dev/null)
    if(made MATCHES "timeout")
      message(FATAL_ERROR "Wine did not initialise its prefix ${winePrefix} within 300 s")
    endif()
    execute_process(COMMAND ${FUEL_ECONOMY_WINESERVER} -w TIMEOUT 60
                    RESULT_VARIABLE ended OUTPUT_FILE /dev/null ERROR_FILE /dev/null)
    if(ended MATCHES "timeout")
      message(FATAL_ERROR "Wine's server for ${winePrefix} did not end within 60 s of making it")
    endif()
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
# Listing the tests is one run of the test program: natively a moment, but
# qemu on a busy machine can take longer than GoogleTest's 5 s default.
set(fuelEconomyDiscoveryTimeout 5)
if(CMAKE_CROSSCOMPILING_EMULATOR)
  set(fuelEconomyDiscoveryTimeout 60)
endif()

# Under Wine, one server kept alive for the whole run saves each test the
# seconds of starting one. The first run of Wine, which lists the tests,
# also makes its prefix.
if(CMAKE_CROSSCOMPILING_EMULATOR MATCHES "wine")
  set(fuelEconomyDiscoveryTimeout 120)
  find_program(FUEL_ECONOMY_WINESERVER wineserver REQUIRED)
  # Each step is bounded and names what it waited for. A server still
  # running for the prefix (the one that listed the tests, which ends by
  # itself moments later, or one left by a run that was stopped) would make
  # `wineserver -p` give up with status 2, so it is ended first. The server
  # and the services that wineboot starts stay in the background; with
  # their output on a test's pipe, CTest would wait for them to end, so it
  # goes to wine.log in the prefix, where the server also says why it ended
  # a program (a test that saw only status 1). The server needs its prefix
  # folder, which wineboot then fills, also when no earlier run of Wine made
  # it.
  set(wineStart [=[
    prefix=${WINEPREFIX:-$HOME/.wine}
    log=$prefix/wine.log
    step() {
      what=$1 seconds=$2
      shift 2
      timeout "$seconds" "$@" >>"$log" 2>&1
      status=$?
      if [ "$status" -eq 124 ]; then
        echo "Wine.start: $what did not end within $seconds s; $log:" >&2
      elif [ "$status" -ne 0 ]; then
        echo "Wine.start: $what failed with status $status; $log:" >&2
      else
        return 0
      fi
      cat "$log" >&2
      exit 1
    }
    mkdir -p "$prefix" && : >"$log" || exit 1
    "$0" -k >/dev/null 2>&1 # status 1: no server was running
    step "waiting for the Wine server of $prefix to end" 60 "$0" -w
    step "starting a persistent Wine server for $prefix" 60 "$0" -p
    step "initialising the Wine prefix $prefix (wineboot)" 300 "$@" wineboot]=])
  # The server should have lasted the whole run: one that ended early shows.
  set(wineStop [=[
    prefix=${WINEPREFIX:-$HOME/.wine}
    if ! "$0" -k; then
      echo "Wine.stop: no Wine server of $prefix was left running to stop; $prefix/wine.log:" >&2
      cat "$prefix/wine.log" >&2
      exit 1
    fi
    timeout 60 "$0" -w ||
      { echo "Wine.stop: the Wine server of $prefix did not end within 60 s" >&2; exit 1; }]=])
  add_test(NAME Wine.start COMMAND sh -c "${wineStart}"
                                   ${FUEL_ECONOMY_WINESERVER} ${CMAKE_CROSSCOMPILING_EMULATOR})
  add_test(NAME Wine.stop COMMAND sh -c "${wineStop}" ${FUEL_ECONOMY_WINESERVER})
  # Longer than their own bounds, which say what they waited for.
  set_tests_properties(Wine.start PROPERTIES FIXTURES_SETUP wine TIMEOUT 480)
  set_tests_properties(Wine.stop PROPERTIES FIXTURES_CLEANUP wine TIMEOUT 120)
  set(fuelEconomyTestProperties FIXTURES_REQUIRED wine)
  # Under wine64 the heap must start where the loader ends, as it does
  # without address randomisation (see the top of this file): a randomised
  # one fails here at every run, not once in some 8000 starts. The maps are
  # read once the program's image is in them, when the heap is long placed;
  # closing its input then lets it end.
  if(CMAKE_CROSSCOMPILING_EMULATOR MATCHES "wine64")
    set(heapAfterLoader [=[
      program=$0
      dir=$(mktemp -d) || exit 1
      trap 'rm -rf "$dir"' EXIT
      mkfifo "$dir/in" || exit 1
      "$@" "$program" <"$dir/in" >/dev/null 2>&1 &
      pid=$!
      exec 3>"$dir/in"
      tries=0
      until grep -q "${program##*/}" "/proc/$pid/maps" 2>/dev/null; do
        if ! kill -0 "$pid" 2>/dev/null; then
          wait "$pid"
          echo "Wine.heapAfterLoader: $program ended with status $? before it was mapped" >&2
          exit 1
        fi
        tries=$((tries + 1))
        if [ "$tries" -gt 600 ]; then
          echo "Wine.heapAfterLoader: $program was not mapped into process $pid within 60 s" >&2
          kill "$pid"
          exit 1
        fi
        sleep 0.1
      done
      cp "/proc/$pid/maps" "$dir/maps" || exit 1
      exec 3>&-
      wait "$pid"
      awk '/\/wine64$/ { split($1, range, "-"); loaderEnd = range[2] }
           /\[heap\]/ && !heap { split($1, range, "-"); heap = range[1] }
           END { if (heap == "" || heap != loaderEnd) {
                   printf "Wine.heapAfterLoader: the heap starts at %s, not where the loader ends, %s:\n", heap, loaderEnd
                   exit 1 } }' "$dir/maps" >&2 || { cat "$dir/maps" >&2; exit 1; }]=])
    add_test(NAME Wine.heapAfterLoader COMMAND sh -c "${heapAfterLoader}"
                                       $<TARGET_FILE:fuel-economy> ${CMAKE_CROSSCOMPILING_EMULATOR})
    set_tests_properties(Wine.heapAfterLoader PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 120)
  endif()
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
