// The small family's transit guides: the page flow of each guide over its worked examples, the Ostrima
// guide's item loop, the Dranco guide's two page layouts, the Kelvor guide's two frame routines, the header
// values and override edits, the DIVERSOS rule, the edible check and the entry lots.
#include "SmallFixture.h"

#include "platform/Error.h"
#include "printing/engine/U_RotinasImpressao.h"

#include <QLoggingCategory>

#include <tuple>

using namespace zorla;

namespace {

// One expected cell. Pages count from 1. The comparison is on the whole text that starts at the
// column, so a value with a longer or cut tail fails even when its first characters agree.
struct Celula {
    int pagina, linha, coluna;
    std::optional<QString> texto;  // nothing: no text starts there
};

// A guide under test. The layout pointer is also its identity: tests compare it with
// ImpressaoGuiaTransitoDaskor or impressao_guia_transito_ostrima to pick the expectations that
// differ between guides.
struct Guia {
    const char* nome;
    void (*layout)(TF_CertificadoInspecao*);
    int largura;  // observation and filler lines
};

// The widths show up again as literals in the expected texts, so a change here needs one there
// too: a filler line is asteriscos(150) on the Ostrima guide and asteriscos(125) on the Kelvor
// guide.
const Guia daskor{"Daskor", ImpressaoGuiaTransitoDaskor, 132};
const Guia ostrima{"Ostrima", impressao_guia_transito_ostrima, 150};
const Guia dranco{"Dranco", impressao_guia_transito_drancobeef, 128};
const Guia kelvor{"Kelvor", impressao_guia_transito_kelvor_alimentos, 125};
// The loops over this array treat a guide that is not Daskor's as one without the edible check, so
// a guide added here is held to that expectation unless the tests name it.
const Guia guias[] = {daskor, ostrima, dranco, kelvor};

QString asteriscos(int n)
{
    return QString(n, QLatin1Char('*'));
}

// The month as the layouts write it. The date has to agree with the day "07" and the year "25" or
// "2025" that stand beside it in the expected cells.
QString mes() { return layout::Mes(QDateTime(QDate(2025, 3, 7), QTime(14, 30))); }

// Statements caught by captura. It is a namespace variable because a Qt message handler is a plain
// function pointer and can carry no state of its own; a test clears it before it installs the
// handler.
QStringList logged;
// Stands in for the current Qt handler while installed, so messages of other categories are
// dropped during that time and do not reach the console.
void captura(QtMsgType, const QMessageLogContext& ctx, const QString& msg)
{
    if (QLatin1String(ctx.category) == QLatin1String("zorla.db"))
        logged << msg;
}

// Every text of the document with its page, line and column, in printing order.
std::vector<std::tuple<int, int, int, QString>> celulas(const textprint::TextPagePrinter& printer)
{
    // The tuples keep the order of the records, so two equal vectors mean the same texts at the
    // same places, printed in the same sequence.
    std::vector<std::tuple<int, int, int, QString>> all;
    int n = 0;
    for (const auto& page : printer.pages()) {
        // Raised before the records are read: the first page is 1, as in Celula, and a page
        // without records still takes its number.
        ++n;
        for (const auto& r : page.records)
            all.emplace_back(n, r.line, r.column, r.text);
    }
    return all;
}

}  // namespace

class GuidesTest : public SmallTest {
protected:
    // Checks with EXPECT rather than ASSERT, so one run reports each wrong cell of a case. An
    // expected std::nullopt passes when textAt finds no text starting at that position.
    void confere(const std::vector<Celula>& esperadas)
    {
        for (const Celula& cel : esperadas)
            EXPECT_EQ(textAt(cel.pagina, cel.linha, cel.coluna), cel.texto)
                << "page " << cel.pagina << " line " << cel.linha << " column " << cel.coluna;
    }
};

// Prints one order per case and checks it twice: summary gives the flow of rows, observation
// lines, fillers and page totals, and the cells pin single texts to their columns. The item counts
// sit at or just past a full page where the break matters, such as 21 and 22 on the Ostrima guide.
TEST_F(GuidesTest, Pages)
{
    // Weight cell of a single item: item 1 gives 10.5 and item 2 gives 21, with three decimals, in
    // a field of 15. The lambda hides the fixture's function of the same name, which is why page
    // totals below are written SmallTest::peso(first, last).
    const auto peso = [](int i) { return direita(fmt::formatFloat(",0.000", i * 10.5), 15); };
    // paginas holds one summary string per page, so its length also fixes the number of pages.
    // "@15-17" in it means print lines, and A1, A2 are the pieces of the observation.
    struct Caso {
        const char* nome;
        Guia guia;
        int itens;
        QVariant comestivel;
        qint32 quadro;  // QuadroAlternativo
        QString memo;
        QStringList paginas;
        std::vector<Celula> celulas;
    };
    const std::vector<Celula> daskorQuadro = {
        {1, 15, 5, "ITEM 01"},
        {1, 15, 77, peso(1)},
        {1, 15, 97, direita("1,00", 9)},
        {1, 15, 114, "CAIXA"},
        {1, 25, 20, std::nullopt},
        {1, 26, 20, "5001"},
        {1, 26, 53, "1"},
        {1, 26, 77, direita(SmallTest::peso(1, 3), 15)},
        {1, 26, 97, direita(quantidade(1, 3), 9)},
        {1, 26, 114, "-18 GRAUS"},
        {1, 28, 34, "CUIABA - MT"},
        {1, 29, 34, " "},
        {1, 30, 34, "SIF 1234"},
        {1, 31, 34, "RODOVIARIO - ABC1D23"},
        {1, 32, 34, "06:45:00"},
        {1, 32, 90, "778899"},
        {1, 28, 90, "FRIGORIFICO MODELO LTDA"},
        {1, 29, 90, "SUPERMERCADO CLIENTE LTDA"},
        {1, 30, 90, "FRIGORIFICO MODELO LTDA"},
        {1, 31, 90, "SAO PAULO - SP"},
        {1, 34, 70, "03"},
        {1, 36, 95, "07"},
        {1, 36, 108, mes()},
        {1, 36, 131, "25"},
    };
    // Totals belong to a page, not to the document: with 13 items on the Daskor guide page 1 sums
    // items 1 to 10 and page 2 items 11 to 13. The observation is cut after "OBS: " is put before
    // it: 300 characters become 305, or 150, 150 and 5 on the Ostrima guide, so the last piece is
    // mid(295) plus 145 asterisks.
    const Caso casos[] = {
        {"Daskor, edible value 1: one page layout, the frame from line 26",
         daskor, 3, 1, 0, "",
         {"page 1: rows 1-3 @15-17; fillers @18-24; " + sums(1, 3)},
         daskorQuadro},
        {"Daskor, edible value 0: the same page", daskor, 3, 0, 0, "",
         {"page 1: rows 1-3 @15-17; fillers @18-24; " + sums(1, 3)}, daskorQuadro},
        {"Daskor, edible value 2: the same page", daskor, 3, 2, 0, "",
         {"page 1: rows 1-3 @15-17; fillers @18-24; " + sums(1, 3)}, daskorQuadro},
        {"Daskor, 13 items: CONTINUA on the frame's first line",
         daskor, 13, 1, 0, "",
         {"page 1: rows 1-10 @15-24; CONTINUA... @26; " + sums(1, 10),
          "page 2: rows 11-13 @15-17; fillers @18-24; " + sums(11, 13)},
         {{1, 26, 125, "CONTINUA..."},
          {1, 26, 97, direita(quantidade(1, 10), 9)},
          {2, 26, 97, direita(quantidade(11, 13), 9)},
          {2, 26, 125, std::nullopt}}},
        {"Ostrima, 21 items and a blank observation: one page, one filler line on 36",
         ostrima, 21, 1, 0, "",
         {"page 1: rows 1-21 @15-35; fillers @36; " + sums(1, 21)},
         {{1, 15, 7, "ITEM 01"},
          {1, 15, 93, peso(1)},
          {1, 15, 113, direita("1,00", 9)},
          {1, 15, 130, "CAIXA"},
          {1, 36, 7, asteriscos(150)},
          {1, 38, 93, direita(SmallTest::peso(1, 21), 15)},
          {1, 42, 98, "SUPERMERCADO CLIENTE LTDA"},
          {1, 43, 35, "SIF 1234"},
          {1, 43, 95, "FRIGORIFICO MODELO LTDA"},
          {1, 51, 115, "07"},
          {1, 51, 152, "2025"}}},
        {"Ostrima, 22 items: 21 on page 1, CONTINUA on line 36 at 135",
         ostrima, 22, 1, 0, "",
         {"page 1: rows 1-21 @15-35; CONTINUA... @36; " + sums(1, 21),
          "page 2: row 22 @15; fillers @16-36; " + sums(22, 22)},
         {{1, 36, 135, "CONTINUA..."},
          {1, 38, 93, direita(SmallTest::peso(1, 21), 15)},
          {2, 38, 93, direita(SmallTest::peso(22, 22), 15)}}},
        {"Ostrima, an observation that breaks the page: CONTINUA on line 37",
         ostrima, 20, 1, 0, semBrancos(300),
         {"page 1: rows 1-20 @15-34; A1-A2 @35-36; CONTINUA... @37; " + sums(1, 20),
          "page 2: A3 @15; fillers @16-36; sums 0,000 / ?"},
         {{1, 37, 135, "CONTINUA..."}, {2, 15, 7, semBrancos(300).mid(295) + asteriscos(145)}}},
        {"Dranco, QuadroAlternativo 0: items on 15 to 23, the frame on 25 to 35, CONTINUA on 26",
         dranco, 10, 1, 0, "",
         {"page 1: rows 1-9 @15-23; CONTINUA... @26; " + sums(1, 9),
          "page 2: row 10 @15; fillers @16-23; " + sums(10, 10)},
         {{1, 15, 8, "ITEM 01"},
          {1, 15, 70, peso(1)},
          {1, 15, 90, direita("1,00", 9)},
          {1, 15, 110, "CAIXA"},
          {1, 25, 25, "5001"},
          {1, 25, 57, "1"},
          {1, 25, 70, direita(SmallTest::peso(1, 9), 15)},
          {1, 25, 90, direita(quantidade(1, 9), 9)},
          {1, 25, 110, "-18 GRAUS"},
          {1, 26, 125, "CONTINUA..."},
          {1, 27, 32, "CUIABA - MT"},
          {1, 27, 92, "FRIGORIFICO MODELO LTDA"},
          {1, 28, 30, " "},
          {1, 28, 97, "SUPERMERCADO CLIENTE LTDA"},
          {1, 29, 37, "SIF 1234"},
          {1, 29, 95, "FRIGORIFICO MODELO LTDA"},
          {1, 30, 30, "RODOVIARIO"},
          {1, 30, 55, "FRIGORIFICO MODELO LTDA"},
          {1, 30, 90, "SAO PAULO - SP"},
          {1, 31, 39, "06:45:00"},
          {1, 31, 92, "778899"},
          {1, 33, 78, "03"},
          {1, 35, 50, direita("CUIABA,", 24)},
          {1, 35, 95, "07"},
          {1, 35, 108, mes()},
          {1, 35, 134, "25"},
          {2, 26, 125, std::nullopt}}},
        {"Dranco, QuadroAlternativo 1: items on 16 to 27, the frame on 29 to 49, CONTINUA on 30",
         dranco, 13, 1, 1, "",
         {"page 1: rows 1-12 @16-27; CONTINUA... @30; " + sums(1, 12),
          "page 2: row 13 @16; fillers @17-27; " + sums(13, 13)},
         {{1, 16, 8, "ITEM 01"},
          {1, 16, 114, "CAIXA"},
          {1, 16, 110, std::nullopt},
          {1, 29, 32, "5001"},
          {1, 29, 63, "1"},
          {1, 29, 70, direita(SmallTest::peso(1, 12), 15)},
          {1, 29, 90, direita(quantidade(1, 12), 9)},
          {1, 29, 114, "-18 GRAUS"},
          {1, 30, 125, "CONTINUA..."},
          {1, 31, 27, "CUIABA - MT"},
          {1, 31, 98, "FRIGORIFICO MODELO LTDA"},
          {1, 33, 26, " "},
          {1, 33, 103, "SUPERMERCADO CLIENTE LTDA"},
          {1, 35, 35, "SIF 1234"},
          {1, 35, 102, "FRIGORIFICO MODELO LTDA"},
          {1, 37, 28, "RODOVIARIO - ABC1D23"},
          {1, 37, 97, "SAO PAULO - SP"},
          {1, 39, 36, "06:45:00"},
          {1, 39, 100, "778899"},
          {1, 41, 75, "03"},
          {1, 49, 50, direita("CUIABA,", 24)},
          {1, 49, 92, "07"},
          {1, 49, 103, mes()},
          {1, 49, 134, "25"}}},
        {"Kelvor: items on 12 to 23, the frame from 24 where CONTINUA goes too",
         kelvor, 13, 1, 0, "",
         {"page 1: rows 1-12 @12-23; CONTINUA... @24; " + sums(1, 12),
          "page 2: row 13 @12; fillers @13-23; " + sums(13, 13)},
         {{1, 12, 13, "ITEM 01"},
          {1, 12, 75, peso(1)},
          {1, 12, 95, direita("1,00", 9)},
          {1, 12, 119, "CAIXA"},
          {1, 13, 13, "ITEM 02"},
          {1, 24, 33, "5001"},
          {1, 24, 64, "1"},
          {1, 24, 75, direita(SmallTest::peso(1, 12), 15)},
          {1, 24, 95, direita(quantidade(1, 12), 9)},
          // The temperature stops one blank before "CONTINUA..." on a continued page.
          {1, 24, 119, "-18 G"},
          {1, 24, 125, "CONTINUA..."},
          {1, 25, 36, "CUIABA - MT"},
          {1, 25, 100, "FRIGORIFICO MODELO LTDA"},
          {1, 26, 34, " "},
          {1, 26, 30, std::nullopt},
          {1, 26, 104, "SUPERMERCADO CLIENTE LTDA"},
          {1, 27, 44, "SIF 1234"},
          {1, 27, 102, "FRIGORIFICO MODELO LTDA"},
          {1, 28, 36, "RODOVIARIO - ABC1D23"},
          {1, 28, 97, "SAO PAULO - SP"},
          {1, 29, 45, "06:45:00"},
          {1, 29, 101, "778899"},
          {1, 30, 87, "03"},
          {1, 33, 38, direita("CUIABA,", 24)},
          {1, 33, 84, "07"},
          {1, 33, 95, mes()},
          {1, 33, 132, "25"},
          {2, 13, 13, asteriscos(125)}}},
        {"Kelvor: the observation of the three sources with nothing between them, in lines of 125",
         kelvor, 1, 1, 0, semBrancos(130),
         {"page 1: row 1 @12; A1-A2 @13-14; fillers @15-23; " + sums(1, 1)},
         {{1, 13, 13, "OBS: " + semBrancos(120)}, {1, 14, 13, semBrancos(130).mid(120) + asteriscos(115)}}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        fresh();
        // The control is filled after fresh() and before imprime, since the layout takes the
        // observation from it while printing.
        form->ctl.Memo1.setText(c.memo);
        imprime(c.guia.layout, {pedido(1, c.itens, c.comestivel)}, {.quadroAlternativo = c.quadro});
        // The memo is trimmed and the guide's width passed on because summary has to recognise the
        // observation's lines and the fillers among the printed texts. An empty memo leaves
        // fillers alone after the rows.
        EXPECT_EQ(summary(c.itens, layout::Trim(c.memo), c.guia.largura), c.paginas);
        confere(c.celulas);
        EXPECT_EQ(recusas->messages, QStringList{});
    }
}

TEST_F(GuidesTest, OstrimaValidityLineOnTheAreasLastLine)
{
    // Item 21 on line 35 with its validity line on 36: the next item breaks the page and CONTINUA goes to
    // the current line, 37.
    form->ctl.CheckBox1.value = true;
    // The order comes first because the validity text on the next line is tied to its item 21, and
    // both have to be there before the guide prints. Item 22 is needed to force the break.
    const qint64 p = pedido(1, 22);
    validade(21, "VALIDADE: 03/09/2025");
    imprime(impressao_guia_transito_ostrima, {p});
    EXPECT_EQ(summary(22, {}, 150), QStringList({"page 1: rows 1-21 @15-35; CONTINUA... @37; " + sums(1, 21),
                                                 "page 2: row 22 @15; fillers @16-36; " + sums(22, 22)}));
    // The validity text has 20 characters, so 130 asterisks fill the line to the guide's 150.
    EXPECT_EQ(textAt(1, 36, 7), "VALIDADE: 03/09/2025" + asteriscos(130));
    EXPECT_EQ(textAt(1, 37, 135), "CONTINUA...");
    EXPECT_EQ(textAt(1, 36, 135), std::nullopt);
    EXPECT_EQ(recusas->messages, QStringList{});
}

// The shipper appears twice in this frame, from different sources. Three distinct names are used
// (the row's, the held one and the transfer edit's), so each cell shows which source it came from.
TEST_F(GuidesTest, DrancoShipperSplitOfLines29And30)
{
    struct Caso {
        const char* nome;
        bool checkBox2;
        QString linha29;
    };
    const Caso casos[] = {
        {"not ticked: the current row's shipper on 29", false, "FRIGORIFICO MODELO LTDA"},
        {"ticked: the transfer edit on 29", true, "EMBARCADOR TRANSFERIDO"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        fresh();
        form->ctl.edit_embarcador.value = "TRANSPORTADORA EMBARCADORA";
        form->ctl.CheckBox2.value = c.checkBox2;
        form->ctl.edtEmbarcador.value = "EMBARCADOR TRANSFERIDO";
        imprime(impressao_guia_transito_drancobeef, {pedido(1, 2)});
        EXPECT_EQ(textAt(1, 29, 95), c.linha29);
        // Line 30 keeps the held shipper either way.
        EXPECT_EQ(textAt(1, 30, 55), "TRANSPORTADORA EMBARCADORA");
        // An exact match, so the plate must not follow here. In the alternative frame the same
        // field reads "RODOVIARIO - ABC1D23"; in this one the shipper begins on the same line at
        // column 55.
        EXPECT_EQ(textAt(1, 30, 30), "RODOVIARIO");
    }
}

// Prints the same load with both values of QuadroAlternativo and compares the whole documents,
// then checks where the typed mark goes.
TEST_F(GuidesTest, KelvorFramesAreTheSameAndTheConsigneeIsCutInTheFrameOnly)
{
    const QString longo = "DISTRIBUIDORA DE ALIMENTOS DO CENTRO OES";  // 40 characters
    // Guards the example itself: the name must be longer than the 34 characters the frame shows,
    // or the cut below would prove nothing.
    ASSERT_EQ(longo.size(), 40);
    // Indexed by the QuadroAlternativo value, so the loop may use no values but 0 and 1.
    std::vector<std::tuple<int, int, int, QString>> documentos[2];
    for (qint32 quadro : {0, 1}) {
        SCOPED_TRACE(quadro);
        fresh();
        form->ctl.edit_consignatario.value = longo;
        form->ctl.Memo1.setText(semBrancos(200));
        // With 12 rows to a page, 14 items give a second page, so the comparison also covers
        // CONTINUA, the shortened temperature and the observation lines.
        imprime(impressao_guia_transito_kelvor_alimentos, {pedido(1, 14)}, {.quadroAlternativo = quadro});
        EXPECT_EQ(textAt(1, 26, 104), longo.left(34));
        // The cut is made for the printed cell. The form keeps all 40 characters, which the
        // comparison with later orders' consignees can rely on being whole.
        EXPECT_EQ(form->ConsignatarioInicial, longo);
        documentos[quadro] = celulas(form->RDprint1());
    }
    // Two empty documents would compare equal, so this keeps the next check from passing when
    // nothing was printed.
    EXPECT_FALSE(documentos[0].empty());
    EXPECT_EQ(documentos[0], documentos[1]);

    // The typed mark with CheckBox2 ticked starts at column 30; the row's is not printed.
    fresh();
    form->ctl.CheckBox2.value = true;
    form->ctl.edtMarca.value = "MARCA TRANSFERIDA";
    imprime(impressao_guia_transito_kelvor_alimentos, {pedido(1, 2)});
    EXPECT_EQ(textAt(1, 26, 30), "MARCA TRANSFERIDA");
    // The row's mark starts at column 34 and the typed one at 30, so an empty 34 shows that the
    // typed mark replaced it.
    EXPECT_EQ(textAt(1, 26, 34), std::nullopt);
}

// Fills the same override edits for each guide. Daskor's cells must ignore them and keep the row's
// values, while the other three guides must print what was typed.
TEST_F(GuidesTest, HeaderValuesAndOverrideEdits)
{
    struct Caso {
        Guia guia;
        std::optional<QString> remetente, embarcador;  // frame cells of the sender and shipper
        std::pair<int, int> celulaRemetente, celulaEmbarcador, celulaDia;
        QString consignatarioInicial;
        QString dia;
    };
    const Caso casos[] = {
        // Daskor reads the current row and today's date.
        {daskor, "FRIGORIFICO MODELO LTDA", "FRIGORIFICO MODELO LTDA", {28, 90}, {30, 90}, {36, 95},
         "SUPERMERCADO CLIENTE LTDA", "07"},
        {ostrima, "FRIGORIFICO REMETENTE", "TRANSPORTADORA EMBARCADORA", {41, 96}, {43, 95}, {51, 115},
         "CLIENTE DIGITADO", "20"},
        {dranco, "FRIGORIFICO REMETENTE", "TRANSPORTADORA EMBARCADORA", {27, 92}, {30, 55}, {35, 95},
         "CLIENTE DIGITADO", "20"},
        {kelvor, "FRIGORIFICO REMETENTE", "TRANSPORTADORA EMBARCADORA", {25, 100}, {27, 102}, {33, 84},
         "CLIENTE DIGITADO", "20"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.guia.nome);
        fresh();
        form->ctl.edit_consignatario.value = "CLIENTE DIGITADO";
        form->ctl.edit_remetente.value = "FRIGORIFICO REMETENTE";
        form->ctl.edit_embarcador.value = "TRANSPORTADORA EMBARCADORA";
        // Day 20 differs from the "07" of the current date, so the day cell alone tells which date
        // a guide used.
        form->ctl.edit_data_emissao.value = QDate(2024, 1, 20);
        // 25 items run past the first page on each of these guides, so the Inicial values are
        // checked after a page break while the cells are read from page 1.
        imprime(c.guia.layout, {pedido(1, 25)});
        EXPECT_EQ(textAt(1, c.celulaRemetente.first, c.celulaRemetente.second), c.remetente);
        EXPECT_EQ(textAt(1, c.celulaEmbarcador.first, c.celulaEmbarcador.second), c.embarcador);
        EXPECT_EQ(textAt(1, c.celulaDia.first, c.celulaDia.second), c.dia);
        EXPECT_EQ(form->ConsignatarioInicial, c.consignatarioInicial);
        EXPECT_EQ(form->DestinoInicial, "SAO PAULO - SP");
        EXPECT_TRUE(form->DiversosVerificado);
    }
}

// Two orders in one guide, with previous values that do not match, must turn both the consignee
// and the destination into DIVERSOS.
TEST_F(GuidesTest, DiversosForConsigneeAndDestination)
{
    struct Caso {
        Guia guia;
        int linhaConsignatario, colunaConsignatario, linhaDestino, colunaDestino;
    };
    const Caso casos[] = {
        {daskor, 29, 90, 31, 90},
        {ostrima, 42, 98, 44, 93},
        {dranco, 28, 97, 30, 90},
        {kelvor, 26, 104, 28, 97},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.guia.nome);
        fresh();
        const qint64 a = pedido(1, 1);
        // Starts at item 2 with one item, edible value 1 and no observation, under number 5002 so
        // that it does not share the first order's 5001.
        const qint64 b = pedido(2, 1, 1, {}, 5002);
        // "OUTRO" differs from the consignee and destination these orders carry, and that
        // difference is what sets ImprimeDiversos.
        imprime(c.guia.layout, {a, b}, {.consignatarioAnterior = "OUTRO", .destinoAnterior = "OUTRO"});
        EXPECT_TRUE(form->ImprimeDiversos);
        EXPECT_EQ(textAt(1, c.linhaConsignatario, c.colunaConsignatario), "DIVERSOS");
        EXPECT_EQ(textAt(1, c.linhaDestino, c.colunaDestino), "DIVERSOS");
    }
}

TEST_F(GuidesTest, EdibleCheckAndEmptyReport)
{
    for (const Guia& g : guias) {
        SCOPED_TRACE(g.nome);
        fresh();
        // An order with an entry lot whose invoices hold no product.
        const qint64 p = seed->pedido({});
        const qint64 lote = seed->lote(p, seed->produto({.descricao = "ITEM 01"}), "1234");
        seed->nota({.pedido = p, .numero = 5001});
        form->ctl.Memo1.setText("CARGA");
        if (g.layout == ImpressaoGuiaTransitoDaskor) {
            // The Daskor guide stops with its message before any text is placed. Pages may exist
            // by then, so the check below looks at their records and not at the page count.
            EXPECT_THROW(imprime(g.layout, {p}), SilentAbort);
            EXPECT_EQ(form->mensagens, QStringList{NaoHaProdutos});
            for (const auto& page : form->RDprint1().pages())
                EXPECT_TRUE(page.records.empty());
        } else {
            // No check: one page of observation, filler and frame.
            imprime(g.layout, {p});
            EXPECT_EQ(form->mensagens, QStringList{});
            // ASSERT, because the summary that follows is meaningful for a document with exactly
            // one page.
            ASSERT_EQ(form->RDprint1().pages().size(), 1u);
            EXPECT_EQ(summary(0, QStringLiteral("CARGA"), g.largura).size(), 1);
            EXPECT_EQ(recusas->messages, QStringList{});
        }
        // ":" is an empty type and an empty number. The lot stays unmarked in both branches, even
        // where a page was printed; a marked lot reads like "C:9".
        EXPECT_EQ(tipoDocumento(lote), ":");
    }
}

// Checks the marking by its result and by the SQL sent. The statements are read from the debug
// log, so logging is switched on just around the print.
TEST_F(GuidesTest, LotsWithoutProgramNumberAndTheEdibleChecksNumber)
{
    for (const Guia& g : guias) {
        SCOPED_TRACE(g.nome);
        fresh();
        const qint64 a = pedido(1, 2);
        const qint64 b = pedido(3, 1, 1, {}, 5002);
        logged.clear();
        // Without this rule the category's debug messages would be filtered out before they reach
        // captura, and the lists below would be empty.
        QLoggingCategory::setFilterRules(QStringLiteral("zorla.db.debug=true"));
        const QtMessageHandler old = qInstallMessageHandler(captura);
        imprime(g.layout, {a, b}, {.numeroDocumento = 9});
        // Put back before the checks, so that their own output goes to the usual handler again.
        qInstallMessageHandler(old);
        QLoggingCategory::setFilterRules(QStringLiteral("zorla.db.debug=false"));
        // Item 1 belongs to the first order and item 3 to the second: both orders' lots get the
        // type C and the document number 9 given to imprime.
        EXPECT_EQ(tipoDocumento(lotes[1]), "C:9");
        EXPECT_EQ(tipoDocumento(lotes[3]), "C:9");
        const QStringList marcacoes = logged.filter(QStringLiteral("SET TIPO_DOCUMENTO"));
        // One statement has to mark the lots of both orders; one update per order would make this
        // 2.
        ASSERT_EQ(marcacoes.size(), 1) << logged.join('\n').toStdString();
        // The text must have the column right after SELECT, so a program number comment between
        // them, like the one in the edible check below, would fail here.
        EXPECT_TRUE(marcacoes[0].contains(QStringLiteral("SELECT LE.ID_LOTE_ENTRADA"))) << marcacoes[0].toStdString();
        const QStringList verificacao = logged.filter(QStringLiteral("COMESTIVEL"));
        if (g.layout == ImpressaoGuiaTransitoDaskor) {
            ASSERT_EQ(verificacao.size(), 1);
            EXPECT_TRUE(verificacao[0].contains(
                QStringLiteral("SELECT /*PRG#8637*/ DISTINCT COALESCE(PROD.COMESTIVEL, 0) COMESTIVEL")))
                << verificacao[0].toStdString();
        } else {
            EXPECT_EQ(verificacao, QStringList{});
        }
    }
}

// After printing, Q_SIF must be open for the Daskor and Ostrima guides and closed for the other
// two.
TEST_F(GuidesTest, DaskorAndOstrimaReopenQSif)
{
    for (const Guia& g : guias) {
        SCOPED_TRACE(g.nome);
        fresh();
        imprime(g.layout, {pedido(1, 2)});
        const bool reabre = g.layout == ImpressaoGuiaTransitoDaskor || g.layout == impressao_guia_transito_ostrima;
        EXPECT_EQ(form->Q_SIF().active(), reabre);
        if (reabre) {
            // Read inside the condition because the field has a current row to come from just when
            // the query is open.
            EXPECT_EQ(form->Q_SIF().field(u"SIF").asString(), "1234");
        }
    }
}
