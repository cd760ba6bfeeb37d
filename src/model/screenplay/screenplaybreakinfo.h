#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One break of a screenplay as the views list it (Screenplay::episodeInfoList):
// its index among the breaks of its kind, its number (index + 1), title,
// subtitle and an optional path.
class ScreenplayBreakInfo
{
    Q_GADGET
    QML_VALUE_TYPE(screenplayBreakInfo)

    Q_PROPERTY(int index MEMBER index)
    Q_PROPERTY(int number MEMBER number)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString subtitle MEMBER subtitle)
    Q_PROPERTY(QString path MEMBER path)

public:
    int index = -1;
    int number = -1;
    QString title;
    QString subtitle;
    QString path;

    bool operator==(const ScreenplayBreakInfo &other) const
    {
        return index == other.index && number == other.number && title == other.title
            && subtitle == other.subtitle && path == other.path;
    }
    bool operator!=(const ScreenplayBreakInfo &other) const { return !(*this == other); }
};
