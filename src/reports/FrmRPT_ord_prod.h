#pragma once
// The remaining-orders window: what the orders still expect of the session supplier per product
// and order date, filtered by period, class, product and first shipping clerk. The user confirms
// rows (one at a time, a selected block, or all), in supplier mode changes purchase prices in the
// list, prints the list with the customer's balance of the day as footer, and exports it.
#include "reports/OrdRemainQuery.h"
#include "reports/OrdReportWindow.h"

class QCheckBox;

namespace reports {

class FrmRPT_ord_prod : public OrdReportWindow {
    Q_OBJECT
  public:
    FrmRPT_ord_prod();
    ~FrmRPT_ord_prod() override;

    // The entry: busiMode 1 the customers' purchase orders (sales), 0 the orders placed with
    // suppliers. With showData the preset product and period are filled and the query runs.
    void InitForm(int busiMode, bool showData = false, const QString& ccode = QString(),
                  const QString& cname = QString(), const QString& pcode = QString(), const QString& pname = QString(),
                  const QString& termFr = QString(), const QString& termTo = QString());
    void Refresh_Sheet();

    bool SupplierMode() const { return supplierMode_; }
    OrdRemainReport& Report() { return report_; }

    QCheckBox* chkAllSelect = nullptr;

  protected:
    void QueryReport() override { Refresh_Sheet(); }
    void PrintReport() override;
    void closeEvent(QCloseEvent* e) override;

  private:
    void spList_ButtonClicked(int col, int row, int buttonDown);
    void spList_BlockSelected(int col, int row, int col2, int row2);
    void spList_EditMode(int col, int row, int mode, bool changeMade);
    void chkAllSelect_Click();
    void SetMark(int row, const QString& mark);

    OrdRemainReport report_;
    bool supplierMode_ = false;
    bool boxMode_ = false;
    bool reverting_ = false;  // a mark that failed to save is being put back
    QString editText_;        // the price cell's text when its edit began
};

}  // namespace reports
