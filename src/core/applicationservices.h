#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVersionNumber>

#include <memory>

class QQuickItem;
class QQuickWindow;
class QScreen;
class QSettings;

// What the code beneath the application shell needs of the running program: its data
// folder and settings, its version and installation, the byte cipher key, outside
// addresses, the main window, focus and font size. Everything here works without an
// application object (as in tests); the application fills in its settings object, font
// size and desktop services when it starts and withdraws them when it ends. GUI thread only,
// unless a function says otherwise.
class ApplicationServices : public QObject
{
    Q_OBJECT

public:
    // The process-wide instance, a child of the core application object.
    static ApplicationServices *instance();

    // $HOME/.quelda, created when missing. Follows HOME at every call. Any thread.
    static QString appDataFolder();
    // "settings.ini" inside appDataFolder(). Any thread.
    static QString settingsFilePath();
    // Makes the file readable and writable by its owner only, creating it empty when missing.
    // Settings writes keep the permissions of the file they replace. False when that failed.
    static bool restrictToOwner(const QString &filePath);

    // The application's settings object while one is filled in and lives on the calling
    // thread, else null.
    static QSettings *settings();
    void setSettings(QSettings *settings);

    // The settings of "settings.ini": the application's own while it exists on this thread,
    // else a settings object over the same file, kept alive by ownStore. Any thread.
    static QSettings *settingsStore(std::unique_ptr<QSettings> &ownStore);

    // Key for the program's byte cipher (SimpleCrypt). Read from the setting
    // "Application/byteCipherKey" (hexadecimal text, "0x" prefix optional); the built-in
    // value when the setting is absent or does not parse to a non-zero number.
    static quint64 byteCipherKey(const QSettings *settings);
    // The same from the settings of "settings.ini". Any thread.
    static quint64 byteCipherKey();
    static constexpr quint64 defaultByteCipherKey = Q_UINT64_C(0x5d1e07b2c4a9f318);

    // The web address stored under key in settings (settingsStore()'s when null): an http or
    // https address with a host, else an empty URL. Outside addresses are settings, empty by
    // default, so that nothing is sent anywhere the user did not name.
    static QUrl webAddressSetting(const QString &key, const QSettings *settings = nullptr);
    // True for an http or https address with a host.
    static bool isWebAddress(const QUrl &url);
    // The maker's web site, "Services/websiteUrl" of the settings.
    static QString websiteUrlSettingKey() { return QStringLiteral("Services/websiteUrl"); }

    // The running program's version: the one set, else the version the program was built as.
    static QVersionNumber version();
    // A null version stands for the built one.
    static void setVersion(const QVersionNumber &version);

    // This installation's identity ("Installation/ClientID", a UUID text made and stored on
    // first use), since when it exists ("Installation/timestamp", Qt's text date format,
    // stored on first use) and how often the program was started ("Installation/launchCount",
    // 0 when unknown).
    static QString installationId();
    static QDateTime installationTimestamp();
    static int launchCounter();

    // The interface font size in points; 10 until the application sets another.
    int idealFontPointSize() const { return m_idealFontPointSize; }
    void setIdealFontPointSize(int value);

    // The program's main window; null before it exists and after it is gone.
    static QQuickWindow *mainWindow();
    void setMainWindow(QQuickWindow *window);

    // The screen of a window, of a widget's window or of a Quick item's window; null when
    // the object is none of these or has no screen yet.
    static QScreen *windowScreen(QObject *window);
    // True when the window's active focus item is item or lies inside it.
    static bool hasActiveFocus(QQuickWindow *window, QQuickItem *item);

    // Asks the application to show the file or folder in the desktop's file manager; nothing
    // happens without one.
    void revealFileOnDesktop(const QString &path);
    // Asks the application to tell the user that the file at path was just written, and where.
    void announceSavedFile(const QString &path);

signals:
    void idealFontPointSizeChanged();
    void revealFileRequested(const QString &path);
    void savedFileAnnounced(const QString &path);

private:
    explicit ApplicationServices(QObject *parent);

    QPointer<QSettings> m_settings;
    QPointer<QQuickWindow> m_mainWindow;
    int m_idealFontPointSize = 10;
};
