#pragma once
// The customer ledger window: the session customer's goods slips and money movements of a period
// with the carried-forward row, a running balance, per-day (or per-month) subtotals and the grand
// total, in one of four groupings; prints and exports the list. The grouping and the one-row
// subtotal box are remembered per user; the box also sets the session's one-row subtotal rule.
#include "reports/ReportWindow.h"

class QCheckBox;
class QComboBox;

namespace controls {
class YQTerm;
}

namespace reports {

class FrmRPT_ledger : public ReportWindow {
    Q_OBJECT
  public:
    FrmRPT_ledger();

    // 1 the sales ledger, 0 the purchase ledger; any other kind keeps the design caption and
    // queries nothing. Runs no query.
    void InitForm(int busiMode);
    // The query of the chosen period and grouping; the list gets the focus when it has rows.
    void QueryLedger();

    int BusiMode() const { return busiMode_; }
    controls::YQTerm* hmDate = nullptr;
    QComboBox* cboSUMType = nullptr;
    QCheckBox* chkOneRowSubTot = nullptr;

  protected:
    void QueryReport() override { QueryLedger(); }
    void PrintReport() override;
    QWidget* FirstFilter() override;

  private:
    void SetupGrid();
    void cboSUMType_Click();
    void chkOneRowSubTot_Click();

    int busiMode_ = -1;
    bool receiptRemarks_ = false, slipRemarks_ = false;
};

}  // namespace reports
