#pragma once

#include "core/applicationservices.h"

#include <QApplication>
#include <QDateTime>
#include <QFont>
#include <QFuture>
#include <QJsonObject>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVersionNumber>
#include <QtQml/qqmlregistration.h>

#include <memory>

class AutoUpdate;
class ErrorReport;
class Forms;
class ProgressReport;
class QSettings;
class QScreen;
class StyleHints;
class QQuickItem;
class QQuickWindow;
class QWindow;
Q_MOC_INCLUDE(<QQuickItem>)
Q_MOC_INCLUDE(<QQuickWindow>)
Q_MOC_INCLUDE(<QWindow>)
Q_MOC_INCLUDE("app/stylehints.h")
Q_MOC_INCLUDE("app/autoupdate.h")
Q_MOC_INCLUDE("model/notebook/forms.h")

// The program's application object; exactly one exists per process, created by main() with
// the program's version. Owns the settings object of "settings.ini" in the data folder, its
// error and progress reports, and the notification manager. On construction it fills the
// settings' "Installation" group, migrates settings written by earlier versions, chooses the
// ideal interface font size, the OpenGL sample count, the rendering path and the Quick
// Controls style.
class Application : public QApplication
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Use Quelda.app to access the only application instance.")

public:
    // A null version stands for the version the program was built as.
    Application(int &argc, char **argv, const QVersionNumber &version = QVersionNumber());
    ~Application() override;

    // The application object, or null when the running core application is not one.
    static Application *instance();

    // $HOME/.quelda, created when missing. Follows HOME at every call.
    static QString appDataFolder();

    // "settings.ini" inside appDataFolder(); usable before the application object exists.
    static QString settingsFilePath();
    // Makes the file readable and writable by its owner only, creating it empty when missing.
    // Settings writes keep the permissions of the file they replace. False when that failed.
    static bool restrictToOwner(const QString &filePath);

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
    static constexpr quint64 defaultByteCipherKey = ApplicationServices::defaultByteCipherKey;

    // The running program's version: the one given to the application object, else (before
    // one exists, or when it was given none) the version the program was built as. Never
    // parsed from the application version text, which is meant for people.
    Q_PROPERTY(QVersionNumber version READ version CONSTANT)
    static QVersionNumber version();
    // Sets what version() returns; a null version stands for the built one. The constructor
    // calls it; tests of output that depends on the version call it too.
    static void setVersion(const QVersionNumber &version);
    Q_PROPERTY(QVersionNumber versionNumber READ version CONSTANT)
    Q_PROPERTY(QString versionAsString READ versionAsString CONSTANT)
    static QString versionAsString() { return version().toString(); }
    // The release type of the build; empty for a final release.
    Q_PROPERTY(QString versionType READ versionType CONSTANT)
    static QString versionType() { return QString(); }
    // The maker's web site, "Services/websiteUrl" of the settings; empty (the default) when
    // there is none.
    Q_PROPERTY(QString websiteUrl READ websiteUrl CONSTANT)
    QString websiteUrl() const;
    static QString websiteUrlSettingKey() { return ApplicationServices::websiteUrlSettingKey(); }
    // The invitation to the users' community chat, "Services/communityInviteUrl" of the
    // settings: an http or https address, else empty (the default).
    Q_PROPERTY(QString communityInviteUrl READ communityInviteUrl CONSTANT)
    QString communityInviteUrl() const;
    static QString communityInviteUrlSettingKey()
    {
        return QStringLiteral("Services/communityInviteUrl");
    }
    Q_PROPERTY(bool fossBuild READ isFossBuild CONSTANT)
    static bool isFossBuild() { return false; }
    // "yyMMdd-hhmmss" of when this program was compiled.
    Q_PROPERTY(QString buildTimestamp READ buildTimestamp CONSTANT)
    static QString buildTimestamp();

    // This installation's identity ("Installation/ClientID", a UUID text made and stored on
    // first use), since when it exists ("Installation/timestamp", Qt's text date format,
    // stored on first use) and how often the program was started ("Installation/launchCount",
    // 0 when unknown; it counts the current start).
    static QString installationId();
    static QDateTime installationTimestamp();
    Q_PROPERTY(int launchCounter READ launchCounter CONSTANT)
    static int launchCounter();

    // Writes what a fresh installation lacks into settings' "Installation" group and counts
    // this start.
    static void fillInstallationSettings(QSettings *settings);
    // Applies the settings changes that depend on the version run before (the stored
    // "Installation/version"; none on a fresh installation), then stores current as that
    // version.
    static void migrateSettings(QSettings *settings, const QVersionNumber &current);

    // Press-and-hold and cursor times, and the colour scheme that the user interface sets.
    Q_PROPERTY(StyleHints *styleHints READ styleHints CONSTANT)
    StyleHints *styleHints();
    Q_PROPERTY(int appState READ appState NOTIFY appStateChanged)
    int appState() const;
    Q_PROPERTY(double devicePixelRatio READ devicePixelRatio CONSTANT)
    double devicePixelRatio() const;
    Q_PROPERTY(QFont font READ applicationFont NOTIFY applicationFontChanged)
    static QFont applicationFont() { return QApplication::font(); }

    // The user's interface font size, 0 when none was chosen; stored as
    // "Application/customFontPointSize". Values outside 0..99 are ignored.
    Q_PROPERTY(int customFontPointSize READ customFontPointSize WRITE setCustomFontPointSize NOTIFY
            customFontPointSizeChanged)
    void setCustomFontPointSize(int value);
    int customFontPointSize() const { return m_customFontPointSize; }
    // The writer's own e-mail address, as given in the settings and stored trimmed as
    // "Application/userEmail"; never sent anywhere. The current user (CurrentUser::instance())
    // follows it from construction on: the address when it is one, else nobody.
    Q_PROPERTY(QString userEmail READ userEmail WRITE setUserEmail NOTIFY userEmailChanged)
    void setUserEmail(const QString &value);
    QString userEmail() const { return m_userEmail; }
    // Whether userEmail is an address and so names the current user.
    Q_PROPERTY(bool userEmailUsable READ isUserEmailUsable NOTIFY userEmailChanged)
    bool isUserEmailUsable() const;
    static QString userEmailSettingKey();

    // The custom size when one was chosen, else 10.
    Q_PROPERTY(int idealFontPointSize READ idealFontPointSize NOTIFY idealFontPointSizeChanged)
    int idealFontPointSize() const { return m_idealFontPointSize; }

    Q_PROPERTY(QString baseWindowTitle READ baseWindowTitle WRITE setBaseWindowTitle NOTIFY
            baseWindowTitleChanged)
    void setBaseWindowTitle(const QString &value);
    QString baseWindowTitle() const { return m_baseWindowTitle; }

    // The Quick Controls styles offered, best first; "Basic" is always the last.
    Q_PROPERTY(QStringList availableThemes READ availableThemes CONSTANT)
    static QStringList availableThemes();
    // The style for a stored "Application/uiTheme": itself when offered, else the first one
    // offered; "Basic" whenever the software renderer draws.
    static QString chooseTheme(const QString &storedTheme, bool softwareRenderer);
    // The style chosen at construction.
    Q_PROPERTY(QString theme READ theme CONSTANT)
    QString theme() const { return m_theme; }
    Q_PROPERTY(bool usingGpuAcceleratedTheme READ usingGpuAcceleratedTheme CONSTANT)
    bool usingGpuAcceleratedTheme() const;
    // Whether Qt Quick draws in software (chosen at construction).
    bool usesSoftwareRenderer() const { return m_softwareRenderer; }

    // The OpenGL sample count asked for by the value of "QUELDA_OPENGL_MULTISAMPLING":
    // "FULL" 4, "EXTREME" 8, "HALF" 2 (any case, blanks around ignored), else -1 (the
    // platform's default).
    static int multisamplingSamples(const QString &environmentValue);

    // The update notice; reading it first starts the update checks.
    Q_PROPERTY(AutoUpdate *autoUpdate READ autoUpdate CONSTANT)
    static AutoUpdate *autoUpdate();
    Q_PROPERTY(Forms *forms READ forms CONSTANT)
    static Forms *forms();

    ErrorReport *errorReport() const { return m_errorReport; }
    ProgressReport *progressReport() const { return m_progressReport; }

    // {"families": [...], "standardSizes": [...]} of the font database, computed once per
    // process (the first call on the GUI thread shows the wait cursor meanwhile).
    Q_INVOKABLE static QJsonObject systemFontInfo();
    // Fills systemFontInfo()'s cache on the thread pool, so that the settings pages open
    // without a pause. Started by the program once nothing changes its environment any more:
    // fonts are looked up with the environment read, which a change on another thread (a test
    // framework's start, for one) may pull away from under the reader.
    void warmUpFontInfo();

    // Shows the file or folder in the desktop's file manager: a folder is opened, a file's
    // folder is opened. Then posts a notification that stays until dismissed: "File
    // available", or "Unable to show path." when the path does not exist. A file manager that
    // cannot be opened goes to the error report, without a notification.
    void revealFileOnDesktop(const QString &path);
    // Tells that the file at path was just written: opens its folder in the file manager, as
    // revealFileOnDesktop() does, and posts a notification "File saved" naming the file and
    // its folder that closes by itself after a few seconds. While a file manager opens, the
    // notification offers "Show in Folder" to open the folder again; without one it only
    // tells where the file is, and nothing goes to the error report.
    void announceSavedFile(const QString &path);
    // The path as the desktop sees it; programs of this platform see the same paths.
    static QString packageRedirectedPath(const QString &path) { return path; }

    // Window geometry, stored as "<group>/windowGeometry": "x y width height" of a normal
    // window, else "Maximized". Restoring places the window within the available screen area
    // (at least 10, 50, 1366 x 700), centres it when it lies off screen and maximises it
    // (100 ms later) when it does not fit or nothing usable is stored. "--windowGeometry x y w
    // h" on the command line places it exactly; "--geodelta n" (0 to 100) shifts the stored
    // geometry. False when the window was maximised for want of a usable geometry.
    Q_INVOKABLE void saveWindowGeometry(QWindow *window, const QString &group);
    Q_INVOKABLE bool restoreWindowGeometry(QWindow *window, const QString &group);

    // Where restoring puts a window, from the stored value, the command line and the screen's
    // available area: a geometry, or maximise; restored is what restoreWindowGeometry returns.
    struct WindowPlacement
    {
        QRect geometry;
        bool maximize = false;
        bool restored = false;
    };
    static WindowPlacement windowPlacement(
            const QString &stored, const QStringList &arguments, const QRect &available);

    // Starts another instance of the program, 30 pixels down and right of window (or of the
    // stored geometry without one), opening filePath when it names an existing file,
    // anonymously when asked.
    Q_INVOKABLE void startNewInstance(QWindow *window, const QString &filePath, bool anonymously);
    Q_INVOKABLE void launchNewInstance(QWindow *window);
    Q_INVOKABLE void launchNewInstanceAndOpen(QWindow *window, const QString &filePath);
    Q_INVOKABLE void launchNewInstanceAndOpenAnonymously(QWindow *window, const QString &filePath);
    // The command line of such an instance, without the program.
    static QStringList newInstanceArguments(
            const QWindow *window, const QString &filePath, bool anonymously);

    // Opens the document after "--openAnonymously" on the command line as a new, unnamed
    // document; false when there is none or it does not exist.
    Q_INVOKABLE bool maybeOpenAnonymously();
    static QString anonymousFileFromArguments(const QStringList &arguments);

    // Full screen and back to how the window was before (maximised or normal).
    Q_INVOKABLE void toggleFullscreen(QWindow *window);

    // The screen of a window, of a widget's window or of a Quick item's window; null when
    // the object is none of these or has no screen yet.
    Q_INVOKABLE static QScreen *windowScreen(QObject *window);

    // Checks the spelling of every paragraph and text again, for example after the
    // words the checker accepts changed.
    Q_INVOKABLE void scheduleFreshSpellCheck();

    // True when the window's active focus item is item or lies inside it.
    Q_INVOKABLE static bool hasActiveFocus(QQuickWindow *window, QQuickItem *item);

    // Whether start-up moved data out of an earlier version's folders and the user has not
    // yet acknowledged it; acknowledging removes the marker.
    Q_INVOKABLE bool hasLegacyDataMovedRecently() const;
    Q_INVOKABLE void acknowledgeLegacyDataMigration();
    static QString legacyDataMigrationMarker();

    bool notify(QObject *receiver, QEvent *event) override;

signals:
    void appStateChanged();
    void applicationFontChanged();
    void idealFontPointSizeChanged();
    void customFontPointSizeChanged();
    void userEmailChanged();
    void baseWindowTitleChanged();
    void minimizeWindowRequest();
    void openFileRequest(const QString &filePath);

private:
    void postNotification(const QString &title, const QString &text);
    void setIdealFontPointSize(int value);
    void chooseRendering();

    QSettings *m_settings = nullptr;
    ErrorReport *m_errorReport = nullptr;
    ProgressReport *m_progressReport = nullptr;
    int m_idealFontPointSize = 10;
    StyleHints *m_styleHints = nullptr;
    int m_customFontPointSize = 0;
    QString m_userEmail;
    // The font database must outlive the warm-up that reads it.
    QFuture<void> m_fontInfoWarmUp;
    bool m_fontInfoWarmingUp = false;
    QString m_baseWindowTitle;
    QString m_theme;
    bool m_softwareRenderer = false;
};
