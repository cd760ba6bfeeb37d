# Native sources and QML files of src/resources, relative to src/.
list(APPEND QUELDA_SOURCES
)

# Files kept in the repository and addressed from the resource root under
# their path below src/resources ("qrc:/richtexttransform.html",
# ":/misc/storybeats.lst"), relative to src/.
list(APPEND QUELDA_ROOT_RESOURCE_FILES
    resources/icons/content/blank.png
    resources/icons/content/shadow.png
    resources/icons/content/time.png
    resources/icons/action/dialog_close_button.png
    resources/icons/filetype/audio.png
    resources/icons/filetype/document.png
    resources/icons/filetype/photo.png
    resources/icons/filetype/video.png
    resources/icons/navigation/arrow_down.png
    resources/icons/navigation/arrow_right.png
    resources/images/appicon.png
    resources/images/sample_scene.png
    resources/misc/annotations_metadata.json
    resources/misc/homescreen_info.md
    resources/misc/storybeats.lst
    resources/misc/vellaryn_info.md
    resources/richtexteditor.html
    resources/richtexttransform.html
)
