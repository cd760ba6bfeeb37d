#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// An in-memory key/value store for the user interface, lost when the process ends. Every
// instance works on the one process-wide map, and every instance announces every change.
// GUI thread only.
class Session : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit Session(QObject *parent = nullptr);
    ~Session() override;

    // Stores a valid value or removes the key for an invalid one; when that changes the
    // stored value, every instance emits changed(name, value).
    Q_INVOKABLE void set(const QString &name, const QVariant &value);
    // The stored value, or an invalid value.
    Q_INVOKABLE QVariant get(const QString &name) const;
    Q_INVOKABLE void unset(const QString &name);

signals:
    void changed(const QString &name, const QVariant &value);
};
