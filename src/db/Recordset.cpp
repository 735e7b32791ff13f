#include "db/Recordset.h"

#include "platform/AppError.h"

using platform::AppError;

namespace db {
namespace {

const QString kSource = QStringLiteral("Recordset");

[[noreturn]] void notFound() {
    throw AppError(3265, kSource,
                   QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal."));
}
[[noreturn]] void noCurrentRow() {
    throw AppError(3021, kSource,
                   QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. Requested "
                                  "operation requires a current record."));
}
[[noreturn]] void closed() {
    throw AppError(3704, kSource, QStringLiteral("Operation is not allowed when the object is closed."));
}

}  // namespace

const QString& Field::Name() const { return rs_->names_[size_t(index_)]; }
int Field::DefinedSize() const { return rs_->sizes_[size_t(index_)]; }
const QString& Field::Value() const { return rs_->cell(index_); }

void Recordset::AppendField(const QString& name, int definedSize) {
    names_.push_back(name);
    sizes_.push_back(definedSize);
}

void Recordset::Open() {
    index_.clear();
    index_.reserve(qsizetype(names_.size()));
    for (size_t i = 0; i < names_.size(); ++i) {
        const QString key = names_[i].toLower();
        if (index_.contains(key))
            throw AppError(3367, kSource, QStringLiteral("Cannot append. An object with that name is already in the collection."));
        index_.insert(key, int(i));
    }
    cells_.clear();
    pos_ = 0;
    state_ = 1;
}

void Recordset::Reserve(qsizetype rows) { cells_.reserve(size_t(rows) * names_.size()); }

void Recordset::AddRow(std::vector<QString>&& values) {
    values.resize(names_.size());
    for (QString& v : values) cells_.push_back(std::move(v));
}

void Recordset::Commit() { pos_ = 0; }

Field Recordset::Fields(int index) const {
    if (state_ == 0) closed();
    if (index < 0 || size_t(index) >= names_.size()) notFound();
    return Field(this, index);
}

Field Recordset::Fields(const QString& name) const {
    if (state_ == 0) closed();
    const int i = FieldIndex(name);
    if (i < 0) notFound();
    return Field(this, i);
}

int Recordset::FieldIndex(const QString& name) const { return index_.value(name.toLower(), -1); }

const QString& Recordset::cell(int field) const {
    if (state_ == 0) closed();
    if (pos_ < 0 || pos_ >= rowCount()) noCurrentRow();
    return cells_[size_t(pos_) * names_.size() + size_t(field)];
}

void Recordset::MoveFirst() {
    if (state_ == 0) closed();
    pos_ = 0;
}

void Recordset::MoveNext() {
    if (state_ == 0) closed();
    if (pos_ >= rowCount()) noCurrentRow();
    ++pos_;
}

void Recordset::MoveLast() {
    if (state_ == 0) closed();
    pos_ = rowCount() > 0 ? rowCount() - 1 : 0;
}

void Recordset::Find(const QString& criteria, int skip, bool forward) {
    if (state_ == 0) closed();
    const qsizetype eq = criteria.indexOf(QLatin1Char('='));
    if (eq <= 0) throw AppError(3001, kSource, QStringLiteral("Arguments are of the wrong type, are out of acceptable range, or are in conflict with one another."));
    const int field = FieldIndex(criteria.left(eq).trimmed());
    if (field < 0) notFound();
    QString value = criteria.mid(eq + 1).trimmed();
    if (value.size() >= 2 && value.startsWith(QLatin1Char('\'')) && value.endsWith(QLatin1Char('\'')))
        value = value.mid(1, value.size() - 2);
    const qsizetype n = rowCount();
    const size_t width = names_.size();
    if (forward) {
        for (qsizetype r = pos_ + skip; r < n; ++r) {
            if (r >= 0 && cells_[size_t(r) * width + size_t(field)] == value) {
                pos_ = r;
                return;
            }
        }
        pos_ = n;
    } else {
        for (qsizetype r = pos_ - skip; r >= 0; --r) {
            if (r < n && cells_[size_t(r) * width + size_t(field)] == value) {
                pos_ = r;
                return;
            }
        }
        pos_ = -1;
    }
}

void Recordset::Close() {
    cells_.clear();
    cells_.shrink_to_fit();
    state_ = 0;
}

}  // namespace db
