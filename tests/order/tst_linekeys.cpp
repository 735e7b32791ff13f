// The order window's line grid typed over with real keys and clicks, on a desktop of its own
// (RealDesktop): a line's quantity reached by an arrow key or a click (also a click again on the
// cell) is replaced by the digits typed, and F2 or a double click edits it in place; the line
// stores what the cell then holds.
#include <QApplication>
#include <QtTest>

#include "db/SessionState.h"
#include "grid/SpreadGrid.h"
#include "grid/modSpread60.h"
#include "order/FrmMain.h"
#include "order/OrderGrids.h"
#include "shell/AppWindows.h"
#include "support/RealDesktop.h"
#include "support/TestSupport.h"
#include "OrderRunKit.h"

using namespace order;
using testing::Env;
using testing::TestServer;
namespace desk = testsupport::desk;

namespace {

const long kOrd = 9314;

}  // namespace

class TestLineKeys : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        QVERIFY(desk::Available());
        shell::SetMainWindowFactory([] { return new FrmMain; });
    }
    void init() {
        REQUIRE_SERVER();
        testing::PrepareOrderWindowRun();
        testing::DeleteOrder(kOrd);
    }
    void cleanup() {
        testing::CloseAllWindows();
        if (TestServer::Promised()) testing::DeleteOrder(kOrd);
    }

    // The quantity of line 2 (2 pieces): the stored quantity is the one typed, or the shown one
    // followed by it where the cell is edited in place.
    void quantityTypedOver_data() {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("stored");
        QTest::newRow("Down") << "Down" << "16";
        QTest::newRow("click") << "click" << "16";
        QTest::newRow("click again") << "click again" << "16";
        QTest::newRow("double click") << "double click" << "216";
        QTest::newRow("F2") << "F2" << "216";
    }
    void quantityTypedOver() {
        QFETCH(QString, way);
        QFETCH(QString, stored);
        FrmMain* m = testing::ShowMadeOrder(kOrd, false, QStringLiteral("ordno, seq, parentseq, pcode, pname, ordqnt, price"),
                                            QStringLiteral("(%1, 1, 1, 'A00001', '가나다 볼펜', 10, 1250), "
                                                           "(%1, 2, 2, 'A00002', 'O''Neil 노트', 2, 800)"),
                                            3);
        QVERIFY(m);
        QVERIFY(desk::Activate(m));
        grid::SpreadGrid* d = m->spDetail();
        d->setFocus(Qt::OtherFocusReason);
        d->SetActiveCell(dc::Qty, 1);
        desk::Settle();
        if (way == QLatin1String("Down")) {
            QVERIFY(desk::Keys({"Down"}));
        } else if (way == QLatin1String("click")) {
            QVERIFY(desk::ClickCell(d, dc::Qty, 2));
        } else if (way == QLatin1String("click again")) {
            QVERIFY(desk::ClickCellTwice(d, dc::Qty, 2));
        } else if (way == QLatin1String("double click")) {
            QVERIFY(desk::ClickCell(d, dc::Qty, 2, 2));
        } else {
            QVERIFY(desk::Keys({"Down", "F2"}));
        }
        QTRY_COMPARE(d->ActiveRow(), 2);
        QCOMPARE(d->ActiveCol(), int(dc::Qty));
        QVERIFY(desk::Type(QStringLiteral("16")));
        QVERIFY(desk::Keys({"Up"}));
        QTRY_COMPARE(TestServer::Scalar(QStringLiteral("SELECT CAST(ordqnt AS DOUBLE) FROM tallyn_hanbit.ordbook_d "
                                                       "WHERE ordno = %1 AND seq = 2")
                                            .arg(kOrd)),
                     stored);
        QCOMPARE(grid::GetCellText(d, dc::Qty, 2), stored);
    }
};

ORDAVO_TEST_MAIN(TestLineKeys)
#include "tst_linekeys.moc"
