#pragma once

#include "core/qobjectfactory.h"

// The process-wide registry of the classes through which the document reads
// and writes other formats: importers and exporters keyed by their class info
// "Format", report generators by their class info "Title". Keys are bytes and
// compared exactly; a key registered twice creates the class added last.
// The folders above fill it with the program's own classes as the program
// starts (interchange/interchangeformats.cpp, reports/reportformats.cpp):
// the document creates them by name and never includes them.
class DeviceIOFactory
{
public:
    static const DeviceIOFactory &instance();

    const QObjectFactory &importerFactory() const { return m_importerFactory; }
    const QObjectFactory &exporterFactory() const { return m_exporterFactory; }
    const QObjectFactory &reportGeneratorFactory() const { return m_reportGeneratorFactory; }

    // The document caches the lists it builds from the registry on their
    // first read, so classes beyond the program's own (test doubles) must be
    // added before that.
    static void addImporter(const QMetaObject *mo);
    static void addExporter(const QMetaObject *mo);
    static void addReportGenerator(const QMetaObject *mo);

private:
    DeviceIOFactory();
    static DeviceIOFactory &mutableInstance();

    QObjectFactory m_importerFactory { QByteArrayLiteral("Format") };
    QObjectFactory m_exporterFactory { QByteArrayLiteral("Format") };
    QObjectFactory m_reportGeneratorFactory { QByteArrayLiteral("Title") };
};
