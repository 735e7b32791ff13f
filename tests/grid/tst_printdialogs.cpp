// The print service with its windows: printing at once or through the preview, the print
// dialog's ranges, copies, options and printers (jobs counted by a stand-in print service), the
// page set-up's stored values and the preview's strip and views.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>
#include <cmath>

#include "PrintTestKit.h"
#include "grid/FrmSPPrint_PageSetup.h"
#include "grid/FrmSPPrint_Preview.h"
#include "grid/FrmSPPrint_PrintDlg.h"
#include "grid/GridPrinter.h"
#include "grid/PrintPreviewView.h"
#include "grid/SpreadGrid.h"
#include "grid/modSpreadPrint.h"
#include "platform/Messages.h"
#include "platform/NumberFormat.h"
#include "platform/Settings.h"
#include "support/TestSupport.h"

using namespace grid;

namespace {

// Sizes the grid before writing, puts the headings in row 0 and the data from row 1 on. Row 5
// becomes "C0005", "상품5" and the number 5, texts that later tests look for in the printed PDF. It
// can be called again on the same grid with another row count, which is how the paging tests reach
// an exact number of pages.
void FillList(SpreadGrid& sp, int rows) {
    sp.setMaxCols(3);
    sp.setMaxRows(rows);
    sp.SetText(1, 0, QStringLiteral("코드"));
    sp.SetText(2, 0, QStringLiteral("품명"));
    sp.SetText(3, 0, QStringLiteral("수량"));
    for (int r = 1; r <= rows; ++r) {
        sp.SetText(1, r, QStringLiteral("C%1").arg(r, 4, 10, QLatin1Char('0')));
        sp.SetText(2, r, QStringLiteral("상품%1").arg(r));
        sp.SetText(3, r, r);
    }
}

// What SpreadPreview does before it shows the preview.
void Prepare(SpreadGrid* sp, int scaling = 1) {
    // The windows are built without being handed a grid, so these globals must be in place before
    // a test creates a dialog or a preview.
    gPrintGrid = sp;
    giPrintScaling = scaling;
    // The scaling passed in is what the caller allows, not the final word. With 1 and nothing
    // stored for option box 7, the settings end up at 0 once ApplyPrintSettings has run; with "1"
    // stored they end up at 1.
    PrintSettings(sp).scalingMethod = scaling;
    gsPrintSection = QStringLiteral("FrmList");
    gsPrintTitle = QStringLiteral("목록");
    // Margins are given in inches as left, right, top, bottom. Values stored under the section win
    // over them, so the section name has to be set before this call.
    ApplyPrintSettings(sp, gsPrintTitle, QString(), QString(), 1, 0.25, 0.25, 0.5, 0.5, true, QString(), 16, true, true);
    // Settings are texts, so the default is the text "8" and Val turns the result into a number.
    // Zoom type 8 is the page-height view that the preview tests expect at the start.
    giPrintZoomType = int(platform::Val(GetPrintSetting(kKeyZoomType, QStringLiteral("8"))));
}

template <typename T>
T* ModalOf() {
    // Gives null when no modal window is open or when it is of another class. It is of use only
    // inside a timer callback, because the test itself is blocked while a modal window runs.
    return qobject_cast<T*>(QApplication::activeModalWidget());
}

}  // namespace

// Qt Test runs init before and cleanup after each test function, and again for each row of a
// function that has a matching _data slot. Tests share no state on purpose: settings, message
// boxes and the print service start anew each time, and the jobs a test counts are its own.
class TestPrintDialogs : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        testing::ResetEnvironment();
        auto p = std::make_unique<printkit::RecordingPrinting>();
        // The plain pointer is taken before the move, since the unique_ptr is empty afterwards and
        // the service then belongs to the print module.
        printing_ = p.get();
        SetPrintService(std::move(p));
        // Together with the fixed suffix this name gives the settings application "주문_PritSetUp",
        // which the page set-up test reads directly.
        gsPrintAppName = QStringLiteral("주문");
        // A printer picked in one test would otherwise decide the printer of the next one.
        gsPrintPrinter.clear();
        platform::gsAppTitle = QStringLiteral("주문");
    }
    void cleanup() { SetPrintService(nullptr); }

    void printAtOnce();
    void printFailureIsReported();
    void missingAppName();
    void previewModalFlow();
    void jobs_data();
    void jobs();
    void selectedCells();
    void printers_data();
    void printers();
    void printerDialog_data();
    void printerDialog();
    void optionBoxes();
    void copiesBox();
    void pageSetupStoresAndReads();
    void pageSetupCancelAndFit();
    void pageSetupRefusesMarginsWiderThanPaper_data();
    void pageSetupRefusesMarginsWiderThanPaper();
    void pageSetupOffersFitForListWiderThanPaper_data();
    void pageSetupOffersFitForListWiderThanPaper();
    void previewStrip();
    void previewNextOverSixPages();
    void previewNextCutOff_data();
    void previewNextCutOff();
    void zoomTypes_data();
    void zoomTypes();
    void zoomButtonChecksNext_data();
    void zoomButtonChecksNext();
    void previewFollowsSetup();
    void previewPagesGrowFromOne();
    void printToPdfThroughTheDialog();

  private:
    // Not owned. It points into the service handed to SetPrintService and must be set again
    // whenever a test installs another one, as the PDF test does.
    printkit::RecordingPrinting* printing_ = nullptr;
};

// The last argument of SpreadPreview, true, sends the print straight to the service. No window
// opens, so no timer is needed to answer one.
void TestPrintDialogs::printAtOnce() {
    SpreadGrid sp;
    FillList(sp, 120);
    cFpPreview fp;
    fp.SetAppName(QStringLiteral("주문"));
    QVERIFY(fp.SpreadPreview(&sp, QStringLiteral("FrmList"), QStringLiteral("재고 목록"), QString(), QString(), 2, 0.25, 0.25,
                             0.5, 0.5, true, 1, QString(), true));
    QCOMPARE(printing_->jobs.size(), 1);
    const printkit::Job& j = printing_->jobs.first();
    QCOMPARE(j.job.printer, QStringLiteral("A"));  // the system's default printer
    QCOMPARE(j.job.title, QStringLiteral("재고 목록"));
    QCOMPARE(j.job.firstPage, 1);
    // The default is the whole print, first page to last. The next check counts the pages in the
    // PDF itself, so the job's numbers and its real output have to agree.
    QCOMPARE(j.job.lastPage, j.job.pageCount);
    QCOMPARE(printkit::PdfPages(j.pdf), j.job.pageCount);
    QCOMPARE(printkit::PdfInfo(j.pdf).value(QStringLiteral("Title")), QStringLiteral("재고 목록"));
    // PdfWords gives the text without blanks, so the title "재고 목록" is looked up as "재고목록".
    QVERIFY(printkit::PdfWords(j.pdf, 1).contains(QStringLiteral("재고목록")));
    QVERIFY(testing::Env().messages->boxes.isEmpty());
}

void TestPrintDialogs::printFailureIsReported() {
    // A print that fails (no printer) is reported and does not count as printed.
    printing_->fail = true;
    SpreadGrid sp;
    FillList(sp, 5);
    cFpPreview fp;
    fp.SetAppName(QStringLiteral("주문"));
    QVERIFY(!fp.SpreadPreview(&sp, QStringLiteral("FrmList"), QStringLiteral("T"), QString(), QString(), 1, 0.25, 0.25,
                              0.5, 0.5, true, 1, QString(), true));
    // One failed print gives one box. Only the start of its text is compared, which leaves the
    // rest of the message free to change.
    QCOMPARE(testing::Env().messages->boxes.size(), 1);
    QVERIFY(testing::Env().messages->boxes[0].text.startsWith(QStringLiteral("인쇄하지 못했습니다.")));
}

// Neither the object nor the global has a name here. The user is told once, but the print still
// goes out and SpreadPreview returns true.
void TestPrintDialogs::missingAppName() {
    SpreadGrid sp;
    FillList(sp, 5);
    cFpPreview fp;
    gsPrintAppName.clear();
    QVERIFY(fp.SpreadPreview(&sp, QStringLiteral("FrmList"), QStringLiteral("T"), QString(), QString(), 1, 0.25, 0.25, 0.5,
                             0.5, true, 1, QString(), true));
    QCOMPARE(testing::Env().messages->boxes.size(), 1);
    QCOMPARE(testing::Env().messages->boxes[0].text, QStringLiteral("사용 프로그램이 설정되지 않았습니다."));
    // With an empty application name only the suffix is left, so settings are still read and
    // written under a fixed name.
    QCOMPARE(PrintSetupApp(), QStringLiteral("_PritSetUp"));
    QCOMPARE(printing_->jobs.size(), 1);
}

// SpreadPreview without the trailing arguments opens the preview and does not return until it is
// closed. Each step is therefore queued on a timer beforehand and runs inside the window's own
// event loop.
void TestPrintDialogs::previewModalFlow() {
    SpreadGrid sp;
    FillList(sp, 200);
    cFpPreview fp;
    fp.SetAppName(QStringLiteral("주문"));
    // Closing the preview without printing returns False.
    QString label;
    QTimer::singleShot(0, [&] {
        auto* pv = ModalOf<FrmSPPrint_Preview>();
        QVERIFY(pv);
        // The label is copied out here because the preview is out of reach once SpreadPreview has
        // returned.
        label = pv->PageLabelText();
        // The grid lines are darker while the preview is open. The check after the call makes sure
        // the grid gets its lighter colour back.
        QCOMPARE(PrintSettings(&sp).gridColour, RGB(70, 70, 70));
        pv->ClickButton(FrmSPPrint_Preview::kClose);
    });
    // The timer above must already be queued at this point, or nothing would close the window and
    // the call would not come back.
    QVERIFY(!fp.SpreadPreview(&sp, QStringLiteral("FrmList"), QStringLiteral("T"), QString(), QString()));
    QVERIFY(label.startsWith(QStringLiteral("Page 1 of ")));
    QCOMPARE(PrintSettings(&sp).gridColour, RGB(192, 192, 192));
    QVERIFY(printing_->jobs.isEmpty());

    // Printing from the dialog: two copies, then the preview closes and the print counts.
    QTimer::singleShot(0, [&] {
        auto* pv = ModalOf<FrmSPPrint_Preview>();
        QVERIFY(pv);
        // Queued before the click on Print, because that click opens the print dialog and returns
        // only when the dialog has closed. The two timers thus run nested, one in each window's
        // loop.
        QTimer::singleShot(0, [] {
            auto* dlg = ModalOf<FrmSPPrint_PrintDlg>();
            QVERIFY(dlg);
            dlg->txtCopies->setText(QStringLiteral("2"));
            dlg->cmdPrint->click();
        });
        pv->ClickButton(FrmSPPrint_Preview::kPrint);
    });
    QVERIFY(fp.SpreadPreview(&sp, QStringLiteral("FrmList"), QStringLiteral("T"), QString(), QString()));
    // Copies are sent as separate jobs, so two copies count as two here, not as one job with a
    // copy count.
    QCOMPARE(printing_->jobs.size(), 2);
    QVERIFY(!QApplication::activeModalWidget());

    // Copies 0: nothing printed, yet the preview closes and the print counts.
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [] {
            auto* dlg = ModalOf<FrmSPPrint_PrintDlg>();
            dlg->txtCopies->setText(QStringLiteral("0"));
            dlg->cmdPrint->click();
        });
        // Returns after the inner timer has answered the print dialog. By then the preview is
        // closing as well, so nothing may be done with it afterwards.
        ModalOf<FrmSPPrint_Preview>()->ClickButton(FrmSPPrint_Preview::kPrint);
    });
    QVERIFY(fp.SpreadPreview(&sp, QStringLiteral("FrmList"), QStringLiteral("T"), QString(), QString()));
    // Still the two jobs of the print before: zero copies added none, although the call reported
    // success.
    QCOMPARE(printing_->jobs.size(), 2);
}

void TestPrintDialogs::jobs_data() {
    // The number is an index into optRange: 0 the whole print, 2 the current page, 3 from-to.
    // Index 1, the selected cells, needs a real selection and has its own test.
    QTest::addColumn<int>("range");  // the range option
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("copies");
    QTest::addColumn<int>("jobs");
    QTest::addColumn<int>("first");
    // How many pages 260 rows take depends on the layout, so the last page is written as -1 and
    // filled in by the test.
    QTest::addColumn<int>("last");  // -1: the last page
    QTest::newRow("all, once") << 0 << "1" << "1" << "1" << 1 << 1 << -1;
    QTest::newRow("all, three copies: three jobs") << 0 << "1" << "1" << "3" << 3 << 1 << -1;
    // First and last are 0 as fillers. With no job to look at, the loop that compares them does
    // not run.
    QTest::newRow("no copies") << 0 << "1" << "1" << "0" << 0 << 0 << 0;
    // A text that is no number counts as one copy, not as zero.
    QTest::newRow("copies that are no number") << 0 << "1" << "1" << "x" << 1 << 1 << -1;
    QTest::newRow("copies rounded") << 0 << "1" << "1" << "1.6" << 2 << 1 << -1;
    // The 2 is the page that the test makes current in the preview, not something typed in the
    // dialog.
    QTest::newRow("current page") << 2 << "1" << "1" << "1" << 1 << 2 << 2;
    QTest::newRow("page range") << 3 << "2" << "3" << "2" << 2 << 2 << 3;
    // The end is cut to the last page, so 3 to 99 prints from page 3 to the end.
    QTest::newRow("range past the end") << 3 << "3" << "99" << "1" << 1 << 3 << -1;
    // From 3 to 2 prints nothing, but like zero copies it still counts as printed.
    QTest::newRow("range backwards") << 3 << "3" << "2" << "1" << 0 << 0 << 0;
}

void TestPrintDialogs::jobs() {
    QFETCH(int, range);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, copies);
    QFETCH(int, jobs);
    QFETCH(int, first);
    QFETCH(int, last);
    SpreadGrid sp;
    // Enough rows for at least four pages, so that page 3 is not the last one and the rows "page
    // range" and "range past the end" give different results.
    FillList(sp, 260);
    Prepare(&sp);
    FrmSPPrint_Preview pv;
    // Lays out the print without a window on the screen. The page count is read after it.
    pv.Activate();
    const int pages = pv.PrintedPageCount();
    QVERIFY(pages >= 4);
    // Must happen before printing, as the "current page" option takes the page from the preview.
    pv.Preview()->SetPageCurrent(2);
    FrmSPPrint_PrintDlg dlg(&pv);
    dlg.optRange[range]->click();
    // The from and to fields belong to option 3. Setting their text from code also works while
    // they are disabled, so the same lines serve each data row.
    QCOMPARE(dlg.txtFrom->isEnabled(), range == 3);
    dlg.txtFrom->setText(from);
    dlg.txtTo->setText(to);
    dlg.txtCopies->setText(copies);
    // Called with a printer name of its own, which leaves the choice of a printer out of this
    // test.
    dlg.PrintSpread(QStringLiteral("B"));
    QVERIFY(pv.m_bPrintedOK);
    QCOMPARE(printing_->jobs.size(), jobs);
    for (const printkit::Job& j : printing_->jobs) {
        QCOMPARE(j.job.printer, QStringLiteral("B"));
        QCOMPARE(j.job.firstPage, first);
        QCOMPARE(j.job.lastPage, last < 0 ? pages : last);
        // Both ends count: pages 2 to 3 give 3 - 2 + 1 = 2 pages in the PDF.
        QCOMPARE(printkit::PdfPages(j.pdf), j.job.lastPage - j.job.firstPage + 1);
        // Page numbers count in the whole print.
        QVERIFY(printkit::PdfWords(j.pdf, 1).contains(QStringLiteral("Page:%1/%2").arg(first).arg(pages)));
    }
}

void TestPrintDialogs::selectedCells() {
    SpreadGrid sp;
    FillList(sp, 300);
    // The grid needs a real size and must be on the screen, because the selection is made with
    // mouse events at cell positions.
    sp.resize(400, 300);
    sp.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sp));
    // Drag a block over columns 2-3 of rows 2-4.
    const QPoint a = sp.visualRect(sp.Model()->index(1, 1)).center();
    // Model indexes count from 0 while grid cells count from 1: index (1, 1) is row 2, column 2,
    // and index (3, 2) is row 4, column 3.
    const QPoint b = sp.visualRect(sp.Model()->index(3, 2)).center();
    QTest::mousePress(sp.viewport(), Qt::LeftButton, Qt::NoModifier, a);
    // A move during a drag: no button changes its state, but the left one is held. Without the
    // held button the grid would see plain hovering and the block would not grow.
    QMouseEvent move(QEvent::MouseMove, b, sp.viewport()->mapToGlobal(b), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(sp.viewport(), &move);
    QTest::mouseRelease(sp.viewport(), Qt::LeftButton, Qt::NoModifier, b);
    Prepare(&sp);
    FrmSPPrint_Preview pv;
    FrmSPPrint_PrintDlg dlg(&pv);
    // Option 1 prints the selected block, which was dragged before the print was prepared.
    dlg.optRange[1]->click();
    dlg.PrintSpread(QString());
    QCOMPARE(printing_->jobs.size(), 1);
    const GridPrintSettings& s = PrintSettings(&sp);
    // Column, row, then end column, end row, counted from 1 as in the grid.
    QCOMPARE(QList<int>({s.blockCol, s.blockRow, s.blockCol2, s.blockRow2}), QList<int>({2, 2, 3, 4}));
    QCOMPARE(printing_->jobs[0].job.pageCount, 1);
    const QString text = printkit::PdfWords(printing_->jobs[0].pdf);
    QVERIFY(text.contains(QStringLiteral("상품2")) && text.contains(QStringLiteral("상품4")));
    // "상품5" lies below the block. "C0002" is in a selected row but in column 1, so finding it
    // would mean that whole rows were printed.
    QVERIFY(!text.contains(QStringLiteral("상품5")) && !text.contains(QStringLiteral("C0002")));
}

// With the per-computer switch off, the printer picked in this run is used, else the default one.
// With it on, the stored printer is used if it is installed, else the default one.
void TestPrintDialogs::printers_data() {
    QTest::addColumn<QString>("pcOn");      // "PC별프린터사용"
    QTest::addColumn<QString>("stored");    // "PC별프린터기기" (null: none)
    QTest::addColumn<QString>("programs");  // the printer picked earlier in this run
    QTest::addColumn<QString>("expected");
    QTest::newRow("default printer") << "0" << QString() << QString() << "A";
    QTest::newRow("picked earlier") << "0" << "B" << "B" << "B";
    QTest::newRow("per-computer printer") << "1" << "B" << QString() << "B";
    // "Z" is not among the installed printers, so the print falls back to the default printer
    // instead of failing.
    QTest::newRow("per-computer printer not installed") << "1" << "Z" << QString() << "A";
    QTest::newRow("per-computer, nothing stored") << "1" << QString() << QString() << "A";
    // Only the value 1 turns the switch on. "2" is a number other than zero and still counts as
    // off, so the stored B is passed over.
    QTest::newRow("switch is the number 1") << "2" << "B" << QString() << "A";
}

void TestPrintDialogs::printers() {
    QFETCH(QString, pcOn);
    QFETCH(QString, stored);
    QFETCH(QString, programs);
    QFETCH(QString, expected);
    // The two settings live apart: the switch under the program's title, the printer itself under
    // the print set-up's name.
    platform::SaveSetting(platform::gsAppTitle, QStringLiteral("Config"), kKeyPcPrinterOn, pcOn);
    // Nothing is written for a null text, so the case of no stored printer is a setting that does
    // not exist, not an empty one.
    if (!stored.isNull()) platform::SaveSetting(PrintSetupApp(), QStringLiteral("Config"), kKeyPcPrinter, stored);
    gsPrintPrinter = programs;
    SpreadGrid sp;
    FillList(sp, 5);
    Prepare(&sp);
    auto* pv = new FrmSPPrint_Preview;
    // Tells a preview that was closed from one that was deleted, so the checks after printing do
    // not touch a dead object.
    QPointer<FrmSPPrint_Preview> guard(pv);
    pv->show();
    // Built without being told of the preview. It must find the open one by itself, as it has to
    // close it and mark it as printed.
    FrmSPPrint_PrintDlg dlg;
    dlg.cmdPrint_Click();
    QCOMPARE(printing_->jobs.size(), 1);
    QCOMPARE(printing_->jobs[0].job.printer, expected);
    QVERIFY(guard && !guard->isVisible());  // printing closes the preview
    QVERIFY(guard->m_bPrintedOK);
    // The program never names another default printer.
    QCOMPARE(printing_->defaultPrinter, QStringLiteral("A"));
    // Closing only hides this preview, so the test has to free it.
    delete pv;
}

// A choice goes to one place only: to the program's variable when the switch is off, to the stored
// setting when it is on. An empty choice stands for Cancel and changes neither.
void TestPrintDialogs::printerDialog_data() {
    QTest::addColumn<bool>("pcOn");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("program");  // gsPrintPrinter afterwards
    QTest::addColumn<QString>("stored");   // "PC별프린터기기" afterwards
    QTest::newRow("pick B") << false << "B" << "B" << "";
    QTest::newRow("cancel") << false << "" << "" << "";
    QTest::newRow("per-computer: pick B") << true << "B" << "" << "B";
    // Confirming the printer that is the default anyway stores nothing.
    QTest::newRow("per-computer: keep A") << true << "A" << "" << "";
    QTest::newRow("per-computer: cancel") << true << "" << "" << "";
}

void TestPrintDialogs::printerDialog() {
    QFETCH(bool, pcOn);
    QFETCH(QString, choice);
    QFETCH(QString, program);
    QFETCH(QString, stored);
    platform::SaveSetting(platform::gsAppTitle, QStringLiteral("Config"), kKeyPcPrinterOn, pcOn ? "1" : "0");
    SpreadGrid sp;
    FillList(sp, 5);
    Prepare(&sp);
    FrmSPPrint_PrintDlg dlg;
    printing_->choices.push_back(choice);
    dlg.cmdPrinter->click();
    // The printer dialog opens with the current printer, here the default A, because nothing has
    // been picked or stored yet.
    QCOMPARE(printing_->offered, QStringList{QStringLiteral("A")});
    QCOMPARE(gsPrintPrinter, program);
    // A setting that does not exist reads as an empty text, which equals the "" in the data rows.
    QCOMPARE(platform::GetSetting(PrintSetupApp(), QStringLiteral("Config"), kKeyPcPrinter), stored);
    QCOMPARE(printing_->defaultPrinter, QStringLiteral("A"));
}

void TestPrintDialogs::optionBoxes() {
    SpreadGrid sp;
    FillList(sp, 5);
    Prepare(&sp);
    // A reference to the live settings, so what the dialog changes shows here at once.
    GridPrintSettings& s = PrintSettings(&sp);
    // Kept as a copy, since the footer in the settings is emptied further down.
    const QString built = s.footer;
    {
        // The inner block ends the dialog's life before the next one is built, which must then
        // load its boxes from the stored choices.
        FrmSPPrint_PrintDlg dlg;
        QVERIFY(dlg.chkOption[0]->isChecked() && !dlg.chkOption[7]->isChecked() && dlg.chkOption[7]->isEnabled());
        // Asks for isHidden rather than isVisible: the dialog itself is not shown, so isVisible
        // would be false for the other boxes too.
        QVERIFY(dlg.chkOption[4]->isHidden());
        QCOMPARE(dlg.txtCopies->text(), QStringLiteral("1"));
        // One click turns the box off, stores "0" and changes the settings right away, without
        // waiting for Print.
        dlg.chkOption[2]->click();
        QCOMPARE(GetPrintSetting(QStringLiteral("CheckBox_2"), QString()), QStringLiteral("0"));
        QVERIFY(!s.gridLines);
        // Box 7 is fitting to the page. It can be ticked here because the caller allows scaling 1.
        dlg.chkOption[7]->click();
        QCOMPARE(s.scalingMethod, 1);
        // The footer box brings back the footer built for this print, not an edited one.
        dlg.chkOption[8]->click();
        QVERIFY(s.footer.isEmpty());
        s.header = QStringLiteral("edited");
        gsPrintFooter = built;
        dlg.chkOption[8]->click();
        QCOMPARE(s.footer, built);
        QCOMPARE(GetPrintSetting(QStringLiteral("CheckBox_8"), QString()), QStringLiteral("1"));
    }
    // Loading the dialog again shows the stored choices and changes nothing.
    s.gridLines = true;
    {
        // The settings now say true while "0" is stored. The box must show the stored choice, and
        // loading it must not write back into the settings.
        FrmSPPrint_PrintDlg dlg;
        QVERIFY(!dlg.chkOption[2]->isChecked());
        QVERIFY(dlg.chkOption[7]->isChecked());
        QVERIFY(s.gridLines);
    }
    // A caller without fitting: the box is cleared and disabled whatever is stored.
    Prepare(&sp, 0);
    // "1" is still stored for box 7 from the clicks above, but this caller passed scaling 0, and
    // that wins.
    FrmSPPrint_PrintDlg dlg;
    QVERIFY(!dlg.chkOption[7]->isChecked());
    QVERIFY(!dlg.chkOption[7]->isEnabled());
    QCOMPARE(s.scalingMethod, 0);
}

void TestPrintDialogs::copiesBox() {
    SpreadGrid sp;
    FillList(sp, 5);
    Prepare(&sp);
    // Stored before the dialog is built, as the box reads its value while loading.
    SavePrintSetting(kKeyCopies, QStringLiteral("4"));
    FrmSPPrint_PrintDlg dlg;
    QCOMPARE(dlg.txtCopies->text(), QStringLiteral("4"));
    dlg.txtCopies->clear();
    // Typed with real key events, since the field corrects and stores its text as the user types.
    QTest::keyClicks(dlg.txtCopies, QStringLiteral("2"));
    QCOMPARE(GetPrintSetting(kKeyCopies, QString()), QStringLiteral("2"));
    // The field now holds "2x", which is no number, so it falls back to "1" and that is stored as
    // well.
    QTest::keyClicks(dlg.txtCopies, QStringLiteral("x"));
    QCOMPARE(dlg.txtCopies->text(), QStringLiteral("1"));
    QCOMPARE(GetPrintSetting(kKeyCopies, QString()), QStringLiteral("1"));
    // The keys are added behind the "1": 19, 199, 1999, 19999, then 199999, which is above the
    // limit and becomes 32767.
    QTest::keyClicks(dlg.txtCopies, QStringLiteral("99999"));
    QCOMPARE(dlg.txtCopies->text(), QStringLiteral("32767"));
    // The range option comes first, because a disabled field takes no keys.
    dlg.optRange[3]->click();
    dlg.txtFrom->clear();
    QTest::keyClicks(dlg.txtFrom, QStringLiteral("a"));
    QCOMPARE(dlg.txtFrom->text(), QStringLiteral("1"));
}

void TestPrintDialogs::pageSetupStoresAndReads() {
    SpreadGrid sp;
    FillList(sp, 5);
    Prepare(&sp);
    {
        FrmSPPrint_PageSetup dlg;
        QCOMPARE(dlg.txtMargin[0]->text(), QStringLiteral("0.25"));
        // The fields run left, right, top, bottom, so index 2 is the top margin, shown with two
        // decimals.
        QCOMPARE(dlg.txtMargin[2]->text(), QStringLiteral("0.50"));
        QVERIFY(dlg.optOrient[0]->isChecked());
        // The list index is the zoom type itself. Fourteen entries make 0 to 13 the valid range,
        // so the order of the list must not change without the stored values.
        QCOMPARE(dlg.cboZoom->currentIndex(), 8);
        QCOMPARE(dlg.cboZoom->count(), 14);
        QCOMPARE(dlg.cboZoom->itemText(10), QStringLiteral("Two Pages"));
        dlg.txtMargin[2]->setText(QStringLiteral("1.00"));
        // Digit places left empty count as zeros.
        dlg.txtMargin[3]->setText(QStringLiteral("1.5"));
        // Setting the text from code does not move the focus, so the step that runs when the field
        // is left is called by hand.
        dlg.MarginLeave(3);
        QCOMPARE(dlg.txtMargin[3]->text(), QStringLiteral("1.50"));
        dlg.txtMargin[1]->setText(QStringLiteral("0.75"));
        dlg.optOrient[1]->setChecked(true);
        dlg.cboZoom->setCurrentIndex(10);
        dlg.cmdOK->click();
    }
    const GridPrintSettings& s = PrintSettings(&sp);
    // The settings hold margins in 1440ths of an inch: 1.00 becomes 1440, 1.5 becomes 2160 and
    // 0.75 becomes 1080.
    QCOMPARE(s.marginTop, 1440.0);
    QCOMPARE(s.marginBottom, 1.5 * 1440);
    QCOMPARE(s.marginRight, 0.75 * 1440);
    QCOMPARE(s.orientation, int(kPrintLandscape));
    QCOMPARE(giPrintZoomType, 10);
    const QStringList keys{kKeyMarginTop, kKeyMarginBottom, kKeyMarginLeft, kKeyMarginRight, kKeyOrientation, kKeyZoomType};
    QStringList values;
    // Read with the full names rather than through GetPrintSetting, so the test also fixes where
    // the values are stored: one section for each window's print.
    for (const QString& k : keys) values << platform::GetSetting(QStringLiteral("주문_PritSetUp"), QStringLiteral("FrmList"), k);
    // Margins are stored as plain numbers in inches, so "1.00" is kept as "1" and "1.50" as "1.5".
    // Landscape is the value 2, though its option has index 1.
    QCOMPARE(values, QStringList({"1", "1.5", "0.25", "0.75", "2", "10"}));

    // The next print of the window starts from the stored set-up.
    SpreadGrid other;
    // A new grid has no settings of its own yet. What it shows after Prepare can come only from
    // the stored section.
    FillList(other, 5);
    Prepare(&other);
    // Prepare asks for a top margin of 0.5 inch, but the stored 1 inch takes its place.
    QCOMPARE(PrintSettings(&other).marginTop, 1440.0);
    QCOMPARE(PrintSettings(&other).orientation, int(kPrintLandscape));
    QCOMPARE(giPrintZoomType, 10);
}

void TestPrintDialogs::pageSetupCancelAndFit() {
    SpreadGrid sp;
    FillList(sp, 5);
    Prepare(&sp);
    // A copy, not a reference, so it still holds the old values after the dialog has run.
    const GridPrintSettings before = PrintSettings(&sp);
    {
        FrmSPPrint_PageSetup dlg;
        // Prepare allows fitting, but nothing is stored for it, so fitting is off and the fields
        // are open.
        QVERIFY(dlg.txtMargin[0]->isEnabled() && dlg.optOrient[0]->isEnabled());
        for (QLineEdit* e : dlg.txtMargin) e->setText(QStringLiteral("2.00"));
        dlg.optOrient[1]->setChecked(true);
        dlg.cboZoom->setCurrentIndex(0);
        dlg.cmdCancel->click();
    }
    QCOMPARE(PrintSettings(&sp).marginTop, before.marginTop);
    QCOMPARE(PrintSettings(&sp).orientation, before.orientation);
    // The default "none" can come back only if the key was not written at all, which an empty
    // default would not show.
    QCOMPARE(GetPrintSetting(kKeyMarginTop, QStringLiteral("none")), QStringLiteral("none"));
    QCOMPARE(giPrintZoomType, 8);
    // Fitting to the page greys out orientation and margins.
    PrintSettings(&sp).scalingMethod = 1;
    // Built after the scaling was changed, because the fields are enabled or disabled when the
    // dialog loads.
    FrmSPPrint_PageSetup dlg;
    QVERIFY(!dlg.txtMargin[0]->isEnabled() && !dlg.txtMargin[3]->isEnabled());
    QVERIFY(!dlg.optOrient[0]->isEnabled() && !dlg.optOrient[1]->isEnabled());
    // Margins stored wider than the paper cannot be changed there, and do not keep the user from
    // taking a zoom.
    PrintSettings(&sp).marginLeft = PrintSettings(&sp).marginRight = 9.99 * 1440;
    // The two margins together come to 19.98 inches. The margin check has to be skipped under
    // fitting, or OK would refuse values the user has no way to correct here.
    FrmSPPrint_PageSetup fit;
    fit.cboZoom->setCurrentIndex(2);
    fit.cmdOK->click();
    QVERIFY(testing::Env().messages->boxes.isEmpty());
    QCOMPARE(giPrintZoomType, 2);
}

void TestPrintDialogs::pageSetupRefusesMarginsWiderThanPaper_data() {
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<QStringList>("margins");  // left, right, top, bottom
    QTest::addColumn<QString>("box");          // empty: accepted
    // The expected text for margins that use up the paper: %1 is their sum, %2 the paper, %3 the
    // limit that the sum must stay below.
    const QString width = QStringLiteral("왼쪽 여백과 오른쪽 여백의 합(%1 inch)이 용지 너비(%2)보다 작아야 합니다.\r\n"
                                         "두 여백의 합을 %3 inch보다 작게 입력하십시오.");
    const QString height = QStringLiteral("위쪽 여백과 아래쪽 여백의 합(%1 inch)이 용지 높이(%2)보다 작아야 합니다.\r\n"
                                          "두 여백의 합을 %3 inch보다 작게 입력하십시오.");
    QTest::newRow("9.99 + 9.99 across A4")
        << false << QStringList{"9.99", "9.99", "0.50", "0.50"} << width.arg("19.98", "A4 세로, 8.27 inch", "8.27");
    // 4.14 + 4.13 = 8.27, exactly the width of the paper. Equal is refused too, since no width is
    // left.
    QTest::newRow("as wide as the paper")
        << false << QStringList{"4.14", "4.13", "0.50", "0.50"} << width.arg("8.27", "A4 세로, 8.27 inch", "8.27");
    // The expected text when some room is left but not enough: the sum, the room left, the room
    // the list needs, and the largest sum allowed, which is the paper less that need.
    const QString narrow = QStringLiteral("%1 여백과 %2 여백의 합(%3 inch)이 커서 용지 %4(%5)에 인쇄할 자리가 %6 "
                                          "inch만 남습니다.\r\n이 목록을 인쇄하려면 %7 inch가 필요합니다. 두 여백의 "
                                          "합을 %8 inch 이하로 입력하십시오.");
    // 8.27 - 8.26 leaves 0.01 inch where the list needs 1.12, so the largest sum allowed is 8.27 -
    // 1.12 = 7.15.
    QTest::newRow("a hundredth of an inch to print on")
        << false << QStringList{"4.13", "4.13", "0.50", "0.50"}
        << narrow.arg("왼쪽", "오른쪽", "8.26", "너비", "A4 세로, 8.27 inch", "0.01", "1.12", "7.15");
    // The same check downwards: 11.69 - 11.68 leaves 0.01, the list needs 1.59, and the limit is
    // 11.69 - 1.59 = 10.10.
    QTest::newRow("a hundredth of an inch high")
        << false << QStringList{"0.25", "0.25", "5.84", "5.84"}
        << narrow.arg("위쪽", "아래쪽", "11.68", "높이", "A4 세로, 11.69 inch", "0.01", "1.59", "10.10");
    // Turned, the paper is 11.69 wide: 11.60 leaves 0.09, and the limit becomes 11.69 - 1.12 =
    // 10.57.
    QTest::newRow("landscape, 5.80 + 5.80")
        << true << QStringList{"5.80", "5.80", "0.50", "0.50"}
        << narrow.arg("왼쪽", "오른쪽", "11.60", "너비", "A4 가로, 11.69 inch", "0.09", "1.12", "10.57");
    QTest::newRow("as high as the paper")
        << false << QStringList{"0.25", "0.25", "5.85", "5.84"} << height.arg("11.69", "A4 세로, 11.69 inch", "11.69");
    // Turned: the width of the paper is its height.
    QTest::newRow("landscape, wide margins fit") << true << QStringList{"5.00", "5.00", "0.50", "0.50"} << QString();
    // 5.29 + 5.28 = 10.57 leaves exactly the 1.12 needed and is accepted. The next row adds one
    // hundredth, leaves 1.11 and is refused.
    QTest::newRow("landscape, just the widest column")
        << true << QStringList{"5.29", "5.28", "0.50", "0.50"} << QString();
    QTest::newRow("landscape, a hundredth less than the widest column")
        << true << QStringList{"5.29", "5.29", "0.50", "0.50"}
        << narrow.arg("왼쪽", "오른쪽", "10.58", "너비", "A4 가로, 11.69 inch", "1.11", "1.12", "10.57");
    QTest::newRow("landscape, as high as the paper")
        << true << QStringList{"0.25", "0.25", "4.14", "4.13"} << height.arg("8.27", "A4 가로, 8.27 inch", "8.27");
    // Unequal margins with the sum 9.99 + 1.70 = 11.69: it is the sum that counts, not a single
    // field.
    QTest::newRow("landscape, wider than the paper")
        << true << QStringList{"9.99", "1.70", "0.50", "0.50"} << width.arg("11.69", "A4 가로, 11.69 inch", "11.69");
}

// Margins that leave no width (or no height) of the paper to print on, or less than the list
// needs (its row headings and widest column across; the header, footer, headings and a row
// down): a box names the limit, the dialog stays open with the typed values, and nothing is
// stored or applied, the old margins kept.
void TestPrintDialogs::pageSetupRefusesMarginsWiderThanPaper() {
    QFETCH(bool, landscape);
    QFETCH(QStringList, margins);
    QFETCH(QString, box);
    SpreadGrid sp;
    FillList(sp, 5);
    // Scaling 0 keeps fitting off, so the margin fields are open and their values are checked.
    Prepare(&sp, 0);
    const GridPrintSettings before = PrintSettings(&sp);
    FrmSPPrint_PageSetup dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    for (int i = 0; i < 4; ++i) dlg.txtMargin[i]->setText(margins[i]);
    dlg.optOrient[landscape ? 1 : 0]->setChecked(true);
    dlg.cboZoom->setCurrentIndex(0);
    dlg.cmdOK->click();
    // A reference to the live list, so it shows the box that the click on OK has just added.
    const auto& boxes = testing::Env().messages->boxes;
    if (box.isEmpty()) {
        QVERIFY(boxes.isEmpty());
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(PrintSettings(&sp).marginLeft, platform::Val(margins[0]) * 1440);
        // Stored through a number, so the typed "0.50" comes back as "0.5".
        QCOMPARE(GetPrintSetting(kKeyMarginBottom, QString()), QString::number(platform::Val(margins[3])));
        return;
    }
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text, box);
    QCOMPARE(boxes[0].title, QStringLiteral("여백 설정"));
    QCOMPARE(boxes[0].icon(), int(platform::vbExclamation));
    // The result of a dialog is Rejected before it is closed as well, so only its being visible
    // shows that OK left it open.
    QVERIFY(dlg.isVisible());
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    for (int i = 0; i < 4; ++i) QCOMPARE(dlg.txtMargin[i]->text(), margins[i]);
    QVERIFY(dlg.optOrient[landscape ? 1 : 0]->isChecked());
    const GridPrintSettings& after = PrintSettings(&sp);
    QCOMPARE(after.marginLeft, before.marginLeft);
    QCOMPARE(after.marginRight, before.marginRight);
    QCOMPARE(after.marginTop, before.marginTop);
    QCOMPARE(after.marginBottom, before.marginBottom);
    QCOMPARE(after.orientation, before.orientation);
    // No key may be written before the margins have passed, or a refused set-up would come back
    // half changed at the next print.
    for (const QString& key : {kKeyMarginTop, kKeyMarginBottom, kKeyMarginLeft, kKeyMarginRight, kKeyOrientation,
                               kKeyZoomType})
        QCOMPARE(GetPrintSetting(key, QStringLiteral("none")), QStringLiteral("none"));
    // Zoom entry 0 was chosen in the list, but a refused OK must not take it over either.
    QCOMPARE(giPrintZoomType, 8);
}

// A list wider than the paper at any margins (a column wider than A4 across): OK asks whether to
// print it fitted to the page instead of asking for margins no one can enter. Yes stores the
// set-up with fitting on, so that the print is smaller and its texts whole; No keeps the dialog
// open with nothing stored, where the user may turn the paper or cancel. Yes with top and bottom
// margins that leave no height is refused as a whole: nothing stored, and Cancel then leaves the
// set-up as it was.
void TestPrintDialogs::pageSetupOffersFitForListWiderThanPaper_data() {
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("paper");
    QTest::addColumn<QString>("topAndBottom");
    QTest::newRow("landscape, yes") << true << int(platform::vbYes) << "A4 가로, 11.69 inch" << "0.50";
    QTest::newRow("portrait, yes") << false << int(platform::vbYes) << "A4 세로, 8.27 inch" << "0.50";
    QTest::newRow("landscape, no") << true << int(platform::vbNo) << "A4 가로, 11.69 inch" << "0.50";
    QTest::newRow("portrait, yes, no height, cancel") << false << int(platform::vbYes) << "A4 세로, 8.27 inch" << "5.90";
}

void TestPrintDialogs::pageSetupOffersFitForListWiderThanPaper() {
    QFETCH(bool, landscape);
    QFETCH(int, answer);
    QFETCH(QString, paper);
    QFETCH(QString, topAndBottom);
    QTemporaryDir dir;
    SpreadGrid sp;
    FillList(sp, 5);
    // Wide enough that the list needs more than 11.69 inches, the long side of A4, so turning the
    // paper does not help.
    sp.SetColWidth(2, 150);
    sp.SetText(2, 1, QStringLiteral("맨 끝까지 읽혀야 하는 아주 긴 품명"));
    Prepare(&sp, 1);
    // The least size is in points, 72 to the inch.
    const double need = GridPrinter(&sp).LeastPrintableSize().width() / 72;
    QVERIFY(need > 11.69);
    FrmSPPrint_PageSetup dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // Left and right margins of 0 give the list the whole width of the paper, so no smaller margin
    // could make it fit.
    for (int i = 0; i < 4; ++i) dlg.txtMargin[i]->setText(i < 2 ? QStringLiteral("0.00") : topAndBottom);
    dlg.optOrient[landscape ? 1 : 0]->setChecked(true);
    // Queued before the click, since the question is asked and answered while OK is being handled.
    testing::Env().messages->answers.push_back(answer);
    dlg.cmdOK->click();
    const auto& boxes = testing::Env().messages->boxes;
    // 5.90 + 5.90 = 11.80 is more than the 11.69 inches of the paper, so this row is refused even
    // though the user says yes.
    const bool refused = answer == int(platform::vbNo) || topAndBottom != QStringLiteral("0.50");
    // A No leaves just the question. A Yes with no height left gives the question and then the
    // refusal, two boxes. An accepted Yes gives one.
    QCOMPARE(boxes.size(), answer == int(platform::vbNo) ? 1 : refused ? 2 : 1);
    // The width is rounded up to hundredths, so that the number shown is enough: 12.341 becomes
    // 12.35. The tiny amount taken off first keeps a value such as 12.34, held a trace too high,
    // from becoming 12.35.
    QCOMPARE(boxes[0].text, QStringLiteral("이 목록을 인쇄하려면 너비 %1 inch가 필요해 용지 너비(%2)보다 넓습니다.\r\n"
                                           "용지에 맞춰 줄여서 인쇄하시겠습니까? (페이지 맞춤)")
                                .arg(QString::number(std::ceil(need * 100 - 1e-6) / 100, 'f', 2), paper));
    if (refused) {
        // Used twice, after the refusal and again after Cancel, as a Yes must not leave fitting
        // switched on behind an open or cancelled dialog.
        const auto nothingStored = [&sp] {
            QCOMPARE(PrintSettings(&sp).scalingMethod, 0);
            QCOMPARE(GetPrintSetting(kKeyMarginLeft, QStringLiteral("none")), QStringLiteral("none"));
            QCOMPARE(GetPrintSetting(kKeyCheckBox + QStringLiteral("7"), QStringLiteral("none")), QStringLiteral("none"));
        };
        QVERIFY(dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        nothingStored();
        dlg.cmdCancel->click();
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        nothingStored();
        // The next print allows fitting again, but no choice was stored, so the scaling stays 0.
        Prepare(&sp, 1);
        QCOMPARE(PrintSettings(&sp).scalingMethod, 0);
        return;
    }
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(PrintSettings(&sp).scalingMethod, 1);
    // The same key that box 7 of the print dialog uses, so the answer shows there as a ticked box.
    QCOMPARE(GetPrintSetting(kKeyCheckBox + QStringLiteral("7"), QString()), QStringLiteral("1"));
    QCOMPARE(GetPrintSetting(kKeyMarginLeft, QString()), QStringLiteral("0"));
    // The print's next set-up starts fitted, and the page set-up leaves the margins be.
    Prepare(&sp, 1);
    QCOMPARE(PrintSettings(&sp).scalingMethod, 1);
    FrmSPPrint_PageSetup again;
    QVERIFY(!again.txtMargin[0]->isEnabled());
    // The print: one page across, the long name whole.
    GridPrinter gp(&sp);
    // Below 1 means the print is really made smaller, not just marked as fitted.
    QVERIFY(gp.Scale() < 1);
    QPdfWriter w(dir.filePath(QStringLiteral("fit.pdf")));
    QVERIFY(gp.Print(&w, 1, gp.PageCount()));
    QCOMPARE(gp.PageCount(), 1);
    const QString words = printkit::PdfWords(dir.filePath(QStringLiteral("fit.pdf")));
    // Looked up without its blanks, as PdfWords drops them. On a failure the whole text of the PDF
    // is printed.
    QVERIFY2(words.contains(QStringLiteral("맨끝까지읽혀야하는아주긴품명")), qPrintable(words));
    // The mark "…" would show that a text had been cut short to fit its column.
    QVERIFY2(!words.contains(QStringLiteral("…")), qPrintable(words));
}

void TestPrintDialogs::previewStrip() {
    SpreadGrid sp;
    FillList(sp, 5);
    Prepare(&sp);
    FrmSPPrint_Preview pv;
    pv.Activate();
    QCOMPARE(pv.PrintedPageCount(), 1);
    QCOMPARE(pv.PageLabelText(), QStringLiteral("Page 1 of 1"));
    // With a single page there is nowhere to go, so both directions are off while Print stays on.
    QVERIFY(!pv.ButtonEnabled(FrmSPPrint_Preview::kNext));
    QVERIFY(!pv.ButtonEnabled(FrmSPPrint_Preview::kPrevious));
    QVERIFY(pv.ButtonEnabled(FrmSPPrint_Preview::kPrint));
    QCOMPARE(pv.ButtonToolTip(FrmSPPrint_Preview::kPrint), QStringLiteral("Print"));
    QCOMPARE(pv.ButtonToolTip(FrmSPPrint_Preview::kNext), QString());
    QCOMPARE(pv.ButtonToolTip(FrmSPPrint_Preview::kPageLabel), QStringLiteral("Page 1 of 1"));
    QCOMPARE(pv.windowTitle(), QStringLiteral("스프레드 인쇄 미리보기"));
    QCOMPARE(pv.Preview()->ViewType(), int(PrintPreviewView::kPageHeight));
    // Zoom toggles between the view and 100 percent.
    pv.ClickButton(FrmSPPrint_Preview::kZoom);
    // The first click leaves the page-height view for 100 percent; the second returns to the view
    // that was there before.
    QCOMPARE(pv.Preview()->ViewType(), int(PrintPreviewView::kPercentage));
    QCOMPARE(pv.Preview()->ViewPercentage(), 100);
    pv.ClickButton(FrmSPPrint_Preview::kZoom);
    QCOMPARE(pv.Preview()->ViewType(), int(PrintPreviewView::kPageHeight));
}

void TestPrintDialogs::previewNextOverSixPages() {
    SpreadGrid sp;
    FillList(sp, 100);
    Prepare(&sp);
    // The first break row is the row that opens page 2, so one less is the number of rows on a
    // page. The 100 rows are there just to produce a break to measure.
    const int perPage = GridPrinter(&sp).PageBreakRows().at(0) - 1;
    // Six full pages and three rows more, which stays clear of the exact page boundary.
    FillList(sp, perPage * 6 + 3);  // seven pages
    FrmSPPrint_Preview pv;
    pv.resize(1000, 700);
    pv.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pv));
    const int pages = pv.PrintedPageCount();
    QCOMPARE(pages, 7);
    // Showing the window darkens the grid lines as well, without SpreadPreview being involved.
    QCOMPARE(PrintSettings(&sp).gridColour, RGB(70, 70, 70));
    // One page per screen: Next walks to the end.
    pv.ClickButton(FrmSPPrint_Preview::kNext);
    QCOMPARE(pv.PageLabelText(), QStringLiteral("Page 2 of 7"));
    QVERIFY(pv.ButtonEnabled(FrmSPPrint_Preview::kPrevious));
    pv.ClickButton(FrmSPPrint_Preview::kPrevious);
    QCOMPARE(pv.Preview()->PageCurrent(), 1);
    QVERIFY(!pv.ButtonEnabled(FrmSPPrint_Preview::kPrevious));
    // Six pages per screen.
    ApplyPreviewZoom(13);
    // Zoom type 13 is three pages across and two down.
    QCOMPARE(pv.Preview()->PagesPerScreen(), 6);
    // Next moves by a whole screen: from page 1, past the six shown, to page 7.
    pv.ClickButton(FrmSPPrint_Preview::kNext);
    QCOMPARE(pv.Preview()->PageCurrent(), 7);
    QVERIFY(!pv.ButtonEnabled(FrmSPPrint_Preview::kNext));
    QCOMPARE(pv.PageLabelText(), QStringLiteral("Page 7 of 7"));
    // Pages are painted once: repainting replays the pictures.
    QTest::qWait(50);
    // The number is taken after the waiting paint events have run, so that later repaints can be
    // compared with it. It cannot exceed one painting for each of the seven pages.
    const int painted = pv.Preview()->RenderCount();
    QVERIFY(painted >= 1 && painted <= 7);
    pv.Preview()->viewport()->repaint();
    pv.Preview()->widget()->repaint();
    QCOMPARE(pv.Preview()->RenderCount(), painted);
    pv.close();
    // Closing the window by itself gives the grid its colour back. The check after it shows that
    // the grid kept its three columns.
    QCOMPARE(PrintSettings(&sp).gridColour, RGB(192, 192, 192));
    QCOMPARE(sp.MaxCols(), 3);
}

// "Next" stays enabled while a further screen holds pages not yet shown, and goes off on the
// screen that shows the last page: two pages per screen, the current page after each "Next".
void TestPrintDialogs::previewNextCutOff_data() {
    QTest::addColumn<int>("pages");
    QTest::addColumn<QList<int>>("currents");  // after each Next
    // Runs alongside the list of pages: entry i of both belongs to the same click.
    QTest::addColumn<QList<bool>>("nextOn");   // "Next" enabled afterwards
    // Page 3 of 5 shows 3 and 4: page 5 is still to come.
    QTest::newRow("five pages") << 5 << QList<int>{3, 5} << QList<bool>{true, false};
    // Page 5 of 6 shows 5 and 6: nothing further although 5 is not the last page.
    QTest::newRow("six pages") << 6 << QList<int>{3, 5} << QList<bool>{true, false};
}

void TestPrintDialogs::previewNextCutOff() {
    QFETCH(int, pages);
    QFETCH(QList<int>, currents);
    QFETCH(QList<bool>, nextOn);
    SpreadGrid sp;
    FillList(sp, 100);
    Prepare(&sp);
    const int perPage = GridPrinter(&sp).PageBreakRows().at(0) - 1;
    // All pages but the last are full and the last has three rows, which gives exactly the page
    // count asked for.
    FillList(sp, perPage * (pages - 1) + 3);
    FrmSPPrint_Preview pv;
    pv.resize(1000, 700);
    pv.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pv));
    QCOMPARE(pv.PrintedPageCount(), pages);
    ApplyPreviewZoom(10);
    QCOMPARE(pv.Preview()->PagesPerScreen(), 2);
    QVERIFY(pv.ButtonEnabled(FrmSPPrint_Preview::kNext));
    for (int i = 0; i < currents.size(); ++i) {
        pv.ClickButton(FrmSPPrint_Preview::kNext);
        // Two pages a screen means steps of two: 1, 3, 5.
        QCOMPARE(pv.Preview()->PageCurrent(), currents[i]);
        QCOMPARE(pv.ButtonEnabled(FrmSPPrint_Preview::kNext), nextOn[i]);
    }
    pv.close();
}

void TestPrintDialogs::zoomTypes_data() {
    QTest::addColumn<int>("zoom");
    // The numbers are the view types of PrintPreviewView, where 2 is percentage, 4 page height and
    // 5 several pages. They are written out so that a change of these values is noticed.
    QTest::addColumn<int>("view");
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("across");
    QTest::addColumn<int>("down");
    QTest::newRow("200%") << 0 << 2 << 200 << 1 << 1;
    QTest::newRow("10%") << 6 << 2 << 10 << 1 << 1;
    QTest::newRow("page width") << 7 << 3 << 100 << 1 << 1;
    QTest::newRow("page height") << 8 << 4 << 100 << 1 << 1;
    QTest::newRow("whole page") << 9 << 0 << 100 << 1 << 1;
    QTest::newRow("two pages") << 10 << 5 << 100 << 2 << 1;
    QTest::newRow("three pages") << 11 << 5 << 100 << 3 << 1;
    QTest::newRow("four pages") << 12 << 5 << 100 << 2 << 2;
    QTest::newRow("six pages") << 13 << 5 << 100 << 3 << 2;
    // One past the last entry of the list. The view stays at 4, the page height the preview was
    // opened with.
    QTest::newRow("unknown: unchanged") << 14 << 4 << 100 << 1 << 1;
}

void TestPrintDialogs::zoomTypes() {
    QFETCH(int, zoom);
    QFETCH(int, view);
    QFETCH(int, percent);
    QFETCH(int, across);
    QFETCH(int, down);
    SpreadGrid sp;
    FillList(sp, 5);
    Prepare(&sp);
    FrmSPPrint_Preview pv;
    // Takes no window, so it acts on the preview that is open. One must exist before this call.
    ApplyPreviewZoom(zoom);
    QCOMPARE(pv.Preview()->ViewType(), view);
    // The percentage is compared just in the percentage view; in the other rows the 100 is a
    // filler.
    if (view == PrintPreviewView::kPercentage) QCOMPARE(pv.Preview()->ViewPercentage(), percent);
    // Several pages multiply, as in 3 across by 2 down = 6. The other views count as one page a
    // screen.
    QCOMPARE(pv.Preview()->PagesPerScreen(), view == PrintPreviewView::kMultiplePages ? across * down : 1);
    if (view == PrintPreviewView::kMultiplePages) {
        QCOMPARE(pv.Preview()->PagesAcross(), across);
        QCOMPARE(pv.Preview()->PagesDown(), down);
    }
}

// The zoom button switches a screen of several pages to one page and back: "Next" and
// "Previous" follow the pages the screen now shows.
void TestPrintDialogs::zoomButtonChecksNext_data() {
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("zoomType");
    QTest::newRow("two pages a screen, two pages") << 2 << 10;
    QTest::newRow("six pages a screen, five pages") << 5 << 13;
}

void TestPrintDialogs::zoomButtonChecksNext() {
    QFETCH(int, pages);
    QFETCH(int, zoomType);
    SpreadGrid sp;
    FillList(sp, 100);
    Prepare(&sp);
    const int perPage = GridPrinter(&sp).PageBreakRows().at(0) - 1;
    FillList(sp, perPage * (pages - 1) + 3);
    // Stored first and then prepared again, because Prepare reads the zoom type from the settings
    // and the preview opens with it. The earlier Prepare was needed to measure the rows.
    SavePrintSetting(kKeyZoomType, QString::number(zoomType));
    Prepare(&sp);
    FrmSPPrint_Preview pv;
    pv.resize(1000, 700);
    pv.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pv));
    QCOMPARE(pv.PrintedPageCount(), pages);
    // The whole print fits on one screen, which is why Next starts out disabled.
    QVERIFY(pv.Preview()->PagesPerScreen() >= pages);
    QVERIFY(!pv.ButtonEnabled(FrmSPPrint_Preview::kNext));
    // One page a screen: the next page can be reached.
    pv.ClickButton(FrmSPPrint_Preview::kZoom);
    QCOMPARE(pv.Preview()->PagesPerScreen(), 1);
    // The buttons must be checked again when the view changes, not only when the page does, or
    // Next would stay off here with pages still to come.
    QVERIFY(pv.ButtonEnabled(FrmSPPrint_Preview::kNext));
    QVERIFY(!pv.ButtonEnabled(FrmSPPrint_Preview::kPrevious));
    pv.ClickButton(FrmSPPrint_Preview::kNext);
    QCOMPARE(pv.PageLabelText(), QStringLiteral("Page 2 of %1").arg(pages));
    QVERIFY(pv.ButtonEnabled(FrmSPPrint_Preview::kPrevious));
    // Back to the screen of several pages, from page 2: nothing further on.
    pv.ClickButton(FrmSPPrint_Preview::kZoom);
    QVERIFY(pv.Preview()->PagesPerScreen() >= pages);
    QVERIFY(!pv.ButtonEnabled(FrmSPPrint_Preview::kNext));
    // The current page is still 2 after the switch, so the way back to page 1 stays open.
    QVERIFY(pv.ButtonEnabled(FrmSPPrint_Preview::kPrevious));
    pv.close();
}

void TestPrintDialogs::previewFollowsSetup() {
    // Larger margins from the page set-up: the preview's page count follows when it is active again.
    SpreadGrid sp;
    FillList(sp, 100);
    Prepare(&sp);
    FrmSPPrint_Preview pv;
    pv.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pv));
    const int before = pv.PrintedPageCount();
    QTimer::singleShot(0, [] {
        auto* dlg = ModalOf<FrmSPPrint_PageSetup>();
        QVERIFY(dlg);
        // The top margin goes from 0.50 to 4.00 inches and takes 3.5 inches of rows from each
        // page, so the same 100 rows need more pages.
        dlg->txtMargin[2]->setText(QStringLiteral("4.00"));
        dlg->cboZoom->setCurrentIndex(10);
        dlg->cmdOK->click();
    });
    // Comes back when the set-up window is closed. The preview has then already laid the print out
    // again, so the new page count can be read at once.
    pv.ClickButton(FrmSPPrint_Preview::kSetup);
    QVERIFY(pv.PrintedPageCount() > before);
    QCOMPARE(pv.PageLabelText(), QStringLiteral("Page 1 of %1").arg(pv.PrintedPageCount()));
    // The zoom chosen in the set-up reaches the open preview too, not just the stored settings.
    QCOMPARE(pv.Preview()->PagesPerScreen(), 2);
    QCOMPARE(GetPrintSetting(kKeyZoomType, QString()), QStringLiteral("10"));
    pv.close();
}

void TestPrintDialogs::previewPagesGrowFromOne() {
    // A one-page print whose top margin grows in the page set-up: "Next" comes back and walks to
    // the last page; the way back works too.
    SpreadGrid sp;
    FillList(sp, 5);
    Prepare(&sp);
    FrmSPPrint_Preview pv;
    pv.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pv));
    QCOMPARE(pv.PrintedPageCount(), 1);
    QVERIFY(!pv.ButtonEnabled(FrmSPPrint_Preview::kNext));
    // The bottom margin set through the page set-up window, as the user does.
    const auto setBottomMargin = [&pv](const QString& margin) {
        // The margin is captured by value, because the callback runs later, inside the set-up
        // window's event loop.
        QTimer::singleShot(0, [margin] {
            auto* dlg = ModalOf<FrmSPPrint_PageSetup>();
            QVERIFY(dlg);
            dlg->txtMargin[2]->setText(margin);
            dlg->cmdOK->click();
        });
        pv.ClickButton(FrmSPPrint_Preview::kSetup);
    };
    // 11.69 - 9.50 - 0.50 leaves 1.69 inches, just above the 1.59 this list needs, so OK accepts
    // it and the five rows spread over several pages.
    setBottomMargin(QStringLiteral("9.50"));
    const int pages = pv.PrintedPageCount();
    QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
    QVERIFY(pv.ButtonEnabled(FrmSPPrint_Preview::kNext));
    QVERIFY(!pv.ButtonEnabled(FrmSPPrint_Preview::kPrevious));
    // Starts at 2, so it clicks once less than there are pages and ends on the last one.
    for (int i = 2; i <= pages; ++i) pv.ClickButton(FrmSPPrint_Preview::kNext);
    QCOMPARE(pv.PageLabelText(), QStringLiteral("Page %1 of %1").arg(pages));
    QVERIFY(!pv.ButtonEnabled(FrmSPPrint_Preview::kNext));
    QVERIFY(pv.ButtonEnabled(FrmSPPrint_Preview::kPrevious));
    // Two pages a screen on the last page: nothing further on.
    ApplyPreviewZoom(10);
    QVERIFY(!pv.ButtonEnabled(FrmSPPrint_Preview::kNext));
    // Back to the stored margin: one page again, both buttons off.
    setBottomMargin(QStringLiteral("0.50"));
    // The preview stood on the last of several pages. When the print shrinks, the current page
    // must come back into the range, here to page 1.
    QCOMPARE(pv.PrintedPageCount(), 1);
    QCOMPARE(pv.PageLabelText(), QStringLiteral("Page 1 of 1"));
    QVERIFY(!pv.ButtonEnabled(FrmSPPrint_Preview::kNext));
    QVERIFY(!pv.ButtonEnabled(FrmSPPrint_Preview::kPrevious));
    pv.close();
}

void TestPrintDialogs::printToPdfThroughTheDialog() {
    // The desktop's own printer dialog: its PDF choice and file name reach the print job, whether
    // or not a printer is installed (the per-computer printer on does not change that); the file
    // is read back. Nothing is stored as a printer.
    SetPrintService(nullptr);
    // The switch is on to show that a PDF choice is not taken for this computer's printer and
    // stored.
    platform::SaveSetting(platform::gsAppTitle, QStringLiteral("Config"), kKeyPcPrinterOn, QStringLiteral("1"));
    QTemporaryDir dir;
    // The name has a blank and Korean letters in it, which must reach the file system unchanged.
    const QString pdf = dir.filePath(QStringLiteral("목록 인쇄.pdf"));
    SpreadGrid sp;
    FillList(sp, 5);
    Prepare(&sp);
    auto* pv = new FrmSPPrint_Preview;
    QPointer<FrmSPPrint_Preview> guard(pv);
    pv->show();
    FrmSPPrint_PrintDlg dlg;
    // A check that fails inside the callback leaves just the callback. This flag lets the test
    // itself notice that the dialog was not answered to the end.
    bool answered = false;
    QTimer::singleShot(0, [&] {
        auto* pd = ModalOf<QPrintDialog>();
        QVERIFY(pd);
        // These are the object names inside Qt's own print dialog, so the lookup depends on that
        // dialog and is checked before use.
        auto* printers = pd->findChild<QComboBox*>(QStringLiteral("printers"));
        auto* file = pd->findChild<QLineEdit*>(QStringLiteral("filename"));
        QVERIFY(printers && file);
        // The PDF file is offered, as the last entry; without printers the dialog starts on it,
        // with a file named after the print.
        QVERIFY(printers->count() >= 1);
        // Depends on the machine the test runs on, so the starting entry is checked only where no
        // printer is installed.
        if (QPrinterInfo::availablePrinterNames().isEmpty()) {
            QCOMPARE(printers->currentIndex(), printers->count() - 1);
            QVERIFY2(file->text().endsWith(QStringLiteral("/목록.pdf")), qPrintable(file->text()));
        }
        // Choosing the PDF entry is what enables the file name field, so it comes before the name
        // is set.
        printers->setCurrentIndex(printers->count() - 1);
        QVERIFY(file->isEnabled());
        file->setText(pdf);
        answered = true;
        pd->accept();
    });
    dlg.cmdPrinter->click();
    QVERIFY(answered);
    // The file goes into a variable of its own, apart from the printer name.
    QCOMPARE(gsPrintPdfFile, pdf);
    QCOMPARE(platform::GetSetting(PrintSetupApp(), QStringLiteral("Config"), kKeyPcPrinter), QString());
    dlg.txtCopies->setText(QStringLiteral("2"));
    dlg.cmdPrint_Click();
    QVERIFY(testing::Env().messages->boxes.isEmpty());
    QVERIFY(guard && guard->m_bPrintedOK);
    QVERIFY(QFile::exists(pdf));
    // Two copies were asked for, yet the file holds the one-page print once.
    QCOMPARE(printkit::PdfPages(pdf), 1);
    const QString words = printkit::PdfWords(pdf);
    QVERIFY2(words.contains(QStringLiteral("목록")), qPrintable(words));
    // Row 5 read straight across without blanks: "C0005", "상품5" and the quantity 5.
    QVERIFY2(words.contains(QStringLiteral("C0005상품55")), qPrintable(words));
    delete pv;
    // The next print starts on a printer again.
    auto p = std::make_unique<printkit::RecordingPrinting>();
    printing_ = p.get();
    SetPrintService(std::move(p));
    // A new print forgets the PDF file of the one before. Without that, this job would be written
    // over the file instead of going to printer A.
    cFpPreview().SpreadPreview(&sp, QStringLiteral("FrmList"), QStringLiteral("목록"), QString(), QString(), 1, 0.25,
                               0.25, 0.5, 0.5, true, 1, QString(), true);
    QVERIFY(gsPrintPdfFile.isEmpty());
    QCOMPARE(printing_->jobs.size(), 1);
    QVERIFY(printing_->jobs[0].job.pdfFile.isEmpty());
    QCOMPARE(printing_->jobs[0].job.printer, QStringLiteral("A"));
}

// The class with Q_OBJECT is declared in a .cpp file, so its generated moc code has to be included
// here, after the class.
ORDAVO_TEST_MAIN(TestPrintDialogs)
#include "tst_printdialogs.moc"
