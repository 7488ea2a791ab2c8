/*
 * Gives a test its own PostgreSQL database, cloned from a template when the object is built and
 * dropped when it goes. The constructor first makes sure that the shared plant role exists, then
 * creates the database and grants that role the right to create objects in it. The exec and scalar
 * helpers open a new connection for each call, as the plant role or as the cluster's superuser, so
 * temporary tables and SET values do not carry over between calls. The log functions work as a
 * pair: take serverLogSize before an action and pass it to serverLogOf afterwards.
 */
#include "support/TestDatabase.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <cstdlib>
#include <stdexcept>

namespace zorla::test {

namespace {

// A variable that is set but empty counts as unset.
std::string templateName()
{
    const char* t = std::getenv("ZORLA_TEST_TEMPLATE");
    return (t && *t) ? t : "zorla_template";
}

}  // namespace

PgConnPtr maintenanceConnection()
{
    // libpq hands back a connection object even when connecting fails, and the error text is read
    // from it, so the status has to be checked here.
    PgConnPtr c(PQconnectdb("dbname=postgres"));
    if (PQstatus(c.get()) != CONNECTION_OK) {
        throw std::runtime_error(std::string("cannot reach the test PostgreSQL cluster (run the tests through "
                                             "tools/test, which starts it): ")
                                 + PQerrorMessage(c.get()));
    }
    return c;
}

void execOrThrow(PGconn* conn, const std::string& sql)
{
    PGresult* r = PQexec(conn, sql.c_str());
    const auto st = PQresultStatus(r);
    // Both outcomes are accepted because callers also run SELECTs for their effect, such as the
    // advisory lock.
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
        // Copied before PQclear, which frees the text it points to.
        std::string msg = PQresultErrorMessage(r);
        PQclear(r);
        throw std::runtime_error("SQL failed: " + sql + "\n" + msg);
    }
    PQclear(r);
}

std::string scalarOrThrow(PGconn* conn, const std::string& sql)
{
    PGresult* r = PQexec(conn, sql.c_str());
    if (PQresultStatus(r) != PGRES_TUPLES_OK) {
        std::string msg = PQresultErrorMessage(r);
        PQclear(r);
        throw std::runtime_error("SQL failed: " + sql + "\n" + msg);
    }
    // No row and a NULL both come back as an empty string; a caller that must tell them apart has
    // to do it in the SQL.
    std::string v = (PQntuples(r) > 0 && PQnfields(r) > 0) ? PQgetvalue(r, 0, 0) : "";
    PQclear(r);
    return v;
}

void ensurePlantUser()
{
    // Once per process; if the body throws, the flag stays unset and the next TestDatabase tries
    // again.
    static std::once_flag feito;
    std::call_once(feito, [] {
        // Advisory locks count per database, so the programs exclude each other only because they
        // all take this one in "postgres". It belongs to the session and ends with it if a
        // statement below throws.
        auto c = maintenanceConnection();
        // Several test programs start at once: one of them makes the role, the others find it made.
        execOrThrow(c.get(), "SELECT pg_advisory_lock(7391046)");
        const std::string papel = kPapelUsuario;
        execOrThrow(c.get(), "DO $$BEGIN\n"
                             "  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '" + papel + "') THEN\n"
                             "    CREATE ROLE " + papel + " LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE IN ROLE zorla_user;\n"
                             "  END IF;\n"
                             // The data layer's tests send a server-side COPY to a file through the host's session.
                             "  IF NOT pg_has_role('" + papel + "', 'pg_write_server_files', 'MEMBER') THEN\n"
                             "    GRANT pg_write_server_files TO " + papel + ";\n"
                             "  END IF;\n"
                             "END$$");
        // The block above leaves an existing role's attributes as they are, so they are checked
        // here. USAGE asks whether the privileges of zorla_user apply without a SET ROLE.
        const std::string certo = scalarOrThrow(
            c.get(), "SELECT pg_has_role('" + papel + "', 'zorla_user', 'USAGE') "
                     "AND NOT (SELECT rolsuper FROM pg_roles WHERE rolname = '" + papel + "')");
        execOrThrow(c.get(), "SELECT pg_advisory_unlock(7391046)");
        if (certo != "t")
            throw std::runtime_error("the role " + papel + " must be a member of zorla_user and not a superuser");
    });
}

TestDatabase::TestDatabase()
{
    ensurePlantUser();
    static std::atomic<int> counter{0};
    // The process id keeps programs running at once apart, the counter the databases within one:
    // t_4711_0, then t_4711_1.
    name_ = "t_" + std::to_string(getpid()) + "_" + std::to_string(counter++);
    auto c = maintenanceConnection();
    // Sent as a statement of its own, since CREATE DATABASE cannot run in a transaction block.
    // PostgreSQL refuses the copy while another session is connected to the template.
    execOrThrow(c.get(), "CREATE DATABASE \"" + name_ + "\" TEMPLATE \"" + templateName() + "\"");
    allowOwnObjects();
}

void TestDatabase::allowOwnObjects() const
{
    // The tests' own objects (scratch tables, a schema of helpers) are the plant user's; the ERP's stay the
    // superuser's, reached through the grants to zorla_user alone.
    execAsSuperuser("GRANT CREATE ON DATABASE \"" + name_ + "\" TO " + kPapelUsuario + "; GRANT CREATE ON SCHEMA public TO "
                    + kPapelUsuario);
}

TestDatabase::~TestDatabase()
{
    // An exception must not leave a destructor, as that would end the whole program; a failed drop
    // is reported as a test failure instead.
    try {
        auto c = maintenanceConnection();
        // FORCE ends sessions still open on the database, which would otherwise make the drop
        // fail.
        execOrThrow(c.get(), "DROP DATABASE IF EXISTS \"" + name_ + "\" WITH (FORCE)");
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
    }
}

std::string TestDatabase::conninfoAsSuperuser() const
{
    // With no user named, libpq takes its default one. Any non-empty codificacao_ asks for a UTF8
    // client encoding; an empty one leaves the default.
    return "dbname=" + name_ + (codificacao_.empty() ? std::string() : std::string(" client_encoding=UTF8"));
}

std::string TestDatabase::conninfo() const
{
    return conninfoAsSuperuser() + " user=" + kPapelUsuario;
}

namespace {

PgConnPtr conecta(const std::string& info, const std::string& nome)
{
    PgConnPtr c(PQconnectdb(info.c_str()));
    if (PQstatus(c.get()) != CONNECTION_OK)
        throw std::runtime_error(std::string("cannot connect to ") + nome + ": " + PQerrorMessage(c.get()));
    // Dates are written in ISO form and ambiguous input is read day first: '07/03/2025' is 7 March
    // and comes back as 2025-03-07.
    execOrThrow(c.get(), "SET DateStyle = 'ISO, DMY'");
    return c;
}

}  // namespace

PgConnPtr TestDatabase::connect() const
{
    return conecta(conninfo(), name_);
}

PgConnPtr TestDatabase::connectAsSuperuser() const
{
    return conecta(conninfoAsSuperuser(), name_);
}

void TestDatabase::exec(const std::string& sql) const
{
    auto c = connect();
    execOrThrow(c.get(), sql);
}

std::string TestDatabase::scalar(const std::string& sql) const
{
    auto c = connect();
    return scalarOrThrow(c.get(), sql);
}

void TestDatabase::execAsSuperuser(const std::string& sql) const
{
    auto c = connectAsSuperuser();
    execOrThrow(c.get(), sql);
}

std::string TestDatabase::scalarAsSuperuser(const std::string& sql) const
{
    auto c = connectAsSuperuser();
    return scalarOrThrow(c.get(), sql);
}

namespace {

std::string arquivoLogServidor()
{
    const char* pasta = std::getenv("ZORLA_PGDIR");
    if (!pasta || !*pasta)
        throw std::runtime_error("ZORLA_PGDIR is not set: the server's log is where tools/pgcluster starts the cluster");
    return std::string(pasta) + "/server.log";
}

std::string literal(PGconn* c, const std::string& texto)
{
    // The result already carries its quotes and is libpq's memory, hence the copy and PQfreemem.
    char* q = PQescapeLiteral(c, texto.c_str(), texto.size());
    std::string r = q ? q : "''";
    PQfreemem(q);
    return r;
}

}  // namespace

std::size_t TestDatabase::serverLogSize() const
{
    auto c = connectAsSuperuser();
    return std::stoull(scalarOrThrow(c.get(), "SELECT size FROM pg_stat_file(" + literal(c.get(), arquivoLogServidor()) + ")"));
}

std::string TestDatabase::serverLogOf(int pid, std::size_t desde) const
{
    auto c = connectAsSuperuser();
    // Reads from byte desde to the current end: with 5000 bytes and desde 4200, the last 800. The
    // length is held at 0 or more because pg_read_file rejects a negative one.
    const std::string texto = scalarOrThrow(
        c.get(), "SELECT pg_read_file(" + literal(c.get(), arquivoLogServidor()) + ", " + std::to_string(desde)
                     + ", greatest((pg_stat_file(" + literal(c.get(), arquivoLogServidor()) + ")).size - "
                     + std::to_string(desde) + ", 0))");
    // A line of the process, and the lines that continue it (a statement's text spans several).
    const std::string marca = "[" + std::to_string(pid) + "]";
    std::string linhas;
    // Remembers whether the last time-stamped line was the process's, so that its tab-started
    // lines follow it. Continuation lines before the first such line are dropped. The brackets in
    // marca keep process 123 from matching 1234.
    bool dele = false;
    std::size_t inicio = 0;
    while (inicio < texto.size()) {
        std::size_t fim = texto.find('\n', inicio);
        if (fim == std::string::npos)
            fim = texto.size();
        const std::string linha = texto.substr(inicio, fim - inicio);
        // A line of its own starts with the time stamp; one that continues another starts with a tab.
        if (!linha.empty() && linha[0] != '\t')
            dele = linha.find(marca) != std::string::npos;
        if (dele)
            linhas += linha + "\n";
        inicio = fim + 1;
    }
    return linhas;
}

// Returns only once the server no longer lists the session, because pg_terminate_backend merely
// sends the signal. The caller still owns the connection object, now without a server process
// behind it.
void TestDatabase::terminateSession(PGconn* session) const
{
    auto c = connectAsSuperuser();
    const std::string pid = std::to_string(PQbackendPID(session));
    execOrThrow(c.get(), "select pg_terminate_backend(" + pid + ")");
    // The statistics are read once per transaction unless cleared: each turn reads them afresh.
    execOrThrow(c.get(), "do $$ begin loop perform pg_stat_clear_snapshot(); exit when not exists "
                         "(select 1 from pg_stat_activity where pid = " + pid + "); perform pg_sleep(0.01); end loop; end $$");
}

}  // namespace zorla::test
