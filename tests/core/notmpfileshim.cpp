// Loaded with LD_PRELOAD into a child run of a test. Files without a name (O_TMPFILE) cannot be
// made, as on FAT and exFAT sticks and many network and FUSE folders. When
// QUELDA_STALL_WRITES_TO is set, the first write into a file whose path begins with it once the
// file holds QUELDA_STALL_AFTER_BYTES bytes (1 when unset) prints "stalled" on the standard
// error and never returns: the run stops in the middle of that file's write, for its test to
// end it there.

#undef _FORTIFY_SOURCE
#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

bool shimRefused(int flags)
{
    return (flags & O_TMPFILE) == O_TMPFILE;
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
    static const char *const after = std::getenv("QUELDA_STALL_AFTER_BYTES");
    static const long long stallAt = after != nullptr ? std::strtoll(after, nullptr, 10) : 1;
    if (prefix == nullptr || *prefix == '\0')
        return false;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char path[PATH_MAX];
    const ssize_t length = readlink(link, path, sizeof path - 1);
    if (length <= 0)
        return false;
    path[length] = '\0';
    struct stat info;
    return std::strncmp(path, prefix, std::strlen(prefix)) == 0 && fstat(fd, &info) == 0
        && info.st_size > 0 && info.st_size >= stallAt;
}

using OpenAtFunction = int (*)(int, const char *, int, ...);

int shimOpenAt(OpenAtFunction real, int folder, const char *path, int flags, va_list args)
{
    const mode_t mode
        = (flags & O_CREAT) != 0 || shimRefused(flags) ? mode_t(va_arg(args, int)) : 0;
    if (shimRefused(flags)) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return real(folder, path, flags, mode);
}

// Each way to open a file reads its mode and goes through shimOpenAt(); open(path) is
// openat(AT_FDCWD, path).
#define SHIM_OPEN_IN(function, realName, folderParameter, folder)                                  \
    int function(folderParameter const char *path, int flags, ...)                                 \
    {                                                                                              \
        static const auto real = shimNext<OpenAtFunction>(realName);                               \
        va_list args;                                                                              \
        va_start(args, flags);                                                                     \
        const int fd = shimOpenAt(real, folder, path, flags, args);                                \
        va_end(args);                                                                              \
        return fd;                                                                                 \
    }
#define SHIM_FOLDER_PARAMETER int folder,

} // namespace

extern "C" {

SHIM_OPEN_IN(open, "openat", , AT_FDCWD)
SHIM_OPEN_IN(open64, "openat64", , AT_FDCWD)
SHIM_OPEN_IN(openat, "openat", SHIM_FOLDER_PARAMETER, folder)
SHIM_OPEN_IN(openat64, "openat64", SHIM_FOLDER_PARAMETER, folder)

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
