/*
 * Turns times and dates into short texts and offers a wait that keeps the event loop running. The
 * phrases of relativeTime() depend on calendar days first and on elapsed minutes only within the
 * same day; the one-argument form just supplies the current time.
 */
#include "utilstmath.h"

#include "utilsinstance.h"

#include <QEventLoop>
#include <QLocale>
#include <QTimer>

namespace Utils {

TMath::TMath(QObject *parent) : QObject(parent) { }

TMath *TMath::create(QQmlEngine *, QJSEngine *)
{
    return processInstance<TMath>();
}

void TMath::sleep(int ms)
{
    if (ms <= 0) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return;
    }

    QEventLoop loop;
    // A wait of 5000 is cut to 2000. With loop as the context object, the timer cannot fire into a
    // loop that is gone.
    QTimer::singleShot(qMin(ms, 2000), &loop, &QEventLoop::quit);
    // User input is held back during the wait, not lost: it is delivered once events are processed
    // without this flag.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

QTime TMath::secondsToTime(int nrSeconds)
{
    if (nrSeconds <= 0)
        return QTime(0, 0, 0);
    // 3725 seconds give 3725 / 3600 = 1, 125 / 60 = 2 and 5, so 01:02:05.
    return QTime(nrSeconds / 3600, (nrSeconds % 3600) / 60, nrSeconds % 60);
}

QString TMath::relativeTime(const QDateTime &dt)
{
    return relativeTime(dt, QDateTime::currentDateTime());
}

QString TMath::relativeTime(const QDateTime &dt, const QDateTime &now)
{
    if (!dt.isValid())
        return QStringLiteral("Unknown Time");

    // Both times must be in the same zone before their calendar dates are compared.
    const QDateTime when = dt.toLocalTime();
    const QDateTime current = now.toLocalTime();

    if (when > current)
        return QLocale::system().toString(when, QLocale::LongFormat);

    if (when.date() == current.date()) {
        const int seconds = when.time().secsTo(current.time());
        if (seconds <= 59)
            return QStringLiteral("Less than a minute ago");
        // Rounds up to whole minutes: 61 seconds read "2m ago", and 3541 seconds already make 60
        // minutes, so "1h 0m ago".
        const int minutes = (seconds + 59) / 60;
        if (minutes >= 60)
            return QStringLiteral("%1h %2m ago").arg(minutes / 60).arg(minutes % 60);
        return QStringLiteral("%1m ago").arg(minutes);
    }

    // Counts midnights passed, not spans of 24 hours: 23:50 seen at 00:10 is "Yesterday". It is at
    // least 1 here, as later times and equal dates have returned above.
    const qint64 days = when.date().daysTo(current.date());
    const QString time = when.time().toString(QStringLiteral("h:mm A"));

    if (days == 1)
        return QStringLiteral("Yesterday @ ") + time;
    if (days == 2)
        return QStringLiteral("Day before yesterday @ ") + time;
    if (days <= 6)
        return QStringLiteral("%1 days ago @ %2").arg(days).arg(time);
    if (days <= 13) {
        const QString weekday =
                QLocale::system().standaloneDayName(when.date().dayOfWeek(), QLocale::LongFormat);
        return QStringLiteral("Last week ") + weekday + QStringLiteral(" @ ") + time;
    }
    // The limits rise, so each check needs only its upper end: 14 to 20 days end here, 28 to 59 at
    // the last check.
    if (days <= 20)
        return QStringLiteral("Two weeks ago");
    if (days <= 27)
        return QStringLiteral("Three weeks ago");
    if (days <= 59)
        return QStringLiteral("Little more than a month ago");
    return QStringLiteral("More than two months ago");
}

// A zero seconds field is left out, and the unit letter belongs to the first number: 0:03:05 gives
// "3:05m", 1:07:00 gives "1:07h". With all three fields needed there is no letter.
QString TMath::timeLengthString(const QTime &time)
{
    if (!time.isValid())
        return QString();

    const int h = time.hour();
    const int m = time.minute();
    const int s = time.second();
    const auto twoDigits = [](int value) {
        return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
    };

    if (h == 0) {
        if (m == 0)
            return QStringLiteral("%1s").arg(s);
        if (s == 0)
            return QStringLiteral("%1m").arg(m);
        return QStringLiteral("%1:%2m").arg(m).arg(twoDigits(s));
    }
    if (s == 0) {
        if (m == 0)
            return QStringLiteral("%1h").arg(h);
        return QStringLiteral("%1:%2h").arg(h).arg(twoDigits(m));
    }
    return QStringLiteral("%1:%2:%3").arg(h).arg(twoDigits(m), twoDigits(s));
}

QString TMath::timeToString(const QTime &time)
{
    // Asks for the system's locale, so QLocale::setDefault() does not affect the text.
    const QLocale locale = QLocale::system();
    return locale.toString(time, locale.timeFormat(QLocale::ShortFormat));
}

QString TMath::dateToString(const QDate &date)
{
    const QLocale locale = QLocale::system();
    return locale.toString(date, locale.dateFormat(QLocale::ShortFormat));
}

QString TMath::dateTimeToString(const QDateTime &dateTime)
{
    const QLocale locale = QLocale::system();
    return locale.toString(dateTime, locale.dateTimeFormat(QLocale::ShortFormat));
}

} // namespace Utils

#include "moc_utilstmath.cpp"
