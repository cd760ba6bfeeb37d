// Loaded into child runs of tst_filelocker (LD_PRELOAD): the folders then behave as many FUSE
// and network file systems do, which refuse open file description locks and hard links.

#include <cerrno>
#include <cstdarg>

#include <dlfcn.h>
#include <linux/fcntl.h>

namespace {

using Fcntl = int (*)(int, int, ...);

bool refused(int command)
{
    return command == F_OFD_GETLK || command == F_OFD_SETLK || command == F_OFD_SETLKW;
}

int forward(const char *name, Fcntl &next, int fd, int command, void *argument)
{
    if (refused(command)) {
        errno = EINVAL;
        return -1;
    }
    if (!next)
        next = reinterpret_cast<Fcntl>(::dlsym(RTLD_NEXT, name));
    return next(fd, command, argument);
}

} // namespace

extern "C" {

// The argument is read as a pointer, as the C library itself does for every command.
int fcntl(int fd, int command, ...)
{
    static Fcntl next = nullptr;
    va_list arguments;
    va_start(arguments, command);
    void *argument = va_arg(arguments, void *);
    va_end(arguments);
    return forward("fcntl", next, fd, command, argument);
}

int fcntl64(int fd, int command, ...)
{
    static Fcntl next = nullptr;
    va_list arguments;
    va_start(arguments, command);
    void *argument = va_arg(arguments, void *);
    va_end(arguments);
    return forward("fcntl64", next, fd, command, argument);
}

int link(const char *, const char *)
{
    errno = EPERM;
    return -1;
}

} // extern "C"
