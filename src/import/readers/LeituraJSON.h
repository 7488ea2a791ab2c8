#pragma once
// A JSON supplier file read once into what the JSON reader needs, without the database: the top value's
// kind and, for each element of the top array, the texts of an object's pairs in document order, duplicate
// keys kept (each is a pair of its own). Keys are not kept: pairs are matched to the layout's fields by
// position.
//
// A pair's text: a string's characters; a number as written, with the workstation's decimal separator
// (TextoNumeroJSON: a whole number as its digits at any size); "true", "false" and "null"; an
// object or an array as its JSON text as written in the file.
//
// The parse is strict RFC 8259 JSON and takes and refuses what nlohmann-json's reader does, stopping at the same
// byte; it scans the text in place (runs of a string's plain bytes, blanks and digits at once) and writes a kept
// string's characters straight to the texts. It needs no recursion, so a deeply nested value cannot exhaust the
// stack.

#include "platform/Error.h"
#include "platform/format/Text.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <string_view>
#include <utility>
#include <vector>

namespace zorla {

// A text that does not parse, with where it stops (line and column from 1, in characters).
class ErroSintaxeJSON : public Error {
public:
    ErroSintaxeJSON(qsizetype linha, qsizetype coluna);
    qsizetype linha;
    qsizetype coluna;
};

// A text that does not parse, at the byte of the text where the parser stopped (LugarNoTextoJSON names its place).
struct ForaDaSintaxeJSON {
    qint64 posicao;
};

struct DocumentoJSON {
    bool lista = false;         // the top value is an array
    qsizetype elementos = 0;    // the array's elements
    qsizetype naoObjeto = -1;   // the first element that is not an object (from 0), -1 when all are
    // The first object (from 0) without the pairs asked for, -1 when none (or none was asked for).
    qsizetype paresDiferentes = -1;
    // The objects before the first element that is not one: object i's pairs are pairs inicios[i] ..
    // inicios[i + 1] - 1 of the document; pair p's text is textos[fins[p - 1] .. fins[p]) (from 0 for the
    // first), in UTF-8: one buffer and an end per pair, not a string per value.
    std::vector<qsizetype> inicios{0};
    std::vector<quint32> fins;
    QByteArray textos;

    qsizetype objetos() const { return qsizetype(inicios.size()) - 1; }
    qsizetype pares(qsizetype objeto) const { return inicios[size_t(objeto) + 1] - inicios[size_t(objeto)]; }
    qsizetype totalPares() const { return qsizetype(fins.size()); }
    // A pair's text in UTF-8, a view of the buffer.
    QByteArrayView bytes(qsizetype objeto, qsizetype par) const
    {
        const size_t p = size_t(inicios[size_t(objeto)] + par);
        const qsizetype inicio = p == 0 ? 0 : qsizetype(fins[p - 1]);
        return QByteArrayView(textos.constData() + inicio, qsizetype(fins[p]) - inicio);
    }
    // A pair's text, a string of its own: a byte-order mark that begins it is a character of it.
    QString valor(qsizetype objeto, qsizetype par) const { return fmt::decodeUtf8Part(bytes(objeto, par)); }
};

// Parses UTF-8 text (a byte-order mark is skipped). Throws ErroSintaxeJSON when it does not parse.
// `guardados`, when given, tells by position which pairs of an object keep their text; the others, and any
// past its end, are counted with an empty text (a field the reading drops costs no memory).
// `comoEscritos`, when given, tells by position which pairs keep a number as the text it is written with
// ("1.0", "-0", "1e3") instead of its value (a box number: two spellings are two numbers, as two strings are).
DocumentoJSON LeDocumentoJSON(const QByteArray& utf8, const std::vector<bool>* guardados = nullptr,
                              const std::vector<bool>* comoEscritos = nullptr);
// The same from a UTF-8 text given piece by piece by `proxima` (an empty piece: its end), holding only what is not
// parsed yet of a piece and the text of a value still to keep. With `pares` of 0 or more, every object must hold
// that many pairs: at the first element that does not (paresDiferentes, or naoObjeto), what was kept is let go and
// nothing more is; the rest is parsed all the same, a syntax error anywhere being what the reading says first.
// Throws ForaDaSintaxeJSON when the text does not parse (the rest of it not read).
DocumentoJSON LeDocumentoJSON(const std::function<QByteArrayView()>& proxima, qsizetype pares,
                              const std::vector<bool>* guardados, const std::vector<bool>* comoEscritos);
// The line and column (from 1, in characters) of the byte at `posicao` of the text `proxima` gives again: where the
// parser stopped, as ErroSintaxeJSON names it.
std::pair<qsizetype, qsizetype> LugarNoTextoJSON(const std::function<QByteArrayView()>& proxima, qint64 posicao);

// The text of a JSON number from the parser's raw text: the value as written, digits kept at any size, with
// `separador` as its decimal separator; a whole number is its digits. An exponent is applied ("1.5e3" is
// 1500), trailing zeros of a fraction dropped ("2.50" is 2,5, "2.0" is 2); a number whose exponent puts it
// beyond a thousand digits is kept as written, its "." turned into `separador`.
QString TextoNumeroJSON(std::string_view bruto, QChar separador);

// A file's text in UTF-8, read as every supplier file is (fmt::decodeText: by its byte-order mark, which is
// dropped, else as UTF-8 when the bytes are valid UTF-8, else as Windows-1252). Bytes that already are that
// text come back as they stand, without a round trip through UTF-16.
QByteArray TextoUtf8DoArquivo(const QByteArray& bytes);

}  // namespace zorla
