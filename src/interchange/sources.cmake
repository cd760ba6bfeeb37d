# Native sources and QML files of src/interchange, relative to src/.
list(APPEND QUELDA_SOURCES
    interchange/trimmedtext.h interchange/trimmedtext.cpp
    interchange/textfiledecoding.h interchange/textfiledecoding.cpp
    interchange/xmlelement.h interchange/xmlelement.cpp
    interchange/fountainelement.h interchange/fountainelement.cpp
    interchange/fountainemphasis.h interchange/fountainemphasis.cpp
    interchange/fountainparser.h interchange/fountainparser.cpp
    interchange/fountainwriter.h interchange/fountainwriter.cpp
    interchange/fountaintextformat.h interchange/fountaintextformat.cpp
    interchange/fountainimporter.h interchange/fountainimporter.cpp
    interchange/finaldraftimporter.h interchange/finaldraftimporter.cpp
    interchange/osfimporter.h interchange/osfimporter.cpp
    interchange/htmlimporter.h interchange/htmlimporter.cpp
    interchange/screenplayexportcopy.h interchange/screenplayexportcopy.cpp
    interchange/abstracttextdocumentexporter.h interchange/abstracttextdocumentexporter.cpp
    interchange/pdfpagetextoptions.h interchange/pdfpagetextoptions.cpp
    interchange/pdfexporter.h interchange/pdfexporter.cpp
    interchange/odtexporter.h interchange/odtexporter.cpp
    interchange/textexporter.h interchange/textexporter.cpp
    interchange/fountainexporter.h interchange/fountainexporter.cpp
    interchange/printedparagraph.h interchange/printedparagraph.cpp
    interchange/finaldraftexporter.h interchange/finaldraftexporter.cpp
    interchange/osfexporter.h interchange/osfexporter.cpp
    interchange/linktarget.h interchange/linktarget.cpp
    interchange/htmlexporter.h interchange/htmlexporter.cpp
    interchange/structureexportstyle.h interchange/structureexportstyle.cpp
    interchange/structureindexcard.h interchange/structureindexcard.cpp
    interchange/structureindexcardgroup.h interchange/structureindexcardgroup.cpp
    interchange/structureannotationitems.h interchange/structureannotationitems.cpp
    interchange/structureexporterscene.h interchange/structureexporterscene.cpp
    interchange/structureexporter.h interchange/structureexporter.cpp
    interchange/characterrelationshipsgraphscene.h interchange/characterrelationshipsgraphscene.cpp
    interchange/characterrelationshipsgraphexporter.h
    interchange/characterrelationshipsgraphexporter.cpp
)
