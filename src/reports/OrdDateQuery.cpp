/*
 * Lists the order lines of a period whose products belong to one customer, one sheet row per
 * parent line, with the line's quantity split into delivered, cancelled, postponed, kept and open.
 * InitSheet prepares the columns that Refresh writes to. Refresh sends two statements, the
 * component sums first and then the list, joins them in memory by order and line number, and lets
 * OrdDateQuantities decide which quantity cells a row gets. Both statements take their period and
 * customer conditions from the same helpers, so the sums cover the lines listed. The total row and
 * the order subtotals are added last, over the finished rows.
 */
#include "reports/OrdDateQuery.h"

#include <QHash>
#include <QSet>
#include <vector>

#include "db/Options.h"
#include "db/Recordset.h"
#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
#include "grid/SheetModel.h"
#include "grid/SpreadGrid.h"
#include "grid/modSpread60.h"
#include "grid/modSubTotal.h"
#include "platform/NumberFormat.h"
#include "platform/Settings.h"

namespace reports {

namespace {

// The position is the column: the heading of column c is entry c - 1, so the order here must
// follow the odc columns. A list that is too short still compiles and leaves null entries at its
// end.
const char16_t* const kHeadings[odc::Count] = {
    u"등록일자", u"주문일자",     u"납품예정일",   u"선적일자", u"거래처명",   u"현장명",   u"주문메모",
    u"주문담당자", u"상품명",     u"규격",         u"주문",     u"납품",       u"취소",     u"연기",
    u"보관",     u"미납",         u"단가",         u"주문금액", u"잔량금액",   u"비고",     u"주문번호",
    u"주문경로", u"배송처명",     u"배송지연락처", u"배송지핸드폰", u"배송주소", u"배송메모", u"송장번호",
    u"상품코드", u"관리코드",     u"바코드",       u"매입가",   u"매출가",     u"이익률",   u"적재위치",
    u"처리시간", u"처리자",       u"최종수정일시",
};

// The period condition both statements share.
QString PeriodCondition(const OrdDateFilter& f) {
    const QString dateCol = f.dateType == 1 ? QStringLiteral("m.deldate") : QStringLiteral("m.orddate");
    // An order without a delivery date passes whatever the period, also when the period is about
    // the order date; Refresh shows such a line as 보관중. The brackets are needed because the text
    // is appended to other AND conditions, which bind tighter than OR. Both ends of the period are
    // included.
    return QStringLiteral(" AND (m.deldate = '' or ") + QStringLiteral(" ") + dateCol + QStringLiteral(" BETWEEN '") +
           db::SQLStr(f.from) + QStringLiteral("' and '") + db::SQLStr(f.to) + QStringLiteral("'") +
           QStringLiteral(" )");
}

// Both statements pass the product table's alias, so this selects by the customer code of the
// product and not by that of the order. The customer shown in the list is the order's own and can
// differ from line to line.
QString CustCondition(const QString& alias, const OrdDateFilter& f) {
    return QStringLiteral(" AND ") + alias + QStringLiteral(".ccode = '") + db::SQLStr(f.custCode) +
           QStringLiteral("'");
}

// The processed quantities of a parent line's component lines, by deltype: s1 delivered, s2
// cancelled, s3 kept, s4 postponed. Kept comes before postponed here, while the sheet has them the
// other way round. Zeros stand for a line without components.
struct ComponentSums {
    double s1 = 0, s2 = 0, s3 = 0, s4 = 0;
};

// The position of a field; fields are looked up once per query, not once per row.
int Idx(const db::Recordset& rs, const char* name) { return rs.FieldIndex(QString::fromLatin1(name)); }

// A line's key in the component sums: its order number and line number (both whole numbers),
// read as numbers; false when either is not one.
bool LineKey(const QString& ordNo, const QString& seq, quint64* key) {
    bool ok1 = false, ok2 = false;
    const quint32 o = quint32(ordNo.toInt(&ok1)), l = quint32(seq.toInt(&ok2));
    *key = (quint64(o) << 32) | l;
    return ok1 && ok2;
}

}  // namespace

// The class prefix narrows a search by product text; a chosen product code makes it irrelevant,
// and without a text it has no effect either.
bool OrdDateClassApplies(const OrdReportFilter& f) {
    return f.prodCode.isEmpty() && !f.prodText.isEmpty() && !f.classPrefix.isEmpty();
}

// One row per parent line. The text is put together from fixed pieces, and the filter's strings
// pass through SQLStr or SQLLikeStr before they are quoted. Refresh finds the fields by name, so
// an alias changed here must be changed there too.
QString OrdDateListSql(const OrdDateFilter& f) {
    QString s;
    s.reserve(2048);
    s += QStringLiteral(
        "SELECT m.orddate, m.ordno AS ordno, d.seq AS seq, m.route, m.ordstate, m.deldate, c.compalias, m.bigo AS mbigo");
    s += QStringLiteral(", u.name AS uname, d.pname, d.pnorm, d.ordqnt, d.price");
    // The remark comes back blank for orders with ocode 4, so the remark test in OrdDateQuantities
    // does not hide the ordered quantity of those.
    s += QStringLiteral(", CASE WHEN m.ocode = 4 THEN '' ELSE d.bigo END AS dbigo");
    s += QStringLiteral(", d.deltype, d.delqnt");
    s += QStringLiteral(
        ", m.extradate, m.shop_receiver_uname, m.shop_receiver_zipcode, m.shop_receiver_address, "
        "m.shop_receiver_phone01");
    s += QStringLiteral(", m.shop_receiver_phone02, m.shop_memo, m.gcode, m.shop_phone02");
    s += QStringLiteral(", p.code as pcode, p.code2 as pcode2, p.bcode as bcode");
    s += QStringLiteral(", pd.loadplace");
    s += QStringLiteral(", m.ccode ");
    s += QStringLiteral(", m.ordtime, m.regucode ");
    s += QStringLiteral(", d.lastmodify");
    s += QStringLiteral(" FROM (((((");
    s += QStringLiteral("(");
    s += QStringLiteral(" ordbook_m as m");
    s += QStringLiteral(" LEFT JOIN ordbook_d AS d ON ( m.ordno = d.ordno ))");
    s += QStringLiteral(" LEFT JOIN customer AS c ON ( m.ccode = c.code ))");
    s += QStringLiteral(" LEFT JOIN product_m AS p ON ( d.pcode = p.code ))");
    s += QStringLiteral(" LEFT JOIN pclass AS pc ON ( p.classcode = pc.code ))");
    s += QStringLiteral(" LEFT JOIN local_user AS u ON ( m.ucode = u.code ))");
    s += QStringLiteral(" LEFT JOIN product_d AS pd ON ( d.pcode = pd.pcode ))");
    // Leaves out component lines, whose parentseq names another line; their quantities arrive
    // through the component statement instead. An order without any line drops out here too, since
    // its joined seq and parentseq are null.
    s += QStringLiteral(" WHERE (d.seq = d.parentseq OR d.parentseq = 0)");
    // Keeps the product_d row of the given office, so a product stocked in several offices does
    // not repeat the line for each of them; a product with no product_d row stays in the list.
    s += QStringLiteral(" AND (pd.ocode = ") + QString::number(f.officeCode) + QStringLiteral(" or pd.ocode is null)");
    // Any value other than 1 and 2 sets no condition. With either of them, an order whose user is
    // not found in local_user drops out, because the joined column is null.
    if (f.shippingClerk == 1) s += QStringLiteral(" AND u.shippingclerk = 1");
    else if (f.shippingClerk == 2) s += QStringLiteral(" AND u.shippingclerk = 0");
    s += QStringLiteral(" AND m.part = ") + QString::number(f.busiMode);
    s += PeriodCondition(f);
    s += CustCondition(QStringLiteral("p"), f);
    if (!f.prodCode.isEmpty()) {
        s += QStringLiteral(" AND d.pcode = '") + db::SQLStr(f.prodCode) + QStringLiteral("'");
    } else if (!f.prodText.isEmpty()) {
        // The text is used as the LIKE pattern as it stands: no wildcard is added, so "abc"
        // matches just that name, while "%abc%" finds it anywhere in the name.
        s += QStringLiteral(" AND p.name LIKE '") + db::SQLStr(f.prodText) + QStringLiteral("'");
        if (OrdDateClassApplies(f))
            s += QStringLiteral(" AND pc.fullpath LIKE '") + db::SQLLikeStr(f.classPrefix) + QStringLiteral("%'");
    }
    s += QStringLiteral(" AND m.route <> 2");
    // The exact class code is a filter of its own and applies together with a product code or
    // text, unlike the class prefix above.
    if (!f.sPcl.isEmpty()) s += QStringLiteral(" AND pc.code = '") + db::SQLStr(f.sPcl) + QStringLiteral("'");
    // Keeps the lines of an order next to each other, which the merged cells and the subtotal per
    // order number rely on.
    s += QStringLiteral(" ORDER BY m.orddate, m.ordno, d.seq");
    return s;
}

// One row per parent line with its components' processed quantities summed by deltype. The list's
// product, class and clerk filters are not repeated, so there may be sums for lines that are not
// listed; Refresh looks sums up by key and leaves those unused.
QString OrdDateComponentSql(const OrdDateFilter& f) {
    QString s;
    s.reserve(1536);
    s += QStringLiteral(
        " SELECT a1.ordno AS ordno, a1.seq AS seq, a2.type1 AS succqnt, a2.type2 AS cnclqnt, a2.type3 AS keepqnt, "
        "a2.type4 AS delyqnt");
    s += QStringLiteral(" FROM ((ordbook_d AS a1");
    s += QStringLiteral(" INNER JOIN ordbook_m AS m ON (a1.ordno = m.ordno))");
    s += QStringLiteral(" INNER JOIN product_m AS p ON (a1.pcode = p.code))");
    // Each deltype gets its own sum per order and parent line. Components of other types count as
    // null, so a type that does not occur sums to null, as does a parent without components
    // through the left join; Refresh reads both as numbers.
    s += QStringLiteral(" LEFT JOIN ( SELECT a.ordno, a.parentseq, SUM(IF(a.deltype = 1, a.delqnt, null)) AS type1,");
    s += QStringLiteral(" SUM(IF(a.deltype = 2, a.delqnt, null)) AS type2,");
    s += QStringLiteral(
        " SUM(IF(a.deltype = 3, a.delqnt, null)) AS type3, SUM(IF(a.deltype = 4, a.delqnt, null)) AS type4");
    s += QStringLiteral(" FROM ordbook_d as a ");
    s += QStringLiteral(" INNER JOIN product_m AS p ON (a.pcode = p.code)");
    s += QStringLiteral(" WHERE a.seq <> a.parentseq ");
    s += CustCondition(QStringLiteral("p"), f);
    s += QStringLiteral(" GROUP BY a.ordno, a.parentseq) AS a2 ON (a1.parentseq = a2.parentseq and a1.ordno = a2.ordno)");
    // Narrower than the list, which also takes lines with parentseq 0: those have no row here and
    // get zero sums.
    s += QStringLiteral(" WHERE a1.seq = a1.parentseq");
    s += QStringLiteral(" AND m.part = ") + QString::number(f.busiMode);
    s += PeriodCondition(f);
    s += CustCondition(QStringLiteral("p"), f);
    s += QStringLiteral(" AND m.route <> 2");
    s += QStringLiteral(" ORDER BY a1.ordno, a1.seq");
    return s;
}

// Decides which quantity cells a line gets; a column not put stays unset and its cell stays empty.
// States 0 and 1 split the processed quantity by the component sums, while states 2 to 4 book the
// unprocessed rest under one heading.
OrdDateQty OrdDateQuantities(const QString& ordered, const QString& processed, int state, double s1, double s2,
                             double s3, double s4, const QString& remark) {
    OrdDateQty out;
    const double q = platform::Val(ordered), dq = platform::Val(processed);
    auto put = [&](int col, const QVariant& v) { out.cell[col - odc::Ordered] = v; };
    // A remark of two characters followed by "된 주문" marks a line whose order quantity is not shown.
    if (remark.mid(2) != QStringLiteral("된 주문")) put(odc::Ordered, ordered);
    switch (state) {
    case 0:
    case 1:
        if (dq != 0) {
            // A line in state 1 without delivered components shows its own processed quantity.
            // With components the sums count: processed 10, s1 7 and s2 3 give delivered 7 and
            // cancelled 3.
            if (state == 1 && s1 == 0) put(odc::Delivered, processed);
            else put(odc::Delivered, s1);
            if (s2 != 0) put(odc::Cancelled, s2);
            if (s4 != 0) put(odc::Postponed, s4);
            if (s3 != 0) put(odc::Kept, s3);
        }
        // What is not yet processed stays open in state 0 alone: ordered 10 and processed 4 leave
        // 6.
        if (state == 0) put(odc::Open, q - dq);
        break;
    default:
        if (dq != 0) put(odc::Delivered, processed);
        // The rest goes to the column of the state: ordered 10, processed 4 and state 3 give
        // delivered 4 and kept 6. Any other state adds nothing beyond the delivered quantity.
        if (state == 2) put(odc::Cancelled, q - dq);
        else if (state == 3) put(odc::Kept, q - dq);
        else if (state == 4) put(odc::Postponed, q - dq);
        break;
    }
    return out;
}

// Turns "yymmddhhmm" into "yy-mm-dd hh:mm", so "2403051430" becomes "24-03-05 14:30". Any other
// length gives an empty text; the characters themselves are not checked.
QString OrdTimeText(const QString& t) {
    if (t.size() != 10) return QString();
    // One text made at once: a list writes it on every line.
    QString out(14, Qt::Uninitialized);
    QChar* o = out.data();
    const QChar* i = t.constData();
    for (int k = 0; k < 5; ++k) {
        *o++ = i[2 * k];
        *o++ = i[2 * k + 1];
        // Five pairs and four separators make the 14 characters allocated above; no separator
        // follows the last pair, which would write past the end.
        if (k < 4) *o++ = QLatin1Char(k < 2 ? '-' : k == 2 ? ' ' : ':');
    }
    return out;
}

// Prepares the sheet's columns. The companion may be null; it gets the common design and the
// headings, with one column fewer, and none of the number formats, merging or hiding below.
void OrdDateReport::InitSheet(grid::SpreadGrid* sp, grid::SpreadGrid* companion) {
    using namespace odc;
    for (grid::SpreadGrid* g : {sp, companion}) {
        if (!g) continue;
        g->setMaxCols(g == sp ? Count : Count - 1);
        grid::CommonSpreadDesign(g, true, true, true, true, true);
        for (int c = 1; c <= g->MaxCols(); ++c) g->SetText(c, 0, QString::fromUtf16(kHeadings[c - 1]));
    }
    for (int c = Ordered; c <= Open; ++c) grid::SetNumberCell(sp, c, db::giQtyDec);
    grid::SetNumberCell(sp, Price, db::giPriceDec);
    grid::SetNumberCell(sp, OrdAmount, db::giAmtDec);
    grid::SetNumberCell(sp, OpenAmount, db::giAmtDec);
    grid::SetNumberCell(sp, BuyPrice, db::giPriceDec);
    grid::SetNumberCell(sp, SalePrice, db::giPriceDec);

    // Equal neighbouring cells merge down the list: the order date always, the order's other
    // columns only within the runs of the column before them.
    sp->setCol(OrdDate);
    sp->setColMerge(grid::kMergeAlways);
    for (int c : {DelDate, ShipDate, Cust, Site, OrdMemo, Name}) {
        sp->setCol(c);
        sp->setColMerge(grid::kMergeRestricted);
    }
    // The order number is hidden but still filled, because Refresh groups the subtotals by it. The
    // two code columns are hidden here first and may be shown again by the setting below.
    for (int c : {RegDate, ShipDate, Price, OrdAmount, OpenAmount, OrdNo, Route, PCode, PCode2, Barcode, BuyPrice,
                  SalePrice, Margin})
        grid::SetColHidden(sp, c, true);

    const int shown = int(platform::Val(
        platform::GetSetting(db::gsAppTitle, QStringLiteral("Config"), QStringLiteral("전표_표시상품코드"),
                             QStringLiteral("0"))));
    // The setting is a sum of bits: 1 shows the product code, 2 the second code, 3 both and 0
    // neither.
    if (shown & 1) grid::SetColHidden(sp, PCode, false);
    if (shown & 2) grid::SetColHidden(sp, PCode2, false);

    sp->setCol(OrdMemo);
    sp->setRow(-1);
    sp->setCellType(grid::kCellTypeEdit);
    sp->setCol(Remark);
    sp->setRow(-1);
    // Works on the cells picked by the column and row set just before, here the whole remark
    // column.
    sp->setTypeMaxEditLen(int(platform::Val(db::GetOption(QStringLiteral("전표비고길이"), QStringLiteral("100")))));
}

// Refills the sheet and returns the number of order lines, without total and subtotal rows, or -1
// when a statement fails. The sheet and the customer count are cleared first, so a failure leaves
// an empty list and not the previous one.
long OrdDateReport::Refresh(grid::SpreadGrid* sp, const OrdDateFilter& f) {
    using namespace odc;
    customers_ = 0;
    sp->setMaxRows(0);
    const bool redraw = sp->ReDraw();
    sp->setReDraw(false);

    db::RecordsetPtr comp, rs;
    const db::LongRead longRead;  // a report's list may take the server longer than a line's write
    const long compRows = db::OpenRS(comp, OrdDateComponentSql(f));
    // A failed component statement stops here and the list is not sent, since without the sums the
    // quantities would be split wrongly.
    const long n = compRows < 0 ? -1 : db::OpenRS(rs, OrdDateListSql(f));
    if (n < 0 || !rs) {
        db::CloseRS(comp);
        db::CloseRS(rs);
        // The redraw state found at the start has to be put back on this way out as well as at the
        // end.
        sp->setReDraw(redraw);
        return -1;
    }

    // The component sums of each parent line, by order number and line number as the result set
    // gives them.
    QHash<quint64, ComponentSums> sums;
    if (comp && compRows > 0) {
        sums.reserve(int(compRows));
        const int iOrd = Idx(*comp, "ordno"), iSeq = Idx(*comp, "seq"), i1 = Idx(*comp, "succqnt"),
                  i2 = Idx(*comp, "cnclqnt"), i3 = Idx(*comp, "keepqnt"), i4 = Idx(*comp, "delyqnt");
        for (comp->MoveFirst(); !comp->EOF_(); comp->MoveNext()) {
            quint64 key;
            // The test for a valid key must come first, as the key is meaningless without it.
            if (!LineKey((*comp)[iOrd], (*comp)[iSeq], &key) || sums.contains(key)) continue;  // the first row of a key wins, as a search from the top finds it
            sums.insert(key, {platform::Val((*comp)[i1]), platform::Val((*comp)[i2]), platform::Val((*comp)[i3]),
                              platform::Val((*comp)[i4])});
        }
    }

    // All rows are made before the fill, so the loop only writes into existing ones.
    sp->setMaxRows(int(n));
    if (n > 0) {
        const db::Recordset& r = *rs;
        const int iOrdNo = Idx(r, "ordno"), iSeq = Idx(r, "seq"), iOrdDate = Idx(r, "orddate"),
                  iDelDate = Idx(r, "deldate"), iExtra = Idx(r, "extradate"), iAlias = Idx(r, "compalias"),
                  iMemo = Idx(r, "mbigo"), iUName = Idx(r, "uname"), iPName = Idx(r, "pname"),
                  iPNorm = Idx(r, "pnorm"), iQnt = Idx(r, "ordqnt"), iRemark = Idx(r, "dbigo"),
                  iRoute = Idx(r, "route"), iRecv = Idx(r, "shop_receiver_uname"),
                  iTel = Idx(r, "shop_receiver_phone01"), iHp = Idx(r, "shop_receiver_phone02"),
                  iAddr = Idx(r, "shop_receiver_address"), iShopMemo = Idx(r, "shop_memo"),
                  iInvoice = Idx(r, "shop_phone02"), iLoad = Idx(r, "loadplace"), iPCode = Idx(r, "pcode"),
                  iPCode2 = Idx(r, "pcode2"), iBCode = Idx(r, "bcode"), iCCode = Idx(r, "ccode"),
                  iTime = Idx(r, "ordtime"), iRegU = Idx(r, "regucode"), iLast = Idx(r, "lastmodify"),
                  iType = Idx(r, "deltype"), iDel = Idx(r, "delqnt");
        // The rows are new and empty: texts go straight to the sheet.
        grid::SheetModel* const sheet = sp->Model();
        int row = 0;
        // Row is captured by reference: raising it at the top of the loop moves every later put to
        // the next line.
        const auto put = [sheet, &row](int col, QStringView text) { sheet->SetText(col, row, text); };
        // A value written as it is read is seen where the result set keeps it.
        const auto value = [&r](int field) { return r.KeptView(field); };
        const QString kept = QStringLiteral("보관중"), blank = QStringLiteral(" ");
        QSet<QString> custs;
        for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext()) {
            ++row;
            const QString ccode = r[iCCode];
            // Counts different customers of the orders, not lines; blank codes are left out.
            if (!ccode.isEmpty()) custs.insert(ccode);
            const QString ordNo = r[iOrdNo], remark = r[iRemark], deldate = r[iDelDate], extra = r[iExtra];
            put(OrdNo, ordNo);
            put(OrdDate, value(iOrdDate));
            put(DelDate, deldate.isEmpty() ? kept : deldate);
            put(ShipDate, extra.isEmpty() ? blank : extra);
            put(Cust, value(iAlias));
            put(Site, blank);
            put(OrdMemo, value(iMemo));
            put(Charge, value(iUName));
            put(Name, value(iPName));
            put(Norm, value(iPNorm));
            put(Remark, remark);
            put(Route, value(iRoute));
            put(RecvName, value(iRecv));
            put(RecvTel, value(iTel));
            put(RecvHp, value(iHp));
            put(RecvAddr, value(iAddr));
            put(RecvMemo, value(iShopMemo));
            put(Invoice, value(iInvoice));
            put(LoadPlace, value(iLoad));
            put(PCode, value(iPCode));
            put(PCode2, value(iPCode2));
            put(Barcode, value(iBCode));

            // Starts at zeros, which stand when the key is not numeric or has no sums.
            ComponentSums cs;
            quint64 key;
            if (LineKey(ordNo, r[iSeq], &key)) {
                const auto found = sums.constFind(key);
                if (found != sums.constEnd()) cs = *found;
            }

            put(OrdTime, OrdTimeText(r[iTime]));
            put(RegUser, value(iRegU));
            put(LastModify, value(iLast));

            const OrdDateQty q = OrdDateQuantities(r[iQnt], r[iDel], int(platform::Val(r[iType])), cs.s1, cs.s2,
                                                   cs.s3, cs.s4, remark);
            // Goes through the grid and not the sheet's text writer, as the values are variants;
            // unset columns are skipped.
            for (int c = Ordered; c <= Open; ++c)
                if (q.col(c)) sp->SetText(c, row, *q.col(c));
        }
        customers_ = int(custs.size());

        grid::InsertTotalRow(sp, OrdDate, true, QStringLiteral("[합 계]"), grid::RGB(224, 240, 224));
        for (int c : {Ordered, Delivered, Cancelled, Postponed, Kept, Open, OrdAmount, OpenAmount})
            grid::SetColSumFormula(sp, c, true);
        // Right after the total row is inserted it is the last row, so MaxRows finds it. For three
        // customers it reads "총 3 업체".
        sp->SetText(Cust, sp->MaxRows(), QStringLiteral("총 ") + QString::number(customers_) + QStringLiteral(" 업체"));
        grid::InsertSubTotal(sp, OrdNo, {Ordered, Delivered, Cancelled, Postponed, Kept, Open, OrdAmount, OpenAmount},
                             7, OrdMemo, 0, true, OrdDate, Cust);
    }
    db::CloseRS(comp);
    db::CloseRS(rs);
    // An empty result has no total row and no cell to go to.
    if (sp->MaxRows() > 0) sp->SetActiveCell(Cust, sp->MaxRows());
    sp->setReDraw(redraw);
    return n;
}

}  // namespace reports
