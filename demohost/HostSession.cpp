/*
 * Opens the host's libpq connection, runs statements on it and closes it at destruction. connect()
 * must come first, since the other methods use the connection without testing it; logIn() then
 * sets DateStyle for this connection alone. Statements run through exec() throw on failure, while
 * scalar() answers one with a null string.
 */
#include "HostSession.h"

#include <stdexcept>

HostSession::~HostSession()
{
    if (conn_)
        PQfinish(conn_);
}

void HostSession::connect()
{
    // A failed attempt still leaves a connection object holding the error text; it stays in conn_,
    // so the destructor frees it after the throw.
    conn_ = PQconnectdb("");
    if (PQstatus(conn_) != CONNECTION_OK)
        throw std::runtime_error(std::string("cannot connect to the database: ") + PQerrorMessage(conn_));
}

void HostSession::exec(const QString& sql, const QStringList& params) const
{
    // The first vector owns the UTF-8 text that the second only points to, so it must live until
    // PQexecParams returns.
    std::vector<QByteArray> bytes;
    std::vector<const char*> values;
    for (const QString& p : params)
        bytes.push_back(p.toUtf8());
    for (const QByteArray& b : bytes)
        values.push_back(b.constData());
    PGresult* r = PQexecParams(conn_, sql.toUtf8().constData(), int(values.size()), nullptr, values.data(), nullptr,
                               nullptr, 0);
    const auto st = PQresultStatus(r);
    // The text is copied before PQclear frees the result that holds it.
    const std::string message = PQresultErrorMessage(r);
    PQclear(r);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK)
        throw std::runtime_error("host statement failed: " + message);
}

QString HostSession::scalar(const QString& sql) const
{
    PGresult* r = PQexec(conn_, sql.toUtf8().constData());
    // Stays null on failure or without rows; an SQL NULL gives an empty string.
    QString v;
    if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0)
        v = QString::fromUtf8(PQgetvalue(r, 0, 0));
    PQclear(r);
    return v;
}

void HostSession::logIn(int company)
{
    exec(QStringLiteral("SET DateStyle = 'ISO, DMY'"));
    exec(QStringLiteral("select pkg_zorla.set_empresa($1)"), {QString::number(company)});
    exec(QStringLiteral("select pkg_zorla.set_direitos(0, 0, 0)"));
}

void HostSession::writeLibraryParameters(const std::vector<std::pair<QString, QString>>& params)
{
    exec(QStringLiteral("delete from zorla.zorla_session where name like '*BDE*%'"));
    int order = 0;
    for (const auto& [name, value] : params)
        exec(QStringLiteral("insert into zorla.zorla_session (name, c_value, n_value) values ($1, $2, $3)"),
             {QStringLiteral("*BDE*") + name, value, QString::number(++order)});
}
