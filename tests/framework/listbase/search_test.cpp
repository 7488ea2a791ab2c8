// The search dialogs: the shared search's Open (one row returns at once, several stay, none, cancel, ROWID),
// its statement, hostile values, the older dialogs, the grid re-sort, and their life with the library.
#include "platform/PlatformText.h"
#include "ListFixture.h"

#include "framework/C_PesquisaGlobal.h"
#include "framework/C_PesquisaGlobal2.h"
#include "framework/C_PesquisaGlobal5.h"
#include "framework/C_PesquisaGlobalXE.h"
#include "framework/U_Erro.h"
#include "platform/db/DatasetModel.h"
#include "platform/db/DbError.h"
#include "platform/ui/DbGrid.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QScreen>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

using namespace zorla;

namespace {

// The column order matters: the field numbers passed to Open count from 1, so with this select a
// result field of 2 returns codigo and a default field of 1 starts the search on nome. It must
// stay on one line, because the statement test expects it as a single line of the wrapped SQL.
const QString kItens = QStringLiteral("select nome, codigo from lb_item");

}  // namespace

// Open blocks while its dialog is up, so the tests queue a handler with modal.enqueue first and
// then call Open. The handler receives the live dialog, works its controls and checks its query,
// and the test afterwards checks what Open returned. A handler that leaves the dialog neither
// confirmed nor cancelled makes Open return an invalid value.
class SearchTest : public ListTest {
protected:
    // Types the value, picks the case option, and searches, inside the dialog.
    static void busca(PesquisaGlobalBase& d, const QString& valor, QRadioButton* caso = nullptr)
    {
        // With no case option given, the one already checked stays, so a second search in the same
        // dialog repeats the first one's option.
        if (caso)
            caso->setChecked(true);
        d.Word_Search->setText(valor);
        // What Enter does depends on the control that has the focus: here it searches, in the
        // lists or the grid it would confirm the current row.
        d.Word_Search->setFocus();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        // sendEvent delivers the key before it returns, so the search, and any error dialog it
        // raises, is over when busca comes back. It does not take ownership of the event, which
        // may therefore live on the stack.
        QCoreApplication::sendEvent(d.Word_Search, &enter);
    }
};

// Each case is chosen to match exactly one row, the condition for the dialog to close by itself
// and hand back that row's codigo.
TEST_F(SearchTest, OneRowFoundReturnsAtOnce)
{
    struct Case {
        const char* what;
        // A position counted from 1 in the operator list: 1 Iniciado, 2 Finalizado, 3 Contendo, 4
        // equals. ComboBox2's own index is one lower.
        int defaultOperator;
        QString valor;
        int caso;  // 0 upper, 1 lower, 2 identical
        QVariant expected;
    };
    // The values also cover trimming and case folding. For example " nei " loses its spaces,
    // becomes NEI and is found inside O'NEIL, codigo 3, while "BETO" in lower case matches the end
    // of alfabeto, codigo 4.
    const Case cases[] = {
        {"Iniciado, upper", 1, QStringLiteral("bet"), 0, 2.0},
        {"Contendo, upper", 3, QStringLiteral(" nei "), 0, 3.0},
        {"Finalizado, lower", 2, QStringLiteral("BETO"), 1, 4.0},
        {"=, identical", 4, QStringLiteral("GAMA"), 2, 5.0},
        {"quote matched literally", 4, QStringLiteral("O'NEIL"), 2, 3.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        modal.enqueue([&](QDialog& d) {
            auto& p = dynamic_cast<TF_PesquisaGlobal5&>(d);
            EXPECT_TRUE(p.Panel1->isVisible());
            EXPECT_EQ(p.ComboBox1->currentText(), QStringLiteral("nome"));
            // The order must follow the numbering of Case::caso, which indexes this array.
            QRadioButton* caso[] = {p.RadioMaiuscula, p.RadioMinuscula, p.RadioIdentico};
            busca(p, c.valor, caso[c.caso]);
        });
        const QVariant v = F_PesquisaGlobal5->Open(kItens, 2, 1, c.defaultOperator, pgWordSearch);
        // An invalid result converts to 0, which is no case's codigo, so a dialog that did not
        // confirm fails here too.
        EXPECT_EQ(v.toDouble(), c.expected.toDouble());
        EXPECT_FALSE(F_PesquisaGlobal5->Query.active()) << "closed after the call";
    }
    EXPECT_TRUE(messages.log().isEmpty()) << messages.messages().join(u'\n').toStdString();
}

// Follows one dialog through three searches and a re-sort, comparing the SQL text at each stage.
// The caller's select stays untouched inside the outer SELECT, and the two marker comments show
// where the condition and the order go.
TEST_F(SearchTest, StatementWrapsTheCallersSelectAndBindsTheValue)
{
    modal.enqueue([&](QDialog& d) {
        auto& p = dynamic_cast<TF_PesquisaGlobal5&>(d);
        // No search has run yet, so the WHERE marker has nothing under it. The order comes from
        // Open's last argument, " codigo ", trimmed and quoted as an identifier.
        EXPECT_EQ(p.Query.sql().lines(), (QStringList{"SELECT * FROM (", kItens, ") PESQUISA", "/* Clausula WHERE */",
                                                      "/* Clausula ORDER BY */", "ORDER BY \"codigo\""}));
        EXPECT_EQ(orderedCodes(p.Query), (std::vector<int>{1, 2, 3, 4, 5}));
        p.Query.first();
        // The index counts from 0, so this is the operator that Open's third position selects.
        p.ComboBox2->setCurrentIndex(2);  // Contendo
        p.RadioMaiuscula->setChecked(true);
        p.Word_Search->setText(QStringLiteral("a"));
        EXPECT_NO_THROW(p.B_Localiza->click());
        // Only the column name enters the text, quoted and wrapped in Upper to suit the case
        // option. The typed value stays out of the SQL and travels as a parameter.
        EXPECT_EQ(p.Query.sql().lines(),
                  (QStringList{"SELECT * FROM (", kItens, ") PESQUISA", "/* Clausula WHERE */",
                               "WHERE Upper(\"nome\") LIKE :VALOR_PESQUISA", "/* Clausula ORDER BY */",
                               "ORDER BY \"codigo\""}));
        // The case option and the operator are both applied to the bound value: "a" becomes "A",
        // and Contendo puts a percent sign on each side.
        EXPECT_EQ(p.Query.paramByName(u"VALOR_PESQUISA").value().toString(), QStringLiteral("%A%"));
        EXPECT_EQ(p.Query.recNo(), 1);
        EXPECT_EQ(orderedCodes(p.Query), (std::vector<int>{1, 2, 4, 5})) << "several rows: the dialog stays open";
        EXPECT_TRUE(p.isVisible());

        // The title click sorts and keeps the condition; a new search replaces only the condition.
        p.DBGrid1TitleClick(p.DBGrid1->datasetModel()->columnOfField(u"nome"));
        // Upper case letters sort before lower case here, so GAMA (5) comes before alfabeto (4).
        EXPECT_EQ(orderedCodes(p.Query), (std::vector<int>{1, 2, 5, 4}));
        p.ComboBox1->setCurrentText(QStringLiteral("codigo"));
        p.ComboBox2->setCurrentIndex(6);  // >
        // With this option the column is compared as it is, without Upper or Lower, as the next
        // statement shows.
        p.RadioIdentico->setChecked(true);
        p.Word_Search->setText(QStringLiteral("3"));
        p.B_Localiza->click();
        // mid(3) skips the three lines that wrap the caller's select. The LIKE condition is gone
        // rather than joined with AND, while the order by nome set by the title click remains.
        EXPECT_EQ(p.Query.sql().lines().mid(3), (QStringList{"/* Clausula WHERE */", "WHERE \"codigo\" > :VALOR_PESQUISA",
                                                             "/* Clausula ORDER BY */", "ORDER BY \"nome\""}));
        // Codes above 3 are 4 and 5, and the order by nome puts 5 first.
        EXPECT_EQ(orderedCodes(p.Query), (std::vector<int>{5, 4}));

        // None found: the grid is empty and another search can follow.
        p.Word_Search->setText(QStringLiteral("99"));
        p.B_Localiza->click();
        EXPECT_TRUE(p.Query.isEmpty());
        EXPECT_TRUE(p.isVisible());
        p.B_Cancela->click();
    });
    EXPECT_FALSE(F_PesquisaGlobal5->Open(kItens, 2, 1, 1, pgWordSearch, QStringLiteral(" codigo ")).isValid())
        << "cancelled: null";
    EXPECT_TRUE(messages.log().isEmpty()) << messages.messages().join(u'\n').toStdString();
}

// Covers the ways out that need no search: cancel, confirming the current row, and confirming when
// there is no row.
TEST_F(SearchTest, CancelAndConfirmWithoutSearching)
{
    modal.enqueue([](QDialog& d) { dynamic_cast<TF_PesquisaGlobal5&>(d).Cancela1->trigger(); });
    EXPECT_FALSE(F_PesquisaGlobal5->Open(kItens, 2, 1, 1, pgWordSearch).isValid());

    modal.enqueue([](QDialog& d) {
        auto& p = dynamic_cast<TF_PesquisaGlobal5&>(d);
        EXPECT_FALSE(p.Panel1->isVisible()) << "pgSingle: no search bar";
        EXPECT_FALSE(p.Pesquisar1->isEnabled());
        EXPECT_EQ(p.Tag, 0);
        // The dialog opens on the first row; one step forward makes codigo 2 current, and that is
        // what OK returns.
        p.Query.next();
        p.OK1->trigger();
    });
    // pgSingle is given a select with its own order by, so that the second row is known to be
    // codigo 2.
    EXPECT_EQ(F_PesquisaGlobal5->Open(QStringLiteral("select nome, codigo from lb_item order by codigo"), 2, 1, 1, pgSingle)
                  .toDouble(),
              2.0);

    // OK on an empty result gives null, not a failure.
    modal.enqueue([](QDialog& d) { dynamic_cast<TF_PesquisaGlobal5&>(d).B_OK->click(); });
    // The condition 1 = 2 is never true, so the dialog opens with no current row to take a value
    // from.
    EXPECT_FALSE(F_PesquisaGlobal5->Open(QStringLiteral("select nome, codigo from lb_item where 1 = 2"), 2, 1, 1,
                                         pgWordSearch)
                     .isValid());
}

// The dialog object outlives each Open, so the text and the case option of one search are still
// there at the next opening.
TEST_F(SearchTest, TypedTextAndCaseOptionCarryOver)
{
    modal.enqueue([](QDialog& d) {
        auto& p = dynamic_cast<TF_PesquisaGlobal5&>(d);
        p.RadioMinuscula->setChecked(true);
        // Two rows start with "al" when compared in lower case, so the search does not confirm and
        // close the dialog.
        busca(p, QStringLiteral("al"));
        p.Word_Search->setFocus();
    });
    F_PesquisaGlobal5->Open(kItens, 2, 1, 1, pgWordSearch);
    // The carried text shows selected, and the grid shows what it finds (without confirming anything);
    // the first key typed replaces it.
    struct Case {
        QString carried;
        int rows;
    };
    const Case cases[] = {{QStringLiteral("al"), 2}, {QStringLiteral("gam"), 1}, {QStringLiteral("zzz"), 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.carried.toStdString());
        modal.enqueue([&](QDialog& d) {
            auto& p = dynamic_cast<TF_PesquisaGlobal5&>(d);
            EXPECT_TRUE(p.RadioMinuscula->isChecked());
            EXPECT_EQ(p.Word_Search->text(), c.carried);
            EXPECT_EQ(p.Word_Search->selectedText(), c.carried);
            EXPECT_TRUE(p.B_Localiza->isEnabled());
            // The opening itself runs the search for the carried text. With "gam" it finds one
            // row, yet the dialog must wait for the user, unlike a search started with Enter.
            EXPECT_EQ(p.Query.recordCount(), c.rows) << "the rows agree with the text";
            EXPECT_TRUE(p.isVisible()) << "one row found is not confirmed by the opening";
            // The text is selected, so one key replaces all of it. This also leaves "b" in the box
            // for the next opening, which is why the later cases set their own text first.
            QTest::keyClick(p.Word_Search, Qt::Key_B);
            EXPECT_EQ(p.Word_Search->text(), QStringLiteral("b"));
        });
        if (c.rows != 2)  // the first is the text the user searched for above
            F_PesquisaGlobal5->Word_Search->setText(c.carried);
        EXPECT_FALSE(F_PesquisaGlobal5->Open(kItens, 2, 1, 1, pgWordSearch).isValid());
    }
    // A carried text that the opening's column cannot be compared with leaves every row.
    modal.enqueue([](QDialog& d) {
        auto& p = dynamic_cast<TF_PesquisaGlobal5&>(d);
        // The carried text is now "b", and the opening below asks for codigo equal to it. As "b"
        // is no number, all five rows are shown, and the message check at the end proves that no
        // complaint was made.
        EXPECT_EQ(p.Query.recordCount(), 5);
    });
    F_PesquisaGlobal5->RadioIdentico->setChecked(true);
    // Default field 2 is codigo and operator 4 is equals. With RadioIdentico checked, the value
    // has to be compared as a number instead of as text.
    F_PesquisaGlobal5->Open(kItens, 2, 2, 4, pgWordSearch);
    // Empties the box so that no text is left to be carried into a later opening.
    F_PesquisaGlobal5->Word_Search->clear();
    EXPECT_TRUE(messages.log().isEmpty()) << messages.messages().join(u'\n').toStdString();
}

// The column list shows its long names whole and the grid's columns show their titles and values whole.
TEST_F(SearchTest, TheColumnListAndTheGridShowTheirTextsWhole)
{
    modal.enqueue([](QDialog& d) {
        auto& p = dynamic_cast<TF_PesquisaGlobal5&>(d);
        const QString nome = QStringLiteral("Razão Social do Fornecedor");
        EXPECT_EQ(p.ComboBox1->currentText(), nome);
        // The advance is the width of the text alone, so this is a lower bound: margins and the
        // arrow may add to it, but a narrower box would cut the name.
        EXPECT_GE(p.ComboBox1->width(), p.ComboBox1->fontMetrics().horizontalAdvance(nome));
        // The title and the cells can use different fonts, so each is measured with its own and
        // the column must be wide enough for both.
        EXPECT_GE(p.DBGrid1->columnWidth(0), p.DBGrid1->horizontalHeader()->fontMetrics().horizontalAdvance(nome));
        EXPECT_GE(p.DBGrid1->columnWidth(0), p.DBGrid1->fontMetrics().horizontalAdvance(QStringLiteral("alfabeto")));
    });
    F_PesquisaGlobal5->Open(QStringLiteral("select nome as \"Razão Social do Fornecedor\", codigo from lb_item"), 2, 1,
                            1, pgWordSearch);
}

// The caller numbers the fields of its select with ROWID included: 1 ROWID, 2 nome, 3 codigo. The
// column list drops ROWID, so the dialog has to translate the default field instead of using it as
// a list index.
TEST_F(SearchTest, RowidIsHiddenAndLeftOutButCounted)
{
    modal.enqueue([](QDialog& d) {
        auto& p = dynamic_cast<TF_PesquisaGlobal5&>(d);
        QStringList items;
        for (int i = 0; i < p.ComboBox1->count(); ++i)
            items << p.ComboBox1->itemText(i);
        EXPECT_EQ(items, (QStringList{"nome", "codigo"}));
        EXPECT_EQ(p.ComboBox1->currentText(), QStringLiteral("nome")) << "DefaultField 2 counts ROWID";
        EXPECT_EQ(p.ComboBox2->currentText(), QStringLiteral("Contendo"));
        const int rowid = p.DBGrid1->datasetModel()->columnOfField(u"ROWID");
        EXPECT_TRUE(p.DBGrid1->isColumnHidden(rowid));
        busca(p, QStringLiteral("gam"));
    });
    // Result field 1 is the hidden ROWID, which can still be returned. ctid is PostgreSQL's
    // physical row position, read as text and compared below with that of codigo 5.
    const QVariant v = F_PesquisaGlobal5->Open(
        QStringLiteral("select ctid::text \"ROWID\", nome, codigo from lb_item"), 1, 2, 3, pgWordSearch);
    EXPECT_EQ(v.toString().toStdString(), scalar("select ctid::text from lb_item where codigo = 5"));
}

// Since the value is bound, quotes, comment marks and placeholders are plain characters to match.
// No row contains these texts, so each search must succeed and find nothing.
TEST_F(SearchTest, HostileValuesOnlyChangeTheRowsFound)
{
    // Besides quotes and comments, the list has the search's own parameter name, a trailing
    // backslash (the default escape character of LIKE), dollar signs and the LIKE wildcards.
    const QString hostile[] = {QStringLiteral("x' OR '1'='1"), QStringLiteral("'; drop table lb_item; --"),
                               QStringLiteral("A' --"), QStringLiteral("A/*"), QStringLiteral(":VALOR_PESQUISA"),
                               QStringLiteral("E'\\' :x"), QStringLiteral("A\\"), QStringLiteral("$1 $$ %_")};
    for (const QString& v : hostile) {
        SCOPED_TRACE(v.toStdString());
        // Iniciado, Contendo and equals, so that values are tried both in LIKE patterns and in a
        // plain comparison.
        for (int op : {1, 3, 4}) {
            modal.enqueue([&](QDialog& d) {
                auto& p = dynamic_cast<TF_PesquisaGlobal5&>(d);
                busca(p, v, p.RadioIdentico);
                // An active but empty query tells "nothing found" apart from a statement that
                // failed.
                EXPECT_TRUE(p.Query.active());
                EXPECT_TRUE(p.Query.isEmpty()) << op;
            });
            EXPECT_FALSE(F_PesquisaGlobal5->Open(kItens, 2, 1, op, pgWordSearch).isValid());
        }
    }
    EXPECT_TRUE(messages.log().isEmpty()) << messages.messages().join(u'\n').toStdString();
    // The five rows are still there, so the drop table text was never run as a statement.
    EXPECT_EQ(scalar("select count(*) from lb_item"), "5");
}

TEST_F(SearchTest, UncomparableValueGoesToTheErrorDialogAndTheSearchStaysOpen)
{
    QString technical;
    modal.enqueue([&](QDialog& d) {
        auto& p = dynamic_cast<TF_PesquisaGlobal5&>(d);
        p.ComboBox1->setCurrentText(QStringLiteral("codigo"));
        p.ComboBox2->setCurrentText(QStringLiteral("="));
        // The error dialog opens inside the search, while busca is still running, so its handler
        // must be queued before the search starts.
        modal.enqueue([&](QDialog& e) { technical = dynamic_cast<TF_Erro&>(e).mensagemTecnica(); });
        busca(p, QStringLiteral("abc"), p.RadioIdentico);
        EXPECT_TRUE(p.isVisible());
        // Identical is still checked from the failed search. This one finds a single row, so it
        // closes the dialog and gives Open its 4, proving that the query works again after the
        // error.
        busca(p, QStringLiteral("4"));
    });
    EXPECT_EQ(F_PesquisaGlobal5->Open(kItens, 2, 1, 1, pgWordSearch).toDouble(), 4.0);
    EXPECT_TRUE(technical.contains(QStringLiteral("numeric"))) << technical.toStdString();
}

// A text holding NUL cannot reach the database whole: the search refuses it with an error naming its value,
// and stays open for the next search.
TEST_F(SearchTest, ValueHoldingNulIsRefusedAndTheSearchStaysOpen)
{
    QString technical;
    modal.enqueue([&](QDialog& d) {
        auto& p = dynamic_cast<TF_PesquisaGlobal5&>(d);
        p.ComboBox1->setCurrentText(QStringLiteral("codigo"));
        p.ComboBox2->setCurrentText(QStringLiteral("="));
        modal.enqueue([&](QDialog& e) { technical = dynamic_cast<TF_Erro&>(e).mensagemTecnica(); });
        // Cut at the NUL, this value would read "4" and quietly find codigo 4. The refusal is what
        // keeps a shortened value from returning a row the user did not ask for.
        busca(p, QStringLiteral("4") + QChar(u'\0') + QStringLiteral("1"), p.RadioIdentico);
        EXPECT_TRUE(p.isVisible());
        busca(p, QStringLiteral("4"));
    });
    EXPECT_EQ(F_PesquisaGlobal5->Open(kItens, 2, 1, 1, pgWordSearch).toDouble(), 4.0);
    EXPECT_TRUE(technical.contains(QStringLiteral("NUL"))) << technical.toStdString();
    // The message must point to the parameter as the cause, not just report a failure.
    EXPECT_TRUE(technical.contains(QStringLiteral("parâmetro"))) << technical.toStdString();
    EXPECT_EQ(scalar("select count(*) from lb_item"), "5");
}

TEST_F(SearchTest, SecondDialogSearchesButNeverConfirmsByItself)
{
    modal.enqueue([](QDialog& d) {
        auto& p = dynamic_cast<TF_PesquisaGlobal2&>(d);
        // This dialog's operator list starts with Contendo, so the default operator 1 passed below
        // means Contendo here, while in TF_PesquisaGlobal5 the same number means Iniciado.
        EXPECT_EQ(p.ComboBox2->itemText(0), QStringLiteral("Contendo"));
        EXPECT_EQ(p.ComboBox2->currentText(), QStringLiteral("Contendo"));
        busca(p, QStringLiteral("gam"));
        EXPECT_TRUE(p.isVisible()) << "one row, still open";
        EXPECT_EQ(orderedCodes(p.Query), std::vector<int>{5});
        // Even with one row found, the result has to be confirmed explicitly.
        p.B_OK->click();
    });
    EXPECT_EQ(F_PesquisaGlobal2->Open(kItens, 2, 1, 1, pgWordSearch).toDouble(), 5.0);
}

TEST_F(SearchTest, ClientDatasetTwinNeedsAConnectionOfItsOwn)
{
    try {
        // No handler is queued, because Open must throw instead of waiting in a dialog. The error
        // names the connection it looked for.
        F_PesquisaGlobalXE->Open(kItens, 2, 1, 1, pgWordSearch);
        FAIL() << "no connection";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), zorla::platformText(zorla::PlatformMsg::DatabaseNotFound).arg("XE_Connection"));
    }
}

// This dialog takes no arguments in Open: the caller fills in Query, its WordSearch parameter and
// ResultField beforehand, and the WordSearch flag decides whether the user may search.
TEST_F(SearchTest, OldestDialogUsesTheCallersQuery)
{
    auto& p = *F_PesquisaGlobal;
    p.Query.setSql(QStringLiteral("select codigo, nome from lb_item where upper(nome) like :WordSearch order by codigo"));
    p.Query.paramByName(u"WordSearch").setAsString(QStringLiteral("%E%"));
    p.ResultField = 2;

    p.WordSearch = false;
    modal.enqueue([](QDialog& d) {
        auto& f = dynamic_cast<TF_PesquisaGlobal&>(d);
        EXPECT_FALSE(f.Panel1->isVisible());
        EXPECT_FALSE(f.Pesquisar1->isEnabled());
        EXPECT_EQ(orderedCodes(f.Query), (std::vector<int>{2, 3, 4})) << "the parameter as the caller left it";
        // The statement orders by codigo, so the last of rows 2, 3 and 4 is alfabeto, whose two
        // columns are checked after the call.
        f.Query.last();
        f.B_OK->click();
    });
    EXPECT_EQ(p.Open().toString(), QStringLiteral("alfabeto"));
    // The other columns of the confirmed row can still be read after Open has returned; field 1 of
    // this select is codigo.
    EXPECT_EQ(p.GetResults(1).toDouble(), 4.0);

    p.WordSearch = true;
    modal.enqueue([](QDialog& d) {
        auto& f = dynamic_cast<TF_PesquisaGlobal&>(d);
        EXPECT_TRUE(f.Panel1->isVisible());
        // The parameter was last set to %E%, which matches three rows. Seeing all five shows that,
        // with the search bar on, the opening replaces the caller's value.
        EXPECT_EQ(orderedCodes(f.Query), (std::vector<int>{1, 2, 3, 4, 5}));
        f.RadioButton3->setChecked(true);
        f.Word_Search->setText(QStringLiteral(" ta' -- "));
        f.B_Pesquisa->click();
        EXPECT_TRUE(f.Query.isEmpty());
        // The spaces around the text are dropped and the rest is matched anywhere in nome, which
        // leaves codigo 2.
        f.Word_Search->setText(QStringLiteral(" ta "));
        f.B_Pesquisa->click();
        EXPECT_EQ(orderedCodes(f.Query), (std::vector<int>{2}));
        f.B_Cancela->click();
    });
    EXPECT_FALSE(p.Open().isValid());
    EXPECT_EQ(scalar("select count(*) from lb_item"), "5");
}

// OrdenaGridPorColuna rewrites the SQL of the query behind the grid. The first click on a column
// sorts ascending, the next on the same column descending, and another column starts again at
// ascending.
TEST_F(SearchTest, GridResortTogglesAndRecoversFromAFailure)
{
    db::Query q;
    q.setSql(QStringLiteral("select codigo, nome from lb_item WHERE codigo < :LIMITE"));
    q.paramByName(u"LIMITE").setAsInteger(5);
    db::DataSource ds(&q);
    ui::DbGrid grid;
    grid.setDataSource(&ds);
    q.open();
    const int nome = grid.datasetModel()->columnOfField(u"nome");
    const int codigo = grid.datasetModel()->columnOfField(u"codigo");

    OrdenaGridPorColuna(grid, nome);
    // The existing condition is kept and its keyword comes back in lower case. The parameter still
    // holds 5 after the rewrite, as the four rows below show.
    EXPECT_EQ(q.sql().text(),
              QStringLiteral("select codigo, nome from lb_item  where codigo < :LIMITE order by \"nome\" ASC /* ORDER ASC */\n"));
    EXPECT_EQ(orderedCodes(q), (std::vector<int>{1, 2, 3, 4}));
    OrdenaGridPorColuna(grid, nome);
    EXPECT_TRUE(q.sql().text().endsWith(QStringLiteral("order by \"nome\" DESC /* ORDER DESC */\n")));
    EXPECT_EQ(orderedCodes(q), (std::vector<int>{4, 3, 2, 1}));
    OrdenaGridPorColuna(grid, codigo);
    // The new order replaces the old one instead of being added to it.
    EXPECT_TRUE(q.sql().text().endsWith(QStringLiteral("where codigo < :LIMITE order by \"codigo\" ASC /* ORDER ASC */\n")));
    EXPECT_EQ(orderedCodes(q), (std::vector<int>{1, 2, 3, 4}));

    // A statement the split breaks: the message, the old statement back, and a silent stop.
    q.setSql(QStringLiteral("select codigo, nome from lb_item where codigo < :LIMITE\n"
                            "and codigo in (select codigo from lb_item order by nome limit 4)"));
    q.open();
    const QString old = q.sql().text();
    // SilentAbort stops the caller without a second report, since the user has already seen the
    // message checked next.
    EXPECT_THROW(OrdenaGridPorColuna(grid, codigo), SilentAbort);
    EXPECT_EQ(messages.messages(), QStringList{QStringLiteral("Erro no filtro!")});
    EXPECT_EQ(q.sql().text(), old);
    EXPECT_TRUE(q.active());
    // The restored query runs with its parameter intact. By nome, the first four are codes 1, 2, 5
    // and 3, and the limit below 5 removes the 5.
    EXPECT_EQ(codes(q), (std::vector<int>{1, 2, 3}));
}

// A failed re-sort normally puts up the filter message and a silent stop. A lost connection is no
// fault of the statement, so the original error must reach the caller and no message may appear.
TEST_F(SearchTest, GridResortWithTheConnectionLostRaisesItWithoutBlamingTheFilter)
{
    db::Query q;
    q.setSql(QStringLiteral("select codigo, nome from lb_item"));
    db::DataSource ds(&q);
    ui::DbGrid grid;
    grid.setDataSource(&ds);
    q.open();
    // The server ends the session.
    testDb->terminateSession(host.get());
    try {
        // The first use of the query after its session ended, so it is the re-sort itself that
        // meets the broken connection.
        OrdenaGridPorColuna(grid, grid.datasetModel()->columnOfField(u"nome"));
        ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
        EXPECT_TRUE(db::isConnectionLost(e)) << e.what();
    }
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.messages().join(u'\n').toStdString();
}

TEST_F(SearchTest, StartUpCreatesTheDialogsBeforeTheErrorDialogAndLibExitFreesThemInOrder)
{
    QWidget* owner = ui::LibraryApp::instance().ownerWindow();
    // The owner's child list holds more than these dialogs, so the loop picks out the expected
    // ones and keeps their relative order.
    const QObjectList children = owner->children();
    const QList<QObject*> expected{F_PesquisaGlobal, F_PesquisaGlobal2, F_PesquisaGlobal5, F_PesquisaGlobalXE, F_Erro};
    QList<QObject*> created;
    for (QObject* c : children)
        if (expected.contains(c))
            created << c;
    EXPECT_EQ(created, expected);

    QStringList freed;
    const QStringList names{"F_PesquisaGlobal", "F_PesquisaGlobal2", "F_PesquisaGlobal5", "F_PesquisaGlobalXE", "F_Erro"};
    // The names are paired with the objects by position and captured by value, because a dialog
    // being destroyed can no longer be identified through its global pointer. The connections must
    // exist before LibExit.
    for (int i = 0; i < expected.size(); ++i)
        QObject::connect(expected[i], &QObject::destroyed, [&freed, name = names[i]] { freed << name; });
    host::LibExit();
    EXPECT_EQ(freed, names);
    // The globals must be cleared as well as the objects freed, or later code could follow a
    // dangling pointer.
    EXPECT_EQ(F_PesquisaGlobal, nullptr);
    EXPECT_EQ(F_PesquisaGlobal2, nullptr);
    EXPECT_EQ(F_PesquisaGlobal5, nullptr);
    EXPECT_EQ(F_PesquisaGlobalXE, nullptr);
    EXPECT_EQ(F_Erro, nullptr);
}

// Dates and decimals searched as the grid shows them ("10/01/2024", "12,5"), whatever the session's date
// style; "&Idêntico" with a comparison reads the value as a Brazilian user types it.
TEST_F(SearchTest, DatesAndDecimalsAreSearchedAsTheGridShowsThem)
{
    const QString sql = QStringLiteral("select nome, codigo, data, preco from lb_item");
    struct Case {
        const char* coluna;
        const char* operador;
        const char* valor;
        int caso;  // 0 upper, 1 lower, 2 identical
        std::vector<int> expected;
    };
    // Upper and lower compare text in the grid's format, so "1234,5" has no thousands point.
    // Identical reads a number or a date: "1.234,5" becomes 1234.5 and finds codigo 2, and ">="
    // with "12,5" finds 12.5 and 1234.5, codes 1 and 2.
    const Case cases[] = {
        {"data", "=", "10/01/2024", 0, {1}},
        {"data", "=", "15/02/2024 10:00:00", 1, {2}},
        {"data", "Iniciado", "10/01", 0, {1}},
        {"data", "Iniciado", "15/02/2024 10", 2, {2}},
        {"data", "Contendo", "/02/", 0, {2, 5}},
        {"data", "Finalizado", "03/2024", 2, {3}},
        {"data", "=", "10/01/2024", 2, {1}},
        {"data", ">", "20/03/2024", 2, {}},
        {"preco", "=", "12,5", 0, {1}},
        {"preco", "=", "1234,5", 1, {2}},
        {"preco", "=", "7", 0, {3}},
        {"preco", "Iniciado", "0,2", 0, {5}},
        {"preco", "Contendo", "234,5", 0, {2}},
        {"preco", "Finalizado", ",5", 2, {1, 2}},
        {"preco", "=", "12,5", 2, {1}},
        {"preco", "=", "1.234,5", 2, {2}},
        {"preco", ">=", "12,5", 2, {1, 2}},
    };
    // The second style makes PostgreSQL write 10 January as 01/10/2024. A search relying on the
    // session's own text form of a date would then miss "10/01".
    for (const char* estilo : {"ISO, DMY", "SQL, MDY"}) {
        exec(std::string("set datestyle = '") + estilo + "'");
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(estilo) + ": " + c.coluna + " " + c.operador + " " + c.valor + " case "
                         + std::to_string(c.caso));
            // Filled in one of two ways: by the handler when none or several rows leave the dialog
            // open, or from Open's result when one row closes it.
            std::vector<int> found;
            modal.enqueue([&](QDialog& d) {
                auto& p = dynamic_cast<TF_PesquisaGlobal5&>(d);
                p.ComboBox1->setCurrentText(QString::fromLatin1(c.coluna));
                p.ComboBox2->setCurrentText(QString::fromLatin1(c.operador));
                QRadioButton* caso[] = {p.RadioMaiuscula, p.RadioMinuscula, p.RadioIdentico};
                busca(p, QString::fromUtf8(c.valor), caso[c.caso]);
                if (p.isVisible()) {
                    // The codes must be read before the cancel, because Query is closed when Open
                    // ends.
                    found = codes(p.Query);
                    p.B_Cancela->click();
                }
            });
            const QVariant v = F_PesquisaGlobal5->Open(sql, 2, 1, 1, pgWordSearch);
            if (v.isValid())
                found = {int(v.toDouble())};
            EXPECT_EQ(found, c.expected);
        }
    }
    // SET lasts for the whole session, so the day-first style is put back.
    exec("set datestyle = 'ISO, DMY'");
    EXPECT_TRUE(messages.log().isEmpty()) << messages.messages().join(u'\n').toStdString();
}

// Enter follows the dialog's menus: in the edit box it searches and moves to the grid (Localizar1), in the
// column list, the operator list, a case option or the grid it confirms the current row (OK1).
TEST_F(SearchTest, EnterSearchesInTheEditBoxAndConfirmsElsewhere)
{
    const QString sql = QStringLiteral("select nome, codigo from lb_item");
    for (const char* controle : {"ComboBox1", "ComboBox2", "RadioMaiuscula", "RadioMinuscula", "RadioIdentico", "DBGrid1"}) {
        SCOPED_TRACE(controle);
        modal.enqueue([&](QDialog& d) {
            auto* w = d.findChild<QWidget*>(QString::fromLatin1(controle));
            // ASSERT_NE returns from the handler only, which is enough to keep the null pointer
            // from being used; the check on Open's result then fails as well.
            ASSERT_NE(w, nullptr);
            w->setFocus();
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(w, &enter);
        });
        // Ordering by codigo makes codigo 1 the current row when the dialog opens, so 1 is the
        // value Enter must confirm from each of these controls.
        EXPECT_EQ(F_PesquisaGlobal5->Open(sql, 2, 1, 1, pgWordSearch, QStringLiteral("codigo")).toDouble(), 1.0)
            << "the current row, confirmed";
    }

    // Nothing found: the grid takes the focus; several found: the edit box keeps it.
    modal.enqueue([&](QDialog& d) {
        auto& p = dynamic_cast<TF_PesquisaGlobal5&>(d);
        busca(p, QStringLiteral("nada assim"));
        EXPECT_TRUE(p.Query.isEmpty());
        EXPECT_EQ(p.focusWidget(), p.DBGrid1);
        // busca moves the focus back to the edit box before it presses Enter; from the grid the
        // key would confirm instead of search.
        busca(p, QStringLiteral("a"));
        EXPECT_GT(p.Query.recordCount(), 1);
        EXPECT_EQ(p.focusWidget(), p.Word_Search);
        p.B_Cancela->click();
    });
    EXPECT_FALSE(F_PesquisaGlobal5->Open(sql, 2, 1, 3, pgWordSearch).isValid());
    EXPECT_TRUE(messages.log().isEmpty()) << messages.messages().join(u'\n').toStdString();
}

// The search dialog and a message box open over the window of the screen that called them, not at the
// screen's corner where the library's hidden owner window sits.
TEST_F(SearchTest, DialogsOpenOverTheCallersWindow)
{
    QWidget tela;
    tela.setWindowTitle(QStringLiteral("Tela do sistema"));
    // Away from the screen's top-left corner, where the library's hidden window sits.
    const QRect livre = QGuiApplication::primaryScreen()->availableGeometry();
    tela.setGeometry(livre.adjusted(200, 120, -20, -20));
    tela.show();
    tela.activateWindow();
    // Lets the show and activation events be handled, so that the window is up before a dialog
    // looks for its caller.
    QCoreApplication::processEvents();

    // Two checks are needed. A dialog of 600 by 400 in the screen's corner has its centre at
    // 300,200, already inside a window that starts at 200,120, so its left edge must also be clear
    // of the screen's edge.
    auto dentro = [&](QDialog& d, const char* qual) {
        EXPECT_TRUE(d.isVisible()) << qual;
        const QPoint centro = d.frameGeometry().center();
        EXPECT_TRUE(tela.frameGeometry().contains(centro))
            << qual << ": centre at " << centro.x() << "," << centro.y();
        EXPECT_GT(d.frameGeometry().left(), livre.left()) << qual;
    };
    modal.enqueue([&](QDialog& d) {
        dentro(d, "search dialog");
        dynamic_cast<TF_PesquisaGlobal5&>(d).Cancela1->trigger();
    });
    EXPECT_FALSE(F_PesquisaGlobal5->Open(kItens, 2, 1, 1, pgWordSearch).isValid());

    // A question in a real message box, owned by the library's hidden window.
    ui::QtMessageService caixas;
    modal.enqueue([&](QDialog& d) {
        ASSERT_NE(qobject_cast<QMessageBox*>(&d), nullptr);
        dentro(d, "message box");
        // Ends the box with the code of its No button, which ask must translate into the library's
        // own Button::No.
        d.done(QMessageBox::No);
    });
    EXPECT_EQ(caixas.ask(QStringLiteral("Deseja excluir registro?"), ui::Button::Yes | ui::Button::No),
              ui::Button::No);
}
