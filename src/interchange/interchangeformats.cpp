// Registers the program's importers and exporters with the document's registry,
// and hands the model its text format and exporters, as the program starts.
// Linked into every program as an object of its own: no call reaches this file,
// so from an archive the linker would drop it.

#include "document/deviceiofactory.h"
#include "document/queldadocument.h"
#include "interchange/characterrelationshipsgraphexporter.h"
#include "interchange/finaldraftexporter.h"
#include "interchange/finaldraftimporter.h"
#include "interchange/fountainexporter.h"
#include "interchange/fountainimporter.h"
#include "interchange/fountaintextformat.h"
#include "interchange/htmlexporter.h"
#include "interchange/htmlimporter.h"
#include "interchange/odtexporter.h"
#include "interchange/osfexporter.h"
#include "interchange/osfimporter.h"
#include "interchange/pdfexporter.h"
#include "interchange/structureexporter.h"
#include "interchange/textexporter.h"
#include "model/screenplay/screenplaytextformat.h"
#include "model/structure/characterrelationshipgraph.h"
#include "model/structure/structure.h"

namespace {

// The whole canvas to PDF, prepared by the structure's document (else the application's).
QObject *createStructureExporter(Structure *structure)
{
    auto *exporter = new StructureExporter(structure);
    auto *document = qobject_cast<QueldaDocument *>(structure->queldaDocument());
    if (document == nullptr)
        document = QueldaDocument::instance();
    if (document != nullptr)
        document->setupExporter(exporter);
    return exporter;
}

QObject *createCharacterGraphExporter(CharacterRelationshipGraph *graph)
{
    auto *exporter = new CharacterRelationshipsGraphExporter(graph);
    if (QueldaDocument *document = QueldaDocument::instance())
        document->setupExporter(exporter);
    exporter->setGraph(graph);
    return exporter;
}

void registerInterchangeFormats()
{
    ScreenplayTextFormat::setInstance(Fountain::screenplayTextFormat());
    Structure::setExporterFactory(&createStructureExporter);
    CharacterRelationshipGraph::setExporterFactory(&createCharacterGraphExporter);

    // Importers, in this order: HtmlImporter, FountainImporter,
    // FinalDraftImporter, OsfImporter.
    DeviceIOFactory::addImporter(&HtmlImporter::staticMetaObject);
    DeviceIOFactory::addImporter(&FountainImporter::staticMetaObject);
    DeviceIOFactory::addImporter(&FinalDraftImporter::staticMetaObject);
    DeviceIOFactory::addImporter(&OsfImporter::staticMetaObject);

    // The order is the one export menus list them in.
    DeviceIOFactory::addExporter(&OdtExporter::staticMetaObject);
    DeviceIOFactory::addExporter(&PdfExporter::staticMetaObject);
    DeviceIOFactory::addExporter(&HtmlExporter::staticMetaObject);
    DeviceIOFactory::addExporter(&TextExporter::staticMetaObject);
    DeviceIOFactory::addExporter(&FountainExporter::staticMetaObject);
    DeviceIOFactory::addExporter(&FinalDraftExporter::staticMetaObject);
    DeviceIOFactory::addExporter(&OsfExporter::staticMetaObject);
}

} // namespace

Q_CONSTRUCTOR_FUNCTION(registerInterchangeFormats)
