#pragma once
// The construction site search window "공사 검색", the selection window of sites. The find-and-pick
// routine loads it (hidden), calls FindRecords with the typed text and the customer (code, NUL,
// name), shows it modally when the search did not settle on one site, reads result (code, NUL,
// name, NUL, memo; "0", NUL, "" for the no-site choice) and releases it. Sites can be added and
// changed from the window through the registration dialog, which keeps the list in step.
#include <QDialog>

#include "select/FrmConst_save.h"
#include "select/SelectionWindow.h"

class QCheckBox;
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

enum ConstSelCol { kConstColName = 1, kConstColOverDate, kConstColMemo, kConstColCode };

class FrmConst_sel : public QDialog, public SelectionWindow, public SiteListWindow {
    Q_OBJECT
  public:
    explicit FrmConst_sel(QWidget* parent = nullptr);
    ~FrmConst_sel() override;

    QWidget* Form() override { return this; }
    long FindRecords(const QString& sFWord, const QString& param = QString(),
                     bool bJumunConst = false) override;
    QString result() const override { return result_; }
    // Lists the sites; false when the read failed.
    bool Refresh_Sheet();
    void SyncUpdateConst(FrmConst_save* frm, int eUpdateMode) override;

    const QString& CustCode() const { return custCode_; }
    const QString& LastSql() const { return lastSql_; }

    controls::yqlimit* yqlimit;
    controls::YQText* txtinput;
    QPushButton* btnShowFindFld;
    QPushButton* btnSel;
    QPushButton* btnRecAdd;
    QPushButton* btnRecEdit;
    QPushButton* btnClose;
    QCheckBox* chkHidden;
    QPushButton* btnNoSet;
    grid::SpreadGrid* spList;
    grid::FrmFindFldList* findFld;
    QWidget* pnlTop;

    void btnSel_Click();
    void btnNoSet_Click();
    void btnRecAdd_Click();
    void btnRecEdit_Click();

  protected:
    void changeEvent(QEvent* e) override;

  private:
    void OpenDialog(int mode, const QString& param, const QString& custCode,
                    const QString& custName);

    QString custCode_, custName_;
    QString result_;
    QString lastSql_;
    QString caption_;
};

// Registers the site search window under its name with the selection-window registry.
void RegisterFrmConstSel();

}  // namespace selection
