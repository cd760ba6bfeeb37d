/*
 * Lists a folder in two steps, names first and file times after, each run by a FileSystemLook away
 * from the model's thread. The property setters only start a timer; list() then empties the model,
 * starts the names and fills the rows when they come, which in turn starts the times. Two sets
 * shared by the process record which paths are being read: a path is taken out before a look
 * starts and brought back when its reading ends, or when the look could not start. A path still
 * out is tried again later.
 */
#include "core/folderlisting.h"

#include "core/filesystemlook.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <dirent.h>
#endif

namespace {

// After this long without an answer, a folder is told not to answer.
constexpr int FolderListingAnswerWait = 1000;
// How often a folder whose earlier listing is still out is tried again.
constexpr int FolderListingRetryInterval = 500;

// The folders whose listing or times are being read, by any listing of the process: a folder that
// stalls keeps one thread of each kind, however often it is shown. Never destroyed, as a look
// may end after the program's statics have gone.
struct ListingsOut
{
    // Guards both sets: paths are taken out on the model's thread but brought back from the looks.
    QMutex mutex;
    QSet<QString> names;
    QSet<QString> times;
};

ListingsOut &listingsOut()
{
    static ListingsOut *const out = new ListingsOut;
    return *out;
}

// Marks path out in set; false when it was already.
bool takeOut(QSet<QString> ListingsOut::*set, const QString &path)
{
    ListingsOut &out = listingsOut();
    const QMutexLocker locker(&out.mutex);
    if ((out.*set).contains(path))
        return false;
    (out.*set).insert(path);
    return true;
}

// Each successful takeOut() needs exactly one call of this, or the path would count as being read
// until the program ends.
void bringBack(QSet<QString> ListingsOut::*set, const QString &path)
{
    ListingsOut &out = listingsOut();
    const QMutexLocker locker(&out.mutex);
    (out.*set).remove(path);
}

QString entryPath(const QString &folder, const QString &name)
{
    // The root already ends in a slash: "/" and "a" give "/a", while "/home" and "a" give
    // "/home/a".
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

} // namespace

FolderListing::FolderListing(QObject *parent)
    : QAbstractListModel(parent)
{
    // Set one after another as the dialog is made, the properties are listed once.
    m_listTimer.setSingleShot(true);
    m_listTimer.setInterval(0);
    connect(&m_listTimer, &QTimer::timeout, this, &FolderListing::list);
    m_answerTimer.setSingleShot(true);
    m_answerTimer.setInterval(FolderListingAnswerWait);
    // Changes the status only: the look goes on, and a late answer still fills the model and sets
    // Ready.
    connect(&m_answerTimer, &QTimer::timeout, this, [this] {
        if (m_status == Loading)
            setStatus(NotAnswering);
    });
}

FolderListing::~FolderListing() = default;

void FolderListing::setFolder(const QUrl &value)
{
    if (m_folder == value)
        return;
    m_folder = value;
    emit folderChanged();
    listLater();
}

void FolderListing::setNameFilters(const QStringList &value)
{
    if (m_nameFilters == value)
        return;
    m_nameFilters = value;
    emit nameFiltersChanged();
    listLater();
}

void FolderListing::setShowFiles(bool value)
{
    if (m_showFiles == value)
        return;
    m_showFiles = value;
    emit showFilesChanged();
    listLater();
}

int FolderListing::rowCount(const QModelIndex &parent) const
{
    // A flat list: no row has children.
    return parent.isValid() ? 0 : count();
}

QVariant FolderListing::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= count())
        return QVariant();
    const Entry &entry = m_entries.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case FileNameRole:
        return entry.name;
    case FilePathRole:
        // Built on the path that was listed, not on m_folder, which may already name the next
        // folder while the old rows still stand.
        return entryPath(m_listedPath, entry.name);
    case FileIsDirRole:
        return entry.isDir;
    // Invalid for folders, and for files until their times have come.
    case FileModifiedRole:
        return entry.modified;
    default:
        return QVariant();
    }
}

QHash<int, QByteArray> FolderListing::roleNames() const
{
    return { { FileNameRole, QByteArrayLiteral("fileName") },
        { FilePathRole, QByteArrayLiteral("filePath") },
        { FileIsDirRole, QByteArrayLiteral("fileIsDir") },
        { FileModifiedRole, QByteArrayLiteral("fileModified") } };
}

void FolderListing::listLater()
{
    // Starting again restarts a running timer, so several changes in a row give one listing. The 0
    // also replaces the retry interval that list() may have left in the timer.
    m_listTimer.start(0);
}

void FolderListing::setStatus(Status value)
{
    if (m_status == value)
        return;
    m_status = value;
    emit statusChanged();
}

void FolderListing::list()
{
    // A folder that is not a local file gives an empty path, which ends in the Null status below.
    const QString path
        = m_folder.isLocalFile() ? QDir::cleanPath(m_folder.toLocalFile()) : QString();
    // What an earlier listing finds is dropped with its look.
    m_names.reset();
    m_times.reset();
    m_answerTimer.stop();
    // The old rows go at once, so they never stand under the new path. An empty model whose path
    // stays the same needs no reset, which spares one at each retry.
    if (path != m_listedPath || !m_entries.isEmpty()) {
        beginResetModel();
        m_entries.clear();
        m_listedPath = path;
        endResetModel();
        emit countChanged();
    }
    if (path.isEmpty()) {
        setStatus(Null);
        return;
    }
    // From here on the path is out, and each way on must bring it back.
    if (!takeOut(&ListingsOut::names, path)) {
        // Still asked by an earlier listing, which the folder holds: not asked once more.
        setStatus(NotAnswering);
        m_listTimer.start(FolderListingRetryInterval);
        return;
    }
    setStatus(Loading);
    m_answerTimer.start();
    m_names = std::make_unique<FileSystemLook>(this);
    // Copied for the look, which must not read the members while this thread may change them.
    const QStringList filters = m_nameFilters;
    const bool showFiles = m_showFiles;
    const bool started = m_names->start(
        path,
        [filters, showFiles](const QString &folder) {
            const QList<Entry> entries = listFolder(folder, filters, showFiles);
            // Done by the look itself and not in the answer below, which is dropped when a newer
            // listing starts: the path would then stay out.
            bringBack(&ListingsOut::names, folder);
            return entries;
        },
        [this, path](const QList<Entry> &entries) {
            m_answerTimer.stop();
            beginResetModel();
            m_entries = entries;
            endResetModel();
            emit countChanged();
            setStatus(Ready);
            // Without rows there is nothing to time. If the folder's times are already being read
            // for another listing, these rows stay without them.
            if (entries.isEmpty() || !takeOut(&ListingsOut::times, path))
                return;
            m_times = std::make_unique<FileSystemLook>(this);
            const bool timed = m_times->start(
                path,
                [entries](const QString &folder) {
                    const QList<QDateTime> times = timesOf(folder, entries);
                    bringBack(&ListingsOut::times, folder);
                    return times;
                },
                [this](const QList<QDateTime> &times) {
                    // The times are matched to the rows by position alone, so both lists must have
                    // the same length.
                    if (times.size() != m_entries.size())
                        return;
                    for (qsizetype i = 0; i < times.size(); ++i)
                        m_entries[i].modified = times.at(i);
                    emit dataChanged(
                        index(0), index(int(m_entries.size()) - 1), { FileModifiedRole });
                });
            // The reading function did not run, so the path is brought back here.
            if (!timed)
                bringBack(&ListingsOut::times, path);
        });
    if (!started) {
        bringBack(&ListingsOut::names, path);
        setStatus(NotAnswering);
    }
}

// Runs on the look's thread, so it is static and works on its arguments only. A folder that cannot
// be read gives an empty list.
QList<FolderListing::Entry> FolderListing::listFolder(
    const QString &path, const QStringList &nameFilters, bool showFiles)
{
    QList<QRegularExpression> patterns;
    for (const QString &filter : nameFilters) {
        // The pattern covers the whole name: "*.pdf" matches "A.PDF" but not "a.pdf.bak".
        patterns.append(QRegularExpression(QRegularExpression::wildcardToRegularExpression(filter),
            QRegularExpression::CaseInsensitiveOption));
    }
    // Asked for files only. No filters at all means that each file is shown.
    const auto shown = [&](const QString &name) {
        return showFiles
            && (patterns.isEmpty()
                || std::any_of(
                    patterns.cbegin(), patterns.cend(), [&name](const QRegularExpression &pattern) {
                        return pattern.match(name).hasMatch();
                    }));
    };

    QList<Entry> entries;
    const auto take = [&](const QString &name, bool isDir) {
        // The leading dot also drops "." and "..", which readdir() returns. Folders pass whatever
        // the filters say, so that one can still move through them.
        if (name.startsWith(QLatin1Char('.')) || (!isDir && !shown(name)))
            return;
        entries.append({ name, isDir, QDateTime() });
    };
#ifdef Q_OS_UNIX
    // The type comes with the name: asking each entry for it would wait on a mount point in the
    // folder whose own folder stalls. Only links and entries of no known type are asked.
    if (DIR *dir = ::opendir(QFile::encodeName(path).constData())) {
        while (const dirent *entry = ::readdir(dir)) {
            const QString name = QFile::decodeName(entry->d_name);
            if (entry->d_type == DT_DIR || entry->d_type == DT_REG)
                take(name, entry->d_type == DT_DIR);
            else if (!name.startsWith(QLatin1Char('.')))
                take(name, QFileInfo(entryPath(path, name)).isDir());
        }
        ::closedir(dir);
    }
#else
    QDirIterator it(path, QDir::AllEntries | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        take(it.fileName(), it.fileInfo().isDir());
    }
#endif
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        if (a.isDir != b.isDir)
            return a.isDir;
        // Names that differ only in case compare equal here, so the exact comparison settles them:
        // "README" comes before "readme". Without it their order could change from one listing to
        // the next.
        const int order = a.name.compare(b.name, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a.name < b.name;
    });
    return entries;
}

// Gives one time for each entry, in the same order, with an invalid one for a folder; the answer
// in list() relies on that.
QList<QDateTime> FolderListing::timesOf(const QString &path, const QList<Entry> &entries)
{
    QList<QDateTime> times;
    times.reserve(entries.size());
    for (const Entry &entry : entries) {
        // Only files show a time.
        times.append(
            entry.isDir ? QDateTime() : QFileInfo(entryPath(path, entry.name)).lastModified());
    }
    return times;
}
