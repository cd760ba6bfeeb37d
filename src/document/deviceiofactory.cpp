#include "document/deviceiofactory.h"

#include "interchange/finaldraftexporter.h"
#include "interchange/osfexporter.h"

const DeviceIOFactory &DeviceIOFactory::instance()
{
    static const DeviceIOFactory theInstance;
    return theInstance;
}

DeviceIOFactory::DeviceIOFactory()
{
    m_exporterFactory.add(&FinalDraftExporter::staticMetaObject);
    m_exporterFactory.add(&OsfExporter::staticMetaObject);
}
