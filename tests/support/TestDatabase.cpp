#include "support/TestDatabase.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <stdexcept>

namespace zorla::test {

namespace {

std::string templateName()
{
    const char* t = std::getenv("ZORLA_TEST_TEMPLATE");
    return (t && *t) ? t : "zorla_template";
}

}  // namespace

PgConnPtr maintenanceConnection()
{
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
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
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
    std::string v = (PQntuples(r) > 0 && PQnfields(r) > 0) ? PQgetvalue(r, 0, 0) : "";
    PQclear(r);
    return v;
}

TestDatabase::TestDatabase()
{
    static std::atomic<int> counter{0};
    name_ = "t_" + std::to_string(getpid()) + "_" + std::to_string(counter++);
    auto c = maintenanceConnection();
    execOrThrow(c.get(), "CREATE DATABASE \"" + name_ + "\" TEMPLATE \"" + templateName() + "\"");
}

TestDatabase::~TestDatabase()
{
    try {
        auto c = maintenanceConnection();
        execOrThrow(c.get(), "DROP DATABASE IF EXISTS \"" + name_ + "\" WITH (FORCE)");
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
    }
}

std::string TestDatabase::conninfo() const
{
    return "dbname=" + name_ + (codificacao_.empty() ? std::string() : std::string(" client_encoding=UTF8"));
}

PgConnPtr TestDatabase::connect() const
{
    PgConnPtr c(PQconnectdb(conninfo().c_str()));
    if (PQstatus(c.get()) != CONNECTION_OK)
        throw std::runtime_error(std::string("cannot connect to ") + name_ + ": " + PQerrorMessage(c.get()));
    execOrThrow(c.get(), "SET DateStyle = 'ISO, DMY'");
    return c;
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

void TestDatabase::terminateSession(PGconn* session) const
{
    auto c = connect();
    const std::string pid = std::to_string(PQbackendPID(session));
    execOrThrow(c.get(), "select pg_terminate_backend(" + pid + ")");
    // The statistics are read once per transaction unless cleared: each turn reads them afresh.
    execOrThrow(c.get(), "do $$ begin loop perform pg_stat_clear_snapshot(); exit when not exists "
                         "(select 1 from pg_stat_activity where pid = " + pid + "); perform pg_sleep(0.01); end loop; end $$");
}

}  // namespace zorla::test
