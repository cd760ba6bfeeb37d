#include "core/documentfilesystem.h"

#include "core/applicationservices.h"
#include "core/backgroundjobqueue.h"
#include "core/simplecrypt.h"
#include "core/utilsfile.h"
#include "core/filelocker.h"
#include "core/zipfunctions.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QBinaryJson>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QMutexLocker>
#include <QReadWriteLock>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScopeGuard>
#include <QSet>
#include <QSettings>
#include <QStorageInfo>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <QtEndian>

#include <quazip/quazip.h>
#include <zlib.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <limits>
#include <mutex>
#include <utility>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

// What a container shares with the work it hands to the thread pool, so that the work never
// outlives what it uses. Saves and copies (saveCopy()) are written each in their own queue:
// a copy never stands in the way of a save, nor a save of a copy. A save works on stored files
// of its own (see StagedFiles) and holds nothing that the container's thread waits for.
struct DocumentSaveState
{
    std::shared_ptr<BackgroundJobQueue> saves;
    std::shared_ptr<BackgroundJobQueue> copies;
    // Copies asked for that have not ended: while there are any, the auction deletes nothing
    // from the folder that they read.
    std::atomic<int> copiesInFlight { 0 };
};

namespace {

constexpr int StreamCopyBufferSize = 65535;
// A document's JSON is a few megabytes at most; a header beyond this is refused unread, and
// never written.
constexpr qint64 DefaultHeaderSizeLimit = 64 * 1024 * 1024;
std::atomic<qint64> s_headerSizeLimit { DefaultHeaderSizeLimit };
// Working folders are named by this, the host and the process id, so that a later run on this
// host can tell its own folders left behind by a run that ended without removing them.
const char WorkingFolderPrefix[] = "quelda-doc-";
constexpr QFileDevice::Permissions StoredFilePermissions
    = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
const char SaveTaskWatcherName[] = "saveTaskWatcher";
// A copy keeps its large stored files beside it, in the folder named by its file name and this,
// each written once and kept while it does not change; the copy names them in this entry.
const char BesideFolderSuffix[] = ".files";
const char BesideListName[] = "_stored_beside.json";
// Stored files from this size up are kept beside a copy; smaller ones cost little to pack again.
constexpr qint64 BesideMinimumSize = 256 * 1024;

QByteArray &markerStorage()
{
    static QByteArray marker;
    return marker;
}

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString translated(const char *text)
{
    return QCoreApplication::translate("DocumentFileSystem", text);
}

// Qt gives an empty temporary path when TMPDIR names no folder, and a folder made there would
// land in the root or the current folder: the name as given then fails plainly instead.
QString temporaryFolderPath()
{
    const QString path = QDir::tempPath();
    return path.isEmpty() ? QDir::cleanPath(qEnvironmentVariable("TMPDIR")) : path;
}

// "quelda-doc-<host>-": what this host's working folders begin with.
QString workingFolderHostPrefix()
{
    QString host = QSysInfo::machineHostName();
    for (QChar &ch : host) {
        if (!ch.isLetterOrNumber() && ch != QLatin1Char('.') && ch != QLatin1Char('-'))
            ch = QLatin1Char('_');
    }
    return QLatin1String(WorkingFolderPrefix) + host + QLatin1Char('-');
}

// The working folders that exist in this process. quick_exit() runs no destructors, so a
// handler removes them then; the list is never destroyed for that reason.
struct WorkingFolderRegistry
{
    std::mutex mutex;
    QStringList paths;
    // Each folder's open descriptor, which holds the lock that tells other runs that it is in
    // use (see lockWorkingFolder()).
    QHash<QString, int> locks;
};

void removeWorkingFoldersAtQuickExit();

WorkingFolderRegistry &workingFolderRegistry()
{
    static WorkingFolderRegistry *const registry = [] {
        auto *created = new WorkingFolderRegistry;
        std::at_quick_exit(removeWorkingFoldersAtQuickExit);
        return created;
    }();
    return *registry;
}

void removeWorkingFoldersAtQuickExit()
{
    WorkingFolderRegistry &registry = workingFolderRegistry();
    const std::lock_guard<std::mutex> lock(registry.mutex);
    for (const QString &path : std::as_const(registry.paths))
        QDir(path).removeRecursively();
    registry.paths.clear();
}

#ifdef Q_OS_UNIX
// Opens the folder and takes the lock that a run holds on its working folder while it lives;
// the system lets it go when the run ends, however it ends. The descriptor, or -1 when the
// lock is held by another (or the folder cannot be opened).
int lockWorkingFolder(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}
#endif

std::unique_ptr<QTemporaryDir, DocumentWorkingFolderDeleter> newWorkingFolder()
{
    std::unique_ptr<QTemporaryDir, DocumentWorkingFolderDeleter> folder(
        new QTemporaryDir(temporaryFolderPath() + QLatin1Char('/') + workingFolderHostPrefix()
            + QString::number(QCoreApplication::applicationPid()) + QStringLiteral("-XXXXXX")));
    if (folder->isValid()) {
        WorkingFolderRegistry &registry = workingFolderRegistry();
        const std::lock_guard<std::mutex> lock(registry.mutex);
        registry.paths.append(folder->path());
#ifdef Q_OS_UNIX
        registry.locks.insert(folder->path(), lockWorkingFolder(folder->path()));
#endif
    }
    return folder;
}

// Whether the file begins as a ZIP archive does, with a local file header.
bool startsAsArchive(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) && file.read(4) == QByteArrayLiteral("PK\x03\x04");
}

QString headerSizeText(qint64 bytes)
{
    return QLocale().formattedDataSize(bytes);
}

// qUncompress() of a legacy header, but refusing, rather than allocating, more than limit
// bytes. False for damaged data too.
bool uncompressLegacyHeader(const QByteArray &compressed, qint64 limit, QByteArray *header)
{
    if (compressed.size() < 4)
        return false;
    if (qFromBigEndian<quint32>(compressed.constData()) > quint64(limit))
        return false;

    z_stream stream {};
    if (inflateInit(&stream) != Z_OK)
        return false;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(compressed.constData() + 4));
    stream.avail_in = uInt(compressed.size() - 4);

    QByteArray result;
    QByteArray chunk(StreamCopyBufferSize, Qt::Uninitialized);
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef *>(chunk.data());
        stream.avail_out = uInt(chunk.size());
        status = inflate(&stream, Z_NO_FLUSH);
        const qint64 produced = chunk.size() - qint64(stream.avail_out);
        if ((status != Z_OK && status != Z_STREAM_END) || result.size() + produced > limit) {
            inflateEnd(&stream);
            return false;
        }
        result.append(chunk.constData(), produced);
    }
    inflateEnd(&stream);
    *header = result;
    return true;
}

#ifdef Q_OS_UNIX
// How many stored files a save holds open until it copies them in: a few hundred at most,
// and a small share of what the process may open.
int storedFilesHeldOpenAtMost()
{
    struct rlimit limit = {};
    const rlim_t open = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 ? limit.rlim_cur : 1024;
    return int(std::min<rlim_t>(256, open / 8));
}
#endif

// The stored files of a save as they are when it is asked for, in a folder of their own beside
// the working folder: second names of the same files, which no later change of the working
// folder reaches. Where the temporary folder has no such names, a file is held open instead,
// and copied in by finish(), the first step of the save on the pool: a stored file is never
// written in place, only replaced by a new file or removed, so the one held keeps what it had
// at the request. (The smallest, beyond what may be held open, are copied at once.)
class StagedFiles
{
public:
    StagedFiles() = default;
    StagedFiles(const StagedFiles &) = delete;
    StagedFiles &operator=(const StagedFiles &) = delete;
    ~StagedFiles() { closeHeld(); }

    // Null, with *error saying why, when they cannot be kept so.
    static std::shared_ptr<StagedFiles> stage(
        const QString &folder, const QStringList &files, QString *error);

    QString path() const { return m_folder->path(); }
    // Copies in the files held open. Empty text on success, else why not.
    QString finish();

private:
    struct Held
    {
        QString path;
        int fd = -1;
    };

    bool keep(const QString &source, const QString &path, QString *error);
    QString keptFailure(const QString &path, const QString &reason) const;
    void closeHeld();

    std::unique_ptr<QTemporaryDir, DocumentWorkingFolderDeleter> m_folder;
    QList<Held> m_held;
};

std::shared_ptr<StagedFiles> StagedFiles::stage(
    const QString &folder, const QStringList &files, QString *error)
{
    auto staged = std::make_shared<StagedFiles>();
    staged->m_folder = newWorkingFolder();
    if (!staged->m_folder->isValid()) {
        *error = translated("No folder could be made in the temporary folder '%1' for the save: "
                            "%2.")
                     .arg(nativePath(temporaryFolderPath()), staged->m_folder->errorString());
        return nullptr;
    }
    const QDir source(folder);
    QList<QPair<qint64, QString>> unlinked;
    for (const QString &path : files) {
        const QString copy = staged->m_folder->filePath(path);
        if (!QDir().mkpath(QFileInfo(copy).absolutePath())) {
            *error = staged->keptFailure(path, QString());
            return nullptr;
        }
#ifdef Q_OS_UNIX
        if (::link(QFile::encodeName(source.filePath(path)).constData(),
                QFile::encodeName(copy).constData())
            == 0)
            continue;
#endif
        unlinked.append({ QFileInfo(source.filePath(path)).size(), path });
    }
    // The largest are held, to be copied on the pool; the rest costs little to copy now.
    std::sort(unlinked.begin(), unlinked.end(),
        [](const auto &a, const auto &b) { return a.first > b.first; });
#ifdef Q_OS_UNIX
    const int holdable = storedFilesHeldOpenAtMost();
#else
    const int holdable = 0;
#endif
    for (const auto &[size, path] : std::as_const(unlinked)) {
        Q_UNUSED(size)
        if (staged->m_held.size() < holdable) {
            if (!staged->keep(source.filePath(path), path, error))
                return nullptr;
            continue;
        }
        QFile file(source.filePath(path));
        if (!file.copy(staged->m_folder->filePath(path))) {
            *error = staged->keptFailure(path, file.errorString());
            return nullptr;
        }
    }
    return staged;
}

bool StagedFiles::keep(const QString &source, const QString &path, QString *error)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        *error = translated("The stored file '%1' could not be read for the save: %2.")
                     .arg(path, qt_error_string(errno));
        return false;
    }
    m_held.append({ path, fd });
    return true;
#else
    Q_UNUSED(source)
    Q_UNUSED(path)
    Q_UNUSED(error)
    return false;
#endif
}

QString StagedFiles::keptFailure(const QString &path, const QString &reason) const
{
    const QString message = translated("'%1' could not be kept for the save in the temporary "
                                       "folder '%2'")
                                .arg(path, nativePath(temporaryFolderPath()));
    return reason.isEmpty() ? message + QLatin1Char('.')
                            : message + QStringLiteral(": ") + reason + QLatin1Char('.');
}

QString StagedFiles::finish()
{
#ifdef Q_OS_UNIX
    QByteArray buffer(1024 * 1024, Qt::Uninitialized);
    while (!m_held.isEmpty()) {
        const Held held = m_held.takeFirst();
        const auto closeSource = qScopeGuard([fd = held.fd] { ::close(fd); });
        struct stat status = {};
        ::fstat(held.fd, &status);
        QFile copy(m_folder->filePath(held.path));
        if (!copy.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
            return keptFailure(held.path, copy.errorString());
        for (off_t offset = 0;;) {
            const ssize_t got = ::pread(held.fd, buffer.data(), size_t(buffer.size()), offset);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                return translated("The stored file '%1' could not be read for the save: %2.")
                    .arg(held.path, qt_error_string(errno));
            }
            if (got == 0)
                break;
            if (!Utils::File::writeWhole(&copy, QByteArray::fromRawData(buffer.constData(), got)))
                return keptFailure(held.path, copy.errorString());
            offset += got;
        }
        // As a second name would have them: the archive stamps its entries with both.
        const struct timespec times[2] = { status.st_atim, status.st_mtim };
        ::fchmod(copy.handle(), status.st_mode & 07777);
        ::futimens(copy.handle(), times);
    }
#endif
    return QString();
}

void StagedFiles::closeHeld()
{
#ifdef Q_OS_UNIX
    for (const Held &held : std::as_const(m_held))
        ::close(held.fd);
#endif
    m_held.clear();
}

// Everything a save task needs, copied at the moment save() was called.
struct SaveRequest
{
    QByteArray header;
    // For a copy: what makes its header, on the thread that writes it; stored files packed
    // into it whatever their size.
    std::function<QByteArray()> makeHeader;
    QStringList keepInside;
    bool encipherHeader = false;
    quint64 cipherKey = 0;
    // Where the stored files are: the stored files staged for a save, the working folder for
    // a copy.
    QString folder;
    QString target;
    // For a save: the stored files staged for it, and whether the target is still this run's
    // to write (asked just before it is replaced; none: always).
    std::shared_ptr<StagedFiles> staged;
    std::function<bool()> ownsTarget;
};

// What tests have a save call at each of its steps (see setSaveStepHook()). Saves of
// different files call it at the same time; a new hook waits for the calls under way.
struct SaveTaskHook
{
    QReadWriteLock lock;
    std::function<void(DocumentFileSystem::SaveStep)> hook;
};

SaveTaskHook &saveTaskHook()
{
    static SaveTaskHook hook;
    return hook;
}

// What tests have every copy call as it begins (see setCopyTaskHook()).
struct CopyTaskHook
{
    QReadWriteLock lock;
    std::function<void()> hook;
};

CopyTaskHook &copyTaskHook()
{
    static CopyTaskHook hook;
    return hook;
}

void callCopyTaskHook()
{
    CopyTaskHook &hook = copyTaskHook();
    const QReadLocker locker(&hook.lock);
    if (hook.hook)
        hook.hook();
}

SaveRequest requestToWrite(
    const QString &fileName, bool encipherHeader, quint64 cipherKey, const QString &folder)
{
    SaveRequest request;
    request.encipherHeader = encipherHeader;
    request.cipherKey = cipherKey;
    request.folder = folder;
    request.target = QFileInfo(fileName).absoluteFilePath();
    return request;
}

// The header as it is written, enciphered when asked, into bytes. Empty text when it may be
// written, else why not: the working folder is missing, the header cannot be enciphered, or
// the loader would refuse it for its size (a file that saves but does not open).
QString headerToWrite(const SaveRequest &request, QByteArray *bytes)
{
    if (request.folder.isEmpty() || !QFileInfo(request.folder).isDir())
        return translated("The document's working folder is missing.");
    *bytes = request.header;
    if (request.encipherHeader) {
        SimpleCrypt cipher(request.cipherKey);
        *bytes = cipher.encrypt(request.header);
        if (cipher.lastError() != SimpleCrypt::NoError)
            return translated("Could not encipher the document header.");
    }
    if (bytes->size() > DocumentFileSystem::headerSizeLimit()) {
        return translated("The document would take %1 of memory, more than it could be "
                          "opened with (%2); it was not saved. The previous file is "
                          "unchanged.")
            .arg(headerSizeText(bytes->size()),
                headerSizeText(DocumentFileSystem::headerSizeLimit()));
    }
    return QString();
}

// Writes the header file into folder as a file of its own (never through a second name that
// an earlier save keeps of the previous one). Empty text on success, else why it failed.
QString writeHeaderFile(const QString &folder, bool enciphered, const QByteArray &bytes)
{
    const QString headerPath
        = QDir(folder).filePath(enciphered ? DocumentFileSystem::encipheredHeaderFileName()
                                           : DocumentFileSystem::plainHeaderFileName());
    // A scratch file that is zipped at once: it needs none of QSaveFile's flush to disk, which
    // can hold up a save for long on a busy disk. The previous one that cannot be removed
    // says why (a folder that became read-only), not the new one that then finds it there.
    QFile headerFile(headerPath);
    const bool written = (!headerFile.exists() || headerFile.remove())
        && headerFile.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)
        && Utils::File::writeWhole(&headerFile, bytes);
    if (!written) {
        qInfo("Could not write %s", qPrintable(headerPath));
        return translated("Could not write the document header into the working folder '%1': "
                          "%2.")
            .arg(nativePath(folder), headerFile.errorString());
    }
    headerFile.close();
    QFile::setPermissions(headerPath, StoredFilePermissions);
    return QString();
}

// Why nothing can be made in folder, in the system's words; empty when something can.
QString folderWriteFailure(const QString &folder)
{
#ifdef Q_OS_UNIX
    QByteArray probe = QFile::encodeName(QDir(folder).filePath(QStringLiteral(".quelda-XXXXXX")));
    const int fd = ::mkostemp(probe.data(), O_CLOEXEC);
    if (fd < 0)
        return qt_error_string(errno);
    ::close(fd);
    ::unlink(probe.constData());
    return QString();
#else
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".quelda-XXXXXX")));
    return probe.open() ? QString() : probe.errorString();
#endif
}

#ifdef Q_OS_UNIX
// A rename reaches the disk with its folder: until the folder is flushed, a power cut may take
// the new file's name back, after the save has told the writer that it was done. Folders that
// cannot be flushed (some file systems refuse) are written through already.
void flushFolder(const QString &folder)
{
    const int fd
        = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}
#endif

// Zips the staged stored files over the target, with the enciphered header, which is made
// here, off the container's thread (a plain one is staged already). Touches no container
// member, so it can run on a pool thread. Empty text on success, else why it failed.
QString saveTask(const SaveRequest &request)
{
    DocumentFileSystem::reachSaveStep(DocumentFileSystem::SaveBegun);
    if (request.staged) {
        if (const QString failure = request.staged->finish(); !failure.isEmpty())
            return failure;
    }
    DocumentFileSystem::reachSaveStep(DocumentFileSystem::StoredFilesStaged);

    if (request.encipherHeader) {
        QByteArray bytes;
        if (const QString refusal = headerToWrite(request, &bytes); !refusal.isEmpty())
            return refusal;
        if (const QString failure = writeHeaderFile(request.folder, true, bytes);
            !failure.isEmpty())
            return failure;
    }

    // zipFolder() writes beside the target and replaces it only once the archive is complete
    // and on the disk, and only while the target is still this run's to write.
    bool takenOver = false;
    const auto stillOurs = [&request, &takenOver] {
        DocumentFileSystem::reachSaveStep(DocumentFileSystem::ArchiveFlushed);
        takenOver = request.ownsTarget && !request.ownsTarget();
        if (takenOver)
            return translated("Another Quelda instance took the file over while it was being "
                              "written. The save was cancelled; the file is as that instance "
                              "left it.");
        DocumentFileSystem::reachSaveStep(DocumentFileSystem::OwnershipChecked);
        return QString();
    };
    ZipError error;
    if (zipFolder(QFileInfo(request.target), QDir(request.folder), &error, stillOurs,
            [] { DocumentFileSystem::reachSaveStep(DocumentFileSystem::ArchiveWritten); })) {
        DocumentFileSystem::reachSaveStep(DocumentFileSystem::ArchiveRenamed);
#ifdef Q_OS_UNIX
        flushFolder(QFileInfo(request.target).absolutePath());
#endif
        DocumentFileSystem::reachSaveStep(DocumentFileSystem::FolderFlushed);
        return QString();
    }
    if (takenOver)
        return error.message;
    // The archive's own words for a folder that can no longer be written are often none at
    // all ("Unknown error"), or about the file.
    const QString folder = QFileInfo(request.target).absolutePath();
    if (error.kind == ZipError::WriteFailed) {
        if (const QString why = folderWriteFailure(folder); !why.isEmpty())
            return translated("Nothing can be written into the folder '%1': %2. The previous "
                              "file is unchanged.")
                .arg(nativePath(folder), why);
    }
    return translated("%1 The previous file is unchanged.").arg(error.message);
}

// Files under folder relative to base: files of a folder by name, then its sub-folders.
void collectStoredFiles(const QDir &folder, const QDir &base, QStringList &files)
{
    const QFileInfoList entries
        = folder.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
            QDir::Name | QDir::DirsLast);
    for (const QFileInfo &info : entries) {
        if (info.isDir())
            collectStoredFiles(QDir(info.absoluteFilePath()), base, files);
        else
            files.append(base.relativeFilePath(info.absoluteFilePath()));
    }
}

// The stored files of a save: every file of the folder but the header, which the save writes
// afresh.
QStringList storedFilesToSave(const QString &folder)
{
    const QDir dir(folder);
    QStringList files;
    collectStoredFiles(dir, dir, files);
    files.removeAll(DocumentFileSystem::plainHeaderFileName());
    files.removeAll(DocumentFileSystem::encipheredHeaderFileName());
    files.removeAll(QLatin1String(BesideListName));
    return files;
}

// What tells the stored files as they are now from other versions of them: each path with its
// file's identity (device and inode), size and modification time.
QByteArray storedFilesFingerprint(const QString &folder, const QStringList &files)
{
    QByteArray fingerprint;
    const QDir dir(folder);
    for (const QString &path : files) {
        fingerprint += path.toUtf8() + '\0';
#ifdef Q_OS_UNIX
        struct stat info;
        if (::stat(QFile::encodeName(dir.filePath(path)).constData(), &info) == 0) {
            fingerprint += QByteArray::number(quint64(info.st_dev)) + ':'
                + QByteArray::number(quint64(info.st_ino)) + ':'
                + QByteArray::number(qint64(info.st_size)) + ':'
                + QByteArray::number(qint64(info.st_mtim.tv_sec)) + '.'
                + QByteArray::number(qint64(info.st_mtim.tv_nsec));
        }
#else
        const QFileInfo info(dir.filePath(path));
        fingerprint += QByteArray::number(info.size()) + ':'
            + QByteArray::number(info.lastModified().toMSecsSinceEpoch());
#endif
        fingerprint += '\n';
    }
    return fingerprint;
}

// The name a stored file has beside a copy: its path, size and time, so that a file written
// again gets a new name and the copy's old list never names a half-written file.
QString besideName(const QString &path, const QFileInfo &info)
{
    const QByteArray digest
        = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex().left(20);
    return QString::fromLatin1(digest) + QLatin1Char('-') + QString::number(info.size())
        + QLatin1Char('-')
        + QString::number(info.fileTime(QFileDevice::FileModificationTime).toMSecsSinceEpoch());
}

// The folder whose copies get back the files kept beside them; see setCopyFolder().
struct CopyFolderSetting
{
    QMutex mutex;
    QString folder;
};

CopyFolderSetting &copyFolderSetting()
{
    static CopyFolderSetting setting;
    return setting;
}

// Removes a symbolic link at path, never what it points to: false only when one is there and
// stays. A copy is written into nothing that a link leads elsewhere.
bool removeLinkAt(const QString &path)
{
    return !QFileInfo(path).isSymLink() || QFile::remove(path);
}

// A copy asked for and not yet ended, counted from construction: the auction may delete files
// again once none is under way.
struct CopyInFlight
{
    explicit CopyInFlight(std::shared_ptr<DocumentSaveState> state)
        : state(std::move(state))
    {
        ++this->state->copiesInFlight;
    }
    ~CopyInFlight() { --state->copiesInFlight; }
    CopyInFlight(const CopyInFlight &) = delete;
    CopyInFlight &operator=(const CopyInFlight &) = delete;
    std::shared_ptr<DocumentSaveState> state;
};

// Writes a copy: an archive of the header, the small stored files and the list of the large
// ones, which lie beside it, each written only when it is new or changed. The archive replaces
// the previous copy only once complete, and files beside it that it does not list go only
// after that, so that a copy cut short leaves the previous one whole. Empty text on success,
// else why it failed.
QString copyTask(SaveRequest request)
{
    callCopyTaskHook();
    request.header = request.makeHeader();
    QByteArray header;
    if (const QString refusal = headerToWrite(request, &header); !refusal.isEmpty())
        return refusal;
    const QDir folder(request.folder);

    QList<ZipSourceEntry> entries { { request.encipherHeader
                                              ? DocumentFileSystem::encipheredHeaderFileName()
                                              : DocumentFileSystem::plainHeaderFileName(),
        header, true } };
    QStringList stored;
    collectStoredFiles(folder, folder, stored);
    const QDir beside(request.target + QLatin1String(BesideFolderSuffix));
    if (!removeLinkAt(beside.path()) || !removeLinkAt(request.target))
        return translated("Could not replace a link in the place of the copy '%1'.")
            .arg(nativePath(request.target));
    QJsonArray besideList;
    QSet<QString> besideNames;
    for (const QString &path : std::as_const(stored)) {
        if (path == DocumentFileSystem::plainHeaderFileName()
            || path == DocumentFileSystem::encipheredHeaderFileName()
            || path == QLatin1String(BesideListName))
            continue;
        const QFileInfo info(folder.filePath(path));
        if (info.size() < BesideMinimumSize || request.keepInside.contains(path)) {
            entries.append({ path, QByteArray(), false });
            continue;
        }
        const QString name = besideName(path, info);
        const QString target = beside.filePath(name);
        const QFileInfo kept(target);
        if (!besideNames.contains(name) && (kept.isSymLink() || kept.size() != info.size())) {
            // QFile::copy() writes a file of its own beside the target and renames it.
            if (!QDir().mkpath(beside.path())
                || ((kept.exists() || kept.isSymLink()) && !QFile::remove(target))
                || !QFile::copy(info.absoluteFilePath(), target))
                return translated("Could not write '%1' beside the copy '%2'.")
                    .arg(path, nativePath(request.target));
        }
        besideNames.insert(name);
        besideList.append(QJsonObject { { QStringLiteral("path"), path },
            { QStringLiteral("name"), name }, { QStringLiteral("size"), info.size() } });
    }
    if (!besideList.isEmpty())
        entries.append({ QLatin1String(BesideListName),
            QJsonDocument(QJsonObject { { QStringLiteral("files"), besideList } })
                .toJson(QJsonDocument::Compact),
            true });

    ZipError error;
    if (!zipEntries(QFileInfo(request.target), folder, entries, &error))
        return translated("%1 The previous copy is unchanged.").arg(error.message);

    // What the copy no longer lists: files it held before, and any a copy cut short left.
    const QFileInfoList old
        = beside.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &file : old) {
        if (!besideNames.contains(file.fileName()))
            QFile::remove(file.absoluteFilePath());
    }
    if (besideNames.isEmpty())
        QDir().rmdir(beside.path());
    return QString();
}

// The first few of paths, quoted, then how many more: many files in one line.
QString namedFiles(const QStringList &paths)
{
    constexpr qsizetype named = 3;
    QStringList quoted;
    for (qsizetype i = 0; i < paths.size() && i < named; ++i)
        quoted.append(QLatin1Char('\'') + paths.at(i) + QLatin1Char('\''));
    const QString text = quoted.join(QStringLiteral(", "));
    if (paths.size() <= named)
        return text;
    return translated("%1 and %2 more").arg(text).arg(paths.size() - named);
}

// One sentence about paths: single for one path ("'%1'" takes it), plural for several (the
// first few named). second fills the sentence's %2.
QString leftOutSentence(const QStringList &paths, const char *single, const char *plural,
    const QString &second)
{
    if (paths.size() == 1)
        return translated(single).arg(paths.constFirst(), second);
    return translated(plural).arg(namedFiles(paths), second);
}

// A file kept beside a copy, as its list names it and the check before copying found it.
struct BesideFile
{
    QString path;
    QString source;
    QString target;
    qint64 size = 0;
};

enum class BesideCopy { Copied, Damaged, NoRoom, Failed };

// Copies exactly file.size bytes of the source into a new file at the target; the target is
// removed again on failure, and *reason says why a write failed.
BesideCopy copyBesideFile(const BesideFile &file, QString *reason)
{
    QFile source(file.source);
    if (!source.open(QIODevice::ReadOnly))
        return BesideCopy::Damaged;
    if (!QDir().mkpath(QFileInfo(file.target).absolutePath())) {
        *reason = translated("the folder cannot be made");
        return BesideCopy::Failed;
    }
    // NewOnly: nothing that is there already, a link included, is written through.
    QFile target(file.target);
    if (!target.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered,
            StoredFilePermissions)) {
        *reason = target.errorString();
        return BesideCopy::Failed;
    }
    auto fail = [&target](BesideCopy result) {
        target.close();
        target.remove();
        return result;
    };
    constexpr qint64 chunkSize = 1024 * 1024;
    QByteArray buffer(chunkSize, Qt::Uninitialized);
    for (qint64 left = file.size; left > 0;) {
        const qint64 read = source.read(buffer.data(), qMin(left, chunkSize));
        if (read <= 0)
            return fail(BesideCopy::Damaged);
        if (!Utils::File::writeWhole(&target, buffer.constData(), read)) {
            *reason = target.errorString();
            const QStorageInfo storage(QFileInfo(file.target).absolutePath());
            const bool full = target.error() == QFileDevice::ResourceError
                || (storage.isValid() && storage.bytesAvailable() < left);
            return fail(full ? BesideCopy::NoRoom : BesideCopy::Failed);
        }
        left -= read;
    }
    // A file that grew since the list was written is not the one listed.
    if (!source.read(1).isEmpty())
        return fail(BesideCopy::Damaged);
    target.close();
    if (target.error() != QFileDevice::NoError) {
        *reason = target.errorString();
        target.remove();
        return BesideCopy::Failed;
    }
    return BesideCopy::Copied;
}

// Copies into folder the stored files that the list of a copy (fileName) names as kept beside
// it. Touches no container, so it can run on a pool thread. Only plain files of the folder
// beside the copy are taken, never through a symbolic link, each of the size listed, while the
// disk has room for it. What was left out, a sentence for each kind of reason.
QStringList loadBesideFiles(const QString &fileName, const QString &folder, const QByteArray &list)
{
    const QString beside = QFileInfo(DocumentFileSystem::besideFolder(fileName)).absoluteFilePath();
    const QFileInfo besideInfo(beside);
    const bool besideLinked = besideInfo.isSymLink();
    const bool besideUsable = !besideLinked && besideInfo.isDir();
    const QJsonArray files
        = QJsonDocument::fromJson(list).object().value(QStringLiteral("files")).toArray();

    QStringList missing;
    QStringList linked;
    QList<BesideFile> wanted;
    QSet<QString> targets;
    for (const QJsonValue &value : files) {
        const QJsonObject file = value.toObject();
        const QString path = file.value(QStringLiteral("path")).toString();
        if (path.isEmpty())
            continue;
        if (besideLinked) {
            linked.append(path);
            continue;
        }
        // Both names come from the file: each must stay in its folder.
        const QString name = file.value(QStringLiteral("name")).toString();
        const QString target = confinedFilePath(folder, path);
        const QString source = !besideUsable || name.contains(QLatin1Char('/'))
                || name.contains(QLatin1Char('\\'))
            ? QString()
            : confinedFilePath(beside, name);
        const QFileInfo sourceInfo(source);
        if (!source.isEmpty() && sourceInfo.isSymLink()) {
            linked.append(path);
            continue;
        }
        const QJsonValue listedSize = file.value(QStringLiteral("size"));
        const bool sizeAgrees
            = listedSize.isUndefined() || sourceInfo.size() == listedSize.toInteger(-1);
        if (target.isEmpty() || source.isEmpty() || !sourceInfo.isFile() || !sizeAgrees
            || targets.contains(target) || QFileInfo::exists(target)) {
            missing.append(path);
            continue;
        }
        targets.insert(target);
        wanted.append({ path, source, target, sourceInfo.size() });
    }

    QStringList noRoom;
    QStringList failed;
    QString failure;
    const QStorageInfo storage(folder);
    qint64 available = storage.isValid() ? storage.bytesAvailable() : -1;
    for (const BesideFile &file : std::as_const(wanted)) {
        if (available >= 0 && file.size > available) {
            noRoom.append(file.path);
            continue;
        }
        QString reason;
        switch (copyBesideFile(file, &reason)) {
        case BesideCopy::Copied:
            if (available >= 0)
                available -= file.size;
            break;
        case BesideCopy::Damaged:
            missing.append(file.path);
            break;
        case BesideCopy::NoRoom:
            noRoom.append(file.path);
            available = 0;
            break;
        case BesideCopy::Failed:
            failed.append(file.path);
            if (failure.isEmpty())
                failure = reason;
            break;
        }
    }

    const QString copy = nativePath(fileName);
    QStringList warnings;
    if (!missing.isEmpty())
        warnings.append(leftOutSentence(missing,
            QT_TRANSLATE_NOOP("DocumentFileSystem",
                "'%1' was left out: it is missing or damaged beside '%2'."),
            QT_TRANSLATE_NOOP("DocumentFileSystem",
                "%1 were left out: they are missing or damaged beside '%2'."),
            copy));
    if (!linked.isEmpty())
        warnings.append(leftOutSentence(linked,
            QT_TRANSLATE_NOOP("DocumentFileSystem",
                "'%1' was left out: it lies beside '%2' as a symbolic link, which is not "
                "followed."),
            QT_TRANSLATE_NOOP("DocumentFileSystem",
                "%1 were left out: they lie beside '%2' as symbolic links, which are not "
                "followed."),
            copy));
    if (!noRoom.isEmpty())
        warnings.append(leftOutSentence(noRoom,
            QT_TRANSLATE_NOOP("DocumentFileSystem",
                "'%1' was left out: the disk of the temporary folder '%2' is full."),
            QT_TRANSLATE_NOOP("DocumentFileSystem",
                "%1 were left out: the disk of the temporary folder '%2' is full."),
            nativePath(folder)));
    if (!failed.isEmpty())
        warnings.append(leftOutSentence(failed,
            QT_TRANSLATE_NOOP("DocumentFileSystem",
                "'%1' was left out: it could not be written into the temporary folder: %2."),
            QT_TRANSLATE_NOOP("DocumentFileSystem",
                "%1 were left out: they could not be written into the temporary folder: %2."),
            failure));
    return warnings;
}

bool skipRawData(QDataStream &stream, qint64 size)
{
    while (size > 0) {
        const int chunk = int(qMin<qint64>(size, StreamCopyBufferSize));
        if (stream.skipRawData(chunk) != chunk)
            return false;
        size -= chunk;
    }
    return true;
}

} // namespace

DocumentFile::DocumentFile(const QString &filePath, DocumentFileSystem *fileSystem)
    : QFile(filePath, fileSystem)
    , m_fileSystem(fileSystem)
{
    fileSystem->m_files.append(this);
    connect(this, &QIODevice::aboutToClose, this, &DocumentFile::unregister);
}

DocumentFile::~DocumentFile()
{
    unregister();
}

void DocumentFile::unregister()
{
    if (m_fileSystem)
        m_fileSystem->m_files.removeOne(this);
    m_fileSystem.clear();
}

void DocumentWorkingFolderDeleter::operator()(QTemporaryDir *folder) const
{
    if (folder == nullptr)
        return;
    const QString path = folder->path();
    const bool registered = folder->isValid();
    delete folder;
    if (!registered)
        return;
    WorkingFolderRegistry &registry = workingFolderRegistry();
    const std::lock_guard<std::mutex> lock(registry.mutex);
    registry.paths.removeOne(path);
#ifdef Q_OS_UNIX
    if (const int fd = registry.locks.take(path); fd >= 0)
        ::close(fd);
#endif
}

DocumentFileSystem::DocumentFileSystem(QObject *parent)
    : QObject(parent)
    , m_saveState(std::make_shared<DocumentSaveState>())
    , m_sharedFolderPath(std::make_shared<DocumentFolderPath>())
    , m_counter(QDateTime::currentMSecsSinceEpoch())
{
    m_saveState->saves
        = BackgroundJobQueue::create(tr("A newer save replaced this one."), folderThreadPool());
    m_saveState->copies
        = BackgroundJobQueue::create(tr("A newer copy replaced this one."), copyThreadPool());
}

DocumentFileSystem::~DocumentFileSystem()
{
    // Saves and copies asked for are written, even those that no thread has taken up.
    m_saveState->saves->waitForAll();
    m_saveState->copies->waitForAll();
    const QList<DocumentFile *> files = m_files;
    for (DocumentFile *file : files)
        file->close();
    m_files.clear();
    m_folder.reset();
    m_sharedFolderPath->setPath(QString());
}

void DocumentFileSystem::setMarker(const QByteArray &marker)
{
    QByteArray &stored = markerStorage();
    if (stored.isEmpty())
        stored = marker;
}

QByteArray DocumentFileSystem::marker()
{
    return markerStorage();
}

QString DocumentFileSystem::plainHeaderFileName()
{
    return QStringLiteral("_header.json");
}

QString DocumentFileSystem::encipheredHeaderFileName()
{
    return QStringLiteral("_header.json_encrypted");
}

quint64 DocumentFileSystem::headerCipherKey()
{
    return ApplicationServices::byteCipherKey();
}

void DocumentFileSystem::reset()
{
    // Copies read the folder; saves have their own stored files.
    m_saveState->copies->waitForAll();
    resetContent();
}

void DocumentFileSystem::resetContent()
{
    m_header.clear();
    m_counter = QDateTime::currentMSecsSinceEpoch();
    const QList<DocumentFile *> files = m_files;
    for (DocumentFile *file : files)
        file->close();
    // The next folder is made when something asks for it: a document that is about to be
    // replaced by a loaded one, or that is never written to, needs none.
    m_folder.reset();
    m_sharedFolderPath->setPath(QString());
}

void DocumentFileSystem::swapContent(DocumentFileSystem &other)
{
    if (&other == this)
        return;
    m_saveState->copies->waitForAll();
    other.m_saveState->copies->waitForAll();

    // Open files refer to the folder they were opened in, which changes hands now.
    for (DocumentFileSystem *container : { this, &other }) {
        const QList<DocumentFile *> files = container->m_files;
        for (DocumentFile *file : files)
            file->close();
        container->m_errorMessage.clear();
    }
    std::swap(m_header, other.m_header);
    std::swap(m_counter, other.m_counter);
    m_folder.swap(other.m_folder);
    m_sharedFolderPath->setPath(existingFolderPath());
    other.m_sharedFolderPath->setPath(other.existingFolderPath());
}

void DocumentFileSystem::dropPendingSaves(const QString &fileName)
{
    if (fileName.isEmpty())
        return;
    const QString target = QFileInfo(fileName).absoluteFilePath();
    m_saveState->saves->dropWaiting(target);
    m_reportedSaves.remove(target);
}

void DocumentFileSystem::finishPendingWork()
{
    m_saveState->saves->waitForAll();
    m_saveState->copies->waitForAll();
    // The reports are posted to the watchers; they are handed over now, for a caller whose
    // event loop no longer turns.
    const auto watchers = findChildren<QFutureWatcherBase *>(
        QString::fromLatin1(SaveTaskWatcherName), Qt::FindDirectChildrenOnly);
    for (QFutureWatcherBase *watcher : watchers)
        QCoreApplication::sendPostedEvents(watcher, QEvent::FutureCallOut);
}

void DocumentFileSystem::finishAllPendingWork()
{
    BackgroundJobQueue::waitForEveryQueue();
}

void DocumentFileSystem::setSaveTaskHook(const std::function<void()> &hook)
{
    setSaveStepHook(hook ? [hook](SaveStep step) {
        if (step == SaveBegun)
            hook();
    }
                         : std::function<void(SaveStep)>());
}

void DocumentFileSystem::setSaveStepHook(const std::function<void(SaveStep)> &hook)
{
    SaveTaskHook &taskHook = saveTaskHook();
    const QWriteLocker locker(&taskHook.lock);
    taskHook.hook = hook;
}

void DocumentFileSystem::setCopyTaskHook(const std::function<void()> &hook)
{
    CopyTaskHook &taskHook = copyTaskHook();
    const QWriteLocker locker(&taskHook.lock);
    taskHook.hook = hook;
}

void DocumentFileSystem::reachSaveStep(SaveStep step)
{
    SaveTaskHook &hook = saveTaskHook();
    const QReadLocker locker(&hook.lock);
    if (hook.hook)
        hook.hook(step);
}

void DocumentFileSystem::setHeader(const QByteArray &header)
{
    m_header = header;
}

QString DocumentFileSystem::folderPath() const
{
    if (!m_folder) {
        m_folder = newWorkingFolder();
        m_sharedFolderPath->setPath(existingFolderPath());
    }
    return existingFolderPath();
}

QString DocumentFileSystem::existingFolderPath() const
{
    return m_folder && m_folder->isValid() ? QDir::cleanPath(m_folder->path()) : QString();
}

QString DocumentFileSystem::absolutePath(const QString &relativePath, bool createFolder) const
{
    if (relativePath.isEmpty())
        return QString();

    const QString folder = folderPath();
    if (folder.isEmpty())
        return QString();

    if (QDir::isRelativePath(relativePath)) {
        const QString absolute = confinedFilePath(folder, relativePath);
        if (absolute.isEmpty())
            return QString();
        if (createFolder && !QFileInfo::exists(absolute)
            && !QDir().mkpath(QFileInfo(absolute).absolutePath()))
            return QString();
        return absolute;
    }

    const QString cleaned = QDir::cleanPath(relativePath);
    return cleaned.startsWith(folder + QLatin1Char('/')) ? cleaned : QString();
}

QString DocumentFileSystem::relativePath(const QString &path) const
{
    if (path.isEmpty())
        return QString();
    return QDir(folderPath()).relativeFilePath(path);
}

bool DocumentFileSystem::contains(const QString &path) const
{
    // Nothing is stored before the folder is made.
    if (path.isEmpty() || !m_folder)
        return false;
    const QString absolute = absolutePath(path);
    if (absolute.isEmpty())
        return false;
    return QDir::isRelativePath(path) ? QFileInfo::exists(absolute) : true;
}

QString DocumentFileSystem::add(const QString &fileName, const QString &ns)
{
    if (fileName.isEmpty())
        return QString();
    if (contains(fileName))
        return absolutePath(fileName);

    const QFileInfo info(fileName);
    if (!info.exists() || !info.isFile())
        return QString();
    return storeCopy(info.absoluteFilePath(), ns);
}

QString DocumentFileSystem::duplicate(const QString &path, const QString &ns)
{
    if (path.isEmpty() || !contains(path))
        return QString();
    const QFileInfo info(absolutePath(path));
    if (!info.exists() || !info.isFile())
        return QString();
    return storeCopy(info.absoluteFilePath(), ns);
}

QString DocumentFileSystem::storeCopy(const QString &sourcePath, const QString &ns)
{
    // Letters and digits only, up to the first other character: a name the folder keeps as
    // given. A backslash, allowed in file names here, would be read as a separator and the
    // copy would lie where its name does not lead.
    QString suffix = QFileInfo(sourcePath).suffix().toLower();
    const auto kept = std::find_if(
        suffix.cbegin(), suffix.cend(), [](QChar ch) { return !ch.isLetterOrNumber(); });
    suffix.truncate(kept - suffix.cbegin());
    const QString name
        = ns + QLatin1Char('/') + QString::number(nextCounter()) + QLatin1Char('.') + suffix;
    const QString target = absolutePath(name, true);
    if (target.isEmpty())
        return QString();

    if (!QFile::copy(sourcePath, target)) {
        QFile::remove(target);
        return QString();
    }
    QFile::setPermissions(target, StoredFilePermissions);
    return name;
}

QString DocumentFileSystem::addImage(const QString &fromFile, const QString &toRelativePath,
    const QSize &maxSize, bool replaceExisting)
{
    if (contains(fromFile))
        return QDir::isRelativePath(fromFile) ? absolutePath(fromFile) : relativePath(fromFile);

    // An empty or unreadable file gives a null image, which removes the stored one.
    const QImage image = fromFile.isEmpty() ? QImage() : QImage(fromFile);
    return addImage(image, toRelativePath, maxSize, replaceExisting);
}

QString DocumentFileSystem::addImage(
    const QImage &image, const QString &toRelativePath, const QSize &maxSize, bool replaceExisting)
{
    if (toRelativePath.isEmpty() || !QDir::isRelativePath(toRelativePath))
        return QString();

    const QString target = absolutePath(toRelativePath, true);
    if (target.isEmpty())
        return QString();
    const QFileInfo targetInfo(target);
    if (targetInfo.isDir())
        return QString();

    if (image.isNull()) {
        if (targetInfo.exists())
            QFile::remove(target);
        return QString();
    }

    if (targetInfo.exists() && !replaceExisting)
        return QString();

    QImage scaled = image;
    if (!maxSize.isEmpty()
        && (image.width() > maxSize.width() || image.height() > maxSize.height()))
        scaled = image.scaled(maxSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);

    // Written aside and renamed over an existing image, so a failed write keeps the old one.
    const QByteArray format = targetInfo.suffix().toUpper().toLatin1();
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly) || !scaled.save(&file, format.constData())
        || !file.commit())
        return QString();
    QFile::setPermissions(target, StoredFilePermissions);
    return relativePath(target);
}

QByteArray DocumentFileSystem::read(const QString &path)
{
    if (path.isEmpty() || !m_folder)
        return QByteArray();
    const QString absolute = absolutePath(path);
    if (absolute.isEmpty())
        return QByteArray();

    std::unique_ptr<DocumentFile> file(new DocumentFile(absolute, this));
    if (!file->open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray bytes = file->readAll();
    file->close();
    return bytes;
}

bool DocumentFileSystem::remove(const QString &path)
{
    if (path.isEmpty() || !m_folder)
        return false;
    const QString absolute = absolutePath(path);
    if (absolute.isEmpty())
        return false;
    return QFile::remove(absolute);
}

bool DocumentFileSystem::failLoad(const QString &message, bool notADocument)
{
    m_errorMessage = message;
    m_notADocument = notADocument;
    qInfo("%s", qPrintable(message));
    return false;
}

bool DocumentFileSystem::makeFolderToLoad(const QString &fileName)
{
    if (!folderPath().isEmpty())
        return true;
    // Said here: unpacking into no folder would only find no header, and the file would be
    // called no document.
    return failLoad(tr("Could not open '%1': no folder could be made for it in the temporary "
                       "folder '%2': %3.")
                        .arg(nativePath(fileName), nativePath(temporaryFolderPath()),
                            m_folder ? m_folder->errorString() : QString()));
}

QJsonObject DocumentFileSystem::headerJson(const QByteArray &header, Format format)
{
    if (format == ZipFormat)
        return QJsonDocument::fromJson(header).object();
    return QBinaryJson::fromBinaryData(header, QBinaryJson::Validate).object();
}

bool DocumentFileSystem::load(const QString &fileName, Format *format, bool acceptHighlyPacked)
{
    // A save of the file that is still under way is what the file will hold.
    m_saveState->copies->waitForAll();
    if (!fileName.isEmpty())
        m_saveState->saves->waitForTarget(QFileInfo(fileName).absoluteFilePath());
    resetContent();
    m_errorMessage.clear();
    m_notADocument = false;
    m_highlyPacked = false;
    m_loadWarnings.clear();
    if (format)
        *format = UnknownFormat;

    if (fileName.isEmpty())
        return failLoad(tr("No file name was given."));

    // Reading a FIFO would wait for a writer for ever, and a device never ends.
    const QFileInfo info(fileName);
    if (info.exists() && !info.isFile())
        return failLoad(
            tr("'%1' is a folder or a device, not a document file.").arg(nativePath(fileName)));

    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return failLoad(tr("Could not open the file '%1' for reading: %2.")
                            .arg(nativePath(fileName), file.errorString()));

    // Without a marker every file would look like a legacy stream.
    const QByteArray marker = DocumentFileSystem::marker();
    if (!marker.isEmpty() && file.peek(marker.size()) == marker) {
        file.skip(marker.size());
        if (!makeFolderToLoad(fileName))
            return false;
        if (format)
            *format = LegacyFormat;
        QDataStream stream(&file);
        if (!loadLegacyFormat(stream, fileName)) {
            resetContent();
            return false;
        }
        return true;
    }

    if (file.peek(4) == QByteArrayLiteral("qbjs")) {
        if (file.size() > DocumentFileSystem::headerSizeLimit())
            return failLoad(headerTooLarge(fileName, file.size()));
        m_header = file.readAll();
        if (file.error() != QFileDevice::NoError) {
            m_header.clear();
            return failLoad(tr("Could not read the file '%1': %2.")
                                .arg(nativePath(fileName), file.errorString()));
        }
        if (format)
            *format = BinaryJsonFormat;
        return true;
    }
    file.close();

    if (!checkHeaderEntries(fileName))
        return false;

    // Entries named beyond what the folder's file system can hold are left out, so that one
    // such attachment does not cost the whole document.
    // The header is read straight into memory: every save writes it into the folder afresh.
    ZipError error;
    QStringList leftOut;
    QHash<QString, QByteArray> headers;
    if (!makeFolderToLoad(fileName))
        return false;
    if (!unzipToFolder(QFileInfo(fileName), *m_folder, &error, &leftOut,
            { plainHeaderFileName(), encipheredHeaderFileName(), QLatin1String(BesideListName) },
            &headers, acceptHighlyPacked)) {
        resetContent();
        if (error.kind == ZipError::HighlyPacked) {
            failLoad(error.message);
            m_highlyPacked = true;
            return false;
        }
        if (error.kind == ZipError::NotAnArchive) {
            // An empty file, or one that opens as an archive and stops short, is a document
            // that was damaged (a copy cut off, a full disk), not some other kind of file.
            if (info.size() == 0)
                return failLoad(
                    tr("The file '%1' is damaged: it is empty.").arg(nativePath(fileName)));
            if (startsAsArchive(fileName))
                return failLoad(tr("The file '%1' is damaged: it ends before its list of "
                                   "entries.")
                                    .arg(nativePath(fileName)));
        }
        return failLoad(error.message, error.kind == ZipError::NotAnArchive);
    }
    for (const QString &name : std::as_const(leftOut))
        m_loadWarnings.append(
            tr("'%1' was left out: its name is too long for this computer's file system.")
                .arg(name));

    const auto plainHeader = headers.constFind(plainHeaderFileName());
    const bool plain = plainHeader != headers.constEnd();
    const auto header = plain ? plainHeader : headers.constFind(encipheredHeaderFileName());
    if (header == headers.constEnd())
        return failLoad(tr("The file '%1' holds no document.").arg(nativePath(fileName)), true);

    const QByteArray bytes = header.value();
    if (bytes.size() > DocumentFileSystem::headerSizeLimit())
        return failLoad(headerTooLarge(fileName, bytes.size()));
    if (plain) {
        m_header = bytes;
    } else {
        SimpleCrypt cipher(headerCipherKey());
        m_header = cipher.decrypt(bytes);
    }
    if (format)
        *format = ZipFormat;

    if (m_header.isEmpty())
        return failLoad(tr("The file '%1' holds no document.").arg(nativePath(fileName)), true);
    // Only the program's own copies keep files beside them: a document from anywhere else
    // could name any file of the user's there and take it in.
    const auto besideList = headers.constFind(QLatin1String(BesideListName));
    if (besideList != headers.constEnd() && (m_takesFilesBeside || isInCopyFolder(fileName))) {
        // A file kept beside may be gigabytes: it is copied off this thread.
        m_loadWarnings += QtConcurrent::run(QThreadPool::globalInstance(), loadBesideFiles,
            fileName, existingFolderPath(), besideList.value())
                              .result();
    }
    return true;
}

QString DocumentFileSystem::copyFolder()
{
    CopyFolderSetting &setting = copyFolderSetting();
    const QMutexLocker locker(&setting.mutex);
    return setting.folder;
}

void DocumentFileSystem::setCopyFolder(const QString &folder)
{
    CopyFolderSetting &setting = copyFolderSetting();
    const QMutexLocker locker(&setting.mutex);
    setting.folder = folder;
}

bool DocumentFileSystem::isInCopyFolder(const QString &fileName)
{
    const QString folder = copyFolder();
    const QFileInfo file(fileName);
    if (folder.isEmpty() || file.isSymLink() || !file.isFile())
        return false;
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    return !canonicalFolder.isEmpty()
        && QFileInfo(file.absolutePath()).canonicalFilePath() == canonicalFolder;
}

qint64 DocumentFileSystem::headerSizeLimit()
{
    return s_headerSizeLimit.load();
}

void DocumentFileSystem::setHeaderSizeLimit(qint64 bytes)
{
    s_headerSizeLimit.store(bytes > 0 ? bytes : DefaultHeaderSizeLimit);
}

QString DocumentFileSystem::headerTooLarge(const QString &fileName, qint64 size)
{
    return tr("The document in '%1' would take %2 of memory, more than any real document; it "
              "was not read.")
        .arg(nativePath(fileName), headerSizeText(size));
}

bool DocumentFileSystem::checkHeaderEntries(const QString &fileName)
{
    // The header is read whole into memory, so its size is checked before anything is unpacked.
    // A file that is no archive is left for unzipToFolder() to tell.
    QuaZip zip(fileName);
    zip.setUtf8Enabled(true);
    if (!zip.open(QuaZip::mdUnzip))
        return true;
    const QList<QuaZipFileInfo64> entries = zip.getFileInfoList64();
    zip.close();
    // Names compare as the unpacking compares them, so "./_header.json" is the header too.
    const QString root = QStringLiteral("/archive");
    const QString plainName = confinedFilePath(root, plainHeaderFileName());
    const QString encipheredName = confinedFilePath(root, encipheredHeaderFileName());
    // The list of the files a copy keeps beside it is read whole too.
    const QString besideListName = confinedFilePath(root, QLatin1String(BesideListName));
    for (const QuaZipFileInfo64 &info : entries) {
        const QString name = confinedFilePath(root, info.name);
        if (name != plainName && name != encipheredName && name != besideListName)
            continue;
        if (info.uncompressedSize > quint64(DocumentFileSystem::headerSizeLimit())) {
            return failLoad(headerTooLarge(fileName,
                info.uncompressedSize > quint64(std::numeric_limits<qint64>::max())
                    ? std::numeric_limits<qint64>::max()
                    : qint64(info.uncompressedSize)));
        }
    }
    return true;
}

bool DocumentFileSystem::loadLegacyFormat(QDataStream &stream, const QString &fileName)
{
    const QString damaged
        = tr("The file '%1' is damaged: its content could not be read.").arg(nativePath(fileName));

    QByteArray compressedHeader;
    stream >> compressedHeader;
    if (stream.status() != QDataStream::Ok)
        return failLoad(damaged);
    if (!compressedHeader.isEmpty()
        && !uncompressLegacyHeader(
            compressedHeader, DocumentFileSystem::headerSizeLimit(), &m_header)) {
        const quint32 declared = compressedHeader.size() >= 4
            ? qFromBigEndian<quint32>(compressedHeader.constData())
            : 0;
        return failLoad(declared > DocumentFileSystem::headerSizeLimit()
                ? headerTooLarge(fileName, declared)
                : damaged);
    }

    const QString folder = folderPath();
    QByteArray buffer(StreamCopyBufferSize, Qt::Uninitialized);
    while (!stream.atEnd()) {
        QString path;
        qint64 size = 0;
        stream >> path >> size;
        if (stream.status() != QDataStream::Ok || size < 0)
            return failLoad(damaged);
        if (size == 0)
            continue;

        const QString target = confinedFilePath(folder, path);
        if (target.isEmpty()) {
            qInfo("Attempted path traversal in document file: %s", qPrintable(path));
            if (!skipRawData(stream, size))
                return failLoad(damaged);
            continue;
        }

        const QString cannotWrite = tr("Could not write '%1' into the temporary folder: %2.");
        if (!QDir().mkpath(QFileInfo(target).absolutePath()))
            return failLoad(cannotWrite.arg(path, tr("the folder cannot be made")));
        QFile file(target);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered, StoredFilePermissions))
            return failLoad(cannotWrite.arg(path, file.errorString()));

        qint64 remaining = size;
        while (remaining > 0) {
            const int chunk = int(qMin<qint64>(remaining, StreamCopyBufferSize));
            const int read = stream.readRawData(buffer.data(), chunk);
            if (read <= 0)
                return failLoad(damaged);
            if (!Utils::File::writeWhole(&file, buffer.constData(), read))
                return failLoad(cannotWrite.arg(path, file.errorString()));
            remaining -= read;
        }
    }
    return true;
}

int DocumentFileSystem::removeAbandonedFolders()
{
    // Process ids say something only on the host that gave them out.
    static const QRegularExpression owner(QStringLiteral("^(\\d+)-.{6}$"));
    const QString prefix = workingFolderHostPrefix();
    const QString tempPath = QDir::tempPath();
    if (tempPath.isEmpty())
        return 0;
    const QDir temp(tempPath);
    const QFileInfoList folders = temp.entryInfoList({ prefix + QLatin1Char('*') },
        QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks);
    int removed = 0;
    for (const QFileInfo &info : folders) {
        const QRegularExpressionMatch match = owner.match(info.fileName().mid(prefix.size()));
        if (!match.hasMatch())
            continue;
#ifdef Q_OS_UNIX
        if (info.ownerId() != uint(::getuid()))
            continue;
#endif
#ifdef Q_OS_UNIX
        // A run in another process-id namespace (a sandbox) has an id that says nothing here;
        // the lock it holds on its folder does. Runs that took no lock are told by their id.
        const int fd = lockWorkingFolder(info.absoluteFilePath());
        if (fd < 0)
            continue;
        const auto unlock = qScopeGuard([fd] { ::close(fd); });
#endif
        if (FileLocker::isProcessRunning(match.captured(1).toLongLong()))
            continue;
        if (QDir(info.absoluteFilePath()).removeRecursively())
            ++removed;
    }
    return removed;
}

void DocumentFileSystem::runAuction()
{
    const QString folderName = folderPath();
    if (folderName.isEmpty())
        return;

    // A copy under way may be reading what nobody claims now; the next auction deletes it.
    if (m_saveState->copiesInFlight.load() > 0)
        return;
    const QDir folder(folderName);
    QStringList files;
    collectStoredFiles(folder, folder, files);
    for (const QString &file : std::as_const(files)) {
        int claims = 0;
        emit auction(file, &claims);
        if (claims == 0)
            QFile::remove(folder.filePath(file));
    }
}

bool DocumentFileSystem::save(const QString &fileName, bool encipherHeader, SaveMode mode,
    const std::function<bool()> &ownsTarget)
{
    if (fileName.isEmpty()) {
        m_errorMessage = tr("No file name was given for saving.");
        return false;
    }
    m_errorMessage.clear();

    runAuction();

    SaveRequest request = requestToWrite(fileName, encipherHeader, headerCipherKey(), QString());
    request.header = m_header;
    const QString target = request.target;
    const QString folder = folderPath();
    QString refusal;
    QStringList files;
    QList<QByteArray> fingerprint;
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        refusal = translated("The document's working folder is missing.");
    } else {
        files = storedFilesToSave(folder);
        fingerprint = { storedFilesFingerprint(folder, files), request.header,
            QByteArray::number(int(encipherHeader)) + ':' + QByteArray::number(request.cipherKey) };
    }

    if (mode == AsyncSave) {
        emit saveStarted();
        // What a save of this file still under way writes already needs no second write.
        if (refusal.isEmpty()) {
            if (std::shared_ptr<BackgroundJob> same
                = m_saveState->saves->equalJob(target, fingerprint)) {
                m_reportedSaves.insert(target, same);
                return true;
            }
        }
    }

    // A plain header is written into the folder, where the next auction offers it like any
    // stored file; an enciphered one is made on the pool.
    if (refusal.isEmpty() && !encipherHeader) {
        request.folder = folder;
        QByteArray bytes;
        refusal = headerToWrite(request, &bytes);
        if (refusal.isEmpty())
            refusal = writeHeaderFile(folder, false, bytes);
        files.append(plainHeaderFileName());
    }
    if (refusal.isEmpty())
        request.staged = StagedFiles::stage(folder, files, &refusal);
    std::function<QString()> work;
    if (request.staged) {
        request.folder = request.staged->path();
        request.ownsTarget = ownsTarget;
        work = [request] { return saveTask(request); };
    } else {
        // Told as a save's result, in the order of the saves.
        fingerprint.clear();
        work = [refusal] { return refusal; };
    }
    const auto job = std::make_shared<BackgroundJob>(target, fingerprint, std::move(work));
    // A save of the file still waiting gives way: only the newest one writes, and reports.
    if (mode != AsyncSave) {
        m_reportedSaves.remove(target);
        m_saveState->saves->runNow(job, BackgroundJobQueue::SameTarget);
        const QFuture<QString> result = job->future();
        m_errorMessage = result.resultCount() > 0 ? result.result() : refusal;
        if (!m_errorMessage.isEmpty())
            qInfo("%s", qPrintable(m_errorMessage));
        return m_errorMessage.isEmpty();
    }

    m_saveState->saves->post(job, BackgroundJobQueue::SameTarget);
    m_reportedSaves.insert(target, job);
    auto *watcher = new QFutureWatcher<QString>(this);
    watcher->setObjectName(QString::fromLatin1(SaveTaskWatcherName));
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, job] {
        watcher->deleteLater();
        const auto reported = m_reportedSaves.constFind(job->target);
        if (reported == m_reportedSaves.constEnd() || reported.value() != job)
            return;
        m_reportedSaves.erase(reported);
        const QFuture<QString> result = job->future();
        m_errorMessage = result.resultCount() > 0
            ? result.result()
            : tr("The save of '%1' ended unwritten.").arg(nativePath(job->target));
        if (!m_errorMessage.isEmpty())
            qInfo("%s", qPrintable(m_errorMessage));
        emit saveFinished(m_errorMessage.isEmpty(), job->target);
    });
    watcher->setFuture(job->future());
    return true;
}

QFuture<QString> DocumentFileSystem::saveCopy(const QString &fileName,
    const std::function<QByteArray()> &header, bool encipherHeader, SaveMode mode,
    const QStringList &keepInside)
{
    if (fileName.isEmpty())
        return QtFuture::makeReadyFuture(tr("No file name was given for saving."));

    // Unclaimed files only make a copy larger.
    runAuction();

    SaveRequest request = requestToWrite(fileName, encipherHeader, headerCipherKey(), folderPath());
    request.makeHeader = header;
    request.keepInside = keepInside;
    const auto inFlight = std::make_shared<CopyInFlight>(m_saveState);
    const auto job = std::make_shared<BackgroundJob>(
        request.target, QList<QByteArray>(), [inFlight, request] { return copyTask(request); });
    // A copy still waiting gives way to this one, whatever its name.
    if (mode != AsyncSave)
        m_saveState->copies->runNow(job, BackgroundJobQueue::AnyTarget);
    else
        m_saveState->copies->post(job, BackgroundJobQueue::AnyTarget);
    return job->future();
}

namespace {

// Never destroyed: a thread held in a folder must not hold the program's end.
QThreadPool *documentThreadPool(int threads)
{
    auto *made = new QThreadPool;
    made->setMaxThreadCount(threads);
    return made;
}

} // namespace

QThreadPool *DocumentFileSystem::folderThreadPool()
{
    // Enough for saves and backups into several folders at once, some of them stalled.
    static QThreadPool *const pool = documentThreadPool(16);
    return pool;
}

QThreadPool *DocumentFileSystem::copyThreadPool()
{
    static QThreadPool *const pool = documentThreadPool(2);
    return pool;
}

QString DocumentFileSystem::besideFolder(const QString &fileName)
{
    return fileName + QLatin1String(BesideFolderSuffix);
}

#include "moc_documentfilesystem.cpp"
