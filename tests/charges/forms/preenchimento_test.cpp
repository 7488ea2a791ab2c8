// The fill of the standard printed boleto, read back from the form by component name (no pixels).
#include "BoletoTeste.h"

#include "platform/Error.h"
#include "platform/format/ConversionError.h"

#include <QDate>

using namespace zorla;
using boleto_teste::preencherTitulo;

namespace {

// Suffixes that the component names carry in the payer's receipt, the registration copy and the
// compensation copy, in that order. Tests that index per-copy tables with the same `i` depend on
// this order. The delivery receipt uses the suffix "Entrega" and is not in this list.
const char* const kCopias[3] = {"", "2", "3"};

// Joins a base name and a copy suffix: "txtAceite" with "2" gives "txtAceite2", and with "" stays
// "txtAceite".
QString nome(const char* base, const char* sufixo)
{
    return QString::fromLatin1(base) + QString::fromLatin1(sufixo);
}

// Builds a title date from year, month and day. A title date of 0 counts as not set, as the case
// without dates in OrdemDasInstrucoes shows.
TDateTime dia(int a, int m, int d)
{
    return paraTDateTime(QDate(a, m, d));
}

}  // namespace

// Works on a title with only the fields needed to get through, so the flags tested first are the
// title's own defaults. The second half turns the optional parts on and compares.
TEST_F(BoletoTeste, TituloPadraoImprimeSoReciboEFichaDeCompensacao)
{
    TbkTitulo t;
    t.Cedente.ContaBancaria.Banco.setCodigo(QStringLiteral("999"));
    t.NossoNumero = QStringLiteral("0012");
    t.Sacado.NumeroCPFCGC = QStringLiteral("12345678909");  // a boleto without the payer's CPF is refused
    TBoleto b;
    t.PrepararBoleto(b);
    // With nothing asked for, the delivery receipt and the registration copy are off, while the
    // payer's receipt and the compensation copy are on.
    EXPECT_FALSE(b.QRBandComprovanteEntrega.enabled);
    EXPECT_TRUE(b.QRSubDetail1.enabled);
    EXPECT_FALSE(b.QRFichaRegistro.enabled);
    EXPECT_TRUE(b.bandDetalhe.enabled);
    EXPECT_EQ(texto(b, "txtAceite"), QStringLiteral("N"));
    EXPECT_EQ(texto(b, "txtAceite3"), QStringLiteral("N"));
    // The bands left out keep their design texts.
    EXPECT_EQ(texto(b, "txtNossoNumeroEntrega"), QStringLiteral("txtNossoNumeroEntrega"));
    // A component whose text equals its own name has not been written to, which is how these tests
    // recognise an untouched field.
    EXPECT_EQ(texto(b, "txtAceite2"), QStringLiteral("txtAceite2"));
    // The adjacent literals join into one. The document number is empty here, so the space after
    // the hyphen meets the two before the bank name, and the payer's name leaves nothing after
    // "Sacado: ".
    EXPECT_EQ(b.Relatorio.title, QStringLiteral(" Cobrança - " "  BANCO DE TESTE S.A. - Sacado: "));
    const report::Document doc = b.Relatorio.layout();
    EXPECT_EQ(doc.pageCount(), 1);

    t.AceiteDocumento = adSim;
    t.ImprimeComprovanteEntrega = aSim;
    t.ImprimeFichaRegistro = tSim;
    // A fresh form for the second fill, so that nothing read below can be left over from the first
    // one.
    TBoleto todas;
    t.PrepararBoleto(todas);
    EXPECT_TRUE(todas.QRBandComprovanteEntrega.enabled);
    EXPECT_TRUE(todas.QRFichaRegistro.enabled);
    EXPECT_EQ(texto(todas, "txtAceite2"), QStringLiteral("S"));
    // No check digit follows the number because ImprimirDigitoBoleto was not set; with it set to 1
    // the next test reads "0012-5|M".
    EXPECT_EQ(texto(todas, "txtNossoNumeroEntrega"), QStringLiteral("0012|M"));
    // The two extra bands no longer fit with the others on one page, so the layout breaks into a
    // second.
    EXPECT_EQ(todas.Relatorio.layout().pageCount(), 2);
}

TEST_F(BoletoTeste, CamposDoTituloEmCadaBanda)
{
    TbkTitulo t;
    preencherTitulo(t);
    t.ImprimeComprovanteEntrega = aSim;
    t.ImprimeFichaRegistro = tSim;
    // Makes the check digit part of the printed number: "0012" becomes "0012-5" before the bank's
    // module adds its "|M".
    t.Cedente.ContaBancaria.ImprimirDigitoBoleto = 1;
    t.DescontoAbatimento = Currency::deCentavos(1000);
    t.ValorCobrado = Currency::deCentavos(154845);
    // Five cents below zero, to show that a negative amount leaves its field blank instead of
    // printing a sign.
    t.ValorOutrosCreditos = Currency::deCentavos(-5);
    TBoleto b;
    t.PrepararBoleto(b);
    // The report title keeps the payer's name in the case it was entered, while the bands below
    // print the same name in capitals, accented letters included.
    EXPECT_EQ(b.Relatorio.title, QStringLiteral(" Cobrança - 4821/1  BANCO DE TESTE S.A. - Sacado: Açougue Boa Carne Ltda"));
    // These fields exist in all four bands, so the delivery suffix joins the three copies here.
    // Fields missing from the delivery receipt are checked in the later loop over kCopias.
    for (const char* s : {"Entrega", "", "2", "3"}) {
        SCOPED_TRACE(s);
        auto txt = [&](const char* base) { return b.Componente(nome(base, s)).text; };
        EXPECT_EQ(txt("txtNomeBanco"), QStringLiteral("BANCO DE TESTE S.A."));
        EXPECT_EQ(txt("txtCodigoBanco"), QStringLiteral("999-7"));
        EXPECT_EQ(txt("txtLocalPagamento"), QStringLiteral("PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO"));
        EXPECT_EQ(txt("lblLocalPagamento"),
                  QStringLiteral("Local de Pagamento (Pagável preferencialmente em qualquer Agência BANCO DE TESTE S.A.)"));
        EXPECT_EQ(txt("txtDataVencimento"), QStringLiteral("10/01/2027"));
        EXPECT_EQ(txt("txtNomeCedente"), QStringLiteral("FRIGORÍFICO SÃO BENTO LTDA"));
        // What prints is what the bank's module made of the texts.
        EXPECT_EQ(txt("txtAgenciaCodigoCedente"), QStringLiteral("1234/56789|M"));
        EXPECT_EQ(txt("txtNossoNumero"), QStringLiteral("0012-5|M"));
        EXPECT_EQ(txt("txtNumeroDocumento"), QStringLiteral("4821/1"));
        // Today, never the title's processing date.
        EXPECT_EQ(txt("txtDataProcessamento"), QStringLiteral("14/12/2026"));
        EXPECT_EQ(txt("txtEspecieMoeda"), QStringLiteral("R$"));
        EXPECT_EQ(txt("txtValorDocumento"), QStringLiteral("1.538,45"));
        EXPECT_EQ(txt("txtSacadoNome"), QStringLiteral("AÇOUGUE BOA CARNE LTDA"));
    }
    EXPECT_EQ(texto(b, "txtLocalPagamentoEntrega"), QStringLiteral("PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO"));
    // The delivery receipt prints the place of payment one point smaller than the three copies,
    // which use 8.
    EXPECT_EQ(b.Componente(QStringLiteral("txtLocalPagamentoEntrega")).font.pointSize, 7);
    for (const char* s : kCopias) {
        SCOPED_TRACE(s);
        auto txt = [&](const char* base) { return b.Componente(nome(base, s)).text; };
        EXPECT_EQ(b.Componente(nome("txtLocalPagamento", s)).font.pointSize, 8);
        EXPECT_EQ(txt("txtEnderecoCedente"), QStringLiteral("Rodovia BR-163, km 12 - Distrito Industrial - Campo Grande/MS"));
        EXPECT_EQ(txt("txtDataDocumento"), QStringLiteral("10/12/2026"));
        // The document kind has no text of its own here, so only the mark added by the bank's
        // module is left. The bank-use field below behaves the same way.
        EXPECT_EQ(txt("txtEspecieDocumento"), QStringLiteral("|M"));
        EXPECT_EQ(txt("txtAceite"), QStringLiteral("N"));
        EXPECT_EQ(txt("txtUsoBanco"), QStringLiteral("|M"));
        EXPECT_EQ(txt("txtCarteira"), QStringLiteral("109|M"));
        EXPECT_EQ(txt("txtQuantidadeMoeda"), QString());
        EXPECT_EQ(txt("txtValorMoeda"), QString());
        EXPECT_EQ(txt("txtValorDescontoAbatimento"), QStringLiteral("10,00"));
        EXPECT_EQ(txt("txtValorCobrado"), QStringLiteral("1.548,45"));
        EXPECT_EQ(txt("txtValorMoraMultaB"), QString()) << "a negative amount is not printed";
        EXPECT_EQ(txt("txtValorDescontoAbatimentoB"), QString());
        EXPECT_EQ(txt("txtValorMoraMulta"), QString());
        // The payer's number is stored as bare digits and gets its label and punctuation while the
        // form is filled.
        EXPECT_EQ(txt("txtSacadoCPFCGC"), QStringLiteral("CNPJ: 98.765.432/0001-98"));
        EXPECT_EQ(txt("txtSacadoRuaNumeroComplemento"), QStringLiteral("RUA DAS ACÁCIAS, 150   SALA 2"));
        EXPECT_EQ(txt("txtSacadoCEPBairroCidadeEstado"), QStringLiteral("79800-000    CENTRO    DOURADOS    MS"));
        // This field repeats the bank's number for the title exactly as txtNossoNumero prints it,
        // with check digit and module mark.
        EXPECT_EQ(txt("txtCodigoBaixa"), QStringLiteral("0012-5|M"));
        EXPECT_EQ(txt("lblInstrucoes"), QStringLiteral("Instruções (Todas as informações deste bloqueto são de exclusiva "
                                                       "responsabilidade do beneficiário.)"));
    }
    // Checked one by one because the names do not follow one pattern: the second copy spells it
    // txtCip2, so a loop over `nome` with a single base would not match all three.
    EXPECT_EQ(texto(b, "txtCIP"), QStringLiteral("865"));
    EXPECT_EQ(texto(b, "txtCip2"), QStringLiteral("865"));
    EXPECT_EQ(texto(b, "txtCIP3"), QStringLiteral("865"));
    // The compensation copy: the digitable line and the bar picture of the title's bar code.
    const auto codigo = t.CodigoBarra();
    EXPECT_EQ(texto(b, "txtLinhaDigitavel3"), codigo->LinhaDigitavel());
    const report::Element& barras = b.Componente(QStringLiteral("imgCodigoBarras3"));
    EXPECT_TRUE(barras.enabled);
    EXPECT_EQ(barras.image, codigo->Imagem());
    // Smoothing would blur the edges between bars when the picture is scaled.
    EXPECT_FALSE(barras.smooth);

    // The account's responsibility mark "S" names the guarantor.
    t.Cedente.ContaBancaria.BoletoResponsabilidade = QStringLiteral("S");
    // The same title fills a new form, so the changed wording can only come from the mark set just
    // above.
    TBoleto s;
    t.PrepararBoleto(s);
    EXPECT_EQ(texto(s, "lblInstrucoes3"), QStringLiteral("Instruções (Todas as informações deste bloqueto são de "
                                                         "exclusiva responsabilidade do Sacador/Avalista.)"));
}

// A blank or zero number must be refused before the first write to the form. Both "0" and "0000"
// fail, so a number made up of zeros is refused whatever its length, and the message quotes the
// text as entered.
TEST_F(BoletoTeste, NossoNumeroEmBrancoOuZeroFalhaAntesDeEscreverNoBoleto)
{
    struct Caso {
        const char* nossoNumero;
        const char* mensagem;  // nullptr: passes
    };
    const Caso casos[] = {
        {"", "Nosso Número em branco ou Inválido ()!"},
        {"0", "Nosso Número em branco ou Inválido (0)!"},
        {"0000", "Nosso Número em branco ou Inválido (0000)!"},
        {"0012", nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nossoNumero);
        TbkTitulo t;
        preencherTitulo(t);
        t.NossoNumero = QString::fromLatin1(c.nossoNumero);
        TBoleto b;
        // Snapshot of the untouched form, taken before the fill and compared after the failure. A
        // field written too early would make the two differ.
        const QString novo = modelo(b);
        if (!c.mensagem) {
            EXPECT_NO_THROW(t.PrepararBoleto(b));
            EXPECT_EQ(texto(b, "txtNossoNumero3"), QStringLiteral("0012|M"));
            continue;
        }
        // Caught by hand because the message is checked as well as the throw. ADD_FAILURE does not
        // end the test, so the comparison with the snapshot still runs when no error comes.
        try {
            t.PrepararBoleto(b);
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.mensagem));
        }
        EXPECT_EQ(modelo(b), novo);
    }
}

// Each failure before the report's title leaves the form as it was created.
TEST_F(BoletoTeste, FalhasAntesDoTituloDeixamOBoletoComoCriado)
{
    // A bank module that has a name but fails while formatting, which places the error late in the
    // preparation yet still before the report's title is set.
    struct SemFormatar {
        QString GetNomeBanco() const { return QStringLiteral("X"); }
        void FormatarBoleto(TbkTitulo&, QString&, QString&, QString&, QString&, QString&) const
        {
            throw Error(QStringLiteral("falha do módulo"));
        }
    };
    // A module without GetNomeBanco. It can be registered all the same, and the lack shows only
    // when the fill asks for the bank's name.
    struct SemNome {
        QString CalcularDigitoNossoNumero(TbkTitulo&) const { return QStringLiteral("1"); }
    };
    // Modules are found by "TbkBanco" followed by the bank's code, so setting code 996 on a title
    // reaches this one. Both registrations are named locals so that they last through the whole
    // loop.
    RegistroBancoTemporario falha(QStringLiteral("TbkBanco996"), ClasseModuloBanco::de<SemFormatar>());
    RegistroBancoTemporario semNome(QStringLiteral("TbkBanco995"), ClasseModuloBanco::de<SemNome>());
    // `preparar` receives a title that is already filled and spoils one thing in it, so each
    // message can be traced to a single cause.
    struct Caso {
        const char* caso;
        std::function<void(TbkTitulo&)> preparar;
        const char* mensagem;
    };
    // "12A" is neither blank nor zero, so it passes the check of the previous test and fails on
    // conversion to a number, with a different message.
    const Caso casos[] = {
        {"nosso número que não é número", [](TbkTitulo& t) { t.NossoNumero = QStringLiteral("12A"); },
         "'12A' não é um número válido"},
        {"dígito de um banco sem módulo",
         [](TbkTitulo& t) {
             t.Cedente.ContaBancaria.Banco.setCodigo(QStringLiteral("229"));
             t.Cedente.ContaBancaria.ImprimirDigitoBoleto = 1;
         },
         "Os boletos para o banco 237 não estão disponíveis"},
        {"banco sem módulo", [](TbkTitulo& t) { t.Cedente.ContaBancaria.Banco.setCodigo(QStringLiteral("229")); },
         "O banco 229 não está disponível"},
        {"módulo sem nome", [](TbkTitulo& t) { t.Cedente.ContaBancaria.Banco.setCodigo(QStringLiteral("995")); },
         "O nome do banco 995 não está disponível"},
        {"FormatarBoleto falha", [](TbkTitulo& t) { t.Cedente.ContaBancaria.Banco.setCodigo(QStringLiteral("996")); },
         "falha do módulo"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caso);
        TbkTitulo t;
        preencherTitulo(t);
        // Both optional bands are turned on so that the snapshot also covers the components that a
        // default title would leave alone.
        t.ImprimeComprovanteEntrega = aSim;
        t.ImprimeFichaRegistro = tSim;
        c.preparar(t);
        TBoleto b;
        const QString novo = modelo(b);
        try {
            t.PrepararBoleto(b);
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.mensagem));
        }
        EXPECT_EQ(modelo(b), novo);
    }
}

// The bar code is made after the texts are written, so an error there leaves a partly filled form.
// A caller must not print a form whose fill has thrown.
TEST_F(BoletoTeste, FalhaDoCodigoDeBarrasDeixaOBoletoEmParte)
{
    // Only the name is provided. The fill gets as far as the bar code without FormatarBoleto, so
    // that method is optional, while GetNomeBanco is required and the free field is needed for the
    // bar code.
    struct SemCampoLivre {
        QString GetNomeBanco() const { return QStringLiteral("BANCO SEM CAMPO LIVRE"); }
    };
    RegistroBancoTemporario r(QStringLiteral("TbkBanco994"), ClasseModuloBanco::de<SemCampoLivre>());
    TbkTitulo t;
    preencherTitulo(t);
    t.Cedente.ContaBancaria.Banco.setCodigo(QStringLiteral("994"));
    TBoleto b;
    try {
        t.PrepararBoleto(b);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("A geração de código de barras para títulos do banco 994 não está disponível"));
    }
    EXPECT_EQ(texto(b, "txtSacadoNome3"), QStringLiteral("AÇOUGUE BOA CARNE LTDA"));
    // Still the design text: the error came before the digitable line was written, although the
    // payer's name in the same copy was already in place.
    EXPECT_EQ(texto(b, "txtLinhaDigitavel3"), QStringLiteral("txtLinhaDigitavel3"));
    EXPECT_FALSE(b.Componente(QStringLiteral("imgCodigoBarras3")).enabled);
}

TEST_F(BoletoTeste, OrdemDasInstrucoes)
{
    // The title's own two lines, already present after preencherTitulo. The cases differ in what
    // is placed before or after them.
    const QString l1 = QStringLiteral("Não receber após 30 dias do vencimento"), l2 = QStringLiteral("Multa de 2% após o vencimento");
    struct Caso {
        const char* caso;
        std::function<void(TbkTitulo&)> preparar;
        QStringList linhas;
    };
    const QString protesto = QStringLiteral("Protestar em 20/01/2027");
    const QString abatimento = QStringLiteral("Conceder abatimento de R$ 15,00 para pagamento até 05/01/2027");
    const QString desconto = QStringLiteral("Conceder desconto de R$ 1,50 para pagamento até 08/01/2027");
    const QString juros = QStringLiteral("Cobrar juros de R$ 0,51 por dia de atraso para pagamento a partir de 11/01/2027");
    // Sets every value and date that the generated lines draw on. It has the signature of
    // `preparar`, so one case uses it directly and others call it and then change a detail.
    auto valores = [](TbkTitulo& t) {
        t.GeraObsevacaoPadraoVariaveis = 1;
        t.DataProtesto = dia(2027, 1, 20);
        t.ValorAbatimento = Currency::deCentavos(1500);
        t.DataAbatimento = dia(2027, 1, 5);
        t.ValorDesconto = Currency::deCentavos(150);
        t.DataDesconto = dia(2027, 1, 8);
        t.ValorMoraJuros = Currency::deCentavos(51);
        t.DataMoraJuros = dia(2027, 1, 11);
    };
    // Stands in for this bank's module. It must supply a free field, here 25 zeros, or the fill
    // would stop at the bar code before the instructions could be compared.
    struct Banco329 {
        QString GetNomeBanco() const { return QStringLiteral("QI SCD"); }
        QString GetCampoLivreCodigoBarra(TbkTitulo&) const { return QString(25, u'0'); }
    };
    RegistroBancoTemporario qi(QStringLiteral("TbkBanco329"), ClasseModuloBanco::de<Banco329>());
    const Caso casos[] = {
        {"sem linhas geradas", [&](TbkTitulo& t) { valores(t); t.GeraObsevacaoPadraoVariaveis = 0; }, {l1, l2}},
        {"linhas geradas primeiro", valores, {protesto, abatimento, desconto, juros, l1, l2}},
        {"banco 329: as do título primeiro",
         [&](TbkTitulo& t) {
             valores(t);
             t.Cedente.ContaBancaria.Banco.setCodigo(QStringLiteral("329"));
         },
         {l1, l2, protesto, abatimento, desconto, juros}},
        {"sem datas: vencimento no abatimento, nada no desconto e nos juros",
         [&](TbkTitulo& t) {
             valores(t);
             // Each line treats a missing date in its own way. The protest line disappears, the
             // abatement falls back to the due date 10/01/2027, and the discount and interest
             // lines stay but lose their date ending.
             t.DataProtesto = t.DataAbatimento = t.DataDesconto = t.DataMoraJuros = 0;
         },
         {QStringLiteral("Conceder abatimento de R$ 15,00 para pagamento até 10/01/2027"),
          QStringLiteral("Conceder desconto de R$ 1,50"), QStringLiteral("Cobrar juros de R$ 0,51 por dia de atraso"), l1, l2}},
        {"abatimento negativo ainda gera a linha",
         [&](TbkTitulo& t) {
             t.GeraObsevacaoPadraoVariaveis = 1;
             // Minus two reais still yields a line, so a negative amount is not treated as absent.
             // The expected text uses the same formatter, which leaves the look of the sign to it.
             t.ValorAbatimento = Currency::deCentavos(-200);
             t.DataAbatimento = dia(2027, 1, 5);
             t.DescontoAbatimento = Currency::deCentavos(-200);
         },
         {QStringLiteral("Conceder abatimento de ") + Currency::deCentavos(-200).formatar(QStringLiteral("R$ #,##0.00"))
              + QStringLiteral(" para pagamento até 05/01/2027"),
          l1, l2}},
        {"correspondente 320",
         [&](TbkTitulo& t) { t.Cedente.ContaBancaria.BancoCorrespondente = QStringLiteral("320"); },
         {l1, l2, QStringLiteral("Titulo cedido fiduciariamente, não pagar diretamente a Frigorífico São Bento Ltda"),
          QStringLiteral("Frigorífico São Bento Ltda CNPJ: 12345678000195"),
          QStringLiteral("Rodovia BR-163, km 12 - 79002000 Distrito Industrial Campo Grande MS")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caso);
        TbkTitulo t;
        preencherTitulo(t);
        t.ImprimeFichaRegistro = tSim;
        c.preparar(t);
        TBoleto b;
        t.PrepararBoleto(b);
        // The memo holds one instruction per line, so splitting at the line breaks checks order
        // and count together. An extra blank line would fail too.
        for (const char* s : kCopias)
            EXPECT_EQ(b.Componente(nome("txtInstrucoes", s)).text.split(u'\n'), c.linhas) << "copy " << s;
        // The abatement in the instructions does not reach this amount field. It stays blank even
        // with ValorAbatimento at 15,00, and also when DescontoAbatimento is negative.
        EXPECT_EQ(texto(b, "txtValorDescontoAbatimento"), QString());
    }
}

// A symbol needs both Gerar equal to 1 and a text. When it prints, the instructions memo gives up
// width and one point of font size to make room, in each copy.
TEST_F(BoletoTeste, QrCodePixNasTresCopias)
{
    TbkTitulo t;
    preencherTitulo(t);
    t.ImprimeFichaRegistro = tSim;
    t.EmissaoQrCode.Gerar = 1;
    {
        TBoleto b;
        t.PrepararBoleto(b);  // no QR text: no symbol
        for (const char* s : kCopias) {
            EXPECT_FALSE(b.Componente(nome("ImgQRCode", s)).enabled);
            const report::Element& memo = b.Componente(nome("txtInstrucoes", s));
            // Full width, kept when there is no symbol. With one the memo shrinks to 368, which
            // frees 134 units. The tolerance absorbs rounding in the conversion from millimetres.
            EXPECT_NEAR(unidadesDeMm(memo.rectMm.width()), 502, 1e-9);
            EXPECT_EQ(memo.font.pointSize, 7);
        }
    }
    t.QRCodePix.QrCode = QStringLiteral("00020101021226580014br.gov.bcb.pix0136123e4567-e12b-12d1-a456-4266554400005204000053039865802BR5913FULANO DE TAL6008BRASILIA62070503***63041D3D");
    TBoleto b;
    t.PrepararBoleto(b);
    const QImage simbolo = b.Componente(QStringLiteral("ImgQRCode")).image;
    // Fatal on purpose, since the pixel reads below need an image.
    ASSERT_FALSE(simbolo.isNull());
    // One pixel per module with its quiet zone of at least one module: 17 + 4 x version modules and twice the
    // quiet zone, square.
    EXPECT_EQ(simbolo.width(), simbolo.height());
    // Walks the diagonal from the top left corner over white pixels, so the count is the quiet
    // zone's width. For a 29 pixel symbol with a margin of 4, the check below gives 29 - 8 - 17 =
    // 4, a multiple of 4, which is version 1.
    int margem = 0;
    while (margem < simbolo.width() && simbolo.pixel(margem, margem) == qRgb(255, 255, 255))
        ++margem;
    EXPECT_GE(margem, 1);
    EXPECT_EQ(simbolo.pixel(margem, margem), qRgb(0, 0, 0)) << "finder pattern at the corner";
    EXPECT_EQ((simbolo.width() - 2 * margem - 17) % 4, 0);
    // Vertical offset in units of each copy's row from the receipt's, indexed like kCopias.
    // Subtracting it from the top lets one set of limits serve all three copies.
    const double desvios[] = {0, -2, 2};  // the copies' rows
    for (int i = 0; i < 3; ++i) {
        const char* s = kCopias[i];
        SCOPED_TRACE(s);
        const report::Element& qr = b.Componente(nome("ImgQRCode", s));
        EXPECT_TRUE(qr.enabled);
        EXPECT_TRUE(qr.modules);  // square vector modules, not a picture stretched
        EXPECT_FALSE(qr.smooth);
        EXPECT_EQ(qr.image, simbolo);
        // A square of whole units a module, inside the white of the instructions' row: right of the memo,
        // left of the right-hand column, between the row's rules.
        const QRectF u(unidadesDeMm(qr.rectMm.left()), unidadesDeMm(qr.rectMm.top()) - desvios[i],
                       unidadesDeMm(qr.rectMm.width()), unidadesDeMm(qr.rectMm.height()));
        EXPECT_NEAR(u.width(), u.height(), 1e-9);
        // Units per module, which must be a whole number so that all modules come out the same
        // size. With at least 2 units each and 250 - 137 = 113 units of height, the picture can be
        // at most 56 modules wide, quiet zone included.
        const double modulo = u.width() / simbolo.width();
        EXPECT_NEAR(modulo, std::round(modulo), 1e-9);
        EXPECT_GE(modulo, 2);
        EXPECT_GE(u.left(), 377 - 1e-9);
        EXPECT_LE(u.right(), 509 + 1e-9);
        EXPECT_GE(u.top(), 137 - 1e-9);
        EXPECT_LE(u.bottom(), 250 + 1e-9);
        const report::Element& memo = b.Componente(nome("txtInstrucoes", s));
        EXPECT_NEAR(unidadesDeMm(memo.rectMm.width()), 368, 1e-9);
        EXPECT_EQ(memo.font.pointSize, 6);
    }

    // Gerar other than 1 prints no symbol even with a text.
    t.EmissaoQrCode.Gerar = 0;
    TBoleto sem;
    t.PrepararBoleto(sem);
    EXPECT_FALSE(sem.Componente(QStringLiteral("ImgQRCode3")).enabled);
}

// The setting is compared exactly with "1" and is not trimmed, so " 1" counts as off. Turning it
// on swaps the receipt's label and shows the digitable line.
TEST_F(BoletoTeste, LinhaDigitavelNoReciboSoComUm)
{
    struct Caso {
        const char* valor;
        bool mostra;
    };
    for (const Caso c : {Caso{"1", true}, Caso{" 1", false}, Caso{"S", false}, Caso{"", false}}) {
        SCOPED_TRACE(c.valor);
        TbkTitulo t;
        preencherTitulo(t);
        t.Cedente.LinhaDigitavelRecibPagador = QString::fromLatin1(c.valor);
        TBoleto b;
        t.PrepararBoleto(b);
        const report::Element& linha = b.Componente(QStringLiteral("txtLinhaDigitavel"));
        const report::Element& sacado = b.Componente(QStringLiteral("lblReciboSacado"));
        const report::Element& pagador = b.Componente(QStringLiteral("lblReciboPagador"));
        EXPECT_EQ(linha.enabled, c.mostra);
        // When hidden, the line is emptied as well as disabled, so it does not keep its design
        // text as untouched components do.
        EXPECT_EQ(linha.text, c.mostra ? t.CodigoBarra()->LinhaDigitavel() : QString());
        EXPECT_EQ(sacado.enabled, !c.mostra);
        EXPECT_EQ(pagador.enabled, c.mostra);
        EXPECT_EQ(pagador.text, c.mostra ? QStringLiteral("Recibo Pagador") : QString());
        // The one shown lies over the other.
        const auto& els = b.QRSubDetail1.elements;
        // Index of a component in the band's list, or -1 if it is not there. The order of the list
        // decides which of two overlapping components lies on top.
        auto pos = [&](const char* n) {
            for (std::size_t i = 0; i < els.size(); ++i)
                if (els[i].name == QLatin1String(n))
                    return int(i);
            return -1;
        };
        EXPECT_EQ(pos("txtLinhaDigitavel") > pos("lblReciboSacado"), c.mostra);
    }
}

TEST_F(BoletoTeste, EnderecoDoBeneficiarioNasTresCopias)
{
    // Expected places in design units: `linha` is the top of the address line, `nomeY` and `nomeX`
    // the top and left of the beneficiary's name, `rotuloY` the top of its label.
    struct Posicoes {
        double linha, nomeY, nomeX, rotuloY;
    };
    // Payer's receipt, registration copy, compensation copy.
    const Posicoes com[3] = {{74, 61, 48, 63}, {72, 59, 48, 61}, {76, 63, 48, 65}};
    // Without one, the name goes back to the left at 8, below its label. The label's shift differs
    // by copy, 63 to 61 on the receipt but 65 to 61 on the compensation copy, so one common offset
    // would not do.
    const Posicoes sem[3] = {{74, 71, 8, 61}, {72, 68, 8, 59}, {76, 72, 8, 61}};
    for (const bool temEndereco : {true, false}) {
        SCOPED_TRACE(temEndereco ? "com endereço" : "sem endereço");
        TbkTitulo t;
        preencherTitulo(t);
        t.ImprimeComprovanteEntrega = aSim;
        t.ImprimeFichaRegistro = tSim;
        if (!temEndereco)
            t.Cedente.EnderecoCedente.clear();
        TBoleto b;
        t.PrepararBoleto(b);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const Posicoes& p = (temEndereco ? com : sem)[i];
            const report::Element& linha = b.Componente(nome("txtEnderecoCedente", kCopias[i]));
            const report::Element& nomeCedente = b.Componente(nome("txtNomeCedente", kCopias[i]));
            const report::Element& rotulo = b.Componente(nome("lblNomeCedente", kCopias[i]));
            EXPECT_EQ(linha.enabled, temEndereco);
            EXPECT_EQ(linha.text, temEndereco ? t.Cedente.EnderecoCedente : QString());
            // The address line keeps its place even when hidden; only the name and the label move.
            EXPECT_NEAR(unidadesDeMm(linha.rectMm.top()), p.linha, 1e-9);
            EXPECT_NEAR(unidadesDeMm(nomeCedente.rectMm.top()), p.nomeY, 1e-9);
            EXPECT_NEAR(unidadesDeMm(nomeCedente.rectMm.left()), p.nomeX, 1e-9);
            EXPECT_NEAR(unidadesDeMm(rotulo.rectMm.top()), p.rotuloY, 1e-9);
        }
        // The delivery receipt has no address line.
        EXPECT_EQ(b.QRBandComprovanteEntrega.find(QStringLiteral("txtEnderecoCedenteEntrega")), nullptr);
    }
}

TEST_F(BoletoTeste, NomeDoBeneficiarioPeloCorrespondente)
{
    // The delivery receipt has its own expected text because one correspondent changes the name in
    // the three copies only.
    struct Caso {
        const char* correspondente;
        const char* cnpj;
        const char* entrega;
        const char* copias;
    };
    // Code 707 adds a second name in all four bands. Code 637 adds the beneficiary's number, as
    // stored and without punctuation, to the copies only, and adds nothing, not even the spaces,
    // when the number is empty.
    const Caso casos[] = {
        {"707", "12345678000195", "FRIGORÍFICO SÃO BENTO LTDA / BANCO DAYCOVAL S.A", "FRIGORÍFICO SÃO BENTO LTDA / BANCO DAYCOVAL S.A"},
        {"637", "12345678000195", "FRIGORÍFICO SÃO BENTO LTDA", "FRIGORÍFICO SÃO BENTO LTDA      CNPJ: 12345678000195"},
        {"637", "", "FRIGORÍFICO SÃO BENTO LTDA", "FRIGORÍFICO SÃO BENTO LTDA"},
        {"", "12345678000195", "FRIGORÍFICO SÃO BENTO LTDA", "FRIGORÍFICO SÃO BENTO LTDA"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.correspondente) + " " + c.cnpj);
        TbkTitulo t;
        preencherTitulo(t);
        t.ImprimeComprovanteEntrega = aSim;
        t.ImprimeFichaRegistro = tSim;
        t.Cedente.ContaBancaria.BancoCorrespondente = QString::fromLatin1(c.correspondente);
        t.Cedente.NumeroCPFCGC = QString::fromLatin1(c.cnpj);
        TBoleto b;
        t.PrepararBoleto(b);
        EXPECT_EQ(texto(b, "txtNomeCedenteEntrega"), QString::fromUtf8(c.entrega));
        for (const char* s : kCopias)
            EXPECT_EQ(b.Componente(nome("txtNomeCedente", s)).text, QString::fromUtf8(c.copias)) << s;
    }
}

// The guarantor's document follows the kind of its number, as the payer's does.
TEST_F(BoletoTeste, DocumentoDoSacadorAvalistaPeloTipoDeInscricao)
{
    struct Caso {
        const char* caso;
        const char* nome;
        TTipoInscricao tipo;
        const char* numero;
        const char* rotulo, *nomeImpresso, *documento;
    };
    // An empty name means no guarantor: the last case still has a number, yet label, name and
    // document all come out blank. The label's trailing space is part of the expected text.
    const Caso casos[] = {
        {"CPF", "Maria da Silva", tiPessoaFisica, "12345678909", "Sacador / Avalista ", "MARIA DA SILVA", "CPF: 123.456.789-09"},
        {"CNPJ", "Cooperativa dos Criadores", tiPessoaJuridica, "11222333000181", "Sacador / Avalista ",
         "COOPERATIVA DOS CRIADORES", "CNPJ: 11.222.333/0001-81"},
        {"outro", "Fundo Rural", tiOutro, "AB-123", "Sacador / Avalista ", "FUNDO RURAL", "AB-123"},
        {"nenhum", "", tiPessoaJuridica, "11222333000181", "", "", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caso);
        TbkTitulo t;
        preencherTitulo(t);
        t.ImprimeFichaRegistro = tSim;
        t.SacadoAvalista.Nome = QString::fromUtf8(c.nome);
        t.SacadoAvalista.TipoInscricao = c.tipo;
        t.SacadoAvalista.NumeroCPFCGC = QString::fromLatin1(c.numero);
        TBoleto b;
        t.PrepararBoleto(b);
        for (const char* s : {"", "3"}) {
            EXPECT_EQ(b.Componente(nome("lblSacadoAvalista", s)).text, QString::fromUtf8(c.rotulo));
            EXPECT_EQ(b.Componente(nome("txtSacadoAvalistaNome", s)).text, QString::fromUtf8(c.nomeImpresso));
            EXPECT_EQ(b.Componente(nome("txtSacadoAvalistaCPFCGC", s)).text, QString::fromUtf8(c.documento));
        }
        // The registration copy has no guarantor row.
        EXPECT_EQ(b.QRFichaRegistro.find(QStringLiteral("txtSacadoAvalistaNome2")), nullptr);
    }
}

TEST_F(BoletoTeste, DocumentoDoPagadorPeloTipoDeInscricao)
{
    struct Caso {
        TTipoInscricao tipo;
        const char* numero;
        const char* impresso;
    };
    // Individuals and companies get a label and their own mask. Any other kind prints the number
    // as entered, since "EX-991" has no digits pattern to format.
    for (const Caso& c : {Caso{tiPessoaFisica, "12345678909", "CPF: 123.456.789-09"},
                          Caso{tiPessoaJuridica, "98765432000198", "CNPJ: 98.765.432/0001-98"},
                          Caso{tiOutro, "EX-991", "EX-991"}}) {
        TbkTitulo t;
        preencherTitulo(t);
        t.Sacado.TipoInscricao = c.tipo;
        t.Sacado.NumeroCPFCGC = QString::fromLatin1(c.numero);
        TBoleto b;
        t.PrepararBoleto(b);
        EXPECT_EQ(texto(b, "txtSacadoCPFCGC"), QString::fromLatin1(c.impresso));
        EXPECT_EQ(texto(b, "txtSacadoCPFCGC3"), QString::fromLatin1(c.impresso));
    }
}
