# The page's icons, drawn from its SVG at the sizes its manifest names into
# the page's folder, webRoot, and added to its files, webFiles
# (cmake/WebPage.cmake).

# Debian's librsvg2-bin.
find_program(FUEL_ECONOMY_RSVG_CONVERT rsvg-convert REQUIRED)
foreach(size IN ITEMS 192 512)
  add_custom_command(OUTPUT ${webRoot}/icon-${size}.png
    COMMAND ${FUEL_ECONOMY_RSVG_CONVERT} -w ${size} -h ${size} -o ${webRoot}/icon-${size}.png
            ${PROJECT_SOURCE_DIR}/web/icon.svg
    DEPENDS web/icon.svg VERBATIM)
  list(APPEND webFiles icon-${size}.png)
endforeach()
