#pragma once
// The order header without a window: the column each header text box writes, the receiver copy
// of the recent-receivers list, and the delivery date rule.
#include <QString>

namespace order {

// The ordbook_m column a header text box (htField index) writes when left after a change; ""
// for the invoice number box (6), which the window never writes.
QString HeaderFieldColumn(int index);
// The characters that column holds (its VARCHAR length), the most the box takes; 0 for box 6.
int HeaderFieldLength(int index);
// The delivery boxes a picked receiver fills and the order stores, in the order they are written.
inline constexpr int kReceiverFields[6] = {0, 1, 2, 3, 4, 7};
// The stored order whose receiver is copied; ordNo as the receiver list hands it over. Empty when
// it is not an order number.
QString ReceiverOrderQuery(const QString& ordNo);
// A delivery date before the order date (an empty one counts as earlier) is refused.
inline bool DeliveryBeforeOrder(const QString& ordDate, const QString& delDate) { return ordDate > delDate; }

}  // namespace order
