#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// An item that draws nothing and, while active, takes every hover event over its rectangle,
// so that the window's hover delivery stops there instead of visiting each item under it.
// Placed in front of a view while its content pans or zooms, it spares the walk through
// every item in view that the window repeats at each frame the content moves under a
// resting pointer. Items under it are left as the pointer leaves them; once it turns
// inactive the next frame delivers hover to them again, without the pointer moving.
class HoverShield : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool active READ isActive WRITE setActive NOTIFY activeChanged)

public:
    explicit HoverShield(QQuickItem *parent = nullptr);
    ~HoverShield() override;

    bool isActive() const { return m_active; }
    void setActive(bool value);

signals:
    void activeChanged();

protected:
    void hoverEnterEvent(QHoverEvent *event) override;
    void hoverMoveEvent(QHoverEvent *event) override;
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *) override;

private:
    bool m_active = false;
};
