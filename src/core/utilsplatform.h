#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;
class QOperatingSystemVersion;

namespace Utils {

// The running platform and where the application's settings file lives. Every property is
// computed when read.
class Platform : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Platform)
    QML_SINGLETON

public:
    explicit Platform(QObject *parent = nullptr);
    static Platform *create(QQmlEngine *, QJSEngine *);

    enum Type { LinuxDesktop = 0, WindowsDesktop = 1, MacOSDesktop = 2 };
    Q_ENUM(Type)

    Q_PROPERTY(Type type READ type CONSTANT)
    static Type type();

    Q_PROPERTY(QString typeString READ typeString CONSTANT)
    static QString typeString();

    Q_PROPERTY(bool isLinuxDesktop READ isLinuxDesktop CONSTANT)
    static bool isLinuxDesktop() { return type() == LinuxDesktop; }

    Q_PROPERTY(bool isWindowsDesktop READ isWindowsDesktop CONSTANT)
    static bool isWindowsDesktop() { return type() == WindowsDesktop; }

    Q_PROPERTY(bool isMacOSDesktop READ isMacOSDesktop CONSTANT)
    static bool isMacOSDesktop() { return type() == MacOSDesktop; }

    Q_PROPERTY(int osMajorVersion READ osMajorVersion CONSTANT)
    static int osMajorVersion();

    Q_PROPERTY(QList<int> osVersion READ osVersion CONSTANT)
    static QList<int> osVersion();

    Q_PROPERTY(QString osVersionString READ osVersionString CONSTANT)
    static QString osVersionString();

    Q_PROPERTY(QString qtVersionString READ qtVersionString CONSTANT)
    static QString qtVersionString();

    Q_PROPERTY(QString openSslVersionString READ openSslVersionString CONSTANT)
    static QString openSslVersionString();

    Q_PROPERTY(QString architectureString READ architectureString CONSTANT)
    static QString architectureString();

    Q_PROPERTY(QString hostName READ hostName CONSTANT)
    static QString hostName();

    // Names the settings file itself, not its folder.
    Q_PROPERTY(QString settingsPath READ settingsPath CONSTANT)
    static QString settingsPath();

    Q_PROPERTY(QString settingsFile READ settingsFile CONSTANT)
    static QString settingsFile();

    Q_PROPERTY(QUrl settingsLocation READ settingsLocation CONSTANT)
    static QUrl settingsLocation();

    // Absolute path of relativeName next to the settings file; creates the folder that will
    // hold it (not the file). A failure to create the folder is not reported.
    Q_INVOKABLE static QString configPath(const QString &relativeName);

    // "Shift", "Ctrl", "Alt" or "Meta" for a single modifier; empty for anything else.
    Q_INVOKABLE static QString modifierDescription(int modifier);

    // The rules behind osVersion, osVersionString and architectureString, on given inputs.
    static QList<int> osVersionFrom(const QOperatingSystemVersion &version,
                                    const QString &productVersion);
    static QString osVersionStringFrom(const QList<int> &version, const QString &productVersion);
    static QString architectureFrom(const QString &cpuArchitecture);
};

} // namespace Utils
