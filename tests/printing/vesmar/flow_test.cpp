// The two-branch flow through its members' worked examples: where rows, fillers and observation slices
// stand on each page, and the sums of each frame.
#include "VesmarFixture.h"

#include "printing/layouts/twobranch/U_ImpressaoCertificadoSanitarioVesmarCarvel.h"
#include "printing/layouts/twobranch/U_Impressao_Certificado_Sanitario_Vesmar.h"
#include "printing/layouts/twobranch/U_Impressao_Certificado_Sanitario_Vesmar_Tolvane.h"

using namespace zorla;

namespace {

// The defaults let a case name only what matters: {3} is three edible items without an
// observation, {2, 1, obs200} is two edible items with one.
struct Ordem {
    int itens = 3;
    QVariant comestivel = 1;
    QString observacao;  // OBSERVACAO_CERTIFICADO
};

struct FlowCase {
    const char* nome;
    void (*layout)(TF_CertificadoInspecao*);
    std::vector<Ordem> ordens;
    QString memo;
};

const QString curta = QStringLiteral("OBSERVACAO DO CERTIFICADO");

}  // namespace

class FlowTest : public VesmarTest {
protected:
    // Prints the case and returns its page summary; asserts what every case must hold.
    QStringList run(const FlowCase& c, const QStringList& observacoes)
    {
        QList<qint64> pedidos;
        // Items are numbered across the orders, so that each row can be told apart in the summary:
        // with {3} and {2} the first order has items 1-3 and the second 4-5.
        int first = 1;
        for (const Ordem& o : c.ordens) {
            // The size is read before the new order is appended, which gives the invoices the
            // distinct numbers 5001, 5002 and so on.
            pedidos << pedido(first, o.itens, o.comestivel, o.observacao, 5000 + pedidos.size() + 1);
            first += o.itens;
        }
        form->ctl.Memo1.setText(c.memo);
        // It has to exist before the layout runs, as it collects the writes the printer refuses
        // from then on. The two checks after the printing apply to all cases: nothing refused and
        // nothing printed over other text.
        zorla::test::RefusedWrites recusas(form->RDprint1());
        imprime(c.layout, pedidos);
        EXPECT_EQ(recusas.messages, QStringList{});
        EXPECT_EQ(zorla::test::overprints(form->RDprint1()), QStringList{});
        // After the loop first is one past the last item, so first - 1 is the total: 3 + 2 items
        // leave first at 6 and give 5 rows.
        zorla::test::SummaryLegend legend{rows(first - 1), {}};
        // The letters follow the order of the list: the first observation is A in the expected
        // pages, the second is B.
        char label = 'A';
        for (const QString& o : observacoes)
            legend.observations.append({QString(QLatin1Char(label++)), o});
        return zorla::test::pageSummary(form->RDprint1(), legend);
    }

    // The observation slices, in page order: what the layout wrote at the slice column that is neither an
    // item nor a filler.
    QString fatiasImpressas()
    {
        QString all;
        // Descriptions, fillers and slices share column 8, so they are told apart by how they
        // begin. An observation that itself starts with "ITEM " or "xxxx" would be left out, and
        // test texts have to avoid that. The slices are joined without a separator, so the result
        // can be compared with the whole observation.
        for (const auto& page : form->RDprint1().pages())
            for (const auto& r : page.records)
                if (r.column == 8 && !r.text.startsWith(QLatin1String("ITEM ")) && !r.text.startsWith(QLatin1String("xxxx")))
                    all += r.text;
        return all;
    }
};

TEST_F(FlowTest, VesmarWorkedExamples)
{
    // At 120 characters a slice, 200 characters take two lines and 300 take three.
    const QString obs200 = semBrancos(200);
    const QString obs300 = semBrancos(300);
    struct Case {
        const char* nome;
        std::vector<Ordem> ordens;
        QString memo;
        QStringList observacoes;  // legend A, B, ...
        QStringList paginas;
    };
    // Take 33 rows and an observation of K = 2 lines. Page 1 holds 18 - 2 = 16 rows and both
    // slices. Page 2 takes the other 17 rows, which leaves one line for A1, so A2 needs a third
    // page made of fillers. In the case of the longer observation, the first row reserves one line
    // for its short text and that reservation stays: the three slices of the last row come out one
    // to a page, on three pages.
    const std::vector<Case> cases = {
        {"fewer than R - K rows", {{3}}, curta, {curta},
         {"page 1: rows 1-3 @16-18; fillers @19-32; A1 @33; " + sums(1, 3)}},
        {"exactly R - K rows", {{17}}, curta, {curta}, {"page 1: rows 1-17 @16-32; A1 @33; " + sums(1, 17)}},
        {"R - K + 1 rows", {{18}}, curta, {curta},
         {"page 1: rows 1-17 @16-32; A1 @33; " + sums(1, 17),
          "page 2: row 18 @16; fillers @17-32; A1 @33; " + sums(18, 18)}},
        {"last page with fewer than K free lines", {{33}}, obs200, {obs200},
         {"page 1: rows 1-16 @16-31; A1-A2 @32-33; " + sums(1, 16),
          "page 2: rows 17-33 @16-32; A1 @33; " + sums(17, 33),
          "page 3: fillers @16-31; A2 @32; " + sums()}},
        {"last page full of rows", {{35}}, curta, {curta},
         {"page 1: rows 1-17 @16-32; A1 @33; " + sums(1, 17),
          "page 2: rows 18-35 @16-33; " + sums(18, 35),
          "page 3: fillers @16-32; A1 @33; " + sums()}},
        {"longer observation on the last row", {{3, 1, curta}, {2, 1, obs300}}, {}, {curta, obs300},
         {"page 1: rows 1-5 @16-20; fillers @21-32; B1 @33; " + sums(1, 5),
          "page 2: fillers @16-32; B2 @33; " + sums(),
          "page 3: fillers @16-32; B3 @33; " + sums()}},
        {"line break of the memo", {{3}}, "LINHA UM\r\nLINHA DOIS", {"LINHA UM\r\nLINHA DOIS"},
         {"page 1: rows 1-3 @16-18; fillers @19-32; A1 @33; " + sums(1, 3)}},
        {"observation of 1 character", {{3}}, "Z", {"Z"},
         {"page 1: rows 1-3 @16-18; fillers @19-32; A1 @33; " + sums(1, 3)}},
        {"observation of 121 characters", {{3}}, semBrancos(121), {semBrancos(121)},
         {"page 1: rows 1-3 @16-18; fillers @19-31; A1-A2 @32-33; " + sums(1, 3)}},
        {"no observation", {{3}}, {}, {}, {"page 1: rows 1-3 @16-18; fillers @19-33; " + sums(1, 3)}},
        {"other variant", {{16, 0}}, curta, {curta},
         {"page 1: rows 1-13 @19-31; A1 @32; " + sums(1, 13),
          "page 2: rows 14-16 @19-21; fillers @22-31; A1 @32; " + sums(14, 16)}},
        // The first row has no observation, the last row has one: its lines are reserved once it is read.
        {"mended: observation only on the last row", {{3}, {2, 1, obs200}}, {}, {obs200},
         {"page 1: rows 1-5 @16-20; fillers @21-31; A1-A2 @32-33; " + sums(1, 5)}},
        {"mended: observation only on the last row, no room left", {{15}, {2, 1, obs200}}, {}, {obs200},
         {"page 1: rows 1-17 @16-32; A1 @33; " + sums(1, 17), "page 2: fillers @16-31; A2 @32; " + sums()}},
        // Eight lines are reserved; the rest follows on further pages, eight slices at most a page.
        {"mended: observation of 1,500 characters", {{3}}, semBrancos(1500), {semBrancos(1500)},
         {"page 1: rows 1-3 @16-18; fillers @19-25; A1-A8 @26-33; " + sums(1, 3),
          "page 2: fillers @16-25; A9-A13 @26-30; " + sums()}},
        {"mended: observation of 1,500 characters after R - 8 rows", {{10}}, semBrancos(1500), {semBrancos(1500)},
         {"page 1: rows 1-10 @16-25; A1-A8 @26-33; " + sums(1, 10),
          "page 2: fillers @16-25; A9-A13 @26-30; " + sums()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        fresh();
        EXPECT_EQ(run({c.nome, impressao_certificado_sanitario_vesmar, c.ordens, c.memo}, c.observacoes),
                  c.paginas);
        // Only these two cases can be checked this way. Their slices run on from page to page, 8 x
        // 120 + 4 x 120 + 60 = 1,500 characters, while other cases print A1 again on a later page
        // and would repeat text.
        if (QLatin1String(c.nome).startsWith(QLatin1String("mended: observation of 1,500"))) {
            EXPECT_EQ(fatiasImpressas(), c.memo) << "every character once, in order";
        }
    }
}

TEST_F(FlowTest, SlicesKeepTheirCharacters)
{
    struct Case {
        const char* nome;
        QString memo;
        int linha;
        QString fatia;
    };
    const std::vector<Case> cases = {
        {"CR LF counts two and prints two blanks", "LINHA UM\r\nLINHA DOIS", 33, "LINHA UM  LINHA DOIS"},
        {"one character takes one line", "Z", 33, "Z"},
        {"the 121st character takes the second line", semBrancos(121), 33, semBrancos(121).right(1)},
        {"the memo is trimmed and joined with a blank", "  MEMO  ", 33, "MEMO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        fresh();
        form->ctl.Memo1.setText(c.memo);
        imprime(impressao_certificado_sanitario_vesmar, {pedido(1, 3)});
        // This reads the text itself, which the page summaries show only as labels such as A1.
        EXPECT_EQ(textAt(1, c.linha, 8), c.fatia);
    }
}

TEST_F(FlowTest, VesmarCarvelWorkedExamples)
{
    const QString obs200 = semBrancos(200);
    struct Case {
        const char* nome;
        Ordem ordem;
        QStringList paginas;
    };
    // Unlike Vesmar, this layout leaves the observation out of the middle pages. Forty items with
    // two observation lines split into 16 + 18 + 6: page 2 uses all 18 lines for rows, and both
    // slices stand on the first page and again on the last.
    const std::vector<Case> cases = {
        {"3 items", {3}, {"page 1: rows 1-3 @16-18; fillers @19-33; " + sums(1, 3)}},
        {"16 items and two observation lines", {16, 1, obs200},
         {"page 1: rows 1-16 @16-31; A1-A2 @32-33; " + sums(1, 16)}},
        {"40 items", {40},
         {"page 1: rows 1-18 @16-33; " + sums(1, 18), "page 2: rows 19-36 @16-33; " + sums(19, 36),
          "page 3: rows 37-40 @16-19; fillers @20-33; " + sums(37, 40)}},
        {"40 items and two observation lines", {40, 1, obs200},
         {"page 1: rows 1-16 @16-31; A1-A2 @32-33; " + sums(1, 16), "page 2: rows 17-34 @16-33; " + sums(17, 34),
          "page 3: rows 35-40 @16-21; fillers @22-31; A1-A2 @32-33; " + sums(35, 40)}},
        // The other variant prints at the same positions.
        {"40 items of other products", {40, 0, obs200},
         {"page 1: rows 1-16 @16-31; A1-A2 @32-33; " + sums(1, 16), "page 2: rows 17-34 @16-33; " + sums(17, 34),
          "page 3: rows 35-40 @16-21; fillers @22-31; A1-A2 @32-33; " + sums(35, 40)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        fresh();
        // The legend names the observation even for orders that have none; the expected pages then
        // simply contain no A.
        EXPECT_EQ(run({c.nome, ImpressaoCertificadoSanitarioVesmarCarvel, {c.ordem}, {}}, {obs200}), c.paginas);
    }
}

TEST_F(FlowTest, VesmarTolvaneTwelveLinesAPage)
{
    struct Case {
        const char* nome;
        Ordem ordem;
        QString memo;
        QStringList paginas;
    };
    // The limit is 12 lines (17-28) for rows and observation together: the thirteenth item opens a
    // new page, and 11 items plus one observation line fill a page exactly.
    const std::vector<Case> cases = {
        {"13 items start a second page", {13}, {},
         {"page 1: rows 1-12 @17-28; " + sums(1, 12), "page 2: row 13 @17; fillers @18-28; " + sums(13, 13)}},
        {"12 - K items and the observation", {11, 0}, curta, {"page 1: rows 1-11 @17-27; A1 @28; " + sums(1, 11)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        fresh();
        EXPECT_EQ(run({c.nome, impressao_certificado_sanitario_vesmar_tolvane, {c.ordem}, c.memo}, {curta}),
                  c.paginas);
    }
}

// The first order has no observation and the second has one, read again from the last row: around R rows
// (R - 1, R, R + 1) the observation is printed in every case, also when the items fill the page exactly.
TEST_F(FlowTest, ObservationOfTheLastOrderAroundAFullPage)
{
    struct Case {
        const char* nome;
        void (*layout)(TF_CertificadoInspecao*);
        QVariant comestivel;
        int itens;  // the first order's items; the second order has 3
        QStringList paginas;
    };
    // The first order has R - 4, R - 3 or R - 2 items, so that the second order's three bring the
    // total to R - 1, R or R + 1. With R = 18 and 15 + 3 rows the page is full, as the first row
    // gave no reason to reserve a line, and the observation gets a page of fillers with A1 on its
    // last line. With one row more, that row shares the second page with it. R is 14 for Vesmar's
    // other variant and 12 for Vesmar-Tolvane.
    const std::vector<Case> cases = {
        {"Vesmar edible, R - 1", impressao_certificado_sanitario_vesmar, 1, 14,
         {"page 1: rows 1-17 @16-32; A1 @33; " + sums(1, 17)}},
        {"Vesmar edible, R", impressao_certificado_sanitario_vesmar, 1, 15,
         {"page 1: rows 1-18 @16-33; " + sums(1, 18), "page 2: fillers @16-32; A1 @33; " + sums()}},
        {"Vesmar edible, R + 1", impressao_certificado_sanitario_vesmar, 1, 16,
         {"page 1: rows 1-18 @16-33; " + sums(1, 18), "page 2: row 19 @16; fillers @17-32; A1 @33; " + sums(19, 19)}},
        {"Vesmar other, R - 1", impressao_certificado_sanitario_vesmar, 0, 10,
         {"page 1: rows 1-13 @19-31; A1 @32; " + sums(1, 13)}},
        {"Vesmar other, R", impressao_certificado_sanitario_vesmar, 0, 11,
         {"page 1: rows 1-14 @19-32; " + sums(1, 14), "page 2: fillers @19-31; A1 @32; " + sums()}},
        {"Vesmar other, R + 1", impressao_certificado_sanitario_vesmar, 0, 12,
         {"page 1: rows 1-14 @19-32; " + sums(1, 14), "page 2: row 15 @19; fillers @20-31; A1 @32; " + sums(15, 15)}},
        {"Vesmar-Tolvane, R - 1", impressao_certificado_sanitario_vesmar_tolvane, 1, 8,
         {"page 1: rows 1-11 @17-27; A1 @28; " + sums(1, 11)}},
        {"Vesmar-Tolvane, R", impressao_certificado_sanitario_vesmar_tolvane, 1, 9,
         {"page 1: rows 1-12 @17-28; " + sums(1, 12), "page 2: fillers @17-27; A1 @28; " + sums()}},
        {"Vesmar-Tolvane, R + 1", impressao_certificado_sanitario_vesmar_tolvane, 0, 10,
         {"page 1: rows 1-12 @17-28; " + sums(1, 12), "page 2: row 13 @17; fillers @18-27; A1 @28; " + sums(13, 13)}},
        {"VesmarCarvel, R - 1", ImpressaoCertificadoSanitarioVesmarCarvel, 1, 14,
         {"page 1: rows 1-17 @16-32; A1 @33; " + sums(1, 17)}},
        {"VesmarCarvel, R", ImpressaoCertificadoSanitarioVesmarCarvel, 0, 15,
         {"page 1: rows 1-18 @16-33; " + sums(1, 18), "page 2: fillers @16-32; A1 @33; " + sums()}},
        {"VesmarCarvel, R + 1", ImpressaoCertificadoSanitarioVesmarCarvel, 1, 16,
         {"page 1: rows 1-18 @16-33; " + sums(1, 18), "page 2: row 19 @16; fillers @17-32; A1 @33; " + sums(19, 19)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        fresh();
        // The memo is empty, so the observation can come only from the second order, and a layout
        // that looked at the first row alone would print none.
        EXPECT_EQ(run({c.nome, c.layout, {{c.itens, c.comestivel}, {3, c.comestivel, curta}}, {}}, {curta}), c.paginas);
    }
}
