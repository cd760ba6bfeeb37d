#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QQuickWindow;

// An item that draws nothing and, while active, hands each wheel event over its rectangle
// straight to target, in the target's coordinates, unless another item is shown in front of
// it at that point (a popup, a dialog, a panel laid over the view). Before it delivers a
// wheel event the window gathers every item under the pointer, hundreds of cards in a
// zoomed-out canvas; placed in front of a view that zooms under the wheel and turned active
// while the view moves, the shield spares that walk at each step of a zoom after the first.
// An event the target leaves unaccepted goes on to the window as usual. GUI thread only.
class WheelShield : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool active READ isActive WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(QQuickItem *target READ target WRITE setTarget NOTIFY targetChanged)

public:
    explicit WheelShield(QQuickItem *parent = nullptr);
    ~WheelShield() override;

    bool isActive() const { return m_active; }
    void setActive(bool value);

    QQuickItem *target() const { return m_target; }
    void setTarget(QQuickItem *value);

    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void activeChanged();
    void targetChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void watch(QQuickWindow *window);
    bool coveredAt(const QPointF &scenePosition) const;

    bool m_active = false;
    QPointer<QQuickItem> m_target;
    QPointer<QQuickWindow> m_window;
};
