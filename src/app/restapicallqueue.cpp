/*
 * Runs calls in turn, driven by their signals: enqueue() starts the first through startNext(), and
 * its finished() or aboutToDelete() leads to finishCurrent(), which reports it and starts the
 * next. Every queue enters itself in a shared list for its lifetime, which lets queueOf() find a
 * call's holder. The queue never deletes a call, it only connects to it.
 */
#include "app/restapicallqueue.h"

namespace {

QList<RestApiCallQueue *> &restApiCallQueues()
{
    static QList<RestApiCallQueue *> queues;
    return queues;
}

} // namespace

RestApiCallQueue::RestApiCallQueue(QObject *parent)
    : QObject(parent)
{
    restApiCallQueues().append(this);
}

RestApiCallQueue::~RestApiCallQueue()
{
    restApiCallQueues().removeOne(this);
    if (m_current != nullptr)
        disconnect(m_current, nullptr, this, nullptr);
    for (RestApiCall *call : std::as_const(m_pending))
        disconnect(call, nullptr, this, nullptr);
}

RestApiCallQueue *RestApiCallQueue::queueOf(const RestApiCall *call)
{
    if (call == nullptr)
        return nullptr;
    const QList<RestApiCallQueue *> &queues = restApiCallQueues();
    for (RestApiCallQueue *queue : queues) {
        if (queue->m_current == call || queue->m_pending.contains(call))
            return queue;
    }
    return nullptr;
}

bool RestApiCallQueue::enqueue(RestApiCall *call)
{
    if (call == nullptr)
        return false;
    if (m_pending.contains(call))
        return true;
    // The holder can be this queue only when the call is running here; it may then be appended
    // once more to run again.
    if (const RestApiCallQueue *holder = queueOf(call); holder != nullptr && holder != this)
        return false;

    // The running call may be here already: then the connection is already there.
    connect(call, &RestApiCall::aboutToDelete, this, &RestApiCallQueue::onCallAboutToDelete,
        Qt::UniqueConnection);
    m_pending.append(call);
    emit sizeChanged();
    if (m_current == nullptr)
        startNext();
    return true;
}

bool RestApiCallQueue::remove(RestApiCall *call)
{
    if (!m_pending.removeOne(call))
        return false;
    emit sizeChanged();
    // A running call that was also pending keeps its connections, since its end must still be
    // noticed.
    if (call != m_current)
        disconnect(call, nullptr, this, nullptr);
    return true;
}

bool RestApiCallQueue::contains(RestApiCall *call) const
{
    return call != nullptr && m_pending.contains(call);
}

void RestApiCallQueue::startNext()
{
    while (!m_pending.isEmpty()) {
        RestApiCall *call = m_pending.takeFirst();
        m_current = call;
        connect(call, &RestApiCall::finished, this, &RestApiCallQueue::onCallFinished,
            Qt::UniqueConnection);
        if (call->call())
            break;
        // A refused call can be pending again only if it was enqueued during its own call(); its
        // deletion must then still be watched.
        if (!m_pending.contains(call))
            disconnect(call, nullptr, this, nullptr);
        else
            disconnect(call, &RestApiCall::finished, this, &RestApiCallQueue::onCallFinished);
        m_current = nullptr;
    }
    emit sizeChanged();
    emit currentChanged();
}

void RestApiCallQueue::onCallFinished()
{
    auto *call = qobject_cast<RestApiCall *>(sender());
    if (call == nullptr || call != m_current)
        return;
    finishCurrent(call);
}

void RestApiCallQueue::onCallAboutToDelete(RestApiCall *call)
{
    // This must precede finishCurrent(), which would otherwise find the dying call still pending,
    // keep its connection and let startNext() run it.
    const bool wasPending = m_pending.removeAll(call) > 0;
    if (wasPending)
        emit sizeChanged();
    if (call == m_current)
        finishCurrent(call);
    else if (wasPending)
        disconnect(call, nullptr, this, nullptr);
}

void RestApiCallQueue::finishCurrent(RestApiCall *call)
{
    // A call that is also pending again (enqueued while it ran) keeps its deletion watch.
    if (m_pending.contains(call))
        disconnect(call, &RestApiCall::finished, this, &RestApiCallQueue::onCallFinished);
    else
        disconnect(call, nullptr, this, nullptr);
    // m_current is still set here, so a call enqueued by a done() handler is only appended; the
    // check below then starts it.
    emit done(call, call->hasResponse());
    if (!m_pending.isEmpty()) {
        startNext();
        return;
    }
    m_current = nullptr;
    emit currentChanged();
}

#include "moc_restapicallqueue.cpp"
