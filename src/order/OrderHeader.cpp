#include "order/OrderHeader.h"

#include "order/OrderSql.h"

namespace order {

QString HeaderFieldColumn(int index) {
    switch (index) {
    case 0: return QStringLiteral("shop_receiver_phone01");
    case 1: return QStringLiteral("shop_receiver_zipcode");
    case 2: return QStringLiteral("shop_receiver_address");
    case 3: return QStringLiteral("shop_memo");
    case 4: return QStringLiteral("shop_receiver_phone02");
    case 5: return QStringLiteral("bigo");
    case 7: return QStringLiteral("shop_receiver_uname");
    default: return QString();
    }
}

int HeaderFieldLength(int index) {
    switch (index) {
    case 0: return 30;   // shop_receiver_phone01
    case 1: return 10;   // shop_receiver_zipcode
    case 2: return 200;  // shop_receiver_address
    case 3: return 200;  // shop_memo
    case 4: return 30;   // shop_receiver_phone02
    case 5: return 200;  // bigo
    case 7: return 60;   // shop_receiver_uname
    default: return 0;
    }
}

QString ReceiverOrderQuery(const QString& ordNo) {
    // The number is written by the program, never as handed over.
    bool ok = false;
    const qlonglong n = ordNo.trimmed().toLongLong(&ok);
    if (!ok) return QString();
    return QStringLiteral("SELECT * FROM ordbook_m WHERE ordno = ") + QString::number(n);
}

}  // namespace order
