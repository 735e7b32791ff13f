#pragma once
// Installs the orders-by-date and remaining-orders windows as the order entry window's report
// openers: each opening closes an open window of its kind, loads a new one, applies the preset
// and brings it to the front. The application hands over the order window's setters, so that the
// reports need nothing of the order window but its interface declarations.
#include "order/OrderWindows.h"

namespace reports {

using ReportPresetSetter = void (*)(order::ReportPresetOpener);
void RegisterOrdReportWindows(ReportPresetSetter setOrdersByDate, ReportPresetSetter setRemainingOrders);

}  // namespace reports
