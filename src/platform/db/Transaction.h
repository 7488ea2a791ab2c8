#pragma once
// A transaction on a Database, ended by the object that holds it: commit() commits it, and leaving the scope
// any other way (a return, an exception, a silent stop) rolls it back, so that no path leaves a transaction
// open on the host's connection. A transaction already open on the connection when the object is made (the
// host's, or that of an operation this one runs inside) is either joined, left for its owner to end, or
// taken over, ended by this object as if it had begun it.
//
//     db::Transaction transacao(banco);
//     ... the operation's statements ...
//     transacao.commit();
//
// The commit point is explicit: the object knows whether its COMMIT went to the server and whether the
// server acknowledged it, so that a connection lost before the commit (nothing written) can be told apart
// from one lost while the commit was on its way (the server alone knows). Statement-level undo inside the
// transaction is StatementSavepoints' and WholeTransaction's (Database.h), not this object's.

#include "platform/db/Database.h"

namespace zorla::db {

class Transaction {
public:
    // What the object does with a transaction already open on the connection.
    enum Open : quint8 {
        // Works inside it: commit() sends nothing and the destructor rolls nothing back; its owner ends it.
        // Transactions nest this way: an operation run inside another commits with the outer one.
        Join,
        // Ends it as its own: commit() commits it and the destructor rolls it back. For the record editors'
        // save, which ends its caller's transaction with the save, whoever began it.
        TakeOver,
    };

    enum class State : quint8 {
        Open,            // begun or taken over by this object, not ended yet
        Joined,          // inside another owner's transaction, which ends it
        Committed,       // the server acknowledged this object's COMMIT
        RolledBack,      // the server refused the COMMIT or rolled the failed transaction back instead
        EndedElsewhere,  // ended through another object before this one's commit (a save that took it over)
        CommitUnanswered,  // COMMIT sent and the connection lost before its answer: committed or not, unknown
    };

    // Begins a transaction (read committed: Database::startTransaction) unless one is open; then joins it or
    // takes it over.
    [[nodiscard]] explicit Transaction(Database& db, Open open = Join);
    // Rolls back the transaction this object began or took over unless it was committed or has ended
    // otherwise. Never throws: a rollback that fails is logged, and the failure that ended the scope is the one
    // that travels. A transaction whose connection was lost is ended as the server ended it, rolled back, with
    // nothing sent: the rows datasets applied in it are applied again by their next save.
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Commits the transaction this object began or took over (a joined one is left to its owner). One that
    // another object ended already has nothing left to commit. Throws DbError when the server refuses or the
    // connection fails, and std::logic_error when called a second time. A connection lost while the COMMIT
    // waited for its answer throws the loss as DbError::Loss::CommitUnanswered (stored or not, unknown; its rows
    // are not applied again); one lost before it, as the plain loss (nothing stored).
    void commit();

    [[nodiscard]] State state() const { return state_; }
    // The transaction is this object's to end (begun or taken over), not a joined one.
    [[nodiscard]] bool owned() const { return owned_; }
    // This object's COMMIT was sent to the server (acknowledged or not).
    [[nodiscard]] bool commitSent() const { return commitSent_; }
    [[nodiscard]] bool committed() const { return state_ == State::Committed; }
    Database& database() const { return db_; }

private:
    // The transaction this object holds is still the one open on the connection.
    bool stillOpen() const;
    // The connection was lost while this object's transaction was the one open on it.
    bool lostHere() const;

    Database& db_;
    bool owned_ = false;
    bool commitCalled_ = false;
    bool commitSent_ = false;
    State state_ = State::Open;
    // The database's transaction generation while this object's transaction is open.
    quint64 generation_ = 0;
};

}  // namespace zorla::db
