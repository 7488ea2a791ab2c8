// The record editor as a screen: the closing question, the exit check of the field being typed into, the
// rights and the read-only mode with its undo, the consulting view, Enter, the grid menu, the texts and the
// sort by a column title.
#include "EditorFixture.h"

#include "framework/U_Datamodule_Library.h"
#include "platform/ui/EnterAsTab.h"

#include <QAction>
#include <QApplication>

namespace dgtest {
namespace {

const char* const kQuestion = "Dados alterados. Deseja gravar o registro?";

// Closing right after typing into a field, without leaving it: its exit check runs once, then the question.
TEST_F(EditorTest, ClosingAfterTypingAsksWhetherToSave)
{
    struct Case {
        const char* what;
        ui::Button answer;
        const char* codigo;  // typed into the code before the name
        bool staysOpen;
        const char* stored;  // the name the database holds afterwards
        int errors;
    };
    const Case cases[] = {
        {"Yes saves", ui::Button::Yes, "10", false, "Maminha", 0},
        {"No drops the change", ui::Button::No, "10", false, "Alcatra", 0},
        {"Cancel keeps the editor open", ui::Button::Cancel, "10", true, "Alcatra", 0},
        {"Yes with a failing save keeps it open", ui::Button::Yes, "20", true, "Alcatra", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        testDb->exec("update dg_item set nome = 'Alcatra' where codigo = 10");
        list->close();
        list->open();
        ASSERT_TRUE(list->locate("CODIGO", 10));
        int exits = -1;
        bool open = false;
        onShow([&](F_Item& f) {
            f.exits = 0;
            type(f.DBEdt_Codigo, c.codigo);
            type(f.DBEdt_Nome, "Maminha");
            messages.expectQuestion(c.answer, kQuestion);
            f.close();
            exits = f.exits;
            open = f.isVisible();
        });
        form->AlteraRegistro(*list);
        EXPECT_EQ(exits, 1);
        EXPECT_EQ(open, c.staysOpen);
        EXPECT_EQ(messages.messages().size(), c.errors);
        EXPECT_EQ(committed("select nome from dg_item where codigo = 10"), c.stored);
        EXPECT_EQ(list->state(), db::DsState::Browse);
        EXPECT_FALSE(database().inTransaction());
        EXPECT_EQ(list->updatesPending(), c.errors > 0);
        // An editor left open was closed by the test's driver; its posted change stays for the list to drop.
        form->Cancela();
        ASSERT_TRUE(list->locate("CODIGO", 10));
        EXPECT_EQ(list->field(u"NOME").asString(), c.stored);
    }
}

TEST_F(EditorTest, ClosingAnUnchangedEditorAsksNothing)
{
    ASSERT_TRUE(list->locate("CODIGO", 10));
    bool open = true;
    onShow([&](F_Item& f) {
        f.DBEdt_Nome->setFocus();
        QTest::keyClick(&f, Qt::Key_Escape);
        open = f.isVisible();
    });
    form->AlteraRegistro(*list);
    EXPECT_FALSE(open);
    EXPECT_EQ(list->state(), db::DsState::Browse);
}

// The value typed and the exit check both run before the save, and their failures stop it.
TEST_F(EditorTest, TheFieldsValueAndExitCheckRunBeforeTheSave)
{
    struct Case {
        const char* what;
        const char* grupo;
        bool exitFails;
        const char* error;
    };
    const Case cases[] = {
        // Letters are refused as they are typed: a text of digits and separators that is still no number.
        {"a text that is no number", "1-2", false, "1-2"},
        {"an exit check that refuses", "1", true, "Nome inválido!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        ASSERT_TRUE(list->locate("CODIGO", 10));
        onShow([&](F_Item& f) {
            int grupoExits = 0;
            f.DBEdt_Grupo->onExit = [&] {
                ++grupoExits;
                if (c.exitFails)
                    throw Error("Nome inválido!");
            };
            type(f.DBEdt_Grupo, c.grupo);
            f.B_Grava->click();
            EXPECT_TRUE(f.isVisible());
            EXPECT_EQ(grupoExits, c.exitFails ? 1 : 0);
            ASSERT_EQ(messages.messages().size(), 1);
            EXPECT_TRUE(messages.messages().first().contains(c.error)) << messages.messages().first().toStdString();
            // The control keeps the focus, its text and its exit check.
            EXPECT_EQ(QApplication::focusWidget(), f.DBEdt_Grupo);
            EXPECT_EQ(f.DBEdt_Grupo->text(), c.grupo);
            EXPECT_TRUE(bool(f.DBEdt_Grupo->onExit));
            EXPECT_FALSE(database().inTransaction());
            f.DBEdt_Grupo->onExit = nullptr;
        });
        form->AlteraRegistro(*list);
        EXPECT_EQ(committed("select grupo from dg_item where codigo = 10"), "1");
    }
}

TEST_F(EditorTest, RightsAreReadOnEachOpening)
{
    struct Case {
        const char* insert;
        const char* update;
        const char* remove;
        bool noInsert, noUpdate, noDelete;
    };
    const Case cases[] = {
        {"null", "null", "null", false, false, false},
        {"0", "0", "0", false, false, false},
        {"1", "1", "1", true, true, true},
        {"2", "1", "null", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.insert) + "/" + c.update + "/" + c.remove);
        rights(c.insert, c.update, c.remove);
        bool saveEnabled = false;
        onShow([&](F_Item& f) {
            saveEnabled = f.B_Grava->isEnabled() && f.Grava1->isEnabled() && f.B_Novo->isEnabled();
            // Opened for insert the editor stays editable and protects what was typed.
            type(f.DBEdt_Codigo, "40");
            type(f.DBEdt_Nome, "Contrafile");
            messages.expectQuestion(ui::Button::No, kQuestion);
            f.close();
        });
        form->NovoRegistro(*list);
        EXPECT_EQ(form->NO_Insert, c.noInsert);
        EXPECT_EQ(form->NO_Update, c.noUpdate);
        EXPECT_EQ(form->NO_Delete, c.noDelete);
        EXPECT_TRUE(saveEnabled);
        EXPECT_EQ(list->recordCount(), 2);
    }
}

// Opened for change without the update right: every command but Sair is off, standard grids are read-only,
// edits still take typing, and closing asks nothing and saves nothing. Opening for insert restores it all,
// also after a second read-only opening.
TEST_F(EditorTest, ReadOnlyModeAndItsUndo)
{
    form = make(600);
    F_Item& f = *form;
    ASSERT_TRUE(list->locate("CODIGO", 10));
    rights("0", "1", "0");
    const QList<QAction*> offActions = {f.Novo1, f.Grava1, f.Adiciona1, f.Modifica1, f.Exclui1, f.Imprime1};
    auto checkReadOnly = [&] {
        for (QToolButton* b : {f.B_Novo, f.B_Grava, f.B_Imprime, f.B_Desligado})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        for (QAction* a : offActions)
            EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
        EXPECT_TRUE(std::none_of(f.more.begin(), f.more.end(), [](QToolButton* b) { return b->isEnabled(); }));
        EXPECT_TRUE(f.B_Sair->isEnabled());
        EXPECT_TRUE(f.Sair1->isEnabled());
        EXPECT_TRUE(f.Grd_Itens->isReadOnly());
        EXPECT_TRUE(f.Grd_Travado->isReadOnly());
        EXPECT_FALSE(f.Grd_Tabela->isReadOnly());
    };
    for (int time = 1; time <= 2; ++time) {
        SCOPED_TRACE(time);
        bool open = true;
        onShow([&](F_Item& f) {
            checkReadOnly();
            type(f.DBEdt_Nome, "Maminha");
            EXPECT_EQ(f.DBEdt_Nome->text(), "Maminha");
            f.B_Grava->click();
            QTest::keyClick(f.DBEdt_Nome, Qt::Key_S, Qt::ControlModifier);
            EXPECT_TRUE(f.isVisible());
            QTest::keyClick(f.DBEdt_Nome, Qt::Key_Escape);
            open = f.isVisible();
        });
        form->AlteraRegistro(*list);
        EXPECT_FALSE(open);
        EXPECT_TRUE(form->NO_Update);
        EXPECT_EQ(list->state(), db::DsState::Browse);
        EXPECT_EQ(list->field(u"NOME").asString(), "Alcatra");
        EXPECT_EQ(committed("select nome from dg_item where codigo = 10"), "Alcatra");
        checkReadOnly();
    }

    int shows = form->shows;
    onShow([&](F_Item& f) {
        for (QToolButton* b : {f.B_Novo, f.B_Grava, f.B_Imprime, f.B_Sair})
            EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
        EXPECT_FALSE(f.B_Desligado->isEnabled());
        for (QAction* a : offActions)
            EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
        EXPECT_TRUE(std::all_of(f.more.begin(), f.more.end(), [](QToolButton* b) { return b->isEnabled(); }));
        EXPECT_FALSE(f.Grd_Itens->isReadOnly());
        EXPECT_TRUE(f.Grd_Travado->isReadOnly());
    });
    form->NovoRegistro(*list);
    EXPECT_EQ(form->shows, shows + 1);
    EXPECT_EQ(form->SavedObjectsCount(), 0);
}

// An editor left read-only by an opening without the update right, opened again with it: its commands stay
// off until the next NovoRegistro, but closing after typing asks, and Yes saves. An insert asks too.
TEST_F(EditorTest, ClosingAfterAReadOnlyOpeningStillAsksWhetherToSave)
{
    ASSERT_TRUE(list->locate("CODIGO", 10));
    rights("0", "1", "0");
    onShow([](F_Item& f) { QTest::keyClick(f.DBEdt_Nome, Qt::Key_Escape); });
    form->AlteraRegistro(*list);
    ASSERT_GE(form->SavedObjectsCount(), 1) << "left read-only";

    rights("0", "0", "0");
    bool open = true;
    onShow([&](F_Item& f) {
        EXPECT_FALSE(f.B_Grava->isEnabled()) << "the read-only mode lasts until the next NovoRegistro";
        type(f.DBEdt_Nome, "Maminha");
        messages.expectQuestion(ui::Button::Yes, kQuestion);
        f.close();
        open = f.isVisible();
    });
    form->AlteraRegistro(*list);
    EXPECT_FALSE(form->NO_Update);
    EXPECT_FALSE(open);
    EXPECT_NO_THROW(messages.verify()) << "the question was asked";
    EXPECT_EQ(committed("select nome from dg_item where codigo = 10"), "Maminha");
    testDb->exec("update dg_item set nome = 'Alcatra' where codigo = 10");

    // An insert is always editable: without the update right it still asks before dropping what was typed.
    rights("0", "1", "0");
    onShow([&](F_Item& f) {
        type(f.DBEdt_Nome, "Fraldinha");
        messages.expectQuestion(ui::Button::No, kQuestion);
        f.close();
    });
    form->NovoRegistro(*list);
    EXPECT_NO_THROW(messages.verify()) << "the question was asked";
    EXPECT_EQ(committed("select count(*) from dg_item where nome = 'Fraldinha'"), "0");
}

TEST_F(EditorTest, TheReadOnlyShowingTakesTheShowHandlerAwayUntilTheNextOpening)
{
    rights("0", "1", "0");
    ASSERT_TRUE(list->locate("CODIGO", 10));
    onShow([](F_Item&) {});
    form->AlteraRegistro(*list);
    EXPECT_EQ(form->shows, 1);
    ASSERT_GE(form->SavedObjectsCount(), 1);
    EXPECT_EQ(form->SavedObjects().front().SavedObject, form.get());

    // The consulting view does not give it back (as the original); the next change does.
    onShow([](F_Item&) {});
    form->ConsultaRegistro(*list);
    EXPECT_EQ(form->shows, 1);
    onShow([](F_Item&) {});
    form->AlteraRegistro(*list);
    EXPECT_EQ(form->shows, 2);
}

TEST_F(EditorTest, ConsultingDisablesTheSavingCommandsWhileShown)
{
    ASSERT_TRUE(list->locate("CODIGO", 20));
    form->B_Novo->setEnabled(false);  // a state of the descendant's own, given back as it was
    onShow([&](F_Item& f) {
        for (QToolButton* b : {f.B_Novo, f.B_Grava})
            EXPECT_FALSE(b->isEnabled());
        EXPECT_FALSE(f.Novo1->isEnabled());
        EXPECT_FALSE(f.Grava1->isEnabled());
        EXPECT_TRUE(f.B_Sair->isEnabled());
        EXPECT_EQ(list->state(), db::DsState::Browse);
        EXPECT_EQ(f.DBEdt_Nome->text(), "Picanha");
    });
    form->ConsultaRegistro(*list);
    EXPECT_EQ(form->MainTable, list.get());
    EXPECT_FALSE(form->B_Novo->isEnabled());
    EXPECT_TRUE(form->B_Grava->isEnabled());
    EXPECT_TRUE(form->Novo1->isEnabled());
    EXPECT_TRUE(form->Grava1->isEnabled());
}

TEST_F(EditorTest, EnterMovesOnAndTheGridMenuActsInItsGrid)
{
    form->usePopupMenu2(form->Grd_Tabela);
    int modifica = 0, adiciona = 0, novo = 0;
    QObject::connect(form->Modifica1, &QAction::triggered, [&] { ++modifica; });
    QObject::connect(form->Adiciona1, &QAction::triggered, [&] { ++adiciona; });
    QObject::connect(form->Novo1, &QAction::triggered, [&] { ++novo; });
    onShow([&](F_Item& f) {
        EXPECT_EQ(f.enterAsTab()->variant(), ui::EnterAsTab::Variant::Editor);
        f.DBEdt_Codigo->setFocus();
        QTest::keyClick(f.DBEdt_Codigo, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), f.DBEdt_Nome);
        // Enter in the grid with the grid menu is the menu's Modifica, not a move.
        f.Grd_Tabela->setFocus();
        QTest::keyClick(f.Grd_Tabela, Qt::Key_Return);
        EXPECT_EQ(modifica, 1);
        EXPECT_EQ(QApplication::focusWidget(), f.Grd_Tabela);
        // Insert in the grid is its Adiciona, elsewhere the form's Novo (on here; B_Novo stays off).
        f.Novo1->setEnabled(true);
        QTest::keyClick(f.Grd_Tabela, Qt::Key_Insert);
        EXPECT_EQ(adiciona, 1);
        EXPECT_EQ(novo, 0);
        f.DBEdt_Codigo->setFocus();
        QTest::keyClick(f.DBEdt_Codigo, Qt::Key_Return);
        EXPECT_EQ(modifica, 1);
        f.DBEdt_Codigo->setFocus();
        QTest::keyClick(f.DBEdt_Codigo, Qt::Key_Insert);
        EXPECT_EQ(adiciona, 1);
        EXPECT_EQ(novo, 1);
    });
    form->ConsultaRegistro(*list);
}

TEST_F(EditorTest, QuestionsFollowTheLanguage)
{
    struct Case {
        int language;
        const char* remove;
        const char* save;
    };
    const Case cases[] = {
        {2, "Desea borrar el registro?", "Desea gravar el registro?"},
        {3, "Do you delete record?", "Do you save record?"},
        {1, "Deseja excluir registro?", kQuestion},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        DataModule_Library->siLangDispatcher_Main.setActiveLanguage(c.language);
        messages.clear();
        messages.expectQuestion(ui::Button::No);
        form->ExcluiRegistro(*list);
        ASSERT_TRUE(list->locate("CODIGO", 10));
        onShow([&](F_Item& f) {
            type(f.DBEdt_Nome, "Outro");
            messages.expectQuestion(ui::Button::No);
            f.close();
        });
        form->AlteraRegistro(*list);
        ASSERT_EQ(messages.log().size(), 2);
        EXPECT_EQ(messages.log()[0].text, c.remove);
        EXPECT_EQ(messages.log()[1].text, c.save);
    }
}

TEST_F(EditorTest, ATitleClickSortsTheGridsQuery)
{
    db::Query q;
    q.setSql("select codigo, nome from dg_item\nwhere codigo > 0");
    q.open();
    db::DataSource ds(&q);
    ui::DbGrid grid;
    grid.setDataSource(&ds);
    form->CliqueTitulo(grid, 1);
    EXPECT_EQ(q.sql().lines(), QStringList({"select codigo, nome from dg_item", "where codigo > 0", "/* Clausula WHERE */",
                                            "/* Clausula ORDER BY */", "ORDER BY \"nome\""}));
    ASSERT_TRUE(q.active());
    EXPECT_EQ(q.field(u"NOME").asString(), "Alcatra");
    form->CliqueTitulo(grid, 0);
    EXPECT_EQ(q.sql().lines(), QStringList({"select codigo, nome from dg_item", "where codigo > 0", "/* Clausula WHERE */",
                                            "/* Clausula ORDER BY */", "ORDER BY \"codigo\""}));
    EXPECT_EQ(q.field(u"CODIGO").asInteger(), 10);
    EXPECT_EQ(q.recordCount(), 2);
}

}  // namespace
}  // namespace dgtest
