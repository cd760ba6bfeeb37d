// Loaded into child runs of tst_filelocker (LD_PRELOAD): a lock on a whole file is then seen only
// through the name it was taken through, as on path-based FUSE folders (bindfs, sshfs, sync
// clients, cloud drives), where every name of a file gets a node of its own, though stat gives
// the same device and inode. With QUELDA_LOCK_SCOPE=open, a lock is seen through no other open
// at all, as where every open gets a node of its own.
//
// The lock stays a real open file description lock, so it lives and goes with its descriptors
// as any other does; it is only moved onto one byte far beyond any content, chosen by the name
// the descriptor stands for (and, for "open", by the run and the descriptor that took it).

#include "fcntlforwarding.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <linux/fcntl.h>
#include <unistd.h>

namespace {

bool scopedByOpen()
{
    const char *scope = std::getenv("QUELDA_LOCK_SCOPE");
    return scope && std::strcmp(scope, "open") == 0;
}

// FNV-1a, enough to keep a few names apart.
std::uint64_t hashed(const char *text, std::uint64_t hash = 14695981039346656037ull)
{
    for (; *text; ++text)
        hash = (hash ^ static_cast<unsigned char>(*text)) * 1099511628211ull;
    return hash;
}

// Moves a lock of the whole file onto the byte of the name fd stands for; false when fd names
// nothing.
bool scopeToName(int fd, struct flock *lock)
{
    if (lock->l_whence != SEEK_SET || lock->l_start != 0 || lock->l_len != 0)
        return true;
    char link[64];
    char name[4096] = {};
    std::snprintf(link, sizeof(link), "/proc/self/fd/%d", fd);
    if (::readlink(link, name, sizeof(name) - 1) <= 0)
        return false;
    std::uint64_t key = hashed(name);
    if (scopedByOpen()) {
        char open[64];
        std::snprintf(open, sizeof(open), ":%d:%d", int(::getpid()), fd);
        key = hashed(open, key);
    }
    constexpr std::uint64_t base = std::uint64_t(1) << 62;
    lock->l_start = off_t(base + (key & ((std::uint64_t(1) << 60) - 1)));
    lock->l_len = 1;
    return true;
}

int answer(int fd, int command, void *argument, Fcntl next)
{
    if (command != F_OFD_GETLK && command != F_OFD_SETLK && command != F_OFD_SETLKW)
        return next(fd, command, argument);
    struct flock *asked = static_cast<struct flock *>(argument);
    struct flock scoped = *asked;
    if (!scopeToName(fd, &scoped)) {
        errno = EBADF;
        return -1;
    }
    const int result = next(fd, command, &scoped);
    if (command == F_OFD_GETLK && result == 0)
        asked->l_type = scoped.l_type;
    return result;
}

} // namespace

FORWARDED_FCNTL(answer)
