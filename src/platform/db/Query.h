#pragma once
// A statement on a database, with named parameters. open() runs a query and keeps its whole result, its rows
// decoded as they arrive (texts become strings when read); execSQL() runs any statement. Its rows are written
// back through an update object (UpdateSql.h). Changing the text closes the query and derives the parameter list
// anew, keeping the values of names that stay.

#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Params.h"
#include "platform/db/SqlParser.h"
#include "platform/db/SqlText.h"

#include <memory>
#include <string>
#include <vector>

namespace zorla::db {

// How a column's text becomes its value, chosen once per result from the column's server type.
enum class Decoding : quint8 { Text, Boolean, Integer, Float, Date, Time, Timestamp, Bytea };

// The rows of a query's result, decoded as they arrive (see Database::execute with a receiver): numbers, dates,
// times and flags held as their values, texts and byte strings as their bytes, a text becoming a QString when it
// is read. Rows go in blocks that double in size and never move; a row is its NULL marks and one word a column.
// Smaller than the result libpq would hold for the same rows.
class ResultRows : public RowReceiver {
public:
    ResultRows() = default;
    ~ResultRows() override;
    ResultRows(const ResultRows&) = delete;
    ResultRows& operator=(const ResultRows&) = delete;

    // Forgets the rows and the columns. keyName: the column (as libpq's PQfnumber takes it) whose text the last row
    // keeps for the next packet's key; empty: none.
    void reset(const QByteArray& keyName = {});
    void row(const PGresult* r, PGconn* c) override;
    // The rows a whole result holds (none when they came one at a time).
    void appendAll(const PGresult* r, PGconn* c);
    int count() const { return count_; }
    // NULL (an invalid variant) outside the rows and columns.
    QVariant value(int row, int col) const;
    // The key column's text in the last row, as the server wrote it; false when there is no key column, no row,
    // or the key is NULL.
    bool lastKey(QByteArray* text) const;

    // Where the rows end, to take back the rows of a packet that failed half way.
    struct Mark {
        int rows = 0;
        size_t asides = 0;
        size_t blocks = 0;
        size_t blockSize = 0;
        size_t used = 0;
        bool haveKey = false;
        std::string key;
    };
    Mark mark() const;
    void rollback(const Mark& m);

private:
    void columnsFrom(const PGresult* r, PGconn* c);
    void append(const PGresult* r, int row);
    quint64* rowAt(int row) const;
    char* textSpace(size_t n);
    // A copy in the text blocks: its 4-byte header (length << 1, 1: not plain ASCII), then the bytes.
    const char* storeText(const char* s, qsizetype n, bool notAscii);

    int cols_ = -1;  // -1: not known yet
    int nullWords_ = 0, rowWords_ = 0;
    std::vector<Decoding> kinds_;
    // Values kept as their text, in the order of their rows and columns.
    struct Aside {
        int row;
        int col;
        const char* text;
    };
    std::vector<Aside> asides_;
    bool monthFirst_ = false;
    int count_ = 0;
    std::vector<std::unique_ptr<quint64[]>> chunks_;
    // Texts and byte strings (storeText).
    std::vector<std::unique_ptr<char[]>> blocks_;
    size_t blockSize_ = 0, used_ = 0;
    QByteArray keyName_;
    int keyCol_ = -1;
    bool haveKey_ = false;
    std::string key_;
};

class Query : public DataSet {
    Q_OBJECT
public:
    // With no database, the query uses the database named by databaseName() when it runs.
    explicit Query(Database* db = nullptr, QObject* parent = nullptr);
    ~Query() override;

    SqlText& sql() { return sql_; }
    const SqlText& sql() const { return sql_; }
    void setSql(const QString& text) { sql_.setText(text); }

    Params& params() { return params_; }
    Param& paramByName(QStringView name) { return params_.byName(name); }

    const QString& databaseName() const { return databaseName_; }
    void setDatabaseName(const QString& name) { databaseName_ = name; }
    Database& database();

    // Reading in packets, for results too large to hold (a grid over an import of a hundred thousand boxes):
    // the statement takes the parameters AFTER_KEY (the last value of keyField read, NULL for the first
    // packet) and PACKET_ROWS, and returns at most that many rows after that key, in its order. open() reads
    // the first packet, fetchMore() each next one (DataSet.h). rows 0: the whole result at once (the default).
    void setPacketRecords(int rows, const QString& keyField);
    int packetRecords() const { return packetRows_; }
    bool canFetchMore() const override;

    void execSQL();
    // Queues the statement with its parameters' present values on a batch (Database.h), to run with it.
    void addTo(Pipeline& batch) const;
    // Rows touched by the last execSQL.
    qint64 rowsAffected() const { return rowsAffected_; }

    void forgetDatabase() override;
    // Editable with cached updates or an update object.
    bool canModify() const override;

protected:
    void openData() override;
    void closeData() override;
    QVariant sourceValue(int srcRow, int col) const override;
    int readPacket() override;
    // Through the update object ("Cannot modify a read-only dataset" without one).
    void applyChange(UpdateKind kind, const std::vector<QVariant>& values,
                     const std::vector<QVariant>& oldValues) override;
    Database* transactionDatabase() override { return &database(); }

private:
    PgResultPtr run(RowReceiver* rows = nullptr);
    void sqlChanged();
    std::vector<BindValue> bindings() const;

    Database* db_ = nullptr;
    bool ownsRegistration_ = false;
    QString databaseName_ = QStringLiteral("Data_Base");
    SqlText sql_;
    ParsedSql parsed_;
    Params params_;
    // Every row read, the packets' after the first's.
    ResultRows rows_;
    bool haveResult_ = false;
    int packetRows_ = 0;
    QString keyField_;
    bool morePackets_ = false;
    qint64 rowsAffected_ = 0;
};

// How one parameter goes to libpq (see Params.h for the rules).
BindValue bindValue(const Param& p);

// Decodes a value of the given server type from its text form. dateStyle is the server's DateStyle.
QVariant decodeValue(Oid type, const char* text, int length, const QString& dateStyle);
FieldType fieldTypeForOid(Oid type);

}  // namespace zorla::db
