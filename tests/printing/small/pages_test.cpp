// The flow of each member over its worked examples: where the items, the observation lines, the fillers and
// "CONTINUA..." stand on each page, the sums each frame shows, and the frame cells that tell the page layouts
// apart.
#include "SmallFixture.h"

using namespace zorla;

namespace {

// Prints a table of orders through the four certificate layouts and compares the recorded pages
// with expected ones at two levels. Each case resets the state with fresh(), sets Memo1, seeds one
// order and calls the layout. summary() then condenses each page into one string of rows,
// observation pieces, fillers and sums, and textAt() checks single cells by line and column. The
// width from largura() has to match the layout, because summary() needs it to recognise the pieces
// of the memo.
struct Celula {
    int pagina, linha, coluna;
    std::optional<QString> texto;  // nothing: no text starts there
};

// The table fills this by position, so a change in the order of the fields touches each row.
// `paginas` holds one string per expected page, so an extra page fails the comparison too;
// `comestivel` goes to the seeded products and picks Daskor's page form.
struct Caso {
    const char* nome;
    void (*layout)(TF_CertificadoInspecao*);
    int itens;
    QVariant comestivel;
    QString memo;  // Memo1, the one source every member reads
    QStringList paginas;
    std::vector<Celula> celulas;
};

// Length of one observation line, chosen by comparing function pointers. 132 serves Daskor and
// Dranco and is also the fallback, so a layout with another width needs a branch of its own, or
// its observation is sliced at the wrong place.
int largura(void (*layout)(TF_CertificadoInspecao*))
{
    if (layout == impressao_certificado_sanitario_ostrima)
        return 150;
    return layout == impressao_certificado_sanitario_kelvor_alimentos ? 130 : 132;
}

// A filler line takes the layout's whole width, the tail of an observation only what is left: 73
// characters on a line of 132 leave 59 asterisks.
QString asteriscos(int n)
{
    return QString(n, QLatin1Char('*'));
}

}  // namespace

// Adds nothing to the fixture: TEST_F names the suite after the class, so the subclass gives these
// tests a suite of their own.
class PagesTest : public SmallTest {};

// How the items split follows from the lines of each page. Daskor has 15 to 24 at edible value 1,
// so 12 items go 10 and 2, and 12 to 23 at value 2, so 13 go 12 and 1. Dranco has 14 to 23, so 10
// items fill it exactly, with no filler and no second page.
TEST_F(PagesTest, Members)
{
    // Hides SmallTest::peso inside the test: this one formats a single item's weight, 10,500 for
    // item 1, while the qualified SmallTest::peso(1, 3) gives the sum over items 1 to 3, 63,000.
    const auto peso = [](int i) { return direita(fmt::formatFloat(",0.000", i * 10.5), 15); };
    const Caso casos[] = {
        {"Daskor, edible value 1: items from line 15, weight at 72, the column-33 block, copies and city",
         impressao_certificado_sanitario_daskor,
         3,
         1,
         "",
         {"page 1: rows 1-3 @15-17; fillers @18-24; " + sums(1, 3)},
         {{1, 15, 4, "ITEM 01"},
          {1, 15, 72, peso(1)},
          {1, 15, 92, direita("1,00", 9)},
          {1, 15, 109, "CAIXA"},
          {1, 18, 4, asteriscos(132)},
          {1, 25, 22, "5001"},
          {1, 25, 55, "1"},
          {1, 25, 72, direita(SmallTest::peso(1, 3), 15)},
          {1, 25, 92, direita(quantidade(1, 3), 9)},
          {1, 25, 109, "-18 GRAUS"},
          {1, 27, 33, "CUIABA - MT"},
          {1, 28, 33, " "},
          {1, 29, 33, "SIF 1234"},
          {1, 30, 33, "RODOVIARIO - ABC1D23"},
          {1, 31, 33, "06:45:00"},
          {1, 31, 89, "778899"},
          {1, 27, 89, "FRIGORIFICO MODELO LTDA"},
          {1, 28, 89, "SUPERMERCADO CLIENTE LTDA"},
          {1, 29, 89, "FRIGORIFICO MODELO LTDA"},
          {1, 30, 89, "SAO PAULO - SP"},
          {1, 33, 71, "03"},
          {1, 35, 62, direita("CUIABA - MT,", 30)},
          {1, 35, 94, "07"},
          {1, 35, 130, "25"},
          {1, 35, 75, std::nullopt}}},
        {"Daskor, edible value 0: items from line 12, weight at 76, no column-33 block, date at 75",
         impressao_certificado_sanitario_daskor,
         3,
         0,
         "",
         {"page 1: rows 1-3 @12-14; fillers @15-23; " + sums(1, 3)},
         {{1, 12, 4, "ITEM 01"},
          {1, 12, 76, peso(1)},
          {1, 12, 96, direita("1,00", 9)},
          {1, 12, 113, "CAIXA"},
          {1, 15, 4, asteriscos(132)},
          {1, 25, 22, "5001"},
          {1, 25, 76, direita(SmallTest::peso(1, 3), 15)},
          {1, 25, 96, direita(quantidade(1, 3), 9)},
          {1, 25, 113, "-18 GRAUS"},
          {1, 27, 33, std::nullopt},
          {1, 30, 33, std::nullopt},
          {1, 31, 33, "06:45:00"},
          {1, 31, 89, "778899"},
          {1, 28, 89, "SUPERMERCADO CLIENTE LTDA"},
          {1, 33, 71, std::nullopt},
          {1, 35, 62, std::nullopt},
          {1, 35, 75, "07"},
          {1, 35, 121, "25"}}},
        {"Daskor, edible value 2: the other page with its frame one line higher",
         impressao_certificado_sanitario_daskor,
         3,
         2,
         "",
         {"page 1: rows 1-3 @12-14; fillers @15-23; " + sums(1, 3)},
         {{1, 12, 76, peso(1)},
          {1, 24, 22, "5001"},
          {1, 25, 22, std::nullopt},
          {1, 24, 76, direita(SmallTest::peso(1, 3), 15)},
          {1, 30, 33, "06:45:00"},
          {1, 30, 89, "778899"},
          {1, 27, 89, "SUPERMERCADO CLIENTE LTDA"},
          {1, 34, 75, "07"},
          {1, 35, 75, std::nullopt}}},
        {"Daskor, edible value 2, 13 items: CONTINUA one line higher too",
         impressao_certificado_sanitario_daskor,
         13,
         2,
         "",
         {"page 1: rows 1-12 @12-23; CONTINUA... @24; " + sums(1, 12),
          "page 2: row 13 @12; fillers @13-23; " + sums(13, 13)},
         {{1, 24, 124, "CONTINUA..."}}},
        {"Daskor, edible value 1, 12 items: each frame shows its own page's sums",
         impressao_certificado_sanitario_daskor,
         12,
         1,
         "",
         {"page 1: rows 1-10 @15-24; CONTINUA... @25; " + sums(1, 10),
          "page 2: rows 11-12 @15-16; fillers @17-24; " + sums(11, 12)},
         {{1, 25, 124, "CONTINUA..."},
          {1, 25, 92, direita(quantidade(1, 10), 9)},
          {2, 25, 92, direita(quantidade(11, 12), 9)},
          {2, 25, 124, std::nullopt}}},
        {"Dranco: an observation that breaks the page leaves a page of observation with zero sums",
         impressao_certificado_sanitario_drancobeef,
         9,
         1,
         semBrancos(200),
         {"page 1: rows 1-9 @14-22; A1 @23; CONTINUA... @25; " + sums(1, 9),
          "page 2: A2 @14; fillers @15-23; sums 0,000 / ?"},
         {{1, 14, 5, "ITEM 01"},
          {1, 14, 78, peso(1)},
          {1, 14, 95, direita("1,00", 9)},
          {1, 14, 111, "CAIXA"},
          {1, 24, 20, "5001"},
          {1, 24, 78, direita(SmallTest::peso(1, 9), 15)},
          {1, 24, 95, direita(quantidade(1, 9), 9)},
          {1, 25, 125, "CONTINUA..."},
          {1, 29, 25, "RODOVIARIO - ABC1D23"},
          {1, 33, 134, "25"},
          {2, 24, 95, direita("0,000", 9)},
          {2, 14, 5, semBrancos(200).mid(127) + asteriscos(132 - 73)}}},
        {"Dranco: items filling the area and a blank observation: no filler, no further page",
         impressao_certificado_sanitario_drancobeef,
         10,
         1,
         "   ",
         {"page 1: rows 1-10 @14-23; " + sums(1, 10)},
         {{1, 25, 125, std::nullopt}}},
        {"Kelvor: a blank observation on a page with room: filler lines of 130 asterisks",
         impressao_certificado_sanitario_kelvor_alimentos,
         2,
         1,
         "",
         {"page 1: rows 1-2 @12-13; fillers @14-22; " + sums(1, 2)},
         {{1, 12, 7, "ITEM 01"},
          {1, 12, 75, peso(1)},
          {1, 12, 120, "CAIXA"},
          {1, 14, 7, asteriscos(130)},
          {1, 22, 7, asteriscos(130)},
          {1, 23, 7, std::nullopt},
          {1, 24, 25, "5001"},
          {1, 24, 75, direita(SmallTest::peso(1, 2), 15)},
          {1, 24, 95, direita(quantidade(1, 2), 9)},
          {1, 24, 120, "-18 GRAUS"},
          {1, 29, 25, "RODOVIARIO - ABC1D23"},
          {1, 34, 87, "07"},
          {1, 34, 132, "25"}}},
        {"Kelvor: an observation of exactly 130 characters with OBS: takes one line without asterisks",
         impressao_certificado_sanitario_kelvor_alimentos,
         1,
         1,
         semBrancos(125),
         {"page 1: row 1 @12; A1 @13; fillers @14-22; " + sums(1, 1)},
         {{1, 13, 7, "OBS: " + semBrancos(125)}}},
        {"Kelvor: 131 characters take two lines, the second one character and 129 asterisks",
         impressao_certificado_sanitario_kelvor_alimentos,
         1,
         1,
         semBrancos(126),
         {"page 1: row 1 @12; A1-A2 @13-14; fillers @15-22; " + sums(1, 1)},
         {{1, 13, 7, "OBS: " + semBrancos(125)}, {1, 14, 7, semBrancos(126).right(1) + asteriscos(129)}}},
        {"Ostrima: items from line 15, the frame on its fixed lines with the weight sum only",
         impressao_certificado_sanitario_ostrima,
         3,
         1,
         "",
         {"page 1: rows 1-3 @15-17; fillers @18-36; " + sums(1, 3)},
         {{1, 15, 7, "ITEM 01"},
          {1, 15, 93, peso(1)},
          {1, 15, 113, direita("1,00", 12)},
          {1, 15, 130, "CAIXA"},
          {1, 36, 7, asteriscos(150)},
          {1, 38, 20, "5001"},
          {1, 38, 78, "1"},
          {1, 38, 93, direita(SmallTest::peso(1, 3), 15)},
          {1, 38, 130, "-18 GRAUS"},
          {1, 41, 29, "CUIABA - MT"},
          {1, 41, 96, "FRIGORIFICO MODELO LTDA"},
          {1, 42, 98, "SUPERMERCADO CLIENTE LTDA"},
          {1, 43, 35, "SIF 1234"},
          {1, 43, 95, "FRIGORIFICO MODELO LTDA"},
          {1, 44, 28, "CAMINHAO BAU FRIGORIFICO PLACA: ABC1D23"},
          {1, 44, 93, "SAO PAULO - SP"},
          {1, 46, 25, "778899"},
          {1, 45, 43, "06:45:00"},
          {1, 47, 94, "03"},
          {1, 51, 67, direita("CUIABA", 24)},
          {1, 51, 115, "07"},
          {1, 51, 152, "2025"}}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        fresh();
        form->ctl.Memo1.setText(c.memo);
        imprime(c.layout, {pedido(1, c.itens, c.comestivel)});
        // The form got the memo as written, the summary gets it trimmed: Dranco's three blanks
        // must therefore count as no observation at all.
        EXPECT_EQ(summary(c.itens, layout::Trim(c.memo), largura(c.layout)), c.paginas);
        // Both sides are optional, so a cell listed with std::nullopt passes only when no text
        // starts there. A mismatch does not stop the remaining cells or cases.
        for (const Celula& cel : c.celulas)
            EXPECT_EQ(textAt(cel.pagina, cel.linha, cel.coluna), cel.texto)
                << "page " << cel.pagina << " line " << cel.linha << " column " << cel.coluna;
        EXPECT_EQ(recusas->messages, QStringList{});
    }
}
