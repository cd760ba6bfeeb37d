#pragma once

#include <QApplication>
#include <QDateTime>
#include <QString>
#include <QUrl>
#include <QVersionNumber>
#include <QtQml/qqmlregistration.h>

#include <memory>

class ErrorReport;
class ProgressReport;
class QSettings;
class QScreen;
class QQuickItem;
class QQuickWindow;
Q_MOC_INCLUDE(<QQuickItem>)
Q_MOC_INCLUDE(<QQuickWindow>)

// The program's application object; exactly one exists per process, created by main().
// Owns the settings object of "settings.ini" in the data folder, its error and progress
// reports, and the notification manager.
class Application : public QApplication
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Use Quelda.app to access the only application instance.")

public:
    Application(int &argc, char **argv);
    ~Application() override;

    // The application object, or null when the running core application is not one.
    static Application *instance();

    // $HOME/.quelda, created when missing. Follows HOME at every call.
    static QString appDataFolder();

    // "settings.ini" inside appDataFolder(); usable before the application object exists.
    static QString settingsFilePath();

    // INI settings on settingsFilePath(); a child of the application.
    QSettings *settings() const { return m_settings; }

    // The settings of "settings.ini": the application's own while it exists on this thread,
    // else a settings object over the same file, kept alive by ownStore.
    static QSettings *settingsStore(std::unique_ptr<QSettings> &ownStore);

    // Key for the program's byte cipher (SimpleCrypt). Read from the setting
    // "Application/byteCipherKey" (hexadecimal text, "0x" prefix optional); the built-in
    // value when the setting is absent or does not parse to a non-zero number.
    static quint64 byteCipherKey(const QSettings *settings);

    // The web address stored under key in settings (the application's when null): an http or
    // https address with a host, else an empty URL. Outside addresses are settings, empty by
    // default, so that nothing is sent anywhere the user did not name.
    static QUrl webAddressSetting(const QString &key, const QSettings *settings = nullptr);
    // True for an http or https address with a host.
    static bool isWebAddress(const QUrl &url);
    quint64 byteCipherKey() const { return byteCipherKey(m_settings); }
    static constexpr quint64 defaultByteCipherKey = Q_UINT64_C(0x5d1e07b2c4a9f318);

    // The running program's version: the application version when it is set, else the
    // version the program was built as.
    static QVersionNumber version();
    // This installation's identity ("Installation/ClientID", a UUID text made and stored on
    // first use), since when it exists ("Installation/timestamp", stored on first use) and how
    // often the program was started ("Installation/launchCount", 0 when unknown).
    static QString installationId();
    static QDateTime installationTimestamp();
    static int launchCounter();

    Q_PROPERTY(int idealFontPointSize READ idealFontPointSize NOTIFY idealFontPointSizeChanged)
    int idealFontPointSize() const { return m_idealFontPointSize; }

    ErrorReport *errorReport() const { return m_errorReport; }
    ProgressReport *progressReport() const { return m_progressReport; }

    // Shows the file or folder in the desktop's file manager: a folder is opened, a file's
    // folder is opened (with the file selected where the desktop allows it). Then posts a
    // notification that stays until dismissed: "File available", or "Unable to show path."
    // when the path does not exist or could not be shown. Failures to start the file manager
    // go to the error report.
    void revealFileOnDesktop(const QString &path);

    // The screen of a window, of a widget's window or of a Quick item's window; null when
    // the object is none of these or has no screen yet.
    static QScreen *windowScreen(QObject *window);

    // Checks the spelling of every paragraph and text again, for example after the
    // words the checker accepts changed.
    Q_INVOKABLE void scheduleFreshSpellCheck();

    // True when the window's active focus item is item or lies inside it.
    Q_INVOKABLE static bool hasActiveFocus(QQuickWindow *window, QQuickItem *item);

signals:
    void idealFontPointSizeChanged();

private:
    void postNotification(const QString &title, const QString &text);

    QSettings *m_settings = nullptr;
    ErrorReport *m_errorReport = nullptr;
    ProgressReport *m_progressReport = nullptr;
    int m_idealFontPointSize = 10;
};
