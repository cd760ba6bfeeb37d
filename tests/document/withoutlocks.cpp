// Loaded into child runs of tests and benchmarks (LD_PRELOAD): the folders then behave as many
// FUSE and network file systems do, which refuse open file description locks and hard links.

#include "fcntlforwarding.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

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

// Refused everywhere, or, where QUELDA_LINKS_REFUSED_UNDER names a folder, only for links
// made in it (a temporary folder on such a file system, beside documents on another).
extern "C" int link(const char *from, const char *to)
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
