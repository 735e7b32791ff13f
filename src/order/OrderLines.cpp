/*
 * Loads an order's lines into the grid and decides which of their cells can be edited. LoadLines
 * empties the grid, runs the query, sizes the grid to the result and has FillLineRows write each
 * row and set locks from the row's own values; the input row and the sums come afterwards through
 * AddBlankRow. Locks go from general to specific: the quantity mode, then the column-lock list's
 * box or piece lock, then its whole quantity column, since a later step overrides what an earlier
 * one opened.
 */
#include "order/OrderLines.h"

#include "db/Options.h"
#include "db/Recordset.h"
#include "db/modMySQL_Func.h"
#include "grid/SpreadGrid.h"
#include "grid/modSpread60.h"
#include "order/OrderGrids.h"
#include "order/OrderSql.h"
#include "platform/NumberFormat.h"

namespace order {
namespace {

// Field positions of the line query, looked up once per load (-1: not selected).
struct Fields {
    int pname, pnorm, ordqnt, ordtype, deltype, price, taxmode, punit, pcode2, bcode, bigo, seq, pcode, packqnt,
        dovratype, weight, shipping, nursery, nurseryName, boxOnly;
    explicit Fields(const db::Recordset& rs) {
        auto f = [&rs](const char* n) { return rs.FieldIndex(QString::fromLatin1(n)); };
        pname = f("pname");
        pnorm = f("pnorm");
        ordqnt = f("ordqnt");
        ordtype = f("ordtype");
        deltype = f("deltype");
        price = f("price");
        taxmode = f("taxmode");
        punit = f("punit");
        pcode2 = f("pcode2");
        bcode = f("bcode");
        bigo = f("bigo");
        seq = f("seq");
        pcode = f("pcode");
        packqnt = f("packqnt");
        dovratype = f("dovratype");
        weight = f("weight");
        shipping = f("shipping_gubun");
        nursery = f("nursery_code");
        nurseryName = f("nursery_name");
        boxOnly = f("is_box_only_ord");
    }
};

// A column the query did not select reads as empty text, so one fill routine serves queries with
// different columns.
QString Get(const db::Recordset& rs, int index) { return index < 0 ? QString() : rs.Fields(index).Value(); }

// A number read from the database as a whole number's text ("1", not "1.000").
QString WholeNumber(const QString& text) { return grid::PlainNumber(platform::Val(text)); }

void LockCell(grid::SpreadGrid* sp, int col, int row, bool lock) { LockLineCell(sp, col, row, lock); }

}  // namespace

// Lock and colour act on the cell chosen with setCol and setRow, and that choice stays afterwards,
// so a caller must set its own position before touching another cell.
void LockLineCell(grid::SpreadGrid* sp, int col, int row, bool lock) {
    sp->setCol(col);
    sp->setRow(row);
    sp->setLock(lock);
    sp->setBackColor(lock ? grid::GetLockBackColor() : grid::GetNormalBackColor());
}

// Reads the pack quantity from the grid, so that cell must be filled first. With onBoxMode 1 and a
// pack of 12 the pieces are locked; with a pack of 0, or another onBoxMode, the boxes are.
void LockBoxOrPieces(grid::SpreadGrid* sp, int row, int onBoxMode) {
    const bool piecesLocked = onBoxMode == 1 && platform::Val(grid::GetCellText(sp, dc::PackQnt, row)) >= 1;
    LockLineCell(sp, piecesLocked ? dc::Piece : dc::Box, row, true);
}

// Values other than 1 and 2 are stored as 0. For 2, Box and Qty become locked and grey while Piece
// is unlocked. Mode 0 also sets the background to white, which clears the grey left by an earlier
// mode.
void ApplyQuantityMode(grid::SpreadGrid* sp, int row, int pdovratype) {
    const int mode = pdovratype == 1 || pdovratype == 2 ? pdovratype : 0;
    sp->SetText(dc::DovraType, row, QString::number(mode));
    sp->setRow(row);
    for (int col : {dc::Box, dc::Piece, dc::Qty}) {
        sp->setCol(col);
        // The open column of a boxes-only or pieces-only line keeps its colour.
        const bool open = mode == 0 || (mode == 1 && col == dc::Box) || (mode == 2 && col == dc::Piece);
        sp->setLock(!open);
        if (!open) sp->setBackColor(grid::GetLockBackColor());
        else if (mode == 0) sp->setBackColor(grid::RGB(255, 255, 255));
    }
}

// Both conditions must hold: 10000 with tax modes 2 and 1 gives 1000, with a product tax mode of 0
// it gives 0.
double VatPerUnit(double price, int custTaxMode, int prodTaxMode) {
    return custTaxMode == 2 && prodTaxMode == 1 ? price * 0.1 : 0.0;
}

// The delivery state is tested first, so a deltype of 1 gives 완납 whatever ordtype is.
QString SupplierStateText(int deltype, int ordtype) {
    if (deltype != 0) return QStringLiteral("완납");
    return ordtype == 1 ? QStringLiteral("주문") : QStringLiteral("미납");
}

int OrderedStateColor() { return grid::RGB(0, 80, 250); }

void FillLineRows(grid::SpreadGrid* sp, db::Recordset& rs, const LineLoadContext& ctx,
                  const std::function<void(int row)>& perRow) {
    const Fields f(rs);
    grid::SheetModel* model = sp->Model();
    // Straight into the model: the texts need no conversion on their way.
    auto put = [model](int col, int row, const QString& text) { model->SetText(col, row, text); };
    const bool supplier = ctx.ordPart == kPartSupplier;
    const bool daycare = ctx.specialIndustry == 29 && !supplier;
    int r = 0;
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext()) {
        ++r;
        // Records beyond the grid's rows are left out; the caller sets the row count beforehand.
        if (r > sp->MaxRows()) break;
        put(dc::Name, r, Get(rs, f.pname));
        put(dc::Norm, r, Get(rs, f.pnorm));
        put(dc::Qty, r, Get(rs, f.ordqnt));
        if (supplier) {
            const int ordtype = int(platform::Val(Get(rs, f.ordtype)));
            const int deltype = int(platform::Val(Get(rs, f.deltype)));
            put(dc::State, r, SupplierStateText(deltype, ordtype));
            // The same condition under which SupplierStateText gives 주문, so text and colour agree.
            if (deltype == 0 && ordtype == 1) {
                sp->setCol(dc::State);
                sp->setRow(r);
                sp->setForeColor(OrderedStateColor());
            }
        }
        const QString price = Get(rs, f.price);
        put(dc::Price, r, price);
        const double vat = VatPerUnit(platform::Val(price), ctx.custTaxMode, int(platform::Val(Get(rs, f.taxmode))));
        put(dc::Vat, r, vat == 0 ? QStringLiteral("0") : grid::PlainNumber(vat));
        put(dc::Unit, r, Get(rs, f.punit));
        put(dc::PCode2, r, Get(rs, f.pcode2));
        put(dc::Barcode, r, Get(rs, f.bcode));
        if (ctx.lensOrder) {
            put(dc::LensData, r, Get(rs, f.bigo));
            // Must follow the write of LensData, because the button's caption and colour depend on
            // that cell.
            SetLensButton(sp, r);
        } else {
            put(dc::Remark, r, Get(rs, f.bigo));
        }
        put(dc::Seq, r, Get(rs, f.seq));
        put(dc::PCode, r, Get(rs, f.pcode));
        const QString packqnt = Get(rs, f.packqnt);
        put(dc::PackQnt, r, packqnt);
        if (ctx.dovra) put(dc::DovraType, r, Get(rs, f.dovratype));
        if (ctx.flagA) put(dc::Weight, r, Get(rs, f.weight));
        if (daycare) {
            const QString shipping = WholeNumber(Get(rs, f.shipping));
            put(dc::ShipKind, r, shipping);
            put(dc::NurseryCode, r, WholeNumber(Get(rs, f.nursery)));
            put(dc::Nursery, r, Get(rs, f.nurseryName));
            // Nursery is open only where the shipping kind is 1; the comparison relies on
            // WholeNumber having turned 1.000 into 1.
            LockCell(sp, dc::Nursery, r, shipping != QLatin1String("1"));
            // Row 1 keeps the lock it has; from row 2 on the shipping kind is locked, and
            // AddBlankRowNow does the same for the input row.
            if (r != 1) LockCell(sp, dc::ShipKind, r, true);
        }
        if (ctx.boxOnlyOrdCol) put(dc::BoxOnly, r, Get(rs, f.boxOnly));
        // A stored line is locked by its quantity mode as a picked one: boxes only, pieces only or all open.
        if (ctx.dovra && ctx.onBoxMode != 0 && !supplier && platform::Val(packqnt) != 0)
            ApplyQuantityMode(sp, r, int(platform::Val(Get(rs, f.dovratype))));
        // Comes after the quantity mode, whose mode 0 would unlock the box or piece cell again,
        // and after PackQnt is written.
        if (ctx.columnLock) LockBoxOrPieces(sp, r, ctx.onBoxMode);
        if (perRow) perRow(r);
    }
}

LineLoadResult LoadLines(grid::SpreadGrid* sp, const LineQueryParams& q, const LineLoadContext& ctx,
                         const std::function<void(int row)>& perRow) {
    LineLoadResult res;
    // Done before the query, so a failed or empty one leaves no rows of the previous order.
    sp->setMaxRows(0);
    db::RecordsetPtr rs;
    const long n = db::OpenRS(rs, LineQuery(q));
    if (!rs || n <= 0) {
        db::CloseRS(rs);
        return res;
    }
    res.rows = n;
    sp->setMaxRows(int(n));
    // The formulas of the lines are worked out once after the fill rather than with every write.
    const bool autoCalc = sp->AutoCalc();
    sp->setAutoCalc(false);
    FillLineRows(sp, *rs, ctx, perRow);
    sp->setAutoCalc(autoCalc);
    db::CloseRS(rs);
    // Has to wait for the end of the fill, since mode 0 unlocks Qty row by row.
    LockQuantityColumn(sp, ctx);
    res.lockPastOrders = platform::Val(db::GetOption(db::opt::NoEarlierDateEdit)) == 1;
    return res;
}

void LockQuantityColumn(grid::SpreadGrid* sp, const LineLoadContext& ctx) {
    if (ctx.columnLock) grid::SetColLock(sp, dc::Qty, true, true);
}

namespace {
void AddBlankRowNow(grid::SpreadGrid* sp, const LineLoadContext& ctx) {
    if (ctx.ordPart != kPartSupplier) {
        sp->setMaxRows(sp->MaxRows() + 1);
        if (sp->MaxRows() > 1 && ctx.specialIndustry == 29) LockCell(sp, dc::ShipKind, sp->MaxRows(), true);
    }
    // Only the supplier view can still be empty here, as purchase orders have just gained a row;
    // without rows there is no row 1 to hold the sums.
    if (sp->MaxRows() == 0) return;
    grid::SetColSumToCell(sp, dc::Box, dc::BoxSum);
    grid::SetColSumToCell(sp, dc::Piece, dc::PieceSum);
    grid::SetColSumToCell(sp, dc::Qty, dc::QtySum);
    grid::SetColSumToCell(sp, dc::VatLine, dc::VatSum);
    grid::SetColSumToCell(sp, dc::Amount, dc::AmountSum);
    if (ctx.flagA) grid::SetColSumToCell(sp, dc::Volume, dc::VolumeSum);
}
}  // namespace

void AddBlankRow(grid::SpreadGrid* sp, const LineLoadContext& ctx) {
    // The row and the five sums are one change to the view and one recalculation, of the new
    // row and the sums only. The sums, set anew over the longer range, announce a change only
    // where their value is another than before.
    const bool redraw = sp->ReDraw(), autoCalc = sp->AutoCalc();
    sp->setReDraw(false);
    {
        grid::ChangeGroupGuard group(sp);
        sp->setAutoCalc(false);
        AddBlankRowNow(sp, ctx);
        // Calculation resumes while the group is open and drawing is off, so its results belong to
        // the same change.
        sp->setAutoCalc(autoCalc);
    }
    sp->setReDraw(redraw);
}

void SetLensButton(grid::SpreadGrid* sp, int row) {
    const bool hasData = !grid::GetCellText(sp, dc::LensData, row).isEmpty();
    sp->setCol(dc::Remark);
    sp->setRow(row);
    sp->setTypeButtonText(hasData ? QStringLiteral("렌즈주문") + QStringLiteral("(O)") : QStringLiteral("렌즈주문"));
    sp->setTypeButtonTextColor(hasData ? grid::RGB(0, 0, 0) : grid::RGB(0, 0, 255));
}

}  // namespace order
