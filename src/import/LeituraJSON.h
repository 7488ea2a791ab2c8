#pragma once
// A JSON supplier file read once into what the JSON reader needs, without the database: the top value's
// kind and, for each element of the top array, the texts of an object's pairs in document order, duplicate
// keys kept (each is a pair of its own). Keys are not kept: pairs are matched to the layout's fields by
// position.
//
// A pair's text: a string's characters; a number through floatToStr with the workstation's decimal
// separator (a whole number written without a fraction as its digits); "true", "false" and "null"; an
// object or an array as its JSON text as written in the file.
//
// The parse is nlohmann-json's SAX reader, which keeps order and duplicates; it needs no recursion, so a
// deeply nested value cannot exhaust the stack.

#include "platform/Error.h"

#include <QByteArray>
#include <QString>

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

struct DocumentoJSON {
    bool lista = false;         // the top value is an array
    qsizetype elementos = 0;    // the array's elements
    qsizetype naoObjeto = -1;   // the first element that is not an object (from 0), -1 when all are
    // The objects before the first element that is not one: object i's pairs are
    // trechos[inicios[i]] .. trechos[inicios[i + 1] - 1], each the place of its text in `textos`.
    std::vector<qsizetype> inicios{0};
    std::vector<std::pair<qsizetype, qsizetype>> trechos;  // (start, length)
    QString textos;  // every pair's text, one after the other: one buffer instead of one per value

    qsizetype objetos() const { return qsizetype(inicios.size()) - 1; }
    qsizetype pares(qsizetype objeto) const { return inicios[size_t(objeto) + 1] - inicios[size_t(objeto)]; }
    qsizetype totalPares() const { return qsizetype(trechos.size()); }
    // A pair's text, a string of its own.
    QString valor(qsizetype objeto, qsizetype par) const
    {
        const auto [inicio, tamanho] = trechos[size_t(inicios[size_t(objeto)] + par)];
        return QString(textos.constData() + inicio, tamanho);
    }
};

// Parses UTF-8 text (a byte-order mark is skipped). Throws ErroSintaxeJSON when it does not parse.
DocumentoJSON LeDocumentoJSON(const QByteArray& utf8);

// A file's text in UTF-8, read as every supplier file is (fmt::decodeText: by its byte-order mark, which is
// dropped, else as UTF-8 when the bytes are valid UTF-8, else as Windows-1252). Bytes that already are that
// text come back as they stand, without a round trip through UTF-16.
QByteArray TextoUtf8DoArquivo(const QByteArray& bytes);

}  // namespace zorla
