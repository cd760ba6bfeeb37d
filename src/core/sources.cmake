# Native sources and QML files of src/core, relative to src/.
list(APPEND QUELDA_SOURCES
)
