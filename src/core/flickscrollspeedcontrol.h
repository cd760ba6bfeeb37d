/*
 * Exposes two default speeds and three factors to QML, and combines them into the two values
 * written to one Flickable. The general factor serves both values, and each of the other two
 * replaces it for one of them. The property setters and the event filter all lead to apply(), so a
 * binding may set the properties in whatever order.
 */
#pragma once

#include "core/qobjectproperty.h"

#include <QObject>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// Attached to a Flickable: scales its flick velocity and deceleration by the user's factor,
// and makes wheel scrolling stop at once (a very high deceleration while wheel events
// arrive). Factors below 0 are unset and fall back to factor. GUI thread only.
class FlickScrollSpeedControl : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Use as attached property.")
    QML_ATTACHED(FlickScrollSpeedControl)

public:
    explicit FlickScrollSpeedControl(QObject *parent = nullptr);
    ~FlickScrollSpeedControl() override;

    // Called by the QML engine when an object first uses the attached property. For a Flickable it
    // also sets the bounds properties and takes the object as flickable.
    static FlickScrollSpeedControl *qmlAttachedProperties(QObject *object);

    Q_PROPERTY(QQuickItem *flickable READ flickable WRITE setFlickable NOTIFY flickableChanged)
    void setFlickable(QQuickItem *value);
    QQuickItem *flickable() const { return m_flickable; }

    // In pixels per second squared, the unit of Flickable's own property; a higher value stops a
    // flick sooner.
    Q_PROPERTY(qreal defaultFlickDeceleration READ defaultFlickDeceleration WRITE
            setDefaultFlickDeceleration NOTIFY defaultFlickDecelerationChanged)
    void setDefaultFlickDeceleration(qreal value);
    qreal defaultFlickDeceleration() const { return m_defaultFlickDeceleration; }

    Q_PROPERTY(qreal defaultMaximumVelocity READ defaultMaximumVelocity WRITE
            setDefaultMaximumVelocity NOTIFY defaultMaximumVelocityChanged)
    void setDefaultMaximumVelocity(qreal value);
    qreal defaultMaximumVelocity() const { return m_defaultMaximumVelocity; }

    // A value of 0 counts as set and gives a deceleration of 0; only values below 0 fall back to
    // factor.
    Q_PROPERTY(qreal flickDecelerationFactor READ flickDecelerationFactor WRITE
            setFlickDecelerationFactor NOTIFY flickDecelerationFactorChanged)
    void setFlickDecelerationFactor(qreal value);
    qreal flickDecelerationFactor() const { return m_flickDecelerationFactor; }

    Q_PROPERTY(qreal maximumVelocityFactor READ maximumVelocityFactor WRITE
            setMaximumVelocityFactor NOTIFY maximumVelocityFactorChanged)
    void setMaximumVelocityFactor(qreal value);
    qreal maximumVelocityFactor() const { return m_maximumVelocityFactor; }

    Q_PROPERTY(qreal factor READ factor WRITE setFactor NOTIFY factorChanged)
    void setFactor(qreal value);
    qreal factor() const { return m_factor; }

    // Returns false for whatever event it sees, so the item still gets it.
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void flickableChanged();
    void defaultFlickDecelerationChanged();
    void defaultMaximumVelocityChanged();
    void flickDecelerationFactorChanged();
    void maximumVelocityFactorChanged();
    void factorChanged();

private:
    // Does nothing without a flickable; the stored values are then written once one is set.
    void apply();

    QObjectProperty<QQuickItem> m_flickable { this, "flickable" };
    qreal m_defaultMaximumVelocity = 2500;
    qreal m_defaultFlickDeceleration = 1500;
    qreal m_factor = 1.0;
    qreal m_maximumVelocityFactor = -1;
    qreal m_flickDecelerationFactor = -1;
    // True from a wheel event until the next event of another kind reaches the item.
    bool m_wheelActive = false;
};
