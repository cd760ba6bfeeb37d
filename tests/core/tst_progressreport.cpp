/*
 * Takes ProgressReport through whole and partial runs and checks its status, text and progress
 * and, above all, the order in which its signals come. SignalLog notes the signals of one report
 * by name, while QSignalSpy counts a single one. The later tests let one report follow another
 * through setProxyFor() and then end that link with a null, with another report or by deleting the
 * followed one. The tests build their reports afresh, so none depends on what another left.
 */
#include "core/progressreport.h"
#include "signallog.h"

#include <QSignalSpy>
#include <QtTest>

#include <limits>

class tst_ProgressReport : public QObject
{
    Q_OBJECT

private slots:
    void completeRun();
    void runAgain();
    void finishOnFreshReport();
    void finishKeepsOwnText();
    void clamp_data();
    void clamp();
    void equalProgressIsSilent();
    void tick_data();
    void tick();
    void pumpsEventsOnlyWithStep();
    void followCopiesAndTracks();
    void unfollowBecomesIdle();
    void switchingFollowedReport();
    void followedReportDestroyed();
};

void tst_ProgressReport::completeRun()
{
    ProgressReport report;
    SignalLog log(&report);
    QList<ProgressReport::Status> statuses;
    connect(
        &report, &ProgressReport::statusChanged, this, [&] { statuses.append(report.status()); });

    QCOMPARE(report.status(), ProgressReport::NotStarted);
    report.start();
    QCOMPARE(report.progressText(), QStringLiteral("Started"));
    report.setProgress(0.5);
    report.finish();

    // start() accounts for the first three signals, setProgress(0.5) for the next two and finish()
    // for the last four. Text and progress thus come before the status they go with, and
    // progressStarted and progressFinished after it.
    const QStringList expected {
        QStringLiteral("progressTextChanged"),
        QStringLiteral("statusChanged"),
        QStringLiteral("progressStarted"),
        QStringLiteral("progressChanged"),
        QStringLiteral("statusChanged"),
        QStringLiteral("progressTextChanged"),
        QStringLiteral("progressChanged"),
        QStringLiteral("statusChanged"),
        QStringLiteral("progressFinished"),
    };
    QCOMPARE(log.names(), expected);
    QCOMPARE(statuses,
        (QList<ProgressReport::Status> {
            ProgressReport::Started, ProgressReport::InProgress, ProgressReport::Finished }));
    QCOMPARE(report.progressText(), QStringLiteral("Finished"));
    QCOMPARE(report.progress(), 1.0);
}

void tst_ProgressReport::runAgain()
{
    ProgressReport report;
    report.start();
    report.finish();

    // The log sees the second run alone. This start() takes progress from 1 back to 0, a change
    // that is announced and moves the status on from Started to InProgress. The text of the first
    // run stays, so there is no progressTextChanged.
    SignalLog log(&report);
    report.start();
    QCOMPARE(log.names(),
        (QStringList { QStringLiteral("statusChanged"), QStringLiteral("progressStarted"),
            QStringLiteral("progressChanged"), QStringLiteral("statusChanged") }));
    QCOMPARE(report.status(), ProgressReport::InProgress);
    QCOMPARE(report.progress(), 0.0);
    QCOMPARE(report.progressText(), QStringLiteral("Finished"));
}

void tst_ProgressReport::finishOnFreshReport()
{
    ProgressReport report;
    QList<ProgressReport::Status> statuses;
    connect(
        &report, &ProgressReport::statusChanged, this, [&] { statuses.append(report.status()); });
    // Without start(), progress goes from 0 straight to 1, which passes through InProgress;
    // Started is not reported.
    report.finish();
    QCOMPARE(statuses,
        (QList<ProgressReport::Status> { ProgressReport::InProgress, ProgressReport::Finished }));

    // start on a fresh report leaves progress 0 without announcing it.
    ProgressReport other;
    QSignalSpy progressSpy(&other, &ProgressReport::progressChanged);
    other.start();
    QCOMPARE(other.status(), ProgressReport::Started);
    QCOMPARE(progressSpy.count(), 0);
}

void tst_ProgressReport::finishKeepsOwnText()
{
    ProgressReport report;
    report.setProgressText(QStringLiteral("Exporting PDF"));
    report.start();
    QCOMPARE(report.progressText(), QStringLiteral("Exporting PDF"));
    report.finish();
    QCOMPARE(report.progressText(), QStringLiteral("Exporting PDF"));
}

void tst_ProgressReport::clamp_data()
{
    QTest::addColumn<qreal>("value");
    QTest::addColumn<qreal>("expected");
    QTest::newRow("above one") << 1.7 << 1.0;
    QTest::newRow("below zero") << -3.0 << 0.0;
    QTest::newRow("not a number") << std::numeric_limits<qreal>::quiet_NaN() << 0.0;
    QTest::newRow("infinite") << std::numeric_limits<qreal>::infinity() << 1.0;
    QTest::newRow("inside") << 0.25 << 0.25;
}

void tst_ProgressReport::clamp()
{
    QFETCH(qreal, value);
    QFETCH(qreal, expected);
    ProgressReport report;
    // 0.5 is none of the expected results, so a second call that was ignored would fail the row.
    report.setProgress(0.5);
    report.setProgress(value);
    QCOMPARE(report.progress(), expected);
}

void tst_ProgressReport::equalProgressIsSilent()
{
    ProgressReport report;
    QSignalSpy spy(&report, &ProgressReport::progressChanged);
    report.setProgress(0);
    QCOMPARE(spy.count(), 0);
    QCOMPARE(report.status(), ProgressReport::NotStarted);

    report.setProgress(0.3);
    // At 0.3 neighbouring doubles lie about 5.6e-17 apart, so the two values really differ. One
    // signal in all shows that progress is compared with some tolerance.
    report.setProgress(0.3 + 1e-15);
    QCOMPARE(spy.count(), 1);
}

void tst_ProgressReport::tick_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<qreal>("expected");
    // The step is one divided by the count: 1 / 4 = 0.25, and two ticks make 0.5. In the next row
    // 5 * 0.5 = 2.5 is held at 1.
    QTest::newRow("four steps, two ticks") << 4 << 2 << 0.5;
    QTest::newRow("more ticks than steps") << 2 << 5 << 1.0;
    QTest::newRow("zero count, infinite step") << 0 << 1 << 1.0;
    QTest::newRow("negative count does nothing") << -4 << 3 << 0.0;
}

void tst_ProgressReport::tick()
{
    QFETCH(int, count);
    QFETCH(int, ticks);
    QFETCH(qreal, expected);
    ProgressReport report;
    report.setProgressStepFromCount(count);
    for (int i = 0; i < ticks; ++i)
        report.tick();
    QCOMPARE(report.progress(), expected);
}

void tst_ProgressReport::pumpsEventsOnlyWithStep()
{
    ProgressReport report;
    bool ran = false;
    // A queued call runs when events are processed, so ran tells whether the report did that
    // within one of its own calls.
    QMetaObject::invokeMethod(
        this, [&ran] { ran = true; }, Qt::QueuedConnection);

    // No step: the caller never re-enters the event loop.
    report.setProgress(0.5);
    QVERIFY(!ran);

    report.setProgressStep(0.1);
    report.tick();
    QVERIFY(ran);

    // Reaching 1 pumps nothing.
    ran = false;
    // The first queued call is spent by now, so a new one is needed.
    QMetaObject::invokeMethod(
        this, [&ran] { ran = true; }, Qt::QueuedConnection);
    report.setProgress(1);
    QVERIFY(!ran);
    // Runs the event loop until the call is delivered. The call writes into a local of this
    // function, so it must not be left in the queue.
    QTRY_VERIFY_WITH_TIMEOUT(ran, 30000);
}

void tst_ProgressReport::followCopiesAndTracks()
{
    ProgressReport followed;
    followed.setProgressText(QStringLiteral("Loading"));
    followed.start();
    followed.setProgress(0.4);

    ProgressReport report;
    SignalLog log(&report);
    report.setProxyFor(&followed);
    // proxyForChanged comes last, so whoever hears it finds text, progress and status already
    // taken over from the followed report.
    QCOMPARE(log.names(),
        (QStringList { QStringLiteral("progressTextChanged"), QStringLiteral("progressChanged"),
            QStringLiteral("statusChanged"), QStringLiteral("proxyForChanged") }));
    QCOMPARE(report.progressText(), QStringLiteral("Loading"));
    QCOMPARE(report.progress(), 0.4);
    QCOMPARE(report.status(), ProgressReport::InProgress);

    QSignalSpy finishedSpy(&report, &ProgressReport::progressFinished);
    followed.finish();
    QCOMPARE(report.progress(), 1.0);
    QCOMPARE(report.status(), ProgressReport::Finished);
    QCOMPARE(finishedSpy.count(), 1);
}

void tst_ProgressReport::unfollowBecomesIdle()
{
    ProgressReport followed;
    followed.setProgressText(QStringLiteral("Saving"));
    followed.setProgress(0.2);
    ProgressReport report;
    report.setProxyFor(&followed);

    QSignalSpy proxySpy(&report, &ProgressReport::proxyForChanged);
    report.setProxyFor(nullptr);
    QCOMPARE(proxySpy.count(), 1);
    // A report that stops following has no text and stands at 1, unlike a fresh one, which stands
    // at 0, though both are NotStarted.
    QCOMPARE(report.progressText(), QString());
    QCOMPARE(report.progress(), 1.0);
    QCOMPARE(report.status(), ProgressReport::NotStarted);

    followed.setProgress(0.6);
    QCOMPARE(report.progress(), 1.0);
}

void tst_ProgressReport::switchingFollowedReport()
{
    ProgressReport first;
    ProgressReport second;
    ProgressReport report;
    report.setProxyFor(&first);
    report.setProxyFor(&second);

    // The report that was replaced still changes, but the follower must keep the empty text and
    // the 0 it took from second.
    first.setProgressText(QStringLiteral("First"));
    first.setProgress(0.7);
    QCOMPARE(report.progressText(), QString());
    QCOMPARE(report.progress(), 0.0);

    second.setProgress(0.3);
    QCOMPARE(report.progress(), 0.3);
}

void tst_ProgressReport::followedReportDestroyed()
{
    ProgressReport report;
    auto *followed = new ProgressReport;
    followed->start();
    followed->setProgress(0.5);
    report.setProxyFor(followed);

    // Deleting the followed report must end as setProxyFor(nullptr) does. The log starts after the
    // following began, so the one proxyForChanged counted here comes from the deletion.
    SignalLog log(&report);
    delete followed;
    QCOMPARE(report.proxyFor(), nullptr);
    QCOMPARE(report.progressText(), QString());
    QCOMPARE(report.progress(), 1.0);
    QCOMPARE(report.status(), ProgressReport::NotStarted);
    QCOMPARE(log.names().last(), QStringLiteral("proxyForChanged"));
    QCOMPARE(log.names().count(QStringLiteral("proxyForChanged")), 1);
}

QTEST_GUILESS_MAIN(tst_ProgressReport)

#include "tst_progressreport.moc"
