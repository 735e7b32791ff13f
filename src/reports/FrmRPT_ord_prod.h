#pragma once
// The remaining-orders window: what the orders still expect of the session supplier per product
// and order date, filtered by period, class, product and first shipping clerk. The user confirms
// rows (one at a time, a selected block, or all), in supplier mode changes purchase prices in the
// list, prints the list with the customer's balance of the day as footer, and exports it.
#include "reports/OrdRemainQuery.h"
#include "reports/OrdReportWindow.h"

#include <vector>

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
    // Writes the new marks of rows as one action with one box: row by row, each shown with its
    // new mark as it is written, up to the first that is not stored, which then shows what is
    // stored (or its mark before, when that cannot be read); the rows after it are left as they
    // were. True when every mark is stored.
    struct MarkChange {
        int row;
        int mark;        // 1 confirmed, 0 not
        QString after;   // the mark's text in the cell ("1", "0" or "")
        QString before;  // and before the change
    };
    bool SaveMarks(const std::vector<MarkChange>& changes);

    OrdRemainReport report_;
    bool supplierMode_ = false;
    bool boxMode_ = false;
    bool settingMarks_ = false;  // the window sets marks itself: a changed mark is not written
    QString editText_;        // the price cell's text when its edit began
};

}  // namespace reports
