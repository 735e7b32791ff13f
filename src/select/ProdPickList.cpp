/*
 * Runs the product pick list: lays out the grid, fills it from a search result, recalculates the
 * shown prices for the customer and turns chosen rows into the text records handed to the caller.
 * Fill comes before ApplyShownPrices, which reads the codes and prices from the grid and the class
 * codes from classCodes_, kept row by row beside it. Quantity, boxes, pieces and tick mark of a
 * row are kept in step by CellEdited and MarkClicked, and Choose reads them to decide which rows
 * to take.
 */
#include "select/ProdPickList.h"

#include <QHash>
#include <cmath>

#include "db/Prices.h"
#include "db/Recordset.h"
#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
#include "grid/SheetModel.h"
#include "grid/SpreadGrid.h"
#include "grid/modSpread60.h"
#include "platform/AppError.h"
#include "platform/Messages.h"
#include "platform/NumberFormat.h"
#include "order/OrderWindows.h"
#include "select/ProdSearchQuery.h"

namespace selection {

using grid::PlainNumber;
using grid::RGB;
using order::MakeProdPickRec;
using order::ProdPickSeparator;
using platform::Val;

namespace {

// Separates the fields of the parameter text in ApplyFindParams and is part of the joint between
// records in Choose.
const QChar kNul(u'\0');

// A number read as a whole number, halves to even.
double whole(double v) {
    return std::nearbyint(v);
}

// By the rounding above "2.5" gives 2 and "3.5" gives 4.
int toInt(const QString& field) {
    return int(whole(Val(field)));
}

// The low byte is red and the high byte blue, so 0xBA at the front is the 186 of blue.
constexpr int kTickedColour = 0xBAFEFE;   // RGB(254, 254, 186)
constexpr int kClearedColour = 0xFFFFFF;  // RGB(255, 255, 255)

}  // namespace

void DesignProdList(grid::SpreadGrid* sp, int qtyDec, int priceDec) {
    // Headings and widths are matched to columns by position, entry c - 1 for column c. A new
    // column needs an entry in both tables, or the last one is left null or 0. The "0" that heads
    // the tick column is the starting count of ticked rows, which MarkClicked keeps up to date.
    static const char16_t* const headings[kProdListCols] = {
        u"0",       u"구분",   u"코드",   u"관리코드", u"바코드", u"수량",     u"상품명",       u"규격",
        u"박스",    u"낱개",   u"단위",   u"부피",     u"현재고", u"박스",     u"낱개",         u"색상",
        u"세액",    u"매출가", u"매출가", u"비고",     u"분류명", u"pic1",     u"pic2",         u"pic3",
        u"pic4",    u"pic5",   u"pic6",   u"세트구분", u"내품수", u"최종거래일자", u"최종거래수량"};
    static const double widths[kProdListCols] = {3, 6, 9, 9, 12, 7, 28, 14, 5, 5, 6, 6, 8, 5, 5, 4,
                                                 5, 9, 9, 20, 12, 8, 8, 8, 8, 8, 8, 6, 6, 10, 8};
    // Columns 22 to 27 are the ones headed pic1 to pic6.
    static const int hidden[] = {kColPType, kColCode2,      kColBarcode,   kColBox,  kColPiece, kColVolume,
                                 kColStockBox, kColStockPiece, kColClassName, 22,       23,        24,
                                 25,        26,             27,            kColSetFlag};
    sp->setMaxCols(kProdListCols);
    grid::SheetModel* m = sp->Model();
    for (int c = 1; c <= kProdListCols; ++c) {
        m->SetText(c, 0, QString::fromUtf16(headings[c - 1]));
        sp->SetColWidth(c, widths[c - 1]);
    }
    for (int c : hidden) grid::SetColHidden(sp, c, true);
    sp->setCol(kColMark);
    // Row -1 addresses the whole column, so rows added later get the check box too.
    sp->setRow(-1);
    sp->setCellType(grid::kCellTypeCheckBox);
    grid::SetNumberCell(sp, kColQty, qtyDec);
    grid::SetNumberCell(sp, kColStock, qtyDec);
    grid::SetNumberCell(sp, kColPackQnt, qtyDec);
    grid::SetNumberCell(sp, kColSalePrice, priceDec);
    grid::SetNumberCell(sp, kColPrice, priceDec);
    for (int c : {kColStockBox, kColStockPiece, kColBox, kColPiece, kColLastQty}) grid::SetNumberCell(sp, c, 0);
}

// Fields are known by position alone, and those beyond the end of the text keep their present
// setting. With three fields 1, C01 and 2, only the stock view, customer and order type change.
void ApplyFindParams(ProdSelSettings& s, const QString& param, bool setManage) {
    if (param.isEmpty()) return;
    const QStringList f = param.split(kNul);
    const auto has = [&](int i) { return i < f.size(); };
    if (has(0)) s.iStockView = toInt(f[0]);
    if (has(1)) s.sCustCode = f[1];
    if (has(2)) s.lOrdType = toInt(f[2]);
    if (has(3)) s.iMultiPick = toInt(f[3]);
    if (has(4)) s.iPTypeFilter = toInt(f[4]);
    // Without set management fields 5 to 7 are passed over but still hold their places, so the
    // time check flag is field 8 in either case.
    if (setManage) {
        if (has(5)) s.iSetSearch = toInt(f[5]);
        if (s.iSetSearch == 1) {
            s.showSetOnly = true;
            if (has(6)) s.iSetRefuse = toInt(f[6]);
        }
        if (has(7)) s.iSetExpand = toInt(f[7]);
    }
    // Only a 1 has an effect; another value does not switch the time check back on.
    if (has(8) && toInt(f[8]) == 1) s.bNoTimeCheck = true;
}

void ApplyCustomerFilters(ProdSelSettings& s, bool mainSupplierSetting, bool assignedProdOption,
                          bool assignedClassOption) {
    // Reads the customer and order type, so it belongs after ApplyFindParams. Without a customer
    // all three filters are off. With one, order type 1 can use the two assignment filters but not
    // the main supplier filter, and type 2 uses none.
    const bool customer = !s.sCustCode.isEmpty();
    s.bMainSupplierOnly = mainSupplierSetting && customer && s.lOrdType == 0;
    s.bCustProdOnly = assignedProdOption && customer && s.lOrdType != 2;
    s.bCustClassOnly = assignedClassOption && customer && s.lOrdType != 2;
}

// Divides quantity q into boxes of p pieces. A p below 1 means no box size, so everything is
// pieces; a p of exactly 1 makes everything boxes and keeps a fraction such as 2.5.
void SplitBoxes(double p, double q, double* boxes, double* pieces) {
    if (p < 1) {
        *boxes = 0;
        *pieces = q;
    } else if (p == 1) {
        *boxes = q;
        *pieces = 0;
    } else if (q == 0) {
        *boxes = 0;
        *pieces = 0;
    } else {
        // p is above 1 here, so wp is at least 1 and the division is defined. 30 pieces at 12 a
        // box give 2 boxes and 6 pieces; -30 gives -2 and -6, because trunc cuts towards zero.
        const double wq = whole(q), wp = whole(p);
        *boxes = std::trunc(wq / wp);
        *pieces = wq - *boxes * wp;
    }
}

ProdPickList::ProdPickList(grid::SpreadGrid* sp) : sp_(sp) {}

QString ProdPickList::kSetRefused() {
    return QStringLiteral("세트상품을 입력할 수 없습니다.") + QStringLiteral("\r\n\r\n") +
           QStringLiteral("전표의 마지막줄만 세트상품 입력이 가능합니다.");
}

QString ProdPickList::kNoPackQnt() {
    return QStringLiteral("내품수량이 관리되지 않는 품목입니다.") + QStringLiteral("\r\n") +
           QStringLiteral("상품관리창에서 내품수량을 먼저 입력하세요.");
}

double ProdPickList::num(int col, int row) const {
    return Val(sp_->Model()->Text(col, row));
}

QString ProdPickList::text(int col, int row) const {
    return sp_->Model()->Text(col, row);
}

void ProdPickList::setNum(int col, int row, double v) {
    sp_->Model()->SetText(col, row, PlainNumber(v));
}

// ---- filling ----

void ProdPickList::Fill(db::Recordset& rs, const ProdFillOptions& o) {
    grid::SheetModel* m = sp_->Model();
    const int n = rs.RecordCount();
    sp_->setMaxRows(n);
    // Reset for an empty result too, so no class codes of the previous list remain. Grid rows
    // start at 1 and this vector at 0, hence row - 1 wherever it is used.
    classCodes_.assign(size_t(n), QString());
    if (n == 0) return;

    // A negative index marks a column that the query did not deliver; the readers below then give
    // an empty text or 0 instead of reading it.
    const auto idx = [&](const char* name) { return rs.FieldIndex(QLatin1String(name)); };
    const int fCname = idx("cname"), fCode = idx("code"), fName = idx("pname"), fNorm = idx("norm"),
              fBuy = idx("buyprice"), fSale = idx("saleprice"), fBase = idx("baseprice"), fBigo = idx("bigo"),
              fSet = idx("bmanage"), fTax = idx("taxmode"), fBcode = idx("bcode"), fUnit = idx("unit"),
              fPack = idx("packqnt"), fCode2 = idx("code2"), fColor = idx("color"), fWeight = idx("weight"),
              fClass = idx("classcode"), fStock = idx("curqnt"), fPType = idx("ptype"),
              fMprice = idx("mprice"), fMtype = idx("mpricetype");
    // Only pic1 is looked up by name. The other five pictures are read from the positions right
    // after it, so the query has to select them side by side.
    const int fPic1 = idx("pic1");
    // Texts go from the result into the grid without a string of their own, numbers are read from
    // the result's bytes: a list of tens of thousands of products reads each value once.
    std::vector<char16_t> scratch;
    // The calls share one scratch buffer, so a view has to be written to its cell before the next
    // one is fetched.
    const auto view = [&](int f) { return f >= 0 ? rs.View(f, &scratch) : QStringView(); };
    const auto num = [&](int f) { return f >= 0 ? rs.Number(f) : 0.0; };
    const auto wholeNum = [&](int f) { return int(whole(num(f))); };
    const int lockBack = grid::GetLockBackColor();
    const int blue = RGB(0, 0, 255);

    rs.MoveFirst();
    for (int row = 1; row <= n && !rs.EOF_(); ++row, rs.MoveNext()) {
        if (!o.tallyn) m->SetText(kColPType, row, GetPTypeName(wholeNum(fPType)));
        m->SetText(kColCode, row, view(fCode));
        m->SetText(kColCode2, row, view(fCode2));
        m->SetText(kColBarcode, row, view(fBcode));
        m->SetText(kColName, row, view(fName));
        // Flag 2 marks a set product, the same test RecordOf uses; its name is shown in blue.
        if (wholeNum(fSet) == 2) m->SetAttr(kColName, row, grid::Attr::ForeColor, blue);
        m->SetText(kColNorm, row, view(fNorm));
        m->SetText(kColUnit, row, view(fUnit));
        if (o.flagA) m->SetText(kColVolume, row, view(fWeight));
        m->SetText(kColStock, row, view(fStock));
        const double p = num(fPack);
        // A stock of 50 with 12 in a box shows 4 boxes and 2 pieces. Without a box size both cells
        // stay unwritten.
        if (o.boxMode && p >= 1) {
            const double ws = whole(num(fStock)), wp = whole(p);
            const double boxes = std::trunc(ws / wp);
            m->SetText(kColStockBox, row, PlainNumber(boxes));
            m->SetText(kColStockPiece, row, PlainNumber(ws - boxes * wp));
        }
        // Every product shows the mark in its colour; one without a colour reads as 0 (black).
        const int c = int(num(fColor));
        m->SetText(kColColor, row, QStringLiteral("■"));
        m->SetAttr(kColColor, row, grid::Attr::BackColor, c);
        m->SetAttr(kColColor, row, grid::Attr::ForeColor, c);
        m->SetText(kColTax, row, wholeNum(fTax) == 0 ? QStringLiteral("면세") : QStringLiteral("과세"));
        m->SetText(kColSalePrice, row, view(fSale));

        // The shown price: the sale price, or the price list's price for the customer.
        const int mtype = o.priceList ? wholeNum(fMtype) : 9;
        // 9 stands for the plain sale price, and is also assumed when no price list is in use.
        if (mtype == 9) {
            m->SetText(kColPrice, row, view(fSale));
        } else {
            // Type 0 takes the list's figure as the price, type 1 adds it to the base and type 2
            // takes it as a percentage of the base. A figure of 90 on a base of 2000 gives 90,
            // 2090 or 1800.
            const double mprice = num(fMprice);
            double base = 0;
            if (o.multyPriceBase == 0) base = num(fBuy);
            else if (o.multyPriceBase == 1) base = num(fSale);
            else if (o.multyPriceBase == 2) base = num(fBase);
            if (mtype == 0)
                setNum(kColPrice, row, mprice);
            else if (mtype == 1)
                setNum(kColPrice, row, mprice + base);
            else if (mtype == 2)
                setNum(kColPrice, row, mprice != 0 ? platform::RoundOff(mprice / 100 * base, o.priceDec) : 0);
        }

        m->SetText(kColMemo, row, view(fBigo).left(200));
        m->SetText(kColClassName, row, view(fCname));
        if (fPic1 >= 0)
            for (int i = 0; i < 6; ++i) m->SetText(kColPic1 + i, row, view(fPic1 + i));
        m->SetText(kColSetFlag, row, view(fSet));
        m->SetText(kColPackQnt, row, view(fPack));
        // Kept outside the grid, which has no column for the class code; ApplyShownPrices needs it
        // to find the class discount.
        if (fClass >= 0) classCodes_[size_t(row - 1)] = rs.Fields(fClass).Value();

        // Quantities only in boxes, or without a box size only in pieces.
        if (o.lockQtyByBox) {
            // With a box size the pieces are locked, without one the boxes, so each row keeps one
            // of the two open for entry. relockRow makes the same choice.
            const int col = o.boxMode && p >= 1 ? kColPiece : kColBox;
            m->SetAttr(col, row, grid::Attr::Lock, true);
            m->SetAttr(col, row, grid::Attr::BackColor, lockBack);
        }
    }
}

int ProdPickList::ApplyShownPrices(const ProdPriceRules& r) {
    // The return value counts the statements sent, a failed one included; 0 means that no rule
    // applied and the prices stay as Fill wrote them.
    if (!r.applies) return 0;
    const int rows = sp_->MaxRows();
    if (rows < 1) return 0;
    const bool custDc = db::giOnCustDc == 1;
    // Class discounts count only when the customer has no discount rate of their own and zero
    // special prices are not being skipped.
    const bool classDc = !db::gbSkipZeroSpecial && db::gdCustSaleDc == 0 && db::giOnClassDc == 1;
    const bool special = r.specialPrices;
    if (!special && !custDc && !classDc) return 0;

    // All reading is done before the first price is written, so a failed query leaves the whole
    // list at its old prices, not half of it changed.
    int statements = 0;
    try {
        // Special prices: the listed codes, many per statement, or for a long list all of the
        // customer's in one. Rows come oldest start date first, so the last one of a product holds.
        QHash<QString, double> specials;
        if (special) {
            const bool whole = rows > r.wholeCustomerAbove;
            // In whole-customer mode the block covers all rows, so the loop runs once with an
            // empty code list. Otherwise 120 rows in blocks of 50 take three statements, starting
            // at rows 1, 51 and 101.
            const int block = whole ? rows : r.blockSize > 0 ? r.blockSize : 50;
            for (int first = 1; first <= rows; first += block) {
                QStringList codes;
                if (!whole)
                    for (int row = first; row < first + block && row <= rows; ++row) codes << text(kColCode, row);
                db::RecordsetPtr rs;
                ++statements;
                if (db::OpenRS(rs, SpecialPriceSql(r.custCode, r.today, codes, r.skipZeroSpecial)) < 0 || !rs)
                    return statements;  // the query layer has shown the failure
                for (; !rs->EOF_(); rs->MoveNext())
                    specials.insert(rs->Fields(0).Value(), platform::CDbl(rs->Fields(1).Value(), QStringLiteral("ViewApplyPrice")));
                db::CloseRS(rs);
            }
        }
        QHash<QString, double> classRates;
        if (classDc) {
            db::RecordsetPtr rs;
            ++statements;
            if (db::OpenRS(rs, ClassDcSql(r.custCode)) < 0 || !rs)
                return statements;  // the query layer has shown the failure; no price without its discount
            for (; !rs->EOF_(); rs->MoveNext()) classRates.insert(rs->Fields(0).Value(), Val(rs->Fields(1).Value()));
            db::CloseRS(rs);
        }

        grid::SheetModel* m = sp_->Model();
        static const QString kNoClass;
        for (int row = 1; row <= rows; ++row) {
            const auto sp = specials.constFind(m->Text(kColCode, row));
            const bool hasSpecial = sp != specials.constEnd();
            if (!hasSpecial && !custDc && !classDc) continue;
            // A special price takes the place of the shown price as the starting value, and a
            // special price of 0 is passed on as -1. Without one the price written by Fill is
            // used.
            const double p = hasSpecial ? (*sp == 0 ? -1 : *sp) : m->Number(kColPrice, row);
            const QString& cls = size_t(row - 1) < classCodes_.size() ? classCodes_[size_t(row - 1)] : kNoClass;
            // The rate is handed over as a function and looked up only if the calculation asks for
            // it; a class without an entry yields 0.
            double v = db::DiscountedUnitPrice(p, [&] { return classRates.value(cls); });
            // With zero prices skipped, a result of 0 falls back to the sale price column.
            if (db::gbSkipZeroSpecial && v == 0) v = m->Number(kColSalePrice, row);
            // A special price is written even when the calculation leaves it unchanged, because
            // the cell still holds the ordinary price.
            if (v != p || hasSpecial) setNum(kColPrice, row, v);
        }
    } catch (const platform::AppError& e) {
        // Rows handled before the error keep their new prices, and the statements sent so far are
        // still returned.
        platform::ErrBox(e, QStringLiteral("ViewApplyPrice of Form FrmProd_sel"));
    }
    return statements;
}

// ---- records ----

ProdPickList::RowFields ProdPickList::rowFields(int row) const {
    // The values are matched to RowFields by position, so this order has to follow the order of
    // its members.
    return {text(kColCode, row),      text(kColName, row), text(kColNorm, row), text(kColBarcode, row),
            text(kColSalePrice, row), text(kColUnit, row), text(kColQty, row),  text(kColCode2, row),
            text(kColSetFlag, row)};
}

// Brings a number into the plain form used in the grid; an empty text or one that is not a number
// comes back unchanged.
QString ProdPickList::NumberCellText(const QString& value) {
    double v;
    return !value.isEmpty() && grid::ParseNumber(value, &v) ? PlainNumber(v) : value;
}

QString ProdPickList::RecordOf(const RowFields& f) const {
    // The flag speaks for the latest call only, so Choose asks for it right after each record.
    componentsNotRead_ = false;
    const bool set = toInt(f.setFlag) == 2;
    if (set && settings.iSetRefuse == 1) {
        platform::MsgInfo(kSetRefused());
        return QString();
    }
    // A set is replaced by its components when the expand setting is on, or in multiple choice
    // unless setProdMode is 1. In the other cases it goes out as one record like any product.
    const bool expand = set && (settings.iSetExpand != 0 || (settings.iMultiPick != 0 && setProdMode != 1));
    if (!expand)
        return MakeProdPickRec({f.code, f.name, f.norm, f.barcode, f.salePrice, f.unit, f.qty, f.code2});

    double q = Val(f.qty);
    // No quantity counts as one set. With two of a component per set, 3 sets give 6 of it and an
    // empty quantity gives 2.
    if (q == 0) q = 1;
    QString out;
    db::RecordsetPtr rs;
    if (db::OpenRS(rs, SetComponentsSql(officeCode, f.code)) < 0 || !rs) {
        // A refused set and one without components also return an empty text, so only this flag
        // tells a failed read apart.
        componentsNotRead_ = true;
        return QString();
    }
    const QString sep = ProdPickSeparator();
    for (; !rs->EOF_(); rs->MoveNext()) {
        // Each component is written with the separator in front, and the first separator is cut
        // off at the end. The fields follow the same order as in the single record above.
        out += sep + MakeProdPickRec({rs->Fields(0).Value(), rs->Fields(1).Value(), rs->Fields(2).Value(),
                                      rs->Fields(3).Value(), PlainNumber(Val(rs->Fields(4).Value())),
                                      rs->Fields(5).Value(), PlainNumber(q * Val(rs->Fields(6).Value())),
                                      rs->Fields(7).Value()});
    }
    db::CloseRS(rs);
    return out.mid(sep.size());
}

// Carries a changed quantity over to the box and piece columns; outside box mode those columns are
// left alone.
void ProdPickList::SplitQtyToBoxes(int row) {
    if (!boxMode) return;
    const double p = num(kColPackQnt, row), q = num(kColQty, row);
    double boxes, pieces;
    SplitBoxes(p, q, &boxes, &pieces);
    setNum(kColBox, row, boxes);
    setNum(kColPiece, row, pieces);
}

// ---- marks and quantities ----

void ProdPickList::setMark(int row, const QString& mark) {
    // The counter is above zero just while the mark is being written, which lets code reached from
    // SetText tell this write from a user's click.
    ++writingMarks_;
    sp_->Model()->SetText(kColMark, row, mark);
    --writingMarks_;
}

void ProdPickList::paintRow(int row, int colour) {
    grid::SetBlockBackColor(sp_, kColMark, row, sp_->MaxCols(), row, colour);
}

// Restores the lock and its colour after paintRow has coloured the entire row, the locked cell
// included.
void ProdPickList::relockRow(int row) {
    if (!lockQtyByBox) return;
    const int col = boxMode && num(kColPackQnt, row) >= 1 ? kColPiece : kColBox;
    sp_->Model()->SetAttr(col, row, grid::Attr::Lock, true);
    sp_->Model()->SetAttr(col, row, grid::Attr::BackColor, grid::GetLockBackColor());
}

// Ticks a row once it has a quantity, a negative one too, and unticks it at 0. Nothing is written
// when the two already agree.
void ProdPickList::markFollowsQty(int row) {
    const QString mark = text(kColMark, row);
    const double q = num(kColQty, row);
    if (mark != QLatin1String("1") && q != 0)
        setMark(row, QStringLiteral("1"));
    else if (mark == QLatin1String("1") && q == 0)
        setMark(row, QStringLiteral("0"));
}

void ProdPickList::MarkClicked(int row, bool ticked) {
    if (settings.iMultiPick == 0 || row < 1) return;
    grid::SheetModel* m = sp_->Model();
    // The heading cell of the mark column holds the number of ticked rows. Each call moves it by
    // one, so the method must run exactly once per change of a mark.
    const double count = Val(m->Text(kColMark, 0));
    if (ticked) {
        // A quantity already entered is kept. An empty one becomes 1, or a full box in box mode:
        // with 12 in a box, 1 box and quantity 12. With defaultQty0 a 0 is written instead.
        if (num(kColQty, row) == 0) {
            const double p = num(kColPackQnt, row);
            if (boxMode && p > 1) {
                setNum(kColBox, row, defaultQty0 ? 0 : 1);
                setNum(kColQty, row, defaultQty0 ? 0 : p);
            } else {
                setNum(kColQty, row, defaultQty0 ? 0 : 1);
            }
        }
        m->SetText(kColMark, 0, PlainNumber(count + 1));
        paintRow(row, kTickedColour);
    } else {
        if (num(kColQty, row) != 0) m->SetText(kColQty, row, QString());
        m->SetText(kColMark, 0, PlainNumber(count - 1));
        paintRow(row, kClearedColour);
    }
    relockRow(row);
}

// Works in both directions: a changed quantity is split into boxes and pieces, while changed boxes
// or pieces are added up to a new quantity. Other columns are ignored.
void ProdPickList::CellEdited(int col, int row) {
    if (row < 1) return;
    if (col == kColQty) {
        SplitQtyToBoxes(row);
        markFollowsQty(row);
        return;
    }
    if (col != kColBox && col != kColPiece) return;
    const double p = num(kColPackQnt, row);
    // Boxes cannot be converted without a box size, so the entry is emptied and the quantity stays
    // as it was.
    if (col == kColBox && p <= 0) {
        platform::MsgInfo(kNoPackQnt());
        sp_->Model()->SetText(kColBox, row, QString());
        return;
    }
    const double q = num(kColQty, row);
    double b = num(kColBox, row), n = num(kColPiece, row);
    double newQ;
    if (p > 0) {
        // Pieces that fill whole boxes are moved over. With 12 in a box, 1 box and 30 pieces
        // become 3 boxes and 6 pieces, and the quantity is 42 either way.
        if (std::fabs(n) >= p) {
            const double wn = whole(n), wp = whole(p);
            const double more = std::trunc(wn / wp);
            b += more;
            n = wn - more * wp;
            setNum(kColBox, row, b);
            setNum(kColPiece, row, n);
        }
        newQ = p * b + n;
    } else {
        newQ = n;
    }
    // An unchanged quantity ends here, so neither the cell nor the mark is written again.
    if (newQ == q) return;
    setNum(kColQty, row, newQ);
    markFollowsQty(row);
}

void ProdPickList::ToggleMark(int row) {
    if (row < 1 || row > sp_->MaxRows()) return;
    setMark(row, text(kColMark, row) == QLatin1String("1") ? QString() : QStringLiteral("1"));
}

// Accepts the two rows in either order and cuts the range to the rows that exist, leaving out the
// heading row.
void ProdPickList::ToggleMarks(int row1, int row2) {
    if (row1 > row2) std::swap(row1, row2);
    for (int row = std::max(row1, 1); row <= row2 && row <= sp_->MaxRows(); ++row) ToggleMark(row);
}

// Writes only the rows whose mark differs, so no mark is set to the state it already has.
void ProdPickList::SelectAll(bool ticked) {
    const double v = ticked ? 1 : 0;
    for (int row = 1; row <= sp_->MaxRows(); ++row)
        if (num(kColMark, row) != v) setMark(row, ticked ? QStringLiteral("1") : QStringLiteral("0"));
}

// ---- choosing ----

ProdPickList::ChooseOutcome ProdPickList::Choose(int activeRow, QString& result, int& lastRow) {
    // Emptied first, so a refusal leaves no record of an earlier choice behind; lastRow is set
    // only when something is chosen.
    result.clear();
    const int rows = sp_->MaxRows();
    if (rows < 1) {
        platform::MsgInfo(QStringLiteral("리스트에서 자료를 선택하세요."));
        return kRefused;
    }
    const QString minusRefused = QStringLiteral("수량에 마이너스를 입력할 수 없습니다.");
    // Answers Open without asking when staff login is not allowed, the check is switched off or no
    // check function is set.
    const auto limited = [&](int row, bool showMsg) {
        if (!staffLoginAllowed || settings.bNoTimeCheck || !orderTimeLimited) return OrderTime::Open;
        return orderTimeLimited(text(kColCode, row), showMsg);
    };
    // The row count is at least 1 here, as clamp requires; an active row of 0 becomes row 1.
    const int r = std::clamp(activeRow, 1, rows);

    if (settings.iMultiPick == 0) {
        if (noMinusQty && num(kColQty, r) < 0) {
            platform::MsgInfo(minusRefused);
            return kRefused;
        }
        if (limited(r, true) != OrderTime::Open) return kRefused;
        result = GetSelRecord(r);
        lastRow = r;
        return kChosen;
    }

    // Several rows: a refusal on the way hands nothing back.
    QString picked;
    int taken = 0, refused = 0;
    // Whole records are joined by NUL plus the separator, while the components RecordOf puts out
    // for a set have the separator alone between them.
    const QString joint = QString(kNul) + ProdPickSeparator();
    for (int row = 1; row <= rows; ++row) {
        // With defaultQty0 a ticked row may well have quantity 0, so the mark decides; otherwise
        // the quantity does.
        const bool take = defaultQty0 ? num(kColMark, row) != 0 : num(kColQty, row) != 0;
        if (!take) continue;
        if (noMinusQty && num(kColQty, row) < 0) {
            platform::MsgInfo(minusRefused);
            return kRefused;
        }
        ++taken;
        const OrderTime time = limited(row, false);
        // A window that could not be read: its box has told it, and nothing is handed back.
        if (time == OrderTime::NotRead) return kRefused;
        // Closed products are left out and counted without a box of their own, so the user gets a
        // single message after the loop.
        if (time == OrderTime::Closed) {
            ++refused;
            continue;
        }
        const QString rec = GetSelRecord(row);
        // A set whose components could not be read (its box has said so): nothing is handed
        // back, rather than the other products without it.
        if (ComponentsNotRead()) return kRefused;
        if (rec.isEmpty()) continue;  // a refused set adds no empty record
        if (!picked.isEmpty()) picked += joint;
        picked += rec;
    }
    // If 2 of 5 products are closed, the message names both figures and the other 3 are handed
    // over; if all 5 are closed, the choice is refused.
    if (staffLoginAllowed && refused > 0) {
        platform::MsgInfo(QStringLiteral("선택한 상품(총 ") + QString::number(taken) + QStringLiteral("건) 중 ") +
                          QString::number(refused) +
                          QStringLiteral("건의 상품은 제한시간에 포함되어 등록 할 수 없습니다."));
        if (refused == taken) return kRefused;
    }
    if (taken == 0) {
        // Nothing ticked or given a quantity: the active row alone.
        if (limited(r, true) != OrderTime::Open) return kRefused;
        // An empty quantity becomes 1, or one full box when box mode and oneBoxProc are both on:
        // with 12 in a box, 1 box and quantity 12.
        if (num(kColQty, r) == 0) {
            const double p = num(kColPackQnt, r);
            if (boxMode && p > 1 && oneBoxProc) {
                setNum(kColBox, r, 1);
                setNum(kColQty, r, p);
            } else {
                setNum(kColQty, r, 1);
            }
        }
        result = GetSelRecord(r);
        lastRow = r;
        return kChosen;
    }
    result = picked;
    // One past the last row, a value that a single choice cannot give, since r is at most rows.
    lastRow = rows + 1;
    return kChosen;
}

}  // namespace selection
