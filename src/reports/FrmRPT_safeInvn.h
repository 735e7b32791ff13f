#pragma once
// The safe-stock shortage window: the filters of the shortage list (mode, class, main supplier,
// office and storehouse, period, order basis), the list with its editable order quantities and
// unit prices, the list printout, the purchase order (발주서) of the rows with an order quantity,
// and the settings panel of the purchase order (code column, load place, manual layout with its
// width grid). It writes nothing to the database.
#include <QPointer>
#include <array>
#include <memory>

#include "order/OrderWindows.h"
#include "reports/ReportWindow.h"
#include "reports/SafeInvnQuery.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace controls {
class YQCombo;
class YQDateAdv;
class YQTerm;
class ucFindBox;
}  // namespace controls

namespace reports {

class FrmRPT_safeInvn : public ReportWindow {
    Q_OBJECT
  public:
    FrmRPT_safeInvn();
    ~FrmRPT_safeInvn() override;

    // Runs the query with the current filters into the list.
    void RefreshShortageList();
    // The purchase-order printout of the rows with an order quantity.
    void PrintPurchaseOrder();

    QComboBox* cboMode = nullptr;
    controls::YQCombo* cmbPCls = nullptr;
    controls::ucFindBox* fbCust = nullptr;
    controls::YQCombo* yqmbBPlace = nullptr;
    controls::YQCombo* yqmbSHouse = nullptr;
    controls::YQDateAdv* yqDate = nullptr;
    controls::YQTerm* htDate = nullptr;
    QPushButton* btnSet = nullptr;
    QPushButton* btnPrintOrder = nullptr;
    controls::YQDateAdv* yqDate2 = nullptr;
    QComboBox* cmbUseup = nullptr;
    QComboBox* cmbOrderType = nullptr;
    grid::SpreadGrid* spOrd = nullptr;
    QGroupBox* fraSetup = nullptr;
    std::array<QRadioButton*, 4> optCode{};
    QCheckBox* chkLoadplace = nullptr;
    QPushButton* btnHideSetup = nullptr;
    QCheckBox* chkPrintType = nullptr;
    QPushButton* btnInitColWidth = nullptr;
    grid::SpreadGrid* spPrint = nullptr;

  protected:
    void QueryReport() override;
    void PrintReport() override;
    QWidget* FirstFilter() override;

  private:
    void BuildControls();
    void ConnectEvents();
    void EnablePrintOptions();
    void OfficeChanged();
    SafeInvnFilter Filter() const;
    // Reads the class, office and storehouse lists whose reading failed before (at the opening),
    // without the combos' click handling. False while one still cannot be read: its box has told
    // it, and the query does not run on filters that are missing.
    bool ReadListsAgain();

    SafeInvnReport report_;
    bool refillingStores_ = false;
    bool classesRead_ = false, officesRead_ = false, storesRead_ = false;
};

// Installs the window as the order entry window's safe-stock opener: each opening closes an open
// window and shows a new one in front.
void RegisterSafeStockWindow(void (*setSafeStockOpener)(order::PlainOpener));

}  // namespace reports
