# Under Wine, one server kept alive for the whole test run saves each test
# the seconds of starting one: the test Wine.start starts it, as the
# fixture that every test takes (cmake/RegisterTests.cmake), and Wine.stop
# ends it, failing if it did not last. Under wine64, Wine.heapAfterLoader
# checks where the heap starts. Runs FUEL_ECONOMY_WINESERVER, which
# cmake/Emulator.cmake finds, so it comes after that module. Does nothing
# without Wine.

include(${CMAKE_CURRENT_LIST_DIR}/RegisterTests.cmake)

if(CMAKE_CROSSCOMPILING_EMULATOR MATCHES "wine")
  if(NOT FUEL_ECONOMY_WINESERVER)
    message(FATAL_ERROR "cmake/WineServer.cmake runs the Wine server that "
                        "cmake/Emulator.cmake finds: include that first")
  endif()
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
  fuelEconomyTestsTake(FIXTURES_REQUIRED wine)
  # Under wine64 the heap must start where the loader ends, as it does
  # without address randomisation (cmake/Emulator.cmake): a randomised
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
