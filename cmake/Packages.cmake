# The packages CPack makes: a .deb and a .tar.gz on Unix, a .zip on Windows
# and for WebAssembly. Each takes the install components its format wants
# (cmake/Install.cmake names them; cmake/PackageContents.cmake.in chooses).
# A cross build's .deb takes its architecture from the toolchain file's
# FUEL_ECONOMY_DEBIAN_ARCHITECTURE, and, linked dynamically (the target
# fuel-economy's property fuelEconomyLinkage, set by cmake/StaticLink.cmake,
# which comes first), the libraries it depends on from the cross toolchain.

get_property(linkageDecided TARGET fuel-economy PROPERTY fuelEconomyLinkage SET)
if(NOT linkageDecided)
  message(FATAL_ERROR "cmake/Packages.cmake needs to know how fuel-economy is linked: "
                      "include cmake/StaticLink.cmake before it")
endif()

set(CPACK_PACKAGE_CONTACT "The fuel-economy developers <maintainers@fuel-economy.invalid>")
set(CPACK_PACKAGE_VENDOR "The fuel-economy developers")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
# Lines of at most 80 columns, as Debian's control files want them.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "An interactive console program: it asks for the gasoline used on a trip\n"
  "and the odometer's readings at its start and end, and writes the trip's\n"
  "miles per gallon and kilometres per litre.")
# A WebAssembly program is stripped as it is linked (cmake/WebAssembly.cmake).
if(NOT WASI)
  set(CPACK_STRIP_FILES ON)
endif()
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_BINARY_DIR}/PackageContents.cmake)

# Where the cross toolchain's libraries are, for a dynamically linked cross
# build's Depends; empty for any other.
set(fuelEconomyCrossLibraries "")
if(WIN32 OR WASI)
  set(CPACK_GENERATOR ZIP)
else()
  set(CPACK_GENERATOR DEB TGZ)
  set(CPACK_SYSTEM_NAME ${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR})
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  if(CMAKE_CROSSCOMPILING)
    # dpkg answers for this machine; the toolchain file names the target.
    if(FUEL_ECONOMY_DEBIAN_ARCHITECTURE)
      set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${FUEL_ECONOMY_DEBIAN_ARCHITECTURE})
      # dpkg-shlibdeps knows only this machine's libraries: the Depends of a
      # dynamically linked cross build are worked out when it is packaged.
      get_target_property(linkage fuel-economy fuelEconomyLinkage)
      if(NOT linkage)
        set(fuelEconomyCrossLibraries ${CMAKE_FIND_ROOT_PATH}/lib)
      endif()
    endif()
  else()
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  endif()
endif()
configure_file(cmake/PackageContents.cmake.in PackageContents.cmake.in @ONLY)
file(GENERATE OUTPUT ${CPACK_PROJECT_CONFIG_FILE}
     INPUT ${CMAKE_CURRENT_BINARY_DIR}/PackageContents.cmake.in)
include(CPack)
