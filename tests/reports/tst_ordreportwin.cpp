// The orders-by-date and remaining-orders windows: opening from the order window's menu, the
// captions of the order types, the filters that empty the list or query, the remembered delivery
// columns, confirmation marks (one, a block, all, and one the server refuses), purchase-price
// edits, and the remaining-orders printout with its balance footer read back from the PDF.
#include <QCheckBox>
#include <QDate>
#include <QProcess>
#include <QComboBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTimer>

#include "controls/YQCombo.h"
#include "controls/YQTerm.h"
#include "controls/ucFindBox.h"
#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
#include "grid/FrmSPPrint_Preview.h"
#include "grid/FrmSPPrint_PrintDlg.h"
#include "grid/SheetModel.h"
#include "grid/SpreadDelegate.h"
#include "grid/SpreadGrid.h"
#include "grid/modSpread60.h"
#include "grid/modSpreadPrint.h"
#include "order/OrderWindows.h"
#include "grid/modFormIni.h"
#include "platform/IniFile.h"
#include "platform/Settings.h"
#include "reports/FrmRPT_ord_date.h"
#include "reports/FrmRPT_ord_prod.h"
#include "reports/OrdRemainPrint.h"
#include "reports/OrdReportWindows.h"
#include "shell/WindowCheck.h"
#include "shell/modFrmCtrl.h"
#include "support/TestSupport.h"
#include "grid/PrintTestKit.h"
#include "reports/OrdReportFixture.h"

using namespace reports;
using testing::Env;
using testing::ExportedCells;
using testing::TestServer;

namespace {

template <class W>
W* Opened(const QString& name) {
    return qobject_cast<W*>(shell::FindForm(name));
}

void Click(QWidget* w, const char* button) {
    auto* b = w->findChild<QPushButton*>(QString::fromLatin1(button));
    QVERIFY(b);
    b->click();
}

QString Cell(grid::SpreadGrid* sp, int col, int row) { return grid::GetCellText(sp, col, row); }

QString Confirmed(const QString& pcode, const QString& date) {
    return TestServer::Scalar(
        QStringLiteral("SELECT GROUP_CONCAT(d.confirm ORDER BY d.ordno, d.seq) FROM qreport.ordbook_d AS d "
                       "JOIN qreport.ordbook_m AS m ON m.ordno = d.ordno WHERE m.part = 1 AND d.deltype <> 2 "
                       "AND (d.seq = d.parentseq OR d.parentseq = 0) AND d.pcode = '%1' AND m.orddate = '%2'")
            .arg(pcode, date));
}

void CloseReports() {
    QList<QPointer<ReportWindow>> open;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* r = qobject_cast<ReportWindow*>(w)) open << r;
    for (const QPointer<ReportWindow>& r : open) delete r.data();
}

// The rows of the December list: 1 RP01 12-01, 2 RP01 12-05, 3 subtotal, 4 RP02 12-05, 5 total.
void RestoreMarks() {
    TestServer::Exec("UPDATE qreport.ordbook_d SET confirm = 0");
    TestServer::Exec("UPDATE qreport.ordbook_d SET confirm = 1 WHERE (ordno, seq) IN ((101, 1), (103, 2), (103, 3), (104, 1))");
}

}  // namespace

class TestOrdReportWin : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        RegisterOrdReportWindows(&order::SetOrdersByDateOpener, &order::SetRemainingOrdersOpener);
        if (TestServer::Promised()) QVERIFY(reportfixture::Create());
    }
    void cleanupTestCase() {
        CloseReports();
        if (TestServer::Promised()) reportfixture::Drop();
    }
    void init() {
        testing::ResetEnvironment();
        platform::gsAppTitle = QStringLiteral("주문");
        db::gbStaffLoginAllowed = false;
        db::gbStaffLogin = false;
        db::gbBuyPriceHide = false;
        db::giOnBoxMode = 0;
        db::giLedgerOneRowSubTot = 0;
        db::gsOfficeName = QStringLiteral("본사");
        db::gsUserOfficeName = QStringLiteral("본사 영업");
    }
    void cleanup() {
        CloseReports();
        db::DBClose();
    }

    void printHeader_data() {
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("classCode");
        QTest::addColumn<QString>("classText");
        QTest::addColumn<QString>("header");
        QTest::newRow("period and office") << "" << "" << "" << "( 주문기간: 2026-12-01 ~ 2026-12-14, 거래처: 본사 )";
        QTest::newRow("product") << "O'Neil 노트" << "" << ""
                                 << "( 주문기간: 2026-12-01 ~ 2026-12-14, 거래처: 본사, 상품: O'Neil 노트 )";
        QTest::newRow("class after the parenthesis")
            << "" << "10100002" << "        0002 노트류"
            << "( 주문기간: 2026-12-01 ~ 2026-12-14, 거래처: 본사 ), 분류 : 0002 노트류";
    }
    void printHeader() {
        QFETCH(QString, product);
        QFETCH(QString, classCode);
        QFETCH(QString, classText);
        QFETCH(QString, header);
        QCOMPARE(OrdReportHeader(QStringLiteral("주문기간"), QStringLiteral("2026-12-01"), QStringLiteral("2026-12-14"),
                                 QStringLiteral("본사"), product, classCode, classText),
                 header);
    }

    void balanceFooter() {
        DayBalance b;
        b.current = 1000000;
        b.bought = 200000;
        b.paid = 50000;
        QCOMPARE(DayBalanceFooter(b),
                 QStringLiteral("전일금액 : 850,000, 당일매출 : 200,000, 입금 : 50,000, 금일금액 : 1,000,000"));
        QCOMPARE(DayBalanceFooter(DayBalance{}), QStringLiteral("전일금액 : 0, 당일매출 : 0, 입금 : 0, 금일금액 : 0"));
    }

    // The menu opens an empty list for this month, delivery columns hidden on first use; a second
    // opening replaces the first window.
    void openFromMenu() {
        REQUIRE_SERVER();
        QVERIFY(reportfixture::Connect());
        order::ReportPreset p;
        p.busiMode = 1;
        QVERIFY(order::OpenOrdersByDate(p));
        auto* w = Opened<FrmRPT_ord_date>(QStringLiteral("FrmRPT_ord_date"));
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("일자별 주문현황(수주)"));
        QCOMPARE(w->List()->MaxRows(), 0);
        QCOMPARE(w->hmDate->Text1(), QStringLiteral("2026-12-01"));
        QCOMPARE(w->hmDate->Text2(), QStringLiteral("2026-12-14"));
        QVERIFY(w->chkHideBeSong->isChecked());
        w->List()->setCol(odc::RecvName);
        QVERIFY(w->List()->ColHidden());
        QPointer<FrmRPT_ord_date> first(w);
        QVERIFY(order::OpenOrdersByDate(p));
        QVERIFY(!first);

        QVERIFY(order::OpenRemainingOrders(p));
        auto* r = Opened<FrmRPT_ord_prod>(QStringLiteral("FrmRPT_ord_prod"));
        QVERIFY(r);
        QCOMPARE(r->windowTitle(), QStringLiteral("상품별 주문잔량(수주)"));
        QCOMPARE(r->List()->MaxRows(), 0);
        QVERIFY(Env().messages->boxes.isEmpty());
    }

    void captions_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("byDate");
        QTest::addColumn<QString>("remaining");
        QTest::newRow("purchase") << 0 << "일자별 주문현황(발주)" << "상품별 주문잔량(발주)";
        QTest::newRow("sales") << 1 << "일자별 주문현황(수주)" << "상품별 주문잔량(수주)";
        QTest::newRow("other") << 2 << "일자별 주문현황" << "상품별 주문잔량";
    }
    void captions() {
        REQUIRE_SERVER();
        QFETCH(int, mode);
        QFETCH(QString, byDate);
        QFETCH(QString, remaining);
        QVERIFY(reportfixture::Connect());
        FrmRPT_ord_date d;
        d.InitForm(mode);
        QCOMPARE(d.windowTitle(), byDate);
        FrmRPT_ord_prod r;
        r.InitForm(mode);
        QCOMPARE(r.windowTitle(), remaining);
    }

    // A preset product and period query at once.
    void presetQueries() {
        REQUIRE_SERVER();
        QVERIFY(reportfixture::Connect());
        FrmRPT_ord_date d;
        d.InitForm(1, true, QString(), QString(), QStringLiteral("RP02"), QStringLiteral("O'Neil 노트"),
                   QStringLiteral("2026-12-01"), QStringLiteral("2026-12-31"));
        QCOMPARE(d.fbProd->code(), QStringLiteral("RP02"));
        QCOMPARE(d.List()->MaxRows(), 5);  // three lines, the subtotal of order 103, the total
        FrmRPT_ord_prod r;
        r.InitForm(1, true, QString(), QString(), QString(), QString(), QStringLiteral("2026-12-01"),
                   QStringLiteral("2026-12-31"));
        QCOMPARE(r.List()->MaxRows(), 5);
    }

    // Another date type or class empties the list without a query; another shipping-clerk filter
    // queries at once.
    void filterEvents() {
        REQUIRE_SERVER();
        QVERIFY(reportfixture::Connect());
        FrmRPT_ord_date w;
        w.InitForm(1);
        w.show();
        w.hmDate->setText2(QStringLiteral("2026-12-31"));
        Click(&w, "btnQuery");
        QCOMPARE(w.List()->MaxRows(), 11);
        w.cboDateType->setCurrentIndex(1);
        QCOMPARE(w.List()->MaxRows(), 0);
        Click(&w, "btnQuery");
        QCOMPARE(w.List()->MaxRows(), 12);  // order 106 of November is delivered in December
        w.cmbPCls->setListIndex(1);
        QCOMPARE(w.List()->MaxRows(), 0);
        w.cmbPCls->setListIndex(0);
        w.cmbShippingClerk->setCurrentIndex(1);
        QCOMPARE(w.List()->MaxRows(), 5);  // 106 and 101 of the first shipping clerk, one subtotal, total
        QVERIFY(Env().messages->floats.isEmpty());
        w.hmDate->setText1(QStringLiteral("2025-01-01"));
        w.hmDate->setText2(QStringLiteral("2025-01-31"));
        Click(&w, "btnQuery");
        QCOMPARE(w.List()->MaxRows(), 0);
        QCOMPARE(Env().messages->floats, QStringList{QStringLiteral("검색된 결과가 없습니다.")});
    }

    // After a query the list shows its first rows, with the first row active, not the total row
    // at its end: here a list of 42 rows, longer than the window's view at its default size.
    void queryShowsTop() {
        REQUIRE_SERVER();
        QVERIFY(reportfixture::Connect());
        QStringList lines;
        for (int seq = 1; seq <= 30; ++seq)
            lines << QStringLiteral("(190, %1, %1, 'RP01', '가나 볼펜', '0.5mm', %1, 1000, '', 0, 0, 0)").arg(seq);
        const auto drop = qScopeGuard([] {
            TestServer::Exec(QStringLiteral("DELETE FROM qreport.ordbook_d WHERE ordno = 190"));
            TestServer::Exec(QStringLiteral("DELETE FROM qreport.ordbook_m WHERE ordno = 190"));
        });
        QVERIFY(TestServer::Exec(QStringLiteral(
            "INSERT INTO qreport.ordbook_m (ordno, part, route, orddate, deldate, ordtime, ocode, ccode, ucode, bigo, "
            "shop_receiver_uname, regucode) VALUES (190, 1, 1, '2026-12-20', '2026-12-21', '2612200900', 1, 'QC2', "
            "'U1', '', '', '')")));
        QVERIFY(TestServer::Exec(QStringLiteral("INSERT INTO qreport.ordbook_d (ordno, seq, parentseq, pcode, pname, "
                                                "pnorm, ordqnt, price, bigo, delqnt, deltype, confirm) VALUES ") +
                                 lines.join(QStringLiteral(", "))));
        FrmRPT_ord_date w;
        w.InitForm(1);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.hmDate->setText2(QStringLiteral("2026-12-31"));
        Click(&w, "btnQuery");
        QApplication::processEvents();
        grid::SpreadGrid* l = w.List();
        QCOMPARE(l->MaxRows(), 42);  // 11 as before, 30 lines and their subtotal
        QVERIFY(l->verticalScrollBar()->maximum() > 0);
        QCOMPARE(l->verticalScrollBar()->value(), 0);
        QCOMPARE(l->TopRow(), 1);
        QCOMPARE(l->ActiveRow(), 1);
        QCOMPARE(Cell(l, odc::OrdDate, l->MaxRows()), QStringLiteral("[합 계]"));
    }

    // Unticking the box shows the delivery columns and is remembered; the load writes nothing.
    void deliveryColumns() {
        REQUIRE_SERVER();
        QVERIFY(reportfixture::Connect());
        const QString section = QStringLiteral("Config_Form"), key = QStringLiteral("주문검색_배송정보숨김");
        {
            FrmRPT_ord_date w;
            QCOMPARE(platform::GetSetting(platform::gsAppTitle, section, key, QStringLiteral("none")),
                     QStringLiteral("none"));
            w.show();
            w.chkHideBeSong->setChecked(false);
            for (int c = odc::RecvName; c <= odc::Invoice; ++c) {
                w.List()->setCol(c);
                QVERIFY(!w.List()->ColHidden());
            }
            QCOMPARE(platform::GetSetting(platform::gsAppTitle, section, key), QStringLiteral("0"));
        }
        FrmRPT_ord_date again;
        QVERIFY(!again.chkHideBeSong->isChecked());
        again.List()->setCol(odc::RecvAddr);
        QVERIFY(!again.List()->ColHidden());
    }

    // A widened column of the list is written under the list's and the companion grid's sections.
    void columnWidths() {
        REQUIRE_SERVER();
        QVERIFY(reportfixture::Connect());
        FrmRPT_ord_prod w;
        w.show();
        w.List()->SetColWidth(orc::Name, 25);
        emit w.List()->ColWidthChange(orc::Name, orc::Name);
        const QString path = grid::FormIniPath(QStringLiteral("FrmRPT_ord_prod"));
        QCOMPARE(platform::GetIniString(path, QStringLiteral("spList_ColsWidth"), QStringLiteral("8")), QStringLiteral("25"));
        QCOMPARE(platform::GetIniString(path, QStringLiteral("spList_Charge_ColsWidth"), QStringLiteral("8")),
                 QStringLiteral("25"));
    }

    // Marks: a click writes the mark to the lines at once and colours the row, a block toggles
    // the data rows it covers, the box marks or clears all; marks written by the query are not
    // saved; a mark the server refuses goes back.
    void marks() {
        REQUIRE_SERVER();
        QVERIFY(reportfixture::Connect());
        RestoreMarks();
        FrmRPT_ord_prod w;
        w.InitForm(1);
        w.show();
        w.hmDate->setText2(QStringLiteral("2026-12-31"));
        int writes = 0;
        db::gConn[0]->SetFaultHook([&writes](const QString& sql) {
            if (sql.startsWith(QStringLiteral("UPDATE ordbook_d"))) ++writes;
            return 0u;
        });
        Click(&w, "btnQuery");
        grid::SpreadGrid* sp = w.List();
        QCOMPARE(sp->MaxRows(), 5);
        QCOMPARE(writes, 0);
        QCOMPARE(Cell(sp, orc::Confirm, 1), QStringLiteral("1"));
        QCOMPARE(Cell(sp, orc::Confirm, 4), QStringLiteral("0"));
        sp->setCol(orc::Name);
        sp->setRow(1);
        QCOMPARE(sp->BackColor(), grid::RGB(254, 254, 186));

        sp->SetText(orc::Confirm, 4, QStringLiteral("1"));
        QCOMPARE(writes, 1);
        QCOMPARE(Confirmed("RP02", "2026-12-05"), QStringLiteral("1,1"));
        sp->setCol(orc::Name);
        sp->setRow(4);
        QCOMPARE(sp->BackColor(), grid::RGB(254, 254, 186));

        // A block over the first product's rows, its subtotal and the second product.
        emit sp->BlockSelected(1, 1, 5, 4);
        QCOMPARE(writes, 4);
        QCOMPARE(Cell(sp, orc::Confirm, 1), QString());
        QCOMPARE(Confirmed("RP01", "2026-12-01"), QStringLiteral("0,0"));
        QCOMPARE(Confirmed("RP01", "2026-12-05"), QStringLiteral("0"));
        QCOMPARE(Confirmed("RP02", "2026-12-05"), QStringLiteral("0,0"));
        QCOMPARE(Cell(sp, orc::Confirm, 3), QString());
        QCOMPARE(sp->ActiveRow(), 4);

        w.chkAllSelect->click();
        QCOMPARE(w.chkAllSelect->text(), QStringLiteral("전체해제"));
        QCOMPARE(writes, 7);
        QCOMPARE(Confirmed("RP01", "2026-12-01") + "/" + Confirmed("RP02", "2026-12-05"), QStringLiteral("1,1/1,1"));
        w.chkAllSelect->click();
        QCOMPARE(w.chkAllSelect->text(), QStringLiteral("전체확인"));
        QCOMPARE(writes, 10);
        QCOMPARE(Confirmed("RP01", "2026-12-05"), QStringLiteral("0"));

        // Refused: the box of the database layer, and the mark shows what is stored.
        db::gConn[0]->SetFaultHook([&writes](const QString& sql) {
            if (!sql.startsWith(QStringLiteral("UPDATE ordbook_d"))) return 0u;
            ++writes;
            return 1205u;
        });
        sp->SetText(orc::Confirm, 2, QStringLiteral("1"));
        db::gConn[0]->SetFaultHook(nullptr);
        QCOMPARE(writes, 11);
        QCOMPARE(Env().messages->boxes.size(), 1);
        QCOMPARE(Cell(sp, orc::Confirm, 2), QStringLiteral("0"));
        sp->setCol(orc::Name);
        sp->setRow(2);
        QCOMPARE(sp->BackColor(), grid::RGB(255, 255, 255));
        QCOMPARE(Confirmed("RP01", "2026-12-05"), QStringLiteral("0"));

        // Stored marks come back with the next query.
        sp->SetText(orc::Confirm, 1, QStringLiteral("1"));
        Click(&w, "btnQuery");
        QCOMPARE(Cell(sp, orc::Confirm, 1), QStringLiteral("1"));
        QCOMPARE(Cell(sp, orc::Confirm, 2), QStringLiteral("0"));
        RestoreMarks();
    }

    // The Excel button leaves out what a right hides from the user: prices hidden by the
    // purchase-price right, and the remaining orders' purchase prices outside supplier mode. The
    // columns the user may see (hidden or not) all reach the file.
    void exportWithholds_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("supplier");
        QTest::addColumn<bool>("pricesHidden");
        QTest::addColumn<QList<int>>("withheld");
        QTest::newRow("orders by date, prices hidden")
            << "date" << false << true << QList<int>{odc::Price, odc::OrdAmount, odc::OpenAmount};
        QTest::newRow("orders by date") << "date" << false << false << QList<int>{};
        QTest::newRow("remaining orders") << "remaining" << false << false << QList<int>{orc::PrevPrice, orc::BuyPrice};
        QTest::newRow("remaining orders, prices hidden")
            << "remaining" << false << true << QList<int>{orc::Price, orc::PrevPrice, orc::Amount, orc::BuyPrice};
        QTest::newRow("remaining orders, supplier") << "remaining" << true << false << QList<int>{};
    }
    void exportWithholds() {
        REQUIRE_SERVER();
        QFETCH(QString, window);
        QFETCH(bool, supplier);
        QFETCH(bool, pricesHidden);
        QFETCH(QList<int>, withheld);
        QVERIFY(reportfixture::Connect());
        db::gbStaffLoginAllowed = supplier;
        db::gbBuyPriceHide = pricesHidden;
        std::unique_ptr<OrdReportWindow> w;
        if (window == QLatin1String("date")) w = std::make_unique<FrmRPT_ord_date>();
        else w = std::make_unique<FrmRPT_ord_prod>();
        const auto init = [&](auto* r) {
            r->InitForm(1, true, QString(), QString(), QString(), QString(), QStringLiteral("2026-12-01"),
                        QStringLiteral("2026-12-31"));
        };
        if (auto* d = qobject_cast<FrmRPT_ord_date*>(w.get())) init(d);
        else init(static_cast<FrmRPT_ord_prod*>(w.get()));
        grid::SpreadGrid* sp = w->List();
        QVERIFY(sp->MaxRows() > 0);
        Env().messages->yesToQuestions = true;
        Click(w.get(), "btnExcel");
        QCOMPARE(Env().processes->opened.size(), 1);
        int columns = 0;
        const QStringList cells = ExportedCells(Env().processes->opened.first(), &columns);
        QVERIFY(!cells.isEmpty());
        QCOMPARE(columns, sp->MaxCols() - int(withheld.size()));
        for (int c = 1; c <= sp->MaxCols(); ++c) {
            const QString heading = Cell(sp, c, 0);
            QVERIFY2(cells.contains(heading) != withheld.contains(c), qPrintable(heading));
        }
    }

    // Supplier mode: a new purchase price is stored, shown in the product's other rows and comes
    // back after a query; a price the row already holds shows as stored.
    void purchasePrice() {
        REQUIRE_SERVER();
        QVERIFY(reportfixture::Connect());
        db::gbStaffLoginAllowed = true;
        FrmRPT_ord_prod w;
        QVERIFY(w.SupplierMode());
        w.InitForm(1);
        w.show();
        w.hmDate->setText2(QStringLiteral("2026-12-31"));
        Click(&w, "btnQuery");
        grid::SpreadGrid* sp = w.List();
        QCOMPARE(Cell(sp, orc::BuyPrice, 1), QStringLiteral("800"));
        emit sp->EditMode(orc::BuyPrice, 2, 1, false);
        sp->SetText(orc::BuyPrice, 2, QStringLiteral("825"));
        emit sp->EditMode(orc::BuyPrice, 2, 0, true);
        QCOMPARE(Cell(sp, orc::BuyPrice, 1), QStringLiteral("825"));
        QCOMPARE(TestServer::Scalar("SELECT CONCAT(buyprice, '/', saleprice) FROM qreport.product_d WHERE pcode = 'RP01' "
                                    "AND ocode = 1"),
                 QStringLiteral("825.00/825.00"));
        Click(&w, "btnQuery");
        QCOMPARE(Cell(sp, orc::BuyPrice, 2), QStringLiteral("825"));

        // Someone else stored 900 meanwhile: typing 900 finds the row already holding it, and both
        // rows show 900, as stored.
        QVERIFY(TestServer::Exec("UPDATE qreport.product_d SET buyprice = 900, saleprice = 900 WHERE pcode = 'RP01' "
                                 "AND ocode = 1"));
        emit sp->EditMode(orc::BuyPrice, 1, 1, false);
        sp->SetText(orc::BuyPrice, 1, QStringLiteral("900"));
        emit sp->EditMode(orc::BuyPrice, 1, 0, true);
        QCOMPARE(Cell(sp, orc::BuyPrice, 1), QStringLiteral("900"));
        QCOMPARE(Cell(sp, orc::BuyPrice, 2), QStringLiteral("900"));
        TestServer::Exec("UPDATE qreport.product_d SET buyprice = 800, saleprice = 1000 WHERE pcode = 'RP01' AND ocode = 1");
        QVERIFY(Env().messages->boxes.isEmpty());

        // Outside supplier mode the price column stays hidden and an edit changes nothing.
        db::gbStaffLoginAllowed = false;
        FrmRPT_ord_prod c;
        c.InitForm(1);
        c.List()->setCol(orc::BuyPrice);
        QVERIFY(c.List()->ColHidden());
    }

    // The printout carries the balance of the day as its footer.
    void printFooter() {
        REQUIRE_SERVER();
        QVERIFY(reportfixture::Connect());
        auto printing = std::make_unique<printkit::RecordingPrinting>();
        printkit::RecordingPrinting* jobs = printing.get();
        grid::SetPrintService(std::move(printing));
        FrmRPT_ord_prod w;
        w.InitForm(1);
        w.show();
        Click(&w, "btnQuery");
        printkit::PrintFromPreview();
        Click(&w, "btnPrint");
        QCOMPARE(jobs->jobs.size(), 1);
        const QString words = printkit::PdfWords(jobs->jobs[0].pdf);
        grid::SetPrintService(nullptr);
        QVERIFY2(words.contains(QStringLiteral("전일금액:850,000,당일매출:200,000,입금:50,000,금일금액:1,000,000")),
                 qPrintable(words));
        QVERIFY(words.contains(QStringLiteral("상품별주문잔량(수주)")));
        QVERIFY(words.contains(QStringLiteral("(주문기간:2026-12-01~2026-12-14,거래처:본사)")));
    }
    // The supplier's reports on the demo's data (the subscriber fixture: memos, product names and
    // classes of the supplier 000007, order times), opened with the list filled and then queried
    // again on the shown window at its default size: every heading and every cell in view shows
    // its text whole, the columns sized to their content.
    void demoCellsWhole_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("supplier");
        QTest::newRow("orders by date") << "date" << false;
        QTest::newRow("remaining orders") << "remaining" << false;
        QTest::newRow("remaining orders, supplier") << "remaining" << true;
    }
    void demoCellsWhole() {
        REQUIRE_SERVER();
        QFETCH(QString, window);
        QFETCH(bool, supplier);
        db::gsCustCode = QStringLiteral("000007");
        QVERIFY(scratchdb::Connect(QStringLiteral("tallyn_hanbit"), 1));
        db::gbStaffLoginAllowed = supplier;
        // The fixture's orders are dated from the day it was loaded.
        const QDate today = QDate::fromString(TestServer::Scalar("SELECT CURDATE()"), QStringLiteral("yyyy-MM-dd"));
        QVERIFY(today.isValid());
        const QString from = today.addDays(-40).toString(QStringLiteral("yyyy-MM-dd")),
                      to = today.addDays(40).toString(QStringLiteral("yyyy-MM-dd"));
        std::unique_ptr<OrdReportWindow> w;
        if (window == QLatin1String("date")) {
            auto* d = new FrmRPT_ord_date;
            w.reset(d);
            d->InitForm(1, true, QString(), QString(), QString(), QString(), from, to);
        } else {
            auto* r = new FrmRPT_ord_prod;
            w.reset(r);
            r->InitForm(1, true, QString(), QString(), QString(), QString(), from, to);
        }
        grid::SpreadGrid* sp = w->List();
        QVERIFY(sp->MaxRows() > 3);
        for (int pass = 0; pass < 2; ++pass) {
            if (pass == 1) {
                for (int c = 1; c <= sp->MaxCols(); ++c)
                    if (sp->ColWidth(c) > 4) sp->SetColWidth(c, 4);  // all too narrow: the query widens them
                Click(w.get(), "btnQuery");
            }
            w->show();
            QVERIFY(QTest::qWaitForWindowExposed(w.get()));
            for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
            QStringList problems;
            for (const QString& p : testing::WindowChecker(w.get()).Run())
                if (p.contains(QLatin1String("spList"))) problems << p;
            // The columns out of view too (order time, last change): each cell whole in its column.
            for (int c = 1; c <= sp->MaxCols(); ++c) {
                if (sp->Model()->ColHidden(c)) continue;
                const int room = sp->columnWidth(c - 1) - 2 * grid::kCellTextMargin;
                for (int r = 1; r <= sp->MaxRows(); ++r) {
                    int ac, ar, nc, nr;
                    if (sp->Model()->SpanAt(c, r, &ac, &ar, &nc, &nr) && (nc > 1 || nr > 1)) continue;
                    const grid::CellLook look = sp->Model()->Look(c, r);
                    if (look.cellType == grid::kCellTypeCheckBox) continue;
                    const QString shown = grid::ShownCellText(look.display, look.cellType == grid::kCellTypeNumber,
                                                              QFontMetrics(sp->CellFont(look)), room);
                    if (shown != look.display)
                        problems << QStringLiteral("cell %1,%2 \"%3\" shows \"%4\"").arg(c).arg(r).arg(look.display, shown);
                }
            }
            QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("\n") + problems.join(QLatin1Char('\n'))));
        }
        QVERIFY(Env().messages->boxes.isEmpty());
        const QString picture = QCoreApplication::applicationDirPath() + QStringLiteral("/reportcolumns-") +
                                QString(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')) +
                                QStringLiteral(".png");
        w->grab().save(picture);
    }
};

ORDAVO_TEST_MAIN(TestOrdReportWin)
#include "tst_ordreportwin.moc"
