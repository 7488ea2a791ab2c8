#pragma once
// A small item table with a group (a deferred foreign key, so a save can fail at the commit) and a use table
// (which blocks deleting an item in use); a list query over the items with cached updates, as a list screen
// holds it; and an item editor derived from the record-editor base, bound to that list.
//
// Each test runs on the host's connection adopted by the data module's "Data_Base", with the scripted
// messages and modal forms. No error dialog is installed: an error that reaches the application object is
// logged as an error message.
#include "support/TestDatabase.h"

#include "framework/C_DetailGrid5.h"
#include "framework/U_Datamodule_Library.h"
#include "host/LibraryEntry.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/LibraryApp.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalDriver.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>
#include <string>

namespace dgtest {

using namespace zorla;

class F_Item : public TF_DetailGrid5 {
public:
    F_Item(QWidget* owner, db::DataSource& source, int moreButtons) : TF_DetailGrid5(owner)
    {
        setObjectName(QStringLiteral("F_Item"));
        auto* layout = new QVBoxLayout(clientArea());
        DBEdt_Codigo = edit(QStringLiteral("DBEdt_Codigo"), source, QStringLiteral("CODIGO"), layout);
        DBEdt_Nome = edit(QStringLiteral("DBEdt_Nome"), source, QStringLiteral("NOME"), layout);
        DBEdt_Grupo = edit(QStringLiteral("DBEdt_Grupo"), source, QStringLiteral("GRUPO"), layout);
        Grd_Itens = new ui::DbGrid(ui::DbGrid::Kind::Standard, clientArea());
        Grd_Travado = new ui::DbGrid(ui::DbGrid::Kind::Standard, clientArea());
        Grd_Travado->setReadOnly(true);
        Grd_Tabela = new ui::DbGrid(ui::DbGrid::Kind::Table, clientArea());
        layout->addWidget(Grd_Itens);
        layout->addWidget(Grd_Travado);
        layout->addWidget(Grd_Tabela);
        B_Imprime = addToolButton(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"), QString());
        B_Desligado = addToolButton(QStringLiteral("B_Desligado"), QStringLiteral("&Desligado"), QString());
        B_Desligado->setEnabled(false);
        PopupMenu3 = new QMenu(this);
        Imprime1 = PopupMenu3->addAction(QStringLiteral("&Imprime"));
        auto* panel = new QWidget(clientArea());
        layout->addWidget(panel);
        for (int i = 0; i < moreButtons; ++i)
            more.append(new QToolButton(panel));
        DBEdt_Nome->onExit = [this] { ++exits; };
        // The designed active control.
        DBEdt_Codigo->setFocus();
    }

    ui::DbEdit* DBEdt_Codigo;
    ui::DbEdit* DBEdt_Nome;
    ui::DbEdit* DBEdt_Grupo;
    ui::DbGrid* Grd_Itens;
    ui::DbGrid* Grd_Travado;
    ui::DbGrid* Grd_Tabela;
    QToolButton* B_Imprime;
    QToolButton* B_Desligado;
    QMenu* PopupMenu3;
    QAction* Imprime1;
    QList<QToolButton*> more;

    int shows = 0;
    int exits = 0;

protected:
    void FormShow() override
    {
        TF_DetailGrid5::FormShow();
        ++shows;
    }

private:
    ui::DbEdit* edit(const QString& name, db::DataSource& source, const QString& field, QVBoxLayout* layout)
    {
        auto* e = new ui::DbEdit(clientArea());
        e->setObjectName(name);
        e->setDataBinding(&source, field);
        layout->addWidget(e);
        return e;
    }
};

class EditorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        testDb = new test::TestDatabase;
        testDb->exec("create table dg_grupo (codigo integer primary key)");
        testDb->exec("insert into dg_grupo values (1)");
        testDb->exec("create table dg_item (codigo integer primary key, nome varchar(40) not null, "
                     "grupo integer references dg_grupo deferrable initially deferred)");
        testDb->exec("create table dg_uso (item integer references dg_item)");
    }
    static void TearDownTestSuite()
    {
        delete testDb;
        testDb = nullptr;
    }

    void SetUp() override
    {
        testDb->exec("delete from dg_uso");
        testDb->exec("delete from dg_item");
        testDb->exec("insert into dg_item values (10, 'Alcatra', 1), (20, 'Picanha', 1)");
        testDb->exec("insert into dg_uso values (20)");
        host = testDb->connect();
        host::startUp();
        DataModule_Library->Database1.adopt(host.get());
        auto& app = ui::LibraryApp::instance();
        app.setMessageService(&messages);
        app.setModalDriver(&modal);

        upd.insertSql.setText("insert into dg_item (codigo, nome, grupo) values (:CODIGO, :NOME, :GRUPO)");
        upd.modifySql.setText("update dg_item set codigo = :CODIGO, nome = :NOME, grupo = :GRUPO where codigo = :OLD_CODIGO");
        upd.deleteSql.setText("delete from dg_item where codigo = :OLD_CODIGO");
        list = std::make_unique<db::Query>();
        list->setSql("select codigo, nome, grupo from dg_item order by codigo");
        list->setCachedUpdates(true);
        list->setUpdateObject(&upd);
        list->open();
        source = std::make_unique<db::DataSource>(list.get());
        form = make();
    }

    void TearDown() override
    {
        form.reset();
        source.reset();
        list.reset();
        host::LibExit();
        EXPECT_NO_THROW(messages.verify());
        EXPECT_NO_THROW(modal.verify());
    }

    FormPtr<F_Item> make(int moreButtons = 0)
    {
        return TF_Global_Form5::create<F_Item>(ui::LibraryApp::instance().ownerWindow(), *source, moreButtons);
    }

    // The step that runs on the shown editor.
    void onShow(std::function<void(F_Item&)> step)
    {
        modal.enqueue([step = std::move(step)](QDialog& d) {
            d.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
            step(static_cast<F_Item&>(d));
        });
    }

    // Types into an edit as the user does, replacing its text, without leaving it.
    static void type(ui::DbEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }

    void rights(const char* insert, const char* update, const char* remove)
    {
        exec(std::string("select pkg_zorla.set_direitos(") + insert + ", " + update + ", " + remove + ")");
    }

    db::Database& database() { return DataModule_Library->Database1; }

    // On the library's own connection (sees its uncommitted work).
    std::string scalar(const std::string& sql) { return test::scalarOrThrow(host.get(), sql); }
    void exec(const std::string& sql) { test::execOrThrow(host.get(), sql); }
    // What another session sees: only committed work.
    static std::string committed(const std::string& sql) { return testDb->scalar(sql); }

    static test::TestDatabase* testDb;
    test::PgConnPtr host;
    ui::ScriptedMessageService messages;
    ui::ScriptedModalDriver modal;
    db::UpdateSql upd;
    std::unique_ptr<db::Query> list;
    std::unique_ptr<db::DataSource> source;
    FormPtr<F_Item> form;
};

}  // namespace dgtest
