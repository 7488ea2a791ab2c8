// The forms of bank 021, of bank 399's unregistered titles and of bank 104, read back by component name.
// The tagging module stands in for the bank's FormatarBoleto (its texts end in "|M") under the bank's name.
#include "BoletoTeste.h"

#include "charges/bkBoleto021.h"
#include "charges/bkBoleto104.h"
#include "charges/bkBoleto5SemRegistro.h"
#include "platform/Error.h"
#include "platform/report/Render.h"
#include "support/Golden.h"

#include <QDir>
#include <QFileInfo>

using namespace zorla;
using boleto_teste::preencherTitulo;

namespace {

// Suffixes that tell apart the same component on each band: "txtNomeCedente" with "Entrega" is on
// the delivery receipt, with "" on the payer's receipt, with "2" on the registration copy and with
// "3" on the compensation copy. kCopias leaves out the delivery receipt, so its index 1 is the
// registration copy and index 2 the compensation copy; the tests' "c == 1" and "c == 2" depend on
// that order.
const char* const kBandas[4] = {"Entrega", "", "2", "3"};
const char* const kCopias[3] = {"", "2", "3"};

// Joins a component's base name and a band suffix, so n("txtNomeBanco", "2") gives "txtNomeBanco2"
// and an empty suffix gives the base name itself.
QString n(const char* base, const char* sufixo)
{
    return QString::fromLatin1(base) + QString::fromLatin1(sufixo);
}

// A title of the fixture on that bank, with every band printed.
void tituloDoBanco(TbkTitulo& t, const char* banco)
{
    // The fixture's title is filled first and the bank's code and the two optional bands are set
    // over it; in the other order the filling could overwrite them.
    preencherTitulo(t);
    t.Cedente.ContaBancaria.Banco.setCodigo(QString::fromLatin1(banco));
    t.ImprimeComprovanteEntrega = aSim;
    t.ImprimeFichaRegistro = tSim;
}

class ModelosTeste : public BoletoTeste {
protected:
    // The bank's name answered by the tagging module.
    void marcar(const char* banco)
    {
        marcador.reset();  // the previous registration puts back what it replaced first
        // For "021" the class replaced is "TbkBanco021". make_unique builds the new registration
        // before the assignment destroys the old one, so without the reset above the old one would
        // restore its class after the new one was in place and undo it.
        marcador = std::make_unique<RegistroBancoTemporario>(QStringLiteral("TbkBanco") + QString::fromLatin1(banco),
                                                             ClasseModuloBanco::de<boleto_teste::ModuloMarcador>());
    }
    void TearDown() override
    {
        // The bank's class is put back before the base fixture takes down its own state, in the
        // reverse of the order in which they were set up.
        marcador.reset();
        BoletoTeste::TearDown();
    }
    std::unique_ptr<RegistroBancoTemporario> marcador;
};

// A bank that has a name and nothing else: its bar code cannot be made.
struct SemCampoLivre {
    // It offers neither a free field nor a FormatarBoleto, so texts formatted before the bar code
    // stay as the form made them, without the "|M" tag.
    QString GetNomeBanco() const { return QStringLiteral("CAIXA DE TESTE"); }
};

// The digits after the label are 25, the length of a bar code's free field.
const QString kChave = QStringLiteral("CHAVE ASBACE: 1234567890123456789012345");
// The forms print the beneficiary's name in upper case, while the instruction lines of
// correspondent 320 keep it as stored ("Frigorífico São Bento Ltda").
const QString kNome = QStringLiteral("FRIGORÍFICO SÃO BENTO LTDA");

}  // namespace

// ---- 021 ----

TEST_F(ModelosTeste, Boleto021TituloNovo)
{
    marcar("021");
    // A fresh title: the key lines show its key whatever the receipt rule (never an empty key).
    for (const char* recibo : {"1", "S", ""}) {
        SCOPED_TRACE(recibo);
        // This title skips preencherTitulo on purpose: the expectations below, such as the two
        // bands switched off and the acceptance "N", are about a title's default values.
        TbkTitulo t;
        t.Cedente.ContaBancaria.Banco.setCodigo(QStringLiteral("021"));
        t.NossoNumero = QStringLiteral("0012");
        t.Sacado.NumeroCPFCGC = QStringLiteral("12345678909");  // a boleto without the payer's CPF is refused
        t.Cedente.LinhaDigitavelRecibPagador = QString::fromLatin1(recibo);
        TBoleto021 b;
        t.PrepararBoleto021(b);
        EXPECT_FALSE(b.QRBandComprovanteEntrega.enabled);
        EXPECT_FALSE(b.QRFichaRegistro.enabled);
        EXPECT_EQ(texto(b, "txtAceite"), QStringLiteral("N"));
        EXPECT_EQ(texto(b, "txtAceite3"), QStringLiteral("N"));
        EXPECT_EQ(texto(b, "txtChaveASBACE1"), kChave);
        EXPECT_EQ(texto(b, "txtChaveASBACE3"), kChave);
        // The receipt's digitable line is enabled for "1" alone; "S" and the empty rule both leave
        // it off, while the key lines above are the same in all three passes.
        EXPECT_EQ(b.Componente(QStringLiteral("txtLinhaDigitavel")).enabled, QString::fromLatin1(recibo) == u"1");
        // No check digit here, because ImprimirDigitoBoleto is left at its default;
        // Boleto021Bandas sets it to 1 and expects "0012-5|M".
        EXPECT_EQ(texto(b, "txtNossoNumero"), QStringLiteral("0012|M"));
        EXPECT_EQ(b.Relatorio.layout().pageCount(), 1);
    }
}

TEST_F(ModelosTeste, Boleto021Bandas)
{
    marcar("021");
    TbkTitulo t;
    tituloDoBanco(t, "021");
    t.Cedente.ContaBancaria.ImprimirDigitoBoleto = 1;
    TBoleto021 b;
    t.PrepararBoleto021(b);
    // The comparison is exact, so the leading blank and the two blanks before the bank's name
    // count. The 399 form's title has neither: it puts " - " there.
    EXPECT_EQ(b.Relatorio.title, QStringLiteral(" Cobrança - 4821/1  BANCO DE TESTE S.A. - Sacado: Açougue Boa Carne Ltda"));
    for (const char* s : kBandas) {
        SCOPED_TRACE(s);
        // The digit is the modulo 11 of the bank's code with weights 4, 3 and 2: 0x4 + 2x3 + 1x2 =
        // 8, and 11 - 8 = 3. For 399 the sum is 57, the remainder 2 and the digit 9; for 104 the
        // remainder is 1, and the resulting 10 prints as 0.
        EXPECT_EQ(b.Componente(n("txtCodigoBanco", s)).text, QStringLiteral("021-3"));
        EXPECT_EQ(b.Componente(n("txtNossoNumero", s)).text, QStringLiteral("0012-5|M"));
        EXPECT_EQ(b.Componente(n("txtNomeCedente", s)).text, kNome);
        // Relatorio.element answers null for a name the form does not have, which is how these
        // tests check absence. This form shows the bank by the Banestes images checked below.
        EXPECT_EQ(b.Relatorio.element(n("txtNomeBanco", s)), nullptr);
    }
    for (int c = 0; c < 3; ++c) {
        const char* s = kCopias[c];
        SCOPED_TRACE(s);
        EXPECT_EQ(b.Componente(n("lblLocalPagamento", s)).text,
                  QStringLiteral("Local de Pagamento (Pagável preferencialmente em qualquer agência até o vencimento)"));
        // The key labels and the logos number the copies 1 to 3, while the other components have
        // no number on the first copy, hence c + 1 here and the suffix elsewhere.
        EXPECT_EQ(b.Componente(QStringLiteral("txtChaveASBACE%1").arg(c + 1)).text, kChave);
        EXPECT_TRUE(b.Componente(QStringLiteral("imgNomeBancoBanestes%1").arg(c + 1)).enabled);
        EXPECT_EQ(b.Relatorio.element(n("ImgQRCode", s)), nullptr);
        // The address prints on the payer's receipt and the registration copy, never on the compensation copy.
        const report::Element& endereco = b.Componente(n("txtEnderecoCedente", s));
        EXPECT_EQ(endereco.enabled, c < 2);
        EXPECT_EQ(endereco.text.isEmpty(), c == 2);
        EXPECT_EQ(b.Componente(n("txtInstrucoes", s)).align, c == 1 ? report::Align::Left : report::Align::Justify);
    }
    EXPECT_TRUE(b.Componente(QStringLiteral("imgNomeBancoEntregaBanestes")).enabled);
    EXPECT_EQ(texto(b, "txtCIP"), QStringLiteral("865"));
    EXPECT_EQ(texto(b, "txtLinhaDigitavel3"), t.CodigoBarra()->LinhaDigitavel());

    // The correspondents change the registration copy's name only.
    for (const auto& [correspondente, ficha] :
         {std::pair{"707", kNome + QStringLiteral(" / BANCO DAYCOVAL S.A")},
          std::pair{"637", kNome + QStringLiteral("      CNPJ: 12345678000195")}}) {
        SCOPED_TRACE(correspondente);
        t.Cedente.ContaBancaria.BancoCorrespondente = QString::fromLatin1(correspondente);
        // Each correspondent gets a fresh form, so a name left by the previous pass cannot satisfy
        // the check; the title is shared and only its correspondent changes.
        TBoleto021 c;
        t.PrepararBoleto021(c);
        EXPECT_EQ(texto(c, "txtNomeCedente2"), ficha);
        for (const char* s : {"Entrega", "", "3"})
            EXPECT_EQ(c.Componente(n("txtNomeCedente", s)).text, kNome) << s;
    }
}

// ---- 399, unregistered ----

TEST_F(ModelosTeste, BoletoSemRegistro)
{
    marcar("399");
    TbkTitulo t;
    tituloDoBanco(t, "399");
    t.CobrancaRegistrada = 0;
    t.Cedente.ContaBancaria.ImprimirDigitoBoleto = 1;
    t.Cedente.ContaBancaria.BancoCorrespondente = QStringLiteral("320");
    t.Cedente.Endereco.Complemento = QStringLiteral("Galpão 3");
    t.Parcela = QStringLiteral("2/5");
    // Acceptance is set so that the empty txtAceite expected below shows that this form drops the
    // value, not that the title had none.
    t.AceiteDocumento = adSim;
    TBoletoSemRegistro b;
    t.PrepararBoletoSemRegistro(b);
    EXPECT_EQ(b.Relatorio.title, QStringLiteral("Cobrança - 4821/1 - BANCO DE TESTE S.A. - Sacado: Açougue Boa Carne Ltda"));
    const QString hoje = QStringLiteral("14/12/2026");
    for (const char* s : kBandas) {
        SCOPED_TRACE(s);
        // Looks at the first character only: for the payer's receipt the suffix is empty and the
        // character read is the terminating zero, so the test is false.
        const bool entrega = *s == 'E';
        EXPECT_EQ(b.Componente(n("txtCodigoBanco", s)).text, QStringLiteral("399-9"));
        EXPECT_EQ(b.Componente(n("txtEspecieMoeda", s)).text, QStringLiteral("REAL"));
        // The number has no "-5" although ImprimirDigitoBoleto is 1: unlike the 021 form, this one
        // does not add the digit.
        EXPECT_EQ(b.Componente(n("txtNossoNumero", s)).text, QStringLiteral("0012|M"));
        EXPECT_EQ(b.Componente(n("txtAgenciaCodigoCedente", s)).text, QStringLiteral("56789|M"));
        EXPECT_EQ(b.Componente(n("txtDataProcessamento", s)).text, entrega ? hoje : QString());
        EXPECT_EQ(b.Componente(n("txtNomeBanco", s)).text, QStringLiteral("BANCO DE TESTE S.A."));
        EXPECT_EQ(b.Componente(n("lblLocalPagamento", s)).text,
                  QStringLiteral("Local de Pagamento (Pagar preferencialmente em agência do HSBC)"));
        // The CNPJ follows the name on the three copies, whatever the correspondent.
        EXPECT_EQ(b.Componente(n("txtNomeCedente", s)).text,
                  entrega ? kNome : kNome + QStringLiteral("      CNPJ: 12345678000195"));
    }
    // The third logo is "imgNomeBanco03", with a zero. "imgNomeBanco3" is another component of the
    // same form, and it is expected to be disabled further down.
    const char* logos[3] = {"imgNomeBanco", "imgNomeBanco2", "imgNomeBanco03"};
    for (int c = 0; c < 3; ++c) {
        const char* s = kCopias[c];
        SCOPED_TRACE(s);
        for (const char* vazio : {"txtAceite", "txtEspecieDocumento", "txtCodigoBaixa"})
            EXPECT_EQ(b.Componente(n(vazio, s)).text, QString()) << vazio;
        EXPECT_EQ(b.Componente(n("txtParcela", s)).text, QStringLiteral("2/5"));
        EXPECT_EQ(b.Componente(n("lblSacado", s)).text, QStringLiteral("Sacado"));
        EXPECT_EQ(b.Relatorio.element(n("txtCIP", s)), nullptr);
        // The second logo prints empty; the bank's logo lies over its name label.
        EXPECT_TRUE(b.Componente(n("imgNomeBancoReal", s)).image.isNull());
        const report::Band& banda = b.BandaDe(n("txtNomeBanco", s));
        // Positions in the band's element list, where a later element is drawn over an earlier
        // one. The logo has to come after the label, or the name "BANCO DE TESTE S.A." would print
        // across it.
        int logo = -1, rotulo = -1;
        for (std::size_t i = 0; i < banda.elements.size(); ++i) {
            if (banda.elements[i].name == QString::fromLatin1(logos[c]))
                logo = int(i);
            if (banda.elements[i].name == n("txtNomeBanco", s))
                rotulo = int(i);
        }
        EXPECT_GT(logo, rotulo);
        EXPECT_TRUE(banda.elements[std::size_t(logo)].enabled);
        EXPECT_FALSE(banda.elements[std::size_t(logo)].image.isNull());
    }
    EXPECT_TRUE(b.Componente(QStringLiteral("imgNomeBancoEntregaReal")).image.isNull());
    EXPECT_FALSE(b.Componente(QStringLiteral("imgNomeBanco3")).enabled);
    EXPECT_EQ(texto(b, "txtCedenteRuaNumeroComplementoBairro"), QStringLiteral("Rodovia BR-163"));
    // This component carries the address complement set at the top of the test, not a postal code.
    EXPECT_EQ(texto(b, "txtCedenteCEPEstado"), QStringLiteral("Galpão 3"));
    EXPECT_EQ(b.Relatorio.element(QStringLiteral("txtLinhaDigitavel")), nullptr);
    // Two lines of correspondent 320, after the title's own.
    EXPECT_EQ(texto(b, "txtInstrucoes").split(u'\n'),
              QStringList({QStringLiteral("Não receber após 30 dias do vencimento"),
                           QStringLiteral("Multa de 2% após o vencimento"),
                           QStringLiteral("Frigorífico São Bento Ltda CNPJ: 12345678000195"),
                           QStringLiteral("Rodovia BR-163, km 12 - 79002000 Distrito Industrial Campo Grande MS")}));
    EXPECT_EQ(b.bandDetalhe.beforePrint, nullptr);
    EXPECT_NEAR(b.Componente(QStringLiteral("imgCodigoBarras3")).rectMm.width(), mmDeUnidades(389), 0.01);
    EXPECT_EQ(b.Relatorio.layout().pageCount(), 2);
}

// ---- 104 ----

TEST_F(ModelosTeste, Boleto104)
{
    marcar("104");
    for (const char* recibo : {"1", "", "S"}) {
        SCOPED_TRACE(recibo);
        TbkTitulo t;
        tituloDoBanco(t, "104");
        t.Cedente.LinhaDigitavelRecibPagador = QString::fromLatin1(recibo);
        t.Cedente.ContaBancaria.BancoCorrespondente = QStringLiteral("320");
        // With "S" the instruction headings name the Sacador/Avalista. The second title of this
        // test leaves the field unset and expects the heading that names the Beneficiário.
        t.Cedente.ContaBancaria.BoletoResponsabilidade = QStringLiteral("S");
        TBoleto104 b;
        t.PrepararBoleto104(b);
        EXPECT_EQ(texto(b, "txtLinhaDigitavel4"), texto(b, "txtLinhaDigitavel3"));
        EXPECT_EQ(texto(b, "txtLinhaDigitavel3"), t.CodigoBarra()->LinhaDigitavel());
        const char* logos[4] = {"imgNomeBancoEntrega", "imgNomeBanco", "imgNomeBanco2", "imgNomeBanco3"};
        for (int i = 0; i < 4; ++i) {
            const char* s = kBandas[i];
            SCOPED_TRACE(s);
            EXPECT_EQ(b.Componente(n("txtCodigoBanco", s)).text, QStringLiteral("104-0"));
            EXPECT_EQ(b.Componente(n("txtNomeBanco", s)).text, QString());
            EXPECT_TRUE(b.Componente(QString::fromLatin1(logos[i])).enabled);
            EXPECT_EQ(b.Componente(n("lblLocalPagamento", s)).text, QStringLiteral("Local de Pagamento"));
        }
        for (int c = 0; c < 3; ++c) {
            const char* s = kCopias[c];
            // The registration copy's heading differs by a full stop before the closing bracket,
            // so the three copies cannot share one expected text.
            EXPECT_EQ(b.Componente(n("lblInstrucoes", s)).text,
                      c == 1 ? QStringLiteral("Instruções (Texto de Responsabilidade do Sacador/Avalista.)")
                             : QStringLiteral("Instruções (Texto de Responsabilidade do Sacador/Avalista)"));
            EXPECT_EQ(b.Componente(n("lblValorMoeda", s)).text, QStringLiteral("xValor"));
            EXPECT_EQ(b.Componente(n("txtValorMoeda", s)).text, QString());
            EXPECT_TRUE(b.Componente(n("txtEnderecoCedente", s)).enabled);
            EXPECT_EQ(b.Relatorio.element(n("lblCIP", s)), nullptr);
        }
        // The compensation copy's own address positions.
        EXPECT_NEAR(b.Componente(QStringLiteral("txtEnderecoCedente3")).rectMm.top(), mmDeUnidades(76), 0.01);
        EXPECT_NEAR(b.Componente(QStringLiteral("txtNomeCedente3")).rectMm.top(), mmDeUnidades(63), 0.01);
        const QStringList linhas = texto(b, "txtInstrucoes3").split(u'\n');
        // The title's own two lines come first and three more follow, the fiduciary notice at
        // index 2. The assertion ends the test on another count, before the line is read by index.
        ASSERT_EQ(linhas.size(), 5);
        EXPECT_TRUE(linhas[2].startsWith(QStringLiteral("Titulo cedido fiduciariamente, não pagar diretamente a ")));
        EXPECT_FALSE(b.Componente(QStringLiteral("imgNomeBancox3")).enabled);
    }

    // 637 changes the three copies' name, 707 all four bands'; the beneficiary's responsibility heading.
    TbkTitulo t;
    tituloDoBanco(t, "104");
    // Each case gives the correspondent, the name expected on the delivery receipt and the name
    // expected on the three copies. With 637 the receipt keeps the plain name, with 707 it changes
    // like the rest.
    for (const auto& [correspondente, entrega, copias] :
         {std::tuple{"637", kNome, kNome + QStringLiteral("      CNPJ: 12345678000195")},
          std::tuple{"707", kNome + QStringLiteral(" / BANCO DAYCOVAL S.A"), kNome + QStringLiteral(" / BANCO DAYCOVAL S.A")}}) {
        SCOPED_TRACE(correspondente);
        t.Cedente.ContaBancaria.BancoCorrespondente = QString::fromLatin1(correspondente);
        TBoleto104 b;
        t.PrepararBoleto104(b);
        EXPECT_EQ(texto(b, "txtNomeCedenteEntrega"), entrega);
        for (const char* s : kCopias)
            EXPECT_EQ(b.Componente(n("txtNomeCedente", s)).text, copias) << s;
        EXPECT_EQ(texto(b, "lblInstrucoes2"), QStringLiteral("Instruções (Texto de Responsabilidade do Beneficiário)"));
    }
}

TEST_F(ModelosTeste, Boleto104FalhaDoCodigoDeBarrasDepoisDasQuatroBandas)
{
    // A module without free field: the bar code fails once every band is filled.
    RegistroBancoTemporario semCampo(QStringLiteral("TbkBanco104"), ClasseModuloBanco::de<SemCampoLivre>());
    // The title and the form are declared after the registration, so they are destroyed before the
    // bank's own class is put back.
    TbkTitulo t;
    tituloDoBanco(t, "104");
    TBoleto104 b;
    EXPECT_THROW(t.PrepararBoleto104(b), Error);
    EXPECT_EQ(texto(b, "txtSacadoNome3"), QStringLiteral("AÇOUGUE BOA CARNE LTDA"));
    EXPECT_EQ(texto(b, "txtNossoNumeroEntrega"), QStringLiteral("0012"));
    // A component that was never filled still holds its design text, which is its own name.
    // Finding it here shows that the failure came before the digitable line was written, while the
    // payer's name above was already in place.
    EXPECT_EQ(texto(b, "txtLinhaDigitavel3"), QStringLiteral("txtLinhaDigitavel3"));
}

// The laid-out pages of one title of each form, and of the 021 title with all four bands.
TEST_F(ModelosTeste, PaginasEmArquivosDeReferencia)
{
    struct Caso {
        const char* golden;
        const char* banco;
        bool quatro;
    };
    const Caso casos[] = {{"golden/boleto_021.txt", "021", false},
                          {"golden/boleto_021_quatro_bandas.txt", "021", true},
                          {"golden/boleto_sem_registro.txt", "399", false},
                          {"golden/boleto_104.txt", "104", false}};
    const bool atualizando = qEnvironmentVariable("ZORLA_UPDATE_GOLDENS") == QLatin1String("1");
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.golden);
        marcar(caso.banco);
        TbkTitulo t;
        preencherTitulo(t);
        t.Cedente.ContaBancaria.Banco.setCodigo(QString::fromLatin1(caso.banco));
        // Bank 399 needs this for CriarBoleto to choose the unregistered form; 021 and 104 get
        // their own forms for registered titles too.
        t.CobrancaRegistrada = 0;
        if (caso.quatro) {
            t.ImprimeComprovanteEntrega = aSim;
            t.ImprimeFichaRegistro = tSim;
        }
        std::unique_ptr<TBoleto> b = t.CriarBoleto();
        const report::Document doc = b->Relatorio.layout();
        EXPECT_EQ(doc.pageCount(), caso.quatro ? 2 : 1);
        // The report's title goes in as the first line, so a change in it fails the comparison as
        // a change in the laid-out text does.
        EXPECT_TRUE(test::matchesGolden(b->Relatorio.title + u'\n' + doc.toText(), QString::fromLatin1(caso.golden)));
        // Page images are for looking at and are not compared. They go to the temporary directory
        // at 96 dpi, numbered from 1: the second page of the four-band title is
        // "boleto_021_quatro_bandas-2.png".
        if (atualizando)
            for (int p = 0; p < doc.pageCount(); ++p)
                report::renderPage(doc, p, 96).save(QDir::temp().filePath(
                    QStringLiteral("%1-%2.png").arg(QFileInfo(QString::fromLatin1(caso.golden)).baseName()).arg(p + 1)));
    }
}
