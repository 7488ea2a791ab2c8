// The record editor's save and delete paths on the real server: new, change and delete end to end, the
// failures of the apply and of the commit with the second save after the fix, and the delete's question.
#include "EditorFixture.h"

#include "framework/U_ZORLA.h"
#include "platform/Error.h"
#include "platform/db/DbError.h"

// Runs the editor's saves and deletes against the database and compares the list's own state with
// what another session can read through committed(). Each save test queues its typing with onShow
// before it calls NovoRegistro or AlteraRegistro, because the queued function runs while that call
// has the editor open; the final checks follow once the call returns. Deletes need no editor and
// call ExcluiRegistro directly. The suite's shared testDb pointer is defined here, and a second
// definition in another source of the same program would break the link.
zorla::test::TestDatabase* dgtest::EditorTest::testDb = nullptr;

namespace dgtest {
namespace {

TEST_F(EditorTest, NewChangeAndDeleteSaveThroughTheCallersQuery)
{
    struct Seen {
        bool deleting;
        std::string inside;   // the library's session, inside the transaction
        std::string outside;  // another session
    };
    std::vector<Seen> seen;
    // The hook reads the table from both sessions at the moment it is called. For the new row the
    // inside text already has 30:Fraldinha while the outside text ends at 20:Picanha, which pins
    // the call between the apply and the commit; after the commit both texts would be equal.
    form->OnCommit = [&](bool deleting) {
        seen.push_back({deleting, scalar("select string_agg(codigo || ':' || nome, ',' order by codigo) from dg_item"),
                        committed("select string_agg(codigo || ':' || nome, ',' order by codigo) from dg_item")});
    };

    // New: typed and saved with B_Grava, which closes the editor.
    bool visibleAfterSave = true;
    // Queued before NovoRegistro, which blocks until the editor is closed. visibleAfterSave starts
    // as true, so the test also fails if this function never runs.
    onShow([&](F_Item& f) {
        EXPECT_EQ(list->state(), db::DsState::Insert);
        EXPECT_EQ(QApplication::focusWidget(), f.DBEdt_Codigo);  // FirstTabField
        type(f.DBEdt_Codigo, "30");
        type(f.DBEdt_Nome, "Fraldinha");
        type(f.DBEdt_Grupo, "1");
        f.B_Grava->click();
        visibleAfterSave = f.isVisible();
    });
    form->NovoRegistro(*list);
    EXPECT_FALSE(visibleAfterSave);
    EXPECT_EQ(form->MainTable, list.get());
    EXPECT_EQ(list->state(), db::DsState::Browse);
    EXPECT_FALSE(list->updatesPending());
    EXPECT_FALSE(database().inTransaction());
    EXPECT_EQ(committed("select nome from dg_item where codigo = 30"), "Fraldinha");

    // Change.
    ASSERT_TRUE(list->locate("CODIGO", 10));
    onShow([&](F_Item& f) {
        EXPECT_EQ(list->state(), db::DsState::Edit);
        type(f.DBEdt_Nome, "Alcatra Completa");
        // This save goes through the menu action instead of the button, so both ways into the save
        // are covered.
        f.Grava1->trigger();
    });
    form->AlteraRegistro(*list);
    EXPECT_EQ(list->state(), db::DsState::Browse);
    EXPECT_FALSE(list->updatesPending());
    EXPECT_EQ(committed("select nome from dg_item where codigo = 10"), "Alcatra Completa");

    // Delete, after the question.
    ASSERT_TRUE(list->locate("CODIGO", 30));
    messages.expectQuestion(ui::Button::Yes, "Deseja excluir registro?");
    form->ExcluiRegistro(*list);
    EXPECT_EQ(list->recordCount(), 2);
    EXPECT_FALSE(list->updatesPending());
    EXPECT_FALSE(database().inTransaction());
    EXPECT_EQ(committed("select count(*) from dg_item where codigo = 30"), "0");

    // One entry per operation: insert, change, delete. A failed save or a hook called twice would
    // change the count, and the assert stops the test before the indexes below go out of range.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_FALSE(seen[0].deleting);
    EXPECT_EQ(seen[0].inside, "10:Alcatra,20:Picanha,30:Fraldinha");
    EXPECT_EQ(seen[0].outside, "10:Alcatra,20:Picanha");
    EXPECT_FALSE(seen[1].deleting);
    EXPECT_EQ(seen[1].inside, "10:Alcatra Completa,20:Picanha,30:Fraldinha");
    EXPECT_TRUE(seen[2].deleting);
    EXPECT_EQ(seen[2].inside, "10:Alcatra Completa,20:Picanha");
    EXPECT_EQ(seen[2].outside, "10:Alcatra Completa,20:Picanha,30:Fraldinha");
    // The delete's question was asked and answered, yet it does not count here: messages() has to
    // be empty although a question went through the same service.
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(EditorTest, NovoSavesAndStartsTheNextRow)
{
    int shows = 0;
    onShow([&](F_Item& f) {
        shows = f.shows;
        type(f.DBEdt_Codigo, "30");
        type(f.DBEdt_Nome, "Cupim");
        type(f.DBEdt_Grupo, "1");
        // Focus is moved away from the code field first, so that finding it there again after the
        // click shows that the new row put it back.
        f.DBEdt_Grupo->setFocus();
        // The save and the next insert happen within the same showing: the editor stays visible,
        // and NovoRegistro has not returned yet when the checks below run.
        f.B_Novo->click();
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(list->state(), db::DsState::Insert);
        EXPECT_EQ(f.shows, shows + 1);  // the show handler ran again
        EXPECT_EQ(QApplication::focusWidget(), f.DBEdt_Codigo);
        EXPECT_EQ(f.DBEdt_Nome->text(), "");
    });
    form->NovoRegistro(*list);
    EXPECT_EQ(shows, 1);
    // The second, untouched row was dropped when the editor closed.
    EXPECT_EQ(list->state(), db::DsState::Browse);
    // The two rows of the start plus 30; the empty second row must not remain in the list.
    EXPECT_EQ(list->recordCount(), 3);
    EXPECT_EQ(committed("select nome from dg_item where codigo = 30"), "Cupim");
}

// A save that fails leaves the row in edit with its changes pending and nothing committed; once the value is
// put right, a second save writes the row exactly once.
TEST_F(EditorTest, AFailedSaveKeepsTheRowForTheNextSave)
{
    struct Case {
        const char* what;
        int row;  // 0: a new row, else the code of the row changed
        const char* codigo;
        const char* grupo;
        const char* error;  // part of the logged error
        const char* fixCodigo;
        const char* fixGrupo;
    };
    // The failures come at two different moments. Code 10 already exists, so the insert itself is
    // refused; group 99 passes the statement because its foreign key is deferred, and is refused
    // only when the transaction commits. Both must end in the same recoverable state.
    const Case cases[] = {
        {"new row, the apply fails (duplicate key)", 0, "10", "1", "dg_item_pkey", "30", "1"},
        {"new row, the commit fails (deferred key)", 0, "30", "99", "dg_item_grupo_fkey", "30", "1"},
        {"changed row, the commit fails (deferred key)", 10, "10", "99", "dg_item_grupo_fkey", "10", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts codes and groups back with plain SQL for each case, so the list has to be closed
        // and opened again to see them. Names are not reset, which is why the comparison text is
        // read afterwards and not written as a constant.
        testDb->exec("delete from dg_item where codigo not in (10, 20)");
        testDb->exec("update dg_item set grupo = 1");
        list->close();
        list->open();
        messages.clear();
        const std::string before = committed("select string_agg(concat(codigo, ':', nome, ':', grupo), ',' order by codigo) from dg_item");
        bool visibleAfterFailure = false;
        bool visibleAfterFix = true;
        onShow([&](F_Item& f) {
            type(f.DBEdt_Codigo, c.codigo);
            type(f.DBEdt_Nome, "Acem");
            type(f.DBEdt_Grupo, c.grupo);
            f.B_Grava->click();
            visibleAfterFailure = f.isVisible();
            EXPECT_EQ(list->state(), db::DsState::Edit);
            EXPECT_TRUE(list->updatesPending());
            // Even the new row is in Edit by now, so the state no longer tells an insert from a
            // change. The update status still does, and the second save depends on it to insert
            // row 30 instead of updating a row the database does not have.
            EXPECT_EQ(list->updateStatus(), c.row ? db::UpdateStatus::Modified : db::UpdateStatus::Inserted);
            EXPECT_FALSE(database().inTransaction());
            EXPECT_EQ(committed("select string_agg(concat(codigo, ':', nome, ':', grupo), ',' order by codigo) from dg_item"), before);
            // A failed assert leaves only this function, not the test. The second save is then
            // skipped, and visibleAfterFix, still true, makes the check after the call fail too.
            ASSERT_EQ(messages.messages().size(), 1);
            EXPECT_TRUE(messages.messages().first().contains(c.error)) << messages.messages().first().toStdString();

            type(f.DBEdt_Codigo, c.fixCodigo);
            type(f.DBEdt_Grupo, c.fixGrupo);
            f.B_Grava->click();
            visibleAfterFix = f.isVisible();
        });
        if (c.row) {
            ASSERT_TRUE(list->locate("CODIGO", c.row));
            form->AlteraRegistro(*list);
        } else {
            form->NovoRegistro(*list);
        }
        EXPECT_TRUE(visibleAfterFailure);
        EXPECT_FALSE(visibleAfterFix);
        EXPECT_EQ(messages.messages().size(), 1);
        EXPECT_FALSE(list->updatesPending());
        EXPECT_EQ(list->state(), db::DsState::Browse);
        // Count, name and group in one text: "1:Acem:1" means a single row with the corrected
        // group. The total below is 3 after a new row and 2 after a change, so a stray extra row
        // would show as well.
        EXPECT_EQ(committed(std::string("select concat(count(*), ':', min(nome), ':', min(grupo)) from dg_item where codigo = ") + c.fixCodigo),
                  "1:Acem:1");
        EXPECT_EQ(committed("select count(*) from dg_item"), c.row ? "2" : "3");
    }
}

TEST_F(EditorTest, ASilentStopInBeforePostLeavesNoTransaction)
{
    // Throws only for the name typed below, so other posts go through. The exception carries no
    // text for the user: the save must stop, yet no message may appear.
    list->beforePost = [](db::DataSet& ds) {
        if (ds.field(u"NOME").asString() == "Recusado")
            throw SilentAbort();
    };
    ASSERT_TRUE(list->locate("CODIGO", 10));
    onShow([&](F_Item& f) {
        type(f.DBEdt_Nome, "Recusado");
        f.B_Grava->click();
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(list->state(), db::DsState::Edit);
        EXPECT_FALSE(database().inTransaction());
        EXPECT_TRUE(messages.messages().isEmpty());
    });
    form->AlteraRegistro(*list);
    EXPECT_EQ(list->state(), db::DsState::Browse);
    // The name was never posted, so closing the editor drops it and the list shows the old one
    // again.
    EXPECT_EQ(list->field(u"NOME").asString(), "Alcatra");
}

TEST_F(EditorTest, DeleteAnsweredNoChangesNothing)
{
    ASSERT_TRUE(list->locate("CODIGO", 10));
    // inTransaction() alone would miss a transaction that was started and ended in between, so the
    // generation is compared after the three refused deletes.
    const quint64 generation = database().transactionGeneration();
    int commits = 0;
    form->OnCommit = [&](bool) { ++commits; };
    messages.expectQuestion(ui::Button::No, "Deseja excluir registro?");
    form->ExcluiRegistro(*list);
    // Without the question, only a Yes given by the caller deletes.
    form->ExcluiRegistro(*list, false, 0);
    form->ExcluiRegistro(*list, false, int(ui::Button::No));
    EXPECT_EQ(database().transactionGeneration(), generation);
    EXPECT_EQ(list->recordCount(), 2);
    EXPECT_EQ(list->field(u"CODIGO").asInteger(), 10);
    EXPECT_FALSE(list->updatesPending());
    EXPECT_EQ(commits, 0);
    EXPECT_EQ(committed("select count(*) from dg_item"), "2");

    // The cursor is still on code 10, as checked above, so this is the row that goes: the count
    // falls from 2 to 1 and OnCommit runs once.
    form->ExcluiRegistro(*list, false, int(ui::Button::Yes));
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(committed("select count(*) from dg_item"), "1");
}

TEST_F(EditorTest, AFailedDeleteBringsTheRowBack)
{
    ASSERT_TRUE(list->locate("CODIGO", 20));
    messages.expectQuestion(ui::Button::Yes);
    // Unlike a failed save, which the editor reports as a message, a failed delete leaves
    // ExcluiRegistro as an exception, so the caller has to catch it.
    try {
        form->ExcluiRegistro(*list);
        FAIL() << "the delete of a row in use went through";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.message().contains("dg_uso_item_fkey")) << e.message().toStdString();
    }
    EXPECT_FALSE(database().inTransaction());
    // The row had already been taken for deletion when the foreign key refused it; it must be back
    // in the list, with nothing pending that a later save would try again.
    EXPECT_EQ(list->recordCount(), 2);
    EXPECT_TRUE(list->locate("CODIGO", 20));
    EXPECT_EQ(list->field(u"NOME").asString(), "Picanha");
    EXPECT_FALSE(list->updatesPending());
    EXPECT_EQ(committed("select count(*) from dg_item where codigo = 20"), "1");
}

TEST_F(EditorTest, ACallersTransactionIsCommittedWithTheSave)
{
    // The new group 2 is still uncommitted when the editor saves a row that refers to it. The save
    // has to join this transaction and commit both: a separate session would not see the group,
    // and a rollback would lose it.
    database().startTransaction();
    exec("insert into dg_grupo values (2)");
    ASSERT_TRUE(list->locate("CODIGO", 10));
    onShow([&](F_Item& f) {
        type(f.DBEdt_Grupo, "2");
        f.B_Grava->click();
    });
    form->AlteraRegistro(*list);
    EXPECT_FALSE(database().inTransaction());
    EXPECT_EQ(committed("select grupo from dg_item where codigo = 10"), "2");
    // The save was committed for good, so it is undone by hand. The rows leave group 2 first;
    // deleting the group while one still refers to it would break the foreign key.
    testDb->exec("update dg_item set grupo = 1");
    testDb->exec("delete from dg_grupo where codigo = 2");
}

}  // namespace
}  // namespace dgtest
