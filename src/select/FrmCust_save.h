#pragma once
// The dialog "매출거래처 - 『신규입력』" that registers a new sales customer: company name, alias,
// representative, order login id and password, registration number, business type and item,
// telephones, e-mail and memo. F2 saves; a save that succeeds closes the dialog.
#include <QDialog>
#include <QHash>
#include <optional>

#include "select/CustRegistration.h"
#include "select/StoredValues.h"

class QPushButton;

namespace controls {
class YQText;
}

namespace selection {

class FrmCust_save : public QDialog {
    Q_OBJECT
  public:
    explicit FrmCust_save(QWidget* parent = nullptr);

    // Input boxes by their index: 0 code (hidden), 1 company name, 2 representative, 3 telephone,
    // 4 fax, 5 mobile, 6 registration number, 7 business type, 8 business item, 13 memo, 16 alias,
    // 19 login id, 21 password, 23 e-mail; the other indexes are null.
    controls::YQText* htField[24] = {};
    QPushButton* btnSave;
    QPushButton* btnClose;

    void btnSave_Click();

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    void CompNameLeft();
    // Each box takes at most the characters its column holds (by column name, as read).
    void LimitBoxes(const QHash<QString, ColumnSize>& columns);

    bool columnsKnown_ = false;  // the columns' sizes were read
    // A registration whose fate could not be told: the next save looks it up first.
    std::optional<CustSaveOutcome> unchecked_;
};

// Opens the dialog modally over owner.
void OpenCustSaveDialog(QWidget* owner);

}  // namespace selection
