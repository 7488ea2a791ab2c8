// The shared database routines on the real server: each runs its own query on "Data_Base".
#include "platform/PlatformText.h"
#include "framework/U_ZORLA.h"
#include "platform/DateTime.h"
#include "platform/Error.h"
#include "platform/db/DbFixture.h"
#include "platform/db/DbError.h"

#include <QBuffer>
#include <QImage>

#include <functional>

using namespace zorla;
using namespace zorla::db;

// The fixture class only declares this static member; the program needs this one definition of it.
zorla::test::TestDatabase* DbTest::testDb = nullptr;

namespace {

// Turns a thrown zorla::Error into its message so that it can be compared as text. When nothing is
// thrown the placeholder comes back and the comparison fails visibly; exceptions of other types
// pass through to the test.
QString errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const zorla::Error& e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

}  // namespace

class UZorlaTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Rows may be left over from an earlier test, so they go before the same ids are inserted
        // again.
        exec("delete from zorla_ven.entidade");
        // Code 10 appears twice and the flag takes the values 1, 0 and null, so the tests can tell
        // a lookup by code from one narrowed by a further condition.
        exec("insert into zorla_ven.entidade (id_entidade, codigo_entidade, nome, ativa) values "
             "(1, 10, 'Frigorífico Alfa', 1), (2, 20, 'Beta', 0), (3, 30, 'Gama', null), (4, 10, 'Alfa II', 1)");
    }
    // Gives all rows of one key as a single text, numero|data|caracter, joined by semicolons.
    // Nulls are written as a dash, because in SQL joining a null makes the whole row null and
    // string_agg would then drop it unseen. The rows are sorted by value, not by insertion. A key
    // without rows gives an empty text.
    std::string clausula(int chave)
    {
        return scalar("select string_agg(coalesce(numero::text, '-') || '|' || "
                      "coalesce(to_char(data, 'YYYY-MM-DD HH24:MI:SS'), '-') || '|' || coalesce(caracter, '-'), ';' "
                      "order by numero, data, caracter) "
                      "from zorla.clausula_in where chave = " + std::to_string(chave));
    }
};

TEST_F(UZorlaTest, CompanyNameUpperCasesOnlyAToZ)
{
    exec("insert into zorla_fis.empresa (codigo_empresa, razao_social) values (1, 'Frigorífico Exemplo ltda'), "
         "(2, null)");
    // The í keeps its lower case between capitals, since only plain a to z are changed.
    EXPECT_EQ(RazaoSocialDaEmpresa(1), QString::fromUtf8("FRIGORíFICO EXEMPLO LTDA"));
    EXPECT_EQ(RazaoSocialDaEmpresa(2), "");
    // A missing company and one with a null name give the same empty answer.
    EXPECT_EQ(RazaoSocialDaEmpresa(99), "");
    // SetUp clears only the entity table, so the companies are removed here.
    exec("delete from zorla_fis.empresa");
}

TEST_F(UZorlaTest, AllCompaniesNeedNoDatabase)
{
    db.reset();  // no database named "Data_Base" any more
    // Codes of zero or less are answered before any database is looked for, fractions included.
    EXPECT_EQ(RazaoSocialDaEmpresa(0), "<Todas>");
    EXPECT_EQ(RazaoSocialDaEmpresa(-1), "<Todas>");
    EXPECT_EQ(RazaoSocialDaEmpresa(-0.5), "<Todas>");
    EXPECT_THROW(RazaoSocialDaEmpresa(1), zorla::Error);  // a real code does need it
}

TEST_F(UZorlaTest, LogoOfTheCurrentCompanyOrNothing)
{
    QImage original(3, 2, QImage::Format_RGB32);
    original.fill(QColor(10, 200, 30));
    // One pixel differs from the fill, so the checks below compare the decoded content as well as
    // the size. PNG is lossless, which allows exact colours.
    original.setPixel(2, 1, qRgb(255, 0, 0));
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    ASSERT_TRUE(original.save(&buf, "PNG"));

    Query ins(db.get());
    ins.setSql("insert into zorla_fis.empresa (codigo_empresa, razao_social, logotipo) values (:c, 'X', :l)");
    // One row for each outcome: a readable picture, a null logo, and bytes that no image format
    // recognises.
    const std::pair<int, QByteArray> rows[] = {{1, png}, {2, QByteArray()}, {3, QByteArray("not a picture")}};
    for (const auto& [c, l] : rows) {
        ins.paramByName(u"c").setAsInteger(c);
        ins.paramByName(u"l").setAsBlob(l);
        // Row 2 must hold a real database null, so the value just set is cleared again.
        if (l.isNull())
            ins.paramByName(u"l").clear();
        ins.execSQL();
    }

    // The routine takes no argument: the company comes from what pkg_zorla.set_empresa last
    // stored.
    EXPECT_FALSE(LogotipoEmpresa().has_value());  // no current company: no row
    exec("select pkg_zorla.set_empresa(1)");
    const std::optional<QImage> logo = LogotipoEmpresa();
    ASSERT_TRUE(logo.has_value());
    EXPECT_EQ(logo->size(), QSize(3, 2));
    EXPECT_EQ(logo->pixel(2, 1), qRgb(255, 0, 0));
    EXPECT_EQ(logo->pixel(0, 0), qRgb(10, 200, 30));
    exec("select pkg_zorla.set_empresa(2)");
    EXPECT_FALSE(LogotipoEmpresa().has_value());  // null logo
    exec("select pkg_zorla.set_empresa(3)");
    EXPECT_FALSE(LogotipoEmpresa().has_value());  // undecodable

    // A failing statement answers nothing and leaves the host's transaction usable.
    exec("select pkg_zorla.set_empresa(1)");
    // (The column's new name is the table owner's change, made and put back from outside.)
    exec("begin");
    // With the column renamed, the routine's own select fails on the server. That is the failure
    // wanted here, as opposed to a missing or unreadable logo.
    testDb->execAsSuperuser("alter table zorla_fis.empresa rename column logotipo to logo_x");
    EXPECT_FALSE(LogotipoEmpresa().has_value());
    // PostgreSQL refuses every further statement in a transaction after an error until it is
    // rolled back. Getting the count of 3 therefore shows that the failure did not spoil the open
    // transaction.
    EXPECT_EQ(scalar("select count(*) from zorla_fis.empresa"), "3");
    // The rollback has to come before the column is renamed back. The count above holds a lock on
    // the table until the transaction ends, and the rename from the other session would wait for
    // it.
    exec("rollback");
    testDb->execAsSuperuser("alter table zorla_fis.empresa rename column logo_x to logotipo");

    // Only the object that the routines look up goes away; exec still works, and the cleanup below
    // relies on it.
    db.reset();
    EXPECT_FALSE(LogotipoEmpresa().has_value());  // no database at all
    exec("select pkg_zorla.set_empresa(null)");
    exec("delete from zorla_fis.empresa");
}

TEST_F(UZorlaTest, DatabaseUser)
{
    EXPECT_EQ(UsuarioBanco().toStdString(), scalar("select current_user"));
}

TEST_F(UZorlaTest, BuscaValorAddsTheConditionAsASecondLine)
{
    // The server reports the statement it ran.
    EXPECT_EQ(BuscaValor("ZORLA_VEN.ENTIDADE", "current_query()", "CODIGO_ENTIDADE", "", 20).toString(),
              "SELECT current_query() FROM ZORLA_VEN.ENTIDADE WHERE CODIGO_ENTIDADE = $1\n");
    // The parentheses matter when the condition contains an "or". Without them, CODIGO_ENTIDADE =
    // 10 AND ativa = 0 or ativa = 0 would find Beta, whose code is 20; with them, as checked
    // below, there is no row.
    EXPECT_EQ(BuscaValor("ZORLA_VEN.ENTIDADE", "current_query()", "CODIGO_ENTIDADE", "ativa = 1", 10).toString(),
              "SELECT current_query() FROM ZORLA_VEN.ENTIDADE WHERE CODIGO_ENTIDADE = $1\nAND (ativa = 1)\n");

    EXPECT_EQ(BuscaValor("ZORLA_VEN.ENTIDADE", "NOME", "CODIGO_ENTIDADE", "", 20), QVariant("Beta"));
    // Code 10 belongs to ids 1 and 4, and the condition leaves only id 4.
    EXPECT_EQ(BuscaValor("ZORLA_VEN.ENTIDADE", "NOME", "CODIGO_ENTIDADE", "id_entidade > 1", 10), QVariant("Alfa II"));
    // The condition binds tighter than anything around it.
    EXPECT_FALSE(
        BuscaValor("ZORLA_VEN.ENTIDADE", "NOME", "CODIGO_ENTIDADE", "ativa = 0 or ativa = 0", 10).isValid());
    // No row: null.
    EXPECT_FALSE(BuscaValor("ZORLA_VEN.ENTIDADE", "NOME", "CODIGO_ENTIDADE", "", 99).isValid());
    // A null value equals nothing in SQL, so this too ends without a row.
    EXPECT_FALSE(BuscaValor("ZORLA_VEN.ENTIDADE", "NOME", "CODIGO_ENTIDADE", "", QVariant()).isValid());
    // Several columns: the first.
    EXPECT_EQ(BuscaValor("ZORLA_VEN.ENTIDADE", "ativa, NOME", "ID_ENTIDADE", "", 2), QVariant(0.0));
    // Database errors reach the caller.
    EXPECT_THROW(BuscaValor("ZORLA_VEN.ENTIDADE", "NOME", "NO_SUCH_COLUMN", "", 1), DbError);
}

TEST_F(UZorlaTest, BuscaValorSendsTheValueAsTextTheColumnReads)
{
    // Column r labels each row, so the value returned tells which row matched.
    exec("create table t_busca (n numeric, s varchar(20), d timestamp(0), r varchar(10))");
    exec("insert into t_busca values (1.5, '10', '2024-12-25 00:00:00', 'n1.5'), "
         "(7, 'abc', '2024-01-02 10:30:00', 'n7'), (null, 'ação', null, 'n-null')");
    // With month first, a date sent as 02/01/2024 would be read as 1 February. The cases below
    // hold both dates: 2 January at 10:30 must find its row, and 1 February at 10:30 must find
    // none.
    exec("set datestyle = 'ISO, MDY'");  // dates must not depend on the session's order
    struct Case {
        const char* coluna;
        QVariant valor;
        QVariant esperado;
    } cases[] = {
        {"n", 1.5, "n1.5"},
        {"n", 1.5f, "n1.5"},
        {"n", 7, "n7"},
        {"n", qint64(7), "n7"},
        {"n", 7.0, "n7"},
        {"n", QString("7"), "n7"},
        {"s", 10, "n1.5"},  // a number against a text column compares its text
        {"s", QString("abc"), "n7"},
        {"s", QString::fromUtf8("ação"), "n-null"},
        {"d", QDate(2024, 12, 25), "n1.5"},
        {"d", makeDateTime(QDate(2024, 1, 2), QTime(10, 30)), "n7"},
        {"d", makeDateTime(QDate(2024, 2, 1), QTime(10, 30)), QVariant()},
        {"n", QString(""), QVariant()},  // empty text is null: no row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.coluna) + " " + c.valor.toString().toStdString());
        EXPECT_EQ(BuscaValor("t_busca", "r", c.coluna, "", c.valor), c.esperado);
    }
    exec("drop table t_busca");
    exec("set datestyle = 'ISO, DMY'");
}

TEST_F(UZorlaTest, BuscaRegistroGivesEveryColumnAsTextOfItsType)
{
    // A single row with one column for each kind of value. The two timestamps differ in that only
    // one has a time of day.
    exec("create table t_reg (id numeric, valor numeric, nome varchar(20), quando timestamp(0), dia timestamp(0), "
         "nada varchar(5))");
    exec("insert into t_reg values (1, 1234.5, 'Ação', '2024-12-25 10:30:05', '2024-01-02', null)");

    std::unique_ptr<Params> p = BuscaRegistro("t_reg", "*", "ID", "", 1);
    // The result is null when no row matches, so the test must stop here before using it.
    ASSERT_TRUE(p);
    ASSERT_EQ(p->count(), 6);
    // Each parameter keeps the type of its column while its value is text. Numbers use a decimal
    // comma, so 1234.5 becomes "1234,5", and a timestamp at midnight is written as the date alone.
    struct Want {
        const char* nome;
        FieldType tipo;
        const char* texto;
    } want[] = {
        {"id", FieldType::Float, "1"},
        {"valor", FieldType::Float, "1234,5"},
        {"nome", FieldType::String, "Ação"},
        {"quando", FieldType::DateTime, "25/12/2024 10:30:05"},
        {"dia", FieldType::DateTime, "02/01/2024"},
        {"nada", FieldType::String, ""},
    };
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(want[i].nome);
        const Param& q = (*p)[i];
        EXPECT_EQ(q.name(), want[i].nome);
        EXPECT_EQ(q.type(), want[i].tipo);
        EXPECT_EQ(q.value().typeId(), QMetaType::QString);
        EXPECT_EQ(q.value().toString(), QString::fromUtf8(want[i].texto));
    }
    // The text of this column is empty, but the parameter still says that it was null. Names are
    // found whatever their case.
    EXPECT_TRUE(p->byName(u"NADA").isNull());
    EXPECT_EQ(p->byName(u"Nome").asString(), QString::fromUtf8("Ação"));

    // The value goes in its own type: a date meets the timestamp column whatever the session's DateStyle,
    // a number the numeric one.
    exec("set datestyle = 'ISO, MDY'");
    // The row is dated 2 January, so with day and month swapped this lookup would miss and the
    // next one would hit.
    EXPECT_TRUE(BuscaRegistro("t_reg", "id", "dia", "", QDate(2024, 1, 2)));
    EXPECT_FALSE(BuscaRegistro("t_reg", "id", "dia", "", QDate(2024, 2, 1)));
    exec("set datestyle = 'ISO, DMY'");
    EXPECT_TRUE(BuscaRegistro("t_reg", "id", "quando", "", makeDateTime(QDate(2024, 12, 25), QTime(10, 30, 5))));
    EXPECT_TRUE(BuscaRegistro("t_reg", "id", "valor", "", 1234.5));
    EXPECT_TRUE(BuscaRegistro("t_reg", "id", "id", "nome is not null", qint64(1)));
    // No row: nothing.
    EXPECT_FALSE(BuscaRegistro("t_reg", "*", "id", "", 2));
    // The id exists, but the extra condition rules its row out.
    EXPECT_FALSE(BuscaRegistro("t_reg", "*", "id", "nome is null", 1));
    exec("drop table t_reg");
}

TEST_F(UZorlaTest, ConfigurationValues)
{
    EXPECT_EQ(ValorConfiguracao("CODIGO_PAIS_EMPRESA"), QVariant(1058.0));
    EXPECT_EQ(ValorConfiguracao("calculo_faturamento"), QVariant("METODO_A"));
    // An unknown setting name is a database error, while a known one without a stored row gives a
    // null value, as checked below.
    EXPECT_THROW(ValorConfiguracao("NO_SUCH_SETTING"), DbError);
    // The configuration is emptied inside a transaction so that the rollback brings it back for
    // the other tests.
    exec("begin");
    exec("delete from zorla.config_zorla");
    EXPECT_FALSE(ValorConfiguracao("TIPO_DOCUMENTO_RECEPCAO").isValid());
    exec("rollback");
}

TEST_F(UZorlaTest, CurrentCompany)
{
    exec("select pkg_zorla.set_empresa(null)");
    // Without a current company the answer is the number 0, not null.
    EXPECT_EQ(EmpresaAtual(), QVariant(0));
    exec("select pkg_zorla.set_empresa(7)");
    EXPECT_EQ(EmpresaAtual(), QVariant(7));
    exec("select pkg_zorla.set_empresa(null)");
}

TEST_F(UZorlaTest, NextValueOfEachSequenceOfTheLibrary)
{
    const char* sequences[] = {
        "ZORLA_PCP.SQ_PALLET", "ZORLA_PCP.SQ_RECEPCAO_ITEM_RASTREADO", "ZORLA_VEN.SQ_CONSISTENCIA_ITEM_RECEPCAO",
        "ZORLA_VEN.SQ_IMPORTACAO_PRODUTO", "ZORLA_VEN.SQ_IMPORTACAO_PRODUTO_ARQUIVO",
        "ZORLA_VEN.SQ_IMPORTACAO_PRODUTO_ITEM", "ZORLA_VEN.SQ_ITEM_RECEPCAO_PRODUTO",
        "ZORLA_VEN.SQ_LAYOUT_ARQUIVO_EXP_REC", "ZORLA_VEN.SQ_LAYOUT_EXP_REC_CAMPOS", "ZORLA_VEN.SQ_LOTE_DEVOLUCAO",
        "ZORLA_VEN.SQ_RECEPCAO_FORMA_ENTRADA", "ZORLA_VEN.SQ_RECEPCAO_ITEM_PROGRAMADO",
        "ZORLA_VEN.SQ_RECEPCAO_PRODUTO", "ZORLA_VEN.SQ_ROMANEIO"};
    for (const char* s : sequences) {
        SCOPED_TRACE(s);
        const double v = ProximoSequencial(s);
        // currval gives the last value drawn in this same session and fails if none was drawn.
        // Equality therefore shows that the routine used this connection and advanced the sequence
        // just once. The double goes through qint64 so that it prints without decimals.
        EXPECT_EQ(std::to_string(qint64(v)), scalar(std::string("select currval('") + s + "')"));
    }
    // Blanks around the name are ignored.
    const double a = ProximoSequencial("  ZORLA_VEN.SQ_ROMANEIO \t");
    // Both spellings must reach the same sequence. The exact a + 1 also assumes that nobody else
    // draws from it in between.
    EXPECT_EQ(ProximoSequencial(" zorla_ven.sq_romaneio"), a + 1);
    EXPECT_EQ(std::to_string(qint64(a + 1)), scalar("select currval('zorla_ven.sq_romaneio')"));
}

TEST_F(UZorlaTest, SeveralValuesOfASequenceComeInOrderFromOneStatement)
{
    // Zero must send nothing at all, and 2500 must still be a single statement.
    for (const int quantidade : {0, 1, 3, 2500}) {
        SCOPED_TRACE(quantidade);
        const double antes = ProximoSequencial("ZORLA_VEN.SQ_ITEM_RECEPCAO_PRODUTO");
        // Called here so that the statement count starts over, leaving out the one just sent to
        // get the starting value.
        db->failStatement(0);
        const std::vector<double> valores = ProximosSequenciais(" ZORLA_VEN.SQ_ITEM_RECEPCAO_PRODUTO ", quantidade);
        EXPECT_EQ(db->statementsSent(), quantidade > 0 ? 1u : 0u);
        // The size has to match before the loop below indexes the values.
        ASSERT_EQ(valores.size(), size_t(quantidade));
        // The values must follow on without gaps: if the one before was 40, a quantity of 3 gives
        // 41, 42 and 43, and currval is then 43. With quantity 0 it is still 40.
        for (int i = 0; i < quantidade; ++i)
            ASSERT_EQ(valores[size_t(i)], antes + 1 + i) << i;
        EXPECT_EQ(std::to_string(qint64(antes + quantidade)), scalar("select currval('zorla_ven.sq_item_recepcao_produto')"));
    }
    // A sequence that does not exist, a table that is no sequence and a blank name all give the
    // same message, built from the trimmed name.
    for (const char* nome : {"ZORLA_VEN.SQ_NADA", "zorla.config_zorla", "  "}) {
        SCOPED_TRACE(nome);
        EXPECT_EQ(errorOf([nome] { ProximosSequenciais(nome, 3); }),
                  QStringLiteral("Sequence ") + QString::fromUtf8(nome).trimmed() + QStringLiteral(" não existe!"));
    }
}

TEST_F(UZorlaTest, AnySequenceFailureNamesTheTrimmedSequence)
{
    // This table is the target of the last case. If that text ran as SQL instead of being taken as
    // a name, the table would be gone and the count after the loop would fail.
    exec("create table t_keep (x int)");
    // The failures happen inside an open transaction, which has to survive them for the count
    // after the loop to work.
    exec("begin");
    const std::pair<const char*, const char*> cases[] = {
        {"  ZORLA_VEN.SQ_NADA  ", "Sequence ZORLA_VEN.SQ_NADA não existe!"},
        {"NADA.SQ_X", "Sequence NADA.SQ_X não existe!"},
        {"zorla.config_zorla", "Sequence zorla.config_zorla não existe!"},  // not a sequence
        {"   ", "Sequence  não existe!"},
        {"", "Sequence  não existe!"},
        {"zorla_ven.sq_romaneio; drop table t_keep", "Sequence zorla_ven.sq_romaneio; drop table t_keep não existe!"},
    };
    for (const auto& [nome, msg] : cases) {
        SCOPED_TRACE(nome);
        // C++17 does not let a lambda capture a structured binding directly, so the name is copied
        // into n.
        EXPECT_EQ(errorOf([n = nome] { ProximoSequencial(n); }), QString::fromUtf8(msg));
    }
    // The host's transaction is still usable and nothing ran but the lookups.
    EXPECT_EQ(scalar("select count(*) from t_keep"), "0");
    exec("commit");
    exec("drop table t_keep");
}

TEST_F(UZorlaTest, ALostConnectionIsNotReportedAsAMissingSequence)
{
    // The server ends the session, as an administrator's command does.
    testDb->terminateSession(host.get());
    // Both routines turn other failures into the missing-sequence message, so each must let a lost
    // connection through. The second call runs after the first has already failed.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"one value", [] { ProximoSequencial("ZORLA_VEN.SQ_ROMANEIO"); }},
        {"several values", [] { ProximosSequenciais("ZORLA_VEN.SQ_ITEM_RECEPCAO_PRODUTO", 3); }},
    };
    for (const auto& [caso, chamada] : cases) {
        SCOPED_TRACE(caso);
        try {
            chamada();
            // Reached only if the call returned normally on a dead connection.
            ADD_FAILURE() << "no error";
        } catch (const std::exception& e) {
            // The exception is caught by its widest type, because what counts is that
            // isConnectionLost recognises it and that the text tells the user the work in progress
            // was not saved.
            EXPECT_TRUE(isConnectionLost(e)) << e.what();
            EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(
                QStringLiteral("A conexão com o banco de dados foi perdida: nada do que estava em andamento foi gravado.")))
                << e.what();
        }
    }
}

TEST_F(UZorlaTest, ServerClockIsTheWallClock)
{
    const QDateTime antes = QDateTime::fromString(QString::fromStdString(scalar("select clock_timestamp()::timestamp(0)")),
                                                 "yyyy-MM-dd HH:mm:ss");
    exec("begin");
    // now() stands still at the start of the transaction while the real clock moves on. The pause
    // is longer than a second so that times rounded alike to whole seconds still differ: 10.4
    // becomes 10 and 11.5 becomes 12.
    exec("select pg_sleep(1.1)");
    const QDateTime agora = DataHoraServidor();
    const QDateTime inicio =
        QDateTime::fromString(QString::fromStdString(scalar("select now()::timestamp(0)")), "yyyy-MM-dd HH:mm:ss");
    exec("commit");
    // The answer comes in whole seconds.
    EXPECT_EQ(agora.time().msec(), 0);
    EXPECT_GT(agora, inicio);  // not frozen at the transaction's start
    EXPECT_GE(agora, antes.addSecs(1));
    // A generous upper limit that a slow server can still meet, while an hour's shift from a wrong
    // time zone cannot.
    EXPECT_LE(agora, antes.addSecs(60));
}

TEST_F(UZorlaTest, ActiveEntity)
{
    // Only a flag of 1 counts as active; the null flag and the missing row below give 0 like an
    // explicit 0.
    EXPECT_EQ(EntidadeAtiva(1), 1);
    EXPECT_EQ(EntidadeAtiva(2), 0);
    EXPECT_EQ(EntidadeAtiva(3), 0);   // null flag
    EXPECT_EQ(EntidadeAtiva(99), 0);  // no row
}

TEST_F(UZorlaTest, InClauseRowsGoToTheColumnOfTheirType)
{
    // Exactly one of the three columns is filled, and empty text fills none. The fractions check
    // how numbers are written: 0.1f must not show the extra digits it gets when widened to double,
    // and 0.1 + 0.2, which is slightly more than 0.3 in binary, is stored as 0.3.
    struct Case {
        QVariant valor;
        const char* linha;  // numero|data|caracter
    } cases[] = {
        {QVariant::fromValue<short>(-7), "-7|-|-"},
        {42, "42|-|-"},
        {QVariant::fromValue<uchar>(200), "200|-|-"},
        {0.1f, "0.1|-|-"},
        {1234.5678, "1234.5678|-|-"},
        {0.1 + 0.2, "0.3|-|-"},
        {1e20, "100000000000000000000|-|-"},
        {QDate(2024, 1, 2), "-|2024-01-02 00:00:00|-"},
        {makeDateTime(QDate(2024, 12, 25), QTime(4, 5, 6)), "-|2024-12-25 04:05:06|-"},
        {makeDateTime(QDate(2024, 12, 25), QTime(0, 0)), "-|2024-12-25 00:00:00|-"},
        {QString::fromUtf8("Ação 'x'"), "-|-|Ação 'x'"},
        {QString(""), "-|-|-"},  // an empty text is null
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.linha);
        // Every case uses key 5 again, so the row of the case before has to go first.
        LimpaClausulaIn(5);
        InsereClausulaIn(5, c.valor);
        EXPECT_EQ(clausula(5), c.linha);
    }
    LimpaClausulaIn(5);
}

TEST_F(UZorlaTest, InClauseDatesIgnoreTheSessionsDateStyleAndTimeZone)
{
    exec("set datestyle = 'ISO, MDY'");
    // In this zone the clocks went from 00:00 straight to 01:00 on that day. A value converted
    // through the session's zone would be moved, so the stored rows must show 00:00:00 and
    // 00:30:15 unchanged.
    exec("set timezone = 'America/Sao_Paulo'");
    LimpaClausulaIn(6);
    InsereClausulaIn(6, QDate(2024, 1, 2));
    InsereClausulaIn(6, QDate(2018, 11, 4));  // midnight did not exist there that day (daylight saving)
    InsereClausulaIn(6, makeDateTime(QDate(2018, 11, 4), QTime(0, 30, 15)));
    // The rows come sorted by date, so the one inserted first is last here.
    EXPECT_EQ(clausula(6), "-|2018-11-04 00:00:00|-;-|2018-11-04 00:30:15|-;-|2024-01-02 00:00:00|-");
    exec("set datestyle = 'ISO, DMY'");
    exec("set timezone = 'UTC'");
    LimpaClausulaIn(6);
}

TEST_F(UZorlaTest, ClearingTouchesOnlyItsKey)
{
    LimpaClausulaIn(1);
    LimpaClausulaIn(2);
    InsereClausulaIn(1, 10);
    InsereClausulaIn(1, 11);
    InsereClausulaIn(2, QString("b"));
    // The numbers are looked up across all keys, so one of them stored under another key as well
    // would be listed twice.
    EXPECT_EQ(scalar("select string_agg(numero::text, ',' order by numero) from zorla.clausula_in "
                     "where numero in (select numero from zorla.clausula_in where chave = 1)"),
              "10,11");
    LimpaClausulaIn(1);
    EXPECT_EQ(clausula(1), "");
    // The row of key 2 must still be there after key 1 was cleared.
    EXPECT_EQ(clausula(2), "-|-|b");
    LimpaClausulaIn(2);
}

TEST_F(UZorlaTest, UnsupportedValueTypesSendNothing)
{
    LimpaClausulaIn(7);
    // The type decides, not the value: a 1 is refused as qint64, uint or ushort although int,
    // short and uchar are accepted above. Callers have to convert such values themselves.
    const QVariant invalidos[] = {
        QVariant(),
        QVariant(true),
        QVariant(qint64(1)),
        QVariant(quint64(1)),
        QVariant(uint(1)),
        QVariant::fromValue<ushort>(1),
        QVariant::fromValue<signed char>(1),
        QVariant::fromValue<long>(1),
        QVariant(QChar('a')),
        QVariant(QByteArray("abc")),
        QVariant(QTime(10, 0)),
        QVariant(QVariantList{1, 2}),
        QVariant(QStringList{"a"}),
    };
    for (const QVariant& v : invalidos) {
        // An invalid QVariant has no type name, and a null pointer must not reach the trace
        // message.
        SCOPED_TRACE(v.typeName() ? v.typeName() : "invalid");
        EXPECT_EQ(errorOf([&] { InsereClausulaIn(7, v); }), QString::fromUtf8("Tipo de dado inválido!"));
    }
    // None of the refused values left a row behind.
    EXPECT_EQ(clausula(7), "");
    // Refused before the database is even looked for.
    db.reset();
    // With no database to be found, the type error still comes first; the accepted int on the next
    // line gets as far as the missing database.
    EXPECT_EQ(errorOf([] { InsereClausulaIn(7, QVariant(true)); }), QString::fromUtf8("Tipo de dado inválido!"));
    EXPECT_EQ(errorOf([] { InsereClausulaIn(7, 1); }), zorla::platformText(zorla::PlatformMsg::DatabaseNotFound).arg("Data_Base"));
}

namespace {

// The enabled form: the (I) and (F) markers are complete comments, so the SQL between them runs.
// One block name appears twice, once over several lines and once within a line, and both places
// must switch together.
const QString kBlocosAtivos =
    "select count(*) as n\n"
    "  from zorla_ven.entidade e\n"
    " where e.nome is not null\n"
    "/*CRITERIO-IMPORTADO(I)*/\n"
    "   and e.id_entidade = :ID_IMPORTACAO_PRODUTO::numeric\n"
    "/*CRITERIO-IMPORTADO(F)*/\n"
    "/*CRITERIO-ATIVO(I)*/ and e.ativa = :ATIVA /*CRITERIO-ATIVO(F)*/\n"
    "/*CRITERIO-IMPORTADO(I)*/ and e.codigo_entidade = :CODIGO /*CRITERIO-IMPORTADO(F)*/\n";

// The disabled form: each block becomes one long comment between two (R) markers. Colons inside
// are doubled so that :CODIGO is not taken for a parameter, and the cast ::numeric becomes
// ::::numeric. The other block stays as it was.
const QString kBlocosInativos =
    "select count(*) as n\n"
    "  from zorla_ven.entidade e\n"
    " where e.nome is not null\n"
    "/*CRITERIO-IMPORTADO(R)\n"
    "   and e.id_entidade = ::ID_IMPORTACAO_PRODUTO::::numeric\n"
    "CRITERIO-IMPORTADO(R)*/\n"
    "/*CRITERIO-ATIVO(I)*/ and e.ativa = :ATIVA /*CRITERIO-ATIVO(F)*/\n"
    "/*CRITERIO-IMPORTADO(R) and e.codigo_entidade = ::CODIGO CRITERIO-IMPORTADO(R)*/\n";

}  // namespace

TEST_F(UZorlaTest, SqlBlocksSwitchBothWaysAndRunOnTheServer)
{
    Query q;
    q.setSql(kBlocosAtivos);
    q.paramByName(u"ID_IMPORTACAO_PRODUTO").setAsInteger(4);
    q.paramByName(u"ATIVA").setAsInteger(1);
    q.paramByName(u"CODIGO").setAsInteger(10);
    q.open();
    // Id 4 with flag 1 and code 10 is just Alfa II.
    EXPECT_EQ(q.field(u"n").asInteger(), 1);

    AlternaBlocosSQL(q, {"CRITERIO-IMPORTADO"}, false);
    // Changing the text closes the query, so it has to be opened again after each switch.
    EXPECT_FALSE(q.active());
    EXPECT_EQ(q.sql().text(), kBlocosInativos);
    ASSERT_EQ(q.params().count(), 1);  // the disabled blocks make no parameters
    EXPECT_EQ(q.params()[0].name(), "ATIVA");
    q.open();
    // ATIVA is not set again after the switch: its value 1 was kept, and it matches ids 1 and 4.
    EXPECT_EQ(q.field(u"n").asInteger(), 2);  // every active entity

    AlternaBlocosSQL(q, {"CRITERIO-IMPORTADO"}, true);
    EXPECT_EQ(q.sql().text(), kBlocosAtivos);
    ASSERT_EQ(q.params().count(), 3);
    // The two parameters that vanished with their blocks are given values again before opening;
    // ATIVA still has its own.
    q.paramByName(u"ID_IMPORTACAO_PRODUTO").setAsInteger(1);
    q.paramByName(u"CODIGO").setAsInteger(10);
    q.open();
    EXPECT_EQ(q.field(u"n").asInteger(), 1);

    // Several names in one call; switching a block already in that state changes nothing.
    AlternaBlocosSQL(q, {"CRITERIO-ATIVO", "CRITERIO-IMPORTADO"}, false);
    EXPECT_TRUE(q.params().isEmpty());
    q.open();
    // Only the test for a name is left, and all four entities have one.
    EXPECT_EQ(q.field(u"n").asInteger(), 4);
    const QString inativo = q.sql().text();
    // Disabling twice must not double the colons a second time, and a name that does not occur in
    // the text is ignored.
    AlternaBlocosSQL(q, {"CRITERIO-ATIVO", "CRITERIO-IMPORTADO", "OUTRO"}, false);
    EXPECT_EQ(q.sql().text(), inativo);
    AlternaBlocosSQL(q, {"CRITERIO-ATIVO", "CRITERIO-IMPORTADO"}, true);
    // Enabling undoes the change to the letter, so the text can be switched any number of times.
    EXPECT_EQ(q.sql().text(), kBlocosAtivos);
}

TEST_F(UZorlaTest, SqlBlockMarkersOutOfOrderAreLeftAlone)
{
    Query q;
    // The end marker stands before the start marker, so there is no block to disable. The text
    // must stay as it is, with the colon of :X still single.
    const QString texto = "select 1 as n\n/*B(F)*/ where :X = 1 /*B(I)*/\n";
    q.setSql(texto);
    AlternaBlocosSQL(q, {"B"}, false);
    EXPECT_EQ(q.sql().text(), texto);
}
