# Native sources and QML files of src/resources, relative to src/.
list(APPEND QUELDA_SOURCES
)

# Files of the program addressed from the resource root
# ("qrc:/richtexttransform.html"), relative to src/.
list(APPEND QUELDA_ROOT_RESOURCE_FILES
    resources/richtexttransform.html
)
