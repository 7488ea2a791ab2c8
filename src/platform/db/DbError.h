#pragma once
// A failure reported by the database server or by libpq.

#include "platform/Error.h"

#include <QString>

namespace zorla::db {

class DbError : public zorla::Error {
public:
    // technical: libpq's full message, the text the error dialog translates and lets the user copy.
    explicit DbError(const QString& technical, const QString& sqlState = {}, const QString& primary = {})
        : zorla::Error(technical), sqlState_(sqlState), primary_(primary.isEmpty() ? technical : primary) {}

    const QString& technical() const noexcept { return message(); }
    // Five-character SQLSTATE ("23505"); empty when the failure came from the client side.
    const QString& sqlState() const noexcept { return sqlState_; }
    // The server's primary message alone, without severity, detail or position.
    const QString& primary() const noexcept { return primary_; }

private:
    QString sqlState_;
    QString primary_;
};

}  // namespace zorla::db
