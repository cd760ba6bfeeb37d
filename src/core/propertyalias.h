#pragma once

#include "core/qobjectproperty.h"

#include <QByteArray>
#include <QMetaObject>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// Exposes one property of another object as its own value: reading gives the source's
// property, writing sets it, and the source's notify signal (when it has one) becomes
// valueChanged. GUI thread only.
class PropertyAlias : public QObject
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit PropertyAlias(QObject *parent = nullptr);
    ~PropertyAlias() override;

    Q_PROPERTY(QObject *sourceObject READ sourceObject WRITE setSourceObject NOTIFY
            sourceObjectChanged)
    void setSourceObject(QObject *value);
    QObject *sourceObject() const { return m_sourceObject; }

    Q_PROPERTY(QByteArray sourceProperty READ sourceProperty WRITE setSourceProperty NOTIFY
            sourcePropertyChanged)
    void setSourceProperty(const QByteArray &value);
    QByteArray sourceProperty() const { return m_sourceProperty; }

    // Invalid without a source object or property name.
    Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY valueChanged)
    void setValue(const QVariant &value);
    QVariant value() const;

signals:
    void sourceObjectChanged();
    void sourcePropertyChanged();
    void valueChanged();

private:
    void bind();

    QByteArray m_sourceProperty;
    QObjectProperty<QObject> m_sourceObject { this, "sourceObject" };
    QMetaObject::Connection m_connection;
    bool m_hasSource = false; // still true while a destroyed source is being reset
};
