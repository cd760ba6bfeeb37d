#include "core/garbagecollector.h"

#include <QCoreApplication>
#include <QPointer>

GarbageCollector *GarbageCollector::instance()
{
    // Held weakly: the application deletes it with its other children, and a
    // later application gets a fresh one.
    static QPointer<GarbageCollector> theInstance;
    if (theInstance.isNull())
        theInstance = new GarbageCollector(QCoreApplication::instance());
    return theInstance;
}

GarbageCollector::GarbageCollector(QObject *parent)
    : QObject(parent)
{
}

GarbageCollector::~GarbageCollector() = default;

void GarbageCollector::add(QObject *ptr)
{
    if (ptr != nullptr)
        ptr->deleteLater();
}

#include "moc_garbagecollector.cpp"
