#pragma once
// The customer search window "거래처 검색", the selection window of customers. The find-and-pick
// routine loads it (hidden), calls FindRecords with the typed text and a parameter list (part,
// make type, office, part filter), shows it modally when the search did not settle on one
// customer, reads result (code, NUL, the shown name) and releases it.
//
// The list shows the visible customers group by group; the user narrows it by a search word over
// the chosen search fields, sorts by code or name and chooses between the alias and the company
// name. The name choice and the sort order are per-user settings; the grid layout comes from the
// window's layout file.
#include <QDialog>
#include <QStringList>

#include "select/SelectQueries.h"
#include "select/SelectionWindow.h"

class QCheckBox;
class QComboBox;
class QPushButton;

namespace controls {
class YQText;
class yqlimit;
}  // namespace controls
namespace grid {
class FrmFindFldList;
class SpreadGrid;
}  // namespace grid

namespace selection {

// Columns of the customer list.
enum CustSelCol {
    kCustColGCode = 1,
    kCustColGName,
    kCustColCode,
    kCustColCode2,
    kCustColCompName,
    kCustColAlias,
    kCustColLevel,
    kCustColCeo,
    kCustColCharge,
    kCustColTel,
    kCustColHp,
    kCustColAddr,
    kCustColMemo,
    kCustColOffice
};

class FrmCust_sel : public QDialog, public SelectionWindow {
    Q_OBJECT
  public:
    explicit FrmCust_sel(QWidget* parent = nullptr);
    ~FrmCust_sel() override;

    QWidget* Form() override { return this; }
    long FindRecords(const QString& sFWord, const QString& param = QString(),
                     bool bJumunConst = false) override;
    QString result() const override { return result_; }
    // Lists the records for the search box's word; false when they could not be read (the list
    // is then empty and the read's box has been shown).
    bool Refresh_Sheet();

    controls::yqlimit* yqlimit;
    QComboBox* cmbOrderBy;
    controls::YQText* txtinput;
    QCheckBox* chkViewCName;
    QPushButton* btnShowFindFld;
    QPushButton* btnSel;
    QPushButton* btnClose;
    grid::SpreadGrid* spList;
    grid::FrmFindFldList* findFld;

    const CustSelState& State() const { return state_; }
    // The statement of the last search.
    const QString& LastSql() const { return lastSql_; }

    void btnSel_Click();

  protected:
    void changeEvent(QEvent* e) override;

  private:
    void chkViewCName_Click();
    void cmbOrderBy_Click();
    QString ShownName(int row) const;

    CustSelState state_;
    QString result_;
    QString lastSql_;
    QStringList officeNames_;
    bool loading_ = true;
};

// Registers the customer search window under its name with the selection-window registry.
void RegisterFrmCustSel();

}  // namespace selection
