#pragma once
// Values of the imported items written as rows of a COPY in its text format: columns split by tabs, rows
// ended by a line feed, \N for no value.

#include "platform/db/Params.h"

#include <QByteArray>
#include <QLocale>
#include <QString>

#include <cmath>

namespace zorla {

// A number as the numeric column keeps it, in plain digits (no exponent, which a text column such as
// BANDA would otherwise keep as it stands); NaN is no value.
inline void CopiaNumero(QByteArray& linha, double v)
{
    if (std::isnan(v))
        linha += "\\N";
    else if (std::isinf(v))
        linha += v > 0 ? "Infinity" : "-Infinity";
    else
        linha += QByteArray::number(v, 'f', QLocale::FloatingPointShortest);
}

// A text escaped for the copy; empty is no value, as the items have always stored it.
inline void CopiaTexto(QByteArray& linha, const QString& texto)
{
    if (texto.isEmpty()) {
        linha += "\\N";
        return;
    }
    db::requireTextWithoutNul(texto, QStringLiteral("O valor do item"));
    for (const char c : texto.toUtf8()) {
        switch (c) {
        case '\\': linha += "\\\\"; break;
        case '\t': linha += "\\t"; break;
        case '\n': linha += "\\n"; break;
        case '\r': linha += "\\r"; break;
        default: linha += c;
        }
    }
}

}  // namespace zorla
