/*
 * Builds the SQL text of the order window from parameter structs and runs nothing itself.
 * LineQuery chooses by order kind between a plain join of order lines with products and a two-part
 * union that sets undelivered remainders beside the ordered quantities; both take optional columns
 * and their sort from the small helpers at the top. The list query sums the same ordbook_d lines
 * per order, so its amounts rest on the ordqnt and delqnt that the supplier line view shows. Text
 * values pass through db::SQLQuote, while numbers are written directly.
 */
#include "order/OrderSql.h"

#include "db/modMySQL_Func.h"

namespace order {
namespace {

// The clause starts with a space so it can be appended directly; an unknown sort gives an empty
// string, which SupplierLineQuery tests before adding its own key. Sorting by name ends with seq,
// so lines of equal name and size follow their line number.
QString OrderBy(int sort, const QString& alias) {
    if (sort == kSortBySeq) return QStringLiteral(" ORDER BY %1.seq").arg(alias);
    if (sort == kSortByName) return QStringLiteral(" ORDER BY %1.pname, %1.pnorm, %1.seq").arg(alias);
    return QString();
}

// When the table has the column but the mode is not 1, a constant 0 goes out under the same name,
// so the result carries is_box_only_ord in either mode.
QString BoxOnlyPiece(const LineQueryParams& p) {
    if (!p.boxOnlyOrdCol) return QString();
    return p.onBoxMode == 1 ? QStringLiteral(", pm.is_box_only_ord") : QStringLiteral(", 0 As is_box_only_ord");
}

// The columns both selects of the supplier view read after the quantity columns.
QString SupplierMiddle(const LineQueryParams& p) {
    QString s = QStringLiteral(
        ", o.dealdate, o.parentseq, o.unit, pm.packqnt, pm.unit AS punit, pm.code2 AS pcode2, pm.taxmode AS taxmode");
    if (p.dovra) s += QStringLiteral(", o.dovratype");
    s += QStringLiteral(", pm.weight as weight");
    s += QStringLiteral(", pm.bcode");
    s += BoxOnlyPiece(p);
    return s;
}

QString No(long ordNo) { return QString::number(ordNo); }

}  // namespace

QString PurchaseLineQuery(const LineQueryParams& p) {
    const bool daycare = p.specialIndustry == 29;
    QString s = QStringLiteral("SELECT o.*, pm.packqnt, pm.unit as punit");
    s += QStringLiteral(", pm.code2 as pcode2");
    s += QStringLiteral(", pm.weight as weight");
    s += QStringLiteral(", pm.bcode");
    if (daycare) s += QStringLiteral(", con.constname AS nursery_name");
    s += QStringLiteral(", pm.taxmode AS taxmode");
    s += BoxOnlyPiece(p);
    s += QStringLiteral(" FROM ordbook_d AS o");
    s += QStringLiteral(" INNER JOIN product_m AS pm ON o.pcode = pm.code");
    // The LEFT JOIN keeps order lines whose nursery_code matches no centre; their nursery_name is
    // NULL.
    if (daycare) s += QStringLiteral(" LEFT JOIN constrt AS con ON o.nursery_code = con.code ");
    s += QStringLiteral(" WHERE o.ordno = ") + No(p.ordNo);
    // This leaves main lines only: those that are their own parent or have parentseq 0.
    if (p.staffLoginAllowed && !p.staffSpecial) s += QStringLiteral(" AND (o.seq = o.parentseq OR o.parentseq = 0)");
    s += OrderBy(p.sort, QStringLiteral("o"));
    return s;
}

QString SupplierLineQuery(const LineQueryParams& p) {
    const QString from = QStringLiteral(" FROM ordbook_d AS o") +
                         QStringLiteral(" INNER JOIN product_m AS pm ON o.pcode = pm.code");
    QString ordered = QStringLiteral(
        " SELECT o.ordno, o.seq, o.pcode, o.pname, o.pnorm, o.ordqnt, o.price, o.bigo, o.delqnt, o.deltype");
    ordered += SupplierMiddle(p);
    ordered += QStringLiteral(", 1 AS ordtype");
    ordered += from;
    ordered += QStringLiteral(" WHERE o.ordno = ") + No(p.ordNo);
    ordered += QStringLiteral(" AND o.ordqnt <> 0");

    // For 10 ordered and 4 delivered, the ordered row shows 10 and this row 4 - 10 = -6, so the
    // two add up to the delivered 4. A fully delivered line gets no such row.
    QString remainder = QStringLiteral(
        " SELECT o.ordno, o.seq,o.pcode, o.pname, o.pnorm, o.delqnt - o.ordqnt AS ordqnt, o.price, o.bigo, o.delqnt, "
        "o.deltype");
    // UNION ALL pairs columns by position, so both selects must list the same columns in the same
    // order; sharing SupplierMiddle keeps this part in step.
    remainder += SupplierMiddle(p);
    remainder += QStringLiteral(", 2 AS ordtype");
    remainder += from;
    remainder += QStringLiteral(" WHERE o.ordno = ") + No(p.ordNo);
    remainder += QStringLiteral(" AND (o.seq = o.parentseq OR parentseq = 0)");
    remainder += QStringLiteral(" AND o.ordqnt - o.delqnt > 0");

    // A line's ordered row and its remainder row share the line number: the ordered row comes
    // first, not as the server breaks the tie.
    QString order = OrderBy(p.sort, QStringLiteral("a"));
    // Without a sort there is no ORDER BY to extend, and a lone ", a.ordtype" would be invalid
    // SQL.
    if (!order.isEmpty()) order += QStringLiteral(", a.ordtype");
    return QStringLiteral("SELECT a.* FROM (") + ordered + QStringLiteral(" UNION ALL ") + remainder +
           QStringLiteral(" ) AS a") + order;
}

QString LineQuery(const LineQueryParams& p) {
    return p.ordPart == kPartSupplier ? SupplierLineQuery(p) : PurchaseLineQuery(p);
}

QString OrderListQuery(const OrderListParams& p) {
    const QString kind = QString::number(p.ordPart);
    QString s = QStringLiteral("SELECT m.orddate, m.ordno, m.ordstate, m.deldate");
    // This branch sums the ordered amount. Customer tax mode 2 with product tax mode 1 adds 10
    // percent: 10 pieces at 100 count as 1100, otherwise as 1000.
    if ((p.staffLogin && p.custCode.isEmpty()) || p.ordPart != kPartSupplier) {
        s += QStringLiteral(
            ", COUNT(*) AS cnt, SUM(IF(c.taxmode = 2 AND pm.taxmode = 1, d.ordqnt*d.price*1.1, d.ordqnt*d.price)) AS "
            "sumtot");
    } else {
        // Ordered amount less undelivered amount leaves the delivered amount: 10 ordered and 4
        // delivered at 100 give 1000 - 600 = 400, or 440 where the factor 1.1 applies.
        s += QStringLiteral(
                 ", COUNT(*) AS cnt, SUM(IF(c.taxmode = 2 AND pm.taxmode = 1,d.ordqnt * d.price * 1.1, d.ordqnt * "
                 "d.price)) ") +
             QStringLiteral(
                 " - SUM(IF(c.taxmode = 2 AND pm.taxmode = 1, (d.ordqnt - d.delqnt) * d.price * 1.1, (d.ordqnt - "
                 "d.delqnt) * d.price)) AS sumtot");
    }
    s += QStringLiteral(", m.ccode, c.compname, c.compalias");
    // A result row stands for a whole order, so MIN picks one centre code when its lines name
    // several.
    if (p.specialIndustry == 29 && p.ordPart != kPartSupplier) s += QStringLiteral(", MIN(d.nursery_code) AS nursery_code");
    s += QStringLiteral(" FROM ordbook_m AS m");
    // The inner join drops an order that has no lines.
    s += QStringLiteral(" INNER JOIN ordbook_d AS d ON m.ordno = d.ordno");
    s += QStringLiteral(" INNER JOIN customer AS c ON m.ccode = c.code");
    if (p.staffLogin) {
        s += QStringLiteral(" AND c.charge = ") + db::SQLQuote(p.userCode);
    } else {
        s += QStringLiteral(" AND m.ccode = ") + db::SQLQuote(p.custCode) + QStringLiteral(" AND m.part = ") + kind;
    }
    const QString dateCol = p.byDeliveryDate ? QStringLiteral("m.deldate") : QStringLiteral("m.orddate");
    // The parentheses hold the OR inside the date test. AND binds tighter, so without them a date
    // within the period would satisfy the join by itself, whatever the customer.
    s += QStringLiteral(" AND (m.deldate = '' or ") + QStringLiteral(" ") + dateCol + QStringLiteral(" BETWEEN ") +
         db::SQLQuote(p.from) + QStringLiteral(" and ") + db::SQLQuote(p.to) + QStringLiteral(" )");
    s += QStringLiteral(" INNER JOIN product_m AS pm ON d.pcode = pm.code");
    // The conditions from here on extend the ON clause of the last join; for an inner join they
    // select rows just as a WHERE would.
    if (p.stateFilter > 0) s += QStringLiteral(" and m.ordstate = ") + QString::number(p.stateFilter - 1);
    if (p.ordNo != 0) s += QStringLiteral(" AND m.ordno = ") + QString::number(p.ordNo);
    // Counting main lines only also affects cnt, not just the amount.
    if (p.ordPart == kPartSupplier) s += QStringLiteral(" AND (d.seq = d.parentseq  OR d.parentseq = 0)");
    s += QStringLiteral(" GROUP BY m.orddate, m.ordno, m.ordstate, m.deldate");
    s += QStringLiteral(" ORDER BY m.orddate, m.ordno");
    return s;
}

QString DaycareSitesQuery(const QString& custCode, int officeCode) {
    return QStringLiteral("SELECT constname, ccode, code, ocode FROM constrt") + QStringLiteral(" WHERE ccode = ") +
           db::SQLQuote(custCode) + QStringLiteral(" AND ocode = ") + QString::number(officeCode);
}

QString OrderHeaderQuery(long ordNo) {
    return QStringLiteral("SELECT * FROM ordbook_m") + QStringLiteral(" WHERE ordno = ") + QString::number(ordNo);
}

QString CustTaxModeQuery(const QString& custCode) {
    return QStringLiteral("SELECT taxmode FROM customer WHERE code = ") + db::SQLQuote(custCode);
}

// A user whose ocode matches no office yields no row, because the WHERE clause joins the two
// tables.
QString LoginUserInfoQuery(const QString& userCode) {
    return QStringLiteral("SELECT u.code, u.ocode, u.name, b.compname, b.telno1, u.def_scode, b.compsn") +
           QStringLiteral(" FROM local_user AS u, office as b") + QStringLiteral(" WHERE u.ocode = b.code") +
           QStringLiteral(" AND u.code = ") + db::SQLQuote(userCode);
}

QString GetDelStateName(int iCode) {
    switch (iCode) {
    case 0: return QStringLiteral("주문");
    case 1: return QStringLiteral("완납");
    case 2: return QStringLiteral("취소");
    case 3: return QStringLiteral("보관");
    case 4: return QStringLiteral("연기");
    default: return QStringLiteral("오류");
    }
}

}  // namespace order
