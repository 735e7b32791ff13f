// The purchase-price cell of the remaining-orders window in supplier mode: a price typed into it
// is checked as the purchase-price dialog checks it. A refused price shows one box, writes
// nothing and the cell shows the stored price again; an accepted one is stored as typed, and
// what every row of the product shows is what the server stores.
#include <QPushButton>
#include <QScopeGuard>

#include "controls/YQTerm.h"
#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
#include "grid/SheetModel.h"
#include "grid/SpreadGrid.h"
#include "reports/FrmRPT_ord_prod.h"
#include "reports/OrdRemainQuery.h"
#include "support/TestSupport.h"
#include "reports/OrdReportFixture.h"

using namespace reports;
using reportfixture::Cell;
using testing::Env;
using testing::TestServer;

namespace {

// Purchase and sale price of RP01 at office 1.
QString Stored() {
    return TestServer::Scalar(
        "SELECT CONCAT(buyprice, '/', saleprice) FROM qreport.product_d WHERE pcode = 'RP01' AND ocode = 1");
}

// What a row's purchase-price cell shows.
QString Shown(grid::SpreadGrid* sp, int row) { return sp->Model()->DisplayText(orc::BuyPrice, row); }

}  // namespace

class TestOrdRemainPrice : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        if (TestServer::Promised()) QVERIFY(reportfixture::Create());
    }
    void cleanupTestCase() {
        if (TestServer::Promised()) reportfixture::Drop();
    }
    void init() {
        reportfixture::Reset();
        db::gbStaffLoginAllowed = true;
        db::gbStaffLogin = false;
        db::gbBuyPriceHide = false;
        db::giOnBoxMode = 0;
        // The list shows three decimals, one more than the price columns hold.
        db::giAmtDec = 3;
    }
    void cleanup() {
        db::giAmtDec = 0;
        db::gbStaffLoginAllowed = false;
        db::DBClose();
    }

    // Rows 1 and 2 of the December list both show RP01 (stored 800). The price is typed into
    // row 2.
    void typedPrice_data() {
        QTest::addColumn<QString>("narrow");  // a column definition made before the list opens
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");  // "" when stored
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");  // both rows of the product
        QTest::addColumn<bool>("columnsRefused");  // the read of the columns' definition fails
        const QString kept = QStringLiteral("800.00/1000.00");
        QTest::newRow("below 0") << "" << "-300" << "매입가에 마이너스를 입력할 수 없습니다." << kept << "800.000" << false;
        QTest::newRow("more decimals than stored") << "" << "825.125"
                                                   << "매입가는 소수점 이하 2자리까지 입력할 수 있습니다." << kept
                                                   << "800.000" << false;
        QTest::newRow("too large for the sale price") << "saleprice DECIMAL(10,2) NOT NULL DEFAULT 0" << "123456789"
                                                      << "매입가는 99,999,999.99 까지 입력할 수 있습니다." << kept
                                                      << "800.000" << false;
        QTest::newRow("good, with decimals") << "" << "825.12" << "" << "825.12/825.12" << "825.120" << false;
        QTest::newRow("good, with separators") << "" << "1,234.5" << "" << "1234.50/1234.50" << "1,234.500" << false;
        QTest::newRow("emptied") << "" << "" << "" << "0.00/0.00" << "0.000" << false;
        QTest::newRow("largest the list takes") << "" << "999999999999.99" << ""
                                                << "999999999999.99/999999999999.99" << "999,999,999,999.990" << false;
        // The columns' sizes unknown: nothing is checked against sizes assumed, nothing written.
        QTest::newRow("columns not read") << "saleprice DECIMAL(10,2) NOT NULL DEFAULT 0" << "123456789"
                                          << "변경한 내용은 저장되지 않았습니다.\r\n입력한 \"123456789\" 대신 저장되어 있는 값을 "
                                             "보여 줍니다.\r\n\r\nError 1142"
                                          << kept << "800.000" << true;
    }
    void typedPrice() {
        REQUIRE_SERVER();
        QFETCH(QString, narrow);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QFETCH(bool, columnsRefused);
        const auto restore = qScopeGuard([] {
            TestServer::Exec("ALTER TABLE qreport.product_d MODIFY saleprice DECIMAL(18,2) NOT NULL DEFAULT 0");
            TestServer::Exec("UPDATE qreport.product_d SET buyprice = 800, saleprice = 1000 WHERE pcode = 'RP01' "
                             "AND ocode = 1");
        });
        if (!narrow.isEmpty()) QVERIFY(TestServer::Exec("ALTER TABLE qreport.product_d MODIFY " + narrow));
        QVERIFY(reportfixture::Connect());
        FrmRPT_ord_prod w;
        QVERIFY(w.SupplierMode());
        w.InitForm(1);
        w.show();
        w.hmDate->setText2(QStringLiteral("2026-12-31"));
        w.findChild<QPushButton*>(QStringLiteral("btnQuery"))->click();
        grid::SpreadGrid* sp = w.List();
        QCOMPARE(Cell(sp, orc::PCode, 1), QStringLiteral("RP01"));
        QCOMPARE(Cell(sp, orc::PCode, 2), QStringLiteral("RP01"));
        QCOMPARE(Shown(sp, 2), QStringLiteral("800.000"));

        int updates = 0;
        db::gConn[0]->SetFaultHook([&updates, columnsRefused](const QString& sql) {
            if (sql.startsWith(QLatin1String("UPDATE"))) ++updates;
            return columnsRefused && sql.startsWith(QLatin1String("SHOW COLUMNS")) ? 1142u : 0u;
        });
        emit sp->EditMode(orc::BuyPrice, 2, 1, false);
        sp->SetText(orc::BuyPrice, 2, typed);
        emit sp->EditMode(orc::BuyPrice, 2, 0, true);
        db::gConn[0]->SetFaultHook(nullptr);

        QCOMPARE(Stored(), stored);
        QCOMPARE(Shown(sp, 2), shown);
        QCOMPARE(Shown(sp, 1), shown);
        if (message.isEmpty()) {
            QVERIFY(Env().messages->boxes.isEmpty());
            QCOMPARE(updates, 1);
        } else {
            QCOMPARE(Env().messages->boxes.size(), 1);
            const QString text = Env().messages->boxes[0].text;
            QVERIFY2(columnsRefused ? text.startsWith(message) : text == message, qPrintable(text));
            QCOMPARE(updates, 0);
        }
    }
};

ORDAVO_TEST_MAIN(TestOrdRemainPrice)
#include "tst_ordremainprice.moc"
