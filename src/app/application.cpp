#include "application.h"

#include "core/errorreport.h"
#include "core/notification.h"
#include "core/notificationmanager.h"
#include "core/progressreport.h"
#include "editing/spellcheckservice.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QSettings>
#include <QThread>
#include <QUuid>
#include <QWidget>
#include <QWindow>
#include <QUrl>

#include <memory>

#ifdef Q_OS_WIN
#include <QProcess>
#include <QStandardPaths>
#endif

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    m_settings = new QSettings(settingsFilePath(), QSettings::IniFormat, this);
    m_errorReport = new ErrorReport(this);
    m_progressReport = new ProgressReport(this);
    NotificationManager::instance();

    bool ok = false;
    const int customSize =
            m_settings->value(QStringLiteral("Application/customFontPointSize")).toInt(&ok);
    const int ideal = ok && customSize >= 1 ? customSize : 10;
    if (ideal != m_idealFontPointSize) {
        m_idealFontPointSize = ideal;
        emit idealFontPointSizeChanged();
    }
}

Application::~Application() = default;

Application *Application::instance()
{
    return qobject_cast<Application *>(QCoreApplication::instance());
}

QString Application::appDataFolder()
{
    // QDir::homePath() reads HOME, so tests can point the data folder elsewhere.
    const QString folder = QDir::homePath() + QStringLiteral("/.quelda");
    QDir().mkpath(folder);
    return folder;
}

QString Application::settingsFilePath()
{
    return QDir(appDataFolder()).absoluteFilePath(QStringLiteral("settings.ini"));
}

quint64 Application::byteCipherKey(const QSettings *settings)
{
    if (!settings)
        return defaultByteCipherKey;
    QString text =
            settings->value(QStringLiteral("Application/byteCipherKey")).toString().trimmed();
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        text = text.mid(2);
    bool ok = false;
    const quint64 key = text.toULongLong(&ok, 16);
    return ok && key != 0 ? key : defaultByteCipherKey;
}

QSettings *Application::settingsStore(std::unique_ptr<QSettings> &ownStore)
{
    if (const Application *app = Application::instance();
        app && app->settings() && QThread::currentThread() == app->thread())
        return app->settings();
    ownStore = std::make_unique<QSettings>(Application::settingsFilePath(), QSettings::IniFormat);
    return ownStore.get();
}

QUrl Application::webAddressSetting(const QString &key, const QSettings *settings)
{
    std::unique_ptr<QSettings> ownStore;
    if (settings == nullptr)
        settings = settingsStore(ownStore);
    const QString text = settings->value(key).toString().trimmed();
    if (text.isEmpty())
        return QUrl();
    const QUrl url(text, QUrl::StrictMode);
    return isWebAddress(url) ? url : QUrl();
}

bool Application::isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QVersionNumber Application::version()
{
    const QVersionNumber version = QVersionNumber::fromString(applicationVersion());
    return version.isNull() ? QVersionNumber::fromString(QStringLiteral(QUELDA_VERSION)) : version;
}

QString Application::installationId()
{
    std::unique_ptr<QSettings> ownStore;
    QSettings *settings = settingsStore(ownStore);
    const QString key = QStringLiteral("Installation/ClientID");
    QString id = settings->value(key).toString();
    if (id.isEmpty()) {
        id = QUuid::createUuid().toString();
        settings->setValue(key, id);
    }
    return id;
}

QDateTime Application::installationTimestamp()
{
    std::unique_ptr<QSettings> ownStore;
    QSettings *settings = settingsStore(ownStore);
    const QString key = QStringLiteral("Installation/timestamp");
    QDateTime timestamp = settings->value(key).toDateTime();
    if (!timestamp.isValid()) {
        timestamp = QDateTime::currentDateTime();
        settings->setValue(key, timestamp);
    }
    return timestamp;
}

int Application::launchCounter()
{
    std::unique_ptr<QSettings> ownStore;
    const QSettings *settings = settingsStore(ownStore);
    return settings->value(QStringLiteral("Installation/launchCount")).toInt();
}

void Application::scheduleFreshSpellCheck()
{
    SpellCheckService::scheduleUpdateForAll();
}

void Application::revealFileOnDesktop(const QString &path)
{
    m_errorReport->clear();
    const QFileInfo info(path);

#ifdef Q_OS_WIN
    const QString explorer = QStandardPaths::findExecutable(QStringLiteral("explorer.exe"));
    if (explorer.isEmpty()) {
        m_errorReport->setErrorMessage(
                QStringLiteral("Could not find explorer.exe in path to launch Windows Explorer."));
        return;
    }
    QStringList arguments;
    if (!info.isDir())
        arguments << QStringLiteral("/select,");
    arguments << QDir::toNativeSeparators(info.canonicalFilePath());
    const bool shown = info.exists() && QProcess::startDetached(explorer, arguments);
#else
    // Desktop file managers differ in how to select a file; opening its folder works everywhere.
    const QString folder = info.isDir() ? info.canonicalFilePath() : info.canonicalPath();
    const bool shown = info.exists() && QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
#endif

    if (shown) {
        // File names may hold markup characters; the notification shows rich text.
        postNotification(QStringLiteral("File available"),
                         QStringLiteral("<b>%1</b> is available at '<i>%2</i>'. You can take a "
                                        "look at the file by switching to the Explorer window "
                                        "which has been opened in the background with this "
                                        "file selected.")
                                 .arg(info.fileName().toHtmlEscaped(),
                                      info.absolutePath().toHtmlEscaped()));
    } else {
        postNotification(QStringLiteral("Unable to show path."), info.absoluteFilePath());
    }
}

void Application::postNotification(const QString &title, const QString &text)
{
    auto *notification = new Notification(this);
    connect(notification, &Notification::dismissed, notification, &QObject::deleteLater);
    notification->setTitle(title);
    notification->setText(text);
    notification->setAutoClose(false);
    notification->setActive(true);
}

QScreen *Application::windowScreen(QObject *window)
{
    if (window == nullptr)
        return nullptr;
    if (auto *qwindow = qobject_cast<QWindow *>(window))
        return qwindow->screen();
    if (auto *widget = qobject_cast<QWidget *>(window))
        return widget->window()->screen();
    if (auto *item = qobject_cast<QQuickItem *>(window))
        return item->window() != nullptr ? item->window()->screen() : nullptr;
    return nullptr;
}

bool Application::hasActiveFocus(QQuickWindow *window, QQuickItem *item)
{
    if (!window || !item)
        return false;
    for (QQuickItem *focused = window->activeFocusItem(); focused;
         focused = focused->parentItem()) {
        if (focused == item)
            return true;
    }
    return false;
}

#include "moc_application.cpp"
