#pragma once
// "매입가변경": the modal dialog in which a user of the order window changes one product's purchase
// price for the login office. It shows the office row's current price and writes the new one to
// both the purchase and the sale price of that row (F2).
#include <QDialog>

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

// What the price columns hold: integer digits and decimals of the smaller of buyprice and
// saleprice (both take the price).
struct PriceRoom {
    int intDigits = 16;
    int scale = 2;
};
// From the server's definition of the columns; DECIMAL(18,2), the columns as this system knows
// them, where the server does not tell.
PriceRoom ReadPriceRoom();
// The message a typed price (the box's plain number text) is refused with: below 0, more integer
// digits or more decimals than the columns hold. "" when it can be stored as typed.
QString PriceRefusal(const QString& price, const PriceRoom& room);
// The typed price as the statement carries it: its own decimal digits, never a binary number's.
QString PriceForStatement(const QString& price);

class FrmProdBuyPrice_save : public QDialog, public order::BuyPriceDialog {
    Q_OBJECT
  public:
    explicit FrmProdBuyPrice_save(QWidget* parent = nullptr);

    // Remembers the product code and shows the office's current purchase price. When the office
    // has no row of the product the user is told and the dialog closes; it is then not shown.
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
    QString pcode_;
    bool noRow_ = false;
};

}  // namespace selection
