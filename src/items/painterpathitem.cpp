#include "painterpathitem.h"

#include "core/painterpathtext.h"

PainterPathItem::PainterPathItem(QQuickItem *parent) : AbstractShapeItem(parent) { }

PainterPathItem::~PainterPathItem() = default;

void PainterPathItem::setPainterPath(PainterPath *value)
{
    if (m_painterPath == value)
        return;
    if (PainterPath *old = m_painterPath) {
        disconnect(old, &PainterPath::updated, this, &AbstractShapeItem::update);
        disconnect(this, &QQuickItem::widthChanged, old, &PainterPath::itemRectChanged);
        disconnect(this, &QQuickItem::heightChanged, old, &PainterPath::itemRectChanged);
    }
    m_painterPath = value;
    if (value) {
        value->setParent(this);
        connect(value, &PainterPath::updated, this, &AbstractShapeItem::update);
        connect(this, &QQuickItem::widthChanged, value, &PainterPath::itemRectChanged);
        connect(this, &QQuickItem::heightChanged, value, &PainterPath::itemRectChanged);
    }
    emit painterPathChanged();
    update();
}

void PainterPathItem::resetPainterPath()
{
    // Runs also when the object is destroyed elsewhere: the pointer is null already.
    m_painterPath = nullptr;
    emit painterPathChanged();
}

void PainterPathItem::setPath(const QPainterPath &value)
{
    if (m_path == value)
        return;
    m_path = value;
    emit pathChanged();
    update();
}

void PainterPathItem::setPathFromString(const QString &text)
{
    setPath(Utils::painterPathFromString(text));
}

QPainterPath PainterPathItem::shape() const
{
    // shape() runs on the GUI thread in the polish step, so building the
    // path object (and its notifications) here is safe.
    if (PainterPath *path = m_painterPath)
        return path->path();
    return m_path;
}
