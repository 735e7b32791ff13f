#pragma once
// The column chooser: ticks the columns of one grid and keeps the ticks in the window's layout
// file (the file without suffix, sections named after the grid's plain name).
//   report mode        the ticked columns are the ones meant for the grid's report; keys are
//                      column numbers in the section grid + "_RPTCOL"; the columns hidden at the
//                      moment are neither listed nor rewritten
//   hidden-column mode the ticked columns are hidden in the grid when the window next opens; keys
//                      are column ids in the section grid + "_FILEDHIDE"; columns marked "1" in
//                      grid + "_FILEDHIDE_INIT" are always hidden and not listed
// The caller creates it, calls SetParam and shows it modally.
#include <QDialog>
#include <QPointer>

class QCheckBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace grid {

class SpreadGrid;

class FrmSprRPTCol : public QDialog {
    Q_OBJECT
  public:
    explicit FrmSprRPTCol(QWidget* parent = nullptr);

    // Remembers the window and the grid, chooses the mode (true: hidden-column mode) and fills
    // the list.
    void SetParam(QWidget* Frm, SpreadGrid* sp, bool bFiledHideYn = false);
    // True once the hidden-column choice has been saved.
    bool m_bOK = false;

    QListWidget* List1() const { return list_; }
    QPushButton* cmdSave() const { return save_; }
    QPushButton* cmdClose() const { return close_; }
    QCheckBox* chkAll() const { return all_; }
    QLabel* Label1() const { return label_; }
    // There are ticks not yet saved.
    bool Changed() const { return changed_; }

    // Writes the ticks and closes; a file that cannot be written is reported and the dialog stays.
    void cmdSave_Click();
    // Closes, asking first when ticks were not saved.
    void cmdClose_Click();

    // Esc and the close box come here too.
    void reject() override;

  private:
    // True when the dialog may close (nothing unsaved, or the user said Yes).
    bool MayClose();
    QString KeyOf(const QListWidgetItem* item) const;

    QListWidget* list_;
    QPushButton* save_;
    QPushButton* close_;
    QCheckBox* all_;
    QLabel* label_;
    QPointer<QWidget> frm_;
    QPointer<SpreadGrid> sp_;
    bool hiddenMode_ = false;
    bool changed_ = false;
    bool filling_ = false;
};

}  // namespace grid
