#pragma once

#include "core/qobjectfactory.h"

// The process-wide registry of the classes through which the document reads
// and writes other formats: importers and exporters keyed by their class info
// "Format", report generators by their class info "Title". Keys are bytes and
// compared exactly; a key registered twice creates the class added last.
// Built on first use with the program's own classes (the constructor holds
// the one list of them).
class DeviceIOFactory
{
public:
    static const DeviceIOFactory &instance();

    const QObjectFactory &importerFactory() const { return m_importerFactory; }
    const QObjectFactory &exporterFactory() const { return m_exporterFactory; }
    const QObjectFactory &reportGeneratorFactory() const { return m_reportGeneratorFactory; }

    // Register classes beyond the program's own (test doubles). The document
    // caches the lists it builds from the registry on their first read, so
    // these must run before that.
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
