# Text files kept in the repository and compiled into the program's
# resources under their path below src/resources, e.g. ":/misc/storybeats.lst".

qt_add_resources(queldalib quelda_files
    PREFIX /
    BASE ${CMAKE_CURRENT_SOURCE_DIR}/resources
    FILES
        resources/misc/annotations_metadata.json
        resources/misc/storybeats.lst
)
