#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

// Attached to an item: reports a context-menu request on it (the context-menu key or a
// right mouse press) through popup(), with the cursor position in item coordinates, and
// consumes that event. In the global mode the filter sits on the application object and
// reacts to requests anywhere inside the item's rectangle. GUI thread only.
class ContextMenuEvent : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Use as attached property.")
    QML_ATTACHED(ContextMenuEvent)

public:
    enum Mode { GlobalEventFilterMode = 0, ItemEventFilterMode = 1 };
    Q_ENUM(Mode)

    explicit ContextMenuEvent(QObject *parent = nullptr);
    ~ContextMenuEvent() override;

    static ContextMenuEvent *qmlAttachedProperties(QObject *object);

    Q_PROPERTY(bool active READ isActive WRITE setActive NOTIFY activeChanged)
    void setActive(bool value);
    bool isActive() const { return m_active; }

    Q_PROPERTY(Mode mode READ mode WRITE setMode NOTIFY modeChanged)
    void setMode(Mode value);
    Mode mode() const { return m_mode; }

    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void activeChanged();
    void modeChanged();
    void popup(const QPointF &mouse);

private:
    void install(bool on);

    bool m_active = true;
    QPointer<QQuickItem> m_item;
    Mode m_mode = ItemEventFilterMode;
    QPointer<QObject> m_filterTarget;
};
