#pragma once
// Find in grid ("찾기"): searches the cells of one grid for a word, starting after the active
// cell, row by row or column by column, wrapping around, never stopping in a hidden column. Each
// press of "다음 찾기" moves the active cell to the next match and scrolls its row to the top. The
// word, the direction and the whole-cell flag come back the next time the dialog opens in the
// same run.
#include <QDialog>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace grid {

class SpreadGrid;

class FrmFindInSpread : public QDialog {
    Q_OBJECT
  public:
    explicit FrmFindInSpread(QWidget* parent = nullptr);

    // The grid and the columns searched; -1 is the first or the last column of the sheet.
    void SetFormInit(SpreadGrid* sp, long MinCol = -1, long MaxCol = -1);

    QLineEdit* txtFindWd() const { return word_; }
    QComboBox* cboFindDir() const { return dir_; }
    QCheckBox* chkSameAll() const { return whole_; }
    QPushButton* cmdFind() const { return find_; }
    QPushButton* cmdClose() const { return close_; }

    // Finds the next match from the grid's active cell.
    void cmdFind_Click();

    void done(int r) override;

  protected:
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    // The match (column, row) or false.
    bool FindRowWise(int r, int c, const QString& text, int flags, int* col, int* row) const;
    bool FindColWise(int r, int c, const QString& text, int flags, int* col, int* row) const;

    QLineEdit* word_;
    QComboBox* dir_;
    QCheckBox* whole_;
    QPushButton* find_;
    QPushButton* close_;
    QPointer<SpreadGrid> sp_;
    int firstCol_ = 0;  // the search starts after this column
    int lastCol_ = 0;
};

// Opens the find dialog modally over the grid's window for the columns MinCol to MaxCol (-1, -1:
// the whole sheet) and returns when it has closed.
void ShowFindInSpread(SpreadGrid* sp, long MinCol = -1, long MaxCol = -1);

}  // namespace grid
