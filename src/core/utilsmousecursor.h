#pragma once

#include <QObject>
#include <QPointF>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;
class QQuickItem;
Q_MOC_INCLUDE(<QQuickItem>)

namespace Utils {

// Override cursor shapes and the pointer's position. GUI thread only; without a GUI
// application the calls do nothing and positions are (0, 0).
class MouseCursor : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(MouseCursor)
    QML_SINGLETON

public:
    explicit MouseCursor(QObject *parent = nullptr);
    static MouseCursor *create(QQmlEngine *, QJSEngine *);

    // Pushes one level of application override cursor; callers pair it with unsetShape().
    Q_INVOKABLE static void setShape(Qt::CursorShape shape);
    Q_INVOKABLE static void unsetShape();

    // Moves the pointer to a screen position (truncated to whole pixels); always true.
    Q_INVOKABLE static bool moveTo(const QPointF &globalPos);

    Q_INVOKABLE static bool isOverItem(QQuickItem *item);
    Q_INVOKABLE static QPointF position();
    Q_INVOKABLE static QPointF itemPosition(QQuickItem *item);
};

} // namespace Utils
