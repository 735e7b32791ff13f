// The order window on a desktop of its own (RealDesktop: an X server with a window manager),
// with clicks and keys through the X server as a user makes them: 신청 clicked with a line's
// quantity typed and not left, in a draft order of a subscriber whose changes put a submitted
// order back to draft. The quantity is stored while the order is a draft, then the order is
// submitted; nothing asks whether to change a submitted order.
#include <QPushButton>

#include "grid/SpreadGrid.h"
#include "order/OrderGrids.h"
#include "shell/AppWindows.h"
#include "support/RealDesktop.h"
#include "KeptSignIn.h"
#include "OrderWindowKit.h"

using namespace order;
using testing::Env;
using testing::TestServer;
namespace desk = testsupport::desk;

namespace {
const long kOrd = 9433;
}

class TestRealCommands : public QObject {
    Q_OBJECT

    testing::KeptSignIn kept_;

  private slots:
    void initTestCase() { shell::SetMainWindowFactory([] { return new FrmMain; }); }
    void cleanupTestCase() { kept_.Drop(); }
    void init() {
        REQUIRE_SERVER();
        kept_.Begin(QStringLiteral("customer, flag B, delivery panel"));
        QVERIFY(testing::CustomerFlagBOrder(kOrd));
    }
    void cleanup() {
        kept_.End();
        if (TestServer::Promised()) testing::DropTestOrders();
    }

    void submitClickedWithQuantityOpen() {
        QVERIFY2(desk::Available(), "the program runs on an X server");
        FrmMain* m = testing::ShowOrderOfKana(kept_, kOrd);
        QVERIFY(m);
        QVERIFY(desk::Activate(m));
        Env().messages->yesToQuestions = true;
        grid::SpreadGrid* d = m->spDetail();
        const QRect cell = d->visualRect(d->model()->index(0, dc::Qty - 1));
        QVERIFY(desk::Click(d->viewport(), cell.center()));
        QTRY_VERIFY(d->IsEditing());
        QVERIFY(desk::Keys({QStringLiteral("ctrl+a")}));
        QVERIFY(desk::Type(QStringLiteral("37")));
        QVERIFY(desk::Click(m->optState(1)));
        desk::Settle(300);
        QTRY_COMPARE(testing::StoredHeader(kOrd, QStringLiteral("ordstate")), QStringLiteral("1"));
        QCOMPARE(TestServer::Scalar(
                     QStringLiteral("SELECT ordqnt FROM tallyn_hanbit.ordbook_d WHERE ordno = %1 AND seq = 1").arg(kOrd))
                     .toDouble(),
                 37.0);
        for (const testing::Box& b : Env().messages->boxes)
            QVERIFY2(!b.text.contains(QStringLiteral("작성상태로 변경")), qPrintable(b.text));
        QVERIFY(m->optState(1)->isChecked());
    }
};

ORDAVO_TEST_MAIN(TestRealCommands)
#include "tst_realcommands.moc"
