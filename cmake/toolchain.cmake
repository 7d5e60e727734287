# Cross-builds for the platform FUEL_ECONOMY_PLATFORM, a row of
# cmake/platforms.cmake (the presets set it), with Debian's cross compilers,
# and runs its programs here under the row's emulator: Linux under qemu-user
# (qemu-user-static), Windows under Wine, WebAssembly (WASI) under Node.
# Whether the emulator is here and runs is for the tests to settle
# (cmake/Emulator.cmake): a build without tests needs none.
#
# Besides CMake's own variables, it sets for the build:
#   FUEL_ECONOMY_EMULATOR_PROGRAM     the emulator's own program, where found
#   FUEL_ECONOMY_EMULATOR_NEEDS       what to install where it is not
#                                     (cmake/Emulator.cmake)
#   FUEL_ECONOMY_WINE                 Wine's loader (cmake/Emulator.cmake)
#   FUEL_ECONOMY_NODE                 Node, which also writes the page's
#                                     first prompt (cmake/WebPage.cmake,
#                                     cmake/PageTests.cmake)
#   FUEL_ECONOMY_DEBIAN_ARCHITECTURE  the .deb's architecture (cmake/Packages.cmake)

include(${CMAKE_CURRENT_LIST_DIR}/platforms.cmake)
# try_compile projects read this file again and need the choice too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES FUEL_ECONOMY_PLATFORM)
fuelEconomyPlatform("${FUEL_ECONOMY_PLATFORM}" platform)
if(NOT platform_found)
  fuelEconomyPlatformRows(names)
  list(JOIN names ", " names)
  message(FATAL_ERROR "FUEL_ECONOMY_PLATFORM is '${FUEL_ECONOMY_PLATFORM}'; "
                      "cmake/platforms.cmake lists these: ${names}")
endif()

set(CMAKE_SYSTEM_PROCESSOR ${platform_processor})
set(CMAKE_FIND_ROOT_PATH /usr/${platform_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

if(platform_system STREQUAL "linux")
  set(CMAKE_SYSTEM_NAME Linux)
  set(CMAKE_C_COMPILER ${platform_triple}-gcc)
  set(CMAKE_CXX_COMPILER ${platform_triple}-g++)
  # What the .deb calls its architecture: dpkg would answer for this machine.
  set(FUEL_ECONOMY_DEBIAN_ARCHITECTURE ${platform_name})
  # -L gives qemu the target's loader and libraries for a dynamically
  # linked program.
  set(FUEL_ECONOMY_EMULATOR_NEEDS "qemu-${platform_emulator}-static, from Debian's qemu-user-static")
  find_program(FUEL_ECONOMY_QEMU NAMES qemu-${platform_emulator}-static
                                       qemu-${platform_emulator})
  if(FUEL_ECONOMY_QEMU)
    set(FUEL_ECONOMY_EMULATOR_PROGRAM ${FUEL_ECONOMY_QEMU})
    set(CMAKE_CROSSCOMPILING_EMULATOR ${FUEL_ECONOMY_QEMU} -L /usr/${platform_triple})
  endif()
elseif(platform_system STREQUAL "wasi")
  # CMake before 3.31 has no platform file for WASI: cmake/Platform has one.
  set(CMAKE_SYSTEM_NAME WASI)
  list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})
  find_program(CMAKE_C_COMPILER NAMES clang-14 clang REQUIRED)
  find_program(CMAKE_CXX_COMPILER NAMES clang++-14 clang++ REQUIRED)
  set(CMAKE_C_COMPILER_TARGET ${platform_triple})
  set(CMAKE_CXX_COMPILER_TARGET ${platform_triple})
  # Debian keeps the WebAssembly C and C++ headers and libraries apart from
  # the host's, which a plain --sysroot=/usr would find instead. Its libc++
  # is built without exceptions, as clang 14 builds WebAssembly.
  set(CMAKE_C_FLAGS_INIT "-nostdlibinc -isystem /usr/include/${platform_triple}")
  set(CMAKE_CXX_FLAGS_INIT "-nostdinc++ -isystem /usr/include/${platform_triple}/c++/v1 ${CMAKE_C_FLAGS_INIT} -fno-exceptions")
  # CMake passes the compile flags to links too, where the header flags
  # have nothing to do.
  set(CMAKE_EXE_LINKER_FLAGS_INIT "-L/usr/lib/${platform_triple} -Wno-unused-command-line-argument")
  # Node also writes the page's first prompt in, so the build needs it.
  find_program(FUEL_ECONOMY_NODE NAMES node nodejs REQUIRED)
  set(FUEL_ECONOMY_EMULATOR_PROGRAM ${FUEL_ECONOMY_NODE})
  # Node warns on standard error that its WASI is experimental.
  set(CMAKE_CROSSCOMPILING_EMULATOR ${FUEL_ECONOMY_NODE} --no-warnings
      ${CMAKE_CURRENT_LIST_DIR}/../test/support/run_wasi.mjs)
elseif(platform_system STREQUAL "windows")
  # MinGW-w64 with the posix thread model (g++-mingw-w64-ARCH-posix).
  set(CMAKE_SYSTEM_NAME Windows)
  set(CMAKE_C_COMPILER ${platform_triple}-gcc-posix)
  set(CMAKE_CXX_COMPILER ${platform_triple}-g++-posix)
  set(CMAKE_RC_COMPILER ${platform_triple}-windres)
  # MinGW's own runtime DLLs (libstdc++, libgcc, winpthread) are not part of
  # Windows, so every program is linked with them inside.
  set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
  # Wine's debug channels would write to the tests' standard error, and a
  # new prefix would offer to download Mono and Gecko, which nothing here
  # needs. Debian keeps both loaders in /usr/lib/wine: wine64, and wine from
  # wine32.
  if(platform_emulator STREQUAL "wine64")
    set(FUEL_ECONOMY_EMULATOR_NEEDS "Wine's 64-bit loader, from Debian's wine64")
  else()
    set(FUEL_ECONOMY_EMULATOR_NEEDS "Wine's 32-bit loader, from Debian's wine32:i386")
  endif()
  find_program(FUEL_ECONOMY_WINE NAMES ${platform_emulator} PATHS /usr/lib/wine
               NO_DEFAULT_PATH)
  find_program(FUEL_ECONOMY_WINE NAMES ${platform_emulator} wine)
  if(FUEL_ECONOMY_WINE)
    set(FUEL_ECONOMY_EMULATOR_PROGRAM ${FUEL_ECONOMY_WINE})
    set(CMAKE_CROSSCOMPILING_EMULATOR
        env WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= ${FUEL_ECONOMY_WINE})
  endif()
else()
  # A system added to the table's list needs its toolchain set here.
  message(FATAL_ERROR "cmake/toolchain.cmake has no toolchain for the system "
                      "'${platform_system}' of the row '${platform_name}'")
endif()
