#pragma once
// The statements of the order entry window, built as text. Values between quotes go through
// SQLStr; order numbers are whole numbers written by the program.
#include <QString>

namespace order {

// The order kinds of ordbook_m.part and of the window's kind buttons.
enum OrdPart : int { kPartSupplier = 0, kPartPurchase = 1 };

// The line sort of the combo cmbSort: 0 by line number, 1 by name; anything else leaves the
// database's order.
enum LineSort : int { kSortBySeq = 0, kSortByName = 1 };

// What the line query of the shown order depends on.
struct LineQueryParams {
    long ordNo = 0;
    int ordPart = kPartPurchase;
    int sort = kSortBySeq;
    int specialIndustry = 0;       // 29: daycare-centre columns
    bool boxOnlyOrdCol = false;    // product_m has is_box_only_ord
    int onBoxMode = 0;             // 1: the product's is_box_only_ord is read, else 0 is
    bool staffLoginAllowed = false;
    bool staffSpecial = false;
    bool dovra = false;            // the lines carry dovratype
};

// The line query of the view the order kind chooses: one row per line for purchase orders; for
// the supplier view one row per line with a quantity and a second, negative row with the
// undelivered remainder of each main line that is not fully delivered (column ordtype 1 and 2).
QString LineQuery(const LineQueryParams& p);
QString PurchaseLineQuery(const LineQueryParams& p);
QString SupplierLineQuery(const LineQueryParams& p);

// The order list of a period: one row per order with its counted lines and amount.
struct OrderListParams {
    int ordPart = kPartPurchase;
    bool staffLogin = false;
    QString custCode;         // the session customer
    QString userCode;         // the staff user
    int specialIndustry = 0;
    bool byDeliveryDate = false;  // the period is of the planned delivery date
    QString from, to;         // "yyyy-mm-dd"
    int stateFilter = 0;      // 0 every state, i: ordstate i - 1
    long ordNo = 0;           // not 0: that order's row alone
};
QString OrderListQuery(const OrderListParams& p);
// The daycare centres of the session customer in the session office.
QString DaycareSitesQuery(const QString& custCode, int officeCode);
// The header of one order.
QString OrderHeaderQuery(long ordNo);

// The session customer's tax mode.
QString CustTaxModeQuery(const QString& custCode);
// The office and default storehouse of a staff user.
QString LoginUserInfoQuery(const QString& userCode);

// Name of a line delivery state (deltype).
QString GetDelStateName(int iCode);

}  // namespace order
