/*
 * Accepts loopback connections on a background thread and tunnels them to the bank after their
 * CONNECT request. The constructor opens the listener and starts run(), which hands one client at
 * a time to relay(), so a further client waits until the current tunnel ends. relay() records the
 * request under mutex_, which tunnels() also takes to copy the list, and stop_ ends both the
 * accept loop and the relaying.
 */
#include "loopback/ConnectProxy.h"

#include "loopback/Socket.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zorla::loopback {

namespace {

// send may take only part of the data, so it loops until all is out; MSG_NOSIGNAL makes a closed
// peer an error return instead of a SIGPIPE that would kill the test process.
bool sendAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

bool sendAll(int fd, const QByteArray& bytes) { return sendAll(fd, bytes.constData(), size_t(bytes.size())); }

}  // namespace

ConnectProxy::ConnectProxy(int lifetimeMs) : lifetimeMs_(lifetimeMs)
{
    listener_ = listenOn("127.0.0.1", port_);
    thread_ = std::thread([this] { run(); });
}

ConnectProxy::~ConnectProxy()
{
    // The thread uses listener_, so it is joined before the socket is closed.
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
    closeSocket(listener_);
}

std::vector<ConnectProxy::Tunnel> ConnectProxy::tunnels() const
{
    std::lock_guard lock(mutex_);
    return tunnels_;
}

void ConnectProxy::run()
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(lifetimeMs_);
    while (!stop_ && Clock::now() < deadline) {
        const int fd = acceptWithin(listener_, 50);
        if (fd < 0)
            continue;
        limitWaits(fd, 2000);
        relay(fd);
        closeSocket(fd);
    }
}

void ConnectProxy::relay(int client)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(lifetimeMs_);
    QByteArray head;
    char chunk[16384];
    while (!head.contains("\r\n\r\n") && head.size() < 64 * 1024) {
        const ssize_t n = ::recv(client, chunk, sizeof chunk, 0);
        if (n <= 0)
            return;
        head.append(chunk, n);
    }
    const qsizetype end = head.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    const QList<QByteArray> lines = head.left(end).split('\n');
    Tunnel tunnel;
    tunnel.connectLine = lines.value(0).trimmed();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (line.toLower().startsWith("proxy-authorization:"))
            tunnel.proxyAuthorization = line.mid(line.indexOf(':') + 1).trimmed();
    }
    {
        // Recorded before the target is checked, so refused requests appear in tunnels() too.
        std::lock_guard lock(mutex_);
        tunnels_.push_back(tunnel);
    }

    const QList<QByteArray> parts = tunnel.connectLine.split(' ');
    const QByteArray target = parts.value(1);
    const qsizetype colon = target.lastIndexOf(':');
    const QByteArray host = colon > 0 ? target.left(colon) : QByteArray();
    const quint16 port = colon > 0 ? quint16(target.mid(colon + 1).toUShort()) : 0;
    const int upstream = parts.value(0) == "CONNECT" && isBankAddress(host) && port ? connectTo(host, port) : -1;
    if (upstream < 0) {
        sendAll(client, QByteArray("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n"));
        return;
    }
    // Bytes that arrived behind the request head already belong to the tunnel and must go upstream
    // first, or the start of the client's TLS handshake would be lost.
    if (!sendAll(client, QByteArray("HTTP/1.1 200 Connection established\r\n\r\n"))
        || !sendAll(upstream, head.mid(end + 4))) {
        closeSocket(upstream);
        return;
    }
    pollfd fds[2] = {{client, POLLIN, 0}, {upstream, POLLIN, 0}};
    while (!stop_ && Clock::now() < deadline) {
        if (::poll(fds, 2, remaining(deadline, 50)) < 0)
            break;
        bool closed = false;
        for (int i = 0; i < 2 && !closed; ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            const ssize_t n = ::recv(fds[i].fd, chunk, sizeof chunk, 0);
            closed = n <= 0 || !sendAll(fds[1 - i].fd, chunk, size_t(n));
        }
        if (closed)
            break;
    }
    closeSocket(upstream);
}

}  // namespace zorla::loopback
