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
    // transaction went with it. The message is the user's text alone, one for every screen, in the active
    // language; libpq's own text (English, for whoever reads the log) is primary(), and goes to the log
    // category zorla.db when it is given.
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
// Whether a text shown to the user tells of a lost connection (a screen may pass the failure's text on in a
// failure or a message box of its own, "Erro: " before it): what the message service and the error dialog
// tell once per user action.
bool isConnectionLostText(const QString& text);

}  // namespace zorla::db
