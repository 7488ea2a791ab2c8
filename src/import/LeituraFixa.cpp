/*
 * Cuts one field at a time out of a fixed-width line and moves the caller's position past it, so
 * fields must be asked for in line order. Real numbers come back as text with "." for decimals,
 * scaled by the field's mask.
 */
#include "import/LeituraFixa.h"

#include "import/ValorCampo.h"
#include "platform/format/FormatSettings.h"
#include "platform/format/NumberFormat.h"

#include <cmath>

namespace zorla {

namespace {

bool separador(QChar c)
{
    return c == u',' || c == u'.';
}

// The general format with "." as the decimal point, whatever the workstation's.
const fmt::FormatSettings& formatoPonto()
{
    static const fmt::FormatSettings f = [] {
        fmt::FormatSettings s;
        s.decimalSeparator = u'.';
        s.thousandSeparator = u',';
        return s;
    }();
    return f;
}

}  // namespace

// Counts the digits after the mask's single separator: "999,99" gives 2, hence 0.01. No separator,
// a second one, or a character other than 9 and 0 throws.
double EscalaMascara(QStringView mascara)
{
    int separadores = 0;
    qsizetype depois = 0;
    for (const QChar c : mascara) {
        if (separador(c)) {
            ++separadores;
            depois = 0;
        } else if (c == u'9' || c == u'0') {
            ++depois;
        } else {
            separadores = 2;  // not a mask of digits
            break;
        }
    }
    if (separadores != 1)
        throw fmt::ConversionError(QStringLiteral("Máscara '%1' inválida para um valor numérico").arg(mascara));
    return std::pow(10.0, -double(depois));
}

QString ProximoCampoFixo(const LinhaFixa& linha, int& posicao, QStringView tipoFormato, const QString& mascara,
                         int tamanho, int qtdeFixo)
{
    const QStringView w = linha.trecho(posicao, tamanho);
    bool comSeparador = false;
    for (const QChar c : w)
        if (separador(c)) {
            comSeparador = true;
            break;
        }

    QString valor;
    if (tipoFormato != QStringView(kTipoReal)) {
        valor = w.toString();
        posicao += qtdeFixo;
    } else {
        // With mask "999,99", tamanho 6 and qtdeFixo 5, "123,45" and "12345" both yield 123.45,
        // but posicao moves by 6 and 5.
        QString digitos = (comSeparador ? w : linha.trecho(posicao, qtdeFixo)).toString();
        digitos.remove(u',');
        digitos.remove(u'.');
        const double escala = EscalaMascara(mascara);
        valor = fmt::floatToStr(fmt::strToFloat(digitos) * escala, formatoPonto());
        posicao += comSeparador ? tamanho : qtdeFixo;
    }
    // An empty cut becomes "0", so callers never receive an empty string.
    return valor.isEmpty() ? QStringLiteral("0") : valor;
}

}  // namespace zorla
