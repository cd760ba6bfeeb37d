#pragma once

// For the modules that child runs of tst_filelocker load (LD_PRELOAD) to change what some
// fcntl() commands do. FORWARDED_FCNTL(answer) defines fcntl() and fcntl64(), both of which the
// C library has and calls, to hand every command to answer(fd, command, argument, next): next
// is the C library's own function of that name.

#include <cstdarg>

#include <dlfcn.h>

using Fcntl = int (*)(int, int, ...);

// The argument is read as a pointer, as the C library itself does for every command.
#define FORWARDED_FCNTL_NAMED(name, answer)                                                        \
    extern "C" int name(int fd, int command, ...)                                                  \
    {                                                                                              \
        static Fcntl next = nullptr;                                                               \
        if (!next)                                                                                 \
            next = reinterpret_cast<Fcntl>(::dlsym(RTLD_NEXT, #name));                             \
        va_list arguments;                                                                         \
        va_start(arguments, command);                                                              \
        void *argument = va_arg(arguments, void *);                                                \
        va_end(arguments);                                                                         \
        return answer(fd, command, argument, next);                                                \
    }

#define FORWARDED_FCNTL(answer)                                                                    \
    FORWARDED_FCNTL_NAMED(fcntl, answer)                                                           \
    FORWARDED_FCNTL_NAMED(fcntl64, answer)
