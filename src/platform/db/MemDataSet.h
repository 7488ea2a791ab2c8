#pragma once
// Rows held in memory only, with fields declared by addField(). Its changes are never written
// anywhere: applyUpdates() only settles the cache.

#include "platform/db/DataSet.h"

namespace zorla::db {

class MemDataSet : public DataSet {
    Q_OBJECT
public:
    explicit MemDataSet(QObject* parent = nullptr) : DataSet(parent) {}

    // Declares a field; only while closed. Opening gives an empty dataset with these fields.
    void addField(const QString& name, FieldType type, int size = 0);
    void clearFieldDefs();

protected:
    void openData() override;

private:
    struct Def {
        QString name;
        FieldType type;
        int size;
    };
    std::vector<Def> defs_;
};

}  // namespace zorla::db
