/*
 * Builds a title's bar code, typed line and bar picture from the due date, amount and bank data,
 * and keeps the titles in an owning list. CodigoBarra pads the bank code, encodes date and amount
 * in fixed widths, takes the free field from ChamadaBanco, then inserts a check digit. The
 * TbkCobCodBar it returns derives the typed line and the image from that one digit string. The
 * digit and text helpers at the top serve these steps and also the record setters. A title held by
 * a list carries a back pointer in lista_, which must be cleared before the list destroys it,
 * because the title's destructor calls back into the list.
 */
#include "charges/bkCobranca.h"
#include "platform/PlatformText.h"

#include "charges/ModuloBanco.h"
#include "charges/pix/ValidadorDocumento.h"
#include "framework/Rotinas.h"
#include "platform/Error.h"
#include "platform/format/DateFormat.h"
#include "platform/format/NumberFormat.h"

#include <QPainter>

#include <cmath>

namespace zorla {

// ---- Routines -------------------------------------------------------------------------------------------

namespace {

// Raises ConversionError for anything but ASCII 0 to 9, so the check-digit sums that use it stop
// on a letter or blank instead of adding a wrong value.
int digito(QChar c)
{
    if (c < QLatin1Char('0') || c > QLatin1Char('9'))
        throw fmt::ConversionError(platformText(PlatformMsg::InvalidInteger).arg(c));
    return c.unicode() - '0';
}

// The two serials are 10000 days apart: day 45709 still gives factor 9999, and the next would need
// a fifth digit, so the count restarts.
constexpr double kSerial19971007 = 35710;  // the factor's base date
constexpr double kSerial20250222 = 45710;  // where the factor restarts at 1000

// The signs a field text keeps, besides blanks, digits and ASCII letters.
const QString& sinaisPermitidos()
{
    static const QString s = QStringLiteral("`~'\"!@#$%^&*()_-+=|/\\{}[]:;,.<>");
    return s;
}

bool asciiLetraOuDigito(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

// A character of an upper-cased text as a field text keeps it.
QChar caractereDeCampo(QChar c)
{
    // Each character is replaced by exactly one other, so the text keeps its length and later
    // columns do not shift.
    if (c == QLatin1Char(' ') || asciiLetraOuDigito(c) || sinaisPermitidos().contains(c))
        return c;
    // The ranges are Latin-1 capitals with accents, which suffices because the caller has already
    // upper-cased the text. Capitals outside them, such as code 197, end as a blank.
    const char16_t u = c.unicode();
    if (u >= 192 && u <= 196)
        return u'A';
    if (u == 199)
        return u'C';
    if (u >= 200 && u <= 203)
        return u'E';
    if (u >= 204 && u <= 207)
        return u'I';
    if (u == 209)
        return u'N';
    if (u >= 210 && u <= 214)
        return u'O';
    if (u >= 217 && u <= 220)
        return u'U';
    return u' ';
}

}  // namespace

// Whole days since the base date, or 1000 plus the days since the restart; trunc drops the time of
// day. Serial 45709.75 gives 9999 and 45710 gives 1000. Dates before the base give a negative
// number, so fatorDoCodigo checks the range before it calls this.
QString FatorVencimento(TDateTime data)
{
    const double fator = data >= kSerial20250222 ? 1000 + std::trunc(data - kSerial20250222)
                                                 : std::trunc(data - kSerial19971007);
    return QString::number(qint64(fator));
}

// Weights 2, 1, 2... run from the rightmost digit, and a two-digit product counts as the sum of
// its digits. For "237": 7x2=14 counts 5, 3x1=3, 2x2=4, total 12, so the digit is 8.
QString Modulo10Boleto(const QString& digitos)
{
    int soma = 0;
    int peso = 2;
    for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
        const int produto = digito(digitos.at(i)) * peso;
        soma += produto / 10 + produto % 10;
        peso = peso == 2 ? 1 : 2;
    }
    // The outer remainder turns 10 into 0 when the sum is already a multiple of ten, which keeps
    // the result to one character. An empty text also gives "0".
    return QString::number((10 - soma % 10) % 10);
}

QString Modulo11Boleto(const QString& digitos, int base, bool Resto)
{
    return DigitoModulo11(digitos, base, Resto);
}

QString Modulo11Pesos2a9(const QString& digitos)
{
    return Modulo11Boleto(digitos, 9, false);
}

// Weights are matched from the left, and the first position has weight 0, so that digit must be
// valid but does not count. The result is the remainder itself, not its complement. "12345" gives
// 0+2+27+28+15=72, hence "2".
QString Modulo10Pesos1973(const QString& digitos)
{
    static const QString pesos = QStringLiteral("019731973197319731973");
    // The weights are a fixed string, so a longer number would index past its end.
    if (digitos.size() > pesos.size())
        throw Error(QStringLiteral("Modulo10Pesos1973 aceita no máximo 21 dígitos (%1)").arg(digitos.size()));
    int soma = 0;
    for (qsizetype i = 0; i < digitos.size(); ++i)
        soma += digito(digitos.at(i)) * digito(pesos.at(i));
    return QString::number(soma % 10);
}

// Works from the remainder of DigitoModulo11 and maps the two cases where 11 minus the remainder
// has two characters: 0 gives "1" and 1 gives "0". A remainder of 4 gives "7". With Resto the
// remainder comes back unmapped.
QString Modulo11ZeroUm(const QString& digitos, int base, bool Resto)
{
    const int r = DigitoModulo11(digitos, base, true).toInt();
    if (Resto)
        return QString::number(r);
    if (r == 0)
        return QStringLiteral("1");
    if (r == 1)
        return QStringLiteral("0");
    return QString::number(11 - r);
}

// Returns exactly largura characters, or an empty text for a width of zero or less. Left alignment
// keeps the start of a text that is too long and right alignment keeps its end: with width 3,
// right-aligned and filled with 0, "33" becomes "033" and "1234" becomes "234".
QString AjustarTexto(const QString& texto, int largura, bool alinharEsquerda, QChar preenchimento)
{
    if (largura <= 0)
        return QString();
    // A fill that is not an ASCII letter or digit falls back to a blank.
    const QChar fill = asciiLetraOuDigito(preenchimento) ? preenchimento.toUpper() : QChar(u' ');

    // An accent typed apart from its letter (a combining mark after it, as text pasted from some systems
    // comes) is joined to it first, so that "Joa\u0303o" is "JOAO" as "João" is, not "JOA O".
    QString t = texto;
    for (QChar c : texto)
        if (c.unicode() >= 0x300 && c.isMark()) {
            t = texto.normalized(QString::NormalizationForm_C);
            break;
        }
    for (QChar& c : t)
        c = c.toUpper();  // one character for one: "ß" stays "ß" (and becomes a blank below)
    // Trimming comes before the character replacement. A sign that becomes a blank at either edge
    // therefore keeps its column, while blanks and control characters typed there are removed.
    qsizetype ini = 0;
    qsizetype fim = t.size();
    while (ini < fim && t.at(ini).unicode() <= 0x20)
        ++ini;
    while (fim > ini && t.at(fim - 1).unicode() <= 0x20)
        --fim;
    t = t.mid(ini, fim - ini);
    for (QChar& c : t)
        c = caractereDeCampo(c);

    const qsizetype n = t.size();
    const qsizetype falta = std::max<qsizetype>(largura - n, 0);
    if (alinharEsquerda)
        return t.left(largura) + QString(falta, fill);
    return QString(falta, fill) + t.right(largura);
}

// Digits 0, 9 and # in the mask are places for text, and the rest are literals. Places fill from
// the left, or from the right when the mask starts with "!": "123" in "00/00" gives "12/3 ", and
// in "!00/00" gives " 1/23". Places do not check what kind of character they receive.
QString AplicarMascara(const QString& mascara, const QString& texto)
{
    // The mask proper runs to the first ";" that no backslash escapes; the third field is the blank.
    struct Item {
        bool lugar;
        QChar literal;
    };
    std::vector<Item> itens;
    bool daDireita = false;
    qsizetype i = 0;
    if (mascara.startsWith(QLatin1Char('!'))) {
        daDireita = true;
        i = 1;
    }
    for (; i < mascara.size(); ++i) {
        const QChar c = mascara.at(i);
        if (c == QLatin1Char(';'))
            break;
        if (c == QLatin1Char('\\')) {
            // The escaped character is a literal even if it is a place sign or ";". A backslash
            // that ends the mask adds nothing.
            if (++i < mascara.size())
                itens.push_back({false, mascara.at(i)});
            continue;
        }
        if (c == QLatin1Char('0') || c == QLatin1Char('9') || c == QLatin1Char('#'))
            itens.push_back({true, {}});
        else
            itens.push_back({false, c});
    }
    QChar branco = u' ';
    // i stands on the first ";" here, so the search finds the second one and the field between
    // them is skipped. "00;1;_" fills empty places with "_"; without a third field the blank is a
    // space.
    const qsizetype segundo = mascara.indexOf(QLatin1Char(';'), i + 1);
    if (i < mascara.size() && segundo >= 0 && segundo + 1 < mascara.size())
        branco = mascara.at(segundo + 1);

    QString r;
    if (!daDireita) {
        qsizetype j = 0;
        for (const Item& it : itens) {
            if (!it.lugar)
                r += it.literal;
            else if (j < texto.size())
                r += texto.at(j++);
            else
                r += branco;
        }
        // Text beyond the places is kept, not cut: "12345" in "00/00" gives "12/345".
        return r + texto.mid(j);
    }
    qsizetype j = texto.size();
    for (auto it = itens.rbegin(); it != itens.rend(); ++it) {
        if (!it->lugar)
            r.prepend(it->literal);
        else if (j > 0)
            r.prepend(texto.at(--j));
        else
            r.prepend(branco);
    }
    // In the right-to-left case the surplus goes in front: "12345" in "!00/00" gives "123/45".
    return texto.left(j) + r;
}

// Drops everything before the first minus sign or digit 1 to 9, letters included. "00120" gives
// "120", and a text of zeros alone gives an empty string.
QString TirarZerosEsquerda(const QString& texto)
{
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (c == QLatin1Char('-') || (c >= QLatin1Char('1') && c <= QLatin1Char('9')))
            return texto.mid(i);
    }
    return QString();
}

// ---- Records --------------------------------------------------------------------------------------------

QString semSeparadores(const QString& texto)
{
    QString r;
    r.reserve(texto.size());
    // Dashes are recognised by Unicode category, so an en dash pasted from a document is removed
    // like a hyphen. "12.345/6-7" gives "1234567".
    for (QChar c : texto)
        if (!c.isSpace() && c != u'.' && c != u'/' && c.category() != QChar::Punctuation_Dash)
            r += c;
    return r;
}

// Returns the number at its full width of 11 or 14 characters, or an empty text if the type is
// another one, the number is too long or the check digits fail. Callers can thus treat a non-empty
// result as validated.
QString inscricaoDoTipo(TTipoInscricao tipo, const QString& numero)
{
    if (tipo != tiPessoaFisica && tipo != tiPessoaJuridica)
        return {};
    const qsizetype tamanho = tipo == tiPessoaFisica ? 11 : 14;
    const QString texto = semSeparadores(numero).toUpper();
    qsizetype inicio = 0;
    // Leading zeros are removed before measuring and then put back to the exact width. A number
    // that lost its zeros and one padded too far both reach the same form; nine significant digits
    // of a CPF get two zeros.
    while (inicio < texto.size() && texto.at(inicio) == u'0')
        ++inicio;
    const qsizetype significativos = texto.size() - inicio;
    if (significativos == 0 || significativos > tamanho)
        return {};
    const QString cheio = QString(tamanho - significativos, u'0') + texto.mid(inicio);
    return (tipo == tiPessoaFisica ? CPFValido(cheio) : CNPJValido(cheio)) ? cheio : QString();
}

// Tests capitals only, so the number must already be upper-cased, as inscricaoDoTipo returns it.
bool inscricaoAlfanumerica(const QString& inscricao)
{
    for (QChar c : inscricao)
        if (c >= u'A' && c <= u'Z')
            return true;
    return false;
}

// The name alone decides: a guarantor with a document or address but a blank name counts as
// absent.
bool temAvalista(const TbkPessoa& avalista)
{
    return !avalista.Nome.trimmed().isEmpty();
}

// Fields are copied one by one here and in the other Assign methods, so a new field needs its own
// line or copies will lack it.
void TbkEndereco::Assign(const TbkEndereco& AEndereco)
{
    Rua = AEndereco.Rua;
    Numero = AEndereco.Numero;
    Complemento = AEndereco.Complemento;
    Bairro = AEndereco.Bairro;
    Cidade = AEndereco.Cidade;
    Estado = AEndereco.Estado;
    CEP = AEndereco.CEP;
    EMail = AEndereco.EMail;
}

// The code is held as three characters or empty: "1" becomes "001" and "0237" becomes "237".
void TbkBanco::setCodigo(const QString& valor)
{
    QString c = AjustarTexto(valor, 3, false, u'0');
    // An empty or all-zero input is padded to "000", which is stored as no bank, so the isEmpty
    // test in Digito works for it.
    if (c == QLatin1String("000"))
        c.clear();
    if (c != codigo_)
        codigo_ = c;
}

QString TbkBanco::Digito() const
{
    return codigo_.isEmpty() ? QString() : Modulo11Boleto(codigo_, 9, false);
}

QString TbkBanco::Nome() const
{
    return ChamadaBanco::nomeBanco(codigo_);
}

void TbkBanco::Assign(const TbkBanco& ABanco)
{
    setCodigo(ABanco.Codigo());
}

void TbkContaBancaria::Assign(const TbkContaBancaria& AContaBancaria)
{
    Banco.Assign(AContaBancaria.Banco);
    CodigoAgencia = AContaBancaria.CodigoAgencia;
    DigitoAgencia = AContaBancaria.DigitoAgencia;
    PostoAgencia = AContaBancaria.PostoAgencia;
    NumeroConta = AContaBancaria.NumeroConta;
    DigitoConta = AContaBancaria.DigitoConta;
    NomeCliente = AContaBancaria.NomeCliente;
    TipoConta = AContaBancaria.TipoConta;
    UsoBanco = AContaBancaria.UsoBanco;
    TipoContrato = AContaBancaria.TipoContrato;
    NumeroContrato = AContaBancaria.NumeroContrato;
    DigitoContrato = AContaBancaria.DigitoContrato;
}

void TbkPessoa::Assign(const TbkPessoa& APessoa)
{
    TipoInscricao = APessoa.TipoInscricao;
    NumeroCPFCGC = APessoa.NumeroCPFCGC;
    Nome = APessoa.Nome;
    EnderecoCedente = APessoa.EnderecoCedente;
    RazaoSocial = APessoa.RazaoSocial;
    Endereco.Assign(APessoa.Endereco);
    ContaBancaria.Assign(APessoa.ContaBancaria);
}

// The base part must be copied explicitly, since TbkPessoa::Assign knows nothing of the fields
// below.
void TbkCedente::Assign(const TbkCedente& ACedente)
{
    TbkPessoa::Assign(ACedente);
    CodigoConvenio = ACedente.CodigoConvenio;
    CodigoCedente = ACedente.CodigoCedente;
    DigitoCodigoCedente = ACedente.DigitoCodigoCedente;
    LinhaDigitavelRecibPagador = ACedente.LinhaDigitavelRecibPagador;
    Cedente7posicoes = ACedente.Cedente7posicoes;
}

TbkTitulo::TbkTitulo(QObject* AOwner)
    : QObject(AOwner), LocalPagamento(QStringLiteral("PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO"))
{
}

TbkTitulo::~TbkTitulo()
{
    // Freed directly while a list holds it: the list lets go of it, as a QObject parent would.
    if (lista_)
        lista_->soltar(this);
}

QString TbkTitulo::CalcularDigitoNossoNumero()
{
    return ChamadaBanco::digitoNossoNumero(*this);
}

// The values are added as doubles, so whole numbers stay exact up to 2^53, a little over fifteen
// digits.
QString TbkTitulo::ModuloHsbc(const QString& Valor1, const QString& Valor2, const QString& Valor3) const
{
    const double soma = fmt::strToFloat(Valor1) + fmt::strToFloat(Valor2) + fmt::strToFloat(Valor3);
    return fmt::floatToStr(soma);
}

// Copies the title's data but not its place: lista_ and the QObject parent stay as they were, so
// the target keeps its owner. ChaveASBACE is left out too; CodigoBarra sets it.
void TbkTitulo::Assign(const TbkTitulo& ATitulo)
{
    if (&ATitulo == this)
        return;
    OcorrenciaOriginal = ATitulo.OcorrenciaOriginal;
    TipoOcorrencia = ATitulo.TipoOcorrencia;
    MotivoRejeicaoComando = ATitulo.MotivoRejeicaoComando;
    Cedente.Assign(ATitulo.Cedente);
    Sacado.Assign(ATitulo.Sacado);
    SacadoAvalista.Assign(ATitulo.SacadoAvalista);
    LocalPagamento = ATitulo.LocalPagamento;
    SeuNumero = ATitulo.SeuNumero;
    NossoNumero = ATitulo.NossoNumero;
    NumeroDocumento = ATitulo.NumeroDocumento;
    Carteira = ATitulo.Carteira;
    AceiteDocumento = ATitulo.AceiteDocumento;
    ImprimeComprovanteEntrega = ATitulo.ImprimeComprovanteEntrega;
    ImprimeFichaRegistro = ATitulo.ImprimeFichaRegistro;
    EspecieDocumento = ATitulo.EspecieDocumento;
    DataProcessamento = ATitulo.DataProcessamento;
    DataDocumento = ATitulo.DataDocumento;
    DataVencimento = ATitulo.DataVencimento;
    DataOcorrencia = ATitulo.DataOcorrencia;
    DataCredito = ATitulo.DataCredito;
    DataAbatimento = ATitulo.DataAbatimento;
    DataDesconto = ATitulo.DataDesconto;
    DataMoraJuros = ATitulo.DataMoraJuros;
    DataProtesto = ATitulo.DataProtesto;
    DataBaixa = ATitulo.DataBaixa;
    ValorDocumento = ATitulo.ValorDocumento;
    ValorDespesaCobranca = ATitulo.ValorDespesaCobranca;
    ValorAbatimento = ATitulo.ValorAbatimento;
    ValorDesconto = ATitulo.ValorDesconto;
    ValorMoraJuros = ATitulo.ValorMoraJuros;
    ValorIOF = ATitulo.ValorIOF;
    ValorOutrasDespesas = ATitulo.ValorOutrasDespesas;
    ValorOutrosCreditos = ATitulo.ValorOutrosCreditos;
    Instrucoes = ATitulo.Instrucoes;
    EmissaoBoleto = ATitulo.EmissaoBoleto;
    DescontoAbatimento = ATitulo.DescontoAbatimento;
    ValorCobrado = ATitulo.ValorCobrado;
    Parcela = ATitulo.Parcela;
    TipoIdentificadorBoleto = ATitulo.TipoIdentificadorBoleto;
    CobrancaRegistrada = ATitulo.CobrancaRegistrada;
    GeraObsevacaoPadraoVariaveis = ATitulo.GeraObsevacaoPadraoVariaveis;
}

// ---- Bar code ---------------------------------------------------------------------------------------------

namespace {

// Both ends keep the factor at four digits. Serial 36710 is 1000 days after the base; 54709 gives
// 1000+8999=9999, and 54710 would give 10000.
constexpr double kSerial20000703 = 36710;  // factor 1000, the first a bar code carries
constexpr double kSerial20491014 = 54710;  // the day after factor 9999 of the second cycle
constexpr double kSerial00010101 = -693593;  // the dates a message can show
constexpr double kSerial99991231 = 2958465;
constexpr std::int64_t kMaiorValorCentavos = 9'999'999'999;  // ten digits

// The four positions of the due-date factor. Only factors 1000 to 9999 are dates to a reader of the code:
// "0000" says the code carries none, and a factor below 1000 would read as "no due date" too.
QString fatorDoCodigo(TDateTime vencimento)
{
    if (vencimento == 0)
        return QStringLiteral("0000");
    // Written as a negated range so that a NaN date, which fails every comparison, is refused as
    // well.
    if (!(vencimento >= kSerial20000703 && vencimento < kSerial20491014))
        throw Error(QStringLiteral("A data de vencimento %1 não pode ser representada no código de barras")
                        .arg(vencimento > kSerial00010101 && vencimento < kSerial99991231
                                 ? fmt::formatDateTime(QStringLiteral("dd/mm/yyyy"), leituraDe(vencimento))
                                 : QString::number(vencimento)));
    return FatorVencimento(vencimento);
}

// The amount is written in cents, padded with zeros to ten digits: 1234.56 becomes "0000123456".
// Negative amounts and those above 99,999,999.99 raise an error, since a longer text would shift
// the fields after it.
QString valorDoCodigo(Currency valor)
{
    const std::int64_t centavos = valor.centavos();
    if (valor.unidades() < 0 || centavos > kMaiorValorCentavos)
        throw Error(QStringLiteral("O valor %1 não pode ser representado no código de barras")
                        .arg(valor.formatar(QStringLiteral("#,##0.00"))));
    return QStringLiteral("%1").arg(centavos, 10, 10, QLatin1Char('0'));
}

// Wide/narrow elements of each digit, "1" wide.
constexpr const char* kPadroesDigito[10] = {"00110", "10001", "01001", "11000", "00101",
                                            "10100", "01100", "00011", "10010", "01010"};

}  // namespace

// Date and amount are checked before the bank's free field is requested, and an exception in any
// of these steps leaves ChaveASBACE as it was. The bank and free field come from Cedente and the
// title, so those must be filled first.
std::unique_ptr<TbkCobCodBar> TbkTitulo::CodigoBarra()
{
    auto codigoBarra = std::make_unique<TbkCobCodBar>();
    const QString banco = AjustarTexto(Cedente.ContaBancaria.Banco.Codigo(), 3, false, u'0');
    const QString fator = fatorDoCodigo(DataVencimento);
    const QString valor = valorDoCodigo(ValorDocumento);
    // Bank 229 appears in the code as 237, while the free field is still asked for with the title
    // unchanged.
    const QString emissor = banco == QLatin1String("229") ? QStringLiteral("237") : banco;
    const QString campoLivre = ChamadaBanco::campoLivreCodigoBarra(*this);

    // With a free field of 25 digits this is 3+1+4+10+25=43 digits, the code without its check
    // digit.
    const QString k = emissor + u'9' + fator + valor + campoLivre;
    QString digito = Modulo11Boleto(k, 9, false);
    // The general check digit is not allowed to be 0 in the code; 1 takes its place.
    if (digito == QLatin1String("0"))
        digito = QStringLiteral("1");
    // The check digit becomes the fifth character, after bank and "9", which moves the factor to
    // index 5 and the free field to index 19. LinhaDigitavel relies on these offsets.
    codigoBarra->Codigo = k.left(4) + digito + k.mid(4);
    ChaveASBACE = banco == QLatin1String("021") ? campoLivre : QString();
    return codigoBarra;
}

// Rearranges the 44 digits into five groups. The free field is split 5, 10 and 10, with the bank
// and "9" ahead of the first part, and each of these three groups gains its own modulo 10 digit.
// The general check digit and the 14 digits of factor and amount follow without one. With
// separators the line has 54 characters.
QString TbkCobCodBar::LinhaDigitavel() const
{
    const QString c1 = Codigo.left(4) + Codigo.mid(19, 5);
    const QString c2 = Codigo.mid(24, 10);
    const QString c3 = Codigo.mid(34, 10);
    const QString f1 = c1 + Modulo10Boleto(c1);
    const QString f2 = c2 + Modulo10Boleto(c2);
    const QString f3 = c3 + Modulo10Boleto(c3);
    QString r;
    r.reserve(54);
    r += f1.left(5);
    r += u'.';
    r += f1.mid(5, 5);
    r += u' ';
    r += f2.left(5);
    r += u'.';
    r += f2.mid(5);
    r += u' ';
    r += f3.left(5);
    r += u'.';
    r += f3.mid(5);
    r += u' ';
    r += Codigo.mid(4, 1);
    r += u' ';
    r += Codigo.mid(5, 14);
    return r;
}

// Interleaved 2 of 5: in each pair the first digit sets the five bars and the second the five
// spaces between them. "12" mixes 10001 and 01001 into "1001000011", set between the start "0000"
// and the stop "100". A non-digit gives "Erro".
QString TbkCobCodBar::PadraoBarras(const QString& codigo)
{
    for (QChar c : codigo)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return QStringLiteral("Erro");
    QString digitos = codigo;
    // Digits are encoded in pairs, so an odd count gets a leading zero.
    if (digitos.size() % 2 != 0)
        digitos.prepend(u'0');
    QString r;
    r.reserve(4 + digitos.size() * 5 + 3);
    r += QLatin1String("0000");
    for (qsizetype i = 0; i < digitos.size(); i += 2) {
        const char* barras = kPadroesDigito[digitos.at(i).unicode() - '0'];
        const char* espacos = kPadroesDigito[digitos.at(i + 1).unicode() - '0'];
        for (int e = 0; e < 5; ++e) {
            r += QLatin1Char(barras[e]);
            r += QLatin1Char(espacos[e]);
        }
    }
    r += QLatin1String("100");
    return r;
}

// Narrow elements are 1 pixel and wide ones 3. Each digit has two wide and three narrow elements,
// 9 pixels, so 44 digits take 396, plus 4 for the start and 5 for the stop: 405 pixels. The image
// has no white margin of its own.
QImage TbkCobCodBar::Imagem() const
{
    constexpr int kAltura = 50;
    const QString padrao = PadraoBarras(Codigo);
    if (padrao == QLatin1String("Erro"))
        return QImage();  // zero pixels wide: the text "Erro" has nowhere to show
    int largura = 0;
    for (QChar e : padrao)
        largura += e == QLatin1Char('1') ? 3 : 1;
    QImage imagem(largura, kAltura, QImage::Format_RGB32);
    imagem.fill(Qt::white);
    QPainter p(&imagem);
    int x = 0;
    for (qsizetype k = 0; k < padrao.size(); ++k) {
        const int w = padrao.at(k) == QLatin1Char('1') ? 3 : 1;
        // The start and each pair have an even number of elements, so bars fall on even indexes
        // throughout, and the symbol begins and ends with a bar.
        if (k % 2 == 0)  // odd elements counted from 1 are bars
            p.fillRect(x, 0, w, kAltura, Qt::black);
        x += w;
    }
    return imagem;
}

// ---- TbkTituloList ----------------------------------------------------------------------------------------

TbkTituloList::~TbkTituloList()
{
    Clear();
}

void TbkTituloList::indiceInvalido(int Index)
{
    throw Error(QStringLiteral("List index out of bounds (%1)").arg(Index));
}

// Accepts 0 to Count()-1. Insert has its own check because it also accepts Count(), to append.
void TbkTituloList::verificarIndice(int Index) const
{
    if (Index < 0 || Index >= Count())
        indiceInvalido(Index);
}

// The list stores its own copy, so the caller keeps the original and later changes to it do not
// reach the list. Returns the copy's index.
int TbkTituloList::Add(const TbkTitulo& ATitulo)
{
    auto copia = std::make_unique<TbkTitulo>();
    copia->Assign(ATitulo);
    copia->lista_ = this;
    itens_.push_back(std::move(copia));
    return Count() - 1;
}

// Called from the title's destructor. The pointer is released before the erase; otherwise erasing
// the entry would delete an object already being destroyed.
void TbkTituloList::soltar(TbkTitulo* ATitulo)
{
    for (auto it = itens_.begin(); it != itens_.end(); ++it)
        if (it->get() == ATitulo) {
            (void)it->release();
            itens_.erase(it);
            return;
        }
}

// Gathers ownership from wherever it lies: the list that holds the title, which may be this one,
// or a QObject parent. A title outside a list must have been created with new, since the returned
// pointer will delete it.
std::unique_ptr<TbkTitulo> TbkTituloList::tomar(TbkTitulo* ATitulo)
{
    if (TbkTituloList* dono = ATitulo->lista_) {
        for (auto it = dono->itens_.begin(); it != dono->itens_.end(); ++it)
            if (it->get() == ATitulo) {
                std::unique_ptr<TbkTitulo> t = std::move(*it);
                dono->itens_.erase(it);
                t->lista_ = nullptr;
                return t;
            }
    }
    ATitulo->setParent(nullptr);
    return std::unique_ptr<TbkTitulo>(ATitulo);
}

// Takes ownership of the title itself, not a copy. All checks come before tomar, so a refused call
// leaves the title with its previous owner.
void TbkTituloList::Insert(int Index, TbkTitulo* ATitulo)
{
    if (Index < 0 || Index > Count())
        indiceInvalido(Index);
    if (!ATitulo)
        throw Error(QStringLiteral("Título não informado"));
    // Must be read before tomar, which removes the title and clears lista_. Moving A to 3 in A B C
    // D: A leaves from index 0, the target becomes 2, and the result is B C A D, with A still
    // ahead of D.
    const int antes = ATitulo->lista_ == this ? IndexOf(ATitulo) : -1;
    std::unique_ptr<TbkTitulo> t = tomar(ATitulo);
    if (antes >= 0 && antes < Index)
        --Index;  // it was taken from before the place
    t->lista_ = this;
    itens_.insert(itens_.begin() + Index, std::move(t));
}

// The list keeps ownership; the pointer is valid until the title is removed, replaced or
// destroyed.
TbkTitulo* TbkTituloList::Items(int Index) const
{
    verificarIndice(Index);
    return itens_[size_t(Index)].get();
}

void TbkTituloList::setItems(int Index, TbkTitulo* ATitulo)
{
    verificarIndice(Index);
    if (!ATitulo)
        throw Error(QStringLiteral("Título não informado"));
    // Without this exit, tomar would take the title out of its own place and the replacement would
    // then hit its neighbour.
    if (itens_[size_t(Index)].get() == ATitulo)
        return;
    // A title taken from this same list leaves its old place, so the list gets shorter: putting A
    // at index 2 of A B C replaces C and leaves B A.
    const int antes = ATitulo->lista_ == this ? IndexOf(ATitulo) : -1;
    std::unique_ptr<TbkTitulo> t = tomar(ATitulo);
    if (antes >= 0 && antes < Index)
        --Index;
    t->lista_ = this;
    std::unique_ptr<TbkTitulo> substituido = std::move(itens_[size_t(Index)]);
    itens_[size_t(Index)] = std::move(t);
    // The replaced title is destroyed at the end of the method; with lista_ cleared, its
    // destructor does not search the list.
    substituido->lista_ = nullptr;
}

// Destroys the title, so the caller's pointer is dead afterwards. Returns the index it had, or -1
// if the list does not hold it, in which case nothing is touched.
int TbkTituloList::Remove(TbkTitulo* ATitulo)
{
    const int i = IndexOf(ATitulo);
    if (i >= 0)
        Delete(i);
    return i;
}

int TbkTituloList::IndexOf(const TbkTitulo* ATitulo) const
{
    for (size_t i = 0; i < itens_.size(); ++i)
        if (itens_[i].get() == ATitulo)
            return int(i);
    return -1;
}

void TbkTituloList::Delete(int Index)
{
    verificarIndice(Index);
    // The title is moved out first and destroyed on return, when the list is already consistent
    // again.
    std::unique_ptr<TbkTitulo> t = std::move(itens_[size_t(Index)]);
    itens_.erase(itens_.begin() + Index);
    t->lista_ = nullptr;
}

void TbkTituloList::Clear()
{
    // The titles move to a local vector, so the list is empty before the first is destroyed. Their
    // back pointers are cleared in the loop, and destruction happens when the local goes out of
    // scope.
    std::vector<std::unique_ptr<TbkTitulo>> itens = std::move(itens_);
    itens_.clear();
    for (auto& t : itens)
        t->lista_ = nullptr;
}

// ---- TbkCobranca ------------------------------------------------------------------------------------------

TbkCobranca::TbkCobranca(QObject* AOwner) : QObject(AOwner) {}

TbkCobranca::~TbkCobranca() = default;

}  // namespace zorla
