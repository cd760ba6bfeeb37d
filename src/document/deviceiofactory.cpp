#include "document/deviceiofactory.h"

#include "interchange/finaldraftimporter.h"
#include "interchange/fountainimporter.h"
#include "interchange/htmlimporter.h"
#include "interchange/osfimporter.h"

#include "interchange/finaldraftexporter.h"
#include "interchange/fountainexporter.h"
#include "interchange/htmlexporter.h"
#include "interchange/odtexporter.h"
#include "interchange/osfexporter.h"
#include "interchange/pdfexporter.h"
#include "interchange/textexporter.h"

#include "reports/characterscreenplayreport.h"
#include "reports/locationreport.h"
#include "reports/characterreport.h"
#include "reports/screenplaysubsetreport.h"
#include "reports/scenemetadatareport.h"
#include "reports/scenecharactermatrixreport.h"
#include "reports/statisticsreport.h"
#include "reports/notebookreport.h"
#include "reports/twocolumnreport.h"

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
    m_importerFactory.add(&HtmlImporter::staticMetaObject);
    m_importerFactory.add(&FountainImporter::staticMetaObject);
    m_importerFactory.add(&FinalDraftImporter::staticMetaObject);
    m_importerFactory.add(&OsfImporter::staticMetaObject);

    // The order is the one export menus list them in.
    m_exporterFactory.add(&OdtExporter::staticMetaObject);
    m_exporterFactory.add(&PdfExporter::staticMetaObject);
    m_exporterFactory.add(&HtmlExporter::staticMetaObject);
    m_exporterFactory.add(&TextExporter::staticMetaObject);
    m_exporterFactory.add(&FountainExporter::staticMetaObject);
    m_exporterFactory.add(&FinalDraftExporter::staticMetaObject);
    m_exporterFactory.add(&OsfExporter::staticMetaObject);

    // Report generators, in this order: ScreenplaySubsetReport,
    // LocationReport, CharacterReport, CharacterScreenplayReport,
    // SceneMetadataReport, SceneCharacterMatrixReport, StatisticsReport,
    // NotebookReport, TwoColumnReport.
    m_reportGeneratorFactory.add(&ScreenplaySubsetReport::staticMetaObject);
    m_reportGeneratorFactory.add(&LocationReport::staticMetaObject);
    m_reportGeneratorFactory.add(&CharacterReport::staticMetaObject);
    m_reportGeneratorFactory.add(&CharacterScreenplayReport::staticMetaObject);
    m_reportGeneratorFactory.add(&SceneMetadataReport::staticMetaObject);
    m_reportGeneratorFactory.add(&SceneCharacterMatrixReport::staticMetaObject);
    m_reportGeneratorFactory.add(&StatisticsReport::staticMetaObject);
    m_reportGeneratorFactory.add(&NotebookReport::staticMetaObject);
    m_reportGeneratorFactory.add(&TwoColumnReport::staticMetaObject);
}
