# The icons named in icons.txt are rendered to PNG by quelda-iconrender in one
# run at build time and compiled into the resources under "qrc:/icons/". The
# Material glyphs come from npm; the program's own drawings live in drawn/.

set(_iconSourceDir ${CMAKE_CURRENT_LIST_DIR})
set(_iconTable ${_iconSourceDir}/icons.txt)
set(_iconMaterialDir ${QUELDA_NODE_MODULES}/@material-design-icons/svg)
set(_iconOutputRoot ${CMAKE_BINARY_DIR}/rendered)
if(NOT EXISTS ${_iconMaterialDir}/outlined/save.svg)
    message(FATAL_ERROR "The Material icons are missing: run 'npm ci' in ${CMAKE_SOURCE_DIR}.")
endif()

add_executable(quelda-iconrender ${_iconSourceDir}/renderer/main.cpp)
target_link_libraries(quelda-iconrender PRIVATE Qt6::Gui Qt6::Svg)

# Reads a table of quelda-iconrender, one picture a line ("<name> <glyph> [<size>]", "#"
# starts a comment), into the lists names_var and glyphs_var. The table decides what the
# build produces and depends on, so a change to it configures again.
function(quelda_read_render_table table names_var glyphs_var)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${table})
    file(STRINGS ${table} lines)
    set(names)
    set(glyphs)
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "#.*" "" line "${line}")
        string(STRIP "${line}" line)
        if(line STREQUAL "")
            continue()
        endif()
        string(REGEX REPLACE "[ \t]+" ";" fields "${line}")
        list(GET fields 0 name)
        list(GET fields 1 glyph)
        list(APPEND names ${name})
        list(APPEND glyphs ${glyph})
    endforeach()
    set(${names_var} ${names} PARENT_SCOPE)
    set(${glyphs_var} ${glyphs} PARENT_SCOPE)
endfunction()

quelda_read_render_table(${_iconTable} _iconNames _iconGlyphNames)
set(_iconOutputs)
set(_iconGlyphs)
foreach(_icon _glyph IN ZIP_LISTS _iconNames _iconGlyphNames)
    list(APPEND _iconOutputs ${_iconOutputRoot}/icons/${_icon})
    if(_glyph STREQUAL "drawn")
        string(REGEX REPLACE "\\.png$" ".svg" _svg ${_icon})
        list(APPEND _iconGlyphs ${_iconSourceDir}/drawn/${_svg})
    elseif(_glyph MATCHES "^filled:(.*)$")
        list(APPEND _iconGlyphs ${_iconMaterialDir}/filled/${CMAKE_MATCH_1}.svg)
    else()
        list(APPEND _iconGlyphs ${_iconMaterialDir}/outlined/${_glyph}.svg)
    endif()
endforeach()
list(LENGTH _iconOutputs _iconCount)

add_custom_command(
    OUTPUT ${_iconOutputs}
    COMMAND quelda-iconrender ${_iconTable} ${_iconMaterialDir} ${_iconSourceDir}/drawn
            ${_iconOutputRoot}/icons
    DEPENDS quelda-iconrender ${_iconTable} ${_iconGlyphs}
    COMMENT "Rendering ${_iconCount} icons"
    VERBATIM)

# The glyphs' licence travels with them.
configure_file(${_iconMaterialDir}/LICENSE ${_iconOutputRoot}/icons/material-design-icons/LICENSE
    COPYONLY)

qt_add_resources(queldalib quelda_icons
    PREFIX /
    BASE ${_iconOutputRoot}
    FILES ${_iconOutputs} ${_iconOutputRoot}/icons/material-design-icons/LICENSE)
