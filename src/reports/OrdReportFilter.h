#pragma once
// The filters the orders-by-date and remaining-orders queries share, and the session values they
// depend on.
#include <QString>

namespace reports {

struct OrdReportFilter {
    int busiMode = 1;        // compared with ordbook_m.part
    int dateType = 0;        // 0 the order date, 1 the delivery date
    QString from, to;        // the period, "yyyy-mm-dd"
    int shippingClerk = 0;   // 0 all, 1 persons in charge marked as first shipping clerk, 2 the others
    QString prodCode;        // a found product
    QString prodText;        // a typed product name (used when no product was found)
    QString classPrefix;     // the chosen class's path prefix, "" for every class
    QString sPcl;            // one class code (the print-by-class variant), "" otherwise
    QString custCode;        // the session customer: the products' main supplier
    int officeCode = 0;      // the session office
};

}  // namespace reports
