// The bar code: the title's 44 digits with the limits of its factor and amount, the digitable line, the
// Interleaved 2 of 5 pattern and image, the ASBACE key, and the free fields, digits and texts of the
// modules of 001, 021, 104, 341 and 399. Outside oracles: python3-stdnum's Luhn digit and a Python
// recomputation of the general digit for every code of the bank tables, and zbarimg reading each image back.
#include "CobrancaTeste.h"

#include "charges/ModuloBanco.h"
#include "charges/bkBancos.h"
#include "charges/bkCobranca.h"
#include "platform/Error.h"
#include "platform/format/ConversionError.h"

#include <QDate>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>
#include <tuple>

using namespace zorla;

namespace {

// The literals in this file are UTF-8 with accents, so expected messages pass through here before
// they are compared. A null pointer gives a null, thus empty, QString, which the table rows with
// {} for a text rely on.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// Runs the call and turns a thrown Error into its message, so a refusal can be compared as text.
// An exception of an unrelated type is not caught and fails the test.
QString mensagemDe(const std::function<void()>& chamada)
{
    try {
        chamada();
    } catch (const Error& e) {
        return e.message();
    }
    // A marker that matches no expected message: a call that wrongly succeeds fails the comparison
    // and shows why in the output.
    return QStringLiteral("(no error)");
}

// The order is year, month, day. The result is midnight of that day, so the tests add a fraction
// to get an hour.
TDateTime dia(int a, int m, int d)
{
    return paraTDateTime(QDate(a, m, d));
}

// A module whose free field the test sets.
struct CampoLivreFixo {
    // Tests register the class, not an object, so the value is static to be within their reach. It
    // keeps its content from one test to the next: set it before asking for a code.
    static inline QString campo;
    QString GetCampoLivreCodigoBarra(TbkTitulo&) const { return campo; }
};

// A title of bank 997 (the fixed module) with a due date and an amount.
struct TituloTeste : TbkTitulo {
    // The due date gives factor 1007 (1000 on 2025-02-22, plus 7 days) and the amount gives
    // 0000012345. DigitoGeralNuncaZero writes these same positions out by hand, so change both
    // together.
    TituloTeste()
    {
        Cedente.ContaBancaria.Banco.setCodigo(QStringLiteral("997"));
        DataVencimento = dia(2025, 3, 1);
        ValorDocumento = Currency::deCentavos(12345);
    }
};

// The general digit's remainder, computed here apart from the component: weights 2 to 9 from the last of
// the 43 digits.
int resto43(const QString& k)
{
    // The weights run 2, 3, ... 9 and back to 2 from the rightmost digit. The string must hold
    // digits only and leave out the general digit itself, or the weights shift by one place.
    int soma = 0;
    int peso = 2;
    for (qsizetype i = k.size() - 1; i >= 0; --i) {
        soma += (k.at(i).unicode() - '0') * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    return soma % 11;
}

// ---- A title per bank, as the tables below describe it -------------------------------------------------

struct Dados {
    // Rows fill this struct by position, so a new field belongs at the end, with a default; put in
    // the middle, it would shift the values of the existing rows.
    const char* caso;
    const char* banco;
    const char* agencia = "";
    const char* conta = "";
    const char* digitoConta = "";
    const char* convenio = "";
    const char* cedente = "";
    const char* carteira = "";
    const char* nosso = "";
    const char* seuNumero = "";
    int registrada = 1;
    const char* juliana = "";
    // An invalid QDate() means a title without a due date; preencher turns it into 0.
    QDate vencimento = QDate(2025, 3, 1);
    qint64 centavos = 12345;
    bool cedente7 = false;  // Cedente7posicoes
};

// Writes each field the table describes, defaults included, so a test that changes one field must
// do so after this call.
void preencher(TbkTitulo& t, const Dados& d)
{
    TbkContaBancaria& c = t.Cedente.ContaBancaria;
    c.Banco.setCodigo(u(d.banco));
    c.CodigoAgencia = u(d.agencia);
    c.NumeroConta = u(d.conta);
    c.DigitoConta = u(d.digitoConta);
    t.Cedente.CodigoConvenio = u(d.convenio);
    t.Cedente.CodigoCedente = u(d.cedente);
    t.Cedente.Cedente7posicoes = d.cedente7;
    t.Carteira = u(d.carteira);
    t.NossoNumero = u(d.nosso);
    t.SeuNumero = u(d.seuNumero);
    t.CobrancaRegistrada = d.registrada;
    t.DataJuliana = u(d.juliana);
    // Zero is the TDateTime for "no due date", which the bar code shows as factor 0000. An invalid
    // QDate must not reach paraTDateTime.
    t.DataVencimento = d.vencimento.isValid() ? paraTDateTime(d.vencimento) : 0;
    t.ValorDocumento = Currency::deCentavos(d.centavos);
}

// Worked examples, computed by hand from the layout tables beside the modules.
struct Exemplo {
    Dados dados;
    const char* campoLivre;
    // Null and empty differ here: nullptr means that asking for the digit is refused with a
    // message, while "" means that the operation works and the number simply has no digit, as with
    // a 7-digit agreement.
    const char* digito;
    const char* agenciaCodigo;  // the texts FormatarBoleto writes; nullptr: the module has no such operation
    const char* nossoNumero;
    const char* carteira;
};

// Other tests pick rows by index (0, 4, 5, 6, 9, 11, 12 and more), so add new rows at the end.
// Each free field has 25 digits. For portfolio 109 of bank 341 it reads 109, 00012345, digit 3,
// branch 0057, account 12345, its digit 7, and 000; for 198 it reads 198, 00012345, SeuNumero
// 1234567, CodigoCedente 12345, digit 1 and 0.
const Exemplo kExemplos[] = {
    {{"001 convênio 7", "001", "1234", "00012345", "", "1234567", "", "17", "0000000123"},
     "0000001234567000000012317", "", "1234 / 00012345", "12345670000000123", "17"},
    {{"001 convênio 4", "001", "1234", "12345", "6", "1234", "", "18", "123"},
     "1234000012312340001234518", "9", "1234 / 00012345-6", "12340000123-9", "18"},
    {{"001 convênio 6", "001", "1234", "12345", "", "123456", "", "17", "123"},
     "1234560012312340001234517", "4", "1234 / 00012345", "12345600123-4", "17"},
    {{"001 convênio 6, serviço 21", "001", "1234", "12345", "", "123456", "", "18", "12345678901234567"},
     "1234561234567890123456721", "", "1234 / 00012345", "12345678901234567", "18"},
    {{"021 chave ASBACE", "021", "0001", "123456", "", "", "", "2", "12345678"},
     "1234567800000123456202167", nullptr, nullptr, nullptr, nullptr},
    {{"104 registrado", "104", "1234", "", "", "", "123456", "", "123"},
     "1234560000100040000001230", "1", "1234/123456-0", "14000000000000123-1", "RG"},
    {{"341 carteira 109", "341", "57", "12345", "7", "", "", "109", "12345"},
     "1090001234530057123457000", "3", "0057/12345-7", "109/00012345-3", "109"},
    {{"341 carteira 126", "341", "57", "12345", "", "", "", "126", "12345"},
     "1260001234580057123457000", "8", "0057/12345-7", "126/00012345-8", "126"},
    {{"341 carteira 198", "341", "57", "12345", "", "", "12345", "198", "12345", "1234567"},
     "1980001234512345671234510", "6", "0057/12345-7", "198/00012345-6", "198"},
    {{"399 CNR", "399", "", "", "", "", "1234567", "", "12345", "", 0},
     "1234567000000001234506052", "545", "1234567", "0000000012345545", "CNR"},
    // The account's check digit given apart goes into the key after the account.
    {{"021 conta com dígito", "021", "0001", "1234567", "8", "", "", "4", "12345"},
     "0001234500012345678402139", nullptr, nullptr, nullptr, nullptr},
    // CAIXA's own example (its bar-code manual for SIGCB), and the same title with a beneficiary of 7 digits.
    {{"104 exemplo da CAIXA", "104", "1234", "", "", "", "005507", "", "14222333777777777", "", 1, "",
      QDate(2006, 8, 23), 32112},
     "0055077222133347777777771", "2", "1234/005507-7", "14222333777777777-2", "RG"},
    {{"104 sete dígitos", "104", "1234", "", "", "", "1234567", "", "14222333777777777", "", 1, "",
      QDate(2006, 8, 23), 32112, true},
     "1234567222133347777777778", "2", "1234/1234567", "14222333777777777-2", "RG"},
};

}  // namespace

// ---- The code ----------------------------------------------------------------------------------------------

class CodigoBarras : public ComponenteCarregado {};

// Banco do Brasil's 7-digit agreement, from a real title through the registered module.
TEST_F(CodigoBarras, ExemploDoBancoDoBrasilDePontaAPonta)
{
    TbkTitulo t;
    preencher(t, kExemplos[0].dados);
    // One unit is a ten-thousandth, so 1234500 is 123,45, the same amount the row gives as 12345
    // cents.
    t.ValorDocumento = Currency::deUnidades(1234500);
    const auto cb = t.CodigoBarra();
    // Read it as 001, 9, general digit 6, factor 1007, amount 0000012345 and the 25 digits of the
    // free field.
    EXPECT_EQ(cb->Codigo, "00196100700000123450000001234567000000012317");
    // The first field joins digits 1 to 4 and 20 to 24 of the code and adds their check digit:
    // 001900000 gives 9 + 2 = 11, so 9. The next two fields cover the rest of the free field, ten
    // digits each; the general digit, the factor and the amount close the line.
    EXPECT_EQ(cb->LinhaDigitavel(), u("00190.00009 01234.567004 00000.123174 6 10070000012345"));
}

// CAIXA's worked example (its SIGCB bar-code manual) and the same title with a beneficiary code of 7 digits
// (Cedente7posicoes: the code in 20-26, no digit), through the registered module.
TEST_F(CodigoBarras, ExemplosDaCaixaDePontaAPonta)
{
    // The first number is an index into kExemplos. Both titles share factor 3242, the days from
    // 1997-10-07 to 2006-08-23, and amount 0000032112; only the free field and the digits that
    // depend on it differ.
    const struct {
        int exemplo;
        const char* codigo;
        const char* linha;
    } casos[] = {
        {11, "10494324200000321120055077222133347777777771", "10490.05505 77222.133348 77777.777713 4 32420000032112"},
        {12, "10491324200000321121234567222133347777777778", "10491.23456 67222.133349 77777.777788 1 32420000032112"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(kExemplos[c.exemplo].dados.caso);
        TbkTitulo t;
        preencher(t, kExemplos[c.exemplo].dados);
        const auto cb = t.CodigoBarra();
        EXPECT_EQ(cb->Codigo, c.codigo);
        EXPECT_EQ(cb->LinhaDigitavel(), u(c.linha));
    }
}

// Factor and amount: what the four and ten positions hold, and what a bar code cannot say.
TEST_F(CodigoBarras, LimitesDoFatorEDoValor)
{
    // TituloTeste has bank code 997, and the name registered here ends in that code, which is how
    // the title finds the module.
    RegistroBancoTemporario fixo("TbkBanco997", ClasseModuloBanco::de<CampoLivreFixo>());
    // The free field must be 25 digits long: with bank, currency digit, general digit, factor and
    // amount (3 + 1 + 1 + 4 + 10) it makes 44.
    CampoLivreFixo::campo = QString(25, u'5');
    // Factors run from 1000 to 9999. Day 1000 after 1997-10-07 is 2000-07-03, so the day before is
    // refused; 9999 falls on 2025-02-21, the count restarts at 1000 on the next day and ends on
    // 2049-10-13. Two dates can therefore share a factor, as 2000-07-03 and 2025-02-22 do. The
    // hour is dropped, not rounded: 2000-07-02 plus 0.999 is still refused.
    const struct {
        const char* caso;
        TDateTime vencimento;
        // Ten-thousandths, so that amounts finer than a cent can be given. Halves go up: 50
        // (0,005) prints as 1 cent and 150 as 2, while 49 prints as 0. The largest amount is
        // 99.999.999,99, ten nines; one cent more needs an eleventh digit and is refused.
        qint64 unidades;
        const char* posicoes6a19;  // nullptr: refused with the message
        const char* mensagem;
    } casos[] = {
        {"sem vencimento", 0, 1234500, "00000000012345", nullptr},
        {"2000-07-02", dia(2000, 7, 2), 1234500, nullptr,
         "A data de vencimento 02/07/2000 não pode ser representada no código de barras"},
        {"2000-07-02 23:59", dia(2000, 7, 2) + 0.999, 1234500, nullptr,
         "A data de vencimento 02/07/2000 não pode ser representada no código de barras"},
        {"1997-10-06", dia(1997, 10, 6), 1234500, nullptr,
         "A data de vencimento 06/10/1997 não pode ser representada no código de barras"},
        {"1995-01-01", dia(1995, 1, 1), 1234500, nullptr,
         "A data de vencimento 01/01/1995 não pode ser representada no código de barras"},
        {"2000-07-03", dia(2000, 7, 3), 1234500, "10000000012345", nullptr},
        {"2025-02-21 23:00", dia(2025, 2, 21) + 23.0 / 24, 1234500, "99990000012345", nullptr},
        {"2025-02-22", dia(2025, 2, 22), 1234500, "10000000012345", nullptr},
        {"2025-03-01", dia(2025, 3, 1), 1234500, "10070000012345", nullptr},
        {"2049-10-13", dia(2049, 10, 13), 1234500, "99990000012345", nullptr},
        {"2049-10-14", dia(2049, 10, 14), 1234500, nullptr,
         "A data de vencimento 14/10/2049 não pode ser representada no código de barras"},
        {"ano 27000", 9e6, 1234500, nullptr, "A data de vencimento 9e+06 não pode ser representada no código de barras"},
        {"99.999.999,99", 0, 999'999'999'900, "00009999999999", nullptr},
        {"100.000.000,00", 0, 1'000'000'000'000, nullptr,
         "O valor 100.000.000,00 não pode ser representado no código de barras"},
        {"-0,01", 0, -100, nullptr, "O valor -0,01 não pode ser representado no código de barras"},
        {"0,005", 0, 50, "00000000000001", nullptr},
        {"0,015", 0, 150, "00000000000002", nullptr},
        {"0,0049", 0, 49, "00000000000000", nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        TituloTeste t;
        t.DataVencimento = c.vencimento;
        t.ValorDocumento = Currency::deUnidades(c.unidades);
        // A marker that tells an emptied key from an untouched one: a successful code for this
        // bank leaves "", a refused one leaves "antes".
        t.ChaveASBACE = QStringLiteral("antes");
        if (c.posicoes6a19) {
            const auto cb = t.CodigoBarra();
            ASSERT_EQ(cb->Codigo.size(), 44);
            // Index 4, the general digit, is skipped: the 14 characters from index 5 are the
            // factor and the amount.
            EXPECT_EQ(cb->Codigo.mid(5, 14), c.posicoes6a19);
            EXPECT_EQ(t.ChaveASBACE, "");
        } else {
            EXPECT_EQ(mensagemDe([&] { t.CodigoBarra(); }), u(c.mensagem));
            EXPECT_EQ(t.ChaveASBACE, "antes");
        }
    }
    // Negative, though less than half a cent.
    TituloTeste t;
    // Minus one ten-thousandth would round to zero cents, so this passes only if the sign is
    // looked at before rounding. Just the start of the message is compared.
    t.ValorDocumento = Currency::deUnidades(-1);
    EXPECT_TRUE(mensagemDe([&] { t.CodigoBarra(); }).startsWith(u("O valor "))) << mensagemDe([&] { t.CodigoBarra(); }).toStdString();
}

// Free fields chosen so that the remainder is 0, 1 and 10: the general digit prints 1 each time; other
// remainders print 11 - R.
TEST_F(CodigoBarras, DigitoGeralNuncaZero)
{
    RegistroBancoTemporario fixo("TbkBanco997", ClasseModuloBanco::de<CampoLivreFixo>());
    // The first 18 of the 43 digits that enter the sum: bank, currency digit, factor and amount,
    // without the general digit. They must match what TituloTeste produces.
    const QString prefixo = QStringLiteral("99791007") + QStringLiteral("0000012345");
    // 11 - R would give 11 for remainder 0 and 10 for remainder 1, neither a single digit, and
    // gives 1 for remainder 10. The targets 2 and 5 check the plain rule, with digits 9 and 6.
    for (int alvo : {0, 1, 10, 2, 5}) {
        SCOPED_TRACE(alvo);
        QString campo;
        // Stops at the first hit. The last digit has weight 2, so ten successive values give ten
        // different remainders, and the next ten, moved by weight 3, include the one left out:
        // twenty tries are enough for any target.
        for (int n = 0; n < 1000 && campo.isEmpty(); ++n) {
            const QString tentativa = QStringLiteral("%1").arg(n, 25, 10, QLatin1Char('0'));
            if (resto43(prefixo + tentativa) == alvo)
                campo = tentativa;
        }
        ASSERT_FALSE(campo.isEmpty());
        CampoLivreFixo::campo = campo;
        TituloTeste t;
        const auto cb = t.CodigoBarra();
        EXPECT_EQ(cb->Codigo.mid(4, 1), alvo <= 1 || alvo == 10 ? QStringLiteral("1") : QString::number(11 - alvo));
        // With the general digit taken out, the code must be exactly the 43 digits whose remainder
        // was searched for; otherwise the digit above would have been checked against other data.
        EXPECT_EQ(cb->Codigo.left(4) + cb->Codigo.mid(5), prefixo + campo);
    }
}

// The number written into the code and named in the message is 237, while the module that supplies
// the free field is looked up under 229. A change to either side of this mapping must keep the
// other.
TEST_F(CodigoBarras, Banco229EmiteComo237EAModuloDo229Responde)
{
    TbkTitulo t;
    t.Cedente.ContaBancaria.Banco.setCodigo(QStringLiteral("229"));
    t.DataVencimento = dia(2025, 3, 1);
    t.ChaveASBACE = QStringLiteral("antes");
    EXPECT_EQ(mensagemDe([&] { t.CodigoBarra(); }), u("Os boletos para o banco 237 não estão disponíveis"));
    EXPECT_EQ(t.ChaveASBACE, "antes");

    // Registered only now, because the first half needs bank 229 to have no module. The same title
    // then succeeds, and its key goes from "antes" to empty.
    RegistroBancoTemporario fixo("TbkBanco229", ClasseModuloBanco::de<CampoLivreFixo>());
    CampoLivreFixo::campo = QString(25, u'1');
    const auto cb = t.CodigoBarra();
    EXPECT_TRUE(cb->Codigo.startsWith(QStringLiteral("2379"))) << cb->Codigo.toStdString();
    EXPECT_EQ(t.ChaveASBACE, "");
}

// The key is the 021 free field, any other bank empties it, and a refused code leaves it as it was.
TEST_F(CodigoBarras, ChaveASBACE)
{
    TbkTitulo t;
    preencher(t, kExemplos[4].dados);
    t.ChaveASBACE = QStringLiteral("antes");
    const auto cb = t.CodigoBarra();
    EXPECT_EQ(t.ChaveASBACE, "1234567800000123456202167");
    // The free field starts at index 19, after the 19 digits of bank, currency, general digit,
    // factor and amount.
    EXPECT_EQ(cb->Codigo.mid(19), t.ChaveASBACE);

    // Nine digits do not fit the eight positions of this bank's number, so the module refuses the
    // title before a free field exists.
    t.NossoNumero = QStringLiteral("123456789");
    EXPECT_EQ(mensagemDe([&] { t.CodigoBarra(); }),
              u("O campo NossoNumero do título não é válido para o banco 021 (123456789)"));
    // The number is made valid again so that only the date is at fault: here the free field can be
    // built, and the refusal comes from the factor.
    t.NossoNumero = QStringLiteral("12345678");
    t.DataVencimento = dia(2050, 1, 1);
    EXPECT_EQ(mensagemDe([&] { t.CodigoBarra(); }),
              u("A data de vencimento 01/01/2050 não pode ser representada no código de barras"));
    // The key of the first, successful call is still there after both refusals.
    EXPECT_EQ(t.ChaveASBACE, "1234567800000123456202167");

    TbkTitulo itau;
    preencher(itau, kExemplos[6].dados);
    itau.ChaveASBACE = QStringLiteral("antes");
    itau.CodigoBarra();
    EXPECT_EQ(itau.ChaveASBACE, "");
}

// A module's failure and a free field with a non-digit reach the reader; the key stays.
TEST_F(CodigoBarras, FalhaDoCampoLivreNaoMudaOTitulo)
{
    RegistroBancoTemporario fixo("TbkBanco997", ClasseModuloBanco::de<CampoLivreFixo>());
    // The length of 25 is right, so the letter alone causes the failure, in the arithmetic of the
    // general digit.
    CampoLivreFixo::campo = QString(24, u'1') + u'x';
    TituloTeste t;
    t.ChaveASBACE = QStringLiteral("antes");
    // The specific type is expected here, unlike the refusals elsewhere, which are compared by
    // message.
    EXPECT_THROW(t.CodigoBarra(), fmt::ConversionError);
    EXPECT_EQ(t.ChaveASBACE, "antes");
}

// ---- The line, the pattern and the image ---------------------------------------------------------------------

TEST(CodigoBarrasObjeto, LinhaDigitavelDeCodigoCurtoOuComLetra)
{
    // A code shorter than 44 digits is cut where it ends, without an error. Here the first field
    // is 0019 with digit 0 (9 + 1 = 10), the second and third are empty with digit 0, then come
    // the 6 and what is left, 10070. An empty code still gives three zeros with their dots, and
    // two closing spaces around the absent parts.
    TbkCobCodBar cb;
    cb.Codigo = QStringLiteral("0019610070");
    EXPECT_EQ(cb.LinhaDigitavel(), u("00190. 0. 0. 6 10070"));
    cb.Codigo.clear();
    EXPECT_EQ(cb.LinhaDigitavel(), u("0. 0. 0.  "));
    cb.Codigo = QStringLiteral("00196100700000123450000001234567000000012317");
    // Index 30 lies in the free field, in the part that the second field of the line covers, so
    // its check digit has to read the letter.
    cb.Codigo[30] = u'x';
    // Written out instead of using EXPECT_THROW because the text of the message is compared too.
    try {
        cb.LinhaDigitavel();
        ADD_FAILURE() << "no conversion error";
    } catch (const fmt::ConversionError& e) {
        EXPECT_EQ(e.message(), "'x' não é um número inteiro válido");
    }
}

TEST(CodigoBarrasObjeto, PadraoIntercalado2de5)
{
    // 0 is narrow and 1 is wide. Between the start 0000 and the stop 100, the first digit of a
    // pair gives the bars and the second the spaces: 1 is 10001 and 2 is 01001, which interleave
    // to 1001000011. An odd count gets a zero in front, so "1" is drawn as "01". For 44 digits: 4
    // + 22 x 10 + 3 = 227 elements.
    EXPECT_EQ(TbkCobCodBar::PadraoBarras("12"), "00001001000011100");
    EXPECT_EQ(TbkCobCodBar::PadraoBarras("1"), "00000100101001100");
    EXPECT_EQ(TbkCobCodBar::PadraoBarras(""), "0000100");
    EXPECT_EQ(TbkCobCodBar::PadraoBarras("1a"), "Erro");
    EXPECT_EQ(TbkCobCodBar::PadraoBarras(QString(44, u'0')).size(), 227);
}

TEST(CodigoBarrasObjeto, ImagemDe44DigitosEDeErro)
{
    TbkCobCodBar cb;
    cb.Codigo = QStringLiteral("00196100700000123450000001234567000000012317");
    const QImage img = cb.Imagem();
    // A narrow element is 1 pixel wide and a wide one 3. Each pair has six narrow and four wide
    // elements, 18 pixels, so 22 pairs take 396; the start adds 4 and the stop 5, which makes 405.
    EXPECT_EQ(img.size(), QSize(405, 50));
    // The top, middle and bottom rows are sampled to see that the bars run the whole height.
    // Columns 0 and 1 are the first bar and space of the start.
    for (int y : {0, 25, 49}) {
        EXPECT_EQ(img.pixelColor(0, y), QColor(Qt::black));
        EXPECT_EQ(img.pixelColor(1, y), QColor(Qt::white));
    }
    // The stop: a wide bar, a narrow space, a narrow bar at the right edge.
    EXPECT_EQ(img.pixelColor(404, 10), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(403, 10), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(400, 10), QColor(Qt::black));

    // A letter makes the pattern "Erro", which must not be drawn as if it were bars; the image has
    // no width instead.
    cb.Codigo = QStringLiteral("0019x");
    EXPECT_EQ(cb.Imagem().width(), 0);
}

// ---- The modules -------------------------------------------------------------------------------------------

class ModulosDosBancos : public ComponenteCarregado {};

// Calls the modules directly through ChamadaBanco, so the factor, the amount and the general digit
// play no part, and a failure points at the layout of one bank.
TEST_F(ModulosDosBancos, ExemplosCalculadosAMao)
{
    for (const Exemplo& e : kExemplos) {
        SCOPED_TRACE(e.dados.caso);
        TbkTitulo t;
        preencher(t, e.dados);
        t.EspecieDocumento = edDuplicataMercantil;
        EXPECT_EQ(ChamadaBanco::campoLivreCodigoBarra(t), e.campoLivre);
        // Bank 021 is the case here: it has a free field but no digit and no slip texts, so the
        // row ends after the refusal.
        if (!e.digito) {
            EXPECT_EQ(mensagemDe([&] { t.DigitoNossoNumero(); }),
                      u("O cálculo do dígito do nosso número para o banco %1 não está disponível").arg(e.dados.banco));
            continue;
        }
        // Bank 341 shows that the digits summed depend on the portfolio. With weights 2 and 1 from
        // the right, adding the digits of each product, 126 sums only 126 and 00012345: 22, digit
        // 8. Portfolio 109 also takes in branch 0057 and account 12345: 57, digit 3.
        EXPECT_EQ(t.DigitoNossoNumero(), e.digito);
        // Each text starts with a value of its own, so one the module fails to write shows up. The
        // last, uso, is expected to come back unchanged.
        QString agencia = "a", nosso = "n", carteira = "c", especie = "", uso = "uso";
        ASSERT_TRUE(ChamadaBanco::formatarBoleto(t, agencia, nosso, carteira, especie, uso));
        EXPECT_EQ(agencia, e.agenciaCodigo);
        EXPECT_EQ(nosso, e.nossoNumero);
        EXPECT_EQ(carteira, e.carteira);
        EXPECT_EQ(especie, "DM");
        EXPECT_EQ(uso, "uso");
    }
}

// HSBC: the Julian date from DataJuliana or the due date ("0000" without one, whose nosso número takes
// the identifier type 5); registered titles are not computed here.
TEST_F(ModulosDosBancos, HsbcCnrDataJulianaERegistrado)
{
    TbkTitulo t;
    // The row's own digits are 545: 5 for the number 12345, type 4 because there is a due date,
    // and 5 from 1234554 + 1234567 + 010325 (the date as day, month, year) = 2479446, with sum 171
    // and remainder 6. Without a due date the type is 5 and no date is added, as checked below.
    preencher(t, kExemplos[9].dados);
    t.DataJuliana = QStringLiteral("3651");
    // DataJuliana wins over the due date, whose own value would be 0605, day 060 of 2025. The 2
    // after it closes the free field.
    EXPECT_EQ(ChamadaBanco::campoLivreCodigoBarra(t), "1234567000000001234536512");
    t.DataJuliana.clear();
    // The last day of a leap year: day 366 and then 4, the last digit of 2024.
    t.DataVencimento = dia(2024, 12, 31);
    EXPECT_EQ(ChamadaBanco::campoLivreCodigoBarra(t).mid(20, 4), "3664");
    t.DataVencimento = 0;
    EXPECT_EQ(ChamadaBanco::campoLivreCodigoBarra(t).mid(20, 4), "0000");
    // 000000001234555 + 1234567 = 2469122: sum 139, R 7, digit 4.
    EXPECT_EQ(t.DigitoNossoNumero(), "554");
    t.DataJuliana = QStringLiteral("36a1");
    EXPECT_EQ(mensagemDe([&] { ChamadaBanco::campoLivreCodigoBarra(t); }),
              u("O campo DataJuliana do título não é válido para o banco 399 (36a1)"));

    // DataJuliana still holds the bad 36a1, yet the message expected is the one about registered
    // titles, so registration has to be looked at first.
    t.CobrancaRegistrada = 1;
    EXPECT_EQ(mensagemDe([&] { t.CodigoBarra(); }),
              u("A geração de código de barras para títulos do banco 399 não está disponível"));
    EXPECT_EQ(mensagemDe([&] { t.DigitoNossoNumero(); }),
              u("O cálculo do dígito do nosso número para o banco 399 não está disponível"));
    QString agencia = "a", nosso = "n", carteira = "c", especie = "e", uso = "u";
    ChamadaBanco::formatarBoleto(t, agencia, nosso, carteira, especie, uso);
    // The five texts keep their starting letters, a, n, c, e and u: for a registered title this
    // bank writes none of them.
    EXPECT_EQ(agencia + nosso + carteira + especie + uso, "anceu");
}

// A value that does not fit its field, a non-digit, an empty required value or an unknown portfolio is
// refused by each module with its message; nothing is cut or padded with something else.
TEST_F(ModulosDosBancos, ValoresQueNaoCabemSaoRecusados)
{
    // Each case takes a valid row of kExemplos by index and spoils it, so the refusal can come
    // only from the change. Check digits given by the user are compared as well: for 57/12345 of
    // bank 341 the sum is 23 and the digit 7, so 1 is refused; for code 123456 of bank 104 the sum
    // is 77, remainder 0 and digit 0, so 5 is refused.
    const struct {
        int exemplo;
        std::function<void(TbkTitulo&)> mudar;
        // Begins after "O campo ", which is added at the comparison. The value in parentheses is
        // the one the title holds, so an empty field shows as ().
        const char* mensagem;
    } casos[] = {
        {0, [](TbkTitulo& t) { t.NossoNumero = "12345678901"; }, "NossoNumero do título não é válido para o banco 001 (12345678901)"},
        {0, [](TbkTitulo& t) { t.Cedente.CodigoConvenio = "12345"; }, "CodigoConvenio do título não é válido para o banco 001 (12345)"},
        {0, [](TbkTitulo& t) { t.Carteira = "99"; }, "Carteira do título não é válido para o banco 001 (99)"},
        {1, [](TbkTitulo& t) { t.Cedente.ContaBancaria.NumeroConta = "123456789"; }, "NumeroConta do título não é válido para o banco 001 (123456789)"},
        {1, [](TbkTitulo& t) { t.Cedente.ContaBancaria.CodigoAgencia = "12-3"; }, "CodigoAgencia do título não é válido para o banco 001 (12-3)"},
        {2, [](TbkTitulo& t) { t.NossoNumero = "123456"; }, "NossoNumero do título não é válido para o banco 001 (123456)"},
        {3, [](TbkTitulo& t) { t.Carteira = "17"; }, "Carteira do título não é válido para o banco 001 (17)"},
        {4, [](TbkTitulo& t) { t.Cedente.ContaBancaria.NumeroConta = "123456789012"; }, "NumeroConta do título não é válido para o banco 021 (123456789012)"},
        {4, [](TbkTitulo& t) { t.Carteira = "12"; }, "Carteira do título não é válido para o banco 021 (12)"},
        {5, [](TbkTitulo& t) { t.Cedente.CodigoCedente = "1234567"; }, "CodigoCedente do título não é válido para o banco 104 (1234567)"},
        {12, [](TbkTitulo& t) { t.Cedente.CodigoCedente = "123456"; }, "CodigoCedente do título não é válido para o banco 104 (123456)"},
        {12, [](TbkTitulo& t) { t.Cedente.CodigoCedente = "0123456"; }, "CodigoCedente do título não é válido para o banco 104 (0123456)"},
        {12, [](TbkTitulo& t) { t.Cedente.CodigoCedente = "12345678"; }, "CodigoCedente do título não é válido para o banco 104 (12345678)"},
        {12, [](TbkTitulo& t) { t.Cedente.CodigoCedente = "123456A"; }, "CodigoCedente do título não é válido para o banco 104 (123456A)"},
        {10, [](TbkTitulo& t) { t.Cedente.ContaBancaria.DigitoConta = "X"; }, "DigitoConta do título não é válido para o banco 021 (X)"},
        {10, [](TbkTitulo& t) { t.Cedente.ContaBancaria.DigitoConta = "12"; }, "DigitoConta do título não é válido para o banco 021 (12)"},
        {10, [](TbkTitulo& t) { t.Cedente.ContaBancaria.NumeroConta = "12345678901"; }, "NumeroConta do título não é válido para o banco 021 (12345678901)"},
        {5, [](TbkTitulo& t) { t.Cedente.DigitoCodigoCedente = "5"; }, "DigitoCodigoCedente do título não é válido para o banco 104 (5)"},
        {5, [](TbkTitulo& t) { t.NossoNumero = "1234567890123456"; }, "NossoNumero do título não é válido para o banco 104 (1234567890123456)"},
        {5, [](TbkTitulo& t) { t.NossoNumero = ""; }, "NossoNumero do título não é válido para o banco 104 ()"},
        {6, [](TbkTitulo& t) { t.NossoNumero = "123456789"; }, "NossoNumero do título não é válido para o banco 341 (123456789)"},
        {6, [](TbkTitulo& t) { t.Cedente.ContaBancaria.NumeroConta = "123456"; }, "NumeroConta do título não é válido para o banco 341 (123456)"},
        {6, [](TbkTitulo& t) { t.Cedente.ContaBancaria.DigitoConta = "1"; }, "DigitoConta do título não é válido para o banco 341 (1)"},
        {6, [](TbkTitulo& t) { t.Carteira = "1090"; }, "Carteira do título não é válido para o banco 341 (1090)"},
        {6, [](TbkTitulo& t) { t.Carteira = "1"; }, "Carteira do título não é válido para o banco 341 (1)"},
        {6, [](TbkTitulo& t) { t.Carteira = "09"; }, "Carteira do título não é válido para o banco 341 (09)"},
        {6, [](TbkTitulo& t) { t.Carteira = "10A"; }, "Carteira do título não é válido para o banco 341 (10A)"},
        {6, [](TbkTitulo& t) { t.Carteira = "000"; }, "Carteira do título não é válido para o banco 341 (000)"},
        {6, [](TbkTitulo& t) { t.Carteira = ""; }, "Carteira do título não é válido para o banco 341 ()"},
        {5, [](TbkTitulo& t) { t.Carteira = "SR"; }, "Carteira do título não é válido para o banco 104 (SR)"},
        {5, [](TbkTitulo& t) { t.Carteira = "24"; }, "Carteira do título não é válido para o banco 104 (24)"},
        {5, [](TbkTitulo& t) { t.Carteira = "2"; }, "Carteira do título não é válido para o banco 104 (2)"},
        {5, [](TbkTitulo& t) { t.Carteira = "RGX"; }, "Carteira do título não é válido para o banco 104 (RGX)"},
        {5, [](TbkTitulo& t) { t.CobrancaRegistrada = 0; t.Carteira = "RG"; }, "Carteira do título não é válido para o banco 104 (RG)"},
        {5, [](TbkTitulo& t) { t.CobrancaRegistrada = 0; t.Carteira = "14"; }, "Carteira do título não é válido para o banco 104 (14)"},
        {8, [](TbkTitulo& t) { t.SeuNumero = "12345678"; }, "SeuNumero do título não é válido para o banco 341 (12345678)"},
        {8, [](TbkTitulo& t) { t.Cedente.CodigoCedente = "123456"; }, "CodigoCedente do título não é válido para o banco 341 (123456)"},
        {9, [](TbkTitulo& t) { t.NossoNumero = "12345678901234"; }, "NossoNumero do título não é válido para o banco 399 (12345678901234)"},
        {9, [](TbkTitulo& t) { t.Cedente.CodigoCedente = "12345678"; }, "CodigoCedente do título não é válido para o banco 399 (12345678)"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mensagem);
        TbkTitulo t;
        preencher(t, kExemplos[c.exemplo].dados);
        // Must follow preencher, which would overwrite the change.
        c.mudar(t);
        t.ChaveASBACE = QStringLiteral("antes");
        EXPECT_EQ(mensagemDe([&] { t.CodigoBarra(); }), u("O campo ") + u(c.mensagem));
        EXPECT_EQ(t.ChaveASBACE, "antes");
    }
    // The portfolios CAIXA's title may name, each agreeing with its registration, print as RG or SR.
    for (const auto& [carteira, registrada, impressa] :
         {std::tuple{"RG", 1, "RG"}, {"rg", 1, "RG"}, {"14", 1, "RG"}, {"1", 1, "RG"}, {" ", 1, "RG"},
          {"SR", 0, "SR"}, {"24", 0, "SR"}, {"1", 0, "SR"}}) {
        SCOPED_TRACE(carteira);
        TbkTitulo t;
        preencher(t, kExemplos[5].dados);
        // "1" is accepted with either registration and prints as RG or SR according to it; the
        // other names fit only one of the two. Small letters and a blank are accepted too.
        t.Carteira = u(carteira);
        t.CobrancaRegistrada = registrada;
        EXPECT_EQ(ChamadaBanco::campoLivreCodigoBarra(t).size(), 25);
        QString agencia, nosso, impresso, especie, uso;
        ChamadaBanco::formatarBoleto(t, agencia, nosso, impresso, especie, uso);
        EXPECT_EQ(impresso, impressa);
    }
    // Leading zeros are no digits of value: they may exceed the field.
    TbkTitulo t;
    preencher(t, kExemplos[6].dados);
    // Ten characters for eight positions, but the value is still 12345, so the free field must
    // equal the one of the row's own number.
    t.NossoNumero = QStringLiteral("0000012345");
    EXPECT_EQ(ChamadaBanco::campoLivreCodigoBarra(t), kExemplos[6].campoLivre);
}

// ---- Outside oracles over a table of titles per bank ---------------------------------------------------------

namespace {

// The {} in the place of SeuNumero is a null pointer and becomes an empty text. Quotes in the
// amounts set the cents apart: 15'300'00 is 15.300,00. The rows include both sides of the factor's
// restart (2025-02-21 and 22), its last day, titles without a due date and the largest amount,
// 9'999'999'999 cents.
const Dados kTabela[] = {
    {"001 conv 4 cart 18", "001", "3064", "7891", "", "9876", "", "18", "4567", {}, 1, "", QDate(2025, 2, 21), 100},
    {"001 conv 6 cart 17", "001", "1", "98765432", "", "654321", "", "17", "99999", {}, 1, "", QDate(2030, 6, 15), 9'999'999'999},
    {"001 conv 6 serv 21", "001", "1", "1", "", "654321", "", "16", "00000000000000042", {}, 1, "", QDate(2025, 2, 22), 5},
    {"001 conv 7 cart 11 sem vencimento", "001", "1", "1", "", "7654321", "", "11", "1", {}, 1, "", QDate(), 4'250'00},
    {"001 conv 7 cart 31", "001", "1", "1", "", "1000001", "", "31", "9999999999", {}, 1, "", QDate(2024, 5, 10), 87'12},
    {"021 tipo 2", "021", "", "98765432101", "", "", "", "2", "87654321", {}, 1, "", QDate(2026, 1, 31), 15'300'00},
    {"021 tipo 4", "021", "", "1", "", "", "", "4", "1", {}, 1, "", QDate(2049, 10, 13), 1},
    {"104 registrado", "104", "4321", "", "", "", "654321", "", "999999999999999", {}, 1, "", QDate(2025, 12, 24), 2'000'00},
    {"104 sem registro 17", "104", "4321", "", "", "", "000001", "", "24000000000000777", {}, 0, "", QDate(2025, 7, 1), 33},
    {"104 sete dígitos", "104", "4321", "", "", "", "1100000", "", "42", {}, 1, "", QDate(2026, 5, 5), 987'65, true},
    {"021 conta com dígito", "021", "", "9876543210", "1", "", "", "4", "87654321", {}, 1, "", QDate(2026, 1, 31), 15'300'00},
    {"341 carteira 109", "341", "1572", "4510", "", "", "", "109", "10000001", {}, 1, "", QDate(2025, 9, 9), 1'234'56},
    {"341 carteira 126", "341", "8", "99999", "", "", "", "126", "99999999", {}, 1, "", QDate(2025, 3, 1), 50'00},
    {"341 carteira 175 vencido 2024", "341", "0310", "3", "", "", "", "175", "7", {}, 1, "", QDate(2024, 11, 29), 78'90},
    {"341 carteira 198", "341", "0310", "3", "", "", "54321", "198", "123", "7654321", 1, "", QDate(2025, 10, 10), 10'00},
    {"341 carteira 106 sem vencimento", "341", "1", "1", "", "", "1", "106", "1", "1", 1, "", QDate(), 9'99},
    {"399 CNR juliana dada", "399", "", "", "", "", "7654321", "", "9876543210123", {}, 0, "1015", QDate(2025, 4, 11), 321'00},
    {"399 CNR juliana do vencimento", "399", "", "", "", "", "1", "", "1", {}, 0, "", QDate(2028, 12, 31), 1'00},
    {"399 CNR sem vencimento", "399", "", "", "", "", "1000000", "", "5", {}, 0, "", QDate(), 77'77},
};

struct Codigo {
    QString caso;
    QString codigo;
    QString linha;
    QImage imagem;
    // Points into kTabela, which lives as long as the program. It is null for a code that does not
    // come from the table.
    const Dados* dados;
};

std::vector<Codigo> codigosDaTabela()
{
    // Code, line and image all come from one bar code object per title, so the checks by Python
    // and zbarimg look at the same data. A title refused by its module throws out of here and
    // fails the whole test.
    std::vector<Codigo> r;
    for (const Dados& d : kTabela) {
        TbkTitulo t;
        preencher(t, d);
        const auto cb = t.CodigoBarra();
        r.push_back({u(d.caso), cb->Codigo, cb->LinhaDigitavel(), cb->Imagem(), &d});
    }
    return r;
}

}  // namespace

// The digitable line's field digits are Luhn digits (python3-stdnum); the general digit, the factor and the
// amount are recomputed in Python from the title's data, by FEBRABAN's rules.
TEST_F(ModulosDosBancos, TabelaConfereComPython)
{
    const std::vector<Codigo> codigos = codigosDaTabela();
    // One text line per title: code, digitable line, bank, ISO date (empty without a due date) and
    // cents, separated by bars, a character none of them contains. The script splits by this same
    // order.
    QStringList entrada;
    for (const Codigo& c : codigos)
        entrada << QStringList{c.codigo, c.linha, u(c.dados->banco),
                               c.dados->vencimento.isValid() ? c.dados->vencimento.toString(Qt::ISODate) : QString(),
                               QString::number(c.dados->centavos)}
                       .join(u'|');
    // Prints exactly one line for each title, "ok" or the list of what differs, even for a
    // malformed code, so results can be matched to titles by position. The length of 54 is 47
    // digits, 3 dots and 4 spaces.
    const char* script = R"(
import sys, datetime
from stdnum import luhn
for line in sys.stdin:
    code, text, bank, due, cents = line.rstrip('\n').split('|')
    bad = []
    if len(code) != 44 or not code.isdigit():
        print('code ' + code); continue
    k = code[:4] + code[5:]
    s, w = 0, 2
    for c in reversed(k):
        s += int(c) * w
        w = 2 if w == 9 else w + 1
    r = s % 11
    if code[4] != str(1 if r in (0, 1, 10) else 11 - r): bad.append('general digit')
    if code[:3] != bank or code[3] != '9': bad.append('bank')
    factor = 0
    if due:
        d = datetime.date.fromisoformat(due)
        restart = datetime.date(2025, 2, 22)
        factor = 1000 + (d - restart).days if d >= restart else (d - datetime.date(1997, 10, 7)).days
    if code[5:9] != '%04d' % factor: bad.append('factor')
    if code[9:19] != '%010d' % int(cents): bad.append('amount')
    f = text.split(' ')
    if len(text) != 54 or len(f) != 5: bad.append('line shape')
    else:
        parts = [f[0].replace('.', ''), f[1].replace('.', ''), f[2].replace('.', '')]
        if [p[:-1] for p in parts] != [code[0:4] + code[19:24], code[24:34], code[34:44]]: bad.append('fields')
        for p in parts:
            if p[-1] != luhn.calc_check_digit(p[:-1]): bad.append('luhn ' + p)
        if f[3] != code[4] or f[4] != code[5:19]: bad.append('fields 4 and 5')
    print('ok' if not bad else ', '.join(bad))
)";
    QProcess python;
    // The full path picks the system's interpreter, where the python3-stdnum package is installed,
    // over another python3 found first in the PATH.
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(script)});
    ASSERT_TRUE(python.waitForStarted(20000)) << "Debian's python3 with python3-stdnum (tools/bootstrap)";
    python.write((entrada.join(u'\n') + u'\n').toLatin1());
    // The script reads until its input ends. Without closing the channel it would go on waiting,
    // and waitForFinished would time out.
    python.closeWriteChannel();
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QStringList saida = QString::fromLatin1(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // Checked before the loop, which indexes the output by the title's position.
    ASSERT_EQ(saida.size(), qsizetype(codigos.size()));
    for (size_t i = 0; i < codigos.size(); ++i)
        EXPECT_EQ(saida[qsizetype(i)], "ok") << codigos[i].caso.toStdString() << ": " << codigos[i].codigo.toStdString()
                                             << " / " << codigos[i].linha.toStdString();
}

// Each image, given a quiet zone and scaled three times without smoothing as a printer would, reads back
// as its code in zbarimg.
TEST_F(ModulosDosBancos, ImagensLidasPeloZbarimg)
{
    std::vector<Codigo> codigos = codigosDaTabela();
    TbkCobCodBar exemplo;
    exemplo.Codigo = QStringLiteral("00196100700000123450000001234567000000012317");
    // This entry has no line and no table row; the test below uses only the name, the code and the
    // image.
    codigos.push_back({QStringLiteral("exemplo"), exemplo.Codigo, QString(), exemplo.Imagem(), nullptr});
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    for (size_t i = 0; i < codigos.size(); ++i) {
        const Codigo& c = codigos[i];
        SCOPED_TRACE(c.caso.toStdString());
        ASSERT_EQ(c.imagem.size(), QSize(405, 50));
        // Twenty white pixels on each side, that is twenty narrow elements. The bars reach both
        // edges of the image, so a reader needs this margin to find the start and the stop.
        QImage comMargem(c.imagem.width() + 40, c.imagem.height(), QImage::Format_RGB32);
        // A new QImage holds undefined pixels, so the margin has to be painted.
        comMargem.fill(Qt::white);
        // The painter is a temporary that ends with this statement, so the drawing is complete
        // before the image is scaled and saved.
        QPainter(&comMargem).drawImage(20, 0, c.imagem);
        const QString arquivo = pasta.filePath(QStringLiteral("%1.png").arg(i));
        // FastTransformation repeats pixels instead of blending them: narrow elements become
        // exactly 3 pixels and wide ones 9, with sharp edges.
        ASSERT_TRUE(comMargem.scaled(comMargem.size() * 3, Qt::IgnoreAspectRatio, Qt::FastTransformation).save(arquivo));
        QProcess zbar;
        // With --raw the output is the bare digits, without the name of the symbology, and -q
        // leaves out the status messages, so the output can be compared directly.
        zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), arquivo});
        ASSERT_TRUE(zbar.waitForStarted(20000)) << "zbarimg (zbar-tools, tools/bootstrap)";
        ASSERT_TRUE(zbar.waitForFinished(60000));
        // An image that cannot be read gives an empty output, which fails here against the code.
        EXPECT_EQ(QString::fromLatin1(zbar.readAllStandardOutput()).trimmed(), c.codigo);
    }
}
