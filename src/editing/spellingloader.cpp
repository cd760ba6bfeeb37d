/*
 * Looks up spelling dictionaries on disk. The shared state is a list of folders behind a mutex;
 * dictionaryPaths() copies it under the lock, so the disk scan in installedDictionaries() runs
 * unlocked. Nothing found is cached: openLoader(), languages() and dictionaryBasePath() scan the
 * folders anew, so a folder added with addDictionaryPath() counts from the next call.
 */
#include "editing/spellingloader.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>

namespace {

struct DictionaryFolders
{
    QMutex mutex;
    QStringList paths { QStringLiteral("/usr/share/hunspell") };
};

DictionaryFolders &dictionaryFolders()
{
    static DictionaryFolders folders;
    return folders;
}

// Name to base path of every installed dictionary; the first folder wins.
QMap<QString, QString> installedDictionaries()
{
    QMap<QString, QString> result;
    for (const QString &folder : Spelling::Loader::dictionaryPaths()) {
        const QDir dir(folder);
        const QStringList affixFiles
            = dir.entryList({ QStringLiteral("*.aff") }, QDir::Files | QDir::Readable);
        for (const QString &affixFile : affixFiles) {
            const QString name = QFileInfo(affixFile).completeBaseName();
            if (name.isEmpty() || result.contains(name))
                continue;
            const QString base = dir.absoluteFilePath(name);
            // An .aff without a readable .dic is not recorded, so a later folder can still supply
            // that name.
            if (QFileInfo(base + QStringLiteral(".dic")).isReadable())
                result.insert(name, base);
        }
    }
    return result;
}

} // namespace

namespace Spelling {

Loader *Loader::openLoader()
{
    static Loader loader;
    return installedDictionaries().isEmpty() ? nullptr : &loader;
}

QStringList Loader::languages() const
{
    return installedDictionaries().keys();
}

QString Loader::defaultLanguage() const
{
    const QStringList names = languages();
    if (names.contains(QStringLiteral("en_US")))
        return QStringLiteral("en_US");
    // The names come sorted from the map's keys, so "en" is met before "en_AU", and "en_AU" before
    // "en_GB".
    for (const QString &name : names) {
        if (name == QStringLiteral("en") || name.startsWith(QStringLiteral("en_")))
            return name;
    }
    return QString();
}

QString Loader::dictionaryBasePath(const QString &name) const
{
    if (name.isEmpty())
        return QString();
    const QMap<QString, QString> dictionaries = installedDictionaries();
    QString key = name;
    // The exact name goes first; only when it is missing are its hyphens turned into underscores.
    if (!dictionaries.contains(key))
        key.replace(u'-', u'_');
    return dictionaries.value(key);
}

QStringList Loader::dictionaryPaths()
{
    DictionaryFolders &folders = dictionaryFolders();
    const QMutexLocker locker(&folders.mutex);
    return folders.paths;
}

void Loader::addDictionaryPath(const QString &path)
{
    DictionaryFolders &folders = dictionaryFolders();
    const QMutexLocker locker(&folders.mutex);
    // Cleaning before the comparison makes "/a/b/" and "/a/b" one entry; a repeated folder keeps
    // its earlier place in the order.
    const QString cleanPath = QDir::cleanPath(path);
    if (!cleanPath.isEmpty() && !folders.paths.contains(cleanPath))
        folders.paths.append(cleanPath);
}

} // namespace Spelling
