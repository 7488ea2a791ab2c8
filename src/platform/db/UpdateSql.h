#pragma once
// The statements that write a cached change of a dataset: one to modify, one to insert and one to
// delete a row. In them ":NAME" is the new value of field NAME and ":OLD_NAME" its value before the
// change; a name that is no field of the dataset is an error (a misspelt name would write NULL). A
// statement that is empty or holds only comments writes nothing.

#include "platform/db/DataSet.h"
#include "platform/db/SqlText.h"

#include <QObject>

namespace zorla::db {

class Database;

class UpdateSql : public QObject {
    Q_OBJECT
public:
    explicit UpdateSql(QObject* parent = nullptr) : QObject(parent) {}

    SqlText modifySql;
    SqlText insertSql;
    SqlText deleteSql;

    SqlText& sql(UpdateKind kind);

    // Runs the statement of that kind for one row (values and old values by the dataset's columns).
    void apply(Database& db, UpdateKind kind, const DataSet& ds, const std::vector<QVariant>& values,
               const std::vector<QVariant>& oldValues);
};

}  // namespace zorla::db
