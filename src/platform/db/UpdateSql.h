#pragma once
// The statements that write a cached change of a dataset: one to modify, one to insert and one to
// delete a row. In them ":NAME" is the new value of field NAME and ":OLD_NAME" its value before the
// change; a name that is no field of the dataset is an error (a misspelt name would write NULL). A
// statement that is empty or holds only comments writes nothing.
//
// A change whose statement finds no row to write fails with RowGoneError: the row the dataset read is no
// longer there (another user deleted it), and what the user typed into it is not reported as saved. A delete
// that finds no row has nothing left to do and passes.

#include "platform/Error.h"
#include "platform/db/DataSet.h"
#include "platform/db/SqlText.h"

#include <QObject>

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

    // Runs the statement of that kind for one row (values and old values by the dataset's columns).
    void apply(Database& db, UpdateKind kind, const DataSet& ds, const std::vector<QVariant>& values,
               const std::vector<QVariant>& oldValues);

private:
    QString rowGoneText_;
    QString rowGoneKey_;
};

}  // namespace zorla::db
