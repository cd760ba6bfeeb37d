#pragma once

#include "core/heldlock.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QFileSystemWatcher;

// Marks an open document file as held by this program instance with a lock file beside it
// (the document's file name + ".lock", indented JSON with "name", "pid", "host", "boot",
// "start", "held", "id", "version", "org", "domain" and "timestamp"), reads lock files of other
// instances and says whether this instance may read and write the file. While it holds the
// lock file, the locker also holds a HeldLock on it ("held" true), which tells other instances
// that it runs, whatever process-id namespace (sandbox) either runs in.
//
// A lock of another "id" holds, unless it is stale: empty or not a JSON object, or written on
// this host ("host" equal to this machine's host name) by a run that has ended (see
// isHolderRunning()). A stale lock, as a crash or a full disk leaves it, is taken over; a lock
// without "host" (older programs, shared folders) or from another host always holds, and so
// does a lock that replaced this locker's own (whoever wrote it runs). Anything else standing
// in the lock's place (a link, a FIFO, a device, a file larger than a lock) is never read nor
// written through: it counts as stale and a new lock file is renamed over it. Lives on the GUI
// thread.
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

    // Whether the run of a record of this machine ("pid", "boot", "held" as a lock file holds
    // them) still runs, given the state of the HeldLock on the file it holds: a held lock runs;
    // a record of an earlier boot has ended; a record whose writer took the lock ("held" true)
    // has ended when the lock is free. Older records are told by their process id (see
    // isProcessRunning()). True when that cannot be told, so that doubt never takes over a lock
    // or offers a live run's work as lost.
    static bool isHolderRunning(const QJsonObject &record, HeldLock::State lock);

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

signals:
    void filePathChanged();
    void strategyChanged();
    void canReadChanged();
    void canWriteChanged();
    void lockInfoChanged();
    void claimedChanged();
    // Once per event-loop pass after any of the properties changed.
    void modified();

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
    // Reads a lock only when it is a regular file of a few KB at most, never through a link
    // and never waiting (a FIFO); holder tells whether a run holds the HeldLock on that file.
    static LockFileState readLockFile(
        const QString &path, QByteArray *bytes, HeldLock::State *holder = nullptr);

    void setupLock();
    void evaluateLock();
    void release();
    void unclaim();
    void loseLock();
    bool writeLockFile();
    bool isStaleLock(const QJsonObject &info, HeldLock::State holder) const;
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
    // Held on the lock file this locker wrote, from before it was in place until it goes.
    HeldLock m_heldLock;
    QTimer m_modifiedTimer;
};
