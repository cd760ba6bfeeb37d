#include "app/terminationsignals.h"

#include <QtTest>
#include <QSemaphore>
#include <QThread>

#include <atomic>
#include <csignal>
#include <memory>

// The handlers are the process's own: the signals of each step count for the steps after it,
// so the whole course is one case.
class tst_TerminationSignals : public QObject
{
    Q_OBJECT

private slots:
    void twoAreTakenAThirdIsNot();
};

// The first signal reaches the event loop; the second is taken even while the GUI thread is
// held, by the thread that reads the signals, which ends the run itself when the GUI thread
// does not take it up; after it, the signals' own actions are back, so a third would end the
// run at once.
void tst_TerminationSignals::twoAreTakenAThirdIsNot()
{
    TerminationSignals termination;
    QSignalSpy received(&termination, &TerminationSignals::received);
    QSemaphore ended;
    std::atomic<int> endedBy { 0 };
    std::atomic<QThread *> endedOn { nullptr };
    termination.whenUnanswered([&](int signalNumber) {
        endedBy = signalNumber;
        endedOn = QThread::currentThread();
        ended.release();
    });

    QVERIFY(::raise(SIGTERM) == 0);
    QVERIFY(received.wait(30000));
    QCOMPARE(received.takeFirst().value(0).toInt(), SIGTERM);

    // The GUI thread is held here, turning no event loop, as a call in a folder that stalls
    // holds it.
    QVERIFY(::raise(SIGINT) == 0);
    QVERIFY(ended.tryAcquire(1, 60000));
    QCOMPARE(endedBy.load(), SIGINT);
    QVERIFY(endedOn.load() != QThread::currentThread());

    for (const int signalNumber : { SIGTERM, SIGINT, SIGHUP }) {
        struct sigaction action = {};
        QVERIFY(::sigaction(signalNumber, nullptr, &action) == 0);
        QVERIFY2(action.sa_handler == SIG_DFL, qPrintable(QString::number(signalNumber)));
    }
}

QTEST_GUILESS_MAIN(tst_TerminationSignals)
#include "tst_terminationsignals.moc"
