// The per-bank branches of the standard printed boleto: logo, bank-name label, heading, code box and the
// texts that differ, over bank code x band. Test modules stand in for the banks with the names the banks'
// rows expect.
#include "BoletoTeste.h"

#include "support/PlantedNames.h"
#include "support/ScopedEnv.h"

#include <QFile>
#include <QTemporaryDir>

#include <map>

using namespace zorla;
using boleto_teste::ModuloNome;
using boleto_teste::preencherTitulo;

namespace {

// Component name endings by band: delivery receipt, payer's receipt, registration copy,
// compensation copy. The arrays of a row and the band list in the test use the same index. The
// payer's receipt has no ending, so its label is plain txtNomeBanco.
const char* const kSufixos[4] = {"Entrega", "", "2", "3"};

// Expected texts hold accented letters as UTF-8. Reading them as Latin-1 would turn each such
// letter into two characters and break the comparisons.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// Every logo image of the form, per band.
QStringList logosDa(const report::Band& b)
{
    // Case is ignored because one image is spelled imgNomebancoFibra2, with a small b. An exact
    // prefix would skip it, and the registration copy of bank 224 would seem to show no logo.
    QStringList r;
    for (const report::Element& e : b.elements)
        if (e.name.startsWith(QStringLiteral("imgNomeBanco"), Qt::CaseInsensitive))
            r << e.name;
    return r;
}

// Index of a component in its band, or -1 when it is absent. The tests read a higher index as
// being in front, so comparing two positions tells which one covers the other. The name must match
// exactly, including case.
int posicao(const report::Band& b, const QString& nome)
{
    for (std::size_t i = 0; i < b.elements.size(); ++i)
        if (b.elements[i].name == nome)
            return int(i);
    return -1;
}

// Default heading; %1 takes the text of the bank's label, or the module's bank name where the
// label is blank under a logo.
const QString kPadrao = QStringLiteral("Local de Pagamento (Pagável preferencialmente em qualquer Agência %1)");

// One case of the table: the first fields are input to the title and its bank module, the rest is
// what the form must show. A null pointer and an empty string differ here: a null label means the
// bank's name is expected, an empty one means the label must be blank.
struct Linha {
    const char* caso;
    const char* banco;
    const char* nomeBanco;  // what the bank's module answers
    const char* correspondente = "";
    qint32 registrada = 1;
    const char* carteira = "109";
    // Expected, per band (delivery receipt, payer's receipt, registration copy, compensation copy):
    const char* logos[4] = {"", "", "", ""};  // the one logo shown, "" none
    // Compared only in bands where a logo is expected.
    bool logoNaFrente = false;                // over the label (else under it)
    const char* rotulo[4] = {nullptr, nullptr, nullptr, nullptr};  // nullptr: the bank's name
    // Size of the label's font, checked together with bold only in bands without a logo.
    double pt = 10;
    const char* titulo = nullptr;  // nullptr: the default heading with the bank's name
    const char* codigoEntrega = nullptr;
    const char* codigoCopias = nullptr;
    // Keys carry no ending, because the test adds that of each copy. The delivery receipt is left
    // out of this check, apart from txtEspecieMoeda, which is compared there separately.
    std::map<QString, QString> campos = {};  // other components of the copies (suffix added) and their texts
};

// Starts a row with the defaults: registered, carteira 109, no logo, a 10 pt label and the default
// heading. The code boxes still have to be set through codigo.
Linha linha(const char* caso, const char* banco, const char* nomeBanco)
{
    Linha l;
    l.caso = caso;
    l.banco = banco;
    l.nomeBanco = nomeBanco;
    return l;
}

// Takes up to four names in band order; a fifth would write past the array. A logo in front also
// makes the expected label blank, but only in the bands that have one. For 707 the first name is
// empty, so the delivery receipt still expects the bank's name while the three copies expect a
// blank label. With frente false the name stays expected in front of the logo.
Linha logo(Linha l, std::initializer_list<const char*> logos, bool frente)
{
    int i = 0;
    for (const char* n : logos)
        l.logos[i++] = n;
    l.logoNaFrente = frente;
    if (frente)
        for (int b = 0; b < 4; ++b)
            l.rotulo[b] = *l.logos[b] ? "" : nullptr;
    return l;
}

// The delivery receipt has its own value because bank 094 prints 094-9 there and 094-1 on the
// copies; the other rows pass the same code twice.
Linha codigo(Linha l, const char* entrega, const char* copias)
{
    l.codigoEntrega = entrega;
    l.codigoCopias = copias;
    return l;
}

// Builds the table of cases. The helpers take and return a row by value and set separate fields,
// so logo and codigo can be applied in either order.
std::vector<Linha> linhas()
{
    std::vector<Linha> v;
    {
        Linha l = logo(linha("341", "341", "BANCO ITAÚ S.A."),
                       {"imgNomeBancoEntregaItau", "imgNomeBancoItau", "imgNomeBancoItau2", "imgNomeBancoItau3"}, true);
        l.titulo = "Local de Pagamento (ATÉ O VENCIMENTO PAGUE PREFERENCIALMENTE NO ITAU)";
        v.push_back(codigo(l, "341-7", "341-7"));
    }
    v.push_back(codigo(logo(linha("756", "756", "SICOOB"),
                            {"imgNomeBancoEntregaSicoob", "imgNomeBancoSicoob", "imgNomeBancoSicoob2", "imgNomeBancoSicoob3"}, true),
                       "756-0", "756-0"));
    // 707's delivery receipt has no logo image: it keeps the bank's name.
    v.push_back(codigo(logo(linha("707", "707", "BANCO DAYCOVAL"),
                            {"", "imgNomeBancoDaycoval1", "imgNomeBancoDaycoval2", "imgNomeBancoDaycoval3"}, true),
                       "707-2", "707-2"));
    v.push_back(codigo(logo(linha("224", "224", "BANCO FIBRA"),
                            {"", "imgNomeBancoFibra1", "imgNomebancoFibra2", "imgNomeBancoFibra3"}, true),
                       "224-0", "224-0"));
    // The logo lies behind the label here, so the bank's name is still expected as text in all
    // four bands.
    v.push_back(codigo(logo(linha("356", "356", "Banco Real ABN AMRO"),
                            {"imgNomeBancoEntregaReal", "imgNomeBancoReal", "imgNomeBancoReal2", "imgNomeBancoReal3"}, false),
                       "356-5", "356-5"));
    v.push_back(codigo(logo(linha("094", "094", "BANCO FINAXIS"),
                            {"imgNomeBancoEntregaFinaxis", "imgNomeBancoFinaxis", "imgNomeBancoFinaxis2", "imgNomeBancoFinaxis3"}, true),
                       "094-9", "094-1"));
    v.push_back(codigo(linha("237", "237", "BRADESCO S.A."), "237-2", "237-2"));
    {
        // With correspondent 707 the code box changes from 237-2 to 237-4 and the heading loses
        // its bracketed part. With 229, in the next row, only the heading changes.
        Linha l = codigo(linha("237 com 707", "237", "BRADESCO S.A."), "237-4", "237-4");
        l.correspondente = "707";
        l.titulo = "Local de Pagamento";
        v.push_back(l);
    }
    {
        Linha l = codigo(linha("237 com 229", "237", "BRADESCO S.A."), "237-2", "237-2");
        l.correspondente = "229";
        l.titulo = "Local de Pagamento";
        v.push_back(l);
    }
    {
        // The label is a shorter text than the module's name, and the default heading follows the
        // label: it must end in the short form. The test also checks this bank's label height and
        // that it lies in front of the logo images.
        Linha l = codigo(linha("594", "594", "BANCO ASA"), "594-0", "594-0");
        for (int b = 0; b < 4; ++b)
            l.rotulo[b] = "ASA";
        l.pt = 19;
        l.logoNaFrente = true;  // here: the label in front
        l.titulo = nullptr;
        v.push_back(l);
    }
    {
        Linha l = codigo(logo(linha("033 carteira 101", "033", "SANTANDER"),
                              {"imgNomeBancoEntregaSantander", "imgNomeBancoSantander", "imgNomeBancoSantander2", "imgNomeBancoSantander3"}, true),
                         "033-7", "033-7");
        // The form prints RCR in place of carteira number 101 on the three copies.
        l.carteira = "101";
        l.campos = {{u("txtCarteira"), u("RCR")}};
        v.push_back(l);
    }
    {
        Linha l = codigo(logo(linha("341 sem registro", "341", "BANCO ITAÚ S.A."),
                              {"imgNomeBancoEntregaItau", "imgNomeBancoItau", "imgNomeBancoItau2", "imgNomeBancoItau3"}, true),
                         "341-7", "341-7");
        // Without registration the amounts and the carteira must be blank although the title has
        // both: the test sets a charged value of 1.548,45, and it must not appear. The title's
        // NossoNumero, 0012, moves into txtCodigoBaixa.
        l.registrada = 0;
        l.titulo = "Local de Pagamento (ATÉ O VENCIMENTO PAGUE PREFERENCIALMENTE NO ITAU)";
        l.campos = {{u("txtCarteira"), u("")}, {u("txtValorCobrado"), u("")}, {u("txtValorDescontoAbatimento"), u("")},
                    {u("txtValorMoraMultaB"), u("")}, {u("lblOutrasDeducoes"), u("")}, {u("lblOutrosAcrescimos"), u("")},
                    {u("txtCodigoBaixa"), u("0012")}};
        v.push_back(l);
    }
    {
        Linha l = codigo(linha("341 registrado", "341", "BANCO ITAÚ S.A."), "341-7", "341-7");
        l = logo(l, {"imgNomeBancoEntregaItau", "imgNomeBancoItau", "imgNomeBancoItau2", "imgNomeBancoItau3"}, true);
        l.titulo = "Local de Pagamento (ATÉ O VENCIMENTO PAGUE PREFERENCIALMENTE NO ITAU)";
        // The registered counterpart of the previous case: the same title fields now print, with
        // 154845 centavos shown as 1.548,45.
        l.campos = {{u("txtCarteira"), u("109")}, {u("txtValorCobrado"), u("1.548,45")},
                    {u("lblOutrasDeducoes"), u("(-) Outras Deduções")}};
        v.push_back(l);
    }
    {
        Linha l = codigo(linha("001", "001", "BANCO DO BRASIL S.A."), "001-9", "001-9");
        l.titulo = "Local de Pagamento";
        v.push_back(l);
    }
    v.push_back(codigo(linha("745", "745", "CITIBANK"), "745-5", "745-5"));
    {
        Linha l = codigo(linha("004", "004", "BANCO DO NORDESTE"), "004-3", "004-3");
        // The only row whose label is smaller than the default 10 pt.
        l.pt = 8;
        v.push_back(l);
    }
    {
        Linha l = codigo(logo(linha("399 registrado", "399", "HSBC BANK BRASIL"),
                              {"imgNomeBancoEntrega", "imgNomeBanco", "imgNomeBanco2", "imgNomeBanco03"}, false),
                         "399-9", "399-9");
        l.titulo = "Local de Pagamento (Pagar preferencialmente em agência do HSBC)";
        // The beneficiary field holds CodigoCedente alone, 56789, without agency 1234.
        // Registration puts NossoNumero in txtCodigoBaixa; for this bank the unregistered case
        // leaves it blank, the reverse of 341.
        l.campos = {{u("txtEspecieDocumento"), u("PD")}, {u("txtEspecieMoeda"), u("REAL")},
                    {u("txtAgenciaCodigoCedente"), u("56789")}, {u("txtCodigoBaixa"), u("0012")}};
        v.push_back(l);
    }
    {
        Linha l = codigo(logo(linha("399 sem registro", "399", "HSBC BANK BRASIL"),
                              {"imgNomeBancoEntrega", "imgNomeBanco", "imgNomeBanco2", "imgNomeBanco03"}, false),
                         "399-9", "399-9");
        l.registrada = 0;
        l.titulo = "Local de Pagamento (Pagar preferencialmente em agência do HSBC)";
        l.campos = {{u("txtCodigoBaixa"), u("")}, {u("txtCarteira"), u("109")}};
        v.push_back(l);
    }
    {
        Linha l = codigo(linha("409", "409", "UNIBANCO"), "409-0", "409-0");
        l.titulo = "Local de Pagamento:   Até o vencimento pagável em qualquer Banco.";
        // The place of payment must keep its mixed case. This bank is also the exception on the
        // delivery receipt, where the others print it in capitals.
        l.campos = {{u("txtLocalPagamento"), u("Pagável em qualquer banco até o vencimento")}};
        v.push_back(l);
    }
    {
        Linha l = codigo(logo(linha("748", "748", "SICREDI"),
                              {"imgNomeBancoEntregaSicredi", "imgNomeBancoSicredi", "imgNomeBancoSicredi2", "imgNomeBancoSicredi3"}, true),
                         "748-X", "748-X");
        v.push_back(l);
    }
    {
        Linha l = codigo(logo(linha("329", "329", "QI SCD"), {"imgNomeBancoEntregaQI", "imgNomeBancoQI", "imgNomeBancoQI2", "imgNomeBancoQI3"}, true),
                         "329-8", "329-8");
        l.titulo = "Local de Pagamento";
        v.push_back(l);
    }
    v.push_back(codigo(logo(linha("208", "208", "BTG PACTUAL"),
                            {"imgNomeBancoEntregaBTG", "imgNomeBancoBTG1", "imgNomeBancoBTG2", "imgNomeBancoBTG3"}, true),
                       "208-1", "208-1"));
    return v;
}

}  // namespace

// Each row gets its own bank module, title and form, so nothing set for one bank can carry over to
// the next. The title is filled with the common data, adjusted to the row and prepared into the
// form; then each band is compared with the row's expectations.
TEST_F(BoletoTeste, RamosPorBancoEmCadaBanda)
{
    // Top of bank 594's label in each band, in the form's units; the component stores millimetres,
    // hence the conversion before comparing.
    const double kYAsa[4] = {5, 4, 1, 5};
    for (const Linha& l : linhas()) {
        SCOPED_TRACE(l.caso);
        // Declared before the title and the form, so the module is registered when the form is
        // prepared and is released after both are gone.
        RegistroBancoTemporario modulo(RegistroBancos::nomeClasse(QString::fromLatin1(l.banco)),
                                       ClasseModuloBanco::de<ModuloNome>(u(l.nomeBanco)));
        TbkTitulo t;
        preencherTitulo(t);
        // Both bands are left out by default; they are switched on so that all four can be
        // checked.
        t.ImprimeComprovanteEntrega = aSim;
        t.ImprimeFichaRegistro = tSim;
        t.Cedente.ContaBancaria.Banco.setCodigo(QString::fromLatin1(l.banco));
        t.Cedente.ContaBancaria.BancoCorrespondente = QString::fromLatin1(l.correspondente);
        t.CobrancaRegistrada = l.registrada;
        t.Carteira = QString::fromLatin1(l.carteira);
        // Ten reais above the document value of 1.538,45, so a field that printed the wrong one of
        // the two would be noticed.
        t.ValorCobrado = Currency::deCentavos(154845);
        t.LocalPagamento = QStringLiteral("Pagável em qualquer banco até o vencimento");
        TBoleto b;
        t.PrepararBoleto(b);
        const report::Band* bandas[4] = {&b.QRBandComprovanteEntrega, &b.QRSubDetail1, &b.QRFichaRegistro, &b.bandDetalhe};
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(kSufixos[i]);
            const report::Band& banda = *bandas[i];
            const QString rotuloNome = QStringLiteral("txtNomeBanco") + QString::fromLatin1(kSufixos[i]);
            const report::Element& rotulo = b.Componente(rotuloNome);
            // At most the bank's logo shows.
            QStringList mostrados;
            // Collects every enabled logo in the band, so another bank's image left showing fails
            // the test even when the right one is there too.
            for (const QString& n : logosDa(banda))
                if (b.Componente(n).enabled)
                    mostrados << n;
            EXPECT_EQ(mostrados, *l.logos[i] ? QStringList{u(l.logos[i])} : QStringList{});
            if (*l.logos[i]) {
                EXPECT_EQ(posicao(banda, u(l.logos[i])) > posicao(banda, rotuloNome), l.logoNaFrente);
            }
            const QString esperado = l.rotulo[i] ? u(l.rotulo[i]) : u(l.nomeBanco);
            EXPECT_EQ(rotulo.text, esperado);
            if (!*l.logos[i]) {
                EXPECT_EQ(rotulo.font.pointSize, l.pt);
                EXPECT_TRUE(rotulo.font.bold);
            }
            if (QLatin1String(l.banco) == QLatin1String("594")) {
                EXPECT_NEAR(unidadesDeMm(rotulo.rectMm.top()), kYAsa[i], 1e-9);
                for (const QString& n : logosDa(banda))
                    EXPECT_GT(posicao(banda, rotuloNome), posicao(banda, n)) << "in front of " << n.toStdString();
            }
            // For 707 the delivery receipt takes the name from its label, while the copies, whose
            // label is blank, take it from the module; both give the same heading.
            const QString titulo = l.titulo ? u(l.titulo) : kPadrao.arg(esperado.isEmpty() ? u(l.nomeBanco) : esperado);
            EXPECT_EQ(texto(b, ("lblLocalPagamento" + std::string(kSufixos[i])).c_str()), titulo);
            EXPECT_EQ(texto(b, ("txtCodigoBanco" + std::string(kSufixos[i])).c_str()),
                      u(i == 0 ? l.codigoEntrega : l.codigoCopias));
            const report::Element& local = b.Componente(QStringLiteral("txtLocalPagamento") + QString::fromLatin1(kSufixos[i]));
            // The copies' place of payment at 8 pt, 7 pt for 001; the delivery receipt's keeps its 7 pt.
            const bool bancoDoBrasil = QLatin1String(l.banco) == QLatin1String("001");
            EXPECT_EQ(local.font.pointSize, i == 0 || bancoDoBrasil ? 7 : 8);
            if (i > 0) {
                for (const auto& [campo, valor] : l.campos)
                    EXPECT_EQ(b.Componente(campo + QString::fromLatin1(kSufixos[i])).text, valor) << campo.toStdString();
            }
        }
        if (l.campos.count(QStringLiteral("txtEspecieMoeda"))) {
            EXPECT_EQ(texto(b, "txtEspecieMoedaEntrega"), l.campos.at(QStringLiteral("txtEspecieMoeda")));
        }
        const bool maiusculas = QLatin1String(l.banco) != QLatin1String("409");
        EXPECT_EQ(texto(b, "txtLocalPagamentoEntrega"),
                  maiusculas ? QStringLiteral("PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO") : t.LocalPagamento);
    }
}

// What the logo images hold: the placeholder drawn at their design size, or the picture of the folder
// that the deployment names, when it loads.
TEST_F(BoletoTeste, FigurasDosLogos)
{
    // No folder has been named by the test yet, so this is the drawn placeholder in the requested
    // size.
    const QImage placeholder = TBoleto::FiguraLogo(QStringLiteral("Sicoob"), 132, 32);
    EXPECT_EQ(placeholder.size(), QSize(132, 32));
    EXPECT_EQ(placeholder.pixel(0, 0), qRgb(128, 128, 128)) << "a thin frame";
    // White three pixels in from the corner: the grey frame does not reach that far.
    EXPECT_EQ(placeholder.pixel(3, 3), qRgb(255, 255, 255));
    TBoleto b;
    // The family name is what remains of the component's name without its prefix and copy number,
    // so imgNomeBancoSicoob3 shows the same picture as the family itself.
    EXPECT_EQ(b.Componente(QStringLiteral("imgNomeBancoSicoob3")).image, placeholder);
    EXPECT_EQ(b.Componente(QStringLiteral("imgNomeBanco03")).image.size(), QSize(108, 27));

    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    // A size unlike the 132 x 32 placeholder, so the size alone tells which picture was used. A
    // loaded file is expected to keep its own dimensions.
    QImage real(64, 16, QImage::Format_RGB32);
    real.fill(Qt::blue);
    ASSERT_TRUE(real.save(pasta.filePath(QStringLiteral("Sicoob.png"))));
    QFile quebrado(pasta.filePath(QStringLiteral("Itau.png")));
    ASSERT_TRUE(quebrado.open(QIODevice::WriteOnly));
    quebrado.write("not a png");
    // Closing writes the buffered bytes out, so the form finds a file with content that cannot be
    // decoded, not an empty one.
    quebrado.close();
    // The folder from the environment, or from the [charges] section of the settings file.
    const QString ini = pasta.filePath(QStringLiteral("zorla.ini"));
    QFile arquivo(ini);
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.write(QStringLiteral("[charges]\nboleto_logos=%1\n").arg(pasta.path()).toUtf8());
    arquivo.close();
    // Each pass sets one source and unsets the other, so a picture that loads can only have come
    // from the source under test.
    for (const bool peloArquivo : {false, true}) {
        SCOPED_TRACE(peloArquivo ? "settings file" : "environment");
        ScopedEnv env;
        if (peloArquivo)
            env.unset("ZORLA_BOLETO_LOGOS").set("ZORLA_SETTINGS", ini);
        else
            env.set("ZORLA_BOLETO_LOGOS", pasta.path()).unset("ZORLA_SETTINGS");
        // Created after the environment is set, because the images are read straight from the new
        // form, with no title prepared.
        TBoleto comPasta;
        EXPECT_EQ(comPasta.Componente(QStringLiteral("imgNomeBancoSicoob")).image.size(), QSize(64, 16));
        EXPECT_EQ(comPasta.Componente(QStringLiteral("imgNomeBancoSicoob")).image.pixel(5, 5), qRgb(0, 0, 255));
        // A picture that does not load leaves the placeholder.
        EXPECT_EQ(comPasta.Componente(QStringLiteral("imgNomeBancoItau")).image,
                  TBoleto::FiguraLogo(QStringLiteral("Itau"), 132, 32));
    }
}

// A logo's name holding a FIFO, a link to /dev/zero, a sparse file of 2 GB or a folder leaves the placeholder at
// once: the boleto is never held up by its logo. Before, the FIFO hung the printing and the other two took
// gigabytes of memory.
TEST_F(BoletoTeste, UmLogoQueNaoEArquivoComumDeixaOSubstituto)
{
    // Stays alive through the loop, since the folder it holds is the one being read. The names
    // planted there end in .png, as the logo files do.
    const test::PlantedNames plantados(QStringLiteral(".png"));
    ScopedEnv env;
    env.set("ZORLA_BOLETO_LOGOS", plantados.dir.path()).unset("ZORLA_SETTINGS");
    // Grey at the corner is the placeholder's frame, so this pixel shows that nothing was loaded
    // from the planted name.
    for (const char* familia : {"fifo", "zero", "esparso", "pasta"})
        EXPECT_EQ(TBoleto::FiguraLogo(QString::fromLatin1(familia), 132, 32).pixel(0, 0), qRgb(128, 128, 128)) << familia;
}
