// The order window's total and remaining-credit panels while a quantity too large for the slip
// is refused: the grid's formulas already hold the refused amount while the box is open, and the
// panels then show it whole or as # marks, never the digits that fit at one side; after the box
// the line and the panels are as stored.
#include <QTimer>

#include "grid/SpreadGrid.h"
#include "grid/modSpread60.h"
#include "order/OrderGrids.h"
#include "platform/Config.h"
#include "order/FrmMain.h"
#include "shell/AppWindows.h"
#include "shell/SSPanel.h"
#include "support/TestSupport.h"
#include "LineEntryKit.h"
#include "OrderWindowKit.h"

using namespace order;
using testing::Env;
using testing::TestServer;

class TestTotalPanels : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { shell::SetMainWindowFactory([] { return new FrmMain; }); }
    void init() {
        REQUIRE_SERVER();
        testing::PrepareOrderWindowRun();
    }
    void cleanup() {
        testing::CloseAllWindows();
        testing::DropTestOrders();
    }

    void refusedQuantityNeverShowsAnotherAmount_data() {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<bool>("marks");  // the amounts are too wide for their panels
        QTest::newRow("over the slip limit") << QStringLiteral("9999999") << false;
        QTest::newRow("at the cell's limit") << QStringLiteral("999999999999") << true;
    }
    void refusedQuantityNeverShowsAnotherAmount() {
        QFETCH(QString, quantity);
        QFETCH(bool, marks);
        testing::DropTestOrders();
        QVERIFY(testing::AddTestOrder(9451, QStringLiteral("000001"), 0, {QStringLiteral("A00001:5")}));
        // A customer of a subscriber without staff logins: prices and credit are shown.
        platform::SetConfigValue(QStringLiteral("signin"), QStringLiteral("staff_login_members"), QString());
        FrmMain* m = testing::SignInToOrderWindow(QStringLiteral("KANA"), QStringLiteral("1234"));
        QVERIFY(m);
        QVERIFY(QTest::qWaitForWindowActive(m));
        m->ShowOrder(9451);
        const QString totalBefore = m->pnlTot(0)->Caption();
        const QString creditBefore = m->pnlTot(1)->Caption();

        // What the panels show while the refusal's box is open (it stays open a moment, with the
        // event loop running, as while a person reads it); after it, the refused quantity is gone.
        Env().messages->readMs = 120;
        QStringList seen;
        QTimer look;
        look.setInterval(10);
        connect(&look, &QTimer::timeout, this, [&] {
            if (Env().messages->showing == 0) return;
            for (int i : {0, 1}) {
                shell::SSPanel* p = m->pnlTot(i);
                if (!p->isVisibleTo(m)) continue;
                const bool fits = p->fontMetrics().horizontalAdvance(p->ShownText()) <= p->contentsRect().width();
                seen << p->Caption() + QStringLiteral(" -> ") + p->ShownText() + (fits ? QString() : QStringLiteral(" (cut)"));
            }
        });
        Env().messages->boxes.clear();
        look.start();
        testing::TypeQty(m, 1, quantity);
        look.stop();

        QCOMPARE(Env().messages->boxes.size(), 1);
        QVERIFY(Env().messages->boxes.first().text.startsWith(QStringLiteral("입력한 수량이 너무 큽니다.")));
        QVERIFY(!seen.isEmpty());
        bool anyMarks = false;
        for (const QString& s : seen) {
            const QString caption = s.section(QStringLiteral(" -> "), 0, 0);
            const QString shown = s.section(QStringLiteral(" -> "), 1);
            QVERIFY2(caption != totalBefore && caption != creditBefore, qPrintable(s));  // the refused amount
            QVERIFY2(!s.endsWith(QStringLiteral(" (cut)")), qPrintable(s));
            const bool whole = shown == caption || shown == caption.trimmed();
            const bool hashes = !shown.isEmpty() && shown.count(QLatin1Char('#')) == shown.size();
            QVERIFY2(whole || hashes, qPrintable(s));
            anyMarks = anyMarks || hashes;
        }
        QCOMPARE(anyMarks, marks);
        QCOMPARE(grid::GetCellText(m->spDetail(), dc::Qty, 1), QStringLiteral("5"));
        QCOMPARE(m->pnlTot(0)->Caption(), totalBefore);
        QCOMPARE(m->pnlTot(1)->Caption(), creditBefore);
    }
};

ORDAVO_TEST_MAIN(TestTotalPanels)
#include "tst_totalpanels.moc"
