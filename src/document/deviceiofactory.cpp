/*
 * Keeps one registry in a function-local static, made on first use, so registration works in
 * whatever order static initialisers run; writes go through mutableInstance(), while instance()
 * hands the same object out const.
 */
#include "document/deviceiofactory.h"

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

DeviceIOFactory::DeviceIOFactory() = default;
