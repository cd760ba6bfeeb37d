# Native sources and QML files of src/editing, relative to src/.
list(APPEND QUELDA_SOURCES
)
