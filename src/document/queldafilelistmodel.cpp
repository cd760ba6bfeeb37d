#include "document/queldafilelistmodel.h"

#include "core/applicationservices.h"
#include "core/filesystemlook.h"
#include "document/queldadocument.h"
#include "document/queldadocumentbackups.h"

#include <QDir>
#include <QFileSystemWatcher>
#include <QFutureWatcher>
#include <QSettings>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentMap>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <memory>

namespace {

const QString recentFilesKey = QStringLiteral("RecentFiles/files");
// How long the list waits for its files to say whether one is another's second spelling.
constexpr int queldaFileListLookWait = 1000;

// The full summary of a path; an unreadable file keeps the path so that its row is found.
QueldaFileInfo loadFileListEntry(const QString &path)
{
    QueldaFileInfo info = QueldaFileInfo::load(path);
    if (!info.isValid()) {
        info.filePath = path;
        info.fileInfo = QFileInfo(path);
    }
    return info;
}

} // namespace

QueldaFileListModel::QueldaFileListModel(QObject *parent)
    : QAbstractListModel(parent)
    , m_watcher(new QFileSystemWatcher(this))
{
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &QueldaFileListModel::update);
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
    QueldaFileInfo info = QueldaFileInfo::quickLoad(filePath);
    if (!info.fileInfo.exists()) {
        reportMissing({ filePath });
        return;
    }

    const int row = rowOf(info.fileInfo);
    if (row != 0) {
        if (row > 0) {
            // What was loaded already stays with the row.
            beginRemoveRows(QModelIndex(), row, row);
            info = m_rows.takeAt(row);
            endRemoveRows();
        }
        beginInsertRows(QModelIndex(), 0, 0);
        m_rows.prepend(info);
        endInsertRows();
        m_watcher->addPath(info.filePath);
    }
    loadInBackground(info.filePath);
}

void QueldaFileListModel::update(const QString &filePath)
{
    if (filePath.isEmpty())
        return;
    int row = -1;
    for (int i = 0; i < m_rows.size() && row < 0; ++i) {
        if (m_rows.at(i).filePath == filePath)
            row = i;
    }
    if (row < 0)
        return;
    if (QFileInfo::exists(filePath)) {
        loadInBackground(filePath);
        return;
    }
    removeRow(row);
    reportMissing({ filePath });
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
    QList<QueldaFileInfo> retained;
    for (const QString &path : paths) {
        if (QueldaDocumentBackups::canBeBackupFileName(path))
            continue;
        const QueldaFileInfo info = QueldaFileInfo::quickLoad(path);
        if (info.fileInfo.exists())
            retained.append(info);
    }

    if (retained != m_rows) {
        unwatchAll();
        beginResetModel();
        m_rows = m_maxCount >= 0 ? retained.mid(0, m_maxCount) : retained;
        endResetModel();
        for (const QueldaFileInfo &row : std::as_const(m_rows))
            m_watcher->addPath(row.filePath);
    }
    if (paths.isEmpty())
        return;

    auto *watcher = new QFutureWatcher<QueldaFileInfo>(this);
    connect(watcher, &QFutureWatcher<QueldaFileInfo>::resultReadyAt, this,
        [this, watcher](int index) { applyLoaded(watcher->resultAt(index)); });
    connect(watcher, &QFutureWatcher<QueldaFileInfo>::finished, watcher, &QObject::deleteLater);
    watcher->setFuture(QtConcurrent::mapped(QThreadPool::globalInstance(), paths,
        std::function<QueldaFileInfo(const QString &)>(loadFileListEntry)));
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
    const QStringList stored = settings->value(recentFilesKey).toStringList();
    setList(stored);
    const QStringList kept = files();
    settings->setValue(recentFilesKey, kept);

    // Backup copies and files beyond maxCount leave the list quietly: they are not missing.
    QStringList missing;
    for (const QString &path : stored) {
        if (!kept.contains(path) && !QueldaDocumentBackups::canBeBackupFileName(path)
            && !QFileInfo::exists(path))
            missing.append(path);
    }
    reportMissing(missing);
}

void QueldaFileListModel::loadInBackground(const QString &path)
{
    auto *watcher = new QFutureWatcher<QueldaFileInfo>(this);
    connect(watcher, &QFutureWatcher<QueldaFileInfo>::finished, this, [this, watcher] {
        applyLoaded(watcher->result());
        watcher->deleteLater();
    });
    watcher->setFuture(
        QtConcurrent::run(QThreadPool::globalInstance(), [path] { return loadFileListEntry(path); }));
}

void QueldaFileListModel::applyLoaded(const QueldaFileInfo &info)
{
    if (info.filePath.isEmpty())
        return;
    const int row = rowOf(info.fileInfo);
    if (row < 0)
        return;
    if (info.isValid()) {
        m_rows[row] = info;
        const QModelIndex changed = index(row);
        emit dataChanged(changed, changed);
        return;
    }
    removeRow(row);
    // A file that is there but no longer reads as a document leaves the list; it is not missing.
    if (!QFileInfo::exists(info.filePath))
        reportMissing({ info.filePath });
}

void QueldaFileListModel::reportMissing(QStringList paths)
{
    if (paths.isEmpty() || !m_notifyMissingFiles)
        return;
    paths.removeAll(QueldaDocument::instance()->fileName());
    if (!paths.isEmpty())
        emit filesMissing(paths);
}

int QueldaFileListModel::rowOf(const QFileInfo &info) const
{
    const QString path = info.absoluteFilePath();
    for (int i = 0; i < m_rows.size(); ++i) {
        if (!m_rows.at(i).fileInfo.filePath().isEmpty()
            && m_rows.at(i).fileInfo.absoluteFilePath() == path)
            return i;
    }
    // Another spelling of the same file is told by the files themselves, asked on a thread of
    // their own and waited for only a while: a listed file in a folder that stalls (a network
    // folder whose server hangs) must not hold the window. One that does not answer in time
    // is taken for another file.
    QStringList paths;
    for (const QueldaFileInfo &row : m_rows)
        paths.append(row.fileInfo.filePath());
    const auto found = std::make_shared<std::atomic<int>>(-1);
    FileSystemLook::runAwhile(
        path,
        [paths, found](const QString &wanted) {
            for (int i = 0; i < paths.size(); ++i) {
                if (QueldaFileInfo::sameFile(QFileInfo(paths.at(i)), QFileInfo(wanted))) {
                    found->store(i);
                    return;
                }
            }
        },
        queldaFileListLookWait);
    return found->load();
}

void QueldaFileListModel::removeRow(int row)
{
    beginRemoveRows(QModelIndex(), row, row);
    const QueldaFileInfo info = m_rows.takeAt(row);
    endRemoveRows();
    m_watcher->removePath(info.filePath);
}

void QueldaFileListModel::unwatchAll()
{
    const QStringList watched = m_watcher->files();
    if (!watched.isEmpty())
        m_watcher->removePaths(watched);
}
