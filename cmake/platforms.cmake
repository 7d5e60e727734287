# The platforms that are cross-built here and tested under an emulator, one
# row each. Everything that names a platform takes it from this table: the
# toolchain file (cmake/toolchain.cmake), the presets (written from it by
# cmake/presets.cmake) and .ci/run (which runs `cmake -P` on this file to
# list the rows). docs/platforms.md describes each one.

# Run as a script (here or by cmake/presets.cmake), nothing has set the
# policies that the checks below rely on (IN_LIST).
if(CMAKE_SCRIPT_MODE_FILE)
  cmake_minimum_required(VERSION 3.20)
endif()

#
#   name       the preset and build folder; for Linux, Debian's architecture
#   system     linux, windows or wasi
#   triple     the GNU triple of the cross compiler, or clang's target
#   emulator   qemu's name for the processor, the Wine loader, or node
#   processor  what CMake reports as CMAKE_SYSTEM_PROCESSOR
#   link       static, or dynamic where a static program does not run
#   packages   the Debian packages that build and run it, comma-separated
set(fuelEconomyPlatforms
  # name       system  triple                   emulator  processor link    packages
  "arm64       linux   aarch64-linux-gnu        aarch64   aarch64   static  g++-aarch64-linux-gnu,qemu-user-static"
  "armhf       linux   arm-linux-gnueabihf      arm       armv7l    static  g++-arm-linux-gnueabihf,qemu-user-static"
  "armel       linux   arm-linux-gnueabi        arm       armv5tel  static  g++-arm-linux-gnueabi,qemu-user-static"
  "i386        linux   i686-linux-gnu           i386      i686      static  g++-i686-linux-gnu,qemu-user-static"
  "mips64el    linux   mips64el-linux-gnuabi64  mips64el  mips64    static  g++-mips64el-linux-gnuabi64,qemu-user-static"
  "mipsel      linux   mipsel-linux-gnu         mipsel    mips      static  g++-mipsel-linux-gnu,qemu-user-static"
  "ppc64el     linux   powerpc64le-linux-gnu    ppc64le   ppc64le   static  g++-powerpc64le-linux-gnu,qemu-user-static"
  "s390x       linux   s390x-linux-gnu          s390x     s390x     static  g++-s390x-linux-gnu,qemu-user-static"
  "riscv64     linux   riscv64-linux-gnu        riscv64   riscv64   static  g++-riscv64-linux-gnu,qemu-user-static"
  # Debian's ports. A static alpha program, even a C one, crashes under qemu
  # in the C library's start-up, and alpha's -static-pie links a dynamic
  # program anyway; linked dynamically it runs on qemu's -L sysroot.
  "alpha       linux   alpha-linux-gnu          alpha     alpha     dynamic g++-alpha-linux-gnu,qemu-user-static"
  "hppa        linux   hppa-linux-gnu           hppa      parisc    static  g++-hppa-linux-gnu,qemu-user-static"
  "m68k        linux   m68k-linux-gnu           m68k      m68k      static  g++-m68k-linux-gnu,qemu-user-static"
  "powerpc     linux   powerpc-linux-gnu        ppc       ppc       static  g++-powerpc-linux-gnu,qemu-user-static"
  "ppc64       linux   powerpc64-linux-gnu      ppc64     ppc64     static  g++-powerpc64-linux-gnu,qemu-user-static"
  "sparc64     linux   sparc64-linux-gnu        sparc64   sparc64   static  g++-sparc64-linux-gnu,qemu-user-static"
  "windows     windows x86_64-w64-mingw32       wine64    x86_64    static  g++-mingw-w64-x86-64-posix,wine,wine64"
  "windows-i686 windows i686-w64-mingw32        wine      i686      static  g++-mingw-w64-i686-posix,wine,wine32:i386"
  # WebAssembly for browsers: clang with Debian's WASI C and C++ libraries,
  # run by Node's WASI (test/support/run_wasi.mjs); binaryen shrinks it,
  # librsvg draws its page's icons, Chromium, Firefox and WebKitGTK (under
  # Xvfb) run its page, and Python puts the program on a pseudo-terminal to
  # compare the page with; Orca reads the page, on a D-Bus session's
  # accessibility bus, with keys from xdotool, speech-dispatcher's dummy
  # module for a voice, and WebKitGTK in a window of Python's GTK.
  "wasi        wasi    wasm32-wasi              node      wasm32    static  clang-14,lld-14,libc++-14-dev-wasm32,libc++abi-14-dev-wasm32,libclang-rt-14-dev-wasm32,wasi-libc,binaryen,librsvg2-bin,chromium,firefox-esr,webkit2gtk-driver,xvfb,xauth,python3,orca,xdotool,at-spi2-core,dbus,speech-dispatcher,python3-gi,gir1.2-gtk-3.0,gir1.2-webkit2-4.1"
)

set(fuelEconomyPlatformFields name system triple emulator processor link packages)
# The systems that cmake/toolchain.cmake and cmake/presets.cmake know how to
# build for and test on. Any other would be built as one of these by guess.
set(fuelEconomyPlatformSystems linux windows wasi)

# fuelEconomyPlatformRows(VARIABLE) sets VARIABLE to the rows' names, in the
# table's order, after checking every row: each has every field, and a
# system listed above.
function(fuelEconomyPlatformRows variable)
  if(NOT fuelEconomyPlatforms)
    message(FATAL_ERROR "cmake/platforms.cmake: the table of platforms is empty")
  endif()
  list(LENGTH fuelEconomyPlatformFields fieldCount)
  set(names)
  foreach(row IN LISTS fuelEconomyPlatforms)
    string(REGEX MATCHALL "[^ ]+" values "${row}")
    list(LENGTH values valueCount)
    if(NOT valueCount EQUAL fieldCount)
      list(JOIN fuelEconomyPlatformFields ", " fields)
      message(FATAL_ERROR "cmake/platforms.cmake: the row '${row}' has ${valueCount} "
                          "fields, not ${fieldCount}: ${fields}")
    endif()
    list(GET values 0 name)
    list(GET values 1 system)
    if(NOT system IN_LIST fuelEconomyPlatformSystems)
      list(JOIN fuelEconomyPlatformSystems ", " systems)
      message(FATAL_ERROR "cmake/platforms.cmake: the row '${name}' has the system "
                          "'${system}', which nothing here builds for (the systems: "
                          "${systems}); the row: ${row}")
    endif()
    if(name IN_LIST names)
      message(FATAL_ERROR "cmake/platforms.cmake: two rows are named '${name}'")
    endif()
    list(APPEND names ${name})
  endforeach()
  set(${variable} ${names} PARENT_SCOPE)
endfunction()

# fuelEconomyPlatform(NAME PREFIX) sets PREFIX_name, PREFIX_system, ... to
# NAME's row, and PREFIX_found to whether there is one. The whole table is
# checked first, as fuelEconomyPlatformRows does.
function(fuelEconomyPlatform name prefix)
  fuelEconomyPlatformRows(names)
  list(FIND names "${name}" at)
  if(at EQUAL -1)
    set(${prefix}_found OFF PARENT_SCOPE)
    return()
  endif()
  list(GET fuelEconomyPlatforms ${at} row)
  string(REGEX MATCHALL "[^ ]+" values "${row}")
  foreach(field value IN ZIP_LISTS fuelEconomyPlatformFields values)
    set(${prefix}_${field} "${value}" PARENT_SCOPE)
  endforeach()
  set(${prefix}_found ON PARENT_SCOPE)
endfunction()

# For scripts, `cmake -P cmake/platforms.cmake` writes a line for each row:
# its fields, separated by one blank, every field in the table's order, or
# with -DFIELDS="name;system" those named, in that order. A field that is
# not in the table is an error, as is an empty table or an unknown system.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT DEFINED FIELDS)
    set(FIELDS ${fuelEconomyPlatformFields})
  endif()
  list(JOIN fuelEconomyPlatformFields ", " fields)
  if(NOT FIELDS)
    message(FATAL_ERROR "cmake/platforms.cmake: FIELDS names no field; the fields: ${fields}")
  endif()
  foreach(field IN LISTS FIELDS)
    if(NOT field IN_LIST fuelEconomyPlatformFields)
      message(FATAL_ERROR "cmake/platforms.cmake: there is no field '${field}'; "
                          "the fields: ${fields}")
    endif()
  endforeach()
  fuelEconomyPlatformRows(names)
  set(lines)
  foreach(name IN LISTS names)
    fuelEconomyPlatform(${name} platform)
    set(line)
    foreach(field IN LISTS FIELDS)
      list(APPEND line "${platform_${field}}")
    endforeach()
    list(JOIN line " " line)
    string(APPEND lines "${line}\n")
  endforeach()
  # message() would write to standard error.
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo_append "${lines}")
endif()
