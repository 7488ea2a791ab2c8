#include "platform/db/DataSet.h"

#include "platform/Error.h"

namespace zorla::db {

DataSet::DataSet(QObject* parent) : QObject(parent) {}

DataSet::~DataSet() = default;

void DataSet::open()
{
    if (active())
        return;
    runHook(beforeOpen, *this);
    records_.clear();
    fields_.clear();
    openData();
    state_ = DsState::Browse;
    current_ = records_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = records_.empty();
    emit activeChanged(true);
    runHook(afterOpen, *this);
    scrolled();
}

void DataSet::close()
{
    if (!active())
        return;
    runHook(beforeClose, *this);
    closeData();
    records_.clear();
    current_ = -1;
    bof_ = eof_ = true;
    state_ = DsState::Inactive;
    emit activeChanged(false);
    runHook(afterClose, *this);
}

void DataSet::scrolled()
{
    emit currentChanged();
    runHook(afterScroll, *this);
}

void DataSet::first()
{
    if (!active())
        return;
    current_ = records_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = records_.empty();
    scrolled();
}

void DataSet::next()
{
    if (!active())
        return;
    if (current_ + 1 < int(records_.size())) {
        ++current_;
        bof_ = false;
        eof_ = false;
        scrolled();
    } else {
        eof_ = true;
    }
}

void DataSet::prior()
{
    if (!active())
        return;
    if (current_ > 0) {
        --current_;
        bof_ = false;
        eof_ = false;
        scrolled();
    } else {
        bof_ = true;
    }
}

void DataSet::last()
{
    if (!active())
        return;
    current_ = int(records_.size()) - 1;
    eof_ = true;
    bof_ = records_.empty();
    scrolled();
}

void DataSet::setRecNo(int n)
{
    if (!active() || n < 1 || n > int(records_.size()))
        return;
    current_ = n - 1;
    bof_ = eof_ = false;
    scrolled();
}

Field* DataSet::findField(QStringView name)
{
    for (auto& f : fields_)
        if (f->name().compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

Field& DataSet::field(QStringView name)
{
    if (Field* f = findField(name))
        return *f;
    throw zorla::Error(QStringLiteral("Field '%1' not found").arg(name));
}

QStringList DataSet::fieldNames() const
{
    QStringList n;
    for (const auto& f : fields_)
        n << f->name();
    return n;
}

Field& DataSet::addFieldDef(const QString& name, FieldType type, int size)
{
    fields_.push_back(std::make_unique<Field>(this, int(fields_.size()), name, type, size));
    return *fields_.back();
}

QVariant DataSet::valueAt(int row, int col) const
{
    if (row < 0 || row >= int(records_.size()) || col < 0 || col >= int(fields_.size()))
        return {};
    const Record& r = records_[row];
    if (!r.values.empty())
        return r.values[col];
    return sourceValue(r.src, col);
}

QVariant DataSet::fieldValue(int col) const
{
    return valueAt(current_, col);
}

namespace {

bool matches(const QVariant& have, const QVariant& want, bool caseInsensitive, bool partialKey)
{
    const bool haveNull = !have.isValid() || have.isNull();
    const bool wantNull = !want.isValid() || want.isNull();
    if (haveNull || wantNull)
        return haveNull && wantNull;
    if (want.typeId() == QMetaType::QString || have.typeId() == QMetaType::QString) {
        const QString h = variantToText(have);
        const QString w = variantToText(want);
        const auto cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
        return partialKey ? h.startsWith(w, cs) : h.compare(w, cs) == 0;
    }
    if (have.typeId() == QMetaType::QDateTime || have.typeId() == QMetaType::QDate)
        return variantToDateTime(have) == variantToDateTime(want);
    bool a = false, b = false;
    const double x = have.toDouble(&a);
    const double y = want.toDouble(&b);
    if (a && b)
        return x == y;
    return have == want;
}

}  // namespace

bool DataSet::locate(const QString& fieldNames, const QVariant& values, bool caseInsensitive, bool partialKey)
{
    if (!active())
        return false;
    const QStringList names = fieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QVariantList wanted;
    if (names.size() > 1 || values.typeId() == QMetaType::QVariantList)
        wanted = values.toList();
    else
        wanted << values;
    if (wanted.size() != names.size())
        throw zorla::Error(QStringLiteral("Locate: %1 fields but %2 values").arg(names.size()).arg(wanted.size()));
    std::vector<int> cols;
    for (const QString& n : names)
        cols.push_back(field(n.trimmed()).index());
    for (int row = 0; row < int(records_.size()); ++row) {
        bool all = true;
        for (size_t k = 0; k < cols.size() && all; ++k)
            all = matches(valueAt(row, cols[k]), wanted[int(k)], caseInsensitive, partialKey);
        if (all) {
            current_ = row;
            bof_ = eof_ = false;
            scrolled();
            return true;
        }
    }
    return false;
}

}  // namespace zorla::db
