#include "db/Prices.h"

#include <QHash>
#include <charconv>
#include <cmath>

#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
#include "platform/AppError.h"
#include "platform/NumberFormat.h"
#include "platform/Services.h"

namespace db {

using platform::AppError;
using platform::CDbl;

namespace {

int Office(int office) {
    return office == -1 ? giOCode : office;
}

// What the current action has read for pricing lines; null outside one.
struct ActionReads {
    // The price-list numbers, by customer.
    QHash<QString, QString> priceListNos;
    // The office price rows (buyprice, saleprice, baseprice; empty: no row), by product and office.
    QHash<QString, QStringList> prodRows;
    // Price-list entries (price, pricetype; empty: no entry), by product, list, order type and office.
    QHash<QString, QStringList> listRows;
    // The products' tax modes and pieces per box.
    QHash<QString, QString> taxModes;
    QHash<QString, QString> packQnts;
};
ActionReads* g_action = nullptr;

// A number as QString::number writes it, appended without a string of its own.
void AppendNumber(QString& s, long n) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    s += QLatin1String(digits, end - digits);
}

// The keys of what an action has read: the parts joined by NUL characters, written into one
// string (every price look-up of a line makes one).
QString ProdKey(const QString& pcode, int office) {
    QString key;
    key.reserve(pcode.size() + 12);
    key += pcode;
    key += QChar(u'\0');
    AppendNumber(key, office);
    return key;
}
QString ListKey(const QString& pcode, int priceNo, long ordType, int office) {
    QString key;
    key.reserve(pcode.size() + 40);
    key += pcode;
    for (const long n : {long(priceNo), ordType, long(office)}) {
        key += QChar(u'\0');
        AppendNumber(key, n);
    }
    return key;
}

[[noreturn]] void NoResult(const char* where) {
    throw AppError(91, QLatin1String(where),
                   QStringLiteral("Object variable or With block variable not set"));
}

}  // namespace

double GetUnitPrice(const QString& pcode, long ordType, const QString& ccode, int priceNo,
                    int office) {
    office = Office(office);
    double salePrice = 0, basePrice = 0;
    const double buyPrice = GetProdPrices(pcode, 2, salePrice, basePrice, office);

    if (giOnSpecialPrice == 1) {
        const double special = GetSpecialPrice(pcode);
        if (special != 0) return special;  // -1 included: a special price of 0
    }
    if (priceNo != 0) {
        const double listPrice =
            GetMultyPrice(ordType, ccode, pcode, buyPrice, salePrice, basePrice, priceNo, office);
        if (gbOnMultyPrice0 || listPrice != 0) return listPrice;
    }
    return ordType == 0 ? buyPrice : salePrice;
}

double GetProdPrices(const QString& pcode, long mode, double& salePrice, double& basePrice,
                     int office) {
    office = Office(office);
    QStringList row;
    const auto known = g_action ? g_action->prodRows.constFind(ProdKey(pcode, office))
                                : QHash<QString, QStringList>::const_iterator();
    if (g_action && known != g_action->prodRows.cend()) {
        row = *known;
    } else {
        RecordsetPtr rs;
        OpenRS(rs, QStringLiteral("SELECT buyprice, saleprice, baseprice") +
                       QStringLiteral(" FROM product_d") + QStringLiteral(" WHERE pcode = ") +
                       SQLQuote(pcode) + QStringLiteral(" AND ocode = ") + QString::number(office));
        if (rs && !rs->EOF_()) row = QStringList{(*rs)[0], (*rs)[1], (*rs)[2]};
        CloseRS(rs);
    }
    if (row.isEmpty()) return 0;  // no row; a failed read counts as none
    if (mode == 1) return CDbl(row[1], QStringLiteral("GetProdPrices"));
    const double result = CDbl(row[0], QStringLiteral("GetProdPrices"));
    if (mode == 2) {
        salePrice = CDbl(row[1], QStringLiteral("GetProdPrices"));
        basePrice = CDbl(row[2], QStringLiteral("GetProdPrices"));
    }
    return result;
}

double GetSpecialPrice(const QString& pcode) {
    QString sql = QStringLiteral("SELECT pcode, amount FROM special_price") +
                  QStringLiteral(" WHERE ccode = ") + SQLQuote(gsCustCode) +
                  QStringLiteral(" AND part = ") + QStringLiteral("1");
    if (gbSkipZeroSpecial) sql += QStringLiteral(" AND amount <> 0");
    sql += QStringLiteral(" AND pcode = ") + SQLQuote(pcode) + QStringLiteral(" ") +
           QStringLiteral(" AND (edate >= ") +
           SQLQuote(platform::Today().toString(QStringLiteral("yyyy-MM-dd"))) +
           QStringLiteral(" OR edate = ''") + QStringLiteral(")") +
           QStringLiteral(" ORDER BY sdate DESC");
    RecordsetPtr rs;
    OpenRS(rs, sql);
    if (!rs) NoResult("GetSpecialPrice");
    if (rs->EOF_()) {
        CloseRS(rs);
        return 0;
    }
    double amount;
    try {
        amount =
            CDbl(rs->Fields(QStringLiteral("amount")).Value(), QStringLiteral("GetSpecialPrice"));
    } catch (...) {
        CloseRS(rs);
        throw;
    }
    CloseRS(rs);
    if (!gbSkipZeroSpecial && amount == 0) return -1;
    return amount;
}

double GetMultyPrice(long ordType, const QString& ccode, const QString& pcode, double buyPrice,
                     double salePrice, double basePrice, int priceNo, int office) {
    RecordsetPtr rs;
    const long failedBefore = FailedStatements();
    try {
        if (priceNo == -1) {
            // No customer row gives "", which is no number: an error like any other here.
            const auto known = g_action ? g_action->priceListNos.constFind(ccode) : QHash<QString, QString>::const_iterator();
            const QString no = g_action && known != g_action->priceListNos.cend()
                                   ? *known
                                   : GetScalar(QStringLiteral("SELECT multypriceno FROM customer WHERE code = ") +
                                               SQLQuote(ccode));
            if (g_action) g_action->priceListNos.insert(ccode, no);
            priceNo = int(std::nearbyint(CDbl(no, QStringLiteral("GetMultyPrice"))));
        }
        if (priceNo == 0) return 0;
        office = Office(office);

        QStringList entry;
        const auto known = g_action ? g_action->listRows.constFind(ListKey(pcode, priceNo, ordType, office))
                                    : QHash<QString, QStringList>::const_iterator();
        if (g_action && known != g_action->listRows.cend()) {
            entry = *known;
        } else {
            OpenRS(rs, QStringLiteral("SELECT price, pricetype") + QStringLiteral(" FROM multy_price") +
                           QStringLiteral(" WHERE pcode = ") + SQLQuote(pcode) +
                           QStringLiteral(" And pseq = ") + QString::number(priceNo) +
                           QStringLiteral(" And part = ") + QString::number(ordType) +
                           QStringLiteral(" And ocode = ") + QString::number(office));
            if (!rs) NoResult("GetMultyPrice");
            if (!rs->EOF_()) entry = QStringList{(*rs)[0], (*rs)[1]};
            CloseRS(rs);
        }
        if (entry.isEmpty()) return 0;
        const double price = CDbl(entry[0], QStringLiteral("GetMultyPrice"));
        const double priceType = CDbl(entry[1], QStringLiteral("GetMultyPrice"));

        // The base of surcharge and percentage prices; a base of 0 is read again from the office
        // row. A base option outside 0..2 names no column and leaves the base at 0.
        static const char* const columns[] = {"buyprice", "saleprice", "baseprice"};
        double base = 0;
        if (giMultyPriceBase >= 0 && giMultyPriceBase <= 2) {
            base = giMultyPriceBase == 0 ? buyPrice : giMultyPriceBase == 1 ? salePrice : basePrice;
            if (base == 0)
                base = GetProdPriceColumn(pcode, QLatin1String(columns[giMultyPriceBase]), office);
        }

        double value;
        if (priceType == 0) {
            value = price;
        } else if (priceType == 1) {
            value = price + base;
        } else if (priceType == 2) {
            value = platform::RoundOff(price / 100 * base, giPriceDec);
        } else {
            value = 0;
        }

        switch (giWonMode) {
            case 1:
                value = platform::RoundOff(value, giWonDigits);
                break;
            case 2:
                value = platform::RoundUp(value, giWonDigits);
                break;
            case 3:
                value = platform::RoundDown(value, giWonDigits);
                break;
            default:
                break;
        }
        return value;
    } catch (const AppError& e) {
        CloseRS(rs);
        // A read that failed has told the failure in its own box (or failed quietly on purpose):
        // the error it leaves here adds no second box. The caller sees the failed statement.
        if (FailedStatements() == failedBefore) platform::ErrBox(e, QStringLiteral("GetMultyPrice of Module ModModule"));
        return 0;
    }
}

double GetProdPriceColumn(const QString& pcode, const QString& column, int office) {
    office = Office(office);
    static const QStringList kColumns{QStringLiteral("buyprice"), QStringLiteral("saleprice"), QStringLiteral("baseprice")};
    const auto known = g_action ? g_action->prodRows.constFind(ProdKey(pcode, office))
                                : QHash<QString, QStringList>::const_iterator();
    if (g_action && known != g_action->prodRows.cend() && kColumns.contains(column)) {
        if (known->isEmpty()) return 0;
        return CDbl(known->at(kColumns.indexOf(column)), QStringLiteral("GetProdPriceColumn"));
    }
    RecordsetPtr rs;
    OpenRS(rs, QStringLiteral("SELECT ") + column + QStringLiteral(" FROM product_d") +
                   QStringLiteral(" WHERE pcode = ") + SQLQuote(pcode) +
                   QStringLiteral(" AND ocode = ") + QString::number(office));
    if (!rs || rs->EOF_()) {  // a failed read counts as no row
        CloseRS(rs);
        return 0;
    }
    double value;
    try {
        value = CDbl(rs->Fields(0).Value(), QStringLiteral("GetProdPriceColumn"));
    } catch (...) {
        CloseRS(rs);
        throw;
    }
    CloseRS(rs);
    return value;
}

double DiscountedUnitPrice(double price, const std::function<double()>& classDcRate) {
    const auto discounted = [](double p, double rate) {
        return p - platform::RoundOff(rate / 100 * p, 0);
    };
    if (gbSkipZeroSpecial) return giOnCustDc == 1 ? discounted(price, gdCustSaleDc) : price;
    if (price == -1) return 0;
    if (giOnCustDc == 1) price = discounted(price, gdCustSaleDc);
    if (gdCustSaleDc == 0 && giOnClassDc == 1) price = discounted(price, classDcRate ? classDcRate() : 0);
    return price;
}

double GetClassDcRate(const QString& ccode, const QString& pcode, const QString& classCode) {
    if (GetCount(QStringLiteral("pclsdc")) == 0) return 0;
    QString cls = classCode;
    if (cls.isEmpty())
        cls = GetScalar(QStringLiteral("SELECT classcode FROM product_m WHERE code = ") +
                        SQLQuote(pcode));
    return platform::Val(GetScalar(QStringLiteral("SELECT dcrate FROM pclsdc") +
                                   QStringLiteral(" WHERE ccode = ") + SQLQuote(ccode) +
                                   QStringLiteral(" AND clscode = ") + SQLQuote(cls)));
}

PriceListMemo::PriceListMemo() {
    if (g_action) return;
    g_action = new ActionReads;
    outer_ = true;
}

PriceListMemo::~PriceListMemo() {
    if (!outer_) return;
    delete g_action;
    g_action = nullptr;
}

QString LinePriceInputsQuery(const QString& pcode, long ordType, const QString& ccode, int office) {
    // One row whatever is missing: each table joins the one-row start on its own condition, and
    // a missing row shows as NULLs beside its flag. The price list is the customer's. Written
    // into one string made large enough at once.
    const QString code = SQLQuote(pcode), cust = SQLQuote(ccode);
    QString s;
    s.reserve(560 + 3 * code.size() + cust.size());
    s += QLatin1String("SELECT d.pcode IS NOT NULL, d.buyprice, d.saleprice, d.baseprice, c.code IS NOT NULL, "
                       "c.multypriceno, mp.pcode IS NOT NULL, mp.price, mp.pricetype, pm.taxmode, pm.packqnt FROM (SELECT 1) AS one"
                       " LEFT JOIN product_d AS d ON d.pcode = ");
    s += code;
    s += QLatin1String(" AND d.ocode = ");
    AppendNumber(s, office);
    s += QLatin1String(" LEFT JOIN customer AS c ON c.code = ");
    s += cust;
    s += QLatin1String(" LEFT JOIN multy_price AS mp ON mp.pcode = ");
    s += code;
    s += QLatin1String(" AND mp.pseq = c.multypriceno AND mp.part = ");
    AppendNumber(s, ordType);
    s += QLatin1String(" AND mp.ocode = ");
    AppendNumber(s, office);
    s += QLatin1String(" LEFT JOIN product_m AS pm ON pm.code = ");
    s += code;
    s += QLatin1String(" LIMIT 1");
    return s;
}

void ReadLinePriceInputs(const QString& pcode, long ordType, const QString& ccode, int office) {
    if (!g_action) return;
    office = Office(office);
    if (g_action->prodRows.contains(ProdKey(pcode, office))) return;
    RecordsetPtr rs;
    try {
        if (OpenRSQuiet(rs, LinePriceInputsQuery(pcode, ordType, ccode, office)) < 0 || !rs || rs->EOF_()) {
            CloseRS(rs);
            return;
        }
    } catch (const AppError&) {
        return;  // no connection: the reads one by one tell it
    }
    const auto flag = [&](int i) { return (*rs)[i] == QLatin1String("1"); };
    g_action->prodRows.insert(ProdKey(pcode, office),
                              flag(0) ? QStringList{(*rs)[1], (*rs)[2], (*rs)[3]} : QStringList());
    const QString listNo = flag(4) ? (*rs)[5] : QString();
    // A number read earlier in the action stays the action's.
    if (!g_action->priceListNos.contains(ccode)) g_action->priceListNos.insert(ccode, listNo);
    // The entry stands for the list GetMultyPrice will ask for: the number as it reads it.
    bool whole = false;
    const int priceNo = listNo.toInt(&whole);
    if (whole) g_action->listRows.insert(ListKey(pcode, priceNo, ordType, office),
                                         flag(6) ? QStringList{(*rs)[7], (*rs)[8]} : QStringList());
    g_action->taxModes.insert(pcode, (*rs)[9]);
    g_action->packQnts.insert(pcode, (*rs)[10]);
    CloseRS(rs);
}

std::optional<QString> KnownTaxMode(const QString& pcode) {
    if (!g_action) return std::nullopt;
    const auto known = g_action->taxModes.constFind(pcode);
    if (known == g_action->taxModes.cend()) return std::nullopt;
    return *known;
}

std::optional<QString> KnownPackQnt(const QString& pcode) {
    if (!g_action) return std::nullopt;
    const auto known = g_action->packQnts.constFind(pcode);
    if (known == g_action->packQnts.cend()) return std::nullopt;
    return *known;
}

}  // namespace db
