#include "app/terminationsignals.h"

#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

// Written by the handler, read by the event loop: only a write() is safe in a handler.
int s_signalSockets[2] = { -1, -1 };

#ifdef Q_OS_UNIX
constexpr int TerminationSignalNumbers[] = { SIGTERM, SIGINT, SIGHUP };

extern "C" void writeTerminationSignal(int signalNumber)
{
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(s_signalSockets[0], &byte, 1);
    errno = savedErrno;
}
#endif

} // namespace

TerminationSignals::TerminationSignals(QObject *parent)
    : QObject(parent)
{
#ifdef Q_OS_UNIX
    if (s_signalSockets[0] < 0
        && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, s_signalSockets)
            != 0)
        return;
    m_notifier = new QSocketNotifier(s_signalSockets[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readSignal);

    struct sigaction action = {};
    action.sa_handler = writeTerminationSignal;
    sigemptyset(&action.sa_mask);
    // Once caught, the signal's own action comes back: a second one is not held up by an end
    // that takes long or hangs.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (const int signalNumber : TerminationSignalNumbers)
        ::sigaction(signalNumber, &action, nullptr);
#endif
}

TerminationSignals::~TerminationSignals() = default;

void TerminationSignals::readSignal()
{
#ifdef Q_OS_UNIX
    unsigned char byte = 0;
    while (::read(s_signalSockets[1], &byte, 1) == 1)
        emit received(int(byte));
#endif
}

#include "moc_terminationsignals.cpp"
