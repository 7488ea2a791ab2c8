#include "charges/bkBancos.h"

#include "charges/CamposBanco.h"
#include "charges/ModuloBanco.h"
#include "platform/Error.h"

#include <QDate>

namespace zorla {

namespace {

struct Banco {
    const char* codigo;
    const char* nome;
    ClasseModuloBanco (*classe)();  // the bank's own module class; none: a TbkBancoSemArquivos
};

// The registered banks and the names their modules give: the institutions' usual short names.
constexpr Banco kBancos[] = {
    {"001", "BANCO DO BRASIL S.A.", &ClasseModuloBanco::de<TbkBanco001>},
    {"004", "BANCO DO NORDESTE DO BRASIL S.A.", nullptr},
    {"021", "BANESTES S.A. BANCO DO ESTADO DO ESPIRITO SANTO", &ClasseModuloBanco::de<TbkBanco021>},
    {"033", "BANCO SANTANDER (BRASIL) S.A.", nullptr},
    {"094", "BANCO FINAXIS S.A.", nullptr},
    {"104", "CAIXA ECONOMICA FEDERAL", &ClasseModuloBanco::de<TbkBanco104>},
    {"133", "CRESOL CONFEDERACAO", nullptr},
    {"208", "BANCO BTG PACTUAL S.A.", nullptr},
    {"212", "BANCO ORIGINAL S.A.", nullptr},
    {"224", "BANCO FIBRA S.A.", nullptr},
    {"237", "BRADESCO S.A.", nullptr},
    {"246", "BANCO ABC BRASIL S.A.", nullptr},
    {"274", "BMP MONEY PLUS SCD S.A.", nullptr},
    {"275", "BANCO ABN AMRO S.A.", nullptr},
    {"329", "QI SOCIEDADE DE CREDITO DIRETO S.A.", nullptr},
    {"336", "BANCO C6 S.A.", nullptr},
    {"341", "ITAU UNIBANCO S.A.", &ClasseModuloBanco::de<TbkBanco341>},
    {"347", "BANCO SUDAMERIS BRASIL S.A.", nullptr},
    {"356", "Banco Real ABN AMRO", nullptr},
    {"399", "HSBC BANK BRASIL S.A.", &ClasseModuloBanco::de<TbkBanco399>},
    {"409", "UNIBANCO - UNIAO DE BANCOS BRASILEIROS S.A.", nullptr},
    {"422", "BANCO SAFRA S.A.", nullptr},
    {"453", "BANCO RURAL S.A.", nullptr},
    {"457", "UY3 SOCIEDADE DE CREDITO DIRETO S.A.", nullptr},
    {"479", "BANCO ITAUBANK S.A.", nullptr},
    {"594", "ASA SOCIEDADE DE CREDITO, FINANCIAMENTO E INVESTIMENTO S.A.", nullptr},
    {"604", "BANCO INDUSTRIAL DO BRASIL S.A.", nullptr},
    {"637", "BANCO SOFISA S.A.", nullptr},
    {"643", "BANCO PINE S.A.", nullptr},
    {"653", "BANCO VOITER S.A.", nullptr},
    {"707", "BANCO DAYCOVAL S.A.", nullptr},
    {"745", "BANCO CITIBANK S.A.", nullptr},
    {"748", "BANCO COOPERATIVO SICREDI S.A.", nullptr},
    {"756", "SICOOB", nullptr},
};

QString nomeDoBanco(const char* codigo)
{
    for (const Banco& b : kBancos)
        if (qstrcmp(b.codigo, codigo) == 0)
            return QString::fromUtf8(b.nome);
    throw std::logic_error("bank without a name");
}

}  // namespace

bool TbkBancoSemArquivos::GerarRemessa(TbkCobranca&, QStringList&) const
{
    throw Error(QStringLiteral("Geração de arquivo remessa não está disponível para o banco %1 - %2")
                    .arg(codigo_, nome_));
}

bool TbkBancoSemArquivos::LerRetorno(TbkCobranca&, const QStringList&) const
{
    throw Error(QStringLiteral("Processamento de arquivo retorno não está disponível para o banco %1 - %2")
                    .arg(codigo_, nome_));
}

// ---- What the five modules share ----------------------------------------------------------------------

namespace bancos {

[[noreturn]] void campoInvalido(const char* campo, const char* banco, const QString& valor)
{
    throw Error(QStringLiteral("O campo %1 do título não é válido para o banco %2 (%3)")
                    .arg(QLatin1String(campo), QLatin1String(banco), valor));
}

// A number for a field of the given width: the value's digits (blanks around it aside), zero-filled on the
// left. An empty value, a non-digit or more significant digits than the field holds is refused.
QString numero(const QString& valor, int largura, const char* campo, const char* banco)
{
    const QString v = valor.trimmed();
    if (v.isEmpty())
        campoInvalido(campo, banco, valor);
    qsizetype inicio = 0;
    for (qsizetype i = 0; i < v.size(); ++i) {
        const QChar c = v.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            campoInvalido(campo, banco, valor);
        if (c == QLatin1Char('0') && inicio == i)
            ++inicio;
    }
    if (v.size() - inicio > largura)
        campoInvalido(campo, banco, valor);
    return v.size() >= largura ? v.right(largura) : QString(largura - v.size(), u'0') + v;
}

}  // namespace bancos

namespace {

using bancos::campoInvalido;
using bancos::numero;

// The digits of a value as given (blanks around it aside), whose count decides a layout; refused when
// empty or not all digits.
QString digitosComoDados(const QString& valor, const char* campo, const char* banco)
{
    const QString v = valor.trimmed();
    if (v.isEmpty())
        campoInvalido(campo, banco, valor);
    for (QChar c : v)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            campoInvalido(campo, banco, valor);
    return v;
}

QString comDigito(const QString& numero, const QString& digito)
{
    return digito.trimmed().isEmpty() ? numero : numero + u'-' + digito.trimmed();
}

const TbkContaBancaria& conta(const TbkTitulo& t)
{
    return t.Cedente.ContaBancaria;
}

// ---- 001 Banco do Brasil ------------------------------------------------------------------------------------
//
// The free field by the size of the agreement (CodigoConvenio, as given):
//
//   agreement of 4 digits: nosso número of 11 = agreement (4) + NossoNumero (7), with a check digit
//   agreement of 6 digits: nosso número of 11 = agreement (6) + NossoNumero (5), with a check digit
//     positions  length  field                               source
//     20 - 30    11      nosso número without its digit      CodigoConvenio + NossoNumero
//     31 - 34    4       agency without its digit            CodigoAgencia
//     35 - 42    8       account without its digit           NumeroConta
//     43 - 44    2       portfolio                           Carteira
//
//   agreement of 6 digits with a free nosso número of 17 digits (service 21, portfolios 16 and 18 only;
//   chosen by a NossoNumero of 17 digits):
//     20 - 25    6       agreement                           CodigoConvenio
//     26 - 42    17      nosso número, no check digit        NossoNumero
//     43 - 44    2       service "21"
//
//   agreement of 7 digits: nosso número of 17 = agreement (7) + NossoNumero (10), no check digit
//     20 - 25    6       "000000"
//     26 - 42    17      nosso número                        CodigoConvenio + NossoNumero
//     43 - 44    2       portfolio                           Carteira
//
// Portfolios: 11, 12, 15, 16, 17, 18, 31, 51.
// Check digit of the 11-digit nosso número: modulo 11 with the weights 9, 8, ..., 2 from the last digit,
// cycling; the digit is the remainder, "X" for 10. (The same as 11 - R with the weights 2 to 9, which is
// how it is computed below: R' = 0 gives 0 and R' = 1 gives "X".)
//
// Worked examples:
//   4 digits: agreement 1234, NossoNumero 0000123, agency 1234, account 00012345, portfolio 18:
//     nosso número 12340000123; weights 7 8 9 2 3 4 5 6 7 8 9 from the left give 7+16+27+8+0+0+0+0+7+16+27
//     = 108, 108 mod 11 = 9: digit 9; free field 1234000012312340001234518.
//   6 digits: agreement 123456, NossoNumero 00123: nosso número 12345600123, sum 147, 147 mod 11 = 4:
//     digit 4; with agency 1234, account 00012345, portfolio 17: 1234560012312340001234517.
//   6 digits, service 21: agreement 123456, NossoNumero 12345678901234567, portfolio 18:
//     1234561234567890123456721.
//   7 digits: agreement 1234567, NossoNumero 0000000123, portfolio 17: 0000001234567000000012317.

constexpr const char* kBB = "001";

struct NossoNumeroBB {
    QString campoLivre;
    QString nossoNumero;  // as printed, without the digit
    bool temDigito;
};

QString carteiraBB(const TbkTitulo& t)
{
    const QString c = numero(t.Carteira, 2, "Carteira", kBB);
    static const QStringList conhecidas = {"11", "12", "15", "16", "17", "18", "31", "51"};
    if (!conhecidas.contains(c))
        campoInvalido("Carteira", kBB, t.Carteira);
    return c;
}

NossoNumeroBB leiauteBB(const TbkTitulo& t)
{
    const QString convenio = digitosComoDados(t.Cedente.CodigoConvenio, "CodigoConvenio", kBB);
    const QString carteira = carteiraBB(t);
    const QString nosso = t.NossoNumero.trimmed();
    auto agenciaConta = [&] {
        return numero(conta(t).CodigoAgencia, 4, "CodigoAgencia", kBB)
            + numero(conta(t).NumeroConta, 8, "NumeroConta", kBB);
    };
    switch (convenio.size()) {
    case 4: {
        const QString n = convenio + numero(nosso, 7, "NossoNumero", kBB);
        return {n + agenciaConta() + carteira, n, true};
    }
    case 6:
        if (nosso.size() == 17) {
            if (carteira != QLatin1String("16") && carteira != QLatin1String("18"))
                campoInvalido("Carteira", kBB, t.Carteira);
            const QString n = numero(nosso, 17, "NossoNumero", kBB);
            return {convenio + n + QStringLiteral("21"), n, false};
        } else {
            const QString n = convenio + numero(nosso, 5, "NossoNumero", kBB);
            return {n + agenciaConta() + carteira, n, true};
        }
    case 7: {
        const QString n = convenio + numero(nosso, 10, "NossoNumero", kBB);
        return {QStringLiteral("000000") + n + carteira, n, false};
    }
    default:
        campoInvalido("CodigoConvenio", kBB, t.Cedente.CodigoConvenio);
    }
}

QString digitoBB(const QString& nossoNumero)
{
    const int r = Modulo11Boleto(nossoNumero, 9, true).toInt();
    if (r == 0)
        return QStringLiteral("0");
    if (r == 1)
        return QStringLiteral("X");
    return QString::number(11 - r);
}

// ---- 021 Banestes ---------------------------------------------------------------------------------------------
//
// The free field is the ASBACE key:
//   positions  length  field                               source
//   20 - 27    8       nosso número without its digits     NossoNumero
//   28 - 38    11      account with its check digit        NumeroConta, then DigitoConta when given apart
//                                                          (Banestes asks the key to carry the account's
//                                                          last digit); zero-filled on the left
//   39         1       collection type of the agreement    Carteira (one digit, as the bank's agreement names it)
//   40 - 42    3       bank "021"
//   43         1       first digit: Modulo10Boleto of 20 - 42
//   44         1       second digit: modulo 11 of 20 - 43 with the weights 2 to 7 from the last digit; R 0
//                      gives 0; R 1 adds 1 to the first digit (9 becoming 0) and the second is computed
//                      again; otherwise 11 - R
//
// Worked example: NossoNumero 12345678, account 00000123456, type 2: 12345678000001234562021; the
// modulo-10 sum is 64, first digit 6; the modulo-11 sum of ...20216 is 301, 301 mod 11 = 4, second digit
// 7: key 1234567800000123456202167. With NumeroConta 1234567 and DigitoConta 8 (account 00012345678),
// NossoNumero 12345 and type 4: 00012345 00012345678 4 021, first digit 3, second 9:
// 0001234500012345678402139.

constexpr const char* kBanestes = "021";

// The account as the key holds it: NumeroConta, followed by its check digit when DigitoConta gives it apart.
QString contaASBACE(const TbkContaBancaria& c)
{
    const QString digito = c.DigitoConta.trimmed();
    if (digito.isEmpty())
        return numero(c.NumeroConta, 11, "NumeroConta", kBanestes);
    if (digito.size() != 1 || digito.at(0) < QLatin1Char('0') || digito.at(0) > QLatin1Char('9'))
        campoInvalido("DigitoConta", kBanestes, c.DigitoConta);
    return numero(c.NumeroConta, 10, "NumeroConta", kBanestes) + digito;
}

QString digitosASBACE(const QString& chave23)
{
    int primeiro = Modulo10Boleto(chave23).toInt();
    for (;;) {
        const int r = Modulo11Boleto(chave23 + QString::number(primeiro), 7, true).toInt();
        if (r == 0)
            return QString::number(primeiro) + u'0';
        if (r != 1)
            return QString::number(primeiro) + QString::number(11 - r);
        primeiro = (primeiro + 1) % 10;
    }
}

// ---- 104 CAIXA (SIGCB) ----------------------------------------------------------------------------------------
//
//   positions  length  field                               source
//   20 - 25    6       beneficiary code                    CodigoCedente
//   26         1       its digit                           modulo 11 below (DigitoCodigoCedente, when
//                                                          given, must agree)
//   27 - 29    3       nosso número, sequence 1            NossoNumero, digits 1 - 3 of 15
//   30         1       constant 1: 1 registered, 2 not     CobrancaRegistrada (0: not registered)
//   31 - 33    3       nosso número, sequence 2            NossoNumero, digits 4 - 6
//   34         1       constant 2: 4, issued by the beneficiary
//   35 - 43    9       nosso número, sequence 3            NossoNumero, digits 7 - 15
//   44         1       digit of positions 20 - 43          modulo 11 below
//
// The nosso número has 17 digits: constant 1, constant 2 and the 15 of NossoNumero (a NossoNumero of 17
// digits is taken when it begins with those two constants). Its digit, the beneficiary code's and the free
// field's: modulo 11 with the weights 2 to 9 from the last digit, 11 - R, 0 when above 9 (Modulo11Pesos2a9).
// The boleto prints the portfolio as "RG" (registered) or "SR"; a Carteira that says otherwise than
// CobrancaRegistrada is refused.
//
// Worked example: code 123456 (sum 77, R 0, digit 0), NossoNumero 123, registered: nosso número
// 14000000000000123 (sum 54, R 10, digit 1); free field 123456 0 000 1 000 4 000000123 (sum 154, R 0,
// digit 0): 1234560000100040000001230.
//
// Beneficiary codes of 7 digits (from 1100000 on, the codes CAIXA gives new clients), chosen by the
// beneficiary's Cedente7posicoes: the code fills positions 20 - 26 and has no check digit
// (DigitoCodigoCedente is not read); positions 27 - 44 and every digit rule stay. Under Cedente7posicoes a
// code must have 7 digits, and without it at most 6: either refuses the other. The boleto prints the agency
// and code as AAAA/XXXXXXX.
//
// CAIXA's own example (its bar-code manual for SIGCB, 67.119 v007): code 005507 (digit 7), nosso número
// 14 222333777777777, factor 3242, 321,12: free field 0055077222133347777777771, bar code
// 10494324200000321120055077222133347777777771. With the code 1234567 the free field is
// 1234567222133347777777778 and the bar code 10491324200000321121234567222133347777777778.

constexpr const char* kCaixa = "104";

}  // namespace

namespace bancos {

NossoNumeroCaixa nossoNumeroCaixa(const TbkTitulo& t)
{
    const QString prefixo = QString(t.CobrancaRegistrada == 0 ? u'2' : u'1') + u'4';
    const QString nosso = t.NossoNumero.trimmed();
    QString sequencia;
    if (nosso.size() == 17 && nosso.startsWith(prefixo))
        sequencia = numero(nosso.mid(2), 15, "NossoNumero", kCaixa);
    else
        sequencia = numero(nosso, 15, "NossoNumero", kCaixa);
    return {sequencia, prefixo + sequencia};
}

void conferirCarteiraCaixa(const TbkTitulo& t)
{
    // The portfolio as the boleto prints it ("RG", "SR") or as the nosso número's constants name it ("14"
    // registered, "24" not registered); "1", simple collection, is both; blank leaves it to
    // CobrancaRegistrada.
    const QString c = t.Carteira.trimmed().toUpper();
    const bool registrada = t.CobrancaRegistrada != 0;
    const bool aceita = c.isEmpty() || c == QLatin1String("1")
        || (registrada && (c == QLatin1String("RG") || c == QLatin1String("14")))
        || (!registrada && (c == QLatin1String("SR") || c == QLatin1String("24")));
    if (!aceita)
        campoInvalido("Carteira", kCaixa, t.Carteira);
}

QString carteiraItau(const TbkTitulo& t)
{
    const QString c = t.Carteira.trimmed();
    if (c.size() != 3 || c == QLatin1String("000"))
        campoInvalido("Carteira", "341", t.Carteira);
    return numero(c, 3, "Carteira", "341");
}

BeneficiarioCaixa beneficiarioCaixa(const TbkTitulo& t)
{
    if (t.Cedente.Cedente7posicoes) {
        // Seven digits of value: a code of 6 (with or without zeros before it) is not one of them.
        const QString codigo = numero(t.Cedente.CodigoCedente, 7, "CodigoCedente", kCaixa);
        if (codigo.startsWith(u'0'))
            campoInvalido("CodigoCedente", kCaixa, t.Cedente.CodigoCedente);
        return {codigo, QString()};
    }
    const QString codigo = numero(t.Cedente.CodigoCedente, 6, "CodigoCedente", kCaixa);
    const QString digito = Modulo11Pesos2a9(codigo);
    const QString dado = t.Cedente.DigitoCodigoCedente.trimmed();
    if (!dado.isEmpty() && dado != digito)
        campoInvalido("DigitoCodigoCedente", kCaixa, t.Cedente.DigitoCodigoCedente);
    return {codigo, digito};
}

}  // namespace bancos

namespace {

using bancos::beneficiarioCaixa;
using bancos::nossoNumeroCaixa;
using bancos::NossoNumeroCaixa;

// ---- 341 Itaú -------------------------------------------------------------------------------------------------
//
// Standard layout (every portfolio but the special ones below):
//   positions  length  field                               source
//   20 - 22    3       portfolio                           Carteira
//   23 - 30    8       nosso número                        NossoNumero
//   31         1       its DAC                             Modulo10Boleto of agency, account, portfolio and
//                                                          nosso número; of portfolio and nosso número alone
//                                                          for the portfolios 126, 131, 146, 150 and 168
//   32 - 35    4       agency                              CodigoAgencia
//   36 - 40    5       account                             NumeroConta
//   41         1       DAC of agency and account           Modulo10Boleto (DigitoConta, when given, must agree)
//   42 - 44    3       "000"
//
// Special portfolios 106, 107, 122, 142, 143, 195, 196 and 198:
//   20 - 22    3       portfolio                           Carteira
//   23 - 30    8       nosso número                        NossoNumero
//   31 - 37    7       seu número                          SeuNumero
//   38 - 42    5       client code                         CodigoCedente
//   43         1       DAC of positions 20 - 42            Modulo10Boleto
//   44         1       "0"
//
// Worked examples: agency 0057, account 12345, portfolio 109, nosso número 00012345: DAC of
// 005712345 109 00012345 (sum 57) 3; DAC of 005712345 (sum 23) 7: 1090001234530057123457000. Portfolio
// 126: DAC of 126 00012345 (sum 22) 8. Portfolio 198 with seu número 1234567 and client 12345: DAC of
// 19800012345123456712345 (sum 79) 1: 1980001234512345671234510; its nosso número prints with the DAC of
// 005712345 198 00012345 (sum 64), 6.

constexpr const char* kItau = "341";

bool carteiraEspecialItau(const QString& carteira)
{
    static const QStringList especiais = {"106", "107", "122", "142", "143", "195", "196", "198"};
    return especiais.contains(carteira);
}

struct TituloItau {
    QString carteira;
    QString nossoNumero;
    QString agencia;
    QString conta;
};

TituloItau tituloItau(const TbkTitulo& t)
{
    TituloItau r;
    r.carteira = bancos::carteiraItau(t);
    r.nossoNumero = numero(t.NossoNumero, 8, "NossoNumero", kItau);
    r.agencia = numero(conta(t).CodigoAgencia, 4, "CodigoAgencia", kItau);
    r.conta = numero(conta(t).NumeroConta, 5, "NumeroConta", kItau);
    return r;
}

QString dacNossoNumeroItau(const TituloItau& i)
{
    static const QStringList soCarteira = {"126", "131", "146", "150", "168"};
    if (soCarteira.contains(i.carteira))
        return Modulo10Boleto(i.carteira + i.nossoNumero);
    return Modulo10Boleto(i.agencia + i.conta + i.carteira + i.nossoNumero);
}

QString dacContaItau(const TbkTitulo& t, const TituloItau& i)
{
    const QString dac = Modulo10Boleto(i.agencia + i.conta);
    const QString dado = conta(t).DigitoConta.trimmed();
    if (!dado.isEmpty() && dado != dac)
        campoInvalido("DigitoConta", kItau, conta(t).DigitoConta);
    return dac;
}

// ---- 399 HSBC, unregistered titles (CNR) ----------------------------------------------------------------------
//
//   positions  length  field                               source
//   20 - 26    7       beneficiary code                    CodigoCedente
//   27 - 39    13      nosso número (número bancário)      NossoNumero
//   40 - 43    4       Julian due date: day of the year    DataJuliana when set, else from DataVencimento;
//                      (3) and the year's last digit (1)   "0000" without a due date
//   44         1       product code "2" (CNR)
//
// The nosso número's three digits: D1, Modulo11Pesos2a9 of the 13 digits; the identifier type, 4 when the
// title has a due date and 5 when not; D2, Modulo11Pesos2a9 of the sum (ModuloHsbc) of the 15 digits
// nosso número + D1 + type, the beneficiary code and, for type 4, the due date as ddmmyy. The boleto
// prints the 16 digits together.
//
// Worked example: code 1234567, NossoNumero 0000000012345, due 01/03/2025 (day 060 of 2025): free field
// 1234567 0000000012345 0605 2. D1: sum 50, R 6, 5; 000000001234554 + 1234567 + 010325 = 2479446, sum
// 171, R 6, D2 5: nosso número 0000000012345545.

constexpr const char* kHsbc = "399";

bool cnr(const TbkTitulo& t)
{
    return t.CobrancaRegistrada == 0;
}

QString dataJuliana(const TbkTitulo& t)
{
    if (!t.DataJuliana.trimmed().isEmpty()) {
        const QString d = t.DataJuliana.trimmed();
        bool ok = d.size() == 4;
        for (QChar c : d)
            ok = ok && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (!ok)
            campoInvalido("DataJuliana", kHsbc, t.DataJuliana);
        return d;
    }
    if (t.DataVencimento == 0)
        return QStringLiteral("0000");
    const QDate d = leituraDe(t.DataVencimento).date();
    return QStringLiteral("%1%2").arg(d.dayOfYear(), 3, 10, QLatin1Char('0')).arg(d.year() % 10);
}

QString digitosCnr(const TbkTitulo& t)
{
    const QString nosso = numero(t.NossoNumero, 13, "NossoNumero", kHsbc);
    const QString codigo = numero(t.Cedente.CodigoCedente, 7, "CodigoCedente", kHsbc);
    const QString d1 = Modulo11Pesos2a9(nosso);
    const bool comVencimento = t.DataVencimento != 0;
    const QString tipo = comVencimento ? QStringLiteral("4") : QStringLiteral("5");
    const QString vencimento = comVencimento
        ? leituraDe(t.DataVencimento).date().toString(QStringLiteral("ddMMyy"))
        : QStringLiteral("0");
    const QString soma = t.ModuloHsbc(nosso + d1 + tipo, codigo, vencimento);
    for (QChar c : soma)  // a sum of 16 digits would print in exponent form
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            campoInvalido("NossoNumero", kHsbc, t.NossoNumero);
    return d1 + tipo + Modulo11Pesos2a9(soma);
}

[[noreturn]] void hsbcRegistradaIndisponivel(const char* mensagem)
{
    throw Error(QString::fromUtf8(mensagem).arg(QLatin1String(kHsbc)));
}

}  // namespace

QString SiglaEspecieDocumento(TEspecieDocumento especie)
{
    switch (especie) {
    case edApoliceSeguro: return QStringLiteral("AP");
    case edCheque: return QStringLiteral("CH");
    case edDividaAtivaEstado: return QStringLiteral("DAE");
    case edDividaAtivaMunicipio: return QStringLiteral("DAM");
    case edDividaAtivaUniao: return QStringLiteral("DAU");
    case edDuplicataMercantil: return QStringLiteral("DM");
    case edDuplicataMercantialIndicacao: return QStringLiteral("DMI");
    case edDuplicataRural: return QStringLiteral("DR");
    case edDuplicataServico: return QStringLiteral("DS");
    case edDuplicataServicoIndicacao: return QStringLiteral("DSI");
    case edFatura: return QStringLiteral("FAT");
    case edLetraCambio: return QStringLiteral("LC");
    case edMensalidadeEscolar: return QStringLiteral("ME");
    case edNotaCreditoComercial: return QStringLiteral("NCC");
    case edNotaCreditoExportacao: return QStringLiteral("NCE");
    case edNotaCreditoIndustrial: return QStringLiteral("NCI");
    case edNotaCreditoRural: return QStringLiteral("NCR");
    case edNotaDebito: return QStringLiteral("ND");
    case edNotaPromissoria: return QStringLiteral("NP");
    case edNotaPromissoriaRural: return QStringLiteral("NPR");
    case edNotaSeguro: return QStringLiteral("NS");
    case edParcelaConsorcio: return QStringLiteral("PC");
    case edRecibo: return QStringLiteral("RC");
    case edTriplicataMercantil: return QStringLiteral("TM");
    case edTriplicataServico: return QStringLiteral("TS");
    case edWarrant: return QStringLiteral("W");
    default: return QString();
    }
}

namespace {

void especie(const TbkTitulo& t, QString& AEspecieDocumento)
{
    const QString sigla = SiglaEspecieDocumento(t.EspecieDocumento);
    if (!sigla.isEmpty())
        AEspecieDocumento = sigla;
}

}  // namespace

TbkBanco001::TbkBanco001() : TbkBancoSemArquivos(QStringLiteral("001"), nomeDoBanco("001")) {}

QString TbkBanco001::GetCampoLivreCodigoBarra(TbkTitulo& ATitulo) const
{
    return leiauteBB(ATitulo).campoLivre;
}

QString TbkBanco001::CalcularDigitoNossoNumero(TbkTitulo& ATitulo) const
{
    const NossoNumeroBB n = leiauteBB(ATitulo);
    return n.temDigito ? digitoBB(n.nossoNumero) : QString();
}

void TbkBanco001::FormatarBoleto(TbkTitulo& ATitulo, QString& AAgenciaCodigoCedente, QString& ANossoNumero,
                                 QString& ACarteira, QString& AEspecieDocumento, QString&) const
{
    const NossoNumeroBB n = leiauteBB(ATitulo);
    const TbkContaBancaria& c = conta(ATitulo);
    AAgenciaCodigoCedente = comDigito(numero(c.CodigoAgencia, 4, "CodigoAgencia", kBB), c.DigitoAgencia)
        + QStringLiteral(" / ") + comDigito(numero(c.NumeroConta, 8, "NumeroConta", kBB), c.DigitoConta);
    ANossoNumero = n.temDigito ? n.nossoNumero + u'-' + digitoBB(n.nossoNumero) : n.nossoNumero;
    ACarteira = carteiraBB(ATitulo);
    especie(ATitulo, AEspecieDocumento);
}

TbkBanco021::TbkBanco021() : TbkBancoSemArquivos(QStringLiteral("021"), nomeDoBanco("021")) {}

QString TbkBanco021::GetCampoLivreCodigoBarra(TbkTitulo& ATitulo) const
{
    const QString tipo = ATitulo.Carteira.trimmed();
    if (tipo.size() != 1 || tipo.at(0) < QLatin1Char('1') || tipo.at(0) > QLatin1Char('9'))
        campoInvalido("Carteira", kBanestes, ATitulo.Carteira);
    const QString chave = numero(ATitulo.NossoNumero, 8, "NossoNumero", kBanestes) + contaASBACE(conta(ATitulo))
        + tipo + QLatin1String(kBanestes);
    return chave + digitosASBACE(chave);
}

TbkBanco399::TbkBanco399() : TbkBancoSemArquivos(QStringLiteral("399"), nomeDoBanco("399")) {}

QString TbkBanco399::GetCampoLivreCodigoBarra(TbkTitulo& ATitulo) const
{
    if (!cnr(ATitulo))
        hsbcRegistradaIndisponivel("A geração de código de barras para títulos do banco %1 não está disponível");
    return numero(ATitulo.Cedente.CodigoCedente, 7, "CodigoCedente", kHsbc)
        + numero(ATitulo.NossoNumero, 13, "NossoNumero", kHsbc) + dataJuliana(ATitulo) + u'2';
}

QString TbkBanco399::CalcularDigitoNossoNumero(TbkTitulo& ATitulo) const
{
    if (!cnr(ATitulo))
        hsbcRegistradaIndisponivel("O cálculo do dígito do nosso número para o banco %1 não está disponível");
    return digitosCnr(ATitulo);
}

void TbkBanco399::FormatarBoleto(TbkTitulo& ATitulo, QString& AAgenciaCodigoCedente, QString& ANossoNumero,
                                 QString& ACarteira, QString& AEspecieDocumento, QString&) const
{
    if (!cnr(ATitulo))
        return;  // registered titles: the texts stay as the form filled them
    AAgenciaCodigoCedente = numero(ATitulo.Cedente.CodigoCedente, 7, "CodigoCedente", kHsbc);
    ANossoNumero = numero(ATitulo.NossoNumero, 13, "NossoNumero", kHsbc) + digitosCnr(ATitulo);
    ACarteira = QStringLiteral("CNR");
    especie(ATitulo, AEspecieDocumento);
}

QString TbkBanco104::GetNomeBanco() const
{
    return nomeDoBanco("104");
}

QString TbkBanco104::GetCampoLivreCodigoBarra(TbkTitulo& ATitulo) const
{
    bancos::conferirCarteiraCaixa(ATitulo);
    const bancos::BeneficiarioCaixa b = beneficiarioCaixa(ATitulo);
    const NossoNumeroCaixa n = nossoNumeroCaixa(ATitulo);
    const QString campo = b.codigo + b.digito + n.sequencia.left(3) + n.completo.at(0) + n.sequencia.mid(3, 3)
        + n.completo.at(1) + n.sequencia.mid(6);
    return campo + Modulo11Pesos2a9(campo);
}

QString TbkBanco104::CalcularDigitoNossoNumero(TbkTitulo& ATitulo) const
{
    return Modulo11Pesos2a9(nossoNumeroCaixa(ATitulo).completo);
}

void TbkBanco104::FormatarBoleto(TbkTitulo& ATitulo, QString& AAgenciaCodigoCedente, QString& ANossoNumero,
                                 QString& ACarteira, QString& AEspecieDocumento, QString&) const
{
    bancos::conferirCarteiraCaixa(ATitulo);
    const bancos::BeneficiarioCaixa b = beneficiarioCaixa(ATitulo);
    const QString completo = nossoNumeroCaixa(ATitulo).completo;
    AAgenciaCodigoCedente = numero(conta(ATitulo).CodigoAgencia, 4, "CodigoAgencia", kCaixa) + u'/'
        + comDigito(b.codigo, b.digito);
    ANossoNumero = completo + u'-' + Modulo11Pesos2a9(completo);
    ACarteira = ATitulo.CobrancaRegistrada == 0 ? QStringLiteral("SR") : QStringLiteral("RG");
    especie(ATitulo, AEspecieDocumento);
}

QString TbkBanco341::GetNomeBanco() const
{
    return nomeDoBanco("341");
}

QString TbkBanco341::GetCampoLivreCodigoBarra(TbkTitulo& ATitulo) const
{
    const TituloItau i = tituloItau(ATitulo);
    if (carteiraEspecialItau(i.carteira)) {
        const QString campo = i.carteira + i.nossoNumero + numero(ATitulo.SeuNumero, 7, "SeuNumero", kItau)
            + numero(ATitulo.Cedente.CodigoCedente, 5, "CodigoCedente", kItau);
        return campo + Modulo10Boleto(campo) + u'0';
    }
    return i.carteira + i.nossoNumero + dacNossoNumeroItau(i) + i.agencia + i.conta + dacContaItau(ATitulo, i)
        + QStringLiteral("000");
}

QString TbkBanco341::CalcularDigitoNossoNumero(TbkTitulo& ATitulo) const
{
    return dacNossoNumeroItau(tituloItau(ATitulo));
}

void TbkBanco341::FormatarBoleto(TbkTitulo& ATitulo, QString& AAgenciaCodigoCedente, QString& ANossoNumero,
                                 QString& ACarteira, QString& AEspecieDocumento, QString&) const
{
    const TituloItau i = tituloItau(ATitulo);
    AAgenciaCodigoCedente = i.agencia + u'/' + i.conta + u'-' + dacContaItau(ATitulo, i);
    ANossoNumero = i.carteira + u'/' + i.nossoNumero + u'-' + dacNossoNumeroItau(i);
    ACarteira = i.carteira;
    especie(ATitulo, AEspecieDocumento);
}

void registrarBancos()
{
    for (const Banco& b : kBancos) {
        const QString codigo = QString::fromLatin1(b.codigo);
        const QString nome = QString::fromUtf8(b.nome);
        RegistroBancos::registrar(RegistroBancos::nomeClasse(codigo),
                                  b.classe ? b.classe() : ClasseModuloBanco::de<TbkBancoSemArquivos>(codigo, nome));
    }
}

QStringList codigosBancos()
{
    QStringList r;
    for (const Banco& b : kBancos)
        r << QString::fromLatin1(b.codigo);
    return r;
}

}  // namespace zorla
