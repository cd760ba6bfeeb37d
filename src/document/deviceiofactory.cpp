#include "document/deviceiofactory.h"

#include "interchange/finaldraftimporter.h"
#include "interchange/fountainimporter.h"
#include "interchange/osfimporter.h"

#include "interchange/fountainexporter.h"
#include "interchange/textexporter.h"

const DeviceIOFactory &DeviceIOFactory::instance()
{
    static const DeviceIOFactory theInstance;
    return theInstance;
}

DeviceIOFactory::DeviceIOFactory()
{
    m_importerFactory.add(&FountainImporter::staticMetaObject);
    m_importerFactory.add(&FinalDraftImporter::staticMetaObject);
    m_importerFactory.add(&OsfImporter::staticMetaObject);

    m_exporterFactory.add(&FountainExporter::staticMetaObject);
    m_exporterFactory.add(&TextExporter::staticMetaObject);
}
