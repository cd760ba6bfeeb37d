# Checks that every include line (and header named for moc) under a source tree
# keeps to the layers: a folder includes only itself and the folders below it,
# and lipimap includes no Qt header.
#
#   cmake -DSOURCE_DIR=<src> -P checklayers.cmake

cmake_minimum_required(VERSION 3.16)

# Lowest first.
set(layers core lipimap languages model formatting document editing interchange reports items app qml)

get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)
if(NOT IS_DIRECTORY "${SOURCE_DIR}")
    message(FATAL_ERROR "No source folder at '${SOURCE_DIR}'")
endif()

set(rank 0)
foreach(layer ${layers})
    set(rank_${layer} ${rank})
    math(EXPR rank "${rank} + 1")
endforeach()

file(GLOB_RECURSE allFiles RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
list(SORT allFiles)

# Headers included by bare name resolve through the include path: index them by name.
foreach(file ${allFiles})
    get_filename_component(name "${file}" NAME)
    if(NOT DEFINED byName_${name})
        set(byName_${name} "${file}")
    endif()
endforeach()

set(failures 0)
foreach(file ${allFiles})
    string(REGEX MATCH "^[^/]+" layer "${file}")
    if(NOT DEFINED rank_${layer})
        continue()
    endif()
    get_filename_component(fileDir "${file}" DIRECTORY)
    file(STRINGS "${SOURCE_DIR}/${file}" lines)
    set(lineNumber 0)
    foreach(line IN LISTS lines)
        math(EXPR lineNumber "${lineNumber} + 1")
        # A header named for moc ends up included by the generated code.
        if(NOT line MATCHES "^[ \t]*(#[ \t]*include|Q_MOC_INCLUDE\\()[ \t]*[<\"]([^>\"]+)[>\"]")
            continue()
        endif()
        set(included "${CMAKE_MATCH_2}")
        if(layer STREQUAL "lipimap" AND included MATCHES "^Q|^qt")
            message("${file}:${lineNumber}: includes Qt header '${included}'; lipimap stays free of Qt")
            math(EXPR failures "${failures} + 1")
            continue()
        endif()
        if(EXISTS "${SOURCE_DIR}/${fileDir}/${included}")
            get_filename_component(target "${SOURCE_DIR}/${fileDir}/${included}" ABSOLUTE)
            file(RELATIVE_PATH target "${SOURCE_DIR}" "${target}")
        elseif(EXISTS "${SOURCE_DIR}/${included}")
            set(target "${included}")
        elseif(NOT included MATCHES "/" AND DEFINED byName_${included})
            set(target "${byName_${included}}")
        else()
            continue()
        endif()
        string(REGEX MATCH "^[^/]+" targetLayer "${target}")
        if(NOT DEFINED rank_${targetLayer} OR NOT rank_${targetLayer} GREATER rank_${layer})
            continue()
        endif()
        message("${file}:${lineNumber}: includes '${included}' from ${targetLayer}, which is above ${layer}")
        math(EXPR failures "${failures} + 1")
    endforeach()
endforeach()

if(failures GREATER 0)
    message(FATAL_ERROR "${failures} include line(s) against the layers")
endif()
message("Layers kept")
