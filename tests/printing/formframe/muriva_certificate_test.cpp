// The Muriva certificate on the page loop: ten item lines a page from line 12, "CONTINUA..." and
// "FINALIZADO   " at column 140 (130 under METODO_C), the closing line, the observation in slices of 126
// and the frame on every page.
#include "FormFrameFixture.h"

#include "framework/Rotinas.h"

using namespace zorla;

class MurivaCertificateTest : public FormFrameTest {
protected:
    void SetUp() override
    {
        FormFrameTest::SetUp();
        colunas1 = 155;
    }
};

TEST_F(MurivaCertificateTest, Pages)
{
    struct Caso {
        const char* nome;
        int itens;
        QString memo;
        QStringList paginas;
        std::vector<std::tuple<int, int, int, QString>> celulas;  // page, line, column, text
        std::vector<std::tuple<int, int, int>> vazias;           // page, line, column with nothing
    };
    const QString estrelas = ReplicaCaractere('*', 89);
    const QString s253 = semBrancos(253);
    const Caso casos[] = {
        {"10 rows, no memo: one page, FINALIZADO on line 21, no CONTINUA",
         10,
         "",
         {"page 1: rows 1-10 @12-21; " + sums(1, 10)},
         {{1, 21, 140, "FINALIZADO   "}},
         {{1, 22, 15}}},
        {"11 rows: CONTINUA on line 21, FINALIZADO on line 12 of page 2",
         11,
         "",
         {"page 1: rows 1-10 @12-21; CONTINUA... @21; " + sums(1, 10), "page 2: row 11 @12; closing @13; " + sums(1, 10)},
         {{1, 21, 140, "CONTINUA..."}, {2, 12, 140, "FINALIZADO   "}, {2, 13, 15, estrelas}},
         {}},
        {"5 rows and an empty memo: the stars on line 17",
         5,
         "",
         {"page 1: rows 1-5 @12-16; closing @17; " + sums(1, 10)},
         {{1, 17, 15, estrelas}},
         {{1, 16, 140}}},
        {"10 rows and an empty memo: no stars", 10, "", {"page 1: rows 1-10 @12-21; " + sums(1, 10)}, {}, {{1, 22, 15}}},
        {"an observation of one character prints it",
         3,
         "A",
         {"page 1: rows 1-3 @12-14; closing @15; A1 @16; " + sums(1, 10)},
         {{1, 16, 15, "A"}},
         {}},
        {"an observation of 253 characters prints all of them",
         3,
         "\r\n" + s253 + "  ",
         {"page 1: rows 1-3 @12-14; closing @15; A1-A3 @16-18; " + sums(1, 10)},
         {{1, 16, 15, s253.left(126)}, {1, 17, 15, s253.mid(126, 126)}, {1, 18, 15, s253.mid(252)}},
         {}},
        {"no more than three slices", 1, semBrancos(400), {"page 1: row 1 @12; closing @13; A1-A3 @14-16; " + sums(1, 10)}, {}, {{1, 17, 15}}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        fresh();
        colunas1 = 155;
        form->ctl.Memo1.setText(c.memo);
        imprime(impressao_certificado_sanitario_muriva, {pedido(1, c.itens)});
        // The frame prints the host's totals (the report's) on every page.
        QStringList esperado = c.paginas;
        for (QString& pagina : esperado)
            pagina.replace(sums(1, 10), sums(1, c.itens));
        EXPECT_EQ(summary(Printer::RD1, c.itens, layout::Trim(c.memo), 126), esperado);
        for (const auto& [pagina, linha, coluna, texto] : c.celulas)
            EXPECT_EQ(textAt(Printer::RD1, pagina, linha, coluna), texto) << linha << "," << coluna;
        for (const auto& [pagina, linha, coluna] : c.vazias)
            EXPECT_EQ(textAt(Printer::RD1, pagina, linha, coluna), std::nullopt) << linha << "," << coluna;
        EXPECT_EQ(vezes(paginas(), 23, 30), 1) << "the frame once on the last page";
        EXPECT_EQ(recusas1->messages, QStringList{});
    }
}

TEST_F(MurivaCertificateTest, MetodoCShiftsTheItemsTenColumnsLeft)
{
    metodoC(true);
    imprime(impressao_certificado_sanitario_muriva, {pedido(1, 11)});
    EXPECT_EQ(textAt(Printer::RD1, 1, 12, 10), "ITEM 01");
    EXPECT_EQ(textAt(Printer::RD1, 1, 12, 107), layout::Quantidade(1, 12)) << "the quantities end at column 118";
    EXPECT_EQ(textAt(Printer::RD1, 1, 12, 88), layout::Peso(10.5, 15));
    EXPECT_EQ(textAt(Printer::RD1, 1, 12, 127), "CAIXA");
    EXPECT_EQ(textAt(Printer::RD1, 1, 21, 130), "CONTINUA...");
    EXPECT_EQ(textAt(Printer::RD1, 2, 12, 130), "FINALIZADO   ");
    EXPECT_EQ(textAt(Printer::RD1, 2, 13, 5), ReplicaCaractere('*', 89));
    // The frames show each page's sums, the form keeps the last page's.
    EXPECT_EQ(textAt(Printer::RD1, 1, 22, 88), layout::Peso(55 * 10.5, 15));
    EXPECT_EQ(textAt(Printer::RD1, 2, 22, 88), layout::Peso(11 * 10.5, 15));
    EXPECT_EQ(form->SomaQuantidade, 11);
    EXPECT_EQ(recusas1->messages, QStringList{});
}

// With a full last page of items and a memo the closing step breaks the page: that page ends with "CONTINUA..."
// alone on its last item line, and "FINALIZADO   " goes on the last page, which holds the observation, at the
// same line. One end marker a page, read back from the paper.
TEST_F(MurivaCertificateTest, OneEndMarkerAPage)
{
    for (const bool c : {false, true})
        for (const int itens : {10, 20, 200}) {
            SCOPED_TRACE(QStringLiteral("%1 items%2").arg(itens).arg(c ? ", METODO_C" : "").toStdString());
            fresh();
            metodoC(c);
            colunas1 = 155;
            const int k = c ? -10 : 0;
            form->ctl.Memo1.setText("CARGA PALETIZADA");
            imprime(impressao_certificado_sanitario_muriva, {pedido(1, itens)});
            const int n = itens / 10 + 1;
            ASSERT_EQ(paginas(), n);
            for (int p = 1; p < n; ++p) {
                EXPECT_EQ(vezes(p, 21, k + 140), 1) << "page " << p;
                EXPECT_EQ(textAt(Printer::RD1, p, 21, k + 140), "CONTINUA...") << "page " << p;
            }
            EXPECT_EQ(vezes(n, 21, k + 140), 1);
            EXPECT_EQ(textAt(Printer::RD1, n, 21, k + 140), "FINALIZADO   ");
            EXPECT_EQ(textAt(Printer::RD1, n, 12, k + 15), "CARGA PALETIZADA");
            const test::PaperCheck papel = test::checkPaper(form->RDprint1());
            EXPECT_EQ(papel.problems, QStringList{});
            // On paper: as many "CONTINUA..." as pages that another follows, one "FINALIZADO" on the last.
            QStringList marcadores;
            for (const test::poppler::Word& w : palavrasNoPapel())
                if (w.text == QLatin1String("CONTINUA...") || w.text == QLatin1String("FINALIZADO"))
                    marcadores << QStringLiteral("%1 %2").arg(w.page).arg(w.text);
            QStringList esperados;
            for (int p = 1; p < n; ++p)
                esperados << QStringLiteral("%1 CONTINUA...").arg(p);
            esperados << QStringLiteral("%1 FINALIZADO").arg(n);
            EXPECT_EQ(marcadores, esperados);
        }
}

// The paper check refuses two texts that start on one spot: the certificate as it printed before, with
// "FINALIZADO   " on the last item line of a page that "CONTINUA..." closes.
TEST_F(MurivaCertificateTest, ThePaperCheckRefusesTwoMarkersOnOneSpot)
{
    textprint::TextPagePrinter printer;
    printer.setTamanhoQteColunas(155);
    printer.setFonteTamanhoPadrao(textprint::Pitch::S17cpp);
    printer.open();
    printer.ImpF(21, 20, QStringLiteral("ITEM 10"), 64);
    printer.ImpF(21, 140, QStringLiteral("FINALIZADO   "), 64, QColor(), {.fixed = true});
    printer.ImpF(21, 140, QStringLiteral("CONTINUA..."), 64, QColor(), {.fixed = true});
    printer.NovaPagina();
    printer.ImpF(12, 15, QStringLiteral("CARGA PALETIZADA"), 64);
    printer.close();
    EXPECT_EQ(test::checkPaper(printer).problems,
              QStringList{R"(page 1 line 21: "FINALIZADO" (column 140) and "CONTINUA..." (column 140) print on one spot)"});
}

// On the form resource's 136 columns exactly the texts beyond it are refused, and the lots are stamped all
// the same.
TEST_F(MurivaCertificateTest, OnTheResourcesWidth)
{
    for (bool c : {false, true}) {
        SCOPED_TRACE(c ? "METODO_C" : "METODO_A");
        fresh();
        metodoC(c);
        colunas1 = 136;
        const qint64 p = pedidoComLotes(1, 11, {"1234", "4321"});
        imprime(impressao_certificado_sanitario_muriva, {p}, {.numeroDocumento = 777});
        QStringList esperado;
        if (!c) {
            for (int linha = 12; linha <= 21; ++linha)
                esperado << recusa(linha, 137);
            esperado << recusa(21, 140);  // CONTINUA...
            esperado << recusa(12, 137) << recusa(12, 140);  // the last item, FINALIZADO
        } else {
            esperado << recusa(33, 150) << recusa(33, 150);  // the year of both frames
        }
        EXPECT_EQ(recusas1->messages, esperado);
        EXPECT_EQ(scalar("select count(*) from zorla_pcp.lote_entrada"
                         " where tipo_documento = 'C' and numero_documento = 777 and codigo_sif = '1234'"),
                  "11");
        EXPECT_EQ(scalar("select count(*) from zorla_pcp.lote_entrada where tipo_documento is not null"
                         " and codigo_sif = '4321'"),
                  "0");
    }
}
