# Native sources and QML files of src/formatting, relative to src/.
list(APPEND QUELDA_SOURCES
    formatting/formattingsettings.h formatting/formattingsettings.cpp
    formatting/screenplayformat.h formatting/screenplayformat_p.h formatting/screenplayformat.cpp
    formatting/screenplayformatdefaults.cpp
    formatting/sceneelementformat.h formatting/sceneelementformat.cpp
    formatting/screenplaypagelayout.h formatting/screenplaypagelayout.cpp
    formatting/headerfooter.h formatting/headerfooter.cpp
    formatting/watermark.h formatting/watermark.cpp
    formatting/qtextdocumentpagesidebarinterface.h
    formatting/qtextdocumentpagedprinter.h formatting/qtextdocumentpagedprinter.cpp
    formatting/graphicsimagerectitem.h formatting/graphicsimagerectitem.cpp
    formatting/screenplayparagraphblockdata.h formatting/screenplayparagraphblockdata.cpp
    formatting/screenplaytextobjectinterface.h formatting/screenplaytextobjectinterface.cpp
    formatting/screenplaytitlepageobjectinterface.h
    formatting/screenplaytitlepageobjectinterface.cpp
    formatting/abstractscreenplaytextdocumentinjectioninterface.h
    formatting/screenplaytextdocument.h formatting/screenplaytextdocument.cpp
    formatting/screenplaytextdocumentwriter.cpp formatting/screenplaytextdocumentpages.cpp
)
