/*
 * Builds the SQL of the product search and of its companion statements: special prices, class
 * discounts, the class list and the components of a set. The main statement takes two steps:
 * Prepare runs the look-ups and keeps their answers in custHasProducts and firstStorehouse, then
 * Sql turns the parameters and those answers into text without touching the database. Prepare
 * therefore belongs before Sql, and SameLookUps tells whether answers got for one set of
 * parameters also hold for another. The remaining functions keep no state and depend on their
 * arguments alone.
 */
#include "select/ProdSearchQuery.h"

#include <cmath>
#include <optional>

#include "db/modMySQL_Func.h"
#include "platform/NumberFormat.h"

namespace selection {

using db::SQLLikeStr;
using db::SQLQuote;

namespace {

QString num(long v) {
    return QString::number(v);
}

}  // namespace

// Labels for the ptype values that PTypeCondition filters on; any other code gives an empty text.
QString GetPTypeName(int code) {
    switch (code) {
        case 0:
            return QStringLiteral("완제품");
        case 1:
            return QStringLiteral("반제품");
        case 2:
            return QStringLiteral("원재료");
        default:
            return QString();
    }
}

// The prefix test is case-sensitive. For such a database Sql leaves ptype out of the columns, the
// filter, the grouping and the sort alike.
bool IsTallynDb(const QString& dbName) {
    return dbName.startsWith(QLatin1String("tallyn_"));
}

// Filters 1, 2 and 4 keep one type, while 3, 5 and 6 drop one: filter 3 keeps types 0 and 1.
// hideRawMat counts only when no filter from 1 to 6 is chosen, and then keeps type 0 alone. The
// text starts with AND, so it must follow an existing condition.
QString PTypeCondition(int filter, int hideRawMat) {
    switch (filter) {
        case 1:
            return QStringLiteral(" AND ptype = 0");
        case 2:
            return QStringLiteral(" AND ptype = 1");
        case 3:
            return QStringLiteral(" AND ptype <> 2");
        case 4:
            return QStringLiteral(" AND ptype = 2");
        case 5:
            return QStringLiteral(" AND ptype <> 1");
        case 6:
            return QStringLiteral(" AND ptype <> 0");
        default:
            return hideRawMat == 1 ? QStringLiteral(" AND ptype = 0") : QString();
    }
}

ProdSearchQuery::ProdSearchQuery(ProdSearchParams params) : p_(std::move(params)) {}

// Both answers are cleared first, so a repeated call carries nothing over from earlier parameters.
// False means that a look-up failed, which is kept apart from a look-up that found nothing.
bool ProdSearchQuery::Prepare() {
    custHasProducts = false;
    firstStorehouse.clear();
    // The first field of the first row, nullopt when the statement failed.
    const auto first = [](const QString& sql) -> std::optional<QString> {
        db::RecordsetPtr rs;
        if (db::OpenRS(rs, sql) < 0 || !rs) return std::nullopt;
        // No row is a valid answer and reads as empty text; only a failed statement gives nullopt.
        // The value is taken before the recordset is closed.
        const QString v = rs->EOF_() ? QString() : rs->Fields(0).Value();
        db::CloseRS(rs);
        return v;
    };
    if (p_.custProdOnly) {
        const std::optional<QString> n =
            first(QStringLiteral("SELECT COUNT(*) FROM custprodmatch WHERE ccode = ") + SQLQuote(p_.custCode));
        if (!n) return false;
        custHasProducts = platform::Val(*n) > 0;
    }
    // Store type 0 sums over all storehouses in Sql and needs no look-up.
    if (p_.showCurStock && p_.storeType != 0) {
        const std::optional<QString> v =
            first(QStringLiteral("SELECT MIN(scode) AS scode FROM office_store WHERE ocode = ") + num(p_.officeCode));
        if (!v) return false;
        const double scode = platform::Val(*v);
        // MIN over no rows still returns one row, holding NULL, so the end-of-rows test does not
        // catch an office without storehouses. Only a code above 0 is accepted; otherwise
        // firstStorehouse stays empty.
        if (scode > 0) firstStorehouse = num(long(std::nearbyint(scode)));
    }
    return true;
}

// The customer matters only when designated products are asked for, because Prepare reads it only
// then. Search texts, classes and sort order are not compared: they change the statement but not
// the look-ups.
bool ProdSearchQuery::SameLookUps(const ProdSearchParams& a, const ProdSearchParams& b) {
    return a.custProdOnly == b.custProdOnly && (!a.custProdOnly || a.custCode == b.custCode) &&
           a.showCurStock == b.showCurStock && a.storeType == b.storeType && a.officeCode == b.officeCode;
}

QString ProdSearchQuery::Sql() const {
    const bool tallyn = IsTallynDb(p_.dbName);
    const bool priceList = p_.custPriceNo != 0;

    // Stock: of the office's first storehouse, of all its storehouses, or none. With the join only
    // products with a stock row there are listed.
    QString stockExpr = QStringLiteral(", 0 AS curqnt"), stockTable, stockCond;
    if (p_.showCurStock) {
        if (p_.storeType != 0) {
            // Without a storehouse the defaults stay: no join, a stock of 0, and products are not
            // dropped for lacking a stock row.
            if (!firstStorehouse.isEmpty()) {
                stockExpr = QStringLiteral(", i.qnt AS curqnt");
                stockTable = QStringLiteral(", invn_real AS i");
                stockCond = QStringLiteral(" AND p.code = i.pcode") + QStringLiteral(" AND i.ocode = ") +
                            num(p_.officeCode) + QStringLiteral(" AND i.scode = ") + firstStorehouse;
            }
        } else {
            // One product's rows from several storehouses are added up by the GROUP BY below: 5 in
            // one and 7 in another give 12.
            stockExpr = QStringLiteral(", SUM(i.qnt) AS curqnt");
            stockTable = QStringLiteral(", invn_real AS i");
            stockCond =
                QStringLiteral(" AND p.code = i.pcode") + QStringLiteral(" AND i.ocode = ") + num(p_.officeCode);
        }
    }

    // The customer's designated products (only when there are some) and classes.
    QString custTables, custConds;
    // A customer without designated products is not filtered at all, instead of getting an empty
    // list.
    if (p_.custProdOnly && custHasProducts) {
        custTables += QStringLiteral(", custprodmatch AS cp");
        custConds += QStringLiteral(" AND cp.pcode = p.code AND cp.ccode = ") + SQLQuote(p_.custCode) +
                     QStringLiteral(" AND cp.btype = ") + num(p_.ordType);
    }
    // Unlike the product filter, this one applies without a look-up, so a customer with no
    // matching class gets no rows.
    if (p_.custClassOnly) {
        custTables += QStringLiteral(", custpclassmatch AS cp2");
        custConds += QStringLiteral(" AND cp2.pccode = c.code AND cp2.ccode = ") + SQLQuote(p_.custCode) +
                     QStringLiteral(" AND cp2.btype = ") + num(p_.ordType);
    }

    QString s = QStringLiteral("SELECT ") + QStringLiteral("c.name AS cname") +
                QStringLiteral(", p.code, p.name AS pname, norm, buyprice, saleprice, baseprice") +
                QStringLiteral(", LEFT(p.bigo, 200) AS bigo, p.ccode, p.bmanage") +
                QStringLiteral(", taxmode, p.bcode, p.unit, p.packqnt, p.code2") +
                QStringLiteral(", p.pic1, p.pic2, p.pic3, p.pic4, p.pic5, p.pic6, p.color, d.loadplace, p.weight") +
                // The class of each row: the customer's class discount of the shown price.
                QStringLiteral(", p.classcode");
    if (priceList) s += QStringLiteral(", d.mprice, d.mpricetype");
    s += stockExpr;
    if (!tallyn) s += QStringLiteral(", p.ptype");

    // The derived table keeps the alias d, so the conditions and columns below serve both forms.
    // The list number stands in the ON clause of a left join: a product without a list price stays
    // listed, with mprice 0 and mpricetype 9.
    if (priceList)
        s += QStringLiteral(" FROM product_m AS  p, pclass AS c") +
             QStringLiteral(
                 " ,(select ifnull(m.price,0) as mprice, IFNULL(m.pricetype,9) as mpricetype ,d.* from product_d d") +
             QStringLiteral(
                 " left join multy_price m on d.ocode = m.ocode and d.pcode = m.pcode and m.part = 1 and  m.pseq = ") +
             num(p_.custPriceNo) + QStringLiteral(") as d");
    else
        s += QStringLiteral(" FROM product_m AS  p, pclass AS c, product_d AS d");
    // These tables are joined by commas, so each relies on its condition in stockCond or
    // custConds; without it every product would pair with every row of the table.
    s += stockTable + custTables;

    s += QStringLiteral(" WHERE p.classcode = c.code AND p.code = d.pcode") + QStringLiteral(" AND p.onlinehidden = 0");
    s += stockCond + custConds;
    s += QStringLiteral(" AND hidden = 0");
    // Set products need both set management and the set search; setOnly has no effect otherwise.
    if (p_.setManage && p_.setSearch != 0) {
        if (p_.setOnly) s += QStringLiteral(" AND p.bmanage = 2");
    } else {
        s += QStringLiteral(" AND p.bmanage <> 2");
    }
    if (!p_.classCode.isEmpty() && !p_.allClasses)
        s += QStringLiteral(" AND classcode = ") + SQLQuote(p_.classCode);
    if (p_.mainSupplierOnly) s += QStringLiteral(" AND p.ccode = ") + SQLQuote(p_.custCode);
    if (!tallyn) s += PTypeCondition(p_.pTypeFilter, p_.hideRawMat);
    s += QStringLiteral(" AND d.ocode = ") + num(p_.officeCode);
    // The parentheses keep an OR inside the search condition from bypassing the other conditions.
    if (!p_.findCondition.isEmpty()) s += QStringLiteral(" AND (") + p_.findCondition + QStringLiteral(")");
    if (!p_.normText.isEmpty())
        s += QStringLiteral(" AND p.norm LIKE '%") + SQLLikeStr(p_.normText) + QStringLiteral("%'");
    if (!p_.nameText.isEmpty())
        s += QStringLiteral(" AND p.name LIKE '%") + SQLLikeStr(p_.nameText) + QStringLiteral("%'");
    if (!p_.memoText.isEmpty())
        s += QStringLiteral(" AND p.bigo LIKE '%") + SQLLikeStr(p_.memoText) + QStringLiteral("%'");

    // Rows equal in these columns become one, which gives SUM its total per product.
    s += QStringLiteral(" GROUP BY") +
         QStringLiteral(" c.name, p.code, p.name, norm, buyprice, saleprice, LEFT(p.bigo, 200), p.ccode, p.bmanage") +
         QStringLiteral(", taxmode, p.bcode, p.unit, p.packqnt, p.code2, d.baseprice") +
         QStringLiteral(", p.pic1, p.pic2, p.pic3, p.pic4, p.pic5, p.pic6, p.color, d.loadplace, p.classcode");
    if (priceList) s += QStringLiteral(",d.mprice");
    if (!tallyn) s += QStringLiteral(", p.ptype");
    s += QStringLiteral(" ORDER BY");
    if (!tallyn) s += QStringLiteral(" p.ptype,");
    switch (p_.orderBy) {
        case 0:
            s += QStringLiteral(" p.code, p.name, p.norm");
            break;
        case 2:
            s += QStringLiteral(" p.code2, p.code, p.name, p.norm");
            break;
        default:
            s += QStringLiteral(" p.name, p.norm, p.code");
            break;
    }
    // Appended last so that it cuts the sorted list; the clause must bring its own leading space.
    s += p_.limitClause;
    return s;
}

// An empty code list leaves out the IN condition and reads all of the customer's prices; codes A1
// and B2 give pcode in ('A1','B2').
QString SpecialPriceSql(const QString& custCode, const QString& today, const QStringList& codes,
                        bool skipZero) {
    QString s = QStringLiteral("SELECT pcode, amount FROM special_price") + QStringLiteral(" WHERE ccode = ") +
                SQLQuote(custCode) + QStringLiteral(" AND part = ") + QStringLiteral("1");
    // Dropping zero prices here lets an earlier non-zero price of the same product still be found.
    if (skipZero) s += QStringLiteral(" AND amount <> 0");
    // The dates compare as text, which works because yyyy-mm-dd sorts by date; an empty edate
    // means no end.
    s += QStringLiteral(" AND (edate >= ") + SQLQuote(today) + QStringLiteral(" OR edate = ''") + QStringLiteral(")");
    if (!codes.isEmpty()) {
        s += QStringLiteral(" and pcode in (");
        for (qsizetype i = 0; i < codes.size(); ++i) {
            if (i) s += QLatin1Char(',');
            s += SQLQuote(codes[i]);
        }
        s += QStringLiteral(")");
    }
    // Ascending start dates put a product's latest price last, so a reader that overwrites ends
    // with that one.
    s += QStringLiteral(" ORDER BY sdate");
    return s;
}

QString ClassDcSql(const QString& custCode) {
    return QStringLiteral("SELECT clscode, dcrate FROM pclsdc WHERE ccode = ") + SQLQuote(custCode);
}

QString ClassListSql(bool custClassOnly, const QString& custCode, long ordType, const QString& pathPrefix,
                     bool byName) {
    QString s = QStringLiteral("SELECT pc.code, pc.name, pc.fullpath") + QStringLiteral(" FROM pclass AS pc");
    if (custClassOnly)
        s += QStringLiteral(" INNER JOIN custpclassmatch AS cp2") +
             QStringLiteral(" ON (cp2.pccode = pc.code AND cp2.ccode = ") + SQLQuote(custCode) +
             QStringLiteral(" AND cp2.btype = ") + num(ordType) + QStringLiteral(")");
    s += QStringLiteral(" WHERE pc.plevel = 2");
    // The wildcard stands only at the end, so the prefix selects a branch of the class tree: 01
    // finds 0102 but not 0201.
    if (!pathPrefix.isEmpty())
        s += QStringLiteral(" AND pc.fullpath LIKE '") + SQLLikeStr(pathPrefix) + QStringLiteral("%'");
    s += byName ? QStringLiteral(" ORDER BY pc.name, pc.fullpath, pc.code")
                : QStringLiteral(" ORDER BY pc.fullpath, pc.code, pc.name");
    return s;
}

// The columns follow the field order of a product pick record, with the set's component quantity
// in the quantity place, so reordering them would shift the fields. A component without a
// product_d row for this office is left out.
QString SetComponentsSql(int officeCode, const QString& setCode) {
    return QStringLiteral("SELECT s.pscode, m.name, m.norm, m.bcode, d.saleprice, m.unit, s.qnt, m.code2") +
           QStringLiteral(" FROM prodset AS s, product_m AS m, product_d AS d") +
           QStringLiteral(" WHERE s.pscode = m.code AND m.code = d.pcode") + QStringLiteral(" AND d.ocode = ") +
           num(officeCode) + QStringLiteral(" AND s.pcode = ") + SQLQuote(setCode) + QStringLiteral(" ORDER BY s.seq");
}

}  // namespace selection
