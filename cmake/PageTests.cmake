# The page's tests (test/browser), each registered below by one call of
# pageTest: for each browser engine, the page itself (Page.InChromium,
# Page.InFirefox, Page.InWebKit), the page against the program on a
# pseudo-terminal (Page.LikeATerminal.In...) and the page heard through
# Orca (Page.ScreenReader.In..., WebKitGTK in a GTK window of its own);
# and Lighthouse's audits, in Chromium (Page.Lighthouse).
#
# A test whose needs are not all here is left out, and configure says which
# and why; under CI (CI set, and not to "false"), where every test must
# run, configure stops instead.
#
# The page is the one cmake/WebPage.cmake gathers (the target web-page's
# property fuelEconomyFolder), so that module comes first; Node is the
# toolchain file's FUEL_ECONOMY_NODE.

if(NOT TARGET web-page)
  message(FATAL_ERROR "cmake/PageTests.cmake tests the page: include cmake/WebPage.cmake before it")
endif()
get_target_property(pageFolder web-page fuelEconomyFolder)

# $ENV{CI} is read only where it is set, which --warn-uninitialized
# would otherwise report.
set(pageTestsRequired OFF)
if(DEFINED ENV{CI})
  if(NOT "$ENV{CI}" STREQUAL "" AND NOT "$ENV{CI}" STREQUAL "false")
    set(pageTestsRequired ON)
  endif()
endif()

find_program(FUEL_ECONOMY_CHROMIUM NAMES chromium chromium-browser)
find_program(FUEL_ECONOMY_FIREFOX NAMES firefox-esr firefox)
find_program(FUEL_ECONOMY_WEBKIT_WEBDRIVER WebKitWebDriver)
find_program(FUEL_ECONOMY_XVFB_RUN xvfb-run)
find_program(FUEL_ECONOMY_ORCA orca)
find_program(FUEL_ECONOMY_XDOTOOL xdotool)
find_program(FUEL_ECONOMY_DBUS_RUN_SESSION dbus-run-session)
# Debian's own python3, which has its GTK, WebKit and AT-SPI bindings, before
# another on PATH.
find_program(FUEL_ECONOMY_PYTHON3 python3 HINTS /usr/bin)

# What each need is, found or not: pageNeed_NAME is empty where it is here,
# else it says what is missing.
set(pageNeed_chromium "chromium")
set(pageNeed_firefox "firefox-esr")
set(pageNeed_webkit "WebKitWebDriver, from webkit2gtk-driver")
set(pageNeed_xvfb "xvfb-run, from xvfb")
set(pageNeed_orca "orca")
set(pageNeed_xdotool "xdotool")
set(pageNeed_dbus "dbus-run-session, from dbus")
set(pageNeed_python3 "python3")
set(needs chromium firefox webkit xvfb orca xdotool dbus python3)
set(programs CHROMIUM FIREFOX WEBKIT_WEBDRIVER XVFB_RUN ORCA XDOTOOL DBUS_RUN_SESSION PYTHON3)
foreach(need program IN ZIP_LISTS needs programs)
  # A path given on the command line must name a program that is there.
  if(FUEL_ECONOMY_${program} AND EXISTS "${FUEL_ECONOMY_${program}}")
    set(pageNeed_${need} "")
  endif()
endforeach()
# The packages that test/browser/package.json names, as npm ci installs them.
file(READ ${PROJECT_SOURCE_DIR}/test/browser/package.json packageJson)
string(JSON packageCount LENGTH "${packageJson}" devDependencies)
math(EXPR lastPackage "${packageCount} - 1")
set(pageNeed_npm "")
foreach(index RANGE ${lastPackage})
  string(JSON package MEMBER "${packageJson}" devDependencies ${index})
  if(NOT EXISTS ${PROJECT_SOURCE_DIR}/test/browser/node_modules/${package}/package.json)
    set(pageNeed_npm "test/browser's npm packages (npm ci in test/browser): ${package} is not there")
    break()
  endif()
endforeach()
# WebKitGTK's window and the live region's events, in Python.
set(pageNeed_webkitWindow "Python's GTK 3, WebKit2 4.1 and AT-SPI bindings (python3-gi, gir1.2-gtk-3.0, gir1.2-webkit2-4.1, python3-pyatspi)")
if(NOT pageNeed_python3)
  execute_process(COMMAND ${FUEL_ECONOMY_PYTHON3} -c
                  "import gi; gi.require_version('Gtk', '3.0'); gi.require_version('WebKit2', '4.1'); import pyatspi"
                  RESULT_VARIABLE webKitWindow OUTPUT_QUIET ERROR_QUIET)
  if(webKitWindow EQUAL 0)
    set(pageNeed_webkitWindow "")
  endif()
endif()

# The browsers' programs, for the tests to start.
set(pageTestEnvironment)
foreach(program IN ITEMS CHROMIUM FIREFOX WEBKIT_WEBDRIVER PYTHON3)
  if(FUEL_ECONOMY_${program} AND EXISTS "${FUEL_ECONOMY_${program}}")
    list(APPEND pageTestEnvironment ${program}=${FUEL_ECONOMY_${program}})
  endif()
endforeach()

# pageTest(NAME SCRIPT SCRIPT_ARGUMENT... NEEDS NEED... [TIMEOUT SECONDS]
#          [PROPERTIES PROPERTY VALUE...]) adds the test NAME, which runs
# test/browser/SCRIPT with Node, where every NEED (pageNeed_NEED above) is
# here. TIMEOUT is the longest it may take.
function(pageTest name script)
  cmake_parse_arguments(PARSE_ARGV 2 page "" "TIMEOUT" "NEEDS;PROPERTIES")
  set(missing)
  foreach(need IN LISTS page_NEEDS)
    if(NOT DEFINED pageNeed_${need})
      message(FATAL_ERROR "pageTest(${name}): no need is called '${need}'")
    endif()
    if(pageNeed_${need})
      list(APPEND missing "${pageNeed_${need}}")
    endif()
  endforeach()
  if(missing)
    list(JOIN missing " and " missing)
    if(pageTestsRequired)
      set_property(GLOBAL APPEND PROPERTY fuelEconomyPageTestsMissing "${name} needs ${missing}")
    else()
      message(STATUS "${name} is left out: it needs ${missing}")
    endif()
    return()
  endif()
  add_test(NAME ${name}
           COMMAND ${FUEL_ECONOMY_NODE} ${PROJECT_SOURCE_DIR}/test/browser/${script}
                   ${page_UNPARSED_ARGUMENTS} ${pageFolder})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${pageTestEnvironment}"
                       ${page_PROPERTIES})
  if(page_TIMEOUT)
    set_tests_properties(${name} PROPERTIES TIMEOUT ${page_TIMEOUT})
  endif()
endfunction()

# Every page test, with the longest each may take: about twice the longest
# each took here with the machine's load average between 7 and 15 (other
# builds and tests beside it): the page's own tests up to 143 s, in
# Firefox; against a terminal 176 s; Lighthouse 90 s; through a screen
# reader up to 148 s, Orca's start included. A screen-reader test's own
# limits (480 s in all) name what it waited for: ctest's comes after them.
foreach(engine IN ITEMS Chromium Firefox WebKit)
  string(TOLOWER ${engine} browser)
  if(engine STREQUAL "WebKit")
    set(driver webkit xvfb)
  else()
    set(driver ${browser})
  endif()
  pageTest(Page.In${engine} page_test.mjs ${browser} NEEDS npm ${driver} TIMEOUT 300)
  pageTest(Page.LikeATerminal.In${engine} like_a_terminal_test.mjs ${browser}
           NEEDS npm ${driver} python3 TIMEOUT 360)
endforeach()
pageTest(Page.Lighthouse lighthouse.mjs NEEDS npm chromium TIMEOUT 180)
foreach(engine IN ITEMS Chromium Firefox WebKit)
  string(TOLOWER ${engine} browser)
  if(engine STREQUAL "WebKit")
    set(window webkitWindow)
  else()
    set(window ${browser})
  endif()
  # One at a time: each has a screen reader of its own, and is slowed by
  # the others.
  pageTest(Page.ScreenReader.In${engine} screen_reader_test.mjs ${browser}
           NEEDS npm ${window} orca xdotool dbus xvfb TIMEOUT 540
           PROPERTIES RESOURCE_LOCK screenReader)
endforeach()

# Every test that cannot run, named at once.
get_property(missing GLOBAL PROPERTY fuelEconomyPageTestsMissing)
if(missing)
  list(JOIN missing "\n  " missing)
  message(FATAL_ERROR "These page tests cannot run here, and CI is set:\n  ${missing}")
endif()
