# Native sources and QML files of src/languages, relative to src/.
list(APPEND QUELDA_SOURCES
    languages/languageengine.h languages/languageengine.cpp
    languages/languageenginefonts.cpp
)
