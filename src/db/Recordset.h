#pragma once
// The in-memory table every query returns: named text fields, rows copied out of the client
// library, and a cursor. It has no tie to the connection that filled it.
#include <QHash>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <memory>
#include <vector>

struct st_mysql_res;

namespace db {

class Recordset;

// One field of a Recordset, seen through the table's current row.
class Field {
  public:
    Field(const Recordset* rs, int index) : rs_(rs), index_(index) {}
    const QString& Name() const;
    int DefinedSize() const;
    // The text of the current row; an error at BOF or EOF.
    QString Value() const;
    operator QString() const { return Value(); }

  private:
    const Recordset* rs_;
    int index_;
};

class Recordset {
  public:
    Recordset() = default;
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    // ---- building (used by the conversion of a client result) ----
    // Appends a text field; only while the table has no rows.
    void AppendField(const QString& name, int definedSize);
    // Opens the empty table; fails when two fields carry the same name.
    void Open();
    // The fields of an open table, and the index of their names: a table of the same fields opens
    // with them without naming and checking every field again (see OpenWith).
    struct FieldSet {
        std::vector<QString> names;
        std::vector<int> sizes;
        QHash<QString, int> index;
    };
    FieldSet OpenedFields() const { return FieldSet{names_, sizes_, index_}; }
    // Opens the empty table with the fields another table opened with.
    void OpenWith(const FieldSet& fields);
    // Adds a row of values, one per field, in field order.
    void AddRow(const std::vector<QString>& values);
    // Adds the next cell (row by row, field by field) from CP949 bytes, decoded up to a NUL.
    void AddAnsiCell(const char* bytes, qsizetype length);
    // Reserves room for rows and text before they are added.
    void Reserve(qsizetype rows, qsizetype textUnits = 0);
    // Takes over a stored client result (mysql_store_result) as the rows of the open table, one
    // field per column. The client's copy of the rows is kept as it is and each value is decoded
    // when it is read, so building costs no copy of the data; the result holds no tie to its
    // connection and is released when the table closes.
    void AdoptClientRows(st_mysql_res* res);
    // Ends building: the cursor goes to the first row (EOF when there is none).
    void Commit();

    // ---- reading ----
    int FieldCount() const { return int(names_.size()); }
    Field Fields(int index) const;
    Field Fields(const QString& name) const;
    // -1 when there is no field of that name (letter case ignored).
    int FieldIndex(const QString& name) const;
    // Shorthand for Fields(name).Value().
    QString operator[](const QString& name) const { return Fields(name).Value(); }
    QString operator[](int index) const { return Fields(index).Value(); }
    // What platform::Val reads from the current row's value of a field (by position), without
    // making its text when the value is a plain number.
    double Number(int index) const;
    // The text of the current row's value of a field (by position), as Fields(index).Value() reads
    // it, without making a string of it: decoded into scratch where it has to be decoded. The view
    // holds until scratch is used again or the table moves on; for a caller that copies the text
    // straight on (into a grid) on a large result.
    QStringView View(int index, std::vector<char16_t>* scratch) const;
    // The text of the current row's value of a field (by position), as operator[] reads it, seen
    // where the table keeps it: no string is made or shared for the caller, which saves a large
    // result's fill the count of each text. The view holds until the same field is read again
    // or the table moves on.
    QStringView KeptView(int index) const;

    bool EOF_() const { return state_ == 0 || pos_ >= rowCount(); }
    bool BOF() const { return state_ == 0 || pos_ < 0 || rowCount() == 0; }
    int RecordCount() const { return int(rowCount()); }
    void MoveFirst();
    void MoveNext();
    void MoveLast();
    // Criteria "name = 'value'" or "name = value": from the current row forward, the first row
    // whose field equals the value (exact text); EOF when none.
    void Find(const QString& criteria, int skip = 0, bool forward = true);
    int AbsolutePosition() const { return int(pos_); }
    int State() const { return state_; }
    void Close();

  private:
    friend class Field;
    qsizetype rowCount() const {
        if (res_) return qsizetype(rows_.size());
        return names_.empty() ? 0 : qsizetype(ends_.size() / names_.size());
    }
    // The text of a cell; for adopted client rows decoded into scratch, which must then have
    // room for the cell's bytes.
    QStringView cellView(qsizetype row, int field, std::vector<char16_t>* scratch) const;
    QString cell(int field) const;
    // The kept text of a value of the client's rows among its field's recent texts (made when it
    // is not there).
    const QString& recentText(int field, const char* value, qsizetype length) const;
    char16_t* grow(qsizetype units);
    void releaseClientRows();

    std::vector<QString> names_;
    std::vector<int> sizes_;
    QHash<QString, int> index_;  // lower-case name -> position
    // All cell texts back to back, row-major; ends_[k] is where cell k ends. One buffer instead of
    // a string per cell keeps a large result compact and quick to build.
    std::unique_ptr<char16_t[]> text_;
    qsizetype used_ = 0;
    qsizetype capacity_ = 0;
    std::vector<uint32_t> ends_;
    // Adopted client rows: the stored result and each row's value pointers.
    st_mysql_res* res_ = nullptr;
    std::vector<char**> rows_;
    // Texts of values read lately, per field, for a result of many rows: a value that recurs down
    // the rows (a date down a ledger, a product on many lines, a type code) is handed out again,
    // shared, instead of being decoded into a text of its own each time. A few slots per field,
    // chosen by the value's bytes; a value that meets another in its slot takes its place.
    struct Recent {
        const char* bytes = nullptr;
        qsizetype length = 0;
        QString text;
    };
    static constexpr int kRecentSlots = 64;
    mutable std::vector<Recent> recent_;
    // KeptView's texts that are not kept among the recent ones, by field.
    mutable std::vector<QString> held_;
    qsizetype pos_ = 0;
    int state_ = 0;
};

using RecordsetPtr = std::unique_ptr<Recordset>;

}  // namespace db
