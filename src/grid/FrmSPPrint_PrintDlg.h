#pragma once
// The print dialog over the preview: what to print (all pages, the selected cells, the current
// page or a page range), how many copies, the print options (stored per printing window and put
// on the grid at once), the printer and the page set-up. Printing closes the preview too.
//
// The printer is named per print job: with the per-computer printer on, the job goes to the
// printer stored for this computer (when it is installed); otherwise to the program's printer.
// Printing to a PDF file chosen in the printer dialog writes this print into that file. The
// system's default printer is never changed.
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace grid {

class FrmSPPrint_PrintDlg : public QDialog {
    Q_OBJECT
  public:
    explicit FrmSPPrint_PrintDlg(QWidget* parent = nullptr);

    // Prints gPrintGrid as the dialog says, to printer (or into pdfFile when one is given), and
    // marks the preview as printed.
    void PrintSpread(const QString& printer, const QString& pdfFile = QString());

    // The buttons' actions.
    void cmdPrint_Click();
    void cmdPrinter_Click();
    void cmdSetup_Click();

    QRadioButton* optRange[4];
    QLineEdit* txtFrom;
    QLineEdit* txtTo;
    QLineEdit* txtCopies;
    QCheckBox* chkOption[9];
    QPushButton* cmdPrint;
    QPushButton* cmdPrinter;
    QPushButton* cmdSetup;
    QPushButton* cmdClose;

  private:
    void Load();
    void OptionClicked(int index);
    void RangeClicked(int index);
};

}  // namespace grid
