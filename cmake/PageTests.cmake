# The page's tests, two for each browser engine found here (test/browser),
# where the tests' npm packages are: Page.InChromium, Page.InFirefox and
# Page.InWebKit, and the page against the program on a pseudo-terminal,
# Page.LikeATerminal.InChromium and so on; and Lighthouse's audits, in
# Chromium: Page.Lighthouse. Where Orca, xdotool and a D-Bus session are
# too, the page heard through Orca in each engine: Page.ScreenReader.InChromium
# and so on (WebKitGTK in a GTK window of its own, with Python's GTK and
# WebKit bindings).

if(NOT EXISTS ${PROJECT_SOURCE_DIR}/test/browser/node_modules/puppeteer-core)
  message(STATUS "The page's tests are left out: they need npm ci in test/browser")
  return()
endif()
find_program(FUEL_ECONOMY_CHROMIUM NAMES chromium chromium-browser)
find_program(FUEL_ECONOMY_FIREFOX NAMES firefox-esr firefox)
find_program(FUEL_ECONOMY_WEBKIT_WEBDRIVER WebKitWebDriver)
find_program(FUEL_ECONOMY_XVFB_RUN xvfb-run)
if(NOT FUEL_ECONOMY_XVFB_RUN)
  set(FUEL_ECONOMY_WEBKIT_WEBDRIVER FUEL_ECONOMY_WEBKIT_WEBDRIVER-NOTFOUND)
endif()
foreach(engine IN ITEMS Chromium Firefox WebKit)
  string(TOUPPER ${engine} variable)
  set(program ${FUEL_ECONOMY_${variable}})
  if(engine STREQUAL "WebKit")
    set(program ${FUEL_ECONOMY_WEBKIT_WEBDRIVER})
    set(variable WEBKIT_WEBDRIVER)
  endif()
  if(NOT program)
    message(STATUS "Page.In${engine} is left out: its browser is not here")
    continue()
  endif()
  string(TOLOWER ${engine} name)
  add_test(NAME Page.In${engine}
           COMMAND ${FUEL_ECONOMY_NODE} ${PROJECT_SOURCE_DIR}/test/browser/page_test.mjs
                   ${name} ${PROJECT_BINARY_DIR}/web)
  add_test(NAME Page.LikeATerminal.In${engine}
           COMMAND ${FUEL_ECONOMY_NODE} ${PROJECT_SOURCE_DIR}/test/browser/like_a_terminal_test.mjs
                   ${name} ${PROJECT_BINARY_DIR}/web)
  set_tests_properties(Page.In${engine} Page.LikeATerminal.In${engine}
                       PROPERTIES ENVIRONMENT ${variable}=${program})
endforeach()
if(FUEL_ECONOMY_CHROMIUM)
  add_test(NAME Page.Lighthouse
           COMMAND ${FUEL_ECONOMY_NODE} ${PROJECT_SOURCE_DIR}/test/browser/lighthouse.mjs
                   ${PROJECT_BINARY_DIR}/web)
  set_tests_properties(Page.Lighthouse PROPERTIES ENVIRONMENT CHROMIUM=${FUEL_ECONOMY_CHROMIUM})
endif()

find_program(FUEL_ECONOMY_ORCA orca)
find_program(FUEL_ECONOMY_XDOTOOL xdotool)
find_program(FUEL_ECONOMY_DBUS_RUN_SESSION dbus-run-session)
# Debian's own python3, which has its GTK and WebKit bindings, before another on PATH.
find_program(FUEL_ECONOMY_PYTHON3 python3 HINTS /usr/bin)
if(NOT FUEL_ECONOMY_ORCA OR NOT FUEL_ECONOMY_XDOTOOL OR NOT FUEL_ECONOMY_DBUS_RUN_SESSION
   OR NOT FUEL_ECONOMY_XVFB_RUN)
  message(STATUS "Page.ScreenReader.* are left out: they need orca, xdotool, dbus-run-session and xvfb-run")
  return()
endif()
set(screenReaderBrowsers)
if(FUEL_ECONOMY_CHROMIUM)
  list(APPEND screenReaderBrowsers Chromium CHROMIUM=${FUEL_ECONOMY_CHROMIUM})
endif()
if(FUEL_ECONOMY_FIREFOX)
  list(APPEND screenReaderBrowsers Firefox FIREFOX=${FUEL_ECONOMY_FIREFOX})
endif()
if(FUEL_ECONOMY_PYTHON3)
  execute_process(COMMAND ${FUEL_ECONOMY_PYTHON3} -c
                  "import gi; gi.require_version('Gtk', '3.0'); gi.require_version('WebKit2', '4.1')"
                  RESULT_VARIABLE webKitWindow OUTPUT_QUIET ERROR_QUIET)
  if(webKitWindow EQUAL 0)
    list(APPEND screenReaderBrowsers WebKit PYTHON3=${FUEL_ECONOMY_PYTHON3})
  endif()
endif()
foreach(engine IN ITEMS Chromium Firefox WebKit)
  list(FIND screenReaderBrowsers ${engine} at)
  if(at EQUAL -1)
    message(STATUS "Page.ScreenReader.In${engine} is left out: its browser is not here")
    continue()
  endif()
  math(EXPR at "${at} + 1")
  list(GET screenReaderBrowsers ${at} environment)
  string(TOLOWER ${engine} name)
  add_test(NAME Page.ScreenReader.In${engine}
           COMMAND ${FUEL_ECONOMY_NODE} ${PROJECT_SOURCE_DIR}/test/browser/screen_reader_test.mjs
                   ${name} ${PROJECT_BINARY_DIR}/web)
  # One at a time: each has a screen reader of its own, and is slowed by
  # the others.
  set_tests_properties(Page.ScreenReader.In${engine} PROPERTIES ENVIRONMENT ${environment}
                       RESOURCE_LOCK screenReader)
endforeach()
