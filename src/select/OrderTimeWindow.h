#pragma once
// Daily order time windows: some subscribers close the ordering of certain product classes for a
// part of every day. A product's window is the one of its large class (table ordertime) or, when
// the option 수발주제한시간_적용기준 is not 0, of its small class (ordertime_l3); the database
// server's clock decides whether it is open now, both ends inclusive. A window whose start lies
// after its end runs over midnight: it is closed from the start until the end on the next day, so
// the early hours up to the end also belong to the window that began the evening before.
#include <QString>
#include <optional>

namespace selection {

// The product's window: start and end as stored ("HH:MM"); empty when the class has none.
struct OrderTimeWindow {
    QString start, end;
    bool Empty() const { return start.isEmpty() || end.isEmpty(); }
    // Both times are "HH:MM" (00:00 to 23:59). A window with a time in any other form closes
    // nothing: its texts can neither be compared nor read by the server reliably.
    bool Valid() const;
    // Start later than end (as texts without the colon): the window runs into the next day.
    bool NextDay() const;
};

// The statement that finds the window of a product: basis 0 the large classes, any other value
// the small classes. The code is escaped.
QString OrderTimeWindowSql(const QString& code, int basis);
// The statement that asks the server whether its time lies inside the window now ('1' or '0').
// The times are escaped; a time the server cannot read answers '0'.
QString OrderTimeInsideSql(const OrderTimeWindow& w);
// The notice shown when a product is refused.
QString OrderTimeRefusal(const OrderTimeWindow& w);

// Reads the product's window (empty: none); nullopt when the read failed (its box has told it).
std::optional<OrderTimeWindow> ReadOrderTimeWindow(const QString& code, int basis);

// Whether the product may be ordered now: outside its window (or without one), inside it, or not
// known because a read failed (its box has told it; nothing is concluded from it).
enum class OrderTime { Open, Closed, NotRead };

// Closed when the product lies inside its order time window now and must not be ordered. With
// showMsg the user is told why. noTimeCheck: the check is off for this search (nothing is read).
OrderTime CheckOrderTimeLimit(const QString& code, bool showMsg, int basis, bool noTimeCheck = false);

}  // namespace selection
