#pragma once
// What the orders-by-date and the remaining-orders windows share around their lists: the date
// type and period in the top panel; a second panel with the product class, the product search and
// the first-shipping-clerk filter; the hidden companion grid that takes the list's column widths
// and layout changes; the entry procedure with its order type and preset filters; and the
// centre text of the print header.
#include "reports/OrdReportFilter.h"
#include "reports/ReportWindow.h"

class QComboBox;
class QHBoxLayout;

namespace controls {
class YQCombo;
class YQTerm;
class ucFindBox;
}  // namespace controls

namespace reports {

// The centre text of the print header: the date type and period, the office, the product when
// one is typed and, after the closing parenthesis, the chosen class without its indent.
QString OrdReportHeader(const QString& dateTypeText, const QString& from, const QString& to,
                        const QString& officeName, const QString& productText, const QString& classCode,
                        const QString& classText);

class OrdReportWindow : public ReportWindow {
    Q_OBJECT
  public:
    int BusiMode() const { return busiMode_; }

    controls::YQTerm* hmDate = nullptr;
    QComboBox* cboDateType = nullptr;
    controls::YQCombo* cmbPCls = nullptr;
    controls::ucFindBox* fbProd = nullptr;
    QComboBox* cmbShippingClerk = nullptr;
    shell::SSPanel* pnlTop1 = nullptr;
    grid::SpreadGrid* spList_Charge = nullptr;

  protected:
    // classOnTop: the class combo stands on the top panel after the period, not on the second row.
    OrdReportWindow(const QString& name, const QString& caption, bool classOnTop = false);

    // Fills the filters as a new window shows them: this month, no product, every class, the
    // order date, every person in charge.
    void LoadFilters();
    // Connects the filters' events; called once the window is loaded.
    void ConnectFilters();
    // Adds a control to the second panel, before the shipping-clerk filter.
    void AddFilter1(QWidget* w, const QString& caption = QString());

    // The entry: stores the order type and sets the caption (0 purchase, 1 sales); with showData
    // fills the preset product and period. Returns showData.
    bool ApplyEntry(int busiMode, bool showData, const QString& pcode, const QString& pname, const QString& termFr,
                    const QString& termTo, const QString& purchaseCaption, const QString& salesCaption);

    // The print header names the class only when the query applied it.
    QString PrintHeaderCenter() const;
    // Whether the query narrows by the chosen class: by default whenever no product code is given.
    virtual bool ClassFilterApplied() const;

    // The query filters the controls and the session give.
    void FillFilter(OrdReportFilter& f) const;
    // After a refresh: the columns take the room their texts need (FitListColumns); a shown window
    // says so when nothing was found, and gives the list the focus.
    void AfterRefresh(long rows);

    QWidget* FirstFilter() override;
    void SaveColWidth(int col) override;
    void ShowListMenu() override;

    int busiMode_ = -1;

  private:
    QHBoxLayout* filters1_ = nullptr;
};

}  // namespace reports
