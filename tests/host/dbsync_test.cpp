// Start-up, the session handover and shut-down, run in-process.
#include "HostFixture.h"

#include "framework/U_Datamodule_Library.h"
#include "framework/U_ZORLA.h"
#include "platform/format/FormatSettings.h"
#include "platform/db/Query.h"

#include <QPushButton>

using namespace zorla;

// The fixture's header only declares this pointer; the definition has to stand in exactly one
// source file of the test program, or linking fails. SetUpTestSuite fills it and TearDownTestSuite
// clears it again around each suite that uses the fixture.
zorla::test::TestDatabase* HostTest::testDb = nullptr;

TEST_F(HostTest, StartUpCreatesTheDataModuleUnconnectedAndSetsTheShortDateFormat)
{
    host::startUp();
    EXPECT_TRUE(host::started());
    ASSERT_NE(DataModule_Library, nullptr);
    // Start-up only builds the module; a connection comes later, through the handover or when a
    // query first opens.
    EXPECT_FALSE(DataModule_Library->Database1.connected());
    EXPECT_EQ(DataModule_Library->Database1.databaseName(), "Data_Base");
    EXPECT_EQ(DataModule_Library->siLangDispatcher_Main.activeLanguage(), 1);
    EXPECT_EQ(fmt::formatSettings().shortDateFormat, "dd/mm/yyyy");
    // Called here to check its effect; TearDown calls it a second time, which has to be harmless.
    host::LibExit();
    EXPECT_EQ(DataModule_Library, nullptr);
    EXPECT_FALSE(host::started());
}

TEST_F(HostTest, WithoutSessionRowsTheParameterListIsEmptyAndTheLanguagePortuguese)
{
    // No startUp() comes first: the handover creates the data module itself when there is none.
    host::DBSync(nullptr, host.get(), nullptr);
    EXPECT_TRUE(DataModule_Library->Database1.isAdopted());
    // The design-time parameters are replaced, not merged: without rows not even their defaults
    // remain.
    EXPECT_TRUE(DataModule_Library->Database1.params().isEmpty());
    EXPECT_EQ(DataModule_Library->siLangDispatcher_Main.activeLanguage(), 1);
}

TEST_F(HostTest, TakesTheRowsInOrderAsParametersAndDeletesOnlyThem)
{
    // Inserted out of order so that only sorting by n_value gives the expected list. The marker is
    // removed wherever it occurs in a name, so "*BDE*X*BDE*Y" becomes "XY". It is matched by case,
    // so the "*bde*" row is neither taken nor deleted.
    writeSession({{"*BDE*USER NAME", "ANA", 3},
                  {"*BDE*LANGUAGE", "2", 1},
                  {"*BDE*SERVER NAME", "ERP", 2},
                  {"*BDE*X*BDE*Y", "both removed", 4},
                  {"*bde*LOWER", "not ours", 5},
                  {"OTHER", "kept", 6}});
    // Written by hand because writeSession puts every value in quotes and cannot store a null. The
    // null becomes an empty value, "EMPTY=".
    exec("insert into zorla.zorla_session (name, c_value, n_value) values ('*BDE*EMPTY', null, 7)");
    host::DBSync(nullptr, host.get(), nullptr);
    EXPECT_EQ(DataModule_Library->Database1.params(),
              QStringList({"LANGUAGE=2", "SERVER NAME=ERP", "USER NAME=ANA", "XY=both removed", "EMPTY="}));
    EXPECT_EQ(scalar("select string_agg(name, ',' order by n_value) from zorla.zorla_session"), "*bde*LOWER,OTHER");
    // The host's connection stays in automatic-commit mode: nothing was left open.
    EXPECT_EQ(PQtransactionStatus(host.get()), PQTRANS_IDLE);
}

TEST_F(HostTest, LanguageComesFromTheLanguageParameter)
{
    // Started ahead of the handover, since the form can only be registered once the module and its
    // dispatcher exist.
    host::startUp();
    QWidget form;
    form.setObjectName("F_Teste");
    auto* button = new QPushButton(&form);
    button->setObjectName("B_Sair");
    // The key joins the button's object name and the property, so it must match the name set
    // above. The texts stand in language order, 1 to 3.
    DataModule_Library->siLangDispatcher_Main.registerForm(&form, {{"B_Sair.text", {"&Sair", "&Salir", "E&xit"}}});
    struct Case {
        const char* value;  // nullptr: no LANGUAGE row
        int language;
        const char* text;
    };
    // The order matters, as all cases share one module. The case without a row follows language 2,
    // so getting 1 shows a return to the default and not a value left over. Text that is no number
    // and a number without a language, 9, give 1 too; " 2 " is trimmed.
    const Case cases[] = {{"3", 3, "E&xit"}, {"2", 2, "&Salir"}, {nullptr, 1, "&Sair"}, {"3", 3, "E&xit"},
                          {"abc", 1, "&Sair"}, {"9", 1, "&Sair"}, {" 2 ", 2, "&Salir"}};
    for (const Case& c : cases) {
        if (c.value)
            writeSession({{"*BDE*LANGUAGE", c.value, 1}});
        // Each handover deletes the rows it took, so the next case sees only its own.
        host::DBSync(nullptr, host.get(), nullptr);
        EXPECT_EQ(DataModule_Library->siLangDispatcher_Main.activeLanguage(), c.language) << (c.value ? c.value : "none");
        EXPECT_EQ(button->text(), c.text) << (c.value ? c.value : "none");
    }
}

TEST_F(HostTest, TheHandoverRunsNoAfterConnectStep)
{
    // Company 7 arrives as a parameter, but the host's session was put on company 5 by SetUp.
    // Applying the parameter, as a connection of the library's own does, would change the company
    // under the host.
    writeSession({{"*BDE*DEFAULT COMPANY", "7", 1}});
    host::DBSync(nullptr, host.get(), nullptr);
    db::Query q(&DataModule_Library->Database1);
    q.setSql("select pkg_zorla.get_empresa() as empresa, current_user as usuario");
    q.open();
    EXPECT_EQ(q.field(u"empresa").asInteger(), 5);
    // The host's login role, not the library's own role (no SET ROLE).
    EXPECT_EQ(q.field(u"usuario").asString(), zorla::test::kPapelUsuario);
    EXPECT_EQ(scalar("select pkg_zorla.get_empresa()"), "5");
}

TEST_F(HostTest, ASecondHandoverClosesTheDatasetsAndReadsTheParametersAgain)
{
    writeSession({{"*BDE*LANGUAGE", "3", 1}});
    host::DBSync(nullptr, host.get(), nullptr);
    db::Query q;  // on "Data_Base"
    q.setSql("select 1 as n");
    q.open();
    ASSERT_TRUE(q.active());
    // DEFAULT COMPANY is new and LANGUAGE changes from 3 to 2, so the list expected below shows
    // that the second handover starts from nothing instead of adding to the first.
    writeSession({{"*BDE*LANGUAGE", "2", 1}, {"*BDE*DEFAULT COMPANY", "3", 2}});
    host::DBSync(nullptr, host.get(), nullptr);
    EXPECT_FALSE(q.active());
    EXPECT_EQ(DataModule_Library->Database1.params(), QStringList({"LANGUAGE=2", "DEFAULT COMPANY=3"}));
    EXPECT_EQ(DataModule_Library->siLangDispatcher_Main.activeLanguage(), 2);
    // The closed query keeps its SQL and needs no new set-up: opening it again runs it on the
    // connection just received.
    q.open();
    EXPECT_EQ(q.field(u"n").asInteger(), 1);
}

TEST_F(HostTest, ABadHandleLeavesTheLibraryUnattachedAndTheRowsInPlace)
{
    writeSession({{"*BDE*LANGUAGE", "3", 1}});
    // The module is read right after the throw, so start-up has to survive a refused handover:
    // only the session is missing, not the module.
    EXPECT_THROW(host::DBSync(nullptr, nullptr, nullptr), db::DbError);
    EXPECT_FALSE(DataModule_Library->Database1.connected());
    // PQconnectdb returns a connection object even when connecting fails, so this handle is not
    // null but closed, a different case from the one above.
    zorla::test::PgConnPtr closed(PQconnectdb("host=/nonexistent-socket-dir dbname=nothing"));
    EXPECT_THROW(host::DBSync(nullptr, closed.get(), nullptr), db::DbError);
    EXPECT_FALSE(DataModule_Library->Database1.connected());
    // The language row is still there for a later, good handover: a refusal must come before the
    // rows are deleted.
    EXPECT_EQ(scalar("select count(*) from zorla.zorla_session"), "1");
}

// A host session in another encoding than UTF-8 would have every accented letter the library writes stored as
// others: it is refused, naming its encoding, and the same session in UTF-8 is taken.
TEST_F(HostTest, ASessionNotInUtf8IsRefusedNamingItsEncoding)
{
    // Written once for the whole test. Every refusal has to leave this row in place, and the
    // SQL_ASCII handover at the end finally takes it.
    writeSession({{"*BDE*LANGUAGE", "3", 1}});
    for (const char* codificacao : {"LATIN1", "WIN1252", "EUC_JP"}) {
        SCOPED_TRACE(codificacao);
        exec(std::string("set client_encoding = '") + codificacao + "'");
        try {
            host::DBSync(nullptr, host.get(), nullptr);
            // Reached only when no exception came. It records a failure without throwing, so the
            // handler below does not mistake it for a refusal.
            ADD_FAILURE() << "the handover was taken";
        } catch (const db::DbError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(codificacao))) << e.message().toStdString();
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("DBSync: a sessão do banco de dados não foi recebida")))
                << e.message().toStdString();
        }
        EXPECT_FALSE(DataModule_Library->Database1.connected());
        EXPECT_EQ(scalar("select count(*) from zorla.zorla_session"), "1");
    }
    // SQL_ASCII converts nothing: the library's UTF-8 goes and comes as it is.
    exec("set client_encoding = 'SQL_ASCII'");
    host::DBSync(nullptr, host.get(), nullptr);
    EXPECT_TRUE(DataModule_Library->Database1.isAdopted());
    EXPECT_EQ(DataModule_Library->Database1.params(), QStringList({"LANGUAGE=3"}));
    db::Query q(&DataModule_Library->Database1);
    q.setSql(QStringLiteral("select 'Ação' as t, length('Ação') as n"));
    q.open();
    EXPECT_EQ(q.field(u"t").asString(), QStringLiteral("Ação"));
    // The server counts four letters although the text is six bytes in UTF-8, ç and ã taking two
    // each. A count of 6 would mean that the bytes were stored as separate letters.
    EXPECT_EQ(q.field(u"n").asInteger(), 4);
    q.close();
    exec("set client_encoding = 'UTF8'");
}

// SQL_ASCII converts nothing, so the library's UTF-8 reaches the database's storage as it is: a LATIN1 database
// would keep "Ação" as six letters. Such a session is refused, naming the database's encoding.
TEST_F(HostTest, ASqlAsciiSessionOverADatabaseNotInUtf8IsRefused)
{
    // The backend's process number keeps the name apart from that of another run on the same
    // server at the same time.
    const std::string nome = "zorla_latin1_" + std::to_string(PQbackendPID(host.get()));
    // PostgreSQL allows an encoding other than the template's only when copying template0, and the
    // C locale goes with any encoding.
    testDb->execAsSuperuser("create database " + nome + " encoding 'LATIN1' lc_collate 'C' lc_ctype 'C' template template0");
    {
        // libpq takes the last value when a keyword is repeated, so this dbname wins over one
        // already in the string. The enclosing block closes the connection before the database is
        // dropped, which PostgreSQL refuses while a session is still on it.
        zorla::test::PgConnPtr latin1(PQconnectdb((testDb->conninfo() + " dbname=" + nome).c_str()));
        ASSERT_EQ(PQstatus(latin1.get()), CONNECTION_OK) << PQerrorMessage(latin1.get());
        zorla::test::execOrThrow(latin1.get(), "set client_encoding = 'SQL_ASCII'");
        try {
            host::DBSync(nullptr, latin1.get(), nullptr);
            ADD_FAILURE() << "the handover was taken";
        } catch (const db::DbError& e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("DBSync: a sessão do banco de dados não foi recebida")))
                << e.message().toStdString();
            // The message has to name the storage encoding, since the client encoding alone would
            // not explain the refusal, and also the setting that the host can use instead.
            EXPECT_TRUE(e.message().contains(QStringLiteral("banco de dados em LATIN1"))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("client_encoding = 'UTF8'"))) << e.message().toStdString();
        }
        EXPECT_FALSE(DataModule_Library->Database1.connected());
    }
    testDb->execAsSuperuser("drop database " + nome);
}

TEST_F(HostTest, TheSessionRowsFollowTheHostsTransaction)
{
    writeSession({{"*BDE*LANGUAGE", "3", 1}});
    exec("begin");
    // The rows are deleted inside the transaction the host opened. The library neither commits nor
    // ends it, so the host's rollback brings the row back; a commit in the handover would make the
    // last check find 0.
    host::DBSync(nullptr, host.get(), nullptr);
    EXPECT_EQ(PQtransactionStatus(host.get()), PQTRANS_INTRANS);
    exec("rollback");
    EXPECT_EQ(scalar("select count(*) from zorla.zorla_session where name = '*BDE*LANGUAGE'"), "1");
}

TEST_F(HostTest, ShutDownRemovesTheExceptionHandlerAndFreesTheDataModule)
{
    host::DBSync(nullptr, host.get(), nullptr);
    // An exception handler set during the session must not outlive the library, so it is given
    // here only for LibExit to remove.
    ui::LibraryApp::instance().setExceptionHandler([](const std::exception&) {});
    host::LibExit();
    EXPECT_FALSE(ui::LibraryApp::instance().hasExceptionHandler());
    EXPECT_EQ(DataModule_Library, nullptr);
    // Databases are looked up by name, so the entry has to go with the module; one left behind
    // would point to a freed object.
    EXPECT_EQ(db::Database::find(u"Data_Base"), nullptr);
    EXPECT_EQ(PQstatus(host.get()), CONNECTION_OK);  // the host's handle is never closed by the library
    host::LibExit();                                   // nothing left to free
}

// A line break ends a line and does not begin another, so "A=1" with a break after it gives one
// entry. A blank line in the middle is kept as an empty entry, and a carriage return with its line
// feed counts as one break.
TEST(TextToLines, SplitsAsAParameterListTakesIt)
{
    EXPECT_EQ(textToLines(""), QStringList());
    EXPECT_EQ(textToLines("A=1\n"), QStringList{"A=1"});
    EXPECT_EQ(textToLines("A=1\r\nB=\n\nC=3"), QStringList({"A=1", "B=", "", "C=3"}));
}
