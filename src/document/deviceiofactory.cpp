#include "document/deviceiofactory.h"

#include "interchange/finaldraftimporter.h"
#include "interchange/fountainimporter.h"
#include "interchange/osfimporter.h"

#include "interchange/fountainexporter.h"
#include "interchange/textexporter.h"

const DeviceIOFactory &DeviceIOFactory::instance()
{
    return mutableInstance();
}

DeviceIOFactory &DeviceIOFactory::mutableInstance()
{
    static DeviceIOFactory theInstance;
    return theInstance;
}

void DeviceIOFactory::addImporter(const QMetaObject *mo)
{
    mutableInstance().m_importerFactory.add(mo);
}

void DeviceIOFactory::addExporter(const QMetaObject *mo)
{
    mutableInstance().m_exporterFactory.add(mo);
}

void DeviceIOFactory::addReportGenerator(const QMetaObject *mo)
{
    mutableInstance().m_reportGeneratorFactory.add(mo);
}

DeviceIOFactory::DeviceIOFactory()
{
    // Importers, in this order: HtmlImporter, FountainImporter,
    // FinalDraftImporter, OsfImporter.
    m_importerFactory.add(&FountainImporter::staticMetaObject);
    m_importerFactory.add(&FinalDraftImporter::staticMetaObject);
    m_importerFactory.add(&OsfImporter::staticMetaObject);

    // Exporters, in this order: OdtExporter, PdfExporter, HtmlExporter,
    // TextExporter, FountainExporter, FinalDraftExporter, OsfExporter.
    m_exporterFactory.add(&TextExporter::staticMetaObject);
    m_exporterFactory.add(&FountainExporter::staticMetaObject);

    // Report generators, in this order: ScreenplaySubsetReport,
    // LocationReport, CharacterReport, CharacterScreenplayReport,
    // SceneMetadataReport, SceneCharacterMatrixReport, StatisticsReport,
    // NotebookReport, TwoColumnReport.
}
