#pragma once
// A database of its own for a test suite, created from the template that tools/test builds out of
// erpdb/schema, and dropped when the suite ends. The cluster is the one named by the PG* variables.

#include <libpq-fe.h>

#include <memory>
#include <string>

namespace zorla::test {

struct PgConnDeleter {
    void operator()(PGconn* c) const { if (c) PQfinish(c); }
};
using PgConnPtr = std::unique_ptr<PGconn, PgConnDeleter>;

class TestDatabase {
public:
    TestDatabase();
    // A database in another encoding than the template's (the template's is UTF8): "LATIN1", "WIN1252"... with
    // the tables of erpdb/schema, reached, as a host must reach it, with client_encoding UTF8.
    explicit TestDatabase(const std::string& codificacao);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    const std::string& name() const { return name_; }
    // libpq connection string of this database.
    std::string conninfo() const;
    // A new connection, set up as the host sets up its own (DateStyle ISO, DMY). Fails the test on error.
    PgConnPtr connect() const;
    // Runs a statement on a fresh connection; fails the test on error. For fixtures and checks.
    void exec(const std::string& sql) const;
    // The first column of the first row as text ("" for NULL or no row).
    std::string scalar(const std::string& sql) const;
    // Ends the server process of `session` from another session, as an administrator would, and waits until the
    // server no longer lists it. libpq finds out at the session's next statement.
    void terminateSession(PGconn* session) const;

private:
    std::string name_;
    std::string codificacao_;
};

// A connection to the cluster's maintenance database, for creating and dropping databases.
PgConnPtr maintenanceConnection();

// Runs sql on conn, throwing std::runtime_error with the server's message on failure.
void execOrThrow(PGconn* conn, const std::string& sql);
std::string scalarOrThrow(PGconn* conn, const std::string& sql);

}  // namespace zorla::test
