# The pictures named in images.txt are the program's own drawings (drawn/*.svg),
# rendered to PNG by quelda-iconrender at build time with the Rubik type loaded,
# and compiled into the resources under "qrc:/images/".

set(_imageSourceDir ${CMAKE_CURRENT_LIST_DIR})
set(_imageTable ${_imageSourceDir}/images.txt)
set(_imageOutputRoot ${CMAKE_BINARY_DIR}/rendered)
set(_imageFonts
    ${QUELDA_PACKAGED_DIR}/fonts/Rubik/Rubik-Regular.ttf
    ${QUELDA_PACKAGED_DIR}/fonts/Rubik/Rubik-Bold.ttf)

quelda_read_render_table(${_imageTable} _imageNames _imageGlyphs)
set(_imageOutputs)
set(_imageDrawings)
foreach(_image IN LISTS _imageNames)
    string(REGEX REPLACE "\\.png$" ".svg" _svg ${_image})
    list(APPEND _imageOutputs ${_imageOutputRoot}/images/${_image})
    list(APPEND _imageDrawings ${_imageSourceDir}/drawn/${_svg})
endforeach()

add_custom_command(
    OUTPUT ${_imageOutputs}
    COMMAND quelda-iconrender ${_imageTable} ${_imageSourceDir}/drawn ${_imageSourceDir}/drawn
            ${_imageOutputRoot}/images ${_imageFonts}
    DEPENDS quelda-iconrender ${_imageTable} ${_imageDrawings} ${_imageFonts}
    COMMENT "Rendering the program's pictures"
    VERBATIM)

qt_add_resources(queldalib quelda_images
    PREFIX /
    BASE ${_imageOutputRoot}
    FILES ${_imageOutputs})
