# Native sources and QML files of src/interchange, relative to src/.
list(APPEND QUELDA_SOURCES
)
