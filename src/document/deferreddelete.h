#pragma once

#include "core/garbagecollector.h"

#include <QPointer>

// Hands an object to the garbage collector when the scope ends, while armed;
// for objects that serve one call (importers, exporters, reports).
class DeferredDelete
{
public:
    explicit DeferredDelete(QObject *object, bool armed = true)
        : m_object(object)
        , m_armed(armed)
    {
    }
    ~DeferredDelete()
    {
        if (m_armed)
            GarbageCollector::instance()->add(m_object);
    }
    DeferredDelete(const DeferredDelete &) = delete;
    DeferredDelete &operator=(const DeferredDelete &) = delete;

    void setArmed(bool armed) { m_armed = armed; }
    bool isArmed() const { return m_armed; }

private:
    QPointer<QObject> m_object;
    bool m_armed = true;
};
