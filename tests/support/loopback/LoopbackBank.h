#pragma once
// The loopback bank: a TLS server in the calling process, on 127.0.0.1 or 127.0.0.2 and a port the system
// picks, with one thread that answers a script of responses, one connection per request, in order. It asks
// for a client certificate without requiring one, and records every request as it arrived: the request
// line, the header lines in order, the body and the subject of the client's certificate.
//
// Every loop is bounded: the server stops once its script is answered (it stops listening: a request past the
// script is refused) or its lifetime has passed, whichever comes first, and its destructor stops it at once. A test whose client waits on it fails rather than hangs.
//
//   loopback::LoopbackBank bank({{200, "OK", {"Content-Type: application/json"}, R"({"a":1})"}});
//   client.setCaFile(loopback::TestPki::shared().caFile);
//   client.method("GET", bank.url("/loc/1"));
//   bank.requests()[0].requestLine == "GET /loc/1 HTTP/1.1"

#include "loopback/TestPki.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace zorla::loopback {

struct Response {
    int status = 200;
    QByteArray reason = "OK";
    QList<QByteArray> headers;  // "Name: value"; Content-Length is added unless one (or a Transfer-Encoding,
                                // whose coding the body then carries) is given; "{self}" in a line stands
                                // for this bank's "address:port" (a redirect to itself)
    QByteArray body;
};

struct Request {
    QByteArray requestLine;
    QList<QByteArray> headerLines;
    QByteArray body;
    QString clientSubject;  // RFC 2253 ("CN=cliente-pem"); empty without a client certificate

    // The value of the first header line of that name (any case), trimmed; empty when none.
    QByteArray header(const QByteArray& name) const;
};

class LoopbackBank {
public:
    enum class Mode {
        Answer,      // answer the script
        Silent,      // accept connections and never answer
        CloseAtOnce  // accept connections and close them before any TLS
    };

    struct Options {
        QByteArray address = "127.0.0.1";
        const Pem* identity = nullptr;  // the server's certificate and key; default: TestPki's server
        Mode mode = Mode::Answer;
        int lifetimeMs = 20000;
        // When set, every request is answered by it, on the server's thread, in place of the script (a server
        // with state of its own: a PSP that keeps its charges); the server then runs for its lifetime.
        std::function<Response(const Request&)> responder;
    };

    explicit LoopbackBank(std::vector<Response> script);
    LoopbackBank(std::vector<Response> script, Options options);
    ~LoopbackBank();
    LoopbackBank(const LoopbackBank&) = delete;
    LoopbackBank& operator=(const LoopbackBank&) = delete;

    quint16 port() const { return port_; }
    const QByteArray& address() const { return options_.address; }
    // "https://address:port" followed by the path.
    QString url(const QString& path = QStringLiteral("/")) const;

    std::vector<Request> requests() const;
    int connections() const { return connections_; }

    // Waits (at most the remaining lifetime) until the server's thread has ended.
    void wait();

private:
    void run();
    void serve(int fd);

    std::vector<Response> script_;
    Options options_;
    void* ctx_ = nullptr;  // SSL_CTX
    int listener_ = -1;
    quint16 port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    size_t answered_ = 0;
    mutable std::mutex mutex_;
    std::vector<Request> requests_;
    std::thread thread_;
};

}  // namespace zorla::loopback
