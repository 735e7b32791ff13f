/*
 * Keeps a sheet's cells, styles, formulas, merges and spans, and serves them to Qt views as a
 * table model. Callers count rows and columns from 1, with 0 for the headings and -1 for a whole
 * row, column or sheet, while the records are stored from 0. A written cell passes through
 * writeCell and cellWritten, which refresh the caches, signal the change and let propagate
 * recalculate its readers. A structural change first flushes the open change group, then moves the
 * records, calls structureChanged and recalculates. Styles sit in one pool under ids, and the
 * counters beside it let lookups skip whole levels, so code that gives or takes a style must keep
 * them right.
 */
#include "grid/SheetModel.h"

#include <QMetaMethod>
#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

#include "platform/NumberFormat.h"

namespace grid {

// ---------------------------------------------------------------------------------------------
// storage records

struct SheetModel::Style {
    // One bit per attribute, in the order of Attr, so Attr must stay below 32 values. A value
    // below counts only while its bit is set; without the bit the lookup goes on to the next
    // level.
    uint32_t set = 0;
    bool used = false;
    bool lock = false, bold = false, italic = false, underline = false, strike = false;
    bool showSep = false, negRed = false;
    int cellType = kCellTypeEdit, hAlign = kHAlignLeft, vAlign = kVAlignCenter, decPlaces = 2;
    int backColor = 0xFFFFFF, foreColor = 0, buttonTextColor = 0, maxEditLen = 0, borderRight = -1;
    double fontSize = 0, numMax = 999999999999.0, numMin = -999999999999.0;
    QString fontName, buttonText, tag;
    FormulaPtr formula;  // with the Formula bit set and null: explicitly no formula

    bool has(Attr a) const { return set & (1u << int(a)); }
    void mark(Attr a) { set |= 1u << int(a); }
    // The formula is let go with its bit, but formulaCount_ is not touched here: SetFormula lowers
    // it before it calls this.
    void unmark(Attr a) {
        set &= ~(1u << int(a));
        if (a == Attr::Formula) formula.reset();
    }
    void reset() { *this = Style(); }
};

// One cell's record. The kind tells which member of the union holds the value: the number, a range
// of the column's character pool, or up to four UTF-16 units kept in place. Reading another member
// than the kind names gives nonsense.
struct SheetModel::Cell {
    enum Kind : uint8_t { kEmpty = 0, kNumber = 1, kText = 2, kInline = 3 };
    // kFormulaResult marks a value that a formula worked out rather than one that was entered;
    // such cells do not count as data. With kFormulaError the cell is empty in kind and only its
    // flags tell it from an untouched one.
    enum Flag : uint8_t { kFormulaResult = 1, kFormulaError = 2 };
    union {
        double num;
        struct {
            // Offset and length in the pool of the cell's own column, in UTF-16 units. They mean
            // nothing in another column's pool.
            uint32_t off, len;
        } s;
        char16_t inl[4];
    };
    // The id of the cell's style in the pool, 0 for none. An id belongs to one record: records may
    // be moved about, but a copy that lives on beside the original would have its style freed
    // twice.
    uint32_t style = 0;
    uint8_t kind = kEmpty;
    uint8_t flags = 0;
    uint8_t inlLen = 0;
    uint8_t pad = 0;
    Cell() : num(0) {}
};
static_assert(sizeof(SheetModel::Cell) == 16, "a cell record is 16 bytes");

namespace {
struct HeaderCell {
    QString text;
    uint32_t style = 0;
};
}  // namespace

struct SheetModel::Column {
    std::vector<Cell> cells;  // may be shorter than the row count: the rest are empty
    // The characters of texts longer than four units, one after another. New text is appended;
    // text that is replaced stays behind until compactPool runs.
    std::vector<char16_t> pool;
    // How many units of the pool belong to no cell any more.
    size_t garbage = 0;
    // The column's own style lies here and not in the pool, so a formula in it has to be counted
    // by hand wherever a column goes.
    Style style;
    double width = kDefaultColWidth;
    bool hidden = false;
    int merge = kMergeNone;
    QString id;
    // One entry per heading row, the same number in each column; new columns are resized to match
    // before they are used.
    std::vector<HeaderCell> header;
    size_t styledCells = 0;  // cells of this column carrying a style
};

struct SheetModel::RowRec {
    float height = -1;  // -1: the default height
    bool hidden = false;
    // The row's style id, 0 for none, owned by this record as a cell owns its own.
    uint32_t style = 0;
};

struct SheetModel::HeaderRow {
    double height = -1;
    Style style;
};

// What recalculation needs to know about the formulas, derived from the styles and rebuilt when
// formulaIndexDirty_ is set. Formulas of columns are found through the columns they read, those of
// cells and rows through plain lists that are searched. It holds positions, so moving rows or
// columns outdates it.
struct SheetModel::FormulaIndex {
    // Per referenced column: the column formulas that read it (owner column, area).
    std::vector<std::vector<std::pair<int, FormulaArea>>> colDeps;
    struct CellFormula {
        int col, row;
        FormulaPtr f;
    };
    std::vector<CellFormula> cellFormulas;
    std::vector<int> rowFormulaRows;
    std::vector<int> order;  // columns in evaluation order
    // The columns of that order that hold a formula (a column's, a cell's or, where rows have
    // formulas, every column): the only ones a recalculation of given cells evaluates.
    std::vector<int> withFormula;
    std::vector<int> rank;   // per column, its place in that order
    bool cyclic = false;     // some columns read each other
    // The work space of spreading a change, kept so that a write does not allocate it anew.
    std::vector<char> wholeColumn, cellDue;
};

// The merged runs worked out so far. For each row the vectors give the first and last row of its
// run, counted from 1; a column's vectors are empty when it does not merge. The flags have no
// entries until the first run is asked for.
struct SheetModel::MergeCache {
    std::vector<std::vector<int32_t>> first, last;  // per column, per row (0-based)
    std::vector<char> valid;
};

// The cells touched between BeginChangeGroup and the end of the group, each with its text from
// before. One entry per cell, however often it is written, so the end of the group can signal once
// and compare the first text with the last.
struct SheetModel::ChangeGroup {
    struct Touched {
        int col, row;
        QString before;        // the cell's text when the group first touched it
        bool formula = false;  // its formula result changed within the group
    };
    std::vector<Touched> cells;
    // (col, row) -> index in cells, kept only once the group holds more than kSearched cells:
    // the few cells a line's edit touches are found by a look through cells, without a table
    // made and freed for every group.
    static constexpr size_t kSearched = 16;
    QHash<quint64, size_t> at;
    // The column takes the upper 32 bits and the row the lower: column 2, row 5 gives 0x200000005.
    // The casts through quint32 keep a sign from spilling into the other half.
    static quint64 Key(int col, int row) { return (quint64(quint32(col)) << 32) | quint32(row); }

    // The pointer is good only until the next Add, which may move the entries.
    Touched* Find(int col, int row) {
        if (cells.size() <= kSearched) {
            for (Touched& t : cells)
                if (t.col == col && t.row == row) return &t;
            return nullptr;
        }
        const auto it = at.constFind(Key(col, row));
        return it == at.constEnd() ? nullptr : &cells[*it];
    }
    void Add(int col, int row, QString before) {
        cells.push_back({col, row, std::move(before)});
        if (cells.size() <= kSearched) return;
        // The table is still empty when the 17th cell arrives, and is then filled with all 17 at
        // once. Later cells add only themselves. flushChanges empties the list and the table
        // together, or Find would use old positions.
        if (at.isEmpty()) {
            for (size_t i = 0; i < cells.size(); ++i) at.insert(Key(cells[i].col, cells[i].row), i);
        } else {
            at.insert(Key(col, row), cells.size() - 1);
        }
    }
};

// ---------------------------------------------------------------------------------------------
// numbers

// A whole number below 10^15 is exact in a double and its plain text is its digits.
static bool IsPlainWhole(double v) { return v == std::trunc(v) && std::fabs(v) < 1e15; }

// Writes a number as plain decimal text with 15 significant digits and no exponent, as far as the
// buffer allows. 1234.5 has 4 digits before the point, so it is printed with 11 decimals and then
// loses its trailing zeros. Zero, infinities and NaN become 0.
QString PlainNumber(double v) {
    if (v == 0 || !std::isfinite(v)) return QStringLiteral("0");
    if (IsPlainWhole(v)) return QString::number(qint64(v));
    char buf[64];
    const double a = std::fabs(v);
    // Digits after the point so that 15 significant digits are kept.
    int intDigits = a >= 1 ? int(std::floor(std::log10(a))) + 1 : 0;
    int decimals = 15 - intDigits;
    if (a < 1) {
        // For 0.00123 the logarithm is about -2.9, which gives 2 zeros after the point and 17
        // decimals: the two zeros and 15 digits that count.
        const int lead = int(std::floor(-std::log10(a)));  // zeros after the point
        decimals = 15 + lead;
    }
    decimals = std::clamp(decimals, 0, 30);
    int n = std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    // A number of more than 63 characters does not fit the buffer. 1e70 comes back in the short
    // form with an exponent instead.
    if (n <= 0 || n >= int(sizeof buf)) return QString::number(v, 'g', 15);
    // Strip trailing zeros and a trailing point.
    char* end = buf + n;
    // Only zeros behind a point may go. A text without a point would otherwise lose the zeros of
    // its tens and hundreds.
    if (std::memchr(buf, '.', size_t(n))) {
        while (end > buf && end[-1] == '0') --end;
        if (end > buf && end[-1] == '.') --end;
    }
    *end = 0;
    // A tiny negative number such as -1e-40 rounds to zero within 30 decimals, and only its sign
    // would be left.
    if (std::strcmp(buf, "-0") == 0) return QStringLiteral("0");
    return QString::fromLatin1(buf, end - buf);
}

// Reads a whole text as a number, with blanks around it, a sign, commas between digits, a point
// and an exponent: " 1,234.5 " gives 1234.5. Anything left over makes it fail, so "12 pcs" is no
// number. On failure the target is not written.
bool ParseNumber(QStringView text, double* out) {
    qsizetype i = 0, n = text.size();
    while (i < n && text[i].isSpace()) ++i;
    while (n > i && text[n - 1].isSpace()) --n;
    if (i >= n) return false;
    char buf[80];
    int k = 0;
    if (text[i] == u'-' || text[i] == u'+') {
        if (text[i] == u'-') buf[k++] = '-';
        ++i;
    }
    bool digits = false, point = false;
    // The limit of 70 leaves room in the buffer for an exponent. A longer number stops the loop
    // early and fails the check that the whole text was used.
    for (; i < n && k < 70; ++i) {
        const char16_t c = text[i].unicode();
        if (c >= u'0' && c <= u'9') {
            buf[k++] = char(c);
            digits = true;
        } else if (c == u',' && digits && !point) {
            // a group separator between digits
            if (i + 1 >= n || !(text[i + 1].unicode() >= u'0' && text[i + 1].unicode() <= u'9')) return false;
        } else if (c == u'.' && !point) {
            buf[k++] = '.';
            point = true;
        } else {
            break;
        }
    }
    if (!digits) return false;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        buf[k++] = 'e';
        ++i;
        if (i < n && (text[i] == u'-' || text[i] == u'+')) buf[k++] = char(text[i++].unicode());
        bool ed = false;
        while (i < n && k < 78 && text[i].unicode() >= u'0' && text[i].unicode() <= u'9') {
            buf[k++] = char(text[i++].unicode());
            ed = true;
        }
        // An "e" without digits behind it makes the text no number, so "12e" stays text.
        if (!ed) return false;
    }
    if (i != n) return false;
    buf[k] = 0;
    char* endp = nullptr;
    const double v = std::strtod(buf, &endp);
    // An exponent too large for a double, as in 1e999, gives infinity and is refused. Adding 0.0
    // to what is accepted turns a negative zero into zero.
    if (!std::isfinite(v)) return false;
    *out = v + 0.0;
    return true;
}

namespace {

// Builds the mask a number cell is shown with: 2 decimals with separators give "#,##0.00", none
// without give "0".
QString NumberMask(int decimals, bool sep) {
    QString m = sep ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (decimals > 0) m += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
    return m;
}

// The bounds may come in either order, since the two corners of an area can change places when
// they are worked out for another cell.
bool Contains(int lo, int hi, int v) { return v >= std::min(lo, hi) && v <= std::max(lo, hi); }

// Whether two formulas of the cell in column col read the same columns, area by area.
bool SameColumns(const Formula& a, const Formula& b, int col) {
    // Only columns are compared because the order of evaluation goes by columns. A sum over rows 1
    // to 5 that grows to rows 1 to 6 counts as the same here; a different number or order of areas
    // does not.
    const auto& x = a.Areas();
    const auto& y = b.Areas();
    if (x.size() != y.size()) return false;
    for (size_t i = 0; i < x.size(); ++i)
        if (x[i].first.ColAt(col) != y[i].first.ColAt(col) || x[i].last.ColAt(col) != y[i].last.ColAt(col))
            return false;
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// construction and size

SheetModel::SheetModel(QObject* parent)
    : QAbstractTableModel(parent), sheetStyle_(new Style), merges_(new MergeCache) {
    // Column 0 holds the row headings and exists in an empty sheet too, so columns_ has one entry
    // more than cols_ and a column's number is its index.
    columns_.push_back(std::make_unique<Column>());
    columns_[0]->width = kDefaultRowHeaderWidth;
    headerRows_.resize(1);
    columns_[0]->header.resize(1);
    styles_.emplace_back();  // id 0 is "none"
}

SheetModel::~SheetModel() = default;

// Forgets what was derived from positions: the last row with data, the formula index and the
// merged runs. Called once the records are in place and before any recalculation, which would
// otherwise read the old index.
void SheetModel::structureChanged() {
    dataRowCnt_ = -1;
    formulaIndexDirty_ = true;
    invalidateMerges();
}

void SheetModel::SetMaxRows(int n) {
    n = std::max(0, n);
    if (n == rows_) return;
    // The group's cells are known by row and column, so they are announced while those numbers
    // still mean the same cells.
    flushChanges();
    const int oldRows = rows_;
    if (n > rows_) {
        beginInsertRows(QModelIndex(), rows_, n - 1);
        rowRecs_.resize(size_t(n));
        rows_ = n;
        // Rows added at the end hold no cells, styles or formulas of their own: the formula
        // index stays as it was.
        const bool indexDirty = formulaIndexDirty_;
        structureChanged();
        formulaIndexDirty_ = indexDirty;
        endInsertRows();
    } else {
        const bool all = n == 0;
        if (all) {
            // Emptying is announced as a reset and not as a removal, because the styles, texts and
            // records are then dropped wholesale.
            beginResetModel();
        } else {
            beginRemoveRows(QModelIndex(), n, rows_ - 1);
        }
        // This also sets each column's count of styled cells to zero, so dropCellStyles in the
        // loop below returns at once. It must run before the records go, as it reads the heading
        // cells' ids and rebuilds the pool.
        if (all) dropAllRowStyles();
        for (auto& cp : columns_) {
            Column& col = *cp;
            if (col.cells.size() > size_t(n)) {
                // The styles must be freed before the records are cut off, since the records hold
                // the only ids.
                dropCellStyles(col, size_t(n), col.cells.size());
                // Emptied altogether, the column drops its character pool below: no text to
                // account for cell by cell.
                if (!all)
                    for (size_t i = size_t(n); i < col.cells.size(); ++i) releaseText(col, col.cells[i]);
                col.cells.resize(size_t(n));
                if (col.cells.empty()) {
                    col.pool.clear();
                    col.pool.shrink_to_fit();
                    col.cells.shrink_to_fit();
                    col.garbage = 0;
                }
            }
        }
        if (all) {
            hiddenRows_ = 0;
        } else {
            for (size_t i = size_t(n); i < rowRecs_.size(); ++i) {
                if (rowRecs_[i].style) {
                    // freeStyle lowers the formula count itself, but not the count of styled rows.
                    freeStyle(rowRecs_[i].style);
                    --rowStyleCount_;
                }
                if (rowRecs_[i].hidden) --hiddenRows_;
            }
        }
        rowRecs_.resize(size_t(n));
        if (all) rowRecs_.shrink_to_fit();
        rows_ = n;
        // Spans that lie beyond the new last row go.
        spans_.erase(std::remove_if(spans_.begin(), spans_.end(), [n](const Span& s) { return s.row > n; }),
                     spans_.end());
        structureChanged();
        if (all) {
            endResetModel();
        } else {
            endRemoveRows();
        }
    }
    // Added rows are empty, as cells beyond the last row read: only their own formula cells are
    // new, and what reads them.
    if (formulaCount_) {
        // From 10 rows to 15 only rows 11 to 15 are worked out, in each column including the
        // headings. With fewer rows any formula may have lost an input, so everything is
        // recalculated.
        if (n > oldRows) {
            recalcRange(0, cols_, oldRows + 1, n);
        } else {
            recalcAll();
        }
    }
    // Rows added at the end are shown at the default height, as the view makes new rows: its
    // layout needs another look only where rows have heights of their own.
    if (n < oldRows || CustomRowHeightCount() > 0) emit LayoutSettingsChanged();
}

void SheetModel::SetMaxCols(int n) {
    n = std::max(0, n);
    if (n == cols_) return;
    flushChanges();
    if (n > cols_) {
        beginInsertColumns(QModelIndex(), cols_, n - 1);
        // Each new column gets its heading entries before it joins the sheet, since heading
        // lookups index them without checking the size.
        for (int c = cols_ + 1; c <= n; ++c) {
            auto col = std::make_unique<Column>();
            col->header.resize(headerRows_.size());
            columns_.push_back(std::move(col));
        }
        cols_ = n;
        structureChanged();
        endInsertColumns();
    } else {
        beginRemoveColumns(QModelIndex(), n, cols_ - 1);
        for (int c = n + 1; c <= cols_; ++c) {
            Column& col = column(c);
            dropCellStyles(col, 0, col.cells.size());
            for (HeaderCell& h : col.header)
                if (h.style) freeStyle(h.style);
            // The formulas of the column's cells were counted down with their styles; the column's
            // own formula lies outside the pool and is counted down here.
            if (col.style.formula) --formulaCount_;
        }
        columns_.resize(size_t(n) + 1);
        cols_ = n;
        spans_.erase(std::remove_if(spans_.begin(), spans_.end(), [n](const Span& s) { return s.col > n; }),
                     spans_.end());
        structureChanged();
        endRemoveColumns();
    }
    if (formulaCount_) recalcAll();
    emit LayoutSettingsChanged();
}

void SheetModel::SetColHeaderRows(int n) {
    n = std::max(1, n);
    if (n == ColHeaderRows()) return;
    for (auto& cp : columns_) {
        // Heading cells own pool styles as other cells do, so those of the rows that go are freed
        // before the entries are cut.
        for (size_t h = size_t(n); h < cp->header.size(); ++h)
            if (cp->header[h].style) freeStyle(cp->header[h].style);
        cp->header.resize(size_t(n));
    }
    headerRows_.resize(size_t(n));
    emit headerDataChanged(Qt::Horizontal, 0, std::max(0, cols_ - 1));
    emit LayoutSettingsChanged();
}

// Gives the 0-based heading row for a row number, or -1 for a row that is no heading. Row 0 and
// kHeaderRow both name the first heading row; further heading rows follow kHeaderRow.
int SheetModel::headerIndex(int row) const {
    if (row == 0) return 0;
    if (row >= kHeaderRow && row < kHeaderRow + ColHeaderRows()) return row - kHeaderRow;
    return -1;
}

// ---------------------------------------------------------------------------------------------
// styles

uint32_t SheetModel::newStyle() {
    // The id freed last is used again before the pool grows. The caller stores the id in its
    // record and raises the count for cells or rows; heading cells have no such count.
    uint32_t id;
    if (!freeStyles_.empty()) {
        id = freeStyles_.back();
        freeStyles_.pop_back();
        styles_[id].reset();
    } else {
        id = uint32_t(styles_.size());
        styles_.emplace_back();
    }
    styles_[id].used = true;
    return id;
}

// Gives a style back to the pool and takes its formula out of the count. The caller still has to
// clear or drop the id in its record and lower its own counter. Id 0 is no style and is ignored.
void SheetModel::freeStyle(uint32_t id) {
    if (!id) return;
    Style& s = styles_[id];
    if (s.formula) --formulaCount_;
    s.reset();
    freeStyles_.push_back(id);
}

// Frees the styles of the cells from index from up to but not including to, counted from 0. The
// values stay. A column without styled cells is left at once, which keeps removals cheap in plain
// lists.
void SheetModel::dropCellStyles(Column& col, size_t from, size_t to) {
    if (!col.styledCells) return;
    to = std::min(to, col.cells.size());
    for (size_t i = from; i < to; ++i) {
        if (col.cells[i].style) {
            freeStyle(col.cells[i].style);
            col.cells[i].style = 0;
            --col.styledCells;
            --cellStyleCount_;
        }
    }
}

void SheetModel::dropAllRowStyles() {
    if (!cellStyleCount_ && !rowStyleCount_) return;
    // Only the heading cells keep their styles: they move to the front of the pool, renumbered
    // from 1 in their order, and the rest of the pool goes. Emptying a list then costs the styles
    // the list took, not the most a list of the sheet ever took; the pool keeps its storage, so
    // that the next list takes its styles without growing it again. The cell and row records go
    // right after, with the ids they still hold.
    std::vector<std::pair<uint32_t, HeaderCell*>> kept;
    for (auto& cp : columns_)
        for (HeaderCell& h : cp->header)
            if (h.style) kept.emplace_back(h.style, &h);
    // Heading styles 3 and 7, for example, become 1 and 2. Without the sort, 7 could be moved
    // first and land on a place that another heading style still needs.
    std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    uint32_t next = 1;
    for (auto& [id, h] : kept) {
        // Ascending ids: a style moves down, never onto one still to move.
        if (id != next) styles_[next] = std::move(styles_[id]);
        h->style = next++;
    }
    styles_.resize(next);
    freeStyles_.clear();
    // Formulas are kept by the columns alone now: heading cells take none.
    formulaCount_ = 0;
    // The counts are taken afresh because the cell and row styles that held formulas were dropped
    // without passing through freeStyle.
    for (const auto& cp : columns_)
        if (cp->style.formula) ++formulaCount_;
    for (auto& cp : columns_) cp->styledCells = 0;
    cellStyleCount_ = 0;
    rowStyleCount_ = 0;
}

size_t SheetModel::StylePoolSize() const { return styles_.size(); }

// Gives null both outside the sheet and for a row the column has no record for yet. Callers treat
// either as an empty cell without a style. Column 0 is allowed, heading rows are not.
const SheetModel::Cell* SheetModel::cellAt(int col, int row) const {
    if (col < 0 || col > cols_ || row < 1 || row > rows_) return nullptr;
    const Column& c = column(col);
    if (size_t(row) > c.cells.size()) return nullptr;
    return &c.cells[size_t(row) - 1];
}

// Gives the cell's record and makes it if need be. The column and row must lie in the sheet;
// nothing is checked. Growing may move the column's records, so pointers to its cells taken
// earlier must not be used afterwards.
SheetModel::Cell* SheetModel::cellFor(int col, int row) {
    Column& c = column(col);
    if (c.cells.size() < size_t(row)) {
        // Room for the whole sheet is taken at the first growth, so filling a list from top to
        // bottom does not move the column again and again.
        if (c.cells.capacity() < size_t(row)) c.cells.reserve(std::max(size_t(row), size_t(rows_)));
        c.cells.resize(size_t(row));
    }
    return &c.cells[size_t(row) - 1];
}

// Without create this only looks and neither adds a record nor takes a style. With create the cell
// gets a style of its own, with no attribute set, and both counters rise once.
SheetModel::Style* SheetModel::cellStyle(int col, int row, bool create) {
    if (col < 0 || col > cols_ || row < 1 || row > rows_) return nullptr;
    if (!create) {
        const Cell* c = cellAt(col, row);
        return c && c->style ? &styles_[c->style] : nullptr;
    }
    Cell* c = cellFor(col, row);
    if (!c->style) {
        const uint32_t id = newStyle();
        c = cellFor(col, row);
        c->style = id;
        ++column(col).styledCells;
        ++cellStyleCount_;
    }
    return &styles_[c->style];
}

const SheetModel::Style* SheetModel::cellStyleC(int col, int row) const {
    const Cell* c = cellAt(col, row);
    return c && c->style ? &styles_[c->style] : nullptr;
}

// Works as cellStyle does, for a whole row; the count of styled rows rises only when a new style
// is taken.
SheetModel::Style* SheetModel::rowStyle(int row, bool create) {
    if (row < 1 || row > rows_) return nullptr;
    RowRec& r = rowRecs_[size_t(row) - 1];
    if (!r.style) {
        if (!create) return nullptr;
        const uint32_t id = newStyle();
        rowRecs_[size_t(row) - 1].style = id;
        ++rowStyleCount_;
        return &styles_[id];
    }
    return &styles_[r.style];
}

const SheetModel::Style* SheetModel::rowStyleC(int row) const {
    if (row < 1 || row > rows_) return nullptr;
    const RowRec& r = rowRecs_[size_t(row) - 1];
    return r.style ? &styles_[r.style] : nullptr;
}

const SheetModel::Style* SheetModel::headerStyleC(int col, int hrow) const {
    if (col < 0 || col > cols_ || hrow < 0 || hrow >= ColHeaderRows()) return nullptr;
    const uint32_t id = column(col).header[size_t(hrow)].style;
    return id ? &styles_[id] : nullptr;
}

// Heading styles come from the same pool but are in neither the cell nor the row count. Code that
// skips work when those counts are zero must therefore not rely on them for headings.
SheetModel::Style* SheetModel::headerCellStyle(int col, int hrow, bool create) {
    if (col < 0 || col > cols_ || hrow < 0 || hrow >= ColHeaderRows()) return nullptr;
    HeaderCell& h = column(col).header[size_t(hrow)];
    if (!h.style) {
        if (!create) return nullptr;
        const uint32_t id = newStyle();
        column(col).header[size_t(hrow)].style = id;
        return &styles_[id];
    }
    return &styles_[h.style];
}

namespace {
bool IsColourAttr(Attr a) { return a == Attr::BackColor || a == Attr::ForeColor; }
bool IsFontAttr(Attr a) {
    return a == Attr::FontBold || a == Attr::FontItalic || a == Attr::FontUnderline || a == Attr::FontStrikethru ||
           a == Attr::FontSize || a == Attr::FontName;
}
}  // namespace

// Finds the style that decides one attribute, from the most particular level to the most general:
// cell, row, column, sheet. A cell that only sets bold still takes its back colour from its row or
// column. Null means that no level sets the attribute, and the caller uses its default. Heading
// rows know only their cell and their heading row.
const SheetModel::Style* SheetModel::resolve(int col, int row, Attr a) const {
    const int h = headerIndex(row);
    if (h >= 0) {
        if (const Style* s = headerStyleC(col, h); s && s->has(a)) return s;
        const Style& hs = headerRows_[size_t(h)].style;
        return hs.has(a) ? &hs : nullptr;
    }
    if (row < 1 || row > rows_ || col < 0 || col > cols_) return nullptr;
    if (cellStyleCount_) {
        if (const Style* s = cellStyleC(col, row); s && s->has(a)) return s;
    }
    // The row headings take no colours from a row's style, so colouring a row leaves its heading
    // as it was.
    if (rowStyleCount_ && !(col == 0 && IsColourAttr(a))) {
        if (const Style* s = rowStyleC(row); s && s->has(a)) return s;
    }
    const Style& cs = column(col).style;
    if (cs.has(a)) return &cs;
    // Of the sheet's style the row headings take only the font; its colours, cell type or lock
    // stop here.
    if (col == 0 && !IsFontAttr(a)) return nullptr;
    return sheetStyle_->has(a) ? sheetStyle_.get() : nullptr;
}

namespace {

void Assign(SheetModel::Style& s, Attr a, const QVariant& v);

}  // namespace

// Sets an attribute for a cell, a row, a column or the sheet. A wider setting also takes the
// attribute away from the narrower levels it covers, so the latest call shows. The exception is a
// column, which clears only its cells: a row's setting still comes first. Formulas go to
// SetFormula, which keeps their count and index.
void SheetModel::SetAttr(int col, int row, Attr a, const QVariant& v) {
    if (a == Attr::Formula) {
        SetFormula(col, row, v.toString());
        return;
    }
    const int h = headerIndex(row);
    auto apply = [&](Style& s) { Assign(s, a, v); };
    auto clearIn = [&](Style* s) {
        if (s) s->unmark(a);
    };
    int wasChecked = -1;
    const bool typeChange = a == Attr::CellType;
    if (h >= 0) {
        if (col >= 0) {
            if (Style* s = headerCellStyle(col, h, true)) apply(*s);
            emit headerDataChanged(Qt::Horizontal, std::max(0, col - 1), std::max(0, col - 1));
        } else {
            apply(headerRows_[size_t(h)].style);
            // The cells of the heading row lose the attribute, because their own setting would
            // otherwise hide the row's new one.
            for (int c = 0; c <= cols_; ++c) clearIn(headerCellStyle(c, h, false));
            emit headerDataChanged(Qt::Horizontal, 0, std::max(0, cols_ - 1));
        }
        return;
    }
    if (col > cols_ || row > rows_ || col < -1 || row < -1) return;
    (void)wasChecked;
    if (col >= 0 && row >= 1) {
        if (Style* s = cellStyle(col, row, true)) apply(*s);
    } else if (col >= 0 && row == -1) {
        // The column's style is changed before its cells are cleared. With no styled cells the
        // walk through the records is saved.
        apply(column(col).style);
        Column& c = column(col);
        if (c.styledCells)
            for (Cell& cell : c.cells)
                if (cell.style) styles_[cell.style].unmark(a);
    } else if (col == -1 && row >= 1) {
        if (Style* s = rowStyle(row, true)) apply(*s);
        // The row's own cells lose the attribute; only columns with styled cells can hold one.
        if (cellStyleCount_)
            for (int c = 0; c <= cols_; ++c) {
                const Column& cc = column(c);
                if (cc.styledCells && size_t(row) <= cc.cells.size())
                    if (const uint32_t id = cc.cells[size_t(row) - 1].style) styles_[id].unmark(a);
            }
    } else if (col == -1 && row == -1) {
        apply(*sheetStyle_);
        // The loop starts at 1: the heading column keeps its own settings when the whole sheet is
        // set.
        for (int c = 1; c <= cols_; ++c) {
            column(c).style.unmark(a);
            Column& cc = column(c);
            if (cc.styledCells)
                for (Cell& cell : cc.cells)
                    if (cell.style) styles_[cell.style].unmark(a);
        }
        if (rowStyleCount_)
            for (RowRec& r : rowRecs_)
                if (r.style) styles_[r.style].unmark(a);
    }
    if (typeChange) invalidateMerges();
    if (!batch_ && rows_ > 0 && cols_ > 0) {
        // A missing row or column widens the signal to the whole range. Column 3 of a sheet with
        // 10 rows reports rows 0 to 9 of model column 2. The heading column is not part of the
        // model's cells and is reported as vertical header data.
        const int c1 = col < 1 ? 0 : col - 1, c2 = col < 1 ? cols_ - 1 : col - 1;
        const int r1 = row < 1 ? 0 : row - 1, r2 = row < 1 ? rows_ - 1 : row - 1;
        if (col != 0) emit dataChanged(index(r1, c1), index(r2, c2));
        if (col <= 0) emit headerDataChanged(Qt::Vertical, r1, r2);
    }
}

namespace {

// The bit is set even when the value equals the default, so a cell can switch off what its row or
// column switches on. The formula has no case here, as SetAttr has already sent it elsewhere.
void Assign(SheetModel::Style& s, Attr a, const QVariant& v) {
    s.mark(a);
    switch (a) {
    case Attr::Lock:
        s.lock = v.toBool();
        break;
    case Attr::BackColor:
        s.backColor = v.toInt();
        break;
    case Attr::ForeColor:
        s.foreColor = v.toInt();
        break;
    case Attr::FontBold:
        s.bold = v.toBool();
        break;
    case Attr::FontItalic:
        s.italic = v.toBool();
        break;
    case Attr::FontUnderline:
        s.underline = v.toBool();
        break;
    case Attr::FontStrikethru:
        s.strike = v.toBool();
        break;
    case Attr::FontSize:
        s.fontSize = v.toDouble();
        break;
    case Attr::FontName:
        s.fontName = v.toString();
        break;
    case Attr::CellType:
        s.cellType = v.toInt();
        break;
    case Attr::TypeNumberDecPlaces:
        // More than 15 decimals would go beyond what a double can show.
        s.decPlaces = std::clamp(v.toInt(), 0, 15);
        break;
    case Attr::TypeNumberShowSep:
        s.showSep = v.toBool();
        break;
    case Attr::TypeNumberMax:
        s.numMax = v.toDouble();
        break;
    case Attr::TypeNumberMin:
        s.numMin = v.toDouble();
        break;
    case Attr::TypeNegRed:
        s.negRed = v.toBool();
        break;
    case Attr::TypeHAlign:
        s.hAlign = v.toInt();
        break;
    case Attr::TypeVAlign:
        s.vAlign = v.toInt();
        break;
    case Attr::TypeButtonText:
        s.buttonText = v.toString();
        break;
    case Attr::TypeButtonTextColor:
        s.buttonTextColor = v.toInt();
        break;
    case Attr::TypeMaxEditLen:
        s.maxEditLen = v.toInt();
        break;
    case Attr::CellTag:
        s.tag = v.toString();
        break;
    case Attr::BorderRightColor:
        s.borderRight = v.toInt();
        break;
    default:
        break;
    }
}

// Reads the value whether or not its bit is set. The caller checks the bit first or wants the
// default.
QVariant Read(const SheetModel::Style& s, Attr a) {
    switch (a) {
    case Attr::Lock:
        return s.lock;
    case Attr::BackColor:
        return s.backColor;
    case Attr::ForeColor:
        return s.foreColor;
    case Attr::FontBold:
        return s.bold;
    case Attr::FontItalic:
        return s.italic;
    case Attr::FontUnderline:
        return s.underline;
    case Attr::FontStrikethru:
        return s.strike;
    case Attr::FontSize:
        return s.fontSize;
    case Attr::FontName:
        return s.fontName;
    case Attr::CellType:
        return s.cellType;
    case Attr::TypeNumberDecPlaces:
        return s.decPlaces;
    case Attr::TypeNumberShowSep:
        return s.showSep;
    case Attr::TypeNumberMax:
        return s.numMax;
    case Attr::TypeNumberMin:
        return s.numMin;
    case Attr::TypeNegRed:
        return s.negRed;
    case Attr::TypeHAlign:
        return s.hAlign;
    case Attr::TypeVAlign:
        return s.vAlign;
    case Attr::TypeButtonText:
        return s.buttonText;
    case Attr::TypeButtonTextColor:
        return s.buttonTextColor;
    case Attr::TypeMaxEditLen:
        return s.maxEditLen;
    case Attr::CellTag:
        return s.tag;
    case Attr::BorderRightColor:
        return s.borderRight;
    case Attr::Formula:
        return s.formula ? s.formula->Text() : QString();
    default:
        return {};
    }
}

QVariant Default(Attr a) {
    // A style nobody has changed supplies the defaults, so the starting values of Style are the
    // only place to alter most of them.
    static const SheetModel::Style d;
    switch (a) {
    case Attr::BackColor:
        return 0xFFFFFF;
    case Attr::FontSize:
        return 0.0;
    default:
        return Read(d, a);
    }
}

}  // namespace

// Takes an attribute away from the addressed level and the narrower ones below it, after which the
// wider levels show through again. It never makes a style only to clear it. A style left without
// attributes keeps its id until its cell or row goes.
void SheetModel::ClearAttr(int col, int row, Attr a) {
    const int h = headerIndex(row);
    if (h >= 0) {
        if (col >= 0) {
            if (Style* s = headerCellStyle(col, h, false)) s->unmark(a);
        } else {
            headerRows_[size_t(h)].style.unmark(a);
            for (int c = 0; c <= cols_; ++c)
                if (Style* s = headerCellStyle(c, h, false)) s->unmark(a);
        }
        emit headerDataChanged(Qt::Horizontal, 0, std::max(0, cols_ - 1));
        return;
    }
    if (col >= 0 && row >= 1) {
        if (Style* s = cellStyle(col, row, false)) s->unmark(a);
    } else if (col >= 0 && row == -1 && col <= cols_) {
        column(col).style.unmark(a);
        for (Cell& cell : column(col).cells)
            if (cell.style) styles_[cell.style].unmark(a);
    } else if (col == -1 && row >= 1) {
        if (Style* s = rowStyle(row, false)) s->unmark(a);
        for (int c = 0; c <= cols_; ++c)
            if (Style* s = cellStyle(c, row, false)) s->unmark(a);
    } else if (col == -1 && row == -1) {
        sheetStyle_->unmark(a);
        for (int c = 1; c <= cols_; ++c) {
            column(c).style.unmark(a);
            for (Cell& cell : column(c).cells)
                if (cell.style) styles_[cell.style].unmark(a);
        }
        for (RowRec& r : rowRecs_)
            if (r.style) styles_[r.style].unmark(a);
    }
    if (!batch_ && rows_ > 0 && cols_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, cols_ - 1));
}

// A cell is answered with what applies to it, through resolve. A row or column is answered with
// its own setting or else the sheet's; a row does not look at the columns it crosses.
QVariant SheetModel::GetAttr(int col, int row, Attr a) const {
    if (a == Attr::Formula) return FormulaText(col, row);
    const int h = headerIndex(row);
    if (h >= 0 && col < 0) {
        const Style& s = headerRows_[size_t(h)].style;
        return s.has(a) ? Read(s, a) : Default(a);
    }
    if (col == -1 && row == -1) return sheetStyle_->has(a) ? Read(*sheetStyle_, a) : Default(a);
    if (col >= 0 && row == -1) {
        if (col > cols_) return Default(a);
        const Style& s = column(col).style;
        if (s.has(a)) return Read(s, a);
        return sheetStyle_->has(a) && col > 0 ? Read(*sheetStyle_, a) : Default(a);
    }
    if (col == -1 && row >= 1) {
        if (const Style* s = rowStyleC(row); s && s->has(a)) return Read(*s, a);
        return sheetStyle_->has(a) ? Read(*sheetStyle_, a) : Default(a);
    }
    const Style* s = resolve(col, row, a);
    return s ? Read(*s, a) : Default(a);
}

bool SheetModel::HasCellTag(int col, int row, const QString& tag) const {
    if (col < 0 || col > cols_ || row < 1 || row > rows_) return GetAttr(col, row, Attr::CellTag).toString() == tag;
    const Style* s = resolve(col, row, Attr::CellTag);
    return s ? s->tag == tag : tag.isEmpty();
}

// ---------------------------------------------------------------------------------------------
// cell contents

QString SheetModel::cellText(const Column& col, const Cell& c) const {
    // The column must be the cell's own, since a long text is found through its pool. A failed
    // formula is empty in kind and gives no text.
    switch (c.kind) {
    case Cell::kNumber:
        return PlainNumber(c.num);
    case Cell::kText:
        return QString(reinterpret_cast<const QChar*>(col.pool.data() + c.s.off), qsizetype(c.s.len));
    case Cell::kInline:
        return QString(reinterpret_cast<const QChar*>(c.inl), c.inlLen);
    default:
        return QString();
    }
}

// Empties the value but leaves style and flags alone. Long text stays in the pool and is only
// counted as garbage, so a text must be released exactly once or the count goes wrong and
// compactPool reserves the wrong size.
void SheetModel::releaseText(Column& col, Cell& c) {
    if (c.kind == Cell::kText) col.garbage += c.s.len;
    c.kind = Cell::kEmpty;
    c.num = 0;
    c.inlLen = 0;
}

// Replaces a cell's text. The text passed in must not be a view of this cell or of this column's
// pool: releasing clears the characters kept in place, and compacting or growing moves the pool.
// The flags are up to the caller.
void SheetModel::storeText(Column& col, Cell& c, QStringView text) {
    releaseText(col, c);
    if (text.isEmpty()) return;
    // Four UTF-16 units fill the 8 bytes of the union, so short codes and numbers kept as text
    // need no pool.
    if (text.size() <= 4) {
        c.kind = Cell::kInline;
        c.inlLen = uint8_t(text.size());
        std::memcpy(c.inl, text.utf16(), size_t(text.size()) * 2);
        return;
    }
    // Compacting waits until more than 4096 units and more than half the pool are garbage: 5001 of
    // 10000 will do, 4000 of 5000 will not. Its cost is thus spread over many writes. The cell
    // being written has been released already and is passed over.
    if (col.garbage > 4096 && col.garbage * 2 > col.pool.size()) compactPool(col);
    const size_t off = col.pool.size();
    col.pool.insert(col.pool.end(), text.utf16(), text.utf16() + text.size());
    c.kind = Cell::kText;
    c.s.off = uint32_t(off);
    c.s.len = uint32_t(text.size());
}

// Copies the texts still in use into a new pool, in row order, and points each cell at its new
// place. Views of the old pool end here. The extra 64 units leave the write that caused this some
// room to append.
void SheetModel::compactPool(Column& col) {
    std::vector<char16_t> fresh;
    fresh.reserve(col.pool.size() - col.garbage + 64);
    for (Cell& c : col.cells) {
        if (c.kind != Cell::kText) continue;
        const uint32_t off = uint32_t(fresh.size());
        fresh.insert(fresh.end(), col.pool.begin() + c.s.off, col.pool.begin() + c.s.off + c.s.len);
        c.s.off = off;
    }
    col.pool.swap(fresh);
    col.garbage = 0;
}

bool SheetModel::IsEmpty(int col, int row) const {
    const Cell* c = cellAt(col, row);
    return !c || c->kind == Cell::kEmpty;
}

QString SheetModel::Text(int col, int row) const {
    const int h = headerIndex(row);
    if (h >= 0) {
        if (col < 0 || col > cols_) return QString();
        return column(col).header[size_t(h)].text;
    }
    const Cell* c = cellAt(col, row);
    if (!c) return QString();
    return cellText(column(col), *c);
}

// The number that formulas read. Text counts only if the whole of it is a number, so "12 pcs"
// gives 0, just as an empty cell, a failed formula or a place outside the sheet does.
double SheetModel::Number(int col, int row) const {
    const Cell* c = cellAt(col, row);
    if (!c) return 0;
    switch (c->kind) {
    case Cell::kNumber:
        return c->num;
    case Cell::kText: {
        const Column& cc = column(col);
        double v;
        if (ParseNumber(QStringView(cc.pool.data() + c->s.off, qsizetype(c->s.len)), &v)) return v;
        return 0;
    }
    case Cell::kInline: {
        double v;
        if (ParseNumber(QStringView(c->inl, c->inlLen), &v)) return v;
        return 0;
    }
    default:
        return 0;
    }
}

double SheetModel::Val(int col, int row) const {
    const Cell* c = cellAt(col, row);
    if (!c || c->kind == Cell::kEmpty) return 0;
    // A whole number reads back from its plain text unchanged; other numbers go through the text,
    // which keeps 15 significant digits.
    if (c->kind == Cell::kNumber && IsPlainWhole(c->num)) return c->num + 0.0;
    // A cell holding 0.1 + 0.2 arrives here as the text 0.3, without the stray last digits of the
    // double.
    return platform::Val(cellText(column(col), *c));
}

// Within a batch or a group nothing is said about the single cell: SetBatch or flushChanges
// announces it later. Column 0 is a header to the view and needs the other signal.
void SheetModel::emitCell(int col, int row) {
    if (batch_ || groupDepth_) return;
    if (col == 0) {
        emit headerDataChanged(Qt::Vertical, row - 1, row - 1);
        return;
    }
    const QModelIndex i = index(row - 1, col - 1);
    emit dataChanged(i, i);
}

// Stores one value; true when the cell's value changed.
bool SheetModel::writeCell(int col, int row, QStringView text, bool fromFormula) {
    (void)fromFormula;
    // An empty text leaves an empty cell as it is: nothing to look up (a list filling new rows
    // writes many of them).
    const Cell* old = cellAt(col, row);
    if (!old && text.isEmpty()) return false;
    // A cell that shows a formula's result takes no entry. The check is made before anything is
    // noted or changed, so a refused write leaves no trace in the change group.
    if (formulaCount_ && effectiveFormula(col, row)) return false;
    int type = kCellTypeEdit;
    if (const Style* s = resolve(col, row, Attr::CellType)) type = s->cellType;
    Column& cc = column(col);
    // A number cell keeps the number itself, so "1,200" is stored as 1200. Text that is no number,
    // or none at all, falls through and is stored as in any other cell.
    if (type == kCellTypeNumber) {
        double v;
        if (!text.isEmpty() && ParseNumber(text, &v)) {
            // The same number again is no change and sets off neither signal nor recalculation. A
            // value left by a formula is written even when it is equal, so that it loses its mark
            // and counts as data.
            if (old && old->kind == Cell::kNumber && old->num == v && !(old->flags & Cell::kFormulaResult)) return false;
            // The note reads the cell's present text, so it must come before the value is touched.
            // After cellFor the old pointer may no longer hold, since the column can have grown.
            noteChange(col, row);
            Cell* c = cellFor(col, row);
            releaseText(cc, *c);
            c->flags = 0;
            c->kind = Cell::kNumber;
            c->num = v;
            return true;
        }
    }
    bool wasChecked = false;
    // The state is read before the write, as the signal below goes out only when the box really
    // changes: "1" replaced by "2" leaves it checked.
    if (type == kCellTypeCheckBox) wasChecked = Number(col, row) != 0;
    // Both kinds of text are compared where they lie, without making a string for each write.
    if (old && !(old->flags & Cell::kFormulaResult)) {
        // unchanged text?
        if (text.isEmpty() && old->kind == Cell::kEmpty) return false;
        if (old->kind == Cell::kInline && text.size() == old->inlLen &&
            std::memcmp(old->inl, text.utf16(), size_t(text.size()) * 2) == 0)
            return false;
        if (old->kind == Cell::kText && text.size() == qsizetype(old->s.len) &&
            std::memcmp(cc.pool.data() + old->s.off, text.utf16(), size_t(text.size()) * 2) == 0)
            return false;
    }
    noteChange(col, row);
    Cell* c = cellFor(col, row);
    c->flags = 0;
    storeText(cc, *c, text);
    // This signal leaves at once, even in a batch or group, and before the formulas that read the
    // cell have followed.
    if (type == kCellTypeCheckBox) {
        const bool now = Number(col, row) != 0;
        if (now != wasChecked) emit CheckStateChanged(col, row, now);
    }
    return true;
}

void SheetModel::SetText(int col, int row, const QString& text) { SetText(col, row, QStringView(text)); }

void SheetModel::SetText(int col, int row, QStringView text) {
    const int h = headerIndex(row);
    if (h >= 0) {
        // Heading texts are plain strings outside the cell records. They take no part in formulas,
        // change groups or merged runs.
        auto setHeader = [&](int c) { column(c).header[size_t(h)].text = text.toString(); };
        if (col == -1) {
            for (int c = 0; c <= cols_; ++c) setHeader(c);
            emit headerDataChanged(Qt::Horizontal, 0, std::max(0, cols_ - 1));
        } else if (col >= 0 && col <= cols_) {
            setHeader(col);
            emit headerDataChanged(Qt::Horizontal, std::max(0, col - 1), std::max(0, col - 1));
        }
        return;
    }
    if (col < -1 || row < -1 || col > cols_ || row > rows_) return;
    if (col == -1 || row == -1) {
        // A missing column means columns 1 to the last, so filling a row leaves its heading alone.
        const int c1 = col == -1 ? 1 : col, c2 = col == -1 ? cols_ : col;
        const int r1 = row == -1 ? 1 : row, r2 = row == -1 ? rows_ : row;
        const bool was = batch_;
        // The fill borrows the batch flag to keep the single cells quiet and sends one signal for
        // the range afterwards. The flag's old value is put back, so a fill within a batch leaves
        // the batch on.
        batch_ = true;
        for (int c = c1; c <= c2; ++c)
            for (int r = r1; r <= r2; ++r) {
                // Clearing must not create records for cells that were never written.
                if (text.isEmpty() && !cellAt(c, r)) continue;
                if (writeCell(c, r, text, false) && formulaCount_) propagate(c, r);
            }
        batch_ = was;
        dataRowCnt_ = -1;
        invalidateMerges();
        if (!batch_ && !groupDepth_ && rows_ > 0 && cols_ > 0 && c2 >= c1 && r2 >= r1) {
            if (c1 >= 1) emit dataChanged(index(r1 - 1, c1 - 1), index(r2 - 1, c2 - 1));
        }
        return;
    }
    if (col < 0 || row < 1) return;
    // A refused or unchanged write ends here, so the caches stay and nobody is told.
    if (!writeCell(col, row, text, false)) return;
    cellWritten(col, row, text.isEmpty());
}

// Stores a whole number straight into a number cell, without turning it into text and back.
// Fractions, large numbers, headings, ranges and cells of other types take the way through
// SetText, where a fraction is cut to 15 significant digits.
void SheetModel::SetNumber(int col, int row, double v) {
    if (col < 1 || row < 1 || col > cols_ || row > rows_ || !IsPlainWhole(v)) {
        SetText(col, row, PlainNumber(v));
        return;
    }
    if (formulaCount_ && effectiveFormula(col, row)) return;
    const Style* ts = resolve(col, row, Attr::CellType);
    if (!ts || ts->cellType != kCellTypeNumber) {
        SetText(col, row, QString::number(qint64(v)));
        return;
    }
    // A number cell keeps the number itself: what writing its plain text would store.
    v += 0.0;  // no negative zero
    const Cell* old = cellAt(col, row);
    if (old && old->kind == Cell::kNumber && old->num == v && !(old->flags & Cell::kFormulaResult)) return;
    // From here the steps match those of writeCell for a number cell, and the two must stay alike:
    // note, release, clear the flags, store, then cellWritten.
    noteChange(col, row);
    Cell* c = cellFor(col, row);
    releaseText(column(col), *c);
    c->flags = 0;
    c->kind = Cell::kNumber;
    c->num = v;
    cellWritten(col, row, false);
}

// Follows up a single write in a fixed order: caches first, then the cell's signal, then the
// formulas. A handler of the signal can therefore already ask for the data row count and the
// merged runs, but still sees the old formula results.
void SheetModel::cellWritten(int col, int row, bool empty) {
    // With the last data row known to be 10, a value in row 12 makes it 12. Emptying a cell in row
    // 10 makes it unknown, as another column may or may not reach that far. Emptying one in row 4
    // changes nothing.
    if (dataRowCnt_ >= 0) {
        if (!empty) {
            if (row > dataRowCnt_ && col >= 1) dataRowCnt_ = row;
        } else if (row == dataRowCnt_) {
            dataRowCnt_ = -1;
        }
    }
    // The runs of all columns are dropped, because a restricted column's runs depend on those of
    // another column. Until some run has been asked for there is nothing to drop.
    if (!merges_->valid.empty() && col < int(merges_->valid.size())) invalidateMerges();
    emitCell(col, row);
    if (formulaCount_) propagate(col, row);
}

// The text a view shows, which can differ from the stored one. A button shows its caption, a check
// box nothing, a number cell its number through a mask. A formula's result in a cell of another
// type is shown as a plain number.
QString SheetModel::DisplayText(int col, int row) const {
    const int h = headerIndex(row);
    if (h >= 0) return Text(col, row);
    const Cell* c = cellAt(col, row);
    int type = kCellTypeEdit;
    const Style* ts = resolve(col, row, Attr::CellType);
    if (ts) type = ts->cellType;
    if (type == kCellTypeButton) {
        const Style* b = resolve(col, row, Attr::TypeButtonText);
        if (b && !b->buttonText.isEmpty()) return b->buttonText;
    }
    if (!c || c->kind == Cell::kEmpty) return QString();
    if (type == kCellTypeCheckBox) return QString();
    if (type == kCellTypeNumber || (c->flags & Cell::kFormulaResult)) {
        double v;
        bool isNum = c->kind == Cell::kNumber;
        if (isNum) {
            v = c->num;
        } else {
            // A number cell can still hold text, for instance when its type was set after its
            // content. Text that reads as a number is formatted like one, other text is shown as
            // it is.
            isNum = ParseNumber(cellText(column(col), *c), &v);
        }
        if (!isNum) return cellText(column(col), *c);
        if (type != kCellTypeNumber) return PlainNumber(v);
        const Style* d = resolve(col, row, Attr::TypeNumberDecPlaces);
        const Style* sp = resolve(col, row, Attr::TypeNumberShowSep);
        // Without a setting of its own the cell shows 2 decimals and no separators, that is the
        // mask "0.00".
        const int dec = d ? d->decPlaces : 2;
        const bool sep = sp ? sp->showSep : false;
        return platform::FormatMask(v, NumberMask(dec, sep));
    }
    return cellText(column(col), *c);
}

SheetModel::CellSource SheetModel::Source(int col, int row) const {
    CellSource s;
    const Cell* c = cellAt(col, row);
    if (!c) return s;
    s.cellStyle = c->style;
    s.rowStyle = rowRecs_[size_t(row) - 1].style;
    s.kind = c->kind;
    s.flags = c->flags;
    switch (c->kind) {
    case Cell::kNumber:
        s.num = c->num;
        break;
    case Cell::kText:
        // The view points into the column's pool and is good only until the column is next written
        // or moved. A caller that keeps the text longer has to copy it.
        s.text = QStringView(reinterpret_cast<const QChar*>(column(col).pool.data() + c->s.off), qsizetype(c->s.len));
        break;
    case Cell::kInline:
        s.text = QStringView(reinterpret_cast<const QChar*>(c->inl), c->inlLen);
        break;
    default:
        break;
    }
    return s;
}

CellLook SheetModel::Look(int col, int row) const {
    CellLook l;
    // The styles that decide the cell's attributes, found once for all of them, most particular
    // first; get(a) answers as resolve(col, row, a) does (a list's print reads every cell's look).
    const Style* chain[4] = {};
    const Style* rowSt = nullptr;  // the row's style: no colours for the row headings
    const Style* sheetSt = nullptr;
    int n = 0;
    if (const int h = headerIndex(row); h >= 0) {
        if (const Style* s = headerStyleC(col, h)) chain[n++] = s;
        chain[n++] = &headerRows_[size_t(h)].style;
    } else if (row >= 1 && row <= rows_ && col >= 0 && col <= cols_) {
        if (cellStyleCount_)
            if (const Style* s = cellStyleC(col, row)) chain[n++] = s;
        if (rowStyleCount_)
            if (const Style* s = rowStyleC(row)) chain[n++] = rowSt = s;
        chain[n++] = &column(col).style;
        chain[n++] = sheetSt = sheetStyle_.get();
    }
    // Walks the levels gathered above. The sheet comes last, so for the row headings ending there
    // is the same as finding nothing, while a row's colour is only skipped and the column may
    // still answer. A change to the rules in resolve has to be made here too.
    auto get = [&](Attr a) -> const Style* {
        for (int i = 0; i < n; ++i) {
            const Style* s = chain[i];
            if (s == sheetSt && col == 0 && !IsFontAttr(a)) return nullptr;
            if (s == rowSt && col == 0 && IsColourAttr(a)) continue;
            if (s->has(a)) return s;
        }
        return nullptr;
    };
    if (const Style* s = get(Attr::CellType)) l.cellType = s->cellType;
    if (const Style* s = get(Attr::Lock)) l.locked = s->lock;
    const bool header = headerIndex(row) >= 0 || col == 0;
    if (const Style* s = get(Attr::BackColor)) {
        l.hasBackColor = true;
        l.backColor = s->backColor;
    } else if (!header) {
        // Stripes are the last resort: any back colour set for the cell, row, column or sheet
        // comes before them. Row 3 takes the odd colours, row 4 the even ones.
        if (stripes_) {
            l.hasBackColor = true;
            l.backColor = row % 2 ? oddBack_ : evenBack_;
        }
    }
    if (const Style* s = get(Attr::ForeColor)) {
        l.foreColor = s->foreColor;
    } else if (!header && stripes_) {
        l.foreColor = row % 2 ? oddFore_ : evenFore_;
    }
    if (const Style* s = get(Attr::FontBold)) l.bold = s->bold;
    if (const Style* s = get(Attr::FontItalic)) l.italic = s->italic;
    if (const Style* s = get(Attr::FontUnderline)) l.underline = s->underline;
    if (const Style* s = get(Attr::FontStrikethru)) l.strike = s->strike;
    if (const Style* s = get(Attr::FontSize)) l.fontSize = s->fontSize;
    if (const Style* s = get(Attr::FontName)) l.fontName = s->fontName;
    // The alignment depends on the cell type until one is set, so a number cell stands to the
    // right here although the stored default of the attribute is left.
    l.hAlign = l.cellType == kCellTypeNumber ? kHAlignRight
               : (l.cellType == kCellTypeButton || l.cellType == kCellTypeCheckBox) ? kHAlignCenter
                                                                                      : kHAlignLeft;
    if (header) l.hAlign = kHAlignCenter;
    if (const Style* s = get(Attr::TypeHAlign)) l.hAlign = s->hAlign;
    if (const Style* s = get(Attr::TypeVAlign)) l.vAlign = s->vAlign;
    if (const Style* s = get(Attr::TypeButtonTextColor)) l.buttonTextColor = s->buttonTextColor;
    if (const Style* s = get(Attr::BorderRightColor)) l.borderRight = s->borderRight;
    l.display = DisplayText(col, row);
    if (l.cellType == kCellTypeCheckBox) l.checked = Number(col, row) != 0;
    if (l.cellType == kCellTypeNumber && !header) {
        // Red for negative numbers comes after the other colours and so replaces a fore colour
        // that was set. An empty cell is left out before its value is asked for.
        const Style* nr = get(Attr::TypeNegRed);
        const Cell* c = cellAt(col, row);
        if (nr && nr->negRed && c && c->kind != Cell::kEmpty && Number(col, row) < 0) l.foreColor = RGB(255, 0, 0);
    }
    return l;
}

// Only edit and number cells can be edited, and only when neither locked nor showing a formula's
// result. With no style at all a cell is an unlocked edit cell.
bool SheetModel::IsEditable(int col, int row) const {
    if (col < 1 || row < 1 || col > cols_ || row > rows_) return false;
    if (const Style* s = resolve(col, row, Attr::Lock); s && s->lock) return false;
    int type = kCellTypeEdit;
    if (const Style* s = resolve(col, row, Attr::CellType)) type = s->cellType;
    if (type != kCellTypeEdit && type != kCellTypeNumber) return false;
    if (formulaCount_ && effectiveFormula(col, row)) return false;
    return true;
}

// ---------------------------------------------------------------------------------------------
// rows and columns settings

double SheetModel::ColWidth(int col) const {
    if (col < 0 || col > cols_) return kDefaultColWidth;
    return column(col).width;
}

void SheetModel::SetColWidth(int col, double width) {
    width = std::max(0.0, width);
    // Setting the width of the whole sheet leaves the heading column as it is; that one changes
    // only when addressed as 0.
    if (col == -1) {
        for (int c = 1; c <= cols_; ++c) column(c).width = width;
    } else if (col >= 0 && col <= cols_) {
        column(col).width = width;
    } else {
        return;
    }
    emit ColWidthSet(col);
}

double SheetModel::RowHeight(int row) const {
    const int h = headerIndex(row);
    if (h >= 0) {
        const double v = headerRows_[size_t(h)].height;
        // A negative height stands for the default. Heading rows fall back to a fixed one, other
        // rows to the height set for the sheet, so changing the sheet's height does not move the
        // headings.
        return v < 0 ? kDefaultRowHeight : v;
    }
    if (row < 1 || row > rows_) return sheetRowHeight_;
    const float v = rowRecs_[size_t(row) - 1].height;
    return v < 0 ? sheetRowHeight_ : v;
}

void SheetModel::SetRowHeight(int row, double height) {
    height = std::max(0.0, height);
    const int h = headerIndex(row);
    if (h >= 0) {
        headerRows_[size_t(h)].height = height;
    } else if (row == -1) {
        sheetRowHeight_ = height;
        // The rows give up heights of their own, or they would not follow the new height of the
        // sheet.
        for (RowRec& r : rowRecs_) r.height = -1;
    } else if (row >= 1 && row <= rows_) {
        rowRecs_[size_t(row) - 1].height = float(height);
    } else {
        return;
    }
    emit LayoutSettingsChanged();
}

bool SheetModel::ColHidden(int col) const { return col >= 0 && col <= cols_ && column(col).hidden; }

void SheetModel::SetColHidden(int col, bool hidden) {
    if (col == -1) {
        for (int c = 1; c <= cols_; ++c) column(c).hidden = hidden;
    } else if (col >= 0 && col <= cols_) {
        if (column(col).hidden == hidden) return;
        column(col).hidden = hidden;
    } else {
        return;
    }
    emit LayoutSettingsChanged();
}

bool SheetModel::RowHidden(int row) const { return row >= 1 && row <= rows_ && rowRecs_[size_t(row) - 1].hidden; }

void SheetModel::SetRowHidden(int row, bool hidden) {
    // Counts a row only when its state really changes, so hiddenRows_ stays right when some of the
    // rows are already hidden.
    auto one = [&](RowRec& r) {
        if (r.hidden == hidden) return;
        r.hidden = hidden;
        hiddenRows_ += hidden ? 1 : -1;
    };
    if (row == -1) {
        for (RowRec& r : rowRecs_) one(r);
    } else if (row >= 1 && row <= rows_) {
        if (rowRecs_[size_t(row) - 1].hidden == hidden) return;
        one(rowRecs_[size_t(row) - 1]);
    } else {
        return;
    }
    // Merged runs pass over hidden rows, so hiding or showing one can join or part its neighbours.
    invalidateMerges();
    emit LayoutSettingsChanged();
}

int SheetModel::ColMerge(int col) const { return col >= 1 && col <= cols_ ? column(col).merge : kMergeNone; }

void SheetModel::SetColMerge(int col, int mode) {
    if (col == -1) {
        for (int c = 1; c <= cols_; ++c) column(c).merge = mode;
    } else if (col >= 1 && col <= cols_) {
        column(col).merge = mode;
    }
    // A restricted column looks to its left for another merging one, so a new mode here can change
    // the runs of columns further right.
    invalidateMerges();
    if (!batch_ && rows_ && cols_) emit dataChanged(index(0, 0), index(rows_ - 1, cols_ - 1));
}

QString SheetModel::ColId(int col) const { return col >= 0 && col <= cols_ ? column(col).id : QString(); }
void SheetModel::SetColId(int col, const QString& id) {
    if (col >= 0 && col <= cols_) column(col).id = id;
}
int SheetModel::GetColFromID(const QString& id) const {
    for (int c = 1; c <= cols_; ++c)
        if (column(c).id == id) return c;
    return -1;
}

void SheetModel::SetOddEvenRowColor(int oddBack, int oddFore, int evenBack, int evenFore) {
    oddBack_ = oddBack;
    oddFore_ = oddFore;
    evenBack_ = evenBack;
    evenFore_ = evenFore;
    stripes_ = true;
    if (!batch_ && rows_ && cols_) emit dataChanged(index(0, 0), index(rows_ - 1, cols_ - 1));
}

void SheetModel::GetOddEvenRowColor(int* oddBack, int* oddFore, int* evenBack, int* evenFore) const {
    if (oddBack) *oddBack = oddBack_;
    if (oddFore) *oddFore = oddFore_;
    if (evenBack) *evenBack = evenBack_;
    if (evenFore) *evenFore = evenFore_;
}

// ---------------------------------------------------------------------------------------------
// structure

void SheetModel::InsertRows(int row, int count) {
    if (row < 1 || row > rows_ || count < 1) return;
    flushChanges();
    // The sheet keeps its number of rows: what is pushed past the end is lost. Inserting 3 rows at
    // row 9 of 10 is cut to 2, which empties rows 9 and 10.
    count = std::min(count, rows_ - row + 1);
    emit layoutAboutToBeChanged();
    const size_t at = size_t(row) - 1;
    for (auto& cp : columns_) {
        Column& col = *cp;
        if (col.cells.size() <= at) continue;
        // rows pushed out at the end
        const size_t keep = size_t(rows_ - count);
        if (col.cells.size() > keep) {
            dropCellStyles(col, keep, col.cells.size());
            for (size_t i = keep; i < col.cells.size(); ++i) releaseText(col, col.cells[i]);
            col.cells.resize(keep);
        }
        if (col.cells.size() > at) col.cells.insert(col.cells.begin() + qsizetype(at), size_t(count), Cell());
    }
    // The row records follow the same pattern as the cells: release those at the end, cut them
    // off, and put blank ones in at the row.
    for (int i = rows_ - count; i < rows_; ++i) {
        RowRec& r = rowRecs_[size_t(i)];
        if (r.style) {
            freeStyle(r.style);
            --rowStyleCount_;
        }
        if (r.hidden) --hiddenRows_;
    }
    rowRecs_.resize(size_t(rows_ - count));
    rowRecs_.insert(rowRecs_.begin() + qsizetype(at), size_t(count), RowRec());
    // A span moves only when it starts at or below the new rows. One that starts above them keeps
    // its place and its size.
    for (Span& s : spans_)
        if (s.row >= row) s.row += count;
    spans_.erase(std::remove_if(spans_.begin(), spans_.end(), [this](const Span& s) { return s.row > rows_; }),
                 spans_.end());
    structureChanged();
    // To Qt this is a change of layout and not an insertion, because the number of rows is the
    // same before and after.
    emit layoutChanged();
    if (formulaCount_) recalcAll();
    emit LayoutSettingsChanged();
}

// Adds a row before each of the given old rows and makes the sheet longer, so that nothing is
// lost. The numbers refer to the sheet before the call, and a number given twice adds two rows.
// Rows 2, 2 and 4 in a sheet of 5 give 1, new, new, 2, 3, new, 4, 5. One past the last row
// appends.
void SheetModel::InsertRowsBefore(std::vector<int> rows) {
    std::sort(rows.begin(), rows.end());
    rows.erase(std::remove_if(rows.begin(), rows.end(), [this](int r) { return r < 1 || r > rows_ + 1; }),
               rows.end());
    if (rows.empty()) return;
    flushChanges();
    const int oldRows = rows_;
    const int k = int(rows.size());
    // The new rows first appear at the end, then the layout change moves them into place.
    beginInsertRows(QModelIndex(), rows_, rows_ + k - 1);
    rows_ += k;
    rowRecs_.resize(size_t(rows_));
    endInsertRows();
    emit layoutAboutToBeChanged();
    // Old row i (0-based) moves down by the number of inserts before or at it.
    for (auto& cp : columns_) {
        Column& col = *cp;
        const size_t n = col.cells.size();
        // A column whose records end above the first new row needs no change, because rows without
        // a record are empty anyway.
        if (n == 0 || size_t(rows.front() - 1) >= n) continue;
        // Counts the inserts that fall within the column's records, to reserve the right size.
        // Those further down add nothing to a column that ends before them.
        const size_t before = size_t(std::lower_bound(rows.begin(), rows.end(), int(n) + 1) - rows.begin());
        std::vector<Cell> fresh;
        fresh.reserve(n + before);
        size_t next = 0;
        for (size_t i = 0; i < n; ++i) {
            while (next < rows.size() && size_t(rows[next] - 1) == i) {
                fresh.emplace_back();
                ++next;
            }
            // The copy takes the style id and the pool range with it. As the old vector is dropped
            // right after, each id still has one owner and no counter changes.
            fresh.push_back(col.cells[i]);
        }
        col.cells.swap(fresh);
    }
    {
        std::vector<RowRec> fresh;
        fresh.reserve(size_t(rows_));
        size_t next = 0;
        for (int i = 0; i < oldRows; ++i) {
            while (next < rows.size() && rows[next] - 1 == i) {
                fresh.emplace_back();
                ++next;
            }
            fresh.push_back(rowRecs_[size_t(i)]);
        }
        while (fresh.size() < size_t(rows_)) fresh.emplace_back();
        rowRecs_.swap(fresh);
    }
    // A span in row 4 with rows added before 2 and 4 moves down by 2, to row 6: inserts at its own
    // row count as well.
    for (Span& s : spans_)
        if (s.row >= 1) s.row += int(std::upper_bound(rows.begin(), rows.end(), s.row) - rows.begin());
    structureChanged();
    emit layoutChanged();
    if (formulaCount_) recalcAll();
    emit LayoutSettingsChanged();
}

void SheetModel::SetAutoCalc(bool on) {
    if (on == autoCalc_) return;
    autoCalc_ = on;
    // What is pending is taken out first, since recalcAll clears the member. Switching off also
    // starts with an empty list.
    Pending pending = std::move(pending_);
    pending_ = {};
    if (!on || !formulaCount_) return;
    // What changed while it was off: the formulas set and rows added (their ranges), the cells
    // written, or, after moves of rows or columns or a fill of many cells, everything.
    if (pending.all) {
        recalcAll();
    } else if (!pending.ranges.empty() || !pending.cells.empty()) {
        recalcCells(pending.ranges, std::move(pending.cells));
    }
}

void SheetModel::DeleteRows(int row, int count) {
    if (row < 1 || row > rows_ || count < 1) return;
    flushChanges();
    // The sheet keeps its number of rows: those below move up and blank ones fill the end. A count
    // that reaches too far is cut at the last row.
    count = std::min(count, rows_ - row + 1);
    emit layoutAboutToBeChanged();
    const size_t at = size_t(row) - 1;
    for (auto& cp : columns_) {
        Column& col = *cp;
        if (col.cells.size() <= at) continue;
        // The column may end within the deleted rows, so only the records it really has are
        // released and erased. Cells beyond were empty already.
        const size_t end = std::min(col.cells.size(), at + size_t(count));
        dropCellStyles(col, at, end);
        for (size_t i = at; i < end; ++i) releaseText(col, col.cells[i]);
        col.cells.erase(col.cells.begin() + qsizetype(at), col.cells.begin() + qsizetype(end));
    }
    for (size_t i = at; i < at + size_t(count); ++i) {
        RowRec& r = rowRecs_[i];
        if (r.style) {
            freeStyle(r.style);
            --rowStyleCount_;
        }
        if (r.hidden) --hiddenRows_;
    }
    rowRecs_.erase(rowRecs_.begin() + qsizetype(at), rowRecs_.begin() + qsizetype(at) + count);
    // Blank row records are added at the end, so that there is again one for each row, which
    // lookups index without a further check.
    rowRecs_.resize(size_t(rows_));
    spans_.erase(std::remove_if(spans_.begin(), spans_.end(),
                                [&](const Span& s) { return s.row >= row && s.row < row + count; }),
                 spans_.end());
    // Spans that start in the deleted rows went above. Deleting 2 rows at row 3 then brings a span
    // from row 6 to row 4.
    for (Span& s : spans_)
        if (s.row >= row + count) s.row -= count;
    structureChanged();
    emit layoutChanged();
    if (formulaCount_) recalcAll();
    emit LayoutSettingsChanged();
}

void SheetModel::InsertCols(int col, int count) {
    if (col < 1 || col > cols_ || count < 1) return;
    count = std::min(count, cols_ - col + 1);
    flushChanges();
    emit layoutAboutToBeChanged();
    // The columns pushed out at the right are lost, and the number of columns stays. Their styles
    // and formulas are taken out of the pool and the counts first, because destroying a column
    // does not do that.
    for (int c = cols_ - count + 1; c <= cols_; ++c) {
        Column& cc = column(c);
        dropCellStyles(cc, 0, cc.cells.size());
        for (HeaderCell& h : cc.header)
            if (h.style) freeStyle(h.style);
        if (cc.style.formula) --formulaCount_;
    }
    columns_.resize(size_t(cols_ - count) + 1);
    for (int i = 0; i < count; ++i) {
        auto nc = std::make_unique<Column>();
        nc->header.resize(headerRows_.size());
        // Column 0 is in the vector, so a column's number is its position and needs no correction.
        // Only pointers move; the cells stay where they are.
        columns_.insert(columns_.begin() + col + i, std::move(nc));
    }
    for (Span& s : spans_)
        if (s.col >= col) s.col += count;
    spans_.erase(std::remove_if(spans_.begin(), spans_.end(), [this](const Span& s) { return s.col > cols_; }),
                 spans_.end());
    structureChanged();
    emit layoutChanged();
    emit headerDataChanged(Qt::Horizontal, 0, std::max(0, cols_ - 1));
    if (formulaCount_) recalcAll();
    emit LayoutSettingsChanged();
}

void SheetModel::DeleteCols(int col, int count) {
    if (col < 1 || col > cols_ || count < 1) return;
    count = std::min(count, cols_ - col + 1);
    flushChanges();
    emit layoutAboutToBeChanged();
    for (int c = col; c < col + count; ++c) {
        Column& cc = column(c);
        dropCellStyles(cc, 0, cc.cells.size());
        for (HeaderCell& h : cc.header)
            if (h.style) freeStyle(h.style);
        if (cc.style.formula) --formulaCount_;
    }
    columns_.erase(columns_.begin() + col, columns_.begin() + col + count);
    // Empty columns make up for the deleted ones at the right, so the sheet stays as wide as it
    // was.
    for (int i = 0; i < count; ++i) {
        auto nc = std::make_unique<Column>();
        nc->header.resize(headerRows_.size());
        columns_.push_back(std::move(nc));
    }
    spans_.erase(std::remove_if(spans_.begin(), spans_.end(),
                                [&](const Span& s) { return s.col >= col && s.col < col + count; }),
                 spans_.end());
    for (Span& s : spans_)
        if (s.col >= col + count) s.col -= count;
    structureChanged();
    emit layoutChanged();
    emit headerDataChanged(Qt::Horizontal, 0, std::max(0, cols_ - 1));
    if (formulaCount_) recalcAll();
    emit LayoutSettingsChanged();
}

// Moves columns onto others: the target columns are overwritten, and those left behind become
// empty. Moving 2 and 3 to 3 puts them in 3 and 4, drops the old 4 and leaves 2 blank. A target
// that would reach past the last column is refused as a whole.
void SheetModel::MoveColRange(int first, int last, int dest) {
    if (first > last) std::swap(first, last);
    if (first < 1 || last > cols_ || dest < 1) return;
    const int n = last - first + 1;
    if (dest + n - 1 > cols_ || dest == first) return;
    flushChanges();
    emit layoutAboutToBeChanged();
    // The columns are lifted out before any is put down. When source and target overlap, a direct
    // move would overwrite a column that is still to be moved.
    std::vector<std::unique_ptr<Column>> moving;
    for (int c = first; c <= last; ++c) {
        moving.push_back(std::move(columns_[size_t(c)]));
        auto nc = std::make_unique<Column>();
        nc->header.resize(headerRows_.size());
        columns_[size_t(c)] = std::move(nc);
    }
    for (int i = 0; i < n; ++i) {
        Column& old = column(dest + i);
        // Where the target lies in the source range, this is the blank column just put there and
        // has nothing to free.
        dropCellStyles(old, 0, old.cells.size());
        for (HeaderCell& h : old.header)
            if (h.style) freeStyle(h.style);
        if (old.style.formula) --formulaCount_;
        columns_[size_t(dest + i)] = std::move(moving[size_t(i)]);
    }
    for (Span& s : spans_)
        if (s.col >= first && s.col <= last) s.col += dest - first;
    structureChanged();
    emit layoutChanged();
    emit headerDataChanged(Qt::Horizontal, 0, std::max(0, cols_ - 1));
    if (formulaCount_) recalcAll();
    emit LayoutSettingsChanged();
}

void SheetModel::SortRows(int col, bool ascending, int first, int last) {
    if (last < 0 || last > rows_) last = rows_;
    if (first < 1) first = 1;
    if (col < 0 || col > cols_ || last - first < 1) return;
    flushChanges();
    const int n = last - first + 1;
    // The sort keys are worked out once per row, so the comparison neither looks up styles nor
    // builds texts.
    struct Key {
        int kind;  // 0 number, 1 text, 2 empty
        double num;
        QString text;
    };
    std::vector<Key> keys(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const int r = first + i;
        const Cell* c = cellAt(col, r);
        Key& k = keys[size_t(i)];
        if (!c || c->kind == Cell::kEmpty) {
            k.kind = 2;
        } else if (c->kind == Cell::kNumber) {
            k.kind = 0;
            k.num = c->num;
        } else {
            k.text = cellText(column(col), *c);
            double v;
            int type = kCellTypeEdit;
            if (const Style* s = resolve(col, r, Attr::CellType)) type = s->cellType;
            // Text that reads as a number sorts as one only in a number cell. In an edit cell "10"
            // comes before "9".
            if (type == kCellTypeNumber && ParseNumber(k.text, &v)) {
                k.kind = 0;
                k.num = v;
            } else {
                k.kind = 1;
            }
        }
    }
    std::vector<int> perm(static_cast<size_t>(n));
    std::iota(perm.begin(), perm.end(), 0);
    // Rows with equal keys keep their order, so sorting by one column and then by another leaves
    // the first order within equal rows.
    std::stable_sort(perm.begin(), perm.end(), [&](int a, int b) {
        const Key& x = keys[size_t(a)];
        const Key& y = keys[size_t(b)];
        // Empty cells come last in both directions, so this is decided before the direction
        // matters. Two empty cells count as equal, which a sort needs for a consistent order.
        if (x.kind == 2 || y.kind == 2) return x.kind != 2 && y.kind == 2;  // empty last
        // Numbers stand before texts when ascending and after them when descending.
        if (x.kind != y.kind) return ascending ? x.kind < y.kind : x.kind > y.kind;
        int cmp;
        if (x.kind == 0) {
            cmp = x.num < y.num ? -1 : (x.num > y.num ? 1 : 0);
        } else {
            cmp = x.text.compare(y.text);
        }
        return ascending ? cmp < 0 : cmp > 0;
    });
    emit layoutAboutToBeChanged();
    for (auto& cp : columns_) {
        Column& cc = *cp;
        if (cc.cells.size() < size_t(first)) continue;
        // The new order can ask for a row beyond the column's last record, so the records are
        // filled up to the end of the range first.
        if (cc.cells.size() < size_t(last)) cc.cells.resize(size_t(last));
        // The rows are gathered in a second vector, as writing them in place would overwrite rows
        // not yet read. The style ids travel with the records.
        std::vector<Cell> tmp(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) tmp[size_t(i)] = cc.cells[size_t(first - 1 + perm[size_t(i)])];
        std::copy(tmp.begin(), tmp.end(), cc.cells.begin() + (first - 1));
    }
    {
        // Height, hidden state and row style go with the row's cells.
        std::vector<RowRec> tmp(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) tmp[size_t(i)] = rowRecs_[size_t(first - 1 + perm[size_t(i)])];
        std::copy(tmp.begin(), tmp.end(), rowRecs_.begin() + (first - 1));
    }
    structureChanged();
    emit layoutChanged();
    if (formulaCount_) recalcAll();
    emit LayoutSettingsChanged();
}

// The last row with entered data; formula results do not count. Each column is read from its end
// and only down to the best row so far, so after one that ends at 8 the next is searched for rows
// past 8. The answer is kept until a write or a structural change makes it unknown.
int SheetModel::DataRowCnt() const {
    if (dataRowCnt_ >= 0) return dataRowCnt_;
    int best = 0;
    for (int c = 1; c <= cols_; ++c) {
        const Column& cc = column(c);
        for (size_t i = cc.cells.size(); i > size_t(best); --i) {
            const Cell& cell = cc.cells[i - 1];
            if (cell.kind != Cell::kEmpty && !(cell.flags & Cell::kFormulaResult)) {
                best = int(i);
                break;
            }
        }
    }
    dataRowCnt_ = best;
    return best;
}

int SheetModel::DataColCnt() const {
    for (int c = cols_; c >= 1; --c)
        for (const Cell& cell : column(c).cells)
            if (cell.kind != Cell::kEmpty && !(cell.flags & Cell::kFormulaResult)) return c;
    return 0;
}

// ---------------------------------------------------------------------------------------------
// formulas

FormulaPtr SheetModel::effectiveFormula(int col, int row, bool* own) const {
    // The result parameter is set before the first return, so a caller can read it whatever the
    // outcome.
    if (own) *own = false;
    if (!formulaCount_ || row < 1 || row > rows_ || col < 0 || col > cols_) return nullptr;
    if (const Style* s = cellStyleC(col, row); s && s->has(Attr::Formula)) {
        if (own) *own = true;
        return s->formula;
    }
    if (rowStyleCount_)
        if (const Style* s = rowStyleC(row); s && s->has(Attr::Formula)) return s->formula;
    const Style& cs = column(col).style;
    if (cs.has(Attr::Formula)) return cs.formula;
    return nullptr;
}

bool SheetModel::HasFormula(int col, int row) const { return effectiveFormula(col, row) != nullptr; }

// Tells whether the column holds nothing besides the formula of this one cell. A formula of the
// column or of any row, or another cell with a value, rules it out.
bool SheetModel::OnlyOwnFormulaInColumn(int col, int row) const {
    if (col < 0 || col > cols_ || row < 1 || row > rows_) return false;
    const Column& cc = column(col);
    if (cc.style.has(Attr::Formula)) return false;
    if (rowStyleCount_)
        for (int r = 1; r <= rows_; ++r)
            if (const Style* s = rowStyleC(r); s && s->has(Attr::Formula)) return false;
    for (size_t i = 0; i < cc.cells.size(); ++i) {
        const Cell& cell = cc.cells[i];
        const Style* s = cell.style ? &styles_[cell.style] : nullptr;
        if (int(i) + 1 == row) {
            if (!s || !s->formula) return false;
            continue;
        }
        // The flags are looked at as well, because a failed formula leaves a cell that is empty in
        // kind.
        if (cell.kind != Cell::kEmpty || cell.flags || (s && s->has(Attr::Formula))) return false;
    }
    return true;
}

QString SheetModel::FormulaText(int col, int row) const {
    if (row == -1 && col >= 0 && col <= cols_) {
        const Style& cs = column(col).style;
        return cs.formula ? cs.formula->Text() : QString();
    }
    if (col == -1 && row >= 1) {
        const Style* s = rowStyleC(row);
        return s && s->formula ? s->formula->Text() : QString();
    }
    const FormulaPtr f = effectiveFormula(col, row);
    return f ? f->Text() : QString();
}

// Sets or removes the formula of a cell, row or column, or removes all of them. A row's or
// column's new formula replaces the ones its cells had. Afterwards old results without a formula
// become plain values, the index is marked or patched, and the addressed cells are worked out.
void SheetModel::SetFormula(int col, int row, const QString& text) {
    if (col < -1 || row < -1 || col > cols_ || row > rows_ || headerIndex(row) >= 0) return;
    const FormulaPtr f = Formula::Parse(text, refStyle_);
    // The old formula leaves the count before the new one enters, so replacing one leaves the
    // count as it was. With explicitNone the bit stays set without a formula, which hides the
    // formulas of wider levels.
    auto setIn = [&](Style& s, bool explicitNone) {
        if (s.formula) --formulaCount_;
        if (f) {
            s.mark(Attr::Formula);
            s.formula = f;
            ++formulaCount_;
        } else if (explicitNone) {
            s.mark(Attr::Formula);
            s.formula.reset();
        } else {
            s.unmark(Attr::Formula);
        }
    };
    auto clearCell = [&](int c, int r) {
        if (Style* s = cellStyle(c, r, false); s && s->has(Attr::Formula)) {
            if (s->formula) --formulaCount_;
            s->unmark(Attr::Formula);
        }
    };
    // A cell's own formula replaced by one reading the same columns (a sum whose range grows with
    // the rows) leaves the order of evaluation as it was: the index only takes the new formula.
    bool indexKept = false;
    if (col >= 0 && row >= 1) {
        Style* s = cellStyle(col, row, true);
        // "" on a cell masks a formula of its row or column.
        const bool inherited = [&] {
            if (const Style* rs = rowStyleC(row); rs && rs->formula) return true;
            return bool(column(col).style.formula);
        }();
        const FormulaPtr before = s->formula;
        setIn(*s, inherited);
        // The shortcut needs a formula before and after and an index that is up to date. A cell's
        // first formula is not yet listed, so the index has to be rebuilt for it.
        if (before && f && !formulaIndexDirty_ && findex_ && SameColumns(*before, *f, col))
            for (auto& cf : findex_->cellFormulas)
                if (cf.col == col && cf.row == row) {
                    cf.f = f;
                    indexKept = true;
                    break;
                }
    } else if (col >= 0 && row == -1) {
        // Cells give up their own formulas so that the column's shows in them. A row's formula is
        // kept and still comes first where they cross.
        setIn(column(col).style, false);
        for (int r = 1; r <= rows_; ++r) clearCell(col, r);
    } else if (col == -1 && row >= 1) {
        // Removing a row's formula leaves the bit set, so the formulas of the columns do not fill
        // the row instead.
        setIn(*rowStyle(row, true), true);
        for (int c = 0; c <= cols_; ++c) clearCell(c, row);
    } else {
        if (f) return;  // no sheet-wide formula
        for (int c = 0; c <= cols_; ++c) {
            setIn(column(c).style, false);
            for (int r = 1; r <= rows_; ++r) clearCell(c, r);
        }
        for (RowRec& r : rowRecs_)
            if (r.style && styles_[r.style].has(Attr::Formula)) {
                if (styles_[r.style].formula) --formulaCount_;
                styles_[r.style].unmark(Attr::Formula);
            }
    }
    // Cells that no longer have a formula keep their last result as a plain value.
    const int c1 = col < 0 ? 0 : col, c2 = col < 0 ? cols_ : col;
    for (int c = c1; c <= c2; ++c) {
        Column& cc = column(c);
        // Only cells with a record can hold a former result, so the loop ends where the column's
        // records do.
        const int r1 = row < 1 ? 1 : row, r2 = row < 1 ? int(cc.cells.size()) : std::min(row, int(cc.cells.size()));
        for (int r = r1; r <= r2; ++r) {
            Cell& cell = cc.cells[size_t(r) - 1];
            if (!(cell.flags & Cell::kFormulaResult)) continue;
            // A cell that still has a formula, its own or an inherited one, keeps its marks and
            // gets its new value from the recalculation below.
            if (effectiveFormula(c, r)) continue;
            if (cell.flags & Cell::kFormulaError) cell.kind = Cell::kEmpty;
            cell.flags = 0;
        }
    }
    if (!indexKept) formulaIndexDirty_ = true;
    dataRowCnt_ = -1;
    // Only the addressed cells have another formula now; the rest of the sheet changes only
    // through what reads them. A removed formula leaves its last result, and shows no other
    // formula in its place, except a row's where a column's cells lost their own.
    const bool showsThrough = col >= 0 && row == -1 && rowStyleCount_ > 0;
    if (formulaCount_ && (f || showsThrough)) recalcRange(c1, c2, row < 1 ? 1 : row, row < 1 ? rows_ : row);
    if (!batch_ && rows_ && cols_) emit dataChanged(index(0, 0), index(rows_ - 1, cols_ - 1));
}

// Works out from the styles which columns each formula reads and in which order columns have to be
// evaluated. It is const because it only fills a cache, and runs when a recalculation finds the
// index outdated.
void SheetModel::rebuildFormulaIndex() const {
    if (!findex_) findex_ = std::make_unique<FormulaIndex>();
    FormulaIndex& fi = *findex_;
    fi.colDeps.assign(size_t(cols_) + 1, {});
    fi.cellFormulas.clear();
    fi.rowFormulaRows.clear();
    std::vector<std::vector<int>> reads(size_t(cols_) + 1);  // columns each column's formulas read
    // Notes the columns a formula reads for the column it stands in. Relative references are
    // worked out for that column, put in order and cut to the sheet, so a reference beyond the
    // edge is simply not noted.
    auto addReads = [&](int owner, const Formula& f, int ownRow) {
        for (const FormulaArea& a : f.Areas()) {
            int c1 = a.first.ColAt(owner), c2 = a.last.ColAt(owner);
            if (c1 > c2) std::swap(c1, c2);
            for (int c = std::max(0, c1); c <= std::min(cols_, c2); ++c) reads[size_t(owner)].push_back(c);
            (void)ownRow;
        }
    };
    for (int k = 0; k <= cols_; ++k) {
        const Column& cc = column(k);
        if (cc.style.formula) {
            addReads(k, *cc.style.formula, 0);
            for (const FormulaArea& a : cc.style.formula->Areas()) {
                int c1 = a.first.ColAt(k), c2 = a.last.ColAt(k);
                if (c1 > c2) std::swap(c1, c2);
                for (int c = std::max(0, c1); c <= std::min(cols_, c2); ++c) fi.colDeps[size_t(c)].push_back({k, a});
            }
        }
        if (cc.styledCells)
            for (size_t i = 0; i < cc.cells.size(); ++i) {
                const uint32_t sid = cc.cells[i].style;
                if (sid && styles_[sid].formula) {
                    // The entry shares the formula with the style. SetFormula replaces it in both
                    // places when it keeps the index.
                    fi.cellFormulas.push_back({k, int(i) + 1, styles_[sid].formula});
                    addReads(k, *styles_[sid].formula, int(i) + 1);
                }
            }
    }
    if (rowStyleCount_)
        for (int r = 1; r <= rows_; ++r) {
            const Style* s = rowStyleC(r);
            if (s && s->formula) {
                fi.rowFormulaRows.push_back(r);
                // A row's formula stands in each column, so each column becomes a reader of what
                // the formula refers to from there.
                for (int k = 0; k <= cols_; ++k) addReads(k, *s->formula, r);
            }
        }
    // Evaluation order of columns: those read first (Kahn's algorithm; cycles in index order).
    std::vector<int> indeg(size_t(cols_) + 1, 0);
    std::vector<std::vector<int>> users(size_t(cols_) + 1);
    for (int k = 0; k <= cols_; ++k) {
        auto& r = reads[size_t(k)];
        std::sort(r.begin(), r.end());
        r.erase(std::unique(r.begin(), r.end()), r.end());
        // A column that reads itself is left out, or its count would never reach zero and it would
        // look like part of a cycle.
        for (int c : r)
            if (c != k) {
                users[size_t(c)].push_back(k);
                ++indeg[size_t(k)];
            }
    }
    fi.order.clear();
    std::vector<char> done(size_t(cols_) + 1, 0);
    std::vector<int> queue;
    // Columns that read no other come first. If C reads A and B and D reads C, A and B start with
    // nothing to wait for, C follows when both are done, and D comes last.
    for (int k = 0; k <= cols_; ++k)
        if (!indeg[size_t(k)]) queue.push_back(k);
    for (size_t qi = 0; qi < queue.size(); ++qi) {
        const int k = queue[qi];
        fi.order.push_back(k);
        done[size_t(k)] = 1;
        for (int u : users[size_t(k)])
            if (--indeg[size_t(u)] == 0) queue.push_back(u);
    }
    fi.cyclic = false;
    // What is left reads in a circle or depends on such a circle. These columns go to the end in
    // their usual order, and cyclic asks for a second pass.
    for (int k = 0; k <= cols_; ++k)
        if (!done[size_t(k)]) {
            fi.order.push_back(k);
            fi.cyclic = true;
        }
    fi.rank.assign(size_t(cols_) + 1, 0);
    // The reverse of the order, so that spread can sort single cells by the place of their column.
    for (size_t i = 0; i < fi.order.size(); ++i) fi.rank[size_t(fi.order[i])] = int(i);
    // One formula on a row is enough for every column to hold a formula.
    std::vector<char> holds(size_t(cols_) + 1, fi.rowFormulaRows.empty() ? 0 : 1);
    for (int k = 0; k <= cols_; ++k)
        if (column(k).style.formula) holds[size_t(k)] = 1;
    for (const auto& cf : fi.cellFormulas) holds[size_t(cf.col)] = 1;
    fi.withFormula.clear();
    for (int k : fi.order)
        if (holds[size_t(k)]) fi.withFormula.push_back(k);
    // A cell formula read by formulas of its own column needs the second pass as well.
    for (const auto& cf : fi.cellFormulas)
        for (int c : reads[size_t(cf.col)])
            if (c == cf.col) fi.cyclic = true;
    formulaIndexDirty_ = false;
}

// Works out one cell and tells whether its value or error state changed. That answer drives the
// rest: only changed cells are announced and only they wake the formulas that read them. A cell
// without a formula is left as it is.
bool SheetModel::evalCell(int col, int row) {
    const FormulaPtr f = effectiveFormula(col, row);
    if (!f) return false;
    const FormulaValue v = f->Evaluate(col, row, [this](int c, int r) { return Number(c, r); });
    Cell* cell = cellFor(col, row);
    const uint8_t flags = uint8_t(Cell::kFormulaResult | (v.error ? Cell::kFormulaError : 0));
    if (v.error) {
        // An error that was there before is no change. A new one empties the cell, so formulas
        // that read it go on with 0.
        if (cell->kind == Cell::kEmpty && cell->flags == flags) return false;
        noteChange(col, row);
        releaseText(column(col), *cell);
        cell->flags = flags;
        return true;
    }
    if (cell->kind == Cell::kNumber && cell->flags == flags && cell->num == v.value) return false;
    // The note must come before the release, as it takes the text the cell had before the group.
    noteChange(col, row);
    releaseText(column(col), *cell);
    cell->kind = Cell::kNumber;
    cell->num = v.value + 0.0;
    cell->flags = flags;
    return true;
}

// Evaluates each formula of the sheet in the order of the index. A call made while a recalculation
// runs returns at once, and with automatic calculation off the wish is only recorded; it then
// covers any single cells noted before.
void SheetModel::recalcAll() {
    if (!formulaCount_ || recalculating_) return;
    if (!autoCalc_) {
        pending_ = {};
        pending_.all = true;
        return;
    }
    pending_ = {};
    recalculating_ = true;
    if (formulaIndexDirty_ || !findex_) rebuildFormulaIndex();
    const FormulaIndex& fi = *findex_;
    std::vector<std::pair<int, int>> changed;
    // Columns are evaluated after the columns they read; a second pass settles what that order
    // cannot (columns reading each other, a cell formula read by its own column).
    const int passes = fi.cyclic ? 2 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        bool any = false;
        for (int k : fi.order) {
            const Column& cc = column(k);
            if (cc.style.formula) {
                // Without styled cells in the column and without row styles nothing can override
                // the column's formula, so the lookup for each row is saved.
                const bool plain = !cc.styledCells && !rowStyleCount_;
                for (int r = 1; r <= rows_; ++r) {
                    if (!plain) {
                        bool own = false;
                        // A cell or row with another formula is left to the loops below, and a
                        // cell that hides the column's formula is left alone. The formulas are
                        // compared as objects, not by their text.
                        if (effectiveFormula(k, r, &own) != cc.style.formula) continue;
                    }
                    if (evalCell(k, r)) {
                        any = true;
                        changed.emplace_back(k, r);
                    }
                }
            }
            for (const auto& cf : fi.cellFormulas)
                if (cf.col == k && evalCell(cf.col, cf.row)) {
                    any = true;
                    changed.emplace_back(cf.col, cf.row);
                }
            for (int r : fi.rowFormulaRows) {
                const Style* rs = rowStyleC(r);
                if (!rs || effectiveFormula(k, r) != rs->formula) continue;
                if (evalCell(k, r)) {
                    any = true;
                    changed.emplace_back(k, r);
                }
            }
        }
        // A pass that changed nothing makes a further one useless.
        if (!any) break;
    }
    recalculating_ = false;
    dataRowCnt_ = -1;
    announce(std::move(changed));
}

// One change signal per column for the changed formula cells, and the formula-value signal for
// each of them (merged cells are worked out again). Nothing when none changed.
void SheetModel::announce(std::vector<std::pair<int, int>> changed) {
    if (changed.empty()) return;
    invalidateMerges();
    std::sort(changed.begin(), changed.end());
    // Two passes or several waves can list a cell more than once, and its listeners should hear of
    // it once.
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    if (groupDepth_) {
        for (const auto& [c, r] : changed) {
            // Inside a group nothing is signalled yet; the cell is only marked. evalCell noted it
            // in the group before changing it, so it is found there.
            if (ChangeGroup::Touched* t = group_->Find(c, r)) t->formula = true;
        }
        return;
    }
    if (!batch_) {
        // Changed rows 2 and 9 of a column are reported as rows 2 to 9: one signal that covers
        // some unchanged cells in place of many.
        size_t i = 0;
        while (i < changed.size()) {
            const int c = changed[i].first;
            int lo = changed[i].second, hi = lo;
            while (i < changed.size() && changed[i].first == c) {
                lo = std::min(lo, changed[i].second);
                hi = std::max(hi, changed[i].second);
                ++i;
            }
            if (c == 0) {
                emit headerDataChanged(Qt::Vertical, lo - 1, hi - 1);
            } else {
                emit dataChanged(index(lo - 1, c - 1), index(hi - 1, c - 1));
            }
        }
    }
    // Without a listener the walk over the cells is saved.
    if (isSignalConnected(QMetaMethod::fromSignal(&SheetModel::FormulaValueChanged)))
        for (const auto& [c, r] : changed) emit FormulaValueChanged(c, r);
}

// Lets the formulas follow one written cell. While a recalculation runs it does nothing, and with
// automatic calculation off the cell is put on the list for later.
void SheetModel::propagate(int col, int row) {
    if (!formulaCount_ || recalculating_) return;
    if (!autoCalc_) {
        const std::pair<int, int> cell{col, row};
        notePending(nullptr, &cell);
        return;
    }
    std::vector<std::pair<int, int>> changed;
    spread({{col, row}}, changed);
    announce(std::move(changed));
}

void SheetModel::recalcRange(int c1, int c2, int r1, int r2) {
    if (!formulaCount_ || recalculating_) return;
    // The range is cut to the sheet first, so the callers may pass whole rows or columns without
    // looking at the size.
    const Rect range{std::max(0, c1), std::min(cols_, c2), std::max(1, r1), std::min(rows_, r2)};
    if (range.c1 > range.c2 || range.r1 > range.r2) return;
    if (!autoCalc_) {
        notePending(&range, nullptr);
        return;
    }
    recalcCells({range}, {});
}

void SheetModel::notePending(const Rect* range, const std::pair<int, int>* cell) {
    if (pending_.all) return;
    // Beyond a few dozen entries (a fill of many rows) one full recalculation is cheaper.
    if (pending_.ranges.size() + pending_.cells.size() >= 64) {
        pending_.all = true;
        pending_.ranges.clear();
        pending_.cells.clear();
        return;
    }
    if (range) pending_.ranges.push_back(*range);
    if (cell) pending_.cells.push_back(*cell);
}

// Evaluates the formulas within the ranges, then whatever reads them or the written cells. The
// index has to be current before its cyclic flag is asked.
void SheetModel::recalcCells(const std::vector<Rect>& ranges, std::vector<std::pair<int, int>> written) {
    if (formulaIndexDirty_ || !findex_) rebuildFormulaIndex();
    // Columns that read each other settle only in the full two-pass recalculation.
    if (findex_->cyclic) {
        recalcAll();
        return;
    }
    std::vector<std::pair<int, int>> changed;
    recalculating_ = true;
    // The columns come in evaluation order, so a formula in the range finds the columns it reads
    // already worked out.
    for (int k : findex_->withFormula)
        for (const Rect& g : ranges) {
            if (k < g.c1 || k > std::min(g.c2, cols_)) continue;
            for (int r = g.r1; r <= std::min(g.r2, rows_); ++r)
                if (evalCell(k, r)) changed.emplace_back(k, r);
        }
    recalculating_ = false;
    // What reads the recalculated cells and the written ones follows them.
    written.erase(std::remove_if(written.begin(), written.end(),
                                 [this](const auto& w) { return w.first < 0 || w.first > cols_ || w.second < 1 || w.second > rows_; }),
                  written.end());
    // The cells changed just now start the spreading as the written ones do. They stay in changed
    // too, so that they are announced.
    written.insert(written.end(), changed.begin(), changed.end());
    if (written.empty()) return;
    spread(std::move(written), changed);
    dataRowCnt_ = -1;
    announce(std::move(changed));
}

// Carries a change on to the formulas that read it, and on from those, until no value changes.
// work holds the cells to start from; cells whose value changed are added to changed, which may
// already have entries.
void SheetModel::spread(std::vector<std::pair<int, int>> work, std::vector<std::pair<int, int>>& changed) {
    if (formulaIndexDirty_ || !findex_) rebuildFormulaIndex();
    FormulaIndex& fi = *findex_;
    // Cells that no column formula and no cell formula reads, on a sheet without row formulas,
    // change nothing else: most cells a list's fill writes, and the text cells of an order line
    // beside the few sums of its grid.
    const auto readByFormula = [&fi](const std::pair<int, int>& w) {
        const auto [c, r] = w;
        // For column formulas this asks only about the column, not the rows, so it may say yes too
        // often. That costs a wave without effect but never misses a reader.
        if (c >= 0 && size_t(c) < fi.colDeps.size() && !fi.colDeps[size_t(c)].empty()) return true;
        for (const auto& cf : fi.cellFormulas)
            for (const FormulaArea& a : cf.f->Areas())
                if (Contains(a.first.ColAt(cf.col), a.last.ColAt(cf.col), c) &&
                    Contains(a.first.RowAt(cf.row), a.last.RowAt(cf.row), r))
                    return true;
        return false;
    };
    if (fi.rowFormulaRows.empty() && std::none_of(work.begin(), work.end(), readByFormula)) return;
    recalculating_ = true;
    // Limits how many changed cells are followed, so formulas that keep changing each other cannot
    // run for ever. A sheet of 1000 rows allows 104000.
    size_t budget = size_t(rows_) * 4 + 100000;
    // Works in waves: the formula cells that read any cell of one wave are gathered first and each
    // is evaluated once, so a sum over a column that changed in many rows is worked out once, not
    // once for every changed row. The cells whose value changed make the next wave. A formula
    // evaluated before an input of the same wave settles in the wave that input starts.
    const std::vector<int>& rank = fi.rank;
    std::vector<char>& wholeColumn = fi.wholeColumn;
    std::vector<char>& cellDue = fi.cellDue;  // per wave: the cell formula is due already
    wholeColumn.assign(size_t(cols_) + 1, 0);
    cellDue.assign(fi.cellFormulas.size(), 0);
    std::vector<std::pair<int, int>> due;
    auto columnFormulaDue = [&](int k, int q) {
        if (q < 1 || q > rows_) return;
        // The column's formula counts only where neither the cell nor the row has its own or hides
        // it. Without such styles the lookup is not needed.
        if (cellStyleCount_ || rowStyleCount_)
            if (effectiveFormula(k, q) != column(k).style.formula) return;
        due.emplace_back(k, q);
    };
    while (!work.empty() && budget) {
        due.clear();
        std::fill(wholeColumn.begin(), wholeColumn.end(), 0);
        std::fill(cellDue.begin(), cellDue.end(), 0);
        for (const auto& [c, r] : work) {
            if (!budget) break;
            --budget;
            if (c < 0 || c > cols_) continue;
            for (const auto& [k, a] : fi.colDeps[size_t(c)]) {
                if (wholeColumn[size_t(k)]) continue;
                // With both rows fixed, each cell of the column reads the same area. A change
                // inside it makes the whole column due, a change outside none of it.
                if (a.first.rowAbs && a.last.rowAbs) {
                    if (Contains(a.first.row, a.last.row, r)) wholeColumn[size_t(k)] = 1;
                } else if (!a.first.rowAbs && !a.last.rowAbs) {
                    // Relative rows are offsets from the formula's own row, so the search runs
                    // backwards. A formula that reads from the row above to its own has offsets -1
                    // and 0; a change in row 5 then makes rows 5 and 6 due.
                    const int lo = r - std::max(a.first.row, a.last.row), hi = r - std::min(a.first.row, a.last.row);
                    for (int q = std::max(1, lo); q <= std::min(rows_, hi); ++q) columnFormulaDue(k, q);
                } else {
                    // With one end fixed and the other moving, the number of rows read differs
                    // from cell to cell. The column is worked out whole, which may be more than
                    // needed but leaves no reader out.
                    wholeColumn[size_t(k)] = 1;
                }
            }
            for (size_t i = 0; i < fi.cellFormulas.size(); ++i) {
                // A cell formula goes into a wave once, however many of the cells it reads have
                // changed.
                if (cellDue[i]) continue;
                const auto& cf = fi.cellFormulas[i];
                for (const FormulaArea& a : cf.f->Areas()) {
                    if (Contains(a.first.ColAt(cf.col), a.last.ColAt(cf.col), c) &&
                        Contains(a.first.RowAt(cf.row), a.last.RowAt(cf.row), r)) {
                        cellDue[i] = 1;
                        due.emplace_back(cf.col, cf.row);
                        break;
                    }
                }
            }
            for (int q : fi.rowFormulaRows) {
                const Style* rs = rowStyleC(q);
                if (!rs || !rs->formula) continue;
                for (int k = 0; k <= cols_; ++k) {
                    // Cells of the row with a formula of their own, or with the row's hidden, are
                    // passed over.
                    if (effectiveFormula(k, q) != rs->formula) continue;
                    for (const FormulaArea& a : rs->formula->Areas())
                        if (Contains(a.first.ColAt(k), a.last.ColAt(k), c) && Contains(a.first.RowAt(q), a.last.RowAt(q), r)) {
                            due.emplace_back(k, q);
                            break;
                        }
                }
            }
        }
        work.clear();
        // Whole columns are added after the search, so a column marked by many changed cells is
        // listed only once.
        for (int k = 0; k <= cols_; ++k)
            if (wholeColumn[size_t(k)])
                for (int q = 1; q <= rows_; ++q) columnFormulaDue(k, q);
        // By the rank of their columns, cells that others of the same wave read are worked out
        // first. The sort also brings duplicates together for the removal below.
        std::sort(due.begin(), due.end(), [&](const auto& x, const auto& y) {
            const int rx = rank[size_t(x.first)], ry = rank[size_t(y.first)];
            return rx != ry ? rx < ry : x < y;
        });
        due.erase(std::unique(due.begin(), due.end()), due.end());
        // Only cells with a new value feed the next wave, which is what ends the loop when the
        // sheet has settled.
        for (const auto& [k, q] : due)
            if (evalCell(k, q)) {
                work.emplace_back(k, q);
                changed.emplace_back(k, q);
            }
    }
    recalculating_ = false;
}

// ---------------------------------------------------------------------------------------------
// merges and spans

void SheetModel::invalidateMerges() const {
    // Only the marks are cleared. The runs are worked out again when a column is next asked for,
    // and the vectors keep their room.
    std::fill(merges_->valid.begin(), merges_->valid.end(), 0);
}

// Works out the merged runs of one column: neighbouring visible rows with the same text. Does
// nothing when they are still valid. A restricted column first has the merging column to its left
// worked out, as its runs may not cross the ends of those.
void SheetModel::computeMerges(int col) const {
    MergeCache& m = *merges_;
    // The size differs at the first use and after columns were added or removed. The cache then
    // starts anew for the whole sheet.
    if (m.valid.size() != size_t(cols_) + 1) {
        m.valid.assign(size_t(cols_) + 1, 0);
        m.first.assign(size_t(cols_) + 1, {});
        m.last.assign(size_t(cols_) + 1, {});
    }
    if (m.valid[size_t(col)]) return;
    const int mode = column(col).merge;
    auto& first = m.first[size_t(col)];
    auto& last = m.last[size_t(col)];
    first.clear();
    last.clear();
    m.valid[size_t(col)] = 1;
    if (mode == kMergeNone || rows_ == 0) return;
    int parent = 0;
    if (mode == kMergeRestricted) {
        // The nearest merging column to the left is the one that restricts. It always has a
        // smaller number, so the call for it cannot come back to this column.
        for (int c = col - 1; c >= 1; --c)
            if (column(c).merge != kMergeNone) {
                parent = c;
                break;
            }
        if (parent) computeMerges(parent);
    }
    first.resize(size_t(rows_));
    last.resize(size_t(rows_));
    const std::vector<int32_t>* pf = parent ? &m.first[size_t(parent)] : nullptr;
    int runStart = 0;  // first visible row of the current run
    QString runText;
    int prevVisible = 0;
    // A cell's text as Text gives it, read in place: a run's rows are compared without a copy of
    // each (only a number's text is made, in number).
    const Column& column_ = column(col);
    QString number;
    auto textOf = [&](int r) -> QStringView {
        const Cell* c = cellAt(col, r);
        if (!c) return {};
        switch (c->kind) {
        case Cell::kNumber:
            // The view returned points at this string and lasts only until the next number is
            // read, which is why the text of a run is kept as a copy.
            number = PlainNumber(c->num);
            return number;
        case Cell::kText:
            return QStringView(reinterpret_cast<const QChar*>(column_.pool.data() + c->s.off), qsizetype(c->s.len));
        case Cell::kInline:
            return QStringView(reinterpret_cast<const QChar*>(c->inl), c->inlLen);
        default:
            return {};
        }
    };
    auto close = [&](int endRow) {
        if (!runStart) return;
        // This writes over hidden rows inside the run as well; the loop at the end sets them back
        // to themselves.
        for (int r = runStart; r <= endRow; ++r) last[size_t(r) - 1] = endRow;
    };
    for (int r = 1; r <= rows_; ++r) {
        first[size_t(r) - 1] = r;
        last[size_t(r) - 1] = r;
        // A hidden row is passed over without ending the run, so equal rows on both sides of it
        // join.
        if (rowRecs_[size_t(r) - 1].hidden) continue;
        const QStringView t = textOf(r);
        // Empty cells never merge, not even with each other.
        bool joins = runStart && !t.isEmpty() && t == runText;
        // Both rows must lie in the same run of the restricting column. If that one has runs 1 to
        // 3 and 4 to 5, equal texts in rows 2 to 5 here become 2 to 3 and 4 to 5.
        if (joins && pf) joins = !pf->empty() && (*pf)[size_t(r) - 1] == (*pf)[size_t(prevVisible) - 1] &&
                                 (*pf)[size_t(r) - 1] != r;
        if (joins) {
            first[size_t(r) - 1] = runStart;
        } else {
            close(prevVisible);
            runStart = r;
            runText = t.toString();
        }
        prevVisible = r;
    }
    close(prevVisible);
    // Hidden rows inside a run keep themselves.
    for (int r = 1; r <= rows_; ++r)
        if (rowRecs_[size_t(r) - 1].hidden) {
            first[size_t(r) - 1] = r;
            last[size_t(r) - 1] = r;
        }
}

// Gives the first and last row of the run the cell belongs to. Outside the sheet, in a heading or
// in a column that does not merge, both are the row itself.
void SheetModel::MergeRun(int col, int row, int* first, int* last) const {
    *first = *last = row;
    if (col < 1 || col > cols_ || row < 1 || row > rows_ || column(col).merge == kMergeNone) return;
    computeMerges(col);
    const auto& f = merges_->first[size_t(col)];
    if (f.empty()) return;
    *first = f[size_t(row) - 1];
    *last = merges_->last[size_t(col)][size_t(row) - 1];
}

void SheetModel::AddCellSpan(int col, int row, int numCols, int numRows) {
    if (numCols < 1 || numRows < 1) return;
    // A cell starts at most one span, so setting another there replaces it.
    RemoveCellSpan(col, row);
    spans_.push_back({col, row, numCols, numRows});
    if (headerIndex(row) >= 0) {
        emit headerDataChanged(Qt::Horizontal, 0, std::max(0, cols_ - 1));
    } else if (!batch_ && rows_ && cols_) {
        emit dataChanged(index(0, 0), index(rows_ - 1, cols_ - 1));
    }
}

void SheetModel::RemoveCellSpan(int col, int row) {
    spans_.erase(std::remove_if(spans_.begin(), spans_.end(),
                                [&](const Span& s) { return s.col == col && s.row == row; }),
                 spans_.end());
}

bool SheetModel::SpanAt(int col, int row, int* anchorCol, int* anchorRow, int* numCols, int* numRows) const {
    const int h = headerIndex(row);
    for (const Span& s : spans_) {
        // Headings are compared by their heading row, so a span set at row 0 is found under
        // kHeaderRow too. A span in the headings never covers a data row, nor the other way round.
        const int sh = headerIndex(s.row);
        bool in;
        if (h >= 0) {
            in = sh >= 0 && h >= sh && h < sh + s.rows && col >= s.col && col < s.col + s.cols;
        } else {
            in = sh < 0 && row >= s.row && row < s.row + s.rows && col >= s.col && col < s.col + s.cols;
        }
        if (in) {
            *anchorCol = s.col;
            *anchorRow = s.row;
            *numCols = s.cols;
            *numRows = s.rows;
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// search

namespace {
// With bit 2 of the flags the text may stand anywhere in the cell, otherwise it has to be the
// whole content. Case does not matter in either.
bool Matches(const QString& cell, const QString& text, int flags) {
    if (flags & 2) return cell.contains(text, Qt::CaseInsensitive);
    return cell.compare(text, Qt::CaseInsensitive) == 0;
}
}  // namespace

// The search starts after startCol, so passing the last hit finds the next one, and 0 starts at
// the first column. A negative end means the last column; -1 tells that nothing was found.
int SheetModel::SearchRow(int row, int startCol, int endCol, const QString& text, int flags) const {
    if (endCol < 0 || endCol > cols_) endCol = cols_;
    for (int c = std::max(1, startCol + 1); c <= endCol; ++c)
        if (Matches(Text(c, row), text, flags)) return c;
    return -1;
}

int SheetModel::SearchCol(int col, int startRow, int endRow, const QString& text, int flags) const {
    if (endRow < 0 || endRow > rows_) endRow = rows_;
    for (int r = std::max(1, startRow + 1); r <= endRow; ++r)
        if (Matches(Text(col, r), text, flags)) return r;
    return -1;
}

// Groups can be nested: only the outermost begins and ends one. The object is kept afterwards so
// that the next group need not make it again.
void SheetModel::BeginChangeGroup() {
    if (groupDepth_++ == 0 && !group_) group_ = std::make_unique<ChangeGroup>();
}

void SheetModel::EndChangeGroup() {
    // An end without a beginning is ignored, or the depth would fall below zero and silence later
    // signals.
    if (groupDepth_ == 0) return;
    if (--groupDepth_ == 0) flushChanges();
}

// Remembers a cell's text at its first change within the group. Later changes leave that text
// alone, so the end of the group compares with the state before all of them. It must be called
// before the cell is touched.
void SheetModel::noteChange(int col, int row) {
    if (!groupDepth_) return;
    if (group_->Find(col, row)) return;
    group_->Add(col, row, Text(col, row));
}

// Announces what the group has gathered and empties it. Structural changes call it within an open
// group as well, and the group then goes on from there.
void SheetModel::flushChanges() {
    if (!group_ || group_->cells.empty()) return;
    // The cells are taken out before any signal, so a handler that opens a group of its own starts
    // with an empty list.
    std::vector<ChangeGroup::Touched> cells = std::move(group_->cells);
    group_->cells.clear();
    group_->at.clear();
    // Announced outside the group: a handler may write again.
    const int depth = groupDepth_;
    groupDepth_ = 0;
    // A handler may have made the sheet smaller meanwhile, so each cell is checked before it is
    // used.
    const auto inSheet = [this](const ChangeGroup::Touched& t) {
        return t.col >= 0 && t.col <= cols_ && t.row >= 1 && t.row <= rows_;
    };
    if (!batch_) {
        // One signal per row: its touched cells from the first to the last column.
        std::sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) {
            return a.row != b.row ? a.row < b.row : a.col < b.col;
        });
        size_t i = 0;
        while (i < cells.size()) {
            const int r = cells[i].row;
            int lo = -1, hi = -1;
            for (; i < cells.size() && cells[i].row == r; ++i) {
                if (!inSheet(cells[i])) continue;
                if (cells[i].col == 0) {
                    emit headerDataChanged(Qt::Vertical, r - 1, r - 1);
                    continue;
                }
                // The cells are sorted by column within the row, so the first and last found give
                // the range: columns 2 and 5 are reported as 2 to 5. Row headings were signalled
                // on their own.
                if (lo < 0) lo = cells[i].col;
                hi = cells[i].col;
            }
            if (lo > 0) emit dataChanged(index(r - 1, lo - 1), index(r - 1, hi - 1));
        }
    }
    if (isSignalConnected(QMetaMethod::fromSignal(&SheetModel::FormulaValueChanged))) {
        std::sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) {
            return a.col != b.col ? a.col < b.col : a.row < b.row;
        });
        for (const auto& t : cells)
            if (t.formula && inSheet(t) && Text(t.col, t.row) != t.before) emit FormulaValueChanged(t.col, t.row);
    }
    // An open group goes on at the depth it had.
    groupDepth_ = depth;
    // The list's room is kept for the next group (a handler's own group has been announced).
    cells.clear();
    if (group_->cells.empty()) group_->cells.swap(cells);
}

// Silences the change signals while many settings are made. Switching off reports the whole sheet,
// its headings and its layout, as no record was kept of what changed. Batches are not counted: the
// first switching off ends them.
void SheetModel::SetBatch(bool on) {
    if (on == batch_) return;
    batch_ = on;
    if (!on) {
        invalidateMerges();
        if (rows_ && cols_) emit dataChanged(index(0, 0), index(rows_ - 1, cols_ - 1));
        emit headerDataChanged(Qt::Vertical, 0, std::max(0, rows_ - 1));
        emit headerDataChanged(Qt::Horizontal, 0, std::max(0, cols_ - 1));
        emit LayoutSettingsChanged();
    }
}

// ---------------------------------------------------------------------------------------------
// QAbstractTableModel

int SheetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }
// The cells of a table have no children, so a valid parent has no columns.
int SheetModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : cols_; }

QVariant SheetModel::data(const QModelIndex& idx, int role) const {
    if (!idx.isValid()) return {};
    // Qt counts from 0 and without the headings, the sheet from 1; the headings reach the view
    // through headerData.
    const int col = idx.column() + 1, row = idx.row() + 1;
    switch (role) {
    case Qt::DisplayRole:
        return DisplayText(col, row);
    case Qt::EditRole:
        // An editor starts from the stored text, not the shown one, so it gets 1234.5 where the
        // cell shows fewer or more decimals.
        return Text(col, row);
    case Qt::BackgroundRole: {
        const CellLook l = Look(col, row);
        // Without a colour the view gets no value and paints its own background.
        return l.hasBackColor ? QVariant(ToQColor(l.backColor)) : QVariant();
    }
    case Qt::ForegroundRole:
        return ToQColor(Look(col, row).foreColor);
    default:
        return {};
    }
}

bool SheetModel::setData(const QModelIndex& idx, const QVariant& value, int role) {
    if (!idx.isValid() || role != Qt::EditRole) return false;
    SetText(idx.column() + 1, idx.row() + 1, value.toString());
    return true;
}

QVariant SheetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) {
        const QString t = Text(section + 1, 0);
        // Headings without a text show the column's letters or the row's number.
        return t.isEmpty() ? ColumnLetters(section + 1) : t;
    }
    const QString t = Text(0, section + 1);
    return t.isEmpty() ? QString::number(section + 1) : t;
}

Qt::ItemFlags SheetModel::flags(const QModelIndex& idx) const {
    if (!idx.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (IsEditable(idx.column() + 1, idx.row() + 1)) f |= Qt::ItemIsEditable;
    return f;
}

}  // namespace grid

namespace grid {
int SheetModel::CustomRowHeightCount() const {
    int n = 0;
    // Counts the rows whose height is set for themselves, a height of 0 included. Heading rows are
    // kept elsewhere and do not count.
    for (const RowRec& r : rowRecs_)
        if (r.height >= 0) ++n;
    return n;
}
int SheetModel::ColHeaderRows() const { return int(headerRows_.size()); }
}  // namespace grid
