// The error dialog as the application object's exception handler: the user's text from the database, the
// technical text when that lookup fails, the copy of both texts, and what never reaches it.
#include "ErrorFormFixture.h"

#include "framework/U_Erro.h"
#include "platform/Error.h"
#include "platform/db/DbError.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

using namespace zorla;

// Throws errors inside the application object's guard and checks what the user gets to see. The
// guard passes an exception to the installed handler, which shows the error dialog; a function
// queued on the modal driver beforehand reads or operates that dialog while it is open. F_Erro
// outlives the showing, so its technical text can still be read afterwards. The suite's shared
// testDb pointer is defined here.
zorla::test::TestDatabase* ErrorFormTest::testDb = nullptr;

namespace {

// Copies taken while the dialog is open, for checks after it has closed; the texts stay empty if
// no dialog came up.
struct Shown {
    QString memo;
    QString title;
    int result = -1;
};

}  // namespace

class ErroTest : public ErrorFormTest {
protected:
    // Raises through the handler and records what the error dialog showed.
    template <class F>
    Shown raise(F&& fn)
    {
        Shown shown;
        // Must be queued before the error is raised, since the dialog opens and closes within
        // handler(). The cast to a reference throws if some other dialog is shown.
        modal.enqueue([&](QDialog& d) {
            auto& erro = dynamic_cast<TF_Erro&>(d);
            shown.memo = erro.Memo1->toPlainText();
            shown.title = erro.windowTitle();
        });
        handler(std::forward<F>(fn));
        return shown;
    }
};

TEST_F(ErroTest, ShowsTheDatabasesTextForTheTechnicalMessage)
{
    // Temporary tables exist only in the session that made them. The library works on this same
    // connection, handed over by DBSync, so its queries find them.
    exec("create temp table t_pai (id int primary key)");
    exec("create temp table t_filho (id int, pai int references t_pai, nome varchar(5) not null)");
    exec("insert into t_pai values (1)");
    exec("insert into t_filho values (1, 1, 'a')");
    struct Case {
        const char* sql;
        const char* shown;
    };
    // Each statement fails, so the tables keep their first rows for the next case. Row (1, 1, 'a')
    // blocks the delete of parent 1, parent 9 does not exist, and 'abcdefg' has 7 characters for a
    // column of 5. The division has no text of its own and shows the server's message without its
    // prefix.
    const Case cases[] = {
        {"do $$ begin raise exception 'Produto inativo!'; end $$", "Produto inativo!"},
        {"insert into t_pai values (1)", "Registro já cadastrado (t_pai_pkey)."},
        {"delete from t_pai", "O registro não pode ser excluído ou alterado: é usado na tabela T_FILHO (t_filho_pai_fkey)."},
        {"insert into t_filho values (2, 9, 'b')", "O valor informado não existe no cadastro relacionado (t_filho_pai_fkey)."},
        {"insert into t_filho values (2, 1, null)", "O campo NOME deve ser preenchido."},
        {"insert into t_filho values (2, 1, 'abcdefg')", "O texto informado excede o tamanho máximo de 5 caracteres."},
        {"select 1/0", "division by zero"},
        // The marker is case-sensitive: this is an ordinary error.
        {"do $$ begin raise exception 'ctb_online'; end $$", "ctb_online"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        QString technical;
        const Shown shown = raise([&] {
            // The error is caught only to note its technical text; the bare throw passes the same
            // exception on to the handler.
            try {
                runSql(QString::fromUtf8(c.sql));
            } catch (const db::DbError& e) {
                technical = e.technical();
                throw;
            }
        });
        EXPECT_EQ(shown.memo, QString::fromUtf8(c.shown));
        EXPECT_EQ(shown.title, "Mensagem");
        EXPECT_TRUE(technical.startsWith("ERROR:  ")) << technical.toStdString();
        EXPECT_EQ(F_Erro->mensagemTecnica(), technical);
    }
    // One dialog per case, and no plain message beside it.
    EXPECT_EQ(modal.shown().size(), std::size(cases));
    modal.verify();
    EXPECT_TRUE(messages.log().isEmpty());
}

TEST_F(ErroTest, TheLibrarysOwnMessagesPassUnchanged)
{
    // This error does not come from the database, so the shown and the technical text are the
    // same, line break included.
    const Shown shown = raise([] { throw Error(QStringLiteral("Tipo de dado inválido!\nSegunda linha")); });
    EXPECT_EQ(shown.memo, "Tipo de dado inválido!\nSegunda linha");
    EXPECT_EQ(F_Erro->mensagemTecnica(), "Tipo de dado inválido!\nSegunda linha");
}

TEST_F(ErroTest, WhenTheLookupFailsTheDialogShowsTheTechnicalText)
{
    testDb->execAsSuperuser("alter schema pkg_erro rename to pkg_erro_fora");
    const Shown shown = raise([] { runSql(QStringLiteral("select 1/0")); });
    // Renamed back right after the raise and before the checks: the database serves the whole
    // suite, and later tests need the lookup again.
    testDb->execAsSuperuser("alter schema pkg_erro_fora rename to pkg_erro");
    // The same statement gives "division by zero" when the lookup works; the prefix that remains
    // here shows that the technical text was used. The failed lookup must not raise a second
    // dialog or a message.
    EXPECT_EQ(shown.memo, "ERROR:  division by zero");
    EXPECT_EQ(F_Erro->mensagemTecnica(), "ERROR:  division by zero");
    modal.verify();
    EXPECT_TRUE(messages.log().isEmpty());
}

TEST_F(ErroTest, CopyGivesFiveLinesAndOkOrEnterClose)
{
    struct Case {
        const char* how;
        std::function<void(TF_Erro&)> close;
    };
    const Case cases[] = {
        {"OK", [](TF_Erro& d) { d.SpeedButton1->click(); }},
        {"Enter", [](TF_Erro& d) {
             // The key press needs an active window. If activation fails, the assert leaves only
             // this function, the dialog stays open and visibleAfter reports it.
             d.activateWindow();
             ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
             QTest::keyClick(d.Memo1, Qt::Key_Return);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // Cleared for each case, or the second could pass with the text copied by the first.
        QApplication::clipboard()->clear();
        bool visibleAfter = true;
        int result = -1;
        modal.enqueue([&](QDialog& d) {
            auto& erro = dynamic_cast<TF_Erro&>(d);
            erro.Copiarinformaestcnicas1->trigger();
            c.close(erro);
            visibleAfter = erro.isVisible();
            result = erro.result();
        });
        handler([] { runSql(QStringLiteral("select 1/0")); });
        EXPECT_FALSE(visibleAfter);
        EXPECT_EQ(result, QDialog::Accepted);
        const QString copied = QApplication::clipboard()->text();
        // The blank line separates the two texts, and the last line ends in a line break too.
        EXPECT_EQ(copied.toStdString(), "****** Mensagem Exibida ******\n"
                                        "division by zero\n"
                                        "\n"
                                        "****** Mensagem Técnica ******\n"
                                        "ERROR:  division by zero\n");
    }
    modal.verify();
}

TEST_F(ErroTest, ASilentAbortShowsNothing)
{
    // The guard swallows this exception: neither the dialog nor the plain message may appear.
    handler([] { throw SilentAbort(); });
    EXPECT_TRUE(modal.shown().isEmpty());
    EXPECT_TRUE(messages.log().isEmpty());
}

TEST_F(ErroTest, DBSyncInstallsTheHandlerAndLibExitRemovesIt)
{
    auto& app = ui::LibraryApp::instance();
    EXPECT_TRUE(app.hasExceptionHandler());
    ASSERT_NE(F_Erro, nullptr);
    EXPECT_EQ(F_Erro->parentWidget(), app.ownerWindow());
    // Ends the library in the middle of the test; the start-up below begins it again, and TearDown
    // ends that second run.
    host::LibExit();
    EXPECT_FALSE(app.hasExceptionHandler());
    EXPECT_EQ(F_Erro, nullptr);

    // Start-up alone creates the dialog but installs nothing: an error then is a plain message.
    host::startUp();
    ASSERT_NE(F_Erro, nullptr);
    EXPECT_FALSE(app.hasExceptionHandler());
    // Handed over again after the restart, so that the plain message is recorded and a dialog
    // shown by mistake would be noticed.
    app.setMessageService(&messages);
    app.setModalDriver(&modal);
    handler([] { throw Error(QStringLiteral("Falhou")); });
    EXPECT_TRUE(modal.shown().isEmpty());
    EXPECT_EQ(messages.messages(), QStringList({"Falhou"}));
}
