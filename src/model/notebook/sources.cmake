# Native sources and QML files of src/model/notebook, relative to src/.
list(APPEND QUELDA_SOURCES
)
