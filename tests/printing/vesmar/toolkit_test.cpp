// The layout toolkit's text rules and frame rows, without a database.
#include "printing/LayoutToolkit.h"
#include "printing/TwoBranchLayout.h"

#include "platform/db/Database.h"
#include "support/PrintFixture.h"

#include <gtest/gtest.h>

using namespace zorla;

TEST(LayoutToolkit, TextRules)
{
    // The layouts' trim takes control characters too; RetiraEspacos (used by AlinhaDireita) takes blanks only.
    EXPECT_EQ(layout::Trim(QStringLiteral("\t A B \r\n")), QStringLiteral("A B"));
    EXPECT_EQ(layout::Trim(QStringLiteral(" \x01 ")), QString());
    // Widths count characters, not bytes.
    EXPECT_EQ(layout::Cidade(QStringLiteral("SÃO PAULO - SP"), 24), QString(10, ' ') + QStringLiteral("SÃO PAULO - SP"));
    EXPECT_EQ(layout::Cidade(QStringLiteral(" CUIABA "), 10), QStringLiteral("  CUIABA"));
    EXPECT_EQ(layout::Peso(1234.5), QStringLiteral("      1.234,500"));
    EXPECT_EQ(layout::Quantidade(1234.5), QStringLiteral("  1.234,50"));
    EXPECT_EQ(layout::Peso(0), QStringLiteral("          0,000"));
    const QDateTime d(QDate(2025, 3, 7), QTime(14, 30));
    EXPECT_EQ(layout::Dia(d), QStringLiteral("07"));
    EXPECT_EQ(layout::Mes(d), QStringLiteral("Março"));
    EXPECT_EQ(layout::AnoDe(d), QStringLiteral("2025"));
    EXPECT_EQ(layout::AnoDe(d, layout::Ano::Dois), QStringLiteral("25"));
}

// The transport text of the per-invoice reports fits its field by losing the end of the equipment's name,
// never the plate.
TEST(LayoutToolkit, TransportTextKeepsThePlateWhole)
{
    const struct {
        const char* nome;
        QString texto;
        int largura;
        QString esperado;
    } casos[] = {
        {"fits: as it is", "TRUCK PLACA: ABC1D23", 20, "TRUCK PLACA: ABC1D23"},
        {"too long: the name is cut, the plate whole", "CARRETA FRIGORÍFICA TRÊS EIXOS PLACA: ABC1D23XYZ", 30,
         "CARRETA FRIG PLACA: ABC1D23XYZ"},
        {"a cut at a blank leaves no blank before the plate", "CARRETA FRIGORÍFICA TRÊS PLACA: ABC1D23XYZ", 38,
         "CARRETA FRIGORÍFICA PLACA: ABC1D23XYZ"},
        {"no plate part: left to the page printer", "CARRETA FRIGORÍFICA TRÊS EIXOS", 10, "CARRETA FRIGORÍFICA TRÊS EIXOS"},
        {"the plate part alone is wider: as it is", "CARRETA PLACA: ABC1D23XYZ", 12, "CARRETA PLACA: ABC1D23XYZ"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString cabe = layout::MeioTransporte(c.texto, c.largura);
        EXPECT_EQ(cabe, c.esperado);
    }
}

TEST(LayoutToolkit, ReservedObservationLines)
{
    const std::vector<std::pair<int, int>> cases = {{0, 0},   {1, 1},   {120, 1}, {121, 2}, {240, 2},
                                                    {241, 3}, {960, 8}, {961, 8}, {1500, 8}};
    for (const auto& [n, b] : cases)
        EXPECT_EQ(twobranch::linhasReservadas(n, 120), b) << n;
}

// A row's column follows the occasion and the footer branch; the shift is added to every column.
TEST(LayoutToolkit, FrameColumnsByOccasionAndBranch)
{
    using layout::ColumnAt;
    using layout::FrameOccasion;
    const std::vector<layout::FrameRow> rows = {
        {10, 20, layout::ImpF64, [](const layout::FrameContext&) -> std::optional<QString> { return "A"; },
         {ColumnAt{FrameOccasion::LastFrame, true, 18}, ColumnAt{FrameOccasion::LastFrame, std::nullopt, 19}}},
        {11, 5, layout::ImpF16, [](const layout::FrameContext&) -> std::optional<QString> { return std::nullopt; }},
    };
    EXPECT_TRUE(rows[0].dependsOnBranch());
    EXPECT_FALSE(rows[1].dependsOnBranch());
    struct Case {
        FrameOccasion occasion;
        int imprimeDados;
        int column;
    };
    for (const Case& c : {Case{FrameOccasion::ItemPageEnd, 1, 22}, Case{FrameOccasion::CompletionPageEnd, 1, 22},
                          Case{FrameOccasion::LastFrame, 1, 20}, Case{FrameOccasion::LastFrame, 0, 21}}) {
        textprint::TextPagePrinter printer;
        printer.setTamanhoQteColunas(80);
        printer.open();
        db::Database db;  // never connected: the rows read nothing of the form
        test::FakeCertificadoInspecao form(db);
        const layout::FrameContext ctx{form, c.occasion, c.imprimeDados};
        layout::printFrame(printer, rows, ctx, 2);
        ASSERT_EQ(printer.pages()[0].records.size(), 1u);
        EXPECT_EQ(printer.pages()[0].records[0].column, c.column);
        EXPECT_EQ(printer.pages()[0].records[0].flags, 64);
    }
}
