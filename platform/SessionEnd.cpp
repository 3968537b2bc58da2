/*
 * Turns termination signals into a call on the event loop: the signal handler only writes a byte
 * into one end of a socket pair, and a socket notifier on the other end reads it and runs onEnd on
 * the user-interface thread.
 */
#include "SessionEnd.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {

int g_pipe[2] = {-1, -1};

void onSignal(int)
{
    // write is async-signal-safe; the end is non-blocking, so a full buffer drops the byte instead
    // of blocking the handler.
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
}

} // namespace

void closeOnSessionEnd(std::function<void()> onEnd)
{
    // Only the first call installs anything; a later call, or a failed socketpair, returns without
    // handlers.
    if (g_pipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0)
        return;
    ::fcntl(g_pipe[1], F_SETFL, O_NONBLOCK);
    auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [onEnd = std::move(onEnd)] {
        char buffer[16];
        // Drains up to 16 bytes, so several signals arriving together can give one onEnd call.
        [[maybe_unused]] const ssize_t n = ::read(g_pipe[0], buffer, sizeof buffer);
        onEnd();
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART resumes system calls the signal interrupted instead of failing them with EINTR.
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGHUP, SIGINT})
        ::sigaction(sig, &action, nullptr);
}

} // namespace platform
