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
// not let it go. It sits on the file itself, so a file renamed over it would not carry it:
// writeFile() takes it on a new file before putting that file in place, and a holder never
// rewrites the file in place of it while it holds it. Lives on one thread at a time; move-only.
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

    HeldLock() = default;
    HeldLock(HeldLock &&other) noexcept;
    HeldLock &operator=(HeldLock &&other) noexcept;
    HeldLock(const HeldLock &) = delete;
    HeldLock &operator=(const HeldLock &) = delete;
    // Lets the lock go; the file stays.
    ~HeldLock();

    bool isHeld() const { return m_fd >= 0; }
    void release();

    // Puts a new file in path's place: written beside it (path + ".XXXXXX") and renamed over
    // it, so that no reader sees it half written and whatever stood there (a link, a FIFO) is
    // replaced, never written through. The lock is taken on the new file before anything is
    // written into it and before it is in place, so that no reader ever finds it free while its
    // writer lives; content is told whether it was taken (it may not be, on a file system
    // without locks) and gives the bytes. On success *lock holds the lock on the file in place
    // (or none); false, with the system's words in error, when the file could not be put there.
    static bool writeFile(const QString &path,
        const std::function<QByteArray(bool locked)> &content, HeldLock *lock,
        QString *error = nullptr);

    // Whether a run holds the lock on the file open as fd, or on the file at path (not
    // through a link, and never waiting for a FIFO).
    static State stateOf(int fd);
    static State stateOf(const QString &path);

private:
    int m_fd = -1;
};
