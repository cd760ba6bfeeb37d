/*
 * Checks how RestApiCallQueue runs calls one at a time and how RestApiCallList keeps track of its
 * calls, with real requests to a local FakeWebService. The service answers with success except for
 * paths ending in "/fails", and a test holds its answers back when it needs a call to stay in
 * flight. Calls come from makeCall, which remembers them for cleanup; queues and lists are locals
 * of the tests and are gone before the calls are deleted.
 */
#include "app/application.h"
#include "app/restapicall.h"
#include "app/restapicalllist.h"
#include "app/restapicallqueue.h"
#include "../fakewebservice.h"

#include <QAbstractItemModelTester>
#include <QNetworkProxy>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// An upper bound in milliseconds for a single wait. The waits end as soon as their condition
// holds.
constexpr int serviceTimeout = 30000;

QJsonObject okResponse()
{
    return QJsonObject { { "response", QJsonObject { { "code", "OK" }, { "text", "" } } } };
}

} // namespace

class tst_RestApiCallQueue : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void runsCallsOneAfterAnother();
    void callIsHeldByOneQueueOnly();
    void callThatDoesNotStartIsDropped();
    void deletedPendingCallLeaves();
    void deletedRunningCallFinishes();
    void queueOperationOfTheCall();

    void listCountsBusyCalls();
    void listMembership();

private:
    // A call kept by the test, for the path "/api_v2/" + name.
    RestApiCall *makeCall(const QString &name);

    // Created anew for each test, so the recorded requests start from zero.
    std::unique_ptr<FakeWebService> m_service;
    // Guarded pointers, because some tests delete a call themselves. Such an entry turns null, and
    // deleting null in cleanup does nothing.
    QList<QPointer<RestApiCall>> m_calls;
};

void tst_RestApiCallQueue::initTestCase()
{
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
}

void tst_RestApiCallQueue::init()
{
    m_service = std::make_unique<FakeWebService>();
    // Decides by path, so a test chooses the outcome of a call through the name it gives to
    // makeCall.
    m_service->handler = [](const FakeWebService::Request &request) {
        if (request.path.endsWith("/fails"))
            return FakeWebService::Reply::json(
                QJsonObject { { "error", QJsonObject { { "code", "E_NO" } } } });
        return FakeWebService::Reply::json(okResponse());
    };
    QSettings settings(Application::settingsFilePath(), QSettings::IniFormat);
    settings.setValue(RestApiCall::baseUrlSettingKey(), m_service->address());
}

void tst_RestApiCallQueue::cleanup()
{
    for (const QPointer<RestApiCall> &call : std::as_const(m_calls))
        delete call.data();
    m_calls.clear();
    m_service.reset();
}

RestApiCall *tst_RestApiCallQueue::makeCall(const QString &name)
{
    auto *call = new RestApiCall;
    // The tests compare pointers and states after a call has finished, so it must not delete
    // itself by then.
    call->setAutoDelete(false);
    call->setType(RestApiCall::GET);
    call->setApi(name);
    m_calls.append(call);
    return call;
}

void tst_RestApiCallQueue::runsCallsOneAfterAnother()
{
    RestApiCallQueue queue;
    QStringList log;
    const QList<RestApiCall *> calls { makeCall("a"), makeCall("b"), makeCall("fails") };
    for (RestApiCall *call : calls) {
        connect(
            call, &RestApiCall::aboutToCall, this, [&log, call] { log << "start " + call->api(); });
        connect(call, &RestApiCall::finished, this, [&log, call] { log << "end " + call->api(); });
    }
    QSignalSpy done(&queue, &RestApiCallQueue::done);
    QSignalSpy current(&queue, &RestApiCallQueue::currentChanged);

    for (RestApiCall *call : calls)
        QVERIFY(queue.enqueue(call));
    // The first call starts as soon as it is enqueued and is then the current one. size() and
    // contains() cover the waiting calls only: three were enqueued, one runs, so the size is 2.
    QCOMPARE(queue.current(), calls.at(0));
    QVERIFY(queue.isBusy());
    QCOMPARE(queue.size(), 2);
    QVERIFY(!queue.contains(calls.at(0)));
    QVERIFY(queue.contains(calls.at(2)));

    QTRY_COMPARE_WITH_TIMEOUT(done.count(), 3, serviceTimeout);
    // Each call ends before the next one starts, and the failing call passes through the queue
    // like the others.
    QCOMPARE(
        log, (QStringList { "start a", "end a", "start b", "end b", "start fails", "end fails" }));
    QCOMPARE(done.at(0).at(0).value<RestApiCall *>(), calls.at(0));
    // The second argument tells whether the call succeeded: true for "a" and false for "fails",
    // whose reply holds an error.
    QCOMPARE(done.at(0).at(1).toBool(), true);
    QCOMPARE(done.at(1).at(0).value<RestApiCall *>(), calls.at(1));
    QCOMPARE(done.at(2).at(0).value<RestApiCall *>(), calls.at(2));
    QCOMPARE(done.at(2).at(1).toBool(), false);
    QVERIFY(queue.current() == nullptr);
    QVERIFY(!queue.isBusy());
    QVERIFY(queue.isEmpty());
    QVERIFY(current.count() >= 1);
    QCOMPARE(m_service->requests.size(), 3);
}

void tst_RestApiCallQueue::callIsHeldByOneQueueOnly()
{
    m_service->holding = true;
    RestApiCallQueue first;
    RestApiCallQueue second;
    RestApiCall *running = makeCall("a");
    RestApiCall *pending = makeCall("b");
    QVERIFY(first.enqueue(running));
    QVERIFY(first.enqueue(pending));
    QSignalSpy size(&first, &RestApiCallQueue::sizeChanged);
    // Enqueuing a call again in its own queue succeeds without effect: it is neither added twice
    // nor signalled.
    QVERIFY(first.enqueue(pending));
    QCOMPARE(first.size(), 1);
    QCOMPARE(size.count(), 0);

    // A call belongs to one queue at a time, whether it runs or waits. Otherwise two queues could
    // try to issue the same object.
    QVERIFY(!second.enqueue(running));
    QVERIFY(!second.enqueue(pending));
    QVERIFY(!second.enqueue(nullptr));
    QVERIFY(second.isEmpty());
    QCOMPARE(RestApiCallQueue::queueOf(running), &first);
    QCOMPARE(RestApiCallQueue::queueOf(pending), &first);

    // Only a waiting call can be taken out; the running one stays until it finishes. Once removed,
    // the call is free for another queue.
    QVERIFY(first.remove(pending));
    QVERIFY(!first.remove(running));
    QVERIFY(second.enqueue(pending));
    QCOMPARE(RestApiCallQueue::queueOf(pending), &second);
    m_service->release();
    QTRY_VERIFY_WITH_TIMEOUT(!first.isBusy() && !second.isBusy(), serviceTimeout);
    // A finished call belongs to no queue and could be enqueued again.
    QVERIFY(RestApiCallQueue::queueOf(running) == nullptr);
}

void tst_RestApiCallQueue::callThatDoesNotStartIsDropped()
{
    RestApiCallQueue queue;
    RestApiCall *noPath = makeCall(QString());
    RestApiCall *next = makeCall("a");
    QSignalSpy done(&queue, &RestApiCallQueue::done);
    // The queue accepts the call, tries to start it and drops it when call() refuses for lack of a
    // path. The queue is then idle and not stuck behind it.
    QVERIFY(queue.enqueue(noPath));
    QVERIFY(queue.current() == nullptr);
    QVERIFY(queue.enqueue(next));
    QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, serviceTimeout);
    // The first done belongs to the second call, so a dropped call is not announced as done.
    QCOMPARE(done.constFirst().at(0).value<RestApiCall *>(), next);
    QVERIFY(RestApiCallQueue::queueOf(noPath) == nullptr);
}

void tst_RestApiCallQueue::deletedPendingCallLeaves()
{
    m_service->holding = true;
    RestApiCallQueue queue;
    QVERIFY(queue.enqueue(makeCall("a")));
    RestApiCall *pending = makeCall("b");
    QVERIFY(queue.enqueue(pending));
    QVERIFY(queue.enqueue(makeCall("c")));
    QCOMPARE(queue.size(), 2);

    QSignalSpy size(&queue, &RestApiCallQueue::sizeChanged);
    // The queue notices the deletion at once: "b" leaves the waiting calls, the size goes from 2
    // to 1, and the change is signalled once.
    delete pending;
    QCOMPARE(queue.size(), 1);
    QCOMPARE(size.count(), 1);

    QSignalSpy done(&queue, &RestApiCallQueue::done);
    // The call "c" is sent only after "a" has been answered, so later requests must no longer be
    // held.
    m_service->holding = false;
    m_service->release();
    QTRY_COMPARE_WITH_TIMEOUT(done.count(), 2, serviceTimeout);
    QCOMPARE(m_service->requests.size(), 2);
    QCOMPARE(m_service->requests.at(1).path, QByteArray("/api_v2/c"));
}

void tst_RestApiCallQueue::deletedRunningCallFinishes()
{
    m_service->holding = true;
    RestApiCallQueue queue;
    RestApiCall *running = makeCall("a");
    RestApiCall *next = makeCall("b");
    QVERIFY(queue.enqueue(running));
    QVERIFY(queue.enqueue(next));
    QTRY_COMPARE_WITH_TIMEOUT(m_service->requests.size(), 1, serviceTimeout);

    QSignalSpy done(&queue, &RestApiCallQueue::done);
    // Deleting the running call counts as its failed end. Within the delete the queue emits done
    // with false and moves on to the next call, so a deleted call does not block the queue.
    delete running;
    QCOMPARE(done.count(), 1);
    QCOMPARE(done.constFirst().at(1).toBool(), false);
    QCOMPARE(queue.current(), next);
    // Both requests have arrived by now: that of the deleted call and that of its successor.
    QTRY_COMPARE_WITH_TIMEOUT(m_service->requests.size(), 2, serviceTimeout);
    m_service->holding = false;
    m_service->release();
    QTRY_COMPARE_WITH_TIMEOUT(done.count(), 2, serviceTimeout);
    QCOMPARE(done.at(1).at(1).toBool(), true);
}

void tst_RestApiCallQueue::queueOperationOfTheCall()
{
    RestApiCallQueue queue;
    RestApiCall *call = makeCall("a");
    QVERIFY(!call->queue(nullptr));
    QSignalSpy done(&queue, &RestApiCallQueue::done);
    // The call enters itself into the queue, with the same result as enqueue(); a null queue is
    // refused.
    QVERIFY(call->queue(&queue));
    QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, serviceTimeout);
}

void tst_RestApiCallQueue::listCountsBusyCalls()
{
    m_service->holding = true;
    RestApiCallList list;
    // Watches the model signals during the whole test and fails it if rows and notifications do
    // not agree.
    QAbstractItemModelTester tester(&list);
    RestApiCall *one = makeCall("a");
    RestApiCall *two = makeCall("b");
    list.addCall(one);
    list.addCall(two);
    QSignalSpy busyCount(&list, &RestApiCallList::busyCountChanged);

    QVERIFY(one->call());
    QVERIFY(two->call());
    QCOMPARE(list.busyCount(), 2);
    QVERIFY(list.isBusy());
    // One change per call, from 0 to 1 and from 1 to 2.
    QCOMPARE(busyCount.count(), 2);

    QTRY_COMPARE_WITH_TIMEOUT(m_service->requests.size(), 2, serviceTimeout);
    m_service->release();
    QTRY_COMPARE_WITH_TIMEOUT(list.busyCount(), 0, serviceTimeout);
    QVERIFY(!list.isBusy());
}

void tst_RestApiCallQueue::listMembership()
{
    RestApiCallList list;
    QAbstractItemModelTester tester(&list);
    QSignalSpy count(&list, &RestApiCallList::callCountChanged);
    RestApiCall *one = makeCall("a");
    RestApiCall *two = makeCall("b");
    RestApiCall *three = makeCall("c");

    list.addCall(one);
    // Adding a call twice or adding null is ignored without a signal, so five additions give three
    // calls and three changes.
    list.addCall(one);
    list.addCall(nullptr);
    list.addCall(two);
    list.addCall(three);
    QCOMPARE(list.callCount(), 3);
    QCOMPARE(count.count(), 3);
    QCOMPARE(list.callAt(1), two);
    // Both sides of the valid range, 0 to 2 here, give null.
    QVERIFY(list.callAt(3) == nullptr);
    QVERIFY(list.callAt(-1) == nullptr);

    list.removeCall(two);
    QCOMPARE(list.callAt(1), three);
    QCOMPARE(count.count(), 4);

    // A deleted call leaves the list.
    delete three;
    QCOMPARE(list.callCount(), 1);

    list.addCall(two);
    list.clearCalls();
    QCOMPARE(list.callCount(), 0);
    // The list signals each removed call by itself. Three additions, one removal, one deletion and
    // the renewed addition make 6, and clearing the two remaining calls makes 8.
    QCOMPARE(count.count(), 8);

    // Removed calls no longer reach the list.
    QSignalSpy busyCount(&list, &RestApiCallList::busyCountChanged);
    QVERIFY(one->call());
    QCOMPARE(busyCount.count(), 0);
    QSignalSpy finished(one, &RestApiCall::finished);
    // Lets the call end before cleanup deletes it together with the service.
    QVERIFY(finished.wait(serviceTimeout));
}

// Neither queue nor list needs a GUI or QML here, so a core application with an event loop is
// enough.
QTEST_GUILESS_MAIN(tst_RestApiCallQueue)
#include "tst_restapicallqueue.moc"
