/*
 * Checks an object that holds one error message with details and is also a list model of warnings.
 * A report can follow another through setProxyFor(): it copies the message and warnings it finds,
 * then keeps up through the other's signals until it is told to stop, is given another report or
 * the followed one is destroyed. Several tests compare the order of signals as well as the final
 * state, using SignalLog to record their names. Warnings come about here through following alone,
 * which giveWarnings() uses to set up its reports.
 */
#include "core/errorreport.h"
#include "signallog.h"

#include <QAbstractItemModelTester>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

class tst_ErrorReport : public QObject
{
    Q_OBJECT

private slots:
    void setErrorMessage();
    void sameMessageKeepsDetails();
    void clear_data();
    void clear();
    void modelRows();
    void followCopiesMessageAndWarnings();
    void followTracksChanges();
    void followedClearAddsEmptyWarning();
    void unfollowKeepsState();
    void switchingFollowedReport();
    void followedReportDestroyed();
    void destructorAnnounces();
};

namespace {

// A report with n (empty) warnings: the only way warnings arise is by following a report
// whose warning count changes.
void giveWarnings(ErrorReport *report, int n)
{
    ErrorReport source;
    report->setProxyFor(&source);
    // clear() announces a changed warning count even when there was nothing to clear, and the
    // follower answers each announcement with one more empty warning. Unfollowing afterwards
    // leaves those warnings in place.
    for (int i = 0; i < n; ++i)
        source.clear();
    report->setProxyFor(nullptr);
}

} // namespace

void tst_ErrorReport::setErrorMessage()
{
    ErrorReport report;
    SignalLog log(&report);
    QVERIFY(!report.hasError());

    const QJsonObject details { { QStringLiteral("revealOnDesktopRequest"),
        QStringLiteral("/tmp/x") } };
    report.setErrorMessage(QStringLiteral("Cannot open 'x' for writing."), details);
    QCOMPARE(log.names(), QStringList { QStringLiteral("errorMessageChanged") });
    QVERIFY(report.hasError());
    QCOMPARE(report.errorMessage(), QStringLiteral("Cannot open 'x' for writing."));
    QCOMPARE(report.details(), details);

    // A null and an empty message are the same: no error either way.
    log.clear();
    // Two calls give one signal: the null string removes the error, and the empty one then changes
    // nothing. The details go together with the message.
    report.setErrorMessage(QString());
    report.setErrorMessage(QLatin1String(""));
    QCOMPARE(log.names(), QStringList { QStringLiteral("errorMessageChanged") });
    QVERIFY(!report.hasError());
    QVERIFY(report.details().isEmpty());
}

void tst_ErrorReport::sameMessageKeepsDetails()
{
    ErrorReport report;
    const QJsonObject first { { QStringLiteral("a"), 1 } };
    report.setErrorMessage(QStringLiteral("Failed."), first);

    QSignalSpy spy(&report, &ErrorReport::errorMessageChanged);
    // The message decides whether anything has changed. With the same text the new details are
    // dropped, and the first ones stay.
    report.setErrorMessage(QStringLiteral("Failed."), QJsonObject { { QStringLiteral("b"), 2 } });
    QCOMPARE(spy.count(), 0);
    QCOMPARE(report.details(), first);
}

void tst_ErrorReport::clear_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("warnings");
    QTest::addColumn<QStringList>("expectedSignals");

    const QString reset = QStringLiteral("modelReset");
    const QString count = QStringLiteral("warningMessageCountChanged");
    const QString error = QStringLiteral("errorMessageChanged");
    // The reset and the count signal are sent even when the report was already empty. The error
    // signal is added when there was a message to remove, and it comes last.
    QTest::newRow("empty report") << QString() << 0 << QStringList { reset, count };
    QTest::newRow("error only") << QStringLiteral("Failed.") << 0
                                << QStringList { reset, count, error };
    QTest::newRow("error and warnings")
        << QStringLiteral("Failed.") << 2 << QStringList { reset, count, error };
}

void tst_ErrorReport::clear()
{
    QFETCH(QString, message);
    QFETCH(int, warnings);
    QFETCH(QStringList, expectedSignals);

    ErrorReport report;
    // Warnings are given before the message, because following another report takes over that
    // report's message.
    giveWarnings(&report, warnings);
    report.setErrorMessage(message, QJsonObject { { QStringLiteral("k"), 1 } });
    QCOMPARE(report.warningMessageCount(), warnings);

    // The second argument names the signals to record, which keeps the model's other signals, such
    // as the one announcing the reset, out of the comparison.
    SignalLog log(&report,
        { QStringLiteral("modelReset"), QStringLiteral("warningMessageCountChanged"),
            QStringLiteral("errorMessageChanged") });
    report.clear();
    QCOMPARE(log.names(), expectedSignals);
    QCOMPARE(report.warningMessageCount(), 0);
    QVERIFY(!report.hasError());
    QVERIFY(report.details().isEmpty());
}

void tst_ErrorReport::modelRows()
{
    ErrorReport report;
    QAbstractItemModelTester tester(&report);
    giveWarnings(&report, 2);

    QCOMPARE(report.rowCount(), 2);
    QCOMPARE(report.rowCount(report.index(0, 0)), 0);
    // Role 0 is Qt::DisplayRole, so QML and ordinary item views read the same text.
    QCOMPARE(report.roleNames(), (QHash<int, QByteArray> { { 0, "warningMessage" } }));
    const QVariant text = report.data(report.index(1, 0), Qt::DisplayRole);
    // The warnings are empty here, so the type is checked as well: a row must give an empty
    // string, not an invalid value.
    QCOMPARE(text.metaType(), QMetaType::fromType<QString>());
    QCOMPARE(text.toString(), QString());

    // An invalid index gives an empty string; other roles give nothing, so that views asking
    // for typed roles get no text in their place.
    QCOMPARE(report.data(QModelIndex(), Qt::DisplayRole), QVariant(QString()));
    QVERIFY(!report.data(report.index(0, 0), Qt::SizeHintRole).isValid());
    QCOMPARE(report.lastWarningMessage(), QString());
    QCOMPARE(report.warningMessages().size(), 2);
}

void tst_ErrorReport::followCopiesMessageAndWarnings()
{
    ErrorReport followed;
    giveWarnings(&followed, 3);
    followed.setErrorMessage(QStringLiteral("Disk full."),
        QJsonObject { { QStringLiteral("path"), QStringLiteral("/x") } });

    ErrorReport report;
    QAbstractItemModelTester tester(&report);
    SignalLog log(&report,
        { QStringLiteral("errorMessageChanged"), QStringLiteral("modelReset"),
            QStringLiteral("warningMessageCountChanged"), QStringLiteral("proxyForChanged") });
    report.setProxyFor(&followed);

    // The message is taken over first, then the warnings, and proxyForChanged comes last. A
    // handler of that signal therefore finds the copied state complete.
    QCOMPARE(log.names(),
        (QStringList { QStringLiteral("errorMessageChanged"), QStringLiteral("modelReset"),
            QStringLiteral("warningMessageCountChanged"), QStringLiteral("proxyForChanged") }));
    QCOMPARE(report.proxyFor(), &followed);
    QCOMPARE(report.errorMessage(), QStringLiteral("Disk full."));
    // Details are not copied; they stay with the report on which the error was set.
    QVERIFY(report.details().isEmpty());
    QCOMPARE(report.warningMessageCount(), 3);

    // Following the same report again changes nothing.
    log.clear();
    report.setProxyFor(&followed);
    QVERIFY(log.names().isEmpty());
}

void tst_ErrorReport::followTracksChanges()
{
    ErrorReport followed;
    ErrorReport report;
    report.setProxyFor(&followed);

    followed.setErrorMessage(
        QStringLiteral("Could not parse."), QJsonObject { { QStringLiteral("line"), 3 } });
    QCOMPARE(report.errorMessage(), QStringLiteral("Could not parse."));
    QVERIFY(report.details().isEmpty());

    // A chain passes messages along.
    ErrorReport outer;
    // The outer report listens to the middle one, which passes the message on by announcing its
    // own change.
    outer.setProxyFor(&report);
    followed.setErrorMessage(QStringLiteral("Second failure."));
    QCOMPARE(outer.errorMessage(), QStringLiteral("Second failure."));
}

void tst_ErrorReport::followedClearAddsEmptyWarning()
{
    ErrorReport followed;
    followed.setErrorMessage(QStringLiteral("Failed."));
    ErrorReport report;
    QAbstractItemModelTester tester(&report);
    report.setProxyFor(&followed);

    QSignalSpy inserted(&report, &QAbstractItemModel::rowsInserted);
    // Clearing the followed report does not clear the follower's warnings. The changed count is
    // taken as a new warning, so the follower gains one empty row while its error message goes
    // away.
    followed.clear();
    QCOMPARE(inserted.count(), 1);
    // Argument 1 of rowsInserted is the first new row; the list was empty, so it is 0.
    QCOMPARE(inserted.first().at(1).toInt(), 0);
    QCOMPARE(report.warningMessageCount(), 1);
    QCOMPARE(report.lastWarningMessage(), QString());
    QVERIFY(!report.hasError());

    followed.clear();
    QCOMPARE(report.warningMessageCount(), 2);
}

void tst_ErrorReport::unfollowKeepsState()
{
    ErrorReport followed;
    giveWarnings(&followed, 1);
    followed.setErrorMessage(QStringLiteral("Failed."));
    ErrorReport report;
    report.setProxyFor(&followed);

    QSignalSpy proxySpy(&report, &ErrorReport::proxyForChanged);
    // Passing null ends the connection but keeps the copied message and warning.
    report.setProxyFor(nullptr);
    QCOMPARE(proxySpy.count(), 1);
    QCOMPARE(report.proxyFor(), nullptr);
    QCOMPARE(report.errorMessage(), QStringLiteral("Failed."));
    QCOMPARE(report.warningMessageCount(), 1);

    // No longer connected.
    followed.setErrorMessage(QStringLiteral("Other."));
    QCOMPARE(report.errorMessage(), QStringLiteral("Failed."));
}

void tst_ErrorReport::switchingFollowedReport()
{
    ErrorReport first;
    ErrorReport second;
    second.setErrorMessage(QStringLiteral("From second."));
    ErrorReport report;
    report.setProxyFor(&first);
    report.setProxyFor(&second);
    QCOMPARE(report.errorMessage(), QStringLiteral("From second."));

    first.setErrorMessage(QStringLiteral("From first."));
    // This would add an empty warning if the first report were still connected, so the count of 0
    // below checks the warnings as the unchanged message checks the error.
    first.clear();
    QCOMPARE(report.errorMessage(), QStringLiteral("From second."));
    QCOMPARE(report.warningMessageCount(), 0);

    second.setErrorMessage(QStringLiteral("Again from second."));
    QCOMPARE(report.errorMessage(), QStringLiteral("Again from second."));
}

void tst_ErrorReport::followedReportDestroyed()
{
    ErrorReport report;
    auto *followed = new ErrorReport;
    followed->setErrorMessage(QStringLiteral("Failed."));
    report.setProxyFor(followed);

    QSignalSpy proxySpy(&report, &ErrorReport::proxyForChanged);
    QSignalSpy errorSpy(&report, &ErrorReport::errorMessageChanged);
    // Destruction counts as unfollowing: the pointer becomes null and proxyForChanged is sent
    // once, while the message stays and no error signal is emitted.
    delete followed;
    QCOMPARE(proxySpy.count(), 1);
    QCOMPARE(errorSpy.count(), 0);
    QCOMPARE(report.proxyFor(), nullptr);
    QCOMPARE(report.errorMessage(), QStringLiteral("Failed."));
}

void tst_ErrorReport::destructorAnnounces()
{
    auto *report = new ErrorReport;
    ErrorReport *announced = nullptr;
    connect(report, &ErrorReport::aboutToDelete, this,
        [&announced](ErrorReport *val) { announced = val; });
    delete report;
    QCOMPARE(announced, report);
}

// The report is a plain object and model, so a core application without a display is enough.
QTEST_GUILESS_MAIN(tst_ErrorReport)

#include "tst_errorreport.moc"
