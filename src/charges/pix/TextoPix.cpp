#include "charges/pix/TextoPix.h"

namespace zorla {

namespace {

// The plain letter behind an accented Latin letter, or 0. Canonical decompositions are followed down to
// their base letter ("ǖ" is "ü" and a macron, "ü" is "u" and a diaeresis).
char32_t letraBase(char32_t c)
{
    while (c > 0x7F && QChar::decompositionTag(c) == QChar::Canonical) {
        const QString d = QChar::decomposition(c);
        if (d.isEmpty())
            return 0;
        c = d.at(0).isHighSurrogate() && d.size() > 1 ? QChar::surrogateToUcs4(d.at(0), d.at(1)) : d.at(0).unicode();
    }
    const bool letra = (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
    return letra ? c : 0;
}

bool mantido(char32_t c)
{
    return (c >= 0x20 && c <= 0x7E) || c == 0x08 || c == 0x0A || c == 0x0D;
}

}  // namespace

QString RemoverAcentos(const QString& texto)
{
    const QString nfc = texto.normalized(QString::NormalizationForm_C);
    QString r;
    r.reserve(nfc.size());
    for (qsizetype i = 0; i < nfc.size(); ++i) {
        char32_t c = nfc.at(i).unicode();
        if (nfc.at(i).isHighSurrogate() && i + 1 < nfc.size() && nfc.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(nfc.at(i), nfc.at(i + 1));
            ++i;
        }
        if (mantido(c)) {
            r.append(QChar(char16_t(c)));
        } else if (const char32_t base = letraBase(c)) {
            r.append(QChar(char16_t(base)));
        } else {
            r.append(QLatin1Char(' '));
        }
    }
    return r;
}

QString PrimeirosCaracteres(const QString& texto, int n)
{
    qsizetype i = 0;
    for (int contados = 0; i < texto.size() && contados < n; ++contados) {
        if (texto.at(i).isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate())
            i += 2;
        else
            ++i;
    }
    return texto.left(i);
}

}  // namespace zorla
