#pragma once

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// A page that begins inside a scene: where in the scene's own text (as the
// scene editor shows it, 0 being the start of the first paragraph after the
// heading; -1 the heading itself) and the number of that page, from 1.
class ScenePageBreak
{
    Q_GADGET
    QML_VALUE_TYPE(queldaScenePageBreak)

    Q_PROPERTY(int cursorPosition MEMBER cursorPosition)
    Q_PROPERTY(int pageNumber MEMBER pageNumber)

public:
    ScenePageBreak() = default;
    ScenePageBreak(int position, int page)
        : cursorPosition(position)
        , pageNumber(page)
    {
    }

    int cursorPosition = -1;
    int pageNumber = -1;

    bool operator==(const ScenePageBreak &other) const
    {
        return cursorPosition == other.cursorPosition && pageNumber == other.pageNumber;
    }
    bool operator!=(const ScenePageBreak &other) const { return !(*this == other); }
};

Q_DECLARE_METATYPE(ScenePageBreak)
