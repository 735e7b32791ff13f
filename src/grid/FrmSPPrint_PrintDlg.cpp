/*
 * Builds the print dialog and turns its controls into the print settings of the grid in
 * gPrintGrid. Options and the number of copies are stored as the user changes them, while the
 * range is read when a print starts. cmdPrint_Click settles where the job goes, then PrintSpread
 * writes the range into the grid's settings and hands the grid to PrintGridJobs. The global
 * gsPrintPdfFile carries a file picked in cmdPrinter_Click over to that later print, where it
 * comes before a printer.
 */
#include "grid/FrmSPPrint_PrintDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "grid/FrmSPPrint_PageSetup.h"
#include "grid/FrmSPPrint_Preview.h"
#include "grid/GridPrinter.h"
#include "grid/PrintService.h"
#include "grid/SpreadGrid.h"
#include "grid/modSpreadPrint.h"
#include "platform/NumberFormat.h"
#include "platform/Settings.h"
#include "platform/WaitCursor.h"
#include "shell/modFrmCtrl.h"

namespace grid {

namespace {

constexpr int kMaxWhole = 32767;  // page numbers and copies are 16-bit whole numbers

// A page or copies text as the boxes keep it: "1" for a text that is no number, the largest
// 16-bit number for one beyond it.
QString CorrectedNumberText(const QString& text) {
    double v;
    if (!ParseNumber(text, &v)) return QStringLiteral("1");
    // Only the upper end is corrected: 40000 becomes 32767, while a fraction or a negative number
    // that parses stays as typed and is dealt with in WholeNumber.
    if (v > kMaxWhole) return QString::number(kMaxWhole);
    return text;
}

// Turns a box's text into a number at the moment of printing. The fallback serves only text that
// does not parse; zero and negative numbers pass through. nearbyint rounds halves to the even
// neighbour in the default rounding mode, so 2.5 gives 2 and 3.5 gives 4. The clamp comes before
// the cast because casting a double outside int's range is undefined.
int WholeNumber(const QString& text, int fallback) {
    double v;
    if (!ParseNumber(text, &v)) return fallback;
    return int(std::clamp(std::nearbyint(v), double(-kMaxWhole - 1), double(kMaxWhole)));
}

// The position is the option's number: it indexes chkOption, ends the stored setting's key and is
// passed to SetPrintOption. Reordering the captions would attach them to other options.
const char* const kOptionCaptions[9] = {"열 헤더", "행 헤더", "그리드 라인", "테두리", "데이터셀만",
                                        "색상",    "그림자",  "페이지 맞춤", "꼬릿말"};

}  // namespace

FrmSPPrint_PrintDlg::FrmSPPrint_PrintDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmSPPrint_PrintDlg"));
    setWindowTitle(QStringLiteral("Print"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* range = new QGroupBox(QStringLiteral("인쇄 범위"), this);
    auto* rl = new QGridLayout(range);
    const char* const rangeCaptions[4] = {"전체", "선택된 셀들", "현재 페이지", "Pages"};
    for (int i = 0; i < 4; ++i) {
        optRange[i] = new QRadioButton(QString::fromUtf8(rangeCaptions[i]), range);
        rl->addWidget(optRange[i], i, 0);
        // clicked comes from the user and not from setChecked, so Load can preset a choice without
        // running this. The page boxes therefore start disabled by hand below.
        connect(optRange[i], &QRadioButton::clicked, this, [this, i] { RangeClicked(i); });
    }
    txtFrom = new QLineEdit(QStringLiteral("1"), range);
    txtTo = new QLineEdit(QStringLiteral("1"), range);
    for (QLineEdit* e : {txtFrom, txtTo}) {
        e->setMaximumWidth(50);
        e->setEnabled(false);
        // textEdited is not emitted by setText, so correcting the text here does not call the
        // handler again.
        connect(e, &QLineEdit::textEdited, this, [e](const QString& t) {
            const QString fixed = CorrectedNumberText(t);
            if (fixed != t) e->setText(fixed);
        });
    }
    auto* pages = new QHBoxLayout;
    pages->addWidget(txtFrom);
    pages->addWidget(new QLabel(QStringLiteral("to"), range));
    pages->addWidget(txtTo);
    pages->addStretch(1);
    rl->addLayout(pages, 3, 1);

    auto* copiesRow = new QHBoxLayout;
    copiesRow->addWidget(new QLabel(QStringLiteral("인쇄 매수"), this));
    txtCopies = new QLineEdit(QStringLiteral("1"), this);
    txtCopies->setAlignment(Qt::AlignRight);
    txtCopies->setMaximumWidth(60);
    copiesRow->addWidget(txtCopies);
    copiesRow->addStretch(1);
    connect(txtCopies, &QLineEdit::textEdited, this, [this](const QString& t) {
        const QString fixed = CorrectedNumberText(t);
        if (fixed != t) txtCopies->setText(fixed);
        // Stores the box's text and not t, so that a corrected number is what gets saved.
        SavePrintSetting(kKeyCopies, txtCopies->text());
    });

    auto* options = new QGroupBox(QStringLiteral("인쇄 옵션"), this);
    auto* ol = new QGridLayout(options);
    // Counts the boxes placed, apart from i, so the option left out leaves no hole: option 5 gets
    // cell 4, which is row 2, column 0.
    int cell = 0;
    for (int i = 0; i < 9; ++i) {
        chkOption[i] = new QCheckBox(QString::fromUtf8(kOptionCaptions[i]), options);
        // Option 4 still gets its box, because Load goes through all nine, but it stays hidden,
        // outside the layout and without a click handler.
        if (i == 4) {
            chkOption[i]->setVisible(false);
            continue;
        }
        if (i == 7) {
            QFont f = chkOption[i]->font();
            f.setBold(true);
            chkOption[i]->setFont(f);
        }
        ol->addWidget(chkOption[i], cell / 2, cell % 2);
        ++cell;
        connect(chkOption[i], &QCheckBox::clicked, this, [this, i] { OptionClicked(i); });
    }

    cmdPrint = new QPushButton(QStringLiteral("인쇄"), this);
    QFont bold = cmdPrint->font();
    bold.setBold(true);
    cmdPrint->setFont(bold);
    // Enter in one of the text boxes presses this button and so starts the print.
    cmdPrint->setDefault(true);
    cmdPrinter = new QPushButton(QStringLiteral("프린터 설정"), this);
    cmdSetup = new QPushButton(QStringLiteral("세부설정"), this);
    cmdClose = new QPushButton(QStringLiteral("닫기"), this);
    connect(cmdPrint, &QPushButton::clicked, this, &FrmSPPrint_PrintDlg::cmdPrint_Click);
    connect(cmdPrinter, &QPushButton::clicked, this, &FrmSPPrint_PrintDlg::cmdPrinter_Click);
    connect(cmdSetup, &QPushButton::clicked, this, &FrmSPPrint_PrintDlg::cmdSetup_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {cmdPrint, cmdPrinter, cmdSetup, cmdClose}) buttons->addWidget(b);
    buttons->addStretch(1);

    auto* left = new QVBoxLayout;
    left->addWidget(range);
    left->addLayout(copiesRow);
    left->addWidget(options);
    auto* main = new QHBoxLayout(this);
    // A fixed dialog: the size its contents need, which the user cannot change.
    main->setSizeConstraint(QLayout::SetFixedSize);
    main->addLayout(left, 1);
    main->addLayout(buttons);
    // Comes last because it fills the controls created above.
    Load();
}

void FrmSPPrint_PrintDlg::Load() {
    optRange[0]->setChecked(true);
    for (int i = 0; i < 9; ++i) chkOption[i]->setChecked(PrintOptionStored(i));
    // Must follow the loop, which may have ticked the box from the stored value. Setting the box
    // from code emits no clicked, so the stored choice is kept.
    if (giPrintScaling == 0) {
        chkOption[7]->setChecked(false);
        chkOption[7]->setEnabled(false);
    }
    txtCopies->setText(GetPrintSetting(kKeyCopies, QStringLiteral("1")));
}

void FrmSPPrint_PrintDlg::OptionClicked(int index) {
    const bool on = chkOption[index]->isChecked();
    SavePrintSetting(kKeyCheckBox + QString::number(index), on ? QStringLiteral("1") : QStringLiteral("0"));
    if (gPrintGrid) SetPrintOption(gPrintGrid, index, on);
}

void FrmSPPrint_PrintDlg::RangeClicked(int index) {
    const bool pages = index == 3;
    txtFrom->setEnabled(pages);
    txtTo->setEnabled(pages);
    if (pages) txtFrom->setFocus();
}

void FrmSPPrint_PrintDlg::PrintSpread(const QString& printer, const QString& pdfFile) {
    SpreadGrid* grid = gPrintGrid;
    if (!grid) return;
    // A reference to the settings kept with the grid, so what is written here outlasts this call.
    // Each branch fills just the fields that go with its print type.
    GridPrintSettings& s = PrintSettings(grid);
    if (optRange[0]->isChecked()) {
        s.printType = kPrintAll;
    } else if (optRange[1]->isChecked()) {
        // The block of selected cells, or the active cell when none is selected.
        int c1 = 0, c2 = 0, r1 = 0, r2 = 0;
        // Finds the rectangle around all selected cells, with 0 meaning none found yet, as rows
        // and columns count from 1. If only column 2 of row 3 and column 4 of row 5 are selected,
        // the block is columns 2 to 4, rows 3 to 5, including the unselected cells between.
        for (int r = 1; r <= grid->MaxRows(); ++r) {
            for (int c = 1; c <= grid->MaxCols(); ++c) {
                if (!grid->CellSelected(c, r)) continue;
                if (!c1 || c < c1) c1 = c;
                if (c > c2) c2 = c;
                // Rows are visited in ascending order, so the first hit is the top and the latest
                // the bottom; columns start over in each row and need comparing.
                if (!r1) r1 = r;
                r2 = r;
            }
        }
        if (!c1) {
            c1 = c2 = grid->ActiveCol();
            r1 = r2 = grid->ActiveRow();
        }
        s.blockCol = c1;
        s.blockCol2 = c2;
        s.blockRow = r1;
        s.blockRow2 = r2;
        s.printType = kPrintCellRange;
    } else if (optRange[2]->isChecked()) {
        s.printType = kPrintCurrentPage;
    } else {
        // GridPrinter::JobPages fits these to the pages there are: 0 to 99 on a five-page print
        // becomes 1 to 5.
        s.pageStart = WholeNumber(txtFrom->text(), 1);
        s.pageEnd = WholeNumber(txtTo->text(), 1);
        s.printType = kPrintPageRange;
    }
    bool ok;
    {
        platform::WaitCursor wait;
        ok = PrintGridJobs(grid, printer, WholeNumber(txtCopies->text(), 1), pdfFile);
    }
    // A print that failed has been reported and does not count as printed.
    if (ok && gPrintPreview) gPrintPreview->m_bPrintedOK = true;
}

void FrmSPPrint_PrintDlg::cmdPrint_Click() {
    QString printer = CurrentPrinter();
    if (!gsPrintPdfFile.isEmpty()) {
        // A PDF file chosen for this print takes it, per-computer printer or not.
        printer.clear();
    } else if (PcPrinterOn()) {
        // The current printer is the default value, so it stays when nothing has been stored.
        const QString stored = platform::GetSetting(PrintSetupApp(), QStringLiteral("Config"), kKeyPcPrinter, printer);
        // A stored printer that is not installed: the print goes to the program's printer.
        if (Printing().Printers().contains(stored)) printer = stored;
    }
    // PrintSpread returns no result; it marks the preview as printed before the preview is told to
    // close below.
    PrintSpread(printer, gsPrintPdfFile);
    hide();
    if (gPrintPreview) gPrintPreview->close();
    accept();
}

void FrmSPPrint_PrintDlg::cmdPrinter_Click() {
    const QString current = CurrentPrinter();
    PrinterChoice choice;
    // A choice that is not confirmed leaves both the PDF file and the printer as they were.
    if (!Printing().ChoosePrinter(PrinterChoice(current, gsPrintPdfFile), gsPrintTitle, this, &choice)) return;
    if (choice.IsPdf()) {
        // A file is a choice for this print only; no printer setting changes.
        gsPrintPdfFile = choice.pdfFile;
        return;
    }
    // An earlier PDF choice has to go, or cmdPrint_Click would still write to the file instead of
    // the printer.
    gsPrintPdfFile.clear();
    const QString chosen = choice.printer;
    if (chosen.isEmpty()) return;
    if (PcPrinterOn()) {
        if (chosen != current) platform::SaveSetting(PrintSetupApp(), QStringLiteral("Config"), kKeyPcPrinter, chosen);
    } else {
        gsPrintPrinter = chosen;
    }
}

void FrmSPPrint_PrintDlg::cmdSetup_Click() {
    auto* dlg = new FrmSPPrint_PageSetup(this);
    shell::ShowModalForm(dlg, this);
    // Deleted here rather than left to the parent, so repeated use does not pile up dialogs under
    // this one.
    delete dlg;
}

}  // namespace grid
