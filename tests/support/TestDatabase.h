#pragma once
// A database of its own for a test suite, created from the template that tools/test builds out of
// erpdb/schema, and dropped when the suite ends. The cluster is the one named by the PG* variables.
//
// Every session of a test runs as a plant user: the login role kPapelUsuario, a member of zorla_user and not a
// superuser, as a host's session is. An object the library reads without a grant to zorla_user fails the test
// that reads it. The plant user may create objects of its own in the test's database (scratch tables in public, a
// schema of test helpers); what it may not do to the ERP's objects (triggers, truncates, changes of their shape
// or grants) and the server's log go through the superuser's connection (connectAsSuperuser, execAsSuperuser).

#include <libpq-fe.h>

#include <memory>
#include <string>

namespace zorla::test {

struct PgConnDeleter {
    void operator()(PGconn* c) const { if (c) PQfinish(c); }
};
using PgConnPtr = std::unique_ptr<PGconn, PgConnDeleter>;

// The plant user's login role: a member of zorla_user, neither superuser nor owner of anything.
inline constexpr const char* kPapelUsuario = "zorla_usuario_planta";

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
    // libpq connection string of this database, as the plant user.
    std::string conninfo() const;
    // A new connection as the plant user, set up as the host sets up its own (DateStyle ISO, DMY). Fails the
    // test on error.
    PgConnPtr connect() const;
    // Runs a statement on a fresh connection of the plant user; fails the test on error. For fixtures and checks.
    void exec(const std::string& sql) const;
    // The first column of the first row as text ("" for NULL or no row).
    std::string scalar(const std::string& sql) const;
    // The same as the cluster's superuser: for what no plant user may do (a test's own schema, functions and
    // triggers, grants, another role's settings).
    PgConnPtr connectAsSuperuser() const;
    void execAsSuperuser(const std::string& sql) const;
    std::string scalarAsSuperuser(const std::string& sql) const;
    // Ends the server process of `session` from another session, as an administrator would, and waits until the
    // server no longer lists it. libpq finds out at the session's next statement.
    void terminateSession(PGconn* session) const;

    // The server's log (the file tools/pgcluster writes) from the byte `desde` on: for the lines a session made
    // the server write (each line holds "[pid]"). Its size now is serverLogSize().
    std::size_t serverLogSize() const;
    // The lines written from `desde` on by the server process of `pid` (its error and statement lines).
    std::string serverLogOf(int pid, std::size_t desde) const;

private:
    std::string conninfoAsSuperuser() const;
    void allowOwnObjects() const;
    std::string name_;
    std::string codificacao_;
};

// A connection to the cluster's maintenance database, for creating and dropping databases.
PgConnPtr maintenanceConnection();
// Creates the plant user's role in the cluster unless it is there (zorla_user is the template's).
void ensurePlantUser();

// Runs sql on conn, throwing std::runtime_error with the server's message on failure.
void execOrThrow(PGconn* conn, const std::string& sql);
std::string scalarOrThrow(PGconn* conn, const std::string& sql);

}  // namespace zorla::test
