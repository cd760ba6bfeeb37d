/*
 * Creates temporary files and deletes listed ones, but a generated path joins the list only when a
 * caller adds it.
 */
#include "core/filemanager.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

FileManager::FileManager(QObject *parent)
    : QObject(parent)
{
}

FileManager::~FileManager()
{
    // Each path leaves the list before its removal is tried, so a failed delete cannot loop
    // forever.
    while (!m_autoDeleteList.isEmpty())
        QFile::remove(m_autoDeleteList.takeFirst());
}

void FileManager::setAutoDeleteList(const QStringList &value)
{
    if (m_autoDeleteList == value)
        return;
    m_autoDeleteList = value;
    emit autoDeleteListChanged();
}

QString FileManager::generateUniqueTemporaryFileName(const QString &ext)
{
    // A predictable name in the shared temporary folder could be planted by another user;
    // QTemporaryFile picks a random one and creates it with mode 0600.
    QString pattern = QDir::tempPath() + QStringLiteral("/quelda-XXXXXX");
    // "pdf" gives "quelda-XXXXXX.pdf"; ext comes without its dot.
    if (!ext.isEmpty())
        pattern += QLatin1Char('.') + ext;
    QTemporaryFile file(pattern);
    // Otherwise the file would be deleted on return, freeing its name.
    file.setAutoRemove(false);
    if (!file.open())
        return QString();
    return QFileInfo(file.fileName()).absoluteFilePath();
}

void FileManager::removeFilesInAutoDeleteList()
{
    if (m_autoDeleteList.isEmpty())
        return;
    while (!m_autoDeleteList.isEmpty())
        QFile::remove(m_autoDeleteList.takeFirst());
    emit autoDeleteListChanged();
}

void FileManager::addToAutoDeleteList(const QString &filePath)
{
    if (!m_autoDeleteList.contains(filePath))
        m_autoDeleteList.append(filePath);
}

void FileManager::removeFromAutoDeleteList(const QString &filePath)
{
    // Takes out the first exact match only; a list set with duplicates keeps the rest.
    m_autoDeleteList.removeOne(filePath);
}

void FileManager::clearAutoDeleteList()
{
    // Through the setter, so an already empty list emits nothing.
    setAutoDeleteList(QStringList());
}

#include "moc_filemanager.cpp"
