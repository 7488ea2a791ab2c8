// The decoder and the line splitter of the supplier files: any bytes decode; the lines hold no line break;
// joined with CR LF and split again they are the same lines; split straight from the bytes they are the same
// lines, and joined in UTF-8 the same text; positions never cut a character in half. Read piece by piece
// (TextoEmPartes), the file mixes encodings exactly when its whole bytes do, and otherwise gives the same lines
// (one longer than the bound only said to be; a lone surrogate of a UTF-16 file as UTF-8 writes it) and the same
// UTF-8 text for the JSON reader.
#include "FuzzCheck.h"

#include "import/readers/LeituraArquivo.h"
#include "import/readers/LeituraJSON.h"
#include "import/engine/TextoEmPartes.h"
#include "platform/format/Text.h"

namespace {

using zorla::fuzz::require;

// The pieces go on in UTF-8: a lone surrogate of a UTF-16 file reads as UTF-8 writes it.
QString SurrogatosComoUtf8(const QString& linha)
{
    QString r;
    for (qsizetype i = 0; i < linha.size(); ++i) {
        const QChar c = linha[i];
        if (c.isHighSurrogate() && i + 1 < linha.size() && linha[i + 1].isLowSurrogate()) {
            r += c;
            r += linha[++i];
        } else if (c.isSurrogate()) {
            r += QString::fromUtf8(QString(c).toUtf8());
        } else {
            r += c;
        }
    }
    return r;
}

void checkLinhas(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString texto = zorla::fmt::decodeText(bytes);
    require(zorla::fmt::decodeText(bytes) == texto, QStringLiteral("decoding is deterministic"));
    const QStringList linhas = zorla::SeparaLinhas(texto);
    qsizetype total = 0;
    for (const QString& l : linhas) {
        require(!l.contains(QLatin1Char('\r')) && !l.contains(QLatin1Char('\n')), QStringLiteral("a line holds no break"));
        total += l.size();
    }
    require(total <= texto.size(), QStringLiteral("the lines hold no more than the text"));
    const QString junto = zorla::JuntaLinhasCrLf(linhas);
    require(junto.size() == total + 2 * linhas.size(), QStringLiteral("each line gets one CR LF"));
    require(zorla::SeparaLinhas(junto) == linhas, QStringLiteral("joined with CR LF and split again, the same lines"));
    require(texto.isEmpty() == linhas.isEmpty(), QStringLiteral("only an empty text has no line"));
    require(zorla::LinhasDoArquivo(bytes) == linhas, QStringLiteral("the lines split from the bytes are the text's"));
    require(zorla::JuntaLinhasCrLfUtf8(linhas) == junto.toUtf8(), QStringLiteral("the stored text in UTF-8 is the joined text's"));

    // A file refused for mixing encodings names one of its lines; one that is not refused is read whole as UTF-8
    // or, without a mark, holds no sequence of several bytes that UTF-8 would read as one character.
    const std::optional<qsizetype> misturada = zorla::LinhaForaDoUtf8(bytes);
    if (misturada) {
        require(*misturada >= 0 && *misturada < linhas.size() + 1, QStringLiteral("the mixed line is one of the file's"));
        require(!zorla::fmt::isValidUtf8(bytes.startsWith("\xEF\xBB\xBF") ? bytes.sliced(3) : bytes),
                QStringLiteral("a file refused for mixing encodings is not UTF-8"));
    }

    // Piece by piece, in pieces of 4 to 19 bytes, lines longer than 24 characters said to be so.
    const qsizetype parte = 4 + qsizetype(size % 16);
    constexpr qsizetype kMaximo = 24;
    const zorla::LeitorBytes le = [&bytes](qint64 posicao, qsizetype quantos) {
        return posicao >= bytes.size() ? QByteArray() : bytes.mid(qsizetype(posicao), quantos);
    };
    zorla::LinhasEmPartes emPartes(le, parte, kMaximo);
    qsizetype n = 0;
    for (; emPartes.Proxima(); ++n) {
        require(emPartes.Indice() == n, QStringLiteral("the lines come in order"));
        if (misturada)
            continue;
        require(n < linhas.size(), QStringLiteral("no more lines piece by piece than whole"));
        const bool longa = zorla::LinhaFixa(linhas[n]).comprimento() > kMaximo;
        require(emPartes.Longa() == longa, QStringLiteral("a line is long piece by piece as whole"));
        require(longa ? emPartes.Texto().isEmpty() : emPartes.Texto() == SurrogatosComoUtf8(linhas[n]),
                QStringLiteral("a line piece by piece is the line whole"));
    }
    require(emPartes.texto().ForaDoUtf8() == misturada, QStringLiteral("the mixing found piece by piece as whole"));
    if (!misturada) {
        require(n == linhas.size(), QStringLiteral("as many lines piece by piece as whole"));
        zorla::TextoJSONEmPartes json(le, parte);
        QByteArray texto8;
        for (QByteArrayView p = json.Proxima(); !p.isEmpty(); p = json.Proxima())
            texto8 += p;
        require(texto8 == zorla::TextoUtf8DoArquivo(bytes), QStringLiteral("the JSON text piece by piece is the whole's"));
        require(json.Linhas() == zorla::ContaLinhasUtf8(texto8), QStringLiteral("the JSON text's lines counted"));
        require(json.Tamanho() == texto8.size(), QStringLiteral("the JSON text's size"));
    }

    // A key's invisible character is one of its own, and the row that names it shows none of them.
    for (qsizetype i = 0; i < std::min<qsizetype>(linhas.size(), 4); ++i) {
        const qsizetype onde = zorla::CaracterInvisivel(linhas[i]);
        require(onde < linhas[i].size(), QStringLiteral("the invisible character is inside the key"));
        if (onde >= 0)
            require(zorla::CaracterInvisivel(zorla::InconsistenciaInvisivel(0, QString(), linhas[i]).conteudo) < 0,
                    QStringLiteral("the row shows every invisible character by its code"));
        require(zorla::ChaveComparada(zorla::ChaveComparada(linhas[i])) == zorla::ChaveComparada(linhas[i]),
                QStringLiteral("a compared key compares as itself"));
    }

    // Every slice of the first lines: its length in characters, whole pairs only.
    for (qsizetype i = 0; i < std::min<qsizetype>(linhas.size(), 4); ++i) {
        const zorla::LinhaFixa linha(linhas[i]);
        require(linha.comprimento() <= linhas[i].size(), QStringLiteral("characters never exceed code units"));
        QString refeita;
        for (int p = 1; p <= linha.comprimento(); p += 7) {
            const QStringView t = linha.trecho(p, 7);
            require(!t.isEmpty(), QStringLiteral("a slice within the line is not empty"));
            const QString& l = linhas[i];
            const qsizetype inicio = t.data() - l.data();
            const qsizetype fim = inicio + t.size();
            require(!(inicio > 0 && l[inicio - 1].isHighSurrogate() && l[inicio].isLowSurrogate())
                        && !(fim < l.size() && l[fim - 1].isHighSurrogate() && l[fim].isLowSurrogate()),
                    QStringLiteral("a slice never cuts a pair"));
            refeita += t;
        }
        require(refeita == linhas[i], QStringLiteral("the slices put together are the line"));
        require(linha.trecho(linha.comprimento() + 1, 5).isEmpty(), QStringLiteral("past the end is empty"));
    }
}

}  // namespace

ZORLA_FUZZ_TARGET(linhas, checkLinhas)
