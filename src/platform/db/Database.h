#pragma once
// The library's database connection. It either adopts the host's open libpq connection (and then
// never closes it) or opens one of its own from its parameter list, running the after-connect hook.
// Every statement of the library goes through execute(): inside a transaction each statement runs
// under a savepoint, so a failed statement undoes only itself and the transaction stays usable, as in
// the ERP's own database. An operation whose every failure rolls its transaction back whole may turn
// the savepoints off for that transaction (WholeTransaction).

#include "platform/db/DbError.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <libpq-fe.h>

#include <functional>
#include <memory>
#include <vector>

namespace zorla::db {

class DataSet;

struct PgResultDeleter {
    void operator()(PGresult* r) const { if (r) PQclear(r); }
};
using PgResultPtr = std::unique_ptr<PGresult, PgResultDeleter>;

// One parameter value as it goes to libpq.
struct BindValue {
    Oid type = 0;  // 0: untyped, the server infers it
    QByteArray data;
    bool null = true;
    bool binary = false;
};

class Database : public QObject {
    Q_OBJECT
public:
    explicit Database(const QString& databaseName = QStringLiteral("Data_Base"), QObject* parent = nullptr);
    ~Database() override;

    const QString& databaseName() const { return name_; }
    // The live database of that name (case-insensitive), or nullptr.
    static Database* find(QStringView databaseName);

    // Takes over an open connection. Refuses a null or broken one. Runs no after-connect step; the
    // handle is never closed by this object.
    void adopt(PGconn* handle);
    // Lets go of an adopted handle (left open), or closes a connection of our own.
    void detach();
    bool isAdopted() const { return conn_ && adopted_; }
    bool connected() const { return conn_ != nullptr; }
    // The connection is there but its server is gone (libpq found it closed): nothing runs until the
    // connection's owner restores it.
    bool connectionLost() const { return conn_ && PQstatus(conn_) == CONNECTION_BAD; }

    // Opens a connection of our own from the parameter list, then runs afterConnect. Does nothing when
    // already connected. A failing afterConnect closes the new connection again and propagates. Refused
    // once own connections are forbidden.
    void open();
    // Once a host has handed its session over, statements run on that session or fail: a connection of
    // our own would reach whatever database the deployment settings name. Allowed at creation.
    void forbidOwnConnection() { ownConnectionForbidden_ = true; }
    bool ownConnectionForbidden() const { return ownConnectionForbidden_; }
    // Closes every registered dataset, then the connection (an adopted handle is only let go).
    void close();

    // The connection, opened on demand from the parameter list when there is none.
    PGconn* handle();

    // Parameter list: lines of "NAME=value". Settable only while not connected.
    const QStringList& params() const { return params_; }
    void setParams(const QStringList& lines);
    // The value of a parameter (name case-insensitive), or dflt when absent.
    QString param(QStringView name, const QString& dflt = {}) const;

    std::function<void(Database&)> afterConnect;

    void startTransaction();
    void commit();
    void rollback();
    // True while a transaction is open on the connection, whoever opened it.
    bool inTransaction() const;
    // Advances at every start, commit and rollback made through this object.
    quint64 transactionGeneration() const { return txGeneration_; }

    // Runs one statement; throws DbError on failure.
    PgResultPtr execute(const QString& sql, const std::vector<BindValue>& params = {});
    // Runs a parameterless text of several statements through the simple protocol.
    void execScript(const QString& script);
    // Runs `COPY ... FROM STDIN` (the sql) and sends `rows` as its data, in COPY's text format. Inside a
    // transaction it runs under a savepoint like execute(), so a refused row undoes only this copy. Two
    // round trips: the copy's start and its end. Throws DbError on failure.
    void copyIn(const QString& sql, const QByteArray& rows);

    // Round trips to the server made through this object: each wait for the server counts one, whichever
    // method sends. A statement inside a transaction (savepoint, statement and release pipelined) counts
    // one, and the undo after its failure one more; begin, commit, rollback and execScript one each.
    quint64 roundTrips() const { return roundTrips_; }

    // False while a WholeTransaction of the current transaction lives: statements then run without their
    // savepoint.
    bool statementSavepoints() const;

    // For tests: the n-th statement sent from this call on (1: the next one; begin, commit and rollback
    // count) is replaced by one that the server refuses, so that the real error path runs, savepoint
    // included. 0 turns it off. It fires once.
    void failStatement(quint64 n);
    // Statements sent since the last failStatement (transaction control included).
    quint64 statementsSent() const { return sent_; }

    void registerDataSet(DataSet* ds);
    void unregisterDataSet(DataSet* ds);
    void closeDataSets();
    const std::vector<DataSet*>& dataSets() const { return dataSets_; }

signals:
    void transactionEnded(bool committed);

private:
    friend class WholeTransaction;
    void closeConnection();
    PgResultPtr runWrapped(PGconn* c, const QByteArray& sql, const std::vector<BindValue>& params);
    PgResultPtr runPlain(PGconn* c, const QByteArray& sql, const std::vector<BindValue>& params);
    // The text to send in place of the next statement: the statement itself, or the refused one when the
    // test hook is due (then `refused` is set).
    QByteArray nextStatement(const QByteArray& sql, bool* refused = nullptr);
    PGresult* exec(PGconn* c, const char* sql);

    QString name_;
    PGconn* conn_ = nullptr;
    bool adopted_ = false;
    bool ownConnectionForbidden_ = false;
    QStringList params_;
    quint64 txGeneration_ = 0;
    quint64 roundTrips_ = 0;
    quint64 sent_ = 0;
    quint64 failAt_ = 0;
    std::vector<DataSet*> dataSets_;
    // The transaction (its generation) whose statements run without savepoints, if any.
    bool whole_ = false;
    quint64 wholeGeneration_ = 0;
};

// While it lives, the statements of the transaction open at its creation run without a savepoint each:
// a failed statement leaves the transaction failed (later statements are refused and a commit rolls
// back), and the operation rolls it back whole. Only for an operation that does so on every failure.
// A long writing operation needs it: each written statement under its own savepoint takes a
// subtransaction id, and once a transaction holds more than 64 of them, every other session's reads
// look each id up in the server's shared subtransaction log, so that sessions working on distinct data
// slow each other down. Without an open transaction, or once that transaction has ended, it does
// nothing.
class WholeTransaction {
public:
    explicit WholeTransaction(Database& db);
    ~WholeTransaction();
    WholeTransaction(const WholeTransaction&) = delete;
    WholeTransaction& operator=(const WholeTransaction&) = delete;

private:
    Database& db_;
    bool previous_ = false;
    quint64 previousGeneration_ = 0;
};

// The DbError for a failed result (or for the connection when r is null).
DbError errorFrom(PGconn* c, const PGresult* r);

}  // namespace zorla::db
