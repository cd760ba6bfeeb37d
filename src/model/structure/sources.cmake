# Native sources and QML files of src/model/structure, relative to src/.
list(APPEND QUELDA_SOURCES
)
