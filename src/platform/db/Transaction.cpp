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
    if (!owned_ || state_ != State::Open)
        return;
    // The connection went with the transaction open: the server rolled it back, and nothing can be sent.
    if (lostHere()) {
        state_ = State::RolledBack;
        db_.transactionLost(false);
        return;
    }
    if (!stillOpen())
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

bool Transaction::lostHere() const
{
    return db_.connectionLost() && db_.transactionGeneration() == generation_;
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
        const bool here = lostHere();
        state_ = State::RolledBack;
        if (here)
            db_.transactionLost(false);
        throw DbError::connectionLost(QString::fromUtf8(PQerrorMessage(db_.handle())).trimmed());
    }
    if (!stillOpen()) {
        state_ = State::EndedElsewhere;
        return;
    }
    commitSent_ = true;
    try {
        db_.commit();
    } catch (const std::exception& e) {
        if (db_.connectionLost() || isConnectionLost(e)) {
            // The COMMIT went and its answer did not come back: the server may have stored the work before the
            // connection went, or not. The failure says so, whichever moment libpq's text names.
            state_ = State::CommitUnanswered;
            if (db_.transactionGeneration() == generation_)
                db_.transactionLost(true);
            if (const auto* d = dynamic_cast<const DbError*>(&e))
                throw d->lostAt(DbError::Loss::CommitUnanswered);
            throw DbError::connectionLost({}).lostAt(DbError::Loss::CommitUnanswered);
        }
        if (!stillOpen())
            state_ = State::RolledBack;
        // Otherwise the transaction is still open (the COMMIT itself failed): the destructor rolls it back.
        throw;
    }
    state_ = State::Committed;
}

}  // namespace zorla::db
