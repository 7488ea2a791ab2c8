// The ERP objects of erpdb/schema, as the library's statements expect them.
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

using zorla::test::TestDatabase;
using zorla::test::execOrThrow;
using zorla::test::scalarOrThrow;

class SchemaTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { db = new TestDatabase; }
    static void TearDownTestSuite() { delete db; db = nullptr; }
    static TestDatabase* db;
};
TestDatabase* SchemaTest::db = nullptr;

TEST_F(SchemaTest, DualHasOneRow)
{
    EXPECT_EQ(db->scalar("select count(*) from dual"), "1");
}

TEST_F(SchemaTest, CompanyAndRightsAreSessionState)
{
    auto a = db->connect();
    auto b = db->connect();
    EXPECT_EQ(scalarOrThrow(a.get(), "select pkg_zorla.get_empresa()"), "");
    execOrThrow(a.get(), "select pkg_zorla.set_empresa(7)");
    EXPECT_EQ(scalarOrThrow(a.get(), "select pkg_zorla.get_empresa()"), "7");
    EXPECT_EQ(scalarOrThrow(b.get(), "select coalesce(pkg_zorla.get_empresa(), -1)"), "-1");
    execOrThrow(a.get(), "select pkg_zorla.set_direitos(1, null, 0)");
    EXPECT_EQ(scalarOrThrow(a.get(), "select pkg_zorla.get_no_insert()"), "1");
    EXPECT_EQ(scalarOrThrow(a.get(), "select coalesce(pkg_zorla.get_no_update(), -1)"), "-1");
    EXPECT_EQ(scalarOrThrow(a.get(), "select pkg_zorla.get_no_delete()"), "0");
}

TEST_F(SchemaTest, SessionPrivateTablesKeepEachSessionsRows)
{
    auto a = db->connect();
    auto b = db->connect();
    for (const char* table : {"zorla.clausula_in", "zorla.zorla_session"}) {
        SCOPED_TRACE(table);
        const std::string t = table;
        const std::string insertA = t == "zorla.clausula_in"
            ? "insert into zorla.clausula_in (chave, numero) values (0, 11)"
            : "insert into zorla.zorla_session (name, c_value, n_value) values ('*BDE*LANGUAGE', '3', 1)";
        execOrThrow(a.get(), insertA);
        EXPECT_EQ(scalarOrThrow(a.get(), "select count(*) from " + t), "1");
        EXPECT_EQ(scalarOrThrow(b.get(), "select count(*) from " + t), "0");
        execOrThrow(b.get(), "delete from " + t);
        EXPECT_EQ(scalarOrThrow(a.get(), "select count(*) from " + t), "1");
    }
}

// A session that ended without clearing its rows (a client killed) left them under its process id; a later
// session that gets that id sees none of them, and its own rows, those its host writes before handing the
// connection over included, as before. The stale rows are written here as the ended session did: under the
// new session's process id from another session.
TEST_F(SchemaTest, ASessionDoesNotSeeTheRowsOfAnEndedSessionThatHadItsProcessId)
{
    auto antiga = db->connect();
    auto nova = db->connect();
    const std::string pid = scalarOrThrow(nova.get(), "select pg_backend_pid()");
    struct Tabela {
        std::string visao, base, colunas, valores;
    };
    const Tabela tabelas[] = {
        {"zorla.zorla_session", "zorla.zorla_session_rows", "name, c_value, n_value", "'*BDE*LANGUAGE', '2', 1"},
        {"zorla.clausula_in", "zorla.clausula_in_rows", "chave, numero", "0, 11"},
        {"zorla_ven.temp_certificado_avulsa", "zorla_ven.temp_certificado_avulsa_rows", "sequencial_produto, peso",
         "501, 10"},
        {"zorla_fis.inconsistencia_contabilizacao", "zorla_fis.inconsistencia_contabilizacao_rows",
         "codigo_empresa, descricao_erro", "1, 'ERRO ANTIGO'"},
    };
    for (const Tabela& t : tabelas) {
        SCOPED_TRACE(t.visao);
        execOrThrow(antiga.get(), "insert into " + t.base + " (sid, " + t.colunas + ") values (" + pid + ", " + t.valores + ")");
        EXPECT_EQ(scalarOrThrow(nova.get(), "select count(*) from " + t.visao), "0");
        execOrThrow(nova.get(), "insert into " + t.visao + " (" + t.colunas + ") values (" + t.valores + ")");
        EXPECT_EQ(scalarOrThrow(nova.get(), "select count(*) from " + t.visao), "1");
        // Clearing its own rows leaves the ended session's alone (they are not the new session's to judge).
        execOrThrow(nova.get(), "delete from " + t.visao);
        EXPECT_EQ(scalarOrThrow(nova.get(), "select count(*) from " + t.visao), "0");
        EXPECT_EQ(scalarOrThrow(antiga.get(), "select count(*) from " + t.base + " where sid = " + pid), "1");
        execOrThrow(antiga.get(), "delete from " + t.base + " where sid = " + pid);
    }
}

TEST_F(SchemaTest, EverySequenceTheLibraryReadsExists)
{
    const char* sequences[] = {
        "zorla_pcp.sq_pallet", "zorla_pcp.sq_recepcao_item_rastreado", "zorla_ven.sq_consistencia_item_recepcao",
        "zorla_ven.sq_importacao_produto", "zorla_ven.sq_importacao_produto_arquivo",
        "zorla_ven.sq_importacao_produto_item", "zorla_ven.sq_item_recepcao_produto",
        "zorla_ven.sq_lote_devolucao", "zorla_ven.sq_recepcao_forma_entrada", "zorla_ven.sq_recepcao_item_programado",
        "zorla_ven.sq_recepcao_produto", "zorla_ven.sq_romaneio"};
    auto c = db->connect();
    for (const char* s : sequences)
        EXPECT_EQ(scalarOrThrow(c.get(), std::string("select nextval('") + s + "')"), "1") << s;
    // The layouts' sequences start past the rows of the built-in layouts.
    const std::pair<const char*, const char*> layouts[] = {
        {"zorla_ven.sq_layout_arquivo_exp_rec", "select max(id_layout_arquivo_exp_rec) + 1 from zorla_ven.layout_arquivo_exp_rec"},
        {"zorla_ven.sq_layout_exp_rec_campos", "select max(id_layout_exp_rec_campos) + 1 from zorla_ven.layout_exp_rec_campos"}};
    for (const auto& [s, proxima] : layouts)
        EXPECT_EQ(scalarOrThrow(c.get(), std::string("select nextval('") + s + "')"), scalarOrThrow(c.get(), proxima)) << s;
}

// What a host's session needs is the role zorla_user: every schema, table, view, sequence and function of the ERP's
// database is granted to it (the one-row view dual among them), so that a session of a login role that is a member
// of it, and not a superuser, reads and writes what the library does.
TEST_F(SchemaTest, EveryObjectIsGrantedToZorlaUser)
{
    const std::string erp = "n.nspname not in ('pg_catalog', 'information_schema', 'pg_toast') "
                            "and n.nspname not like 'pg_temp%' and n.nspname not like 'pg_toast_temp%'";
    const struct {
        const char* tipo;
        std::string sql;
    } consultas[] = {
        {"schemas", "select string_agg(nspname, ', ' order by nspname) from pg_namespace n where " + erp
                        + " and not has_schema_privilege('zorla_user', n.oid, 'USAGE')"},
        {"tables and views", "select string_agg(n.nspname || '.' || c.relname, ', ' order by 1) from pg_class c "
                             "join pg_namespace n on n.oid = c.relnamespace where " + erp
                             + " and c.relkind in ('r', 'p', 'v', 'm') and not has_table_privilege('zorla_user', c.oid, "
                               "case c.relkind when 'r' then 'SELECT, INSERT, UPDATE, DELETE' "
                               "when 'p' then 'SELECT, INSERT, UPDATE, DELETE' else 'SELECT' end)"},
        {"sequences", "select string_agg(n.nspname || '.' || c.relname, ', ' order by 1) from pg_class c "
                      "join pg_namespace n on n.oid = c.relnamespace where " + erp
                      + " and c.relkind = 'S' and not (case when c.relkind = 'S' "
                        "then has_sequence_privilege('zorla_user', c.oid, 'USAGE, SELECT, UPDATE') end)"},
        {"functions", "select string_agg(n.nspname || '.' || p.proname, ', ' order by 1) from pg_proc p "
                      "join pg_namespace n on n.oid = p.pronamespace where " + erp
                      + " and not has_function_privilege('zorla_user', p.oid, 'EXECUTE')"},
    };
    auto c = db->connectAsSuperuser();
    for (const auto& q : consultas)
        EXPECT_EQ(scalarOrThrow(c.get(), q.sql), "") << q.tipo << " not granted to zorla_user";
    // The tests' sessions are such a role's.
    auto usuario = db->connect();
    EXPECT_EQ(scalarOrThrow(usuario.get(), "select concat(pg_has_role(current_user, 'zorla_user', 'USAGE'), '|', "
                                           "(select rolsuper from pg_roles where rolname = current_user))"),
              "t|f");
    EXPECT_EQ(scalarOrThrow(usuario.get(), "select dummy from dual"), "X");
}
