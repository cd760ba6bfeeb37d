#include "app/terminationsignals.h"

#include <QMetaObject>
#include <QSemaphore>

#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#ifdef Q_OS_UNIX
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

// Written by the handler, read by the reading thread: only a write() is safe in a handler.
int s_signalSockets[2] = { -1, -1 };

// Whom the reading thread tells, and what it does when the GUI thread does not answer; never
// destroyed, as the thread outlives every object.
struct SignalReceiver
{
    std::mutex mutex;
    TerminationSignals *receiver = nullptr;
    std::function<void(int)> unanswered;
};

SignalReceiver &signalReceiver()
{
    static SignalReceiver *const receiver = new SignalReceiver;
    return *receiver;
}

#ifdef Q_OS_UNIX
constexpr int TerminationSignalNumbers[] = { SIGTERM, SIGINT, SIGHUP };
std::atomic<int> s_signalsCaught { 0 };

void setTerminationAction(void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : TerminationSignalNumbers)
        ::sigaction(signalNumber, &action, nullptr);
}

extern "C" void writeTerminationSignal(int signalNumber)
{
    const int savedErrno = errno;
    // After the second, the signals' own action comes back: a third is not held up by an end
    // that hangs.
    if (s_signalsCaught.fetch_add(1) + 1 >= 2)
        setTerminationAction(SIG_DFL);
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(s_signalSockets[0], &byte, 1);
    errno = savedErrno;
}

// Hands each signal to the GUI thread; from the second on, waits that long for it to be taken
// up there before it ends the run itself.
void readTerminationSignals()
{
    int count = 0;
    for (;;) {
        unsigned char byte = 0;
        const ssize_t got = ::read(s_signalSockets[1], &byte, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got != 1)
            return;
        ++count;
        const int signalNumber = int(byte);
        const auto taken = std::make_shared<QSemaphore>();
        std::function<void(int)> unanswered;
        {
            SignalReceiver &receiver = signalReceiver();
            const std::lock_guard<std::mutex> lock(receiver.mutex);
            if (receiver.receiver == nullptr)
                continue;
            TerminationSignals *const object = receiver.receiver;
            QMetaObject::invokeMethod(
                object,
                [object, signalNumber, taken] {
                    taken->release();
                    emit object->received(signalNumber);
                },
                Qt::QueuedConnection);
            unanswered = receiver.unanswered;
        }
        if (count >= 2 && unanswered && !taken->tryAcquire(1, TerminationSignals::unansweredWait))
            unanswered(signalNumber);
    }
}
#endif

} // namespace

TerminationSignals::TerminationSignals(QObject *parent)
    : QObject(parent)
{
#ifdef Q_OS_UNIX
    {
        SignalReceiver &receiver = signalReceiver();
        const std::lock_guard<std::mutex> lock(receiver.mutex);
        receiver.receiver = this;
    }
    if (s_signalSockets[0] >= 0)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, s_signalSockets) != 0)
        return;
    // The handler never waits; the reading thread does.
    ::fcntl(s_signalSockets[0], F_SETFL, ::fcntl(s_signalSockets[0], F_GETFL) | O_NONBLOCK);
    try {
        // Detached: it waits in read() for as long as the process lives.
        std::thread(readTerminationSignals).detach();
    } catch (const std::system_error &) {
        return;
    }
    setTerminationAction(writeTerminationSignal);
#endif
}

TerminationSignals::~TerminationSignals()
{
    SignalReceiver &receiver = signalReceiver();
    const std::lock_guard<std::mutex> lock(receiver.mutex);
    if (receiver.receiver == this)
        receiver.receiver = nullptr;
}

void TerminationSignals::whenUnanswered(const std::function<void(int signalNumber)> &end)
{
    SignalReceiver &receiver = signalReceiver();
    const std::lock_guard<std::mutex> lock(receiver.mutex);
    receiver.unanswered = end;
}

#include "moc_terminationsignals.cpp"
