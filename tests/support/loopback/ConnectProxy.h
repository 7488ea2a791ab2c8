#pragma once
// A small CONNECT proxy for the loopback bank, on 127.0.0.1 and a port the system picks, with one thread:
// for each connection it reads the CONNECT request, records its request line and its Proxy-Authorization
// value, opens the tunnel to the bank (127.0.0.1 or 127.0.0.2 only; anything else is answered 403) and
// relays bytes both ways until either side closes. It stops after its lifetime, or at once when destroyed.

#include <QByteArray>
#include <QList>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace zorla::loopback {

class ConnectProxy {
public:
    struct Tunnel {
        QByteArray connectLine;         // "CONNECT 127.0.0.2:4443 HTTP/1.1"
        QByteArray proxyAuthorization;  // the header's value ("Basic ..."), empty when none
    };

    explicit ConnectProxy(int lifetimeMs = 20000);
    ~ConnectProxy();
    ConnectProxy(const ConnectProxy&) = delete;
    ConnectProxy& operator=(const ConnectProxy&) = delete;

    quint16 port() const { return port_; }
    std::vector<Tunnel> tunnels() const;

private:
    void run();
    void relay(int client);

    int lifetimeMs_;
    int listener_ = -1;
    quint16 port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<Tunnel> tunnels_;
    std::thread thread_;
};

}  // namespace zorla::loopback
