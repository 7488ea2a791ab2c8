#pragma once
// The statements that write a cached change of a dataset: one to modify, one to insert and one to
// delete a row. In them ":NAME" is the new value of field NAME and ":OLD_NAME" its value before the
// change; a name that is no field of the dataset is an error (a misspelt name would write NULL). A
// statement that is empty or holds only comments writes nothing.
//
// A change whose statement finds no row to write fails with RowGoneError: the row the dataset read is no
// longer there (another user deleted it), and what the user typed into it is not reported as saved. A delete
// that finds no row has nothing left to do and passes, unless the object refuses a stale row (below).
//
// Refusing a stale row: statements whose WHERE also holds sameAsRead(...) find the row only while it holds
// what the dataset read (the server checks it on the row it locks for the change). With refuseStaleRow, a
// change or a delete that so finds no row fails with RowGoneError: rowChangedText when the row is still there
// (another user changed it), rowGoneText when it is gone. Nothing is written either way.

#include "platform/Error.h"
#include "platform/db/DataSet.h"
#include "platform/db/SqlText.h"

#include <QHash>
#include <QObject>
#include <QStringList>

namespace zorla::db {

class Database;

// A change that found no row to write (see above); its text is the update object's rowGoneText.
class RowGoneError : public zorla::Error {
public:
    RowGoneError(const QString& message, const DataSet* dataSet) : zorla::Error(message), dataSet_(dataSet) {}
    // The dataset whose row is gone.
    const DataSet* dataSet() const noexcept { return dataSet_; }

private:
    const DataSet* dataSet_;
};

class UpdateSql : public QObject {
    Q_OBJECT
public:
    explicit UpdateSql(QObject* parent = nullptr) : QObject(parent) {}

    SqlText modifySql;
    SqlText insertSql;
    SqlText deleteSql;

    SqlText& sql(UpdateKind kind);

    // The text of the RowGoneError of a change that found no row: "%1" takes the row's old value of the field
    // keyField (a key the way the screens show it). Empty: the platform's own text.
    void setRowGoneText(const QString& text, const QString& keyField = {});

    // A change or delete that finds no row fails (see above); existsSql reads the row by its old key
    // (":OLD_KEY") to tell a changed row, refused with changedText ("%1" as in rowGoneText), from a gone one.
    void refuseStaleRow(const QString& existsSql, const QString& changedText);

    // The condition that a row still holds what the dataset read: "EXPRESSION IS NOT DISTINCT FROM :OLD_FIELD"
    // for each field (an empty text, which the dataset binds as NULL, matching NULL), joined by AND; a field's
    // expression is its column unless `expressions` gives one (a column the query reads through a function).
    static QString sameAsRead(const QStringList& fields, const QHash<QString, QString>& expressions = {});

    // Runs the statement of that kind for one row (values and old values by the dataset's columns).
    void apply(Database& db, UpdateKind kind, const DataSet& ds, const std::vector<QVariant>& values,
               const std::vector<QVariant>& oldValues);

private:
    QString rowGoneText_;
    QString rowGoneKey_;
    QString existsSql_;
    QString rowChangedText_;

    [[noreturn]] void refuse(const QString& text, const DataSet& ds, const std::vector<QVariant>& oldValues) const;
};

}  // namespace zorla::db
