# Lints the QML module of an already built tree with its lint target's command and fails on
# any warning, naming each by its place in the source tree. Only the type registrations are
# brought up to date first, so running it rebuilds no program. A line the 6.4 linter
# misjudges carries its own "// qmllint disable" comment in the source.
#
# cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DMAKE_PROGRAM=<ninja> -P qmllint.cmake
cmake_minimum_required(VERSION 3.16)

foreach(var BUILD_DIR SOURCE_DIR MAKE_PROGRAM)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "${var} is not set")
    endif()
endforeach()

# Qt 6.4 never creates a view's highlight, header or footer in a file with bound component
# behaviour. The files that still have it create none; no other file may take it up.
set(bound_files
    src/qml/globals/ActionHub.qml
    src/qml/globals/Runtime.qml
    src/qml/helpers/ActionManagerToolBar.qml
    src/qml/helpers/AlphabetMappingsView.qml
    src/qml/mainwindow/VerticalToolBar.qml
    src/qml/notifications/NotificationsView.qml
    src/qml/tasks/OpenFileTask.qml
    src/qml/tasks/OpenFromLibraryTask.qml
    src/qml/tasks/SaveFileTask.qml)
file(GLOB_RECURSE qml_files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/src/qml/*.qml ${SOURCE_DIR}/tests/*.qml)
set(bound_found "")
foreach(qml_file IN LISTS qml_files)
    file(STRINGS ${SOURCE_DIR}/${qml_file} pragma REGEX "^[ \t]*pragma[ \t]+ComponentBehavior")
    if(NOT pragma)
        continue()
    endif()
    file(STRINGS ${SOURCE_DIR}/${qml_file} view_parts REGEX "^[ \t]*(highlight|header|footer)[ \t]*:")
    if(NOT qml_file IN_LIST bound_files OR view_parts)
        string(APPEND bound_found "  ${qml_file}\n")
    endif()
endforeach()
if(bound_found)
    message(FATAL_ERROR "Bound component behaviour (Qt 6.4 then creates no highlight, header or "
                        "footer of a view) in:\n${bound_found}")
endif()

# The 6.4 linter crashes part way, the more often the more files one run holds (most runs
# over the whole module crash), and has then not looked at every file. The crash hangs on
# where the address space is laid out: a file that crashes one run in two with randomised
# addresses passes every run without. The lint target's own command is therefore run over
# small batches of its files, with fixed addresses where the machine allows it; a batch that
# crashes is run again, then file by file, and only a file that crashes on its own each time
# fails the test.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target all_qmltyperegistrations
                OUTPUT_VARIABLE prepared ERROR_VARIABLE prepared RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "The type registrations failed to build:\n${prepared}")
endif()
execute_process(COMMAND ${MAKE_PROGRAM} -C ${BUILD_DIR} -t commands all_qmllint
                OUTPUT_VARIABLE commands RESULT_VARIABLE result)
string(REGEX MATCH "cd [^\n]*qmllint[^\n]*" lint_command "${commands}")
if(NOT result EQUAL 0 OR NOT lint_command MATCHES "^cd ([^ ]+) && (.*)$")
    message(FATAL_ERROR "No lint command found in the build:\n${commands}")
endif()
set(lint_dir "${CMAKE_MATCH_1}")
separate_arguments(lint_words UNIX_COMMAND "${CMAKE_MATCH_2}")
set(lint_options "")
set(lint_files "")
foreach(word IN LISTS lint_words)
    if(word MATCHES "\\.qml$")
        list(APPEND lint_files "${word}")
    else()
        list(APPEND lint_options "${word}")
    endif()
endforeach()

set(fixed_addresses "")
find_program(SETARCH setarch)
if(SETARCH)
    execute_process(COMMAND ${SETARCH} -R true RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
    if(result EQUAL 0)
        set(fixed_addresses ${SETARCH} -R)
    endif()
endif()

set(batch_attempts 4)
set(file_attempts 80)
set(output "")
# Runs the linter ATTEMPTS times at most over the files in ARGN, alternating fixed and random
# addresses; sets crashed when every attempt crashed.
function(lint_batch attempts)
    set(crashed TRUE PARENT_SCOPE)
    foreach(attempt RANGE 1 ${attempts})
        math(EXPR odd "${attempt} % 2")
        set(launcher "")
        if(odd)
            set(launcher ${fixed_addresses})
        endif()
        execute_process(COMMAND ${launcher} ${lint_options} ${ARGN} WORKING_DIRECTORY ${lint_dir}
                        OUTPUT_VARIABLE batch_output ERROR_VARIABLE batch_errors
                        RESULT_VARIABLE batch_result)
        if(batch_result MATCHES "^[0-9]+$")
            set(crashed FALSE PARENT_SCOPE)
            set(output "${output}\n${batch_output}\n${batch_errors}" PARENT_SCOPE)
            if(NOT batch_result EQUAL 0 AND NOT batch_output MATCHES "Warning: "
               AND NOT batch_errors MATCHES "Warning: ")
                set(output "${output}\nWarning: the linter failed (${batch_result}) on ${ARGN}"
                    PARENT_SCOPE)
            endif()
            return()
        endif()
    endforeach()
endfunction()

set(batch_size 20)
list(LENGTH lint_files file_count)
# The last batch starts before the end: a count that is a multiple of the batch size must
# not start an empty one past it.
math(EXPR last_file "${file_count} - 1")
set(crashed_files "")
foreach(first RANGE 0 ${last_file} ${batch_size})
    list(SUBLIST lint_files ${first} ${batch_size} batch)
    if(NOT batch)
        continue()
    endif()
    lint_batch(${batch_attempts} ${batch})
    if(crashed)
        foreach(file IN LISTS batch)
            lint_batch(${file_attempts} ${file})
            if(crashed)
                list(APPEND crashed_files "${file}")
            endif()
        endforeach()
    endif()
endforeach()
if(crashed_files)
    message(FATAL_ERROR "qmllint crashed in each of ${file_attempts} runs on:\n${crashed_files}")
endif()
string(REPLACE ";" "\\;" output "${output}")
string(REPLACE "\n" ";" lines "${output}")

set(found "")
foreach(line IN LISTS lines)
    if(line MATCHES "^Warning: (.*)$")
        set(warning "${CMAKE_MATCH_1}")
        string(REPLACE "${SOURCE_DIR}/" "" warning "${warning}")
        string(APPEND found "  ${warning}\n")
    endif()
endforeach()
if(found)
    message(FATAL_ERROR "qmllint warnings:\n${found}")
endif()
message(STATUS "qmllint: no warnings")
