#include "document/queldadocumentbackups.h"

#include "core/documentfilesystem.h"
#include "core/filesystemlook.h"
#include "core/filewatch.h"
#include "core/utilstmath.h"
#include "document/backupcopy.h"
#include "document/queldafileinfo.h"

#include <QDir>
#include <QFile>
#include <QFutureWatcher>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

const QString backupsDocumentSuffix = QStringLiteral("quelda");
const QString backupsReloadWatcherName = QStringLiteral("ReloadFutureWatcher");
const QString backupsMetaDataWatcherName = QStringLiteral("loadMetaDataFuture");
constexpr int backupsReloadDelay = 50;
// How long loadBackups() holds the window for the backups folder to answer.
constexpr int backupsFolderLookWait = 100;
constexpr qint64 backupsReplaceWithin = 60;
constexpr QFileDevice::Permissions backupsReadOnly = QFileDevice::ReadOwner | QFileDevice::ReadUser;
constexpr QFileDevice::Permissions backupsModeBits = QFileDevice::ReadOwner
    | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
    | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
    | QFileDevice::WriteOther | QFileDevice::ExeOther;

// Seconds since the epoch of the first day a backup can have been taken: 2020-03-20 00:00
// local time. Older numbers in a name are not save times.
qint64 backupsEarliestSeconds()
{
    return QDateTime(QDate(2020, 3, 20), QTime(0, 0)).toSecsSinceEpoch();
}

// Marks a kept backup; the text is for whoever finds it in the folder.
const QString backupsKeptSuffix = QStringLiteral(".kept");
const QByteArray backupsKeptText = QByteArrayLiteral(
    "The backup beside this file holds its document as it was before unsaved work was "
    "restored into it. Later saves do not replace it; only the number of backups to keep "
    "removes it.\n");
const QString backupsSnapshotSuffix = QStringLiteral(".snapshot");
const QString backupsKeptSnapshotSuffix = QStringLiteral(".kept-snapshot");

// One backup at a time in the process: a save's backup on the thread pool and the next save's
// would otherwise prune the same folder.
QMutex &backupsMutex()
{
    static QMutex mutex;
    return mutex;
}

// The snapshots whose backup this process still has to take: not left behind by anybody.
struct BackupsPendingSnapshots
{
    QMutex mutex;
    QSet<QString> paths;
};

BackupsPendingSnapshots &backupsPendingSnapshots()
{
    static BackupsPendingSnapshots pending;
    return pending;
}

bool backupsSnapshotIsPending(const QString &path)
{
    BackupsPendingSnapshots &pending = backupsPendingSnapshots();
    const QMutexLocker locker(&pending.mutex);
    return pending.paths.contains(QDir::cleanPath(path));
}

void backupsSetSnapshotPending(const QString &path, bool value)
{
    BackupsPendingSnapshots &pending = backupsPendingSnapshots();
    const QMutexLocker locker(&pending.mutex);
    if (value)
        pending.paths.insert(QDir::cleanPath(path));
    else
        pending.paths.remove(QDir::cleanPath(path));
}

// The marker is what keeps the backup: made anew (never through a link in its place), it
// keeps it even when the disk, full, takes no text into it.
bool backupsWriteKeptMarker(const QString &backupPath)
{
    const QString path = backupPath + backupsKeptSuffix;
    if (!BackupCopy::removeFile(path))
        return false;
    QFile marker(path);
    if (!marker.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    marker.write(backupsKeptText);
    marker.close();
    return QueldaDocumentBackups::isKept(backupPath);
}

// Whether a name for a new backup is taken: by a backup that stays, or by a link, in its place
// or in that of what belongs to it. replaced is the backup this one replaces, if any.
bool backupsNameTaken(const QString &target, const QStringList &replaced)
{
    if (QueldaDocumentBackups::isKept(target))
        return true;
    for (const QString &suffix : { QString(), QStringLiteral(".part"), QStringLiteral(".files"),
             QStringLiteral(".files.part"), backupsKeptSuffix }) {
        if (BackupCopy::isLink(target + suffix))
            return true;
    }
    const bool replacing
        = std::any_of(replaced.cbegin(), replaced.cend(), [&target](const QString &path) {
              return QDir::cleanPath(path) == QDir::cleanPath(target);
          });
    return !replacing && QFileInfo::exists(target);
}

} // namespace

QJsonObject QueldaDocumentBackups::MetaData::toJson() const
{
    return QJsonObject { { QStringLiteral("loaded"), loaded },
        { QStringLiteral("structureElementCount"), structureElementCount },
        { QStringLiteral("screenplayElementCount"), screenplayElementCount },
        { QStringLiteral("sceneCount"), std::max(structureElementCount, screenplayElementCount) } };
}

QueldaDocumentBackups::QueldaDocumentBackups(QObject *parent)
    : QAbstractListModel(parent)
{
    m_reloadTimer.setSingleShot(true);
    m_reloadTimer.setInterval(backupsReloadDelay);
    connect(&m_reloadTimer, &QTimer::timeout, this,
        &QueldaDocumentBackups::reloadBackupFileInformation);
}

QueldaDocumentBackups::~QueldaDocumentBackups()
{
    // Pending tasks only read files and hand their results to watchers that go with us.
    const auto watchers = findChildren<QFutureWatcherBase *>(QString(), Qt::FindDirectChildrenOnly);
    for (QFutureWatcherBase *watcher : watchers)
        watcher->disconnect(this);
}

void QueldaDocumentBackups::setDocumentFilePath(const QString &value)
{
    if (m_documentFilePath == value)
        return;
    m_documentFilePath = value;
    emit documentFilePathChanged();
    loadBackups();
}

QString QueldaDocumentBackups::backupsFolder() const
{
    if (m_documentFilePath.isEmpty())
        return QString();
    const QFileInfo fi(m_documentFilePath);
    if (!fi.exists() || fi.suffix() != backupsDocumentSuffix)
        return QString();
    return backupsFolderFor(m_documentFilePath);
}

QJsonObject QueldaDocumentBackups::at(int index) const
{
    QJsonObject result;
    if (index < 0 || index >= count())
        return result;
    const QModelIndex modelIndex = this->index(index, 0);
    const QHash<int, QByteArray> roles = roleNames();
    for (auto it = roles.constBegin(); it != roles.constEnd(); ++it)
        result.insert(
            QString::fromLatin1(it.value()), QJsonValue::fromVariant(data(modelIndex, it.key())));
    return result;
}

void QueldaDocumentBackups::loadBackups()
{
    if (m_documentFilePath.isEmpty()) {
        clear();
        return;
    }
    if (!m_folderLook)
        m_folderLook = std::make_unique<FileSystemLook>(this);
    const QString documentFilePath = m_documentFilePath;
    const auto outcome = m_folderLook->startAwhile(
        documentFilePath,
        [](const QString &document) {
            const QFileInfo fi(document);
            if (!fi.exists() || fi.suffix() != backupsDocumentSuffix)
                return QString();
            const QString path = backupsFolderFor(document);
            // A link in the place of the folder leads to files that are not backups.
            return QDir(path).exists() && !BackupCopy::isLink(path) ? path : QString();
        },
        [this, documentFilePath](const QString &path) {
            if (std::exchange(m_loadAgain, false) || documentFilePath != m_documentFilePath) {
                loadBackups();
                return;
            }
            if (path.isEmpty()) {
                clear();
                return;
            }
            watchFolder(path);
            m_folderPath = path;
            reloadBackupFileInformation();
        },
        backupsFolderLookWait);
    if (outcome == FileSystemLook::NotStarted)
        m_loadAgain = true;
}

void QueldaDocumentBackups::watchFolder(const QString &path)
{
    // The watch follows the folder shown, also after a save under another name.
    if (m_folderWatcher == nullptr) {
        m_folderWatcher = new FileWatch(this);
        connect(m_folderWatcher, &FileWatch::directoryChanged, &m_reloadTimer,
            qOverload<>(&QTimer::start));
    }
    if (m_folderWatcher->paths() == QStringList { path })
        return;
    m_folderWatcher->removeAll();
    m_folderWatcher->addPath(path);
}

void QueldaDocumentBackups::clear()
{
    delete m_folderWatcher;
    m_folderWatcher = nullptr;
    m_folderPath.clear();
    m_reloadTimer.stop();
    if (m_backupFiles.isEmpty())
        return;
    replaceRows({}, {});
}

void QueldaDocumentBackups::replaceRows(
    const QList<BackupFile> &files, const QList<MetaData> &metaData)
{
    const int oldCount = count();
    beginResetModel();
    ++m_generation;
    m_metaDataRequests.clear();
    m_backupFiles = files;
    m_metaData = metaData;
    endResetModel();
    if (oldCount != count())
        emit countChanged();
}

void QueldaDocumentBackups::reloadBackupFileInformation()
{
    if (findChild<QObject *>(backupsReloadWatcherName, Qt::FindDirectChildrenOnly) != nullptr) {
        m_reloadTimer.start();
        return;
    }
    if (m_folderPath.isEmpty())
        return;

    auto *watcher = new QFutureWatcher<Listing>(this);
    watcher->setObjectName(backupsReloadWatcherName);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        // Deleted now rather than later, so that a listing asked for meanwhile can start.
        watcher->setObjectName(QString());
        watcher->deleteLater();
        onListingFinished(watcher->result());
    });
    const QString folderPath = m_folderPath;
    watcher->setFuture(QtConcurrent::run(
        DocumentFileSystem::folderThreadPool(), [folderPath] { return listFolder(folderPath); }));
}

QueldaDocumentBackups::Listing QueldaDocumentBackups::listFolder(const QString &folderPath)
{
    Listing listing;
    listing.folderPath = folderPath;
    if (BackupCopy::isLink(folderPath))
        return listing;
    // A link is no backup, whatever it leads to.
    const QFileInfoList entries = QDir(folderPath)
                                      .entryInfoList({ QStringLiteral("*.quelda") },
                                          QDir::Files | QDir::NoSymLinks, QDir::Time);
    for (const QFileInfo &entry : entries) {
        // The mode bits only: the "user" bits say what this process may do, which for an
        // administrator is everything. Setting them needlessly would also tell the folder
        // watch about a change and so list the folder again and again. A file with another
        // name elsewhere keeps its mode, which is that name's too.
        if ((entry.permissions() & backupsModeBits) != QFileDevice::ReadOwner
            && BackupCopy::isOwnFile(entry.absoluteFilePath()))
            QFile::setPermissions(entry.absoluteFilePath(), backupsReadOnly);
        listing.files.append({ entry, backupTimestamp(entry), BackupCopy::size(entry) });
    }
    // Newest first by the time the copy was taken, which a later touch of the file does not
    // change; copies made within the same instant go by the seconds in their names.
    std::stable_sort(
        listing.files.begin(), listing.files.end(), [](const BackupFile &a, const BackupFile &b) {
            if (a.timestamp != b.timestamp)
                return a.timestamp > b.timestamp;
            return bracketedSeconds(a.info.fileName()) > bracketedSeconds(b.info.fileName());
        });
    return listing;
}

void QueldaDocumentBackups::onListingFinished(const Listing &listing)
{
    // A listing of a folder the model no longer shows is of no use.
    if (listing.folderPath != m_folderPath)
        return;

    // Listing the folder changes it (permissions), which asks for another listing: an
    // unchanged list keeps the rows and their summaries as they are.
    const auto sameFile = [](const BackupFile &a, const BackupFile &b) {
        return a.timestamp == b.timestamp && a.size == b.size
            && a.info.absoluteFilePath() == b.info.absoluteFilePath()
            && a.info.lastModified() == b.info.lastModified();
    };
    if (std::equal(listing.files.begin(), listing.files.end(), m_backupFiles.begin(),
            m_backupFiles.end(), sameFile))
        return;

    // Summaries of files that did not change are not computed again.
    QList<MetaData> metaData(listing.files.size());
    for (qsizetype i = 0; i < listing.files.size(); ++i) {
        const BackupFile &file = listing.files.at(i);
        for (qsizetype j = 0; j < m_backupFiles.size(); ++j) {
            if (m_metaData.at(j).loaded && sameFile(file, m_backupFiles.at(j))) {
                metaData[i] = m_metaData.at(j);
                break;
            }
        }
    }
    replaceRows(listing.files, metaData);
}

void QueldaDocumentBackups::loadMetaData(int row)
{
    if (row < 0 || row >= count() || m_metaData.at(row).loaded || m_metaDataRequests.contains(row))
        return;
    m_metaDataRequests.insert(row);

    auto *watcher = new QFutureWatcher<MetaData>(this);
    watcher->setObjectName(backupsMetaDataWatcherName);
    connect(this, &QAbstractItemModel::modelAboutToBeReset, watcher, &QObject::deleteLater);
    const int generation = m_generation;
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, row, generation] {
        if (generation != m_generation || row >= m_metaData.size())
            return;
        m_metaData[row] = watcher->result();
        m_metaDataRequests.remove(row);
        const QModelIndex changed = index(row, 0);
        emit dataChanged(changed, changed);
    });
    const QString filePath = m_backupFiles.at(row).info.absoluteFilePath();
    watcher->setFuture(QtConcurrent::run(
        DocumentFileSystem::folderThreadPool(), [filePath] { return readMetaData(filePath); }));
}

QueldaDocumentBackups::MetaData QueldaDocumentBackups::readMetaData(const QString &filePath)
{
    MetaData result;
    result.loaded = true;
    // Only the header: a backup's stored files are not needed to count its elements.
    QJsonObject header;
    if (!QueldaFileInfo::readSummary(QFileInfo(filePath), &header))
        return result;
    result.structureElementCount = int(header.value(QStringLiteral("structure"))
                                           .toObject()
                                           .value(QStringLiteral("elements"))
                                           .toArray()
                                           .size());
    result.screenplayElementCount = int(header.value(QStringLiteral("screenplay"))
                                            .toObject()
                                            .value(QStringLiteral("elements"))
                                            .toArray()
                                            .size());
    return result;
}

int QueldaDocumentBackups::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant QueldaDocumentBackups::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= count())
        return QVariant();

    const BackupFile &file = m_backupFiles.at(index.row());
    switch (role) {
    case TimestampRole:
        return file.timestamp;
    case TimestampAsStringRole:
        return QDateTime::fromMSecsSinceEpoch(file.timestamp).toString(Qt::TextDate);
    case RelativeTimeRole:
        return Utils::TMath::relativeTime(QDateTime::fromMSecsSinceEpoch(file.timestamp));
    case Qt::DisplayRole:
    case FileNameRole:
        return file.info.completeBaseName();
    case FilePathRole:
        return file.info.absoluteFilePath();
    case FileSizeRole:
        return file.size;
    case MetaDataRole: {
        const MetaData &metaData = m_metaData.at(index.row());
        if (!metaData.loaded)
            const_cast<QueldaDocumentBackups *>(this)->loadMetaData(index.row());
        return metaData.toJson();
    }
    default:
        return QVariant();
    }
}

QHash<int, QByteArray> QueldaDocumentBackups::roleNames() const
{
    return { { TimestampRole, QByteArrayLiteral("timestamp") },
        { TimestampAsStringRole, QByteArrayLiteral("timestampAsString") },
        { RelativeTimeRole, QByteArrayLiteral("relativeTime") },
        { FileNameRole, QByteArrayLiteral("fileName") },
        { FilePathRole, QByteArrayLiteral("filePath") },
        { FileSizeRole, QByteArrayLiteral("fileSize") },
        { MetaDataRole, QByteArrayLiteral("metaData") } };
}

QString QueldaDocumentBackups::backupsFolderFor(const QString &documentFilePath)
{
    const QFileInfo fi(documentFilePath);
    return fi.absolutePath() + QLatin1Char('/') + fi.completeBaseName()
        + QStringLiteral(" Backups");
}

QString QueldaDocumentBackups::backupFilePath(const QString &documentFilePath, qint64 seconds)
{
    return backupsFolderFor(documentFilePath) + QLatin1Char('/')
        + QFileInfo(documentFilePath).completeBaseName() + QStringLiteral(" [")
        + QString::number(seconds) + QStringLiteral("].quelda");
}

qint64 QueldaDocumentBackups::bracketedSeconds(const QString &fileName)
{
    static const QRegularExpression pattern(QStringLiteral(" \\[([0-9]{1,18})\\]$"));
    const QRegularExpressionMatch match = pattern.match(QFileInfo(fileName).completeBaseName());
    if (!match.hasMatch())
        return -1;
    bool ok = false;
    const qint64 seconds = match.captured(1).toLongLong(&ok);
    return ok ? seconds : -1;
}

qint64 QueldaDocumentBackups::backupTimestamp(
    const QDateTime &birthTime, const QString &fileName, const QDateTime &modificationTime)
{
    if (birthTime.isValid())
        return birthTime.toMSecsSinceEpoch();
    const qint64 seconds = bracketedSeconds(fileName);
    if (seconds >= 0)
        return seconds * 1000;
    return modificationTime.isValid() ? modificationTime.toMSecsSinceEpoch() : 0;
}

qint64 QueldaDocumentBackups::backupTimestamp(const QFileInfo &info)
{
    return backupTimestamp(info.fileTime(QFileDevice::FileBirthTime), info.fileName(),
        info.fileTime(QFileDevice::FileModificationTime));
}

bool QueldaDocumentBackups::canBeBackupFileName(const QString &fileName)
{
    static const QRegularExpression pattern(
        QStringLiteral(".*[/\\\\](.+) Backups[/\\\\]\\1 \\[([0-9]+)\\]\\.([a-zA-Z0-9]+)$"));
    const QString path = QFileInfo(fileName).absoluteFilePath();
    const QRegularExpressionMatch match = pattern.match(path);
    if (!match.hasMatch())
        return false;
    if (match.captured(3).toLower() != backupsDocumentSuffix)
        return false;
    bool ok = false;
    const qint64 seconds = match.captured(2).toLongLong(&ok);
    return ok && seconds >= backupsEarliestSeconds();
}

QFileInfoList QueldaDocumentBackups::listBackupsOf(const QString &documentFilePath)
{
    const QString baseName = QFileInfo(documentFilePath).completeBaseName();
    const QString folder = backupsFolderFor(documentFilePath);
    if (BackupCopy::isLink(folder))
        return {};
    const QFileInfoList entries = QDir(folder).entryInfoList(
        { QStringLiteral("*.quelda") }, QDir::Files | QDir::NoSymLinks);
    QList<QPair<qint64, QFileInfo>> backups;
    for (const QFileInfo &entry : entries) {
        const qint64 seconds = bracketedSeconds(entry.fileName());
        // Anything else in the folder is not ours to rotate away.
        if (seconds < 0
            || entry.completeBaseName()
                != baseName + QStringLiteral(" [") + QString::number(seconds) + QLatin1Char(']'))
            continue;
        backups.append({ seconds, entry });
    }
    std::stable_sort(backups.begin(), backups.end(),
        [](const auto &a, const auto &b) { return a.first < b.first; });

    QFileInfoList result;
    result.reserve(backups.size());
    for (const auto &backup : std::as_const(backups))
        result.append(backup.second);
    return result;
}

bool QueldaDocumentBackups::isKept(const QString &backupFilePath)
{
    const QFileInfo marker(backupFilePath + backupsKeptSuffix);
    return marker.isFile() && !BackupCopy::isLink(marker.filePath());
}

bool QueldaDocumentBackups::removeBackup(const QString &backupFilePath)
{
    if (!BackupCopy::remove(backupFilePath))
        return false;
    BackupCopy::removeFile(backupFilePath + backupsKeptSuffix);
    return true;
}

QString QueldaDocumentBackups::takeSnapshot(
    const QString &documentFilePath, qint64 nowSeconds, bool keep)
{
    const QFileInfo document(documentFilePath);
    const QString folder = backupsFolderFor(documentFilePath);
    if (!document.isFile() || BackupCopy::isLink(folder) || !QDir().mkpath(folder))
        return QString();
    const QString stem = backupFilePath(documentFilePath, nowSeconds) + QLatin1Char('.');
    const QString suffix = keep ? backupsKeptSnapshotSuffix : backupsSnapshotSuffix;
    for (int number = 0; number < 100; ++number) {
        const QString path = stem + QString::number(number) + suffix;
        if (QFileInfo::exists(path) || BackupCopy::isLink(path))
            continue;
        // Pending before it exists, so that no backup taken meanwhile mistakes it for one left
        // behind.
        backupsSetSnapshotPending(path, true);
        // The file itself, not a link to it, which would follow the file's next content.
        if (BackupCopy::hardLink(document.canonicalFilePath(), path))
            return path;
        backupsSetSnapshotPending(path, false);
        if (!QFileInfo::exists(path))
            return QString();
    }
    return QString();
}

int QueldaDocumentBackups::heldOpen(const QString &documentFilePath, QString *heldSource)
{
    heldSource->clear();
#ifdef Q_OS_LINUX
    const int fd = ::open(
        QFile::encodeName(documentFilePath).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat info = {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    // Opening this name opens the file the descriptor holds, not the one named so now.
    const QString name = QStringLiteral("/proc/self/fd/%1").arg(fd);
    if (!QFileInfo(name).isFile()) {
        ::close(fd);
        return -1;
    }
    *heldSource = name;
    return fd;
#else
    Q_UNUSED(documentFilePath)
    return -1;
#endif
}

void QueldaDocumentBackups::closeHeld(int fd)
{
#ifdef Q_OS_LINUX
    ::close(fd);
#else
    Q_UNUSED(fd)
#endif
}

void QueldaDocumentBackups::settleLeftovers(const QString &documentFilePath)
{
    const QString folderPath = backupsFolderFor(documentFilePath);
    const QString baseName = QFileInfo(documentFilePath).completeBaseName();
    const QRegularExpression leftover(QStringLiteral("^")
        + QRegularExpression::escape(baseName + QStringLiteral(" ["))
        + QStringLiteral("([0-9]{1,18})\\]\\.quelda(\\.part|\\.files|\\.files\\.part|\\.kept|")
        + QStringLiteral("\\.[0-9]+\\.snapshot|\\.[0-9]+\\.kept-snapshot)$"));
    const QDir folder(folderPath);
    const QFileInfoList entries = folder.entryInfoList(
        QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        const QRegularExpressionMatch match = leftover.match(entry.fileName());
        // A link named as ours is not: it came with the folder, and leads to the user's files.
        if (!match.hasMatch() || BackupCopy::isLink(entry.absoluteFilePath()))
            continue;
        const QString kind = match.captured(2);
        const qint64 seconds = match.captured(1).toLongLong();
        const QString backup = backupFilePath(documentFilePath, seconds);
        const QString path = entry.absoluteFilePath();
        if (kind.endsWith(backupsSnapshotSuffix) || kind.endsWith(backupsKeptSnapshotSuffix)) {
            if (backupsSnapshotIsPending(path))
                continue;
            // The file as it was before a save that went on without its backup.
            QString target = backup;
            for (qint64 s = seconds + 1; backupsNameTaken(target, {}); ++s)
                target = backupFilePath(documentFilePath, s);
            QStringList earlier;
            const QFileInfoList backups = listBackupsOf(documentFilePath);
            for (auto it = backups.crbegin(); it != backups.crend(); ++it)
                earlier.append(it->absoluteFilePath());
            if (!BackupCopy::write(path, target, earlier))
                continue;
            QFile::setPermissions(target, backupsReadOnly);
            // The snapshot stays until its backup keeps what it promised.
            if (kind.endsWith(backupsKeptSnapshotSuffix) && !backupsWriteKeptMarker(target)) {
                removeBackup(target);
                continue;
            }
            BackupCopy::removeFile(path);
        } else if (kind.endsWith(QStringLiteral(".part"))) {
            if (entry.isDir())
                BackupCopy::removeTree(path);
            else
                BackupCopy::remove(path);
        } else if (!QFileInfo::exists(backup) && !BackupCopy::isLink(backup)
            && entry.isDir() == (kind == QStringLiteral(".files"))) {
            // What belonged to a backup that is gone: its folder of files, or its mark.
            BackupCopy::removeTree(path);
        }
    }
}

QString QueldaDocumentBackups::takeBackup(const QString &documentFilePath, int maxBackupCount,
    qint64 nowSeconds, bool *listWasEmpty, bool keep, const QString &snapshot,
    const QString &heldSource)
{
    // Told once the lock is let go, so that a test that holds the step holds no other backup.
    bool taken = false;
    const auto told = qScopeGuard([&taken] {
        if (taken)
            DocumentFileSystem::reachSaveStep(DocumentFileSystem::BackupTaken);
    });
    const QMutexLocker locker(&backupsMutex());
    // A snapshot is this call's to settle: copied, or left for the next call to take up.
    const auto settled = qScopeGuard([&snapshot] {
        if (!snapshot.isEmpty())
            backupsSetSnapshotPending(snapshot, false);
    });

    if (listWasEmpty != nullptr)
        *listWasEmpty = true;
    const QString source = !snapshot.isEmpty() ? snapshot
        : !heldSource.isEmpty()                ? heldSource
                                               : documentFilePath;
    if (!QFileInfo(source).isFile())
        return QString();

    const QString folder = backupsFolderFor(documentFilePath);
    // A link in the place of the folder leads elsewhere: nothing is written or deleted there.
    if (BackupCopy::isLink(folder) || !QDir().mkpath(folder))
        return QString();
    settleLeftovers(documentFilePath);

    QFileInfoList backups = listBackupsOf(documentFilePath);
    if (listWasEmpty != nullptr)
        *listWasEmpty = backups.isEmpty();
    // Newest first: the backup most likely to hold the same large files.
    QStringList earlier;
    for (auto it = backups.crbegin(); it != backups.crend(); ++it)
        earlier.append(it->absoluteFilePath());

    QStringList obsolete;
    if (maxBackupCount > 0) {
        while (backups.size() > maxBackupCount - 1)
            obsolete.append(backups.takeFirst().absoluteFilePath());
    }
    // A save within a minute of the previous backup replaces that backup, unless it is kept.
    // One that seems to come later (the clock was set back) is the newest all the same.
    if (!backups.isEmpty()) {
        const qint64 age = nowSeconds - bracketedSeconds(backups.constLast().fileName());
        if (age >= 0 && age < backupsReplaceWithin
            && !isKept(backups.constLast().absoluteFilePath()))
            obsolete.append(backups.constLast().absoluteFilePath());
    }

    // The new copy is complete before any old one goes, so a copy that fails (a full disk)
    // leaves the backups as they were. A copy that cannot be made leaves no snapshot either,
    // which would hold the old file's room on the disk.
    QString target = backupFilePath(documentFilePath, nowSeconds);
    for (qint64 seconds = nowSeconds + 1; backupsNameTaken(target, obsolete); ++seconds)
        target = backupFilePath(documentFilePath, seconds);
    if (!BackupCopy::write(source, target, earlier)) {
        if (!snapshot.isEmpty())
            BackupCopy::removeFile(snapshot);
        return QString();
    }
    QFile::setPermissions(target, backupsReadOnly);
    if (!snapshot.isEmpty())
        BackupCopy::removeFile(snapshot);
    // A copy to keep that cannot be marked so is no copy kept: the caller tells the user, and
    // the backups it would have replaced stay.
    if (keep && !backupsWriteKeptMarker(target))
        return QString();
    if (!keep)
        BackupCopy::removeFile(target + backupsKeptSuffix);

    // A copy of the same second has just been replaced by the new one.
    for (const QString &path : std::as_const(obsolete)) {
        if (QDir::cleanPath(path) != QDir::cleanPath(target))
            removeBackup(path);
    }
    taken = true;
    return target;
}

#include "moc_queldadocumentbackups.cpp"
