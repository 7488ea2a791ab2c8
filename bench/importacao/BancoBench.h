#pragma once
// libpq in a few lines for the import benchmarks: a failure ends the program with its text, named by the
// program.

#include <libpq-fe.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace benchpg {

[[noreturn]] inline void falha(const std::string& texto)
{
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, texto.c_str());
    std::exit(1);
}

inline PGconn* conecta(const std::string& banco)
{
    PGconn* c = PQconnectdb(("dbname=" + banco).c_str());
    if (PQstatus(c) != CONNECTION_OK)
        falha(std::string("connection failed: ") + PQerrorMessage(c));
    return c;
}

inline void executa(PGconn* c, const std::string& sql)
{
    PGresult* r = PQexec(c, sql.c_str());
    if (PQresultStatus(r) != PGRES_COMMAND_OK && PQresultStatus(r) != PGRES_TUPLES_OK)
        falha(sql.substr(0, 200) + "\n" + PQresultErrorMessage(r));
    PQclear(r);
}

// The first column of the first row, or "" for none or NULL.
inline std::string valor(PGconn* c, const std::string& sql)
{
    PGresult* r = PQexec(c, sql.c_str());
    if (PQresultStatus(r) != PGRES_TUPLES_OK)
        falha(sql.substr(0, 200) + "\n" + PQresultErrorMessage(r));
    std::string v = PQntuples(r) > 0 && !PQgetisnull(r, 0, 0) ? PQgetvalue(r, 0, 0) : "";
    PQclear(r);
    return v;
}

}  // namespace benchpg
