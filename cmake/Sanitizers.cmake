# AddressSanitizer and UndefinedBehaviorSanitizer, asked for with
# FUEL_ECONOMY_SANITIZE or given in the flags. Sanitizer runtimes cannot be
# linked statically and do their own checking of the stack, so whichever
# way they are asked for, they take precedence over the static link and the
# hardening flags: fuelEconomySanitizing(VARIABLE) sets VARIABLE to whether
# they are in the build, for cmake/StaticLink.cmake and
# cmake/Hardening.cmake, which include this module themselves.

include_guard(GLOBAL)

function(fuelEconomySanitizing variable)
  string(TOUPPER "${CMAKE_BUILD_TYPE}" buildType)
  if(FUEL_ECONOMY_SANITIZE OR "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${buildType}} ${CMAKE_EXE_LINKER_FLAGS}"
                              MATCHES "-fsanitize=")
    set(${variable} ON PARENT_SCOPE)
  else()
    set(${variable} OFF PARENT_SCOPE)
  endif()
endfunction()

if(FUEL_ECONOMY_SANITIZE)
  # Any finding stops the run, so no report can scroll by in a passing test.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()
