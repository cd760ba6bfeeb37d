# Native sources and QML files of src/editing, relative to src/.
list(APPEND QUELDA_SOURCES
    editing/searchengine.h editing/searchengine.cpp
    editing/searchagent.h editing/searchagent.cpp
    editing/textdocumentsearch.h editing/textdocumentsearch.cpp
    editing/transformattributes.h editing/transformattributes.cpp
    editing/webengineaccess.h editing/webengineaccess.cpp
    editing/webprofileguard.h editing/webprofileguard.cpp
    editing/deltadocument.h editing/deltadocument.cpp
    editing/speller.h editing/speller.cpp
    editing/spellingloader.h editing/spellingloader.cpp
    editing/textbreaks.h editing/textbreaks.cpp
    editing/textfragment.h editing/textfragment.cpp
    editing/spellcheckservicerequest.h
    editing/spellers.h editing/spellers.cpp
    editing/spellcheckthreadpool.h editing/spellcheckthreadpool.cpp
    editing/spellcheckservice.h editing/spellcheckservice.cpp
    editing/textformat.h editing/textformat.cpp
    editing/scenedocumentblockuserdata.h editing/scenedocumentblockuserdata.cpp
    editing/scenedocumentbinder_p.h
    editing/scenedocumentbinder.h editing/scenedocumentbinder.cpp
    editing/scenedocumentbindersync.cpp
    editing/scenedocumentbindercursor.cpp
    editing/scenedocumentbindercommands.cpp
    editing/scenedocumentbindercompletion.cpp
    editing/scenedocumentbinderqueries.cpp
    editing/scenedocumentbinderclipboard.cpp
    editing/syntaxhighlighteruserdata.h editing/syntaxhighlighteruserdata.cpp
    editing/abstractsyntaxhighlighterdelegate.h editing/abstractsyntaxhighlighterdelegate.cpp
    editing/syntaxhighlighter.h editing/syntaxhighlighter.cpp
    editing/languagefontsyntaxhighlighterdelegate.h editing/languagefontsyntaxhighlighterdelegate.cpp
    editing/headingfontsyntaxhighlighterdelegate.h editing/headingfontsyntaxhighlighterdelegate.cpp
    editing/textlimitersyntaxhighlighterdelegate.h editing/textlimitersyntaxhighlighterdelegate.cpp
    editing/spellchecksyntaxhighlighterdelegate.h editing/spellchecksyntaxhighlighterdelegate.cpp
)
