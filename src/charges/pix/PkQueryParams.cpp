/*
 * Converts between a list of "name=value" lines and a URL query text. AsURL encodes name and value
 * apart and only then adds "=" and "&", while setAsURL splits at those signs before decoding, so
 * an encoded separator inside a value is never taken for a real one.
 */
#include "charges/pix/PkQueryParams.h"

#include <QByteArray>

namespace zorla {

namespace {

bool mantido(unsigned char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
        return true;
    switch (c) {
    case '!': case '$': case '\'': case '(': case ')': case '*': case ',': case '-': case '.': case '_': case '~':
        return true;
    default:
        return false;
    }
}

int valorHex(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

}  // namespace

QString CodificarURL(const QString& elemento)
{
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray bytes = elemento.toUtf8();
    QByteArray saida;
    saida.reserve(bytes.size() * 3);
    for (const char ch : bytes) {
        // char may be signed; without the cast a byte such as 0xC3 could give a negative index
        // into hex. "ç" is the bytes C3 A7 and becomes "%C3%A7".
        const auto c = static_cast<unsigned char>(ch);
        if (mantido(c)) {
            saida += char(c);
        } else {
            saida += '%';
            saida += hex[c >> 4];
            saida += hex[c & 0x0F];
        }
    }
    return QString::fromLatin1(saida);
}

QString DecodificarURL(const QString& texto)
{
    const QByteArray bytes = texto.toUtf8();
    QByteArray saida;
    saida.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // Both digits must lie inside the text: "%41" gives "A", while a final "%4" is copied as
        // it stands.
        if (bytes[i] == '%' && i + 2 < bytes.size()) {
            const int alto = valorHex(bytes[i + 1]);
            const int baixo = valorHex(bytes[i + 2]);
            if (alto >= 0 && baixo >= 0) {
                saida += char(alto * 16 + baixo);
                i += 2;
                continue;
            }
        }
        saida += bytes[i];
    }
    return QString::fromUtf8(saida);
}

QString TPkQueryParams::AsURL() const
{
    QString texto;
    for (const QString& linha : *this) {
        const qsizetype igual = linha.indexOf(QLatin1Char('='));
        // Skips a line without "=" (-1) and one with an empty name (0). "a b=c=d" is cut at its
        // first "=" and gives "a%20b=c%3Dd".
        if (igual <= 0)
            continue;
        if (!texto.isEmpty())
            texto += QLatin1Char('&');
        texto += CodificarURL(linha.left(igual)) + QLatin1Char('=') + CodificarURL(linha.mid(igual + 1));
    }
    return texto;
}

void TPkQueryParams::setAsURL(const QString& texto)
{
    clear();
    QString t = texto.trimmed();
    if (t.startsWith(QLatin1Char('?')))
        t.remove(0, 1);
    if (t.isEmpty())
        return;
    // Empty pieces are kept: "a=1&&b=2" adds an empty line between the two, which AsURL later
    // skips.
    const QStringList pedacos = t.split(QLatin1Char('&'));
    for (const QString& pedaco : pedacos) {
        const qsizetype igual = pedaco.indexOf(QLatin1Char('='));
        if (igual < 0)
            append(DecodificarURL(pedaco));
        else
            append(DecodificarURL(pedaco.left(igual)) + QLatin1Char('=') + DecodificarURL(pedaco.mid(igual + 1)));
    }
}

}  // namespace zorla
