#include "charges/pix/PemParaDer.h"

#include <QList>

namespace zorla {

QByteArray ConverterPEMParaDER(const QByteArray& conteudo)
{
    const qsizetype begin = conteudo.indexOf("BEGIN");
    if (begin < 0 || conteudo.indexOf("END", begin + 5) < 0)
        return conteudo;
    // A certificate with its key beside it, or with its chain: the TLS layer reads the whole text as PEM.
    if (conteudo.indexOf("-----BEGIN ", conteudo.indexOf("-----BEGIN ") + 1) >= 0)
        return conteudo;

    const QList<QByteArray> linhas = conteudo.split('\n');
    static const QByteArray rotulos[] = {"-----BEGIN CERTIFICATE", "-----BEGIN RSA", "-----BEGIN PRIVATE"};
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        const QByteArray linha = linhas[i].trimmed();
        bool reconhecida = false;
        for (const QByteArray& r : rotulos)
            reconhecida = reconhecida || linha.startsWith(r);
        if (!reconhecida || !linha.endsWith("-----") || linha.size() < 21)
            continue;
        // "-----BEGIN X-----" ends with "-----END X-----".
        const QByteArray fim = "-----END" + linha.mid(10);
        QByteArray base64;
        for (qsizetype j = i + 1; j < linhas.size(); ++j) {
            const QByteArray l = linhas[j].trimmed();
            if (l == fim) {
                const auto decodificado =
                    QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
                if (!decodificado || decodificado.decoded.isEmpty())
                    return conteudo;
                return decodificado.decoded;
            }
            if (l.contains(':') || l.startsWith("-----"))
                return conteudo;  // header lines, or another block before the end
            base64 += l;
        }
        return conteudo;
    }
    return conteudo;
}

}  // namespace zorla
