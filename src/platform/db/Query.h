#pragma once
// A statement on a database, with named parameters. open() runs a query and keeps its whole result,
// decoding a value only when it is read; execSQL() runs any statement. Its rows are written back through
// an update object (UpdateSql.h). Changing the text closes the query and derives the parameter list anew,
// keeping the values of names that stay.

#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Params.h"
#include "platform/db/SqlParser.h"
#include "platform/db/SqlText.h"

namespace zorla::db {

// How a column's text becomes its value, chosen once per result from the column's server type.
enum class Decoding : quint8 { Text, Boolean, Integer, Float, Date, Time, Timestamp, Bytea };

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
    // Sends the statement with its parameters' present values ahead of its open() (Database.h, ReadAhead).
    void addTo(ReadAhead& reads) const;
    // Rows touched by the last execSQL.
    qint64 rowsAffected() const { return rowsAffected_; }

    void forgetDatabase() override;
    // Editable with cached updates or an update object.
    bool canModify() const override;

protected:
    void openData() override;
    void closeData() override;
    QVariant sourceValue(int srcRow, int col) const override;
    bool sourceIsNull(int srcRow, int col) const override;
    int readPacket() override;
    // Through the update object ("Cannot modify a read-only dataset" without one).
    void applyChange(UpdateKind kind, const std::vector<QVariant>& values,
                     const std::vector<QVariant>& oldValues) override;
    Database* transactionDatabase() override { return &database(); }

private:
    PgResultPtr run();
    void sqlChanged();
    std::vector<BindValue> bindings() const;
    bool serverMonthFirst();
    QByteArray serverZone();

    Database* db_ = nullptr;
    bool ownsRegistration_ = false;
    QString databaseName_ = QStringLiteral("Data_Base");
    SqlText sql_;
    ParsedSql parsed_;
    Params params_;
    PgResultPtr result_;
    // Packets after the first (the first is result_), and the source row each starts at.
    std::vector<PgResultPtr> packets_;
    std::vector<int> packetStarts_;
    std::vector<bool> packetMonthFirst_;  // and whether the server wrote its dates month first
    int packetRows_ = 0;
    QString keyField_;
    bool morePackets_ = false;
    std::vector<Decoding> columnDecodings_;  // by column, from its server type
    // By column, the last text read (its bytes in the result) and its string, when kept (Query.cpp, sourceValue).
    struct LastText {
        const char* bytes = nullptr;
        int size = -1;
        bool built = false;  // text holds the last text read
        bool kept = false;   // a string was kept for the column since its result was read
        QString text;
    };
    mutable std::vector<LastText> lastTexts_;
    bool monthFirst_ = false;  // the server wrote the first result's dates month first (DateStyle MDY)
    QByteArray lastPacketZone_;  // the session's zone when the last packet (or the first result) was read
    qint64 rowsAffected_ = 0;
};

// How one parameter goes to libpq (see Params.h for the rules).
BindValue bindValue(const Param& p);

// Decodes a value of the given server type from its text form. dateStyle is the server's DateStyle.
QVariant decodeValue(Oid type, const char* text, int length, const QString& dateStyle);
FieldType fieldTypeForOid(Oid type);

}  // namespace zorla::db
