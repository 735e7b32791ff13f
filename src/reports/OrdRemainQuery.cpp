/*
 * Builds and fills the list of what open orders still expect, one row per product and order date.
 * InitSheet sets up the columns and the formulas that compute open amount and stock left, so it
 * has to run before Refresh. Refresh first reads the class names, the list and the lookups for
 * confirmation, stock and earlier price into arrays in record order, then writes the grid in a
 * second pass and adds total and subtotal rows last. Batched and row-by-row lookups must agree, so
 * a condition changed in one statement belongs in its counterpart too.
 */
#include "reports/OrdRemainQuery.h"

#include <QSet>
#include <QStringList>
#include <cmath>
#include <vector>

#include "db/Options.h"
#include "db/Recordset.h"
#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
#include "grid/SpreadGrid.h"
#include "grid/modSpread60.h"
#include "grid/modSubTotal.h"
#include "platform/NumberFormat.h"
#include "platform/Settings.h"

namespace reports {

namespace {

// Indexed by column number less one, like kWidths: Remain is column 14, so its heading is entry
// 13. A column added to orc needs an entry at the same place in both arrays.
const char16_t* const kHeadings[orc::Count] = {
    u"확인",   u"대분류", u"중분류",   u"소분류", u"상품코드", u"관리코드", u"바코드",     u"상품명",
    u"규격",   u"적재위치", u"주문일자", u"박스",  u"낱개",     u"잔량",     u"현재고",     u"잔여재고",
    u"단가",   u"전일단가", u"잔량금액", u"매입처코드", u"거래처코드", u"매입가",
};
// Design widths in the grid's character units (0: the grid's standard width).
const double kWidths[orc::Count] = {3.75, 6, 6, 6, 0, 0, 0, 19, 14.5, 0, 10, 11, 11, 11, 0, 0, 11, 9.83, 12, 8.58, 0, 9.08};

// The hidden companion grid has the first 18 columns.
constexpr int kCompanionCols = 18;

// Keys of the batched lookups: the server compares codes and dates without regard to letter case
// or trailing blanks, and so do the maps that hand the answers back to the rows.
QString Key(const QString& s) {
    // Blanks are cut at the end only: "AB1  " and "ab1" both become "ab1", while " ab1" stays a
    // different key.
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' ')) --n;
    return s.left(n).toCaseFolded();
}

// Quoted values for an IN list, in chunks small enough for one statement each.
std::vector<QString> InLists(const QStringList& values, int chunk = 2000) {
    // 4,500 values give three strings, of 2,000, 2,000 and 500 values. An empty list gives no
    // string, so a caller looping over the result runs no statement. The chunk must be above 0, or
    // the outer loop would not advance.
    std::vector<QString> out;
    for (qsizetype i = 0; i < values.size(); i += chunk) {
        QString s;
        for (qsizetype j = i; j < std::min<qsizetype>(values.size(), i + chunk); ++j) {
            if (j > i) s += QLatin1Char(',');
            s += db::SQLQuote(values[j]);
        }
        out.push_back(s);
    }
    return out;
}

struct Row {
    QString pcode, orddate;
};

// The confirmation state of every listed (product, order date), read in one statement per chunk
// of products: a pair whose lines are all confirmed maps to 1, a pair with an unconfirmed line to
// 0, a pair without lines is missing (0 as well). nullopt when a statement failed (its box has
// told it).
std::optional<QHash<QString, int>> BatchedConfirmed(const std::vector<Row>& rows, int busiMode) {
    // Duplicates are recognized by their key, but the first spelling met is what goes into the
    // statement.
    QStringList pcodes, dates;
    QSet<QString> seenP, seenD;
    for (const Row& r : rows) {
        if (!seenP.contains(Key(r.pcode))) seenP.insert(Key(r.pcode)), pcodes << r.pcode;
        if (!seenD.contains(Key(r.orddate))) seenD.insert(Key(r.orddate)), dates << r.orddate;
    }
    QHash<QString, int> out;
    if (pcodes.isEmpty()) return out;
    // The dates go in as one chunk. The early return above matters here: without rows the chunk
    // size would be 0 and there would be no front element.
    const QString dateList = InLists(dates, int(dates.size())).front();
    // Splitting by product while repeating the full date list keeps each (date, product) group
    // within one statement, so its count of open lines is complete. The two IN lists can also
    // return pairs that are not in the list; these stay in the map without being looked up.
    for (const QString& list : InLists(pcodes)) {
        db::RecordsetPtr rs;
        const QString sql = QStringLiteral("SELECT a.orddate, b.pcode, SUM(IFNULL(b.confirm, 0) = 0) AS open_lines") +
                            QStringLiteral(" FROM ordbook_m AS a") +
                            QStringLiteral(" INNER JOIN ordbook_d AS b ON a.ordno = b.ordno") +
                            QStringLiteral(" WHERE a.part = ") + QString::number(busiMode) +
                            QStringLiteral(" AND b.deltype <> 2") +
                            QStringLiteral(" AND (b.seq = b.parentseq OR b.parentseq = 0)") +
                            QStringLiteral(" AND b.pcode IN (") + list + QStringLiteral(")") +
                            QStringLiteral(" AND a.orddate IN (") + dateList + QStringLiteral(")") +
                            QStringLiteral(" GROUP BY a.orddate, b.pcode");
        const long n = db::OpenRS(rs, sql);
        if (n < 0 || !rs) return std::nullopt;
        // Three lines of which one is unconfirmed give open_lines 1 and so the mark 0; the mark is
        // 1 only for a count of 0. The separator keeps product and date from running together, and
        // Refresh must build its key in the same order.
        for (; !rs->EOF_(); rs->MoveNext())
            out.insert(Key((*rs)[1]) + QLatin1Char('\x1f') + Key((*rs)[0]), platform::Val((*rs)[2]) == 0 ? 1 : 0);
        db::CloseRS(rs);
    }
    return out;
}

// The stock of storehouse 1 of the office for every listed product; nullopt when a statement
// failed.
std::optional<QHash<QString, double>> BatchedStock(const QStringList& pcodes, int officeCode) {
    QHash<QString, double> out;
    for (const QString& list : InLists(pcodes)) {
        db::RecordsetPtr rs;
        const QString sql = QStringLiteral("SELECT pcode, qnt FROM invn_real") + QStringLiteral(" where ocode=") +
                            QString::number(officeCode) + QStringLiteral(" and scode=1") +
                            QStringLiteral(" and pcode IN (") + list + QStringLiteral(")");
        const long n = db::OpenRS(rs, sql);
        if (n < 0 || !rs) return std::nullopt;
        for (; !rs->EOF_(); rs->MoveNext()) {
            const QString k = Key((*rs)[0]);
            // The first record of a product wins, because the row-by-row lookup also reads just
            // the first record it gets.
            if (!out.contains(k)) out.insert(k, platform::Val((*rs)[1]));
        }
        db::CloseRS(rs);
    }
    return out;
}

// The latest purchase price before today of every listed product (any supplier, any office): of
// each product's purchases before today those of the latest date, and of these the one with the
// highest number, as the row-by-row statement orders them. nullopt when a statement failed.
std::optional<QHash<QString, QString>> BatchedPrevPrice(const QStringList& pcodes, const QString& today) {
    QHash<QString, QString> out;
    for (const QString& list : InLists(pcodes)) {
        db::RecordsetPtr rs;
        // Read from the inside out: m finds each product's latest date before today, k the highest
        // code on that date, and the outer select fetches the price of that code. With purchase 7
        // on Monday and purchases 9 and 12 on Tuesday, the price of 12 is returned.
        const QString sql =
            QStringLiteral("SELECT a.pcode, a.price FROM buy AS a") +
            QStringLiteral(" INNER JOIN (SELECT b.pcode, MAX(b.code) AS code FROM buy AS b") +
            QStringLiteral(" INNER JOIN (SELECT c.pcode, MAX(c.dealdate) AS dealdate FROM buy AS c") +
            QStringLiteral(" WHERE c.dealdate < '") + db::SQLStr(today) + QStringLiteral("'") +
            QStringLiteral(" AND c.pcode IN (") + list + QStringLiteral(")") + QStringLiteral(" GROUP BY c.pcode) AS m") +
            QStringLiteral(" ON (b.pcode = m.pcode AND b.dealdate = m.dealdate)") +
            QStringLiteral(" GROUP BY b.pcode) AS k ON (a.code = k.code)");
        const long n = db::OpenRS(rs, sql);
        if (n < 0 || !rs) return std::nullopt;
        for (; !rs->EOF_(); rs->MoveNext()) out.insert(Key((*rs)[0]), (*rs)[1]);
        db::CloseRS(rs);
    }
    return out;
}

double RoundHalfEven(double v) { return std::nearbyint(v); }

}  // namespace

// Joins the fixed tables first and then appends a condition for each filter that is set. Text
// values pass through db::SQLStr or db::SQLLikeStr on their way into the statement, and a new text
// filter needs the same.
QString OrdRemainSql(const OrdRemainFilter& f) {
    QString s;
    s.reserve(2048);
    s += QStringLiteral("SELECT d.pcode, p.code2, p.bcode, d.pname, d.pnorm, pc.fullpath, pd.loadplace");
    // The average counts order lines, not quantities: 10 pieces at 100 and 30 at 200 give 150. The
    // grid multiplies this average by the summed remainder to get the open amount.
    s += QStringLiteral(", m.orddate, SUM(d.ordqnt - d.delqnt) AS sumqnt, AVG(d.price) AS avgprice, p.packqnt");
    if (f.supplierMode) s += QStringLiteral(", pd.buyprice");
    s += QStringLiteral(" FROM ordbook_m AS m, ordbook_d AS d, customer AS c, product_m AS p, product_d AS pd, pclass AS pc");
    s += QStringLiteral(" WHERE m.ccode = c.code AND m.ordno = d.ordno AND d.pcode = p.code AND p.classcode = pc.code");
    s += QStringLiteral(" AND p.code = pd.pcode AND pd.ocode=") + QString::number(f.officeCode);
    s += QStringLiteral(" AND (d.seq = d.parentseq OR d.parentseq = 0)");
    s += QStringLiteral(" AND d.deltype <> 2");
    s += QStringLiteral(" AND m.part = ") + QString::number(f.busiMode);
    const QString dateCol = f.dateType == 1 ? QStringLiteral("m.deldate") : QStringLiteral("m.orddate");
    // An order with an empty delivery date passes whatever the period is, for both date types. The
    // brackets keep this OR from loosening the other conditions.
    s += QStringLiteral(" AND (m.deldate = '' OR ") + QStringLiteral(" ") + dateCol + QStringLiteral(" BETWEEN '") +
         db::SQLStr(f.from) + QStringLiteral("' and '") + db::SQLStr(f.to) + QStringLiteral("'") + QStringLiteral(" )");
    s += QStringLiteral(" AND p.ccode = '") + db::SQLStr(f.custCode) + QStringLiteral("'");
    if (f.shippingClerk == 1)
        s += QStringLiteral(" AND m.ucode IN (SELECT a.code FROM local_user AS a WHERE a.shippingclerk = 1 GROUP BY a.code)");
    else if (f.shippingClerk == 2)
        s += QStringLiteral(" AND m.ucode IN (SELECT a.code FROM local_user AS a WHERE a.shippingclerk = 0 GROUP BY a.code)");
    // A found product code sets aside both the typed name and the class prefix; ClassFilterApplied
    // in the window follows the same rule for the print header.
    if (!f.prodCode.isEmpty()) {
        s += QStringLiteral(" AND d.pcode = '") + db::SQLStr(f.prodCode) + QStringLiteral("'");
    } else {
        // No wildcard is added to the typed name here, whereas the class prefix below gets a
        // trailing % and so takes in the classes beneath it.
        if (!f.prodText.isEmpty()) s += QStringLiteral(" AND p.name LIKE '") + db::SQLStr(f.prodText) + QStringLiteral("'");
        if (!f.classPrefix.isEmpty())
            s += QStringLiteral(" AND pc.fullpath LIKE '") + db::SQLLikeStr(f.classPrefix) + QStringLiteral("%'");
    }
    if (!f.sPcl.isEmpty()) s += QStringLiteral(" AND pc.code = '") + db::SQLStr(f.sPcl) + QStringLiteral("'");
    // Each selected column that is not an aggregate is repeated here, which is why buyprice is
    // appended under the same condition in both places. A change to the select list has to be
    // carried over.
    s += QStringLiteral(" GROUP BY d.pcode, p.code2, p.bcode, d.pname, d.pnorm, m.orddate, pc.fullpath, pd.loadplace, p.packqnt");
    if (f.supplierMode) s += QStringLiteral(", pd.buyprice");
    // Tested on the group's sum, so a line delivered beyond its order offsets an open one:
    // remainders of 5 and -5 sum to 0 and the row is left out.
    s += QStringLiteral(" HAVING SUM(d.ordqnt - d.delqnt)>0");
    // Keeps the rows of a product next to each other, which the subtotal per product code in
    // Refresh depends on.
    s += QStringLiteral(" ORDER BY pc.fullpath, d.pcode, m.orddate");
    return s;
}

// Grouping by confirm leaves one record per customer and distinct confirm value, so IsAllConfirmed
// has few records to scan however many lines there are.
QString IsAllConfirmedSql(const QString& pcode, const QString& orddate, int busiMode) {
    return QStringLiteral("SELECT a.ccode, b.pcode, b.confirm") + QStringLiteral(" FROM ordbook_m AS a") +
           QStringLiteral(" INNER JOIN ordbook_d AS b ON a.ordno = b.ordno") + QStringLiteral(" Where") +
           QStringLiteral(" a.orddate = '") + db::SQLStr(orddate) + QStringLiteral("'") +
           QStringLiteral(" AND b.pcode = '") + db::SQLStr(pcode) + QStringLiteral("'") +
           QStringLiteral(" AND a.part = ") + QString::number(busiMode) + QStringLiteral(" AND b.deltype <> 2") +
           QStringLiteral(" AND (b.seq = b.parentseq OR b.parentseq = 0)") +
           QStringLiteral(" GROUP BY a.ccode, b.pcode, b.confirm");
}

QString StockSql(int officeCode, const QString& pcode) {
    return QStringLiteral("SELECT qnt FROM invn_real") + QStringLiteral(" where ocode=") + QString::number(officeCode) +
           QStringLiteral(" and scode=1") + QStringLiteral(" and pcode='") + db::SQLStr(pcode) + QStringLiteral("'");
}

// Sorting by date and then by code, both descending, makes the single record the highest code of
// the latest day. BatchedPrevPrice reaches the same record through nested MAX selects.
QString PrevPriceSql(const QString& pcode, const QString& today) {
    return QStringLiteral("SELECT a.price") + QStringLiteral(" FROM buy AS a") + QStringLiteral(" Where") +
           QStringLiteral(" a.dealdate < '") + db::SQLStr(today) + QStringLiteral("'") +
           QStringLiteral(" AND a.pcode = '") + db::SQLStr(pcode) + QStringLiteral("'") +
           QStringLiteral(" ORDER BY a.dealdate DESC, a.code DESC") + QStringLiteral(" limit 1");
}

// With 12 to a pack, 53 splits into 4 boxes and 5 pieces, and 5 into 0 boxes and 5 pieces. Boxes
// stay unset, which is not the same as 0, when no split is made; the quantity then keeps its
// decimals.
BoxSplit SplitBoxes(const QString& sumqnt, const QString& packqnt, bool boxMode) {
    BoxSplit out;
    const double q = platform::Val(sumqnt), pack = platform::Val(packqnt);
    if (!boxMode || pack < 1) {
        out.pieces = q;
        return out;
    }
    // Both values become whole numbers before the division. A pack quantity of at least 1 rounds
    // to at least 1, so the divisor cannot be 0.
    const long long qi = (long long)RoundHalfEven(q), n = (long long)RoundHalfEven(pack);
    out.boxes = double(qi / n);
    out.pieces = double(qi % n);
    return out;
}

// Keeps the leading digits and fills up with zeros to eight: "01020304" gives "01000000" here and
// "01020000" for the middle class. The results must match the fullpath values the class cache is
// keyed by.
QString MajorClassPath(const QString& fullpath) { return fullpath.left(2) + QStringLiteral("000000"); }
QString MiddleClassPath(const QString& fullpath) { return fullpath.left(4) + QStringLiteral("0000"); }

// Prepares both grids in one loop and then sets merging, visibility and locking on sp alone. The
// companion may be null. Columns are hidden first and shown again by setting or mode, so the order
// of these steps decides what remains visible.
QList<int> OrdRemainReport::InitSheet(grid::SpreadGrid* sp, grid::SpreadGrid* companion, bool supplierMode,
                                      bool boxMode) {
    using namespace orc;
    QList<int> withheld;
    sp->setMaxCols(Count);
    grid::SpreadDesignEditCol(sp, Confirm, true, true);
    sp->setCol(Confirm);
    sp->setRow(-1);
    sp->setCellType(grid::kCellTypeCheckBox);
    if (companion) {
        companion->setMaxCols(kCompanionCols);
        grid::CommonSpreadDesign(companion, true, true, true, true, true);
    }
    for (grid::SpreadGrid* g : {sp, companion}) {
        if (!g) continue;
        for (int c = 1; c <= g->MaxCols(); ++c) {
            g->SetText(c, 0, QString::fromUtf16(kHeadings[c - 1]));
            if (kWidths[c - 1] > 0) g->SetColWidth(c, kWidths[c - 1]);
        }
        grid::SetNumberCell(g, Remain, db::giQtyDec);
        grid::SetNumberCell(g, Price, db::giPriceDec);
        grid::SetNumberCell(g, Box, db::giAmtDec);
        grid::SetNumberCell(g, Piece, db::giAmtDec);
        // The companion ends at column 18, one short of Amount, so it gets no amount formula.
        if (g->MaxCols() >= Amount) {
            grid::SetNumberCell(g, Amount, db::giAmtDec);
            g->setCol(Amount);
            g->setRow(-1);
            // Row-relative with fixed columns: 14 is Remain and 17 is Price. The numbers are plain
            // text here and below, so moving a column in orc means changing the formulas by hand.
            g->setFormula(QStringLiteral("RC14*RC17"));
        }
        grid::SetNumberCell(g, Stock, db::giQtyDec);
        grid::SetNumberCell(g, StockLeft, db::giQtyDec);
        g->setCol(StockLeft);
        g->setRow(-1);
        // Stock less open quantity, which may go negative: 30 in stock with 50 still open shows
        // -20.
        g->setFormula(QStringLiteral("RC15-RC14"));
    }
    sp->setCol(ClassL);
    sp->setColMerge(grid::kMergeAlways);
    for (int c = ClassM; c <= Name; ++c) {
        sp->setCol(c);
        sp->setColMerge(grid::kMergeRestricted);
    }
    for (int c : {PCode2, Barcode, PrevPrice, SupplierCode, CustCode, BuyPrice}) grid::SetColHidden(sp, c, true);
    const int shown = int(platform::Val(platform::GetSetting(db::gsAppTitle, QStringLiteral("Config"),
                                                             QStringLiteral("전표_표시상품코드"), QStringLiteral("0"))));
    // The setting is read as bits, and bit 2 brings the column back: values 2 and 3 show it, 0 and
    // 1 do not.
    if (shown & 2) grid::SetColHidden(sp, PCode2, false);
    grid::SetColHidden(sp, Stock, false);
    grid::SetColHidden(sp, StockLeft, false);
    if (db::gbBuyPriceHide) {
        grid::SetColHidden(sp, Price, true);
        grid::SetColHidden(sp, Amount, true);
        withheld << Price << Amount;
    }
    // Name and Norm take over the width of the two hidden columns; Norm grows from 14.5 to 25.5
    // units, for example. The widths are added before Box and Piece are hidden.
    if (!boxMode) {
        sp->SetColWidth(Name, sp->ColWidth(Name) + sp->ColWidth(Box));
        sp->SetColWidth(Norm, sp->ColWidth(Norm) + sp->ColWidth(Piece));
        grid::SetColHidden(sp, Box, true);
        grid::SetColHidden(sp, Piece, true);
    }
    if (supplierMode) {
        grid::SetNumberCell(sp, BuyPrice, db::giAmtDec);
        grid::SetColHidden(sp, BuyPrice, false);
        sp->setOperationMode(grid::kOpNormal);
        sp->setEditModePermanent(true);
        sp->setEditModeReplace(true);
        // Tab and Enter go from purchase price to purchase price, over the subtotal rows.
        sp->setProcessTab(true);
        sp->setEnterToNextInput(true);
        // Locks the whole sheet first, then reopens the two columns the user may change. In the
        // opposite order the general lock would close them again.
        sp->setCol(-1);
        sp->setRow(-1);
        sp->setLock(true);
        for (int c : {int(Confirm), int(BuyPrice)}) {
            sp->setCol(c);
            sp->setRow(-1);
            sp->setLock(false);
        }
        grid::SetNumberCell(sp, PrevPrice, db::giPriceDec);
        grid::SetColHidden(sp, PrevPrice, false);
    } else {
        withheld << BuyPrice << PrevPrice;  // purchase prices are the supplier's own
    }
    return withheld;
}

// Clears the map before reading, and sets the open flag only after a complete read, so a failed
// attempt is repeated by the next Refresh. Once open, the names are kept across queries, and a
// class renamed meanwhile shows its old name until CloseClassCache.
bool OrdRemainReport::OpenClassCache() {
    classNames_.clear();
    db::RecordsetPtr rs;
    const long n = db::OpenRS(rs, QStringLiteral("SELECT fullpath, name FROM pclass"));
    if (n < 0 || !rs) return false;
    for (; !rs->EOF_(); rs->MoveNext()) {
        const QString path = (*rs)[0];
        if (!classNames_.contains(path)) classNames_.insert(path, (*rs)[1]);  // the first row of a path wins
    }
    db::CloseRS(rs);
    cacheOpen_ = true;
    return true;
}

void OrdRemainReport::CloseClassCache() {
    classNames_.clear();
    cacheOpen_ = false;
}

QString OrdRemainReport::GetPClassName(const QString& fullpath) const { return classNames_.value(fullpath); }

// Starts from 1 if there are records and lets a single unconfirmed one turn it to 0. Without
// records the answer is 0, the same as for a pair missing from the batched map.
std::optional<int> OrdRemainReport::IsAllConfirmed(const QString& pcode, const QString& orddate, int busiMode) {
    db::RecordsetPtr rs;
    const long n = db::OpenRS(rs, IsAllConfirmedSql(pcode, orddate, busiMode));
    if (n < 0 || !rs) return std::nullopt;
    int out = n > 0 ? 1 : 0;
    for (; !rs->EOF_(); rs->MoveNext())
        if (platform::Val((*rs)[QStringLiteral("confirm")]) == 0) out = 0;
    db::CloseRS(rs);
    return out;
}

// Works in two passes over the same recordset: the first gathers the lookups, the second writes
// the cells. The vectors are matched to the rows purely by position, so both passes must visit the
// records in the same order.
long OrdRemainReport::Refresh(grid::SpreadGrid* sp, const OrdRemainFilter& f, RemainLookup lookup) {
    using namespace orc;
    // Everything the list shows is read before the list is touched: the first read that fails
    // ends the query with its one box, and the list keeps what it showed.
    const long failedBefore = db::FailedStatements();
    if (!cacheOpen_ && !OpenClassCache()) return -1;
    // The option row is created when it is missing; its value orders nothing in this list.
    db::GetOption(f.sPcl.isEmpty() ? QStringLiteral("담당자별인쇄ORDERBY_2") : QStringLiteral("소분류별인쇄ORDERBY_2"),
                  QStringLiteral("0"));
    // The option's return value is not looked at, so a failure shows only as a change in the
    // counter taken at the start.
    if (db::FailedStatements() != failedBefore) return -1;

    db::RecordsetPtr rs;
    const db::LongRead longRead;  // a report's list may take the server longer than a line's write
    const long n = db::OpenRS(rs, OrdRemainSql(f));
    if (n < 0 || !rs) return -1;
    const db::Recordset& r = *rs;
    // Field positions are found once instead of by name in every row. buyprice is selected in
    // supplier mode only, hence the check for a negative index where it is written.
    const int iP = r.FieldIndex(QStringLiteral("pcode")), iC2 = r.FieldIndex(QStringLiteral("code2")),
              iB = r.FieldIndex(QStringLiteral("bcode")), iN = r.FieldIndex(QStringLiteral("pname")),
              iNorm = r.FieldIndex(QStringLiteral("pnorm")), iPath = r.FieldIndex(QStringLiteral("fullpath")),
              iLoad = r.FieldIndex(QStringLiteral("loadplace")), iDate = r.FieldIndex(QStringLiteral("orddate")),
              iSum = r.FieldIndex(QStringLiteral("sumqnt")), iAvg = r.FieldIndex(QStringLiteral("avgprice")),
              iPack = r.FieldIndex(QStringLiteral("packqnt")), iBuy = r.FieldIndex(QStringLiteral("buyprice"));

    // Each row's mark, stock and previous purchase price (a null text: none found).
    std::vector<int> marks;
    std::vector<double> stocks;
    // Sized in advance because prices are assigned by row index, while marks and stocks are
    // appended in row order.
    std::vector<QString> prevPrices(static_cast<std::size_t>(n));
    marks.reserve(size_t(n));
    stocks.reserve(size_t(n));
    const bool prevPriceShown = f.supplierMode && !f.today.isEmpty();
    if (n > 0 && lookup == RemainLookup::Batched) {
        std::vector<Row> rows;
        rows.reserve(size_t(n));
        QStringList pcodes;
        QSet<QString> seen;
        for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext()) {
            rows.push_back({r[iP], r[iDate]});
            QString key = Key(rows.back().pcode);
            if (!seen.contains(key)) seen.insert(std::move(key)), pcodes << rows.back().pcode;
        }
        const std::optional<QHash<QString, int>> confirmed = BatchedConfirmed(rows, f.busiMode);
        if (!confirmed) return -1;
        const std::optional<QHash<QString, double>> stock = BatchedStock(pcodes, f.officeCode);
        if (!stock) return -1;
        std::optional<QHash<QString, QString>> prevPrice;
        // The lookup runs only when the price column is wanted. Otherwise prevPrice stays unset,
        // which the loop below takes as nothing to copy and not as a failure.
        if (prevPriceShown && !(prevPrice = BatchedPrevPrice(pcodes, f.today))) return -1;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const QString pkey = Key(rows[i].pcode);
            // A pair without order lines counts as unconfirmed, and a product without a stock
            // record has a stock of 0.
            marks.push_back(confirmed->value(pkey + QLatin1Char('\x1f') + Key(rows[i].orddate), 0));
            stocks.push_back(stock->value(pkey, 0.0));
            if (prevPrice) {
                const auto it = prevPrice->constFind(pkey);
                if (it != prevPrice->constEnd()) prevPrices[i] = *it;
            }
        }
    } else if (n > 0) {
        std::vector<QString> rowCodes;
        rowCodes.reserve(size_t(n));
        for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext()) {
            const QString pcode = r[iP];
            rowCodes.push_back(pcode);
            const std::optional<int> mark = IsAllConfirmed(pcode, r[iDate], f.busiMode);
            if (!mark) return -1;
            marks.push_back(*mark);
            db::RecordsetPtr st;
            const long found = db::OpenRS(st, StockSql(f.officeCode, pcode));
            if (found < 0 || !st) return -1;
            stocks.push_back(found > 0 ? platform::Val((*st)[0]) : 0.0);
            db::CloseRS(st);
        }
        // The previous purchase price: each product once, into all its rows from the first that
        // needed it; a product without one is asked again at its next row.
        if (prevPriceShown) {
            QHash<QString, std::vector<std::size_t>> rowsOf;
            for (std::size_t i = 0; i < rowCodes.size(); ++i) rowsOf[rowCodes[i]].push_back(i);
            for (std::size_t i = 0; i < rowCodes.size(); ++i) {
                const QString& pcode = rowCodes[i];
                // With three rows of one product, the statement for the first fills all three and
                // the other two are skipped here. A row without a product code is not looked up.
                if (!prevPrices[i].isEmpty() || pcode.isEmpty()) continue;
                db::RecordsetPtr pr;
                const long found = db::OpenRS(pr, PrevPriceSql(pcode, f.today));
                if (found < 0 || !pr) return -1;
                if (found > 0) {
                    const QString price = (*pr)[0];
                    for (std::size_t j : rowsOf[pcode])
                        if (j >= i) prevPrices[j] = price;
                }
                db::CloseRS(pr);
            }
        }
    }

    // No failure return follows from here on, so the old list can go. The previous redraw state is
    // remembered and put back at the end, in case the caller had already switched drawing off.
    const bool redraw = sp->ReDraw();
    sp->setReDraw(false);
    sp->setMaxRows(0);
    sp->setMaxRows(int(n));
    if (n > 0) {
        filling_ = true;
        // Cleared however the fill ends, so that later marks are saved again.
        struct FillFlag {
            // Holds a reference to the member, and its destructor runs at the end of this block,
            // so the flag also covers the total rows and the emptied tick boxes.
            bool& flag;
            ~FillFlag() { flag = false; }
        } fillFlag{filling_};
        int row = 0;
        for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext()) {
            // The vectors count from 0 and the grid's rows from 1.
            const std::size_t i = std::size_t(row);
            ++row;
            const QString pcode = r[iP], orddate = r[iDate], path = r[iPath];
            sp->SetText(Confirm, row, QString::number(marks[i]));
            sp->SetText(ClassL, row, GetPClassName(MajorClassPath(path)));
            sp->SetText(ClassM, row, GetPClassName(MiddleClassPath(path)));
            sp->SetText(ClassS, row, GetPClassName(path));
            auto orBlank = [](const QString& s) { return s.isEmpty() ? QStringLiteral(" ") : s; };
            sp->SetText(PCode, row, pcode);
            sp->SetText(PCode2, row, orBlank(r[iC2]));
            sp->SetText(Barcode, row, orBlank(r[iB]));
            sp->SetText(Name, row, r[iN]);
            sp->SetText(Norm, row, orBlank(r[iNorm]));
            sp->SetText(LoadPlace, row, orBlank(r[iLoad]));
            sp->SetText(OrdDate, row, orddate);
            const QString sumqnt = r[iSum];
            const BoxSplit split = SplitBoxes(sumqnt, r[iPack], f.boxMode);
            // Tests whether a split was made, not whether it gave boxes, so a count of 0 boxes is
            // written too. Without a split the quantity goes in as the text the server returned.
            if (split.boxes) {
                sp->SetText(Box, row, *split.boxes);
                sp->SetText(Piece, row, split.pieces);
            } else {
                sp->SetText(Piece, row, sumqnt);
            }
            sp->SetText(Remain, row, sumqnt);
            sp->SetText(Price, row, r[iAvg]);
            // StockLeft and Amount are not written: their column formulas compute them from Stock,
            // Remain and Price.
            sp->SetText(Stock, row, stocks[i]);
            if (f.supplierMode && iBuy >= 0) sp->SetText(BuyPrice, row, r[iBuy]);
            if (!prevPrices[i].isNull()) sp->SetText(PrevPrice, row, prevPrices[i]);
        }

        grid::InsertTotalRow(sp, ClassL, true, QStringLiteral("[합 계]"), grid::RGB(224, 240, 224));
        grid::SetColSumFormula(sp, Remain, true);
        grid::SetColSumFormula(sp, Amount, true);
        // Boxes and pieces are summed separately and not carried over: two rows of 1 box and 8
        // pieces give 2 boxes and 16 pieces, even with 12 to a pack.
        if (f.boxMode) {
            grid::SetColSumFormula(sp, Box, true);
            grid::SetColSumFormula(sp, Piece, true);
        }
        // The last row is the grand total at this point. Stock has no sum there, so the column
        // formula would subtract the total remainder from an empty cell; formula and text are both
        // cleared.
        sp->setCol(StockLeft);
        sp->setRow(sp->MaxRows());
        sp->setFormula(QString());
        sp->SetText(StockLeft, sp->MaxRows(), QString());
        grid::InsertSubTotal(sp, PCode, {Remain, Amount}, 1, ClassL, 0, true, PCode, Norm);
        // Subtotal and total rows confirm nothing: no tick box there, and the cell takes no input.
        for (int r = 1; r <= sp->MaxRows(); ++r) {
            // An empty order date is what tells total and subtotal rows from listed ones, so
            // nothing may be written to that column in them. Inside this loop r is a row number
            // and hides the recordset of the same name.
            if (!grid::GetCellText(sp, OrdDate, r).isEmpty()) continue;
            sp->SetText(Confirm, r, QString());
            sp->setCol(Confirm);
            sp->setRow(r);
            sp->setCellType(grid::kCellTypeStaticText);
            sp->setLock(true);
        }
    }
    db::CloseRS(rs);
    if (sp->MaxRows() > 0) sp->SetActiveCell(Name, sp->MaxRows());
    sp->setReDraw(redraw);
    // Counts the listed rows alone: five rows of three products return 5, although the grid then
    // holds 9 with three subtotals and the total.
    return n;
}

}  // namespace reports
