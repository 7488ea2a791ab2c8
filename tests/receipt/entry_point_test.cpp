// The receipt-order entry point in the library's own process: the clock comparison at its boundary, the
// lists it leaves, a failure while the list is first shown, and each form reaching the list that opened it.
#include "ReceiptFixture.h"

#include "framework/U_ZORLA.h"
#include "host/Ex_F_OrdemRecebimento.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"

#include <QToolButton>

using namespace zorla;

namespace {

using EntryPointTest = ReceiptTest;

// Counts the lists hanging directly under the library's owner window. The global
// F_OrdemRecebimento points to one list at most, so a list left behind by an earlier call would
// not be noticed through it.
int listasVivas()
{
    return int(ui::LibraryApp::instance().ownerWindow()->findChildren<TF_OrdemRecebimento*>(Qt::FindDirectChildrenOnly).size());
}

TEST(RelogiosCompativeis, ExactlyAnEighthOfADayPasses)
{
    const QDateTime local(QDate(2025, 3, 10), QTime(12, 0), Qt::LocalTime);
    struct Caso {
        qint64 segundos;  // server minus local
        bool passa;
    };
    // The limit is 3 * 3600 = 10800 seconds: 10800 passes and 10801 does not, in both directions.
    // 86400 is the same time of day on the next date and must fail, so the date takes part in the
    // comparison.
    for (const Caso c : {Caso{0, true}, Caso{3 * 3600, true}, Caso{-3 * 3600, true}, Caso{3 * 3600 + 1, false},
                         Caso{-3 * 3600 - 1, false}, Caso{2 * 3600 + 59 * 60, true}, Caso{86400, false}}) {
        SCOPED_TRACE(c.segundos);
        EXPECT_EQ(host::RelogiosCompativeis(local.addSecs(c.segundos), local), c.passa);
        // Readings compare as wall clocks, whatever Qt::TimeSpec they carry.
        EXPECT_EQ(host::RelogiosCompativeis(QDateTime(local.date(), local.time(), Qt::UTC).addSecs(c.segundos), local), c.passa);
    }
}

TEST_F(EntryPointTest, ModalCallChecksTheClocksAndAlwaysFreesTheList)
{
    auto& app = ui::LibraryApp::instance();
    struct Caso {
        qint64 segundos;  // local minus server
        bool mostra;
    };
    // The differences are -10740, -10860 and 10860 seconds against a limit of 10800. The server's
    // time is read before the call and moves on during it, so the cases keep a minute away from
    // the limit.
    for (const Caso c : {Caso{-(2 * 3600 + 59 * 60), true}, Caso{-(3 * 3600 + 60), false}, Caso{3 * 3600 + 60, false}}) {
        SCOPED_TRACE(c.segundos);
        messages.clear();
        app.setNow(DataHoraServidor().addSecs(c.segundos));
        bool mostrada = false;
        // A refused call opens no dialog, so a step is queued only where the list is expected to
        // show.
        if (c.mostra)
            modal.enqueue([&](QDialog& d) { mostrada = d.objectName() == "F_OrdemRecebimento" && d.isVisible(); });
        host::Ex_F_OrdemRecebimento(nullptr, true);
        EXPECT_EQ(mostrada, c.mostra);
        EXPECT_EQ(messages.messages(), c.mostra ? QStringList()
                                                : QStringList{"Data/hora do servidor é muito diferente do computador local."});
        if (!c.mostra)
            EXPECT_EQ(messages.log().front().kind, ui::MsgKind::Warning);
        EXPECT_EQ(listasVivas(), 0) << "freed in either case";
        EXPECT_TRUE(F_OrdemRecebimento.isNull());
    }
}

TEST_F(EntryPointTest, NonModalCallsLeaveTheirListsUntilLibExit)
{
    // A whole day apart, which a modal call would refuse, so opening the list here shows that the
    // comparison is not made.
    ui::LibraryApp::instance().setNow(DataHoraServidor().addDays(1));
    host::Ex_F_OrdemRecebimento(nullptr, false);
    ASSERT_FALSE(F_OrdemRecebimento.isNull());
    EXPECT_TRUE(F_OrdemRecebimento->isVisible()) << "no clock check without a modal display";
    EXPECT_TRUE(F_OrdemRecebimento->MainTable.active());
    F_OrdemRecebimento->B_Sair->click();
    EXPECT_FALSE(F_OrdemRecebimento.isNull()) << "closing only hides it";
    // The first list is merely hidden, and the second call makes another one beside it, hence two.
    // Both stay until LibExit.
    host::Ex_F_OrdemRecebimento(nullptr, false);
    EXPECT_EQ(listasVivas(), 2);
    EXPECT_TRUE(messages.log().isEmpty());
    host::LibExit();
    EXPECT_TRUE(F_OrdemRecebimento.isNull());
}

TEST_F(EntryPointTest, AFailureWhileTheListIsFirstShownReachesTheCallerWithNothingLeft)
{
    // Makes a statement fail while the list is being shown. Just EXPECT checks stand between this
    // and the renaming back: an ASSERT leaving the test early would leave the table renamed for
    // the tests that follow.
    testDb->execAsSuperuser("alter table zorla_pcp.parametros rename to parametros_fora");
    for (bool modal_ : {false, true}) {
        SCOPED_TRACE(modal_);
        if (modal_)
            modal.enqueue([](QDialog&) {});
        EXPECT_THROW(host::Ex_F_OrdemRecebimento(nullptr, modal_), db::DbError);
        EXPECT_TRUE(F_OrdemRecebimento.isNull());
        EXPECT_EQ(listasVivas(), 0);
    }
    testDb->execAsSuperuser("alter table zorla_pcp.parametros_fora rename to parametros");
    EXPECT_TRUE(messages.log().isEmpty()) << "nothing shown by the library itself";
}

TEST_F(EntryPointTest, AServerGoneReachesTheCallerAsTheLostConnection)
{
    // The session's server process ended by an administrator; libpq finds out at the first statement.
    testDb->terminateSession(host.get());
    // The session is ended once, before both turns, so the modal call meets a connection already
    // lost in the first turn and must report it in the same way.
    for (bool modal_ : {false, true}) {
        SCOPED_TRACE(modal_);
        try {
            host::Ex_F_OrdemRecebimento(nullptr, modal_);
            // Reached only if no exception came. An exception of another type is not caught here
            // and fails the test by itself.
            ADD_FAILURE() << "the entry point went on without its server";
        } catch (const db::DbError& e) {
            EXPECT_TRUE(e.lostConnection());
            // The user's text alone: libpq's English goes to the log.
            EXPECT_EQ(e.message(), QStringLiteral("A conexão com o banco de dados foi perdida: nada do que estava em "
                                                  "andamento foi gravado."));
        }
        EXPECT_TRUE(F_OrdemRecebimento.isNull());
        EXPECT_EQ(listasVivas(), 0);
    }
    EXPECT_TRUE(messages.log().isEmpty()) << "nothing shown by the library itself";
    // Opens the same connection object again, so that whatever uses the host's connection next
    // finds a live session.
    PQreset(host.get());
}

TEST_F(EntryPointTest, ADetailReachesTheListThatOpenedItAfterAnotherListWasFreed)
{
    // List A, without waiting, moved to company 2.
    host::Ex_F_OrdemRecebimento(nullptr, false);
    // A QPointer turns null when its object is destroyed, so the check after the modal call proves
    // that this list survived the other one's freeing.
    QPointer<TF_OrdemRecebimento> a = F_OrdemRecebimento.data();
    ASSERT_FALSE(a.isNull());
    escolheEmpresa(*a, 2);
    // A modal list of company 1, closed and freed.
    modal.enqueue([](QDialog&) {});
    host::Ex_F_OrdemRecebimento(nullptr, true);
    EXPECT_TRUE(F_OrdemRecebimento.isNull()) << "the global does not outlive its list";
    ASSERT_FALSE(a.isNull());
    // Novo on A: company 2's strict rules and defaults apply.
    QString almoxarifado;
    noDetalhe([&](TF_OrdemRecebimentoDetalhe& d) {
        // Compared by address. The global is null at this point, so a detail that looked for its
        // list through the global could not pass.
        EXPECT_EQ(&d.Lista, a.data());
        db::DataSet& t = d.Lista.MainTable;
        almoxarifado = t.field(u"CODIGO_ALMOXARIFADO").asString();
        t.field(u"CODIGO_ENTIDADE").setValue(500);
        t.field(u"NUMERO_NOTA_ENTRADA").setValue(8001);
        t.field(u"SERIE").setValue("1");
        t.field(u"NUMERO_ORDEM_COMPRA").setValue(12);
        t.field(u"SEQUENCIAL_TRANSPORTADORA").setValue(200);
        t.field(u"PLACA_VEICULO").setValue("DEF4567");
        d.B_Grava->click();
    });
    a->B_Novo->click();
    // An empty log means that the values typed above satisfied company 2's checks and the save
    // went through.
    EXPECT_TRUE(messages.log().isEmpty()) << messages.messages().join(u'\n').toStdString();
    EXPECT_EQ(almoxarifado, "8") << "company 2's BRC warehouse";
    EXPECT_EQ(scalar("select codigo_empresa from zorla_ven.recepcao_produto"), "2");
}

}  // namespace
