# Native sources and QML files of src/editing, relative to src/.
list(APPEND QUELDA_SOURCES
    editing/searchagent.h editing/searchagent.cpp
    editing/spellcheckservice.h editing/spellcheckservice.cpp
    editing/deltadocument.h editing/deltadocument.cpp
)
