# Native sources and QML files of src/formatting, relative to src/.
list(APPEND QUELDA_SOURCES
    formatting/formattingsettings.h formatting/formattingsettings.cpp
    formatting/pagesetup.h formatting/pagesetup.cpp
    formatting/formatteddocument.h formatting/formatteddocument.cpp
    formatting/screenplayformat.h formatting/screenplayformat_p.h formatting/screenplayformat.cpp
    formatting/screenplayformatdefaults.cpp
    formatting/nominalshaping.h formatting/nominalshaping.cpp
    formatting/sceneelementformat.h formatting/sceneelementformat.cpp
    formatting/screenplaypagelayout.h formatting/screenplaypagelayout.cpp
    formatting/headerfooter.h formatting/headerfooter.cpp
    formatting/watermark.h formatting/watermark.cpp
    formatting/qtextdocumentpagesidebarinterface.h
    formatting/qtextdocumentpagedprinter.h formatting/qtextdocumentpagedprinter.cpp
    formatting/printedheading.h formatting/printedheading.cpp
    formatting/pagewalk.h formatting/pagewalk.cpp
    formatting/sceneparagraph.h formatting/sceneparagraph.cpp
    formatting/scenecontent.h formatting/scenecontent.cpp
    formatting/scenepagebreak.h formatting/scenepagebreak.cpp
    formatting/screenplaypaginatorrecord.h formatting/screenplaypaginatorrecord.cpp
    formatting/paginatordocumentinsights.h formatting/paginatordocumentinsights.cpp
    formatting/screenplaypaginatorblockdata.h
    formatting/screenplaypaginatorworker.h formatting/screenplaypaginatorworker.cpp
    formatting/screenplaypaginatorworkerlayout.cpp
    formatting/screenplaypaginatorworkernode.h formatting/screenplaypaginatorworkernode.cpp
    formatting/screenplaypaginator.h formatting/screenplaypaginator.cpp
    formatting/screenplaypaginatormeasures.cpp
    formatting/screenplaypaginatorwatcher.h formatting/screenplaypaginatorwatcher.cpp
    formatting/screenplaypaginatorlengths.h formatting/screenplaypaginatorlengths.cpp
    formatting/graphicsimagerectitem.h formatting/graphicsimagerectitem.cpp
    formatting/screenplaysceneblockdata.h formatting/screenplaysceneblockdata.cpp
    formatting/screenplayparagraphblockdata.h formatting/screenplayparagraphblockdata.cpp
    formatting/screenplaytextobjectinterface.h formatting/screenplaytextobjectinterface.cpp
    formatting/screenplaytitlepageobjectinterface.h
    formatting/screenplaytitlepageobjectinterface.cpp
    formatting/abstractscreenplaytextdocumentinjectioninterface.h
    formatting/screenplaytextdocument.h formatting/screenplaytextdocument.cpp
    formatting/screenplaytextdocumentwriter.cpp formatting/screenplaytextdocumentpages.cpp
    formatting/screenplaytextdocumentmarkers.cpp formatting/screenplaytextdocumentparagraphs.cpp
    formatting/screenplaytextdocumentsuperimpose.cpp
    formatting/printerobject.h formatting/printerobject.cpp
    formatting/graphicsheaderfooteritem.h formatting/graphicsheaderfooteritem.cpp
    formatting/graphicswatermarkitem.h formatting/graphicswatermarkitem.cpp
    formatting/graphicsheaderitem.h formatting/graphicsheaderitem.cpp
    formatting/pdfexportablegraphicsscene.h formatting/pdfexportablegraphicsscene.cpp
    formatting/screenplaytextdocumentoffsets.h formatting/screenplaytextdocumentoffsets.cpp
)
