#include "order/OrderPrint.h"

namespace order {

QString OrderPrintTitle(int ordPart) {
    return ordPart != 0 ? QStringLiteral("주문서(발주)") : QStringLiteral("주문서(수주)");
}

bool OrderPrintShowsAmount(bool staffLoginAllowed, bool staffLogin, int amtHide) {
    if (amtHide != 0) return false;
    return !staffLoginAllowed || staffLogin;
}

QString OrderPrintHeader(const QString& orderDate, const QString& deliveryDate, const QString& memo,
                         const QString& totalCaption, bool showAmount) {
    QString text = QStringLiteral("(주문일:") + orderDate;
    if (!deliveryDate.isEmpty()) text += QStringLiteral(",납품일:") + deliveryDate;
    if (!memo.isEmpty()) text += QLatin1Char(',') + memo;
    if (showAmount) text += QStringLiteral(",합계금액:") + totalCaption;
    return text + QLatin1Char(')');
}

}  // namespace order
