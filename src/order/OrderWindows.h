#pragma once
// Windows of the selection subsystem that the order entry window opens. The application installs
// the real windows; until then (and in tests) the window uses what was installed here, or nothing.
#include <QString>
#include <functional>

class QWidget;

namespace order {

// The purchase-price change dialog of one product: loaded, given the product code, shown
// modally; it saves the new price itself.
class BuyPriceDialog {
  public:
    virtual ~BuyPriceDialog() = default;
    virtual QWidget* Widget() = 0;
    virtual void SetFormMode(const QString& productCode) = 0;
};
using BuyPriceDialogFactory = std::function<BuyPriceDialog*()>;
void SetBuyPriceDialogFactory(BuyPriceDialogFactory f);
BuyPriceDialog* NewBuyPriceDialog();  // nullptr when none is installed; the caller owns it

}  // namespace order
