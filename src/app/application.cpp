#include "application.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QUrl>

#ifdef Q_OS_WIN
#include <QProcess>
#include <QStandardPaths>
#endif

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    m_settings = new QSettings(settingsFilePath(), QSettings::IniFormat, this);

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

void Application::revealFileOnDesktop(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        qWarning("Unable to show path. %s", qPrintable(info.absoluteFilePath()));
        return;
    }

#ifdef Q_OS_WIN
    const QString explorer = QStandardPaths::findExecutable(QStringLiteral("explorer.exe"));
    if (explorer.isEmpty()) {
        qWarning("Could not find explorer.exe in path to launch Windows Explorer.");
        return;
    }
    QStringList arguments;
    if (!info.isDir())
        arguments << QStringLiteral("/select,");
    arguments << QDir::toNativeSeparators(info.canonicalFilePath());
    QProcess::startDetached(explorer, arguments);
#else
    // Desktop file managers differ in how to select a file; opening its folder works everywhere.
    const QString folder = info.isDir() ? info.canonicalFilePath() : info.canonicalPath();
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
        qWarning("Unable to show path. %s", qPrintable(folder));
#endif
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
