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

// Inserts one empty subtotal row at row (MaxRows grows by one) and marks it as InsertSubTotal does.
void AddSubTotalRows(SpreadGrid* sp, long row);

// True when the row-header cell of the row carries the tag "subtot". Leaves the grid's current
// range on column 0 of that row.
bool IsSubTotalRow(SpreadGrid* sp, long row);

}  // namespace grid
