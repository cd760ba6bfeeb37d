# Native sources and QML files of src/resources, relative to src/.
list(APPEND QUELDA_SOURCES
)
