#pragma once
// The order detail view: the lines of one order, or of every order of a period filtered by state,
// order memo and line remark, each beside its order's date, time, number, state, delivery date and
// memo (merged over the order's lines), with a subtotal per order and the grand total. Read only;
// it neither prints nor exports.
#include "reports/ReportWindow.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace controls {
class YQTerm;
}

namespace reports {

// What the line query selects.
struct OrderDetailFilter {
    long ordNo = 0;           // not 0: that order alone, no other filter
    bool staffLogin = false;  // the orders of every customer the staff user is in charge of
    QString uCode, custCode;
    int busiMode = 0;         // the orders' part; 0 also asks for route 1
    int dateType = 0;         // 0 order date, 1 delivery date
    QString from, to;
    int stateIndex = 0;       // 0 every state, n state n - 1
    QString memo, remark;     // contained in the order memo, the line remark ("%" and "_" are wildcards)
};
QString OrderDetailSql(const OrderDetailFilter& f);

// Grid columns.
enum OrderDetailCol : int {
    kOdDate = 1,
    kOdTime = 2,
    kOdOffice = 3,
    kOdNo = 4,
    kOdState = 5,
    kOdDelDate = 6,
    kOdMemo = 7,
    kOdCode = 8,
    kOdName = 9,
    kOdNorm = 10,
    kOdQty = 11,
    kOdUnit = 12,
    kOdPrice = 13,
    kOdAmount = 14,
    kOdRemark = 15,
    kOdSeq = 16,
    kOdCustName = 17,
    kOdCols = 17,
};

// "hh:mm" from a stored "yymmddhhmm"; "" for any other length.
QString OrderTimeText(const QString& ordtime);

class FrmSlip_ordDetail : public ReportWindow {
    Q_OBJECT
  public:
    FrmSlip_ordDetail();

    // busiMode 0 sales, 1 purchases (the caption says which); both ends of the period become
    // orddate; an ordNo that is not a number lists the period.
    void DoReport(int busiMode, const QString& ordNo, const QString& orddate);
    // One order (ordNo not 0) or the period with the filters.
    void Refresh_Sheet(long ordNo = 0);

    QComboBox* cboDateType = nullptr;
    controls::YQTerm* hmDate = nullptr;
    QComboBox* cboField = nullptr;
    QLineEdit* txtMemo = nullptr;
    QLineEdit* txtBigo = nullptr;
    QCheckBox* chkHideSubTot = nullptr;

  protected:
    void QueryReport() override { Refresh_Sheet(0); }
    QWidget* FirstFilter() override;
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    void SetupGrid();
    void ApplySubTotalVisibility();
    void chkHideSubTot_Click();

    int m_eBusiMode = 0;
};

}  // namespace reports
