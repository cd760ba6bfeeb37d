/*
 * Collects path elements and turns them into one QPainterPath on demand. An append, a clear or an
 * element's updated() signal sets the dirty flag and emits updated() in turn; the next path() call
 * replays the enabled elements in list order and clears the flag. The static functions are
 * callbacks through which the QML engine works on the same list.
 */
#include "painterpath.h"

#include <QLineF>
#include <QQuickItem>

PainterPath::PainterPath(QObject *parent) : QObject(parent) { }

PainterPath::~PainterPath() = default;

QQmlListProperty<AbstractPathElement> PainterPath::elements()
{
    // The data pointer is null because the callbacks find their PainterPath through list->object.
    return QQmlListProperty<AbstractPathElement>(this, nullptr, &PainterPath::appendElementTo,
                                                 &PainterPath::elementCount,
                                                 &PainterPath::elementAt,
                                                 &PainterPath::clearElementsOf);
}

void PainterPath::appendElement(AbstractPathElement *element)
{
    if (!element)
        return;
    connect(element, &AbstractPathElement::updated, this, &PainterPath::markDirty);
    // The element now belongs to this object and is deleted with it while it stays its child.
    element->setParent(this);
    m_elements.append(element);
    m_dirty = true;
    emit dirtyChanged();
    emit updated();
    emit elementsChanged();
}

void PainterPath::clearElements()
{
    while (!m_elements.isEmpty()) {
        AbstractPathElement *element = m_elements.takeFirst();
        // Stops later edits of a removed element from marking this path dirty. The element is not
        // deleted here and keeps this object as its parent.
        disconnect(element, nullptr, this, nullptr);
    }
    m_dirty = true;
    emit dirtyChanged();
    emit updated();
    emit elementsChanged();
}

void PainterPath::appendElementTo(QQmlListProperty<AbstractPathElement> *list,
                                  AbstractPathElement *element)
{
    if (auto *path = qobject_cast<PainterPath *>(list->object))
        path->appendElement(element);
}

qsizetype PainterPath::elementCount(QQmlListProperty<AbstractPathElement> *list)
{
    auto *path = qobject_cast<PainterPath *>(list->object);
    return path ? path->m_elements.size() : 0;
}

AbstractPathElement *PainterPath::elementAt(QQmlListProperty<AbstractPathElement> *list,
                                            qsizetype index)
{
    auto *path = qobject_cast<PainterPath *>(list->object);
    if (!path || index < 0 || index >= path->m_elements.size())
        return nullptr;
    return path->m_elements.at(index);
}

void PainterPath::clearElementsOf(QQmlListProperty<AbstractPathElement> *list)
{
    if (auto *path = qobject_cast<PainterPath *>(list->object))
        path->clearElements();
}

QJsonObject PainterPath::itemRect() const
{
    // PainterPathItem::setPainterPath() makes the item the parent of this object, which is what
    // the cast relies on.
    const auto *item = qobject_cast<const QQuickItem *>(parent());
    const QRectF r = item ? item->boundingRect() : QRectF();
    const QPointF c = r.center();
    return QJsonObject{ { QStringLiteral("x"), r.x() },
                        { QStringLiteral("y"), r.y() },
                        { QStringLiteral("width"), r.width() },
                        { QStringLiteral("height"), r.height() },
                        { QStringLiteral("left"), r.left() },
                        { QStringLiteral("top"), r.top() },
                        { QStringLiteral("right"), r.right() },
                        { QStringLiteral("bottom"), r.bottom() },
                        { QStringLiteral("center"),
                          QJsonObject{ { QStringLiteral("x"), c.x() },
                                       { QStringLiteral("y"), c.y() } } } };
}

QPainterPath PainterPath::path()
{
    if (m_dirty) {
        // Elements add to the path they are given, so the build must start empty or the old shape
        // would remain under the new one.
        m_path = QPainterPath();
        for (AbstractPathElement *element : std::as_const(m_elements)) {
            if (element->isEnabled())
                element->apply(m_path);
        }
        // Cleared before the signal, so a handler that calls path() gets the finished path instead
        // of starting another build. updated() is not emitted, since it stands for a change of the
        // content, not for a build.
        m_dirty = false;
        emit dirtyChanged();
    }
    return m_path;
}

QPointF PainterPath::pointInLine(const QPointF &p1, const QPointF &p2, qreal t,
                                 bool absolute) const
{
    const QLineF line(p1, p2);
    if (absolute) {
        const qreal length = line.length();
        // From (0, 0) to (10, 0), a distance of 4 becomes the fraction 0.4, and 15 is held at 1,
        // the end point. A line of practically no length gives 1, which avoids dividing by zero.
        // Without absolute, t is not clamped: 1.5 lies beyond p2.
        t = qFuzzyIsNull(length) ? 1 : qBound(0.0, t / length, 1.0);
    }
    return line.pointAt(t);
}

QPointF PainterPath::pointInLine(const QPointF &p1, const QPointF &p2, qreal t) const
{
    return pointInLine(p1, p2, t, false);
}

QPointF PainterPath::pointAtPercent(qreal t) const
{
    return m_path.pointAtPercent(t);
}

qreal PainterPath::length() const
{
    return m_path.length();
}

void PainterPath::reset()
{
    // Keeps the elements and the last built path; only the next path() call replaces the latter.
    markDirty();
}

void PainterPath::markDirty()
{
    // The signals go out even when the flag was already set, so listeners hear of each change made
    // between two builds.
    m_dirty = true;
    emit dirtyChanged();
    emit updated();
}
