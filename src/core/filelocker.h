#pragma once

#include "core/filesystemlook.h"
#include "core/heldlock.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>

class QFileSystemWatcher;

// Marks an open document file as held by this program instance with a lock file beside it
// (the document's file name + ".lock", indented JSON with "name", "pid", "host", "boot",
// "start", "pidNamespace", "held", "lockFile", "id", "version", "org", "domain" and
// "timestamp"), reads lock files of other instances and says whether this instance may read and
// write the file. While it holds the lock file, the locker also holds a HeldLock on it, which
// tells other instances that it runs, whatever process-id namespace (sandbox) either runs in;
// the lock file says so ("held" true, "lockFile" the identity of that very file) only where
// another open through the lock file's name sees that lock. Elsewhere its process id tells.
//
// The lock file is put in place by an exclusive create: of two instances that open the file at
// once, exactly one holds it. A lock of another "id" holds, unless it is stale: empty or not a
// JSON object, or written on this host ("host" equal to this machine's host name) by a run
// known to have ended (see isHolderRunning()). A stale lock, as a crash or a full disk leaves
// it, is taken over, but only while the file read is still the one in place. A lock without
// "host" or from another host always holds. Anything else standing in the lock's place (a link,
// a FIFO, a device, a file larger than a lock) is never read nor written through: it counts as
// stale and is replaced.
//
// While it holds the lock, the locker watches it: a lock file deleted, or replaced (by a copy
// of itself, as sync clients, restores and editors that save by renaming do), is taken again
// within seconds; when another instance has taken it meanwhile, lockTakenByAnotherRun() tells.
// The look it takes every few seconds runs off the GUI thread, so that a folder that stalls
// never holds the window; only what it finds changed is read on the GUI thread.
// Lives on the GUI thread.
class FileLocker : public QObject
{
    Q_OBJECT

public:
    // How another instance's lock is treated.
    enum Strategy { AllowReadStrategy = 0, DenyReadStrategy = 1 };
    Q_ENUM(Strategy)

    explicit FileLocker(QObject *parent = nullptr);
    // Releases the lock: an own lock file is deleted, another instance's stays.
    ~FileLocker() override;

    // Canonical path of the locked document; empty when none. Setting a path of a file that
    // does not exist gives an empty path and no lock.
    Q_PROPERTY(QString filePath READ filePath WRITE setFilePath NOTIFY filePathChanged)
    void setFilePath(const QString &path);
    QString filePath() const { return m_filePath; }

    // A Strategy value; DenyReadStrategy initially.
    Q_PROPERTY(int strategy READ strategy WRITE setStrategy NOTIFY strategyChanged)
    void setStrategy(int value);
    int strategy() const { return m_strategy; }

    Q_PROPERTY(bool canRead READ canRead NOTIFY canReadChanged)
    bool canRead() const { return m_canRead; }

    Q_PROPERTY(bool canWrite READ canWrite NOTIFY canWriteChanged)
    bool canWrite() const { return m_canWrite; }

    // Content of the lock file as last read; empty when none.
    Q_PROPERTY(QJsonObject lockInfo READ lockInfo NOTIFY lockInfoChanged)
    QJsonObject lockInfo() const { return m_lockInfo; }

    // A lock file is in place and watched.
    Q_PROPERTY(bool claimed READ claimed NOTIFY claimedChanged)
    bool claimed() const { return m_claimed; }

    // Path of the lock file of the current document; empty when there is none.
    QString lockFilePath() const { return m_lockFilePath; }

    // Writes a lock file when none exists (never over another instance's) and evaluates it
    // again; the new claimed.
    Q_INVOKABLE bool claim();

    // As setFilePath(other.filePath()), but a lock file that other wrote as its own becomes
    // this locker's without being written again: other lets go of it without removing it,
    // and is left with no path. Whether other took over a stale lock stays other's to tell.
    void takeLockFrom(FileLocker &other);

    // The content of the stale lock this locker took over for the current file (an empty
    // object for an empty or unreadable one); tookOverStaleLock() says whether it did. A
    // stale lock means the document was not closed properly.
    bool tookOverStaleLock() const { return m_tookOverStaleLock; }
    QJsonObject staleLockInfo() const { return m_staleLockInfo; }

    // Why the last lock file could not be written (the system's words); empty when it could.
    QString lockFileError() const { return m_lockFileError; }

    // Something stands in the lock file's place that is no lock and cannot be replaced (a
    // folder), or a lock this user cannot read: no lock can be had, and nothing keeps another
    // instance from opening the file too. A folder that cannot be written to is no such
    // obstacle: saving there fails on the folder.
    bool lockBlocked() const { return m_lockBlocked; }

    // Whether the run of a record of this machine ("pid", "boot", "pidNamespace", "held" and
    // "lockFile", as a lock file holds them) still runs, given the state of the HeldLock on the
    // file it would hold and that file's identity (HeldLock::identityOf(); empty when not
    // known): a held lock runs, unless the record is of this boot and process-id namespace and
    // no process of its id runs now, or one that started at another time (a folder that forwards
    // locks may keep one after its holder has gone); a record of an earlier boot has ended; a
    // record whose writer took the lock on that very file has ended when the lock is free, and
    // is in doubt when the file cannot be asked. Otherwise (no such locks where it lies, a copy put
    // in the file's place) its process id tells (see isProcessRunning()), but only within the
    // process-id namespace it was recorded in. True when that cannot be told (a record of another
    // namespace, or of none, as older programs wrote them), so that doubt never takes over a
    // lock or offers a live run's work as lost.
    static bool isHolderRunning(
        const QJsonObject &record, HeldLock::State lock, const QString &lockFile = QString());
    // The same, asked of the lock file at that path.
    static bool isHolderRunning(const QJsonObject &record, const QString &lockFilePath);

    // Adds to a record of this run what isHolderRunning() judges it by beyond "host", "boot",
    // "pid" and "start": "pidNamespace", and, while lock is held, "held" and "lockFile".
    static void addHolderIdentity(QJsonObject *record, const HeldLock &lock);

    // Whether the process of that id may still run on this machine, as far as boot tells (this
    // machine's boot id when it was recorded; empty when not known): a process of another boot,
    // or an id that no process of this process-id namespace has, has ended. Any process of the
    // id counts, whenever it started: the id may be another namespace's (every sandboxed run may
    // get the same one), so even this process's own id may name another live run. True when
    // that cannot be told, so that doubt never takes over a lock or removes anything.
    static bool isProcessRunning(qint64 pid, const QString &boot = QString());

    // When the process of that id started, in the system's own unit (on Linux, clock ticks
    // since boot); -1 when not known. Of this process when pid is this process's id. Recorded
    // as "start" for the programs that read it.
    static qint64 processStartTime(qint64 pid);
    // This machine's boot id, which changes when it starts again; empty when not known.
    static QString bootId();
    // This process's process-id namespace (as the link /proc/self/ns/pid names it), within
    // which alone the process ids it records mean anything; empty when not known.
    static QString pidNamespace();

    // Looks at the lock file now rather than at what the watch and the periodic look last saw
    // (a folder whose watch misses changes, or a change seconds old), as a watch event would:
    // a lock that another instance holds now is told by lockTakenByAnotherRun(). The new
    // canWrite.
    bool canWriteNow();

    // Whether the lock file in place is still this locker's, asked from any thread while
    // the locker goes on: a regular file, never read through a link, that carries this
    // locker's id (a lock this locker put there again after its file was deleted carries it
    // too; one of another instance never does). Empty when the locker holds no lock of its own.
    std::function<bool()> ownershipCheck() const;

signals:
    void filePathChanged();
    void strategyChanged();
    void canReadChanged();
    void canWriteChanged();
    void lockInfoChanged();
    void claimedChanged();
    // Once per event-loop pass after any of the properties changed.
    void modified();
    // This locker held the lock, and another instance holds it now (its lock file was deleted
    // or replaced meanwhile): whatever this instance saves into the file would be lost to the
    // other's saves, or theirs to it.
    void lockTakenByAnotherRun();

private:
    enum LockFileState {
        MissingLockFile,
        // Not readable by this user: the lock of someone this instance cannot see.
        UnreadableLockFile,
        // Something other than a lock stands in its place: a link, a FIFO, a device, a folder
        // or a file larger than any lock.
        UnusableLockFile,
        ReadLockFile
    };
    // What stands in the lock file's place.
    struct LockFileLook
    {
        LockFileLook() = default;
        LockFileLook(const LockFileLook &) = delete;
        LockFileLook &operator=(const LockFileLook &) = delete;
        ~LockFileLook();

        LockFileState state = MissingLockFile;
        QByteArray bytes;
        // Whether a run holds the HeldLock on the very file read.
        HeldLock::State holder = HeldLock::Unknown;
        // Of the file read, or of whatever else stands there; empty when nothing does.
        QString identity;
        // Open on what was looked at while the look lives, so that, should it go meanwhile,
        // no new file gets its identity.
        int pin = -1;
    };
    // Reads a lock only when it is a regular file of a few KB at most, never through a link
    // and never waiting (a FIFO).
    static void readLockFile(const QString &path, LockFileLook *look);

    void setupLock();
    void evaluateLock();
    void holdOwnLock(const QJsonObject &info);
    void release();
    void unclaim();
    void loseLock();
    void watchLockFile(const QString &identity);
    void checkLockFile();
    HeldLock::CreateResult createLockFile(QJsonObject *info);
    bool isStaleLock(const QJsonObject &info, HeldLock::State holder, const QString &file) const;
    void setCanRead(bool value);
    void setCanWrite(bool value);
    void setLockInfo(const QJsonObject &value);
    void setClaimed(bool value);

    QString m_filePath;
    int m_strategy = DenyReadStrategy;
    bool m_canRead = false;
    bool m_canWrite = false;
    bool m_claimed = false;
    QJsonObject m_lockInfo;
    QString m_lockFilePath;
    QString m_id;
    bool m_tookOverStaleLock = false;
    QJsonObject m_staleLockInfo;
    QString m_lockFileError;
    bool m_lockBlocked = false;
    QPointer<QFileSystemWatcher> m_watcher;
    // The identity of the lock file the watch was set on: a file put in its place needs a
    // watch of its own.
    QString m_watchedFile;
    // Looks every few seconds whether another file stands in the lock's place, for the file
    // systems and the moments the watcher misses.
    QTimer m_checkTimer;
    FileSystemLook m_lockFileLook { this };
    // Held on the lock file this locker wrote, from once it is in place until it goes; and that
    // file's identity, whether or not the file system gives such locks.
    HeldLock m_heldLock;
    QString m_ownFile;
    QTimer m_modifiedTimer;
};
