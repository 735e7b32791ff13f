// The report lists' cells typed over with real keys and clicks, on a desktop of its own
// (RealDesktop): the remaining-orders list's purchase price (an editor open on the active cell,
// the price stored as the cell is left) and the safe-stock list's order quantity and unit price
// (an editor opened by the first key). Whatever way the cell is reached, what is typed replaces
// the value it shows; F2 and a double click edit the value in place. Tab and Enter go on to the
// next cell that takes input.
#include <QApplication>
#include <QtTest>

#include "controls/YQTerm.h"
#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
#include "grid/SpreadGrid.h"
#include "order/OrderWindows.h"
#include "reports/FrmRPT_ord_prod.h"
#include "reports/FrmRPT_safeInvn.h"
#include "reports/OrdRemainQuery.h"
#include "reports/SafeInvnQuery.h"
#include "shell/modFrmCtrl.h"
#include "support/RealDesktop.h"
#include "support/TestSupport.h"
#include "reports/DesktopReportKit.h"
#include "reports/OrdReportFixture.h"
#include "reports/SafeInvnFixture.h"

using namespace reports;
using testing::Env;
using testing::TestServer;
namespace desk = testsupport::desk;

namespace {

using reportfixture::StoredPrice;

// Reaches cell (col, 2) of the list the given way: from (col, 1) by an arrow key; by Tab, and by
// Enter after an entry, from the cell that takes input before it (tabFrom); with End, twice, from
// the row's first column; by a click, or a click and another one; a double click; F2 after the
// arrow key.
bool Reach(grid::SpreadGrid* g, int col, QPoint tabFrom, const QString& way) {
    if (way == QLatin1String("Tab") || way == QLatin1String("Enter")) g->SetActiveCell(tabFrom.x(), tabFrom.y());
    else if (way == QLatin1String("End, End")) g->SetActiveCell(1, 2);
    else g->SetActiveCell(col, 1);
    desk::Settle();
    if (way == QLatin1String("Down")) return desk::Keys({"Down"});
    if (way == QLatin1String("End, End")) return desk::Keys({"End", "End"});
    if (way == QLatin1String("Tab")) return desk::Keys({"Tab"});
    if (way == QLatin1String("Enter")) return desk::Type("7") && desk::Keys({"Return"});
    if (way == QLatin1String("click")) return desk::ClickCell(g, col, 2);
    if (way == QLatin1String("click again")) return desk::ClickCellTwice(g, col, 2);
    if (way == QLatin1String("double click")) return desk::ClickCell(g, col, 2, 2);
    if (way == QLatin1String("F2")) return desk::Keys({"Down", "F2"});
    return false;
}

bool InPlace(const QString& way) { return way == QLatin1String("double click") || way == QLatin1String("F2"); }

}  // namespace

class TestReportKeys : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        QVERIFY(desk::Available());
        RegisterSafeStockWindow(&order::SetSafeStockOpener);
        if (!TestServer::Promised()) return;
        QVERIFY(reportfixture::Create());
        QVERIFY(safefixture::Create());
    }
    void cleanupTestCase() {
        if (!TestServer::Promised()) return;
        reportfixture::Drop();
        safefixture::Drop();
    }
    void init() {
        reportfixture::SupplierSignIn();
        Env().messages->yesToQuestions = true;
    }
    void cleanup() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<ReportWindow*>(w)) w->deleteLater();
        QApplication::processEvents();
        db::gbStaffLoginAllowed = false;
        if (TestServer::Promised()) reportfixture::RestorePrice();
        db::DBClose();
    }

    // The purchase price of RP01 (stored 800.00) in row 2: the price typed is stored as typed,
    // or after the shown price where the cell is edited in place.
    void purchasePrice_data() {
        QTest::addColumn<QString>("way");
        for (const char* way : {"Down", "End, End", "Tab", "Enter", "click", "click again", "double click", "F2"})
            QTest::newRow(way) << QString::fromLatin1(way);
    }
    void purchasePrice() {
        REQUIRE_SERVER();
        QFETCH(QString, way);
        FrmRPT_ord_prod* w = reportfixture::ShowRemainingOrders();
        QVERIFY(w);
        grid::SpreadGrid* sp = w->List();
        QCOMPARE(reportfixture::Cell(sp, orc::PCode, 2), QStringLiteral("RP01"));
        QVERIFY(Reach(sp, orc::BuyPrice, QPoint(orc::BuyPrice, 1), way));
        QTRY_COMPARE(sp->ActiveRow(), 2);
        QCOMPARE(sp->ActiveCol(), int(orc::BuyPrice));
        const QString shown = reportfixture::Cell(sp, orc::BuyPrice, 2);
        QVERIFY(desk::Type(QStringLiteral("1600")));
        QVERIFY(desk::Keys({"Up"}));
        const QString typed = InPlace(way) ? shown + QStringLiteral("1600") : QStringLiteral("1600");
        QTRY_COMPARE(StoredPrice(), QStringLiteral("%1.00/%1.00").arg(typed));
        QCOMPARE(reportfixture::Cell(sp, orc::BuyPrice, 2), typed);
    }

    // The order quantity and the unit price of row 2 of the safe-stock list: the cell shows the
    // number typed (the purchase order takes it from there), or the shown one followed by it.
    void safeStockCells_data() {
        QTest::addColumn<int>("col");
        QTest::addColumn<QPoint>("tabFrom");
        QTest::addColumn<QString>("way");
        for (const char* way : {"Down", "Tab", "Enter", "click", "click again", "double click", "F2"}) {
            QTest::addRow("quantity, %s", way) << int(sic::OrdQty) << QPoint(sic::Price, 1) << QString::fromLatin1(way);
            QTest::addRow("price, %s", way) << int(sic::Price) << QPoint(sic::OrdQty, 2) << QString::fromLatin1(way);
        }
    }
    void safeStockCells() {
        REQUIRE_SERVER();
        QFETCH(int, col);
        QFETCH(QPoint, tabFrom);
        QFETCH(QString, way);
        QVERIFY(safefixture::Connect());
        order::OpenSafeStock();
        auto* w = qobject_cast<FrmRPT_safeInvn*>(shell::FindForm(QStringLiteral("FrmRPT_safeInvn")));
        QVERIFY(w);
        QVERIFY(desk::Activate(w));
        QVERIFY(desk::Keys({"F5"}));
        grid::SpreadGrid* sp = w->List();
        QVERIFY(sp->MaxRows() >= 2);
        const QString shown = reportfixture::Cell(sp, col, 2);
        QVERIFY(Reach(sp, col, tabFrom, way));
        QTRY_COMPARE(sp->ActiveRow(), 2);
        QCOMPARE(sp->ActiveCol(), col);
        QVERIFY(desk::Type(QStringLiteral("1600")));
        QVERIFY(desk::Keys({"Up"}));
        QCOMPARE(reportfixture::Cell(sp, col, 2), InPlace(way) ? shown + QStringLiteral("1600") : QStringLiteral("1600"));
    }
};

ORDAVO_TEST_MAIN(TestReportKeys)
#include "tst_reportkeys.moc"
