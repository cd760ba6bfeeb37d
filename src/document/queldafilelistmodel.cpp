#include "document/queldafilelistmodel.h"

#include "core/applicationservices.h"
#include "core/filesystemlook.h"
#include "core/filewatch.h"
#include "document/queldadocument.h"
#include "document/queldadocumentbackups.h"

#include <QDir>
#include <QSettings>
#include <QTimer>

#include <memory>

namespace {

const QString recentFilesKey = QStringLiteral("RecentFiles/files");
// How long add() holds the window for the added file's folder; an answer that comes later is
// taken when it comes.
constexpr int queldaFileListMomentWait = 100;
// How long a look waits for another listed file's folder to say whether it is the added file.
constexpr int queldaFileListOtherFileWait = 1000;

} // namespace

struct QueldaFileListModel::Looked
{
    QString path;
    bool exists = false;
    QString canonical;
    // The summary, or only what the path tells when the file is no readable document.
    QueldaFileInfo info;
    // The canonical paths of the other files it was compared with, by their paths.
    QHash<QString, QString> canonicals;
};

QueldaFileListModel::QueldaFileListModel(QObject *parent)
    : QAbstractListModel(parent)
    , m_watcher(new FileWatch(this))
{
    connect(m_watcher, &FileWatch::fileChanged, this, &QueldaFileListModel::update);
    connect(this, &QAbstractItemModel::rowsInserted, this, &QueldaFileListModel::filesChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &QueldaFileListModel::filesChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &QueldaFileListModel::filesChanged);
    connect(this, &QAbstractItemModel::dataChanged, this, &QueldaFileListModel::filesChanged);
}

QueldaFileListModel::~QueldaFileListModel() = default;

void QueldaFileListModel::setSource(Source value)
{
    if (m_source == value)
        return;
    m_source = value;
    m_recentFilesLoaded = false;
    emit sourceChanged();
    QTimer::singleShot(500, this, [this] {
        if (m_source == RecentFiles && !m_recentFilesLoaded)
            loadRecentFiles();
    });
}

void QueldaFileListModel::setNotifyMissingFiles(bool value)
{
    if (m_notifyMissingFiles == value)
        return;
    m_notifyMissingFiles = value;
    emit notifyMissingFilesChanged();
}

QStringList QueldaFileListModel::files() const
{
    QStringList result;
    result.reserve(m_rows.size());
    for (const QueldaFileInfo &row : m_rows)
        result.append(row.filePath);
    return result;
}

void QueldaFileListModel::setFiles(const QStringList &value)
{
    if (m_source == Custom)
        setList(value);
}

void QueldaFileListModel::setMaxCount(int value)
{
    if (m_maxCount != value) {
        m_maxCount = value;
        emit maxCountChanged();
    }
    if (m_maxCount < 0 || m_rows.size() <= m_maxCount)
        return;
    beginRemoveRows(QModelIndex(), m_maxCount, int(m_rows.size()) - 1);
    while (m_rows.size() > m_maxCount)
        m_watcher->removePath(m_rows.takeLast().filePath);
    endRemoveRows();
}

QStringList QueldaFileListModel::filesInFolder(const QString &folder) const
{
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return {};
    QStringList result;
    const QFileInfoList entries = dir.entryInfoList(
        { QStringLiteral("*.quelda") }, QDir::Files, QDir::Time | QDir::Reversed);
    for (const QFileInfo &entry : entries)
        result.append(entry.absoluteFilePath());
    return result;
}

void QueldaFileListModel::add(const QString &filePath)
{
    if (filePath.isEmpty() || QueldaDocumentBackups::canBeBackupFileName(filePath))
        return;
    loadRecentFilesBeforeChange();
    const QString path = QFileInfo(filePath).absoluteFilePath();
    // Without an answer in a moment, the file goes to the top now and its look settles it.
    if (!lookAt(path, true))
        placeAtTop(path);
}

void QueldaFileListModel::update(const QString &filePath)
{
    if (!filePath.isEmpty() && rowOfPath(filePath) >= 0)
        lookAt(filePath, false);
}

bool QueldaFileListModel::removeAt(int index)
{
    loadRecentFilesBeforeChange();
    if (index < 0 || index >= m_rows.size())
        return false;
    removeRow(index);
    return true;
}

void QueldaFileListModel::clear()
{
    loadRecentFilesBeforeChange();
    m_spares.clear();
    if (m_rows.isEmpty())
        return;
    beginResetModel();
    m_rows.clear();
    endResetModel();
    unwatchAll();
}

int QueldaFileListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant QueldaFileListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= count() || role != FileInfoRole)
        return QVariant();
    return QVariant::fromValue(m_rows.at(index.row()));
}

QHash<int, QByteArray> QueldaFileListModel::roleNames() const
{
    return { { FileInfoRole, QByteArrayLiteral("fileInfo") } };
}

void QueldaFileListModel::setList(const QStringList &paths)
{
    QStringList listed;
    for (const QString &path : paths) {
        if (!QueldaDocumentBackups::canBeBackupFileName(path))
            listed.append(QFileInfo(path).absoluteFilePath());
    }
    const QStringList shown = m_maxCount >= 0 ? listed.mid(0, m_maxCount) : listed;
    m_spares = listed.mid(shown.size());
    // What the paths tell shows at once; each file's look drops it when it is missing.
    if (shown != files()) {
        unwatchAll();
        beginResetModel();
        m_rows.clear();
        for (const QString &path : shown)
            m_rows.append(QueldaFileInfo::fromPath(path));
        endResetModel();
    }
    for (const QString &path : shown)
        lookAt(path, false);
}

// A change made before the delayed load would otherwise be written over the stored list,
// and the load would then read back only that change.
void QueldaFileListModel::loadRecentFilesBeforeChange()
{
    if (m_source == RecentFiles && !m_recentFilesLoaded)
        loadRecentFiles();
}

void QueldaFileListModel::loadRecentFiles()
{
    m_recentFilesLoaded = true;
    std::unique_ptr<QSettings> ownStore;
    QSettings *settings = ApplicationServices::settingsStore(ownStore);
    // Backup copies and files beyond maxCount leave the list quietly: they are not missing.
    setList(settings->value(recentFilesKey).toStringList());
    storeRecentFiles();
}

void QueldaFileListModel::storeRecentFiles()
{
    if (m_source != RecentFiles || !m_recentFilesLoaded)
        return;
    std::unique_ptr<QSettings> ownStore;
    ApplicationServices::settingsStore(ownStore)->setValue(recentFilesKey, files());
}

QueldaFileListModel::Looked QueldaFileListModel::lookAtFile(
    const QString &path, const QStringList &others)
{
    Looked found;
    found.path = path;
    const QFileInfo info(path);
    found.exists = info.exists();
    if (found.exists) {
        found.canonical = info.canonicalFilePath();
        found.info = QueldaFileInfo::load(info);
        if (!found.info.isValid())
            found.info = QueldaFileInfo::fromPath(path);
    }
    // Another spelling of the same file is told by the files themselves. A listed file in a
    // folder that stalls is waited for only a while, and taken for another file when it does not
    // answer in time.
    for (const QString &other : others) {
        const std::optional<QString> canonical = FileSystemLook::findAwhile(
            other, [](const QString &asked) { return QFileInfo(asked).canonicalFilePath(); },
            queldaFileListOtherFileWait);
        if (canonical)
            found.canonicals.insert(other, *canonical);
    }
    return found;
}

bool QueldaFileListModel::lookAt(const QString &path, bool adding)
{
    std::unique_ptr<FileSystemLook> &look = m_looks[path];
    if (!look)
        look = std::make_unique<FileSystemLook>(this);
    QStringList others;
    if (adding) {
        for (const QueldaFileInfo &row : std::as_const(m_rows)) {
            if (row.filePath != path && !m_canonicalPaths.contains(row.filePath))
                others.append(row.filePath);
        }
    }
    const auto lookAtIt = [others](const QString &asked) { return lookAtFile(asked, others); };
    const auto apply = [this, adding](const Looked &found) {
        applyLooked(found, adding);
        if (m_lookAgain.contains(found.path))
            lookAt(found.path, m_lookAgain.take(found.path));
    };
    FileSystemLook::Outcome outcome = FileSystemLook::NotStarted;
    if (adding)
        outcome = look->startAwhile(path, lookAtIt, apply, queldaFileListMomentWait);
    else if (look->start(path, lookAtIt, apply))
        outcome = FileSystemLook::Late;
    if (outcome == FileSystemLook::NotStarted)
        m_lookAgain[path] = m_lookAgain.value(path) || adding;
    return outcome == FileSystemLook::Answered;
}

void QueldaFileListModel::applyLooked(const Looked &found, bool adding)
{
    for (auto it = found.canonicals.cbegin(); it != found.canonicals.cend(); ++it)
        m_canonicalPaths.insert(it.key(), it.value());
    int row = rowOfPath(found.path);
    if (!found.exists) {
        if (row >= 0) {
            removeRow(row);
            fillUp();
            storeRecentFiles();
        }
        reportMissing({ found.path });
        return;
    }
    m_canonicalPaths.insert(found.path, found.canonical);
    if (adding) {
        // A row of another spelling of the same file goes to the top in its place.
        for (int other = 0; other < m_rows.size(); ++other) {
            const QString otherPath = m_rows.at(other).filePath;
            if (otherPath == found.path || found.canonical.isEmpty()
                || m_canonicalPaths.value(otherPath) != found.canonical)
                continue;
            if (row >= 0)
                removeRow(row);
            placeAtTop(otherPath);
            lookAt(otherPath, false);
            return;
        }
        placeAtTop(found.path);
        row = 0;
    }
    if (row < 0)
        return;
    watch(found.path);
    if (found.info.isValid()) {
        m_rows[row] = found.info;
        const QModelIndex changed = index(row);
        emit dataChanged(changed, changed);
        return;
    }
    // A file that is there but no longer reads as a document leaves the list; it is not missing.
    removeRow(row);
    fillUp();
    storeRecentFiles();
}

void QueldaFileListModel::placeAtTop(const QString &path)
{
    const int row = rowOfPath(path);
    if (row == 0)
        return;
    // What was loaded already stays with the row.
    QueldaFileInfo info = QueldaFileInfo::fromPath(path);
    if (row > 0) {
        beginRemoveRows(QModelIndex(), row, row);
        info = m_rows.takeAt(row);
        endRemoveRows();
    }
    beginInsertRows(QModelIndex(), 0, 0);
    m_rows.prepend(info);
    endInsertRows();
}

void QueldaFileListModel::fillUp()
{
    while ((m_maxCount < 0 || m_rows.size() < m_maxCount) && !m_spares.isEmpty()) {
        const QString path = m_spares.takeFirst();
        if (rowOfPath(path) >= 0)
            continue;
        beginInsertRows(QModelIndex(), int(m_rows.size()), int(m_rows.size()));
        m_rows.append(QueldaFileInfo::fromPath(path));
        endInsertRows();
        lookAt(path, false);
    }
}

void QueldaFileListModel::reportMissing(QStringList paths)
{
    if (paths.isEmpty() || !m_notifyMissingFiles)
        return;
    paths.removeAll(QueldaDocument::instance()->fileName());
    if (!paths.isEmpty())
        emit filesMissing(paths);
}

int QueldaFileListModel::rowOfPath(const QString &path) const
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).filePath == path)
            return i;
    }
    return -1;
}

void QueldaFileListModel::removeRow(int row)
{
    beginRemoveRows(QModelIndex(), row, row);
    const QueldaFileInfo info = m_rows.takeAt(row);
    endRemoveRows();
    m_watcher->removePath(info.filePath);
}

void QueldaFileListModel::watch(const QString &path)
{
    m_watcher->addPath(path);
}

void QueldaFileListModel::unwatchAll()
{
    m_watcher->removeAll();
}
