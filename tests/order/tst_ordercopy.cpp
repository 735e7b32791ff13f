// Copying an order as a new order of today and deleting orders, against the test server: the
// statements, the copy's prices, and failures in the middle of a copy or a delete that leave
// nothing behind.
#include <QScopeGuard>
#include <QtTest>

#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
#include "order/OrderCopy.h"
#include "support/TestSupport.h"

using namespace order;
using testing::Env;
using testing::TestServer;

namespace {

// Runs CopyOrder and DeleteOrder through the session's connection and judges them by the outcome
// they return and by the rows left in ordbook_m and ordbook_d. Before each case, init stores
// source order 9371 with three lines, notes the highest order number in maxOrdNo_ and only then
// connects the session. Rows numbered above maxOrdNo_ therefore belong to the case, both when the
// checks count them and when they are removed. Failures come from a hook on db::gConn[0], which
// sees a statement's text and answers with an error number, or from renaming a table the copy
// reads.
const long kSrc = 9371;

QString Scalar(const QString& sql) { return TestServer::Scalar(sql); }
// The condition is pasted in as finished SQL, and the database is named in full so that the count
// does not depend on a selected one.
long Count(const QString& table, const QString& where) {
    return Scalar(QStringLiteral("SELECT COUNT(*) FROM tallyn_hanbit.%1 WHERE %2").arg(table, where)).toLong();
}

CopySourceLine Line(long seq, const QString& pcode, double qty, double shownPrice, const QString& remark = QString()) {
    CopySourceLine l;
    l.seq = seq;
    l.pcode = pcode;
    // The names carry apostrophes to exercise the quoting. The free-text name holds two in a row
    // on purpose: both must arrive in the stored line, not collapse into one.
    l.pname = pcode == "000000" ? QStringLiteral("자유 ''품목''") : QStringLiteral("무농약 '쌀'");
    l.pnorm = QStringLiteral("20매");
    l.qty = qty;
    l.shownPrice = shownPrice;
    l.remark = remark;
    l.dovraType = 2;
    return l;
}

CopyRequest Request() {
    CopyRequest r;
    r.srcOrdNo = kSrc;
    r.ordPart = 1;
    // A fixed moment keeps the expected text constant: 2026-12-14 09:05 becomes the registration
    // time 2612140905, two digits each for year, month, day, hour and minute.
    r.now = QDateTime(QDate(2026, 12, 14), QTime(9, 5));
    r.oCode = 1;
    r.custCode = QStringLiteral("CP'01");
    // Number 0 marks the line not yet saved, which the copy leaves out although it stands between
    // saved ones. Number 3 is missing so that a copy that renumbered its lines would show: 1, 2
    // and 4 must stay 1, 2 and 4.
    r.lines = {Line(1, "A00003", 3, 999, "Men's"), Line(0, "A00003", 1, 1), Line(2, "000000", 2, 1234.5),
               Line(4, "A00003", 5, 10)};
    return r;
}

}  // namespace

class TestOrderCopy : public QObject {
    Q_OBJECT
    long maxOrdNo_ = 0;

  private slots:
    void init() {
        testing::ResetEnvironment();
        REQUIRE_SERVER();
        cleanupRows();
        // State 2, the November dates and the memo all differ from what a copy must have (state 0,
        // the request's day, an empty memo), so a plain duplicate of the row would fail the
        // comparison.
        QVERIFY(TestServer::Exec(QStringLiteral(
            "INSERT INTO tallyn_hanbit.ordbook_m (ordno, part, route, ordstate, orddate, deldate, ocode, ccode, bigo, "
            "shop_receiver_uname, shop_receiver_zipcode, shop_receiver_address, shop_receiver_phone01, "
            "shop_receiver_phone02, shop_memo, shop_phone02) VALUES (%1, 1, 1, 2, '2026-11-02', '2026-11-03', 1, "
            "'CP''01', '원본 메모', 'O''Neil 김', '04524', '서울 중구 ''가''동', '010-1111-2222', '02-333-4444', "
            "'문 앞', '031-555-6666')").arg(kSrc)));
        QVERIFY(TestServer::Exec(QStringLiteral(
            "INSERT INTO tallyn_hanbit.ordbook_d (ordno, seq, parentseq, pcode, pname, ordqnt, price) VALUES "
            "(%1, 1, 1, 'A00003', 'a', 3, 999), (%1, 2, 2, '000000', 'b', 2, 1234.5), (%1, 4, 4, 'A00003', 'c', 5, 10)")
                                     .arg(kSrc)));
        // Read after the source is stored, so the value is at least 9371 and the source is never
        // counted among the new orders.
        maxOrdNo_ = Scalar(QStringLiteral("SELECT MAX(ordno) FROM tallyn_hanbit.ordbook_m")).toLong();
        QVERIFY(TestServer::ConnectSession());
        db::giOCode = 1;
        db::gbAutoSeqDB = false;
        db::gbSkipZeroSpecial = false;
        db::giOnCustDc = db::giOnClassDc = 0;
    }
    void cleanup() {
        // A failed QCOMPARE returns from the case at once, before the line there that removes the
        // hook, so it is removed here as well, before the connection closes.
        if (db::gConn[0]) db::gConn[0]->SetFaultHook(nullptr);
        db::DBClose();
        if (TestServer::Promised()) cleanupRows();
    }

    void headerStatement();
    void copyWritesOrderOfToday();
    void copyFailureLeavesNothing_data();
    void copyFailureLeavesNothing();
    void priceReadFailureFailsCopy();
    void deleteOrder();
    void deleteFailureKeepsOrder();
    void deleteLineStatement();

  private:
    void cleanupRows() {
        // maxOrdNo_ is still 0 when the first init cleans up. Without the fallback the condition
        // would read ordno > 0 and empty both tables of the orders the test database came with.
        const long keep = maxOrdNo_ > 0 ? maxOrdNo_ : 1000000;
        TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_d WHERE ordno = %1 OR ordno > %2").arg(kSrc).arg(keep));
        TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_m WHERE ordno = %1 OR ordno > %2").arg(kSrc).arg(keep));
    }
};

void TestOrderCopy::headerStatement() {
    // Apart from the name, each value is a different digit, so two delivery columns swapped in the
    // statement would show.
    const QStringList delivery{"O'Neil", "1", "2", "3", "4", "5", "6"};
    QCOMPARE(CopyHeaderSql(Request(), delivery),
             QString("INSERT INTO ordbook_m ( part, route, ordstate, orddate, deldate, ordtime, bigo, ocode, ccode"
                     ", shop_receiver_uname, shop_receiver_zipcode, shop_receiver_address, shop_receiver_phone01, "
                     "shop_receiver_phone02, shop_memo, shop_phone02) VALUES (1, 1, 0, '2026-12-14', '2026-12-14', "
                     "'2612140905', '', 1, 'CP''01', 'O''Neil', '1', '2', '3', '4', '5', '6' )"));
}

// Header of today in state 작성 with the source's delivery data; the saved lines (not the unsaved
// one) with their numbers; the free-text line at its shown price, products at today's price.
void TestOrderCopy::copyWritesOrderOfToday() {
    const CopyOutcome out = CopyOrder(Request());
    QCOMPARE(int(out.result), int(CopyOutcome::Copied));
    QVERIFY(out.newOrdNo > maxOrdNo_);
    const QString n = QString::number(out.newOrdNo);
    // CONCAT_WS leaves out NULL together with its separator but keeps an empty string. The two
    // bars after 2612140905 therefore prove that the memo is empty and not NULL.
    QCOMPARE(Scalar("SELECT CONCAT_WS('|', part, route, ordstate, orddate, deldate, ordtime, bigo, ccode, "
                    "shop_receiver_uname, shop_receiver_address, shop_phone02) FROM tallyn_hanbit.ordbook_m WHERE ordno = " + n),
             QString("1|1|0|2026-12-14|2026-12-14|2612140905||CP'01|O'Neil 김|서울 중구 '가'동|031-555-6666"));
    const double today = 32000;  // the office's sale price of A00003 (the customer has no other)
    QCOMPARE(Scalar("SELECT GROUP_CONCAT(CONCAT_WS('|', seq, pcode, pname, CAST(ordqnt AS DOUBLE), CAST(price AS DOUBLE), bigo) ORDER BY seq "
                    "SEPARATOR ';') FROM tallyn_hanbit.ordbook_d WHERE ordno = " + n),
             QString("1|A00003|무농약 '쌀'|3|%1|Men's;2|000000|자유 ''품목''|2|1234.5|;4|A00003|무농약 '쌀'|5|%1|")
                 .arg(today));
    // The source is left as it was.
    QCOMPARE(Count("ordbook_d", QString("ordno = %1").arg(kSrc)), 3L);
    QCOMPARE(Scalar(QString("SELECT ordstate FROM tallyn_hanbit.ordbook_m WHERE ordno = %1").arg(kSrc)), QString("2"));
}

void TestOrderCopy::copyFailureLeavesNothing_data() {
    QTest::addColumn<QString>("failing");
    QTest::addColumn<int>("result");
    QTest::addColumn<long>("failedSeq");
    QTest::newRow("header") << "INSERT INTO ordbook_m" << int(CopyOutcome::HeaderFailed) << 0L;
    QTest::newRow("second line") << "'000000'" << int(CopyOutcome::LineFailed) << 2L;
    QTest::newRow("last line") << ", 5, " << int(CopyOutcome::LineFailed) << 4L;
    QTest::newRow("commit") << "COMMIT" << int(CopyOutcome::Failed) << 0L;
}

void TestOrderCopy::copyFailureLeavesNothing() {
    QFETCH(QString, failing);
    // The hook sees the statements of this connection; a result other than 0 makes the statement
    // fail with that error number, and 0 lets it run. The text is captured by value because the
    // connection keeps the hook.
    db::gConn[0]->SetFaultHook([failing](const QString& sql) -> unsigned {
        return sql.contains(failing) ? 1064u : 0u;
    });
    const CopyOutcome out = CopyOrder(Request());
    db::gConn[0]->SetFaultHook(nullptr);
    QTEST(int(out.result), "result");
    QTEST(out.failedSeq, "failedSeq");
    QCOMPARE(out.newOrdNo, 0L);
    // Even where the header and earlier lines had gone in before the failure, neither table may
    // keep a row above the old highest number.
    QCOMPARE(Count("ordbook_m", QString("ordno > %1").arg(maxOrdNo_)), 0L);
    QCOMPARE(Count("ordbook_d", QString("ordno > %1").arg(maxOrdNo_)), 0L);
    QVERIFY(!Env().messages->boxes.isEmpty());  // the failed statement's box
    // The session goes on: the next copy works.
    Env().messages->boxes.clear();
    QCOMPARE(int(CopyOrder(Request()).result), int(CopyOutcome::Copied));
}

// A line's price that cannot be read (the server refuses the read) fails the copy: nothing is
// stored, and no line goes in at price 0.
void TestOrderCopy::priceReadFailureFailsCopy() {
    // Set up before the rename, so the table gets its name back even when a check below returns
    // early. If the first rename never happened, this one finds no table to rename and changes
    // nothing.
    const auto restore = qScopeGuard([] {
        TestServer::Exec(QStringLiteral("RENAME TABLE tallyn_hanbit.product_d_gone TO tallyn_hanbit.product_d"));
    });
    QVERIFY(TestServer::Exec(QStringLiteral("RENAME TABLE tallyn_hanbit.product_d TO tallyn_hanbit.product_d_gone")));
    const CopyOutcome out = CopyOrder(Request());
    QCOMPARE(int(out.result), int(CopyOutcome::LineFailed));
    QCOMPARE(out.failedSeq, 1L);
    QCOMPARE(Count("ordbook_m", QString("ordno > %1").arg(maxOrdNo_)), 0L);
    QCOMPARE(Count("ordbook_d", QString("ordno > %1").arg(maxOrdNo_)), 0L);
}

void TestOrderCopy::deleteOrder() {
    QVERIFY(DeleteOrder(kSrc) == DeleteOutcome::Deleted);
    QCOMPARE(Count("ordbook_m", QString("ordno = %1").arg(kSrc)), 0L);
    QCOMPARE(Count("ordbook_d", QString("ordno = %1").arg(kSrc)), 0L);
    QVERIFY(DeleteOrder(kSrc) == DeleteOutcome::NotDeleted);  // nothing left to delete
}

void TestOrderCopy::deleteFailureKeepsOrder() {
    // Only the delete of the header is refused, with MySQL's lock wait timeout. The three lines
    // must still be there afterwards, whichever of the two deletes runs first.
    db::gConn[0]->SetFaultHook([](const QString& sql) -> unsigned {
        return sql.startsWith("DELETE FROM ordbook_m") ? 1205u : 0u;
    });
    QVERIFY(DeleteOrder(kSrc) == DeleteOutcome::NotDeleted);
    db::gConn[0]->SetFaultHook(nullptr);
    QCOMPARE(Count("ordbook_m", QString("ordno = %1").arg(kSrc)), 1L);
    QCOMPARE(Count("ordbook_d", QString("ordno = %1").arg(kSrc)), 3L);
}

void TestOrderCopy::deleteLineStatement() {
    // With the last argument true the condition names seq alone, which picks out a single line
    // only where numbers do not repeat between orders.
    QCOMPARE(DeleteLineSql(9371, 4, false), QString("DELETE FROM ordbook_d where ordno = 9371 and seq = 4"));
    QCOMPARE(DeleteLineSql(9371, 4, true), QString("DELETE FROM ordbook_d where seq = 4"));
}

ORDAVO_TEST_MAIN(TestOrderCopy)
#include "tst_ordercopy.moc"
