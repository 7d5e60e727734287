# Writes cmake/platform-presets.json, which CMakePresets.json includes: for
# each row of cmake/platforms.cmake, a configure, build, test and package
# preset and a workflow that runs them, all named after the row.
#
#   cmake -P cmake/presets.cmake            rewrites the file
#   cmake -DOUTPUT=FILE -P cmake/presets.cmake   writes FILE instead (CI
#                                           compares it with the committed one)
#
# The presets are built as one document with string(JSON), which quotes
# every string; the writer below lays it out one preset a line or two, as
# it is read, since CMake's own writer would give each value a line.

include(${CMAKE_CURRENT_LIST_DIR}/platforms.cmake)
if(NOT OUTPUT)
  set(OUTPUT ${CMAKE_CURRENT_LIST_DIR}/platform-presets.json)
endif()

# jsonString(VARIABLE TEXT) sets VARIABLE to TEXT as a JSON string. CMake's
# JSON writer quotes a member's name, so TEXT is quoted as one.
function(jsonString variable text)
  string(JSON object SET "{}" "${text}" 0)
  if(NOT object MATCHES "^{\n  (\".*\") : 0\n}$")
    message(FATAL_ERROR "cmake/presets.cmake: CMake's JSON writer did not quote "
                        "'${text}' as expected: ${object}")
  endif()
  set(${variable} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

# jsonObject(VARIABLE NAME VALUE...) sets VARIABLE to an object of the pairs
# NAME VALUE, each VALUE a string unless it is a JSON object or array, true
# or false, or a whole number.
function(jsonObject variable)
  set(object "{}")
  # Each argument by its index: as a list, a value's brackets would join it
  # to the next. The writer below joins its texts with string(APPEND) for
  # the same reason.
  math(EXPR last "${ARGC} - 1")
  foreach(at RANGE 1 ${last} 2)
    math(EXPR valueAt "${at} + 1")
    set(value "${ARGV${valueAt}}")
    if(NOT value MATCHES "^({.*}|\\[.*\\]|true|false|[0-9]+)$")
      jsonString(value "${value}")
    endif()
    string(JSON object SET "${object}" "${ARGV${at}}" "${value}")
  endforeach()
  set(${variable} "${object}" PARENT_SCOPE)
endfunction()

# jsonAppend(ARRAY VALUE) appends the JSON VALUE to the JSON array in the
# variable ARRAY.
function(jsonAppend array value)
  string(JSON length LENGTH "${${array}}")
  string(JSON ${array} SET "${${array}}" ${length} "${value}")
  set(${array} "${${array}}" PARENT_SCOPE)
endfunction()

# The settings every cross build shares, and the one line a preset of a row
# adds to them. The ${...} are the presets' macros, for CMake to expand.
jsonObject(cacheVariables
  FUEL_ECONOMY_PLATFORM [=[${presetName}]=]
  CMAKE_BUILD_TYPE Release
  FUEL_ECONOMY_STATIC ON
  FUEL_ECONOMY_GTEST_FROM_SOURCE ON
  CMAKE_COMPILE_WARNING_AS_ERROR [=[$env{CI}]=])
jsonObject(cross
  name cross
  hidden true
  binaryDir [=[${sourceDir}/build/${presetName}]=]
  toolchainFile [=[${sourceDir}/cmake/toolchain.cmake]=]
  cacheVariables "${cacheVariables}")
set(configure "[]")
jsonAppend(configure "${cross}")
# The longest, in seconds, that a test may take unless it says otherwise
# (the page's tests, Wine's start): a hung emulator fails its test within
# minutes. The slowest unit test takes 7 s under qemu-m68k here, on a
# machine building another platform meanwhile.
set(testTimeout 120)
set(build "[]")
set(test "[]")
set(package "[]")
set(workflow "[]")

fuelEconomyPlatformRows(names)
foreach(name IN LISTS names)
  fuelEconomyPlatform(${name} platform)
  set(extra)
  if(platform_system STREQUAL "linux")
    set(title "Linux ${name}, cross-built with ${platform_triple}-g++ and tested under qemu-user")
  elseif(platform_system STREQUAL "wasi")
    set(title "WebAssembly (WASI), built with clang and tested under Node and in Chromium")
  elseif(platform_system STREQUAL "windows")
    set(title "Windows ${platform_processor}, cross-built with MinGW-w64 and tested under Wine")
    # Each Windows build has a Wine prefix of its own, never a user's ~/.wine.
    if(platform_processor STREQUAL "x86_64")
      set(wineArch win64)
    else()
      set(wineArch win32)
    endif()
    jsonObject(environment
      WINEPREFIX [=[${sourceDir}/build/${presetName}/wine]=] WINEARCH ${wineArch})
    list(APPEND extra environment "${environment}")
  else()
    # A system added to the table's list needs its presets written here.
    message(FATAL_ERROR "cmake/presets.cmake writes no presets for the system "
                        "'${platform_system}' of the row '${name}'")
  endif()
  if(platform_link STREQUAL "dynamic")
    jsonObject(staticOff FUEL_ECONOMY_STATIC OFF)
    list(APPEND extra cacheVariables "${staticOff}")
  endif()
  jsonObject(preset name ${name} inherits cross displayName "${title}" ${extra})
  jsonAppend(configure "${preset}")
  jsonObject(preset name ${name} configurePreset ${name})
  jsonAppend(build "${preset}")
  jsonAppend(package "${preset}")
  jsonObject(output outputOnFailure true)
  jsonObject(execution noTestsAction error timeout ${testTimeout})
  jsonObject(preset name ${name} configurePreset ${name} output "${output}"
                    execution "${execution}")
  jsonAppend(test "${preset}")
  set(steps "[]")
  foreach(step IN ITEMS configure build test package)
    jsonObject(stepObject type ${step} name ${name})
    jsonAppend(steps "${stepObject}")
  endforeach()
  jsonObject(preset name ${name} steps "${steps}")
  jsonAppend(workflow "${preset}")
endforeach()

jsonObject(vendor fuel-economy
  "Written by cmake/presets.cmake from the table in cmake/platforms.cmake: edit those, then run cmake -P cmake/presets.cmake")
jsonObject(document vendor "${vendor}" version 6 configurePresets "${configure}"
  buildPresets "${build}" testPresets "${test}" packagePresets "${package}"
  workflowPresets "${workflow}")

# The writer. string(JSON) keeps an object's members sorted by name; they
# are written in this order, which is the presets' own.
set(memberOrder vendor fuel-economy version configurePresets buildPresets testPresets
    packagePresets workflowPresets type name hidden binaryDir toolchainFile inherits
    configurePreset displayName environment WINEPREFIX WINEARCH cacheVariables
    FUEL_ECONOMY_PLATFORM CMAKE_BUILD_TYPE FUEL_ECONOMY_STATIC
    FUEL_ECONOMY_GTEST_FROM_SOURCE CMAKE_COMPILE_WARNING_AS_ERROR output
    outputOnFailure execution noTestsAction timeout steps)

# jsonMembers(VARIABLE OBJECT) sets VARIABLE to OBJECT's member names in
# memberOrder's order.
function(jsonMembers variable object)
  string(JSON count LENGTH "${object}")
  set(names)
  if(count GREATER 0)
    math(EXPR last "${count} - 1")
    foreach(index RANGE ${last})
      string(JSON name MEMBER "${object}" ${index})
      list(FIND memberOrder "${name}" at)
      if(at LESS 0)
        message(FATAL_ERROR "cmake/presets.cmake: the member '${name}' has no place in memberOrder")
      endif()
      string(LENGTH "000${at}" digits)
      math(EXPR cut "${digits} - 3")
      string(SUBSTRING "000${at}" ${cut} 3 key)
      list(APPEND names "${key}:${name}")
    endforeach()
  endif()
  list(SORT names)
  list(TRANSFORM names REPLACE "^[0-9]+:" "")
  set(${variable} ${names} PARENT_SCOPE)
endfunction()

# jsonValue(VARIABLE JSON KEY) sets VARIABLE to the member or element KEY
# of the object or array JSON, written on one line.
function(jsonValue variable json key)
  string(JSON type TYPE "${json}" "${key}")
  string(JSON value GET "${json}" "${key}")
  if(type STREQUAL "STRING")
    jsonString(value "${value}")
  elseif(type STREQUAL "OBJECT")
    jsonMembers(names "${value}")
    set(object "${value}")
    set(value "")
    foreach(name IN LISTS names)
      if(NOT value STREQUAL "")
        string(APPEND value ", ")
      endif()
      jsonString(quoted "${name}")
      jsonValue(member "${object}" "${name}")
      string(APPEND value "${quoted}: ${member}")
    endforeach()
    set(value "{${value}}")
  elseif(type STREQUAL "ARRAY")
    jsonElements(value "${value}" ", ")
    set(value "[${value}]")
  elseif(type STREQUAL "BOOLEAN")
    if(value)
      set(value true)
    else()
      set(value false)
    endif()
  elseif(type STREQUAL "NULL")
    set(value null)
  endif()
  set(${variable} "${value}" PARENT_SCOPE)
endfunction()

# jsonElements(VARIABLE ARRAY SEPARATOR) sets VARIABLE to ARRAY's elements,
# each on one line, with SEPARATOR between them.
function(jsonElements variable array separator)
  string(JSON count LENGTH "${array}")
  set(text "")
  if(count GREATER 0)
    math(EXPR last "${count} - 1")
    foreach(index RANGE ${last})
      jsonValue(element "${array}" ${index})
      if(index GREATER 0)
        string(APPEND text "${separator}")
      endif()
      string(APPEND text "${element}")
    endforeach()
  endif()
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

# jsonLines(VARIABLE OBJECT INDENT) sets VARIABLE to OBJECT with a line for
# each member, and one for each member of an object within, at INDENT; an
# array within is a list of presets, one preset at a time (presetText).
function(jsonLines variable object indent)
  jsonMembers(names "${object}")
  set(lines "")
  foreach(name IN LISTS names)
    if(NOT lines STREQUAL "")
      string(APPEND lines ",\n")
    endif()
    jsonString(quoted "${name}")
    string(JSON type TYPE "${object}" "${name}")
    if(type STREQUAL "OBJECT")
      string(JSON member GET "${object}" "${name}")
      jsonLines(member "${member}" "${indent}  ")
    elseif(type STREQUAL "ARRAY")
      string(JSON count LENGTH "${object}" "${name}")
      math(EXPR last "${count} - 1")
      set(member "[")
      foreach(index RANGE ${last})
        string(JSON preset GET "${object}" "${name}" ${index})
        presetText(preset ${name} "${preset}")
        if(index GREATER 0)
          string(APPEND member ",")
        endif()
        string(APPEND member "\n${indent}    ${preset}")
      endforeach()
      string(APPEND member "\n${indent}  ]")
    else()
      jsonValue(member "${object}" "${name}")
    endif()
    string(APPEND lines "${indent}  ${quoted}: ${member}")
  endforeach()
  set(${variable} "{\n${lines}\n${indent}}" PARENT_SCOPE)
endfunction()

# presetText(VARIABLE PRESETS PRESET) sets VARIABLE to PRESET, an element
# of the array PRESETS (configurePresets, ...), as it is read: the hidden
# one that the others inherit a line for each value; any other on one line,
# with the members named in breakBefore_PRESETS on lines of their own,
# indented by breakIndent_PRESETS, and a workflow's steps on a line of
# their own.
set(breakBefore_configurePresets displayName environment cacheVariables)
set(breakIndent_configurePresets "      ")
set(breakBefore_testPresets execution)
set(breakIndent_testPresets "     ")
function(presetText variable presets preset)
  # ERROR_VARIABLE: most presets have no hidden member.
  string(JSON hidden ERROR_VARIABLE noHidden GET "${preset}" hidden)
  if(NOT noHidden AND hidden)
    jsonLines(text "${preset}" "    ")
    set(${variable} "${text}" PARENT_SCOPE)
    return()
  endif()
  jsonMembers(names "${preset}")
  set(text "")
  foreach(name IN LISTS names)
    if(name IN_LIST breakBefore_${presets})
      string(APPEND text ",\n${breakIndent_${presets}}")
    elseif(NOT text STREQUAL "")
      string(APPEND text ", ")
    endif()
    jsonString(quoted "${name}")
    if(presets STREQUAL "workflowPresets" AND name STREQUAL "steps")
      string(JSON steps GET "${preset}" steps)
      jsonElements(value "${steps}" ", ")
      set(value "[\n      ${value}]")
    else()
      jsonValue(value "${preset}" "${name}")
    endif()
    string(APPEND text "${quoted}: ${value}")
  endforeach()
  set(${variable} "{${text}}" PARENT_SCOPE)
endfunction()

jsonLines(text "${document}" "")
string(APPEND text "\n")

# What is written must be the document, only laid out: a member the writer
# lost or wrote twice shows here.
string(JSON same ERROR_VARIABLE unreadable EQUAL "${document}" "${text}")
if(unreadable)
  message(FATAL_ERROR "cmake/presets.cmake wrote presets that are no JSON: ${unreadable}:\n${text}")
elseif(NOT same)
  message(FATAL_ERROR "cmake/presets.cmake wrote presets that differ from its document:\n${text}")
endif()
file(WRITE ${OUTPUT} "${text}")
