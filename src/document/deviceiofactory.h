#pragma once

#include "core/qobjectfactory.h"

// The process-wide registry of the classes through which the document reads
// and writes other formats: importers and exporters keyed by their class info
// "Format". Built on first use; nothing is added afterwards.
class DeviceIOFactory
{
public:
    static const DeviceIOFactory &instance();

    const QObjectFactory &importerFactory() const { return m_importerFactory; }
    const QObjectFactory &exporterFactory() const { return m_exporterFactory; }

private:
    DeviceIOFactory();

    QObjectFactory m_importerFactory { QByteArrayLiteral("Format") };
    QObjectFactory m_exporterFactory { QByteArrayLiteral("Format") };
};
