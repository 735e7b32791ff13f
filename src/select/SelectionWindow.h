#pragma once
// The contract between the finders and the windows in which the user searches for a record or
// registers a new one. A finder loads a window by name from the registry (the window stays
// hidden), lets it search, shows it modally when the user has to choose, reads its result and
// unloads it by releasing it. The windows register their factories when the program starts.
#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace selection {

// A window that a finder places beside a field and shows modally.
class PopupWindow {
  public:
    virtual ~PopupWindow() = default;
    // The window itself, for placing it.
    virtual QWidget* Form() = 0;
    // Shows the window modally over owner and returns when it has closed.
    virtual void ShowModal(QWidget* owner);
};

// A selection window (customers, products, construction sites).
class SelectionWindow : public PopupWindow {
  public:
    // Prepares the window for the search word and the parameter list (fields separated by NUL),
    // runs its first query and returns the number of rows found. With exactly one row the result
    // is already set to that row. Below 0: the rows could not be read, and the failure has been
    // told (by the query layer's box, or by the box of the action under way). pickOnly is read by
    // the site window only.
    virtual long FindRecords(const QString& sFWord, const QString& param = QString(),
                             bool bJumunConst = false) = 0;
    // The chosen record: code, NUL, the rest of the record; "" when nothing was chosen.
    virtual QString result() const = 0;
};

// The construction-site registration window.
class SiteRegistrationWindow : public PopupWindow {
  public:
    // mode 1 adds a site with the given name and customer; frm is the calling site list or none.
    virtual void SetFormMode(int mode, QWidget* frm, const QString& nameOrCode,
                             const QString& custCode, const QString& custName) = 0;
    // Code, NUL and name of the site the window inserted; "" when none.
    virtual QString AddedRec() const = 0;
};

using SelectionFactory = std::function<std::unique_ptr<SelectionWindow>()>;
using SiteRegistrationFactory = std::function<std::unique_ptr<SiteRegistrationWindow>()>;

// Window names as the finders load them.
inline const QString kFrmCustSel = QStringLiteral("FrmCust_sel");
inline const QString kFrmProdSel = QStringLiteral("FrmProd_sel");
inline const QString kFrmConstSel = QStringLiteral("FrmConst_sel");
inline const QString kFrmConstSave = QStringLiteral("FrmConst_save");

// Registering a factory under a name that has one replaces it; an empty factory removes it.
void RegisterSelectionWindow(const QString& name, SelectionFactory factory);
void RegisterSiteRegistrationWindow(const QString& name, SiteRegistrationFactory factory);

// Loads a window by name; raises an error when no window of that name is registered.
std::unique_ptr<SelectionWindow> LoadSelectionWindow(const QString& name);
std::unique_ptr<SiteRegistrationWindow> LoadSiteRegistrationWindow(const QString& name);

}  // namespace selection
