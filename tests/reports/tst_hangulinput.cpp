// The remaining-orders list's purchase price typed over in Hangul mode, as users type (RealDesktop
// with HangulInputMethod: ibus-hangul composes each syllable before it reaches the cell): a
// syllable still being composed over the price shown is the user's typing, not an emptied cell.
// Whatever follows it, the price is never stored as 0; a price that takes no Hangul keeps its value.
#include <QApplication>
#include <QPushButton>
#include <QtTest>

#include "controls/YQTerm.h"
#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
#include "grid/SpreadGrid.h"
#include "platform/Composition.h"
#include "reports/FrmRPT_ord_prod.h"
#include "reports/OrdRemainQuery.h"
#include "support/RealDesktop.h"
#include "support/TestSupport.h"
#include "reports/DesktopReportKit.h"
#include "reports/OrdReportFixture.h"

using namespace reports;
using testing::Env;
using testing::TestServer;
namespace desk = testsupport::desk;

class TestReportHangulInput : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        QVERIFY2(desk::HangulInputMethod(), "the program runs on a desktop with the Hangul input method");
        if (!TestServer::Promised()) return;
        QVERIFY(reportfixture::Create());
    }
    void cleanupTestCase() {
        if (TestServer::Promised()) reportfixture::Drop();
    }
    void init() {
        reportfixture::SupplierSignIn();
        Env().messages->yesToQuestions = true;
    }
    void cleanup() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<ReportWindow*>(w)) w->deleteLater();
        QApplication::processEvents();
        if (TestServer::Promised()) reportfixture::RestorePrice();
        db::DBClose();
    }

    void priceComposedOver_data() {
        QTest::addColumn<QString>("how");
        for (const char* how : {"click 조회", "F5", "Enter", "click another row"}) QTest::newRow(how) << QString::fromUtf8(how);
    }
    void priceComposedOver() {
        REQUIRE_SERVER();
        QFETCH(QString, how);
        FrmRPT_ord_prod* w = reportfixture::ShowRemainingOrders();
        QVERIFY(w);
        grid::SpreadGrid* sp = w->List();
        QTRY_COMPARE(reportfixture::Cell(sp, orc::PCode, 2), QStringLiteral("RP01"));
        QVERIFY(desk::ClickCell(sp, orc::BuyPrice, 2));
        QTRY_VERIFY(sp->IsEditing());
        QCOMPARE(sp->ActiveRow(), 2);
        QVERIFY(desk::Type(QStringLiteral("rk")));
        QTRY_COMPARE(platform::Composing(), QStringLiteral("가"));
        if (how == QStringLiteral("click 조회")) QVERIFY(desk::Click(w->findChild<QPushButton*>(QStringLiteral("btnQuery"))));
        else if (how == QLatin1String("F5")) QVERIFY(desk::Keys({"F5"}));
        else if (how == QLatin1String("Enter")) QVERIFY(desk::Keys({"Return"}));
        else QVERIFY(desk::ClickCell(sp, orc::PCode, 1));
        QTRY_VERIFY(platform::Composing().isEmpty());
        desk::Settle(300);
        QCOMPARE(reportfixture::StoredPrice(), QStringLiteral("800.00/1000.00"));
    }
};

ORDAVO_TEST_MAIN(TestReportHangulInput)
#include "tst_hangulinput.moc"
