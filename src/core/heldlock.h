#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// A lock that a run holds on a file for as long as it lives, and that the system lets go
// however the run ends (a crash, a kill, a power cut). Unlike a process id written into a
// file, it tells a live holder from a gone one across process-id namespaces (sandboxes,
// where every run may get the same id) and whatever ids were given again since.
//
// The lock belongs to the open file (an open file description lock): another open of the same
// file sees it held, even in the same process, and closing another descriptor of the file does
// not let it go. It sits on the file itself, so a file renamed over it, or a copy put in its
// place, does not carry it: a holder never puts another file in place of its own while it holds
// it. Some folders keep a lock with the name it was taken through (path-based FUSE folders such
// as bindfs, sshfs, sync clients and cloud drives give each name of a file a node of its own,
// though stat tells one device and inode), others show it to no other open at all: a lock counts
// as held (isHeld()) only once another open of the file through the name it stands under sees
// it. Lives on one thread at a time; move-only.
class HeldLock
{
public:
    enum State {
        // A live run holds it.
        Held,
        // Nobody holds it: whoever took it has gone.
        Free,
        // The system cannot tell (no such file, no locks on this file system).
        Unknown
    };

    enum CreateResult {
        Created,
        // Something already stands at the path; nothing was changed.
        AlreadyThere,
        CreateFailed
    };

    HeldLock() = default;
    HeldLock(HeldLock &&other) noexcept;
    HeldLock &operator=(HeldLock &&other) noexcept;
    HeldLock(const HeldLock &) = delete;
    HeldLock &operator=(const HeldLock &) = delete;
    // Lets the lock go; the file stays.
    ~HeldLock();

    // Taken, and seen by another open of the file through its name.
    bool isHeld() const { return m_held; }
    // The identity of the file it was taken on (see identityOf()), held or not; empty when
    // there is none.
    QString identity() const;
    void release();

    // Puts a new file in path's place: written beside it (path + ".XXXXXX") and renamed over
    // it, so that no reader sees it half written and whatever stood there (a link, a FIFO) is
    // replaced, never written through. The lock is taken on the new file before anything is
    // written into it and before it is in place, and taken again through path where it is not
    // seen through it; content is told whether it was taken on the new file (it may not be, on
    // a file system without locks) and gives the bytes. Whether readers see it through path is
    // known only once it is in place: a record that tells them (see isHeld()) is written after.
    // On success *lock holds the lock on the file in place (or none); false, with the system's
    // words in error, when the file could not be put there.
    static bool writeFile(const QString &path,
        const std::function<QByteArray(bool locked)> &content, HeldLock *lock,
        QString *error = nullptr);

    // Puts a new file at path, but only where nothing stands there yet, so that of two runs that
    // try at once exactly one puts its file there: written whole beside it and linked into
    // place (or renamed into place without replacing, where the file system has no links), then
    // locked through path. content gives the bytes, told the identity the file has in place and
    // whether the lock is held (isHeld()): first unlocked, for the file put in place; then, once
    // the lock is seen through path, locked, and what it gives is written over the file in
    // place. So a file that claims the lock is seen held by whoever reads it through path, and a
    // reader that finds it half written finds it held. Where the file system has neither links
    // nor such renames, the file is created in place exclusively, locked, and written at once
    // (content is asked once), and a reader may find it empty for that moment. On Created *lock
    // holds the lock (or none) and keeps the file open either way, so that its identity is
    // given to no other file while *lock lives; *identity (when given) is the file's identity.
    static CreateResult createFile(const QString &path,
        const std::function<QByteArray(bool locked, const QString &identity)> &content,
        HeldLock *lock, QString *identity = nullptr, QString *error = nullptr);

    // Removes what stands at path (a link itself, never its target), but only while it is the
    // file of that identity: it is moved aside first and checked there, and what turns out to
    // be another file is put back, keeping its lock; should yet another file stand there by
    // then, it stays beside it, never removed. True when the file of that identity was
    // removed. The caller keeps that file open meanwhile, or a new file could be given its
    // identity. Where the caller found the file's lock free (a stale lock whose holder has
    // gone), pass unheld: the removal then locks the file for itself until it is gone (apart
    // from a holder's lock, so that readers still find it free), waiting while another removal
    // has it, so that of several runs removing one file at once one goes on at a time and the
    // others then find it gone; where the system gives no such locks, it goes on without.
    static bool removeFile(const QString &path, const QString &identity, bool unheld = false);

    // The moments of removeFile() between which another run may act.
    enum RemovalStep {
        // Another removal of the file holds its lock: this one waits for it.
        WaitingForAnotherRemoval,
        // The file was checked in place and is about to be moved aside.
        AboutToMoveAside,
        // What stood at the path is moved aside, not yet told.
        MovedAside
    };
    // For tests: called at each of those moments with the path (an empty function for none),
    // on the removing thread. It may block, as a run that is slow to go on does.
    static void setRemovalHook(
        const std::function<void(RemovalStep step, const QString &path)> &hook);

    // The identity of the file open as fd, or of what stands at path (not through a link):
    // its device and inode as text, which tell one file from a copy of it put in its place.
    // Empty when there is nothing.
    static QString identityOf(int fd);
    static QString identityOf(const QString &path);

    // Whether a run holds the lock on the file open as fd, or on the file at path (not
    // through a link, and never waiting for a FIFO); *identity (when given) is the identity of
    // the file asked, empty when none could be opened. A removal under way (removeFile()) holds
    // none.
    static State stateOf(int fd);
    static State stateOf(const QString &path, QString *identity = nullptr);

private:
    // Whether an open through path of the file of that identity sees a lock held.
    static bool isSeenThrough(const QString &path, const QString &identity);
    // Lets go and takes the lock again through path, on the file of that identity; false, and
    // nothing changed, when another file stands there.
    bool holdThrough(const QString &path, const QString &identity);

    int m_fd = -1;
    bool m_held = false;
};
