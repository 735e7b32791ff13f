#include "reports/SafeInvnQuery.h"

#include <QDate>
#include <QHashFunctions>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <vector>

#include "db/Recordset.h"
#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
#include "grid/SheetModel.h"
#include "grid/SpreadGrid.h"
#include "grid/modSpread60.h"
#include "platform/NumberFormat.h"

namespace reports {

namespace {

// Headings of the two heading rows; an empty second text means the first spans both rows.
struct Heading {
    const char16_t* top;
    const char16_t* sub;
};
const Heading kHeadings[sic::Count] = {
    {u"코드", u""},       {u"관리코드", u""},   {u"바코드", u""},     {u"분류명", u""},     {u"상품명", u""},
    {u"규격", u""},       {u"기간매입", u""},   {u"기간매출", u""},   {u"적재위치", u""},   {u"내품수", u""},
    {u"적정량", u"최소"}, {u"적정량", u"최대"}, {u"적정량", u"예상"}, {u"일판매량", u""},   {u"현재고", u"박스"},
    {u"현재고", u"낱개"}, {u"현재고", u"현재고"}, {u"현재고", u"현재고"}, {u"소진일", u""},  {u"발주량", u"박스"},
    {u"낱개", u"낱개"},   {u"발주량", u"발주량"}, {u"발주량", u"발주량"}, {u"재고+발주", u""}, {u"소진일2", u""},
    {u"단가", u""},       {u"금액", u""},       {u"주매입처", u""},   {u"상품비고", u""},
};

const int kEditColour = grid::RGB(224, 255, 224);

// Keys of the aggregate table: the server compares codes without regard to letter case or
// trailing blanks, and so do the look-ups of the rows.
QString Key(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' ')) --n;
    return s.left(n).toCaseFolded();
}

// The five aggregates of one product code.
struct CodeSums {
    double buy = 0, sale = 0, make = 0, useupSale = 0, useupMake = 0;
};

// The aggregates of every code read, in one table: a row of the list finds all five with one
// look-up. Open addressing over slots that hold each key's hash beside its entry, so a probe
// reads the key's text only when the hashes agree; at a hundred thousand codes a look-up then
// touches about three places in memory instead of a chain of keys for each of five maps.
class SumTable {
  public:
    // The sums of a key, made (all 0) when the key is new.
    CodeSums& Get(const QString& key) {
        if (2 * (entries_.size() + 1) > slots_.size()) Rehash(std::max<size_t>(64, 2 * slots_.size()));
        const size_t h = qHash(key);
        for (size_t i = h & mask_;; i = (i + 1) & mask_) {
            Slot& s = slots_[i];
            if (s.entry == 0) {
                entries_.push_back({key, {}});
                s = {h, uint32_t(entries_.size())};
                return entries_.back().sums;
            }
            if (s.hash == h && entries_[s.entry - 1].key == key) return entries_[s.entry - 1].sums;
        }
    }
    // The sums of a key; nullptr when no aggregate had it.
    const CodeSums* Find(const QString& key) const {
        if (entries_.empty()) return nullptr;
        const size_t h = qHash(key);
        for (size_t i = h & mask_;; i = (i + 1) & mask_) {
            const Slot& s = slots_[i];
            if (s.entry == 0) return nullptr;
            if (s.hash == h && entries_[s.entry - 1].key == key) return &entries_[s.entry - 1].sums;
        }
    }
    void Reserve(size_t n) {
        entries_.reserve(n);
        size_t want = 64;
        while (want < 2 * n) want *= 2;
        if (want > slots_.size()) Rehash(want);
    }

  private:
    struct Slot {
        size_t hash = 0;
        uint32_t entry = 0;  // 1-based position in entries_; 0 for an empty slot
    };
    struct Entry {
        QString key;
        CodeSums sums;
    };
    void Rehash(size_t size) {
        std::vector<Slot> old(size);
        old.swap(slots_);
        mask_ = size - 1;
        for (const Slot& s : old) {
            if (s.entry == 0) continue;
            size_t i = s.hash & mask_;
            while (slots_[i].entry != 0) i = (i + 1) & mask_;
            slots_[i] = s;
        }
    }
    std::vector<Slot> slots_;
    std::vector<Entry> entries_;
    size_t mask_ = 0;
};

// A statement the server refused for a column the database does not have (error 1054). The
// subscriber owns the schema: a database whose product_m has no use-up mark (stockuseup) has no
// product managed for exhaustion, and the reads of that column tell so once.
bool MissingColumn(const db::StatementOutcome& o) {
    return o.result == db::StatementOutcome::Result::Refused && o.error == 1054;
}

// The reads of one query. Its first failure is told in the failure's box; after a column found
// missing, a read refused for a missing column adds no box of its own (the user has been told),
// while any other failure still tells its own.
class QueryReads {
  public:
    db::StatementOutcome Read(db::RecordsetPtr& rs, const QString& sql) {
        db::StatementOutcome o = db::Read(rs, sql, columnMissing_);
        if (columnMissing_ && !o.ok() && !MissingColumn(o)) db::TellReadFailure(o);
        if (MissingColumn(o)) columnMissing_ = true;
        return o;
    }

  private:
    bool columnMissing_ = false;
};

// Reads an aggregate (code, sum) into one of the sums of the table; no rows adds nothing. A code
// that comes twice keeps its last sum. False when the statement failed (its box has been shown):
// sums over rows that were not read are no sums. A read refused for a column the database lacks
// has no sums to give: they count as empty, and the query goes on.
bool ReadSums(QueryReads& reads, const QString& sql, SumTable& table, double CodeSums::*field) {
    db::RecordsetPtr rs;
    const db::StatementOutcome o = reads.Read(rs, sql);
    if (o.ok() && o.affected > 0 && rs) {
        table.Reserve(size_t(rs->RecordCount()));
        for (; !rs->EOF_(); rs->MoveNext()) table.Get(Key((*rs)[0])).*field = rs->Number(1);
    }
    db::CloseRS(rs);
    return o.ok() || MissingColumn(o);
}

// Automatic recalculation off for a fill: the formulas are worked out once when it is switched
// back on (at Now(), or when leaving the scope, also by an error).
class CalcAfter {
  public:
    explicit CalcAfter(grid::SpreadGrid* sp) : sp_(sp), was_(sp->AutoCalc()) { sp_->setAutoCalc(false); }
    ~CalcAfter() { Now(); }
    CalcAfter(const CalcAfter&) = delete;
    CalcAfter& operator=(const CalcAfter&) = delete;
    void Now() const { sp_->setAutoCalc(was_); }

  private:
    grid::SpreadGrid* sp_;
    bool was_;
};

double Num(grid::SpreadGrid* sp, int col, int row) { return grid::GetCellVal(sp, col, row); }

QString PeriodTerm(const SafeInvnFilter& f) {
    return QStringLiteral(" AND s.dealdate BETWEEN '") + db::SQLStr(f.from) + QStringLiteral("' AND '") +
           db::SQLStr(f.to) + QStringLiteral("'");
}

QString SaleHead() {
    return QStringLiteral(" SELECT p.code, SUM(s.qnt) AS sumsqnt") + QStringLiteral(" FROM ((sale AS s") +
           QStringLiteral(" INNER JOIN product_m AS p ON s.pcode = p.code)");
}

QString MakeHead() {
    return QStringLiteral("SELECT p.code, SUM(md.qnt) AS sumsqnt") + QStringLiteral(" FROM (((makelist_m AS s") +
           QStringLiteral(" INNER JOIN makelist_d AS md ON s.code = md.code)") +
           QStringLiteral(" INNER JOIN product_m AS p ON md.pcode = p.code)");
}

}  // namespace

int PeriodDays(const QString& from, const QString& to) {
    const QDate a = QDate::fromString(from, QStringLiteral("yyyy-MM-dd"));
    const QDate b = QDate::fromString(to, QStringLiteral("yyyy-MM-dd"));
    if (!a.isValid() || !b.isValid()) return 0;
    return int(a.daysTo(b)) + 1;
}

QString SafeInvnCommonFilter(const SafeInvnFilter& f) {
    QString s = QStringLiteral(" INNER JOIN pclass AS pc ON p.classcode = pc.code)") +
                QStringLiteral(" WHERE p.bmanage = 1") + QStringLiteral(" AND p.code <> '000000'") +
                QStringLiteral(" AND p.hidden = 0");
    if (f.officeCode > 0) s += QStringLiteral(" AND s.ocode = ") + QString::number(f.officeCode);
    if (f.storeCode > 0) s += QStringLiteral(" AND s.scode = ") + QString::number(f.storeCode);
    if (!f.classPath.isEmpty())
        s += QStringLiteral(" AND pc.fullpath LIKE '") + db::SQLLikeStr(f.classPath) + QStringLiteral("%'");
    if (!f.supplierCode.isEmpty()) s += QStringLiteral(" AND p.ccode = '") + db::SQLStr(f.supplierCode) + QStringLiteral("'");
    return s;
}

QString PeriodBuySql(const SafeInvnFilter& f) {
    return QStringLiteral(" SELECT p.code, SUM(s.qnt) AS sumbqnt") + QStringLiteral(" FROM ((buy AS s") +
           QStringLiteral(" INNER JOIN product_m AS p ON s.pcode = p.code)") + SafeInvnCommonFilter(f) + PeriodTerm(f) +
           QStringLiteral(" GROUP BY p.code");
}

QString PeriodSaleSql(const SafeInvnFilter& f) {
    return SaleHead() + SafeInvnCommonFilter(f) + PeriodTerm(f) + QStringLiteral(" GROUP BY p.code");
}

QString PeriodMakeSql(const SafeInvnFilter& f) {
    return MakeHead() + SafeInvnCommonFilter(f) + PeriodTerm(f) + QStringLiteral(" AND s.maketype = 3") +
           QStringLiteral(" GROUP BY p.code");
}

QString UseupSaleSql(const SafeInvnFilter& f) {
    return SaleHead() + SafeInvnCommonFilter(f) + QStringLiteral(" AND p.stockuseup <> 0") +
           QStringLiteral(" GROUP BY p.code");
}

QString UseupMakeSql(const SafeInvnFilter& f) {
    return MakeHead() + SafeInvnCommonFilter(f) + QStringLiteral(" AND p.stockuseup <> 0") +
           QStringLiteral(" AND s.maketype = 3") + QStringLiteral(" GROUP BY p.code");
}

QString SafeStockSql(const SafeInvnFilter& f) {
    const bool office = f.officeCode > 0;
    const QString oc = QString::number(f.officeCode);
    QString s;
    s.reserve(1400);
    s += QStringLiteral("SELECT i.pcode, p.code2, p.bcode, pc.name AS pcname, p.name AS pname, p.norm");
    s += QStringLiteral(", MAX(pd.loadplace) AS loadplace, p.packqnt, MAX(pd.buyprice) AS buyprice");
    s += QStringLiteral(", MAX(pd.safeqnt) AS sumsafeqnt, MAX(pd.safeqntmax) AS sumsafeqntmax");
    s += QStringLiteral(", SUM(i.qnt) AS sumqnt, c.compalias, LEFT(p.bigo,200) AS bigo");
    s += QStringLiteral(" FROM (((invn_real AS i");
    s += QStringLiteral(" INNER JOIN product_m AS p ON i.pcode = p.code)");
    s += QStringLiteral(" INNER JOIN product_d AS pd ON (p.code = pd.pcode");
    if (office) s += QStringLiteral(" AND pd.ocode = ") + oc;
    s += QStringLiteral("))");
    s += QStringLiteral(" INNER JOIN pclass AS pc ON p.classcode = pc.code)");
    s += QStringLiteral(" LEFT JOIN customer AS c ON c.code = p.ccode");
    s += QStringLiteral(" WHERE 1=1");
    if (office) s += QStringLiteral(" AND i.ocode = ") + oc + QStringLiteral(" AND pd.ocode = ") + oc;
    else s += QStringLiteral(" AND i.ocode = pd.ocode");
    s += QStringLiteral(" AND i.scode = 1");
    s += QStringLiteral(" AND p.bmanage = 1");
    s += QStringLiteral(" AND i.pcode <> '000000'");
    s += QStringLiteral(" AND p.hidden = 0");
    if (!f.classPath.isEmpty())
        s += QStringLiteral(" AND pc.fullpath LIKE '") + db::SQLLikeStr(f.classPath) + QStringLiteral("%'");
    if (f.mode == 3) s += QStringLiteral(" AND p.stockuseup <> 0");
    if (f.mode == 1 || f.mode == 2) s += QStringLiteral(" AND pd.safeqnt > 0");
    if (f.mode == 2 && f.storeCode > 0) s += QStringLiteral(" AND i.qnt < pd.safeqnt");
    if (!f.supplierCode.isEmpty()) s += QStringLiteral(" AND p.ccode = '") + db::SQLStr(f.supplierCode) + QStringLiteral("'");
    s += QStringLiteral(" GROUP BY i.pcode, p.code2, p.bcode, pc.name, p.name, p.norm");
    s += QStringLiteral(", p.packqnt, c.compalias, LEFT(p.bigo, 200)");
    if (f.mode == 2 && f.storeCode <= 0) s += QStringLiteral(" HAVING SUM(i.qnt) < MAX(pd.safeqnt)");
    s += QStringLiteral(" ORDER BY p.name, p.norm, i.pcode");
    return s;
}

BoxPieces DivideBoxes(double qnt, double pack) {
    const long long q = (long long)std::nearbyint(qnt), p = (long long)std::nearbyint(pack);
    if (p == 0) return {0, q};
    return {q / p, q % p};  // C++ division truncates toward zero; the remainder takes q's sign
}

QList<int> SafeInvnReport::InitSheet(grid::SpreadGrid* sp, int boxOption, bool hidePrices, int showCodes) {
    using namespace sic;
    sp->setMaxCols(Count);
    sp->setColHeaderRows(2);
    grid::CommonSpreadDesign(sp, false, true, true, false, true);
    for (int c = 1; c <= Count; ++c) {
        const Heading& h = kHeadings[c - 1];
        sp->SetText(c, 0, QString::fromUtf16(h.top));
        if (*h.sub) sp->SetText(c, grid::kHeaderRow + 1, QString::fromUtf16(h.sub));
        else sp->AddCellSpan(c, 0, 1, 2);
    }
    sp->setCol(-1);
    sp->setRow(-1);
    sp->setLock(true);
    sp->setEditModePermanent(false);
    // Tab and Enter go on to the next order quantity or unit price, the row's first and then the
    // next row's.
    sp->setProcessTab(true);
    sp->setEnterToNextInput(true);
    for (int c : {int(OrdQty), int(OrdQtyBox), int(Price)}) {
        sp->setCol(c);
        sp->setRow(-1);
        sp->setLock(false);
        sp->setBackColor(kEditColour);
    }
    sp->setCol(Name);
    sp->setColMerge(grid::kMergeAlways);

    for (int c : {int(PeriodBuy), int(PeriodSale), int(Pack)}) grid::SetNumberCell(sp, c, 0);
    for (int c : {int(SafeMin), int(SafeMax), int(Expected), int(Stock), int(OrdQty)})
        grid::SetNumberCell(sp, c, db::giQtyDec);
    grid::SetNumberCell(sp, Price, db::giPriceDec);
    grid::SetNumberCell(sp, Amount, db::giAmtDec);
    if (boxOption == 1) {
        for (int c : {int(OrdBox), int(StockBox), int(StockBoxMode), int(OrdQtyBox)})
            grid::SetNumberCell(sp, c, db::giQtyDec);
        for (int c : {int(OrdPiece), int(StockPiece)}) grid::SetNumberCell(sp, c, 0);
    } else {
        grid::SetNumberCell(sp, Stock, db::giQtyDec);
        grid::SetNumberCell(sp, OrdQty, db::giQtyDec);
    }
    for (int c : {int(DailySale), int(UseupDays), int(StockPlusOrd), int(UseupDays2)}) {
        grid::SetNumberCell(sp, c, 0);
        grid::SetColHidden(sp, c, false);
    }

    sp->setCol(Amount);
    sp->setRow(-1);
    sp->setFormula(boxOption != 0 ? QStringLiteral("RC22*RC26") : QStringLiteral("RC23*RC26"));
    QList<int> withheld;
    if (hidePrices) {
        grid::SetColHidden(sp, Price, true);
        grid::SetColHidden(sp, Amount, true);
        withheld << Price << Amount;
    }

    grid::SetColHidden(sp, PCode, (showCodes & 1) == 0);
    grid::SetColHidden(sp, PCode2, (showCodes & 2) == 0);
    grid::SetColHidden(sp, Barcode, true);
    if (boxOption != 0) {
        grid::SetColHidden(sp, Stock, true);
        grid::SetColHidden(sp, OrdQty, true);
    } else {
        for (int c : {int(OrdBox), int(OrdPiece), int(StockBox), int(StockPiece), int(StockBoxMode), int(OrdQtyBox)})
            grid::SetColHidden(sp, c, true);
    }
    return withheld;
}

void SafeInvnReport::SetFormulas(grid::SpreadGrid* sp, int days) {
    using namespace sic;
    const std::pair<int, QString> formulas[] = {
        {DailySale, QStringLiteral("RC8/") + QString::number(days)},
        {UseupDays, QStringLiteral("RC18/RC14")},
        {StockPlusOrd, QStringLiteral("RC18+RC23")},
        {UseupDays2, QStringLiteral("RC24/RC14")},
    };
    for (const auto& [col, formula] : formulas) {
        sp->setCol(col);
        sp->setRow(-1);
        sp->setFormula(formula);
    }
}

long SafeInvnReport::Refresh(grid::SpreadGrid* sp, const SafeInvnFilter& f) {
    using namespace sic;
    // The reads stop at the first that fails, its box the only one; the list keeps what it
    // showed until every read has answered (the sums and the list are read before it changes).
    // The sums are a report's reads as much as the list: the use-up sums go through the whole
    // history and may take the server longest of all.
    const db::LongRead longRead;
    QueryReads reads;
    SumTable sums;
    if (!ReadSums(reads, PeriodBuySql(f), sums, &CodeSums::buy) ||
        !ReadSums(reads, PeriodSaleSql(f), sums, &CodeSums::sale) ||
        (f.setConsumption && !ReadSums(reads, PeriodMakeSql(f), sums, &CodeSums::make)) ||
        !ReadSums(reads, UseupSaleSql(f), sums, &CodeSums::useupSale) ||
        (f.setConsumption && !ReadSums(reads, UseupMakeSql(f), sums, &CodeSums::useupMake)))
        return -1;

    db::RecordsetPtr rs;
    const db::StatementOutcome listRead = reads.Read(rs, SafeStockSql(f));
    // A stock list that could not be read is not told as a list without rows: the failure's box
    // has said what happened. Refused for a column the database does not have (the use-up mark
    // that selects the expected-exhaustion products), it lists nothing: no product has the mark.
    if (!listRead.ok() || !rs) {
        db::CloseRS(rs);
        if (MissingColumn(listRead)) sp->setMaxRows(0);
        return -1;
    }
    const long n = listRead.affected;

    const bool redraw = sp->ReDraw();
    sp->setReDraw(false);
    const int activeRow = sp->ActiveRow();
    sp->setMaxRows(0);
    SetFormulas(sp, PeriodDays(f.from, f.to));
    const bool noPrice = f.hidePrices || (f.hideOtherOfficePrices && f.officeCode > 0 && f.officeCode != f.sessionOffice);
    if (n > 0) {
        // The day, amount and stock-plus-order formulas of the new rows are worked out once after
        // the fill rather than with every write; the order quantities read no formula cell.
        const CalcAfter calcAfter(sp);
        sp->setMaxRows(int(n));
        const db::Recordset& r = *rs;
        const int iP = r.FieldIndex(QStringLiteral("pcode")), iC2 = r.FieldIndex(QStringLiteral("code2")),
                  iB = r.FieldIndex(QStringLiteral("bcode")), iCls = r.FieldIndex(QStringLiteral("pcname")),
                  iN = r.FieldIndex(QStringLiteral("pname")), iNorm = r.FieldIndex(QStringLiteral("norm")),
                  iLoad = r.FieldIndex(QStringLiteral("loadplace")), iPack = r.FieldIndex(QStringLiteral("packqnt")),
                  iBuy = r.FieldIndex(QStringLiteral("buyprice")), iMin = r.FieldIndex(QStringLiteral("sumsafeqnt")),
                  iMax = r.FieldIndex(QStringLiteral("sumsafeqntmax")), iQnt = r.FieldIndex(QStringLiteral("sumqnt")),
                  iSup = r.FieldIndex(QStringLiteral("compalias")), iBigo = r.FieldIndex(QStringLiteral("bigo"));
        // The rows are new and empty: values go straight to the sheet.
        grid::SheetModel* const sheet = sp->Model();
        int row = 0;
        const auto put = [sheet, &row](int col, const QString& text) { sheet->SetText(col, row, text); };
        for (; !rs->EOF_(); rs->MoveNext()) {
            ++row;
            const QString pcode = r[iP];
            const CodeSums* found = sums.Find(Key(pcode));
            const CodeSums sum = found ? *found : CodeSums();
            put(PCode, pcode);
            put(PCode2, r[iC2]);
            put(Barcode, r[iB]);
            put(ClassName, r[iCls]);
            put(Name, r[iN]);
            put(Norm, r[iNorm]);
            sheet->SetNumber(PeriodBuy, row, sum.buy);
            sheet->SetNumber(PeriodSale, row, sum.sale + sum.make);
            sheet->SetNumber(Expected, row, sum.useupSale + sum.useupMake);
            const QString qnt = r[iQnt], pack = r[iPack];
            put(LoadPlace, r[iLoad]);
            put(Pack, pack);
            put(SafeMin, r[iMin]);
            put(SafeMax, r[iMax]);
            put(Stock, qnt);
            if (f.boxOption == 1) {
                put(StockBoxMode, qnt);
                if (platform::Val(pack) >= 1) {
                    const BoxPieces b = DivideBoxes(platform::Val(qnt), platform::Val(pack));
                    sheet->SetNumber(StockBox, row, double(b.boxes));
                    sheet->SetNumber(StockPiece, row, double(b.pieces));
                }
            }
            if (!noPrice) put(Price, r[iBuy]);
            put(Supplier, r[iSup]);
            put(Remark, r[iBigo]);
            CalcOrderQty(sp, row, f.basis, f.boxOption);
        }
        calcAfter.Now();
        sp->SetActiveCell(OrdQty, activeRow >= 1 && activeRow <= int(n) ? activeRow : 1);
        grid::InsertTotalRow(sp, PCode, true, QStringLiteral("[합 계]"), grid::RGB(224, 240, 224));
        for (int c : {int(OrdQty), int(Amount), int(SafeMin), int(SafeMax), int(Expected), int(Stock)})
            grid::SetColSumFormula(sp, c, true);
        if (f.boxOption == 1) {
            grid::SetColSumFormula(sp, OrdQtyBox, true);
            grid::SetColSumFormula(sp, StockBoxMode, true);
        }
        // The day columns are not totalled: their column formulas show nothing in the total row.
        const int total = sp->MaxRows();
        for (int c : {int(DailySale), int(UseupDays), int(StockPlusOrd), int(UseupDays2)}) {
            sp->setCol(c);
            sp->setRow(total);
            sp->setFormula(QString());
            sp->SetText(c, total, QString());
        }
    }
    db::CloseRS(rs);
    sp->setReDraw(redraw);
    // The active cell stays on the order quantity, but the list opens at its left edge, where the
    // class and the product name are.
    sp->horizontalScrollBar()->setValue(sp->horizontalScrollBar()->minimum());
    return n;
}

void SafeInvnReport::CalcOrderQty(grid::SpreadGrid* sp, int row, const QString& basis, int boxOption) {
    using namespace sic;
    double q = 0;
    const double stock = Num(sp, Stock, row);
    if (basis == kBasisMinMax) {
        const double minimum = Num(sp, SafeMin, row);
        double maximum = Num(sp, SafeMax, row);
        if (!(maximum > 0)) {
            sp->SetText(SafeMax, row, grid::GetCellText(sp, SafeMin, row));
            maximum = minimum;
        }
        if (stock < minimum) q = maximum - stock;
    } else if (basis == kBasisExpected) {
        const double expected = Num(sp, Expected, row);
        if (stock < expected) q = expected - stock;
    }
    const double pack = Num(sp, Pack, row);
    const bool boxes = boxOption == 1 && pack >= 1;
    if (q > 0) {
        sp->SetText(OrdQty, row, q);
        sp->SetText(OrdQtyBox, row, q);
        if (boxes) {
            const BoxPieces b = DivideBoxes(q, pack);
            sp->SetText(OrdBox, row, double(b.boxes));
            sp->SetText(OrdPiece, row, double(b.pieces));
        }
    } else {
        sp->SetText(OrdQty, row, QString());
        sp->SetText(OrdQtyBox, row, QString());
        if (boxes) {
            sp->SetText(OrdBox, row, QString());
            sp->SetText(OrdPiece, row, QString());
        }
    }
}

void SafeInvnReport::SplitOrderBoxes(grid::SpreadGrid* sp, int row, int boxOption) {
    using namespace sic;
    if (boxOption == 0) return;
    const double p = Num(sp, Pack, row), q = Num(sp, OrdQtyBox, row);
    if (p < 1) {
        sp->SetText(OrdBox, row, QStringLiteral("0"));
        sp->SetText(OrdPiece, row, grid::PlainNumber(q));
    } else if (p == 1) {
        sp->SetText(OrdBox, row, grid::PlainNumber(q));
        sp->SetText(OrdPiece, row, QStringLiteral("0"));
    } else if (q == 0) {
        sp->SetText(OrdBox, row, QStringLiteral("0"));
        sp->SetText(OrdPiece, row, QStringLiteral("0"));
    } else {
        const BoxPieces b = DivideBoxes(q, p);
        sp->SetText(OrdBox, row, double(b.boxes));
        sp->SetText(OrdPiece, row, double(b.pieces));
    }
}

}  // namespace reports
