#pragma once

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTime>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace Utils {

// Time and date texts, seconds as a time of day, and a bounded wait.
class TMath : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(TMath)
    QML_SINGLETON

public:
    explicit TMath(QObject *parent = nullptr);
    static TMath *create(QQmlEngine *, QJSEngine *);

    // Waits at most 2000 ms while processing events other than user input; callers must
    // expect re-entrant calls meanwhile. ms <= 0 processes pending events once.
    Q_INVOKABLE static void sleep(int ms);

    // 00:00:00 for nrSeconds <= 0; from 86400 on the result is an invalid time.
    Q_INVOKABLE static QTime secondsToTime(int nrSeconds);

    // How long ago dt was, as a phrase such as "5m ago" or "Yesterday @ 3:05 PM".
    Q_INVOKABLE static QString relativeTime(const QDateTime &dt);
    // The same, measured from now instead of the current time; both are taken as local time.
    static QString relativeTime(const QDateTime &dt, const QDateTime &now);

    // Compact length of time: "0s", "45s", "12m", "3:05m", "2h", "1:07h", "1:07:09".
    Q_INVOKABLE static QString timeLengthString(const QTime &time);

    // Short formats of the system locale.
    Q_INVOKABLE static QString timeToString(const QTime &time);
    Q_INVOKABLE static QString dateToString(const QDate &date);
    Q_INVOKABLE static QString dateTimeToString(const QDateTime &dateTime);
};

} // namespace Utils
