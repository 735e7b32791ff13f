#include "order/OrderWindows.h"

namespace order {
namespace {
BuyPriceDialogFactory g_buyPrice;
}

void SetBuyPriceDialogFactory(BuyPriceDialogFactory f) { g_buyPrice = std::move(f); }
BuyPriceDialog* NewBuyPriceDialog() { return g_buyPrice ? g_buyPrice() : nullptr; }

}  // namespace order
