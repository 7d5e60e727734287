# What an install puts where, in components:
#   program     the program
#   manual      its man page, as it is
#   packaged    for the packages only: the man page and changelog compressed
#               (cmake/CompressedDocs.cmake) and Debian's copyright file
#               (Unix), from packaging/debian
#   licence     for the packages only: LICENSE (and on Windows the README)
#   lintian     for the .deb only: the package's lintian overrides
# A plain cmake --install puts the program and its man page in place and
# nothing else, as distributions want: they compress man pages their own
# way and write their own copyright and changelog. Each package takes the
# components its format wants (cmake/Packages.cmake).
#
# Reads what other modules decided, so it comes after them, and stops if it
# does not: the target fuel-economy's property fuelEconomyLinkage
# (cmake/StaticLink.cmake), and for WebAssembly the target web-page's
# property fuelEconomyInstallFiles (cmake/WebPage.cmake).

get_property(linkageDecided TARGET fuel-economy PROPERTY fuelEconomyLinkage SET)
if(NOT linkageDecided)
  message(FATAL_ERROR "cmake/Install.cmake needs to know how fuel-economy is linked: "
                      "include cmake/StaticLink.cmake before it")
endif()
if(WASI AND NOT TARGET web-page)
  message(FATAL_ERROR "cmake/Install.cmake installs the page beside a WebAssembly "
                      "fuel-economy: include cmake/WebPage.cmake before it")
endif()

if(WIN32 OR WASI)
  # A zip to unpack anywhere: the program beside its README and licence, and
  # for WebAssembly, the page that runs it (a folder to serve).
  install(TARGETS fuel-economy RUNTIME DESTINATION . COMPONENT program)
  if(WASI)
    get_target_property(webFiles web-page fuelEconomyInstallFiles)
    install(FILES ${webFiles} DESTINATION . COMPONENT program)
  endif()
  install(FILES README.md DESTINATION . COMPONENT licence EXCLUDE_FROM_ALL)
  install(FILES LICENSE DESTINATION . RENAME LICENSE.txt COMPONENT licence
          EXCLUDE_FROM_ALL)
  return()
endif()

install(TARGETS fuel-economy RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        COMPONENT program)
configure_file(man/fuel-economy.1.in fuel-economy.1 @ONLY)
set(manPage ${CMAKE_CURRENT_BINARY_DIR}/fuel-economy.1)
install(FILES ${manPage} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT manual)

include(${CMAKE_CURRENT_LIST_DIR}/CompressedDocs.cmake)
fuelEconomyCompressed(packagedManPage ${manPage})
fuelEconomyCompressed(changelog ${CMAKE_CURRENT_SOURCE_DIR}/packaging/debian/changelog)
install(FILES ${packagedManPage} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
        COMPONENT packaged EXCLUDE_FROM_ALL)
install(FILES ${changelog} DESTINATION ${CMAKE_INSTALL_DOCDIR}
        COMPONENT packaged EXCLUDE_FROM_ALL)

# The Debian source packaging's own copyright file, with the licence in it
# as Debian wants.
install(FILES packaging/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR}
        COMPONENT packaged EXCLUDE_FROM_ALL)
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR}
        COMPONENT licence EXCLUDE_FROM_ALL)
# Only the .deb, where lintian looks for it, takes this; it speaks for a
# statically linked program.
get_target_property(linkage fuel-economy fuelEconomyLinkage)
if(linkage)
  install(FILES packaging/lintian-overrides DESTINATION share/lintian/overrides
          RENAME ${PROJECT_NAME} COMPONENT lintian EXCLUDE_FROM_ALL)
endif()
