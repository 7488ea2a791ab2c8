#include "platform/http/Client.h"

#include "platform/files/ReadFile.h"

#include <QList>
#include <QUrl>

#include <curl/curl.h>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/decoder.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/proverr.h>
#include <openssl/provider.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace zorla::http {

static_assert(Client::BodyTooLargeError == CURLE_FILESIZE_EXCEEDED);

namespace {

void wipe(std::string& secret)
{
    if (!secret.empty())
        OPENSSL_cleanse(secret.data(), secret.size());
    secret.clear();
}

// Wipes the bytes only when this object alone holds them: a shared buffer belongs to its other holders too.
void wipe(QByteArray& secret)
{
    if (!secret.isEmpty() && secret.isDetached())
        OPENSSL_cleanse(secret.data(), size_t(secret.size()));
    secret = QByteArray();
}

std::string secretFrom(const QString& text)
{
    QByteArray utf8 = text.toUtf8();
    std::string secret(utf8.constData(), size_t(utf8.size()));
    wipe(utf8);
    return secret;
}

void initialiseCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// PFX files exported by older tools protect their contents with RC2-40 or 3DES, which OpenSSL 3 keeps in
// its "legacy" provider. Loading a provider explicitly stops the automatic loading of the default one, so
// both are loaded.
void loadLegacyProvider()
{
    static std::once_flag once;
    static OSSL_PROVIDER* base = nullptr;
    static OSSL_PROVIDER* legacy = nullptr;
    std::call_once(once, [] {
        base = OSSL_PROVIDER_load(nullptr, "default");
        legacy = OSSL_PROVIDER_load(nullptr, "legacy");
        // Unloaded before OpenSSL's own clean-up at exit (registered earlier, so run later), which
        // otherwise may leave the legacy provider's child context behind.
        std::atexit([] {
            if (legacy)
                OSSL_PROVIDER_unload(legacy);
            if (base)
                OSSL_PROVIDER_unload(base);
        });
    });
}

// OpenSSL's reasons for the last failure, oldest first; they never hold a password or key.
QString opensslErrors()
{
    QStringList reasons;
    while (const unsigned long e = ERR_get_error()) {
        char text[256];
        ERR_error_string_n(e, text, sizeof text);
        const QString reason = QString::fromLatin1(text);
        if (!reasons.contains(reason))
            reasons << reason;
    }
    return reasons.isEmpty() ? QStringLiteral("sem detalhe") : reasons.join(QStringLiteral("; "));
}

int noPassword(char*, int, int, void*) { return 0; }

bool isPem(const QByteArray& bytes) { return bytes.contains("-----BEGIN"); }

bool isToken(const QByteArray& verb)
{
    if (verb.isEmpty())
        return false;
    for (const char c : verb)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            return false;
    return true;
}

struct SList {
    curl_slist* list = nullptr;
    void append(const QByteArray& line)
    {
        if (curl_slist* grown = curl_slist_append(list, line.constData()))
            list = grown;
        else
            throw std::bad_alloc();
    }
    ~SList()
    {
        // Header lines carry tokens and proxy credentials.
        for (curl_slist* l = list; l; l = l->next)
            OPENSSL_cleanse(l->data, strlen(l->data));
        curl_slist_free_all(list);
    }
};

}  // namespace

struct Client::Curl {
    CURL* handle = nullptr;
    char error[CURL_ERROR_SIZE] = {};
    Curl()
    {
        initialiseCurl();
        handle = curl_easy_init();
        if (!handle)
            throw std::bad_alloc();
    }
    ~Curl() { curl_easy_cleanup(handle); }
};

// The client's TLS identity for one request, read from the material before the connection opens.
struct Client::Identity {
    X509* certificate = nullptr;
    EVP_PKEY* key = nullptr;
    STACK_OF(X509)* chain = nullptr;
    Identity() = default;
    Identity(const Identity&) = delete;
    Identity& operator=(const Identity&) = delete;
    ~Identity()
    {
        X509_free(certificate);
        EVP_PKEY_free(key);
        sk_X509_pop_free(chain, X509_free);
    }
};

namespace {

// The body as it arrives, up to the limit; the buffer never grows past the limit either.
struct BodySink {
    QByteArray* body;
    qsizetype limit;
    bool tooLarge = false;
};

size_t onBody(char* data, size_t size, size_t count, void* user)
{
    auto* sink = static_cast<BodySink*>(user);
    const qsizetype n = qsizetype(size * count);
    QByteArray& body = *sink->body;
    if (n > sink->limit - body.size()) {
        sink->tooLarge = true;
        return 0;  // ends the transfer (CURLE_WRITE_ERROR)
    }
    if (body.size() + n > body.capacity())
        body.reserve(qMin(sink->limit, qMax(body.size() + n, 2 * body.capacity())));
    body.append(data, n);
    return size * count;
}

struct ResponseHead {
    QString reason;
    QStringList lines;
    bool started = false;  // a status line came
    bool ended = false;    // the blank line after the last header line came
};

size_t onHeader(char* data, size_t size, size_t count, void* user)
{
    auto* head = static_cast<ResponseHead*>(user);
    QByteArray line(data, qsizetype(size * count));
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    if (line.startsWith("HTTP/")) {
        // A new status line (after an interim 1xx answer, say) starts the head afresh.
        head->lines.clear();
        head->started = true;
        head->ended = false;
        const QList<QByteArray> parts = line.split(' ');
        head->reason = parts.size() > 2 ? QString::fromLatin1(line.mid(parts[0].size() + parts[1].size() + 2))
                                        : QString();
    } else if (!line.isEmpty()) {
        head->lines << QString::fromLatin1(line);
    } else {
        head->ended = true;
    }
    return size * count;
}

CURLcode onSslContext(CURL*, void* context, void* user)
{
    auto* ctx = static_cast<SSL_CTX*>(context);
    const auto* identity = static_cast<const Client::Identity*>(user);
    if (SSL_CTX_use_certificate(ctx, identity->certificate) != 1 || SSL_CTX_use_PrivateKey(ctx, identity->key) != 1)
        return CURLE_SSL_CERTPROBLEM;
    for (int i = 0; identity->chain && i < sk_X509_num(identity->chain); ++i)
        if (SSL_CTX_add1_chain_cert(ctx, sk_X509_value(identity->chain, i)) != 1)
            return CURLE_SSL_CERTPROBLEM;
    return CURLE_OK;
}

// The PEM blocks of a text, each from its "-----BEGIN <label>-----" line to its "-----END <label>-----" line
// (the headers of a traditionally encrypted key included), with their labels.
struct PemBlock {
    QByteArray label;
    QByteArray text;
};

QList<PemBlock> pemBlocks(const QByteArray& bytes)
{
    QList<PemBlock> blocks;
    static const QByteArray begin = "-----BEGIN ";
    static const QByteArray dashes = "-----";
    // Blocks do not nest: a block's END line comes before the next BEGIN line, or it has none. Each stretch of
    // the text between two BEGIN lines is looked through once, so a text of unclosed blocks takes no longer
    // than one of closed ones.
    qsizetype at = bytes.indexOf(begin);
    while (at >= 0) {
        const qsizetype next = bytes.indexOf(begin, at + begin.size());
        const QByteArrayView stretch = QByteArrayView(bytes).sliced(at, (next < 0 ? bytes.size() : next) - at);
        const qsizetype labelEnd = stretch.indexOf(dashes, begin.size());
        const qsizetype lineEnd = stretch.indexOf('\n');
        if (labelEnd >= 0 && (lineEnd < 0 || labelEnd < lineEnd)) {
            const QByteArray label = stretch.sliced(begin.size(), labelEnd - begin.size()).toByteArray();
            const QByteArray end = "-----END " + label + dashes;
            const qsizetype endAt = stretch.indexOf(end, labelEnd);
            if (endAt >= 0)
                blocks.append({label, stretch.first(endAt + end.size()).toByteArray() + '\n'});
        }
        at = next;
    }
    return blocks;
}

bool isKeyLabel(const QByteArray& label)
{
    return label.endsWith("PRIVATE KEY");
}

// The certificates of a PEM text in their order (blocks of other kinds skipped), or the one of DER bytes.
QList<X509*> readCertificates(const QByteArray& bytes)
{
    QList<X509*> certificates;
    if (isPem(bytes)) {
        for (const PemBlock& block : pemBlocks(bytes)) {
            if (block.label != "CERTIFICATE" && block.label != "X509 CERTIFICATE")
                continue;
            BIO* bio = BIO_new_mem_buf(block.text.constData(), int(block.text.size()));
            X509* certificate = bio ? PEM_read_bio_X509(bio, nullptr, noPassword, nullptr) : nullptr;
            BIO_free(bio);
            if (!certificate) {
                // A certificate block that cannot be read is told, rather than left out of the chain.
                for (X509* c : certificates)
                    X509_free(c);
                return {};
            }
            certificates.append(certificate);
        }
    } else {
        const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
        if (X509* certificate = d2i_X509(nullptr, &data, long(bytes.size())))
            certificates.append(certificate);
    }
    return certificates;
}

// A private key in PEM or DER, traditional or PKCS#8, encrypted or not.
EVP_PKEY* decodePrivateKey(const QByteArray& bytes, const std::string& password)
{
    EVP_PKEY* key = nullptr;
    OSSL_DECODER_CTX* decoder =
        OSSL_DECODER_CTX_new_for_pkey(&key, nullptr, nullptr, nullptr, EVP_PKEY_KEYPAIR, nullptr, nullptr);
    if (!decoder)
        return nullptr;
    // Always a passphrase, even an empty one: without it OpenSSL could ask on the terminal.
    OSSL_DECODER_CTX_set_passphrase(decoder, reinterpret_cast<const unsigned char*>(password.data()),
                                    password.size());
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    size_t length = size_t(bytes.size());
    if (OSSL_DECODER_from_data(decoder, &data, &length) != 1) {
        EVP_PKEY_free(key);
        key = nullptr;
    }
    OSSL_DECODER_CTX_free(decoder);
    return key;
}

// What became of reading a private key: read; no key at all; a protected key whose password was not given or
// does not open it; a protected key whose sealed form is itself broken (cut, altered), which no password opens;
// anything else that is no key.
enum class KeyRead { Read, NoKey, Encrypted, Damaged, Unreadable };

// Whether OpenSSL's queue, emptied here, holds a decryption that failed at its end (the padding of the last block
// wrong): what a wrong password gives, where a sealed key that was cut or altered fails before or after the
// decryption instead. Its reasons, as opensslErrors() gives them, go to detail.
bool failedDecryption(QString& detail)
{
    bool failed = false;
    unsigned long e = 0;
    QStringList reasons;
    while ((e = ERR_get_error()) != 0) {
        const int lib = ERR_GET_LIB(e);
        const int reason = ERR_GET_REASON(e);
        failed = failed || (lib == ERR_LIB_PROV && reason == PROV_R_BAD_DECRYPT)
                 || (lib == ERR_LIB_EVP && reason == EVP_R_BAD_DECRYPT) || (lib == ERR_LIB_PEM && reason == PEM_R_BAD_DECRYPT)
                 || (lib == ERR_LIB_PKCS12 && reason == PKCS12_R_PKCS12_CIPHERFINAL_ERROR);
        char text[256];
        ERR_error_string_n(e, text, sizeof text);
        if (!reasons.contains(QString::fromLatin1(text)))
            reasons << QString::fromLatin1(text);
    }
    detail = reasons.isEmpty() ? QStringLiteral("sem detalhe") : reasons.join(QStringLiteral("; "));
    return failed;
}

// Why a key that could not be read failed: an encrypted one is blamed on its password only when none was given
// or its decryption failed as a wrong password makes it fail.
KeyRead whyUnread(bool encrypted, const std::string& password, QString& detail)
{
    const bool decryption = failedDecryption(detail);
    if (!encrypted)
        return KeyRead::Unreadable;
    return password.empty() || decryption ? KeyRead::Encrypted : KeyRead::Damaged;
}

// The private keys of a PEM text, wherever they stand among its blocks (a certificate before them, as `openssl
// pkcs12 -nodes` writes them, or after), in their order, or the key of DER bytes. When none can be read, the
// answer says why for the first key that could not be read, OpenSSL's reasons in detail.
KeyRead readPrivateKeys(const QByteArray& bytes, const std::string& password, QList<EVP_PKEY*>& keys, QString& detail)
{
    ERR_clear_error();
    if (isPem(bytes)) {
        KeyRead why = KeyRead::NoKey;
        for (PemBlock& block : pemBlocks(bytes)) {
            if (!isKeyLabel(block.label))
                continue;
            if (EVP_PKEY* key = decodePrivateKey(block.text, password)) {
                keys.append(key);
            } else if (why == KeyRead::NoKey) {
                // PKCS#8's "ENCRYPTED PRIVATE KEY", or a traditional key's "Proc-Type: 4,ENCRYPTED" header.
                why = whyUnread(block.label.startsWith("ENCRYPTED") || block.text.contains("ENCRYPTED"), password, detail);
            }
            ERR_clear_error();
            OPENSSL_cleanse(block.text.data(), size_t(block.text.size()));
        }
        return keys.isEmpty() ? why : KeyRead::Read;
    }
    if (EVP_PKEY* key = decodePrivateKey(bytes, password)) {
        keys.append(key);
        return KeyRead::Read;
    }
    // A PKCS#8 EncryptedPrivateKeyInfo: a key, encrypted.
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    X509_SIG* sealed = d2i_X509_SIG(nullptr, &data, long(bytes.size()));
    X509_SIG_free(sealed);
    return whyUnread(sealed != nullptr, password, detail);
}

// Whether a PFX opens with the password: its integrity code checked as PKCS12_parse checks it (an empty
// password tried as none and as an empty one). A PFX without that code opens with any password.
bool pfxPasswordOpens(PKCS12* p12, const std::string& password)
{
    if (!PKCS12_mac_present(p12))
        return true;
    const bool opens = password.empty()
                           ? PKCS12_verify_mac(p12, nullptr, 0) == 1 || PKCS12_verify_mac(p12, "", 0) == 1
                           : PKCS12_verify_mac(p12, password.c_str(), int(password.size())) == 1;
    if (!opens)
        ERR_clear_error();
    return opens;
}

// How many certificates a PEM text of trusted CAs holds, read as libcurl reads them.
int caCertificateCount(const QByteArray& bytes)
{
    BIO* bio = BIO_new_mem_buf(bytes.constData(), int(bytes.size()));
    if (!bio)
        return 0;
    STACK_OF(X509_INFO)* infos = PEM_X509_INFO_read_bio(bio, nullptr, noPassword, nullptr);
    BIO_free(bio);
    int count = 0;
    for (int i = 0; infos && i < sk_X509_INFO_num(infos); ++i)
        if (sk_X509_INFO_value(infos, i)->x509)
            ++count;
    sk_X509_INFO_pop_free(infos, X509_INFO_free);
    ERR_clear_error();
    return count;
}

}  // namespace

Client::Client() : curl_(std::make_unique<Curl>()) {}

Client::~Client()
{
    clearTlsMaterial();
    wipe(proxyPass_);
}

void Client::clear()
{
    headers_.clear();
    document_.clear();
    mimeType_.clear();
    resultCode_ = 0;
    resultString_.clear();
    responseHeaders_.clear();
    responseBody_.clear();
    lastErrorCode_ = 0;
    lastError_.clear();
}

void Client::setProxy(const Proxy& proxy)
{
    wipe(proxyPass_);
    proxy_ = proxy;
    proxy_.pass.clear();
    proxyPass_ = secretFrom(proxy.pass);
}

void Client::setTimeout(int milliseconds)
{
    if (milliseconds <= 0)
        return;
    connectTimeout_ = milliseconds;
    totalTimeout_ = milliseconds;
}

void Client::setPfx(const QByteArray& content)
{
    wipe(pfx_);
    pfx_ = content;
}

void Client::setPrivateKey(const QByteArray& content)
{
    wipe(privateKey_);
    privateKey_ = content;
}

void Client::setKeyPassword(const QString& password)
{
    wipe(keyPassword_);
    keyPassword_ = secretFrom(password);
}

void Client::clearTlsMaterial()
{
    wipe(pfx_);
    wipe(privateKey_);
    wipe(keyPassword_);
    certificate_.clear();
    pfxFile_.clear();
    certificateFile_.clear();
    privateKeyFile_.clear();
}

void Client::setMaxBodySize(qsizetype bytes)
{
    if (bytes > 0)
        maxBodySize_ = bytes;
}

QString Client::tooLargeText(qsizetype limit)
{
    return QStringLiteral("Resposta do servidor grande demais (mais de %1 bytes)").arg(limit);
}

void Client::refuseTooLarge()
{
    responseBody_.clear();
    fail(BodyTooLargeError, tooLargeText(maxBodySize_));
}

bool Client::fail(int code, const QString& text)
{
    resultCode_ = 0;
    resultString_.clear();
    lastErrorCode_ = code;
    lastError_ = text;
    return false;
}

namespace {

// The bytes of a file named for the client's identity or the trusted CAs, read as platform/files reads every
// named file (a FIFO, a device or an oversized file refused at once); false with the reason in error.
bool readMaterial(const QString& path, files::Kind kind, QByteArray& bytes, QString& error)
{
    try {
        bytes = files::readFile(path, kind);
        return true;
    } catch (const files::ReadError& e) {
        error = e.message();
        return false;
    }
}

}  // namespace

bool Client::loadIdentity(Identity& identity)
{
    ERR_clear_error();
    QString error;
    if (!pfx_.isEmpty() || !pfxFile_.isEmpty()) {
        // How the messages name it: the file, or the content the caller gave.
        const bool pfxFromFile = pfx_.isEmpty();
        const QString pfxName = pfxFromFile ? QStringLiteral("o arquivo PFX \"%1\"").arg(pfxFile_) : QStringLiteral("o PFX");
        const QString PfxName = u'O' + pfxName.mid(1);
        QByteArray bytes = pfx_;
        if (pfxFromFile && !readMaterial(pfxFile_, files::Kind::Pfx, bytes, error))
            return fail(CURLE_SSL_CERTPROBLEM, error);
        if (bytes.isEmpty())
            return fail(CURLE_SSL_CERTPROBLEM, QStringLiteral("%1 está vazio").arg(PfxName));
        loadLegacyProvider();
        BIO* bio = BIO_new_mem_buf(bytes.constData(), int(bytes.size()));
        PKCS12* p12 = bio ? d2i_PKCS12_bio(bio, nullptr) : nullptr;
        BIO_free(bio);
        wipe(bytes);
        if (!p12)
            return fail(CURLE_SSL_CERTPROBLEM,
                        QStringLiteral("%1 não é um arquivo PKCS#12 válido (%2)").arg(PfxName, opensslErrors()));
        // The password is blamed only when the PFX's integrity code says it does not open it; a PFX that it
        // opens and that still cannot be read is damaged or uses a cipher this system does not have.
        if (!pfxPasswordOpens(p12, keyPassword_)) {
            PKCS12_free(p12);
            return fail(CURLE_SSL_CERTPROBLEM,
                        keyPassword_.empty()
                            ? QStringLiteral("%1 é protegido por senha, e a senha não foi informada").arg(PfxName)
                            : QStringLiteral("Não foi possível abrir %1: senha incorreta").arg(pfxName));
        }
        const bool parsed = PKCS12_parse(p12, keyPassword_.c_str(), &identity.key, &identity.certificate,
                                         &identity.chain) == 1;
        PKCS12_free(p12);
        if (!parsed)
            return fail(CURLE_SSL_CERTPROBLEM,
                        QStringLiteral("Não foi possível abrir %1: o conteúdo está danificado ou usa uma cifra não "
                                       "suportada (%2)")
                            .arg(pfxName, opensslErrors()));
        if (!identity.certificate || !identity.key)
            return fail(CURLE_SSL_CERTPROBLEM, QStringLiteral("%1 não traz certificado e chave privada").arg(PfxName));
        return true;
    }

    if (certificate_.isEmpty() && certificateFile_.isEmpty() && privateKey_.isEmpty() && privateKeyFile_.isEmpty())
        return true;

    // Where each part came from, as the messages name it: " no arquivo do certificado "<name>"", nothing for
    // content the caller gave.
    const bool certificateFromFile = certificate_.isEmpty() && !certificateFile_.isEmpty();
    const QString certificateSource =
        certificateFromFile ? QStringLiteral(" no arquivo do certificado \"%1\"").arg(certificateFile_) : QString();
    QByteArray certificateBytes = certificate_;
    if (certificateFromFile && !readMaterial(certificateFile_, files::Kind::Certificate, certificateBytes, error))
        return fail(CURLE_SSL_CERTPROBLEM, error);
    if (certificateBytes.isEmpty())
        return fail(CURLE_SSL_CERTPROBLEM,
                    certificateFromFile ? QStringLiteral("O arquivo do certificado \"%1\" está vazio").arg(certificateFile_)
                                        : QStringLiteral("A chave privada foi informada sem o certificado"));
    // The certificates, freed here unless they become the identity's.
    struct Certificates {
        QList<X509*> list;
        ~Certificates()
        {
            for (X509* c : list)
                X509_free(c);
        }
    } certificates{readCertificates(certificateBytes)};
    if (certificates.list.isEmpty()) {
        bool anyCertificate = !isPem(certificateBytes);
        for (const PemBlock& block : pemBlocks(certificateBytes))
            anyCertificate = anyCertificate || block.label == "CERTIFICATE" || block.label == "X509 CERTIFICATE";
        wipe(certificateBytes);
        if (!anyCertificate)
            return fail(CURLE_SSL_CERTPROBLEM,
                        QStringLiteral("Não há certificado%1: o texto PEM não tem um bloco CERTIFICATE").arg(certificateSource));
        return fail(CURLE_SSL_CERTPROBLEM, QStringLiteral("O certificado%1 não é um certificado X.509 em PEM ou DER (%2)")
                                               .arg(certificateSource, opensslErrors()));
    }

    const bool keyGiven = !privateKey_.isEmpty() || !privateKeyFile_.isEmpty();
    const bool keyFromFile = privateKey_.isEmpty() && !privateKeyFile_.isEmpty();
    QString keySource = keyFromFile ? QStringLiteral(" no arquivo da chave privada \"%1\"").arg(privateKeyFile_) : QString();
    QByteArray keyBytes = privateKey_;
    if (keyFromFile && !readMaterial(privateKeyFile_, files::Kind::PrivateKey, keyBytes, error)) {
        wipe(certificateBytes);
        return fail(CURLE_SSL_CERTPROBLEM, error);
    }
    if (keyFromFile && keyBytes.isEmpty()) {
        wipe(certificateBytes);
        return fail(CURLE_SSL_CERTPROBLEM, QStringLiteral("O arquivo da chave privada \"%1\" está vazio").arg(privateKeyFile_));
    }
    if (!keyGiven && isPem(certificateBytes)) {
        keyBytes = certificateBytes;  // a PEM file may carry the key beside the certificate, before or after it
        keySource = certificateFromFile ? certificateSource : QStringLiteral(" no texto do certificado");
    }
    wipe(certificateBytes);
    if (keyBytes.isEmpty())
        return fail(CURLE_SSL_CERTPROBLEM, QStringLiteral("O certificado foi informado sem a chave privada"));
    struct Keys {
        QList<EVP_PKEY*> list;
        ~Keys()
        {
            for (EVP_PKEY* k : list)
                EVP_PKEY_free(k);
        }
    } keys;
    QString detail;
    const KeyRead read = readPrivateKeys(keyBytes, keyPassword_, keys.list, detail);
    wipe(keyBytes);
    switch (read) {
    case KeyRead::Read:
        break;
    case KeyRead::NoKey:
        return fail(CURLE_SSL_CERTPROBLEM,
                    keyGiven ? QStringLiteral("Não há chave privada%1: o texto PEM não tem um bloco PRIVATE KEY").arg(keySource)
                             : QStringLiteral("O certificado foi informado sem a chave privada: não há chave%1, e nenhuma "
                                              "outra foi informada")
                                   .arg(keySource));
    case KeyRead::Encrypted:
        return fail(CURLE_SSL_CERTPROBLEM,
                    keyPassword_.empty()
                        ? QStringLiteral("A chave privada%1 é protegida por senha, e a senha não foi informada").arg(keySource)
                        : QStringLiteral("Não foi possível abrir a chave privada%1: senha incorreta (%2)")
                              .arg(keySource, detail));
    case KeyRead::Damaged:
        return fail(CURLE_SSL_CERTPROBLEM,
                    QStringLiteral("Não foi possível ler a chave privada%1: a chave protegida por senha está danificada ou "
                                   "incompleta (%2)")
                        .arg(keySource, detail));
    case KeyRead::Unreadable:
        return fail(CURLE_SSL_CERTPROBLEM,
                    QStringLiteral("Não foi possível ler a chave privada%1: não é uma chave privada em PEM ou DER que se "
                                   "possa ler (%2)")
                        .arg(keySource, detail));
    }
    // The client's certificate is the one the key belongs to, wherever it stands; the others are its chain, in
    // their order. Of several keys, the first that belongs to one of the certificates.
    ERR_clear_error();
    for (qsizetype k = 0; k < keys.list.size() && !identity.key; ++k)
        for (qsizetype c = 0; c < certificates.list.size(); ++c)
            if (X509_check_private_key(certificates.list[c], keys.list[k]) == 1) {
                identity.key = keys.list.takeAt(k);
                identity.certificate = certificates.list.takeAt(c);
                break;
            }
    if (!identity.key) {
        const QString why = opensslErrors();
        return fail(CURLE_SSL_CERTPROBLEM,
                    QStringLiteral("A chave privada%1 não corresponde ao certificado%2 (%3)")
                        .arg(keySource == certificateSource ? QString() : keySource, certificateSource, why));
    }
    ERR_clear_error();
    for (X509* c : std::as_const(certificates.list)) {
        if (!identity.chain)
            identity.chain = sk_X509_new_null();
        if (!identity.chain || !sk_X509_push(identity.chain, c))
            X509_free(c);
    }
    certificates.list.clear();
    return true;
}

bool Client::method(const QString& verb, const QString& url)
{
    resultCode_ = 0;
    resultString_.clear();
    responseHeaders_.clear();
    responseBody_.clear();
    lastErrorCode_ = 0;
    lastError_.clear();

    const QByteArray verbBytes = verb.toLatin1();
    if (!isToken(verbBytes) || verbBytes.size() != verb.size())
        return fail(CURLE_BAD_FUNCTION_ARGUMENT, QStringLiteral("Método HTTP inválido: %1").arg(verb));
    // libcurl itself is held to https as well; this check answers before any byte, with a clear text.
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0
        || parsed.host().isEmpty())
        return fail(CURLE_UNSUPPORTED_PROTOCOL,
                    QStringLiteral("Endereço recusado: somente endereços https válidos são aceitos"));
    for (qsizetype i = 0; i < headers_.size(); ++i) {
        const QString& line = headers_[i];
        if (line.contains(QChar('\r')) || line.contains(QChar('\n')) || line.contains(QChar(0)))
            return fail(CURLE_BAD_FUNCTION_ARGUMENT,
                        QStringLiteral("A linha %1 do cabeçalho tem uma quebra de linha").arg(i + 1));
    }

    int proxyPort = 0;
    if (!proxy_.host.isEmpty() && !proxy_.port.trimmed().isEmpty()) {
        bool ok = false;
        proxyPort = proxy_.port.trimmed().toInt(&ok);
        if (!ok || proxyPort < 1 || proxyPort > 65535)
            return fail(CURLE_BAD_FUNCTION_ARGUMENT, QStringLiteral("Porta do proxy inválida: %1").arg(proxy_.port));
    }

    Identity identity;
    if (!loadIdentity(identity))
        return false;
    // The trusted CAs, read here as every named file is, and handed to libcurl as they were read.
    QByteArray caCertificates;
    if (!caFile_.isEmpty()) {
        QString error;
        if (!readMaterial(caFile_, files::Kind::CaCertificates, caCertificates, error))
            return fail(CURLE_SSL_CACERT_BADFILE, error);
        // Told here with the file's name: libcurl would only say "error importing CA certificate blob".
        if (caCertificates.isEmpty())
            return fail(CURLE_SSL_CACERT_BADFILE,
                        QStringLiteral("O arquivo das autoridades certificadoras (CA) \"%1\" está vazio").arg(caFile_));
        if (caCertificateCount(caCertificates) == 0)
            return fail(CURLE_SSL_CACERT_BADFILE,
                        QStringLiteral("Não há certificado no arquivo das autoridades certificadoras (CA) \"%1\": o texto "
                                       "não tem um bloco CERTIFICATE em PEM que se possa ler")
                            .arg(caFile_));
    }

    const bool sendsBody = verbBytes != "GET" && verbBytes != "HEAD";
    SList requestLines;
    bool namesContentType = false;
    for (const QString& line : std::as_const(headers_)) {
        requestLines.append(line.toUtf8());
        if (line.startsWith(QLatin1String("content-type:"), Qt::CaseInsensitive))
            namesContentType = true;
    }
    // libcurl's own lines are switched off by naming them without a value.
    requestLines.append("Accept:");
    requestLines.append("Expect:");
    if (sendsBody && !namesContentType)
        requestLines.append(mimeType_.isEmpty() ? QByteArray("Content-Type:")
                                                : "Content-Type: " + mimeType_.toUtf8());

    SList proxyLines;
    if (!proxy_.host.isEmpty() && !proxy_.user.isEmpty()) {
        // Basic credentials built here rather than handed to libcurl, so that every copy can be wiped.
        std::string pair = proxy_.user.toUtf8().toStdString() + ':' + proxyPass_;
        std::string encoded(4 * ((pair.size() + 2) / 3) + 1, '\0');
        const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()),
                                           reinterpret_cast<const unsigned char*>(pair.data()), int(pair.size()));
        std::string line = "Proxy-Authorization: Basic " + encoded.substr(0, size_t(length));
        proxyLines.append(QByteArray(line.c_str()));
        wipe(pair);
        wipe(encoded);
        wipe(line);
    }

    CURL* h = curl_->handle;
    curl_easy_reset(h);
    curl_->error[0] = '\0';
    ResponseHead head;
    const QByteArray urlBytes = url.toUtf8();  // as the caller wrote it: its encoding is the caller's

    curl_easy_setopt(h, CURLOPT_URL, urlBytes.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_VERBOSE, 0L);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, curl_->error);
    curl_easy_setopt(h, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(h, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_SESSIONID_CACHE, 0L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_blob caBlob{caCertificates.data(), size_t(caCertificates.size()), CURL_BLOB_NOCOPY};
    if (!caFile_.isEmpty()) {
        curl_easy_setopt(h, CURLOPT_CAINFO_BLOB, &caBlob);  // in place of the system's bundle
        curl_easy_setopt(h, CURLOPT_CAPATH, nullptr);
    }
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(connectTimeout_));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, long(totalTimeout_));

    const QByteArray proxyHost = proxy_.host.toUtf8();
    curl_easy_setopt(h, CURLOPT_PROXY, proxyHost.constData());  // "" turns the proxy variables off
    if (!proxy_.host.isEmpty()) {
        curl_easy_setopt(h, CURLOPT_NOPROXY, "");  // and no_proxy may not bypass the caller's proxy
        curl_easy_setopt(h, CURLOPT_PROXYTYPE, long(CURLPROXY_HTTP));
        curl_easy_setopt(h, CURLOPT_HTTPPROXYTUNNEL, 1L);
        curl_easy_setopt(h, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
        curl_easy_setopt(h, CURLOPT_HEADEROPT, long(CURLHEADER_SEPARATE));
        if (proxyPort)
            curl_easy_setopt(h, CURLOPT_PROXYPORT, long(proxyPort));
        if (proxyLines.list)
            curl_easy_setopt(h, CURLOPT_PROXYHEADER, proxyLines.list);
    }

    if (!sendsBody) {
        if (verbBytes == "HEAD")
            curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
        else
            curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    } else {
        curl_easy_setopt(h, CURLOPT_POST, 1L);
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(document_.size()));
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, document_.constData());
        if (verbBytes != "POST")
            curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, verbBytes.constData());
    }
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, requestLines.list);
    BodySink sink{&responseBody_, maxBodySize_};
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(maxBodySize_));
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &head);
    if (identity.certificate) {
        curl_easy_setopt(h, CURLOPT_SSL_CTX_FUNCTION, onSslContext);
        curl_easy_setopt(h, CURLOPT_SSL_CTX_DATA, &identity);
    }

    const CURLcode rc = curl_easy_perform(h);
    long status = 0;
    if (rc == CURLE_OK)
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    const QString detail = curl_->error[0] ? QString::fromUtf8(curl_->error) : QString::fromUtf8(curl_easy_strerror(rc));
    // Nothing of this request (pointers to its buffers, the proxy's lines) stays in the handle.
    curl_easy_reset(h);

    responseHeaders_ = head.lines;
    if (sink.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
        responseBody_.clear();
        return fail(BodyTooLargeError, tooLargeText(maxBodySize_));
    }
    // libcurl refuses a header line past CURL_MAX_HTTP_HEADER as "out of memory": between the status line and
    // the head's end, that is what happened.
    if (rc == CURLE_OUT_OF_MEMORY && head.started && !head.ended)
        return fail(int(rc), QStringLiteral("Falha de transporte (libcurl %1): a resposta do servidor tem uma linha de "
                                            "cabeçalho longa demais (o limite é de %2 bytes)")
                                 .arg(int(rc))
                                 .arg(CURL_MAX_HTTP_HEADER));
    if (rc != CURLE_OK)
        return fail(int(rc), QStringLiteral("Falha de transporte (libcurl %1): %2").arg(int(rc)).arg(detail));
    resultCode_ = int(status);
    resultString_ = head.reason;
    return true;
}

}  // namespace zorla::http
