# The page that runs fuel-economy.wasm in a browser (web/), gathered with it
# in the build's web/ folder, which any static file server serves as it is:
# its files as they are, index.html with the program's first prompt written
# in by the program itself (web/prerender.mjs), its icons
# (cmake/WebIcons.cmake), and its service worker, written last since it
# names every other file and takes its version from their content
# (cmake/ServiceWorker.cmake). Node is the toolchain file's
# FUEL_ECONOMY_NODE.
#
# Makes the target web-page, with two properties for other modules:
# fuelEconomyFolder, the folder (cmake/PageTests.cmake), and
# fuelEconomyInstallFiles, what an install puts beside the program
# (cmake/Install.cmake).

include(${CMAKE_CURRENT_LIST_DIR}/WebIcons.cmake)

set(webRoot ${PROJECT_BINARY_DIR}/web)
set(webFiles fuel-economy.wasm index.html)
foreach(name IN ITEMS style.css wasi.js fuel-economy.js fuel-economy.webmanifest icon.svg)
  configure_file(web/${name} ${webRoot}/${name} COPYONLY)
  list(APPEND webFiles ${name})
endforeach()
add_custom_command(OUTPUT ${webRoot}/fuel-economy.wasm
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:fuel-economy> ${webRoot}/
  DEPENDS fuel-economy VERBATIM)
add_custom_command(OUTPUT ${webRoot}/index.html
  COMMAND ${FUEL_ECONOMY_NODE} ${PROJECT_SOURCE_DIR}/web/prerender.mjs $<TARGET_FILE:fuel-economy>
          ${PROJECT_SOURCE_DIR}/web/index.html ${PROJECT_SOURCE_DIR}/web/wasi.js ${webRoot}/index.html
  DEPENDS fuel-economy web/prerender.mjs web/index.html web/wasi.js VERBATIM)
fuelEconomyWebIcons(${webRoot} icons)
list(APPEND webFiles ${icons})

list(TRANSFORM webFiles PREPEND ${webRoot}/ OUTPUT_VARIABLE webPaths)
string(REPLACE ";" "," webNames "${webFiles}")
add_custom_command(OUTPUT ${webRoot}/service-worker.js
  COMMAND ${CMAKE_COMMAND} -DTEMPLATE=${PROJECT_SOURCE_DIR}/web/service-worker.js
          -DFOLDER=${webRoot} -DFILES=${webNames}
          -P ${PROJECT_SOURCE_DIR}/cmake/ServiceWorker.cmake
  DEPENDS web/service-worker.js cmake/ServiceWorker.cmake ${webPaths} VERBATIM)
add_custom_target(web-page ALL DEPENDS ${webPaths} ${webRoot}/service-worker.js)

# The program itself is installed as a target.
list(REMOVE_ITEM webPaths ${webRoot}/fuel-economy.wasm)
set_target_properties(web-page PROPERTIES
  fuelEconomyFolder ${webRoot}
  fuelEconomyInstallFiles "${webPaths};${webRoot}/service-worker.js")
