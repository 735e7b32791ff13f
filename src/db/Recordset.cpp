/*
 * Keeps a query's rows in one of two forms: texts copied into a single UTF-16 buffer, or a stored
 * MySQL result whose bytes are decoded as they are read. Fields are appended and indexed first
 * (Open, or OpenWith from another table), rows are then added or adopted, and Commit puts the
 * cursor on the first row. The readers check the open state, the field and the cursor, then branch
 * on res_, which is set only while a client result is held. Decoded texts may be cached in mutable
 * members, so even const reads change shared state.
 */
#include "db/Recordset.h"

#include <mysql.h>

#include <algorithm>
#include <cstring>

#include "platform/AppError.h"
#include "platform/Cp949.h"
#include "platform/NumberFormat.h"

using platform::AppError;

namespace db {
namespace {

const QString kSource = QStringLiteral("Recordset");

// A field name as the index keys it: lower case. Names are mostly ASCII (a column, or the text of
// an expression read without a name), which a plain scan lowers; only a name with other letters
// goes through the full case conversion, which looks every character up in the Unicode tables,
// for every column of every result.
QString LowerName(const QString& name) {
    // Index of the first capital, so a name already in lower case is returned shared, without a
    // copy. For "unitPrice" it is 4, and the second loop starts there.
    qsizetype firstUpper = -1;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        if (c >= 0x80) return name.toLower();
        if (firstUpper < 0 && c >= u'A' && c <= u'Z') firstUpper = i;
    }
    if (firstUpper < 0) return name;
    QString key = name;
    for (qsizetype i = firstUpper; i < key.size(); ++i) {
        const char16_t c = key[i].unicode();
        if (c >= u'A' && c <= u'Z') key[i] = QChar(char16_t(c + (u'a' - u'A')));
    }
    return key;
}

// The three error numbers are ADO's: 3265 for an unknown field name or position, 3021 for a cursor
// before or after the rows, 3704 for a closed table.
[[noreturn]] void notFound() {
    throw AppError(3265, kSource,
                   QStringLiteral("Item cannot be found in the collection corresponding to the "
                                  "requested name or ordinal."));
}
[[noreturn]] void noCurrentRow() {
    throw AppError(
        3021, kSource,
        QStringLiteral(
            "Either BOF or EOF is True, or the current record has been deleted. Requested "
            "operation requires a current record."));
}
[[noreturn]] void closed() {
    throw AppError(3704, kSource,
                   QStringLiteral("Operation is not allowed when the object is closed."));
}

// Bytes of a client value up to its first NUL, without trailing spaces (0x20 is never the second
// byte of a CP949 pair). Values of a stored result end with a NUL byte.
qsizetype clientValueLength(const char* value) {
    // A null pointer is how the client library gives SQL NULL; length 0 makes it read the same as
    // an empty text. A value "AB  " gives 2.
    if (!value) return 0;
    size_t n = std::strlen(value);
    while (n > 0 && value[n - 1] == ' ') --n;
    return qsizetype(n);
}

// Values longer than this are not kept among a field's recent texts.
constexpr qsizetype kRecentMaxLength = 40;

// A quick hash of a value's bytes (its first and last eight, and its length), for choosing its
// slot among a field's recent texts.
uint32_t valueHash(const char* value, qsizetype length) {
    // Both start at zero so that a value shorter than 8 bytes hashes the same each time. From 8 to
    // 15 bytes the two halves overlap; beyond 16 the middle is ignored, which is harmless because
    // recentText compares the whole value.
    uint64_t head = 0, tail = 0;
    if (length >= 8) {
        std::memcpy(&head, value, 8);
        std::memcpy(&tail, value + length - 8, 8);
    } else {
        std::memcpy(&head, value, size_t(length));
    }
    const uint64_t h = (head * 0x9E3779B97F4A7C15ull) ^ (tail * 0xC2B2AE3D27D4EB4Full) ^ uint64_t(length);
    return uint32_t(h >> 40) ^ uint32_t(h >> 20);
}

// The row pointer arrays of released results, kept so that the next result of the same size
// needs no fresh memory for them.
std::vector<char**>& spareRows() {
    // One array per thread, so taking and returning it needs no lock.
    thread_local std::vector<char**> spare;
    return spare;
}

}  // namespace

Recordset::~Recordset() {
    releaseClientRows();
}

// Frees the adopted result, which this table owns. The row pointers and the recent slots point
// into its memory, so they must go with it: a slot left behind would be compared against freed
// bytes.
void Recordset::releaseClientRows() {
    if (!res_) return;
    mysql_free_result(res_);
    res_ = nullptr;
    rows_.clear();
    recent_.clear();
    recent_.shrink_to_fit();
    std::vector<char**>& spare = spareRows();
    // The larger of the two arrays is kept. clear() left the capacity in place, so only empty
    // storage changes hands.
    if (rows_.capacity() > spare.capacity()) spare.swap(rows_);
    rows_ = std::vector<char**>();
}

// Needs the fields in place already, because the recent slots are sized from names_: a result of
// 64 rows or more with 10 columns gets 640 slots. Ownership of res passes to the table.
void Recordset::AdoptClientRows(st_mysql_res* res) {
    releaseClientRows();
    ends_.clear();
    used_ = 0;
    res_ = res;
    std::vector<char**>& spare = spareRows();
    const size_t n = size_t(uint32_t(mysql_num_rows(res)));
    // After the swap the spare holds this table's old array; when the spare is too small it stays
    // where it is and reserve allocates.
    if (spare.capacity() >= n) rows_.swap(spare);
    rows_.clear();
    rows_.reserve(n);
    for (size_t k = 0; k < n; ++k) {
        MYSQL_ROW row = mysql_fetch_row(res);
        // Only the pointer array is stored. It stays valid until mysql_free_result because the
        // whole result is in client memory.
        if (row) rows_.push_back(row);
    }
    // A small result gains nothing from the recent texts; a large one keeps them for its life.
    if (rows_.size() >= size_t(kRecentSlots)) recent_.resize(names_.size() * size_t(kRecentSlots));
}

const QString& Field::Name() const {
    return rs_->names_[size_t(index_)];
}
int Field::DefinedSize() const {
    return rs_->sizes_[size_t(index_)];
}
QString Field::Value() const {
    return rs_->cell(index_);
}

void Recordset::AppendField(const QString& name, int definedSize) {
    names_.push_back(name);
    sizes_.push_back(definedSize);
}

void Recordset::Open() {
    index_.clear();
    index_.reserve(qsizetype(names_.size()));
    for (size_t i = 0; i < names_.size(); ++i) {
        const QString key = LowerName(names_[i]);
        // Keys are in lower case, so "Code" and "CODE" count as the same name and the second one
        // fails. The table's state is not changed to open in that case.
        if (index_.contains(key))
            throw AppError(
                3367, kSource,
                QStringLiteral(
                    "Cannot append. An object with that name is already in the collection."));
        index_.insert(key, int(i));
    }
    ends_.clear();
    used_ = 0;
    pos_ = 0;
    state_ = 1;
}

// No duplicate check is needed, since the index comes from a table whose Open already made it.
void Recordset::OpenWith(const FieldSet& fields) {
    names_ = fields.names;
    sizes_ = fields.sizes;
    index_ = fields.index;
    ends_.clear();
    used_ = 0;
    pos_ = 0;
    state_ = 1;
}

void Recordset::Reserve(qsizetype rows, qsizetype textUnits) {
    ends_.reserve(size_t(rows) * names_.size());
    // grow counts from used_, so the difference makes the total capacity at least textUnits.
    if (textUnits > capacity_) grow(textUnits - used_);
}

// Returns where the next text is to be written, with room for the given units, but leaves used_
// for the caller to advance. Pointers and views into the old buffer become invalid when it is
// replaced.
char16_t* Recordset::grow(qsizetype units) {
    if (used_ + units > capacity_) {
        // Doubling keeps repeated appends cheap. With capacity 256, 200 used and 400 more wanted,
        // 512 is too small for 600, so it becomes 1024.
        qsizetype cap = std::max<qsizetype>(capacity_ * 2, 256);
        while (cap < used_ + units) cap *= 2;
        std::unique_ptr<char16_t[]> bigger(new char16_t[size_t(cap)]);
        if (used_) std::copy(text_.get(), text_.get() + used_, bigger.get());
        text_ = std::move(bigger);
        capacity_ = cap;
    }
    return text_.get() + used_;
}

void Recordset::AddRow(const std::vector<QString>& values) {
    for (size_t i = 0; i < names_.size(); ++i) {
        // Missing values become empty cells and surplus ones are ignored, so each row adds exactly
        // one end per field; rowCount divides by that.
        const QString v = i < values.size() ? values[i] : QString();
        char16_t* out = grow(v.size());
        std::copy(v.utf16(), v.utf16() + v.size(), out);
        used_ += v.size();
        ends_.push_back(uint32_t(used_));
    }
}

void Recordset::AddAnsiCell(const char* bytes, qsizetype length) {
    // Reserves one UTF-16 unit per byte, which is enough since a CP949 pair decodes to a single
    // unit. Only the units really written are added to used_, and the next cell overwrites the
    // rest.
    char16_t* out = grow(length);
    used_ += platform::DecodeAnsiInto(bytes, length, out);
    ends_.push_back(uint32_t(used_));
}

void Recordset::Commit() {
    pos_ = 0;
}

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

int Recordset::FieldIndex(const QString& name) const {
    // Works on a closed table too, because Close keeps the names and their index.
    return index_.value(LowerName(name), -1);
}

QStringView Recordset::cellView(qsizetype row, int field, std::vector<char16_t>* scratch) const {
    if (res_) {
        const char* value = rows_[size_t(row)][field];
        const qsizetype length = clientValueLength(value);
        if (length == 0) return {};
        // scratch only grows, so it may be longer than this text; the view takes its length from
        // the decoder's result.
        if (scratch->size() < size_t(length)) scratch->resize(size_t(length));
        return QStringView(scratch->data(), platform::DecodeAnsiInto(value, length, scratch->data()));
    }
    // A cell starts where the one before it ends. Cells "AB", "" and "C" give ends 2, 2, 3, so the
    // second spans 2 to 2 and the third 2 to 3.
    const qsizetype cell = row * qsizetype(names_.size()) + field;
    const qsizetype start = cell == 0 ? 0 : qsizetype(ends_[size_t(cell - 1)]);
    return QStringView(text_.get() + start, qsizetype(ends_[size_t(cell)]) - start);
}

QString Recordset::cell(int field) const {
    if (state_ == 0) closed();
    if (pos_ < 0 || pos_ >= rowCount()) noCurrentRow();
    if (res_) {
        const char* value = rows_[size_t(pos_)][field];
        const qsizetype length = clientValueLength(value);
        if (length == 0) return QString();
        // Long texts (remarks) rarely recur: they are decoded each time.
        if (recent_.empty() || length > kRecentMaxLength) return platform::FromAnsi(value, length);
        return recentText(field, value, length);
    }
    // A null scratch is fine here: the client-row branch, the only one that uses it, has already
    // returned.
    return cellView(pos_, field, nullptr).toString();
}

const QString& Recordset::recentText(int field, const char* value, qsizetype length) const {
    // Each field has its own run of 64 slots, and the mask works because 64 is a power of two:
    // field 2 with hash bits 5 uses slot 133.
    Recent& slot = recent_[size_t(field) * kRecentSlots + (valueHash(value, length) & (kRecentSlots - 1))];
    // The full comparison keeps two values with the same hash apart. Empty values never get here,
    // so an unused slot, with length 0 and no bytes, fails on length before memcmp runs.
    if (slot.length != length || std::memcmp(slot.bytes, value, size_t(length)) != 0) {
        slot.bytes = value;
        slot.length = length;
        slot.text = platform::FromAnsi(value, length);
    }
    return slot.text;
}

QStringView Recordset::KeptView(int index) const {
    if (state_ == 0) closed();
    if (index < 0 || size_t(index) >= names_.size()) notFound();
    if (pos_ < 0 || pos_ >= rowCount()) noCurrentRow();
    if (res_) {
        const char* value = rows_[size_t(pos_)][index];
        const qsizetype length = clientValueLength(value);
        if (length == 0) return {};
        if (!recent_.empty() && length <= kRecentMaxLength) return recentText(index, value, length);
    }
    // Long texts, small results and copied rows have no recent slot, so the text is held in a
    // string per field; otherwise the returned view would outlive its temporary.
    if (held_.size() < names_.size()) held_.resize(names_.size());
    QString& held = held_[size_t(index)];
    held = cell(index);
    return held;
}

double Recordset::Number(int index) const {
    if (state_ == 0) closed();
    if (index < 0 || size_t(index) >= names_.size()) notFound();
    if (pos_ < 0 || pos_ >= rowCount()) noCurrentRow();
    if (res_) {
        const char* value = rows_[size_t(pos_)][index];
        // Parses the client's bytes directly, so no QString is built for a numeric column.
        return platform::ValAnsi(value, clientValueLength(value));
    }
    return platform::Val(cell(index));
}

QStringView Recordset::View(int index, std::vector<char16_t>* scratch) const {
    if (state_ == 0) closed();
    if (index < 0 || size_t(index) >= names_.size()) notFound();
    if (pos_ < 0 || pos_ >= rowCount()) noCurrentRow();
    return cellView(pos_, index, scratch);
}

void Recordset::MoveFirst() {
    if (state_ == 0) closed();
    // In an empty table position 0 equals the row count, so this is EOF and not an error.
    pos_ = 0;
}

void Recordset::MoveNext() {
    if (state_ == 0) closed();
    // Stepping off the last row is allowed and gives EOF; a further step raises 3021.
    if (pos_ >= rowCount()) noCurrentRow();
    ++pos_;
}

void Recordset::MoveLast() {
    if (state_ == 0) closed();
    pos_ = rowCount() > 0 ? rowCount() - 1 : 0;
}

void Recordset::Find(const QString& criteria, int skip, bool forward) {
    if (state_ == 0) closed();
    // The first equals sign separates name and value, so the value may contain others. "code =
    // 'A1'" looks for A1 in field code.
    const qsizetype eq = criteria.indexOf(QLatin1Char('='));
    if (eq <= 0)
        throw AppError(3001, kSource,
                       QStringLiteral("Arguments are of the wrong type, are out of acceptable "
                                      "range, or are in conflict with one another."));
    const int field = FieldIndex(criteria.left(eq).trimmed());
    if (field < 0) notFound();
    QString value = criteria.mid(eq + 1).trimmed();
    if (value.size() >= 2 && value.startsWith(QLatin1Char('\'')) &&
        value.endsWith(QLatin1Char('\'')))
        value = value.mid(1, value.size() - 2);
    const qsizetype n = rowCount();
    std::vector<char16_t> scratch;
    if (forward) {
        // skip moves the start: at row 3, skip 1 begins at row 4, which finds the next match
        // instead of the current row again. The r >= 0 test covers a start from BOF.
        for (qsizetype r = pos_ + skip; r < n; ++r) {
            if (r >= 0 && cellView(r, field, &scratch) == value) {
                pos_ = r;
                return;
            }
        }
        pos_ = n;
    } else {
        for (qsizetype r = pos_ - skip; r >= 0; --r) {
            if (r < n && cellView(r, field, &scratch) == value) {
                pos_ = r;
                return;
            }
        }
        // A failed backward search leaves the cursor at BOF, as a failed forward one leaves it at
        // EOF; the old position is lost.
        pos_ = -1;
    }
}

void Recordset::Close() {
    releaseClientRows();
    text_.reset();
    used_ = capacity_ = 0;
    ends_.clear();
    ends_.shrink_to_fit();
    // Reads now raise 3704 until the table is opened again. The field names stay, so Open can run
    // without appending them anew.
    state_ = 0;
}

}  // namespace db
