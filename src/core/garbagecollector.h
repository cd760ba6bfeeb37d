#pragma once

#include <QObject>

// Application-wide place through which objects are scheduled for deferred
// deletion, so that code still holding them survives the current call.
// GUI thread only.
class GarbageCollector : public QObject
{
    Q_OBJECT

public:
    // Created on first use as a child of the application object.
    static GarbageCollector *instance();
    ~GarbageCollector() override;

    // Deletes ptr on a later pass of its thread's event loop; null is ignored.
    void add(QObject *ptr);

private:
    explicit GarbageCollector(QObject *parent);
};
