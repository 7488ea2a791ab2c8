// A field's text stops where the next field on its line begins: the page printer cuts the text on the left
// where its ink would meet the other's, whichever came first, logs what it left out, and leaves alone the
// texts that start at one column (a label and a text over it) or never meet.
#include "platform/textprint/TextGrid.h"
#include "platform/textprint/TextPagePrinter.h"

#include <gtest/gtest.h>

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
};

struct Case {
    const char* name;
    std::vector<Write> writes;
    QStringList texts;  // the recorded texts, in order
    int cuts;           // log lines
};

}  // namespace

TEST(NextField, TheTextOnTheLeftStopsWhereTheOtherBegins)
{
    const Case cases[] = {
        {"a long description then the weight", {{20, 8, QString(80, u'D')}, {20, 73, "     126,000"}},
         {QString(65, u'D'), "     126,000"}, 1},
        {"the weight first, then the description", {{20, 73, "     126,000"}, {20, 8, QString(80, u'D')}},
         {"     126,000", QString(65, u'D')}, 1},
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
        {"a city before the day: one blank between them", {{36, 48, "ERICO VERISSIMO DO ALTO PARAISO DE GOIAS"},
                                                          {36, 84, "06"}},
         {"ERICO VERISSIMO DO ALTO PARAISO DE", "06"}, 1},
        {"a city cut at a blank keeps no trailing blank", {{36, 48, "ERICO VERISSIMO DO ALTO PARAISO"},
                                                          {36, 68, "06"}},
         {"ERICO VERISSIMO DO", "06"}, 1},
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
        printer.setTamanhoQteColunas(136);
        printer.open();
        for (const Write& w : c.writes)
            EXPECT_TRUE(printer.ImpF(w.line, w.column, w.text, 64));
        QStringList texts;
        for (const TextRecord& r : printer.pages()[0].records)
            texts << r.text;
        EXPECT_EQ(texts, c.texts);
        EXPECT_EQ(logLines().size(), c.cuts) << logLines().join(u'\n').toStdString();
    }
    qInstallMessageHandler(previous);
    // The log names the page, line and column, where the text stops and what it left out.
    logLines().clear();
    TextPagePrinter printer;
    printer.setTamanhoQteColunas(136);
    printer.open();
    printer.NovaPagina();
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) { logLines().append(message); });
    printer.ImpF(24, 119, QStringLiteral("-18 GRAUS"), 64);
    printer.ImpF(24, 125, QStringLiteral("CONTINUA..."), 64);
    qInstallMessageHandler(previous);
    ASSERT_EQ(logLines().size(), 1);
    EXPECT_EQ(logLines()[0], QStringLiteral("page 2, line 24, column 119: \"-18 GRAUS\" stops at column 123, where "
                                            "\"CONTINUA...\" begins; left out: \"RAUS\""));
}

// A marker written to read apart ("CONTINUA...") cuts back a text that ends on the cell right before it; a
// plain write leaves two such texts as they are, and a text with a blank between is never touched.
TEST(NextField, AMarkerReadsApartFromTheTextBeforeIt)
{
    struct Apart {
        const char* name;
        QString left;
        bool apart;
        QString kept;
    };
    const Apart cases[] = {
        {"a kind of five letters ends right before the marker", "CAIXA", true, "CAIX"},
        {"a plain write leaves them as they are", "CAIXA", false, "CAIXA"},
        {"a blank between: nothing to cut", "CAIX", true, "CAIX"},
    };
    for (const Apart& c : cases) {
        SCOPED_TRACE(c.name);
        TextPagePrinter printer;
        printer.setTamanhoQteColunas(150);
        printer.open();
        EXPECT_TRUE(printer.ImpF(36, 130, c.left, 64));
        EXPECT_TRUE(c.apart ? printer.ImpFApart(36, 135, "CONTINUA...", 64) : printer.ImpF(36, 135, "CONTINUA...", 64));
        ASSERT_EQ(printer.pages()[0].records.size(), 2u);
        EXPECT_EQ(printer.pages()[0].records[0].text, c.kept);
        EXPECT_EQ(printer.pages()[0].records[1].text, "CONTINUA...");
    }
}
