#pragma once
// A failure reported by the database server or by libpq.

#include "platform/Error.h"

#include <QString>

#include <exception>

namespace zorla::db {

class DbError : public zorla::Error {
public:
    // Where a lost connection met the work: before its commit (nothing of it stored), at the commit itself (its
    // answer lost: stored or not, the server alone knows), or after it (stored; only what followed, the screen's
    // re-read, failed). Each is told by its own text.
    enum class Loss : quint8 { None, BeforeCommit, CommitUnanswered, AfterCommit };

    // technical: libpq's full message, the text the error dialog translates and lets the user copy.
    explicit DbError(const QString& technical, const QString& sqlState = {}, const QString& primary = {})
        : zorla::Error(technical), sqlState_(sqlState), primary_(primary.isEmpty() ? technical : primary) {}

    // The connection to the server is gone (the server process ended, the network failed): the open
    // transaction went with it. The message is the user's text alone, one for every screen, in the active
    // language; libpq's own text (English, for whoever reads the log) is primary(), and goes to the log
    // category zorla.db when it is given.
    static DbError connectionLost(const QString& libpqText, const QString& sqlState = {});
    // The same loss told as met at another moment (its text the moment's); libpq's text and the SQLSTATE kept.
    DbError lostAt(Loss moment) const;

    const QString& technical() const noexcept { return message(); }
    // Five-character SQLSTATE ("23505"); empty when the failure came from the client side.
    const QString& sqlState() const noexcept { return sqlState_; }
    // The server's primary message alone, without severity, detail or position.
    const QString& primary() const noexcept { return primary_; }
    bool lostConnection() const noexcept { return loss_ != Loss::None; }
    Loss loss() const noexcept { return loss_; }

private:
    DbError(const QString& message, const QString& sqlState, const QString& primary, Loss loss)
        : zorla::Error(message), sqlState_(sqlState), primary_(primary), loss_(loss) {}

    QString sqlState_;
    QString primary_;
    Loss loss_ = Loss::None;
};

// Whether e is a database failure that lost the connection.
bool isConnectionLost(const std::exception& e);
// Where e's lost connection met the work (Loss::None for any other failure).
DbError::Loss connectionLossOf(const std::exception& e);
// Whether a text shown to the user tells of a lost connection, at any moment of the work (a screen may pass the
// failure's text on in a failure or a message box of its own, "Erro: " before it): what the message service and
// the error dialog tell once per user action.
bool isConnectionLostText(const QString& text);

}  // namespace zorla::db
