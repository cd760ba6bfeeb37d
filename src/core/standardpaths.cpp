/*
 * Answers location queries by passing them to QStandardPaths, except for the program folder, which
 * the platform class does not know and which is handled here first. Single lookups return an
 * absolute path, or an empty string when nothing is found. resolvePath() builds on locateFile() to
 * turn prefixed paths into real ones. The program folder comes from QCoreApplication, so an
 * application object must exist before it is asked for.
 */
#include "core/standardpaths.h"

#include "core/utilsinstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMetaEnum>

namespace {

// The entry of that name in the program folder, or an empty string.
QString programFolderEntry(const QString &name)
{
    // An absolute name is kept as it is by filePath(). Existence is the only test, for files and
    // folders alike, which lets the file and folder lookups share this function.
    const QFileInfo info(QDir(QCoreApplication::applicationDirPath()).filePath(name));
    return info.exists() ? info.absoluteFilePath() : QString();
}

// The cast relies on both enums using the same numbers. ApplicationBinaryLocation has no
// counterpart, so callers must deal with it before they come here.
QStandardPaths::StandardLocation platformLocation(StandardPaths::StandardLocation type)
{
    return QStandardPaths::StandardLocation(int(type));
}

} // namespace

StandardPaths::StandardPaths(QObject *parent)
    : QObject(parent)
{
}

StandardPaths::~StandardPaths() = default;

StandardPaths *StandardPaths::create(QQmlEngine *, QJSEngine *)
{
    return Utils::processInstance<StandardPaths>();
}

QString StandardPaths::writableLocation(StandardLocation type)
{
    if (type == ApplicationBinaryLocation)
        return QCoreApplication::applicationDirPath();
    // The returned folder need not exist yet; a caller that writes there has to create it.
    return QStandardPaths::writableLocation(platformLocation(type));
}

QString StandardPaths::displayName(StandardLocation type)
{
    if (type == ApplicationBinaryLocation)
        return QStringLiteral("Location of %1.exe").arg(QCoreApplication::applicationName());
    return QStandardPaths::displayName(platformLocation(type));
}

QString StandardPaths::findExecutable(const QString &executableName, const QStringList &paths)
{
    const QString local = programFolderEntry(executableName);
    return !local.isEmpty() ? local : QStandardPaths::findExecutable(executableName, paths);
}

QString StandardPaths::locateFile(StandardLocation type, const QString &fileName)
{
    if (type == ApplicationBinaryLocation)
        return programFolderEntry(fileName);
    // Yields the first match only, with the user's own folder searched before the system-wide
    // ones.
    return QStandardPaths::locate(platformLocation(type), fileName, QStandardPaths::LocateFile);
}

QStringList StandardPaths::locateAllFiles(StandardLocation type, const QString &fileName)
{
    // The program folder gives an empty list here, although locateFile() does search it.
    if (type >= ApplicationBinaryLocation)
        return QStringList();
    return QStandardPaths::locateAll(platformLocation(type), fileName, QStandardPaths::LocateFile);
}

QString StandardPaths::locateFolder(StandardLocation type, const QString &folderName)
{
    if (type == ApplicationBinaryLocation)
        return programFolderEntry(folderName);
    return QStandardPaths::locate(
        platformLocation(type), folderName, QStandardPaths::LocateDirectory);
}

QStringList StandardPaths::locateAllFolders(StandardLocation type, const QString &folderName)
{
    if (type >= ApplicationBinaryLocation)
        return QStringList();
    return QStandardPaths::locateAll(
        platformLocation(type), folderName, QStandardPaths::LocateDirectory);
}

QUrl StandardPaths::fromLocalFile(const QString &fileName)
{
    return QUrl::fromLocalFile(fileName);
}

QString StandardPaths::resolvePath(const QString &path)
{
    // Prefixes come from the enum's own keys, so a new location works here without further code.
    // Going by key index and not by value lets two names with the same number both match.
    const QMetaEnum keys = QMetaEnum::fromType<StandardLocation>();
    for (int i = 0; i < keys.keyCount(); ++i) {
        const QString prefix = QStringLiteral("$$") + QString::fromLatin1(keys.key(i));
        if (!path.startsWith(prefix))
            continue;
        // The prefix and the one separator after it are dropped.
        const QString name = path.mid(prefix.length() + 1);
        // For "$$AppDataLocation/forms.json" the prefix has 17 characters, so the name starts at
        // position 18, "forms.json". Only files are looked for in the platform locations.
        return locateFile(StandardLocation(keys.value(i)), name);
    }
    return path;
}

#include "moc_standardpaths.cpp"
