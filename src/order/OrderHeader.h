#pragma once
// The order header without a window: the column each header text box writes, the receiver copy
// of the recent-receivers list, and the delivery date rule.
#include <QString>
#include <array>
#include <optional>

namespace order {

// The ordbook_m column a header text box (htField index) writes when left after a change; ""
// for the invoice number box (6), which the window never writes.
QString HeaderFieldColumn(int index);
// The characters that column holds as the fixture schema declares it; 0 for box 6. The window
// goes by the subscriber database's own columns (ReadTextColumnLimits) and uses these only where
// those cannot be read.
int HeaderFieldLength(int index);
// The characters the order's text columns hold, read once from the subscriber database's own
// column definitions on the session's connection, in one statement: each header column (index as
// htField, 0 for box 6; a column that cannot be read keeps HeaderFieldLength) and the lines'
// remark column (ordbook_d.bigo, which also holds the lens data; 0 when it cannot be read).
// None when the read failed: quiet, its caller tells it; otherwise the statement's box or its
// action's does.
struct TextColumnLimits {
    std::array<int, 8> header{};
    int lineRemark = 0;
};
std::optional<TextColumnLimits> ReadTextColumnLimits(bool quiet = true);
// The fixed lengths (HeaderFieldLength), with no limit known for the lines' remark.
TextColumnLimits FixedTextColumnLimits();
// The statement that reads them (MySQL 5.0 has information_schema.COLUMNS).
QString TextColumnLimitsQuery();

// Text on its way to the database, which stores it in CP949: true when every character can be
// stored; otherwise a box names the characters that cannot, and nothing should be written.
bool TextStorable(const QString& text);
// The text without the characters CP949 cannot hold.
QString StorablePart(const QString& text);
// The delivery boxes a picked receiver fills and the order stores, in the order they are written.
inline constexpr int kReceiverFields[6] = {0, 1, 2, 3, 4, 7};
// The stored order whose receiver is copied; ordNo as the receiver list hands it over. Empty when
// it is not an order number.
QString ReceiverOrderQuery(const QString& ordNo);
// A delivery date before the order date (an empty one counts as earlier) is refused.
inline bool DeliveryBeforeOrder(const QString& ordDate, const QString& delDate) { return ordDate > delDate; }

}  // namespace order
