#pragma once

#include "core/qobjectfactory.h"

// The process-wide registry of the classes through which the document reads
// other formats: importers keyed by their class info "Format". Built on
// first use; nothing is added afterwards.
class DeviceIOFactory
{
public:
    static const DeviceIOFactory &instance();

    const QObjectFactory &importerFactory() const { return m_importerFactory; }

private:
    DeviceIOFactory();

    QObjectFactory m_importerFactory { QByteArrayLiteral("Format") };
};
