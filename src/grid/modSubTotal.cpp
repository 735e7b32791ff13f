#include "grid/modSubTotal.h"

#include <algorithm>
#include <type_traits>

#include "db/SessionState.h"
#include "grid/SpreadGrid.h"
#include "grid/modSpread60.h"
#include "platform/AppError.h"
#include "platform/NumberFormat.h"

namespace grid {
namespace {

const QString kWhere = QStringLiteral("InsertSubTotal of Module modMain");
const QString kCarriedForward = QStringLiteral("[전기이월]");

// Runs one step; an error is reported in the routine's box and the routine goes on. A template,
// so that a step of the walk (one per cell read) costs no wrapped function object.
template <typename F>
void Step(F&& f) {
    try {
        f();
    } catch (const platform::AppError& e) {
        platform::ErrBox(e, kWhere);
    } catch (const std::exception& e) {
        platform::ErrBox(platform::AppError(5, QStringLiteral("SpreadGrid"), QString::fromLocal8Bit(e.what())), kWhere);
    }
}

QString RowTag(SpreadGrid* sp, int row) {
    sp->setCol(0);
    sp->setRow(row);
    return sp->CellTag();
}

// Steps 3 to 6 of a new subtotal row.
void MarkSubTotalRow(SpreadGrid* sp, int row, double height) {
    sp->setCol(0);
    sp->setRow(row);
    sp->setCellTag(kTagSubTotal);
    SetRowLock(sp, row, true, true);
    sp->setCol(-1);
    sp->setRow(row);
    sp->setFontBold(true);
    if (sp->RowHeadersShow()) {
        sp->setCol(0);
        sp->setFontBold(false);
    }
    sp->SetRowHeight(row, height);
    // Set on the row, the colour covers columns 1 to MaxCols; the row-header cell keeps its own.
    sp->setCol(-1);
    sp->setRow(row);
    sp->setBackColor(kSubTotalBackColor);
}

// Writes one cell of a subtotal row (a text or a number, into the model as the grid's SetText
// writes it); a formula the cell has (of its column) would hide the value.
template <typename V>
void Put(SpreadGrid* sp, long col, int row, const V& value) {
    if (col < 1 || col > sp->MaxCols()) return;
    sp->setCol(int(col));
    sp->setRow(row);
    SheetModel* m = sp->Model();
    if (m->HasFormula(int(col), row)) sp->setFormula(QString());
    if constexpr (std::is_same_v<V, double>) {
        m->SetNumber(int(col), row, value);
    } else {
        m->SetText(int(col), row, value);
    }
}

// The text of a cell above a subtotal row, in the grid.
QString TextAbove(SpreadGrid* sp, long col, int row) { return sp->Model()->Text(int(col), row - 1); }

// Drawing and recalculation stay off while the rows go in, and come back as they were.
class Quiet {
  public:
    explicit Quiet(SpreadGrid* sp) : sp_(sp), redraw_(sp->ReDraw()), calc_(sp->AutoCalc()) {
        if (redraw_) sp_->setReDraw(false);
        if (calc_) sp_->setAutoCalc(false);
    }
    ~Quiet() {
        if (calc_) sp_->setAutoCalc(true);
        if (redraw_) sp_->setReDraw(true);
    }
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;

  private:
    SpreadGrid* sp_;
    bool redraw_, calc_;
};

}  // namespace

void AddSubTotalRows(SpreadGrid* sp, long row) {
    const double h = sp->RowHeight(int(std::min<long>(row, sp->MaxRows())));
    sp->setMaxRows(sp->MaxRows() + 1);
    sp->InsertRows(int(row), 1);
    MarkSubTotalRow(sp, int(row), h);
}

bool IsSubTotalRow(SpreadGrid* sp, long row) { return RowTag(sp, int(row)) == kTagSubTotal; }

SubTotalRuns::SubTotalRuns(const QString& firstKey)
    : key_(firstKey), limit_(db::giLedgerOneRowSubTot == 1 ? 0 : 1) {}

bool SubTotalRuns::Closes() const { return rows_ > limit_ && !key_.contains(kCarriedForward) && !latestIsSub_; }

void SubTotalRuns::Begin(const QString& key) {
    ++changes_;
    key_ = key;
    rows_ = 0;
}

void WriteSubTotalRows(SpreadGrid* sp, const std::vector<SubTotalRow>& rows, const SubTotalCols& cols) {
    if (rows.empty()) return;
    Quiet quiet(sp);
    const long lastCopy = cols.lastCopyCol > 0 ? cols.lastCopyCol : cols.firstCopyCol;
    for (const SubTotalRow& p : rows) {
        const int r = p.row;
        Step([&] {
            MarkSubTotalRow(sp, r, p.height);
            if (cols.echoKey) {
                Put(sp, cols.keyCol, r, p.key);
                if (cols.firstCopyCol > 0)
                    for (long c = cols.firstCopyCol; c <= lastCopy; ++c) Put(sp, c, r, TextAbove(sp, c, r));
            }
            Put(sp, cols.labelCol, r, cols.label);
            for (size_t k = 0; k < cols.sumCols.size() && k < p.sums.size(); ++k) Put(sp, cols.sumCols[k], r, p.sums[k]);
            if (cols.carriedCol > 0) Put(sp, cols.carriedCol, r, TextAbove(sp, cols.carriedCol, r));
        });
    }
}

void InsertSubTotal(SpreadGrid* sp, long keyCol, const std::vector<long>& sumCols, int maxIdx, long labelCol,
                    long carriedCol, bool echoKey, long firstCopyCol, long lastCopyCol, const QVariant& label) {
    Step([&] {
        sp->setCol(-1);
        sp->setRow(sp->MaxRows());
        sp->setFormula(QString());
    });
    if (sp->DataRowCnt() < 3) return;
    SubTotalCols spec;
    spec.keyCol = keyCol;
    spec.labelCol = labelCol;
    spec.carriedCol = carriedCol;
    spec.echoKey = echoKey;
    spec.firstCopyCol = firstCopyCol;
    spec.lastCopyCol = lastCopyCol;
    spec.label = label.toString();
    std::vector<int>& cols = spec.sumCols;
    for (int i = 0; i <= maxIdx && i < int(sumCols.size()); ++i)
        if (sumCols[size_t(i)] > 0) cols.push_back(int(sumCols[size_t(i)]));

    // The walk reads every key and summed cell once. Inserting a subtotal row moves only the rows
    // below it, so the walk runs on the rows as they stand and the rows go in afterwards, at once.
    const int end = sp->MaxRows();  // the grand-total row
    std::vector<SubTotalRow> pending;  // rows numbered as before any insert
    // Every read of the walk is a step of its own: a read that fails is reported, and the walk
    // goes on with what it had (the key and the sums as before that read).
    QString first;
    Step([&] { first = GetCellText(sp, keyCol, 1); });
    SubTotalRuns runs(first);
    std::vector<double> sums(cols.size(), 0.0);
    QString key = first;
    for (int r = 1; r < end; ++r) {
        Step([&] { key = GetCellText(sp, keyCol, r); });
        if (runs.Starts(key)) {
            if (runs.Closes()) pending.push_back({r, sp->RowHeight(r), runs.Key(), sums});
            std::fill(sums.begin(), sums.end(), 0.0);
            runs.Begin(key);
        }
        bool sub = false;
        Step([&] { sub = sp->Model()->HasCellTag(0, r, kTagSubTotal); });
        if (!sub)
            for (size_t j = 0; j < cols.size(); ++j)
                Step([&] { sums[j] += GetCellVal(sp, cols[j], r); });
        runs.Add(sub);
    }
    if (runs.ClosesAtEnd()) pending.push_back({end, sp->RowHeight(end), runs.Key(), sums});
    if (pending.empty()) return;

    Quiet quiet(sp);
    std::vector<int> before;
    before.reserve(pending.size());
    for (const SubTotalRow& p : pending) before.push_back(p.row);
    Step([&] { sp->InsertRowsBefore(before); });
    for (size_t j = 0; j < pending.size(); ++j) pending[j].row += int(j);  // the rows inserted above it moved it down
    WriteSubTotalRows(sp, pending, spec);
}

}  // namespace grid
