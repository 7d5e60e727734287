# The README's list of Debian packages, written from the one list it copies:
# needs[test] in .ci/run, what the test stage installs to run the README's
# test command, with git, to fetch the source, and man-db, to read the man
# page once installed. A list typed into the README would go stale unseen.
#
#   cmake -P cmake/DocPackages.cmake                    # writes README.md
#   cmake -DOUTPUT=FOLDER -P cmake/DocPackages.cmake    # FOLDER/README.md
#
# It writes between the lines `<!-- begin: written by cmake/DocPackages.cmake
# from needs[test] in .ci/run -->` and `<!-- end: written by
# cmake/DocPackages.cmake -->`, each once in README.md; CI's generated stage
# checks that README.md is as this writes it.
cmake_minimum_required(VERSION 3.20)

get_filename_component(top "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(stage test)
set(readmeAdds git man-db)

# needs[STAGE]="..." in .ci/run, on one line or continued on the next.
file(READ "${top}/.ci/run" run)
string(REGEX MATCH "\nneeds\\[${stage}\\]=\"([^\"]*)\"" found "${run}")
if(NOT found)
  message(FATAL_ERROR "cmake/DocPackages.cmake: .ci/run has no needs[${stage}]=\"...\"")
endif()
string(REGEX REPLACE "[ \t\n]+" ";" packages "${CMAKE_MATCH_1}")
list(REMOVE_ITEM packages "")
if(NOT packages)
  message(FATAL_ERROR "cmake/DocPackages.cmake: needs[${stage}] in .ci/run names no package")
endif()
list(REMOVE_ITEM packages ${readmeAdds})
list(GET readmeAdds 0 first)
list(REMOVE_AT readmeAdds 0)
list(JOIN packages " " packages)
list(JOIN readmeAdds " " rest)

set(begin "<!-- begin: written by cmake/DocPackages.cmake from needs[${stage}] in .ci/run -->")
set(end "<!-- end: written by cmake/DocPackages.cmake -->")
set(block "${begin}\n```sh\napt-get update && apt-get install -y ${first} ${packages} ${rest}\n```\n${end}")

file(READ "${top}/README.md" readme)
string(FIND "${readme}" "${begin}\n" beginAt)
string(FIND "${readme}" "\n${end}" endAt)
string(FIND "${readme}" "${begin}\n" lastBeginAt REVERSE)
string(FIND "${readme}" "\n${end}" lastEndAt REVERSE)
if(beginAt LESS 0 OR endAt LESS beginAt OR NOT beginAt EQUAL lastBeginAt
   OR NOT endAt EQUAL lastEndAt)
  message(FATAL_ERROR "cmake/DocPackages.cmake: README.md needs the lines\n  ${begin}\n"
                      "  ${end}\nonce each and in that order")
endif()
string(SUBSTRING "${readme}" 0 ${beginAt} before)
string(LENGTH "\n${end}" endLength)
math(EXPR afterAt "${endAt} + ${endLength}")
string(SUBSTRING "${readme}" ${afterAt} -1 after)

set(output "${top}")
if(DEFINED OUTPUT)
  set(output "${OUTPUT}")
endif()
file(WRITE "${output}/README.md" "${before}${block}${after}")
