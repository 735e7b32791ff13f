#pragma once
// The texts of the order form printed from the order entry window: its title and the centre line
// of the page header with the order's dates, memo and total.
#include <QString>
#include <functional>
#include <vector>

namespace order {

// "주문서(발주)" for a purchase order, "주문서(수주)" in the supplier view (order kind 0).
QString OrderPrintTitle(int ordPart);

// Whether the printed header may carry the total: for a subscriber with staff login only to a
// staff login, for any other subscriber always; never while amounts are hidden.
bool OrderPrintShowsAmount(bool staffLoginAllowed, bool staffLogin, int amtHide);

// "(주문일:<date>[,납품일:<delivery>][,<memo>][,합계금액:<total>])"; empty parts are left out and
// the total only when showAmount. The text fits the header line of the order printout (see
// OrderHeaderRoom, with the session's office name on its left).
QString OrderPrintHeader(const QString& orderDate, const QString& deliveryDate, const QString& memo,
                         const QString& totalCaption, bool showAmount);
// The same text fitted to room points as width measures it: where the whole text is wider, the
// memo gives way first (shortened to end in "…", or left out); the dates and the total stay whole.
QString OrderPrintHeader(const QString& orderDate, const QString& deliveryDate, const QString& memo,
                         const QString& totalCaption, bool showAmount, double room,
                         const std::function<double(const QString&)>& width);

// The columns of the line grid that give way when the printout is wider than its page: the texts
// that may be cut short (product name, size, daycare centre, remark). Codes, quantities
// and amounts keep their widths and print whole.
std::vector<int> OrderPrintNarrowColumns();

// The room (points) of the centre text on the order printout's header line, next to the office
// name on its left: the page of the order window's stored print set-up (else portrait with
// 0.8-inch margins).
double OrderHeaderRoom(const QString& officeName);
// The printed width (points) of a text in the font of the header's centre text.
double OrderHeaderWidth(const QString& text);

}  // namespace order
