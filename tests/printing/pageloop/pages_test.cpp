// The page loop of each member over its worked examples: where the items, the closing line, the
// observation slices and "CONTINUA..." stand on each page, and the sums each frame shows.
#include "PageLoopFixture.h"

#include "printing/layouts/selfcontained/U_Impressao_Certificado_Sanitario_Brisoma.h"
#include "printing/layouts/selfcontained/U_Impressao_Certificado_Sanitario_Quarnel.h"
#include "printing/layouts/selfcontained/U_Impressao_Certificado_Sanitario_Quarnel_Para.h"
#include "printing/layouts/selfcontained/U_Impressao_Certificado_Sanitario_Sarvona.h"

using namespace zorla;

namespace {

struct Caso {
    const char* nome;
    int itens;
    QString memo;        // Memo1
    QString observacao;  // the order's OBSERVACAO_CERTIFICADO
    QStringList paginas;
};

}  // namespace

class PagesTest : public PageLoopTest {
protected:
    void roda(Layout layout, Printer p, const Caso& c, int largura = 126)
    {
        SCOPED_TRACE(c.nome);
        fresh();
        form->ctl.Memo1.setText(c.memo);
        imprime(layout, {pedido(1, c.itens, c.observacao)});
        const QString texto = layout::Trim(layout::Trim(c.memo).isEmpty() ? c.observacao : c.memo + " " + c.observacao);
        EXPECT_EQ(summary(p, c.itens, texto, largura), c.paginas);
        EXPECT_EQ(recusas1->messages, QStringList{});
        EXPECT_EQ(recusas2->messages, QStringList{});
    }
};

TEST_F(PagesTest, Sarvona)
{
    const QString obs = "TRANSPORTE SOB REFRIGERACAO";
    const Caso casos[] = {
        {"12 items, no memo: one page, no closing line, no CONTINUA", 12, "", "", {"page 1: rows 1-12 @11-22; " + sums(1, 12)}},
        {"12 items and a memo: the closing step breaks the page",
         12,
         obs,
         "",
         {"page 1: rows 1-12 @11-22; CONTINUA... @22; " + sums(1, 12), "page 2: A1 @11; " + sums()}},
        {"13 items: the 13th starts page 2, the closing line follows it",
         13,
         "",
         "",
         {"page 1: rows 1-12 @11-22; CONTINUA... @22; " + sums(1, 12),
          "page 2: row 13 @11; closing @12; " + sums(13, 13)}},
        {"11 items and an observation: CONTINUA on the last item line, not on the closing line",
         11,
         obs,
         "",
         {"page 1: rows 1-11 @11-21; CONTINUA... @21; closing @22; " + sums(1, 11), "page 2: A1 @11; " + sums()}},
        {"the order's observation is not Sarvona's: only Memo1 prints",
         3,
         "",
         obs,
         {"page 1: rows 1-3 @11-13; closing @14; " + sums(1, 3)}},
    };
    for (const Caso& c : casos)
        roda(impressao_certificado_sanitario_sarvona, Printer::RD2, c);
}

TEST_F(PagesTest, Quarnel)
{
    const QString obs = "TRANSPORTE SOB REFRIGERACAO";
    const Caso casos[] = {
        {"10 items, no memo, no order observation", 10, "", "", {"page 1: rows 1-10 @15-24; " + sums(1, 10)}},
        {"10 items and a memo line: the closing step breaks the page",
         10,
         obs,
         "",
         {"page 1: rows 1-10 @15-24; CONTINUA... @24; " + sums(1, 10), "page 2: A1 @15; " + sums()}},
        {"11 items: item, closing line and observation on page 2",
         11,
         obs,
         "",
         {"page 1: rows 1-10 @15-24; CONTINUA... @24; " + sums(1, 10),
          "page 2: row 11 @15; closing @16; A1 @17; " + sums(11, 11)}},
        {"the order's observation joins the memo",
         2,
         "MANTER REFRIGERADO",
         obs,
         {"page 1: rows 1-2 @15-16; closing @17; A1 @18; " + sums(1, 2)}},
        {"the order's observation alone prints, without a closing line when the page is full (no memo line)",
         10,
         "",
         obs,
         {"page 1: rows 1-10 @15-24; CONTINUA... @24; " + sums(1, 10), "page 2: A1 @15; " + sums()}},
    };
    for (const Caso& c : casos)
        roda(impressao_certificado_sanitario_quarnel, Printer::RD1, c);
}

TEST_F(PagesTest, QuarnelPara)
{
    colunas2 = 132;
    const QString obs = "TRANSPORTE SOB REFRIGERACAO";
    const Caso casos[] = {
        {"14 items, no observation: one page", 14, "", "", {"page 1: rows 1-14 @15-28; " + sums(1, 14)}},
        {"14 items and an order observation: the closing step breaks the page",
         14,
         "",
         obs,
         {"page 1: rows 1-14 @15-28; CONTINUA... @28; " + sums(1, 14), "page 2: A1 @15; " + sums()}},
        {"15 items and a memo",
         15,
         obs,
         "",
         {"page 1: rows 1-14 @15-28; CONTINUA... @28; " + sums(1, 14),
          "page 2: row 15 @15; closing @16; A1 @17; " + sums(15, 15)}},
    };
    for (const Caso& c : casos) {
        roda(impressao_certificado_sanitario_quarnel_para, Printer::RD2, c);
    }
}

TEST_F(PagesTest, Brisoma)
{
    const QString obs = "TRANSPORTE SOB REFRIGERACAO";
    // Brisoma keeps no page sums and its frame shows none.
    const QString semSomas = "sums ? / ?";
    const Caso casos[] = {
        {"10 items, no observation: one page", 10, "", "", {"page 1: rows 1-10 @12-21; " + semSomas}},
        {"10 items and an observation: CONTINUA below the last item",
         10,
         obs,
         "",
         {"page 1: rows 1-10 @12-21; CONTINUA... @22; " + semSomas, "page 2: A1 @12; " + semSomas}},
        {"11 items",
         11,
         "",
         obs,
         {"page 1: rows 1-10 @12-21; CONTINUA... @22; " + semSomas,
          "page 2: row 11 @12; closing @13; A1 @14; " + semSomas}},
    };
    for (const Caso& c : casos)
        roda(impressao_certificado_sanitario_brisoma, Printer::RD1, c, 86);
}

// The temperature line goes out with no page test and without moving on, on the line after the last text.
// On the frame's line it ends one blank before NOTAS: "Temp.: -18 GRAUS" would end right against it.
TEST_F(PagesTest, TemperatureLine)
{
    imprime(impressao_certificado_sanitario_quarnel, {pedido(1, 10)});
    EXPECT_EQ(textAt(Printer::RD1, 1, 25, 6), "Temp.: -18 GRAU");  // one blank before NOTAS at 22
    EXPECT_EQ(textAt(Printer::RD1, 1, 25, 22), "5001");

    fresh();
    colunas2 = 132;
    imprime(impressao_certificado_sanitario_quarnel_para, {pedido(1, 14)});
    EXPECT_EQ(textAt(Printer::RD2, 1, 29, 4), "Temp.: -18 GRAUS");
    EXPECT_EQ(form->RDprint2().pages().size(), 1u);

    // After the third slice: the bare temperature, then the "Temp.: " line below it.
    fresh();
    colunas2 = 132;
    form->ctl.Memo1.setText(semBrancos(300));
    imprime(impressao_certificado_sanitario_quarnel_para, {pedido(1, 1)});
    EXPECT_EQ(summary(Printer::RD2, 1, semBrancos(300)),
              QStringList{"page 1: row 1 @15; closing @16; A1-A3 @17-19; " + sums(1, 1)});
    EXPECT_EQ(textAt(Printer::RD2, 1, 20, 4), "-18 GRAUS");
    EXPECT_EQ(textAt(Printer::RD2, 1, 21, 4), "Temp.: -18 GRAUS");

    // Fewer slices: no bare temperature line.
    fresh();
    colunas2 = 132;
    form->ctl.Memo1.setText(semBrancos(200));
    imprime(impressao_certificado_sanitario_quarnel_para, {pedido(1, 1)});
    EXPECT_EQ(textAt(Printer::RD2, 1, 19, 4), "Temp.: -18 GRAUS");
    EXPECT_EQ(textAt(Printer::RD2, 1, 20, 4), std::nullopt);
}

// An observation that still needs lines when a page of observation only fills: CONTINUA goes on the last
// item line of an earlier page, where the slice stops.
TEST_F(PagesTest, QuarnelObservationOverSeveralPages)
{
    const QString texto = semBrancos(126 * 11);
    form->ctl.Memo1.setText(texto);
    imprime(impressao_certificado_sanitario_quarnel, {pedido(1, 10)});
    const QStringList paginas = summary(Printer::RD1, 10, texto);
    ASSERT_EQ(paginas.size(), 3);
    EXPECT_EQ(paginas[0], "page 1: rows 1-10 @15-24; CONTINUA... @24; " + sums(1, 10));
    // A page of observation only carries "CONTINUA..." on the last item line of the page before (24): the
    // tenth slice would run into it, so it goes whole on the next page with the eleventh.
    EXPECT_EQ(paginas[1], "page 2: A1-A9 @15-23; CONTINUA... @24; " + sums());
    EXPECT_EQ(paginas[2], "page 3: A10-A11 @15-16; " + sums());
    EXPECT_EQ(textAt(Printer::RD1, 2, 24, 6), std::nullopt);
    EXPECT_EQ(textAt(Printer::RD1, 2, 24, 124), "CONTINUA...");
    EXPECT_EQ(textAt(Printer::RD1, 3, 15, 6), pageloop::cortaFatias(texto, 126)[9]);
    EXPECT_EQ(test::overprints(form->RDprint1()), QStringList{});

    // Ten slices: the tenth is the last, no page follows, and it takes line 24 of page 2.
    fresh();
    const QString dez = semBrancos(126 * 10);
    form->ctl.Memo1.setText(dez);
    imprime(impressao_certificado_sanitario_quarnel, {pedido(1, 10)});
    const QStringList duas = summary(Printer::RD1, 10, dez);
    ASSERT_EQ(duas.size(), 2);
    EXPECT_EQ(duas[1], "page 2: A1-A10 @15-24; " + sums());
}
