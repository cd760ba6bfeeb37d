# Lints the QML module of an already built tree through its lint target and fails on any
# warning not listed in the allow-list (one warning a line as "path: message", the source path
# relative to the source tree, without line and column so that edits elsewhere in a file do
# not disturb it; a warning that stands n times in a file is listed n times; # starts a
# comment). The lint target depends only on the type registrations, so running it rebuilds no
# program.
#
# cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DALLOWED=... -P qmllint.cmake
cmake_minimum_required(VERSION 3.16)

foreach(var BUILD_DIR SOURCE_DIR ALLOWED)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "${var} is not set")
    endif()
endforeach()

# qmllint of Qt 6.4 now and then crashes part way through the module, reporting only some
# files; such a run is repeated.
set(attempts 20)
foreach(attempt RANGE 1 ${attempts})
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target all_qmllint
                    OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE result)
    string(APPEND output "\n${errors}")
    if(NOT output MATCHES "Segmentation fault|Aborted|core dumped")
        break()
    endif()
    if(attempt EQUAL attempts)
        message(FATAL_ERROR "qmllint crashed in each of ${attempts} runs:\n${output}")
    endif()
endforeach()
string(REPLACE ";" "\\;" output "${output}")
string(REPLACE "\n" ";" lines "${output}")

set(found "")
foreach(line IN LISTS lines)
    if(line MATCHES "^Warning: (.*)$")
        set(warning "${CMAKE_MATCH_1}")
        string(REPLACE "${SOURCE_DIR}/" "" warning "${warning}")
        list(APPEND found "${warning}")
    endif()
endforeach()
# Each place once, then without its line and column.
list(REMOVE_DUPLICATES found)
list(TRANSFORM found REPLACE "^([^:]+):[0-9]+:[0-9]+: " "\\1: ")

# qmllint fails the target when it warns; any other failure is a broken build.
if(NOT result EQUAL 0 AND NOT found)
    message(FATAL_ERROR "The lint target failed without warnings:\n${output}")
endif()

file(STRINGS ${ALLOWED} allowedLines)
set(allowed "")
foreach(line IN LISTS allowedLines)
    string(STRIP "${line}" line)
    if(NOT line STREQUAL "" AND NOT line MATCHES "^#")
        list(APPEND allowed "${line}")
    endif()
endforeach()

function(count_of item items out)
    set(n 0)
    foreach(entry IN LISTS items)
        if(entry STREQUAL item)
            math(EXPR n "${n} + 1")
        endif()
    endforeach()
    set(${out} ${n} PARENT_SCOPE)
endfunction()

set(unexpected "")
set(gone "")
set(keys ${found} ${allowed})
list(REMOVE_DUPLICATES keys)
foreach(key IN LISTS keys)
    count_of("${key}" "${found}" foundCount)
    count_of("${key}" "${allowed}" allowedCount)
    if(foundCount GREATER allowedCount)
        string(APPEND unexpected "  ${key} (${foundCount}, allowed ${allowedCount})\n")
    elseif(foundCount LESS allowedCount)
        string(APPEND gone "  ${key} (${foundCount}, allowed ${allowedCount})\n")
    endif()
endforeach()

if(gone)
    message(STATUS "Allowed warnings no longer reported (remove them from the list):\n${gone}")
endif()
if(unexpected)
    message(FATAL_ERROR "qmllint warnings not in ${ALLOWED}:\n${unexpected}")
endif()
list(LENGTH found count)
message(STATUS "qmllint: ${count} warnings, all allowed")
