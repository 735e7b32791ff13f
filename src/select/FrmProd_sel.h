#pragma once
// The product search window "상품 검색", the selection window of products. The find-and-pick
// routine loads it (hidden), calls FindRecords with the search word and a parameter list, shows
// it modally when the search did not settle on one product, reads result and releases it. The
// user narrows the list by large and middle class and a list of small classes, by a combined
// search word over the chosen search fields, by name, specification and memo, and picks one
// product or, in multi-pick mode, several with quantities (boxes and pieces in box mode).
//
// The find-and-pick routine first searches without the window: a search word that finds one
// product or none shows no window, and none is built. Only a search the window has to show loads
// it: one window, built at the first such search and loaded again for every later one (Load), with
// the state of a new window; it takes the rows the routine has read (ProdFirstRead) instead of
// reading them again. Releasing it unloads it (Unload). The last chosen row, class row and class
// combo entries are kept for the next search. The options and class lists the window reads at
// load are read once for the session's work (db::SessionOption). The window's layout is kept per
// pick mode (layout file suffix "0" or "1"), its check boxes and sort order in the per-user
// settings.
#include <QDialog>
#include <QPointer>
#include <array>
#include <optional>
#include <vector>

#include "db/Recordset.h"
#include "select/ProdPickList.h"
#include "select/ProdSearchQuery.h"
#include "select/SelectionWindow.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace controls {
class YQCombo;
class YQText;
class yqlimit;
}  // namespace controls
namespace grid {
class FrmFindFldList;
class SpreadGrid;
}  // namespace grid

namespace selection {

// A product statement read before the window was built, with what its look-ups found.
struct ProdFirstRead {
    ProdSearchParams params;
    QString sql;
    bool custHasProducts = false;
    QString firstStorehouse;
    db::RecordsetPtr rs;
};

class FrmProd_sel : public QDialog, public SelectionWindow {
    Q_OBJECT
  public:
    explicit FrmProd_sel(QWidget* parent = nullptr);
    ~FrmProd_sel() override;

    // ---- the selection window ----
    QWidget* Form() override { return this; }
    long FindRecords(const QString& sFWord, const QString& param = QString(), bool bJumunConst = false) override;
    QString result() const override { return result_; }

    // Makes the window ready for a search as a newly loaded one (a new window has run it).
    void Load();
    // Takes the window off the screen and lets its lists go; Load makes it ready again.
    void Unload();
    // Rows for the next FindRecords: its refresh that would send the same statement after the
    // same look-ups lists these rows instead.
    void TakeFirstRead(ProdFirstRead read) { firstRead_ = std::move(read); }

    // ---- public members ----
    // Lists the products of a class ("" or any class while "모든분류" is ticked: all classes).
    void Refresh_SheetP(const QString& classcode);
    QString GetPTypeName(int code) const;
    QString GetSelRecord(int row) { return list_.GetSelRecord(row); }
    void SplitQtyToBoxes(int row) { list_.SplitQtyToBoxes(row); }
    // The class code of a class-list row (-2 the active row); "" when the list is empty.
    QString GetClassCode(int row) const;
    void LoadClassList();
    // The middle classes of the large class chosen. When they cannot be read, the large class goes
    // back to the one whose middle classes the list still shows (false).
    bool FillMiddleClasses();
    // Shows the six pictures of a list row (unless the picture panel is hidden while the window
    // is shown).
    void LoadProdImg(int row);

    // ---- controls ----
    controls::yqlimit* yqlimit;
    controls::YQText* htField[3];  // 0 규격, 1 상품명, 2 비고
    QCheckBox* chkHideImage;
    QCheckBox* chkSetOnly;
    QCheckBox* chkLastTradeProd;
    QPushButton* btnSel;
    QPushButton* btnClose;
    QComboBox* cmbOrderBy;
    QComboBox* cmbCodeType;
    QCheckBox* chkAllPList;
    controls::YQText* txtinput;
    QPushButton* btnShowFindFld;
    QCheckBox* chkAllSel;
    QCheckBox* chkOneRowView;
    controls::YQCombo* yqClass[2];
    grid::SpreadGrid* spCList;
    grid::SpreadGrid* spPList;
    QWidget* pnlList;
    QWidget* pnlPicture;
    QLabel* imgPic[6];
    grid::FrmFindFldList* findFld = nullptr;

    // The settings of the current search and the list's rules.
    const ProdSelSettings& Settings() const { return list_.settings; }
    ProdPickList& List() { return list_; }
    // Statements the last refresh ran (product list, look-ups, special prices).
    int LastRefreshStatements() const { return lastStatements_; }

    // Forgets the last chosen row, class row and class combo entries, as a new start of the
    // program does.
    static void ForgetLastChoice();

    // The handlers (the controls' signals and keys call them).
    void btnSel_Click();
    void btnClose_Click();

    void reject() override;

  protected:
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    // Ends the quantity edit the user has begun in the list and not left, as leaving the cell
    // does. Always true.
    bool EndOpenEdit();
    void InitProdSpreads();
    void FillClassList(const std::vector<std::array<QString, 3>>& rows);
    void InitFindFields();
    void SetListWidths(bool multiPick);
    QString Suffix() const;
    // A search from the controls: the active class, then the messages and the focus of the box
    // or check box that asked for it.
    void ReSearch(bool messageWhenEmpty, bool focusList);
    void chkAllPList_Click();
    void chkHideImage_Click();
    void cmbCodeType_Click();
    void yqClass_Click(int index);
    void spPList_ButtonClicked(int col, int row, int down);
    void spPList_EditMode(int col, int row, int mode, bool changeMade);
    void spPList_DblClick(int col, int row);
    void spPList_KeyDown(int& keyCode, int shift);
    void spPList_KeyPress(int& keyAscii);
    void spCList_KeyDown(int& keyCode, int shift);
    void SearchBoxKeyPress(int& keyAscii);
    void ShowFindFields();
    // The rows handed over by TakeFirstRead when q is their statement (q then has their look-ups).
    db::RecordsetPtr UseFirstRead(ProdSearchQuery& q);
    void FocusOnActivation();
    bool Visible() const { return isVisible(); }

    ProdPickList list_;
    QString result_;
    bool showCurStock_ = false;
    int storeType_ = 1;
    int timeLimitBasis_ = 0;
    int lastStatements_ = 0;
    bool listReadFailed_ = false;  // the last refresh could not read the products
    int largeShown_ = 0;  // the large class whose middle classes the middle list shows
    QString caption_;
    bool loaded_ = false;
    std::optional<ProdFirstRead> firstRead_;
};

// Registers the product search window under its name with the selection-window registry.
void RegisterFrmProdSel();

}  // namespace selection
