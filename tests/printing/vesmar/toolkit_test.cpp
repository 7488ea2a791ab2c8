// The layout toolkit's text rules and frame rows, without a database.
#include "printing/engine/LayoutToolkit.h"
#include "printing/layouts/twobranch/TwoBranchLayout.h"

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

// A text of two values whose second is the one to read keeps that one whole when the page printer cuts it
// before the next field of its line: the plate after the equipment's name, the SIF after the brand, the last
// invoice after the first; the words of the first value give way, and the joint with them when none is left.
TEST(LayoutToolkit, TwoValuesKeepTheSecondWhole)
{
    const struct {
        const char* nome;
        QString texto;
        layout::Separador separador;
        int largura;  // cells before the blank that precedes the next field
        QString esperado;
    } casos[] = {
        {"fits: as it is", "TRUCK PLACA: ABC1D23", layout::SeparadorPlaca, 20, "TRUCK PLACA: ABC1D23"},
        {"too long: the name is cut, the plate whole", "CARRETA FRIGORÍFICA TRÊS EIXOS PLACA: ABC1D23XYZ",
         layout::SeparadorPlaca, 30, "CARRETA PLACA: ABC1D23XYZ"},
        {"a cut at a blank leaves no blank before the plate", "CARRETA FRIGORÍFICA TRÊS PLACA: ABC1D23XYZ",
         layout::SeparadorPlaca, 38, "CARRETA FRIGORÍFICA PLACA: ABC1D23XYZ"},
        {"no plate part: cut at its end", "CARRETA FRIGORÍFICA TRÊS EIXOS", layout::SeparadorPlaca, 10, "CARRETA FR"},
        {"the brand gives way to the SIF", "MARCA DE CARNES ESPECIAIS DO CERRADO - S.I.F 1234", layout::SeparadorSif, 25,
         "MARCA DE - S.I.F 1234"},
        {"the first invoice gives way to the last", "123456789 a 123456999", layout::SeparadorNotas, 15,
         "a 123456999"},
        {"the word before the plate gives way, and the joint", "RODOVIARIO - ABC1D23XYZ", layout::SeparadorRotulo, 18,
         "ABC1D23XYZ"},
        {"the plates after ROD", "ROD: ABC1D23/XYZ9K87/KLM4B56", layout::SeparadorRod, 26, "ABC1D23/XYZ9K87/KLM4B56"},
        {"the brand's words that fit stay", "MARCA DE CARNES - S.I.F 1234", layout::SeparadorSif, 27,
         "MARCA DE - S.I.F 1234"},
        {"the brand goes, the SIF alone", "MARCAS - S.I.F 1234", layout::SeparadorSif, 12, "S.I.F 1234"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        textprint::TextPagePrinter printer;
        printer.setTamanhoQteColunas(136);
        printer.setFonteTamanhoPadrao(textprint::Pitch::S17cpp);
        printer.open();
        printer.ImpF(29, 29, c.texto, 64, QColor(), layout::CorteSeparado(c.texto, c.separador));
        printer.ImpF(29, 29 + c.largura + 1, QStringLiteral("DESTINO"), 64);
        EXPECT_EQ(printer.pages()[0].records.at(0).text, c.esperado);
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
