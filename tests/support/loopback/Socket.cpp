/*
 * Opens, accepts and limits IPv4 TCP sockets that can only use the two permitted loopback
 * addresses. Listening and connecting both build their address through addressOf, which applies
 * that restriction. Descriptors are plain ints owned by the caller, who ends them with
 * closeSocket. Setup failures throw on the listening side, while accepting and connecting report
 * -1. Callers with an overall deadline can turn it into a wait for each step with remaining.
 */
#include "loopback/Socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <mutex>
#include <stdexcept>

namespace zorla::loopback {

namespace {

sockaddr_in addressOf(const QByteArray& address, quint16 port)
{
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    if (!isBankAddress(address) || inet_pton(AF_INET, address.constData(), &sa.sin_addr) != 1)
        throw std::invalid_argument("loopback bank: only 127.0.0.1 and 127.0.0.2 are allowed");
    return sa;
}

}  // namespace

bool isBankAddress(const QByteArray& address) { return address == "127.0.0.1" || address == "127.0.0.2"; }

int listenOn(const QByteArray& address, quint16& port)
{
    // A peer that goes away while the bank writes must not end the process.
    static std::once_flag once;
    std::call_once(once, [] { std::signal(SIGPIPE, SIG_IGN); });

    // Port 0 lets the system choose a free port, which getsockname reads back below.
    sockaddr_in sa = addressOf(address, 0);
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw std::runtime_error("loopback bank: socket");
    if (::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || ::listen(fd, 16) != 0) {
        ::close(fd);
        throw std::runtime_error("loopback bank: cannot listen on " + address.toStdString());
    }
    socklen_t length = sizeof sa;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &length);
    port = ntohs(sa.sin_port);
    return fd;
}

int acceptWithin(int listener, int milliseconds)
{
    pollfd p{listener, POLLIN, 0};
    // A timeout and a poll error, including an interrupting signal, both come back as -1.
    if (::poll(&p, 1, milliseconds) <= 0)
        return -1;
    return ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
}

void limitWaits(int fd, int milliseconds)
{
    // 2500 ms becomes 2 s and 500000 µs. A value of 0 would remove the limit instead of returning
    // at once.
    timeval tv{milliseconds / 1000, (milliseconds % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

int connectTo(const QByteArray& address, quint16 port)
{
    // Checked here first because addressOf would throw, and this function reports failure as -1.
    if (!isBankAddress(address))
        return -1;
    sockaddr_in sa = addressOf(address, port);
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    // Set before connect because on Linux the send timeout bounds the connection attempt as well.
    // The two-second limits stay on the returned socket.
    limitWaits(fd, 2000);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void closeSocket(int fd)
{
    if (fd >= 0)
        ::close(fd);
}

int remaining(Clock::time_point deadline, int cap)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // With 500 ms left and a cap of 200 the result is 200; a deadline already past gives 1. The
    // floor matters because poll waits forever on a negative time and a zero socket timeout means
    // no limit. The cap must be at least 1.
    return int(std::clamp<long long>(left, 1, cap));
}

}  // namespace zorla::loopback
