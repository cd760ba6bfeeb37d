# Native sources and QML files of src/languages, relative to src/.
list(APPEND QUELDA_SOURCES
    languages/abstracttransliterationengine.h languages/abstracttransliterationengine.cpp
    languages/alphabetmappings.h
    languages/charscript.h languages/charscript.cpp
    languages/language.h languages/language.cpp
    languages/languageengine.h languages/languageengine.cpp languages/languageenginetext.cpp
    languages/scriptboundary.h languages/scriptboundary.cpp
    languages/scripttables.h languages/scripttables.cpp
    languages/transliterationoption.h languages/transliterationoption.cpp
    languages/languageenginefonts.cpp
)
