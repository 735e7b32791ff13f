#pragma once
// Subtotal rows: after every run of rows whose key column shows the same text, a row holding the
// run's sums, inserted between the data rows and the grand-total row a list ends with. A subtotal
// row is known everywhere by the tag "subtot" of its row-header cell (kTagSubTotal): the column
// sums leave such rows out and the grid settings menu hides or shows them by it.
//
// Whether a run of a single row gets a subtotal row follows the session flag
// db::giLedgerOneRowSubTot (the customer ledger's one-row box): 1 gives every run its row,
// otherwise only runs of two or more rows get one.
#include <QString>
#include <QVariant>
#include <vector>

namespace grid {

class SpreadGrid;

// The label every list passes.
inline const QString kSubTotalLabel = QStringLiteral("[소 계]");
// Back colour of subtotal rows, RGB(224, 255, 224).
constexpr int kSubTotalBackColor = 224 + 256 * 255 + 65536 * 224;

// Adds the subtotal rows to a filled list whose last row is its grand-total row, top to bottom in
// one pass. The grand-total row's formulas are cleared first; a list with fewer than three rows
// holding data gets nothing else. A run whose key contains "[전기이월]", or whose latest row is a
// subtotal row already, gets no subtotal row; rows tagged "subtot" are never summed, so a list can
// be passed through again without doubling its subtotals.
//   keyCol       the key column; runs compare its texts exactly
//   sumCols      the columns to sum, entries 0 to maxIdx; entries of 0 or less are ignored. Each
//                cell counts with the leading number of its text.
//   labelCol     receives the label
//   carriedCol   (0 none) receives the text of the run's last row in that column
//   echoKey      the key text goes into the key column, and the columns firstCopyCol to lastCopyCol
//                (0: firstCopyCol alone; firstCopyCol 0: none) take the texts of the run's last row
// A subtotal row is locked, bold (not its row-header cell), on kSubTotalBackColor, as high as the
// row that stood at its place; the cells it writes lose any formula, so a column formula never
// shows in place of the sum.
void InsertSubTotal(SpreadGrid* sp, long keyCol, const std::vector<long>& sumCols, int maxIdx, long labelCol,
                    long carriedCol = 0, bool echoKey = false, long firstCopyCol = 0, long lastCopyCol = 0,
                    const QVariant& label = kSubTotalLabel);

// Where InsertSubTotal puts subtotal rows, for code that lays out a list with its subtotal rows in
// place instead of inserting them afterwards. Fed the list's rows from the top: a run of rows with
// the same key ends before a row with another key (Starts) or at the grand-total row
// (ClosesAtEnd); it gets a subtotal row when it has more rows than the one-row flag allows, its key
// does not contain "[전기이월]" and its latest row is no subtotal row.
class SubTotalRuns {
  public:
    // The key of the list's first row.
    explicit SubTotalRuns(const QString& firstKey);
    // Whether a row with this key ends the current run.
    bool Starts(const QString& key) const { return key != key_; }
    // Whether the current run, ended by a row with another key, gets a subtotal row.
    bool Closes() const;
    // Whether the last run, ended by the grand-total row, gets a subtotal row.
    bool ClosesAtEnd() const { return changes_ > 0 && Closes(); }
    // The current run's key.
    const QString& Key() const { return key_; }
    // A new run begins with this key (after Starts and Closes were asked).
    void Begin(const QString& key);
    // The current run has one more row.
    void Add(bool isSubTotal) {
        latestIsSub_ = isSubTotal;
        ++rows_;
    }

  private:
    QString key_;
    int limit_, rows_ = 0, changes_ = 0;
    bool latestIsSub_ = false;
};

// The columns a subtotal row writes, as InsertSubTotal takes them (sumCols without the ignored
// entries).
struct SubTotalCols {
    long keyCol = 0;
    std::vector<int> sumCols;
    long labelCol = 0;
    long carriedCol = 0;
    bool echoKey = false;
    long firstCopyCol = 0, lastCopyCol = 0;
    QString label = kSubTotalLabel;
};

// One subtotal row to write: its row, which stands empty below the run it closes, the height of
// the row that stood at its place, the run's key and its sums (one per sum column).
struct SubTotalRow {
    int row;
    double height;
    QString key;
    std::vector<double> sums;
};

// Marks and fills the rows as InsertSubTotal does with the rows it has inserted, top to bottom;
// the texts a row copies are read from the row above it.
void WriteSubTotalRows(SpreadGrid* sp, const std::vector<SubTotalRow>& rows, const SubTotalCols& cols);

// Inserts one empty subtotal row at row (MaxRows grows by one) and marks it as InsertSubTotal does.
void AddSubTotalRows(SpreadGrid* sp, long row);

// True when the row-header cell of the row carries the tag "subtot". Leaves the grid's current
// range on column 0 of that row.
bool IsSubTotalRow(SpreadGrid* sp, long row);

}  // namespace grid
