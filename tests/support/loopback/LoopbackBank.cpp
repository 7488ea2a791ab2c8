/*
 * Serves scripted or computed HTTP responses over TLS on a background thread and keeps what the
 * clients sent. The constructor builds the TLS context, opens the listener and then starts run(),
 * which accepts connections one after another and, in Answer mode, passes them to serve() for one
 * request and one response. answered_ is the script position, touched only by that thread;
 * requests_ is shared with the test through mutex_. The listener and the context outlive the
 * thread, since the destructor joins it before releasing them.
 */
#include "loopback/LoopbackBank.h"

#include "loopback/Socket.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <stdexcept>

#include <sys/socket.h>

namespace zorla::loopback {

namespace {

// Past MaxHead without a blank line the connection is dropped unanswered; a body longer than
// MaxBody is not recorded, though its request is still answered.
constexpr int MaxHead = 64 * 1024;
constexpr int MaxBody = 16 * 1024 * 1024;
constexpr int IoWaitMs = 2000;

SSL_CTX* serverContext(const Pem& identity)
{
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    if (!ctx)
        throw std::runtime_error("loopback bank: SSL_CTX_new");
    BIO* certBio = BIO_new_mem_buf(identity.certificate.constData(), int(identity.certificate.size()));
    X509* cert = PEM_read_bio_X509(certBio, nullptr, nullptr, nullptr);
    BIO_free(certBio);
    BIO* keyBio = BIO_new_mem_buf(identity.key.constData(), int(identity.key.size()));
    EVP_PKEY* key = PEM_read_bio_PrivateKey(keyBio, nullptr, nullptr, nullptr);
    BIO_free(keyBio);
    const bool ok = cert && key && SSL_CTX_use_certificate(ctx, cert) == 1 && SSL_CTX_use_PrivateKey(ctx, key) == 1;
    // The context holds its own references to both, so the local ones are released on success and
    // failure alike.
    X509_free(cert);
    EVP_PKEY_free(key);
    if (!ok) {
        SSL_CTX_free(ctx);
        throw std::runtime_error("loopback bank: server certificate");
    }
    // Ask for a client certificate, take whatever comes (or nothing): the test looks at what was sent.
    SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, [](int, X509_STORE_CTX*) { return 1; });
    // OpenSSL wants a session id context on a server that asks for client certificates; without
    // one a client offering an old session could fail the handshake.
    static const unsigned char context[] = "loopback-bank";
    SSL_CTX_set_session_id_context(ctx, context, sizeof context - 1);
    SSL_CTX_set_session_cache_mode(ctx, SSL_SESS_CACHE_OFF);
    return ctx;
}

// Reads into buffer until it holds at least want bytes; false when the peer stops first.
bool readUntil(SSL* ssl, QByteArray& buffer, qsizetype want, Clock::time_point deadline)
{
    char chunk[16384];
    while (buffer.size() < want) {
        if (Clock::now() >= deadline)
            return false;
        const int n = SSL_read(ssl, chunk, sizeof chunk);
        if (n <= 0)
            return false;
        buffer.append(chunk, n);
    }
    return true;
}

QString subjectOf(SSL* ssl)
{
    X509* peer = SSL_get1_peer_certificate(ssl);
    if (!peer)
        return {};
    BIO* bio = BIO_new(BIO_s_mem());
    X509_NAME_print_ex(bio, X509_get_subject_name(peer), 0, XN_FLAG_RFC2253);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    const QString subject = QString::fromUtf8(data, size);
    BIO_free(bio);
    X509_free(peer);
    return subject;
}

}  // namespace

QByteArray Request::header(const QByteArray& name) const
{
    for (const QByteArray& line : headerLines) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == name.toLower())
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

LoopbackBank::LoopbackBank(std::vector<Response> script) : LoopbackBank(std::move(script), Options()) {}

LoopbackBank::LoopbackBank(std::vector<Response> script, Options options)
    : script_(std::move(script)), options_(std::move(options))
{
    const Pem& identity = options_.identity ? *options_.identity : TestPki::shared().server;
    ctx_ = serverContext(identity);
    // A destructor does not run for a constructor that throws, so the context is freed here when
    // the listener cannot be opened.
    try {
        listener_ = listenOn(options_.address, port_);
    } catch (...) {
        SSL_CTX_free(static_cast<SSL_CTX*>(ctx_));
        throw;
    }
    thread_ = std::thread([this] { run(); });
}

LoopbackBank::~LoopbackBank()
{
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
    closeSocket(listener_);
    SSL_CTX_free(static_cast<SSL_CTX*>(ctx_));
}

QString LoopbackBank::url(const QString& path) const
{
    return QStringLiteral("https://%1:%2%3").arg(QString::fromLatin1(options_.address)).arg(port_).arg(path);
}

std::vector<Request> LoopbackBank::requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

void LoopbackBank::wait()
{
    if (thread_.joinable())
        thread_.join();
}

void LoopbackBank::run()
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(options_.lifetimeMs);
    std::vector<int> held;  // the silent mode's connections, closed when the server stops
    while (!stop_ && Clock::now() < deadline) {
        // With a script of two, the check holds once serve() has moved answered_ to 2; an empty
        // script ends the loop on the first pass. A responder has no end, so only stop_ or the
        // deadline stops it.
        if (options_.mode == Mode::Answer && !options_.responder && answered_ >= script_.size()) {
            // The script answered: the server stops listening, so that a request past it is refused at once
            // (the client's error) rather than left to wait for the client's time limit. The socket stays
            // open, and closed, for the destructor.
            ::shutdown(listener_, SHUT_RDWR);
            break;
        }
        const int fd = acceptWithin(listener_, 50);
        if (fd < 0)
            continue;
        // Counted before the mode is applied, so connections() includes those that fail the
        // handshake and leave no request.
        ++connections_;
        switch (options_.mode) {
        case Mode::CloseAtOnce:
            closeSocket(fd);
            break;
        case Mode::Silent:
            held.push_back(fd);
            break;
        case Mode::Answer:
            serve(fd);
            closeSocket(fd);
            break;
        }
    }
    for (const int fd : held)
        closeSocket(fd);
}

void LoopbackBank::serve(int fd)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(options_.lifetimeMs);
    limitWaits(fd, IoWaitMs);
    SSL* ssl = SSL_new(static_cast<SSL_CTX*>(ctx_));
    if (!ssl)
        return;
    SSL_set_fd(ssl, fd);
    // A failed handshake returns before answered_ moves, so the script's response is kept for the
    // next connection.
    if (SSL_accept(ssl) != 1) {  // the client refused the server's certificate, say
        ERR_clear_error();
        SSL_free(ssl);
        return;
    }

    Request request;
    request.clientSubject = subjectOf(ssl);
    QByteArray buffer;
    qsizetype headEnd = -1;
    char chunk[4096];
    while ((headEnd = buffer.indexOf("\r\n\r\n")) < 0 && buffer.size() < MaxHead && Clock::now() < deadline) {
        const int n = SSL_read(ssl, chunk, sizeof chunk);
        if (n <= 0)
            break;
        buffer.append(chunk, n);
    }
    if (headEnd < 0) {
        ERR_clear_error();
        SSL_free(ssl);
        return;
    }
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        if (line.endsWith('\r'))
            line.chop(1);
        if (i == 0)
            request.requestLine = line;
        else
            request.headerLines << line;
    }
    bool ok = true;
    // An absent header gives an empty value, which fails to parse and sets ok to false: the
    // request counts as having no body.
    const qsizetype length = request.header("Content-Length").toLongLong(&ok);
    const qsizetype bodyStart = headEnd + 4;
    // With the head ending at 40 and a length of 5, bodyStart is 44 and the buffer must reach 49
    // bytes, of which the head loop may have read some already. If the body is cut short it stays
    // empty, and the request is still recorded and answered.
    if (ok && length > 0 && length <= MaxBody && readUntil(ssl, buffer, bodyStart + length, deadline))
        request.body = buffer.mid(bodyStart, length);
    {
        // Recorded before the response goes out, so a client that has its answer finds its request
        // in requests().
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
    }

    // run() checks answered_ before each accept, which keeps this index in range.
    const Response response = options_.responder ? options_.responder(request) : script_[answered_++];
    QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + response.reason + "\r\n";
    bool hasLength = false;
    const QByteArray self = options_.address + ':' + QByteArray::number(port_);
    for (QByteArray line : response.headers) {
        line.replace("{self}", self);
        out += line + "\r\n";
        hasLength = hasLength || line.toLower().startsWith("content-length:")
            || line.toLower().startsWith("transfer-encoding:");
    }
    if (!hasLength)
        out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    out += "\r\n" + response.body;
    SSL_write(ssl, out.constData(), int(out.size()));
    SSL_shutdown(ssl);
    // OpenSSL's error queue belongs to the thread, so what is left from this connection is cleared
    // before the next one.
    ERR_clear_error();
    SSL_free(ssl);
}

}  // namespace zorla::loopback
