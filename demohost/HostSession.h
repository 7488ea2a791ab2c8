#pragma once
// The host's side of the database: its own connection, prepared as the ERP's log-in prepares it, and the
// session parameters it leaves for the library before the handover.

#include <libpq-fe.h>

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

class HostSession {
public:
    HostSession() = default;
    ~HostSession();
    HostSession(const HostSession&) = delete;
    HostSession& operator=(const HostSession&) = delete;

    // Connects with libpq's PG* environment; throws std::runtime_error with the server's message.
    void connect();
    // DateStyle, the current company and the user's rights, as the ERP's log-in leaves them.
    void logIn(int company);
    // Writes the "*BDE*" rows the library reads in DBSync, numbered in this order.
    void writeLibraryParameters(const std::vector<std::pair<QString, QString>>& params);

    PGconn* handle() const { return conn_; }
    QString scalar(const QString& sql) const;

private:
    void exec(const QString& sql, const QStringList& params = {}) const;
    PGconn* conn_ = nullptr;
};
