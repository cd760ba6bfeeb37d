# Lints the QML module of an already built tree through its lint target and fails on any
# warning, naming each by its place in the source tree. The lint target depends only on the
# type registrations, so running it rebuilds no program. A line the 6.4 linter misjudges
# carries its own "// qmllint disable" comment in the source.
#
# cmake -DBUILD_DIR=... -DSOURCE_DIR=... -P qmllint.cmake
cmake_minimum_required(VERSION 3.16)

foreach(var BUILD_DIR SOURCE_DIR)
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

# The 6.4 linter has crashed part way on some constructs, and then not looked at every file;
# such a run is repeated a few times before the test gives up.
set(attempts 5)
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
        string(APPEND found "  ${warning}\n")
    endif()
endforeach()
if(found)
    message(FATAL_ERROR "qmllint warnings:\n${found}")
endif()
if(NOT result EQUAL 0)
    message(FATAL_ERROR "The lint target failed:\n${output}")
endif()
message(STATUS "qmllint: no warnings")
