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

# The timed view's paper under the text and the closing clip, made from our own frames with
# ffmpeg: the clip fades the closing frame in from black.
find_program(QUELDA_FFMPEG ffmpeg REQUIRED)
set(_queldadPaper ${_imageOutputRoot}/images/white-paper-texture.jpg)
set(_queldadClip ${_imageOutputRoot}/misc/queldad_closing_frame_video.mp4)
add_custom_command(
    OUTPUT ${_queldadPaper}
    COMMAND ${QUELDA_FFMPEG} -loglevel error -y -f lavfi -i "color=c=0xfbf8f1:s=512x512,noise=alls=5:allf=u"
            -frames:v 1 -q:v 3 ${_queldadPaper}
    COMMENT "Making the paper texture"
    VERBATIM)
add_custom_command(
    OUTPUT ${_queldadClip}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_imageOutputRoot}/misc
    COMMAND ${QUELDA_FFMPEG} -loglevel error -y -loop 1 -framerate 25 -i ${_imageOutputRoot}/images/queldad_closing_frame.png
            -vf "scale=540:540,fade=t=in:st=0:d=1.5,format=yuv420p" -t 5 -c:v libx264 -preset veryfast
            -fflags +bitexact -flags:v +bitexact -map_metadata -1 ${_queldadClip}
    DEPENDS ${_imageOutputRoot}/images/queldad_closing_frame.png
    COMMENT "Making the closing clip"
    VERBATIM)
qt_add_resources(queldalib quelda_queldad_media
    PREFIX /
    BASE ${_imageOutputRoot}
    FILES ${_queldadPaper} ${_queldadClip})
