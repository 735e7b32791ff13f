#pragma once
// The texts of the order form printed from the order entry window: its title and the centre line
// of the page header with the order's dates, memo and total.
#include <QString>

namespace order {

// "주문서(발주)" for a purchase order, "주문서(수주)" in the supplier view (order kind 0).
QString OrderPrintTitle(int ordPart);

// Whether the printed header may carry the total: for a subscriber with staff login only to a
// staff login, for any other subscriber always; never while amounts are hidden.
bool OrderPrintShowsAmount(bool staffLoginAllowed, bool staffLogin, int amtHide);

// "(주문일:<date>[,납품일:<delivery>][,<memo>][,합계금액:<total>])"; empty parts are left out and
// the total only when showAmount.
QString OrderPrintHeader(const QString& orderDate, const QString& deliveryDate, const QString& memo,
                         const QString& totalCaption, bool showAmount);

}  // namespace order
