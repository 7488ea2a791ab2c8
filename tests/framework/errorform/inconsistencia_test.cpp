// An error of the online accounting (a message holding CTB_ONLINE): the session's inconsistencies are
// recorded, listed when there are any, and cleared in every case but a failed recording.
#include "ErrorFormFixture.h"

#include "framework/U_Erro.h"
#include "platform/Error.h"
#include "framework/U_ProcessarContabilizacaoInconsistencia.h"
#include "platform/report/DisplayList.h"

#include <QDateTime>
#include <QPlainTextEdit>
#include <QTableView>
#include <QToolButton>

using namespace zorla;

namespace {

// A do block raises the error on the server, so it reaches the handler as a database failure of
// runSql and not as an Error thrown in C++. The CTB_ONLINE in its text is what picks the
// accounting path.
const char* kErroContabil = "do $$ begin raise exception 'CTB_ONLINE: lançamento contábil inconsistente'; end $$";

// What the list dialog showed, copied while it is open, since the tests compare it after the
// handler has returned. The -1 in rows keeps a script that never ran from passing for an empty
// list.
struct Listed {
    int rows = -1;
    QStringList headers;
    QString footer;
    QStringList especies;
    QString descricao;  // of the first row
    QString title;
};

}  // namespace

// Follows an inconsistency through its two places: registra leaves it in the session's notes, read
// by pendentes(), and the handler's recording turns the notes into table rows, counted by
// gravadas(). A full clearing empties both, so the tests check both.
class InconsistenciaTest : public ErrorFormTest {
protected:
    // What the online accounting notes in the session before it refuses an operation.
    void registra(int empresa, const std::string& data, int chave, const std::string& especie,
                  const std::string& descricao)
    {
        // The texts go between quotes as they are, so callers pass no apostrophe. The key is used
        // twice: chave 20 also gives the document 'NF 20'. A null date cannot pass through here,
        // because it would arrive as quoted text.
        exec("select pkg_inconsistencia_contabil.registra_inconsistencia(" + std::to_string(empresa) + ", '" + data
             + "', " + std::to_string(chave) + ", '" + especie + "', 'NF " + std::to_string(chave) + "', '" + descricao
             + "')");
    }
    // The three are noted in exactly the reverse of the order expected in the list, so a list that
    // merely kept the order of arrival would fail.
    void registraTres()
    {
        // 300 characters, more than the 250 the grid shows: the grid test expects the cut text and
        // the report test the whole of it.
        registra(5, "2024-03-02 10:00:00", 30, "NFE", std::string(300, 'x'));
        registra(5, "2024-03-01 09:00:00", 20, "NFS", "Conta contábil não informada");
        registra(5, "2024-03-01 09:00:00", 10, "CTE", "Centro de custo inativo");
    }
    // Gives '[]' once the notes are cleared; the cast to text lets the tests compare it as a
    // string.
    std::string pendentes() { return scalar("select pkg_inconsistencia_contabil.pendentes()::text"); }
    // Counts in the test's own session. Another session's recorded rows do not show up in it, as
    // the last test checks.
    std::string gravadas() { return scalar("select count(*) from zorla_fis.inconsistencia_contabilizacao"); }

    static Listed read(QDialog& d)
    {
        // A cast to a reference throws when the dialog is another form, so a wrong dialog cannot
        // be read as the list.
        auto& lista = dynamic_cast<TF_ProcessarContabilizacaoInconsistencia&>(d);
        Listed l;
        QAbstractItemModel* m = lista.cxGrid1->model();
        l.rows = m->rowCount();
        for (int c = 0; c < m->columnCount(); ++c)
            l.headers << m->headerData(c, Qt::Horizontal).toString();
        // Columns count from 0 in the order of the headers: 3 is Espécie and 5 is Descrição.
        for (int r = 0; r < l.rows; ++r)
            l.especies << m->index(r, 3).data().toString();
        // Row 2 is the third in list order. With registraTres it is the entry of 2 March, the
        // first one noted and the latest by date, which has the long description.
        l.descricao = m->index(2, 5).data().toString();
        l.title = lista.windowTitle();
        l.footer = lista.cxGrid1->footerText(0);
        return l;
    }
};

TEST_F(InconsistenciaTest, WithoutInconsistenciesNothingIsShownAndTheClearingRuns)
{
    // The false makes the value last for the session and not just for the transaction, so the
    // handler's later statements still find it.
    exec("select set_config('pkg_inconsistencia_contabil.pendentes', '[]', false)");
    // A text put in beforehand shows whether the accounting path writes to the error form's memo:
    // it must still be there at the end.
    F_Erro->Memo1->setPlainText(QStringLiteral("anterior"));
    handler([] { runSql(QString::fromUtf8(kErroContabil)); });
    EXPECT_TRUE(modal.shown().isEmpty());
    EXPECT_TRUE(messages.log().isEmpty());
    // Read straight from the setting: pendentes() gives '[]' after a clearing, the same text that
    // was put in above, so it could not show that the clearing ran.
    EXPECT_EQ(scalar("select current_setting('pkg_inconsistencia_contabil.pendentes')"), "");
    EXPECT_EQ(gravadas(), "0");
    EXPECT_EQ(F_Erro->Memo1->toPlainText(), "anterior");
}

TEST_F(InconsistenciaTest, ThreeInconsistenciesAreListedThenCleared)
{
    registraTres();
    // The first script closes the ordinary error's dialog. That error comes first so that there is
    // a technical text which the accounting error could wrongly replace.
    modal.enqueue([](QDialog&) {});
    handler([] { throw Error(QStringLiteral("erro anterior")); });
    ASSERT_EQ(F_Erro->mensagemTecnica(), "erro anterior");
    Listed listed;
    std::string duringShow;
    // Runs while the list is open. Counting the rows here shows that the recording comes before
    // the listing and the clearing only after it.
    modal.enqueue([&](QDialog& d) {
        listed = read(d);
        duringShow = gravadas();
    });
    handler([] { runSql(QString::fromUtf8(kErroContabil)); });
    // TF_Erro belongs to the ordinary error; the accounting error opened the list alone.
    EXPECT_EQ(modal.shown(), QStringList({"zorla::TF_Erro", "zorla::TF_ProcessarContabilizacaoInconsistencia"}));
    EXPECT_EQ(listed.title, "Inconsistências Contábeis");
    EXPECT_EQ(listed.rows, 3);
    EXPECT_EQ(duringShow, "3");
    EXPECT_EQ(listed.headers, QStringList({"Empresa", "Data", "Chave", "Espécie", "Documento", "Descrição"}));
    EXPECT_EQ(listed.footer, "Total:3");
    // By date, then kind.
    EXPECT_EQ(listed.especies, QStringList({"CTE", "NFS", "NFE"}));
    EXPECT_EQ(listed.descricao, QString(250, 'x'));
    // Cleared afterwards; the technical text of the last ordinary error is kept.
    EXPECT_EQ(gravadas(), "0");
    EXPECT_EQ(pendentes(), "[]");
    EXPECT_EQ(F_Erro->mensagemTecnica(), "erro anterior");
}

TEST_F(InconsistenciaTest, AFailureWhileListingStillClearsAndIsReported)
{
    registraTres();
    // A throw from the script is a failure in the middle of the list's showing. The clearing must
    // still run, and the failure then reaches the user as a message, with no TF_Erro opened.
    modal.enqueue([](QDialog&) { throw Error(QStringLiteral("falha ao mostrar")); });
    handler([] { runSql(QString::fromUtf8(kErroContabil)); });
    EXPECT_EQ(modal.shown(), QStringList({"zorla::TF_ProcessarContabilizacaoInconsistencia"}));
    EXPECT_EQ(gravadas(), "0");
    EXPECT_EQ(pendentes(), "[]");
    EXPECT_EQ(messages.messages(), QStringList({"falha ao mostrar"}));
}

// The clearing block is one unit: a failure of its second statement undoes the first, and the listing's own
// error, when there is one, is the one reported.
TEST_F(InconsistenciaTest, TheClearingIsAllOrNothingAndKeepsTheListingsError)
{
    struct Case {
        const char* nome;
        bool listagemFalha;
        QString mensagem;  // what reaches the user (the handler's own failure)
    };
    const Case cases[] = {
        {"the list shown, then the clearing fails", false, QStringLiteral("falha ao limpar")},
        {"the list fails, then the clearing fails", true, QStringLiteral("falha ao mostrar")},
    };
    // The deletes name inconsistencia_contabilizacao while the trigger sits on the _rows table, so
    // the test relies on them reaching that table. A row trigger fires only for rows that are
    // really deleted, which is why each case records three first.
    testDb->execAsSuperuser("create function public.recusa_exclusao() returns trigger language plpgsql as "
                            "$$ begin raise exception 'falha ao limpar'; end $$");
    testDb->execAsSuperuser("create trigger recusa_exclusao before delete on zorla_fis.inconsistencia_contabilizacao_rows "
                            "for each row execute function public.recusa_exclusao()");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        messages.clear();
        registraTres();
        // The notes as they stood before the handler, compared afterwards to show that their
        // clearing was undone.
        const std::string anotadas = pendentes();
        modal.enqueue([&](QDialog&) {
            if (c.listagemFalha)
                throw Error(QStringLiteral("falha ao mostrar"));
        });
        // The driver keeps the forms shown over both cases; from this count on, only the current
        // case's form is looked at.
        const qsizetype antes = modal.shown().size();
        handler([] { runSql(QString::fromUtf8(kErroContabil)); });
        EXPECT_EQ(modal.shown().mid(antes), QStringList({"zorla::TF_ProcessarContabilizacaoInconsistencia"}));
        // Stops here when no message came, because first() needs a list that is not empty.
        ASSERT_EQ(messages.messages().size(), 1);
        // Looks for the text inside the message, since a database error may carry more than the
        // raised words.
        EXPECT_TRUE(messages.messages().first().contains(c.mensagem)) << messages.messages().first().toStdString();
        // Nothing of the block was done: the session's notes and the recorded rows are both still there.
        EXPECT_EQ(pendentes(), anotadas);
        EXPECT_EQ(gravadas(), "3");
        // With the trigger active, this cleaning would be refused like the handler's. It is off
        // only for the two statements below and on again for the next case, which must start
        // without these three rows to count 3.
        testDb->execAsSuperuser("alter table zorla_fis.inconsistencia_contabilizacao_rows disable trigger recusa_exclusao");
        exec("select pkg_inconsistencia_contabil.zera_inconsistencia()");
        exec("delete from zorla_fis.inconsistencia_contabilizacao");
        testDb->execAsSuperuser("alter table zorla_fis.inconsistencia_contabilizacao_rows enable trigger recusa_exclusao");
    }
    // The trigger goes first: PostgreSQL refuses to drop a function that a trigger still uses.
    testDb->execAsSuperuser("drop trigger recusa_exclusao on zorla_fis.inconsistencia_contabilizacao_rows");
    testDb->execAsSuperuser("drop function public.recusa_exclusao()");
}

// A failure while the list is being created (here the company's name) fails that step: no second error
// dialog from inside the handler, the clearing runs, and the failure reaches the user once.
TEST_F(InconsistenciaTest, AFailureWhileCreatingTheListFailsTheStep)
{
    registraTres();
    // With the column renamed, the query for the company's name fails with a text naming
    // razao_social, which the message is checked for.
    testDb->execAsSuperuser("alter table zorla_fis.empresa rename column razao_social to razao_social_x");
    handler([] { runSql(QString::fromUtf8(kErroContabil)); });
    // Renamed back before any check, so that an ASSERT leaving the test early cannot leave the
    // table changed.
    testDb->execAsSuperuser("alter table zorla_fis.empresa rename column razao_social_x to razao_social");
    // Neither the list nor TF_Erro was opened: the step failed before there was a form to show.
    EXPECT_TRUE(modal.shown().isEmpty()) << modal.shown().join(u' ').toStdString();
    EXPECT_TRUE(modal.failures().isEmpty()) << modal.failures().join(u'\n').toStdString();
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.messages().first().contains("razao_social")) << messages.messages().first().toStdString();
    EXPECT_EQ(gravadas(), "0");
    EXPECT_EQ(pendentes(), "[]");
}

TEST_F(InconsistenciaTest, AFailedRecordingSkipsListingAndClearing)
{
    // A kind too long for its column: the recording fails.
    registra(5, "2024-03-01 09:00:00", 10, "ESPECIE LONGA", "Centro de custo inativo");
    handler([] { runSql(QString::fromUtf8(kErroContabil)); });
    EXPECT_TRUE(modal.shown().isEmpty());
    EXPECT_EQ(gravadas(), "0");
    // The notes stay because the clearing was skipped. The count of 0 above comes from the
    // recording having failed, not from a clearing.
    EXPECT_NE(pendentes(), "[]");
    ASSERT_EQ(messages.messages().size(), 1);
    // PostgreSQL's own words for a text longer than its column; the kind passed has 13 characters.
    EXPECT_TRUE(messages.messages().first().contains("value too long")) << messages.messages().first().toStdString();
}

TEST_F(InconsistenciaTest, TheReportPrintsCompanyPeriodAndEveryRow)
{
    registraTres();
    // No handler runs in this test, so the recording it would do is called here; without it the
    // query opened below would find no rows.
    exec("select pkg_inconsistencia_contabil.grava_inconsistencia()");
    // Fixes the library's clock, from which the printed issue date 04/03/2024 comes.
    ui::LibraryApp::instance().setNow(QDateTime(QDate(2024, 3, 4), QTime(8, 0)));
    auto lista = TF_Global_Form5::create<TF_ProcessarContabilizacaoInconsistencia>(
        ui::LibraryApp::instance().ownerWindow());
    lista->Q_Inconsistencia.open();
    // The period is not taken from the clock fixed above: it shows the server's current day, as
    // both its start and its end.
    const QString hoje = QString::fromStdString(scalar("select to_char(clock_timestamp(), 'DD/MM/YYYY')"));
    const report::Document doc = lista->layoutRelatorio();
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_TRUE(doc.pageSetup().isA4());
    EXPECT_EQ(doc.pageSetup().orientation, report::Orientation::Portrait);
    // QMarginsF takes left, top, right and bottom, so the larger 19.05 is the bottom margin.
    EXPECT_EQ(doc.pageSetup().marginsMm, QMarginsF(6.35, 6.35, 6.35, 19.05));
    QStringList texts;
    QString memo;
    for (const report::DisplayItem& item : doc.page(0).items)
        if (item.kind == report::DisplayItem::Kind::Text)
            texts << item.text;
    // Each text must be a whole item of the page, not a part of one: the page number "1" has to
    // stand alone.
    for (const char* expected : {"Relação Inconsistências Contabilização", "Empresa:", "FRIGORíFICO MODELO LTDA",
                                 "Período:", "Espécie", "Descrição", "Conta contábil não informada", "NF 20", "CTE",
                                 "Zorla - Sistemas Corporativos - RB", "Emissão:", "04/03/2024", "Pag.:", "1"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected;
    EXPECT_TRUE(texts.contains(hoje + " a " + hoje)) << texts.join('|').toStdString();
    // The whole description, not the grid's first 250 characters, wraps over several lines.
    EXPECT_EQ(texts.join(QString()).count('x'), 300);
    // Still on the list's rows after printing.
    EXPECT_EQ(lista->Q_Inconsistencia.recordCount(), 3);
    // The rows were recorded without the handler, so nothing else in this test removes them.
    exec("delete from zorla_fis.inconsistencia_contabilizacao");
}

TEST_F(InconsistenciaTest, TheRecordedRowsArePrivateToTheSessionAndOpenToTheLibrarysRole)
{
    auto other = testDb->connect();
    // From here the second session works with the role's rights only, so each call below also
    // shows that the role may make it.
    zorla::test::execOrThrow(other.get(), "set role zorla_user");
    zorla::test::execOrThrow(other.get(),
                             "select pkg_inconsistencia_contabil.registra_inconsistencia(5, null, 1, 'NFE', '1', 'a')");
    zorla::test::execOrThrow(other.get(), "select pkg_inconsistencia_contabil.grava_inconsistencia()");
    EXPECT_EQ(zorla::test::scalarOrThrow(other.get(), "select count(*) from zorla_fis.inconsistencia_contabilizacao"), "1");
    EXPECT_EQ(zorla::test::scalarOrThrow(other.get(), "select pkg_erro.mensagem_erro('ERROR:  x')"), "x");
    // The other session has just counted its own row, while this one sees neither the row nor the
    // note.
    EXPECT_EQ(gravadas(), "0");
    EXPECT_EQ(pendentes(), "[]");
    zorla::test::execOrThrow(other.get(), "select pkg_inconsistencia_contabil.zera_inconsistencia()");
    zorla::test::execOrThrow(other.get(), "delete from zorla_fis.inconsistencia_contabilizacao");
    EXPECT_EQ(zorla::test::scalarOrThrow(other.get(), "select pkg_inconsistencia_contabil.pendentes()::text"), "[]");
}
