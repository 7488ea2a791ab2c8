// The four transit guides of the two-branch family: their worked examples, what their two variants change
// on paper, the lot marking done once for the report's first row, and the Plendor guide's page settings.
#include "VesmarFixture.h"

#include "platform/Error.h"
#include "printing/layouts/twobranch/U_ImpressaoGuiaTransitoVesmarCarvel.h"
#include "printing/layouts/twobranch/U_Impressao_Guia_Transito_Plendor.h"
#include "printing/layouts/twobranch/U_Impressao_Guia_Transito_Vesmar.h"
#include "printing/layouts/twobranch/U_Impressao_Guia_Transito_Vesmar_Tolvane.h"

#include <QLoggingCategory>

using namespace zorla;

namespace {

using LayoutFn = void (*)(TF_CertificadoInspecao*);

// 25 characters long, so it fills one observation line in every guide, whether a slice holds 120
// or 131 characters.
const QString curta = QStringLiteral("OBSERVACAO DO CERTIFICADO");

// Filled by captura and read by ProgramNumbersInTheStatements. It stands at namespace scope
// because a Qt message handler is a plain function pointer and can't carry state of its own.
QStringList logged;
// While installed it replaces Qt's normal output: messages of other categories are dropped, those
// of zorla.db are kept in the order they were sent.
void captura(QtMsgType, const QMessageLogContext& ctx, const QString& msg)
{
    if (QLatin1String(ctx.category) == QLatin1String("zorla.db"))
        logged << msg;
}

}  // namespace

// Adds to VesmarTest the comparison of a layout with itself: one document for edible products, one
// for others, reduced to the cells that differ.
class GuideTest : public VesmarTest {
protected:
    // The same order printed as edible and as other products; the cells only one of the two documents has.
    std::pair<QStringList, QStringList> variantDifference(LayoutFn layout, int itens, int imprimeDados)
    {
        // The index is the value of comestivel: documents[1] is the edible guide, documents[0] the
        // other. As sets, they compare without regard to the order of printing.
        std::set<QString> documents[2];
        // Both passes repeat fresh(), the parameter update and the memo, so comestivel is the only
        // input that differs and a difference on paper follows from it.
        for (int comestivel : {1, 0}) {
            fresh();
            exec("update zorla_ven.parametros set imprime_dados_certificado = " + std::to_string(imprimeDados));
            form->ctl.Memo1.setText(curta);
            imprime(layout, {pedido(1, itens, comestivel)});
            documents[comestivel] = celulas();
        }
        // The first list holds what only the edible guide has, the second what only the other has.
        // A cell that merely moves is therefore in both, with the same text at two places.
        return {soEm(documents[1], documents[0]), soEm(documents[0], documents[1])};
    }
};

TEST_F(GuideTest, WorkedExamples)
{
    // At 120 characters a line, 200 need two slices and 1,500 need 13, twelve full ones and one of
    // 60. At Plendor's 131 the 1,500 need 12, the last one of 59.
    const QString obs200 = semBrancos(200);
    const QString obs1500 = semBrancos(1500);
    struct Case {
        const char* nome;
        LayoutFn layout;
        // An order is its number of items, then 1 for edible or 0 for other products, then its own
        // observation; {17} alone is edible. Rows count on across the orders, so {3} and {2, 1,
        // obs200} give rows 1-5.
        std::vector<OrdemImpressa> ordens;
        // In these cases the observation comes either from the memo or from an order. With
        // neither, as in Plendor's 14 items, no slice is expected and the rows take the whole
        // area.
        QString memo;
        QStringList observacoes;
        QStringList paginas;
        int sliceLength = 120;
    };
    const auto vesmar = impressao_guia_transito_vesmar;
    // With 40 items Carvel's middle page carries no observation: 16 rows and A1-A2, then 18 rows
    // over the whole area, then 6 rows, fillers and A1-A2 again. When only the last of 18 rows
    // brings the observation, page 1 is already full of rows and A1-A2 need a second page that has
    // none.
    const auto carvel = ImpressaoGuiaTransitoVesmarCarvel;
    const auto plendor = impressao_guia_transito_plendor;
    const std::vector<Case> cases = {
        {"Vesmar edible, 18 - b items", vesmar, {{17}}, curta, {curta},
         {"page 1: rows 1-17 @17-33; A1 @34; " + sums(1, 17)}},
        {"Vesmar other, 17 - b items", vesmar, {{16, 0}}, curta, {curta},
         {"page 1: rows 1-16 @17-32; A1 @33; " + sums(1, 16)}},
        {"Vesmar other, 17 - b + 1 items", vesmar, {{17, 0}}, curta, {curta},
         {"page 1: rows 1-16 @17-32; A1 @33; " + sums(1, 16),
          "page 2: row 17 @17; fillers @18-32; A1 @33; " + sums(17, 17)}},
        {"Vesmar, observation only on the last row", vesmar, {{3}, {2, 1, obs200}}, {}, {obs200},
         {"page 1: rows 1-5 @17-21; fillers @22-32; A1-A2 @33-34; " + sums(1, 5)}},
        {"Vesmar, observation of 1,500 characters", vesmar, {{3}}, obs1500, {obs1500},
         {"page 1: rows 1-3 @17-19; fillers @20-26; A1-A8 @27-34; " + sums(1, 3),
          "page 2: fillers @17-26; A9-A13 @27-31; " + sums()}},
        {"Vesmar Carvel, 16 items and two observation lines", carvel, {{16, 1, obs200}}, {}, {obs200},
         {"page 1: rows 1-16 @16-31; A1-A2 @32-33; " + sums(1, 16)}},
        {"Vesmar Carvel, 40 items and two observation lines", carvel, {{40, 0, obs200}}, {}, {obs200},
         {"page 1: rows 1-16 @16-31; A1-A2 @32-33; " + sums(1, 16), "page 2: rows 17-34 @16-33; " + sums(17, 34),
          "page 3: rows 35-40 @16-21; fillers @22-31; A1-A2 @32-33; " + sums(35, 40)}},
        {"Vesmar Carvel, observation only on the last row, no room left", carvel, {{16}, {2, 1, obs200}}, {},
         {obs200},
         {"page 1: rows 1-18 @16-33; " + sums(1, 18), "page 2: fillers @16-31; A1-A2 @32-33; " + sums()}},
        {"Vesmar Carvel, observation of 1,500 characters", carvel, {{10}}, obs1500, {obs1500},
         {"page 1: rows 1-10 @16-25; A1-A8 @26-33; " + sums(1, 10),
          "page 2: fillers @16-25; A9-A13 @26-30; " + sums()}},
        {"Plendor, 12 items and two observation lines", plendor, {{12, 1, semBrancos(262)}}, {}, {semBrancos(262)},
         {"page 1: rows 1-12 @17-28; A1-A2 @29-30; " + sums(1, 12)}, 131},
        {"Plendor, 13 items and two observation lines", plendor, {{13, 1, semBrancos(132)}}, {}, {semBrancos(132)},
         {"page 1: rows 1-12 @17-28; A1-A2 @29-30; " + sums(1, 12),
          "page 2: row 13 @17; fillers @18-28; A1-A2 @29-30; " + sums(13, 13)}, 131},
        {"Plendor, 14 items", plendor, {{14, 0}}, {}, {}, {"page 1: rows 1-14 @17-30; " + sums(1, 14)}, 131},
        {"Plendor, 15 items", plendor, {{15}}, {}, {},
         {"page 1: rows 1-14 @17-30; " + sums(1, 14), "page 2: row 15 @17; fillers @18-30; " + sums(15, 15)}, 131},
        {"Plendor, observation only on the last row", plendor, {{3}, {2, 0, obs200}}, {}, {obs200},
         {"page 1: rows 1-5 @17-21; fillers @22-28; A1-A2 @29-30; " + sums(1, 5)}, 131},
        {"Plendor, observation of 1,500 characters", plendor, {{3}}, obs1500, {obs1500},
         {"page 1: rows 1-3 @17-19; fillers @20-22; A1-A8 @23-30; " + sums(1, 3),
          "page 2: fillers @17-22; A9-A12 @23-26; " + sums()}, 131},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        fresh();
        // The whole list is compared, so a page too many or too few fails as well as a wrong line.
        EXPECT_EQ(resumo(c.layout, c.ordens, c.memo, c.observacoes, c.sliceLength), c.paginas);
    }
}

// Plendor prints everything 7 columns left of its form's table: items, slices and fillers from column 1.
TEST_F(GuideTest, PlendorShiftsEveryText)
{
    form->ctl.Memo1.setText(curta);
    form->ctl.edVias.typed = "2";
    imprime(impressao_guia_transito_plendor, {pedido(1, 3)});
    EXPECT_EQ(textAt(1, 17, 1), "ITEM 01");
    EXPECT_EQ(textAt(1, 17, 68), layout::Peso(10.5));
    EXPECT_EQ(textAt(1, 17, 86), layout::Quantidade(1));
    EXPECT_EQ(textAt(1, 17, 108), "CAIXA");
    // As wide as an observation slice of this guide; from column 1 it ends at 131, inside the
    // page's 136 columns.
    EXPECT_EQ(textAt(1, 20, 1), QString(131, QLatin1Char('x')));
    EXPECT_EQ(textAt(1, 30, 1), curta);
    EXPECT_EQ(textAt(1, 33, 18), "5001");
    EXPECT_EQ(textAt(1, 42, 25), "ROD: ABC1D23");
    // The single digit typed in edVias is printed with two.
    EXPECT_EQ(textAt(1, 46, 81), "02");
    // The footer, one line below the page's 48, with the invoice's issue date.
    EXPECT_EQ(textAt(1, 49, 33), layout::Cidade("CUIABA - MT"));
    EXPECT_EQ(textAt(1, 49, 73), "05");
    EXPECT_EQ(textAt(1, 49, 83), "Fevereiro");
    EXPECT_EQ(textAt(1, 49, 123), "2025");
}

TEST_F(GuideTest, PlendorIssueDate)
{
    imprime(impressao_guia_transito_plendor, {pedido(1, 1)});
    EXPECT_EQ(textAt(1, 49, 73), "05");
    fresh();
    // A date in this field goes before the invoice's. Day, month and year all differ from 5
    // February 2025, so none of them can pass by still coming from the invoice.
    form->ctl.edit_data_emissao.value = QDate(2024, 12, 24);
    imprime(impressao_guia_transito_plendor, {pedido(1, 1)});
    EXPECT_EQ(textAt(1, 49, 73), "24");
    EXPECT_EQ(textAt(1, 49, 83), "Dezembro");
    EXPECT_EQ(textAt(1, 49, 123), "2024");
}

// Plendor sizes the page printer on entry and leaves it so, also when there is nothing to print.
TEST_F(GuideTest, PlendorSetsThePagePrinter)
{
    // Each section first gives the printer another line spacing and pitch, so a layout that left
    // these two as it found them would fail here.
    const auto expectPlendor = [this] {
        const auto& p = form->RDprint1();
        EXPECT_EQ(p.TamanhoQteLinhas(), 48);
        EXPECT_EQ(p.TamanhoQteColunas(), 136);
        EXPECT_EQ(p.TamanhoQteLPP(), textprint::LineSpacing::Oito);
        EXPECT_EQ(p.FonteTamanhoPadrao(), textprint::Pitch::S17cpp);
    };
    {
        SCOPED_TRACE("printed");
        form->RDprint1().setTamanhoQteLPP(textprint::LineSpacing::Seis);
        form->RDprint1().setFonteTamanhoPadrao(textprint::Pitch::S10cpp);
        imprime(impressao_guia_transito_plendor, {pedido(1, 2)});
        expectPlendor();
    }
    {
        SCOPED_TRACE("order without products");
        fresh();
        pedido(1, 2);  // lots that must stay unstamped
        const qint64 vazio = seed->pedido({});
        seed->nota({.pedido = vazio, .numero = 6000});
        form->RDprint1().setTamanhoQteLPP(textprint::LineSpacing::Seis);
        form->RDprint1().setFonteTamanhoPadrao(textprint::Pitch::S10cpp);
        form->prepara({.pedidos = {vazio}});
        EXPECT_THROW(impressao_guia_transito_plendor(form.get()), SilentAbort);
        EXPECT_EQ(form->mensagens, QStringList{"Não há produtos para imprimir!"});
        // The missing products show up only once the document is open, which leaves one page with
        // nothing on it. The count is asserted first because pages()[0] needs a page.
        ASSERT_EQ(form->RDprint1().pageCount(), 1);
        EXPECT_TRUE(form->RDprint1().pages()[0].records.empty());
        EXPECT_EQ(scalar("select count(*) from zorla_pcp.lote_entrada where tipo_documento is not null"), "0");
        expectPlendor();
    }
}

// Two documents of the same items, edible and other: they differ in these cells only.
TEST_F(GuideTest, VariantsDifferInNamedCellsOnly)
{
    {
        // A cell reads page/line/column and its text. The 15 items run to two pages: the plate
        // moves from column 34 to 37 on both, the year from 148 to 150 on the last one only.
        SCOPED_TRACE("Vesmar Tolvane, IMPRIME_DADOS_CERTIFICADO 1");
        const auto [comestivel, outra] = variantDifference(impressao_guia_transito_vesmar_tolvane, 15, 1);
        EXPECT_EQ(comestivel, QStringList({"1/39/34 ROD: ABC1D23", "2/39/34 ROD: ABC1D23", "2/47/148 2025"}));
        EXPECT_EQ(outra, QStringList({"1/39/37 ROD: ABC1D23", "2/39/37 ROD: ABC1D23", "2/47/150 2025"}));
    }
    {
        // With the parameter at 0 the year has the same column in both documents and drops out of
        // the lists; the plate's move doesn't depend on the parameter.
        SCOPED_TRACE("Vesmar Tolvane, IMPRIME_DADOS_CERTIFICADO 0");
        const auto [comestivel, outra] = variantDifference(impressao_guia_transito_vesmar_tolvane, 15, 0);
        EXPECT_EQ(comestivel, QStringList({"1/39/34 ROD: ABC1D23", "2/39/34 ROD: ABC1D23"}));
        EXPECT_EQ(outra, QStringList({"1/39/37 ROD: ABC1D23", "2/39/37 ROD: ABC1D23"}));
    }
    {
        SCOPED_TRACE("Vesmar Carvel, IMPRIME_DADOS_CERTIFICADO 1");
        const auto [comestivel, outra] = variantDifference(ImpressaoGuiaTransitoVesmarCarvel, 20, 1);
        EXPECT_EQ(comestivel, QStringList({"2/50/148 2025"}));
        EXPECT_EQ(outra, QStringList({"2/50/150 2025"}));
    }
    {
        SCOPED_TRACE("Vesmar Carvel, IMPRIME_DADOS_CERTIFICADO 0");
        const auto [comestivel, outra] = variantDifference(ImpressaoGuiaTransitoVesmarCarvel, 20, 0);
        EXPECT_EQ(comestivel, QStringList{});
        EXPECT_EQ(outra, QStringList{});
    }
    {
        SCOPED_TRACE("Plendor");
        // The parameter is 1, the value that moves the year in the two guides above; here the two
        // documents still have the same cells.
        const auto [comestivel, outra] = variantDifference(impressao_guia_transito_plendor, 20, 1);
        EXPECT_EQ(comestivel, QStringList{});
        EXPECT_EQ(outra, QStringList{});
    }
}

// The Vesmar guide's edible last page moves its year two columns left when IMPRIME_DADOS_CERTIFICADO is 1;
// full pages and the other variant keep it at 150; a null reads as 0.
TEST_F(GuideTest, VesmarYearOfTheLastPage)
{
    struct Case {
        const char* nome;
        QVariant comestivel;
        // Text, because it is joined to the update statement as it stands and one case needs the
        // SQL word null.
        const char* imprimeDados;
        // The footer line follows the variant: 51 for edible, 50 for the other, whose item area is
        // one line shorter.
        int linha, colunaPagina1, colunaUltima;
    };
    const std::vector<Case> cases = {
        {"edible, 1", 1, "1", 51, 150, 148},
        {"edible, 0", 1, "0", 51, 150, 150},
        {"edible, null", 1, "null", 51, 150, 150},
        {"other, 1", 0, "1", 50, 150, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        fresh();
        exec(std::string("update zorla_ven.parametros set imprime_dados_certificado = ") + c.imprimeDados);
        // 20 items are more than one page holds, 18 edible or 17 other rows, and fewer than two
        // pages hold, so page 1 is a full page and page 2 the last.
        imprime(impressao_guia_transito_vesmar, {pedido(1, 20, c.comestivel)});
        ASSERT_EQ(form->RDprint1().pageCount(), 2);
        EXPECT_EQ(textAt(1, c.linha, c.colunaPagina1), "2025");
        EXPECT_EQ(textAt(2, c.linha, c.colunaUltima), "2025");
        // The issue date is today's, the seal and copies lines by variant.
        EXPECT_EQ(textAt(1, c.linha, 101), "07");
        EXPECT_EQ(textAt(1, c.linha, 115), "Março");
    }
}

// The guides stamp the lots of the report's first row only, once, before their items: a guide of several
// products marks the first product's lots alone.
TEST_F(GuideTest, LotsOfTheFirstRowOnly)
{
    struct Case {
        const char* nome;
        LayoutFn layout;
    };
    const std::vector<Case> cases = {
        {"Vesmar", impressao_guia_transito_vesmar},
        {"Vesmar Tolvane", impressao_guia_transito_vesmar_tolvane},
        {"Vesmar Carvel", ImpressaoGuiaTransitoVesmarCarvel},
        {"Plendor", impressao_guia_transito_plendor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        fresh();
        form->ctl.AdrockRadioGroup1.index = 0;
        // Two orders: the first row is ITEM 01 of the first order.
        const qint64 a = pedido(1, 3);
        // Items 4 and 5, so that the two orders together print each item from 1 to 5 once.
        const qint64 b = pedido(4, 2, 1, {}, 5002);
        imprime(c.layout, {a, b}, {.numeroDocumento = 4711});
        // The text joins type and number with a colon, so a lot that was not stamped reads as a
        // colon alone.
        EXPECT_EQ(tipoDocumento(lotes[1]), "G:4711");
        // Items 2 and 3 share the order of the stamped lot, 4 and 5 belong to the second order;
        // neither group may be marked.
        for (int item = 2; item <= 5; ++item)
            EXPECT_EQ(tipoDocumento(lotes[item]), ":") << item;
        EXPECT_EQ(tipoDocumento(loteOutroSif), ":");
    }
}

TEST_F(GuideTest, ProgramNumbersInTheStatements)
{
    struct Case {
        const char* nome;
        LayoutFn layout;
        // Pieces of SQL searched for exactly as written. Vesmar's have a single blank where
        // Carvel's have the program number, so a number in the wrong guide fails just as a missing
        // one does.
        QString check, forLine, updateLine;
    };
    const std::vector<Case> cases = {
        {"Vesmar", impressao_guia_transito_vesmar, "SELECT DISTINCT COALESCE(PROD.COMESTIVEL,0) COMESTIVEL",
         "IN (SELECT LE.ID_LOTE_ENTRADA", "UPDATE ZORLA_PCP.LOTE_ENTRADA"},
        {"Vesmar Carvel", ImpressaoGuiaTransitoVesmarCarvel,
         "SELECT /*PRG# 8273*/ DISTINCT COALESCE(PROD.COMESTIVEL,0) COMESTIVEL",
         "SELECT /*PRG# 8273*/ LE.ID_LOTE_ENTRADA", "UPDATE /*PRG# 8273*/ ZORLA_PCP.LOTE_ENTRADA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        fresh();
        const qint64 p = pedido(1, 3);
        form->RDprint1().setTamanhoQteColunas(150);
        form->prepara({.pedidos = {p}});
        // Drops what the previous layout logged; otherwise the second one would find two stamping
        // statements instead of one.
        logged.clear();
        // Without debug output for this category the statements don't reach captura and the list
        // stays empty.
        QLoggingCategory::setFilterRules(QStringLiteral("zorla.db.debug=true"));
        // Installed after the order is made, so that only the layout's own statements are
        // collected.
        const QtMessageHandler old = qInstallMessageHandler(captura);
        c.layout(form.get());
        // The former handler goes back at once, since captura would go on swallowing the messages
        // of whatever runs next.
        qInstallMessageHandler(old);
        QLoggingCategory::setFilterRules(QStringLiteral("zorla.db.debug=false"));
        // Once for the three items.
        const QStringList marcacoes = logged.filter(QStringLiteral("ZORLA_PCP.LOTE_ENTRADA"));
        ASSERT_EQ(marcacoes.size(), 1) << logged.join('\n').toStdString();
        EXPECT_TRUE(marcacoes[0].contains(c.forLine)) << marcacoes[0].toStdString();
        EXPECT_TRUE(marcacoes[0].contains(c.updateLine)) << marcacoes[0].toStdString();
        // The edible check is the only statement that may name this column, and it runs once for
        // the whole document.
        const QStringList verificacao = logged.filter(QStringLiteral("COMESTIVEL"));
        ASSERT_EQ(verificacao.size(), 1);
        EXPECT_TRUE(verificacao[0].contains(c.check)) << verificacao[0].toStdString();
    }
}

TEST_F(GuideTest, NullFormIsAnError)
{
    for (LayoutFn layout : {LayoutFn(impressao_guia_transito_vesmar), LayoutFn(impressao_guia_transito_vesmar_tolvane),
                            LayoutFn(ImpressaoGuiaTransitoVesmarCarvel), LayoutFn(impressao_guia_transito_plendor)})
        EXPECT_THROW(layout(nullptr), zorla::Error);
}
