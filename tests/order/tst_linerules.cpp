// The rules of line entry as tables: box and piece splits, whole-box rounding, the quantity of a
// box edit, the purchase allowance, the credit refusal and the order of an edit's checks.
#include <QtTest>

#include "order/LineRules.h"
#include "support/TestSupport.h"

using namespace order;

// Checks the arithmetic and the refusals of order line entry by calling the rule functions
// directly with plain values, so no grid, database or session takes part. Most tests come in
// pairs: Qt Test runs the `_data` slot first, then the slot of the same name once for each row it
// added. The box rules meet in boxSizes, which sends the same few entries through the split, the
// edit total, the whole-box rounding and the box-only refusal. The tests share no state, so their
// order doesn't matter.
class TestLineRules : public QObject {
    Q_OBJECT
  private slots:
    // Values in a row must follow the order and types of the addColumn calls, and QFETCH finds a
    // column by its exact name. The edited column decides which input counts: 7 is boxes, 8 is
    // pieces and 9 is quantity.
    void split_data() {
        QTest::addColumn<double>("boxes");
        QTest::addColumn<double>("pieces");
        QTest::addColumn<double>("qty");
        QTest::addColumn<double>("perBox");
        QTest::addColumn<int>("col");
        QTest::addColumn<bool>("dovra");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("want");  // boxes/pieces/qty
        QTest::newRow("quantity 30 by 12") << 0.0 << 0.0 << 30.0 << 12.0 << 9 << false << 0 << "2/6/30";
        QTest::newRow("2 boxes 5 pieces") << 2.0 << 5.0 << 0.0 << 12.0 << 7 << false << 0 << "2/5/29";
        QTest::newRow("5 boxes typed") << 5.0 << 0.0 << 0.0 << 12.0 << 7 << false << 0 << "5/0/60";
        // Typed pieces that fill a box are carried over: 14 = 1 x 12 + 2.
        QTest::newRow("14 pieces typed") << 0.0 << 14.0 << 0.0 << 12.0 << 8 << false << 0 << "1/2/14";
        QTest::newRow("one piece per box") << 0.0 << 0.0 << 7.0 << 1.0 << 9 << false << 0 << "7/0/7";
        QTest::newRow("no box data") << 0.0 << 0.0 << 7.0 << 0.0 << 9 << false << 0 << "0/7/7";
        // The quantity was edited, so the 3 boxes still in the line are ignored and the result is
        // zero throughout.
        QTest::newRow("zero") << 3.0 << 0.0 << 0.0 << 12.0 << 9 << false << 0 << "0/0/0";
        // The split truncates toward zero and both parts keep the sign: -14 = -1 x 12 - 2.
        // Rounding down would give -2 boxes and 10 pieces instead.
        QTest::newRow("negative quantity") << 0.0 << 0.0 << -14.0 << 12.0 << 9 << false << 0 << "-1/-2/-14";
        // Mode 1 drops the pieces even when the pieces column is the one edited: 3 x 10 = 30, and
        // the 4 is lost.
        QTest::newRow("boxes only ignores pieces") << 3.0 << 4.0 << 0.0 << 10.0 << 8 << true << 1 << "3/0/30";
        QTest::newRow("pieces only") << 0.0 << 0.0 << 25.0 << 10.0 << 9 << true << 2 << "0/25/25";
        // Same input as the row above but with mode 0, which splits normally: 25 = 2 x 10 + 5.
        QTest::newRow("free mode") << 0.0 << 0.0 << 25.0 << 10.0 << 9 << true << 0 << "2/5/25";
    }
    void split() {
        QFETCH(double, boxes);
        QFETCH(double, pieces);
        QFETCH(double, qty);
        QFETCH(double, perBox);
        QFETCH(int, col);
        QFETCH(bool, dovra);
        QFETCH(int, mode);
        QFETCH(QString, want);
        const BoxSplit s = SplitBox(BoxSplit{boxes, pieces, qty}, perBox, col, dovra, mode);
        // arg() prints a double with six significant digits and no trailing zeros, enough for
        // these small values. The larger ones in boxSizes need their own formatting.
        QCOMPARE(QStringLiteral("%1/%2/%3").arg(s.boxes).arg(s.pieces).arg(s.qty), want);
    }

    void boxOnly_data() {
        QTest::addColumn<double>("qty");
        QTest::addColumn<bool>("oneIsBox");
        QTest::addColumn<bool>("storedLine");  // at least one box
        QTest::addColumn<double>("want");
        QTest::newRow("1 becomes a box") << 1.0 << true << false << 12.0;
        // Without oneIsBox a 1 is an ordinary quantity, and being less than a box it is cut to 0.
        QTest::newRow("1 of a further pick") << 1.0 << false << false << 0.0;
        QTest::newRow("30 cut to 24") << 30.0 << true << false << 24.0;
        QTest::newRow("5 cut to 0") << 5.0 << true << false << 0.0;
        QTest::newRow("24 stays") << 24.0 << true << false << 24.0;
        // 12.5 counts as 12 in the whole-box test, leaves no remainder and comes back unchanged.
        // Rounded up to 13 it would be one piece over.
        QTest::newRow("half rounds to even") << 12.5 << true << false << 12.5;
        // On a stored line a positive quantity below one box is raised to a box rather than cut to
        // 0. From one box up the cut is the same as for a new line, and zero and negative
        // quantities pass through.
        QTest::newRow("stored 10 becomes a box") << 10.0 << true << true << 12.0;
        QTest::newRow("stored 5 becomes a box") << 5.0 << true << true << 12.0;
        QTest::newRow("stored 30 cut to 24") << 30.0 << true << true << 24.0;
        QTest::newRow("stored 24 stays") << 24.0 << true << true << 24.0;
        QTest::newRow("stored 0 stays") << 0.0 << true << true << 0.0;
        QTest::newRow("stored return stays") << -5.0 << true << true << -5.0;
    }
    void boxOnly() {
        QFETCH(double, qty);
        QFETCH(bool, oneIsBox);
        QFETCH(bool, storedLine);
        QFETCH(double, want);
        QCOMPARE(BoxOnlyQty(qty, 12, oneIsBox, storedLine), want);
        // A box size of 0 switches the rounding off, so the quantity returns untouched whatever
        // the two flags say.
        QCOMPARE(BoxOnlyQty(qty, 0, oneIsBox, storedLine), qty);
    }

    // Box sizes as the product table may hold them (a DECIMAL): none, less than one piece, below
    // zero, one, a usual one and the largest. A box of less than one piece, or a negative one,
    // splits nothing and rounds nothing; no size divides by zero or overflows.
    void boxSizes_data() {
        QTest::addColumn<double>("perBox");
        QTest::addColumn<QString>("boxEdit");   // 2 boxes and 3 pieces typed: boxes/pieces/qty
        QTest::addColumn<QString>("qtyEdit");   // quantity 30 typed
        QTest::addColumn<double>("editTotal");  // the quantity 2 boxes and 3 pieces stand for
        QTest::addColumn<QString>("boxOnly");   // 30 and 1 picked, 5 on a stored line
        QTest::addColumn<bool>("refused");      // 30 or 3 pieces typed for a box-only product
        QTest::newRow("none") << 0.0 << "0/3/3" << "0/30/30" << 3.0 << "30/1/5" << false;
        // The boxes still count toward the total, 2 x 0.4 + 3 = 3.8, but the whole of it is shown
        // as pieces.
        QTest::newRow("0.4") << 0.4 << "0/3.8/3.8" << "0/30/30" << 3.8 << "30/1/5" << false;
        QTest::newRow("0.5") << 0.5 << "0/4/4" << "0/30/30" << 4.0 << "30/1/5" << false;
        // A negative size counts as none: the total stays 3 and does not become 2 x -3 + 3 = -3.
        QTest::newRow("below zero") << -3.0 << "0/3/3" << "0/30/30" << 3.0 << "30/1/5" << false;
        QTest::newRow("one") << 1.0 << "5/0/5" << "30/0/30" << 5.0 << "30/1/5" << false;
        QTest::newRow("twelve") << 12.0 << "2/3/27" << "2/6/30" << 27.0 << "24/12/12" << true;
        // 2 x 999999999999999 + 3 = 2000000000000001, which a double still holds exactly. A picked
        // 30 is less than one box and falls to 0, while the picked 1 and the stored 5 each become
        // a full box.
        QTest::newRow("largest") << 999999999999999.0 << "2/3/2000000000000001" << "0/30/30" << 2000000000000001.0
                                 << "0/999999999999999/999999999999999" << true;
    }
    void boxSizes() {
        QFETCH(double, perBox);
        QFETCH(double, editTotal);
        QFETCH(bool, refused);
        // Sixteen significant digits keep the largest total exact, where the default six would
        // shorten it to an exponent form.
        const auto text = [](std::initializer_list<double> l) {
            QStringList t;
            for (double v : l) t << QString::number(v, 'g', 16);
            return t.join(QLatin1Char('/'));
        };
        const BoxSplit b = SplitBox(BoxSplit{2, 3, 0}, perBox, 7), q = SplitBox(BoxSplit{0, 0, 30}, perBox, 9);
        QTEST(text({b.boxes, b.pieces, b.qty}), "boxEdit");
        QTEST(text({q.boxes, q.pieces, q.qty}), "qtyEdit");
        // Compared as text because QCOMPARE on doubles allows a small relative difference, which
        // at 2000000000000001 would hide an error of several hundred pieces.
        QCOMPARE(text({BoxEditTotal(2, 3, perBox)}), text({editTotal}));
        QTEST(text({BoxOnlyQty(30, perBox, true), BoxOnlyQty(1, perBox, true), BoxOnlyQty(5, perBox, true, true)}),
              "boxOnly");
        // The argument that does not belong to the edited column is 0, which is acceptable in
        // itself, so a refusal can only come from the edited value.
        QCOMPARE(BoxOnlyRefused(9, 30, 0, perBox, true), refused);
        QCOMPARE(BoxOnlyRefused(8, 0, 3, perBox, true), refused);
        // A boxes-only line of the quantity modes splits without a fault too.
        const BoxSplit m = SplitBox(BoxSplit{2, 3, 0}, perBox, 7, true, 1);
        // Only the signs are checked, since the numbers differ by box size. A NaN from a bad
        // division would fail too, because it compares false with everything.
        QVERIFY(m.boxes >= 0 && m.pieces >= 0 && m.qty >= 0);
    }

    // Quantities far beyond any whole-number type split without overflow.
    void hugeQuantity() {
        // 1e20 is beyond a 64-bit integer yet exact as a double, so the remainder can be checked
        // exactly. The box count is too large for a double to hold to the piece, hence the range
        // check on it.
        const BoxSplit s = SplitBox(BoxSplit{0, 0, 1e20}, 12, 9);
        QCOMPARE(s.pieces, 4.0);  // 10^20 = 12 x 8333333333333333333 + 4
        QVERIFY(s.boxes > 8.3e18 && s.boxes < 8.4e18);
        QCOMPARE(s.qty, 1e20);
    }

    void boxOnlyRefusal_data() {
        QTest::addColumn<int>("col");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("refused");
        QTest::newRow("24 in quantity") << 9 << 24.0 << false;
        QTest::newRow("30 in quantity") << 9 << 30.0 << true;
        QTest::newRow("0 pieces") << 8 << 0.0 << false;
        QTest::newRow("12 pieces") << 8 << 12.0 << false;
        QTest::newRow("6 pieces") << 8 << 6.0 << true;
        // 7 is no multiple of 12, but a number of boxes is whole boxes by definition, so column 7
        // is not refused.
        QTest::newRow("any box count") << 7 << 7.0 << false;
    }
    void boxOnlyRefusal() {
        QFETCH(int, col);
        QFETCH(double, value);
        QFETCH(bool, refused);
        // The value goes in as both quantity and pieces; the column alone decides whether and how
        // it is judged.
        QCOMPARE(BoxOnlyRefused(col, value, value, 12, true), refused);
        QVERIFY(!BoxOnlyRefused(col, value, value, 12, false));
    }

    void boxEditTotal() {
        // Pieces may exceed a box: 3 x 12 + 14 = 50.
        QCOMPARE(BoxEditTotal(3, 14, 12), 50.0);
        QCOMPARE(BoxEditTotal(5, 0, 12), 60.0);
        QCOMPARE(BoxEditTotal(0, 14, 0), 14.0);
    }

    void allowance_data() {
        QTest::addColumn<double>("allowance");
        QTest::addColumn<double>("others");
        QTest::addColumn<double>("qty");
        QTest::addColumn<bool>("ok");
        // The allowance is the most one order may hold of the product, over all its lines.
        QTest::newRow("60 held, 50 more") << 100.0 << 60.0 << 50.0 << false;
        QTest::newRow("60 held, 40 more: exactly the allowance") << 100.0 << 60.0 << 40.0 << true;
        QTest::newRow("the first line at the allowance") << 100.0 << 0.0 << 100.0 << true;
        // Fractions count: 99.5 + 1 = 100.5 is over 100.
        QTest::newRow("half a piece over") << 100.0 << 99.5 << 1.0 << false;
        QTest::newRow("one line alone over it") << 100.0 << 0.0 << 101.0 << false;
        // The sum is what is judged: 120 - 30 = 90 fits, although the other lines alone exceed the
        // allowance.
        QTest::newRow("a return brings the order under it") << 100.0 << 120.0 << -30.0 << true;
        QTest::newRow("no allowance") << 0.0 << 600.0 << 50.0 << true;
        QTest::newRow("a negative allowance is none") << -5.0 << 600.0 << 50.0 << true;
    }
    void allowance() {
        QFETCH(double, allowance);
        QFETCH(double, others);
        QFETCH(double, qty);
        QFETCH(bool, ok);
        QCOMPARE(WithinAllowance(allowance, others, qty), ok);
    }

    // A refusal needs a negative remainder; exactly 0 still passes. A limit of 0 means unlimited
    // unless the customer is prepaid, and a saleStop of 2 lifts the refusal.
    void credit_data() {
        QTest::addColumn<double>("limit");
        QTest::addColumn<int>("prepay");
        QTest::addColumn<int>("saleStop");
        QTest::addColumn<double>("remain");
        QTest::addColumn<QString>("message");  // "" when not refused
        const QString what = QStringLiteral("수량을 수정할 수 없습니다.");
        QTest::newRow("over the limit") << 1000000.0 << 0 << 0 << -1.0
                                        << QStringLiteral("『한도(1,000,000)』가 초과되어 ") + what;
        QTest::newRow("sale-stop exception") << 1000000.0 << 0 << 2 << -1.0 << QString();
        QTest::newRow("within") << 1000000.0 << 0 << 0 << 0.0 << QString();
        QTest::newRow("no limit") << 0.0 << 0 << 0 << -5.0 << QString();
        // With no limit to quote, the message leaves out the amount that the first row shows with
        // thousands separators.
        QTest::newRow("prepaid") << 0.0 << 1 << 0 << -5.0 << QStringLiteral("한도가 초과되어 ") + what;
    }
    void credit() {
        QFETCH(double, limit);
        QFETCH(int, prepay);
        QFETCH(int, saleStop);
        QFETCH(double, remain);
        QFETCH(QString, message);
        const bool refused = CreditExceeded(limit, prepay, saleStop, remain);
        // An empty message in the table stands for "not refused", so one column covers both the
        // decision and the wording.
        QCOMPARE(refused, !message.isEmpty());
        if (refused) QCOMPARE(CreditMessage(limit, prepay, QStringLiteral("수량을 수정할 수 없습니다.")), message);
    }

    // The first failing check names the refusal; a staff login is never asked for a login id.
    void guardOrder_data() {
        // The lowest set bit that applies to the login should name the message. From 0x3E to 0x20
        // each row clears one more low bit, so the next check in the order has to answer while the
        // later ones still fail.
        QTest::addColumn<int>("failing");  // bit mask of failing checks
        QTest::addColumn<bool>("staff");
        QTest::addColumn<QString>("message");
        QTest::newRow("none") << 0 << false << QString();
        QTest::newRow("route before everything") << 0x3E << false
                                                 << "온라인주문서에서 등록한 건이 아니면 수정을 할 수 없습니다.";
        QTest::newRow("receipt before closing") << 0x3C << false << "접수마감한 자료는 추가나 수정을 할 수 없습니다.";
        QTest::newRow("closing before date") << 0x38 << false << "주문이 마감되어 자료 추가나 수정을 할 수 없습니다.";
        QTest::newRow("past order") << 0x30 << false << "이전 일자 주문은 수정할 수 없습니다.";
        QTest::newRow("no login id") << 0x20 << false << "해당 업체는 주문ID가 없습니다.";
        QTest::newRow("staff with a customer") << 0x20 << true << QString();
        // All six checks fail here, and the missing customer is reported ahead of the route.
        QTest::newRow("staff without customer") << 0x3F << true << "거래처를 먼저 선택하세요.";
    }
    void guardOrder() {
        QFETCH(int, failing);
        QFETCH(bool, staff);
        QFETCH(QString, message);
        LineGuardInputs in;
        in.staffLogin = staff;
        // A set bit means failure, so the inputs that state something good, here and for the login
        // id, are inverted. The closed and locked flags take the bit as it is, and the route fails
        // as 0 and passes as 1.
        in.customerChosen = !(failing & 0x01);
        in.ordRoute = (failing & 0x02) ? 0 : 1;
        in.receiptClosed = failing & 0x04;
        in.orderingClosed = failing & 0x08;
        in.pastOrderLocked = failing & 0x10;
        in.customerHasLogin = !(failing & 0x20);
        QCOMPARE(LineGuardRefusal(in), message);
    }
};

// The .moc include must come after the class, because the Q_OBJECT class is defined in this source
// file and not in a header.
ORDAVO_TEST_MAIN(TestLineRules)
#include "tst_linerules.moc"
