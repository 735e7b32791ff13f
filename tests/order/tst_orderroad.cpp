// The whole order window as a new user tries it, offscreen against the test server: sign in,
// write an order of three lines (a typed product and a two-product pick), change a quantity,
// submit it, find it in the order list and the detail view, print it to PDF, copy it and delete
// the copy. The real product, report and print windows take part; only the screen, the clock,
// the message boxes and the printer are stand-ins.
#include <QInputMethodEvent>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "../grid/PrintTestKit.h"
#include "controls/YQTerm.h"
#include "grid/FrmSPPrint_Preview.h"
#include "grid/FrmSPPrint_PrintDlg.h"
#include "grid/SpreadGrid.h"
#include "grid/modSpread60.h"
#include "grid/modSpreadPrint.h"
#include "order/FrmMain.h"
#include "order/OrderGrids.h"
#include "order/OrderWindows.h"
#include "platform/Config.h"
#include "platform/NumberFormat.h"
#include "reports/FrmSlip_ordDetail.h"
#include "reports/ReportWindow.h"
#include "reports/ReportWindows.h"
#include "controls/FindBoxFinders.h"
#include "select/FindBoxFinders.h"
#include "select/FrmProd_sel.h"
#include "select/ProdPickList.h"
#include "shell/AppWindows.h"
#include "shell/SSPanel.h"
#include "shell/modFrmCtrl.h"
#include "support/TestSupport.h"
#include "LineEntryKit.h"
#include "OrderRunKit.h"

using namespace order;
using testing::Env;
using testing::TestServer;

namespace {

QString Cell(grid::SpreadGrid* sp, int col, int row) { return grid::GetCellText(sp, col, row); }

// The print service a report window prints through.
struct PreviewOf : reports::ReportWindow {
    static grid::cFpPreview* Of(reports::ReportWindow* w) { return (w->*(&PreviewOf::Preview))(); }
};

QString StoredLines(long ordNo) {
    return TestServer::Scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(pcode, ':', CAST(ordqnt AS DOUBLE)) ORDER BY seq) "
                                             "FROM tallyn_hanbit.ordbook_d WHERE ordno = %1").arg(ordNo));
}

}  // namespace

class TestOrderRoad : public QObject {
    Q_OBJECT
    long maxOrdNo_ = 0;

  private slots:
    void initTestCase() {
        shell::SetMainWindowFactory([] { return new FrmMain; });
        selection::RegisterFrmProdSel();
        selection::InstallFindBoxFinders();
        reports::RegisterReportWindows(&SetOrderDetailOpener, &SetLedgerOpener);
    }
    void cleanupTestCase() { controls::SetFindBoxFinders(nullptr); }
    void init() {
        REQUIRE_SERVER();
        testing::PrepareOrderWindowRun();
        maxOrdNo_ = TestServer::Scalar(QStringLiteral("SELECT MAX(ordno) FROM tallyn_hanbit.ordbook_m")).toLong();
    }
    void cleanup() {
        testing::CloseAllWindows();
        grid::SetPrintService(nullptr);
        if (!TestServer::Promised()) return;
        TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_d WHERE ordno > %1").arg(maxOrdNo_));
        TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_m WHERE ordno > %1").arg(maxOrdNo_));
    }

    // The session has one print service: the signed-in order window installs it, a report opened
    // from its menu prints through that same object, and when the order window unloads none is
    // left installed.
    void onePrintServicePerSession() {
        FrmMain* m = testing::SignInToOrderWindow(QStringLiteral("KANA"), QStringLiteral("1234"));
        QVERIFY(m);
        grid::cFpPreview* session = grid::SessionPreview();
        QVERIFY(session);
        m->mnuLedger()->trigger();
        auto* ledger = qobject_cast<reports::ReportWindow*>(shell::FindForm(QStringLiteral("FrmRPT_ledger")));
        QVERIFY(ledger);
        QCOMPARE(PreviewOf::Of(ledger), session);
        QPointer<QWidget> report(ledger);
        QVERIFY(m->close());
        QCOMPARE(grid::SessionPreview(), nullptr);  // at the unload, before the window is deleted
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!report || !report->isVisible());
    }

    void newUsersRoad() {
        auto printing = std::make_unique<printkit::RecordingPrinting>();
        printkit::RecordingPrinting* printer = printing.get();
        grid::SetPrintService(std::move(printing));

        // Sign in and start a new order.
        FrmMain* m = testing::SignInToOrderWindow(QStringLiteral("KANA"), QStringLiteral("1234"));
        QVERIFY(m);
        QVERIFY(QTest::qWaitForWindowActive(m));
        m->btnNew_Click();

        // A typed part of a name that finds one product: the order and its first line.
        testing::TypeProduct(m, QStringLiteral("무농"));
        const long ordNo = m->ShownOrdNo();
        QVERIFY(ordNo > maxOrdNo_);
        // A name that finds several: two products picked in the product window.
        bool picked = false;
        testing::WhenModalShown<selection::FrmProd_sel>([&](selection::FrmProd_sel* w) {
            testing::PickQty(w, QStringLiteral("A00001"), QStringLiteral("2"));
            testing::PickQty(w, QStringLiteral("D00002"), QStringLiteral("3"));
            QTest::mouseClick(w->btnSel, Qt::LeftButton);
            picked = true;
        });
        testing::TypeProduct(m, QStringLiteral("가나"));
        QVERIFY(picked);
        QCOMPARE(StoredLines(ordNo), QStringLiteral("A00003:1,D00002:3,A00001:2"));

        // A changed quantity is saved at once and the totals follow.
        testing::TypeQty(m, 1, QStringLiteral("2"));
        QCOMPARE(StoredLines(ordNo), QStringLiteral("A00003:2,D00002:3,A00001:2"));
        // 2 x 32,000 tax-free, 3 x 1,300 and 2 x 1,250 with VAT.
        QCOMPARE(m->pnlTot(0)->Caption().trimmed(), QStringLiteral("71,040"));
        QVERIFY2(Env().messages->boxes.isEmpty(), qPrintable(Env().messages->boxes.value(0).text));

        // Submitted: stored as 신청.
        m->optState(1)->click();
        QCOMPARE(TestServer::Scalar(QStringLiteral("SELECT ordstate FROM tallyn_hanbit.ordbook_m WHERE ordno = %1").arg(ordNo)),
                 QStringLiteral("1"));

        // The order list shows it; the detail view lists its three lines.
        m->btnQuery()->click();
        grid::SpreadGrid* l = m->spMaster();
        int listRow = 0;
        for (int r = 1; r <= l->MaxRows(); ++r)
            if (Cell(l, 2, r) == QString::number(ordNo)) listRow = r;
        QVERIFY(listRow > 0);
        QCOMPARE(Cell(l, 3, listRow), QStringLiteral("신청"));
        l->SetActiveCell(1, listRow);
        m->btnShowDetail_Click();
        auto* detail = qobject_cast<reports::FrmSlip_ordDetail*>(shell::FindForm(QStringLiteral("FrmSlip_ordDetail")));
        QVERIFY(detail);
        grid::SpreadGrid* lines = detail->List();
        QStringList rows;
        for (int r = 1; r <= lines->MaxRows(); ++r) {
            QStringList cells;
            for (int c = 1; c <= lines->MaxCols(); ++c) cells << Cell(lines, c, r);
            rows << cells.join(QLatin1Char('|'));
        }
        QCOMPARE(rows.filter(QStringLiteral("|%1|신청|").arg(ordNo)).size(), 3);
        QCOMPARE(rows.filter(QStringLiteral("가나다 볼펜")).size(), 2);
        QCOMPARE(rows.filter(QStringLiteral("무농약 쌀")).size(), 1);
        m->activateWindow();

        // Printed through the preview and the print dialog into a PDF.
        printkit::PrintFromPreview();
        m->btnPrint_Click();
        QCOMPARE(printer->jobs.size(), 1);
        const QString words = printkit::PdfWords(printer->jobs[0].pdf, 1);
        QVERIFY2(words.contains(QStringLiteral("주문서(발주)")) && words.contains(QStringLiteral("무농약쌀")), qPrintable(words));

        // Copied as a new order of today (it is shown), then the copy deleted with its lines.
        Env().messages->answers = {platform::vbYes, platform::vbOK};
        m->btnOrdCopy_Click();
        const long copy = m->ShownOrdNo();
        QVERIFY(copy > ordNo);
        QCOMPARE(StoredLines(copy), StoredLines(ordNo));
        Env().messages->answers = {platform::vbYes};
        m->btnRecDel_Click();
        QCOMPARE(TestServer::Scalar(QStringLiteral("SELECT COUNT(*) FROM tallyn_hanbit.ordbook_m WHERE ordno = %1").arg(copy)),
                 QStringLiteral("0"));
        QCOMPARE(StoredLines(copy), QString());
        QCOMPARE(StoredLines(ordNo), QStringLiteral("A00003:2,D00002:3,A00001:2"));
    }
};

ORDAVO_TEST_MAIN(TestOrderRoad)
#include "tst_orderroad.moc"
