// Recent-trade marks over the test catalogue at a fixed server date (2026-12-14 12:00): which rows
// turn blue, grey or red with the date and quantity of their last trade line, which row becomes
// active, and how many statements a refresh takes; and the product window marking its list when
// "최근거래상품" is ticked.
#include <QCheckBox>
#include <QDateTime>
#include <QTimeZone>

#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
#include "grid/SpreadGrid.h"
#include "platform/Settings.h"
#include "select/FrmProd_sel.h"
#include "select/ProdFixture.h"
#include "select/ProdPickList.h"
#include "select/RecentTradeMarks.h"
#include "support/TestSupport.h"

using namespace selection;
using testing::Env;
using testing::TestServer;

namespace {

// Holds for the current session, so it has to run again after each connect. The timestamp is in
// UTC seconds; with the session's zone also at +00:00, NOW() reads 2026-12-14 12:00.
void FixServerDate() {
    const QDateTime t(QDate(2026, 12, 14), QTime(12, 0), QTimeZone::utc());
    db::ExecSQL(QStringLiteral("SET time_zone = '+00:00'"));
    db::ExecSQL(QStringLiteral("SET TIMESTAMP = %1").arg(t.toSecsSinceEpoch()));
}

// Trade lines "table:pcode:date:qnt:customer:name", separated by ";", in the order of their codes.
bool WriteTrades(const QString& lines) {
    // Empties both tables first, so a data row sees its own lines and none left by the row before.
    if (!TestServer::Exec(QStringLiteral("DELETE FROM qpick.buy")) || !TestServer::Exec(QStringLiteral("DELETE FROM qpick.sale")))
        return false;
    for (const QString& l : lines.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // A line needs all six fields. They go into the statement as they are, so a name must not
        // hold a colon, a semicolon or a quote.
        const QStringList f = l.split(QLatin1Char(':'));
        if (!TestServer::Exec(QStringLiteral("INSERT INTO qpick.%1 (pcode, dealdate, qnt, ccode, pname) "
                                             "VALUES ('%2', '%3', %4, '%5', '%6')")
                                  .arg(f[0], f[1], f[2], f[3], f[4], f[5])))
            return false;
    }
    return true;
}

// What a row shows: "mark date qty" with the mark -, blue, grey or red.
QString Shown(grid::SpreadGrid* sp, int row) {
    grid::SheetModel* m = sp->Model();
    QString mark = QStringLiteral("-");
    // Bold is what counts as a mark; the colour of a row that is not bold is ignored. An
    // unexpected colour comes out in hex, so the failure message shows it.
    if (m->GetAttr(kColName, row, grid::Attr::FontBold).toBool()) {
        const int c = m->GetAttr(kColName, row, grid::Attr::ForeColor).toInt();
        mark = c == kTradedColour ? QStringLiteral("blue")
               : c == kReturnedColour ? QStringLiteral("grey")
               : c == kLatestColour ? QStringLiteral("red")
                                    : QString::number(c, 16);
    }
    // An unmarked row with empty cells trims down to "-". One that wrongly carries a date or
    // quantity keeps it after the dash and fails the comparison.
    return QStringList{mark, m->Text(kColLastDate, row), m->Text(kColLastQty, row)}.join(QLatin1Char(' ')).trimmed();
}

// Sheet rows count from 1, so row r holds kListed[r - 1]; the expected lists and active rows below
// rely on this order.
const QStringList kListed = {"QP01", "QP02", "QP03", "QP07"};

// The product list as the window designs it, holding the listed products' codes.
void ListProducts(grid::SpreadGrid& sp) {
    DesignProdList(&sp, 0, 0);
    sp.setMaxRows(kListed.size());
    for (int r = 1; r <= kListed.size(); ++r) sp.Model()->SetText(kColCode, r, kListed[r - 1]);
}

// What each listed row shows of its mark.
QStringList ShownRows(grid::SpreadGrid& sp) {
    QStringList got;
    for (int r = 1; r <= kListed.size(); ++r) got << Shown(&sp, r);
    return got;
}

}  // namespace

class TestRecentMarks : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        RegisterFrmProdSel();
        if (!TestServer::Promised()) return;
        QVERIFY(prodfixture::Create());
        // LIKE copies the columns and indexes but no rows, so the tables start empty. Create has
        // to run first, as it supplies both databases.
        for (const char* t : {"buy", "sale"})
            QVERIFY(TestServer::Exec(QStringLiteral("CREATE TABLE qpick.%1 LIKE tallyn_hanbit.%1").arg(QLatin1String(t))));
    }
    void cleanupTestCase() {
        if (TestServer::Promised()) prodfixture::Drop();
    }
    void init() {
        testing::ResetEnvironment();
        db::giOCode = 1;
        db::gsCustCode = QStringLiteral("QC1");
    }
    void cleanup() { db::DBClose(); }

    void marks_data() {
        QTest::addColumn<QString>("trades");
        QTest::addColumn<int>("ordType");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QStringList>("shown");  // per listed row QP01, QP02, QP03, QP07
        QTest::addColumn<int>("activeRow");
        QTest::addColumn<int>("statements");
        // QP01 has an old return before a newer sale, QP03 lies one day outside the year, QP02 was
        // sold to another customer, and 000000 has the newest sale but is not in the list, so it
        // must not take the red mark from QP07.
        const QString two = QStringLiteral(
            "sale:QP01:2026-03-01:-1:QC1:가나 볼펜;sale:QP01:2026-05-01:2:QC1:가나 볼펜;"
            "sale:QP07:2026-06-10:4:QC1:생수;sale:QP03:2025-12-13:1:QC1:잉크;sale:QP02:2026-11-01:9:QC2:노트;"
            "sale:000000:2026-12-01:1:QC1:메모 품목;buy:QP02:2026-11-02:3:QC1:노트");
        QTest::newRow("sales of the last year")
            << two << 1 << "" << QStringList{"blue 2026-05-01 2", "-", "-", "red 2026-06-10 4"} << 4 << 2;
        // The return of 2026-07-01 is QP07's last line, so the row turns grey instead of red. No
        // other row becomes red in its place: QP01 stays blue and the active row stays at 2.
        QTest::newRow("latest line a return")
            << two + ";sale:QP07:2026-07-01:-3:QC1:생수" << 1 << ""
            << QStringList{"blue 2026-05-01 2", "-", "-", "grey 2026-07-01 -3"} << 2 << 2;
        // The word leaves QP01's lines alone in the running, so the row that was blue above is now
        // the latest.
        QTest::newRow("search word narrows the lines")
            << two << 1 << "볼펜" << QStringList{"red 2026-05-01 2", "-", "-", "-"} << 1 << 2;
        QTest::newRow("purchases in the supplier view")
            << two << 0 << "" << QStringList{"-", "red 2026-11-02 3", "-", "-"} << 2 << 2;
        QTest::newRow("no order type") << two << 2 << "" << QStringList{"-", "-", "-", "-"} << 2 << 0;
        // No trade falls within the year, so the second statement, which reads the quantities, is
        // not sent.
        QTest::newRow("older than a year") << "sale:QP01:2025-12-13:5:QC1:가나 볼펜" << 1 << ""
                                           << QStringList{"-", "-", "-", "-"} << 2 << 1;
    }
    void marks() {
        REQUIRE_SERVER();
        QFETCH(QString, trades);
        QFETCH(int, ordType);
        QFETCH(QString, word);
        QFETCH(QStringList, shown);
        QFETCH(int, activeRow);
        QFETCH(int, statements);
        QVERIFY(WriteTrades(trades));
        QVERIFY(prodfixture::Connect());
        FixServerDate();
        grid::SpreadGrid sp;
        ListProducts(sp);
        sp.SetRowHeight(1, 15);
        // Starting at row 2 tells an untouched active row from one moved to row 1 or 4.
        sp.SetActiveCell(kColCode, 2);
        QCOMPARE(MarkPreProduct(&sp, ordType, QStringLiteral("QC1"), word), statements);
        const QStringList got = ShownRows(sp);
        QCOMPARE(got, shown);
        QCOMPARE(sp.ActiveRow(), activeRow);
        for (int r = 1; r <= kListed.size(); ++r)
            if (got[r - 1] != QLatin1String("-")) QCOMPARE(sp.RowHeight(r), 15.0);
        QCOMPARE(Env().messages->boxes.size(), 0);
    }

    // Either read failing marks no row (no trade shown without its quantity), keeps the active
    // row, and its box is the one box.
    void marksNotRead_data() {
        // The start of the statement to refuse. It must match the text MarkPreProduct sends;
        // otherwise nothing fails, the rows get marked and the test reports it.
        QTest::addColumn<QString>("refused");
        QTest::newRow("the trades") << "SELECT pcode, MAX(dealdate)";
        QTest::newRow("their quantities") << "SELECT pcode, qnt FROM";
    }
    void marksNotRead() {
        REQUIRE_SERVER();
        QFETCH(QString, refused);
        QVERIFY(WriteTrades(QStringLiteral("sale:QP01:2026-05-01:2:QC1:가나 볼펜;sale:QP07:2026-06-10:4:QC1:생수")));
        QVERIFY(prodfixture::Connect());
        FixServerDate();
        grid::SpreadGrid sp;
        ListProducts(sp);
        sp.SetActiveCell(kColCode, 2);
        // The hook returns the error number to raise, or 0 to let a statement through. It is set
        // after the connection and the date, so it meets the statements of the marking.
        db::gConn[0]->SetFaultHook([refused](const QString& sql) { return sql.startsWith(refused) ? 1146u : 0u; });
        MarkPreProduct(&sp, 1, QStringLiteral("QC1"), QString());
        db::gConn[0]->SetFaultHook(nullptr);
        const QStringList got = ShownRows(sp);
        QCOMPARE(got, (QStringList{"-", "-", "-", "-"}));
        QCOMPARE(sp.ActiveRow(), 2);
        QCOMPARE(Env().messages->boxes.size(), 1);
    }

    // With "최근거래상품" ticked the window marks the customer's products after each refresh.
    void windowMarksItsList() {
        REQUIRE_SERVER();
        QVERIFY(WriteTrades(QStringLiteral("sale:QP03:2026-06-10:4:QC1:잉크;sale:QP01:2026-05-01:2:QC1:가나 볼펜")));
        // Saved before the window is built, because the box is expected to be ticked straight
        // after construction.
        platform::SaveSetting(db::gsAppTitle, QStringLiteral("Config"), QStringLiteral("온라인주문서_최근거래상품표시"),
                              QStringLiteral("1"));
        QVERIFY(prodfixture::Connect());
        FixServerDate();
        FrmProd_sel w;
        QVERIFY(w.chkLastTradeProd->isChecked());
        // The parts are joined by NUL characters; the empty first part keeps its separator, so QC1
        // stays second.
        const QString param = QStringList{"", "QC1", "1", "0"}.join(QChar(u'\0'));
        QCOMPARE(w.FindRecords(QString(), param), 2L);  // browsing 볼펜류: QP01, QP03
        QCOMPARE(w.spPList->Model()->Text(kColCode, 2), QStringLiteral("QP03"));
        QCOMPARE(Shown(w.spPList, 1), QStringLiteral("blue 2026-05-01 2"));
        // QP03's sale is newer than QP01's, so row 2 is red and active. The test makes no call to
        // MarkPreProduct itself; the marks must come from FindRecords.
        QCOMPARE(Shown(w.spPList, 2), QStringLiteral("red 2026-06-10 4"));
        QCOMPARE(w.spPList->ActiveRow(), 2);
    }
};

ORDAVO_TEST_MAIN(TestRecentMarks)
#include "tst_recentmarks.moc"
