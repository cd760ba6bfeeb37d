// Loaded with LD_PRELOAD into a test or a child run of one: a folder that stalls as a network or
// FUSE folder does when its server hangs. While the hold file exists, every call that asks the
// stalled folder (the folder itself, anything under it, or a file opened there) waits, on
// whatever thread makes it, until the file is gone. Where a notes file is named, each call that
// waits adds a line to it: "window" or "thread" (whether the process's first thread, which runs
// the window, made it), the call and the path. The folder, the hold file and the notes file are
// named by QUELDA_STALLED_FOLDER, QUELDA_STALL_WHILE and QUELDA_STALL_NOTES, or by the test
// itself through quelda_stalled_folder(). The module needs no FUSE device and no right to mount.

#undef _FORTIFY_SOURCE
#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

// Stands in front of the C library's file calls when preloaded: each exported function decides
// whether its path or descriptor belongs to the stalled folder, polls in waitWhileHeld() while the
// hold file exists, and then passes the call to the real function found by next(). Calls that open
// something record the answer in s_inFolder, where calls that are given only a descriptor look it
// up, and close() and closedir() clear it before the number is free again. The folder, hold and
// notes names sit in one Names object shared by the threads and are loaded afresh for each check,
// so a test can change them while calls are waiting.
constexpr int TrackedDescriptors = 65536;
// The descriptors opened in the folder: calls on them wait as well.
std::atomic<bool> s_inFolder[TrackedDescriptors];

// Set once from the environment, and again by quelda_stalled_folder(); the texts are never
// freed, as a call may still read them.
struct Names
{
    // Null means that no path matches in isUnder(), so calls by path go straight on.
    std::atomic<const char *> folder { nullptr };
    // Null means that holding() is false: nothing waits, whatever the folder or the descriptor
    // marks say.
    std::atomic<const char *> hold { nullptr };
    // Null turns off the notes alone; calls still wait.
    std::atomic<const char *> notes { nullptr };
};

// Turns an empty text into null, so that a variable set to nothing counts as unset. An empty
// folder name would otherwise have length 0 in isUnder() and match every absolute path, since
// path[0] is '/'.
const char *named(const char *text)
{
    return text != nullptr && *text != '\0' ? text : nullptr;
}

// Gives the one shared set of names, reading the environment on first use. Intercepted calls can
// arrive before main() has begun, so nothing here relies on a start-up step.
Names &names()
{
    // A local static is initialised once even when several threads arrive together. It holds a
    // pointer that is never deleted, so file calls made late in the process's exit, after static
    // objects are destroyed, still find the names.
    static Names *const made = [] {
        auto *fromEnvironment = new Names;
        fromEnvironment->folder = named(std::getenv("QUELDA_STALLED_FOLDER"));
        fromEnvironment->hold = named(std::getenv("QUELDA_STALL_WHILE"));
        fromEnvironment->notes = named(std::getenv("QUELDA_STALL_NOTES"));
        return fromEnvironment;
    }();
    return *made;
}

const char *folder()
{
    return names().folder.load();
}

// Compares text only: links, ".." and doubled slashes are not resolved, so the folder has to be
// named the way callers spell it, and without a slash at its end.
bool isUnder(const char *path)
{
    const char *stalled = folder();
    // A null path counts as outside the folder; the call then goes on to the real function without
    // a wait.
    if (stalled == nullptr || path == nullptr)
        return false;
    const size_t length = std::strlen(stalled);
    // The character after the prefix must end the path or start a new part. With the folder
    // /t/stalled, both /t/stalled and /t/stalled/a match, but /t/stalled2 does not. Reading
    // path[length] stays within the text, because the prefix matched in full first.
    return std::strncmp(path, stalled, length) == 0
        && (path[length] == '\0' || path[length] == '/');
}

// The range test must come before the array access: AT_FDCWD and the -1 of a failed call are
// negative, and numbers from 65536 on have no entry. All of these count as outside the folder.
bool isTracked(int fd)
{
    return fd >= 0 && fd < TrackedDescriptors && s_inFolder[fd].load(std::memory_order_relaxed);
}

// Stores false as well as true. The kernel hands out descriptor numbers again, so opening a file
// elsewhere has to wipe a mark left by an earlier file with the same number. Relaxed order is
// enough, as each flag stands alone and announces no other data.
void track(int fd, bool inFolder)
{
    if (fd >= 0 && fd < TrackedDescriptors)
        s_inFolder[fd].store(inFolder, std::memory_order_relaxed);
}

// Whether path, taken from the folder of descriptor dirFd, lies in the stalled folder.
bool isUnderAt(int dirFd, const char *path)
{
    if (path == nullptr)
        return false;
    // The kernel ignores dirFd for an absolute path, so the path alone decides here.
    if (path[0] == '/')
        return isUnder(path);
    // A relative path counts as inside when its starting folder was opened inside; the path's own
    // text is not looked at. An empty path, as given with AT_EMPTY_PATH to ask about the
    // descriptor itself, is answered here too.
    if (dirFd != AT_FDCWD)
        return isTracked(dirFd);
    char cwd[PATH_MAX];
    // The raw call returns the length of the text, or -1 on failure. Without a known working
    // directory the path counts as outside.
    if (::syscall(SYS_getcwd, cwd, sizeof cwd) <= 0)
        return false;
    // For a path relative to the working directory, that directory decides: from /t/stalled/sub,
    // the path "a" counts as inside.
    return isUnder(cwd);
}

// Raw system calls: the module's own looks must not go through its own functions.
bool holding()
{
    // The name is loaded on each look, so setting it to null releases calls that are already
    // waiting. Any failure of the look, not just a missing file, counts as not held, which lets
    // calls go on rather than wait without end.
    const char *const hold = names().hold.load();
    return hold != nullptr && ::syscall(SYS_faccessat, AT_FDCWD, hold, F_OK) == 0;
}

void note(const char *call, const char *path)
{
    const char *const notes = names().notes.load();
    if (notes == nullptr)
        return;
    // On Linux the first thread's id equals the process id, and other threads have ids of their
    // own.
    const bool window = ::syscall(SYS_gettid) == ::getpid();
    char line[PATH_MAX + 64];
    const int length = std::snprintf(line, sizeof line, "%s %s %s\n", window ? "window" : "thread",
        call, path != nullptr ? path : "(descriptor)");
    // Opened anew for each note, so that a test may delete the file between notes and find a new
    // one afterwards. O_APPEND puts each line at the current end even when several threads or
    // processes write, and O_CLOEXEC keeps the descriptor out of programs started meanwhile.
    const long fd
        = ::syscall(SYS_openat, AT_FDCWD, notes, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    // A note that cannot be written is dropped; the call itself still waits.
    if (fd < 0)
        return;
    // snprintf() returns the length the whole text would have had, not what fitted. Where PATH_MAX
    // is 4096, the buffer has 4160 bytes and at most 4159 are written, so a longer text is cut
    // instead of the write reading past the buffer.
    if (length > 0)
        ::syscall(SYS_write, fd, line, size_t(std::min<int>(length, sizeof line - 1)));
    ::syscall(SYS_close, fd);
}

// Leaves errno as it was: a caller may read it after a call that sets it only on failure
// (readdir() at the end of a folder).
void waitWhileHeld(bool inFolder, const char *call, const char *path)
{
    // Calls outside the folder leave here, before any look at the hold file, so they cost no extra
    // system call in this function.
    if (!inFolder)
        return;
    const int savedErrno = errno;
    // Looked at once before the note, so that only calls that really wait are noted. The note is
    // written before the wait begins and once per call, so a test can see which call is stuck
    // while the folder is still held.
    if (holding()) {
        note(call, path);
        // Five milliseconds, in nanoseconds: a waiting call goes on about that long after the hold
        // file is gone. A signal that cuts a pause short does no harm, as the loop looks again
        // before it ends.
        const timespec pause { 0, 5 * 1000 * 1000 };
        while (holding())
            ::syscall(SYS_nanosleep, &pause, nullptr);
    }
    errno = savedErrno;
}

// RTLD_NEXT searches the libraries loaded after this module, so it finds the real function and not
// the module's own of the same name, which would call itself without end. Each wrapper keeps the
// result in a local static, so the search is made once per function.
template <typename Function> Function next(const char *name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

// Callers pass a mode only when the flags can create a file, and reading an argument that was not
// passed is undefined. O_TMPFILE consists of several bits, one shared with O_DIRECTORY, so all of
// them must be present: O_DIRECTORY alone gives mode 0.
mode_t modeOf(int flags, va_list arguments)
{
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE
        ? mode_t(va_arg(arguments, int))
        : 0;
}

// Records the result of an open and hands it on unchanged. A failed open gives -1, which track()
// ignores.
int opened(int fd, bool inFolder)
{
    track(fd, inFolder);
    return fd;
}

// The copy lets the caller's text go once the set-up call returns; StalledFolder passes
// temporaries that last only for that statement. Null stays null, as strdup() must not be given
// it.
char *copied(const char *text)
{
    return text != nullptr ? ::strdup(text) : nullptr;
}

} // namespace

// For a test that loaded the module: the folder that stalls while the file hold exists, and the
// file that notes the calls that waited (none when null).
extern "C" __attribute__((visibility("default"))) void quelda_stalled_folder(
    const char *stalled, const char *hold, const char *notes)
{
    // Asking for the names first makes sure the environment has been read before the stores below,
    // so it cannot replace them later.
    Names &set = names();
    // The folder is stored last. A call by path reads the folder first, so one that already
    // matches the new folder also finds the new hold and notes files. With three nulls, clearing
    // the hold name is what releases calls still waiting.
    set.notes = named(copied(notes));
    set.hold = named(copied(hold));
    set.folder = named(copied(stalled));
}

// A call on a path: waits while the path lies in the held folder, then makes the call.
#define STALLED_PATH_CALL(result, name, parameters, arguments, path)                               \
    extern "C" result name parameters                                                              \
    {                                                                                              \
        using Function = result(*) parameters;                                                     \
        static const Function real = next<Function>(#name);                                        \
        waitWhileHeld(isUnder(path), #name, path);                                                 \
        return real arguments;                                                                     \
    }

// The same for a call that takes a folder's descriptor and a path from it.
#define STALLED_AT_CALL(result, name, parameters, arguments, dirFd, path)                          \
    extern "C" result name parameters                                                              \
    {                                                                                              \
        using Function = result(*) parameters;                                                     \
        static const Function real = next<Function>(#name);                                        \
        waitWhileHeld(isUnderAt(dirFd, path), #name, path);                                        \
        return real arguments;                                                                     \
    }

// A call on a descriptor opened in the held folder.
#define STALLED_FD_CALL(result, name, parameters, arguments, fd)                                   \
    extern "C" result name parameters                                                              \
    {                                                                                              \
        using Function = result(*) parameters;                                                     \
        static const Function real = next<Function>(#name);                                        \
        waitWhileHeld(isTracked(fd), #name, nullptr);                                              \
        return real arguments;                                                                     \
    }

// Each way to open a file: the descriptor it gives is tracked when the path lies in the folder.
#define STALLED_OPEN(name, realName)                                                               \
    extern "C" int name(const char *path, int flags, ...)                                          \
    {                                                                                              \
        using Function = int (*)(int, const char *, int, ...);                                     \
        static const Function real = next<Function>(realName);                                     \
        va_list arguments;                                                                         \
        va_start(arguments, flags);                                                                \
        const mode_t mode = modeOf(flags, arguments);                                              \
        va_end(arguments);                                                                         \
        const bool inFolder = isUnderAt(AT_FDCWD, path);                                           \
        waitWhileHeld(inFolder, #name, path);                                                      \
        return opened(real(AT_FDCWD, path, flags, mode), inFolder);                                \
    }
// Unlike STALLED_AT_CALL, this has to fetch the optional mode and mark the new descriptor. Whether
// the path is inside is worked out once, before the wait, and the same answer is used for the mark
// afterwards.
#define STALLED_OPENAT(name)                                                                       \
    extern "C" int name(int dirFd, const char *path, int flags, ...)                               \
    {                                                                                              \
        using Function = int (*)(int, const char *, int, ...);                                     \
        static const Function real = next<Function>(#name);                                        \
        va_list arguments;                                                                         \
        va_start(arguments, flags);                                                                \
        const mode_t mode = modeOf(flags, arguments);                                              \
        va_end(arguments);                                                                         \
        const bool inFolder = isUnderAt(dirFd, path);                                              \
        waitWhileHeld(inFolder, #name, path);                                                      \
        return opened(real(dirFd, path, flags, mode), inFolder);                                   \
    }

// The real function called is openat() with AT_FDCWD, which means the same as open(); the notes
// still give the name the caller used.
STALLED_OPEN(open, "openat")
STALLED_OPEN(open64, "openat64")
STALLED_OPENAT(openat)
STALLED_OPENAT(openat64)

extern "C" int __open_2(const char *path, int flags)
{
    // Programs built with _FORTIFY_SOURCE may call this entry instead of open(). Passing it on
    // gives it the same wait and mark, and a held call is noted as "open".
    return open(path, flags);
}
extern "C" int __open64_2(const char *path, int flags)
{
    return open64(path, flags);
}
extern "C" int __openat_2(int dirFd, const char *path, int flags)
{
    return openat(dirFd, path, flags);
}
extern "C" int __openat64_2(int dirFd, const char *path, int flags)
{
    return openat64(dirFd, path, flags);
}
extern "C" int creat(const char *path, mode_t mode)
{
    // creat() is defined as open() with these three flags. O_CREAT makes modeOf() read the mode
    // passed here.
    return open(path, O_CREAT | O_WRONLY | O_TRUNC, mode);
}
extern "C" int creat64(const char *path, mode_t mode)
{
    return open64(path, O_CREAT | O_WRONLY | O_TRUNC, mode);
}

// The C library opens streams and folders without going through open().
#define STALLED_FOPEN(name)                                                                        \
    extern "C" FILE *name(const char *path, const char *mode)                                      \
    {                                                                                              \
        using Function = FILE *(*)(const char *, const char *);                                    \
        static const Function real = next<Function>(#name);                                        \
        const bool inFolder = isUnderAt(AT_FDCWD, path);                                           \
        waitWhileHeld(inFolder, #name, path);                                                      \
        FILE *stream = real(path, mode);                                                           \
        if (stream != nullptr)                                                                     \
            track(::fileno(stream), inFolder);                                                     \
        return stream;                                                                             \
    }
// The descriptor beneath the stream is marked, so later calls on its fileno() wait as well. A
// failed open leaves the marks as they are.
STALLED_FOPEN(fopen)
STALLED_FOPEN(fopen64)

extern "C" DIR *opendir(const char *path)
{
    using Function = DIR *(*)(const char *);
    static const Function real = next<Function>("opendir");
    // Kept for the mark below, so that the wait and the mark rest on the same answer.
    const bool inFolder = isUnderAt(AT_FDCWD, path);
    waitWhileHeld(inFolder, "opendir", path);
    DIR *dir = real(path);
    // dirfd() needs an open folder, so a failed opendir() marks nothing and its null goes back to
    // the caller.
    if (dir != nullptr)
        track(::dirfd(dir), inFolder);
    return dir;
}
// dirfd() leads from the DIR back to the mark that opendir() set. The check is made on each
// readdir(), so a folder held halfway through a listing stops the listing at the next entry.
STALLED_FD_CALL(struct dirent *, readdir, (DIR * dir), (dir), ::dirfd(dir))
STALLED_FD_CALL(struct dirent64 *, readdir64, (DIR * dir), (dir), ::dirfd(dir))
extern "C" int closedir(DIR *dir)
{
    using Function = int (*)(DIR *);
    static const Function real = next<Function>("closedir");
    // Taken before the real call, which frees the DIR.
    const int fd = ::dirfd(dir);
    waitWhileHeld(isTracked(fd), "closedir", nullptr);
    // Cleared before the real close. Once descriptor 7 is closed, another thread may open a file
    // in the folder, get 7 and mark it; clearing afterwards would wipe that new mark, and calls on
    // that file would no longer wait.
    track(fd, false);
    return real(dir);
}
extern "C" int close(int fd)
{
    using Function = int (*)(int);
    static const Function real = next<Function>("close");
    // A FUSE folder is told of each close, and a stalled one does not answer.
    waitWhileHeld(isTracked(fd), "close", nullptr);
    // Cleared before the number is free, for the same reason as in closedir().
    track(fd, false);
    return real(fd);
}

// The parentheses keep a whole parameter or argument list together as one macro argument, so that
// "real arguments" becomes real (path, buf). The last argument picks the parameter that decides on
// the wait; it has to be one of the names in the parameter list.
STALLED_PATH_CALL(int, stat, (const char *path, struct stat *buf), (path, buf), path)
STALLED_PATH_CALL(int, stat64, (const char *path, struct stat64 *buf), (path, buf), path)
STALLED_PATH_CALL(int, lstat, (const char *path, struct stat *buf), (path, buf), path)
STALLED_PATH_CALL(int, lstat64, (const char *path, struct stat64 *buf), (path, buf), path)
STALLED_AT_CALL(int, fstatat, (int dirFd, const char *path, struct stat *buf, int flags),
    (dirFd, path, buf, flags), dirFd, path)
STALLED_AT_CALL(int, fstatat64, (int dirFd, const char *path, struct stat64 *buf, int flags),
    (dirFd, path, buf, flags), dirFd, path)
STALLED_AT_CALL(int, statx,
    (int dirFd, const char *path, int flags, unsigned int mask, struct statx *buf),
    (dirFd, path, flags, mask, buf), dirFd, path)
STALLED_PATH_CALL(int, access, (const char *path, int mode), (path, mode), path)
STALLED_PATH_CALL(int, euidaccess, (const char *path, int mode), (path, mode), path)
STALLED_PATH_CALL(int, eaccess, (const char *path, int mode), (path, mode), path)
STALLED_AT_CALL(int, faccessat, (int dirFd, const char *path, int mode, int flags),
    (dirFd, path, mode, flags), dirFd, path)
STALLED_PATH_CALL(
    ssize_t, readlink, (const char *path, char *buf, size_t size), (path, buf, size), path)
STALLED_AT_CALL(ssize_t, readlinkat, (int dirFd, const char *path, char *buf, size_t size),
    (dirFd, path, buf, size), dirFd, path)
STALLED_PATH_CALL(char *, realpath, (const char *path, char *resolved), (path, resolved), path)
STALLED_PATH_CALL(char *, canonicalize_file_name, (const char *path), (path), path)
STALLED_PATH_CALL(int, statfs, (const char *path, struct statfs *buf), (path, buf), path)
STALLED_PATH_CALL(int, statfs64, (const char *path, struct statfs64 *buf), (path, buf), path)
STALLED_PATH_CALL(int, statvfs, (const char *path, struct statvfs *buf), (path, buf), path)
STALLED_PATH_CALL(int, statvfs64, (const char *path, struct statvfs64 *buf), (path, buf), path)
STALLED_PATH_CALL(
    int, inotify_add_watch, (int fd, const char *path, uint32_t mask), (fd, path, mask), path)
STALLED_PATH_CALL(int, mkdir, (const char *path, mode_t mode), (path, mode), path)
STALLED_AT_CALL(
    int, mkdirat, (int dirFd, const char *path, mode_t mode), (dirFd, path, mode), dirFd, path)
STALLED_PATH_CALL(int, rmdir, (const char *path), (path), path)
STALLED_PATH_CALL(int, unlink, (const char *path), (path), path)
STALLED_AT_CALL(
    int, unlinkat, (int dirFd, const char *path, int flags), (dirFd, path, flags), dirFd, path)
STALLED_PATH_CALL(int, chmod, (const char *path, mode_t mode), (path, mode), path)
STALLED_AT_CALL(int, fchmodat, (int dirFd, const char *path, mode_t mode, int flags),
    (dirFd, path, mode, flags), dirFd, path)
STALLED_PATH_CALL(
    int, chown, (const char *path, uid_t owner, gid_t group), (path, owner, group), path)
STALLED_PATH_CALL(int, truncate, (const char *path, off_t length), (path, length), path)
STALLED_PATH_CALL(int, truncate64, (const char *path, off64_t length), (path, length), path)
STALLED_AT_CALL(int, utimensat,
    (int dirFd, const char *path, const struct timespec times[2], int flags),
    (dirFd, path, times, flags), dirFd, path)

// Calls on two paths wait when either lies in the folder.
#define STALLED_TWO_PATHS_CALL(result, name, parameters, arguments, from, to)                      \
    extern "C" result name parameters                                                              \
    {                                                                                              \
        using Function = result(*) parameters;                                                     \
        static const Function real = next<Function>(#name);                                        \
        waitWhileHeld(isUnder(from) || isUnder(to), #name, isUnder(from) ? from : to);             \
        return real arguments;                                                                     \
    }
#define STALLED_TWO_PATHS_AT_CALL(result, name, parameters, arguments, fromFd, from, toFd, to)     \
    extern "C" result name parameters                                                              \
    {                                                                                              \
        using Function = result(*) parameters;                                                     \
        static const Function real = next<Function>(#name);                                        \
        const bool fromIn = isUnderAt(fromFd, from);                                               \
        waitWhileHeld(fromIn || isUnderAt(toFd, to), #name, fromIn ? from : to);                   \
        return real arguments;                                                                     \
    }
STALLED_TWO_PATHS_CALL(int, rename, (const char *from, const char *to), (from, to), from, to)
STALLED_TWO_PATHS_CALL(int, link, (const char *from, const char *to), (from, to), from, to)
STALLED_TWO_PATHS_CALL(int, symlink, (const char *from, const char *to), (from, to), from, to)
STALLED_TWO_PATHS_AT_CALL(int, renameat, (int fromFd, const char *from, int toFd, const char *to),
    (fromFd, from, toFd, to), fromFd, from, toFd, to)
STALLED_TWO_PATHS_AT_CALL(int, renameat2,
    (int fromFd, const char *from, int toFd, const char *to, unsigned int flags),
    (fromFd, from, toFd, to, flags), fromFd, from, toFd, to)
STALLED_TWO_PATHS_AT_CALL(int, linkat,
    (int fromFd, const char *from, int toFd, const char *to, int flags),
    (fromFd, from, toFd, to, flags), fromFd, from, toFd, to)

STALLED_FD_CALL(ssize_t, read, (int fd, void *buf, size_t size), (fd, buf, size), fd)
STALLED_FD_CALL(ssize_t, write, (int fd, const void *buf, size_t size), (fd, buf, size), fd)
STALLED_FD_CALL(ssize_t, pread, (int fd, void *buf, size_t size, off_t at), (fd, buf, size, at), fd)
STALLED_FD_CALL(
    ssize_t, pread64, (int fd, void *buf, size_t size, off64_t at), (fd, buf, size, at), fd)
STALLED_FD_CALL(
    ssize_t, pwrite, (int fd, const void *buf, size_t size, off_t at), (fd, buf, size, at), fd)
STALLED_FD_CALL(
    ssize_t, pwrite64, (int fd, const void *buf, size_t size, off64_t at), (fd, buf, size, at), fd)
STALLED_FD_CALL(
    ssize_t, readv, (int fd, const struct iovec *parts, int count), (fd, parts, count), fd)
STALLED_FD_CALL(
    ssize_t, writev, (int fd, const struct iovec *parts, int count), (fd, parts, count), fd)
STALLED_FD_CALL(int, fsync, (int fd), (fd), fd)
STALLED_FD_CALL(int, fdatasync, (int fd), (fd), fd)
STALLED_FD_CALL(int, ftruncate, (int fd, off_t length), (fd, length), fd)
STALLED_FD_CALL(int, ftruncate64, (int fd, off64_t length), (fd, length), fd)
STALLED_FD_CALL(int, fstat, (int fd, struct stat *buf), (fd, buf), fd)
STALLED_FD_CALL(int, fstat64, (int fd, struct stat64 *buf), (fd, buf), fd)
STALLED_FD_CALL(int, fstatfs, (int fd, struct statfs *buf), (fd, buf), fd)
STALLED_FD_CALL(int, fstatfs64, (int fd, struct statfs64 *buf), (fd, buf), fd)
STALLED_FD_CALL(int, fchmod, (int fd, mode_t mode), (fd, mode), fd)
STALLED_FD_CALL(int, flock, (int fd, int operation), (fd, operation), fd)
STALLED_FD_CALL(
    int, fallocate, (int fd, int mode, off_t at, off_t length), (fd, mode, at, length), fd)
STALLED_FD_CALL(int, posix_fallocate, (int fd, off_t at, off_t length), (fd, at, length), fd)
STALLED_FD_CALL(ssize_t, copy_file_range,
    (int fromFd, off64_t *fromAt, int toFd, off64_t *toAt, size_t size, unsigned int flags),
    (fromFd, fromAt, toFd, toAt, size, flags), isTracked(toFd) ? toFd : fromFd)
STALLED_FD_CALL(ssize_t, sendfile, (int toFd, int fromFd, off_t *at, size_t size),
    (toFd, fromFd, at, size), isTracked(toFd) ? toFd : fromFd)
