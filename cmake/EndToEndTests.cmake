# fuelEconomyEndToEndTests() adds the whole-program tests (test/): the
# built program run as a user runs it. In a native build they are part of
# this build; a cross-built program is run behind its emulator
# (CMAKE_CROSSCOMPILING_EMULATOR) by tests built for this machine, as a
# project of their own. Their tests are registered as every test is
# (cmake/RegisterTests.cmake).

include(${CMAKE_CURRENT_LIST_DIR}/RegisterTests.cmake)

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
