#pragma once

#include "../languages/fakekeyboardlayoutbackend.h"

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QVariant>

class QQmlEngine;

// What the action tests need of the test program: the addresses handed to the desktop
// instead of a browser, the operating system's input language, and the settings file as
// the native side reads it. The singleton OptionTest of the module QueldaOptionTest.
class OptionActionsTestSupport : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList openedUrls READ openedUrls NOTIFY openedUrlsChanged)

public:
    explicit OptionActionsTestSupport(FakeKeyboardLayoutBackend *layouts, QObject *parent = nullptr);

    QStringList openedUrls() const { return m_openedUrls; }
    Q_INVOKABLE void clearOpenedUrls();

    // Makes the system switch its input language to the layout with this id.
    Q_INVOKABLE void switchSystemLayout(const QString &id);

    Q_INVOKABLE QVariant settingsValue(const QString &key) const;
    // The path of fileName in the folder for pictures to review, which is made when missing.
    Q_INVOKABLE QString artefactPath(const QString &fileName) const;

public slots:
    // Receives every address the program asks the desktop to open.
    void openUrl(const QUrl &url);

signals:
    void openedUrlsChanged();

private:
    FakeKeyboardLayoutBackend *m_layouts = nullptr;
    QStringList m_openedUrls;
};

// Prepares the engine of each test file as the program prepares its own.
class OptionActionsTestSetup : public QObject
{
    Q_OBJECT

public slots:
    void qmlEngineAvailable(QQmlEngine *engine);
};
