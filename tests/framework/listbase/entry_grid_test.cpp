// The list base: rights and command states, the criteria filter with its twelve operators and saved
// criteria, values typed by a hostile user, sorting by a title click, and the column listing.
#include "ListFixture.h"
#include "support/Mnemonicos.h"

#include "framework/C_EntryGrid5.h"
#include "framework/C_FiltroGlobal2.h"
#include "framework/U_Datamodule_Library.h"
#include "framework/U_Erro.h"
#include "platform/db/DatasetModel.h"
#include "platform/db/DbError.h"
#include "platform/report/PreviewWindow.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"

#include <QAction>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>

using namespace zorla;

namespace {

// A list with both markers, each on a line of its own: the filter's condition goes between them,
// and the list's own "order by" after the second must survive it.
class F_Lista : public TF_EntryGrid5 {
public:
    explicit F_Lista(QWidget* owner) : TF_EntryGrid5(owner)
    {
        setWindowTitle(QStringLiteral("Itens"));
        MainTable.setSql(QStringLiteral("select codigo, nome, data, grupo from lb_item\n"
                                        "/* Clausula WHERE */\n"
                                        "/* Clausula ORDER BY */\n"
                                        "order by codigo"));
    }
};

// One criterion as typed in the dialog: every value is text, even for numbers and dates. An empty
// conector leaves that field unset.
struct Criterio {
    QString conector;
    QString campo;
    QString operador;
    QString valor1;
    QString valor2;
};

}  // namespace

class EntryGridTest : public ListTest {
protected:
    // The table is opened by showing the form. Tests that must change the statement or its
    // parameters first create the form themselves and show it later.
    FormPtr<F_Lista> lista()
    {
        auto form = TF_Global_Form5::create<F_Lista>(ui::LibraryApp::instance().ownerWindow());
        form->show();
        return form;
    }
    // Runs the list's filter command; the dialog receives these criteria (after the saved ones) and is
    // confirmed or cancelled.
    void filtra(F_Lista& f, const std::vector<Criterio>& criterios, bool confirma = true,
                QStringList* vistos = nullptr)
    {
        // Queued before the click that opens the dialog, since the click returns only after the
        // dialog has closed. When filtra comes back, the filter has been applied or refused.
        modal.enqueue([&, criterios, confirma, vistos](QDialog& d) {
            auto& dlg = dynamic_cast<TF_FiltroGlobal2&>(d);
            // Read before anything is added, so vistos gets only the criteria saved by earlier
            // filters.
            if (vistos)
                for (dlg.Q_Criterio.first(); !dlg.Q_Criterio.eof(); dlg.Q_Criterio.next())
                    *vistos << dlg.Q_Criterio.field(u"campo").asString().trimmed() + QLatin1Char(' ')
                            + dlg.Q_Criterio.field(u"operador").asString().trimmed() + QLatin1Char(' ')
                            + dlg.Q_Criterio.field(u"valor1").asString().trimmed();
            for (const Criterio& c : criterios) {
                dlg.Q_Criterio.append();
                if (!c.conector.isEmpty())
                    dlg.Q_Criterio.field(u"conector").setValue(c.conector);
                dlg.Q_Criterio.field(u"campo").setValue(c.campo);
                dlg.Q_Criterio.field(u"operador").setValue(c.operador);
                dlg.Q_Criterio.field(u"valor1").setValue(c.valor1);
                dlg.Q_Criterio.field(u"valor2").setValue(c.valor2);
                dlg.Q_Criterio.post();
            }
            (confirma ? dlg.B_OK : dlg.B_Cancela)->click();
        });
        f.B_Filtro->click();
    }
    // -1 means that the saved criteria are closed, which differs from 0, open and without any.
    int savedCriteria(F_Lista& f) { return f.Q_Criterio_Filtro2.active() ? f.Q_Criterio_Filtro2.recordCount() : -1; }
};

TEST_F(EntryGridTest, RightsAndRowsDecideTheCommands)
{
    // The rights are SQL text put into the call: "null" and "0" both allow, "1" forbids. Inserting
    // depends on its right alone, changing and printing on there being rows, and deleting on both.
    // With no rows and null rights, only the new command stays enabled.
    struct Case {
        const char* noInsert;
        const char* noDelete;
        bool rows;
        bool novo, altera, exclui, print;
    };
    const Case cases[] = {
        {"null", "null", true, true, true, true, true},
        {"0", "0", true, true, true, true, true},
        {"0", "1", true, true, true, false, true},
        {"1", "null", true, false, true, true, true},
        {"null", "null", false, true, false, false, false},
        {"1", "1", false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("no_insert ") + c.noInsert + ", no_delete " + c.noDelete + (c.rows ? ", rows" : ", empty"));
        // The middle argument is 1 in every case: NO_Update must be read as true, yet the change
        // command goes by the rows alone.
        exec(std::string("select pkg_zorla.set_direitos(") + c.noInsert + ", 1, " + c.noDelete + ")");
        auto form = TF_Global_Form5::create<F_Lista>(ui::LibraryApp::instance().ownerWindow());
        // Replaces only the first line of the statement, so the markers and the order below it
        // stay. The condition 1 = 2 gives an open table without rows.
        if (!c.rows)
            form->MainTable.sql().set(0, QStringLiteral("select codigo, nome, data, grupo from lb_item where 1 = 2"));
        form->show();
        EXPECT_EQ(form->MainTable.active(), true);
        EXPECT_EQ(form->NO_Update, true) << "read, though the list leaves it to the editor";
        EXPECT_EQ(form->B_Novo->isEnabled(), c.novo);
        EXPECT_EQ(form->Novo1->isEnabled(), c.novo);
        EXPECT_EQ(form->B_Altera->isEnabled(), c.altera);
        EXPECT_EQ(form->Altera1->isEnabled(), c.altera);
        EXPECT_EQ(form->B_Exclui->isEnabled(), c.exclui);
        EXPECT_EQ(form->Exclui1->isEnabled(), c.exclui);
        EXPECT_EQ(form->B_Print->isEnabled(), c.print);
        EXPECT_EQ(form->Imprime1->isEnabled(), c.print);
    }
    EXPECT_TRUE(messages.log().isEmpty()) << messages.messages().join(QLatin1Char('\n')).toStdString();
}

// In each of the library's languages, Alt and a letter reach one command of the list: no two buttons of the tool bar
// underline the same letter.
TEST_F(EntryGridTest, NoTwoCommandsShareAMnemonicInAnyLanguage)
{
    // Puts language 1 back however the test ends, so that the tests after it find the Portuguese
    // texts.
    const auto restore = qScopeGuard([] { DataModule_Library->siLangDispatcher_Main.setActiveLanguage(1); });
    for (int idioma = 1; idioma <= 3; ++idioma) {
        SCOPED_TRACE(idioma);
        DataModule_Library->siLangDispatcher_Main.setActiveLanguage(idioma);
        // Created after the language is set, and gone at the end of the turn, so each language is
        // checked on a new form.
        auto form = lista();
        EXPECT_EQ(test::sharedMnemonics(*form), QStringList());
    }
}

TEST_F(EntryGridTest, HiddenButtonKeepsItsState)
{
    // Each hidden button is given the state opposite to the one the rules would choose: deleting
    // is forbidden but B_Exclui is enabled, and there are rows but B_Altera is disabled. Showing
    // the form must change neither.
    exec("select pkg_zorla.set_direitos(0, 0, 1)");
    auto form = TF_Global_Form5::create<F_Lista>(ui::LibraryApp::instance().ownerWindow());
    form->setBotaoVisivel(form->B_Exclui, false);
    form->B_Exclui->setEnabled(true);
    form->setBotaoVisivel(form->B_Altera, false);
    form->B_Altera->setEnabled(false);
    form->show();
    EXPECT_TRUE(form->B_Exclui->isEnabled()) << "hidden: not disabled by the delete right";
    EXPECT_FALSE(form->B_Altera->isEnabled()) << "hidden: not enabled by the rows";
    EXPECT_TRUE(form->B_Print->isEnabled());
}

TEST_F(EntryGridTest, FailingRightsQueryReachesTheErrorHandlerAndLeavesTheList)
{
    // With the function renamed, the rights query fails with an error that names it, which the
    // technical text is checked for.
    testDb->execAsSuperuser("alter function pkg_zorla.get_no_delete() rename to get_no_delete_x");
    QString technical;
    modal.enqueue([&](QDialog& d) { technical = dynamic_cast<TF_Erro&>(d).mensagemTecnica(); });
    auto form = lista();
    // Renamed back before the checks, as the database serves the whole suite.
    testDb->execAsSuperuser("alter function pkg_zorla.get_no_delete_x() rename to get_no_delete");
    // The failure came before the table was opened, so the list stays without rows.
    EXPECT_FALSE(form->MainTable.active());
    EXPECT_TRUE(technical.contains(QStringLiteral("get_no_delete"))) << technical.toStdString();
}

TEST_F(EntryGridTest, EachOperatorFindsItsRows)
{
    struct Case {
        Criterio c;
        std::vector<int> expected;
    };
    // The text operators tell capitals from small letters: INICIADO AL finds ALFA (1) but not
    // alfabeto (4). ENTRE includes both ends, so 29/02/2024 still finds row 5. Blanks around a
    // number, or around the items of a DENTRO list, do not count, and NULO takes no value.
    const Case cases[] = {
        {{{}, "nome", "IGUAL", "ALFA", {}}, {1}},
        {{{}, "codigo", "DIFERENTE", "1", {}}, {2, 3, 4, 5}},
        {{{}, "codigo", "MAIOR", "3", {}}, {4, 5}},
        {{{}, "codigo", "MAIOR IGUAL", "3", {}}, {3, 4, 5}},
        {{{}, "codigo", "MENOR", "2", {}}, {1}},
        {{{}, "codigo", "MENOR IGUAL", " 2 ", {}}, {1, 2}},
        {{{}, "data", "ENTRE", "10/01/2024", "29/02/2024"}, {1, 2, 5}},
        {{{}, "nome", "INICIADO", "AL", {}}, {1}},
        {{{}, "nome", "FINALIZADO", "TA", {}}, {2}},
        {{{}, "nome", "CONTENDO", "NEI", {}}, {3}},
        {{{}, "codigo", "CONTENDO", "5", {}}, {5}},
        {{{}, "codigo", "DENTRO", "1, 3 ,5", {}}, {1, 3, 5}},
        {{{}, "grupo", "NULO", {}, {}}, {4}},
        {{{}, "data", "IGUAL", "20/03/2024", {}}, {3}},
        {{{}, "nome", "IGUAL", "O'NEIL", {}}, {3}},
    };
    auto form = lista();
    for (const Case& c : cases) {
        SCOPED_TRACE((c.c.campo + QLatin1Char(' ') + c.c.operador + QLatin1Char(' ') + c.c.valor1).toStdString());
        // Each case starts from no criteria.
        form->Q_Criterio_Filtro2.close();
        form->Q_Criterio_Filtro2.open();
        filtra(*form, {c.c});
        EXPECT_EQ(codes(form->MainTable), c.expected);
        const QString sql = form->MainTable.sql().text();
        // The typed text must not appear in the statement, since it travels as a parameter. Values
        // of one character or starting with a digit are left out: a 1, for example, also occurs in
        // the name FILTRO1.
        if (c.c.valor1.trimmed().size() > 1 && !c.c.valor1.trimmed().at(0).isDigit()) {
            EXPECT_FALSE(sql.contains(c.c.valor1.trimmed().split(QLatin1Char(',')).first())) << sql.toStdString();
        }
        // The condition went in above the second marker, and the list's own order is still the
        // last line.
        EXPECT_TRUE(sql.endsWith(QStringLiteral("/* Clausula ORDER BY */\norder by codigo\n"))) << sql.toStdString();
        EXPECT_EQ(savedCriteria(*form), 1);
    }
    EXPECT_TRUE(messages.log().isEmpty()) << messages.messages().join(QLatin1Char('\n')).toStdString();
}

// Numbers typed as the grid shows them (decimal comma, thousands dots) and patterns on the text the grid shows
// for dates and numbers, whatever the session's own date style.
TEST_F(EntryGridTest, DecimalCommaNumbersAndPatternsOnDatesAndNumbers)
{
    struct Case {
        Criterio c;
        std::vector<int> expected;
    };
    // Numbers: "1.234,5" is read as 1234.5, and the list "7, 1.234" as 7 and 1234, so row 2 with
    // 1234.5 is not found. Patterns work on the text shown: ",5" ends both 12,5 and 1.234,5. For
    // dates, "/02/2024" ends row 5 but not row 2, whose text goes on with its time.
    const Case cases[] = {
        {{{}, "preco", "IGUAL", "12,5", {}}, {1}},
        {{{}, "preco", "MAIOR", "7,5", {}}, {1, 2}},
        {{{}, "preco", "IGUAL", "1.234,5", {}}, {2}},
        {{{}, "preco", "MENOR IGUAL", "7", {}}, {3, 5}},
        {{{}, "preco", "ENTRE", "0,25", "12,500"}, {1, 3, 5}},
        {{{}, "preco", "DENTRO", "7, 1.234", {}}, {3}},
        {{{}, "preco", "CONTENDO", "4,5", {}}, {2}},
        {{{}, "preco", "INICIADO", "0,2", {}}, {5}},
        {{{}, "preco", "FINALIZADO", ",5", {}}, {1, 2}},
        {{{}, "data", "CONTENDO", "10/01", {}}, {1}},
        {{{}, "data", "INICIADO", "15/02/2024 10", {}}, {2}},
        {{{}, "data", "FINALIZADO", "/02/2024", {}}, {5}},
        {{{}, "data", "IGUAL", "10/01/2024", {}}, {1}},
    };
    // In the second style the server itself would write the month before the day, so patterns such
    // as "15/02/2024 10" match only if the filter formats the dates on its own.
    for (const char* estilo : {"ISO, DMY", "SQL, MDY"}) {
        SCOPED_TRACE(estilo);
        exec(std::string("set datestyle = '") + estilo + "'");
        auto form = TF_Global_Form5::create<F_Lista>(ui::LibraryApp::instance().ownerWindow());
        // The form's own statement has no preco, so the first line is replaced before the form is
        // shown.
        form->MainTable.sql().set(0, QStringLiteral("select codigo, nome, data, grupo, preco from lb_item"));
        form->show();
        for (const Case& c : cases) {
            SCOPED_TRACE((c.c.campo + QLatin1Char(' ') + c.c.operador + QLatin1Char(' ') + c.c.valor1).toStdString());
            form->Q_Criterio_Filtro2.close();
            form->Q_Criterio_Filtro2.open();
            filtra(*form, {c.c});
            EXPECT_EQ(codes(form->MainTable), c.expected);
        }
    }
    exec("set datestyle = 'ISO, DMY'");
    EXPECT_TRUE(messages.log().isEmpty()) << messages.messages().join(QLatin1Char('\n')).toStdString();
}

TEST_F(EntryGridTest, FilterStatementHasItsMarkersParametersAndConnectors)
{
    auto form = lista();
    // The parameters are numbered by criterion, and the upper end of ENTRE gets the same number
    // with _2. The "%" of INICIADO is added to the parameter's value, not to the statement.
    filtra(*form, {{{}, "nome", "INICIADO", "AL", {}}, {"OU", "codigo", "ENTRE", "4", "5"}});
    EXPECT_EQ(form->MainTable.sql().lines(),
              (QStringList{"select codigo, nome, data, grupo from lb_item", "/* Clausula WHERE */", "WHERE ",
                           "\"nome\" LIKE :FILTRO1", "OR \"codigo\" BETWEEN :FILTRO2 AND :FILTRO2_2",
                           "/* Clausula ORDER BY */", "order by codigo"}));
    EXPECT_EQ(form->MainTable.paramByName(u"FILTRO1").value().toString(), QStringLiteral("AL%"));
    // Row 1 comes from the name, rows 4 and 5 from the codes.
    EXPECT_EQ(codes(form->MainTable), (std::vector<int>{1, 4, 5}));

    // A second filter shows the saved criteria and replaces the condition; none at all removes it.
    QStringList seen;
    filtra(*form, {{"E", "grupo", "IGUAL", "B", {}}}, true, &seen);
    EXPECT_EQ(seen, (QStringList{"nome INICIADO AL", "codigo ENTRE 4"}));
    // Read as: name starting with AL, or code 4 to 5 and group B. Row 1 meets the first part and
    // row 5 the second; row 4 drops out because its group is null. Taken from left to right, the
    // condition would have lost row 1.
    EXPECT_EQ(codes(form->MainTable), (std::vector<int>{1, 5})) << "AND binds tighter than OR";
    EXPECT_EQ(savedCriteria(*form), 3);

    modal.enqueue([](QDialog& d) {
        auto& dlg = dynamic_cast<TF_FiltroGlobal2&>(d);
        // Deleted through the navigator's button, as a user would do it, until no criterion is
        // left to confirm.
        while (!dlg.Q_Criterio.isEmpty())
            dlg.DBNavigator1Delete->click();
        dlg.B_OK->click();
    });
    form->B_Filtro->click();
    EXPECT_EQ(codes(form->MainTable), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_FALSE(form->MainTable.sql().text().contains(QStringLiteral("WHERE")));
    EXPECT_EQ(savedCriteria(*form), 0);
}

TEST_F(EntryGridTest, CancellingOrFailingLeavesListAndCriteria)
{
    auto form = lista();
    // One good filter first, so that there are a statement, rows and a saved criterion which each
    // refused attempt must leave alone.
    filtra(*form, {{{}, "grupo", "IGUAL", "A", {}}});
    const QString sql = form->MainTable.sql().text();
    ASSERT_EQ(codes(form->MainTable), (std::vector<int>{1, 3}));

    struct Case {
        const char* what;
        Criterio c;
        bool confirma;
        QStringList messages;
    };
    // Each criterion is joined with E to the saved one and has a single thing wrong. A date that
    // does not exist, such as 31/02/2024, has a message of its own; the other refusals share the
    // general one. Field, operator and connector are changed as well as the value, because they
    // cannot travel as parameters.
    const Case cases[] = {
        {"cancel", {"E", "codigo", "IGUAL", "2", {}}, false, {}},
        {"invalid date", {"E", "data", "IGUAL", "31/02/2024", {}}, true,
         {QStringLiteral("Data Inválida!\n\rFormato válido : DD/MM/AAAA")}},
        {"number the database cannot read", {"E", "codigo", "IGUAL", "abc", {}}, true,
         {QStringLiteral("Erro no Critério de Seleção!")}},
        {"a decimal point is no Brazilian number", {"E", "codigo", "IGUAL", "12.5", {}}, true,
         {QStringLiteral("Erro no Critério de Seleção!")}},
        {"unknown column", {"E", "nome; drop table lb_item", "IGUAL", "x", {}}, true,
         {QStringLiteral("Erro no Critério de Seleção!")}},
        {"unknown operator", {"E", "nome", "= 'x' or 1=1 --", "x", {}}, true,
         {QStringLiteral("Erro no Critério de Seleção!")}},
        {"unknown connector", {"OR 1=1 OR", "nome", "IGUAL", "x", {}}, true,
         {QStringLiteral("Erro no Critério de Seleção!")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The message service lives for the whole test; without this, each case would also see the
        // messages of the ones before.
        messages.clear();
        filtra(*form, {c.c}, c.confirma);
        EXPECT_EQ(messages.messages(), c.messages);
        EXPECT_EQ(form->MainTable.sql().text(), sql);
        EXPECT_TRUE(form->MainTable.active());
        EXPECT_EQ(codes(form->MainTable), (std::vector<int>{1, 3}));
        EXPECT_EQ(savedCriteria(*form), 1) << "the saved criteria stay as they were";
        // The list no longer points to a dialog, whether it was cancelled or refused.
        EXPECT_EQ(form->F_FiltroGlobal2, nullptr);
    }
    EXPECT_EQ(scalar("select count(*) from lb_item"), "5");
}

TEST_F(EntryGridTest, FailedTrialLeavesTheTransactionUsable)
{
    auto form = lista();
    auto& db = form->MainTable.database();
    // A failed statement makes PostgreSQL refuse everything else in the transaction until a
    // rollback. With one open and a row not yet committed, the failing trial of the criteria has
    // to be contained so that the transaction can go on.
    db.startTransaction();
    db::Query ins;
    ins.setSql(QStringLiteral("insert into lb_item values (9, 'NOVO', null, 'C')"));
    ins.execSQL();
    filtra(*form, {{{}, "codigo", "IGUAL", "abc", {}}});
    EXPECT_EQ(messages.messages(), QStringList{QStringLiteral("Erro no Critério de Seleção!")});
    // Only the row inserted above has group C. Finding it shows both that statements are accepted
    // again and that the insert was not undone.
    filtra(*form, {{"E", "grupo", "IGUAL", "C", {}}});
    EXPECT_EQ(codes(form->MainTable), (std::vector<int>{9})) << "the transaction still works";
    // Takes the new row away again, so the suite's table keeps its five rows.
    db.rollback();
    EXPECT_EQ(scalar("select count(*) from lb_item"), "5");
}

TEST_F(EntryGridTest, ALostConnectionWhileTheCriteriaAreTriedIsNotACriteriaError)
{
    auto form = lista();
    QStringList erros;
    auto& app = ui::LibraryApp::instance();
    // Stands in for the library's handler to record what arrives there. It refers to variables of
    // this test, so the usual handler has to be set again before they go.
    app.setExceptionHandler([&](const std::exception& e) {
        erros << (db::isConnectionLost(e) ? QStringLiteral("perdida") : ui::LibraryApp::technicalText(e));
    });
    modal.enqueue([&](QDialog& d) {
        auto& dlg = dynamic_cast<TF_FiltroGlobal2&>(d);
        dlg.Q_Criterio.append();
        dlg.Q_Criterio.field(u"campo").setValue(QStringLiteral("grupo"));
        dlg.Q_Criterio.field(u"operador").setValue(QStringLiteral("IGUAL"));
        dlg.Q_Criterio.field(u"valor1").setValue(QStringLiteral("A"));
        dlg.Q_Criterio.post();
        // The server ends the session before the criteria are tried.
        testDb->terminateSession(host.get());
        dlg.B_OK->click();
    });
    form->B_Filtro->click();
    app.setExceptionHandler([](const std::exception& e) { F_Erro->Translate(e); });
    // No message about the criteria: the user's entries were not at fault, and the lost connection
    // went to the handler once.
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.messages().join(u'|').toStdString();
    EXPECT_EQ(erros, QStringList{QStringLiteral("perdida")});
    // Opens the ended connection again on the same handle, so that shutting the library down has a
    // live session.
    PQreset(host.get());
}

TEST_F(EntryGridTest, HostileValuesOnlyChangeTheRowsFound)
{
    // Quotes, comment signs, a parameter's own name, backslashes and dollar signs: each would
    // change a statement built by joining texts. As parameter values they are only names that no
    // row has, so each search must find nothing and report no error.
    const QString hostile[] = {
        QStringLiteral("x' OR '1'='1"),
        QStringLiteral("'; drop table lb_item; --"),
        QStringLiteral("ALFA' --"),
        QStringLiteral("ALFA/*"),
        QStringLiteral(":FILTRO1"),
        QStringLiteral("E'\\' :FILTRO1"),
        QStringLiteral("ALFA\\"),
        QStringLiteral("$1 $$ %_"),
    };
    auto form = lista();
    for (const QString& v : hostile) {
        SCOPED_TRACE(v.toStdString());
        for (const char* op : {"IGUAL", "CONTENDO", "DENTRO"}) {
            form->Q_Criterio_Filtro2.close();
            form->Q_Criterio_Filtro2.open();
            filtra(*form, {{{}, "nome", op, v, {}}});
            EXPECT_EQ(codes(form->MainTable), std::vector<int>{}) << op;
        }
    }
    EXPECT_TRUE(messages.log().isEmpty()) << messages.messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(scalar("select count(*) from lb_item"), "5");
}

// A value holding NUL would reach the database cut short: the filter refuses it and the list keeps its rows
// and criteria.
TEST_F(EntryGridTest, ValueHoldingNulIsRefusedAndTheListStays)
{
    auto form = lista();
    filtra(*form, {{{}, "grupo", "IGUAL", "A", {}}});
    const QString sql = form->MainTable.sql().text();
    ASSERT_EQ(codes(form->MainTable), (std::vector<int>{1, 3}));
    messages.clear();
    // A C string ends at the NUL, so the server would have been asked for "AL" instead of the
    // value typed.
    filtra(*form, {{"E", "nome", "IGUAL", QStringLiteral("AL") + QChar(u'\0') + QStringLiteral("FA"), {}}});
    EXPECT_EQ(messages.messages(), QStringList{QStringLiteral("Erro no Critério de Seleção!")});
    EXPECT_EQ(form->MainTable.sql().text(), sql);
    EXPECT_EQ(codes(form->MainTable), (std::vector<int>{1, 3}));
    EXPECT_EQ(savedCriteria(*form), 1);
    EXPECT_EQ(scalar("select count(*) from lb_item"), "5");
}

TEST_F(EntryGridTest, OwnParametersOfTheListSurviveTheFilter)
{
    auto form = TF_Global_Form5::create<F_Lista>(ui::LibraryApp::instance().ownerWindow());
    // Here the list's own WHERE stands in the open before the marker, so the filter's WHERE would
    // be the second of one statement, which the server does not accept.
    form->MainTable.setSql(QStringLiteral("select codigo, nome from lb_item where codigo >= :MINIMO\n"
                                          "and 1 = 1\n"
                                          "/* Clausula WHERE */\n"
                                          "/* Clausula ORDER BY */"));
    // Set before the form is shown, because the table opens then and needs the value.
    form->MainTable.paramByName(u"MINIMO").setAsInteger(3);
    form->show();
    ASSERT_EQ(codes(form->MainTable), (std::vector<int>{3, 4, 5}));
    filtra(*form, {{{}, "nome", "CONTENDO", "A", {}}});
    EXPECT_EQ(messages.messages(), QStringList{QStringLiteral("Erro no Critério de Seleção!")})
        << "a statement with its own WHERE before the marker cannot take the filter's WHERE";

    // The same condition inside a subquery leaves the outer statement free to take the filter's
    // WHERE.
    form->MainTable.setSql(QStringLiteral("select codigo, nome from (select * from lb_item where codigo >= :MINIMO) t\n"
                                          "/* Clausula WHERE */\n"
                                          "/* Clausula ORDER BY */"));
    // The statement was replaced, so its parameter is given its value again.
    form->MainTable.paramByName(u"MINIMO").setAsInteger(3);
    messages.clear();
    filtra(*form, {{"E", "nome", "CONTENDO", "A", {}}});
    EXPECT_TRUE(messages.log().isEmpty());
    // GAMA is the only name with a capital A from code 3 on. ALFA and BETA also have one, so they
    // would appear if MINIMO had been lost.
    EXPECT_EQ(codes(form->MainTable), (std::vector<int>{5})) << "MINIMO kept its value";
}

TEST_F(EntryGridTest, TitleClickSortsBetweenTheMarkers)
{
    auto form = TF_Global_Form5::create<F_Lista>(ui::LibraryApp::instance().ownerWindow());
    // This statement has no markers, so the first click on a title has to add both before it can
    // place the order.
    form->MainTable.setSql(QStringLiteral("select codigo, nome, grupo from lb_item"));
    auto* grid = new ui::DbGrid(ui::DbGrid::Kind::Standard, form->clientArea());
    grid->setDataSource(&form->DS_MainTable);
    form->show();
    const int nome = grid->datasetModel()->columnOfField(u"nome");
    const int codigo = grid->datasetModel()->columnOfField(u"codigo");

    form->CliqueTitulo(*grid, nome);
    EXPECT_EQ(form->MainTable.sql().lines(), (QStringList{"select codigo, nome, grupo from lb_item", "/* Clausula WHERE */",
                                                          "/* Clausula ORDER BY */", "ORDER BY \"nome\""}));
    // alfabeto comes last, after O'NEIL: the database's order puts capitals before small letters.
    EXPECT_EQ(orderedCodes(form->MainTable), (std::vector<int>{1, 2, 5, 3, 4}));

    // The second sort must replace the line written by the first, not add another; this call also
    // takes the direction.
    form->CliqueTituloCxGrid(*grid, codigo, Qt::DescendingOrder);
    EXPECT_EQ(form->MainTable.sql().lines(), (QStringList{"select codigo, nome, grupo from lb_item", "/* Clausula WHERE */",
                                                          "/* Clausula ORDER BY */", "ORDER BY \"codigo\" DESC"}));
    EXPECT_EQ(orderedCodes(form->MainTable), (std::vector<int>{5, 4, 3, 2, 1}));

    // With a filter in place only the order changes.
    filtra(*form, {{{}, "grupo", "IGUAL", "A", {}}});
    messages.clear();
    // Confirms the dialog without adding anything. The saved criterion is applied again and the
    // list stays filtered, now with the sort already in place.
    filtra(*form, {});
    ASSERT_EQ(codes(form->MainTable), (std::vector<int>{1, 3})) << messages.messages().join(u'\n').toStdString();
    form->CliqueTitulo(*grid, nome);
    EXPECT_TRUE(form->MainTable.sql().text().endsWith(
        QStringLiteral("WHERE \n\"grupo\" = :FILTRO1\n/* Clausula ORDER BY */\nORDER BY \"nome\"\n")))
        << form->MainTable.sql().text().toStdString();
    EXPECT_EQ(orderedCodes(form->MainTable), (std::vector<int>{1, 3}));
    // The markers are already there by now, so sorting must reuse them.
    EXPECT_EQ(form->MainTable.sql().text().count(QStringLiteral("/* Clausula WHERE */")), 1);
}

TEST_F(EntryGridTest, PrintListsTheFirstGridSetWithTheCaption)
{
    auto form = lista();
    form->B_Print->click();
    EXPECT_TRUE(modal.shown().isEmpty()) << "no grid set: nothing";

    auto* table = new ui::DbGrid(ui::DbGrid::Kind::Table, form->clientArea());
    table->setDataSource(&form->DS_MainTable);
    table->addColumn(QStringLiteral("nome"), QStringLiteral("Nome do item"), 200);
    form->cxGridTV = table;
    auto* banded = new ui::DbGrid(ui::DbGrid::Kind::Banded, form->clientArea());
    // The banded grid is set as well, but the listing must come from cxGridTV. Only that grid has
    // the column titled "Nome do item".
    form->cxGridBandTV = banded;
    QString text;
    modal.enqueue([&](QDialog& d) {
        auto& w = dynamic_cast<report::PreviewWindow&>(d);
        // The viewer's text is copied inside the script, while the preview window is open. Its
        // title is "Listagem " followed by the form's caption, Itens.
        text = w.viewer()->document()->toText();
    });
    form->B_Print->click();
    EXPECT_TRUE(text.contains(QStringLiteral("\"Listagem Itens\""))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\"Nome do item\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("\"O'NEIL\"")));
}

namespace {

// The first field chosen, before any criterion exists, is the field of the criterion that the choice
// creates; the operator and the value typed next complete it. A criterion added with the navigator
// starts on the first field.
TEST_F(EntryGridTest, TheFirstFieldChosenIsTheNewCriterionsField)
{
    auto form = lista();
    QStringList seen;
    modal.enqueue([&](QDialog& d) {
        auto& dlg = dynamic_cast<TF_FiltroGlobal2&>(d);
        ASSERT_TRUE(dlg.Q_Criterio.isEmpty());
        const int grupo = dlg.DBComboBox1->findText(QStringLiteral("grupo"));
        // The field must not be the first in the box: a new criterion starts on the first one, and
        // choosing it would not show whether the choice was kept.
        ASSERT_GT(grupo, 0);
        dlg.DBComboBox1->setFocus();
        dlg.DBComboBox1->setCurrentIndex(grupo);
        // Changing the index in code does not make Qt emit activated, which it sends for a choice
        // made by the user, so the test emits it.
        emit dlg.DBComboBox1->activated(grupo);
        EXPECT_EQ(dlg.DBComboBox1->currentText(), QStringLiteral("grupo"));
        dlg.DBEdit1->setFocus();
        // Typing moves the work from the box to the value's editor. The record created by the
        // choice must take the value and keep its field.
        QTest::keyClicks(dlg.DBEdit1, QStringLiteral("B"));
        EXPECT_EQ(dlg.DBComboBox1->currentText(), QStringLiteral("grupo")) << "the row keeps the field chosen";
        dlg.DBNavigator1Insert->click();
        EXPECT_EQ(dlg.Q_Criterio.field(u"campo").asString().trimmed(), QStringLiteral("codigo"));
        // Removes the criterion just inserted, so the one built from the choice is the only one
        // left to read and confirm.
        dlg.DBNavigator1Delete->click();
        for (dlg.Q_Criterio.first(); !dlg.Q_Criterio.eof(); dlg.Q_Criterio.next())
            seen << dlg.Q_Criterio.field(u"campo").asString().trimmed() + QLatin1Char(' ')
                        + dlg.Q_Criterio.field(u"operador").asString().trimmed() + QLatin1Char(' ')
                        + dlg.Q_Criterio.field(u"valor1").asString().trimmed();
        dlg.B_OK->click();
    });
    form->B_Filtro->click();
    // No operator was chosen in the test: IGUAL is what the new criterion starts with.
    EXPECT_EQ(seen, QStringList{QStringLiteral("grupo IGUAL B")});
    EXPECT_EQ(codes(form->MainTable), (std::vector<int>{2, 5}));
    EXPECT_TRUE(messages.log().isEmpty()) << messages.messages().join(QLatin1Char('\n')).toStdString();
}

}  // namespace
