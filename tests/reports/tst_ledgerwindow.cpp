// The customer ledger window: the kind's caption and heading, the code and remark columns the
// options choose, the grouping mode and one-row box remembered per user, the query on a mode
// change, and the printout read back from PDF.
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "../grid/PrintTestKit.h"
#include "controls/YQTerm.h"
#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
#include "grid/FrmSPPrint_Preview.h"
#include "grid/FrmSPPrint_PrintDlg.h"
#include "grid/SheetModel.h"
#include "grid/SpreadGrid.h"
#include "grid/modSpread60.h"
#include "platform/Messages.h"
#include "platform/Settings.h"
#include "reports/FrmRPT_ledger.h"
#include "reports/LedgerQuery.h"
#include "support/TestSupport.h"

using namespace reports;
using testing::TestServer;

namespace {

// Emptied before each test and put back from copies at the end. The options table is saved too but
// is not in this list, so an option set by one test stays for the tests after it; a test that
// depends on an option has to set it itself.
const QStringList kTables = {"cust_base", "sale", "receive"};

// QVERIFY2 returns from this helper alone: a refused statement marks the test as failed, but the
// calling function runs on to its next step.
void Exec(const QString& sql) { QVERIFY2(TestServer::Exec(sql), qPrintable(sql)); }
// Deleting first leaves one row per name, whatever was stored before. A null value stops there,
// which is how the missing-option case is made; an empty but non-null string would still be stored
// as a row.
void SetOption(const QString& name, const QString& value) {
    Exec(QStringLiteral("DELETE FROM tallyn_hanbit.options WHERE optname = '%1'").arg(name));
    if (!value.isNull())
        Exec(QStringLiteral("INSERT INTO tallyn_hanbit.options (optname, optvalue) VALUES ('%1', '%2')").arg(name, value));
}
// Reading the flag moves the sheet's current column to col, so code that relies on the current
// cell has to set it again afterwards.
bool Hidden(grid::SpreadGrid* sp, int col) {
    sp->setCol(col);
    return sp->ColHidden();
}
QString Setting(const QString& key) { return platform::GetSetting(platform::gsAppTitle, "Config", key); }

}  // namespace

class TestLedgerWindow : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void initForm_data();
    void initForm();
    void codeColumns_data();
    void codeColumns();
    void remarkColumn();
    void modeRememberedAndQueried();
    void oneRowBox();
    void printout_data();
    void printout();
    void emptyAndFailingQueries_data();
    void emptyAndFailingQueries();

  private:
    // Not owned: init hands the recorder to the print service and keeps this pointer to read the
    // recorded jobs. It is good until cleanup replaces the service, and the next init sets it
    // anew.
    printkit::RecordingPrinting* printing_ = nullptr;
};

// Copies the current rows once, before init first empties the tables. The DROP results are
// ignored, while a copy that cannot be made fails here, before a test has deleted anything.
void TestLedgerWindow::initTestCase() {
    if (!TestServer::Promised()) return;
    for (const QString& t : kTables) {
        TestServer::Exec(QStringLiteral("DROP TABLE IF EXISTS tallyn_hanbit.lwbak_%1").arg(t));
        Exec(QStringLiteral("CREATE TABLE tallyn_hanbit.lwbak_%1 AS SELECT * FROM tallyn_hanbit.%1").arg(t));
    }
    TestServer::Exec("DROP TABLE IF EXISTS tallyn_hanbit.lwbak_options");
    Exec("CREATE TABLE tallyn_hanbit.lwbak_options AS SELECT * FROM tallyn_hanbit.options");
    // product_m is not among the emptied tables, so this one product serves all the tests. IGNORE
    // leaves a row with the same key as it is instead of failing.
    Exec("INSERT IGNORE INTO tallyn_hanbit.product_m (code, code2, name, bcode) VALUES "
         "('LW0001', 'LW-1', '원장창 볼펜', '8800000000101')");
}

void TestLedgerWindow::cleanupTestCase() {
    if (!TestServer::Promised()) return;
    for (const QString& t : kTables + QStringList{"options"}) {
        TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.%1").arg(t));
        TestServer::Exec(QStringLiteral("INSERT INTO tallyn_hanbit.%1 SELECT * FROM tallyn_hanbit.lwbak_%1").arg(t));
        TestServer::Exec(QStringLiteral("DROP TABLE tallyn_hanbit.lwbak_%1").arg(t));
    }
    TestServer::Exec("DELETE FROM tallyn_hanbit.product_m WHERE code = 'LW0001'");
}

// Runs before each data row, not just once per test function. The one-row switch is a session
// global that oneRowBox leaves at 1, so it is put back here. The office name is what printout
// looks for in the PDF.
void TestLedgerWindow::init() {
    testing::ResetEnvironment();
    db::giLedgerOneRowSubTot = 0;
    db::gsCustCode = "LW1";
    db::gsOfficeName = "한빛 본점";
    auto p = std::make_unique<printkit::RecordingPrinting>();
    // Taken before the move, which leaves p empty.
    printing_ = p.get();
    grid::SetPrintService(std::move(p));
    REQUIRE_SERVER();
    for (const QString& t : kTables) Exec(QStringLiteral("DELETE FROM tallyn_hanbit.%1").arg(t));
    QVERIFY(TestServer::ConnectSession());
}

void TestLedgerWindow::cleanup() {
    grid::SetPrintService(nullptr);
    db::DBClose();
}

void TestLedgerWindow::initForm_data() {
    QTest::addColumn<int>("busiMode");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("heading");
    QTest::newRow("sales") << 1 << "매출처 원장" << "입금액";
    QTest::newRow("purchases") << 0 << "매입처 원장" << "출금액";
    QTest::newRow("unknown kind keeps the design") << 4 << "거래처 원장" << "입금액";
}

// The window is not shown here: InitForm alone must set the caption and the heading. Row 0 is the
// sheet's heading row, so the title of the paid column is read like a cell.
void TestLedgerWindow::initForm() {
    QFETCH(int, busiMode);
    FrmRPT_ledger w;
    w.InitForm(busiMode);
    QTEST(w.windowTitle(), "caption");
    QTEST(grid::GetCellText(w.List(), kLgPaid, 0), "heading");
    QCOMPARE(w.List()->MaxRows(), 0);  // no query until asked
}

void TestLedgerWindow::codeColumns_data() {
    // The value can combine columns instead of picking one: 5 shows code and barcode and leaves
    // code2 hidden, and printout uses 7 for every code. A missing option is not the same as 0: it
    // shows code2, while 0 shows none.
    QTest::addColumn<QString>("option");
    QTest::addColumn<bool>("code");
    QTest::addColumn<bool>("code2");
    QTest::addColumn<bool>("barcode");
    QTest::newRow("missing: management code") << QString() << false << true << false;
    QTest::newRow("5: code and barcode") << "5" << true << false << true;
    QTest::newRow("0: none") << "0" << false << false << false;
    QTest::newRow("8: out of range, none") << "8" << false << false << false;
}

void TestLedgerWindow::codeColumns() {
    QFETCH(QString, option);
    SetOption("온주_표시상품코드", option);
    // Built after the option is stored and checked without InitForm or show, so the columns have
    // to be chosen during construction.
    FrmRPT_ledger w;
    QTEST(!Hidden(w.List(), kLgCode), "code");
    QTEST(!Hidden(w.List(), kLgCode2), "code2");
    QTEST(!Hidden(w.List(), kLgBarcode), "barcode");
}

// Two options share one remark column: it is hidden when both are 0, and the receipt option at 1
// is enough to show it. The second window is a new one, built after the change.
void TestLedgerWindow::remarkColumn() {
    SetOption("온주원장입금비고", "0");
    SetOption("온주원장매출전표비고", "0");
    {
        FrmRPT_ledger w;
        QVERIFY(Hidden(w.List(), kLgRemark));
    }
    SetOption("온주원장입금비고", "1");
    FrmRPT_ledger w;
    QVERIFY(!Hidden(w.List(), kLgRemark));
}

void TestLedgerWindow::modeRememberedAndQueried() {
    Exec("INSERT INTO tallyn_hanbit.sale (ccode, dealdate, pcode, pname, total, taxlistno) VALUES "
         "('LW1', '2026-12-02', 'LW0001', '원장창 볼펜', 500, 'T1')");
    {
        FrmRPT_ledger w;
        w.InitForm(1);
        QCOMPARE(w.cboSUMType->currentIndex(), 0);
        QVERIFY(!Hidden(w.List(), kLgTaxMark));
        // Hidden, a mode change neither saves nor queries.
        w.cboSUMType->setCurrentIndex(1);
        // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user,
        // so the test sends the signal itself.
        emit w.cboSUMType->activated(1);
        QVERIFY(Setting("온주원장집계방법").isEmpty());
        QCOMPARE(w.List()->MaxRows(), 0);

        w.show();
        // The period is set before the mode is chosen, because the choice runs the query at once
        // and must find the sale of 2026-12-02 inside it.
        w.hmDate->setText1("2026-12-01");
        w.hmDate->setText2("2026-12-14");
        w.cboSUMType->setCurrentIndex(2);
        emit w.cboSUMType->activated(2);
        QCOMPARE(Setting("온주원장집계방법"), QString("2"));
        QVERIFY(Hidden(w.List(), kLgTaxMark));
        // Mode 2 names the row 전체 where the sale itself has 원장창 볼펜, and the grand total is the
        // last row. Finding both shows that the mode change ran the query, since the list had no
        // rows before it.
        QCOMPARE(grid::GetCellText(w.List(), kLgName, 2), QString("전체"));
        QCOMPARE(grid::GetCellText(w.List(), 1, w.List()->MaxRows()), QString("[합 계]"));
        w.close();
    }
    // Neither InitForm nor show is called, so the saved mode, and the hidden tax mark column that
    // goes with it, have to be restored during construction.
    FrmRPT_ledger again;
    QCOMPARE(again.cboSUMType->currentIndex(), 2);
    QVERIFY(Hidden(again.List(), kLgTaxMark));
}

// A click must change both the session's rule and the saved setting: 0 to 1, back to 0, then to 1
// again, so that the first window closes with a ticked box for the next one to find.
void TestLedgerWindow::oneRowBox() {
    {
        FrmRPT_ledger w;
        QVERIFY(!w.chkOneRowSubTot->isChecked());
        QCOMPARE(db::giLedgerOneRowSubTot, 0);
        w.chkOneRowSubTot->click();
        QCOMPARE(db::giLedgerOneRowSubTot, 1);
        QCOMPARE(Setting("온주원장한줄소계"), QString("1"));
        w.chkOneRowSubTot->click();
        QCOMPARE(db::giLedgerOneRowSubTot, 0);
        QCOMPARE(Setting("온주원장한줄소계"), QString("0"));
        w.chkOneRowSubTot->click();
    }
    // A new window starts ticked from the setting, and sets the session's rule.
    db::giLedgerOneRowSubTot = 0;
    FrmRPT_ledger w;
    QVERIFY(w.chkOneRowSubTot->isChecked());
    QCOMPARE(db::giLedgerOneRowSubTot, 1);
}

// The printout runs across one landscape page, with every shown column down to 잔액 and 비고, each
// text whole as the window shows it: where the columns are wider than the page (the remarks shown
// by either option) the list prints smaller, and no text is cut to fit.
void TestLedgerWindow::printout_data() {
    QTest::addColumn<QString>("codes");           // 온주_표시상품코드
    QTest::addColumn<QString>("receiptRemarks");  // 온주원장입금비고
    QTest::addColumn<QString>("slipRemarks");     // 온주원장매출전표비고
    // The last row is the widest list: it adds the other code columns to the remark column and so
    // asks for the smallest print.
    QTest::newRow("the design's columns") << "2" << "0" << "0";
    QTest::newRow("receipt remarks") << "2" << "1" << "0";
    QTest::newRow("both remarks") << "2" << "1" << "1";
    QTest::newRow("both remarks, every code") << "7" << "1" << "1";
}

void TestLedgerWindow::printout() {
    QFETCH(QString, codes);
    QFETCH(QString, receiptRemarks);
    QFETCH(QString, slipRemarks);
    SetOption("온주_표시상품코드", codes);
    SetOption("온주원장입금비고", receiptRemarks);
    SetOption("온주원장매출전표비고", slipRemarks);
    // The remarks differ so that they can be told apart in print: 월말 belongs to a sale and follows
    // the slip option, 이체 belongs to the receipt and follows the receipt option.
    Exec("INSERT INTO tallyn_hanbit.sale (ccode, dealdate, pcode, pname, pnorm, qnt, price, total, prnbigo) VALUES "
         "('LW1', '2026-12-02', 'LW0001', '원장창 볼펜', '', 1, 12345, 12345, ''), "
         "('LW1', '2026-12-03', 'LW0001', 'A4 복사용지 80g', '80g 500매', 2, 23000, 46000, '월말')");
    Exec("INSERT INTO tallyn_hanbit.receive (ccode, dealdate, type, amount, dc, bigo) VALUES "
         "('LW1', '2026-12-04', 1, 50000, 0, '이체')");
    FrmRPT_ledger w;
    w.InitForm(1);
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.hmDate->setText1("2026-12-01");
    w.hmDate->setText2("2026-12-14");
    w.QueryLedger();
    printkit::PrintFromPreview();
    QTest::keyClick(&w, Qt::Key_F7);
    // Checked before jobs[0] is read, so the index is in range.
    QCOMPARE(printing_->jobs.size(), 1);
    QCOMPARE(printing_->jobs[0].job.orientation, 2);
    const QString pdf = printing_->jobs[0].pdf;
    // The extracted text is searched without spaces, so the expected words are written that way:
    // the office name 한빛 본점 is looked up as 한빛본점, and cell texts go through Squeezed before they
    // are compared.
    const QString words = printkit::PdfWords(pdf);
    QVERIFY2(words.contains("매출처원장"), qPrintable(words));
    QVERIFY(words.contains("한빛본점"));
    QVERIFY(words.contains("(검색기간:2026-12-01~2026-12-14)"));
    QCOMPARE(printkit::PdfPages(pdf), 1);
    QVERIFY(words.contains("잔액"));
    const bool remarks = receiptRemarks == "1" || slipRemarks == "1";
    QCOMPARE(words.contains("비고"), remarks);
    QVERIFY2(!words.contains(QStringLiteral("…")), qPrintable(words));
    // Every text the list shows, whole.
    for (int row = 1; row <= w.List()->MaxRows(); ++row)
        for (int col = 1; col <= w.List()->MaxCols(); ++col) {
            // A hidden column is not expected in the print, whatever its cells hold. An empty cell
            // passes by itself, since any string contains the empty string.
            if (Hidden(w.List(), col)) continue;
            const QString shown = printkit::Squeezed(w.List()->Model()->DisplayText(col, row));
            QVERIFY2(words.contains(shown), qPrintable(QStringLiteral("%1,%2 %3 in %4").arg(col).arg(row).arg(shown, words)));
        }
    // The loop above compares the print with the list, so it would also pass if the list lacked a
    // row. These fixed texts tie the print to the inserted rows: 12345 appears as 12,345, and the
    // receipt of type 1 as [입금]-현금.
    for (const char* text : {"원장창볼펜", "12,345", "A4복사용지80g", "80g500매", "[입금]-현금"})
        QVERIFY2(words.contains(QString::fromUtf8(text)), text);
    // Both remarks sit in one column, so showing it is not enough: with the receipt option alone,
    // 이체 prints and 월말 must stay out.
    QCOMPARE(words.contains("월말"), slipRemarks == "1");
    QCOMPARE(words.contains("이체"), receiptRemarks == "1");
}

// A period without slips or movements: the floating notice and the carried-forward row alone.
// A statement that fails (refused, or the connection lost at it and again after the reconnect)
// shows its read-failure box alone: no notice that nothing was found, and an empty list, not the
// other statement's rows with balances, subtotals and a [합 계] that leave the missing rows out.
void TestLedgerWindow::emptyAndFailingQueries_data() {
    QTest::addColumn<QString>("failing");  // what the failing statement contains, "" for none
    QTest::addColumn<int>("fault");
    QTest::newRow("nothing in the period") << "" << 0;
    // Each marker is a piece of the SQL text, table alias included. If a query is reworded so that
    // its marker no longer occurs, no fault is raised and the test fails for want of a box.
    const QList<QPair<const char*, const char*>> statements = {{"carried balance", "FROM cust_base AS b"},
                                                                {"goods", "FROM sale AS s"},
                                                                {"money", "FROM receive AS s"}};
    // Three statements by two faults give six rows. 1146 is MySQL's error for a missing table,
    // 2013 the one for a connection lost during a query.
    for (const auto& [name, marker] : statements)
        for (const int fault : {1146, 2013})
            QTest::addRow("%s statement %s", name, fault == 1146 ? "refused" : "lost") << QString(marker) << fault;
}

void TestLedgerWindow::emptyAndFailingQueries() {
    QFETCH(QString, failing);
    QFETCH(int, fault);
    const bool withRows = !failing.isEmpty();
    if (withRows) {
        // The balance belongs to November, the month before the period, while the sale and the
        // receipt fall inside it, so each of the three statements has a row to read.
        Exec("INSERT INTO tallyn_hanbit.cust_base (yyyymm, ccode, baln_buy, baln_sale) VALUES ('202611', 'LW1', 0, 700)");
        Exec("INSERT INTO tallyn_hanbit.sale (ccode, dealdate, pcode, pname, total) VALUES "
             "('LW1', '2026-12-02', 'LW0001', '원장창 볼펜', 500)");
        Exec("INSERT INTO tallyn_hanbit.receive (ccode, dealdate, type, amount, dc) VALUES ('LW1', '2026-12-03', '1', 300, 0)");
    }
    FrmRPT_ledger w;
    w.InitForm(1);
    w.show();
    w.hmDate->setText1("2026-12-01");
    w.hmDate->setText2("2026-12-14");
    grid::SpreadGrid* sp = w.List();
    if (withRows) {
        // A good query first fills the list without showing a box. Otherwise the empty list at the
        // end would prove nothing, as it would have been empty anyway.
        w.QueryLedger();
        QVERIFY(sp->MaxRows() > 3);
        QVERIFY(testing::Env().messages->boxes.isEmpty());
        // The hook stays set for the whole query, so the same statement fails again when it is
        // repeated after a reconnect. Returning 0 lets a statement through.
        db::gConn[0]->SetFaultHook([failing, fault](const QString& sql) {
            return sql.contains(failing) ? unsigned(fault) : 0u;
        });
    }
    w.QueryLedger();  // what 조회 and F5 run
    // Taken off before the checks, since a failing check returns from the test at once and would
    // leave the hook in place.
    db::gConn[0]->SetFaultHook(nullptr);
    QStringList boxes;
    for (const auto& b : testing::Env().messages->boxes) boxes << b.text;
    if (!withRows) {
        QCOMPARE(boxes, QStringList());
        QCOMPARE(testing::Env().messages->floats, QStringList{"검색된 결과가 없습니다."});
        QCOMPARE(sp->MaxRows(), 1);
        QCOMPARE(grid::GetCellText(sp, 1, 1), QString("[전기이월]"));
        return;
    }
    // The box texts are joined into the failure message so that unexpected ones can be read there.
    // The count also guards boxes[0] in the next check.
    QVERIFY2(boxes.size() == 1, qPrintable(boxes.join("\n---\n")));
    QVERIFY2(boxes[0].startsWith(db::cMySQL::ReadFailedText() + QString("\r\n\r\nError %1").arg(fault)),
             qPrintable(boxes[0]));
    QCOMPARE(testing::Env().messages->floats, QStringList());
    QCOMPARE(sp->MaxRows(), 0);
}

ORDAVO_TEST_MAIN(TestLedgerWindow)
#include "tst_ledgerwindow.moc"
