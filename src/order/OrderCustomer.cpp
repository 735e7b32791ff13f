/*
 * Fills the session globals from a customer row and then an office row, for the customer chosen by
 * a staff user. LoadSessionCustomer is the path through it: it either replaces the customer
 * globals and returns the tax mode, or clears everything and returns -1. The office is looked up
 * by the session's giOCode, not by the ocode in the customer's row.
 */
#include "order/OrderCustomer.h"

#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
#include "platform/NumberFormat.h"
#include "shell/SignIn.h"

namespace order {

QString SessionCustomerQuery(const QString& code) {
    return QStringLiteral("SELECT a.code, a.compname, a.compalias, a.part, a.ocode, ") +
           QStringLiteral(" a.curn_baln_buy, a.curn_baln_sale, a.limitbaln, ") +
           QStringLiteral(" a.salestop, a.multypriceno, a.sale_dc, a.charge, a.taxmode") +
           QStringLiteral(" FROM customer AS a") + QStringLiteral(" Where") + QStringLiteral(" a.code = ") +
           db::SQLQuote(code);
}

QString SessionOfficeQuery(int officeCode) {
    return QStringLiteral("SELECT compname, telno1, fax FROM office WHERE code = ") + QString::number(officeCode);
}

void ClearSessionCustomer() { shell::ClearSessionCustomer(); }

int LoadSessionCustomer(const QString& code) {
    using namespace db;
    using platform::Val;
    RecordsetPtr rs;
    // The empty code is tested first, so no query is sent for it.
    if (code.isEmpty() || OpenRS(rs, SessionCustomerQuery(code)) <= 0 || !rs || rs->EOF_()) {
        CloseRS(rs);
        ClearSessionCustomer();
        return -1;
    }
    // r refers to the open recordset, so each field, the tax mode included, must be read before
    // CloseRS; rs is then reused for the office.
    const Recordset& r = *rs;
    gsCustCode = r[QStringLiteral("code")];
    gsCustName = r[QStringLiteral("compname")];
    gsCustAlias = r[QStringLiteral("compalias")];
    giCustPart = int(Val(r[QStringLiteral("part")]));
    giCustPriceNo = int(Val(r[QStringLiteral("multypriceno")]));
    gdCustBalnBuy = Val(r[QStringLiteral("curn_baln_buy")]);
    gdCustBalnSale = Val(r[QStringLiteral("curn_baln_sale")]);
    gdCustLimitBaln = Val(r[QStringLiteral("limitbaln")]);
    giCustSaleStop = int(Val(r[QStringLiteral("salestop")]));
    gdCustSaleDc = Val(r[QStringLiteral("sale_dc")]);
    gsCustCharge = r[QStringLiteral("charge")];
    const QString taxMode = r[QStringLiteral("taxmode")];
    CloseRS(rs);
    // An empty tax mode counts as 0, which keeps it apart from the -1 that means no customer.
    const int tax = taxMode.isEmpty() ? 0 : int(Val(taxMode));
    // An office read that failed has told so in its box; the office details shown stay.
    const long office = OpenRS(rs, SessionOfficeQuery(giOCode));
    if (office >= 0 && rs) {
        // Emptied before the row is looked at, so an office code without a row leaves blank texts
        // instead of the former office's. A negative count, a failed read, never gets here.
        gsOfficeName.clear();
        gsOfficeTel.clear();
        gsOfficeFax.clear();
        if (office > 0 && !rs->EOF_()) {
            gsOfficeName = (*rs)[QStringLiteral("compname")];
            gsOfficeTel = (*rs)[QStringLiteral("telno1")];
            gsOfficeFax = (*rs)[QStringLiteral("fax")];
        }
    }
    CloseRS(rs);
    return tax;
}

}  // namespace order
