# Native sources and QML files of src/model/screenplay, relative to src/.
list(APPEND QUELDA_SOURCES
)
