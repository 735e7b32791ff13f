#pragma once
// The selection windows of an order line that the order window opens: the lens order dialog, the
// purchase price dialog and the recent delivery receivers. The order window declares what it
// needs of them; the application hands its setters in here, so that this folder needs no link to
// the order window.
#include <functional>

#include "order/OrderWindows.h"

namespace selection {

struct OrderLineWindowSetters {
    std::function<void(order::LensOrderDialogFactory)> lensOrder;
    std::function<void(order::BuyPriceDialogFactory)> buyPrice;
    std::function<void(order::RecvListOpener)> recvList;
};

// Installs the real windows through the given setters (an empty setter is skipped).
void RegisterOrderWindows(const OrderLineWindowSetters& set);

}  // namespace selection
