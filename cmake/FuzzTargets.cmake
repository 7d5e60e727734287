# The fuzz targets (fuzz/), each checking properties of one entry point.
# Linked with a plain main, each replays its corpus as a test
# (BUILD_TESTING, registered by cmake/RegisterTests.cmake); linked with
# libFuzzer (FUEL_ECONOMY_FUZZERS, clang only), each searches. Included once
# the targets fuel-economy-core and fuel-economy-test-support are made.

if(BUILD_TESTING)
  include(${CMAKE_CURRENT_LIST_DIR}/RegisterTests.cmake)
endif()

# libFuzzer's coverage instrumentation calls into its runtime, which only a
# fuzzer links: the fuzzers take the logic's sources instrumented, and the
# program and the tests stay as they are.
if(FUEL_ECONOMY_FUZZERS)
  get_target_property(coreSources fuel-economy-core SOURCES)
  add_library(fuel-economy-core-fuzzing STATIC ${coreSources})
  target_include_directories(fuel-economy-core-fuzzing PUBLIC src)
  target_compile_options(fuel-economy-core-fuzzing PRIVATE -fsanitize=fuzzer-no-link)
endif()

foreach(target number_reader dialogue)
  if(BUILD_TESTING)
    add_executable(${target}_replay fuzz/${target}_fuzz.cc fuzz/replay.cc)
    target_link_libraries(${target}_replay PRIVATE fuel-economy-core fuel-economy-test-support)
    file(GLOB corpus CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/fuzz/corpus/${target}/*)
    fuelEconomyAddTest(Fuzz.${target}.corpus ${target}_replay ${corpus})
  endif()
  if(FUEL_ECONOMY_FUZZERS)
    add_executable(${target}_fuzzer fuzz/${target}_fuzz.cc)
    target_link_libraries(${target}_fuzzer PRIVATE fuel-economy-core-fuzzing fuel-economy-test-support)
    target_compile_options(${target}_fuzzer PRIVATE -fsanitize=fuzzer)
    target_link_options(${target}_fuzzer PRIVATE -fsanitize=fuzzer)
  endif()
endforeach()
