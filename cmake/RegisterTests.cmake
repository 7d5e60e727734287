# How this build's tests are registered with CTest: each with the
# properties that every test takes, which the modules that need them add
# (cmake/WineServer.cmake, Wine's server; cmake/Coverage.cmake, where the
# profiles go).
#
#   fuelEconomyTestsTake(PROPERTY VALUE...)  every test takes these; only
#                                   before the first test is registered
#   fuelEconomyDiscoverTests(TARGET)     a GoogleTest program's tests
#   fuelEconomyAddTest(NAME COMMAND...)  one test
#
# Each module that calls these includes this one; it runs once.

include_guard(GLOBAL)

# CTest's module for its bound on each test that ctest runs without a
# preset (the presets set their own), which a hung emulator, browser or
# screen reader would otherwise hold forever; not for its dashboard
# targets.
set(DART_TESTING_TIMEOUT 300 CACHE STRING
    "Seconds a test may take where neither the test preset nor the test says")
set_property(GLOBAL PROPERTY CTEST_TARGETS_ADDED ON)
include(CTest)
include(GoogleTest)

# A property added after a test was registered would miss that test, and
# nothing would say so: it stops configure instead.
function(fuelEconomyTestsTake)
  get_property(first GLOBAL PROPERTY fuelEconomyFirstTest)
  if(first)
    list(JOIN ARGN " " taken)
    message(FATAL_ERROR "Every test must take ${taken}, but ${first} came before it: "
                        "add the property before the first test")
  endif()
  set_property(GLOBAL APPEND PROPERTY fuelEconomyTestProperties ${ARGN})
endfunction()

# The first test registered, as fuelEconomyTestsTake names it.
function(fuelEconomyFirstTestIs what)
  get_property(first GLOBAL PROPERTY fuelEconomyFirstTest)
  if(NOT first)
    set_property(GLOBAL PROPERTY fuelEconomyFirstTest "${what}")
  endif()
endfunction()

function(fuelEconomyDiscoverTests target)
  fuelEconomyFirstTestIs("the tests of ${target}")
  get_property(properties GLOBAL PROPERTY fuelEconomyTestProperties)
  # Listing the tests is one run of the test program: natively a moment,
  # but qemu on a busy machine can take longer than GoogleTest's 5 s
  # default, and Wine longer still.
  set(timeout 5)
  if(CMAKE_CROSSCOMPILING_EMULATOR MATCHES "wine")
    set(timeout 120)
  elseif(CMAKE_CROSSCOMPILING_EMULATOR)
    set(timeout 60)
  endif()
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
                       DISCOVERY_TIMEOUT ${timeout} PROPERTIES ${properties})
endfunction()

function(fuelEconomyAddTest name)
  fuelEconomyFirstTestIs("${name}")
  add_test(NAME ${name} COMMAND ${ARGN})
  get_property(properties GLOBAL PROPERTY fuelEconomyTestProperties)
  if(properties)
    set_tests_properties(${name} PROPERTIES ${properties})
  endif()
endfunction()
