/*
 * Tests the geometry helpers of Utils::GMath and the time helpers of Utils::TMath against fixed
 * inputs and expected results. Many slots are driven by tables: a data slot fills the rows, and
 * its partner calls one helper per row and compares. The two sleep tests work on the running event
 * loop instead. They queue calls or start timers first, then call the wait and look at what was
 * delivered meanwhile. TimerEventLog serves the first of them by recording the order in which
 * timer events reach their receivers.
 */
#include "core/utilsgmath.h"
#include "core/utilstmath.h"

#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QLocale>
#include <QTimer>
#include <QtTest>

#include <cmath>

namespace {

// The objects that timer events went to, in the order they were delivered.
class TimerEventLog : public QObject
{
public:
    // Installed on the application object, the filter sees events before their receivers do, so it
    // also logs a timer created inside the wait, which the test has no pointer to. The application
    // must exist by then.
    TimerEventLog() { QCoreApplication::instance()->installEventFilter(this); }

    // The test compares these addresses without dereferencing them, since a receiver may be gone
    // by the time the list is read.
    QList<QObject *> receivers;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Timer)
            receivers.append(watched);
        // False passes the event on; true would swallow it and keep the timers from firing.
        return false;
    }
};

} // namespace

class tst_UtilsMath : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls a slot with the _data suffix before its partner, which then runs once per row.
    // QFETCH finds a column by name, and its type must match the one given to addColumn.
    void querySubRectangle_data();
    void querySubRectangle();
    void translationToBringInside_data();
    void translationToBringInside();
    void rectangleArithmetic();
    void horizontalAdvanceIsWhole();
    void largestBoundingRect();
    void secondsToTime_data();
    void secondsToTime();
    void timeLengthString_data();
    void timeLengthString();
    void relativeTime_data();
    void relativeTime();
    void sleepIsBounded();
    void sleepWithoutDelayProcessesEventsOnce_data();
    void sleepWithoutDelayProcessesEventsOnce();
};

void tst_UtilsMath::querySubRectangle_data()
{
    QTest::addColumn<QRectF>("in");
    QTest::addColumn<QRectF>("around");
    QTest::addColumn<QSizeF>("atBest");
    QTest::addColumn<QRectF>("expected");

    const QRectF in(0, 0, 100, 100);
    // The result is centred on the middle of around, (50, 50): x = 50 - 200/2 = -50 and y = 50 -
    // 50/2 = 25.
    QTest::newRow("wider than in: in is ignored")
            << in << QRectF(40, 40, 20, 20) << QSizeF(200, 50) << QRectF(-50, 25, 200, 50);
    // One side that is too large switches off the pushing on both axes: centred on (100, 100), the
    // width of 50 would fit, yet x stays 75 and the right edge lies at 125.
    QTest::newRow("taller than in: in is ignored")
            << in << QRectF(90, 90, 20, 20) << QSizeF(50, 120) << QRectF(75, 40, 50, 120);
    QTest::newRow("around the centre: centred")
            << in << QRectF(45, 45, 10, 10) << QSizeF(20, 20) << QRectF(40, 40, 20, 20);
    // Centred on (100, 100) the result would span 80 to 120; moving it back by 20 gives 60 on both
    // axes.
    QTest::newRow("around the bottom-right corner: pushed in on both axes")
            << in << QRectF(90, 90, 20, 20) << QSizeF(40, 40) << QRectF(60, 60, 40, 40);
    QTest::newRow("around the top-left corner: pushed in on both axes")
            << in << QRectF(-10, -10, 20, 20) << QSizeF(40, 40) << QRectF(0, 0, 40, 40);
    // x would be 200 - 20 = 180 and is raised to in's left edge, 200, while y = 350 - 20 = 330
    // already fits.
    QTest::newRow("in an offset area, sticking out left")
            << QRectF(200, 300, 100, 100) << QRectF(190, 340, 20, 20) << QSizeF(40, 40)
            << QRectF(200, 330, 40, 40);
    QTest::newRow("no overlap: moved to the nearest edge")
            << in << QRectF(290, 40, 20, 20) << QSizeF(40, 40) << QRectF(60, 30, 40, 40);
}

void tst_UtilsMath::querySubRectangle()
{
    QFETCH(QRectF, in);
    QFETCH(QRectF, around);
    QFETCH(QSizeF, atBest);
    QFETCH(QRectF, expected);
    QCOMPARE(Utils::GMath::querySubRectangle(in, around, atBest), expected);
}

void tst_UtilsMath::translationToBringInside_data()
{
    QTest::addColumn<QRectF>("smallRect");
    QTest::addColumn<QPointF>("expected");
    QTest::newRow("inside") << QRectF(10, 10, 20, 20) << QPointF(0, 0);
    // The right edge is 80 + 30 = 110 and the bottom edge 90 + 20 = 110, both 10 beyond the limit
    // of 100.
    QTest::newRow("out right and bottom") << QRectF(80, 90, 30, 20) << QPointF(-10, -10);
    QTest::newRow("out left and top") << QRectF(-5, -7, 10, 10) << QPointF(5, 7);
    QTest::newRow("out right only") << QRectF(95, 50, 10, 10) << QPointF(-5, 0);
    // A rectangle that cannot fit is aligned at its left and top edges, and still reaches 200 on
    // the right and at the bottom after the shift.
    QTest::newRow("larger: left and top edges come in")
            << QRectF(-10, -20, 200, 200) << QPointF(10, 20);
}

void tst_UtilsMath::translationToBringInside()
{
    QFETCH(QRectF, smallRect);
    QFETCH(QPointF, expected);
    const QRectF bigRect(0, 0, 100, 100);
    QCOMPARE(Utils::GMath::translationRequiredToBringRectangleInRectangle(bigRect, smallRect),
             expected);
}

void tst_UtilsMath::rectangleArithmetic()
{
    using Utils::GMath;
    QVERIFY(GMath::doRectanglesIntersect(QRectF(0, 0, 10, 10), QRectF(5, 5, 10, 10)));
    // Sharing just the edge at x = 10 does not count as intersecting.
    QVERIFY(!GMath::doRectanglesIntersect(QRectF(0, 0, 10, 10), QRectF(10, 0, 10, 10)));
    QVERIFY(GMath::isRectangleInRectangle(QRectF(0, 0, 10, 10), QRectF(2, 2, 5, 5)));
    QVERIFY(!GMath::isRectangleInRectangle(QRectF(2, 2, 5, 5), QRectF(0, 0, 10, 10)));
    QCOMPARE(GMath::distanceBetweenPoints(QPointF(1, 1), QPointF(4, 5)), 5.0);
    // The numbers are added to the left, top, right and bottom edges, giving corners (-1, -2) and
    // (13, 14), hence 14 by 16.
    QCOMPARE(GMath::adjustRectangle(QRectF(0, 0, 10, 10), -1, -2, 3, 4), QRectF(-1, -2, 14, 16));
    QCOMPARE(GMath::intersectedRectangle(QRectF(0, 0, 10, 10), QRectF(5, 5, 10, 10)),
             QRectF(5, 5, 5, 5));
    QCOMPARE(GMath::uniteRectangles(QRectF(0, 0, 10, 10), QRectF(5, 5, 10, 10)),
             QRectF(0, 0, 15, 15));
    // The aspect ratio is kept: the width limits the factor to 0.5, so the height becomes 50.
    QCOMPARE(GMath::scaledSize(QSizeF(200, 100), QSizeF(100, 100)), QSizeF(100, 50));
    QCOMPARE(GMath::centerOf(QRectF(10, 20, 30, 40)), QPointF(25, 40));
}

void tst_UtilsMath::horizontalAdvanceIsWhole()
{
    QFont font;
    font.setPointSizeF(10.7);
    // The longest text is in the middle, so measuring just the first or the last line would give
    // too small a result.
    const QStringList lines = { QStringLiteral("INT."), QStringLiteral("INT. LIBRARY - NIGHT"),
                                QStringLiteral("EXT.") };
    const qreal advance = Utils::GMath::horizontalAdvance(lines, font);
    QVERIFY(advance > 0);
    QCOMPARE(advance, std::floor(advance));
    QCOMPARE(advance, qreal(QFontMetrics(font).horizontalAdvance(lines.at(1))));
    QCOMPARE(Utils::GMath::horizontalAdvance({}, font), 0.0);
}

void tst_UtilsMath::largestBoundingRect()
{
    QFont font;
    const QFontMetricsF metrics(font);
    QCOMPARE(Utils::GMath::largestBoundingRect({}, font), QRectF());
    // Empty strings must not enlarge the union or shift its origin.
    QCOMPARE(Utils::GMath::largestBoundingRect({ QString(), QString(), QStringLiteral("Scene") }, font),
             metrics.boundingRect(QStringLiteral("Scene")));
    QCOMPARE(Utils::GMath::largestBoundingRect({ QStringLiteral("ab"), QStringLiteral("abcdef") }, font),
             metrics.boundingRect(QStringLiteral("ab")).united(metrics.boundingRect(QStringLiteral("abcdef"))));
}

void tst_UtilsMath::secondsToTime_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QTime>("expected");
    QTest::newRow("one hour two minutes five seconds") << 3725 << QTime(1, 2, 5);
    QTest::newRow("zero") << 0 << QTime(0, 0, 0);
    QTest::newRow("negative") << -5 << QTime(0, 0, 0);
    QTest::newRow("last second of a day") << 86399 << QTime(23, 59, 59);
    // 86400 seconds would be 24:00:00, outside the range of QTime, so the result is invalid
    // instead of wrapping to midnight.
    QTest::newRow("a whole day is no time of day") << 86400 << QTime();
}

void tst_UtilsMath::secondsToTime()
{
    QFETCH(int, seconds);
    QFETCH(QTime, expected);
    const QTime time = Utils::TMath::secondsToTime(seconds);
    QCOMPARE(time.isValid(), expected.isValid());
    if (expected.isValid())
        QCOMPARE(time, expected);
}

void tst_UtilsMath::timeLengthString_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("expected");
    QTest::newRow("nothing") << QTime(0, 0, 0) << "0s";
    QTest::newRow("seconds") << QTime(0, 0, 45) << "45s";
    QTest::newRow("minutes") << QTime(0, 12, 0) << "12m";
    // The largest non-zero unit sets the suffix, and the part after the colon is padded to two
    // digits.
    QTest::newRow("minutes and seconds") << QTime(0, 3, 5) << "3:05m";
    QTest::newRow("hours") << QTime(2, 0, 0) << "2h";
    QTest::newRow("hours and minutes") << QTime(1, 7, 0) << "1:07h";
    QTest::newRow("ten and a half hours") << QTime(10, 30, 0) << "10:30h";
    QTest::newRow("hours, minutes and seconds") << QTime(1, 7, 9) << "1:07:09";
    // The zero minutes stay in as 00, because 1:30 would read as another length.
    QTest::newRow("hours and seconds") << QTime(1, 0, 30) << "1:00:30";
    QTest::newRow("invalid") << QTime() << "";
}

void tst_UtilsMath::timeLengthString()
{
    QFETCH(QTime, time);
    QFETCH(QString, expected);
    QCOMPARE(Utils::TMath::timeLengthString(time), expected);
}

void tst_UtilsMath::relativeTime_data()
{
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("expected");

    // A fixed current time, passed in with each row, keeps the results independent of the day the
    // test runs.
    const QDateTime now(QDate(2024, 3, 15), QTime(16, 30, 0));
    const QDate today = now.date();
    const auto daysAgo = [&](int days) { return QDateTime(today.addDays(-days), QTime(9, 0)); };

    QTest::newRow("invalid") << QDateTime() << now << "Unknown Time";
    QTest::newRow("30 seconds") << now.addSecs(-30) << now << "Less than a minute ago";
    QTest::newRow("59 seconds") << now.addSecs(-59) << now << "Less than a minute ago";
    // Minutes are rounded up: 61 / 60 becomes 2.
    QTest::newRow("61 seconds rounds up") << now.addSecs(-61) << now << "2m ago";
    QTest::newRow("one hour") << now.addSecs(-3600) << now << "1h 0m ago";
    // 7470 - 7200 leaves 270 seconds, or 4.5 minutes, rounded up to 5.
    QTest::newRow("two hours and a bit") << now.addSecs(-7470) << now << "2h 5m ago";
    QTest::newRow("yesterday afternoon")
            << QDateTime(today.addDays(-1), QTime(15, 5)) << now << "Yesterday @ 3:05 PM";
    // The two times are just 40 minutes apart, yet the change of date decides, ahead of the minute
    // wording.
    QTest::newRow("calendar days, not 24 hours")
            << QDateTime(QDate(2024, 3, 14), QTime(23, 50))
            << QDateTime(QDate(2024, 3, 15), QTime(0, 30)) << "Yesterday @ 11:50 PM";
    QTest::newRow("two days") << daysAgo(2) << now << "Day before yesterday @ 9:00 AM";
    QTest::newRow("three days") << daysAgo(3) << now << "3 days ago @ 9:00 AM";
    QTest::newRow("six days") << daysAgo(6) << now << "6 days ago @ 9:00 AM";
    // The weekday comes from the system locale, so the expected text is built from the same source
    // while the words around it stay literal.
    const QString weekday7 = QLocale::system().standaloneDayName(daysAgo(7).date().dayOfWeek());
    QTest::newRow("seven days") << daysAgo(7) << now << "Last week " + weekday7 + " @ 9:00 AM";
    const QString weekday13 = QLocale::system().standaloneDayName(daysAgo(13).date().dayOfWeek());
    QTest::newRow("thirteen days") << daysAgo(13) << now << "Last week " + weekday13 + " @ 9:00 AM";
    QTest::newRow("fourteen days") << daysAgo(14) << now << "Two weeks ago";
    QTest::newRow("twenty days") << daysAgo(20) << now << "Two weeks ago";
    QTest::newRow("twenty-one days") << daysAgo(21) << now << "Three weeks ago";
    QTest::newRow("twenty-eight days") << daysAgo(28) << now << "Little more than a month ago";
    QTest::newRow("fifty-nine days") << daysAgo(59) << now << "Little more than a month ago";
    QTest::newRow("sixty days") << daysAgo(60) << now << "More than two months ago";
    const QDateTime future = now.addSecs(3600);
    QTest::newRow("future") << future << now
                            << QLocale::system().toString(future, QLocale::LongFormat);
}

void tst_UtilsMath::relativeTime()
{
    QFETCH(QDateTime, when);
    QFETCH(QDateTime, now);
    QFETCH(QString, expected);
    QCOMPARE(Utils::TMath::relativeTime(when, now), expected);
}

void tst_UtilsMath::sleepIsBounded()
{
    bool fired = false;
    QTimer early;
    early.setSingleShot(true);
    // This flag shows that the wait keeps processing events instead of blocking the thread.
    connect(&early, &QTimer::timeout, this, [&fired] { fired = true; });
    early.start(50);

    // Qt delivers the timers that are due in the order they came due, however
    // late it gets round to them. The reference is armed from inside the wait,
    // after the wait's own timer: a wait of at most two seconds has its timer
    // delivered first, one of the full five seconds the reference's.
    QTimer reference;
    reference.setSingleShot(true);
    reference.setTimerType(Qt::PreciseTimer);
    reference.setInterval(4000);
    // The queued start runs in the event loop inside the wait. Starting the reference directly
    // would arm it before the wait's own timer and upset the order being tested.
    QMetaObject::invokeMethod(&reference, qOverload<>(&QTimer::start), Qt::QueuedConnection);
    TimerEventLog log;

    QElapsedTimer clock;
    clock.start();
    // Five seconds are requested but two are expected, so the lower bound below is 2000 less 5 %,
    // or 1900.
    Utils::TMath::sleep(5000);
    // A coarse timer may fire up to 5 % early.
    QVERIFY2(clock.elapsed() >= 1900, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(fired);
    // This timer is due after 50 ms, ahead of the others, so it has to go before the first entry
    // can tell the wait from the reference.
    log.receivers.removeAll(&early);
    QVERIFY(!log.receivers.isEmpty());
    QVERIFY(log.receivers.first() != &reference);
}

void tst_UtilsMath::sleepWithoutDelayProcessesEventsOnce_data()
{
    QTest::addColumn<int>("ms");
    QTest::newRow("zero") << 0;
    QTest::newRow("negative") << -1;
}

void tst_UtilsMath::sleepWithoutDelayProcessesEventsOnce()
{
    QFETCH(int, ms);
    // A call queued while the events are processed waits for the next round.
    bool ran = false;
    bool ranNext = false;
    QMetaObject::invokeMethod(
        this,
        [&] {
            ran = true;
            QMetaObject::invokeMethod(
                this, [&ranNext] { ranNext = true; }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    Utils::TMath::sleep(ms);
    QVERIFY(ran);
    QVERIFY(!ranNext);
    // Runs the event loop until the second call arrives, which shows that it was postponed and not
    // lost.
    QTRY_VERIFY_WITH_TIMEOUT(ranNext, 30000);
}

QTEST_MAIN(tst_UtilsMath)
#include "tst_utilsmath.moc"
