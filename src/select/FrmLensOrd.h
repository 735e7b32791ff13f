#pragma once
// "렌즈 주문": the modal dialog in which the lens order details of an order line are edited: a
// small grid of the right (R) and left (L) lens values and m/m, curve and inside, and a memo. The
// order window hands it the stored text, shows it and takes back what was saved.
#include <QDialog>

#include "order/OrderWindows.h"

class QPushButton;

namespace controls {
class YQText;
}
namespace db {
struct StatementOutcome;
}
namespace grid {
class SpreadGrid;
}

namespace selection {

class FrmLensOrd : public QDialog, public order::LensOrderDialog {
    Q_OBJECT
  public:
    explicit FrmLensOrd(QWidget* parent = nullptr);

    // Shows a stored text; without bAllowEdit the dialog is read-only (also for an empty text).
    void DispData(const QString& sData, bool bAllowEdit = true) override;
    // After the modal show: the saved text, "" when nothing was saved.
    QString LensData() const override { return m_sData; }
    QWidget* Widget() override { return this; }

    QString m_sData;
    bool Changed() const { return changed_; }

    grid::SpreadGrid* spList;
    controls::YQText* txtBigo;
    QPushButton* btnSave;
    QPushButton* btnClose;

    void btnSave_Click();
    void reject() override;

  protected:
    void closeEvent(QCloseEvent* e) override;

  private:
    // True when the dialog may close: nothing unsaved, or the user agreed to drop it.
    bool ConfirmClose();
    // Ends the cell edit the user has begun and not left, as leaving the cell does. Always true.
    bool EndOpenEdit();
    void CellEdited(int col, int row, bool changeMade);
    // The box of a failed read of the remark column's limit: only that the read failed.
    bool changed_ = false;
    int maxChars_ = -1;  // the characters the line's remark column holds; -1 until read at a save
};

}  // namespace selection
