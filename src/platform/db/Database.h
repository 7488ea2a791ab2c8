#pragma once
// The library's database connection. It either adopts the host's open libpq connection (and then
// never closes it) or opens one of its own from its parameter list, running the after-connect hook.
// Every statement of the library goes through execute(). In a transaction this object began
// (startTransaction) a failed statement leaves the transaction failed, and the operation rolls it back
// whole; a caller that reports a failure and goes on in the same transaction asks for a savepoint around
// its step (StatementSavepoints), so that the failed statement undoes only itself, as in the ERP's own
// database. In a transaction someone else began (the host's session) each statement keeps its savepoint,
// unless the operation joining it rolls it back whole on every failure (WholeTransaction). Loops of
// statements go in batches (Pipeline): the same statements, without a wait for the server between them.
// Operations open and end their transactions through db::Transaction (Transaction.h), which rolls back
// whatever way its scope is left; startTransaction, commit and rollback are the steps it takes.

#include "platform/db/DbError.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <libpq-fe.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zorla::db {

class DataSet;
class ReadAhead;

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
    [[nodiscard]] static Database* find(QStringView databaseName);

    // Takes over an open connection. Refuses a null or broken one. Runs no after-connect step; the
    // handle is never closed by this object. A connection to another server session than the one before (another
    // handle, or the same handle reset by its owner) starts afresh: what belonged to the old session (the
    // transaction this object began, the batches' prepared statements left to drop, the settings guards
    // would put back) is forgotten, never sent to the new one.
    void adopt(PGconn* handle);
    // Lets go of an adopted handle (left open), or closes a connection of our own.
    void detach();
    [[nodiscard]] bool isAdopted() const { return conn_ && adopted_; }
    [[nodiscard]] bool connected() const { return conn_ != nullptr; }
    // The connection is there but its server is gone (libpq found it closed): nothing runs until the
    // connection's owner restores it. Every statement then fails at once with DbError::connectionLost,
    // without reaching libpq.
    [[nodiscard]] bool connectionLost() const { return conn_ && PQstatus(conn_) == CONNECTION_BAD; }
    // Advances whenever statements start going to another server session (a connection adopted or opened
    // after another, or a handle reset by its owner): a guard that put a session setting aside puts it back
    // only in the session it read it from.
    [[nodiscard]] quint64 session() const { return session_; }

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

    // Begins a transaction of this object, read committed whatever the session's default isolation; a transaction
    // already open on the connection (the host's) goes on as its owner began it.
    void startTransaction();
    void commit();
    void rollback();
    // True while a transaction is open on the connection, whoever opened it.
    [[nodiscard]] bool inTransaction() const;
    // True while the open transaction has failed: the server refuses every statement but its rollback (or
    // the rollback to a savepoint), so a guard leaving it sends nothing.
    [[nodiscard]] bool transactionAborted() const;
    // Advances at every start, commit and rollback made through this object, and when statements start going to
    // another server session (the transaction of the old one is no longer this object's).
    [[nodiscard]] quint64 transactionGeneration() const { return txGeneration_; }

    // Runs one statement; throws DbError on failure.
    PgResultPtr execute(const QString& sql, const std::vector<BindValue>& params = {});
    // Runs a parameterless text of several statements through the simple protocol.
    void execScript(const QString& script);
    // Runs `COPY ... FROM STDIN` (the sql) and sends `rows` as its data, in COPY's text format. Inside a
    // transaction it runs under a savepoint where execute() would (statementSavepoints()), so that a refused
    // row then undoes only this copy. Two round trips: the copy's start and its end. `sql` may begin with other
    // statements, ended by semicolons, that return no copy (a setting for the copy): they go in the start's
    // round trip; statements after the copy (the setting put back) run once its data has ended, in the end's.
    // Throws DbError on failure.
    void copyIn(const QString& sql, const QByteArray& rows);
    // The same, with the data made while it is sent: `next` fills its argument (handed over empty) with the
    // next rows and returns false once there are none; the server stores each piece while the next is made.
    // A throw of `next` ends the copy as failed (nothing of it kept) and reaches the caller as it was thrown.
    void copyIn(const QString& sql, const std::function<bool(QByteArray&)>& next);

    // Round trips to the server made through this object: each wait for the server counts one, whichever
    // method sends. A statement inside a transaction (savepoint, statement and release pipelined) counts
    // one, and the undo after its failure one more; begin, commit, rollback and execScript one each (a script
    // naming COPY one more, for its end).
    quint64 roundTrips() const { return roundTrips_; }

    // Whether a statement sent now in a transaction runs under a savepoint of its own: while a
    // StatementSavepoints lives, yes; in a transaction this object began, no; in one begun elsewhere,
    // yes unless a WholeTransaction of it lives.
    [[nodiscard]] bool statementSavepoints() const;
    // True while the open transaction is one this object began (startTransaction).
    [[nodiscard]] bool ownTransaction() const;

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
    // Statements now go to another server session, handed over (adopt) or opened (open) after another one or
    // after none: a screen whose re-read a lost connection cut short reads again from here (delivered once
    // the handover has returned, through the event loop).
    void sessionStarted();

private:
    friend class Transaction;
    // The transaction a db::Transaction held went with the lost connection. Unless its COMMIT was sent, the server
    // rolled it back: it ends without commit (transactionEnded(false)), so that the rows applied in it are applied
    // again by the next save. A COMMIT sent without an answer may have been stored: its rows are neither taken
    // for stored nor applied again (a second apply would write them twice); the screen reads them again.
    void transactionLost(bool commitSent);
    friend class WholeTransaction;
    friend class StatementSavepoints;
    friend class Pipeline;
    friend class ReadAhead;
    void closeConnection();
    // Reads sent ahead (ReadAhead) are owed answers.
    bool readingAhead() const;
    // The connection for a statement: opened on demand; a lost one fails at once (DbError::connectionLost),
    // so that nothing more goes to libpq, which would only answer that there is no connection, or that a batch
    // the loss cut short is still open.
    PGconn* live();
    // A connection to another server session than the last one: forgets what belonged to that one.
    void follow(PGconn* c);
    PgResultPtr runWrapped(PGconn* c, const QByteArray& sql, const std::vector<BindValue>& params);
    PgResultPtr runPlain(PGconn* c, const QByteArray& sql, const std::vector<BindValue>& params);
    // The text to send in place of the next statement: the statement itself, or the refused one when the
    // test hook is due (then `refused` is set).
    QByteArray nextStatement(const QByteArray& sql, bool* refused = nullptr);
    PGresult* exec(PGconn* c, const char* sql);
    // Drops the prepared statements a failed batch left, once no transaction is open.
    void dropPrepared(PGconn* c);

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
    // The generation of the transaction this object began, while it is open.
    bool own_ = false;
    quint64 ownGeneration_ = 0;
    // Live StatementSavepoints.
    int savepointsAsked_ = 0;
    // Names given to batches' prepared statements so far, and those a failed batch left in the session.
    quint64 preparedCount_ = 0;
    std::vector<QByteArray> leftPrepared_;
    // The server session statements go to (the connection and its server process), and its serial number.
    PGconn* sessionConn_ = nullptr;
    int sessionPid_ = 0;
    quint64 session_ = 0;
    // The reads sent ahead, while a ReadAhead lives.
    ReadAhead* readAhead_ = nullptr;
    // The reads sent ahead that the server holds prepared in this session: by text and parameter types, their
    // names.
    QHash<QByteArray, QByteArray> readsPrepared_;
};

// While it lives, each statement sent in a transaction runs under a savepoint of its own (a batch under one
// for the whole batch): a failed statement undoes only itself and the transaction goes on. For the step
// whose failure a caller reports and then goes on in the same transaction (a trial run, a lookup whose
// failure is not the operation's). Guards nest.
class StatementSavepoints {
public:
    [[nodiscard]] explicit StatementSavepoints(Database& db);
    ~StatementSavepoints();
    StatementSavepoints(const StatementSavepoints&) = delete;
    StatementSavepoints& operator=(const StatementSavepoints&) = delete;

private:
    Database& db_;
};

// Statements sent in libpq's pipeline mode: each goes without waiting for the answer to the one before,
// and the answers are read as they come (one wait per chunk of statements, not one per statement). The
// statements are the same as when sent one by one; they run in the order added, in the transaction open
// (outside one, the whole batch is one implicit transaction). The first failure stops the batch: the
// server skips the statements after it, and run() throws its DbError. Where statements run under
// savepoints (statementSavepoints()), the batch runs under one savepoint, so that a failure undoes the
// whole batch and nothing else.
class Pipeline {
public:
    [[nodiscard]] explicit Pipeline(Database& db);
    // A batch sent (send()) and never run is ended here: the server skips nothing it already ran, and the
    // connection leaves pipeline mode, its transaction as those statements left it.
    ~Pipeline();
    Pipeline(const Pipeline&) = delete;
    Pipeline& operator=(const Pipeline&) = delete;
    // Queues a statement ($n parameters) with its values.
    void add(const QString& sql, std::vector<BindValue> params = {});
    qsizetype size() const { return qsizetype(statements_.size()); }
    // Sends the statements queued so far without waiting for their answers: the server runs them while the
    // caller makes the next ones. run() then sends the rest and reads every answer, the sent ones first.
    void send();
    // Sends every queued statement and returns their results in order (the queue is emptied).
    std::vector<PgResultPtr> run();
    // After run() threw a statement's failure: that statement's place among those of the batch (from 0);
    // otherwise -1.
    qsizetype failedAt() const { return failedAt_; }
    // Rows touched by a result (its command tag's count; 0 for none).
    static qint64 rowsAffected(const PGresult* r);

private:
    struct Statement {
        QByteArray sql;
        std::vector<BindValue> params;
    };
    // Enters pipeline mode (the savepoint sent first where statements run under one); false when it was.
    bool begin(PGconn* c);
    DbError lost(PGconn* c);
    Database& db_;
    std::vector<Statement> statements_;
    // Between send() and run(): the batch is open on the connection; what each answer still to be read
    // belongs to (true a statement, false a savepoint or a preparation).
    bool open_ = false;
    bool wrap_ = false;
    std::vector<bool> pending_;
    qsizetype failedAt_ = -1;
    // The texts added so far, as given and in UTF-8.
    std::vector<std::pair<QString, QByteArray>> texts_;
};

// Reads a screen is about to make one after the other (a refresh of its grids), sent ahead together in libpq's
// pipeline mode: the server plans and runs each while the client still works on the answers before it, and
// they cost one wait for the server instead of one each. The reads are the same: the statement a query next
// runs (execute) with the same text and values as one sent ahead takes that one's answer, in the order sent;
// any other statement ends the batch and drops every answer not yet taken, so that it runs, and every query
// after it, as it would have. A failed answer is dropped: its query runs on its own. Sent only outside a
// transaction and while no test refuses a statement (failStatement); one at a time on a database (a second
// one keeps nothing). What is left when it ends is dropped.
// Each read is prepared in the session the first time it goes ahead (with the batch, no wait more) and run by
// name after that: once the server has seen a few runs of it, it keeps one plan for every value, and the
// screen's wide reads are no longer planned again at every refresh (their planning costs many times their
// run). The text and values are the same; a prepared read that fails (its statement dropped by the session's
// owner, a table changed under a plan that returned other columns) runs on its own, as any failed read, and
// is prepared again the next time. At most kReadsPrepared texts a session are kept prepared; the others go
// as they are. A read's name in the session comes from its text and parameter types: the statement another
// Database on the session, or this library before the host let it go and handed the session over again, left
// there under that name is that read, and is run again rather than prepared once more beside it.
class ReadAhead {
public:
    [[nodiscard]] explicit ReadAhead(Database& db);
    ~ReadAhead();
    static constexpr int kReadsPrepared = 64;
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;
    // Queues a read ($n parameters) with its values.
    void add(const QString& sql, std::vector<BindValue> params = {});
    // Sends the reads queued (once).
    void send();

private:
    friend class Database;
    // The answer to the statement about to run, when it is the next read sent ahead; otherwise nothing,
    // and the batch ended.
    PgResultPtr take(const QByteArray& sql, const std::vector<BindValue>& params);
    // Reads every answer still owed and leaves pipeline mode; the answers not taken are dropped.
    void end();
    // Ends the reads sent ahead on connection c, whichever Database sent them: another Database on the same
    // connection (the host's own) runs its statement after them, as it would have.
    static void endOn(PGconn* c);
    // The loss of the connection met while the answers not taken were read (the server's word for it), for the
    // statement that ended the batch to fail with, as it would have on its own; taken once.
    static std::optional<DbError> lossOn(PGconn* c);
    struct Read {
        QByteArray sql;
        std::vector<BindValue> params;
        QByteArray key;  // text and parameter types, for Database::readsPrepared_
        QByteArray name;  // the prepared statement it runs, if any
        bool preparing = false;  // prepared in this batch: the preparation's answer comes first
    };
    // The answer to read r's preparation (when it was prepared in this batch) or to its run: what it says of the
    // statement the session holds.
    void prepared(const Read& r, bool preparation, const PGresult* answer);
    Database& db_;
    bool mine_ = false;  // registered on the database
    bool open_ = false;  // in pipeline mode, answers owed
    bool synced_ = false;  // the batch's end sent
    std::vector<Read> reads_;
    size_t next_ = 0;  // the next answer to read
    PGconn* conn_ = nullptr;  // the connection the batch went on, while open
    std::vector<QByteArray> drop_;  // prepared reads that failed, dropped once the batch has ended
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
    [[nodiscard]] explicit WholeTransaction(Database& db);
    ~WholeTransaction();
    WholeTransaction(const WholeTransaction&) = delete;
    WholeTransaction& operator=(const WholeTransaction&) = delete;

private:
    Database& db_;
    bool previous_ = false;
    quint64 previousGeneration_ = 0;
};

// While it lives, the session's plans are not compiled to machine code (the server's jit setting off);
// it puts back the value it found, in the session it found it in, unless the transaction open then has failed
// (a setting made in it goes with its rollback; one made before stays off, which costs the session nothing). For an operation that reads and writes one order's thousands of rows
// in many short statements: past the planner's jit_above_cost (a few thousand rows estimated) the server
// spends up to half a second of CPU compiling a plan that then runs for milliseconds, again at every
// execution. A server without the setting is left as it is. Nothing it sends can fail a transaction.
class NoJit {
public:
    [[nodiscard]] explicit NoJit(Database& db);
    ~NoJit();
    NoJit(const NoJit&) = delete;
    NoJit& operator=(const NoJit&) = delete;

private:
    Database& db_;
    QByteArray previous_;  // empty: nothing to put back
    quint64 session_ = 0;  // the server session it was read from
};

// The DbError for a failed result (or for the connection when r is null).
DbError errorFrom(PGconn* c, const PGresult* r);

}  // namespace zorla::db
