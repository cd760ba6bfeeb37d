// Loaded into child runs of tst_filelocker (LD_PRELOAD): the folders then behave as many FUSE
// and network file systems do, which refuse open file description locks and hard links.

#include "fcntlforwarding.h"

#include <cerrno>

#include <linux/fcntl.h>

namespace {

int answer(int fd, int command, void *argument, Fcntl next)
{
    if (command == F_OFD_GETLK || command == F_OFD_SETLK || command == F_OFD_SETLKW) {
        errno = EINVAL;
        return -1;
    }
    return next(fd, command, argument);
}

} // namespace

FORWARDED_FCNTL(answer)

extern "C" int link(const char *, const char *)
{
    errno = EPERM;
    return -1;
}
