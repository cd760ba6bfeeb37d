#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace Utils {

// The user's persistent environment variables. Windows keeps them in the registry
// (HKEY_CURRENT_USER\Environment); elsewhere they live in "environment.ini" in the program's
// data folder. Changes also apply to the running process's own environment.
class SystemEnvironment : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(SystemEnvironment)
    QML_SINGLETON

public:
    explicit SystemEnvironment(QObject *parent = nullptr);
    static SystemEnvironment *create(QQmlEngine *, QJSEngine *);

    // Where the persistent environment is kept (a settings path, in its native format).
    static QString storePath();

    Q_INVOKABLE static void set(const QString &key, const QVariant &value);
    Q_INVOKABLE static void remove(const QString &key);

    // The stored value of key, or fallback; the process environment is not consulted.
    Q_INVOKABLE static QVariant get(const QString &key, const QVariant &fallback);
    Q_INVOKABLE static QVariant get(const QString &key) { return get(key, QVariant()); }
};

} // namespace Utils
