#pragma once
// A failure reported by the database server or by libpq.

#include "platform/Error.h"

#include <QString>

#include <exception>

namespace zorla::db {

class DbError : public zorla::Error {
public:
    // technical: libpq's full message, the text the error dialog translates and lets the user copy.
    explicit DbError(const QString& technical, const QString& sqlState = {}, const QString& primary = {})
        : zorla::Error(technical), sqlState_(sqlState), primary_(primary.isEmpty() ? technical : primary) {}

    // The connection to the server is gone (the server process ended, the network failed): the open
    // transaction went with it. The message is the user's text, one for every screen, with libpq's own text
    // as its detail (primary()).
    static DbError connectionLost(const QString& libpqText, const QString& sqlState = {});

    const QString& technical() const noexcept { return message(); }
    // Five-character SQLSTATE ("23505"); empty when the failure came from the client side.
    const QString& sqlState() const noexcept { return sqlState_; }
    // The server's primary message alone, without severity, detail or position.
    const QString& primary() const noexcept { return primary_; }
    bool lostConnection() const noexcept { return lostConnection_; }

private:
    DbError(const QString& message, const QString& sqlState, const QString& primary, bool lost)
        : zorla::Error(message), sqlState_(sqlState), primary_(primary), lostConnection_(lost) {}

    QString sqlState_;
    QString primary_;
    bool lostConnection_ = false;
};

// Whether e is a database failure that lost the connection.
bool isConnectionLost(const std::exception& e);

}  // namespace zorla::db
