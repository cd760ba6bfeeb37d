/*
 * Passes pagination requests and results between two QObjects that may live on different threads.
 * setWorker makes the connections, so requests emitted while no worker is set reach no worker. The
 * worker's start and completion signals also drive the busy flag through setBusy.
 */
#include "formatting/screenplaypaginatorworkernode.h"

#include "formatting/screenplaypaginatorworker.h"

ScreenplayPaginatorWorkerNode::ScreenplayPaginatorWorkerNode(QObject *parent)
    : QObject(parent)
{
    // Done before setWorker can connect anything, because the arguments of a queued connection
    // must be types known to Qt's meta-object system.
    ScreenplayPaginatorWorker::registerTypes();
}

ScreenplayPaginatorWorkerNode::~ScreenplayPaginatorWorkerNode() = default;

void ScreenplayPaginatorWorkerNode::setWorker(ScreenplayPaginatorWorker *worker)
{
    if (m_worker == worker)
        return;

    if (m_worker != nullptr) {
        disconnect(this, nullptr, m_worker, nullptr);
        disconnect(m_worker, nullptr, this, nullptr);
    }

    m_worker = worker;
    if (worker == nullptr)
        return;

    using Node = ScreenplayPaginatorWorkerNode;
    using Worker = ScreenplayPaginatorWorker;
    connect(this, &Node::useFormat, worker, &Worker::useFormat);
    connect(this, &Node::reset, worker, &Worker::reset);
    connect(this, &Node::insertElement, worker, &Worker::insertElement);
    connect(this, &Node::removeElement, worker, &Worker::removeElement);
    connect(this, &Node::omitElement, worker, &Worker::omitElement);
    connect(this, &Node::includeElement, worker, &Worker::includeElement);
    connect(this, &Node::updateScene, worker, &Worker::updateScene);
    connect(this, &Node::updateParagraph, worker, &Worker::updateParagraph);
    connect(this, &Node::queryCursor, worker, &Worker::queryCursor);

    // Qt runs a signal's connections in the order they were made. This relay therefore goes out
    // before setBusy(false) below, and a directly connected listener to paginationComplete still
    // reads busy as true.
    connect(worker, &Worker::paginationComplete, this, &Node::paginationComplete);
    connect(worker, &Worker::cursorQueryResponse, this, &Node::cursorQueryResponse);
    connect(worker, &Worker::paginationStart, this, [this] { setBusy(true); });
    connect(worker, &Worker::paginationComplete, this, [this] { setBusy(false); });
}

void ScreenplayPaginatorWorkerNode::setBusy(bool value)
{
    if (m_busy == value)
        return;
    m_busy = value;
    emit busyChanged();
}

#include "moc_screenplaypaginatorworkernode.cpp"
