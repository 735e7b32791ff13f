#pragma once
// Installs the report windows of this folder as the order entry window's openers. The setters
// are handed in by the application, so this library needs only the order window's declarations.
#include "order/OrderWindows.h"

namespace reports {

// The order detail view and the customer ledger: each opening closes an open window of its kind
// and shows a new one in front.
void RegisterReportWindows(void (*setOrderDetailOpener)(order::OrderDetailOpener),
                           void (*setLedgerOpener)(order::LedgerOpener));

}  // namespace reports
