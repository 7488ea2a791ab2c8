#pragma once
// The client certificate and key given as content may be PEM text or DER bytes; the TLS layer takes them as
// DER. A text holding "BEGIN" and, after it, "END" is PEM: the Base64 lines between its first
// "-----BEGIN CERTIFICATE", "-----BEGIN RSA" or "-----BEGIN PRIVATE" line and the matching "-----END" line
// (the same label) are decoded to the DER bytes. Anything else is returned unchanged: DER bytes, a text of more
// than one block (a certificate with its key beside it or with its chain, which the TLS layer reads whole as
// PEM), a PEM text without such a block (an EC or an encrypted PKCS#8 key, which the TLS layer reads as PEM itself), a
// block that carries header lines (an encrypted traditional key, whose DER would lose its cipher) and a block
// whose Base64 does not decode or that has no end line.

#include <QByteArray>

namespace zorla {

QByteArray ConverterPEMParaDER(const QByteArray& conteudo);

}  // namespace zorla
