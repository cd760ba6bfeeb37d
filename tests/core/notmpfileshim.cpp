// Loaded with LD_PRELOAD into a child run of a test. Files without a name (O_TMPFILE) cannot be
// made, as on FAT and exFAT sticks and many network and FUSE folders. When
// QUELDA_STALL_WRITES_TO is set, the second write into a file whose path begins with it prints
// "stalled" on the standard error and never returns: the run stops in the middle of that
// file's write, for its test to end it there.

#undef _FORTIFY_SOURCE
#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

bool shimRefused(int flags)
{
    return (flags & O_TMPFILE) == O_TMPFILE;
}

mode_t shimMode(int flags, va_list args)
{
    return (flags & O_CREAT) != 0 || shimRefused(flags) ? mode_t(va_arg(args, int)) : 0;
}

template <typename Function> Function shimNext(const char *name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

using WriteFunction = ssize_t (*)(int, const void *, size_t);

ssize_t shimRealWrite(int fd, const void *data, size_t size)
{
    static const WriteFunction real = shimNext<WriteFunction>("write");
    return real(fd, data, size);
}

bool shimStalls(int fd)
{
    static const char *const prefix = std::getenv("QUELDA_STALL_WRITES_TO");
    static std::atomic<int> writes { 0 };
    if (prefix == nullptr || *prefix == '\0')
        return false;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char path[PATH_MAX];
    const ssize_t length = readlink(link, path, sizeof path - 1);
    if (length <= 0)
        return false;
    path[length] = '\0';
    return std::strncmp(path, prefix, std::strlen(prefix)) == 0 && ++writes >= 2;
}

} // namespace

extern "C" {

int open(const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = shimMode(flags, args);
    va_end(args);
    if (shimRefused(flags)) {
        errno = EOPNOTSUPP;
        return -1;
    }
    static const auto real = shimNext<int (*)(const char *, int, ...)>("open");
    return real(path, flags, mode);
}

int open64(const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = shimMode(flags, args);
    va_end(args);
    if (shimRefused(flags)) {
        errno = EOPNOTSUPP;
        return -1;
    }
    static const auto real = shimNext<int (*)(const char *, int, ...)>("open64");
    return real(path, flags, mode);
}

int openat(int folder, const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = shimMode(flags, args);
    va_end(args);
    if (shimRefused(flags)) {
        errno = EOPNOTSUPP;
        return -1;
    }
    static const auto real = shimNext<int (*)(int, const char *, int, ...)>("openat");
    return real(folder, path, flags, mode);
}

int openat64(int folder, const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = shimMode(flags, args);
    va_end(args);
    if (shimRefused(flags)) {
        errno = EOPNOTSUPP;
        return -1;
    }
    static const auto real = shimNext<int (*)(int, const char *, int, ...)>("openat64");
    return real(folder, path, flags, mode);
}

ssize_t write(int fd, const void *data, size_t size)
{
    if (shimStalls(fd)) {
        static const char text[] = "stalled\n";
        shimRealWrite(STDERR_FILENO, text, sizeof text - 1);
        for (;;)
            pause();
    }
    return shimRealWrite(fd, data, size);
}

} // extern "C"
