// Registers the program's importers and exporters with the document's registry
// as the program starts. Linked into every program as an object of its own: no
// call reaches this file, so from an archive the linker would drop it.

#include "document/deviceiofactory.h"
#include "interchange/finaldraftexporter.h"
#include "interchange/finaldraftimporter.h"
#include "interchange/fountainexporter.h"
#include "interchange/fountainimporter.h"
#include "interchange/htmlexporter.h"
#include "interchange/htmlimporter.h"
#include "interchange/odtexporter.h"
#include "interchange/osfexporter.h"
#include "interchange/osfimporter.h"
#include "interchange/pdfexporter.h"
#include "interchange/textexporter.h"

namespace {

void registerInterchangeFormats()
{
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
