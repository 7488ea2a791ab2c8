// The HTTPS client against the loopback test bank: verification of the server, time-outs and transport
// failures, the bytes it puts on the wire, answers returned as received, the client's TLS identity, the
// proxy, and secrets that never leave through it.
#include "platform/http/Client.h"

#include "loopback/Compression.h"
#include "loopback/ConnectProxy.h"
#include "loopback/LoopbackBank.h"
#include "loopback/Socket.h"
#include "loopback/TestPki.h"
#include "support/PlantedNames.h"
#include "support/ScopedEnv.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cstring>
#include <functional>
#include <unistd.h>

using namespace zorla;
using zorla::http::Client;
using zorla::loopback::ConnectProxy;
using zorla::loopback::LoopbackBank;
using zorla::loopback::Request;
using zorla::loopback::Response;
using zorla::loopback::Response;
using zorla::loopback::TestPki;

namespace {

// Both ends of a test take their certificates from this one shared set, so what the bank presents
// and what the client checks belong together.
const TestPki& pki() { return TestPki::shared(); }

// A client that trusts the test CA and gives up after twenty seconds at most: a fault fails the test, never
// hangs it.
void trustTestCa(Client& client)
{
    // Tests that set another CA file or time-out call this first and then override it, since the
    // last value set is the one used.
    client.setCaFile(pki().caFile);
    client.setTimeout(20000);
}

// Builds the options in one expression, so a bank can be declared on a single line. A null
// identity leaves the bank with the certificate it uses by default, which the test CA vouches for
// at 127.0.0.1.
LoopbackBank::Options at(const char* address, const loopback::Pem* identity = nullptr,
                         LoopbackBank::Mode mode = LoopbackBank::Mode::Answer)
{
    LoopbackBank::Options o;
    o.address = address;
    o.identity = identity;
    o.mode = mode;
    return o;
}

// A port on which nothing listens.
quint16 deadPort()
{
    // listenOn writes the port it obtained into this variable. Closing the listener straight away
    // leaves a number with nobody behind it, so a connection there is refused at once instead of
    // timing out.
    quint16 port = 0;
    const int fd = loopback::listenOn("127.0.0.1", port);
    loopback::closeSocket(fd);
    return port;
}

// Everything the process writes to stdout and stderr while the work runs.
QByteArray capturedOutput(const std::function<void()>& work)
{
    // Output is caught at the level of file descriptors 1 and 2, not of the C++ streams, so text
    // that a C library prints directly is caught as well.
    QTemporaryFile sink;
    EXPECT_TRUE(sink.open());
    // Text still buffered from before belongs to the real output. Without these flushes it would
    // be written to the sink later and counted as the work's own.
    fflush(stdout);
    fflush(stderr);
    // The copies keep the real output open while 1 and 2 point at the sink, and are what makes it
    // possible to put them back.
    const int savedOut = dup(1);
    const int savedErr = dup(2);
    dup2(sink.handle(), 1);
    dup2(sink.handle(), 2);
    work();
    // This has to come before the descriptors are put back, or text still in the buffers would go
    // to the real output and be absent from the result.
    fflush(stdout);
    fflush(stderr);
    dup2(savedOut, 1);
    dup2(savedErr, 2);
    // The restored 1 and 2 are duplicates of their own, so the saved copies can go; keeping them
    // would leak two descriptors per call.
    close(savedOut);
    close(savedErr);
    // The sink is read through a second handle opened by name, which starts at offset zero. The
    // sink's own descriptor shares its position with the redirected output and stands at the end.
    QFile read(sink.fileName());
    EXPECT_TRUE(read.open(QIODevice::ReadOnly));
    return read.readAll();
}

}  // namespace

// Two separate checks are covered: whether a CA the client knows signed the certificate, and
// whether the certificate names the address called. The fourth case passes the first check and
// fails the second.
TEST(HttpClient, VerifiesTheServerCertificateAndItsName)
{
    struct Case {
        const char* name;
        const char* address;
        // Null means the bank's default identity.
        const loopback::Pem* identity;
        QString caFile;
        bool succeeds;
        // Both kinds of failure have the same error code, so a word from the message tells them
        // apart: "certificate" for an unknown CA, the address for a name that does not match.
        const char* errorMentions;
    } cases[] = {
        {"test CA trusted", "127.0.0.1", nullptr, pki().caFile, true, ""},
        {"server of an untrusted CA", "127.0.0.2", &pki().otherServer, pki().caFile, false, "certificate"},
        {"that CA trusted through the CA file", "127.0.0.2", &pki().otherServer, pki().otherCaFile, true, ""},
        {"trusted, but its name is not the address", "127.0.0.1", &pki().otherServer, pki().otherCaFile, false,
         "127.0.0.1"},
        {"no CA file: the system bundle lacks the test CA", "127.0.0.1", nullptr, QString(), false, "certificate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackBank bank({{200, "OK", {}, "ok"}}, at(c.address, c.identity));
        Client client;
        // Set directly, not through trustTestCa, because the CA file is what varies; the empty one
        // in the last case leaves only the system's bundle.
        client.setCaFile(c.caFile);
        client.setTimeout(20000);
        EXPECT_EQ(client.method("GET", bank.url("/loc")), c.succeeds) << client.lastError().toStdString();
        if (c.succeeds) {
            EXPECT_EQ(client.resultCode(), 200);
            EXPECT_EQ(client.responseBody(), "ok");
            EXPECT_EQ(client.lastErrorCode(), 0);
        } else {
            EXPECT_EQ(client.resultCode(), 0);
            EXPECT_EQ(client.lastErrorCode(), 60);  // CURLE_PEER_FAILED_VERIFICATION
            EXPECT_TRUE(client.lastError().contains(QLatin1String(c.errorMentions))) << client.lastError().toStdString();
            // The handshake failed before any HTTP was written, so the bank must not have seen a
            // request, and with it no header or body.
            EXPECT_TRUE(bank.requests().empty());
        }
    }
}

// In each block method() returns false and the result code is zero, which no HTTP status is;
// lastErrorCode then carries libcurl's number for what happened.
TEST(HttpClient, FailuresOfTheTransportEndTheCallWithResultCodeZero)
{
    {
        SCOPED_TRACE("a listener that never answers: the caller's 300 ms end the call");
        // The bank drops the connection after two seconds, so a client that ignored its time-out would
        // fail the test with another error instead of hanging it.
        LoopbackBank::Options o = at("127.0.0.1", nullptr, LoopbackBank::Mode::Silent);
        // Longer than the client's 300 ms by a wide margin, so on a slow machine it is still the
        // client that gives up first.
        o.lifetimeMs = 2000;
        LoopbackBank bank({}, o);
        Client client;
        client.setCaFile(pki().caFile);
        client.setTimeout(300);
        EXPECT_FALSE(client.method("GET", bank.url()));
        EXPECT_EQ(client.resultCode(), 0);
        EXPECT_EQ(client.lastErrorCode(), 28) << client.lastError().toStdString();  // CURLE_OPERATION_TIMEDOUT
        EXPECT_TRUE(client.lastError().contains(QLatin1String("libcurl 28")));
    }
    {
        SCOPED_TRACE("a server that closes at once");
        LoopbackBank bank({}, at("127.0.0.1", nullptr, LoopbackBank::Mode::CloseAtOnce));
        Client client;
        trustTestCa(client);
        EXPECT_FALSE(client.method("POST", bank.url()));
        EXPECT_EQ(client.resultCode(), 0);
        // The code is left open, as it depends on how far the connection got before the close was
        // noticed.
        EXPECT_NE(client.lastErrorCode(), 0);
        EXPECT_FALSE(client.lastError().isEmpty());
    }
    {
        SCOPED_TRACE("a closed port");
        Client client;
        trustTestCa(client);
        EXPECT_FALSE(client.method("GET", QStringLiteral("https://127.0.0.1:%1/").arg(deadPort())));
        EXPECT_EQ(client.resultCode(), 0);
        EXPECT_EQ(client.lastErrorCode(), 7);  // CURLE_COULDNT_CONNECT
    }
}

// The bank refuses other addresses in its constructor, so a slip in a test cannot open it to the
// network. Even "localhost" is refused: the comparison is with the two numeric addresses.
TEST(LoopbackBank, ListensOnTheTwoLoopbackAddressesOnly)
{
    for (const char* address : {"0.0.0.0", "127.0.0.3", "localhost", ""}) {
        SCOPED_TRACE(address);
        EXPECT_THROW(LoopbackBank({}, at(address)), std::invalid_argument);
    }
    // Both banks are alive at the same time, each with a port of its own.
    LoopbackBank first({}, at("127.0.0.1"));
    LoopbackBank second({}, at("127.0.0.2"));
    EXPECT_NE(first.port(), 0);
    EXPECT_NE(second.port(), 0);
}

// One call sets the connection limit and the total limit alike. Zero, which libcurl itself would
// take as "no limit" for the total, changes nothing here, so a call cannot be made to wait for
// ever by accident.
TEST(HttpClient, TimeOutsAreFiniteAndTheCallerSetsBoth)
{
    Client client;
    EXPECT_EQ(client.connectTimeout(), 90000);
    EXPECT_EQ(client.totalTimeout(), 90000);
    client.setTimeout(0);  // "leave them as they were"
    EXPECT_EQ(client.connectTimeout(), 90000);
    client.setTimeout(300);
    EXPECT_EQ(client.connectTimeout(), 300);
    EXPECT_EQ(client.totalTimeout(), 300);
    // Zero keeps the last value set, 300, and does not go back to the initial 90000.
    client.setTimeout(0);
    EXPECT_EQ(client.totalTimeout(), 300);
}

// Lines go out as written, in list order, including whether a blank follows the colon. The content
// type is given apart from the list and comes after it.
TEST(HttpClient, SendsTheHeaderLinesInTheirOrderAndNothingOfItsOwn)
{
    LoopbackBank bank({{201, "Created", {}, "{}"}});
    Client client;
    trustTestCa(client);
    // headers() gives access to the client's own list, so lines added or inserted through it are
    // part of the next request.
    client.headers() << "X-Primeiro:1"
                     << "x-itau-correlationID: abc-123"
                     << "Accept-Language:pt-BR";
    // Inserted last but at position 0, so it has to be the first on the wire.
    client.headers().insert(0, "Authorization:Bearer x");
    client.setDocument(R"({"calendario":{"expiracao":3600}})");
    client.setMimeType("application/json");
    ASSERT_TRUE(client.method("POST", bank.url("/cob?x=1"))) << client.lastError().toStdString();
    EXPECT_EQ(client.resultCode(), 201);
    EXPECT_EQ(client.resultString(), "Created");

    const std::vector<Request> seen = bank.requests();
    // An assertion and not an expectation: with no request, the accesses to seen[0] below would
    // read past the end.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].requestLine, "POST /cob?x=1 HTTP/1.1");
    // Host and Content-Length are needed for the request itself and are left out of the
    // comparison. A further line added by libcurl, such as Accept or User-Agent, would stay in
    // this list and fail the test.
    QList<QByteArray> ours;
    for (const QByteArray& line : seen[0].headerLines)
        if (!line.startsWith("Host:") && !line.startsWith("Content-Length:"))
            ours << line;
    const QList<QByteArray> expected = {"Authorization:Bearer x", "X-Primeiro:1", "x-itau-correlationID: abc-123",
                                        "Accept-Language:pt-BR", "Content-Type: application/json"};
    // List equality covers the order as well as the content.
    EXPECT_EQ(ours, expected);
    EXPECT_EQ(seen[0].body, R"({"calendario":{"expiracao":3600}})");
    // The length of the JSON above in bytes: 15 up to the second brace, 16 for the inner name and
    // its value, 2 closing braces.
    EXPECT_EQ(seen[0].header("Content-Length"), "33");
}

// A document set on the client is left out of a GET, together with its type and length. The three
// other verbs send it even when it is empty, in which case the headers are still there and the
// length is 0.
TEST(HttpClient, TheVerbDecidesWhetherTheDocumentIsSent)
{
    // 1536 * 1024 is 1572864 bytes. Waiting for a "100 Continue" would delay each large request to
    // a server that does not send one, so the header must be absent at this size too.
    const QByteArray big(1536 * 1024, 'p');  // large enough for libcurl to want "Expect: 100-continue"
    struct Case {
        const char* verb;
        QByteArray document;
        bool sendsDocument;
    } cases[] = {
        {"GET", "ignored body", false},
        {"POST", "grant_type=client_credentials", true},
        {"PUT", R"({"valor":{"original":"1.00"}})", true},
        {"PATCH", R"({"status":"REMOVIDA_PELO_USUARIO_RECEBEDOR"})", true},
        {"POST", big, true},
        {"POST", "", true},
    };
    for (const Case& c : cases) {
        // The label gives the size and not the document, which would put a megabyte and a half
        // into a failure message.
        SCOPED_TRACE(std::string(c.verb) + " of " + std::to_string(c.document.size()) + " bytes");
        LoopbackBank bank({{200, "OK", {}, "feito"}});
        Client client;
        trustTestCa(client);
        client.setDocument(c.document);
        client.setMimeType("application/json");
        ASSERT_TRUE(client.method(c.verb, bank.url("/cob/ABC"))) << client.lastError().toStdString();
        const std::vector<Request> seen = bank.requests();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].requestLine, QByteArray(c.verb) + " /cob/ABC HTTP/1.1");
        for (const QByteArray& line : seen[0].headerLines) {
            // Lower-cased before comparing, since header names are the same in either case.
            const QByteArray name = line.left(line.indexOf(':')).toLower();
            EXPECT_NE(name, "expect");
            EXPECT_NE(name, "accept-encoding");
            EXPECT_NE(name, "accept");
            // A chunked body would have no Content-Length, so this goes with the exact length
            // checked below for the verbs that send.
            EXPECT_NE(name, "transfer-encoding");
        }
        if (c.sendsDocument) {
            EXPECT_EQ(seen[0].body, c.document);
            EXPECT_EQ(seen[0].header("Content-Type"), "application/json");
            EXPECT_EQ(seen[0].header("Content-Length"), QByteArray::number(c.document.size()));
        } else {
            // The bank saw neither a body nor the two headers that describe one, although the
            // client had both a document and a type set.
            EXPECT_TRUE(seen[0].body.isEmpty());
            EXPECT_TRUE(seen[0].header("Content-Type").isEmpty());
            EXPECT_TRUE(seen[0].header("Content-Length").isEmpty());
        }
        EXPECT_EQ(client.responseBody(), "feito");
    }
}

// The client does not unpack what it receives: compressed bodies are compared byte for byte with
// what the bank sent, and Content-Encoding stays in the headers so the caller can tell how to
// unpack them.
TEST(HttpClient, AnswersComeBackAsReceived)
{
    const QByteArray json = R"({"loc":{"id":7,"location":"pix.example.com/qr/v2/9d36b84f"}})";
    struct Case {
        const char* name;
        QByteArray encoding;
        // The plain case is built with an explicit length of 3, so its NUL byte is part of the
        // body and a client that treated the answer as a C string would return only one byte.
        QByteArray body;
    } cases[] = {
        {"gzip", "gzip", loopback::gzipped(json)},
        {"zlib", "deflate", loopback::zlibbed(json)},
        {"zip", "deflate", loopback::zipped("resposta.json", json)},
        {"plain, with a NUL byte", "", QByteArray("a\0b", 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<QByteArray> headers = {"Content-Type: application/json"};
        if (!c.encoding.isEmpty())
            headers << "Content-Encoding: " + c.encoding;
        LoopbackBank bank({{201, "Created", headers, c.body}});
        Client client;
        trustTestCa(client);
        // Asking for compression is an ordinary header line here. Were it given to libcurl as an
        // option instead, libcurl would decode the body itself and the comparison below would
        // fail.
        client.headers() << "Accept-Encoding: gzip, compress, deflate";
        ASSERT_TRUE(client.method("POST", bank.url("/loc"))) << client.lastError().toStdString();
        EXPECT_EQ(client.responseBody(), c.body);
        EXPECT_TRUE(client.responseHeaders().contains("Content-Type: application/json"));
        if (!c.encoding.isEmpty()) {
            EXPECT_TRUE(client.responseHeaders().contains(QString::fromLatin1("Content-Encoding: " + c.encoding)));
        }
    }
}

// An answer past the cap ends the transfer, whether its Content-Length announces it or it arrives in chunks;
// the call fails with the answer-too-large error and keeps nothing of the body. One that fits is taken whole.
TEST(HttpClient, AnAnswerPastTheCapIsRefused)
{
    // One byte above the cap of 1000 that is set below.
    const QByteArray corpo(1001, 'x');
    // Chunk sizes are hexadecimal: 200 is 512 bytes, and the remaining 489 are written as 1e9. The
    // closing chunk of size 0 makes the answer complete, so only the cap can end the transfer.
    const QByteArray emPedacos = "200\r\n" + corpo.left(512) + "\r\n" + QByteArray::number(corpo.size() - 512, 16)
        + "\r\n" + corpo.mid(512) + "\r\n0\r\n\r\n";
    struct Case {
        const char* name;
        Response answer;
        bool fits;
    } cases[] = {
        {"announced", {200, "OK", {}, corpo}, false},
        {"in chunks", {200, "OK", {"Transfer-Encoding: chunked"}, emPedacos}, false},
        {"an error status alike", {500, "Internal Server Error", {}, corpo}, false},
        {"exactly the cap", {200, "OK", {}, corpo.left(1000)}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackBank bank({c.answer});
        Client client;
        trustTestCa(client);
        EXPECT_EQ(client.maxBodySize(), Client::DefaultMaxBodySize);
        // The cap counts bytes of the body; the second call with zero shows that zero does not
        // mean "no cap".
        client.setMaxBodySize(1000);
        client.setMaxBodySize(0);  // leaves it
        EXPECT_EQ(client.maxBodySize(), 1000);
        const bool ok = client.method("GET", bank.url("/cob"));
        if (c.fits) {
            ASSERT_TRUE(ok) << client.lastError().toStdString();
            // The limit itself is allowed: 1000 bytes pass and 1001 do not.
            EXPECT_EQ(client.responseBody(), corpo.left(1000));
            continue;
        }
        EXPECT_FALSE(ok);
        // Zero even where the status line had already arrived as 500, so the caller cannot mistake
        // a refused answer for an ordinary error status.
        EXPECT_EQ(client.resultCode(), 0);
        // A code of the client's own, since no libcurl number describes this case to the caller.
        EXPECT_EQ(client.lastErrorCode(), Client::BodyTooLargeError);
        EXPECT_EQ(client.lastError(), QStringLiteral("Resposta do servidor grande demais (mais de 1000 bytes)"));
        EXPECT_TRUE(client.responseBody().isEmpty());
    }
}

// Following the redirect would send the Authorization line on to wherever the answer points, so
// the decision is left to the caller.
TEST(HttpClient, ARedirectIsReturnedNotFollowed)
{
    // The second answer is there for a client that did follow: it would get 200 and "seguido", and
    // the checks would fail at once instead of waiting.
    LoopbackBank bank({{302, "Found", {"Location: /outro/lugar"}, ""}, {200, "OK", {}, "seguido"}});
    Client client;
    trustTestCa(client);
    client.headers() << "Authorization:Bearer segredo";
    ASSERT_TRUE(client.method("GET", bank.url("/loc/1")));
    EXPECT_EQ(client.resultCode(), 302);
    EXPECT_EQ(client.resultString(), "Found");
    EXPECT_TRUE(client.responseHeaders().contains("Location: /outro/lugar"));
    EXPECT_EQ(client.responseHeaders().first(), "Location: /outro/lugar");  // no status line among them
    EXPECT_EQ(bank.requests().size(), 1u);
}

TEST(HttpClient, RefusesAnythingButHttpsBeforeSendingAByte)
{
    // One answer is enough, because only the last call is meant to arrive.
    LoopbackBank bank({{200, "OK", {}, "ok"}});
    const QString hostPort = QStringLiteral("127.0.0.1:%1").arg(bank.port());
    // These cover other schemes, an address without a scheme, one that starts with two slashes, a
    // local file and an empty text. None may fall back to a default scheme.
    const QString refused[] = {
        "http://" + hostPort + "/loc",
        "ftp://" + hostPort + "/loc",
        hostPort + "/loc",
        "//" + hostPort + "/loc",
        "file:///etc/passwd",
        "",
    };
    Client client;
    trustTestCa(client);
    // A document is set so that a refused call would have something to give away if it did
    // connect.
    client.setDocument("client_secret=nunca");
    for (const QString& url : refused) {
        SCOPED_TRACE(url.toStdString());
        EXPECT_FALSE(client.method("POST", url));
        EXPECT_EQ(client.resultCode(), 0);
        EXPECT_TRUE(client.lastError().contains(QLatin1String("https"))) << client.lastError().toStdString();
    }
    // The bank answers connections in order: had any refused call reached it, this one would not be first.
    ASSERT_TRUE(client.method("POST", "HTTPS://" + hostPort + "/loc")) << client.lastError().toStdString();
    // One connection after seven calls: the six refused ones did not even open a socket. The
    // scheme is compared without regard to case, so "HTTPS" in capitals is accepted.
    EXPECT_EQ(bank.connections(), 1);
    ASSERT_EQ(bank.requests().size(), 1u);
    EXPECT_EQ(bank.requests()[0].requestLine, "POST /loc HTTP/1.1");
}

// A line break inside a header value would end that header and start another, and in a verb it
// would end the request line. Both are checked before a connection is tried.
TEST(HttpClient, RefusesHeaderLinesThatWouldSplitTheRequestAndUnknownVerbs)
{
    Client client;
    trustTestCa(client);
    // The first line is good and the second is not, so the error has to name the second one.
    client.headers() << "X-Bom: 1"
                     << "Authorization:Bearer x\r\nHost: outro";
    // Nothing listens there, so a client that went ahead would report 7 and not 43; the code
    // proves which check came first.
    EXPECT_FALSE(client.method("GET", QStringLiteral("https://127.0.0.1:%1/").arg(deadPort())));
    EXPECT_EQ(client.lastErrorCode(), 43);  // CURLE_BAD_FUNCTION_ARGUMENT, before any connection
    // Lines are counted from 1 in the message, and the content is not quoted, because a header
    // line may hold a credential.
    EXPECT_TRUE(client.lastError().contains(QLatin1String("linha 2")));
    EXPECT_FALSE(client.lastError().contains(QLatin1String("Bearer")));
    // Without this, the bad header line would go on failing the calls and the verbs would not be
    // tested.
    client.headers().clear();
    // Empty, with a blank, with a line break, and with a letter outside ASCII.
    for (const char* verb : {"", "GE T", "POST\r\n", "GÉT"}) {
        EXPECT_FALSE(client.method(verb, QStringLiteral("https://127.0.0.1:%1/").arg(deadPort()))) << verb;
        EXPECT_EQ(client.lastErrorCode(), 43) << verb;
    }
}

// The form of what is given is found from its content: the same setters take PEM or DER, and an
// encrypted or a plain key. The bank reports the subject it saw in the handshake, which proves
// that the identity was really presented and not merely loaded.
TEST(HttpClient, PresentsTheClientIdentityItIsGiven)
{
    const QString keyPassword = QString::fromLatin1(TestPki::keyPassword);
    const QString pfxPassword = QString::fromLatin1(TestPki::pfxPassword);
    struct Case {
        const char* name;
        // Puts one form of identity on a fresh client, so cases cannot inherit settings from each
        // other.
        std::function<void(Client&)> give;
        // Empty when the client presents no certificate. The PEM and PFX identities have different
        // names, so the result shows which was used.
        const char* subject;
    } cases[] = {
        {"none", [](Client&) {}, ""},
        {"PEM pair", [&](Client& c) { c.setCertificate(pki().clientPem.certificate); c.setPrivateKey(pki().clientPem.key); },
         "CN=cliente-pem"},
        {"PEM files", [&](Client& c) { c.setCertificateFile(pki().clientCertificateFile); c.setPrivateKeyFile(pki().clientKeyFile); },
         "CN=cliente-pem"},
        {"DER pair", [&](Client& c) { c.setCertificate(pki().clientCertificateDer); c.setPrivateKey(pki().clientKeyDer); },
         "CN=cliente-pem"},
        {"encrypted PKCS#8 PEM", [&](Client& c) {
             // A DER certificate with a PEM key: the two need not be in the same form.
             c.setCertificate(pki().clientCertificateDer);
             c.setPrivateKey(pki().clientEncryptedKeyPem);
             c.setKeyPassword(keyPassword);
         }, "CN=cliente-pem"},
        {"encrypted PKCS#8 DER", [&](Client& c) {
             c.setCertificate(pki().clientPem.certificate);
             c.setPrivateKey(pki().clientEncryptedKeyDer);
             c.setKeyPassword(keyPassword);
         }, "CN=cliente-pem"},
        {"encrypted key file", [&](Client& c) {
             c.setCertificateFile(pki().clientCertificateFile);
             c.setPrivateKeyFile(pki().clientEncryptedKeyFile);
             c.setKeyPassword(keyPassword);
         }, "CN=cliente-pem"},
        {"PFX content", [&](Client& c) { c.setPfx(pki().pfx); c.setKeyPassword(pfxPassword); }, "CN=cliente-pfx"},
        {"PFX file", [&](Client& c) { c.setPfxFile(pki().pfxFile); c.setKeyPassword(pfxPassword); }, "CN=cliente-pfx"},
        {"legacy PFX (RC2-40)", [&](Client& c) { c.setPfx(pki().legacyPfx); c.setKeyPassword(pfxPassword); },
         "CN=cliente-pfx"},
        {"legacy PFX file", [&](Client& c) { c.setPfxFile(pki().legacyPfxFile); c.setKeyPassword(pfxPassword); },
         "CN=cliente-pfx"},
        {"the PFX wins over a certificate and key", [&](Client& c) {
             // The PFX is set first and the pair afterwards, so it wins by kind and not by being
             // the last one set. The one password given is the PFX's, which the unencrypted key
             // does not need.
             c.setPfx(pki().pfx);
             c.setCertificate(pki().clientPem.certificate);
             c.setPrivateKey(pki().clientPem.key);
             c.setKeyPassword(pfxPassword);
         }, "CN=cliente-pfx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackBank bank({{200, "OK", {}, "ok"}});
        Client client;
        trustTestCa(client);
        c.give(client);
        ASSERT_TRUE(client.method("GET", bank.url("/loc"))) << client.lastError().toStdString();
        ASSERT_EQ(bank.requests().size(), 1u);
        EXPECT_EQ(bank.requests()[0].clientSubject, c.subject);
    }
}

// Sending the request without the identity would let the server answer as if none had been
// configured, so an identity that cannot be used has to stop the call.
TEST(HttpClient, UnusableIdentityFailsBeforeConnecting)
{
    struct Case {
        const char* name;
        std::function<void(Client&)> give;
    } cases[] = {
        {"PFX with a wrong password", [](Client& c) { c.setPfx(pki().pfx); c.setKeyPassword("Errada-Pfx#0097"); }},
        {"legacy PFX with a wrong password",
         [](Client& c) { c.setPfxFile(pki().legacyPfxFile); c.setKeyPassword("Errada-Pfx#0097"); }},
        {"PFX that is not one", [](Client& c) { c.setPfx("not a pfx"); }},
        {"missing PFX file", [](Client& c) { c.setPfxFile(pki().path("nao-existe.pfx")); }},
        {"encrypted key with a wrong password", [](Client& c) {
             c.setCertificate(pki().clientPem.certificate);
             c.setPrivateKey(pki().clientEncryptedKeyPem);
             c.setKeyPassword("Errada-Pfx#0097");
         }},
        {"encrypted key without its password",
         [](Client& c) { c.setCertificate(pki().clientPem.certificate); c.setPrivateKey(pki().clientEncryptedKeyDer); }},
        {"key of another certificate",
         [](Client& c) { c.setCertificate(pki().clientPem.certificate); c.setPrivateKey(pki().server.key); }},
        {"certificate without key", [](Client& c) { c.setCertificate(pki().clientCertificateDer); }},
        {"key without certificate", [](Client& c) { c.setPrivateKey(pki().clientPem.key); }},
        {"certificate that is not one", [](Client& c) { c.setCertificate("-----BEGIN CERTIFICATE-----\nAAAA\n"); c.setPrivateKey(pki().clientPem.key); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackBank bank({{200, "OK", {}, "ok"}});
        Client client;
        trustTestCa(client);
        c.give(client);
        EXPECT_FALSE(client.method("GET", bank.url("/loc")));
        EXPECT_EQ(client.resultCode(), 0);
        EXPECT_EQ(client.lastErrorCode(), 58);  // CURLE_SSL_CERTPROBLEM
        EXPECT_FALSE(client.lastError().isEmpty());
        // The message may say that the password is wrong but must not repeat it.
        EXPECT_FALSE(client.lastError().contains(QLatin1String("Errada-Pfx#0097")));
        // Zero connections: the identity is loaded and checked before the socket is opened.
        EXPECT_EQ(bank.connections(), 0);
    }
}

// The proxy is on one loopback address and the bank on the other, so the tunnel's target can be
// told from the proxy itself. TLS runs inside the tunnel, which is why the proxy sees only the
// CONNECT line and its own credentials.
TEST(HttpClient, GoesThroughTheProxyItIsGivenAndOnlyThatOne)
{
    LoopbackBank bank({{200, "OK", {}, "via proxy"}}, at("127.0.0.2"));
    ConnectProxy proxy;
    Client client;
    trustTestCa(client);
    client.headers() << "Authorization:Bearer x";
    // Host, port, user and password, in that order; the port is text, as the last part of the test
    // uses.
    client.setProxy({"127.0.0.1", QString::number(proxy.port()), "operador", "Proxy-Senha#5150"});
    ASSERT_TRUE(client.method("GET", bank.url("/loc/9"))) << client.lastError().toStdString();
    EXPECT_EQ(client.responseBody(), "via proxy");
    const std::vector<ConnectProxy::Tunnel> tunnels = proxy.tunnels();
    ASSERT_EQ(tunnels.size(), 1u);
    EXPECT_EQ(tunnels[0].connectLine, QStringLiteral("CONNECT 127.0.0.2:%1 HTTP/1.1").arg(bank.port()).toLatin1());
    // Basic authorization is the Base64 form of user, colon and password.
    EXPECT_EQ(tunnels[0].proxyAuthorization, "Basic " + QByteArray("operador:Proxy-Senha#5150").toBase64());
    ASSERT_EQ(bank.requests().size(), 1u);
    // The proxy's credentials end at the proxy, and the bank's Authorization line goes through the
    // tunnel to the bank.
    EXPECT_TRUE(bank.requests()[0].header("Proxy-Authorization").isEmpty());
    EXPECT_EQ(bank.requests()[0].header("Authorization"), "Bearer x");

    SCOPED_TRACE("a port that is not a number");
    // A port that cannot be read as a number is an error. Ignoring the proxy and connecting
    // directly would go round what was configured.
    client.setProxy({"127.0.0.1", "oito", "", ""});
    EXPECT_FALSE(client.method("GET", bank.url("/loc/9")));
    EXPECT_EQ(client.lastErrorCode(), 43);
}

// libcurl reads these variables by default when no proxy is set, so the client has to turn that
// off explicitly.
TEST(HttpClient, WithoutAProxyTheProxyVariablesAreIgnored)
{
    // Two answers, because two of the calls below are meant to arrive.
    LoopbackBank bank({{200, "OK", {}, "direto"}, {200, "OK", {}, "direto"}});
    // A client that obeyed one of the variables would go to this closed port and fail, so a
    // successful call proves they were not read.
    const QString dead = QStringLiteral("http://127.0.0.1:%1").arg(deadPort());
    ScopedEnv env;
    env.set("https_proxy", dead).set("HTTPS_PROXY", dead).set("http_proxy", dead).set("ALL_PROXY", dead)
        .set("all_proxy", dead).unset("no_proxy").unset("NO_PROXY");
    Client client;
    trustTestCa(client);
    ASSERT_TRUE(client.method("GET", bank.url("/loc"))) << client.lastError().toStdString();
    EXPECT_EQ(client.responseBody(), "direto");

    SCOPED_TRACE("a proxy that was set and then emptied");
    ConnectProxy proxy;
    client.setProxy({"127.0.0.1", QString::number(proxy.port()), "", ""});
    // An empty proxy has to take the first one off completely; the proxy is still running and
    // would record a tunnel if it were used.
    client.setProxy({});
    ASSERT_TRUE(client.method("GET", bank.url("/loc"))) << client.lastError().toStdString();
    EXPECT_TRUE(proxy.tunnels().empty());
}

// clear() separates what belongs to one call from what belongs to the client: headers, document,
// type and answer go, while the CA file, the time-out and the identity stay for the next call.
TEST(HttpClient, ClearEmptiesTheRequestAndTheAnswerAndKeepsTheSettings)
{
    LoopbackBank bank({{404, "Not Found", {"Content-Type: application/problem+json"}, R"({"status":404})"}});
    Client client;
    trustTestCa(client);
    // Differs from the value trustTestCa set, so the check after clear() cannot be met by that one
    // or by the initial 90000.
    client.setTimeout(4000);
    client.setCertificate(pki().clientPem.certificate);
    client.setPrivateKey(pki().clientPem.key);
    client.headers() << "X-A: 1";
    client.setDocument("{}");
    client.setMimeType("application/json");
    // An answer with an error status is still a completed call: method() returns true and the 404
    // is read from resultCode().
    ASSERT_TRUE(client.method("PUT", bank.url("/cob/1")));
    EXPECT_EQ(client.resultCode(), 404);
    EXPECT_EQ(client.resultString(), "Not Found");

    client.clear();
    EXPECT_TRUE(client.headers().isEmpty());
    EXPECT_TRUE(client.document().isEmpty());
    EXPECT_TRUE(client.mimeType().isEmpty());
    EXPECT_EQ(client.resultCode(), 0);
    EXPECT_TRUE(client.resultString().isEmpty());
    EXPECT_TRUE(client.responseHeaders().isEmpty());
    EXPECT_TRUE(client.responseBody().isEmpty());
    EXPECT_EQ(client.caFile(), pki().caFile);
    EXPECT_EQ(client.totalTimeout(), 4000);
    EXPECT_TRUE(client.hasCertificate());
    EXPECT_TRUE(client.hasPrivateKey());

    // The identity has its own call for being dropped, so a client can be reused for many requests
    // without loading it again.
    client.clearTlsMaterial();
    EXPECT_FALSE(client.hasCertificate());
    EXPECT_FALSE(client.hasPrivateKey());
    EXPECT_FALSE(client.hasPfx());
}

// The client is taken through calls that succeed and calls that fail for several reasons, while
// its error texts and everything it prints are collected and then searched for each secret.
TEST(HttpClient, NoSecretLeavesThroughItsErrorsOrTheProcessOutput)
{
    const char* secrets[] = {TestPki::keyPassword, TestPki::pfxPassword, "Errada-Pfx#0097", "Proxy-Senha#5150",
                             "segredo-do-token"};
    // Kept outside the captured work, so the texts are still there once the output has been put
    // back.
    QStringList errors;
    const QByteArray output = capturedOutput([&] {
        {
            LoopbackBank bank({{200, "OK", {}, "ok"}});
            Client client;
            trustTestCa(client);
            client.headers() << "Authorization:Bearer segredo-do-token";
            client.setCertificate(pki().clientPem.certificate);
            client.setPrivateKey(pki().clientEncryptedKeyPem);
            client.setKeyPassword(TestPki::keyPassword);
            // A successful call is included because tracing, if it were on, would print the
            // headers here.
            EXPECT_TRUE(client.method("GET", bank.url()));
            errors << client.lastError();
        }
        {
            Client client;
            trustTestCa(client);
            client.setPfx(pki().pfx);
            client.setKeyPassword("Errada-Pfx#0097");
            // Nothing is expected to connect: the PFX fails to open first, so the port number does
            // not matter.
            EXPECT_FALSE(client.method("GET", "https://127.0.0.1:1/"));
            errors << client.lastError();
            // An empty PFX takes it off the client, so that the certificate and key set next are
            // the ones used. The wrong password from before still stands, and this time it is the
            // key that fails to open with it.
            client.setPfx(QByteArray());
            client.setPrivateKey(pki().clientEncryptedKeyDer);
            client.setCertificate(pki().clientCertificateDer);
            EXPECT_FALSE(client.method("GET", "https://127.0.0.1:1/"));
            errors << client.lastError();
        }
        {
            LoopbackBank bank({{200, "OK", {}, "ok"}}, at("127.0.0.2"));
            Client client;
            trustTestCa(client);
            client.headers() << "Authorization:Bearer segredo-do-token";
            // The proxy does not answer, so this failure is one whose message could be tempted to
            // describe the proxy, credentials included.
            client.setProxy({"127.0.0.1", QString::number(deadPort()), "operador", "Proxy-Senha#5150"});
            EXPECT_FALSE(client.method("GET", bank.url()));
            errors << client.lastError();
            client.setPfx(pki().pfx);
            client.setKeyPassword(TestPki::pfxPassword);
            // The same client, now without the proxy and with a PFX that opens, has to succeed, so
            // this text comes from a call that had used several secrets.
            client.setProxy({});
            EXPECT_TRUE(client.method("GET", bank.url())) << client.lastError().toStdString();
            errors << client.lastError();
        }
    });
    // Base64 hides the password from a plain search but is not encryption, so the encoded form is
    // looked for as well.
    const QByteArray proxyCredentials = QByteArray("operador:Proxy-Senha#5150").toBase64();
    for (const char* secret : secrets) {
        SCOPED_TRACE(secret);
        EXPECT_FALSE(output.contains(secret));
        // std::as_const keeps the loop from detaching, that is, copying, Qt's shared list.
        for (const QString& error : std::as_const(errors))
            EXPECT_FALSE(error.contains(QLatin1String(secret))) << error.toStdString();
    }
    EXPECT_FALSE(output.contains(proxyCredentials));
    EXPECT_FALSE(errors.join('\n').contains(QLatin1String(proxyCredentials)));
    // Guards against an empty pass: if the errors said nothing at all, the searches above would
    // succeed too.
    EXPECT_TRUE(errors.join('\n').contains(QLatin1String("PFX")));  // the failures were told, without the secrets
}

// Each file a request reads by name is opened without waiting and checked before a byte is read: a FIFO, a
// device, a 2 GB file or a folder fails the request at once, before it connects, naming the file and what it
// is. Before, a FIFO hung the request for good and /dev/zero or the sparse file took gigabytes of memory.
TEST(HttpClient, AFileThatIsNoRegularFileOrTooLargeFailsTheRequestAtOnce)
{
    // Supplies the paths of unsuitable files, each with the description that the message has to
    // contain.
    const test::PlantedNames plantados(QStringLiteral(".pem"));
    struct Leitura {
        const char* nome;
        const char* oQue;  // how the message names the file
        // 58 is libcurl's number for a problem with the client's certificate and 77 the one for an
        // unusable CA file; the client reports its own checks under the same numbers.
        int codigo;
        std::function<void(Client&, const QString&)> dar;
    } leituras[] = {
        {"certificate file", "o arquivo do certificado", 58,
         [](Client& c, const QString& f) { c.setCertificateFile(f); c.setPrivateKey(pki().clientPem.key); }},
        {"key file", "o arquivo da chave privada", 58,
         [](Client& c, const QString& f) { c.setCertificate(pki().clientPem.certificate); c.setPrivateKeyFile(f); }},
        {"PFX file", "o arquivo PFX", 58, [](Client& c, const QString& f) { c.setPfxFile(f); }},
        {"CA file", "o arquivo das autoridades certificadoras (CA)", 77,
         [](Client& c, const QString& f) { c.setCaFile(f); }},
    };
    // Every way of giving a file is tried with every planted path. The other half of a pair is
    // always good, so the planted file is the only thing that can fail.
    for (const Leitura& l : leituras) {
        for (const test::PlantedNames::Name& plantado : plantados.names()) {
            SCOPED_TRACE(std::string(l.nome) + " " + plantado.path.toStdString());
            LoopbackBank bank({{200, "OK", {}, "ok"}});
            Client client;
            trustTestCa(client);
            // Comes after trustTestCa, so that in the CA case the planted path replaces the good
            // one.
            l.dar(client, plantado.path);
            EXPECT_FALSE(client.method("GET", bank.url("/loc")));
            EXPECT_EQ(client.lastErrorCode(), l.codigo);
            // Only the start is compared, since more detail may follow it.
            EXPECT_TRUE(client.lastError().startsWith(test::PlantedNames::message(QString::fromUtf8(l.oQue), plantado)))
                << client.lastError().toStdString();
            EXPECT_EQ(bank.connections(), 0);
        }
    }
}

// A PEM file holding the client's certificate and its key is read whichever comes first: the certificate
// first is the order `openssl pkcs12 -nodes` writes, which was refused with a message blaming the password.
TEST(HttpClient, APemFileWithTheCertificateAndItsKeyInEitherOrderIsPresented)
{
    // Removed with its contents when the test ends, which also takes the copies of the key with
    // it.
    QTemporaryDir dir;
    // Writes one file and returns its path. The QFile is destroyed on return, which flushes and
    // closes it, so the client finds the content complete.
    const auto escreve = [&](const char* nome, const QByteArray& bytes) {
        const QString caminho = dir.filePath(QString::fromLatin1(nome));
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return caminho;
    };
    // Text outside the BEGIN and END lines is not part of a PEM block and has to be skipped. It
    // appears before the certificate here, and a similar line stands before the key in the first
    // case.
    const QByteArray atributos = "Bag Attributes\n    localKeyID: 01 02 03 04\nsubject=/CN=cliente-pem\n";
    struct Caso {
        const char* nome;
        QByteArray pem;
        // True when the key in the file is encrypted and needs the test password.
        bool senha;
    } casos[] = {
        {"certificate then key", atributos + pki().clientPem.certificate + "Key Attributes: <No Attributes>\n" + pki().clientPem.key,
         false},
        {"key then certificate", pki().clientPem.key + pki().clientPem.certificate, false},
        {"certificate then encrypted key", pki().clientPem.certificate + pki().clientEncryptedKeyPem, true},
        {"certificate, CA, then key", pki().clientPem.certificate + pki().caPem + pki().clientPem.key, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString arquivo = escreve(c.nome, c.pem);
        // The same bytes are given once as a file and once as content, and both have to behave
        // alike. No private key is set in either, so it has to be found beside the certificate.
        for (const bool comoArquivo : {true, false}) {
            LoopbackBank bank({{200, "OK", {}, "ok"}});
            Client client;
            trustTestCa(client);
            if (comoArquivo)
                client.setCertificateFile(arquivo);
            else
                client.setCertificate(c.pem);
            if (c.senha)
                client.setKeyPassword(QString::fromLatin1(TestPki::keyPassword));
            ASSERT_TRUE(client.method("GET", bank.url("/loc"))) << client.lastError().toStdString();
            ASSERT_EQ(bank.requests().size(), 1u);
            EXPECT_EQ(bank.requests()[0].clientSubject, "CN=cliente-pem");
        }
    }
}

// An identity that cannot be used says what is missing or wrong, naming the file: an empty certificate file is
// not "a key without a certificate", a PEM without the key does not blame the password, and a wrong password
// does.
TEST(HttpClient, AnUnusableIdentitySaysWhatIsMissingOrWrong)
{
    // The files below outlive the loop because this folder is removed only when the test ends; the
    // cases capture their paths by reference.
    QTemporaryDir dir;
    const auto escreve = [&](const char* nome, const QByteArray& bytes) {
        const QString caminho = dir.filePath(QString::fromLatin1(nome));
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return caminho;
    };
    // An empty file gets a message of its own. Treated as "nothing was given", it would lead to a
    // complaint about the other half of the pair.
    const QString vazio = escreve("vazio.pem", {});
    const QString soCertificado = escreve("so-certificado.pem", pki().clientPem.certificate);
    const QString soChave = escreve("so-chave.pem", pki().clientPem.key);
    const QString lixo = escreve("lixo.key", "isto não é uma chave");
    // Certificate and encrypted key in one file, so the cases that use it set only a certificate
    // file, and the message has to name that file as the place of the key.
    const QString cifrada = escreve("cifrada.pem", pki().clientPem.certificate + pki().clientEncryptedKeyPem);
    struct Caso {
        const char* nome;
        std::function<void(Client&)> dar;
        // Already holds the path where the message names a file. Material given as content has no
        // path, so those messages speak only of "o certificado" or "a chave privada".
        QString texto;  // the message's start
    } casos[] = {
        {"an empty certificate file", [&](Client& c) { c.setCertificateFile(vazio); },
         QStringLiteral("O arquivo do certificado \"%1\" está vazio").arg(vazio)},
        {"an empty key file",
         [&](Client& c) { c.setCertificate(pki().clientPem.certificate); c.setPrivateKeyFile(vazio); },
         QStringLiteral("O arquivo da chave privada \"%1\" está vazio").arg(vazio)},
        {"a key without a certificate", [&](Client& c) { c.setPrivateKey(pki().clientPem.key); },
         QStringLiteral("A chave privada foi informada sem o certificado")},
        {"a PEM certificate file without its key", [&](Client& c) { c.setCertificateFile(soCertificado); },
         QStringLiteral("O certificado foi informado sem a chave privada: não há chave no arquivo do certificado \"%1\", e "
                        "nenhuma outra foi informada")
             .arg(soCertificado)},
        {"a DER certificate without a key", [&](Client& c) { c.setCertificate(pki().clientCertificateDer); },
         QStringLiteral("O certificado foi informado sem a chave privada")},
        {"a key file as the certificate file", [&](Client& c) { c.setCertificateFile(soChave); },
         QStringLiteral("Não há certificado no arquivo do certificado \"%1\": o texto PEM não tem um bloco CERTIFICATE")
             .arg(soChave)},
        {"a certificate file as the key file",
         [&](Client& c) { c.setCertificate(pki().clientPem.certificate); c.setPrivateKeyFile(soCertificado); },
         QStringLiteral("Não há chave privada no arquivo da chave privada \"%1\": o texto PEM não tem um bloco PRIVATE KEY").arg(soCertificado)},
        {"a key file of something else",
         [&](Client& c) { c.setCertificate(pki().clientPem.certificate); c.setPrivateKeyFile(lixo); },
         QStringLiteral("Não foi possível ler a chave privada no arquivo da chave privada \"%1\": não é uma chave privada")
             .arg(lixo)},
        {"an encrypted key without its password", [&](Client& c) { c.setCertificateFile(cifrada); },
         QStringLiteral("A chave privada no arquivo do certificado \"%1\" é protegida por senha, e a senha não foi informada")
             .arg(cifrada)},
        {"an encrypted DER key without its password",
         [&](Client& c) { c.setCertificate(pki().clientPem.certificate); c.setPrivateKey(pki().clientEncryptedKeyDer); },
         QStringLiteral("A chave privada é protegida por senha, e a senha não foi informada")},
        {"an encrypted key with a wrong password",
         [&](Client& c) { c.setCertificateFile(cifrada); c.setKeyPassword("Errada-Pfx#0097"); },
         QStringLiteral("Não foi possível abrir a chave privada no arquivo do certificado \"%1\": senha incorreta")
             .arg(cifrada)},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        LoopbackBank bank({{200, "OK", {}, "ok"}});
        Client client;
        trustTestCa(client);
        c.dar(client);
        EXPECT_FALSE(client.method("GET", bank.url("/loc")));
        EXPECT_EQ(client.lastErrorCode(), 58);
        // Compared from the start, so the cause has to come first and further detail may follow.
        EXPECT_TRUE(client.lastError().startsWith(c.texto)) << client.lastError().toStdString();
        EXPECT_FALSE(client.lastError().contains(QLatin1String("Errada-Pfx#0097")));
        EXPECT_EQ(bank.connections(), 0);
    }
}

// A header line longer than libcurl takes (100 KB) fails the call saying so, not "Out of memory".
TEST(HttpClient, AHeaderLineTooLongIsToldForWhatItIs)
{
    // 1 << 20 is 1048576 bytes, about ten times the limit of 102400 given in the message.
    LoopbackBank bank({{200, "OK", {"X-Grande: " + QByteArray(1 << 20, 'a')}, "ok"}});
    Client client;
    trustTestCa(client);
    EXPECT_FALSE(client.method("GET", bank.url("/loc")));
    EXPECT_EQ(client.resultCode(), 0);
    // libcurl reports this case with its number for exhausted memory, 27. The number is kept in
    // the message, but its usual text is replaced by the real cause.
    EXPECT_EQ(client.lastError(), QStringLiteral("Falha de transporte (libcurl 27): a resposta do servidor tem uma linha "
                                                 "de cabeçalho longa demais (o limite é de 102400 bytes)"));
    // A long header line that fits is taken.
    LoopbackBank cabe({{200, "OK", {"X-Grande: " + QByteArray(90 * 1024, 'a')}, "ok"}});
    // 90 * 1024 is 92160 bytes, below the limit with the header's name included. The same client
    // is used again, which shows that the failed call left nothing behind that spoils the next
    // one.
    ASSERT_TRUE(client.method("GET", cabe.url("/loc"))) << client.lastError().toStdString();
    EXPECT_TRUE(client.responseHeaders().contains(QStringLiteral("X-Grande: ") + QString(90 * 1024, u'a')));
}

namespace {

// The test client's key, written as the traditional PEM form encrypted with the key password ("Proc-Type:
// 4,ENCRYPTED" and "DEK-Info" headers), as `openssl rsa -aes256` writes it.
QByteArray traditionallyEncryptedKey()
{
    // This BIO reads the array's memory in place and does not copy it, so the bytes have to stay
    // alive until it is freed; the shared PKI sees to that.
    BIO* in = BIO_new_mem_buf(pki().clientPem.key.constData(), int(pki().clientPem.key.size()));
    // Returns a key the caller owns, released at the end of the function.
    EVP_PKEY* key = PEM_read_bio_PrivateKey(in, nullptr, nullptr, nullptr);
    BIO_free(in);
    BIO* out = BIO_new(BIO_s_mem());
    const char* password = TestPki::keyPassword;
    // The passphrase is given with its length, so neither a callback nor a prompt on the terminal
    // is involved.
    PEM_write_bio_PrivateKey_traditional(out, key, EVP_aes_256_cbc(), reinterpret_cast<const unsigned char*>(password),
                                         int(std::strlen(password)), nullptr, nullptr);
    char* data = nullptr;
    const long n = BIO_get_mem_data(out, &data);
    // The pointer leads into the BIO's own buffer, so the text has to be copied before the BIO is
    // freed.
    const QByteArray pem(data, qsizetype(n));
    BIO_free(out);
    EVP_PKEY_free(key);
    return pem;
}

// A PEM text with the lines of its base64 body from `from` to `to` (counted from 0 after the BEGIN line and its
// headers) left out: a key cut in the middle by a careless copy.
QByteArray withoutLines(const QByteArray& pem, int from, int to)
{
    QList<QByteArray> lines = pem.split('\n');
    // Starts after the BEGIN line. The traditional form has two headers and an empty line next, so
    // its body starts at index 4; PKCS#8 has none and starts at 1. Base64 contains no colon, so a
    // line with one is a header.
    int body = 1;
    while (body < lines.size() && (lines[body].contains(':') || lines[body].isEmpty()))
        ++body;
    // `to` is not included: 3 and 6 take out three lines. A full line is 64 characters, or 48
    // bytes, so the rest is still valid Base64 and only the key inside it is incomplete.
    lines.remove(body + from, to - from);
    return lines.join('\n');
}

// Opening for writing empties an existing file, so the loops below can use one name again and
// again. The file is closed when the function returns.
QString written(const QTemporaryDir& dir, const char* name, const QByteArray& bytes)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

}  // namespace

// The client's own certificate is the one its key belongs to, wherever it stands among the certificates of
// the file (a CA first, as a bundle pasted before the certificate is), and the key the one that belongs to a
// certificate, wherever it stands among the keys; the other certificates go as the chain. Before, the first
// certificate and the first key that could be read were taken, and a file in any other order was refused as
// "A chave privada não corresponde ao certificado".
TEST(HttpClient, TheCertificateIsTheOneItsKeyBelongsToWhereverItStands)
{
    QTemporaryDir dir;
    // Names the PEM identity here and in the table. Inside the loop a Client of the same name
    // hides it.
    const loopback::Pem& client = pki().clientPem;
    struct Caso {
        const char* nome;
        QByteArray certificado;
        QByteArray chave;  // empty: beside the certificates
    } casos[] = {
        {"CA, key, certificate", pki().caPem + client.key + client.certificate, {}},
        {"CA, certificate, key", pki().caPem + client.certificate + client.key, {}},
        {"another key, the certificate, its key", pki().server.key + client.certificate + client.key, {}},
        {"CA then certificate, the key apart", pki().caPem + client.certificate, client.key},
        {"another CA's certificates around it, the key apart",
         pki().otherServer.certificate + client.certificate + pki().otherCaPem, client.key},
        {"CA, key, certificate, with CR LF line ends",
         QByteArray(pki().caPem + client.key + client.certificate).replace("\n", "\r\n"), {}},
        {"key then certificate after a byte-order mark", "\xEF\xBB\xBF" + client.key + client.certificate, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString certificado = written(dir, "cert.pem", c.certificado);
        // Written even when empty, but given to the client only when the case has a separate key;
        // otherwise the empty file would be an error of its own.
        const QString chave = written(dir, "key.pem", c.chave);
        LoopbackBank bank({{200, "OK", {}, "ok"}});
        Client client;
        trustTestCa(client);
        client.setCertificateFile(certificado);
        if (!c.chave.isEmpty())
            client.setPrivateKeyFile(chave);
        ASSERT_TRUE(client.method("GET", bank.url("/loc"))) << client.lastError().toStdString();
        ASSERT_EQ(bank.requests().size(), 1u);
        // The name proves that the right certificate was chosen: a CA's or the server's would have
        // another subject.
        EXPECT_EQ(bank.requests()[0].clientSubject, "CN=cliente-pem");
    }
    // A key that belongs to none of them still says so, naming both files.
    const QString certificado = written(dir, "cert.pem", pki().caPem + client.certificate);
    // The server's key matches neither the test CA's certificate nor the client's, so the search
    // through the file ends without a pair.
    const QString chave = written(dir, "key.pem", pki().server.key);
    LoopbackBank bank({{200, "OK", {}, "ok"}});
    // Has another name because `client` means the PEM identity in this scope.
    Client outro;
    trustTestCa(outro);
    outro.setCertificateFile(certificado);
    outro.setPrivateKeyFile(chave);
    EXPECT_FALSE(outro.method("GET", bank.url("/loc")));
    EXPECT_TRUE(outro.lastError().startsWith(
        QStringLiteral("A chave privada no arquivo da chave privada \"%1\" não corresponde ao certificado no arquivo do "
                       "certificado \"%2\"")
            .arg(chave, certificado)))
        << outro.lastError().toStdString();
    EXPECT_EQ(bank.connections(), 0);
}

// A password-protected key cut short (lines lost in a copy) is told as damaged whatever password is given: the
// password is blamed only where it is what fails, and is asked for where none was given. Before, a cut key read
// with its right password said "senha incorreta".
TEST(HttpClient, ADamagedProtectedKeyIsNotBlamedOnThePassword)
{
    QTemporaryDir dir;
    // The two encrypted forms fail differently when damaged, so both are cut: PKCS#8 wraps the
    // encrypted key in a structure with lengths of its own, while the traditional form is bare
    // ciphertext after its headers.
    const QByteArray pkcs8 = pki().clientEncryptedKeyPem;
    const QByteArray tradicional = traditionallyEncryptedKey();
    const QString certo = QString::fromLatin1(TestPki::keyPassword);
    // Different from the real one, so a whole key opened with it fails because of the password
    // alone.
    const QString errado = QStringLiteral("Errada-Chave#0097");
    struct Caso {
        const char* nome;
        QByteArray chave;
        QString senha;
        // The path is put in when the case runs, as the file is only written then.
        QString texto;  // the message's start, %1 the key file
        bool culpaSenha;
    } casos[] = {
        {"PKCS#8 cut, its password", withoutLines(pkcs8, 3, 6), certo,
         QStringLiteral("Não foi possível ler a chave privada no arquivo da chave privada \"%1\": a chave protegida por "
                        "senha está danificada ou incompleta"),
         false},
        {"PKCS#8 cut, a wrong password", withoutLines(pkcs8, 3, 6), errado,
         QStringLiteral("Não foi possível ler a chave privada no arquivo da chave privada \"%1\": a chave protegida por "
                        "senha está danificada ou incompleta"),
         false},
        {"traditional cut, its password", withoutLines(tradicional, 3, 6), certo,
         QStringLiteral("Não foi possível ler a chave privada no arquivo da chave privada \"%1\": a chave protegida por "
                        "senha está danificada ou incompleta"),
         false},
        {"PKCS#8 cut, no password", withoutLines(pkcs8, 3, 6), {},
         QStringLiteral("A chave privada no arquivo da chave privada \"%1\" é protegida por senha, e a senha não foi "
                        "informada"),
         true},
        {"PKCS#8 whole, a wrong password", pkcs8, errado,
         QStringLiteral("Não foi possível abrir a chave privada no arquivo da chave privada \"%1\": senha incorreta"), true},
        {"traditional whole, a wrong password", tradicional, errado,
         QStringLiteral("Não foi possível abrir a chave privada no arquivo da chave privada \"%1\": senha incorreta"), true},
    };
    // The traditional form whole, with its password, is read.
    {
        // Shows first that the key built by the helper is good and readable. Without this, the
        // failures of its cut form could come from the way it was made.
        LoopbackBank bank({{200, "OK", {}, "ok"}});
        Client client;
        trustTestCa(client);
        client.setCertificate(pki().clientPem.certificate);
        client.setPrivateKeyFile(written(dir, "tradicional.pem", tradicional));
        client.setKeyPassword(certo);
        ASSERT_TRUE(client.method("GET", bank.url("/loc"))) << client.lastError().toStdString();
        EXPECT_EQ(bank.requests()[0].clientSubject, "CN=cliente-pem");
    }
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString chave = written(dir, "chave.pem", c.chave);
        LoopbackBank bank({{200, "OK", {}, "ok"}});
        Client client;
        trustTestCa(client);
        client.setCertificate(pki().clientPem.certificate);
        client.setPrivateKeyFile(chave);
        if (!c.senha.isEmpty())
            client.setKeyPassword(c.senha);
        EXPECT_FALSE(client.method("GET", bank.url("/loc")));
        EXPECT_EQ(client.lastErrorCode(), 58);
        EXPECT_TRUE(client.lastError().startsWith(c.texto.arg(chave))) << client.lastError().toStdString();
        // "senha incorreta" is expected only where the password is at fault and one was given. For
        // the cut key without a password the flag is true but the password empty, so the words
        // must be absent there: that message asks for the password instead.
        EXPECT_EQ(client.lastError().contains(QLatin1String("senha incorreta")), c.culpaSenha && !c.senha.isEmpty());
        EXPECT_EQ(bank.connections(), 0);
    }
}

// A PFX that cannot be used names its file and says what is wrong: empty, not a PKCS#12 file, a password asked
// for and not given, a wrong one. Before, none named the file, an empty file said "(sem detalhe)" and a PFX
// opened without its password said "senha incorreta ou cifra não suportada".
TEST(HttpClient, AnUnusablePfxNamesItsFileAndWhatIsWrong)
{
    QTemporaryDir dir;
    const QString vazio = written(dir, "vazio.pfx", {});
    // The name ends in .pfx but the content is PEM, so the message has to come from what is in the
    // file. The right password is given, to leave no doubt about the cause.
    const QString pem = written(dir, "texto.pfx", pki().clientPem.certificate + pki().clientPem.key);
    const QString pfx = pki().pfxFile;
    struct Caso {
        const char* nome;
        // The path given to setPfxFile, which the expected message repeats.
        QString arquivo;
        QString senha;
        QString texto;
    } casos[] = {
        {"an empty file", vazio, QString::fromLatin1(TestPki::pfxPassword),
         QStringLiteral("O arquivo PFX \"%1\" está vazio").arg(vazio)},
        {"a PEM text", pem, QString::fromLatin1(TestPki::pfxPassword),
         QStringLiteral("O arquivo PFX \"%1\" não é um arquivo PKCS#12 válido").arg(pem)},
        {"no password given", pfx, {},
         QStringLiteral("O arquivo PFX \"%1\" é protegido por senha, e a senha não foi informada").arg(pfx)},
        {"a wrong password", pfx, QStringLiteral("Errada-Pfx#0097"),
         QStringLiteral("Não foi possível abrir o arquivo PFX \"%1\": senha incorreta").arg(pfx)},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        LoopbackBank bank({{200, "OK", {}, "ok"}});
        Client client;
        trustTestCa(client);
        client.setPfxFile(c.arquivo);
        // The case without a password leaves it unset, so the client has to tell "not given" from
        // "wrong".
        if (!c.senha.isEmpty())
            client.setKeyPassword(c.senha);
        EXPECT_FALSE(client.method("GET", bank.url("/loc")));
        EXPECT_EQ(client.lastErrorCode(), 58);
        EXPECT_TRUE(client.lastError().startsWith(c.texto)) << client.lastError().toStdString();
        // The wrong password must not be repeated in the message, whichever case is running.
        EXPECT_FALSE(client.lastError().contains(QLatin1String("Errada-Pfx#0097")));
        EXPECT_EQ(bank.connections(), 0);
    }
}

// A CA file that holds no certificate names the file and says so, before anything is sent. Before, it read
// "error importing CA certificate blob", with no file named.
TEST(HttpClient, ACaFileWithoutCertificatesSaysSo)
{
    QTemporaryDir dir;
    const QString vazio = written(dir, "vazio.pem", {});
    // A valid PEM file with a block of another kind: having a PEM block is not enough, it has to
    // be a certificate.
    const QString chave = written(dir, "chave.pem", pki().clientPem.key);
    const QString texto = written(dir, "texto.pem", "não é um certificado\n");
    // Half of the text keeps the BEGIN line and loses the END line, so there is no complete block
    // to read.
    const QString cortado = written(dir, "cortado.pem", pki().caPem.left(pki().caPem.size() / 2));
    const struct {
        QString arquivo;
        QString texto;
    } casos[] = {
        {vazio, QStringLiteral("O arquivo das autoridades certificadoras (CA) \"%1\" está vazio").arg(vazio)},
        {chave, QStringLiteral("Não há certificado no arquivo das autoridades certificadoras (CA) \"%1\"").arg(chave)},
        {texto, QStringLiteral("Não há certificado no arquivo das autoridades certificadoras (CA) \"%1\"").arg(texto)},
        {cortado, QStringLiteral("Não há certificado no arquivo das autoridades certificadoras (CA) \"%1\"").arg(cortado)},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.arquivo.toStdString());
        LoopbackBank bank({{200, "OK", {}, "ok"}});
        Client client;
        // trustTestCa is not used, as the CA file is the thing under test; only its time-out is
        // repeated.
        client.setTimeout(20000);
        client.setCaFile(c.arquivo);
        EXPECT_FALSE(client.method("GET", bank.url("/loc")));
        EXPECT_EQ(client.lastErrorCode(), 77);
        EXPECT_TRUE(client.lastError().startsWith(c.texto)) << client.lastError().toStdString();
        // The CA file is checked before connecting, so the fault is reported as one of the
        // configuration and not as a server that could not be verified.
        EXPECT_EQ(bank.connections(), 0);
    }
}
