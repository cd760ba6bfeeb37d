#pragma once

#include "app/restapicall.h"

#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// Runs calls strictly one after another: the next starts only when the current one has
// finished. A call sits in at most one queue at a time, pending or running. A call whose
// call() refuses to start is dropped without done(); a pending call that is deleted leaves
// the queue, and a running one that is deleted counts as finished. GUI thread only.
class RestApiCallQueue : public QObject
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit RestApiCallQueue(QObject *parent = nullptr);
    ~RestApiCallQueue() override;

    // The queue that holds the call, pending or running; null when none does.
    static RestApiCallQueue *queueOf(const RestApiCall *call);

    Q_PROPERTY(RestApiCall *current READ current NOTIFY currentChanged)
    RestApiCall *current() const { return m_current; }
    Q_PROPERTY(bool busy READ isBusy NOTIFY currentChanged)
    bool isBusy() const { return m_current != nullptr; }
    // The number of pending calls.
    Q_PROPERTY(int size READ size NOTIFY sizeChanged)
    int size() const { return int(m_pending.size()); }
    Q_PROPERTY(bool empty READ isEmpty NOTIFY sizeChanged)
    bool isEmpty() const { return m_pending.isEmpty(); }

    // Appends the call and starts it when nothing runs. False for null and for a call held by
    // another queue; true without change for a call already pending here.
    Q_INVOKABLE bool enqueue(RestApiCall *call);
    // Takes a pending (not the running) call out of the queue.
    Q_INVOKABLE bool remove(RestApiCall *call);
    // Whether the call is pending here; the running call is not.
    Q_INVOKABLE bool contains(RestApiCall *call) const;

signals:
    void currentChanged();
    void sizeChanged();
    void done(RestApiCall *call, bool success);

private:
    void startNext();
    void onCallFinished();
    void onCallAboutToDelete(RestApiCall *call);
    void finishCurrent(RestApiCall *call);

    RestApiCall *m_current = nullptr;
    QList<RestApiCall *> m_pending;
};
