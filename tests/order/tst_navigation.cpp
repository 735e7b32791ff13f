// How the cursor walks the line grid: a table of (cell, key) -> (next cell, cancelled) over an
// order of three lines and the input row (row 4).
#include <QtTest>

#include "order/LineNavigation.h"
#include "support/TestSupport.h"

using namespace order;

namespace {

// What the grid itself would do with a key: Enter and Right go to the next shown column, Up and
// Down to the row above or below; a click goes where it was clicked.
QPoint GridTarget(const QString& key, QPoint from, QPoint click) {
    if (key == "Enter" || key == "Right") {
        static const int shown[] = {2, 4, 5, 9, 12, 14, 15, 19};
        for (int c : shown)
            if (c > from.x()) return {c, from.y()};
        return from;
    }
    if (key == "Up") return {from.x(), from.y() - 1};
    if (key == "Down") return {from.x(), from.y() + 1};
    return click;
}

}  // namespace

class TestNavigation : public QObject {
    Q_OBJECT
  private slots:
    void walk_data() {
        QTest::addColumn<QString>("login");   // "customer" or "staff"
        QTest::addColumn<bool>("lens");
        QTest::addColumn<QString>("inputName");  // product name typed in the input row
        QTest::addColumn<QString>("amount");     // amount of the last line
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QPoint>("click");
        QTest::addColumn<QPoint>("next");
        QTest::addColumn<bool>("cancelled");
        const QPoint none;
        const QString c = "customer", s = "staff";
        // A customer's Enter walks product name -> quantity -> the input row's product name.
        QTest::newRow("customer enter after name") << c << false << "" << "0" << QPoint(4, 3) << "Enter" << none
                                                   << QPoint(9, 3) << true;
        QTest::newRow("customer enter after quantity")
            << c << false << "" << "0" << QPoint(9, 3) << "Enter" << none << QPoint(4, 4) << true;
        QTest::newRow("customer enter elsewhere on the last line")
            << c << false << "" << "0" << QPoint(5, 3) << "Enter" << none << QPoint(9, 3) << false;
        QTest::newRow("enter after quantity of an earlier line")
            << c << false << "" << "0" << QPoint(9, 2) << "Enter" << none << QPoint(12, 2) << false;
        QTest::newRow("right arrow after quantity") << c << false << "" << "0" << QPoint(9, 3) << "Right" << none
                                                    << QPoint(12, 3) << false;
        QTest::newRow("lens: enter after quantity stays in the line")
            << c << true << "" << "0" << QPoint(9, 3) << "Enter" << none << QPoint(12, 3) << false;
        QTest::newRow("lens: enter after name still goes to quantity")
            << c << true << "" << "0" << QPoint(4, 3) << "Enter" << none << QPoint(9, 3) << true;
        // A staff user passes through the unit price before the new row.
        QTest::newRow("staff enter after quantity") << s << false << "" << "1250" << QPoint(9, 3) << "Enter" << none
                                                    << QPoint(14, 3) << true;
        QTest::newRow("staff lens: enter after quantity goes to the price")
            << s << true << "" << "0" << QPoint(9, 3) << "Enter" << none << QPoint(14, 3) << true;
        QTest::newRow("staff enter after quantity of an earlier line")
            << s << false << "" << "0" << QPoint(9, 2) << "Enter" << none << QPoint(12, 2) << false;
        QTest::newRow("staff enter after price with an amount")
            << s << false << "" << "1250" << QPoint(14, 3) << "Enter" << none << QPoint(4, 4) << true;
        QTest::newRow("staff enter after price with amount 0")
            << s << false << "" << "0" << QPoint(14, 3) << "Enter" << none << QPoint(15, 3) << false;
        QTest::newRow("staff enter after name") << s << false << "" << "0" << QPoint(4, 3) << "Enter" << none
                                                << QPoint(9, 3) << true;
        QTest::newRow("staff lens: enter after price stays")
            << s << true << "" << "1250" << QPoint(14, 3) << "Enter" << none << QPoint(15, 3) << false;
        // Into the input row only at the product name, or once a name is there.
        QTest::newRow("click quantity of an empty input row")
            << c << false << "" << "0" << QPoint(9, 2) << "Click" << QPoint(9, 4) << QPoint(4, 4) << true;
        QTest::newRow("click name of the input row")
            << c << false << "" << "0" << QPoint(9, 2) << "Click" << QPoint(4, 4) << QPoint(4, 4) << false;
        QTest::newRow("click quantity of a named input row")
            << c << false << "볼펜" << "0" << QPoint(9, 2) << "Click" << QPoint(9, 4) << QPoint(9, 4) << false;
        QTest::newRow("down into the input row") << c << false << "" << "0" << QPoint(12, 3) << "Down" << none
                                                 << QPoint(4, 4) << true;
        // Up from the input row lands on the quantity of the last line, except from the quantity.
        QTest::newRow("up from the input row's name")
            << c << false << "" << "0" << QPoint(4, 4) << "Up" << none << QPoint(9, 3) << true;
        QTest::newRow("up from the input row's quantity")
            << c << false << "" << "0" << QPoint(9, 4) << "Up" << none << QPoint(9, 3) << false;
        QTest::newRow("up between lines") << c << false << "" << "0" << QPoint(4, 3) << "Up" << none << QPoint(4, 2)
                                          << false;
        QTest::newRow("click from the input row to an earlier line")
            << c << false << "" << "0" << QPoint(4, 4) << "Click" << QPoint(5, 1) << QPoint(5, 1) << false;
        QTest::newRow("to the heading row") << c << false << "" << "0" << QPoint(4, 2) << "Click" << QPoint(4, 0)
                                            << QPoint(4, 0) << false;
    }
    void walk() {
        QFETCH(QString, login);
        QFETCH(bool, lens);
        QFETCH(QString, inputName);
        QFETCH(QString, amount);
        QFETCH(QPoint, from);
        QFETCH(QString, key);
        QFETCH(QPoint, click);
        NavKeys keys;
        NavContext ctx;
        ctx.rowCount = 4;
        ctx.staffLogin = login == "staff";
        ctx.lensOrder = lens;
        ctx.cellText = [&](int col, int row) -> QString {
            if (col == kColName && row == 4) return inputName;
            if (col == kColAmount && row == 3) return amount;
            return QString();
        };
        // The key events come before the move they cause.
        const int code = key == "Enter" ? 13 : key == "Up" ? kKeyUp : key == "Down" ? 40 : key == "Right" ? 39 : 0;
        if (code) QVERIFY(!LineKeyDown(keys, code, from.x(), from.y(), ctx.rowCount));
        if (key == "Enter") LineKeyPress(keys, kAsciiEnter);
        const QPoint target = GridTarget(key, from, click);
        const NavResult r = LineLeaveCell(keys, ctx, from.x(), from.y(), target.x(), target.y());
        const QPoint next = r.cancel ? QPoint(r.col, r.row) : target;
        QTEST(next, "next");
        QTEST(r.cancel, "cancelled");
    }

    // The keys live only as long as the Parts say: Up is used by one LeaveCell or forgotten at the
    // next key; Enter stays until an edit begins (the caller clears it).
    void keyLifetimes() {
        NavKeys keys;
        NavContext ctx;
        ctx.rowCount = 4;
        ctx.cellText = [](int, int) { return QString(); };
        LineKeyDown(keys, kKeyUp, 4, 4, 4);
        QVERIFY(keys.upFromInputRow);
        LineKeyDown(keys, 40, 4, 4, 4);  // another key
        QVERIFY(!keys.upFromInputRow);
        QCOMPARE(LineLeaveCell(keys, ctx, 4, 4, 4, 3), NavResult{});
        LineKeyDown(keys, kKeyUp, 4, 4, 4);
        QCOMPARE(LineLeaveCell(keys, ctx, 4, 4, 4, 3), (NavResult{true, 9, 3}));
        QVERIFY(!keys.upFromInputRow);
        LineKeyPress(keys, kAsciiEnter);
        QCOMPARE(LineLeaveCell(keys, ctx, 4, 3, 5, 3), (NavResult{true, 9, 3}));
        QVERIFY(keys.enterPressed);
        QCOMPARE(LineLeaveCell(keys, ctx, 9, 3, 12, 3), (NavResult{true, 4, 4}));
    }

    // F4 deletes the active line on any row; other keys do not.
    void f4DeletesTheLine() {
        NavKeys keys;
        QVERIFY(LineKeyDown(keys, kKeyF4, 9, 2, 4));
        QVERIFY(LineKeyDown(keys, kKeyF4, 4, 4, 4));
        QVERIFY(!LineKeyDown(keys, 46, 4, 2, 4));
    }
};

ORDAVO_TEST_MAIN(TestNavigation)
#include "tst_navigation.moc"
