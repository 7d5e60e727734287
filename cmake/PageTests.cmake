# The page's tests, two for each browser engine found here (test/browser),
# where the tests' npm packages are: Page.InChromium, Page.InFirefox and
# Page.InWebKit, and the page against the program on a pseudo-terminal,
# Page.LikeATerminal.InChromium and so on; and Lighthouse's audits, in
# Chromium: Page.Lighthouse.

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
