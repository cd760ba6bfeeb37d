#include "document/deviceiofactory.h"

#include "interchange/finaldraftexporter.h"

const DeviceIOFactory &DeviceIOFactory::instance()
{
    static const DeviceIOFactory theInstance;
    return theInstance;
}

DeviceIOFactory::DeviceIOFactory()
{
    m_exporterFactory.add(&FinalDraftExporter::staticMetaObject);
}
