/*
 * Offers process-wide access to the settings file, version, installation data, main window and
 * focus of the running program. Functions that need settings go through settingsStore(), which
 * hands out the application's own object on its thread and otherwise opens the same file. Version
 * and settings object live in function-local statics, while the main window and font size belong
 * to the single instance. Showing and announcing files is only signalled here, for the application
 * to act on.
 */
#include "core/applicationservices.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QThread>
#include <QUuid>
#include <QWidget>
#include <QWindow>

namespace {

// Starts as the built version; setVersion() writes through the returned reference.
QVersionNumber &applicationVersionNumber()
{
    static QVersionNumber version = QVersionNumber::fromString(QStringLiteral(QUELDA_VERSION));
    return version;
}

// Read from other threads too: settingsStore() compares its thread with the caller's.
QPointer<QSettings> &applicationSettingsObject()
{
    // Turns null by itself when the settings object is deleted, after which callers fall back to
    // the file.
    static QPointer<QSettings> settings;
    return settings;
}

} // namespace

ApplicationServices::ApplicationServices(QObject *parent)
    : QObject(parent)
{
}

ApplicationServices *ApplicationServices::instance()
{
    static QPointer<ApplicationServices> instance;
    if (!instance)
        instance = new ApplicationServices(QCoreApplication::instance());
    return instance;
}

QString ApplicationServices::appDataFolder()
{
    // QDir::homePath() reads HOME, so tests can point the data folder elsewhere.
    const QString folder = QDir::homePath() + QStringLiteral("/.quelda");
    QDir().mkpath(folder);
    return folder;
}

QString ApplicationServices::settingsFilePath()
{
    return QDir(appDataFolder()).absoluteFilePath(QStringLiteral("settings.ini"));
}

// The file is opened only when missing, because opening it for writing would empty an existing
// one.
bool ApplicationServices::restrictToOwner(const QString &filePath)
{
    QFile file(filePath);
    if (!file.exists() && !file.open(QIODevice::WriteOnly))
        return false;
    return file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QSettings *ApplicationServices::settings()
{
    QSettings *settings = applicationSettingsObject().data();
    return settings != nullptr && settings->thread() == QThread::currentThread() ? settings
                                                                                : nullptr;
}

void ApplicationServices::setSettings(QSettings *settings)
{
    applicationSettingsObject() = settings;
}

// The result may point into ownStore, so the caller must keep ownStore alive for as long as it
// uses the pointer. ownStore stays untouched when the application's object is returned.
QSettings *ApplicationServices::settingsStore(std::unique_ptr<QSettings> &ownStore)
{
    if (QSettings *own = settings())
        return own;
    ownStore = std::make_unique<QSettings>(settingsFilePath(), QSettings::IniFormat);
    return ownStore.get();
}

quint64 ApplicationServices::byteCipherKey(const QSettings *settings)
{
    if (!settings)
        return defaultByteCipherKey;
    QString text =
            settings->value(QStringLiteral("Application/byteCipherKey")).toString().trimmed();
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        text = text.mid(2);
    bool ok = false;
    // The whole text must be hexadecimal: "0x1F" loses its prefix and gives 31, whereas "12G"
    // fails to parse. Failure and zero both lead to the built-in value.
    const quint64 key = text.toULongLong(&ok, 16);
    return ok && key != 0 ? key : defaultByteCipherKey;
}

quint64 ApplicationServices::byteCipherKey()
{
    if (const QSettings *own = settings())
        return byteCipherKey(own);
    // The application's settings object belongs to its thread; read the file afresh here.
    const QSettings file(settingsFilePath(), QSettings::IniFormat);
    return byteCipherKey(&file);
}

QUrl ApplicationServices::webAddressSetting(const QString &key, const QSettings *settings)
{
    std::unique_ptr<QSettings> ownStore;
    if (settings == nullptr)
        settings = settingsStore(ownStore);
    const QString text = settings->value(key).toString().trimmed();
    if (text.isEmpty())
        return QUrl();
    const QUrl url(text, QUrl::StrictMode);
    // Text that parses as a URL but lacks a scheme or host, or has another scheme such as ftp,
    // ends up as an empty URL too.
    return isWebAddress(url) ? url : QUrl();
}

bool ApplicationServices::isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QVersionNumber ApplicationServices::version()
{
    return applicationVersionNumber();
}

void ApplicationServices::setVersion(const QVersionNumber &version)
{
    applicationVersionNumber() =
        version.isNull() ? QVersionNumber::fromString(QStringLiteral(QUELDA_VERSION)) : version;
}

QString ApplicationServices::installationId()
{
    std::unique_ptr<QSettings> ownStore;
    QSettings *settings = settingsStore(ownStore);
    const QString key = QStringLiteral("Installation/ClientID");
    QString id = settings->value(key).toString();
    // Only the first call creates an identity; later ones read the stored text. If a temporary
    // store was opened, its destruction at the end of this function writes the value to the file.
    if (id.isEmpty()) {
        id = QUuid::createUuid().toString();
        settings->setValue(key, id);
    }
    return id;
}

QDateTime ApplicationServices::installationTimestamp()
{
    std::unique_ptr<QSettings> ownStore;
    QSettings *settings = settingsStore(ownStore);
    const QString key = QStringLiteral("Installation/timestamp");
    const QVariant stored = settings->value(key);
    // The value may be held as a date or as text, so both forms are read.
    QDateTime timestamp = stored.typeId() == QMetaType::QDateTime
        ? stored.toDateTime()
        : QDateTime::fromString(stored.toString(), Qt::TextDate);
    // A missing or unreadable timestamp is replaced by the present time and stored. The text form
    // has whole seconds, so later calls return the time without the milliseconds of this first
    // result.
    if (!timestamp.isValid()) {
        timestamp = QDateTime::currentDateTime();
        settings->setValue(key, timestamp.toString(Qt::TextDate));
    }
    return timestamp;
}

// Only reads the counter; a missing or non-numeric value gives 0.
int ApplicationServices::launchCounter()
{
    std::unique_ptr<QSettings> ownStore;
    const QSettings *settings = settingsStore(ownStore);
    return settings->value(QStringLiteral("Installation/launchCount")).toInt();
}

void ApplicationServices::setIdealFontPointSize(int value)
{
    if (value == m_idealFontPointSize)
        return;
    m_idealFontPointSize = value;
    emit idealFontPointSizeChanged();
}

QQuickWindow *ApplicationServices::mainWindow()
{
    return instance()->m_mainWindow.data();
}

void ApplicationServices::setMainWindow(QQuickWindow *window)
{
    // Held as a QPointer, so mainWindow() returns null once the window is destroyed.
    m_mainWindow = window;
}

QScreen *ApplicationServices::windowScreen(QObject *window)
{
    if (window == nullptr)
        return nullptr;
    if (auto *qwindow = qobject_cast<QWindow *>(window))
        return qwindow->screen();
    // A widget is not a QWindow, so it needs its own branch; window() climbs to the top-level
    // widget, which lets any nested widget be passed.
    if (auto *widget = qobject_cast<QWidget *>(window))
        return widget->window()->screen();
    if (auto *item = qobject_cast<QQuickItem *>(window))
        return item->window() != nullptr ? item->window()->screen() : nullptr;
    return nullptr;
}

bool ApplicationServices::hasActiveFocus(QQuickWindow *window, QQuickItem *item)
{
    if (!window || !item)
        return false;
    // Climbs from the focused item through its visual parents. With focus in a text field inside a
    // panel, both field and panel give true, while a neighbour of the panel gives false. Without a
    // focused item the loop does not run.
    for (QQuickItem *focused = window->activeFocusItem(); focused;
         focused = focused->parentItem()) {
        if (focused == item)
            return true;
    }
    return false;
}

void ApplicationServices::revealFileOnDesktop(const QString &path)
{
    emit revealFileRequested(path);
}

void ApplicationServices::announceSavedFile(const QString &path)
{
    emit savedFileAnnounced(path);
}

#include "moc_applicationservices.cpp"
