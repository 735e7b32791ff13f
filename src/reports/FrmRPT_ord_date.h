#pragma once
// The orders-by-date window: the order lines of the session supplier's products by order or
// delivery date, filtered by class, product and first shipping clerk, with the delivery receiver
// columns hidden or shown as the user last chose; prints in landscape and exports the list.
#include "reports/OrdDateQuery.h"
#include "reports/OrdReportWindow.h"

class QCheckBox;
class QLineEdit;

namespace reports {

class FrmRPT_ord_date : public OrdReportWindow {
    Q_OBJECT
  public:
    FrmRPT_ord_date();

    // The entry: busiMode 1 the customers' purchase orders (sales), 0 the orders placed with
    // suppliers. With showData the preset product and period are filled and the query runs.
    void InitForm(int busiMode, bool showData = false, const QString& ccode = QString(),
                  const QString& cname = QString(), const QString& pcode = QString(), const QString& pname = QString(),
                  const QString& termFr = QString(), const QString& termTo = QString());
    // The query of the window's filters into the list.
    void Refresh_Sheet();

    QCheckBox* chkHideBeSong = nullptr;
    QLineEdit* txtMemo = nullptr;

  protected:
    void QueryReport() override { Refresh_Sheet(); }
    void PrintReport() override;
    bool ClassFilterApplied() const override;

  private:
    void chkHideBeSong_Click();
    OrdDateReport report_;
};

}  // namespace reports
