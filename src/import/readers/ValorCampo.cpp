/*
 * Turns the texts of supplier-file fields into dates, numbers or plain texts, and cuts those
 * fields out of delimited lines. A date mask is broken into steps, which are then walked side by
 * side with the value; the steps of the last mask are remembered per thread, the only state kept
 * between calls. Numeric texts pass a grammar check first, then are expanded to plain decimal
 * digits, which is what the comparison with a numeric mask works on. The line cutters take
 * positions counted from 1, and the sequential one depends on the caller handing back the position
 * it left.
 */
#include "import/readers/ValorCampo.h"

#include "platform/DateTime.h"
#include "platform/PlatformText.h"
#include "platform/format/ConversionError.h"
#include "platform/format/NumberFormat.h"

#include <QVarLengthArray>

#include <algorithm>
#include <span>
#include <type_traits>
#include <vector>

namespace zorla {

namespace {

enum class Elemento { Dia, Mes, Ano4, Ano2, Hora24, Hora12, Minuto, Segundo, Pontuacao };

struct Passo {
    Elemento elemento;
    int largura = 0;  // digits at most; 0 for punctuation
};

// Time elements are read and range-checked but never reach the resulting date, so they are also
// the ones a value may lack at its end.
bool ehTempo(Elemento e)
{
    return e == Elemento::Hora24 || e == Elemento::Hora12 || e == Elemento::Minuto || e == Elemento::Segundo;
}

bool letraOuDigito(QChar c)
{
    return c.isLetterOrNumber();
}

// ASCII digits only, unlike letraOuDigito, which takes letters and numbers of any script: the
// conversions subtract u'0' from what passes here.
bool digito(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Nothing but characters up to the blank (none at all included): a value the file does not inform.
bool emBranco(QStringView texto)
{
    // An empty text gives true, as all_of does on an empty range. A no-break space is above u' '
    // and so is not blank.
    return std::all_of(texto.begin(), texto.end(), [](QChar c) { return c.unicode() <= u' '; });
}

// The mask as its elements; nothing for an element the reader does not know.
std::optional<std::vector<Passo>> elementos(QStringView mascara)
{
    std::vector<Passo> passos;
    // Upper-casing makes "dd/mm/yyyy" and "DD/MM/YYYY" the same mask.
    const QString m = mascara.toString().toUpper();
    qsizetype i = 0;
    const auto comeca = [&](QStringView s) { return QStringView(m).mid(i).startsWith(s); };
    while (i < m.size()) {
        const QChar c = m[i];
        // Each punctuation character is a step of its own, and which character it was is not kept.
        if (!letraOuDigito(c)) {
            passos.push_back({Elemento::Pontuacao, 0});
            ++i;
        } else if (comeca(u"FM")) {
            i += 2;  // fill mode: reading is already flexible
        } else if (comeca(u"DD")) {
            passos.push_back({Elemento::Dia, 2});
            i += 2;
        } else if (comeca(u"MM")) {
            passos.push_back({Elemento::Mes, 2});
            i += 2;
        } else if (comeca(u"MI")) {
            passos.push_back({Elemento::Minuto, 2});
            i += 2;
        } else if (comeca(u"SS")) {
            passos.push_back({Elemento::Segundo, 2});
            i += 2;
        } else if (comeca(u"HH24")) {
            // HH24 and HH12 must be tried before HH, or HH would match first and leave "24", which
            // no branch knows, refusing the mask.
            passos.push_back({Elemento::Hora24, 2});
            i += 4;
        } else if (comeca(u"HH12")) {
            passos.push_back({Elemento::Hora12, 2});
            i += 4;
        } else if (comeca(u"HH")) {
            passos.push_back({Elemento::Hora12, 2});
            i += 2;
        } else if (comeca(u"YYYY")) {
            // Tried before YY, or a four-digit year would be read as two years of two digits.
            passos.push_back({Elemento::Ano4, 4});
            i += 4;
        } else if (comeca(u"YY")) {
            passos.push_back({Elemento::Ano2, 2});
            i += 2;
        } else {
            // One unknown element refuses the whole mask: "DD/MON/YYYY" stops at "MON".
            return std::nullopt;
        }
    }
    return passos;
}

// The mask's elements, kept for the mask read last: a file converts every value of a field by one mask. Kept in
// plain arrays, which leave nothing to destroy when the thread ends: a thread's object with a destructor would
// keep the library loaded after the host unloads it. A mask too long for them is read into `lidos` each time.
std::optional<std::span<const Passo>> elementosGuardados(QStringView mascara, std::optional<std::vector<Passo>>& lidos)
{
    constexpr qsizetype kMaiorMascara = 64;  // each element takes a character at least
    struct Guardados {
        char16_t mascara[kMaiorMascara];
        qsizetype tamanho = -1;  // -1: none read yet
        bool conhecida = false;  // every element known to the reader
        Passo passos[kMaiorMascara];
        size_t quantos = 0;
    };
    static_assert(std::is_trivially_destructible_v<Guardados>);
    thread_local Guardados g;
    // The span returned here points into `lidos`, so the caller must keep that object alive while
    // it uses the steps.
    if (mascara.size() > kMaiorMascara) {
        lidos = elementos(mascara);
        if (!lidos)
            return std::nullopt;
        return std::span<const Passo>(*lidos);
    }
    // The size is compared first, so the -1 of an empty store fails the test before a view of that
    // length is made.
    if (g.tamanho != mascara.size() || QStringView(g.mascara, g.tamanho) != mascara) {
        std::optional<std::vector<Passo>> passos = elementos(mascara);
        // The store is marked empty while it is rewritten and gets its size back only after the
        // mask is copied, so leaving halfway never leaves a mask paired with another's steps.
        g.tamanho = -1;
        // An unknown mask is remembered too, so it is not parsed again for each value of the
        // field.
        g.conhecida = passos.has_value();
        g.quantos = passos ? passos->size() : 0;
        // Upper-casing can lengthen a text, so the count of steps is checked against the array
        // before copying; when too long, the steps stay in `lidos` and the store stays empty.
        if (g.quantos > size_t(kMaiorMascara)) {
            lidos = std::move(passos);
            return std::span<const Passo>(*lidos);
        }
        if (passos)
            std::copy(passos->begin(), passos->end(), g.passos);
        std::copy(mascara.utf16(), mascara.utf16() + mascara.size(), g.mascara);
        g.tamanho = mascara.size();
    }
    if (!g.conhecida)
        return std::nullopt;
    // This view is of the thread's store: it holds only until the same thread reads another mask.
    return std::span<const Passo>(g.passos, g.quantos);
}

}  // namespace

// Walks the mask's steps along the value, with `p` as the next unread character. Reading is
// lenient: with DD/MM/YYYY, "5/3/2024", "05-03-2024" and "05032024" all give 5 March 2024. Nothing
// is returned for an unknown mask, an empty value, a mismatch or a day that does not exist.
std::optional<QDate> TentaConverteData(QStringView valor, QStringView mascara)
{
    std::optional<std::vector<Passo>> lidos;
    const std::optional<std::span<const Passo>> passos = elementosGuardados(mascara, lidos);
    if (!passos || valor.isEmpty())
        return std::nullopt;
    // Today's month and year fill what the mask leaves out, read only then.
    int dia = 1, mes = 0, ano = 0;
    // Only month and year fall back on today; a day the mask leaves out stays 1, so "03/2024" by
    // MM/YYYY is 1 March 2024.
    bool temMes = false, temAno = false;
    for (const Passo& passo : *passos) {
        temMes = temMes || passo.elemento == Elemento::Mes;
        temAno = temAno || passo.elemento == Elemento::Ano4 || passo.elemento == Elemento::Ano2;
    }
    // The clock is read at most once per call, so month and year come from the same day even
    // around midnight.
    std::optional<QDate> hojeLido;
    const auto hoje = [&hojeLido]() -> const QDate& {
        if (!hojeLido)
            hojeLido = currentDate();
        return *hojeLido;
    };
    if (!temMes)
        mes = hoje().month();
    if (!temAno)
        ano = hoje().year();
    qsizetype p = 0;
    const qsizetype n = valor.size();
    for (size_t k = 0; k < passos->size(); ++k) {
        const Passo& passo = (*passos)[k];
        // By DD/MM/YYYY HH24:MI, "05/03/2024" ends before the blank and is accepted, since only
        // punctuation and time remain; "05/03" is refused because the year is still due.
        if (p >= n) {
            // The text ended: only time fields (and their punctuation) may be left out.
            for (size_t r = k; r < passos->size(); ++r)
                if ((*passos)[r].elemento != Elemento::Pontuacao && !ehTempo((*passos)[r].elemento))
                    return std::nullopt;
            break;
        }
        if (passo.elemento == Elemento::Pontuacao) {
            // The value is not advanced: the digit belongs to the next number. This is what lets
            // "05032024" match a mask with slashes.
            if (digito(valor[p]))
                continue;  // left out after a number given in full
            if (letraOuDigito(valor[p]))
                return std::nullopt;
            // Any character that is neither letter nor digit will do, not just the one in the
            // mask.
            ++p;
            continue;
        }
        // The year widens to four digits only where that cannot swallow the next field:
        // "05/03/2024" fits DD/MM/YY, while "240305" by YYMMDD still takes two digits for the
        // year.
        int largura = passo.largura;
        // YY also reads a year of four digits when no number element follows it directly.
        if (passo.elemento == Elemento::Ano2
            && (k + 1 == passos->size() || (*passos)[k + 1].elemento == Elemento::Pontuacao))
            largura = 4;
        int numero = 0, lidos = 0;
        // Stops at the width or at the first non-digit, so shorter numbers pass. At most four
        // digits are read, so `numero` cannot overflow.
        while (p < n && lidos < largura && digito(valor[p])) {
            numero = numero * 10 + (valor[p].unicode() - u'0');
            ++p;
            ++lidos;
        }
        if (lidos == 0)
            return std::nullopt;
        switch (passo.elemento) {
        case Elemento::Dia:
            dia = numero;
            break;
        case Elemento::Mes:
            mes = numero;
            break;
        case Elemento::Ano4:
            ano = numero;
            break;
        case Elemento::Ano2:
            // One or two digits are put in the current century: in any year from 2000 to 2099,
            // "99" is 2099. Three or four digits are the year as written.
            ano = lidos > 2 ? numero : hoje().year() / 100 * 100 + numero;
            break;
        case Elemento::Hora24:
            if (numero > 23)
                return std::nullopt;
            break;
        case Elemento::Hora12:
            if (numero < 1 || numero > 12)
                return std::nullopt;
            break;
        case Elemento::Minuto:
        case Elemento::Segundo:
            if (numero > 59)
                return std::nullopt;
            break;
        case Elemento::Pontuacao:
            break;
        }
    }
    // This includes trailing blanks: the value is not trimmed before it is read.
    if (p < n)
        return std::nullopt;  // text left over after the mask
    if (ano < 1 || mes < 1 || mes > 12 || dia < 1)
        return std::nullopt;
    // The ranges above do not know the length of a month; isValid refuses 31 April or 29 February
    // of a common year.
    const QDate data(ano, mes, dia);
    if (!data.isValid())
        return std::nullopt;
    return data;
}

// The throwing form of TentaConverteData. An empty value throws as well, so a caller that takes
// blank as not informed must test for it first, as ConverteCampo does.
QDate ConverteData(QStringView valor, QStringView mascara)
{
    if (const std::optional<QDate> data = TentaConverteData(valor, mascara))
        return *data;
    throw fmt::ConversionError(
        platformText(PlatformMsg::InvalidDateForMask).arg(valor.toString(), mascara.toString()));
}

// The format type picks the branch, and any type other than date and real gives the text
// untouched. A date or number that cannot be read throws instead of coming back as text.
ValorConvertido ConverteCampo(const QString& valor, QStringView tipoFormato, const QString& mascara)
{
    ValorConvertido r;
    if (tipoFormato == NomeTipo(kTipoData)) {
        // Set before the blank test, so a blank date is still of type Data, with its date left
        // invalid for ConverteValorCampo to see.
        r.tipo = ValorConvertido::Tipo::Data;
        // An empty (or blank) text is no date, as the server's TO_DATE gives none for it: not informed.
        if (!emBranco(valor))
            r.data = ConverteData(valor, mascara);
        return r;
    }
    if (tipoFormato == NomeTipo(kTipoReal)) {
        // An empty (or blank) text is no number: not informed, an empty text, never 0.
        if (emBranco(valor))
            return r;
        // A mask without a point means the last two digits of the value are decimals: 12345
        // becomes 123.45. Only the point counts, so a mask with just a comma also comes here.
        if (!mascara.contains(u'.')) {
            r.tipo = ValorConvertido::Tipo::Numero;
            r.numero = fmt::strToFloat(valor.trimmed()) * 0.01;
            return r;
        }
        // With a point in the mask the value stays a text, only its commas turned into points:
        // "12,5" becomes "12.5".
        r.texto = valor;
        r.texto.replace(u',', u'.');
        return r;
    }
    r.texto = valor;
    return r;
}

QVariant ConverteValorCampo(const QString& valor, QStringView tipoFormato, const QString& mascara)
{
    ValorConvertido v = ConverteCampo(valor, tipoFormato, mascara);
    switch (v.tipo) {
    case ValorConvertido::Tipo::Data:
        // A date not informed becomes a variant holding an invalid QDateTime, so the value keeps
        // its date type instead of being an empty variant.
        return QVariant(v.data.isValid() ? makeDateTime(v.data) : QDateTime());
    case ValorConvertido::Tipo::Numero:
        return QVariant(v.numero);
    case ValorConvertido::Tipo::Texto:
        break;
    }
    return QVariant(std::move(v.texto));
}

// Accepts blanks, a sign, digits with an optional point, an exponent, then blanks, and nothing
// else. ".5", "5." and " -1e3 " pass; "", ".", "1,5", "- 1" and "1e" do not. LeNumeroServidor
// relies on this check to scan without testing the form again.
bool TextoNumerico(QStringView texto)
{
    qsizetype i = 0;
    const qsizetype n = texto.size();
    const auto branco = [&](qsizetype k) { return texto[k] == u' ' || (texto[k] >= u'\t' && texto[k] <= u'\r'); };
    while (i < n && branco(i))
        ++i;
    if (i < n && (texto[i] == u'+' || texto[i] == u'-'))
        ++i;
    int digitos = 0;
    while (i < n && digito(texto[i])) {
        ++i;
        ++digitos;
    }
    if (i < n && texto[i] == u'.') {
        ++i;
        while (i < n && digito(texto[i])) {
            ++i;
            ++digitos;
        }
    }
    // Digits on both sides of the point are counted together, so one on either side is enough.
    if (digitos == 0)
        return false;
    if (i < n && (texto[i] == u'e' || texto[i] == u'E')) {
        ++i;
        if (i < n && (texto[i] == u'+' || texto[i] == u'-'))
            ++i;
        int expoente = 0;
        while (i < n && digito(texto[i])) {
            ++i;
            ++expoente;
        }
        if (expoente == 0)
            return false;
    }
    while (i < n && branco(i))
        ++i;
    return i == n;
}

// Counts the 9s and 0s before the decimal separator, or gives -1 for a mask with none. With both
// signs present the later one is the separator: "999.999,99" has 6. A lone sign is the separator:
// "999,99" has 3. One sign repeated is grouping: "9.999.999" has 7.
int DigitosInteirosMascara(QStringView mascara)
{
    int digitos = 0;
    qsizetype pontos = 0, virgulas = 0;
    for (const QChar c : mascara) {
        if (c == u'9' || c == u'0')
            ++digitos;
        else if (c == u'.')
            ++pontos;
        else if (c == u',')
            ++virgulas;
    }
    if (digitos == 0)
        return -1;
    // Starts at the mask's end, so without a decimal separator every digit counts as whole.
    qsizetype separador = mascara.size();
    if (pontos > 0 && virgulas > 0)
        separador = std::max(mascara.lastIndexOf(u'.'), mascara.lastIndexOf(u','));
    else if (pontos == 1)
        separador = mascara.indexOf(u'.');
    else if (virgulas == 1)
        separador = mascara.indexOf(u',');
    int inteiros = 0;
    for (const QChar c : mascara.first(separador))
        if (c == u'9' || c == u'0')
            ++inteiros;
    return inteiros;
}

// What DigitosInteirosMascara leaves over: "999.999,99" has 8 digits, 6 of them whole, so 2. A
// mask without digits gives 0 here, not -1.
int DigitosDecimaisMascara(QStringView mascara)
{
    const int inteiros = DigitosInteirosMascara(mascara);
    if (inteiros < 0)
        return 0;
    int digitos = 0;
    for (const QChar c : mascara)
        if (c == u'9' || c == u'0')
            ++digitos;
    return digitos - inteiros;
}

// Tells whether a number is greater in size than the largest the mask can show, its sign aside.
// With 3 whole digits and 2 decimals, "999.994" is past it, "999.990" and "998.999" are not. A
// text that is no number, or is out of range, counts as past.
bool PassaDaMascara(QStringView numero, int inteiros, int decimais)
{
    QString plano;
    qint64 antes = 0;
    if (LeNumeroServidor(numero, &plano, 1000, &antes) != LeituraNumero::Valido)
        return true;
    // A different count of whole digits settles it alone. An empty `plano` means a valid number
    // longer than the 1000 characters asked for; with equal counts it is taken as fitting.
    if (antes != inteiros || plano.isEmpty())
        return antes > inteiros;
    // As many digits before the point as the mask: past it only when they are all 9s, the mask's decimals all 9s
    // too, and a digit other than 0 follows them.
    QStringView resto(plano);
    if (resto.startsWith(u'-'))
        resto = resto.mid(1);
    // The plain text writes a 0 before the point when there are no whole digits. Dropping it
    // leaves an empty whole part, which counts as all 9s, so "0.995" is past a mask of 0 whole
    // digits and 2 decimals.
    if (inteiros == 0 && resto.startsWith(u'0'))
        resto = resto.mid(1);
    const qsizetype ponto = resto.indexOf(u'.');
    const QStringView parteInteira = ponto < 0 ? resto : resto.first(ponto);
    const QStringView fracao = ponto < 0 ? QStringView() : resto.mid(ponto + 1);
    const auto noves = [](QStringView t) { return std::all_of(t.begin(), t.end(), [](QChar c) { return c == u'9'; }); };
    if (!noves(parteInteira))
        return false;
    // Also what makes the first(decimais) below valid, as it needs that many characters.
    if (fracao.size() <= decimais)
        return false;
    if (!noves(fracao.first(decimais)))
        return false;
    const QStringView alem = fracao.mid(decimais);
    return std::any_of(alem.begin(), alem.end(), [](QChar c) { return c != u'0'; });
}

// Reads a numeric text exactly, without floating point: the digits are gathered without their
// point, the exponent moves the point, and the plain form is written from there. "-1.5e3" gathers
// "15" with the point at 4 and gives "-1500". `plano` and `inteirosLidos` may be null; the latter
// is set only when the result is Valido.
LeituraNumero LeNumeroServidor(QStringView texto, QString* plano, qsizetype limitePlano, qint64* inteirosLidos)
{
    if (plano)
        plano->clear();
    if (!TextoNumerico(texto))
        return LeituraNumero::Invalido;
    qsizetype i = 0;
    const qsizetype n = texto.size();
    // Skips the leading blanks. It cannot run off the end, since TextoNumerico has already found a
    // digit.
    while (i < n && !(digito(texto[i]) || texto[i] == u'.' || texto[i] == u'-' || texto[i] == u'+'))
        ++i;
    const bool negativo = texto[i] == u'-';
    if (texto[i] == u'-' || texto[i] == u'+')
        ++i;
    // On the stack for the usual short number.
    QVarLengthArray<QChar, 64> digitos;
    digitos.reserve(n - i);
    qsizetype inteiros = 0, fracionarios = 0;
    for (; i < n && digito(texto[i]); ++i, ++inteiros)
        digitos.append(texto[i]);
    if (i < n && texto[i] == u'.')
        for (++i; i < n && digito(texto[i]); ++i, ++fracionarios)
            digitos.append(texto[i]);
    qint64 expoente = 0;
    if (i < n && (texto[i] == u'e' || texto[i] == u'E')) {
        ++i;
        const bool expNegativo = i < n && texto[i] == u'-';
        if (i < n && (texto[i] == u'-' || texto[i] == u'+'))
            ++i;
        for (; i < n && digito(texto[i]); ++i) {
            expoente = expoente * 10 + (texto[i].unicode() - u'0');
            // Tested at each digit, so the exponent cannot overflow however long it is. It applies
            // to either sign, and even when the number itself is zero.
            if (expoente > 1000000000)
                return LeituraNumero::ForaDaFaixa;
        }
        if (expNegativo)
            expoente = -expoente;
    }
    // Digits before the point once the exponent moved it, leading zeros aside, and digits kept after it.
    const qint64 ponto = qint64(inteiros) + expoente;
    qsizetype zeros = 0;
    while (zeros < digitos.size() && digitos[zeros] == u'0')
        ++zeros;
    const qint64 antes = zeros == digitos.size() ? 0 : std::max<qint64>(0, ponto - zeros);
    // Trailing zeros count: "2.50" has a scale of 2 and is written "2.50".
    const qint64 escala = std::max<qint64>(0, qint64(fracionarios) - expoente);
    // Refused before any text is built, so "1e999999" costs no memory for its zeros.
    if (antes > 131072 || escala > 16383)
        return LeituraNumero::ForaDaFaixa;
    // Given before the plain text is considered, so the count arrives even when that text is not
    // wanted or is too long.
    if (inteirosLidos)
        *inteirosLidos = antes;
    if (!plano)
        return LeituraNumero::Valido;
    // A zero loses its sign: "-0.00" is written "0.00".
    const bool zero = zeros == digitos.size();
    const qint64 tamanho = (negativo && !zero ? 1 : 0) + std::max<qint64>(1, antes) + (escala > 0 ? 1 + escala : 0);
    // Still Valido, with `plano` left empty: a caller must read the empty text as too long, not as
    // zero.
    if (tamanho > limitePlano)
        return LeituraNumero::Valido;
    // The digit at place k (0 the first digit before the point, negative after it).
    const auto em = [&](qint64 k) -> QChar {
        // Places outside the gathered digits are zeros. For "5e-3", places -1 and -2 fall before
        // the first digit and place -3 is the 5, giving "0.005".
        const qint64 indice = ponto - 1 - k;
        return indice >= 0 && indice < digitos.size() ? digitos[qsizetype(indice)] : QChar(u'0');
    };
    QString r;
    r.reserve(qsizetype(tamanho));
    if (negativo && !zero)
        r += u'-';
    if (antes == 0)
        r += u'0';
    for (qint64 k = antes - 1; k >= 0; --k)
        r += em(k);
    if (escala > 0) {
        r += u'.';
        for (qint64 k = -1; k >= -escala; --k)
            r += em(k);
    }
    *plano = r;
    return LeituraNumero::Valido;
}

// Gives the n-th field, counted from 1; an `n` below 1 is taken as 1. Of "a;b;c", field 2 is "b"
// and field 5 is "c", as running out of delimiters gives the last field, not an empty one.
QString RetornaCampoDelimitado(int n, const QString& texto, const QString& delimitador)
{
    if (n < 1)
        n = 1;
    // An empty delimiter would be found at once at every position and give an empty field, so the
    // whole text is returned.
    if (delimitador.isEmpty())
        return texto;
    qsizetype inicio = 0;
    for (int k = 1; k < n; ++k) {
        const qsizetype achado = texto.indexOf(delimitador, inicio);
        if (achado < 0)
            break;  // fewer delimiters: the text after the last one
        inicio = achado + delimitador.size();
    }
    const qsizetype fim = texto.indexOf(delimitador, inicio);
    return fim < 0 ? texto.mid(inicio) : texto.mid(inicio, fim - inicio);
}

// Gives 0 when the line has fewer than `n` delimiters. Otherwise the result counts from 1 at the
// character after the previous delimiter, not from the line's start: for the second ";" of
// "ab;cde;f" it is 4.
int PosicaoDelimitador(int n, QStringView linha, QChar delimitador)
{
    if (n < 1)
        n = 1;
    QStringView resto = linha;
    int posicao = 0;
    for (int k = 0; k < n; ++k) {
        const qsizetype achado = resto.indexOf(delimitador);
        if (achado < 0)
            return 0;
        posicao = int(achado) + 1;
        resto = resto.mid(achado + 1);
    }
    return posicao;
}

namespace {

// The field's place in the line: the position moved on past it.
QStringView CampoSeguinte(QStringView linha, int& posicao, QChar delimitador)
{
    // On entry `posicao` is the delimiter that ended the previous field, or 0 at the line's start;
    // on return it is the one that ended this field. In "ab;c" it goes from 0 to 3 with "ab", then
    // to 5 with "c".
    ++posicao;
    const qsizetype inicio = posicao - 1;  // 0-based index of the character at `posicao`
    qsizetype i = inicio;
    // A control character below the blank ends a field just as the delimiter does, and the next
    // call steps over it in the same way.
    while (i < linha.size() && linha[i] != delimitador && linha[i].unicode() >= 32)
        ++i;
    posicao = int(i) + 1;
    // An empty field and a call past the end both give an empty view; `posicao` greater than the
    // line's length is what tells that the line has ended.
    if (i <= inicio)
        return {};
    return linha.mid(inicio, i - inicio);
}

}  // namespace

QString ProximoCampo(QStringView linha, int& posicao, QChar delimitador)
{
    return CampoSeguinte(linha, posicao, delimitador).toString();
}

// The same step as the other form, writing into the caller's string so its buffer can be reused
// from field to field. `linha` must not be a view of `campo`, which is resized before the
// characters are copied.
void ProximoCampo(QStringView linha, int& posicao, QChar delimitador, QString& campo)
{
    const QStringView trecho = CampoSeguinte(linha, posicao, delimitador);
    campo.resize(trecho.size());
    std::copy(trecho.begin(), trecho.end(), campo.data());
}

}  // namespace zorla
