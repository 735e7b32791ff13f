#pragma once
// The page set-up over the preview or the print dialog: orientation, margins in inches and the
// preview's zoom for the printing window. OK puts them on the grid being printed and the preview
// at once and stores them for the window's next print; Cancel changes nothing. Margins that leave
// less than the list needs are refused; a list wider than the paper at any margins is offered
// fitting to the page (the print option 페이지 맞춤), which prints it smaller. The header and
// footer editor opens from here.
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace grid {

class FrmSPPrint_PageSetup : public QDialog {
    Q_OBJECT
  public:
    explicit FrmSPPrint_PageSetup(QWidget* parent = nullptr);

    void cmdOK_Click();
    void cmdHeadFoot_Click();
    // Leaving a margin box: digit places left empty become zeros.
    void MarginLeave(int index);
    // A margin box's value in inches (empty places read as zeros).
    double MarginValue(int index) const;

    QRadioButton* optOrient[2];  // 0 portrait, 1 landscape
    QLineEdit* txtMargin[4];     // left, right, top, bottom
    QComboBox* cboZoom;
    QPushButton* cmdHeadFoot;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

  protected:
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    void Load();
    // False, after a box naming the limit, when the left and right margins leave no width of the
    // page to print on, or less than the printed list needs (its row headings and widest column),
    // or the top and bottom ones no height, or less than the list needs (header, footer, column
    // headings and a row). fit: the user took fitting to the page for a list wider than the
    // paper (stored by OK once every check has passed).
    bool MarginsLeavePage(bool* fit);
};

}  // namespace grid
