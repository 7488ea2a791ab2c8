/*
 * Pads, trims, repeats and stretches text for fixed-width columns, names months, splits dates and
 * computes modulo-11 check digits. The alignment functions combine the trimming and repeating
 * helpers, and rely on those giving an empty text for a count of zero or less.
 */
#include "framework/Rotinas.h"
#include "platform/PlatformText.h"

#include "platform/Error.h"
#include "platform/format/ConversionError.h"
#include "platform/format/Text.h"

#include <array>

namespace zorla {

namespace {

constexpr QChar kBlank = QLatin1Char(' ');

const std::array<const char*, 12> kMeses = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                                            "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};

}  // namespace

// The fill is counted before trimming: " AB" at width 5 gets 2 blanks and comes out as "  AB", 4
// characters long.
QString AlinhaDireita(const QString& texto, int largura)
{
    return ReplicaCaractere(kBlank, largura - int(texto.size())) + RetiraEspacos(texto);
}

QString ZerosEsquerda(const QString& texto, int largura)
{
    return ReplicaCaractere(QLatin1Char('0'), largura - int(texto.size())) + RetiraEspacos(texto);
}

QString RetiraEspacos(const QString& texto)
{
    return RetiraEspacosEsquerda(RetiraEspacosDireita(texto));
}

QString RetiraEspacosEsquerda(const QString& texto)
{
    qsizetype i = 0;
    while (i < texto.size() && texto.at(i) == kBlank)
        ++i;
    return texto.mid(i);
}

QString RetiraEspacosDireita(const QString& texto)
{
    qsizetype n = texto.size();
    while (n > 0 && texto.at(n - 1) == kBlank)
        --n;
    return texto.left(n);
}

QString ReplicaCaractere(QChar caractere, int quantidade)
{
    // AlinhaDireita and ZerosEsquerda pass a negative count when the text is longer than the
    // width, so this test is what leaves such text without fill.
    return quantidade > 0 ? QString(quantidade, caractere) : QString();
}

QString ReplicaTexto(const QString& texto, int quantidade)
{
    return quantidade > 0 ? texto.repeated(quantidade) : QString();
}

QString NomeMes(quint8 mes)
{
    // Guards the index below: 0 would read before the array and 13 past it.
    if (mes < 1 || mes > 12)
        return QString();
    return QString::fromUtf8(kMeses[mes - 1]);
}

TDataHoraDecomposta DecompoeDataHora(const QDateTime& dataHora)
{
    TDataHoraDecomposta r;
    // Returning here leaves the zeros set by the struct's own initialisers.
    if (!dataHora.isValid())
        return r;
    const QDate d = dataHora.date();
    const QTime t = dataHora.time();
    r.Ano = quint16(d.year());
    r.Mes = quint16(d.month());
    r.Dia = quint16(d.day());
    r.Hora = quint16(t.hour());
    r.Minuto = quint16(t.minute());
    r.Segundo = quint16(t.second());
    r.Milissegundo = quint16(t.msec());
    return r;
}

// For "123" with base 9 the sum is 3*2 + 2*3 + 1*4 = 16 and the remainder 5, so the result is "5"
// with Resto and 11 - 5 = "6" without. An empty text has sum 0 and gives "0" either way.
QString DigitoModulo11(const QString& digitos, int base, bool Resto)
{
    int soma = 0;
    int peso = 2;
    for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
        const QChar c = digitos.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            throw fmt::ConversionError(platformText(PlatformMsg::InvalidInteger).arg(c));
        soma += (c.unicode() - '0') * peso;
        if (++peso > base)
            peso = 2;
    }
    const int resto = soma % 11;
    if (Resto)
        return QString::number(resto);
    const int digito = 11 - resto;
    // Remainders 0 and 1 give 11 and 10, which do not fit in one digit.
    return digito >= 10 ? QStringLiteral("0") : QString::number(digito);
}

QString JustificaTexto(const QString& texto, int largura)
{
    const int n = int(texto.size());
    if (n >= largura)
        return largura > 0 ? fmt::leftChars(texto, largura) : QString();
    if (!texto.contains(kBlank))
        return texto;

    // Each blank goes after the first blank found within n characters of the cursor, which then moves
    // past it: gaps widen one by one from the left. With no gap ahead the blank goes in at the cursor,
    // in front of the last word.
    QString r = texto;
    // "a b c" at width 8 needs 3 blanks. The first makes "a  b c" and moves the cursor to 3, the
    // second "a  b  c" and 6; no gap is left after that, so the third goes in at 6 and gives "a  b
    // c".
    qsizetype cursor = 0;
    for (int k = n; k < largura; ++k) {
        const qsizetype gap = QStringView(r).mid(cursor, n).indexOf(kBlank);
        if (gap >= 0) {
            r.insert(cursor + gap + 1, kBlank);
            // Skips the blank found and the one just added; otherwise the same gap would take the
            // next blank too.
            cursor += gap + 2;
        } else {
            r.insert(cursor, kBlank);
            cursor += 1;
        }
    }
    return r;
}

}  // namespace zorla
