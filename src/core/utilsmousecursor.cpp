/*
 * Sets the application's override cursor and reads or moves the pointer, with each cursor call
 * guarded by hasGui(). The item functions map the global position into the item's own coordinates.
 */
#include "utilsmousecursor.h"

#include "utilsinstance.h"

#include <QCursor>
#include <QGuiApplication>
#include <QQuickItem>

namespace Utils {

namespace {

// The cast also fails when there is no application object yet.
bool hasGui()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

} // namespace

MouseCursor::MouseCursor(QObject *parent) : QObject(parent) { }

MouseCursor *MouseCursor::create(QQmlEngine *, QJSEngine *)
{
    return processInstance<MouseCursor>();
}

void MouseCursor::setShape(Qt::CursorShape shape)
{
    if (hasGui())
        QGuiApplication::setOverrideCursor(QCursor(shape));
}

void MouseCursor::unsetShape()
{
    if (hasGui())
        QGuiApplication::restoreOverrideCursor();
}

bool MouseCursor::moveTo(const QPointF &globalPos)
{
    if (hasGui())
        QCursor::setPos(int(globalPos.x()), int(globalPos.y()));
    return true;
}

bool MouseCursor::isOverItem(QQuickItem *item)
{
    if (!item)
        return false;
    // Compares with the item's rectangle alone, so an item that is hidden or covered by another
    // still counts.
    return item->boundingRect().contains(item->mapFromGlobal(position()));
}

QPointF MouseCursor::position()
{
    return hasGui() ? QPointF(QCursor::pos()) : QPointF();
}

QPointF MouseCursor::itemPosition(QQuickItem *item)
{
    // A null item gives (0, 0), the same as a pointer at an item's origin.
    return item ? item->mapFromGlobal(position()) : QPointF();
}

} // namespace Utils

#include "moc_utilsmousecursor.cpp"
