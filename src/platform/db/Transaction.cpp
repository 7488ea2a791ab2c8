#include "platform/db/Transaction.h"

#include <QLoggingCategory>

#include <stdexcept>

Q_DECLARE_LOGGING_CATEGORY(lcDb)

namespace zorla::db {

Transaction::Transaction(Database& db, Open open) : db_(db)
{
    if (db_.inTransaction()) {
        owned_ = open == TakeOver;
        state_ = owned_ ? State::Open : State::Joined;
    } else {
        db_.startTransaction();
        owned_ = true;
    }
    generation_ = db_.transactionGeneration();
}

Transaction::~Transaction()
{
    if (!owned_ || state_ != State::Open || !stillOpen())
        return;
    try {
        db_.rollback();
    } catch (const std::exception& e) {
        qCWarning(lcDb) << "could not roll back a transaction left uncommitted:" << e.what();
    } catch (...) {
        qCWarning(lcDb) << "could not roll back a transaction left uncommitted";
    }
}

bool Transaction::stillOpen() const
{
    return db_.connected() && db_.inTransaction() && db_.transactionGeneration() == generation_;
}

void Transaction::commit()
{
    if (commitCalled_)
        throw std::logic_error("db::Transaction::commit called twice");
    commitCalled_ = true;
    if (!owned_)
        return;
    // A connection libpq already found gone took the transaction with it: nothing of it was written, and the
    // caller must not take the operation for done.
    if (db_.connectionLost()) {
        state_ = State::RolledBack;
        throw DbError::connectionLost(QString::fromUtf8(PQerrorMessage(db_.handle())).trimmed());
    }
    if (!stillOpen()) {
        state_ = State::EndedElsewhere;
        return;
    }
    commitSent_ = true;
    try {
        db_.commit();
    } catch (...) {
        if (db_.connectionLost())
            state_ = State::CommitUnanswered;
        else if (!stillOpen())
            state_ = State::RolledBack;
        // Otherwise the transaction is still open (the COMMIT itself failed): the destructor rolls it back.
        throw;
    }
    state_ = State::Committed;
}

}  // namespace zorla::db
