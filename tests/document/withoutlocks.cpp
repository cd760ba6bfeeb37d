// Loaded into child runs of tests and benchmarks (LD_PRELOAD): the folders then behave as many
// FUSE and network file systems do, which refuse open file description locks and hard links.

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>
#include <linux/fcntl.h>

namespace {

using Fcntl = int (*)(int, int, ...);

bool refused(int command)
{
    return command == F_OFD_GETLK || command == F_OFD_SETLK || command == F_OFD_SETLKW;
}

// The argument is read as a pointer, as the C library itself does for every command.
int forward(const char *name, Fcntl &next, int fd, int command, va_list arguments)
{
    void *argument = va_arg(arguments, void *);
    if (refused(command)) {
        errno = EINVAL;
        return -1;
    }
    if (!next)
        next = reinterpret_cast<Fcntl>(::dlsym(RTLD_NEXT, name));
    return next(fd, command, argument);
}

} // namespace

// The C library has both names, and both are called.
#define FORWARDED_FCNTL(name)                                                                      \
    int name(int fd, int command, ...)                                                             \
    {                                                                                              \
        static Fcntl next = nullptr;                                                               \
        va_list arguments;                                                                         \
        va_start(arguments, command);                                                              \
        const int result = forward(#name, next, fd, command, arguments);                           \
        va_end(arguments);                                                                         \
        return result;                                                                             \
    }

extern "C" {

FORWARDED_FCNTL(fcntl)
FORWARDED_FCNTL(fcntl64)

// Refused everywhere, or, where QUELDA_LINKS_REFUSED_UNDER names a folder, only for links
// made in it (a temporary folder on such a file system, beside documents on another).
int link(const char *from, const char *to)
{
    static const char *const refusedUnder = std::getenv("QUELDA_LINKS_REFUSED_UNDER");
    if (refusedUnder != nullptr && *refusedUnder != '\0'
        && std::strncmp(to, refusedUnder, std::strlen(refusedUnder)) != 0) {
        using Link = int (*)(const char *, const char *);
        static const Link next = reinterpret_cast<Link>(::dlsym(RTLD_NEXT, "link"));
        return next(from, to);
    }
    errno = EPERM;
    return -1;
}

} // extern "C"
