// The page printer: settings by ordinal, open state, refusals and their messages, page events, font flags.
#include "platform/textprint/FontFlags.h"
#include "platform/textprint/TextPagePrinter.h"
#include "platform/textprint/TextPrintError.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <optional>

using namespace zorla::textprint;

namespace {

// A 44-line, 136-column printer at 17 cpi whose error event and error box are both listened to.
class PrinterTest : public ::testing::Test {
protected:
    // Leaves the printer closed, so each test changes settings first and calls open() itself.
    // While OnError is set, a refusal's message lands in `events` and `boxes` stays empty; a test
    // that wants the other route clears the event or builds its own printer.
    void SetUp() override
    {
        printer.setTamanhoQteLinhas(44);
        printer.setTamanhoQteColunas(136);
        printer.setFonteTamanhoPadrao(Pitch::S17cpp);
        printer.setErrorBox([this](const QString& m) { boxes.append(m); });
        printer.OnError = [this](const QString& m) { events.append(m); };
    }

    // `page` counts from zero while NovaPagina's result counts from one: the page it returned as 2
    // is records(1).
    const std::vector<TextRecord>& records(int page = 0) const { return printer.pages().at(page).records; }

    TextPagePrinter printer;
    QStringList events;
    QStringList boxes;
};

}  // namespace

TEST_F(PrinterTest, SettingsBySettingOrdinal)
{
    // The setters take either the enumeration or its ordinal; the ordinal goes in here and the
    // typed getter tells which value it became.
    const std::pair<int, LineSpacing> spacings[] = {{0, LineSpacing::Seis}, {1, LineSpacing::Oito}};
    for (auto [ordinal, spacing] : spacings) {
        printer.setTamanhoQteLPP(ordinal);
        EXPECT_EQ(printer.TamanhoQteLPP(), spacing) << ordinal;
    }
    const std::pair<int, Pitch> pitches[] = {
        {0, Pitch::S10cpp}, {1, Pitch::S12cpp}, {2, Pitch::S15cpp}, {3, Pitch::S17cpp}, {4, Pitch::S20cpp}};
    for (auto [ordinal, pitch] : pitches) {
        printer.setFonteTamanhoPadrao(ordinal);
        EXPECT_EQ(printer.FonteTamanhoPadrao(), pitch) << ordinal;
    }
    EXPECT_EQ(linesPerInch(LineSpacing::Oito), 8);
    EXPECT_EQ(charactersPerInch(Pitch::S17cpp), 17);
    EXPECT_EQ(charactersPerInch(Pitch::S20cpp), 20);
}

TEST_F(PrinterTest, OrdinalOutsideTheEnumerationIsRejectedAndChangesNothing)
{
    printer.setTamanhoQteLPP(LineSpacing::Oito);
    printer.setFonteTamanhoPadrao(Pitch::S12cpp);
    // One below and one above each range: spacings run 0 to 1, pitches 0 to 4.
    for (int bad : {-1, 2})
        EXPECT_THROW(printer.setTamanhoQteLPP(bad), TextPrintError) << bad;
    for (int bad : {-1, 5})
        EXPECT_THROW(printer.setFonteTamanhoPadrao(bad), TextPrintError) << bad;
    // Read only after all four throws, so a setter that stored the value before checking it would
    // show up here.
    EXPECT_EQ(printer.TamanhoQteLPP(), LineSpacing::Oito);
    EXPECT_EQ(printer.FonteTamanhoPadrao(), Pitch::S12cpp);
}

TEST_F(PrinterTest, PositionsAreAcceptedUpTo999LinesAndTheColumnCount)
{
    struct Case {
        int line, column;
        bool accepted;
    };
    const Case cases[] = {
        {1, 1, true},   {45, 1, true},  // lines are not held to the 44 lines per page
        {999, 136, true}, {0, 5, false},   {5, 0, false}, {1000, 1, false},
        {5, 137, false}, {-3, 2, false},
    };
    // Opened once for the whole table, so accepted texts pile up on the first page; that is why
    // each case compares the record count with the one taken just before its call.
    printer.open();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.line << "," << c.column);
        // Without clearing, the message of an earlier refused case would still be in the list
        // compared below.
        events.clear();
        const auto before = records().size();
        EXPECT_EQ(printer.ImpF(c.line, c.column, QStringLiteral("X"), 64), c.accepted);
        EXPECT_EQ(records().size(), before + (c.accepted ? 1 : 0));
        if (c.accepted)
            EXPECT_TRUE(events.isEmpty());
        else
            EXPECT_EQ(events, QStringList{QStringLiteral("Erro #09 - (POSIÇÃO INVÁLIDA) Linha %1, Coluna %2")
                                              .arg(c.line)
                                              .arg(c.column)});
    }
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(PrinterTest, ColumnsStopAt999WhateverTheColumnCount)
{
    // A column count above 999 does not widen the limit: column 1000 is within 1200 and is refused
    // all the same.
    printer.setTamanhoQteColunas(1200);
    printer.open();
    EXPECT_TRUE(printer.ImpF(1, 999, QStringLiteral("X"), 64));
    EXPECT_FALSE(printer.ImpF(1, 1000, QStringLiteral("X"), 64));
    EXPECT_EQ(events, QStringList{QStringLiteral("Erro #09 - (POSIÇÃO INVÁLIDA) Linha 1, Coluna 1000")});
}

TEST_F(PrinterTest, ARefusedTextIsMissingAndTheNextOneLands)
{
    printer.open();
    // Column 140 is past the 136 columns. The refusal drops this text only; the printer stays open
    // and the next call records normally.
    EXPECT_FALSE(printer.ImpF(10, 140, QStringLiteral("PLACA"), 64));
    EXPECT_TRUE(printer.ImpF(10, 120, QStringLiteral("SELO"), 64));
    ASSERT_EQ(records().size(), 1u);
    EXPECT_EQ(records()[0].text, QStringLiteral("SELO"));
}

TEST_F(PrinterTest, OutsidePositionsGoNowhereWithoutAnErrorEvent)
{
    // With no event set, a refused position reports nothing at all, unlike a printer that is not
    // open, which falls back to the error box.
    printer.OnError = nullptr;
    printer.open();
    EXPECT_FALSE(printer.ImpF(5, 137, QStringLiteral("X"), 64));
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(PrinterTest, EmptyTextIsAcceptedAndRecordsNothingButItsPositionIsStillChecked)
{
    printer.open();
    // Success here means "nothing to refuse", not "something recorded": both calls return true and
    // leave the page empty.
    EXPECT_TRUE(printer.ImpF(3, 3, QString(), 64));
    EXPECT_TRUE(printer.Imp(3, 3, QString()));
    EXPECT_TRUE(records().empty());
    EXPECT_TRUE(events.isEmpty());
    // The position is checked before the text is looked at, so an empty text at column 137 still
    // fails and raises its one event.
    EXPECT_FALSE(printer.ImpF(3, 137, QString(), 64));
    EXPECT_EQ(events.size(), 1);
}

TEST_F(PrinterTest, NotOpenRefusesEveryOperation)
{
    // `result` is an int so that one table serves both kinds of call: a false from ImpF or Imp
    // becomes 0, and NovaPagina gives -1.
    struct Case {
        const char* name;
        std::function<int(TextPagePrinter&)> call;
        int result;
        QString message;
    };
    const QString impMessage = QStringLiteral("Erro #06 - (IMP/IMPF) Relatório não foi aberto...");
    const QString newPageMessage = QStringLiteral("Erro #04 - (NOVA PÁGINA) Relatório não foi aberto...");
    // The open state is checked ahead of everything else: position 0,0 yields message #06 rather
    // than the #09 of an invalid position, and an empty text is refused instead of accepted.
    const Case cases[] = {
        {"ImpF", [](TextPagePrinter& p) { return int(p.ImpF(1, 1, QStringLiteral("X"), 64)); }, 0, impMessage},
        {"ImpF empty", [](TextPagePrinter& p) { return int(p.ImpF(1, 1, QString(), 64)); }, 0, impMessage},
        {"ImpF outside", [](TextPagePrinter& p) { return int(p.ImpF(0, 0, QStringLiteral("X"), 64)); }, 0, impMessage},
        {"Imp", [](TextPagePrinter& p) { return int(p.Imp(1, 1, QStringLiteral("X"))); }, 0, impMessage},
        {"NovaPagina", [](TextPagePrinter& p) { return p.NovaPagina(); }, -1, newPageMessage},
    };
    for (bool withEvent : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (withEvent ? " with event" : " without event"));
            // A new printer for each case, never opened, which also makes the page count of 0
            // below meaningful.
            TextPagePrinter fresh;
            QStringList heard, shown;
            fresh.setErrorBox([&](const QString& m) { shown.append(m); });
            if (withEvent)
                fresh.OnError = [&](const QString& m) { heard.append(m); };
            EXPECT_EQ(c.call(fresh), c.result);
            // The message goes to exactly one place: to the event when one is set, otherwise to
            // the box, and the other list must stay empty.
            EXPECT_EQ(withEvent ? heard : shown, QStringList{c.message});
            EXPECT_TRUE((withEvent ? shown : heard).isEmpty());
            EXPECT_EQ(fresh.pageCount(), 0);
        }
    }
}

TEST_F(PrinterTest, ClosedPrinterRefusesButKeepsItsPages)
{
    printer.open();
    printer.ImpF(1, 1, QStringLiteral("A"), 64);
    printer.NovaPagina();
    printer.close();
    EXPECT_FALSE(printer.isOpen());
    EXPECT_FALSE(printer.ImpF(1, 1, QStringLiteral("B"), 64));
    EXPECT_EQ(printer.NovaPagina(), -1);
    // Closing keeps both pages and the record "A"; the refused calls add neither a text nor a
    // page, only one event each.
    EXPECT_EQ(printer.pageCount(), 2);
    EXPECT_EQ(records(0).size(), 1u);
    EXPECT_EQ(events.size(), 2);

    printer.open();  // a new document
    EXPECT_EQ(printer.pageCount(), 1);
    EXPECT_TRUE(records(0).empty());
}

TEST_F(PrinterTest, NotOpenWithoutErrorEventShowsAnErrorBoxWithOk)
{
    TextPagePrinter fresh;  // the production error box
    std::optional<QString> shown;
    std::optional<QMessageBox::StandardButtons> buttons;
    // Queued before the call because the message box blocks inside ImpF: the timer fires from the
    // box's own event loop, reads the box and clicks Ok, and only then does ImpF return.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                // Both optionals stay empty if no box appears, so the comparisons at the end fail
                // instead of passing on default values.
                shown = box->text();
                buttons = box->standardButtons();
                box->button(QMessageBox::Ok)->click();
            }
        }
    });
    EXPECT_FALSE(fresh.ImpF(1, 1, QStringLiteral("X"), 64));
    EXPECT_EQ(shown, QStringLiteral("Erro #06 - (IMP/IMPF) Relatório não foi aberto..."));
    EXPECT_EQ(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

TEST_F(PrinterTest, NovaPaginaCallsItsEventsAroundTheNewPage)
{
    QStringList log;
    // Runs while the old page is still the last one: its argument equals the current page count, 1
    // on the first call.
    printer.OnBeforeNewPage = [&](int count) {
        log.append(QStringLiteral("before %1 (pages %2)").arg(count).arg(printer.pageCount()));
    };
    // Runs once the page exists, with that page's number, so an ImpF made inside the event lands
    // on the new page.
    printer.OnNewPage = [&](int page) {
        log.append(QStringLiteral("new %1 (pages %2)").arg(page).arg(printer.pageCount()));
        printer.ImpF(1, 1, QStringLiteral("FOLHA %1").arg(page), 64);  // the host's page header
    };
    printer.open();
    printer.ImpF(5, 5, QStringLiteral("ITEM"), 64);
    EXPECT_EQ(printer.NovaPagina(), 2);
    EXPECT_EQ(printer.NovaPagina(), 3);
    EXPECT_EQ(log, (QStringList{QStringLiteral("before 1 (pages 1)"), QStringLiteral("new 2 (pages 2)"),
                                QStringLiteral("before 2 (pages 2)"), QStringLiteral("new 3 (pages 3)")}));
    ASSERT_EQ(printer.pageCount(), 3);
    // Just "ITEM": open() calls neither event, so the first page gets no header from OnNewPage,
    // and the log starts at "before 1".
    EXPECT_EQ(records(0).size(), 1u);
    ASSERT_EQ(records(1).size(), 1u);
    EXPECT_EQ(records(1)[0].text, QStringLiteral("FOLHA 2"));
    EXPECT_EQ(records(2)[0].text, QStringLiteral("FOLHA 3"));
}

TEST_F(PrinterTest, NovaPaginaWithoutEvents)
{
    // Both events are unset here; NovaPagina must skip them and still add the page.
    printer.open();
    EXPECT_EQ(printer.NovaPagina(), 2);
    EXPECT_EQ(printer.pageCount(), 2);
}

TEST_F(PrinterTest, FontFlagsChooseThePitchOrKeepTheDefault)
{
    struct Case {
        int defaultFlags;
        int flags;
        int recordedFlags;
        Pitch pitch;
    };
    // Default pitch S12cpp, so that "kept the default" is told apart from every flag's own pitch.
    const Case cases[] = {
        {0, 64, 64, Pitch::S17cpp},
        {0, 16, 16, Pitch::S10cpp},
        {0, 128, 128, Pitch::S20cpp},
        {0, 256, 256, Pitch::S15cpp},
        {0, 8, 8, Pitch::S12cpp},          // emphasis keeps the default pitch
        {0, 8 | 64, 8 | 64, Pitch::S17cpp},
        {0, 0, 0, Pitch::S12cpp},          // no flags: the default flags, which are none
        {16, 0, 16, Pitch::S10cpp},        // no flags: the default flags with their pitch
        {8, 0, 8, Pitch::S12cpp},
        {16, 64, 64, Pitch::S17cpp},       // given flags replace the default ones
    };
    printer.setFonteTamanhoPadrao(Pitch::S12cpp);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "default " << c.defaultFlags << ", flags " << c.flags);
        printer.setFonteEstiloPadrao(c.defaultFlags);
        // Each open() starts a new document, even with the previous one not closed, so every case
        // finds exactly its own two records.
        printer.open();
        ASSERT_TRUE(printer.ImpF(1, 1, QStringLiteral("X"), c.flags));
        // Imp takes no flags, so its record shows the default flags alone, next to the ImpF record
        // that may override them.
        ASSERT_TRUE(printer.Imp(2, 1, QStringLiteral("Y")));
        ASSERT_EQ(records().size(), 2u);
        EXPECT_EQ(records()[0].flags, c.recordedFlags);
        EXPECT_EQ(records()[0].pitch, c.pitch);
        EXPECT_EQ(records()[1].flags, c.defaultFlags);
        // Flags without a pitch of their own give no value and fall back to the default pitch:
        // default flags 16 expect S10cpp, while 8 or 0 expect S12cpp.
        EXPECT_EQ(records()[1].pitch, pitchOfFlags(c.defaultFlags).value_or(Pitch::S12cpp));
    }
}

TEST_F(PrinterTest, DefaultPitchAppliesToWhatIsPrintedAfterIt)
{
    // The flag 8 used below carries no pitch, so each record takes the default in force when it is
    // printed: "A" gets ordinal 0, S10cpp, and keeps it after the default moves to ordinal 3,
    // S17cpp.
    printer.setFonteTamanhoPadrao(0);
    printer.open();
    printer.ImpF(1, 1, QStringLiteral("A"), 8);
    printer.setFonteTamanhoPadrao(3);
    printer.ImpF(2, 1, QStringLiteral("B"), 8);
    EXPECT_EQ(records()[0].pitch, Pitch::S10cpp);
    EXPECT_EQ(records()[1].pitch, Pitch::S17cpp);
}

TEST_F(PrinterTest, RecordsKeepTextPositionAndColourInOrder)
{
    printer.open();
    // The trailing blanks must survive, and the second text at the same line and column is added
    // after this one, not in its place.
    printer.ImpF(7, 3, QStringLiteral("AÇÃO  "), 64);
    printer.ImpF(7, 3, QStringLiteral("B"), 16, QColor(Qt::red));
    // Whole records are compared, so order counts too; a text printed without a colour holds a
    // default-constructed QColor.
    EXPECT_EQ(records(), (std::vector<TextRecord>{
                             {7, 3, QStringLiteral("AÇÃO  "), 64, Pitch::S17cpp, QColor()},
                             {7, 3, QStringLiteral("B"), 16, Pitch::S10cpp, QColor(Qt::red)},
                         }));
}
