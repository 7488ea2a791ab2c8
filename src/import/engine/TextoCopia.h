#pragma once
// Values of the imported items written as rows of a COPY in its text format: columns split by tabs, rows
// ended by a line feed, \N for no value.

#include "platform/db/Params.h"

#include <QByteArray>
#include <QLocale>
#include <QString>

#include <algorithm>
#include <charconv>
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
    else if (std::fabs(v) < 9007199254740992.0) {
        // The shortest digits that read back as the same double, in fixed notation: below 2^53 every whole part
        // is exact, and a fixed to_chars writes the digits a shortest scientific one would.
        char texto[400];
        const std::to_chars_result r = std::to_chars(texto, texto + sizeof texto, v, std::chars_format::fixed);
        linha.append(texto, qsizetype(r.ptr - texto));
    } else {
        // The same written out from the scientific form: a fixed to_chars writes a double of 2^53 or more with all
        // its binary digits (1e23 as 99999999999999991611392).
        char texto[32];
        const std::to_chars_result r = std::to_chars(texto, texto + sizeof texto, v, std::chars_format::scientific);
        const char* p = texto;
        if (*p == '-')
            linha += *p++;
        char digitos[24];
        int n = 0;
        for (; *p != 'e'; ++p)
            if (*p != '.')
                digitos[n++] = *p;
        int expoente = 0;
        std::from_chars(p + (p[1] == '+' ? 2 : 1), r.ptr, expoente);
        const int ponto = expoente + 1;  // digits before the point
        if (ponto <= 0) {
            linha += "0.";
            linha.append(qsizetype(-ponto), '0');
            linha.append(digitos, n);
        } else if (ponto >= n) {
            linha.append(digitos, n);
            linha.append(qsizetype(ponto - n), '0');
        } else {
            linha.append(digitos, ponto);
            linha += '.';
            linha.append(digitos + ponto, n - ponto);
        }
    }
}

// A text escaped for the copy; empty is no value, as the items have always stored it.
inline void CopiaTexto(QByteArray& linha, const QString& texto)
{
    if (texto.isEmpty()) {
        linha += "\\N";
        return;
    }
    // Most values are short ASCII holding nothing the copy escapes: written as they stand, with no UTF-8
    // text of their own.
    if (const qsizetype n = texto.size(); n <= 128) {
        const QChar* p = texto.constData();
        char simples[128];
        qsizetype i = 0;
        for (; i < n; ++i) {
            const char16_t u = p[i].unicode();
            if (u >= 0x80 || u == u'\\' || u == u'\t' || u == u'\n' || u == u'\r' || u == 0)
                break;
            simples[i] = char(u);
        }
        if (i == n) {
            linha.append(simples, n);
            return;
        }
    }
    db::requireTextWithoutNul(texto, QStringLiteral("O valor do item"));
    const QByteArray utf8 = texto.toUtf8();
    if (std::none_of(utf8.begin(), utf8.end(), [](char c) { return c == '\\' || c == '\t' || c == '\n' || c == '\r'; })) {
        linha += utf8;
        return;
    }
    for (const char c : utf8) {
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
