#pragma once
// The data of one spreadsheet grid: cells, their attributes, formulas, row and column settings
// and the heading cells. The grid view (SpreadGrid) shows it; code and tests can drive it without
// a screen.
//
// Addressing follows the grid's verbs: columns and rows count from 1; column 0 is the row-header
// column and row 0 the (first) heading row; further heading rows are kHeaderRow + n; -1 stands
// for every column or every row. An attribute set on a column (row -1) holds for every row of it,
// also for rows added later; one set on a row (column -1) holds for every column of that row; one
// set on the sheet (-1, -1) for every data cell. A cell's own setting wins over its row's, the
// row's over the column's and the column's over the sheet's; setting an attribute on a wider
// range drops the narrower settings of that attribute inside it.
//
// Storage is per column: one 16-byte record per cell, texts in one character pool per column,
// numbers of number cells as doubles; attributes other than the column's, the row's and the
// sheet's are kept only for cells that have them.
//
// Row count and column count are fixed by MaxRows/MaxCols: InsertRows pushes the last rows out,
// DeleteRows leaves empty rows at the end (callers grow MaxRows first). Row tags (the tag of the
// row-header cell), row attributes, heights and hidden states travel with their rows through
// inserts, deletes and sorts.
//
// Formulas (R1C1 by default) are recalculated synchronously with every write: a formula cell
// always shows the result of its formula, and writing a value into it changes nothing until its
// formula is removed (which keeps the last result as a plain value).
#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <memory>
#include <vector>

#include "grid/Formula.h"

namespace grid {

// Heading rows beyond the first are addressed as kHeaderRow + n (n = 0 is the same as row 0).
constexpr int kHeaderRow = -1000;

// Cell types, numbered as the grid's callers pass them.
enum CellTypeCode : int {
    kCellTypeEdit = 1,
    kCellTypeStaticText = 5,
    kCellTypeButton = 7,
    kCellTypeCheckBox = 10,
    kCellTypeNumber = 13,
};
// Merging of equal neighbouring cells of a column.
enum MergeMode : int { kMergeNone = 0, kMergeAlways = 1, kMergeRestricted = 2 };
// Alignment values of TypeHAlign and TypeVAlign.
enum HAlign : int { kHAlignLeft = 0, kHAlignRight = 1, kHAlignCenter = 2 };
enum VAlign : int { kVAlignTop = 0, kVAlignBottom = 1, kVAlignCenter = 2 };

// Cell attributes that can be set on a cell, a row, a column or the sheet.
enum class Attr : int {
    Lock,
    BackColor,
    ForeColor,
    FontBold,
    FontItalic,
    FontUnderline,
    FontStrikethru,
    FontSize,
    FontName,
    CellType,
    TypeNumberDecPlaces,
    TypeNumberShowSep,
    TypeNumberMax,
    TypeNumberMin,
    TypeNegRed,
    TypeHAlign,
    TypeVAlign,
    TypeButtonText,
    TypeButtonTextColor,
    TypeMaxEditLen,
    CellTag,
    Formula,
    BorderRightColor,  // colour of a line down the cell's right edge; -1 none
    Count
};

// Colours are the program's colour numbers: red + 256 * green + 65536 * blue.
inline int RGB(int r, int g, int b) { return r + 256 * g + 65536 * b; }
inline QColor ToQColor(int colour) { return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF); }

// The plain text of a number: no group separators, no exponent, up to 15 significant digits
// ("1234.5", "-3", "0.125").
QString PlainNumber(double v);
// The whole text as a number: blanks around it allowed, group separators "," between digits
// allowed; false for anything else.
bool ParseNumber(QStringView text, double* out);

// Everything about one cell that drawing it needs.
struct CellLook {
    QString display;  // formatted text (number format, button caption)
    int cellType = kCellTypeEdit;
    bool locked = false;
    bool hasBackColor = false;
    int backColor = 0xFFFFFF;
    int foreColor = 0;
    bool bold = false, italic = false, underline = false, strike = false;
    double fontSize = 0;  // 0: the grid's font size
    QString fontName;     // empty: the grid's font
    int hAlign = kHAlignLeft;
    int vAlign = kVAlignCenter;
    bool checked = false;
    int buttonTextColor = 0;
    int borderRight = -1;  // colour of the line down the right edge, -1 none
};

class SheetModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit SheetModel(QObject* parent = nullptr);
    ~SheetModel() override;

    // ---- size ----
    int MaxRows() const { return rows_; }
    void SetMaxRows(int n);
    int MaxCols() const { return cols_; }
    void SetMaxCols(int n);
    int ColHeaderRows() const;
    void SetColHeaderRows(int n);
    // The last row holding a value (formula results and attributes do not count); 0 when none.
    int DataRowCnt() const;
    // The last column holding a value in any row.
    int DataColCnt() const;

    // ---- structure (fixed counts) ----
    void InsertRows(int row, int count);
    void DeleteRows(int row, int count);
    void InsertCols(int col, int count);
    void DeleteCols(int col, int count);
    // Moves columns first..last onto the columns starting at dest, with their cells, attributes,
    // widths, hidden states, merge modes, ids and headings; the source columns are left empty.
    void MoveColRange(int first, int last, int dest);
    // Sorts the rows first..last by the values of column col (numbers before texts, empty cells
    // last); rows move with everything they carry. Stable.
    void SortRows(int col, bool ascending, int first = 1, int last = -1);

    // ---- contents ----
    // Sets the value of a cell, a heading cell (row 0 or kHeaderRow + n) or a row-header cell
    // (column 0); -1 fills every column or row of the range. A number cell keeps a number that the
    // text holds as a number; a formula cell ignores the write.
    void SetText(int col, int row, const QString& text);
    // The same for a text held elsewhere (copied in, not shared).
    void SetText(int col, int row, QStringView text);
    // The text as code reads it: a number cell's plain number, a formula's result, "" for empty.
    QString Text(int col, int row) const;
    // The number an operand reads: numbers, numeric texts, 0 otherwise.
    double Number(int col, int row) const;
    // What Val reads from the cell's text (the leading number, 0 for none), without making the
    // text of a number cell holding a whole number.
    double Val(int col, int row) const;
    // Writes a number as SetText writes its plain text, without making the text where the cell
    // keeps the number itself.
    void SetNumber(int col, int row, double v);
    bool IsEmpty(int col, int row) const;
    // The text the grid shows (number format, button caption).
    QString DisplayText(int col, int row) const;

    // ---- attributes (col/row as above, -1 for all) ----
    void SetAttr(int col, int row, Attr a, const QVariant& v);
    // Removes the attribute from the addressed range (and the narrower settings inside it).
    void ClearAttr(int col, int row, Attr a);
    // The attribute in force for one cell (a -1 reads the column's, row's or sheet's own).
    QVariant GetAttr(int col, int row, Attr a) const;
    CellLook Look(int col, int row) const;
    // What a body cell's shown text and font are made of besides its column's settings: the
    // cell's own style and its row's, its kind of value and the value. Two cells of one column
    // with equal sources look alike (the stripes' colours aside); the text is a view into the
    // sheet, valid until the next write. Header rows and cells outside the sheet have none.
    struct CellSource {
        uint32_t cellStyle = 0, rowStyle = 0;
        uint8_t kind = 0, flags = 0;
        double num = 0;      // a number's value
        QStringView text;    // a text's characters
        bool IsNumber() const { return kind == 1; }
        bool operator==(const CellSource& o) const {
            return cellStyle == o.cellStyle && rowStyle == o.rowStyle && kind == o.kind && flags == o.flags &&
                   (kind == 1 ? num == o.num : text == o.text);
        }
    };
    CellSource Source(int col, int row) const;
    // Whether the cell's tag in force is tag (GetAttr of CellTag, without the copies).
    bool HasCellTag(int col, int row, const QString& tag) const;

    // Formulas: "" removes the formula of the range (a cell with "" of its own shows no formula
    // of its row or column).
    void SetFormula(int col, int row, const QString& formula);
    QString FormulaText(int col, int row) const;
    bool HasFormula(int col, int row) const;
    // Whether the cell's own formula is all its column holds: no formula of the column or of a
    // row, no other cell with a formula setting or a value of its own.
    bool OnlyOwnFormulaInColumn(int col, int row) const;
    int RefStyle() const { return refStyle_; }
    void SetRefStyle(int style) { refStyle_ = style; }

    // ---- rows and columns ----
    double ColWidth(int col) const;
    void SetColWidth(int col, double width);  // -1: every column
    double RowHeight(int row) const;          // row 0 / kHeaderRow + n: heading rows
    void SetRowHeight(int row, double height);  // -1: every data row
    bool ColHidden(int col) const;
    void SetColHidden(int col, bool hidden);
    bool RowHidden(int row) const;
    void SetRowHidden(int row, bool hidden);
    int HiddenRowCount() const { return hiddenRows_; }
    // The height of rows without one of their own (SetRowHeight(-1, h) sets it for every row).
    double DefaultRowHeight() const { return sheetRowHeight_; }
    // Rows carrying a height of their own.
    int CustomRowHeightCount() const;
    // The entries of the style pool (the settings of single cells, rows and heading cells), free
    // ones included: what emptying the rows has to look through.
    size_t StylePoolSize() const;
    int ColMerge(int col) const;
    void SetColMerge(int col, int mode);
    QString ColId(int col) const;
    void SetColId(int col, const QString& id);
    int GetColFromID(const QString& id) const;  // -1 when no column has it

    // Default sizes, in the grid's units (characters for widths, points for heights).
    static constexpr double kDefaultColWidth = 9.0;
    static constexpr double kDefaultRowHeight = 15.0;
    static constexpr double kDefaultRowHeaderWidth = 4.0;

    // ---- merging and spans ----
    // The visible rows first..last that the cell merges with (first == last when it does not).
    void MergeRun(int col, int row, int* first, int* last) const;
    // Explicit spans; for heading cells row is 0 or kHeaderRow + n.
    void AddCellSpan(int col, int row, int numCols, int numRows);
    void RemoveCellSpan(int col, int row);
    // The span covering the cell: its anchor and size; false when none.
    bool SpanAt(int col, int row, int* anchorCol, int* anchorRow, int* numCols, int* numRows) const;

    // ---- look of the sheet ----
    void SetOddEvenRowColor(int oddBack, int oddFore, int evenBack, int evenFore);
    void GetOddEvenRowColor(int* oddBack, int* oddFore, int* evenBack, int* evenFore) const;

    // ---- search ----
    // The first column after startCol up to endCol (the first row after startRow up to endRow)
    // whose text matches; flags 0 whole-cell match, 2 partial; letter case is ignored. -1 when
    // none.
    int SearchRow(int row, int startCol, int endCol, const QString& text, int flags) const;
    int SearchCol(int col, int startRow, int endRow, const QString& text, int flags) const;

    // Suspends change signals (the grid's ReDraw off); switching it back announces one change of
    // the whole sheet. Values and formulas stay current either way.
    void SetBatch(bool on);
    bool InBatch() const { return batch_; }

    // Automatic recalculation (on by default). While it is off, writes and structure changes leave
    // formula results as they were; switching it on recalculates every formula once. For routines
    // that change many cells and rows in one go.
    bool AutoCalc() const { return autoCalc_; }
    void SetAutoCalc(bool on);

    // Holds back the change signals of cell values (dataChanged of written cells and the
    // FormulaValueChanged of recalculated ones) until the outermost EndChangeGroup, for code that
    // writes a line of cells in one go. Values and formula results stay current throughout; only
    // the signals wait. At the end every cell whose value was touched is announced by one
    // dataChanged per row, and FormulaValueChanged comes once for each formula cell whose text
    // differs from the one it had when the group first touched it (a sum that went through
    // another value and back raises none). A change of rows or columns inside a group first
    // announces what the group holds. Groups nest.
    void BeginChangeGroup();
    void EndChangeGroup();
    bool InChangeGroup() const { return groupDepth_ > 0; }

    // Inserts one empty row before each of the given rows, numbered as they stand before the call
    // (ascending; MaxRows + 1 appends at the end), and grows MaxRows by their count: many inserts
    // in one pass over the sheet. Rows move with everything they carry, as with InsertRows.
    void InsertRowsBefore(std::vector<int> rows);

    // ---- QAbstractTableModel ----
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Whether the user may edit the cell (not locked, an editable type, no formula).
    bool IsEditable(int col, int row) const;

  signals:
    // A formula cell's result changed (any cause).
    void FormulaValueChanged(int col, int row);
    // A check-box cell changed between checked and cleared (any cause).
    void CheckStateChanged(int col, int row, bool checked);
    // Rows or columns were resized, hidden or shown, or the structure changed: the view lays out.
    void LayoutSettingsChanged();
    // A column width changed through code.
    void ColWidthSet(int col);

  public:
    struct Style;
    struct Cell;
    struct Column;
    struct RowRec;
    struct HeaderRow;
    struct Span {
        int col, row, cols, rows;
    };

  private:
    // helpers
    Column& column(int c) { return *columns_[size_t(c)]; }
    const Column& column(int c) const { return *columns_[size_t(c)]; }
    const Cell* cellAt(int col, int row) const;
    Cell* cellFor(int col, int row);  // grows the column's records as needed
    QString cellText(const Column& col, const Cell& c) const;
    void storeText(Column& col, Cell& c, QStringView text);
    void releaseText(Column& col, Cell& c);
    void compactPool(Column& col);
    bool writeCell(int col, int row, QStringView text, bool fromFormula);
    void emitCell(int col, int row);
    void cellWritten(int col, int row, bool empty);  // bookkeeping after a single cell's write

    // styles
    Style* cellStyle(int col, int row, bool create);
    const Style* cellStyleC(int col, int row) const;
    Style* rowStyle(int row, bool create);
    const Style* rowStyleC(int row) const;
    const Style* headerStyleC(int col, int hrow) const;
    Style* headerCellStyle(int col, int hrow, bool create);
    const Style* resolve(int col, int row, Attr a) const;
    uint32_t newStyle();
    void freeStyle(uint32_t id);
    void dropCellStyles(Column& col, size_t from, size_t to);
    // Frees the styles of every data cell and row at once, for a sheet about to lose all its rows:
    // their records go right after, still holding the ids.
    void dropAllRowStyles();
    int headerIndex(int row) const;  // -1 when row is no heading row

    // formulas
    FormulaPtr effectiveFormula(int col, int row, bool* own = nullptr) const;
    void formulasChanged();
    void recalcAll();
    void propagate(int col, int row);
    bool evalCell(int col, int row);
    double operandValue(int col, int row, int depth) const;
    void rebuildFormulaIndex() const;
    void announce(std::vector<std::pair<int, int>> changed);
    struct Rect {
        int c1, c2, r1, r2;
    };
    // Evaluates the formula cells of columns c1..c2, rows r1..r2 and what depends on them (while
    // automatic recalculation is off: notes the range for when it is switched on).
    void recalcRange(int c1, int c2, int r1, int r2);
    // Evaluates the formula cells of the ranges, then what reads them or the written cells.
    void recalcCells(const std::vector<Rect>& ranges, std::vector<std::pair<int, int>> written);
    void notePending(const Rect* range, const std::pair<int, int>* cell);
    // Recomputes what depends on the given cells, adding each recomputed cell to changed.
    void spread(std::vector<std::pair<int, int>> work, std::vector<std::pair<int, int>>& changed);

    // change groups
    void noteChange(int col, int row);  // before a cell's value changes
    void flushChanges();

    // merges
    void invalidateMerges() const;
    void computeMerges(int col) const;

    void structureChanged();

    int rows_ = 0;
    int cols_ = 0;
    std::vector<std::unique_ptr<Column>> columns_;  // index 0 = row-header column
    std::vector<RowRec> rowRecs_;
    std::vector<HeaderRow> headerRows_;
    std::vector<Style> styles_;  // pool: cell, row and heading cell styles
    std::vector<uint32_t> freeStyles_;
    std::unique_ptr<Style> sheetStyle_;
    std::vector<Span> spans_;
    int oddBack_ = 0xFFFFFF, oddFore_ = 0, evenBack_ = 0xFFFFFF, evenFore_ = 0;
    bool stripes_ = false;
    int refStyle_ = kRefStyleA1;
    int hiddenRows_ = 0;
    double sheetRowHeight_ = kDefaultRowHeight;
    bool batch_ = false;
    bool autoCalc_ = true;
    int rowStyleCount_ = 0;  // rows carrying a style (fast path when 0)
    size_t cellStyleCount_ = 0;

    // formula bookkeeping
    int formulaCount_ = 0;  // column formulas + styles carrying a formula
    mutable bool formulaIndexDirty_ = true;
    struct FormulaIndex;
    mutable std::unique_ptr<FormulaIndex> findex_;
    bool recalculating_ = false;
    // While automatic recalculation is off: what switching it on must recalculate.
    struct Pending {
        std::vector<Rect> ranges;
        std::vector<std::pair<int, int>> cells;  // written cells
        bool all = false;
    };
    Pending pending_;

    // change groups: the cells touched since the group began, with their text before
    int groupDepth_ = 0;
    struct ChangeGroup;
    std::unique_ptr<ChangeGroup> group_;

    // caches
    mutable int dataRowCnt_ = -1;
    struct MergeCache;
    mutable std::unique_ptr<MergeCache> merges_;
};

inline size_t qHash(const SheetModel::CellSource& s, size_t seed = 0) {
    return qHashMulti(seed, s.cellStyle, s.rowStyle, s.kind, s.flags, s.IsNumber() ? ::qHash(s.num) : ::qHash(s.text));
}

}  // namespace grid
