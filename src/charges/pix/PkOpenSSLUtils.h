#pragma once
// The OpenSSL work of a PIX provider's certificate request: it holds one private key (RSA or EC, PEM or DER,
// PKCS#1, PKCS#8 or SEC1, read without a password) and builds a certificate signing request (PKCS#10) signed
// with it. An encrypted key is refused: there is no password to give.
//
// Failures raise EPkPSPException with OpenSSL's reason (never the key); a key that cannot be read says why, naming
// its file: empty, no PRIVATE KEY block, protected by a password, or no key at all. The key is freed, and its
// text wiped, with the object or when another key is loaded.

#include <QByteArray>
#include <QObject>
#include <QString>

struct evp_pkey_st;  // OpenSSL's EVP_PKEY

namespace zorla {

class TPkOpenSSLUtils : public QObject {
public:
    explicit TPkOpenSSLUtils(QObject* owner = nullptr);
    ~TPkOpenSSLUtils() override;

    // Loads the key from a file or from its content (PEM text or DER bytes); the former key is kept when
    // loading fails. The file is read as platform/files reads every named file (a FIFO, a device or a file past
    // a key's size limit refused at once, the message naming the file).
    void LoadPrivateKeyFromFile(const QString& arquivo);
    void LoadPrivateKeyFromString(const QByteArray& conteudo);
    bool PrivateKeyIsLoaded() const;
    // The held key as PKCS#8 PEM text (a secret: the caller wipes it); empty without a key.
    QByteArray PrivateKeyAsString() const;

    // A PEM certificate request ("-----BEGIN CERTIFICATE REQUEST-----") for the held key's public key, with
    // the subject CN, O, OU, L, ST, C in that order (UTF-8 strings; the e-mail address only when not empty),
    // signed with SHA-512. Raises EPkPSPException without a key.
    QByteArray CreateCertificateSignRequest(const QString& CN, const QString& O, const QString& OU, const QString& L,
                                            const QString& ST, const QString& C, const QString& EMail = {}) const;

private:
    void usar(::evp_pkey_st* chave);
    ::evp_pkey_st* chave_ = nullptr;
};

}  // namespace zorla
