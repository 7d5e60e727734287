# fuelEconomyWebIcons(FOLDER VARIABLE) draws the page's icons from its SVG
# (web/icon.svg) into FOLDER, at the sizes its manifest names, and sets
# VARIABLE to their names. cmake/WebPage.cmake calls it.

# Debian's librsvg2-bin.
find_program(FUEL_ECONOMY_RSVG_CONVERT rsvg-convert REQUIRED)

function(fuelEconomyWebIcons folder variable)
  set(icons)
  foreach(size IN ITEMS 192 512)
    add_custom_command(OUTPUT ${folder}/icon-${size}.png
      COMMAND ${FUEL_ECONOMY_RSVG_CONVERT} -w ${size} -h ${size} -o ${folder}/icon-${size}.png
              ${PROJECT_SOURCE_DIR}/web/icon.svg
      DEPENDS ${PROJECT_SOURCE_DIR}/web/icon.svg VERBATIM)
    list(APPEND icons icon-${size}.png)
  endforeach()
  set(${variable} ${icons} PARENT_SCOPE)
endfunction()
