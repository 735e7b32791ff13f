#pragma once
// "매입가변경": the modal dialog in which a user of the order window changes one product's purchase
// price for the login office. It shows the office row's current price and writes the new one to
// both the purchase and the sale price of that row (F2).
#include <QDialog>
#include <optional>

#include "controls/PurchasePrice.h"
#include "order/OrderWindows.h"

class QPushButton;

namespace controls {
class YQText;
}

namespace selection {

// The statements of the dialog; the product code is escaped, the price is a plain decimal text
// (PriceForStatement) written as it stands.
QString BuyPriceReadSql(const QString& pcode, int officeCode);
QString BuyPriceWriteSql(const QString& pcode, int officeCode, const QString& price);
// How many of the office rows of the product hold price as purchase and sale price (0 or 1).
QString BuyPriceStoredSql(const QString& pcode, int officeCode, const QString& price);

// The checks of a typed price, shared with the remaining-orders list's purchase-price cell.
using controls::PriceForStatement;
using controls::PriceRefusal;
using controls::PriceRoom;
using controls::ReadPriceRoom;

class FrmProdBuyPrice_save : public QDialog, public order::BuyPriceDialog {
    Q_OBJECT
  public:
    explicit FrmProdBuyPrice_save(QWidget* parent = nullptr);

    // Remembers the product code and shows the office's current purchase price. When the office
    // has no row of the product, or the price cannot be read, the user is told in one box and the
    // dialog closes; it is then not shown.
    void SetFormMode(const QString& param = QString()) override;
    QWidget* Widget() override { return this; }
    int exec() override;

    controls::YQText* htField;  // the price box
    QPushButton* btnSave;
    QPushButton* btnClose;

    void btnSave_Click();

  protected:
    void changeEvent(QEvent* e) override;

  private:
    void DispRec();
    // Whether the office row holds price p (statement form) as both prices; none when the read
    // failed.
    std::optional<bool> PriceStored(const QString& p) const;
    // The stored save's end: the notice, and the dialog closes.
    void Stored();
    // The price of an earlier save whose answer was lost and that could not be looked up since:
    // the next save looks it up first.
    std::optional<QString> unchecked_;
    QString pcode_;
    bool noRow_ = false;
    QString readPrice_;   // the office's price as read
    QString shownPrice_;  // the box's Text() right after showing it
};

}  // namespace selection
