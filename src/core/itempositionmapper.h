#pragma once

#include "core/qobjectproperty.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QQuickItem>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

// Keeps position, given in the coordinates of from, mapped into the coordinates of to while
// either item or any of their ancestors moves, turns, scales or is reparented. The mapping
// runs on the next event-loop pass after such a change; a change of position alone waits for
// the next movement. (0,0) while either item is missing. GUI thread only.
class ItemPositionMapper : public QObject
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit ItemPositionMapper(QObject *parent = nullptr);
    ~ItemPositionMapper() override;

    Q_PROPERTY(QPointF position READ position WRITE setPosition NOTIFY positionChanged)
    void setPosition(const QPointF &value);
    QPointF position() const { return m_position; }

    Q_PROPERTY(QQuickItem *from READ from WRITE setFrom NOTIFY fromChanged)
    void setFrom(QQuickItem *value);
    QQuickItem *from() const { return m_from; }

    Q_PROPERTY(QQuickItem *to READ to WRITE setTo NOTIFY toChanged)
    void setTo(QQuickItem *value);
    QQuickItem *to() const { return m_to; }

    Q_PROPERTY(QPointF mappedPosition READ mappedPosition NOTIFY mappedPositionChanged)
    QPointF mappedPosition() const { return m_mappedPosition; }

signals:
    void positionChanged();
    void fromChanged();
    void toChanged();
    void mappedPositionChanged();

private slots:
    void trackedObjectDestroyed(QObject *object);

private:
    void track(QList<QQuickItem *> &chain, QQuickItem *item);
    void map();

    QObjectProperty<QQuickItem> m_to { this, "to" };
    QObjectProperty<QQuickItem> m_from { this, "from" };
    QList<QQuickItem *> m_toChain;
    QList<QQuickItem *> m_fromChain;
    QPointF m_position;
    QPointF m_mappedPosition;
    QTimer m_mapTimer;
};
