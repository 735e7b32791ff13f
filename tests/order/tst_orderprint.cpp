// The order form's title and header line: which parts appear, and who sees the total.
#include <QtTest>

#include "order/OrderPrint.h"
#include "support/TestSupport.h"

using namespace order;

class TestOrderPrint : public QObject {
    Q_OBJECT
  private slots:
    void header_data() {
        QTest::addColumn<QString>("delivery");
        QTest::addColumn<QString>("memo");
        QTest::addColumn<bool>("staffLoginAllowed");
        QTest::addColumn<bool>("staffLogin");
        QTest::addColumn<int>("amtHide");
        QTest::addColumn<QString>("expected");
        QTest::newRow("date and total only")
            << "" << "" << false << false << 0 << "(주문일:2026-12-14,합계금액:38,380)";
        QTest::newRow("delivery and memo")
            << "2026-12-16" << "O'Neil 앞" << false << false << 0
            << "(주문일:2026-12-14,납품일:2026-12-16,O'Neil 앞,합계금액:38,380)";
        QTest::newRow("amounts hidden") << "" << "" << false << false << 1 << "(주문일:2026-12-14)";
        QTest::newRow("customer of a staff-login subscriber")
            << "" << "메모" << true << false << 0 << "(주문일:2026-12-14,메모)";
        QTest::newRow("staff login") << "" << "" << true << true << 0
                                     << "(주문일:2026-12-14,합계금액:38,380)";
        QTest::newRow("staff login, amounts hidden")
            << "" << "" << true << true << 1 << "(주문일:2026-12-14)";
    }
    void header() {
        QFETCH(QString, delivery);
        QFETCH(QString, memo);
        QFETCH(bool, staffLoginAllowed);
        QFETCH(bool, staffLogin);
        QFETCH(int, amtHide);
        QFETCH(QString, expected);
        const bool show = OrderPrintShowsAmount(staffLoginAllowed, staffLogin, amtHide);
        QCOMPARE(OrderPrintHeader(QStringLiteral("2026-12-14"), delivery, memo,
                                  QStringLiteral("38,380"), show),
                 expected);
    }

    // Only the supplier view (part 0) prints as a received order; every other part is a
    // purchase order, the customer's view.
    void title_data() {
        QTest::addColumn<int>("part");
        QTest::addColumn<QString>("title");
        QTest::newRow("supplier view") << 0 << "주문서(수주)";
        QTest::newRow("customer view") << 1 << "주문서(발주)";
        QTest::newRow("other part") << 2 << "주문서(발주)";
        QTest::newRow("negative part") << -1 << "주문서(발주)";
    }
    void title() {
        QFETCH(int, part);
        QFETCH(QString, title);
        QCOMPARE(OrderPrintTitle(part), title);
    }
};

ORDAVO_TEST_MAIN(TestOrderPrint)
#include "tst_orderprint.moc"
