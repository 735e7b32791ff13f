#include "db/Prices.h"

#include <QHash>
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

// The price-list numbers read in the current action, by customer; null outside one.
QHash<QString, QString>* g_priceListNos = nullptr;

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
    RecordsetPtr rs;
    OpenRS(rs, QStringLiteral("SELECT buyprice, saleprice, baseprice") +
                   QStringLiteral(" FROM product_d") + QStringLiteral(" WHERE pcode = ") +
                   SQLQuote(pcode) + QStringLiteral(" AND ocode = ") + QString::number(office));
    if (!rs || rs->EOF_()) {  // a failed read counts as no row
        CloseRS(rs);
        return 0;
    }
    double result;
    try {
        if (mode == 1) {
            result = CDbl(rs->Fields(1).Value(), QStringLiteral("GetProdPrices"));
        } else {
            result = CDbl(rs->Fields(0).Value(), QStringLiteral("GetProdPrices"));
            if (mode == 2) {
                salePrice = CDbl(rs->Fields(1).Value(), QStringLiteral("GetProdPrices"));
                basePrice = CDbl(rs->Fields(2).Value(), QStringLiteral("GetProdPrices"));
            }
        }
    } catch (...) {
        CloseRS(rs);
        throw;
    }
    CloseRS(rs);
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
    try {
        if (priceNo == -1) {
            // No customer row gives "", which is no number: an error like any other here.
            const auto known = g_priceListNos ? g_priceListNos->constFind(ccode) : QHash<QString, QString>::const_iterator();
            const QString no = g_priceListNos && known != g_priceListNos->cend()
                                   ? *known
                                   : GetScalar(QStringLiteral("SELECT multypriceno FROM customer WHERE code = ") +
                                               SQLQuote(ccode));
            if (g_priceListNos) g_priceListNos->insert(ccode, no);
            priceNo = int(std::nearbyint(CDbl(no, QStringLiteral("GetMultyPrice"))));
        }
        if (priceNo == 0) return 0;
        office = Office(office);

        OpenRS(rs, QStringLiteral("SELECT price, pricetype") + QStringLiteral(" FROM multy_price") +
                       QStringLiteral(" WHERE pcode = ") + SQLQuote(pcode) +
                       QStringLiteral(" And pseq = ") + QString::number(priceNo) +
                       QStringLiteral(" And part = ") + QString::number(ordType) +
                       QStringLiteral(" And ocode = ") + QString::number(office));
        if (!rs) NoResult("GetMultyPrice");
        if (rs->EOF_()) {
            CloseRS(rs);
            return 0;
        }
        const double price = CDbl(rs->Fields(0).Value(), QStringLiteral("GetMultyPrice"));
        const double priceType = CDbl(rs->Fields(1).Value(), QStringLiteral("GetMultyPrice"));
        CloseRS(rs);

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
        platform::ErrBox(e, QStringLiteral("GetMultyPrice of Module ModModule"));
        return 0;
    }
}

double GetProdPriceColumn(const QString& pcode, const QString& column, int office) {
    office = Office(office);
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
    if (g_priceListNos) return;
    g_priceListNos = new QHash<QString, QString>;
    outer_ = true;
}

PriceListMemo::~PriceListMemo() {
    if (!outer_) return;
    delete g_priceListNos;
    g_priceListNos = nullptr;
}

}  // namespace db
