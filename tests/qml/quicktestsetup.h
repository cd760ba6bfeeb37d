#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

class QQmlEngine;

// What the QML tests need of the test program itself, as the singleton TestSupport of the
// module QueldaTest: the settings file as the native side sees it, and where pictures go.
class QuickTestSupport : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The value of key ("Group/key") in a fresh reading of the settings file.
    Q_INVOKABLE QVariant settingsValue(const QString &key) const;
    Q_INVOKABLE bool settingsContains(const QString &key) const;
    Q_INVOKABLE void setSettingsValue(const QString &key, const QVariant &value);
    // The path of fileName in the folder for pictures to review, which is made when missing.
    Q_INVOKABLE QString artefactPath(const QString &fileName) const;
    // Signs a person in as the program's current user; an empty address signs out.
    Q_INVOKABLE void signIn(const QString &email);
};

// Prepares the engine of a QML test as the program prepares its own.
class QuickTestSetup : public QObject
{
    Q_OBJECT

public slots:
    void qmlEngineAvailable(QQmlEngine *engine);
};
