#pragma once
// An HTTPS client for one request at a time, over one libcurl easy handle: the PIX providers' requests go
// through it. The caller fills the request (header lines, document, MIME type), calls method(), then reads
// the status, the reason phrase, the response header lines and the body, exactly as they arrived.
//
// Fixed behaviour, so that the caller's own request flow stays in charge:
// - only https URLs are accepted (anything else is refused before a byte is sent); the server's certificate
//   and host name are always verified, against caFile() (read as platform/files reads every named file) or,
//   when it is empty, the system's CA bundle;
// - redirects are never followed: a 3xx answer is returned with its Location header line;
// - no Accept, Accept-Encoding or Expect line is added and nothing is decoded: a compressed body is
//   returned compressed;
// - HTTP/1.1 always, so the status line carries a reason phrase; one connection per request;
// - GET and HEAD send no body and no Content-Type; every other verb sends the document (possibly empty),
//   with "Content-Type: " and the MIME type when one is set and no header line already names one;
// - finite time-outs: a caller's time-out sets the connect and the total time-out; until then both are
//   DefaultTimeout;
// - an empty proxy host means no proxy at all: the process's http_proxy, https_proxy and no_proxy
//   variables are ignored;
// - a response body is capped (maxBodySize(), a few MB by default): a larger answer, announced by its
//   Content-Length or found while it arrives, ends the transfer, and method() fails with
//   BodyTooLargeError and the text of tooLargeText(); nothing of that body is kept.
//
// Nothing secret leaves through it: it logs nothing, its error texts name no header, body, password or key,
// and the key password, the proxy password and the PFX and key contents are wiped from its memory by
// clearTlsMaterial(), setProxy() and the destructor.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <string>

namespace zorla::http {

// The HTTP proxy: host, port, user and password as the caller stores them; an empty host is no proxy.
struct Proxy {
    QString host;
    QString port;
    QString user;
    QString pass;
};

class Client {
public:
    static constexpr int DefaultTimeout = 90000;  // milliseconds
    static constexpr qsizetype DefaultMaxBodySize = 4 * 1024 * 1024;  // bytes
    static constexpr int BodyTooLargeError = 63;  // libcurl's CURLE_FILESIZE_EXCEEDED

    Client();
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // Empties the request header lines, the document, the MIME type, the response (status, reason, header
    // lines, body) and the last error; the settings (proxy, time-outs, CA file, TLS material) stay.
    void clear();

    // The request header lines, raw "Name:value" texts sent in this order (as UTF-8); insert at the front to
    // send a line first. A line holding CR, LF or NUL makes method() refuse the request.
    QStringList& headers() { return headers_; }
    const QStringList& headers() const { return headers_; }
    QByteArray& document() { return document_; }
    const QByteArray& document() const { return document_; }
    void setDocument(const QByteArray& bytes) { document_ = bytes; }
    const QString& mimeType() const { return mimeType_; }
    void setMimeType(const QString& value) { mimeType_ = value; }

    // Sends the request: verb (GET, POST, PUT, PATCH, DELETE...) to url. True when the transport
    // succeeded, whatever the status; false on any transport failure (refused, time-out, TLS, bad URL),
    // with resultCode() 0 and lastError() telling why.
    bool method(const QString& verb, const QString& url);

    // The status of the last answer; 0 after a transport failure or before any request.
    int resultCode() const { return resultCode_; }
    // The reason phrase of the answer's status line ("OK", "Not Found").
    const QString& resultString() const { return resultString_; }
    // The response header lines, without the status line, as "Name: value" texts (each byte a character).
    const QStringList& responseHeaders() const { return responseHeaders_; }
    // The response body, bytes exactly as received.
    const QByteArray& responseBody() const { return responseBody_; }

    // libcurl's code of the last failure (0: none) and its text, or this client's own refusal.
    int lastErrorCode() const { return lastErrorCode_; }
    const QString& lastError() const { return lastError_; }

    // The proxy for the next requests (the former password is wiped): an HTTP proxy that the client asks
    // for a tunnel (CONNECT), with Basic credentials when a user is given; an empty port leaves the port to
    // the host text, else libcurl's 1080.
    void setProxy(const Proxy& proxy);
    QString proxyHost() const { return proxy_.host; }
    QString proxyPort() const { return proxy_.port; }
    QString proxyUser() const { return proxy_.user; }

    // Sets both the connect and the total time-out in milliseconds; 0 or less leaves them as they are.
    void setTimeout(int milliseconds);
    int connectTimeout() const { return connectTimeout_; }
    int totalTimeout() const { return totalTimeout_; }

    // The largest response body taken, in bytes; 0 or less leaves it as it is.
    void setMaxBodySize(qsizetype bytes);
    qsizetype maxBodySize() const { return maxBodySize_; }
    // "Resposta do servidor grande demais (mais de N bytes)": the error of an answer past the limit.
    static QString tooLargeText(qsizetype limit);
    // Turns the last answer into that same failure after the fact (a body that grows past the limit when
    // the caller decodes it): status 0, the body dropped, lastError() the text above.
    void refuseTooLarge();

    // The PEM file of the CA certificates trusted for the server; empty: the system's bundle.
    const QString& caFile() const { return caFile_; }
    void setCaFile(const QString& path) { caFile_ = path; }

    // The client's TLS identity. A PFX (content first, else file) wins over a certificate and key;
    // certificate and key are taken as content first, else file, in PEM or DER; the key may be encrypted
    // (PKCS#8), with keyPassword, which is also the PFX's password. Without a key of its own, a PEM certificate
    // may carry its key beside it, before or after the certificates. Of the certificates, the client's is the
    // one the key belongs to, wherever it stands; the others are sent as its chain, in their order. Files are
    // read as platform/files reads every named file (a FIFO, a device or a file past its kind's limit refused at
    // once, with the file named).
    // The OpenSSL "legacy" provider is loaded before a PFX is read, so that PFX files protected with RC2 or
    // 3DES open. An identity that cannot be used fails the request before it connects, the message naming the
    // file and what is missing or wrong; a password is blamed only where it is what fails (a PFX's integrity
    // code, a key's decryption), never for a file that is cut or is not what it is named for. A CA file that
    // holds no certificate fails the same way.
    void setPfx(const QByteArray& content);
    void setPfxFile(const QString& path) { pfxFile_ = path; }
    void setCertificate(const QByteArray& content) { certificate_ = content; }
    void setCertificateFile(const QString& path) { certificateFile_ = path; }
    void setPrivateKey(const QByteArray& content);
    void setPrivateKeyFile(const QString& path) { privateKeyFile_ = path; }
    void setKeyPassword(const QString& password);
    bool hasPfx() const { return !pfx_.isEmpty(); }
    bool hasCertificate() const { return !certificate_.isEmpty(); }
    bool hasPrivateKey() const { return !privateKey_.isEmpty(); }
    const QString& pfxFile() const { return pfxFile_; }
    const QString& certificateFile() const { return certificateFile_; }
    const QString& privateKeyFile() const { return privateKeyFile_; }
    // Forgets the whole TLS identity, wiping the contents and the password.
    void clearTlsMaterial();

    struct Identity;  // the identity read from the material for one request (Client.cpp)

private:
    bool fail(int code, const QString& text);
    bool loadIdentity(Identity& identity);

    struct Curl;
    std::unique_ptr<Curl> curl_;

    QStringList headers_;
    QByteArray document_;
    QString mimeType_;

    int resultCode_ = 0;
    QString resultString_;
    QStringList responseHeaders_;
    QByteArray responseBody_;
    int lastErrorCode_ = 0;
    QString lastError_;

    Proxy proxy_;  // its pass stays empty: proxyPass_ holds the password
    std::string proxyPass_;
    qsizetype maxBodySize_ = DefaultMaxBodySize;
    int connectTimeout_ = DefaultTimeout;
    int totalTimeout_ = DefaultTimeout;
    QString caFile_;

    QByteArray pfx_;
    QString pfxFile_;
    QByteArray certificate_;
    QString certificateFile_;
    QByteArray privateKey_;
    QString privateKeyFile_;
    std::string keyPassword_;
};

}  // namespace zorla::http
