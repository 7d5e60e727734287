# fuel-economy.wasm for browsers, as small as the tools make it. The page
# that runs it is cmake/WebPage.cmake.

# Names and debugging sections are of no use to a browser.
target_link_options(fuel-economy PRIVATE -Wl,--strip-all)
find_program(FUEL_ECONOMY_WASM_OPT wasm-opt)
if(FUEL_ECONOMY_WASM_OPT)
  # The tests run the optimised program, the one that is shipped.
  add_custom_command(TARGET fuel-economy POST_BUILD
    COMMAND ${FUEL_ECONOMY_WASM_OPT} -Oz $<TARGET_FILE:fuel-economy>
            -o $<TARGET_FILE:fuel-economy>
    VERBATIM)
else()
  message(STATUS "No wasm-opt (Debian's binaryen): fuel-economy.wasm is left as linked")
endif()
