/*
 * Passes the functions that create the two dialogs and open the receiver list to whichever setters
 * are filled in.
 */
#include "select/OrderLineWindows.h"

#include "select/FrmLensOrd.h"
#include "select/FrmProdBuyPrice_save.h"
#include "select/FrmRECV_list.h"

namespace selection {

void RegisterOrderWindows(const OrderLineWindowSetters& set) {
    if (set.lensOrder) set.lensOrder([]() -> order::LensOrderDialog* { return new FrmLensOrd; });
    if (set.buyPrice) set.buyPrice([]() -> order::BuyPriceDialog* { return new FrmProdBuyPrice_save; });
    if (set.recvList)
        set.recvList([](QWidget* owner, order::RecvListPick onPick) {
            // onPick is moved on because the list window keeps it.
            OpenRecvListWindow(owner, std::move(onPick));
        });
}

}  // namespace selection
