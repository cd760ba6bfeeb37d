/*
 * Answers questions about the running system from Qt's own queries and a few fixed rules. The
 * version and architecture getters fetch the live values and pass them to the "From" functions,
 * which work on their arguments alone. The version list in turn feeds the version text, while the
 * paths and the URL start from ApplicationServices::settingsFilePath().
 */
#include "utilsplatform.h"

#include "core/applicationservices.h"
#include "utilsinstance.h"

#include <QDir>
#include <QFileInfo>
#include <QHostInfo>
#include <QOperatingSystemVersion>
#include <QSslSocket>
#include <QSysInfo>
#include <QVersionNumber>

namespace Utils {

Platform::Platform(QObject *parent) : QObject(parent) { }

Platform *Platform::create(QQmlEngine *, QJSEngine *)
{
    return processInstance<Platform>();
}

// Settled when the program is built, not when it runs; a target that is neither Windows nor macOS
// counts as LinuxDesktop.
Platform::Type Platform::type()
{
#if defined(Q_OS_WIN)
    return WindowsDesktop;
#elif defined(Q_OS_MACOS)
    return MacOSDesktop;
#else
    return LinuxDesktop;
#endif
}

QString Platform::typeString()
{
    switch (type()) {
    case WindowsDesktop:
        return QStringLiteral("Windows");
    case MacOSDesktop:
        return QStringLiteral("macOS");
    case LinuxDesktop:
        break;
    }
    return QStringLiteral("Linux");
}

int Platform::osMajorVersion()
{
    return osVersion().value(0);
}

QList<int> Platform::osVersion()
{
    return osVersionFrom(QOperatingSystemVersion::current(), QSysInfo::productVersion());
}

QList<int> Platform::osVersionFrom(const QOperatingSystemVersion &version,
                                   const QString &productVersion)
{
    // Windows 10 and 11 both report 10.0; the build number tells them apart.
    if (version.type() == QOperatingSystemVersion::Windows && version.majorVersion() == 10
        && version.minorVersion() == 0) {
        const int build = version.microVersion();
        // Build 22631 gives { 11, 22631, 0 } and build 19045 gives { 10, 19045, 0 }: the build
        // takes the minor version's place.
        return { build >= 22000 ? 11 : 10, build, 0 };
    }

    if (version.majorVersion() >= 0) {
        // QOperatingSystemVersion gives -1 for a part it does not know; qMax() turns that into 0.
        return { version.majorVersion(), qMax(version.minorVersion(), 0),
                 qMax(version.microVersion(), 0) };
    }

    // Linux reports no version through QOperatingSystemVersion; the distribution's does.
    const QVersionNumber product = QVersionNumber::fromString(productVersion);
    // "22.04" becomes { 22, 4, 0 }. Text without a leading number becomes { 0, 0, 0 }, which
    // osVersionStringFrom() takes as no version.
    return { product.majorVersion(), product.minorVersion(), product.microVersion() };
}

QString Platform::osVersionString()
{
    return osVersionStringFrom(osVersion(), QSysInfo::productVersion());
}

QString Platform::osVersionStringFrom(const QList<int> &version, const QString &productVersion)
{
    // value(0) is also 0 for an empty list, so that case too falls back to the system's own text.
    if (version.value(0) <= 0)
        return productVersion;
    return QVersionNumber(version).toString();
}

QString Platform::qtVersionString()
{
    // Fixed at compile time; the Qt library loaded at run time can be a different one.
    return QStringLiteral(QT_VERSION_STR);
}

QString Platform::openSslVersionString()
{
    return QSslSocket::sslLibraryVersionString();
}

QString Platform::architectureString()
{
    return architectureFrom(QSysInfo::currentCpuArchitecture());
}

QString Platform::architectureFrom(const QString &cpuArchitecture)
{
    if (cpuArchitecture == QLatin1String("x86_64"))
        return QStringLiteral("Intel x86_64");
    if (cpuArchitecture == QLatin1String("arm64") || cpuArchitecture == QLatin1String("aarch64"))
        return QStringLiteral("ARM 64");
    return cpuArchitecture;
}

QString Platform::hostName()
{
    return QHostInfo::localHostName();
}

QString Platform::settingsPath()
{
    return QFileInfo(ApplicationServices::settingsFilePath()).absoluteFilePath();
}

QString Platform::settingsFile()
{
    return ApplicationServices::settingsFilePath();
}

QUrl Platform::settingsLocation()
{
    return QUrl::fromLocalFile(settingsFile());
}

QString Platform::configPath(const QString &relativeName)
{
    // With settings in /a/b.ini, "sub/x.xml" gives /a/sub/x.xml and makes /a/sub. An absolute
    // relativeName comes back without the settings folder in front.
    const QString path =
            QFileInfo(settingsFile()).absoluteDir().absoluteFilePath(relativeName);
    QDir().mkpath(QFileInfo(path).absolutePath());
    return path;
}

QString Platform::modifierDescription(int modifier)
{
    switch (modifier) {
    case Qt::ShiftModifier:
        return QStringLiteral("Shift");
    case Qt::ControlModifier:
        return QStringLiteral("Ctrl");
    case Qt::AltModifier:
        return QStringLiteral("Alt");
    case Qt::MetaModifier:
        return QStringLiteral("Meta");
    default:
        break;
    }
    return QString();
}

} // namespace Utils

#include "moc_utilsplatform.cpp"
