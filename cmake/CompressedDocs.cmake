# fuelEconomyCompressed(VARIABLE FILE) sets VARIABLE to FILE compressed as
# Debian wants a packaged man page or changelog: gzip -9 without a name or
# time stamp in the header, so that builds are reproducible. Without gzip,
# VARIABLE is FILE as it is.

find_program(FUEL_ECONOMY_GZIP gzip)

function(fuelEconomyCompressed variable file)
  set(${variable} ${file} PARENT_SCOPE)
  if(NOT FUEL_ECONOMY_GZIP)
    return()
  endif()
  get_filename_component(name ${file} NAME)
  set(compressed ${CMAKE_CURRENT_BINARY_DIR}/packaged/${name}.gz)
  file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/packaged)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${FUEL_ECONOMY_GZIP} -n -9 -c ${file} > ${compressed}
    DEPENDS ${file} VERBATIM)
  add_custom_target(${name}.gz ALL DEPENDS ${compressed})
  set(${variable} ${compressed} PARENT_SCOPE)
endfunction()
