#include "platform/db/Database.h"
#include "platform/PlatformText.h"

#include "platform/db/DataSet.h"
#include "platform/db/Params.h"

#include <QCryptographicHash>
#include <QHash>
#include <QLoggingCategory>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <exception>
#include <mutex>
#include <optional>

Q_LOGGING_CATEGORY(lcDb, "zorla.db", QtWarningMsg)

namespace zorla::db {

namespace {

std::vector<Database*>& registry()
{
    static std::vector<Database*> r;
    return r;
}

const char* kSavepoint = "SAVEPOINT zorla_stmt";
const char* kRelease = "RELEASE SAVEPOINT zorla_stmt";
const char* kUndo = "ROLLBACK TO SAVEPOINT zorla_stmt; RELEASE SAVEPOINT zorla_stmt";

constexpr char kCopyWithoutData[] = "COPY sem dados: o comando foi enviado como uma consulta";

bool isCopy(ExecStatusType st)
{
    return st == PGRES_COPY_IN || st == PGRES_COPY_OUT || st == PGRES_COPY_BOTH;
}

// Whether a statement's text begins, after blanks and comments, with the word COPY.
bool beginsWithCopy(QByteArrayView sql)
{
    qsizetype i = 0;
    const qsizetype n = sql.size();
    for (;;) {
        while (i < n && (sql[i] == ' ' || sql[i] == '\t' || sql[i] == '\n' || sql[i] == '\r' || sql[i] == '\f'))
            ++i;
        if (i + 1 < n && sql[i] == '-' && sql[i + 1] == '-') {
            while (i < n && sql[i] != '\n')
                ++i;
        } else if (i + 1 < n && sql[i] == '/' && sql[i + 1] == '*') {
            int depth = 0;
            do {
                if (i + 1 < n && sql[i] == '/' && sql[i + 1] == '*') {
                    ++depth;
                    i += 2;
                } else if (i + 1 < n && sql[i] == '*' && sql[i + 1] == '/') {
                    --depth;
                    i += 2;
                } else {
                    ++i;
                }
            } while (depth > 0 && i < n);
        } else {
            break;
        }
    }
    if (n - i < 4 || qstrnicmp(sql.constData() + i, "copy", 4) != 0)
        return false;
    if (i + 4 == n)
        return true;
    const char next = sql[i + 4];
    return !(std::isalnum(static_cast<unsigned char>(next)) || next == '_' || next == '$'
             || static_cast<unsigned char>(next) >= 0x80);
}

// Whether a script may hold a COPY: a statement of it, after the text's start or a semicolon (in a literal or a
// comment too), begins with the word.
bool mentionsCopy(const QByteArray& sql)
{
    for (qsizetype i = 0; i >= 0 && i < sql.size(); i = sql.indexOf(';', i)) {
        if (sql[i] == ';')
            ++i;
        if (beginsWithCopy(QByteArrayView(sql).sliced(i)))
            return true;
    }
    return false;
}

bool failed(const PGresult* r)
{
    if (!r)
        return true;
    const auto st = PQresultStatus(r);
    return st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK && st != PGRES_EMPTY_QUERY;
}

struct ParamArrays {
    std::vector<Oid> types;
    std::vector<const char*> values;
    std::vector<int> lengths;
    std::vector<int> formats;
    explicit ParamArrays(const std::vector<BindValue>& p)
    {
        types.reserve(p.size());
        values.reserve(p.size());
        lengths.reserve(p.size());
        formats.reserve(p.size());
        for (const BindValue& v : p) {
            types.push_back(v.type);
            values.push_back(v.null ? nullptr : v.data.constData());
            lengths.push_back(v.null ? 0 : int(v.data.size()));
            formats.push_back(v.binary ? 1 : 0);
        }
    }
    int n() const { return int(types.size()); }
};

}  // namespace

DbError errorFrom(PGconn* c, const PGresult* r)
{
    QString technical;
    QString state;
    QString primary;
    if (r) {
        technical = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
        state = QString::fromUtf8(PQresultErrorField(r, PG_DIAG_SQLSTATE));
        primary = QString::fromUtf8(PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY));
        if (technical.isEmpty() && PQresultStatus(r) == PGRES_PIPELINE_ABORTED)
            technical = QStringLiteral("statement skipped after an earlier failure");
        if (technical.isEmpty() && isCopy(PQresultStatus(r)))
            technical = QString::fromUtf8(kCopyWithoutData);
    }
    if (technical.isEmpty() && c)
        technical = QString::fromUtf8(PQerrorMessage(c)).trimmed();
    if (technical.isEmpty())
        technical = QStringLiteral("database failure");
    // The server process ended (an administrator's command, a shutdown, a crash) or the network failed:
    // libpq has then closed the connection, or the server said so before closing it.
    const bool gone = (c && PQstatus(c) == CONNECTION_BAD) || state.startsWith(QLatin1String("08"))
                      || state == QLatin1String("57P01") || state == QLatin1String("57P02")
                      || state == QLatin1String("57P03");
    if (gone)
        return DbError::connectionLost(technical, state);
    return DbError(technical, state, primary);
}

Database::Database(const QString& databaseName, QObject* parent) : QObject(parent), name_(databaseName)
{
    registry().push_back(this);
}

Database::~Database()
{
    for (DataSet* ds : dataSets_)
        ds->forgetDatabase();
    dataSets_.clear();
    closeConnection();
    auto& r = registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

Database* Database::find(QStringView databaseName)
{
    for (Database* d : registry())
        if (d->name_.compare(databaseName, Qt::CaseInsensitive) == 0)
            return d;
    return nullptr;
}

void Database::adopt(PGconn* handle)
{
    if (!handle)
        throw DbError(platformText(PlatformMsg::NoConnectionGiven));
    if (PQstatus(handle) != CONNECTION_OK)
        throw DbError(platformText(PlatformMsg::ConnectionNotOpen)
                          .arg(QString::fromUtf8(PQerrorMessage(handle)).trimmed()));
    if (conn_ == handle && PQbackendPID(handle) == sessionPid_)
        return;
    closeConnection();
    conn_ = handle;
    adopted_ = true;
    const quint64 before = session_;
    follow(handle);
    if (session_ != before)
        QMetaObject::invokeMethod(this, &Database::sessionStarted, Qt::QueuedConnection);
}

void Database::transactionLost(bool commitSent)
{
    ++txGeneration_;
    own_ = false;
    if (!commitSent)
        emit transactionEnded(false);
}

void Database::follow(PGconn* c)
{
    const int pid = PQbackendPID(c);
    if (c == sessionConn_ && pid == sessionPid_)
        return;
    sessionConn_ = c;
    sessionPid_ = pid;
    ++session_;
    // The old session's prepared statements went with it: a DEALLOCATE here would only be refused.
    leftPrepared_.clear();
    readsPrepared_.clear();
    // Its transaction is not this session's: neither its own nor a whole one; guards that hold its generation
    // (the lock wait's) leave this session alone.
    if (own_ || whole_)
        qCDebug(lcDb) << "a transaction of the former session is forgotten";
    own_ = false;
    whole_ = false;
    ++txGeneration_;
}

PGconn* Database::live()
{
    // Whatever goes to the server now ends the reads sent ahead.
    if (readAhead_)
        readAhead_->end();
    PGconn* c = handle();
    // So do the reads another Database on the same connection sent ahead (the host's own Database).
    ReadAhead::endOn(c);
    if (PQstatus(c) == CONNECTION_BAD) {
        if (std::optional<DbError> perda = ReadAhead::lossOn(c))
            throw *perda;
        throw DbError::connectionLost({});
    }
    // A loss the connection's owner has mended since (a reset) is no longer this connection's.
    ReadAhead::lossOn(c);
    // The connection's owner may have reset it behind this object: the new server session starts afresh.
    follow(c);
    return c;
}

void Database::detach()
{
    closeConnection();
}

void Database::closeConnection()
{
    if (readAhead_)
        readAhead_->end();
    if (conn_ && !adopted_)
        PQfinish(conn_);
    conn_ = nullptr;
    adopted_ = false;
}

void Database::open()
{
    if (conn_)
        return;
    if (ownConnectionForbidden_)
        throw DbError(QStringLiteral("O banco de dados %1 está sem sessão: a sessão do sistema não foi recebida "
                                     "(DBSync falhou) e a biblioteca não abre uma conexão própria.")
                          .arg(name_));
    // SERVER NAME holds a libpq connection string or URI (empty: libpq's environment defaults).
    QByteArray server = param(u"SERVER NAME").toUtf8();
    QByteArray user = param(u"USER NAME").toUtf8();
    QByteArray password = param(u"PASSWORD").toUtf8();
    std::vector<const char*> keys;
    std::vector<const char*> values;
    keys.push_back("dbname");
    values.push_back(server.constData());
    if (!user.isEmpty()) {
        keys.push_back("user");
        values.push_back(user.constData());
    }
    if (!password.isEmpty()) {
        keys.push_back("password");
        values.push_back(password.constData());
    }
    keys.push_back("client_encoding");
    values.push_back("UTF8");
    keys.push_back(nullptr);
    values.push_back(nullptr);
    PGconn* c = PQconnectdbParams(keys.data(), values.data(), 1);
    if (PQstatus(c) != CONNECTION_OK) {
        DbError e(QString::fromUtf8(PQerrorMessage(c)).trimmed());
        PQfinish(c);
        throw e;
    }
    conn_ = c;
    adopted_ = false;
    const quint64 before = session_;
    follow(c);
    if (session_ != before)
        QMetaObject::invokeMethod(this, &Database::sessionStarted, Qt::QueuedConnection);
    qCDebug(lcDb) << "opened a connection of its own for" << name_;
    if (afterConnect) {
        try {
            afterConnect(*this);
        } catch (...) {
            // A half-prepared connection (no role, no company) must not serve later statements.
            closeConnection();
            throw;
        }
    }
}

void Database::close()
{
    closeDataSets();
    closeConnection();
}

PGconn* Database::handle()
{
    if (!conn_)
        open();
    return conn_;
}

void Database::setParams(const QStringList& lines)
{
    if (conn_)
        throw DbError(platformText(PlatformMsg::ParamsWhileConnected).arg(name_));
    params_ = lines;
}

QString Database::param(QStringView name, const QString& dflt) const
{
    for (const QString& line : params_) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QStringView key = eq < 0 ? QStringView(line) : QStringView(line).left(eq);
        if (key.trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return eq < 0 ? QString() : line.mid(eq + 1);
    }
    return dflt;
}

bool Database::inTransaction() const
{
    // Reads sent ahead went outside a transaction and open none the caller sees.
    if (!conn_ || readingAhead())
        return false;
    const auto st = PQtransactionStatus(conn_);
    return st == PQTRANS_INTRANS || st == PQTRANS_INERROR || st == PQTRANS_ACTIVE;
}

bool Database::readingAhead() const
{
    return readAhead_ && readAhead_->open_;
}

bool Database::transactionAborted() const
{
    return conn_ && !readingAhead() && PQtransactionStatus(conn_) == PQTRANS_INERROR;
}

bool Database::ownTransaction() const
{
    return own_ && ownGeneration_ == txGeneration_ && inTransaction();
}

bool Database::statementSavepoints() const
{
    if (savepointsAsked_ > 0)
        return true;
    if (whole_ && wholeGeneration_ == txGeneration_)
        return false;
    return !ownTransaction();
}

StatementSavepoints::StatementSavepoints(Database& db) : db_(db)
{
    ++db_.savepointsAsked_;
}

StatementSavepoints::~StatementSavepoints()
{
    --db_.savepointsAsked_;
}

WholeTransaction::WholeTransaction(Database& db)
    : db_(db), previous_(db.whole_), previousGeneration_(db.wholeGeneration_)
{
    if (!db_.inTransaction())
        return;
    db_.whole_ = true;
    db_.wholeGeneration_ = db_.txGeneration_;
}

WholeTransaction::~WholeTransaction()
{
    db_.whole_ = previous_;
    db_.wholeGeneration_ = previousGeneration_;
}

NoJit::NoJit(Database& db) : db_(db), session_(db.session())
{
    if (!db_.connected() || db_.connectionLost() || db_.transactionAborted())
        return;
    try {
        // current_setting with missing_ok is NULL where the server has no such setting, so that the statement
        // never fails (and, unlike pg_settings, it builds no row for each of the server's settings).
        const PgResultPtr r = db_.execute(QStringLiteral(
            "select setting, set_config('jit', 'off', false)\n"
            "  from (select current_setting('jit', true) setting) s\n"
            " where setting <> 'off'"));
        if (PQntuples(r.get()) == 1)
            previous_ = PQgetvalue(r.get(), 0, 0);
    } catch (const DbError&) {
        // Plans stay as the session had them.
    }
}

NoJit::~NoJit()
{
    // Another session than the one read never gets this one's value; a failed transaction refuses every
    // statement but its end.
    if (previous_.isEmpty() || !db_.connected() || db_.session() != session_ || db_.connectionLost()
        || db_.transactionAborted())
        return;
    try {
        BindValue v;
        v.data = previous_;
        v.null = false;
        db_.execute(QStringLiteral("select set_config('jit', $1, false)"), {v});
    } catch (...) {
        // The session then goes on without compiled plans, which costs nothing its statements need.
    }
}

void Database::failStatement(quint64 n)
{
    failAt_ = n;
    sent_ = 0;
}

QByteArray Database::nextStatement(const QByteArray& sql, bool* refused)
{
    ++sent_;
    const bool due = failAt_ != 0 && sent_ == failAt_;
    if (refused)
        *refused = due;
    if (!due)
        return sql;
    failAt_ = 0;
    qCDebug(lcDb) << "refusing statement" << sent_ << "for a test:" << sql.left(60);
    return QByteArray("DO $$BEGIN RAISE EXCEPTION 'falha provocada pelo teste no comando ") + QByteArray::number(sent_)
        + "'; END$$";
}

PGresult* Database::exec(PGconn* c, const char* sql)
{
    ++roundTrips_;
    return PQexec(c, nextStatement(sql).constData());
}

void Database::startTransaction()
{
    // Read committed whatever the session's default (a host may run its own as repeatable read): the library's
    // operations wait for another user's hold on a row and then read it as that user left it, which a snapshot
    // taken before the wait would not show (the server refuses such a row under repeatable read). A transaction
    // already open on the connection (the host's) is left as its owner began it: there the server takes a plain
    // BEGIN with a warning only, whereas an isolation level would switch the host's transaction to read committed
    // before its first statement, and fail it (the host's work lost) after one.
    PGconn* c = live();
    const bool aberta = PQtransactionStatus(c) != PQTRANS_IDLE;
    PgResultPtr r(exec(c, aberta ? "BEGIN" : "BEGIN ISOLATION LEVEL READ COMMITTED"));
    if (failed(r.get()))
        throw errorFrom(c, r.get());
    ++txGeneration_;
    own_ = true;
    ownGeneration_ = txGeneration_;
}

void Database::commit()
{
    PGconn* c = live();
    const bool wasInError = PQtransactionStatus(c) == PQTRANS_INERROR;
    PgResultPtr r(exec(c, "COMMIT"));
    if (failed(r.get())) {
        DbError e = errorFrom(c, r.get());
        // A commit refused by the server (a deferred constraint) has rolled the transaction back.
        if (PQtransactionStatus(c) == PQTRANS_IDLE) {
            ++txGeneration_;
            dropPrepared(c);
            emit transactionEnded(false);
        }
        throw e;
    }
    ++txGeneration_;
    dropPrepared(c);
    // COMMIT of a failed transaction rolls back.
    if (wasInError || QByteArray(PQcmdStatus(r.get())) == "ROLLBACK") {
        emit transactionEnded(false);
        throw DbError(platformText(PlatformMsg::TransactionRolledBack));
    }
    emit transactionEnded(true);
}

void Database::rollback()
{
    PGconn* c = live();
    PgResultPtr r(exec(c, "ROLLBACK"));
    if (failed(r.get()))
        throw errorFrom(c, r.get());
    ++txGeneration_;
    dropPrepared(c);
    emit transactionEnded(false);
}

PgResultPtr Database::execute(const QString& sql, const std::vector<BindValue>& params)
{
    requireTextWithoutNul(sql, QStringLiteral("O comando SQL"));
    const QByteArray text = sql.toUtf8();
    if (readAhead_) {
        if (PgResultPtr r = readAhead_->take(text, params)) {
            qCDebug(lcDb).noquote() << "execute (read ahead)" << sql;
            return r;
        }
    }
    PGconn* c = live();
    qCDebug(lcDb).noquote() << "execute" << sql;
    if (PQtransactionStatus(c) == PQTRANS_IDLE)
        own_ = false;
    if (PQtransactionStatus(c) == PQTRANS_INTRANS && statementSavepoints())
        return runWrapped(c, text, params);
    return runPlain(c, text, params);
}

namespace {

// A COPY sent as a statement has no rows to give: it is ended here (its data read and dropped, or none sent), so
// that the connection takes the next statement, whichever way it was sent, and the results that follow it up to
// the end of its command (the rest of a script) are read. What stands for the statement is returned: the server's
// refusal of the COPY's end, or the COPY's own result, which a caller takes as the statement's failure.
PgResultPtr endCopy(PGconn* c, PgResultPtr r)
{
    if (!r || !isCopy(PQresultStatus(r.get())))
        return r;
    PgResultPtr answer = std::move(r);
    ExecStatusType st = PQresultStatus(answer.get());
    while (st != PGRES_COPY_BOTH) {
        if (st == PGRES_COPY_OUT) {
            char* data = nullptr;
            while (PQgetCopyData(c, &data, 0) > 0)
                PQfreemem(data);
        } else {
            PQputCopyEnd(c, kCopyWithoutData);
        }
        PgResultPtr rest(PQgetResult(c));
        while (rest && !isCopy(st = PQresultStatus(rest.get()))) {
            if (failed(rest.get()) && isCopy(PQresultStatus(answer.get())))
                answer = std::move(rest);
            if (PQstatus(c) == CONNECTION_BAD)
                return answer;
            rest.reset(PQgetResult(c));
        }
        if (!rest || PQstatus(c) == CONNECTION_BAD)
            break;
        // Another COPY further on in the same script: ended the same way.
    }
    return answer;
}

// The next command's result, a COPY ended, read up to the command's end (the empty result libpq gives after it).
PgResultPtr commandResult(PGconn* c)
{
    PgResultPtr r(PQgetResult(c));
    if (r && isCopy(PQresultStatus(r.get())))
        return endCopy(c, std::move(r));
    if (r)
        while (PGresult* extra = PQgetResult(c))
            PQclear(extra);
    return r;
}

}  // namespace

PgResultPtr Database::runPlain(PGconn* c, const QByteArray& sql, const std::vector<BindValue>& params)
{
    bool refused = false;
    const QByteArray text = nextStatement(sql, &refused);
    ParamArrays a(refused ? std::vector<BindValue>() : params);
    ++roundTrips_;
    PgResultPtr r = endCopy(c, PgResultPtr(PQexecParams(c, text.constData(), a.n(), a.types.data(), a.values.data(),
                                                         a.lengths.data(), a.formats.data(), 0)));
    if (failed(r.get()))
        throw errorFrom(c, r.get());
    return r;
}

PgResultPtr Database::runWrapped(PGconn* c, const QByteArray& sql, const std::vector<BindValue>& params)
{
    // A COPY cannot share a batch: what follows it would reach the server in the middle of its data, which ends
    // the session. It runs on its own under the savepoint.
    if (beginsWithCopy(sql)) {
        ++roundTrips_;
        PgResultPtr savepoint(PQexec(c, kSavepoint));
        if (failed(savepoint.get()))
            throw errorFrom(c, savepoint.get());
        PgResultPtr r;
        try {
            r = runPlain(c, sql, params);
        } catch (const DbError&) {
            if (PQstatus(c) == CONNECTION_OK) {
                ++roundTrips_;
                PgResultPtr end(PQexec(c, PQtransactionStatus(c) == PQTRANS_INERROR ? kUndo : kRelease));
            }
            throw;
        }
        ++roundTrips_;
        PgResultPtr release(PQexec(c, kRelease));
        if (failed(release.get()))
            throw errorFrom(c, release.get());
        return r;
    }
    // Savepoint, statement and release go in one round trip; only a failure costs a second one.
    bool refused = false;
    const QByteArray text = nextStatement(sql, &refused);
    ParamArrays a(refused ? std::vector<BindValue>() : params);
    if (!PQenterPipelineMode(c))
        throw errorFrom(c, nullptr);
    ++roundTrips_;
    bool sent = PQsendQueryParams(c, kSavepoint, 0, nullptr, nullptr, nullptr, nullptr, 0)
        && PQsendQueryParams(c, text.constData(), a.n(), a.types.data(), a.values.data(), a.lengths.data(),
                             a.formats.data(), 0)
        && PQsendQueryParams(c, kRelease, 0, nullptr, nullptr, nullptr, nullptr, 0) && PQpipelineSync(c);
    PgResultPtr results[3];
    bool lost = !sent;
    if (sent) {
        for (auto& res : results) {
            res = commandResult(c);
            if (!res) {
                lost = true;
                break;
            }
        }
        if (!lost) {
            PgResultPtr sync(PQgetResult(c));
            lost = !sync || PQresultStatus(sync.get()) != PGRES_PIPELINE_SYNC;
        }
    }
    if (lost) {
        DbError e = errorFrom(c, nullptr);
        PQexitPipelineMode(c);
        throw e;
    }
    PQexitPipelineMode(c);

    if (failed(results[0].get()))
        throw errorFrom(c, results[0].get());
    if (failed(results[1].get())) {
        DbError e = errorFrom(c, results[1].get());
        // A COPY that wrote nothing and was let through by the server has been released with its savepoint.
        if (PQtransactionStatus(c) == PQTRANS_INERROR) {
            ++roundTrips_;
            PgResultPtr undo(PQexec(c, kUndo));
            if (failed(undo.get()))
                qCWarning(lcDb) << "could not undo a failed statement:" << PQresultErrorMessage(undo.get());
        }
        throw e;
    }
    // A statement that ended the transaction itself leaves nothing to release.
    if (failed(results[2].get()) && PQtransactionStatus(c) != PQTRANS_IDLE)
        throw errorFrom(c, results[2].get());
    return std::move(results[1]);
}

void Database::execScript(const QString& script)
{
    requireTextWithoutNul(script, QStringLiteral("O comando SQL"));
    PGconn* c = live();
    const bool wrap = PQtransactionStatus(c) == PQTRANS_INTRANS && statementSavepoints();
    QByteArray text = nextStatement(script.toUtf8());
    // A COPY to the client in a script is ended here after the server ran it and the statements after it: the
    // script is then failed, so that it must be undone whole. Where the script may hold one, its end (the
    // release, or the commit of a transaction begun for it) waits for its outcome.
    const bool copia = mentionsCopy(text);
    const bool began = copia && PQtransactionStatus(c) == PQTRANS_IDLE;
    if (wrap)
        text = QByteArray(kSavepoint) + ";\n" + text + (copia ? QByteArray() : "\n;" + QByteArray(kRelease));
    else if (began)
        text = "BEGIN;\n" + text;
    ++roundTrips_;
    PgResultPtr r = endCopy(c, PgResultPtr(PQexec(c, text.constData())));
    if (failed(r.get())) {
        DbError e = errorFrom(c, r.get());
        // A script that ended the transaction itself leaves nothing to undo.
        if (wrap && PQstatus(c) == CONNECTION_OK && PQtransactionStatus(c) != PQTRANS_IDLE
            && (copia || PQtransactionStatus(c) == PQTRANS_INERROR)) {
            ++roundTrips_;
            PgResultPtr undo(PQexec(c, kUndo));
        } else if (began && PQstatus(c) == CONNECTION_OK && PQtransactionStatus(c) != PQTRANS_IDLE) {
            ++roundTrips_;
            PgResultPtr undo(PQexec(c, "ROLLBACK"));
        }
        throw e;
    }
    if ((wrap && copia) || began) {
        if (PQtransactionStatus(c) == PQTRANS_IDLE)
            return;
        ++roundTrips_;
        PgResultPtr end(PQexec(c, wrap ? kRelease : "COMMIT"));
        if (failed(end.get()))
            throw errorFrom(c, end.get());
    }
}

void Database::copyIn(const QString& sql, const QByteArray& rows)
{
    // The data, in pieces the connection takes without growing its buffer without bound.
    constexpr qsizetype kPedaco = 1 << 16;
    qsizetype at = 0;
    copyIn(sql, [&](QByteArray& piece) {
        if (at >= rows.size())
            return false;
        const qsizetype n = std::min(kPedaco, rows.size() - at);
        piece = QByteArray::fromRawData(rows.constData() + at, n);
        at += n;
        return true;
    });
}

void Database::copyIn(const QString& sql, const std::function<bool(QByteArray&)>& next)
{
    requireTextWithoutNul(sql, QStringLiteral("O comando SQL"));
    PGconn* c = live();
    const bool wrap = PQtransactionStatus(c) == PQTRANS_INTRANS && statementSavepoints();
    qCDebug(lcDb).noquote() << "copy" << sql;
    QByteArray text = nextStatement(sql.toUtf8());
    // Savepoint, copy and release go as one simple query: the server stops at the copy for its data, and
    // goes on to the release once the data ends well.
    if (wrap)
        text = QByteArray(kSavepoint) + ";\n" + text + "\n;" + kRelease;
    const auto undo = [&] {
        if (wrap && PQtransactionStatus(c) == PQTRANS_INERROR) {
            ++roundTrips_;
            PgResultPtr u(PQexec(c, kUndo));
            if (failed(u.get()))
                qCWarning(lcDb) << "could not undo a failed copy:" << PQresultErrorMessage(u.get());
        }
    };
    // Every result of the query, the first failure kept; a statement that is not a copy fails it.
    const auto drain = [&](PgResultPtr first) {
        std::optional<DbError> error;
        for (PgResultPtr r = std::move(first); r; r.reset(PQgetResult(c))) {
            const ExecStatusType st = PQresultStatus(r.get());
            if (st == PGRES_COPY_IN) {
                // A copy that was not the statement asked for (cannot happen with one statement): end it.
                PQputCopyEnd(c, "copia inesperada");
                continue;
            }
            if (st == PGRES_COPY_OUT) {
                // A copy to the client: its data read and dropped, so that the connection is free again.
                char* buffer = nullptr;
                while (PQgetCopyData(c, &buffer, 0) > 0)
                    PQfreemem(buffer);
                if (!error)
                    error = DbError(QStringLiteral("O comando não é uma cópia para o banco: %1").arg(sql));
                continue;
            }
            if (failed(r.get()) && !error)
                error = errorFrom(c, r.get());
        }
        return error;
    };

    ++roundTrips_;
    if (!PQsendQuery(c, text.constData()))
        throw errorFrom(c, nullptr);
    // Up to the copy: the savepoint's result and those of the statements before the copy first.
    PgResultPtr r(PQgetResult(c));
    while (r && (PQresultStatus(r.get()) == PGRES_COMMAND_OK || PQresultStatus(r.get()) == PGRES_TUPLES_OK))
        r.reset(PQgetResult(c));
    if (!r || PQresultStatus(r.get()) != PGRES_COPY_IN) {
        std::optional<DbError> error = drain(std::move(r));
        undo();
        throw error ? *error : DbError(QStringLiteral("O comando não é uma cópia para o banco: %1").arg(sql));
    }
    r.reset();

    // The data as it is made; a piece larger than libpq takes at once goes in parts. Sending stops at the first
    // piece the connection refuses (the server has failed the copy, or the connection is gone).
    constexpr qsizetype kMaximo = 1 << 30;
    bool sent = true;
    std::exception_ptr made;  // a failure of `next`: the copy is ended as failed and it is thrown
    try {
        QByteArray piece;
        while (sent) {
            piece.clear();
            if (!next(piece))
                break;
            for (qsizetype at = 0; sent && at < piece.size(); at += kMaximo)
                sent = PQputCopyData(c, piece.constData() + at, int(std::min(kMaximo, piece.size() - at))) == 1;
        }
    } catch (...) {
        made = std::current_exception();
    }
    sent = PQputCopyEnd(c, made ? "copia interrompida pelo cliente" : sent ? nullptr : "falha ao enviar os dados") == 1
           && sent;
    ++roundTrips_;
    std::optional<DbError> error = drain(PgResultPtr(PQgetResult(c)));
    if (made) {
        undo();
        std::rethrow_exception(made);
    }
    if (!sent && !error)
        error = errorFrom(c, nullptr);
    if (error) {
        undo();
        throw *error;
    }
}

void Database::dropPrepared(PGconn* c)
{
    if (leftPrepared_.empty() || PQtransactionStatus(c) != PQTRANS_IDLE)
        return;
    // Only in the session the batch ran in (live() forgets them when another takes its place).
    if (c != sessionConn_ || PQbackendPID(c) != sessionPid_) {
        leftPrepared_.clear();
        return;
    }
    for (const QByteArray& nome : leftPrepared_) {
        ++roundTrips_;
        PgResultPtr r(PQexec(c, QByteArray("DEALLOCATE " + nome).constData()));
        if (failed(r.get()))
            qCDebug(lcDb) << "could not drop a batch's prepared statement:" << PQresultErrorMessage(r.get());
    }
    leftPrepared_.clear();
}

Pipeline::Pipeline(Database& db) : db_(db) {}

Pipeline::~Pipeline()
{
    PGconn* c = db_.conn_;
    if (!open_ || !c)
        return;
    bool synced = false;
    if (PQstatus(c) == CONNECTION_OK && PQpipelineSync(c)) {
        for (;;) {
            PgResultPtr r(PQgetResult(c));
            if (!r) {
                if (PQstatus(c) != CONNECTION_OK)
                    break;
                continue;
            }
            if (PQresultStatus(r.get()) == PGRES_PIPELINE_SYNC) {
                synced = true;
                break;
            }
        }
    }
    PQexitPipelineMode(c);
    // Under its savepoint, what the batch did is undone.
    if (synced && wrap_ && PQtransactionStatus(c) != PQTRANS_IDLE) {
        ++db_.roundTrips_;
        PgResultPtr undo(PQexec(c, kUndo));
        if (failed(undo.get()))
            qCWarning(lcDb) << "could not undo a batch given up:" << PQresultErrorMessage(undo.get());
    }
}

DbError Pipeline::lost(PGconn* c)
{
    // The connection is lost or out of step: nothing more can be read from it.
    DbError e = errorFrom(c, nullptr);
    PQexitPipelineMode(c);
    open_ = false;
    pending_.clear();
    return e;
}

bool Pipeline::begin(PGconn* c)
{
    if (open_)
        return false;
    if (PQtransactionStatus(c) == PQTRANS_IDLE)
        db_.own_ = false;
    wrap_ = PQtransactionStatus(c) == PQTRANS_INTRANS && db_.statementSavepoints();
    if (!PQenterPipelineMode(c))
        throw errorFrom(c, nullptr);
    open_ = true;
    pending_.clear();
    if (wrap_) {
        if (!PQsendQueryParams(c, kSavepoint, 0, nullptr, nullptr, nullptr, nullptr, 0))
            throw lost(c);
        pending_.push_back(false);
    }
    return true;
}

void Pipeline::send()
{
    std::vector<Statement> statements;
    statements.swap(statements_);
    if (statements.empty())
        return;
    for (const Statement& st : statements)
        if (beginsWithCopy(st.sql))
            throw DbError(QStringLiteral("O comando COPY não pode ir num lote de comandos: %1").arg(QString::fromUtf8(st.sql)));
    PGconn* c = db_.live();
    begin(c);
    for (const Statement& st : statements) {
        bool refused = false;
        const QByteArray text = db_.nextStatement(st.sql, &refused);
        ParamArrays a(refused ? std::vector<BindValue>() : st.params);
        if (!PQsendQueryParams(c, text.constData(), a.n(), a.types.data(), a.values.data(), a.lengths.data(),
                               a.formats.data(), 0))
            throw lost(c);
        pending_.push_back(true);
    }
    // libpq reads what the server answers meanwhile whenever the socket is full: neither side blocks.
    if (!PQsendFlushRequest(c) || PQflush(c) != 0)
        throw lost(c);
}

void Pipeline::add(const QString& sql, std::vector<BindValue> params)
{
    // A loop sends a few texts many times: each is checked and converted once.
    auto texto = std::find_if(texts_.begin(), texts_.end(),
                              [&](const auto& t) { return t.first.isSharedWith(sql) || t.first == sql; });
    if (texto == texts_.end()) {
        requireTextWithoutNul(sql, QStringLiteral("O comando SQL"));
        texts_.emplace_back(sql, sql.toUtf8());
        texto = texts_.end() - 1;
    }
    statements_.push_back(Statement{texto->second, std::move(params)});
}

namespace {

// The batches of reads open on every connection, found by their connection (one at most on each).
std::atomic<int> readsAheadOpen{0};
std::mutex readsAheadMutex;
std::vector<ReadAhead*> readsAhead;
// The losses met while ending a batch, by connection, until the next statement on it takes its own.
std::vector<std::pair<PGconn*, DbError>> readAheadLosses;
std::atomic<int> readAheadLossCount{0};
// The name a read prepared ahead takes in the session: made from its text and parameter types, so that whoever
// prepared it there (another Database on the session, this library before the host let it go and took it up
// again) the statement of that name is that read, found again rather than prepared once more beside it.
QByteArray readName(const QByteArray& key)
{
    return "zorla_leitura_" + QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex();
}

}  // namespace

void ReadAhead::endOn(PGconn* c)
{
    if (!c || readsAheadOpen.load(std::memory_order_acquire) == 0)
        return;
    ReadAhead* aberta = nullptr;
    {
        const std::lock_guard<std::mutex> trava(readsAheadMutex);
        for (ReadAhead* r : readsAhead)
            if (r->conn_ == c)
                aberta = r;
    }
    if (aberta)
        aberta->end();
}

std::optional<DbError> ReadAhead::lossOn(PGconn* c)
{
    if (readAheadLossCount.load(std::memory_order_acquire) == 0)
        return std::nullopt;
    const std::lock_guard<std::mutex> trava(readsAheadMutex);
    for (auto it = readAheadLosses.begin(); it != readAheadLosses.end(); ++it)
        if (it->first == c) {
            DbError e = it->second;
            readAheadLosses.erase(it);
            readAheadLossCount.store(int(readAheadLosses.size()), std::memory_order_release);
            return e;
        }
    return std::nullopt;
}

ReadAhead::ReadAhead(Database& db) : db_(db)
{
    if (!db_.readAhead_) {
        db_.readAhead_ = this;
        mine_ = true;
    }
}

ReadAhead::~ReadAhead()
{
    if (!mine_)
        return;
    end();
    db_.readAhead_ = nullptr;
}

void ReadAhead::add(const QString& sql, std::vector<BindValue> params)
{
    if (!mine_ || open_ || next_ > 0)
        return;
    // A statement the server cannot take is not sent: its query fails on its own where it runs.
    if (sql.contains(QChar(u'\0')))
        return;
    reads_.push_back(Read{sql.toUtf8(), std::move(params), {}, {}, false});
}

void ReadAhead::send()
{
    if (!mine_ || open_ || next_ > 0 || reads_.empty())
        return;
    // Without a live connection nothing goes ahead, and nothing fails here: each read then fails (or opens the
    // connection) on its own, where the caller would have met it, after whatever it does before its reads.
    if (!db_.conn_ || PQstatus(db_.conn_) != CONNECTION_OK) {
        reads_.clear();
        return;
    }
    PGconn* c = db_.live();
    // In a transaction each statement may run under a savepoint of its own, and a failed read fail it: the
    // reads then go one by one, as they would have.
    if (PQtransactionStatus(c) != PQTRANS_IDLE || db_.failAt_ != 0 || PQpipelineStatus(c) != PQ_PIPELINE_OFF
        || !PQenterPipelineMode(c)) {
        reads_.clear();
        return;
    }
    db_.own_ = false;
    open_ = true;
    conn_ = c;
    {
        const std::lock_guard<std::mutex> trava(readsAheadMutex);
        readsAhead.push_back(this);
        readsAheadOpen.fetch_add(1, std::memory_order_release);
    }
    for (Read& r : reads_) {
        const QByteArray text = db_.nextStatement(r.sql);
        ParamArrays a(r.params);
        r.key = text;
        r.key.append('\0');
        r.key.append(reinterpret_cast<const char*>(a.types.data()), qsizetype(a.types.size() * sizeof(Oid)));
        // Prepared by an earlier batch (or earlier in this one), prepared now while there is room, or sent as it is.
        const auto feito = db_.readsPrepared_.constFind(r.key);
        if (feito != db_.readsPrepared_.cend()) {
            r.name = *feito;
        } else if (db_.readsPrepared_.size() < kReadsPrepared) {
            r.name = readName(r.key);
            r.preparing = true;
            db_.readsPrepared_.insert(r.key, r.name);
        }
        const bool sent = r.name.isEmpty()
            ? PQsendQueryParams(c, text.constData(), a.n(), a.types.data(), a.values.data(), a.lengths.data(),
                                a.formats.data(), 0)
            : (!r.preparing || PQsendPrepare(c, r.name.constData(), text.constData(), a.n(), a.types.data()))
                && PQsendQueryPrepared(c, r.name.constData(), a.n(), a.values.data(), a.lengths.data(),
                                       a.formats.data(), 0);
        if (!sent) {
            end();
            return;
        }
    }
    ++db_.roundTrips_;
    synced_ = PQpipelineSync(c) == 1;
    if (!synced_)
        end();
}

namespace {

bool sameValues(const std::vector<BindValue>& a, const std::vector<BindValue>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].type != b[i].type || a[i].null != b[i].null || a[i].binary != b[i].binary
            || (!a[i].null && a[i].data != b[i].data))
            return false;
    return true;
}

}  // namespace

PgResultPtr ReadAhead::take(const QByteArray& sql, const std::vector<BindValue>& params)
{
    if (!open_)
        return {};
    PGconn* c = db_.conn_;
    if (next_ >= reads_.size() || reads_[next_].sql != sql || !sameValues(reads_[next_].params, params)
        || !c || PQstatus(c) != CONNECTION_OK) {
        end();
        return {};
    }
    const Read& lida = reads_[next_++];
    PgResultPtr preparacao;
    if (lida.preparing) {
        preparacao = commandResult(c);
        prepared(lida, true, preparacao.get());
    }
    PgResultPtr r = commandResult(c);
    prepared(lida, false, r.get());
    if (!r || PQresultStatus(r.get()) != PGRES_TUPLES_OK) {
        // The connection lost on the way fails the read as it would have failed on its own: with the server's
        // word for it, when it gave one (an administrator ended the session), or libpq's. A session ended before
        // the batch came says so in the answer to the first thing sent: the preparation, when the read had one.
        const PGresult* falha = r.get();
        if (!(r && PQresultStatus(r.get()) == PGRES_FATAL_ERROR) && preparacao
            && PQresultStatus(preparacao.get()) == PGRES_FATAL_ERROR)
            falha = preparacao.get();
        if (PQstatus(c) == CONNECTION_BAD || (falha && PQresultStatus(falha) == PGRES_FATAL_ERROR)) {
            DbError e = errorFrom(c, falha);
            if (e.lostConnection()) {
                end();
                throw e;
            }
        }
        // Failed, or skipped after a failure: this read and those after it run on their own.
        end();
        return {};
    }
    if (next_ == reads_.size())
        end();
    return r;
}

void ReadAhead::prepared(const Read& r, bool preparation, const PGresult* answer)
{
    if (r.name.isEmpty() || !answer)
        return;
    const ExecStatusType st = PQresultStatus(answer);
    // A statement of its name is already in the session (left by an earlier Database on it): that is this read,
    // run by name from the next batch on.
    if (preparation && st == PGRES_FATAL_ERROR && qstrcmp(PQresultErrorField(answer, PG_DIAG_SQLSTATE), "42P05") == 0)
        return;
    // Not prepared (refused, or skipped after a failure); or prepared but failing as it stands (dropped by the
    // session's owner, or its plan no longer fits the tables): the next batch prepares it afresh, and a
    // statement of that name left in the session goes once the batch has ended.
    const bool semPreparo = preparation && st != PGRES_COMMAND_OK;
    const bool falhou = !preparation && st == PGRES_FATAL_ERROR;
    if (!semPreparo && !falhou)
        return;
    const char* estado = falhou ? PQresultErrorField(answer, PG_DIAG_SQLSTATE) : nullptr;
    if (estado && qstrcmp(estado, "26000") == 0) {
        // The session's owner dropped prepared statements (DEALLOCATE ALL, DISCARD ALL): every read is prepared
        // afresh, and those of ours that may be left go.
        for (auto it = db_.readsPrepared_.cbegin(); it != db_.readsPrepared_.cend(); ++it)
            if (std::find(drop_.begin(), drop_.end(), *it) == drop_.end())
                drop_.push_back(*it);
        db_.readsPrepared_.clear();
        return;
    }
    const auto feito = db_.readsPrepared_.constFind(r.key);
    if (feito != db_.readsPrepared_.cend() && *feito == r.name)
        db_.readsPrepared_.erase(feito);
    if (falhou && std::find(drop_.begin(), drop_.end(), r.name) == drop_.end())
        drop_.push_back(r.name);
}

void ReadAhead::end()
{
    if (!open_)
        return;
    open_ = false;
    // The answers not taken, each to its read (a preparation's first), from the first not taken.
    size_t devida = next_;
    bool preparacaoLida = false;
    const auto responde = [&](const PGresult* r) {
        if (devida >= reads_.size())
            return;
        const Read& lida = reads_[devida];
        if (lida.preparing && !preparacaoLida) {
            prepared(lida, true, r);
            preparacaoLida = true;
            return;
        }
        prepared(lida, false, r);
        preparacaoLida = false;
        ++devida;
    };
    next_ = reads_.size();
    PGconn* c = conn_;
    conn_ = nullptr;
    {
        const std::lock_guard<std::mutex> trava(readsAheadMutex);
        readsAhead.erase(std::remove(readsAhead.begin(), readsAhead.end(), this), readsAhead.end());
        readsAheadOpen.fetch_sub(1, std::memory_order_release);
    }
    if (!c)
        return;
    if (!synced_ && PQstatus(c) == CONNECTION_OK)
        synced_ = PQpipelineSync(c) == 1;
    // The answers not taken, then the batch's end. The connection lost on the way: the statement after the
    // batch fails with the server's word for it, as it would have on its own.
    std::optional<DbError> perda;
    while (synced_ && PQstatus(c) == CONNECTION_OK) {
        PgResultPtr r(PQgetResult(c));
        if (r && PQresultStatus(r.get()) == PGRES_PIPELINE_SYNC)
            break;
        if (r)
            responde(r.get());
        if ((r && PQresultStatus(r.get()) == PGRES_FATAL_ERROR) || PQstatus(c) == CONNECTION_BAD) {
            DbError e = errorFrom(c, r.get());
            if (e.lostConnection() && !perda)
                perda = e;
        }
        if (!r && PQstatus(c) != CONNECTION_OK)
            break;
    }
    PQexitPipelineMode(c);
    // The prepared reads that failed go from the session as a batch's left statements do (one may already be
    // gone: that is no failure).
    db_.leftPrepared_.insert(db_.leftPrepared_.end(), drop_.begin(), drop_.end());
    drop_.clear();
    if (PQstatus(c) == CONNECTION_OK)
        db_.dropPrepared(c);
    if (perda && PQstatus(c) == CONNECTION_BAD) {
        const std::lock_guard<std::mutex> trava(readsAheadMutex);
        readAheadLosses.erase(std::remove_if(readAheadLosses.begin(), readAheadLosses.end(),
                                             [c](const auto& p) { return p.first == c; }),
                              readAheadLosses.end());
        readAheadLosses.emplace_back(c, *perda);
        readAheadLossCount.store(int(readAheadLosses.size()), std::memory_order_release);
    }
}

qint64 Pipeline::rowsAffected(const PGresult* r)
{
    const char* n = r ? PQcmdTuples(const_cast<PGresult*>(r)) : nullptr;
    return n && *n ? QByteArray(n).toLongLong() : 0;
}

std::vector<PgResultPtr> Pipeline::run()
{
    std::vector<Statement> statements;
    statements.swap(statements_);
    std::vector<PgResultPtr> results;
    failedAt_ = -1;
    if (statements.empty() && !open_)
        return results;
    PGconn* c = db_.live();
    // A COPY cannot share a batch: what follows it would reach the server in the middle of its data, which ends
    // the session. Nothing of such a batch is sent (of one partly sent, nothing more).
    for (const Statement& st : statements)
        if (beginsWithCopy(st.sql))
            throw DbError(QStringLiteral("O comando COPY não pode ir num lote de comandos: %1").arg(QString::fromUtf8(st.sql)));
    results.reserve(statements.size());
    begin(c);
    const bool wrap = wrap_;
    std::optional<DbError> error;
    // The connection gone: the server's own word for it when a statement's answer gave it (the session ended by
    // an administrator), libpq's otherwise.
    const auto perdida = [&] {
        DbError e = error && error->lostConnection() ? *error : errorFrom(c, nullptr);
        PQexitPipelineMode(c);
        open_ = false;
        pending_.clear();
        return e;
    };
    // The next statement's result; the empty result that ends it is read past.
    const auto proximo = [&](PgResultPtr& r) {
        r = commandResult(c);
        return bool(r);
    };
    // What each result read back belongs to: true a statement, false a savepoint or a preparation. The
    // answers of the statements sent before come first.
    std::vector<bool> esperados;
    esperados.swap(pending_);
    // Where each answer stands in the order they were sent, the answers read so far, and the first failure's: the
    // server skips everything sent after a failure, so that a statement prepared after it was never prepared.
    size_t enviados = esperados.size(), lidos = 0, falhaEm = size_t(-1);
    // Reads the answers owed so far.
    const auto le = [&](std::vector<bool>& devidos) {
        for (const bool doComando : devidos) {
            PgResultPtr r;
            if (!proximo(r))
                throw perdida();
            if (failed(r.get()) && !error) {
                error = errorFrom(c, r.get());
                failedAt_ = qsizetype(results.size());
                falhaEm = lidos;
            }
            ++lidos;
            if (doComando)
                results.push_back(std::move(r));
        }
        devidos.clear();
    };
    // A statement sent more than once with the same parameter types is prepared once and run by name: the
    // server then parses it once, not once a box. The text is the statement's own.
    QHash<std::pair<QByteArray, QByteArray>, int> grupos;
    std::vector<int> grupo;  // each statement's (text and types)
    std::vector<int> vezes;  // each group's statements
    grupo.reserve(statements.size());
    for (const Statement& st : statements) {
        QByteArray tipos(qsizetype(st.params.size() * sizeof(Oid)), Qt::Uninitialized);
        for (size_t k = 0; k < st.params.size(); ++k)
            std::memcpy(tipos.data() + k * sizeof(Oid), &st.params[k].type, sizeof(Oid));
        const auto chave = std::make_pair(st.sql, tipos);
        auto g = grupos.constFind(chave);
        if (g == grupos.cend()) {
            g = grupos.insert(chave, int(vezes.size()));
            vezes.push_back(0);
        }
        ++vezes[size_t(*g)];
        grupo.push_back(*g);
    }
    std::vector<QByteArray> preparados(vezes.size());
    std::vector<size_t> preparadoEm(vezes.size());  // where each preparation stands among the answers
    // The statements go in chunks. Each chunk goes before the answers to the one before it are read: the server
    // runs a chunk while the client reads the answers to the last one and makes the next, and the answers owed
    // stay within two chunks (libpq reads them meanwhile whenever the socket is full: neither side waits on the
    // other).
    constexpr size_t kPedaco = 256;
    for (size_t at = 0; at < statements.size() && !error; at += kPedaco) {
        std::vector<bool> anteriores;
        anteriores.swap(esperados);
        const size_t fim = std::min(statements.size(), at + kPedaco);
        for (size_t i = at; i < fim; ++i) {
            bool refused = false;
            const QByteArray text = db_.nextStatement(statements[i].sql, &refused);
            ParamArrays a(refused ? std::vector<BindValue>() : statements[i].params);
            const size_t g = size_t(grupo[i]);
            if (!refused && vezes[g] > 1) {
                QByteArray& nome = preparados[g];
                if (nome.isEmpty()) {
                    nome = "zorla_lote_" + QByteArray::number(++db_.preparedCount_);
                    if (!PQsendPrepare(c, nome.constData(), text.constData(), a.n(), a.types.data()))
                        throw perdida();
                    esperados.push_back(false);
                    preparadoEm[g] = enviados++;
                }
                if (!PQsendQueryPrepared(c, nome.constData(), a.n(), a.values.data(), a.lengths.data(),
                                         a.formats.data(), 0))
                    throw perdida();
            } else if (!PQsendQueryParams(c, text.constData(), a.n(), a.types.data(), a.values.data(),
                                          a.lengths.data(), a.formats.data(), 0)) {
                throw perdida();
            }
            esperados.push_back(true);
            ++enviados;
        }
        if (!PQsendFlushRequest(c) || PQflush(c) != 0)
            throw perdida();
        ++db_.roundTrips_;
        le(anteriores);
    }
    // The last chunk's answers (its wait counted with it), or those of the statements sent ahead.
    if (!statements.empty()) {
        le(esperados);
    } else if (!esperados.empty()) {
        if (!PQsendFlushRequest(c) || PQflush(c) != 0)
            throw perdida();
        ++db_.roundTrips_;
        le(esperados);
    }
    // The server ended the session (its answer to a statement said so): nothing more can be read, and what the
    // batch prepared went with the session.
    if (error && error->lostConnection())
        throw perdida();
    if (wrap && !error && !PQsendQueryParams(c, kRelease, 0, nullptr, nullptr, nullptr, nullptr, 0))
        throw perdida();
    // Prepared statements live in the session, not the transaction: they go with the batch. After a
    // failure the server skips every statement up to the batch's end and the transaction refuses them
    // until it ends: they go once it has (Database::dropPrepared).
    for (size_t g = 0; g < preparados.size(); ++g) {
        const QByteArray& nome = preparados[g];
        // Only what the server prepared: not what came after the failure.
        if (nome.isEmpty() || (error && preparadoEm[g] >= falhaEm))
            continue;
        if (error)
            db_.leftPrepared_.push_back(nome);
        else if (!PQsendQueryParams(c, QByteArray("DEALLOCATE " + nome).constData(), 0, nullptr, nullptr, nullptr,
                                    nullptr, 0))
            throw perdida();
    }
    if (!PQpipelineSync(c))
        throw perdida();
    ++db_.roundTrips_;
    // Up to the end of the batch: the release's result, then the sync.
    for (;;) {
        PgResultPtr r(PQgetResult(c));
        if (!r) {
            if (PQstatus(c) != CONNECTION_OK)
                throw perdida();
            continue;
        }
        const ExecStatusType st = PQresultStatus(r.get());
        if (st == PGRES_PIPELINE_SYNC)
            break;
        // A statement that ended the transaction itself leaves nothing to release.
        if (failed(r.get()) && !error && PQtransactionStatus(c) != PQTRANS_IDLE)
            error = errorFrom(c, r.get());
        if (PQstatus(c) != CONNECTION_OK)
            throw perdida();
    }
    PQexitPipelineMode(c);
    open_ = false;
    if (error) {
        db_.dropPrepared(c);
        if (wrap && PQtransactionStatus(c) == PQTRANS_INERROR) {
            ++db_.roundTrips_;
            PgResultPtr undo(PQexec(c, kUndo));
            if (failed(undo.get()))
                qCWarning(lcDb) << "could not undo a failed batch:" << PQresultErrorMessage(undo.get());
        }
        throw *error;
    }
    return results;
}

void Database::registerDataSet(DataSet* ds)
{
    if (std::find(dataSets_.begin(), dataSets_.end(), ds) == dataSets_.end())
        dataSets_.push_back(ds);
}

void Database::unregisterDataSet(DataSet* ds)
{
    dataSets_.erase(std::remove(dataSets_.begin(), dataSets_.end(), ds), dataSets_.end());
}

void Database::closeDataSets()
{
    const auto copy = dataSets_;
    for (DataSet* ds : copy)
        if (std::find(dataSets_.begin(), dataSets_.end(), ds) != dataSets_.end())
            ds->close();
}

}  // namespace zorla::db
