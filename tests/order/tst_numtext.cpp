// The text of a number as the order lines write it into cells and statements: the same as the
// general conversion with 15 significant digits, also where the shortcut for whole numbers ends.
#include <QTest>
#include <cmath>
#include <limits>

#include "order/FrmMainSupport.h"
#include "support/TestSupport.h"

class TestNumText : public QObject {
    Q_OBJECT
  private slots:
    void sameAsGeneral_data() {
        QTest::addColumn<double>("v");
        QTest::newRow("zero") << 0.0;
        QTest::newRow("negative zero") << -0.0;
        QTest::newRow("quantity") << 3.0;
        QTest::newRow("negative quantity") << -12.0;
        QTest::newRow("price") << 21000.0;
        QTest::newRow("fraction") << 1250.5;
        QTest::newRow("VAT of a unit") << 0.1 * 1250;
        QTest::newRow("largest below 10^15") << 999999999999999.0;
        QTest::newRow("10^15") << 1e15;
        QTest::newRow("-10^15") << -1e15;
        QTest::newRow("beyond 2^53") << 9007199254740993.0;
        QTest::newRow("large") << 1e20;
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN();
    }
    void sameAsGeneral() {
        QFETCH(double, v);
        QCOMPARE(order::detail::NumText(v), QString::number(v, 'g', 15));
    }
};

ORDAVO_TEST_MAIN(TestNumText)
#include "tst_numtext.moc"
