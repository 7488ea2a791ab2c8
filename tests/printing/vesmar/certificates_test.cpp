// The Vesmar-Rusteca, Kalmere and Idrova certificates: their worked examples and the rules where they
// depart from the family's frame.
#include "VesmarFixture.h"

#include "platform/Error.h"
#include "printing/layouts/twobranch/U_Impressao_Certificado_Sanitario_Idrova.h"
#include "printing/layouts/twobranch/U_Impressao_Certificado_Sanitario_Kalmere.h"
#include "printing/layouts/twobranch/U_Impressao_Certificado_Sanitario_Vesmar_Rusteca.h"

#include <QLoggingCategory>

using namespace zorla;

namespace {

using LayoutFn = void (*)(TF_CertificadoInspecao*);

// 25 characters, so it fits in a single observation slice of 120 and takes one line on the page.
const QString curta = QStringLiteral("OBSERVACAO DO CERTIFICADO");
// Expected values, not inputs: the tests that look for them do not type them into the form.
const QString cliente = QStringLiteral("SUPERMERCADO CLIENTE LTDA");
const QString destino = QStringLiteral("SAO PAULO - SP");

}  // namespace

class CertificateTest : public VesmarTest {};

TEST_F(CertificateTest, WorkedExamples)
{
    // The lengths are chosen for the slices of 120 they make: 200 gives 2 (120 + 80), 900 gives 8
    // (7 x 120 + 60) and 1,500 gives 13 (12 x 120 + 60), more than the eight that page 1 takes.
    const QString obs200 = semBrancos(200);
    const QString obs1500 = semBrancos(1500);
    const QString obs900 = semBrancos(900);
    struct Case {
        const char* nome;
        LayoutFn layout;
        std::vector<OrdemImpressa> ordens;
        QString memo;
        // The legend for the summary. It holds the text expected on paper, whether it comes from
        // the memo or from an order, and stays empty where the case has no observation.
        QStringList observacoes;
        QStringList paginas;
        // Passed on to resumo. The Kalmere cases override it with 157.
        int colunas = 153;
    };
    // With auto the function name becomes a pointer, so the loop can compare c.layout with idrova.
    const auto rusteca = impressao_certificado_sanitario_vesmar_rusteca;
    const auto kalmere = impressao_certificado_sanitario_kalmere;
    const auto idrova = impressao_certificado_sanitario_idrova;
    // The cases turn on the lines a page has for rows and observation together: Rusteca 16
    // (20-35), Kalmere 16 edible (18-33) and 14 other (18-31), Idrova 16 edible (20-35) and 11
    // other (24-34). So Idrova other with 12 items and one observation line puts 11 - 1 = 10 rows
    // on page 1, carries rows 11 and 12 to page 2 and prints A1 again on its last line. With eight
    // observation lines, 3 + 8 = 11 fills the page without a filler.
    const std::vector<Case> cases = {
        {"Rusteca, 16 - b items", rusteca, {{15}}, curta, {curta}, {"page 1: rows 1-15 @20-34; A1 @35; " + sums(1, 15)}},
        {"Rusteca other, 17 items", rusteca, {{17, 0}}, {}, {},
         {"page 1: rows 1-16 @20-35; " + sums(1, 16), "page 2: row 17 @20; fillers @21-35; " + sums(17, 17)}},
        {"Rusteca, observation only on the last row", rusteca, {{3}, {2, 1, obs200}}, {}, {obs200},
         {"page 1: rows 1-5 @20-24; fillers @25-33; A1-A2 @34-35; " + sums(1, 5)}},
        {"Rusteca, observation of 1,500 characters", rusteca, {{3, 0}}, obs1500, {obs1500},
         {"page 1: rows 1-3 @20-22; fillers @23-27; A1-A8 @28-35; " + sums(1, 3),
          "page 2: fillers @20-27; A9-A13 @28-32; " + sums()}},
        {"Kalmere, 14 edible items and two observation lines", kalmere, {{14, 1, obs200}}, {}, {obs200},
         {"page 1: rows 1-14 @18-31; A1-A2 @32-33; " + sums(1, 14)}, 157},
        {"Kalmere other, 12 items and two observation lines", kalmere, {{12, 0, obs200}}, {}, {obs200},
         {"page 1: rows 1-12 @18-29; A1-A2 @30-31; " + sums(1, 12)}, 157},
        {"Kalmere other, 15 items", kalmere, {{15, 0}}, {}, {},
         {"page 1: rows 1-14 @18-31; " + sums(1, 14), "page 2: row 15 @18; fillers @19-31; " + sums(15, 15)}, 157},
        {"Kalmere, observation only on the last row", kalmere, {{3}, {2, 1, obs200}}, {}, {obs200},
         {"page 1: rows 1-5 @18-22; fillers @23-31; A1-A2 @32-33; " + sums(1, 5)}, 157},
        {"Kalmere, observation of 1,500 characters", kalmere, {{3}}, obs1500, {obs1500},
         {"page 1: rows 1-3 @18-20; fillers @21-25; A1-A8 @26-33; " + sums(1, 3),
          "page 2: fillers @18-25; A9-A13 @26-30; " + sums()}, 157},
        {"Idrova other, 11 items", idrova, {{11, 0}}, {}, {}, {"page 1: rows 1-11 @24-34; " + sums(1, 11)}},
        {"Idrova other, 12 items and one observation line", idrova, {{12, 0, curta}}, {}, {curta},
         {"page 1: rows 1-10 @24-33; A1 @34; " + sums(1, 10),
          "page 2: rows 11-12 @24-25; fillers @26-33; A1 @34; " + sums(11, 12)}},
        {"Idrova other, 3 items and eight observation lines", idrova, {{3, 0, obs900}}, {}, {obs900},
         {"page 1: rows 1-3 @24-26; A1-A8 @27-34; " + sums(1, 3)}},
        {"Idrova, observation only on the last row", idrova, {{3}, {2, 1, obs200}}, {}, {obs200},
         {"page 1: rows 1-5 @20-24; fillers @25-33; A1-A2 @34-35; " + sums(1, 5)}},
        {"Idrova, observation of 1,500 characters", idrova, {{3}}, obs1500, {obs1500},
         {"page 1: rows 1-3 @20-22; fillers @23-27; A1-A8 @28-35; " + sums(1, 3),
          "page 2: fillers @20-27; A9-A13 @28-32; " + sums()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        fresh();
        // Idrova's other variant writes its temperature over the sender, as its form places them.
        EXPECT_EQ(resumo(c.layout, c.ordens, c.memo, c.observacoes, 120, c.colunas, c.layout == idrova), c.paginas);
    }
}

// --- Vesmar-Rusteca --------------------------------------------------------------------------------------

// The consignee and destination taken by the rules and the seal number stand at 112 or 115 by variant and
// by the occasion of the frame: a page end in the item loop, one while the last page is completed, the
// last frame.
TEST_F(CertificateTest, RustecaColumnsByOccasion)
{
    struct Case {
        const char* nome;
        QVariant comestivel;
        std::vector<OrdemImpressa> ordens;
        // Consignee, destination and seal number columns of pages 1 and 2.
        int pagina1[3], pagina2[3];
    };
    const QString obs200 = semBrancos(200);
    // Both ways of reaching a second page are needed. Seventeen items overflow the 16 lines inside
    // the item loop. With 14 + 2 items the rows fill the page exactly, because the first row has
    // no observation to reserve lines for, and the last row's two slices then force a page end
    // during completion. In the other variant the seal number tells them apart on page 1: 115 for
    // the first, 112 for the second.
    const std::vector<Case> cases = {
        {"edible, item page end and last frame", 1, {{17}}, {112, 112, 112}, {112, 115, 115}},
        {"other, item page end and last frame", 0, {{17, 0}}, {112, 112, 115}, {115, 112, 112}},
        {"edible, completion page end", 1, {{14}, {2, 1, obs200}}, {112, 112, 112}, {112, 115, 115}},
        {"other, completion page end", 0, {{14, 0}, {2, 0, obs200}}, {112, 112, 112}, {115, 112, 112}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        fresh();
        // Called here for its printing only; the summary is dropped and the cells are read one by
        // one below.
        resumo(impressao_certificado_sanitario_vesmar_rusteca, c.ordens, {}, {});
        // An assertion rather than an expectation, since the loop goes on to read page 2.
        ASSERT_EQ(form->RDprint1().pageCount(), 2);
        for (int pagina : {1, 2}) {
            const int* colunas = pagina == 1 ? c.pagina1 : c.pagina2;
            EXPECT_EQ(textAt(pagina, 42, colunas[0]), cliente) << pagina;
            EXPECT_EQ(textAt(pagina, 46, colunas[1]), destino) << pagina;
            EXPECT_EQ(textAt(pagina, 48, colunas[2]), "778899") << pagina;
        }
    }
}

// The override edits print at 112 on every frame, the consignee's cut to 36 characters.
TEST_F(CertificateTest, RustecaConsigneeCutDestinationWhole)
{
    // One character over the limit, so the final Z shows the difference: it is missing from the
    // consignee and still present in the destination.
    const QString longo = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789Z");  // 37
    ASSERT_EQ(longo.size(), 37);
    {
        SCOPED_TRACE("from the edits");
        form->ctl.edit_consignatario.value = longo;
        form->ctl.edit_destino.value = longo;
        // Seventeen items of the other variant, because there the consignee taken by the rules
        // moves to 115 on page 2. The typed one has to stay at 112, hence the check that nothing
        // stands at 115.
        imprime(impressao_certificado_sanitario_vesmar_rusteca, {pedido(1, 17, 0)});
        for (int pagina : {1, 2}) {
            EXPECT_EQ(textAt(pagina, 42, 112), longo.left(36)) << pagina;
            EXPECT_EQ(textAt(pagina, 42, 115), std::nullopt) << pagina;
            EXPECT_EQ(textAt(pagina, 46, 112), longo) << pagina;
        }
    }
    {
        SCOPED_TRACE("from the report");
        fresh();
        // The long name now comes from the client table instead of the edit, to show that the cut
        // to 36 does not depend on the source. The update has no where clause and runs before the
        // order is created.
        exec("update zorla_fin.cliente set razao_social = '" + longo.toStdString() + "'");
        imprime(impressao_certificado_sanitario_vesmar_rusteca, {pedido(1, 3)});
        EXPECT_EQ(textAt(1, 42, 112), longo.left(36));
    }
    {
        SCOPED_TRACE("DIVERSOS");
        fresh();
        const qint64 a = pedido(1, 2);
        // A second client is seeded between the two orders. The certificate then covers more than
        // one consignee and prints DIVERSOS in place of a name.
        seed->cliente({.razaoSocial = "OUTRO CLIENTE LTDA"});
        const qint64 b = pedido(3, 2, 1, {}, 5002);
        imprime(impressao_certificado_sanitario_vesmar_rusteca, {a, b});
        EXPECT_EQ(textAt(1, 42, 112), "DIVERSOS");
    }
}

TEST_F(CertificateTest, RustecaSealTimeAndYear)
{
    struct Case {
        const char* nome;
        QTime hora;
        QString texto;
    };
    // QTime(0, 0) is a valid time, yet midnight counts as no time given and prints as XXXXXX. Any
    // test that needs a printed time must therefore use another value, such as 06:45.
    for (const Case& c : {Case{"zero", QTime(0, 0), "XXXXXX"}, Case{"06:45", QTime(6, 45), "06:45:00"}}) {
        SCOPED_TRACE(c.nome);
        fresh();
        form->ctl.AdrockDateTimeEdit3.value = c.hora;
        // Seventeen edible items give two pages, so the seal time is checked on a full page and on
        // the last one.
        imprime(impressao_certificado_sanitario_vesmar_rusteca, {pedido(1, 17)});
        EXPECT_EQ(textAt(1, 48, 49), c.texto);
        EXPECT_EQ(textAt(2, 48, 49), c.texto);
        // Today, 07/03/2025, whatever the invoices' date.
        EXPECT_EQ(textAt(1, 53, 101), "07");
        EXPECT_EQ(textAt(1, 53, 117), "Março");
        // Two digits of the year, unlike Kalmere's footer, which prints all four.
        EXPECT_EQ(textAt(1, 53, 150), "25");
    }
}

// Two documents of the same items differ in the temperature, the city and the occasion columns only.
TEST_F(CertificateTest, RustecaVariantsDifferInNamedCellsOnly)
{
    // Indexed by the variant: 1 holds the edible document, 0 the other one. Each cell is a string
    // of page, line, column and text, such as "1/48/112 778899", so a text that only moves counts
    // as a difference.
    std::set<QString> documentos[2];
    for (int comestivel : {1, 0}) {
        fresh();
        form->ctl.edGrau1.value = "-18";
        imprime(impressao_certificado_sanitario_vesmar_rusteca, {pedido(1, 17, comestivel)});
        documentos[comestivel] = celulas();
    }
    // Built with the layout's own function, so that the expectations below pin the columns of the
    // city and not the way it is written.
    const QString cidade = layout::Cidade("CUIABA - MT");
    // The comparison runs in both directions, because a cell that only one variant prints would go
    // unnoticed in the other direction. On page 1 the consignee and destination are absent from
    // the lists, as both variants put them at 112 there; on page 2 they differ.
    EXPECT_EQ(soEm(documentos[1], documentos[0]),
              QStringList({"1/38/132 -18 GRAUS", "1/48/112 778899", "1/53/64 " + cidade, "2/38/132 -18 GRAUS",
                           "2/42/112 " + cliente, "2/46/115 " + destino, "2/48/115 778899", "2/53/64 " + cidade}));
    EXPECT_EQ(soEm(documentos[0], documentos[1]),
              QStringList({"1/38/130 -18 GRAUS", "1/48/115 778899", "1/53/62 " + cidade, "2/38/130 -18 GRAUS",
                           "2/42/115 " + cliente, "2/46/112 " + destino, "2/48/112 778899", "2/53/62 " + cidade}));
}

// --- Kalmere -----------------------------------------------------------------------------------------------

// The other variant names a fixed shipper for companies 2 and 6; CheckBox2 still wins in the frame.
TEST_F(CertificateTest, KalmereShipper)
{
    struct Case {
        const char* nome;
        int empresa;
        QVariant comestivel;
        bool transferencia;
        QString esperado;
    };
    // The order of precedence: the transfer edit wins over the fixed name, the fixed name wins
    // over the typed shipper, and the fixed name applies to the other variant only. Company 2
    // therefore prints the typed shipper when the goods are edible.
    const std::vector<Case> cases = {
        {"company 2, other", 2, 0, false, "FRIGORIFICO VINTARO S/A"},
        {"company 6, other", 6, 0, false, "IND. COM. ALIM. SORELHA LTDA"},
        {"company 2, other, transfer", 2, 0, true, "EMBARCADOR TRANSFERIDO"},
        {"company 6, other, transfer", 6, 0, true, "EMBARCADOR TRANSFERIDO"},
        {"company 2, edible", 2, 1, false, "EMBARCADOR DIGITADO"},
        {"company 1, other", 1, 0, false, "EMBARCADOR DIGITADO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        fresh();
        seed->empresa({.codigo = 2, .razaoSocial = "EMPRESA DOIS"});
        seed->empresa({.codigo = 6, .razaoSocial = "EMPRESA SEIS"});
        const qint64 p = pedido(1, 2, c.comestivel);
        // The order is created first and its invoice is then moved to the company of the case,
        // which was seeded above. Without a where clause this changes all invoices, here just the
        // one of this order.
        exec("update zorla_mat.nota_saida set codigo_empresa = " + std::to_string(c.empresa));
        // The two edits hold different texts, so the printed name shows which source was used.
        form->ctl.edit_embarcador.value = "EMBARCADOR DIGITADO";
        form->ctl.edtEmbarcador.value = "EMBARCADOR TRANSFERIDO";
        form->ctl.CheckBox2.value = c.transferencia;
        imprime(impressao_certificado_sanitario_kalmere, {p}, {}, 157);
        // The shipper stands one line lower on the edible form.
        const int linha = c.comestivel.toInt() == 1 ? 41 : 40;
        EXPECT_EQ(textAt(1, linha, 110), c.esperado);
    }
}

// The footer prints the issue date in branch 1 and today's date in any other branch, null included.
TEST_F(CertificateTest, KalmereFooterDateByBranch)
{
    struct Case {
        const char* nome;
        // SQL text that is appended to the update as it is, so "null" sets the column to NULL and
        // not to a string.
        const char* imprimeDados;
        QDate edit;
        QVariant comestivel;
        QString dia, mes, ano;
    };
    // The typed date, the invoice's DATA_EMISSAO of 05/02/2025 and today, 07/03/2025, differ in
    // both day and month, so the result shows the source. Outside branch 1 a typed date has no
    // effect: 24/12/2024 is typed in the case "0" and the footer still says 07 Março.
    const std::vector<Case> cases = {
        {"1, typed date", "1", QDate(2024, 12, 24), 1, "24", "Dezembro", "2024"},
        {"1, DATA_EMISSAO", "1", {}, 1, "05", "Fevereiro", "2025"},
        {"0", "0", QDate(2024, 12, 24), 1, "07", "Março", "2025"},
        {"null", "null", QDate(2024, 12, 24), 1, "07", "Março", "2025"},
        {"2, other variant", "2", {}, 0, "07", "Março", "2025"},
        {"1, other variant", "1", {}, 0, "05", "Fevereiro", "2025"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        fresh();
        exec(std::string("update zorla_ven.parametros set imprime_dados_certificado = ") + c.imprimeDados);
        form->ctl.edit_data_emissao.value = c.edit;
        const bool comestivel = c.comestivel.toInt() == 1;
        // Twenty items exceed both the 16 lines of the edible form and the 14 of the other, so the
        // date is checked on a full page and on the last page.
        imprime(impressao_certificado_sanitario_kalmere, {pedido(1, 20, c.comestivel)}, {}, 157);
        ASSERT_EQ(form->RDprint1().pageCount(), 2);
        for (int pagina : {1, 2}) {
            EXPECT_EQ(textAt(pagina, 49, comestivel ? 96 : 105), c.dia) << pagina;
            EXPECT_EQ(textAt(pagina, 49, comestivel ? 112 : 119), c.mes) << pagina;
            EXPECT_EQ(textAt(pagina, 49, comestivel ? 146 : 154), c.ano) << pagina;
        }
    }
}

// Every item stamps its own row's lots; the memo joins untrimmed; the description at column 12.
TEST_F(CertificateTest, KalmereMarksEveryRowAndKeepsTheMemo)
{
    form->ctl.AdrockRadioGroup1.index = 1;
    const qint64 a = pedido(1, 2);
    // The items are numbered on from the first order: 1 and 2 belong to the first, 3 to the
    // second, which alone has an observation.
    const qint64 b = pedido(3, 1, 1, "OBS", 5002);
    form->ctl.Memo1.setText("  MEMO  ");
    imprime(impressao_certificado_sanitario_kalmere, {a, b}, {.numeroDocumento = 77}, 157);
    // The lots of both orders must carry the document number, not just those of the first or last
    // row.
    for (int item = 1; item <= 3; ++item)
        EXPECT_EQ(tipoDocumento(lotes[item]), "C:77") << item;
    // The counterpart of the loop above: this lot must come out unmarked, with type and number
    // both empty.
    EXPECT_EQ(tipoDocumento(loteOutroSif), ":");
    EXPECT_EQ(textAt(1, 18, 12), "ITEM 01");
    // The first row has no observation: the memo alone, trimmed as a whole, and read again with the last
    // row's, untrimmed before the blank.
    EXPECT_EQ(textAt(1, 33, 12), "MEMO   OBS");
}

// --- Idrova ------------------------------------------------------------------------------------------------

// Idrova sizes the page printer once the edible check has found products and leaves it so; an order
// without products leaves the host's settings.
TEST_F(CertificateTest, IdrovaSetsThePagePrinterAfterTheCheck)
{
    for (QVariant comestivel : {QVariant(1), QVariant(0)}) {
        SCOPED_TRACE(comestivel.toInt());
        fresh();
        // The host starts with 136 columns, so the 155 read below can only come from the layout.
        imprime(impressao_certificado_sanitario_idrova, {pedido(1, 2, comestivel)}, {}, 136);
        const auto& p = form->RDprint1();
        EXPECT_EQ(p.TamanhoQteLinhas(), 57);
        EXPECT_EQ(p.TamanhoQteColunas(), 155);
        EXPECT_EQ(p.TamanhoQteLPP(), textprint::LineSpacing::Oito);
        EXPECT_EQ(p.FonteTamanhoPadrao(), textprint::Pitch::S20cpp);
    }
    fresh();
    // An order with an invoice but no items, so that the check for products finds nothing.
    const qint64 vazio = seed->pedido({});
    seed->nota({.pedido = vazio, .numero = 6000});
    // Set by hand, as this part calls prepara and the layout directly instead of going through
    // imprime.
    form->RDprint1().setTamanhoQteColunas(136);
    form->prepara({.pedidos = {vazio}});
    const auto& p = form->RDprint1();
    // The host's own settings are recorded before the call, since the test does not fix them. As p
    // is a reference, the reads after the exception see the printer's current state.
    const int linhas = p.TamanhoQteLinhas();
    const auto lpp = p.TamanhoQteLPP();
    const auto pitch = p.FonteTamanhoPadrao();
    // The user has already been told by the message checked below; the exception only ends the
    // printing.
    EXPECT_THROW(impressao_certificado_sanitario_idrova(form.get()), SilentAbort);
    EXPECT_EQ(form->mensagens, QStringList{"Não há produtos para imprimir!"});
    EXPECT_EQ(p.TamanhoQteLinhas(), linhas);
    EXPECT_EQ(p.TamanhoQteColunas(), 136);
    EXPECT_EQ(p.TamanhoQteLPP(), lpp);
    EXPECT_EQ(p.FonteTamanhoPadrao(), pitch);
}

TEST_F(CertificateTest, IdrovaSenderAndOrigin)
{
    struct Case {
        const char* nome;
        bool transferencia;
        QString remetente, origem;
    };
    const std::vector<Case> cases = {
        {"own name", false, "FRIGORIFICO IDROVA LTDA", "SIF - 1234"},
        {"transfer", true, "REMETENTE TRANSFERIDO", "ORIGEM TRANSFERIDA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        fresh();
        // With no establishment of origin on record, the origin falls back to the SIF number.
        exec("update zorla_fis.empresa set estabelecimento_origem = null");
        // Each edit gets a text of its own. Without a transfer neither this sender nor the 5678
        // typed as SIF may appear: the certificate shows FRIGORIFICO IDROVA LTDA and SIF - 1234.
        form->ctl.edit_remetente.value = "REMETENTE DIGITADO";
        form->ctl.edtRemetente.value = "REMETENTE TRANSFERIDO";
        form->ctl.edtEstabelecimentoOrigem.value = "ORIGEM TRANSFERIDA";
        form->ctl.EdtSIF.value = "5678";
        form->ctl.CheckBox2.value = c.transferencia;
        imprime(impressao_certificado_sanitario_idrova, {pedido(1, 2)});
        EXPECT_EQ(textAt(1, 40, 106), c.remetente);
        EXPECT_EQ(textAt(1, 43, 49), c.origem);
        // PLACA_VEICULO, without the trailers PLACAS carries.
        EXPECT_EQ(textAt(1, 44, 36), "ROD: ABC1D23");
    }
}

// Edible, a branch other than 1: full pages show today's date, the last page the issue date.
TEST_F(CertificateTest, IdrovaFooterDate)
{
    struct Case {
        const char* nome;
        const char* imprimeDados;
        QVariant comestivel;
        int linha, colunaDia;
        QString pagina1, pagina2;
    };
    // No date is typed, so the issue date is the invoice's, day 05, while today is day 07; the day
    // alone tells them apart. The last two cases show that branch 1 and the other variant print
    // the issue date on both pages.
    const std::vector<Case> cases = {
        {"edible, 0", "0", 1, 53, 101, "07", "05"},
        {"edible, null", "null", 1, 53, 101, "07", "05"},
        {"edible, 1", "1", 1, 53, 101, "05", "05"},
        {"other, 0", "0", 0, 53, 86, "05", "05"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        fresh();
        exec(std::string("update zorla_ven.parametros set imprime_dados_certificado = ") + c.imprimeDados);
        // Twenty items make two pages in both variants: 16 + 4 edible, 11 + 9 other.
        imprime(impressao_certificado_sanitario_idrova, {pedido(1, 20, c.comestivel)});
        ASSERT_EQ(form->RDprint1().pageCount(), 2);
        EXPECT_EQ(textAt(1, c.linha, c.colunaDia), c.pagina1);
        EXPECT_EQ(textAt(2, c.linha, c.colunaDia), c.pagina2);
    }
}

TEST_F(CertificateTest, ProgramNumbersOfTheLotMarking)
{
    struct Case {
        const char* nome;
        LayoutFn layout;
        QString forLine;
    };
    const std::vector<Case> cases = {
        {"Kalmere", impressao_certificado_sanitario_kalmere, "IN (SELECT /*PRG# 8159*/ LE.ID_LOTE_ENTRADA"},
        {"Idrova", impressao_certificado_sanitario_idrova, "IN (SELECT /*PRG# 8165*/ LE.ID_LOTE_ENTRADA"},
        {"Rusteca", impressao_certificado_sanitario_vesmar_rusteca,
         "IN (SELECT /*PRG# 6111*/ LE.ID_LOTE_ENTRADA"},
    };
    // Static because the message handler must be a plain function pointer: its lambda cannot
    // capture, so it can only reach storage like this.
    static QStringList logged;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        fresh();
        const qint64 p = pedido(1, 3);
        form->RDprint1().setTamanhoQteColunas(157);
        form->prepara({.pedidos = {p}});
        // Emptied after the order is seeded and the form prepared, so that only statements of the
        // layout itself are counted, and none from the previous case.
        logged.clear();
        QLoggingCategory::setFilterRules(QStringLiteral("zorla.db.debug=true"));
        // While installed, this handler receives the messages of all categories and keeps only
        // those of the database. The old one is put back right after the layout returns, before
        // the checks.
        const QtMessageHandler old = qInstallMessageHandler([](QtMsgType, const QMessageLogContext& ctx, const QString& m) {
            if (QLatin1String(ctx.category) == QLatin1String("zorla.db"))
                logged << m;
        });
        c.layout(form.get());
        qInstallMessageHandler(old);
        QLoggingCategory::setFilterRules(QStringLiteral("zorla.db.debug=false"));
        const QStringList marcacoes = logged.filter(QStringLiteral("ZORLA_PCP.LOTE_ENTRADA"));
        // One marking statement for each of the three items. On failure the whole log is shown, to
        // tell a missing statement from one that is worded differently.
        ASSERT_EQ(marcacoes.size(), 3) << logged.join('\n').toStdString();
        for (const QString& m : marcacoes)
            EXPECT_TRUE(m.contains(c.forLine)) << m.toStdString();
    }
}

TEST_F(CertificateTest, NullFormIsAnError)
{
    // The call has to end in an exception that can be caught; reading through the null pointer
    // could end the whole test program instead of failing one check.
    for (LayoutFn layout : {LayoutFn(impressao_certificado_sanitario_vesmar_rusteca),
                            LayoutFn(impressao_certificado_sanitario_kalmere),
                            LayoutFn(impressao_certificado_sanitario_idrova)})
        EXPECT_THROW(layout(nullptr), zorla::Error);
}
