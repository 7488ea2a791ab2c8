#include "import/readers/LeituraFixa.h"

#include "import/readers/ValorCampo.h"
#include "platform/format/FormatSettings.h"
#include "platform/format/NumberFormat.h"

#include <algorithm>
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

namespace {

// The digits after the decimal separator of a "REAL" mask.
qsizetype CasasMascara(QStringView mascara)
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
    return depois;
}

// The digits as written moved `casas` places to the right of the point, exactly: the plain text the server
// writes back ("12345678901234567890123.45", "12.3" for 12.30), or the text with its exponent when that
// would be too long. Empty when the digits are no plain number.
QString EscalaExata(const QString& digitos, qsizetype casas)
{
    const QString t = digitos.trimmed();
    if (!TextoNumerico(t))
        return {};
    QString comExpoente;
    const qsizetype e = std::max(t.indexOf(u'e'), t.indexOf(u'E'));
    if (e < 0) {
        comExpoente = t + QStringLiteral("e-") + QString::number(casas);
    } else {
        bool ok = false;
        const qint64 expoente = QStringView(t).mid(e + 1).toLongLong(&ok);
        if (!ok || expoente < -1000000000 || expoente > 1000000000)
            return {};
        comExpoente = t.left(e + 1) + QString::number(expoente - casas);
    }
    QString plano;
    LeNumeroServidor(comExpoente, &plano, 1000);
    if (plano.isEmpty())
        return comExpoente;
    if (plano.contains(u'.')) {
        while (plano.endsWith(u'0'))
            plano.chop(1);
        if (plano.endsWith(u'.'))
            plano.chop(1);
    }
    return plano == u"-0" ? QStringLiteral("0") : plano;
}

}  // namespace

double EscalaMascara(QStringView mascara)
{
    return std::pow(10.0, -double(CasasMascara(mascara)));
}

int LarguraCampoFixo(const LinhaFixa& linha, int posicao, QStringView tipoFormato, int tamanho, int qtdeFixo)
{
    if (tipoFormato != NomeTipo(kTipoReal))
        return qtdeFixo;
    const QStringView w = linha.trecho(posicao, tamanho);
    return std::any_of(w.begin(), w.end(), separador) ? tamanho : qtdeFixo;
}

void ProximoCampoFixo(const LinhaFixa& linha, int& posicao, QStringView tipoFormato, const QString& mascara,
                      int tamanho, int qtdeFixo, QString& valor)
{
    if (tipoFormato != NomeTipo(kTipoReal)) {
        const QStringView w = linha.trecho(posicao, tamanho);
        valor.resize(w.size());
        std::copy(w.begin(), w.end(), valor.data());
        posicao += qtdeFixo;
    } else {
        const int largura = LarguraCampoFixo(linha, posicao, tipoFormato, tamanho, qtdeFixo);
        const QStringView campo = linha.trecho(posicao, largura);
        // The digits as written, not a double's fifteen: a number the double would round is kept whole.
        const qsizetype casas = CasasMascara(mascara);
        // Nothing but blanks and separators (or nothing, past the line's end): no number, not informed.
        if (std::all_of(campo.begin(), campo.end(), [](QChar c) { return c.unicode() <= u' ' || separador(c); })) {
            valor.resize(0);
            posicao += largura;
            return;
        }
        // Digits and separators only, the usual field: the digits gathered without a string of their own.
        constexpr qsizetype kMaximo = 300;
        char16_t lidos[kMaximo];
        qsizetype n = 0;
        bool soDigitos = true;
        for (const QChar c : campo) {
            if (separador(c))
                continue;
            if (c < u'0' || c > u'9' || n == kMaximo) {
                soDigitos = false;
                break;
            }
            lidos[n++] = c.unicode();
        }
        if (soDigitos && n > 0) {
            PontoNoLugar(QStringView(lidos, n), casas, valor);
        } else {
            QString digitos = campo.toString();
            digitos.remove(u',');
            digitos.remove(u'.');
            valor = fmt::floatToStr(fmt::strToFloat(digitos) * std::pow(10.0, -double(casas)), formatoPonto());
            if (const QString exato = EscalaExata(digitos, casas); !exato.isEmpty())
                valor = exato;
        }
        posicao += largura;
    }
}

QString ProximoCampoFixo(const LinhaFixa& linha, int& posicao, QStringView tipoFormato, const QString& mascara,
                         int tamanho, int qtdeFixo)
{
    QString valor;
    ProximoCampoFixo(linha, posicao, tipoFormato, mascara, tamanho, qtdeFixo, valor);
    return valor;
}

}  // namespace zorla
