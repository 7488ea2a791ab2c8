#pragma once
// The loopback bank's certificates, made in memory with OpenSSL when first asked for (nothing committed,
// nothing fetched) and written into a temporary folder that lives as long as they do:
// - the test CA and its server certificate for IP 127.0.0.1, IP 127.0.0.2 and "localhost";
// - client identity A, CN "cliente-pem": PEM and DER certificate and key, and the key as encrypted PKCS#8
//   (PEM and DER) under keyPassword;
// - client identity B, CN "cliente-pfx": a PFX with modern ciphers and a legacy one (RC2-40 and 3DES), both
//   under pfxPassword;
// - a second CA, which the clients do not trust, with a server certificate of its own for IP 127.0.0.2 only.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace zorla::loopback {

struct Pem {
    QByteArray certificate;  // PEM
    QByteArray key;          // PEM, PKCS#8, unencrypted
};

class TestPki {
public:
    static constexpr const char* keyPassword = "Chave-Cliente#8813";
    static constexpr const char* pfxPassword = "Pfx-Cliente#4471";

    // Made once per process.
    static const TestPki& shared();

    TestPki();
    TestPki(const TestPki&) = delete;
    TestPki& operator=(const TestPki&) = delete;

    QByteArray caPem;
    QByteArray caDer;
    QString caFile;  // PEM
    Pem server;

    Pem clientPem;  // identity A
    QByteArray clientCertificateDer;
    QByteArray clientKeyDer;
    QByteArray clientEncryptedKeyPem;  // PKCS#8 under keyPassword
    QByteArray clientEncryptedKeyDer;
    QString clientCertificateFile;  // PEM
    QString clientKeyFile;          // PEM
    QString clientEncryptedKeyFile; // PEM, PKCS#8 under keyPassword

    QByteArray pfx;  // identity B
    QString pfxFile;
    QByteArray legacyPfx;  // identity B, RC2-40 and 3DES
    QString legacyPfxFile;

    QByteArray otherCaPem;
    QString otherCaFile;
    Pem otherServer;

    // A file in the PKI's folder (for tests that need one more).
    QString path(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};

}  // namespace zorla::loopback
