#pragma once
// The values of a user-defined layout, without the database: cutting a delimited line into its fields,
// reading a date under a layout mask, and converting a raw value by its field's kind.
//
// The date reader stands in for the database's TO_DATE on the mask elements layouts use (DD, MM, YYYY, YY,
// HH24, HH, HH12, MI, SS, FM and punctuation), with the server's string-to-date rules:
//   - a number element takes up to its width in digits; fewer are fine when a non-digit follows;
//   - punctuation of the mask may be left out when the digits before it were all given ("25022022" under
//     "DD/MM/YYYY"); any character that is neither a letter nor a digit matches a punctuation mark;
//   - the time fields at the end of the mask may be left out of the text;
//   - elements are read case-insensitively ("dd/mm/yyyy" is the same mask);
//   - refused: a day, month or year of 0, a day past its month's end, an hour, minute or second out of
//     range, a letter where a digit is due, an element missing before the trailing time fields, and any
//     text left over after the mask. A mask element outside that list refuses every value.
// A missing day counts as 1, a missing month or year as the current ones, as the server does.

#include <QDate>
#include <QString>
#include <QStringView>
#include <QVariant>

#include <algorithm>
#include <optional>

namespace zorla {

// The kinds of a layout field, as the field list derives them from the mask.
inline constexpr char16_t kTipoData[] = u"DATA";
inline constexpr char16_t kTipoReal[] = u"REAL";
inline constexpr char16_t kTipoTexto[] = u"STRING";
// A kind's name as a view of known length: compared on every field, it is not measured each time.
template <size_t N>
constexpr QStringView NomeTipo(const char16_t (&nome)[N])
{
    return QStringView(nome, qsizetype(N - 1));
}

// The date `valor` names under `mascara`. Throws fmt::ConversionError
// "'<valor>' não é uma data válida para a máscara '<mascara>'".
QDate ConverteData(QStringView valor, QStringView mascara);
std::optional<QDate> TentaConverteData(QStringView valor, QStringView mascara);

// One raw value by its field's kind:
//   "DATA"  the date under the mask, as a zone-free reading at midnight (a QDateTime: a time of day in
//           the mask is read and dropped; an empty or blank text gives an invalid QDateTime, no date);
//   "REAL"  without "." in the mask: the trimmed value read with the workstation's decimal separator,
//           times 0.01 (a double); with ".": the text with every "," turned into "." (a QString); an empty or
//           blank text is not informed: an empty QString, never a number;
//   other   the value as it stands, blanks included (a QString).
// Throws fmt::ConversionError for a date or a number that does not convert.
QVariant ConverteValorCampo(const QString& valor, QStringView tipoFormato, const QString& mascara);

// The same conversion without a QVariant: the kind it gave and its value (an invalid date for an empty
// "DATA" text). The readers convert every field of every line through it.
struct ValorConvertido {
    enum class Tipo { Data, Numero, Texto } tipo = Tipo::Texto;
    QDate data;
    double numero = 0;
    QString texto;
};
ValorConvertido ConverteCampo(const QString& valor, QStringView tipoFormato, const QString& mascara);

// Whether the server reads `texto` as a number: [blanks][sign]digits[.digits][e[sign]digits][blanks], a
// lone "." part allowed on either side of the digits. Used to find, while parsing, the value an insert
// that binds it as a number will refuse.
bool TextoNumerico(QStringView texto);

// How the server reads a text as a value of a numeric column (numeric without a precision): not at all
// (Invalido: TextoNumerico says no), beyond what the type holds (ForaDaFaixa: more than 131072 digits before
// the decimal point, or more than 16383 after it once an exponent is applied), or Valido. For a valid number,
// `plano` (when given) receives the text the server writes back for it ("1.5e3" is 1500, "-0.50" is -0.50,
// " 7 " is 7), or an empty text when that text would be longer than `limitePlano` characters.
// `inteiros` (when given) receives, for a valid number, how many digits it has before the decimal point, leading
// zeros aside (0 for 0.5; 4 for 1.2e3).
enum class LeituraNumero { Valido, Invalido, ForaDaFaixa };
LeituraNumero LeNumeroServidor(QStringView texto, QString* plano = nullptr, qsizetype limitePlano = 0,
                               qint64* inteiros = nullptr);

// How many digits before the decimal point a number written under `mascara` may have: the mask's 9s and 0s before
// its decimal separator. That separator is the last of "." and "," when the mask holds both ("FM999,999.999" holds
// 6), else a single "." or a single "," ("9999.99" holds 4, "999,99" 3); several of one and none of the other are
// thousands separators ("999,999,999" holds 9), and so is none at all ("000000000" holds 9). -1 for a mask with
// no 9 or 0 ("XXXX", "DD/MM/YYYY"): it gives a number no range of its own.
int DigitosInteirosMascara(QStringView mascara);
// How many digits after that decimal separator the mask holds ("9999.99" 2, "999,999,999" and "999" 0).
int DigitosDecimaisMascara(QStringView mascara);
// Whether a number the server reads (TextoNumerico) is larger, in size, than the largest number its mask writes:
// `inteiros` 9s before the point and `decimais` after it ("9999.99" holds at most 9999.99, so 9999.991 passes it,
// 9999.989 and -9999.99 do not).
bool PassaDaMascara(QStringView numero, int inteiros, int decimais);

// Field n (from 1; 0 or less counts as 1) of a line whose fields are separated by `delimitador`, nothing
// quoted. An empty field is an empty text; with fewer than n-1 delimiters, the text after the last one.
// "A;;C": "A", "", "C" for 1, 2, 3, and "C" for 5; "A;B;": "" for 3.
QString RetornaCampoDelimitado(int n, const QString& texto, const QString& delimitador);

// The delimiter searched n times from the left (0 or less counts as 1), each search in the text after the
// one before; the position (from 1) found by the last search, within the text it searched. 0 exactly when
// the line holds fewer than n delimiters.
int PosicaoDelimitador(int n, QStringView linha, QChar delimitador);

// The next field of a delimited line: the position moves one character on, then characters are taken
// while the line goes on and the character is neither the delimiter nor a control character (below 32,
// the tab among them); the position stays on the character that stopped it. Nothing taken gives an empty
// text: a field the file does not inform, never "0".
// `posicao` counts from 1 and starts at 0 for every line.
QString ProximoCampo(QStringView linha, int& posicao, QChar delimitador);
// The same, the field written into `campo`, whose storage is reused when no other string shares it.
void ProximoCampo(QStringView linha, int& posicao, QChar delimitador, QString& campo);

// Digits only (no sign, no point), `casas` of them after the point, into `r` as the plain text the server
// writes back for that exact value: no zeros leading the whole part nor ending the fraction, "0" for none
// ("001250" with 3 places is "1.25", with 8 places "0.0000125"). Inline: the readers place the point of every
// number of every line.
inline void PontoNoLugar(QStringView digitos, qsizetype casas, QString& r)
{
    const qsizetype n = digitos.size();
    const qsizetype inteiros = std::max<qsizetype>(0, n - casas);
    qsizetype inicio = 0;
    while (inicio < inteiros && digitos[inicio] == u'0')
        ++inicio;
    qsizetype fim = n;
    while (fim > inteiros && digitos[fim - 1] == u'0')
        --fim;
    r.resize(0);  // its storage kept
    r.reserve(n + 2 + std::max<qsizetype>(0, casas - n));
    if (inicio == inteiros)
        r += u'0';
    else
        r += digitos.mid(inicio, inteiros - inicio);
    if (fim > inteiros) {
        r += u'.';
        for (qsizetype z = n; z < casas; ++z)
            r += u'0';
        r += digitos.mid(inteiros, fim - inteiros);
    }
}

}  // namespace zorla
