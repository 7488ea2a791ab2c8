/*
 * Builds two separate certificate authorities, their server certificates and two client
 * identities, then encodes them as PEM, DER and PFX. The constructor does everything in one pass:
 * keys and certificates first, the encoded bytes next, and last the files, which are written from
 * those same bytes. OpenSSL objects live only during construction, so afterwards only the encoded
 * forms remain. Any step that fails throws, so a constructed object is complete.
 */
#include "loopback/TestPki.h"

#include <QFile>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstring>
#include <memory>
#include <stdexcept>

namespace zorla::loopback {

namespace {

// Takes the oldest entry from OpenSSL's error queue, or keeps "no detail" when the queue is empty.
[[noreturn]] void failed(const char* what)
{
    char text[256] = "no detail";
    if (const unsigned long e = ERR_get_error())
        ERR_error_string_n(e, text, sizeof text);
    throw std::runtime_error(std::string("test PKI: ") + what + ": " + text);
}

// Passes the pointer through unchanged, so an allocation can be checked in the expression that
// uses it; ownership does not move.
template <class T> T* check(T* value, const char* what)
{
    if (!value)
        failed(what);
    return value;
}

// Success is exactly 1. Calls that return a pointer or a length must be mapped to 1 or 0 first, as
// makeCertificate does for the dates and the signature.
void check(int ok, const char* what)
{
    if (ok != 1)
        failed(what);
}

struct KeyFree { void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); } };
struct CertFree { void operator()(X509* c) const { X509_free(c); } };
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

Key ecKey() { return Key(check(EVP_EC_gen("P-256"), "EC key")); }
Key rsaKey() { return Key(check(EVP_RSA_gen(2048), "RSA key")); }

// The certificate must already have its public key, since the key identifier "hash" is computed
// from it.
void addExtension(X509* cert, X509* issuer, int nid, const char* value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = check(X509V3_EXT_conf_nid(nullptr, &ctx, nid, value), "extension");
    check(X509_add_ext(cert, ext, -1), "add extension");
    // X509_add_ext stores a copy, so the extension made here still has to be freed.
    X509_EXTENSION_free(ext);
}

enum class Kind { Ca, Server, Client };

// A certificate valid from an hour ago for thirty days, signed by the issuer (itself when none).
Cert makeCertificate(EVP_PKEY* key, const char* commonName, Kind kind, X509* issuer, EVP_PKEY* issuerKey,
                     const char* altNames, long serial)
{
    // Held by the smart pointer from the start, so a failed check further down frees it.
    Cert cert(check(X509_new(), "certificate"));
    X509* x = cert.get();
    // The encoded version counts from zero: 2 means X.509 v3, which extensions require.
    check(X509_set_version(x, 2), "version");
    check(ASN1_INTEGER_set(X509_get_serialNumber(x), serial), "serial");
    // The hour in the past lets a clock that is slightly behind still accept the certificate.
    check(X509_gmtime_adj(X509_getm_notBefore(x), -3600) ? 1 : 0, "not before");
    check(X509_gmtime_adj(X509_getm_notAfter(x), 30L * 24 * 3600) ? 1 : 0, "not after");
    check(X509_set_pubkey(x, key), "public key");
    X509_NAME* name = X509_get_subject_name(x);
    check(X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(commonName),
                                     -1, -1, 0),
          "common name");
    // For a self-signed certificate the signer is the certificate itself, so its subject name must
    // be set before the issuer name is copied from it.
    X509* signer = issuer ? issuer : x;
    check(X509_set_issuer_name(x, X509_get_subject_name(signer)), "issuer");
    // Must come before the authority identifier: "keyid:always" reads the signer's subject key
    // identifier, and a self-signed certificate is its own signer.
    addExtension(x, signer, NID_subject_key_identifier, "hash");
    addExtension(x, signer, NID_authority_key_identifier, "keyid:always");
    switch (kind) {
    case Kind::Ca:
        addExtension(x, signer, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(x, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
        break;
    case Kind::Server:
        addExtension(x, signer, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(x, signer, NID_key_usage, "critical,digitalSignature,keyEncipherment");
        addExtension(x, signer, NID_ext_key_usage, "serverAuth");
        // Only this kind reads altNames, which must not be null here; the other kinds are called
        // with nullptr.
        addExtension(x, signer, NID_subject_alt_name, altNames);
        break;
    case Kind::Client:
        addExtension(x, signer, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(x, signer, NID_key_usage, "critical,digitalSignature,keyEncipherment");
        addExtension(x, signer, NID_ext_key_usage, "clientAuth");
        break;
    }
    // Signing comes last because the signature covers every field and extension above. X509_sign
    // returns the signature's length, hence the comparison with 0. The issuer and issuerKey must
    // be given together or both left null, or the named issuer and the signing key would not
    // match.
    check(X509_sign(x, issuerKey ? issuerKey : key, EVP_sha256()) > 0 ? 1 : 0, "sign");
    return cert;
}

// Takes over the BIO and frees it. The bytes are copied first, because the data pointer refers to
// memory inside the BIO.
QByteArray drain(BIO* bio)
{
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    QByteArray bytes(data, size);
    BIO_free(bio);
    return bytes;
}

BIO* memory() { return check(BIO_new(BIO_s_mem()), "memory BIO"); }

QByteArray certificatePem(X509* cert)
{
    BIO* bio = memory();
    check(PEM_write_bio_X509(bio, cert), "certificate PEM");
    return drain(bio);
}

QByteArray certificateDer(X509* cert)
{
    BIO* bio = memory();
    check(i2d_X509_bio(bio, cert), "certificate DER");
    return drain(bio);
}

// PKCS#8, encrypted with AES-256 when a password is given.
QByteArray keyPem(EVP_PKEY* key, const char* password = nullptr)
{
    BIO* bio = memory();
    // A null cipher writes the key unencrypted. The password length is passed explicitly, so
    // OpenSSL does not prompt for one.
    check(PEM_write_bio_PKCS8PrivateKey(bio, key, password ? EVP_aes_256_cbc() : nullptr, password,
                                        password ? int(strlen(password)) : 0, nullptr, nullptr),
          "key PEM");
    return drain(bio);
}

QByteArray keyDer(EVP_PKEY* key, const char* password = nullptr)
{
    BIO* bio = memory();
    check(i2d_PKCS8PrivateKey_bio(bio, key, password ? EVP_aes_256_cbc() : nullptr, password,
                                  password ? int(strlen(password)) : 0, nullptr, nullptr),
          "key DER");
    return drain(bio);
}

// Takes over p12 and frees it before the result is checked, so a failed encoding does not leak it.
QByteArray pkcs12Der(PKCS12* p12)
{
    BIO* bio = memory();
    const int ok = i2d_PKCS12_bio(bio, p12);
    PKCS12_free(p12);
    check(ok, "PFX DER");
    return drain(bio);
}

QByteArray modernPfx(EVP_PKEY* key, X509* cert, X509* ca)
{
    STACK_OF(X509)* chain = check(sk_X509_new_null(), "chain");
    // The stack only borrows the CA: the push adds no reference, and sk_X509_free below releases
    // the stack but not the certificate.
    sk_X509_push(chain, ca);
    // The zeros select OpenSSL's default algorithms and iteration counts.
    PKCS12* p12 = PKCS12_create(TestPki::pfxPassword, "cliente-pfx", key, cert, chain, 0, 0, 0, 0, 0);
    sk_X509_free(chain);
    return pkcs12Der(check(p12, "modern PFX"));
}

// Made in a library context of its own with the legacy provider, so that the process's default context
// stays as the client under test finds it.
QByteArray makeLegacyPfx(EVP_PKEY* key, X509* cert)
{
    OSSL_LIB_CTX* ctx = check(OSSL_LIB_CTX_new(), "library context");
    // Loading a provider explicitly turns off the automatic fallback to the default one, so both
    // are loaded by name.
    OSSL_PROVIDER* base = OSSL_PROVIDER_load(ctx, "default");
    OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(ctx, "legacy");
    // The key is encrypted with 3DES and the certificate with 40-bit RC2. No CA is included,
    // unlike in the modern PFX.
    PKCS12* p12 = legacy ? PKCS12_create_ex(TestPki::pfxPassword, "cliente-pfx", key, cert, nullptr,
                                            NID_pbe_WithSHA1And3_Key_TripleDES_CBC,
                                            NID_pbe_WithSHA1And40BitRC2_CBC, PKCS12_DEFAULT_ITER, 1, 0, ctx,
                                            nullptr)
                         : nullptr;
    // Stays empty when the PFX cannot be created or encoded, which delays the exception until the
    // providers and the context have been released.
    QByteArray bytes;
    if (p12) {
        BIO* bio = memory();
        const int ok = i2d_PKCS12_bio(bio, p12);
        PKCS12_free(p12);
        if (ok == 1)
            bytes = drain(bio);
        else
            BIO_free(bio);
    }
    // The providers belong to the context, so they are unloaded before it is freed.
    if (legacy)
        OSSL_PROVIDER_unload(legacy);
    if (base)
        OSSL_PROVIDER_unload(base);
    OSSL_LIB_CTX_free(ctx);
    if (bytes.isEmpty())
        failed("legacy PFX");
    return bytes;
}

QString writeFile(const QTemporaryDir& dir, const char* name, const QByteArray& bytes)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile file(path);
    // A short write counts as a failure too, so a truncated file is not handed to a test.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("test PKI: cannot write " + path.toStdString());
    return path;
}

}  // namespace

const TestPki& TestPki::shared()
{
    // Initialisation of a local static is thread-safe, so concurrent first callers wait for one
    // construction. If the constructor throws, the next call tries again.
    static const TestPki pki;
    return pki;
}

TestPki::TestPki()
{
    if (!dir_.isValid())
        throw std::runtime_error("test PKI: no temporary folder");

    const Key caKey = ecKey();
    const Cert ca = makeCertificate(caKey.get(), "Banco de Teste Loopback CA", Kind::Ca, nullptr, nullptr, nullptr, 1);
    const Key serverKey = ecKey();
    // Both addresses and the host name are listed, so one certificate serves a bank on either
    // address.
    const Cert serverCert = makeCertificate(serverKey.get(), "localhost", Kind::Server, ca.get(), caKey.get(),
                                            "IP:127.0.0.1,IP:127.0.0.2,DNS:localhost", 2);
    const Key aKey = rsaKey();
    const Cert aCert = makeCertificate(aKey.get(), "cliente-pem", Kind::Client, ca.get(), caKey.get(), nullptr, 3);
    const Key bKey = rsaKey();
    const Cert bCert = makeCertificate(bKey.get(), "cliente-pfx", Kind::Client, ca.get(), caKey.get(), nullptr, 4);
    const Key otherCaKey = ecKey();
    // Signed by its own key and not by the first CA, so trusting caPem does not extend to
    // otherServer.
    const Cert otherCa = makeCertificate(otherCaKey.get(), "Outra CA Loopback", Kind::Ca, nullptr, nullptr, nullptr, 5);
    const Key otherServerKey = ecKey();
    const Cert otherServerCert = makeCertificate(otherServerKey.get(), "127.0.0.2", Kind::Server, otherCa.get(),
                                                 otherCaKey.get(), "IP:127.0.0.2", 6);

    caPem = certificatePem(ca.get());
    caDer = certificateDer(ca.get());
    server = {certificatePem(serverCert.get()), keyPem(serverKey.get())};
    clientPem = {certificatePem(aCert.get()), keyPem(aKey.get())};
    clientCertificateDer = certificateDer(aCert.get());
    clientKeyDer = keyDer(aKey.get());
    clientEncryptedKeyPem = keyPem(aKey.get(), keyPassword);
    clientEncryptedKeyDer = keyDer(aKey.get(), keyPassword);
    // Both PFX files carry the same key and certificate, so tests can compare the formats with the
    // identity unchanged.
    pfx = modernPfx(bKey.get(), bCert.get(), ca.get());
    legacyPfx = makeLegacyPfx(bKey.get(), bCert.get());
    otherCaPem = certificatePem(otherCa.get());
    otherServer = {certificatePem(otherServerCert.get()), keyPem(otherServerKey.get())};

    caFile = writeFile(dir_, "ca.pem", caPem);
    clientCertificateFile = writeFile(dir_, "cliente-pem.crt", clientPem.certificate);
    clientKeyFile = writeFile(dir_, "cliente-pem.key", clientPem.key);
    clientEncryptedKeyFile = writeFile(dir_, "cliente-pem-cifrada.key", clientEncryptedKeyPem);
    pfxFile = writeFile(dir_, "cliente-pfx.pfx", pfx);
    legacyPfxFile = writeFile(dir_, "cliente-pfx-legado.pfx", legacyPfx);
    otherCaFile = writeFile(dir_, "outra-ca.pem", otherCaPem);
}

}  // namespace zorla::loopback
