# Native sources and QML files of src/formatting, relative to src/.
list(APPEND QUELDA_SOURCES
)
