#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

class QObject;

// Runs a look at the file system (a stat, an open) on a thread of its own and hands what it
// found to a receiver on the receiver's thread, so that a folder that stalls (a FUSE or network
// folder whose server hangs) never holds that thread nor its event loop. One look at a time:
// start() while a look is out does nothing, so a look that never returns piles up no threads.
// Nobody waits for a look, neither this object when it goes nor the program when it ends; what
// a look finds after the receiver or this object has gone is dropped. Lives on the receiver's
// thread.
class FileSystemLook
{
public:
    explicit FileSystemLook(QObject *receiver);
    ~FileSystemLook();
    FileSystemLook(const FileSystemLook &) = delete;
    FileSystemLook &operator=(const FileSystemLook &) = delete;

    // Runs look(path) on a thread of its own, then apply(what it found) on the receiver's
    // thread. look touches nothing of the receiver; apply runs only while the receiver and this
    // object live. False, and nothing runs, while a look is out or when no thread can be had.
    template <typename Look, typename Apply> bool start(const QString &path, Look look, Apply apply)
    {
        return startWith(path, std::move(look), std::move(apply), false);
    }

    // As start(), but waits for the look at most wait milliseconds from when it asks the file
    // system: for a caller that goes on at once when the file system answers at once, as it
    // mostly does, and later otherwise. Answered: apply has run, here, before this returns.
    // Late: apply runs on the receiver's thread once the look ends. NotStarted: a look is out,
    // or no thread can be had; nothing runs.
    enum Outcome { Answered, Late, NotStarted };
    template <typename Look, typename Apply>
    Outcome startAwhile(const QString &path, Look look, Apply apply, int wait)
    {
        if (!startWith(path, std::move(look), std::move(apply), true))
            return NotStarted;
        return waitAwhile(wait);
    }

    // Runs work(path) on a thread of its own and waits for it, but for at most wait
    // milliseconds from when it begins: for work that must be done now if it can (a lock file
    // removed as its run ends), and that a stalled folder must not hold for ever. True when it
    // ended in time; otherwise it ends on its own later, or not before the program does. What work
    // holds goes with it, on its thread.
    static bool runAwhile(
        const QString &path, const std::function<void(const QString &path)> &work, int wait);
    // As runAwhile(), for work that finds something: what look(path) found when it ended in
    // time, else nothing. What it finds later is dropped.
    template <typename Look>
    static auto findAwhile(const QString &path, Look look, int wait)
        -> std::optional<std::decay_t<std::invoke_result_t<Look &, const QString &>>>
    {
        using Found = std::decay_t<std::invoke_result_t<Look &, const QString &>>;
        // Written before the look's end is handed to the wait, and read only after it.
        const auto found = std::make_shared<std::optional<Found>>();
        if (!runAwhile(
                path, [found, look](const QString &asked) mutable { *found = look(asked); }, wait))
            return std::nullopt;
        return *found;
    }

    // For tests: called on the look's thread with the path before every look and every
    // runAwhile() (an empty function for none). It may block, as a stalled folder holds a look.
    static void setLookHook(const std::function<void(const QString &path)> &hook);

private:
    struct Shared;

    template <typename Look, typename Apply>
    bool startWith(const QString &path, Look look, Apply apply, bool waitedFor)
    {
        using Found = std::decay_t<std::invoke_result_t<Look &, const QString &>>;
        return startLook(
            path,
            [look = std::move(look), apply = std::move(apply)](
                const QString &lookedAt) mutable -> std::function<void()> {
                auto found = std::make_shared<Found>(look(lookedAt));
                return [apply, found] { apply(*found); };
            },
            waitedFor);
    }

    // waitedFor: the receiver's thread waits for the look (waitAwhile()), which hands what it
    // found over to that wait while it lasts.
    bool startLook(const QString &path,
        std::function<std::function<void()>(const QString &path)> look, bool waitedFor);
    Outcome waitAwhile(int wait);

    std::shared_ptr<Shared> m_shared;
};
