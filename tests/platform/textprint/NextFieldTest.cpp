// A field's text stops where the next field on its line begins: the page printer cuts the text on the left
// so that its ink ends before the other's field (its column, blank padding included) and one blank before
// the other's first ink, whichever came first, deciding where the ink lands (a narrower pitch holds more
// characters than its cells), logs once what prints and what it left out, and leaves alone the texts that
// start at one column (a label and a text over it) or never come near. A text built of two values keeps its
// second whole; a fixed text is never cut.
#include "platform/textprint/FontFlags.h"
#include "platform/textprint/TextGrid.h"
#include "platform/textprint/TextPagePrinter.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace zorla::textprint;

namespace {

QStringList& logLines()
{
    static QStringList l;
    return l;
}

struct Write {
    int line, column;
    QString text;
    int flags = fontflag::Pitch17;
    CutRule rule = {};
};

struct Case {
    const char* name;
    std::vector<Write> writes;
    QStringList texts;  // the recorded texts, in order
    int cuts;           // log lines
    Pitch grid = Pitch::S17cpp;
};

const QString Transporte = QStringLiteral("CARRETA FRIGORÍFICA TRÊS EIXOS COM SEMIRREBOQUE PLACA: ABC1D23");
constexpr int Placa = 15;  // " PLACA: ABC1D23"

}  // namespace

TEST(NextField, TheTextOnTheLeftStopsBeforeTheNextField)
{
    const Case cases[] = {
        {"a long description then the weight", {{20, 8, QString(80, u'D')}, {20, 73, "     126,000"}},
         {QString(65, u'D'), "     126,000"}, 1},
        {"the weight first, then the description", {{20, 73, "     126,000"}, {20, 8, QString(80, u'D')}},
         {"     126,000", QString(65, u'D')}, 1},
        {"a description that ends in the weight's blank padding stops before its field",
         {{20, 8, QString(68, u'D')}, {20, 73, "     126,000"}}, {QString(65, u'D'), "     126,000"}, 1},
        {"a description that ends right before the weight's field is whole",
         {{20, 8, QString(65, u'D')}, {20, 73, "     126,000"}}, {QString(65, u'D'), "     126,000"}, 0},
        {"two texts that merely touch: the left one ends one cell earlier",
         {{25, 6, "Temp.: -18 GRAUS"}, {25, 22, "5001"}}, {"Temp.: -18 GRAU", "5001"}, 1},
        {"the same, the right one written first", {{25, 22, "5001"}, {25, 6, "Temp.: -18 GRAUS"}},
         {"5001", "Temp.: -18 GRAU"}, 1},
        // A cut never ends inside a word holding a digit: part of a number reads as another.
        {"a weight of ten digits against the quantity: none of its digits", {{30, 68, "1.000.000.000,000"}, {30, 85, "12,00"}},
         {"12,00"}, 1},
        {"a value that does not fit: the fill mark across its room",
         {{30, 68, "1.000.000.000,000", fontflag::Pitch17, {.wholeStart = 17, .fill = true}}, {30, 85, "12,00"}},
         {QString(16, u'#'), "12,00"}, 1},
        {"a right-aligned value whose room ends in its padding: the fill mark, none of its digits",
         {{30, 68, "          1.234,500", fontflag::Pitch17, {.wholeStart = 19, .fill = true}}, {30, 80, "12,00"}},
         {QString(11, u'#'), "12,00"}, 1},
        {"the words before a number stay, the number goes whole", {{30, 10, "AVENIDA BRASIL 12345"}, {30, 29, "X"}},
         {"AVENIDA BRASIL", "X"}, 1},
        {"a plate standing in a text goes whole", {{30, 10, "CAMINHAO ABC1D23XYZ"}, {30, 25, "X"}}, {"CAMINHAO", "X"}, 1},
        {"a word of letters is cut as ever", {{30, 10, "CAMINHAO FRIGORIFICO"}, {30, 25, "X"}}, {"CAMINHAO FRIGO", "X"}, 1},
        {"a word too long to be a value is cut as text",
         {{30, 10, QStringLiteral("0123456789").repeated(5)}, {30, 40, "X"}}, {QStringLiteral("0123456789").repeated(3).left(29), "X"}, 1},
        {"a blank between them: nothing to cut", {{25, 6, "Temp.: -18 GRAU"}, {25, 22, "5001"}},
         {"Temp.: -18 GRAU", "5001"}, 0},
        {"a blank-padded value that leaves no ink on the next field", {{20, 8, "SHORT" + QString(80, u' ')},
                                                                       {20, 30, "NEXT"}},
         {"SHORT" + QString(80, u' '), "NEXT"}, 0},
        {"a label, then a text at its column", {{25, 4, "OBS:"}, {25, 4, "      TEXTO"}},
         {"OBS:", "      TEXTO"}, 0},
        {"two values at one column still print over one another", {{22, 92, "  12,00"}, {22, 92, " 153,00"}},
         {"  12,00", " 153,00"}, 0},
        {"other lines are left alone", {{20, 8, QString(80, u'D')}, {21, 73, "126,000"}},
         {QString(80, u'D'), "126,000"}, 0},
        {"cut to its blanks, a text leaves no record", {{20, 8, "          XYZ"}, {20, 12, "ABCDEFGHIJ"}},
         {"ABCDEFGHIJ"}, 1},
        {"the temperature before CONTINUA...: one blank between them", {{24, 119, "-18 GRAUS"},
                                                                        {24, 125, "CONTINUA..."}},
         {"-18 G", "CONTINUA..."}, 1},
        {"a city cut at a blank keeps no trailing blank", {{36, 48, "ERICO VERISSIMO DO ALTO PARAISO"},
                                                          {36, 68, "06"}},
         {"ERICO VERISSIMO DO", "06"}, 1},
        // On a 10 cpi form a 17 cpi description from column 9 holds (76 - 9) × 17 / 10 = 113 characters
        // before the weight's field at 76: 100 print whole, 120 lose 7.
        {"a narrower pitch keeps every character that fits on paper",
         {{11, 9, QString(100, u'D')}, {11, 76, "         10,500"}}, {QString(100, u'D'), "         10,500"}, 0,
         Pitch::S10cpp},
        {"a narrower pitch is cut where its ink would reach the field",
         {{11, 9, QString(120, u'D')}, {11, 76, "         10,500"}}, {QString(113, u'D'), "         10,500"}, 1,
         Pitch::S10cpp},
        {"a narrower pitch ends one of its own blanks before the next ink",
         {{11, 9, QString(120, u'D')}, {11, 76, "10,500"}}, {QString(112, u'D'), "10,500"}, 1, Pitch::S10cpp},
        // Two values in one text: the words of the equipment's name give way, the plate stays whole.
        {"the plate stays whole before the destination",
         {{29, 29, Transporte, fontflag::Pitch17, {.keepEnd = Placa}}, {29, 86, "SAO PAULO - SP"}},
         {"CARRETA FRIGORÍFICA TRÊS EIXOS COM PLACA: ABC1D23", "SAO PAULO - SP"}, 1},
        {"the name gives way down to nothing", {{29, 29, Transporte, fontflag::Pitch17, {.keepEnd = Placa}},
                                                {29, 45, "SAO PAULO - SP"}},
         {"PLACA: ABC1D23", "SAO PAULO - SP"}, 1},
        {"a room narrower than the plate cuts into it", {{29, 29, Transporte, fontflag::Pitch17, {.keepEnd = Placa}},
                                                         {29, 40, "SAO PAULO - SP"}},
         {"CARRETA FR", "SAO PAULO - SP"}, 1},
        // A room too short for the value at the end: none of it prints, whatever stands before it is short.
        {"a short first invoice: none of the last one's digits",
         {{24, 20, "1 a 500029", fontflag::Pitch17, {.keepEnd = 9, .joint = 1}}, {24, 26, "SERIE"}}, {"1", "SERIE"}, 1},
        {"a label and a plate: none of the plate", {{30, 30, "ROD: ABC1234", fontflag::Pitch17, {.keepEnd = 9, .joint = 2}},
                                                    {30, 37, "SAO PAULO"}},
         {"ROD", "SAO PAULO"}, 1},
        // A second value that prints whole or not at all: the SIF after a seal goes, the seal stays.
        {"the SIF after a seal goes whole",
         {{31, 100, "0012345/001234 / S.I.F 1234", fontflag::Pitch17, {.pieces = " / "}}, {31, 122, "NEXT"}},
         {"0012345/001234", "NEXT"}, 1},
        {"seals and a typed origin joined the same way: each whole or not at all",
         {{30, 86, "778899 / 778900 / SIF 1234 / SIF 4321", fontflag::Pitch17, {.pieces = " / "}}, {30, 118, "NEXT"}},
         {"778899 / 778900 / SIF 1234", "NEXT"}, 1},
        {"no seal: none of the SIF", {{31, 100, " / S.I.F 1234", fontflag::Pitch17, {.pieces = " / "}}, {31, 110, "NEXT"}},
         {"NEXT"}, 1},
        {"the seal whole with its SIF when they fit",
         {{31, 100, "0012345/001234 / S.I.F 1234", fontflag::Pitch17, {.pieces = " / "}}, {31, 128, "NEXT"}},
         {"0012345/001234 / S.I.F 1234", "NEXT"}, 0},
        // Degrees that print whole or not at all: their unit gives way first.
        {"degrees too long for their room leave nothing",
         {{24, 119, "-18,75 GRAUS", fontflag::Pitch17, {.wholeStart = 6}}, {24, 125, "CONTINUA..."}}, {"CONTINUA..."},
         1},
        {"degrees that fit print whole, their unit cut",
         {{24, 119, "-18 GRAUS", fontflag::Pitch17, {.wholeStart = 3}}, {24, 125, "CONTINUA..."}}, {"-18 G", "CONTINUA..."},
         1},
        // A fixed text is never cut by a neighbour: the one before it gives way.
        {"a kind of five letters before a fixed marker",
         {{36, 130, "CAIXA"}, {36, 135, "CONTINUA...", fontflag::Pitch17, {.fixed = true}}}, {"CAIX", "CONTINUA..."},
         1},
    };
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& message) {
            if (context.category && QByteArray(context.category) == "zorla.textprint")
                logLines().append(message);
        });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        logLines().clear();
        TextPagePrinter printer;
        printer.setTamanhoQteColunas(160);
        printer.setFonteTamanhoPadrao(c.grid);
        printer.open();
        for (const Write& w : c.writes)
            EXPECT_TRUE(printer.ImpF(w.line, w.column, w.text, w.flags, QColor(), w.rule));
        QStringList texts;
        for (const TextRecord& r : printer.pages()[0].records)
            texts << r.text;
        EXPECT_EQ(texts, c.texts);
        printer.close();
        EXPECT_EQ(logLines().size(), c.cuts) << logLines().join(u'\n').toStdString();
        // The text copy holds every character the paper holds (but where texts share a column).
        const QStringList rows = gridRows(printer.pages()[0], 66, 160, c.grid);
        const auto& records = printer.pages()[0].records;
        for (const TextRecord& r : records)
            if (std::count_if(records.begin(), records.end(),
                              [&](const TextRecord& o) { return o.line == r.line && o.column == r.column; }) == 1)
                EXPECT_TRUE(rows.at(r.line - 1).contains(r.text.trimmed())) << rows.at(r.line - 1).toStdString();
    }
    qInstallMessageHandler(previous);
}

// The log says the text once, when its page is finished: what prints, what is left out of the text the
// layout wrote, and why. A text the form's edge cut and a field written later cut again is one line, the
// plate it kept whole not among what is left out; a text of which nothing prints says so.
TEST(NextField, TheLogSaysTheTextOnceWithWhatWasLeftOut)
{
    logLines().clear();
    TextPagePrinter printer;
    printer.setTamanhoQteColunas(136);
    printer.setFonteTamanhoPadrao(Pitch::S17cpp);
    printer.open();
    printer.NovaPagina();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& message) { logLines().append(message); });
    printer.ImpF(24, 119, QStringLiteral("-18 GRAUS"), 64);
    printer.ImpF(24, 125, QStringLiteral("CONTINUA..."), 64);
    printer.ImpF(29, 29, Transporte, 64, QColor(), {.keepEnd = Placa});
    printer.ImpF(29, 86, QStringLiteral("SAO PAULO - SP"), 64);
    // Cut at the form's edge first, then by the field written after it.
    const QString longo = QStringLiteral("CARRETA FRIGORÍFICA TRÊS EIXOS COM SEMIRREBOQUE E UNIDADE DE REFRIGERAÇÃO "
                                         "AUTÔNOMA A DIESEL DE ALTA CAPACIDADE PLACA: ABC1D23");
    printer.ImpF(30, 29, longo, 64, QColor(), {.keepEnd = Placa});
    printer.ImpF(30, 86, QStringLiteral("SAO PAULO - SP"), 64);
    printer.ImpF(31, 114, QStringLiteral("-18 GRAUS CELSIUS ABAIXO DE ZERO"), 64);
    printer.ImpF(31, 125, QStringLiteral("CONTINUA..."), 64, QColor(), {.fixed = true});
    EXPECT_EQ(logLines(), QStringList{}) << "nothing is logged before the page is finished";
    printer.NovaPagina();
    printer.ImpF(5, 120, QStringLiteral("ULTIMA PAGINA CORTADA NA BORDA"), 64);
    // Nothing of a text prints: it leaves no record and is logged at once, named as written.
    printer.ImpF(6, 130, QStringLiteral("          1.234,500"), 64);
    printer.ImpF(7, 50, QStringLiteral("ABC"), 64);
    printer.ImpF(7, 51, QStringLiteral("X"), 64);
    printer.close();
    qInstallMessageHandler(previous);
    EXPECT_EQ(logLines(),
              (QStringList{
                  R"(page 2, line 24, column 119: "-18 G" prints, "RAUS" is left out: the next field, "CONTINUA...", begins at column 125)",
                  R"(page 2, line 29, column 29: "CARRETA FRIGORÍFICA TRÊS EIXOS COM PLACA: ABC1D23" prints, "SEMIRREBOQUE" is left out: the next field, "SAO PAULO - SP", begins at column 86)",
                  R"(page 2, line 30, column 29: "CARRETA FRIGORÍFICA TRÊS EIXOS COM PLACA: ABC1D23" prints, "SEMIRREBOQUE E UNIDADE DE REFRIGERAÇÃO AUTÔNOMA A DIESEL DE ALTA CAPACIDADE" is left out: the next field, "SAO PAULO - SP", begins at column 86)",
                  R"(page 2, line 31, column 114: "-18 GRAUS" prints, "CELSIUS ABAIXO DE ZERO" is left out: the next field, "CONTINUA...", begins at column 125)",
                  R"(page 3, line 6, column 130: nothing of "1.234,500" prints: the form ends at column 136)",
                  R"(page 3, line 7, column 50: nothing of "ABC" prints: the next field, "X", begins at column 51)",
                  R"(page 3, line 5, column 120: "ULTIMA PAGINA COR" prints, "TADA NA BORDA" is left out: the form ends at column 136)",
              }));
}

// A narrower pitch that keeps more characters than its cells: the text copy moves what follows it on its
// line, one blank after it, so that it holds every character of the paper in the paper's order; texts of one
// column move together, and a line without a narrower pitch keeps every column.
TEST(NextField, TheTextCopyMakesRoomForANarrowerPitch)
{
    TextPagePrinter printer;
    printer.setTamanhoQteColunas(136);
    printer.setFonteTamanhoPadrao(Pitch::S10cpp);
    printer.open();
    printer.ImpF(11, 9, QString(100, u'D'), 64);
    printer.ImpF(11, 76, QStringLiteral("         10,500"), 64);
    printer.ImpF(11, 97, QStringLiteral("      1,00"), 64);
    printer.ImpF(11, 110, QStringLiteral("CAIXA"), 64);
    printer.ImpF(11, 110, QStringLiteral("     PAPELAO"), 64);
    printer.ImpF(12, 9, QStringLiteral("CURTA"), 64);
    printer.ImpF(12, 76, QStringLiteral("         10,500"), 64);
    const QStringList rows = gridRows(printer.pages()[0], 66, 136, Pitch::S10cpp);
    EXPECT_EQ(rows.at(10), QString(8, u' ') + QString(100, u'D') + QStringLiteral(" 10,500") + QString(12, u' ')
                               + QStringLiteral("1,00   CAIXAPAPELAO"));
    EXPECT_EQ(rows.at(11), QString(8, u' ') + QStringLiteral("CURTA") + QString(62, u' ') + QStringLiteral("         10,500"));
}
