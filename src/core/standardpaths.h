#pragma once

#include <QObject>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The platform's standard locations for QML, with one more: ApplicationBinaryLocation, the
// folder of the program's executable. resolvePath() understands paths that begin with a
// location prefix, "$$" followed by a key of StandardLocation and a separator, for example
// "$$AppDataLocation/forms.json". Stateless.
class StandardPaths : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    enum StandardLocation {
        DesktopLocation = QStandardPaths::DesktopLocation,
        DocumentsLocation = QStandardPaths::DocumentsLocation,
        FontsLocation = QStandardPaths::FontsLocation,
        ApplicationsLocation = QStandardPaths::ApplicationsLocation,
        MusicLocation = QStandardPaths::MusicLocation,
        MoviesLocation = QStandardPaths::MoviesLocation,
        PicturesLocation = QStandardPaths::PicturesLocation,
        TempLocation = QStandardPaths::TempLocation,
        HomeLocation = QStandardPaths::HomeLocation,
        DataLocation = 9,
        CacheLocation = QStandardPaths::CacheLocation,
        GenericDataLocation = QStandardPaths::GenericDataLocation,
        RuntimeLocation = QStandardPaths::RuntimeLocation,
        ConfigLocation = QStandardPaths::ConfigLocation,
        DownloadLocation = QStandardPaths::DownloadLocation,
        GenericCacheLocation = QStandardPaths::GenericCacheLocation,
        GenericConfigLocation = QStandardPaths::GenericConfigLocation,
        AppDataLocation = QStandardPaths::AppDataLocation,
        AppConfigLocation = QStandardPaths::AppConfigLocation,
        AppLocalDataLocation = QStandardPaths::AppLocalDataLocation,
        ApplicationBinaryLocation = 500
    };
    Q_ENUM(StandardLocation)

    explicit StandardPaths(QObject *parent = nullptr);
    ~StandardPaths() override;
    static StandardPaths *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE static QString writableLocation(StandardLocation type);
    Q_INVOKABLE static QString displayName(StandardLocation type);
    // The program folder's entry of that name when there is one, else the search path's.
    Q_INVOKABLE static QString findExecutable(
        const QString &executableName, const QStringList &paths = QStringList());
    Q_INVOKABLE static QString locateFile(StandardLocation type, const QString &fileName);
    Q_INVOKABLE static QStringList locateAllFiles(StandardLocation type, const QString &fileName);
    Q_INVOKABLE static QString locateFolder(StandardLocation type, const QString &folderName);
    Q_INVOKABLE static QStringList locateAllFolders(
        StandardLocation type, const QString &folderName);
    Q_INVOKABLE static QUrl fromLocalFile(const QString &fileName);
    // A path that begins with a location prefix becomes the file of that name located there
    // (empty when not found); any other path is returned unchanged.
    Q_INVOKABLE static QString resolvePath(const QString &path);
};
