# A cross build is tested behind an emulator that runs its programs here
# (CMAKE_CROSSCOMPILING_EMULATOR); this module makes sure that it does
# before anything is built. Without one, configure stops and says what is
# missing rather than build a platform that no test checks;
# -DBUILD_TESTING=OFF builds it untested, as a choice. The probe is a
# program of the build's own, run as the tests run. Wine is made to run as
# the tests need it first: wine64 without address randomisation, and its
# prefix made, bounded.
#
# Reads what the toolchain file (cmake/toolchain.cmake) sets:
# CMAKE_CROSSCOMPILING_EMULATOR, FUEL_ECONOMY_EMULATOR_PROGRAM (the
# emulator's own program), FUEL_ECONOMY_EMULATOR_NEEDS (what to install
# where it is missing) and FUEL_ECONOMY_WINE (Wine's loader). Under Wine it
# puts setarch -R into CMAKE_CROSSCOMPILING_EMULATOR, and finds Wine's
# server, FUEL_ECONOMY_WINESERVER, which cmake/WineServer.cmake runs.
# Does nothing for a native build.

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
  set(winePrefix "")
  if(CMAKE_CROSSCOMPILING_EMULATOR MATCHES "wine")
    # Found here once, for cmake/WineServer.cmake too.
    find_program(FUEL_ECONOMY_WINESERVER wineserver REQUIRED)
    set(winePrefix "$ENV{WINEPREFIX}")
    if(NOT winePrefix)
      set(winePrefix "$ENV{HOME}/.wine")
    endif()
  endif()
  if(winePrefix AND NOT EXISTS ${winePrefix}/system.reg)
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
