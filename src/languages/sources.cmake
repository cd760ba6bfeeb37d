# Native sources and QML files of src/languages, relative to src/.
list(APPEND QUELDA_SOURCES
    languages/abstractlanguagesmodel.h languages/abstractlanguagesmodel.cpp
    languages/abstracttransliterationengine.h languages/abstracttransliterationengine.cpp
    languages/alphabetmappings.h
    languages/availablelanguages.h languages/availablelanguages.cpp
    languages/charscript.h languages/charscript.cpp
    languages/defaulttransliteration.h languages/defaulttransliteration.cpp
    languages/dictpresstransliterationengine.h languages/dictpresstransliterationengine.cpp
    languages/fallbacktransliterationengine.h languages/fallbacktransliterationengine.cpp
    languages/keyboardlayoutbackend.h languages/keyboardlayoutbackend.cpp
    languages/language.h languages/language.cpp
    languages/languageengine.h languages/languageengine.cpp languages/languageenginetext.cpp
    languages/languageenginefonts.cpp
    languages/languageiconprovider.h languages/languageiconprovider.cpp
    languages/languagetransliterator.h languages/languagetransliterator.cpp
    languages/localekeyboardlayoutbackend.h languages/localekeyboardlayoutbackend.cpp
    languages/platformlanguageobserver.h languages/platformlanguageobserver.cpp
    languages/platformtransliterationengine.h languages/platformtransliterationengine.cpp
    languages/qtenumtypes.h
    languages/sanscriptjstransliterationengine.h languages/sanscriptjstransliterationengine.cpp
    languages/scriptboundary.h languages/scriptboundary.cpp
    languages/scripttables.h languages/scripttables.cpp
    languages/statictransliterationengine.h languages/statictransliterationengine.cpp
    languages/supportedlanguages.h languages/supportedlanguages.cpp
    languages/transliterationoption.h languages/transliterationoption.cpp
)
