#pragma once

#include <QByteArray>
#include <QFile>
#include <QFuture>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QDataStream;
class QImage;
class QTemporaryDir;
class QThreadPool;
class DocumentFileSystem;
struct BackgroundJob;
struct DocumentSaveState;

// Deletes a container's working folder and takes it off the list of folders that a
// quick_exit() of the process still removes.
struct DocumentWorkingFolderDeleter
{
    void operator()(QTemporaryDir *folder) const;
};

// The path of a container's folder, readable from any thread. The container keeps it current as
// its folder changes; readers on other threads hold this copy instead of the container.
class DocumentFolderPath
{
public:
    QString path() const
    {
        const QMutexLocker locker(&m_mutex);
        return m_path;
    }
    void setPath(const QString &path)
    {
        const QMutexLocker locker(&m_mutex);
        m_path = path;
    }

private:
    mutable QMutex m_mutex;
    QString m_path;
};

// A file opened on a stored file of a DocumentFileSystem. It stays registered with the
// container until it is closed or destroyed; DocumentFileSystem::reset() closes it.
class DocumentFile : public QFile
{
    Q_OBJECT

public:
    ~DocumentFile() override;

private:
    friend class DocumentFileSystem;
    DocumentFile(const QString &filePath, DocumentFileSystem *fileSystem);
    void unregister();

    QPointer<DocumentFileSystem> m_fileSystem;
};

// The container behind a document file. While a document is open its content lives in a
// private temporary folder, made when first needed: the header (the document's JSON) and stored
// files (photos, annotation images, attachments) that model objects refer to by paths relative to
// the folder. Saving zips the folder into the document file; loading unpacks a document file (ZIP
// form, legacy stream form or binary JSON form) into a fresh folder.
//
// Used on the thread that created it; saves and copies in the background run on the global
// thread pool, and nothing the container's thread does waits for them but a synchronous save
// or copy, a load of the file being saved, and the end of the container. Every path that
// comes from a document file is confined to the folder.
class DocumentFileSystem : public QObject
{
    Q_OBJECT

public:
    enum Format { UnknownFormat = 0, LegacyFormat = 1, ZipFormat = 2, BinaryJsonFormat = 3 };
    Q_ENUM(Format)

    enum SaveMode { SyncSave = 0, AsyncSave = 1 };
    Q_ENUM(SaveMode)

    // The steps of a save, in their order, as tests see them (setSaveStepHook()). The file is
    // replaced at ArchiveRenamed; SaveReported follows on the container's thread once the
    // document, and those who hear of its saves, have taken a success in; BackupTaken once the
    // backup of the file as it was before is written.
    enum SaveStep {
        SaveBegun,
        StoredFilesStaged,
        ArchiveWritten,
        ArchiveFlushed,
        OwnershipChecked,
        ArchiveRenamed,
        FolderFlushed,
        SaveReported,
        BackupTaken
    };
    Q_ENUM(SaveStep)

    explicit DocumentFileSystem(QObject *parent = nullptr);
    // Waits for the saves and copies asked for, so the last save always reaches its file; one
    // that no thread of the pool has taken up is written on this thread.
    ~DocumentFileSystem() override;

    // The process-wide marker that begins a legacy stream file. Only the first non-empty
    // marker given is kept.
    static void setMarker(const QByteArray &marker);
    static QByteArray marker();

    // Names of the header file inside the folder (and of the header entry of a ZIP file).
    static QString plainHeaderFileName();
    static QString encipheredHeaderFileName();

    // Key of the enciphered header: the program's byte-cipher key setting (its built-in default
    // when unset). Readable from any thread.
    static quint64 headerCipherKey();

    // Clears the header, renews the name counter, closes open DocumentFiles and deletes the
    // folder with its content; a fresh one is made when next needed. Waits for copies under
    // way (saves keep the stored files they write).
    void reset();

    // Exchanges the header, the folder with its stored files and the name counter with other's,
    // so that a file loaded into a scratch container becomes this one's content in one step.
    // Waits for both containers' copies; open DocumentFiles of both are closed.
    void swapContent(DocumentFileSystem &other);

    QByteArray header() const { return m_header; }

    // The largest header, as stored, that is read (64 MB): larger ones are refused on load and
    // never written on save. Readable from any thread; a value of 0 or less restores the
    // default.
    static qint64 headerSizeLimit();
    static void setHeaderSizeLimit(qint64 bytes);

    // The header of a document file loaded in the given form as a JSON object: text JSON for
    // the ZIP form, Qt's binary JSON for the older forms. Empty when it cannot be decoded.
    static QJsonObject headerJson(const QByteArray &header, Format format);
    void setHeader(const QByteArray &header);

    // A relative path: its cleaned path inside the folder (empty when it would lie outside);
    // with createFolder its parent folder is created when the file does not exist yet (empty
    // when that fails). An absolute path: its cleaned form when it lies inside the folder, else
    // empty. Empty for an empty path.
    QString absolutePath(const QString &relativePath, bool createFolder = false) const;

    // The folder's path as a copy that stays current and may be read from any thread; empty
    // while the container has no folder (nothing is stored then).
    std::shared_ptr<const DocumentFolderPath> sharedFolderPath() const { return m_sharedFolderPath; }

    // path relative to the folder (a relative path comes back cleaned); empty for empty.
    QString relativePath(const QString &path) const;

    // A relative path: whether that file exists inside the folder. An absolute path: whether it
    // lies inside the folder (existence not checked). False for an empty path.
    bool contains(const QString &path) const;

    // Copies an outside file in as ns + "/" + counter + "." + lower-case suffix and returns
    // that relative name. A file already inside the container is not copied: its absolute path
    // comes back. Empty when the file is missing, not a regular file or cannot be copied.
    QString add(const QString &fileName, const QString &ns);

    // Copies a stored file to a new name made like add()'s; the new relative name, or empty.
    QString duplicate(const QString &path, const QString &ns);

    // Stores an image file under the relative path toRelativePath, scaled down to fit maxSize
    // (keeping its aspect ratio) when it is larger. An existing file there is replaced only when
    // replaceExisting is true. The relative name, or empty on failure. A fromFile already inside
    // the container is not stored again: a relative one comes back absolute, an absolute one
    // relative.
    QString addImage(const QString &fromFile, const QString &toRelativePath, const QSize &maxSize,
        bool replaceExisting);
    // The same for an image in memory. A null image removes an existing file at the path.
    QString addImage(const QImage &image, const QString &toRelativePath, const QSize &maxSize,
        bool replaceExisting);

    // The whole content of a stored file; empty when the path is empty, the file is missing or
    // cannot be opened.
    QByteArray read(const QString &path);

    // Removes the stored file at absolutePath(path); false for an empty path or a failure.
    bool remove(const QString &path);

    // Unpacks a document file into a fresh folder and takes its header; a save of that file
    // still under way is waited for. format, when given,
    // receives the form found. The container is reset whatever happens; on failure
    // errorMessage() says why. A header larger than 64 MB is refused unread, and so is an
    // archive that would unpack to gigabytes or more than the temporary folder's disk holds.
    // An archive packed more tightly than real files usually are is refused too unless
    // acceptHighlyPacked (see highlyPacked()). For a copy in copyFolder() the stored files it
    // keeps beside it are copied in as well, on the global thread pool while this waits; any
    // left out are named in loadWarnings().
    bool load(const QString &fileName, Format *format = nullptr, bool acceptHighlyPacked = false);

    // Whether the last load failed because the file is no document at all (no archive, or no
    // header in it), rather than a damaged, refused or unwritable one.
    bool notADocument() const { return m_notADocument; }

    // Whether the last load refused the file only because it unpacks to far more than it takes
    // (ZipError::HighlyPacked), as a real file may: loaded with acceptHighlyPacked, it opens.
    bool highlyPacked() const { return m_highlyPacked; }

    // What the last load left out, a sentence for each kind of reason: entries whose names the
    // file system of the temporary folder cannot hold, and files kept beside a copy that are
    // missing, damaged, links or too large for the disk. Many of one kind share a sentence.
    // Empty when everything was unpacked.
    QStringList loadWarnings() const { return m_loadWarnings; }

    // The folder of the copies that saveCopy() writes (the vault). Only a document file that
    // lies in it, itself no symbolic link, gets back the stored files kept beside it; a list of
    // such files in a document from anywhere else is ignored. Empty (the default): none does.
    // Readable from any thread.
    static QString copyFolder();
    static void setCopyFolder(const QString &folder);

    // Whether the next load() takes back the files kept beside the document wherever it lies:
    // for the program's own backups, which keep their large stored files so too. Off by default.
    void setTakesFilesBeside(bool takes) { m_takesFilesBeside = takes; }

    // Removes the working folders that runs of the program which no longer run left in the
    // temporary folder (a crash, a kill). Only folders named as working folders of this host,
    // owned by this user, whose process is gone. The number removed.
    static int removeAbandonedFolders();

    // Offers every stored file in auction() and deletes those nobody claims, writes the header
    // (enciphered when encipherHeader is true) and zips the folder into fileName. What is
    // written is the header and the stored files as they are at the call: changes to the
    // folder afterwards reach only later saves. The old file is replaced only once the new one
    // is complete; on failure it stays as it was and errorMessage() says why; so does a header
    // larger than headerSizeLimit(), which would not load. Saves are written one at a time, in
    // the order asked for. SyncSave returns the result once written; AsyncSave returns true
    // at once, emits saveStarted() and later saveFinished(). A newer save of the same file
    // supersedes one of it not yet reported: one still waiting never writes, and only the
    // newest reports; a newer one of the same content as the one under way or waiting is not
    // written again, and that one reports for it. Saves of other files are left alone.
    // ownsTarget, when given, is asked on the thread that writes, just before the new file
    // takes the old one's place, whether the file is still this run's to write (its lock still
    // this run's): when not, the save is cancelled, nothing of it is left, the old file stays as
    // it is, and the save fails saying that another instance took the file over.
    bool save(const QString &fileName, bool encipherHeader = false, SaveMode mode = SyncSave,
        const std::function<bool()> &ownsTarget = {});

    // Waits for every save and copy asked for (writing on this thread those that no thread of
    // the pool has taken up) and hands over the reports of saves now, for a caller whose event
    // loop turns no more.
    void finishPendingWork();
    // Saves of fileName still waiting are not written and none of its saves reports: for a
    // file that is no longer this container's to write. A save under way writes on, and
    // replaces the file only as its ownsTarget check (see save()) lets it.
    void dropPendingSaves(const QString &fileName);
    // The same, without the reports, for every container of the process: for the end of the
    // program, before the thread pool's queue is cleared.
    static void finishAllPendingWork();
    // For tests: called on the thread of every save as it begins to write (an empty function
    // removes it).
    static void setSaveTaskHook(const std::function<void()> &hook);
    // For tests: called with every step of every save on the thread that takes it (an empty
    // function removes it), in place of the hook above. It may block there, as a folder that
    // stalls holds a save.
    static void setSaveStepHook(const std::function<void(SaveStep)> &hook);
    // Tells that hook of a step taken elsewhere than in the container (SaveReported,
    // BackupTaken).
    static void reachSaveStep(SaveStep step);
    // For tests: called on the thread of every copy (saveCopy()) as it begins to write.
    static void setCopyTaskHook(const std::function<void()> &hook);

    // The threads of the work in the writer's folders: saves, and the backups taken and listed
    // beside them. A folder that stalls (a network folder whose server hangs) keeps each thread
    // that asks it, and the global pool has only as many as the process may use cores, which
    // Qt's own work (the software renderer's fills among it) needs; this pool has more. Never
    // destroyed.
    static QThreadPool *folderThreadPool();
    // The copies' own threads: no save takes the threads that the copies need. Never destroyed.
    static QThreadPool *copyThreadPool();

    // Writes a copy of the document kept elsewhere: a document file at fileName with the text
    // that header makes (the document's JSON) in place of the container's own, which stays as it
    // is. header is called on the thread that writes the copy: it must read nothing that
    // another thread may change. Stored files
    // of 256 KiB and more, other than those named in keepInside (paths relative to the folder),
    // are kept beside it in besideFolder(fileName), each written only when it is new or has
    // changed since the last copy there; the copy lists them, and load() brings them back. The
    // copy replaces the previous one only once complete, so a copy cut short leaves the
    // previous one whole. A copy neither supersedes a save nor is superseded by one, and holds
    // none up; a newer copy supersedes a copy still waiting, which then gives up without
    // writing. SyncSave writes before returning (after a copy still under way); AsyncSave
    // writes on copyThreadPool(). The result is empty on success, else why the copy failed;
    // the future is finished when the copy has ended.
    QFuture<QString> saveCopy(const QString &fileName, const std::function<QByteArray()> &header,
        bool encipherHeader = false, SaveMode mode = SyncSave,
        const QStringList &keepInside = QStringList());

    // The folder beside a copy written by saveCopy() that holds its large stored files. A
    // symbolic link in its place, or in that of the copy, is replaced, never written through.
    static QString besideFolder(const QString &fileName);

    // Why the last load or save failed; empty after a success.
    QString errorMessage() const { return m_errorMessage; }

signals:
    // Raised for each stored file (path relative to the folder) during save(). Every object
    // that still uses the file increments *claims. Connect directly, on this object's thread.
    void auction(const QString &path, int *claims);
    void saveStarted();
    // The report of a save in the background: fileName is the absolute path written (or not);
    // errorMessage() says why it failed meanwhile.
    void saveFinished(bool success, const QString &fileName);

private:
    friend class DocumentFile;

    void resetContent();
    qint64 nextCounter() { return m_counter++; }
    QString storeCopy(const QString &sourcePath, const QString &ns);
    void runAuction();
    bool loadLegacyFormat(QDataStream &stream, const QString &fileName);
    static bool isInCopyFolder(const QString &fileName);
    bool checkHeaderEntries(const QString &fileName);
    static QString headerTooLarge(const QString &fileName, qint64 size);
    bool failLoad(const QString &message, bool notADocument = false);
    // Makes the folder that fileName unpacks into; false, with the reason, when the
    // temporary folder cannot hold it.
    bool makeFolderToLoad(const QString &fileName);
    // The folder's path, the folder made first when there is none yet.
    QString folderPath() const;
    // The folder's path; empty when none has been made since the last reset.
    QString existingFolderPath() const;

    QByteArray m_header;
    QList<DocumentFile *> m_files;
    std::shared_ptr<DocumentSaveState> m_saveState;
    // Made on first use (see folderPath()).
    mutable std::unique_ptr<QTemporaryDir, DocumentWorkingFolderDeleter> m_folder;
    std::shared_ptr<DocumentFolderPath> m_sharedFolderPath;
    qint64 m_counter = 0;
    QString m_errorMessage;
    bool m_notADocument = false;
    bool m_highlyPacked = false;
    bool m_takesFilesBeside = false;
    QStringList m_loadWarnings;
    // The save whose report stands for each file saved in the background (by absolute path).
    QHash<QString, std::shared_ptr<BackgroundJob>> m_reportedSaves;
};
