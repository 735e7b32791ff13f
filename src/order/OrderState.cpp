/*
 * Decides which order states can be chosen and what choosing one leads to, from plain values and
 * without reading the database.
 */
#include "order/OrderState.h"

#include "order/OrderSql.h"
#include "platform/NumberFormat.h"

namespace order {

std::array<bool, 5> EnabledStates(int storedState, int ordPart, bool newOrder) {
    std::array<bool, 5> on{};
    if (newOrder) {
        on[kStateDraft] = on[kStateSubmitted] = true;
        return on;
    }
    for (int i = 0; i < 5; ++i) on[size_t(i)] = i >= storedState;
    // A purchase order stored as 3 starts with 3 and 4 enabled and keeps only 4; one stored as 0
    // keeps 0 and 1.
    if (ordPart == kPartPurchase) {
        on[kStateReceived] = on[kStateShipping] = false;
        if (storedState <= kStateReceived) on[kStateArrived] = false;
    } else {
        on[kStateSubmitted] = on[kStateArrived] = false;
    }
    return on;
}

StateClick StateClickAction(int storedState, bool newOrder, int click) {
    // A new order has no stored row: its state reads as 0, never received.
    const int stored = newOrder ? kStateDraft : storedState;
    // The refusal comes before the new-order test, which is harmless because a new order reads as
    // draft.
    if (click <= kStateSubmitted && IsReceivedState(stored)) return StateClick::RefuseReceived;
    if (newOrder) return StateClick::NothingToWrite;
    return click == kStateSubmitted ? StateClick::CheckThenWrite : StateClick::Write;
}

int FirstZeroQuantityRow(const QStringList& quantities) {
    for (qsizetype i = 0; i < quantities.size(); ++i)
        if (platform::Val(quantities[i]) == 0) return int(i) + 1;
    return 0;
}

}  // namespace order
