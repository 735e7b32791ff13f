// Writing new order lines against the test server: the statements of the header and the line,
// two sessions adding lines to one order at once, and a connection lost while a line is written.
#include <QtTest>

#include <mysql.h>

#include <atomic>
#include <thread>

#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
#include "order/LineEntry.h"
#include "support/TestSupport.h"

using namespace order;
using testing::Env;
using testing::TestServer;

namespace {

const long kOrd = 9301;

LineInsert Line(long ordNo, const QString& pcode) {
    LineInsert l;
    l.ordNo = ordNo;
    l.qty = 2;
    l.price = 1250;
    l.pcode = pcode;
    l.pname = QStringLiteral("가나다 볼펜");
    l.pnorm = QStringLiteral("0.5mm");
    return l;
}

HeaderInsert Header() {
    HeaderInsert h;
    h.ordDate = QStringLiteral("2026-12-14");
    h.ordTime = QStringLiteral("2612140930");
    h.oCode = 1;
    h.custCode = QStringLiteral("000001");
    return h;
}

QString Count(const QString& table, const QString& where) {
    return TestServer::Scalar(QStringLiteral("SELECT COUNT(*) FROM tallyn_hanbit.%1 WHERE %2").arg(table, where));
}

}  // namespace

class TestLineSave : public QObject {
    Q_OBJECT

    long maxOrdNo_ = 0;

  private slots:
    void init() {
        REQUIRE_SERVER();
        testing::ResetEnvironment();
        QVERIFY(TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_d WHERE ordno = %1").arg(kOrd)));
        QVERIFY(TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_m WHERE ordno = %1").arg(kOrd)));
        QVERIFY(TestServer::Exec(QStringLiteral(
            "INSERT INTO tallyn_hanbit.ordbook_m (ordno, part, orddate, ocode, ccode) VALUES (%1, 1, '2026-12-14', 1, '000001')")
                                     .arg(kOrd)));
        maxOrdNo_ = TestServer::Scalar(QStringLiteral("SELECT MAX(ordno) FROM tallyn_hanbit.ordbook_m")).toLong();
        QVERIFY(TestServer::ConnectSession());
    }
    void cleanup() {
        db::DBClose();
        if (!TestServer::Promised()) return;
        TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_d WHERE ordno = %1 OR ordno > %2").arg(kOrd).arg(maxOrdNo_));
        TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_m WHERE ordno = %1 OR ordno > %2").arg(kOrd).arg(maxOrdNo_));
    }

    // The statements: optional columns named exactly when their value is sent, a remark with an
    // apostrophe kept whole, and no line number in auto-numbered databases.
    void statements_data() {
        QTest::addColumn<bool>("autoSeq");
        QTest::addColumn<bool>("extras");
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("sql");
        QTest::newRow("normal") << false << false << 1250.0
                                << "INSERT INTO ordbook_d (ordno, seq, parentseq, ordqnt, price, bigo, pcode, pname, pnorm) "
                                   "VALUES (9301, 4, 4, 2, 1250, 'Men''s', 'A00001', '가나다 볼펜', '0.5mm')";
        QTest::newRow("auto-numbered, every option")
            << true << true << 1250.0
            << "INSERT INTO ordbook_d (ordno, ordqnt, price, bigo, pcode, pname, pnorm, dovratype, lastmodify, "
               "shipping_gubun, nursery_code) VALUES (9301, 2, 1250, 'Men''s', 'A00001', '가나다 볼펜', '0.5mm', '2', NOW(), 1, 7)";
        QTest::newRow("numbered, every option, price with a fraction")
            << false << true << 1250.75
            << "INSERT INTO ordbook_d (ordno, seq, parentseq, ordqnt, price, bigo, pcode, pname, pnorm, dovratype, "
               "lastmodify, shipping_gubun, nursery_code) VALUES (9301, 4, 4, 2, 1250.75, 'Men''s', 'A00001', "
               "'가나다 볼펜', '0.5mm', '2', NOW(), 1, 7)";
    }
    void statements() {
        QFETCH(bool, autoSeq);
        QFETCH(bool, extras);
        QFETCH(double, price);
        QFETCH(QString, sql);
        LineInsert l = Line(kOrd, QStringLiteral("A00001"));
        l.seq = 4;
        l.price = price;
        l.remark = QStringLiteral("Men's");
        l.autoSeq = autoSeq;
        l.dovra = l.lastModify = l.daycare = extras;
        l.dovraType = 2;
        l.shipKind = 1;
        l.nurseryCode = 7;
        QCOMPARE(LineInsertSql(l), sql);
    }

    // A new order: header and first line in one transaction, the line numbered 1; a later line of
    // the same order takes the next number and writes no header.
    void firstAndLaterLine() {
        const LineSaveOutcome first = SaveNewLine(Header(), Line(0, QStringLiteral("A00001")));
        QCOMPARE(int(first.result), int(LineSaveResult::Saved));
        QVERIFY(first.ordNo > maxOrdNo_);
        QCOMPARE(first.seq, 1L);
        QCOMPARE(TestServer::Scalar(QStringLiteral("SELECT CONCAT(route, ordstate, ccode) FROM tallyn_hanbit.ordbook_m "
                                                   "WHERE ordno = %1").arg(first.ordNo)),
                 QStringLiteral("10000001"));
        const LineSaveOutcome later = SaveNewLine(std::nullopt, Line(first.ordNo, QStringLiteral("A00002")));
        QCOMPARE(int(later.result), int(LineSaveResult::Saved));
        QCOMPARE(later.seq, 2L);
        QCOMPARE(Count(QStringLiteral("ordbook_m"), QStringLiteral("ordno > %1").arg(maxOrdNo_)), QStringLiteral("1"));
        QCOMPARE(TestServer::Scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(seq, parentseq, pcode) ORDER BY seq) "
                                                   "FROM tallyn_hanbit.ordbook_d WHERE ordno = %1").arg(first.ordNo)),
                 QStringLiteral("11A00001,22A00002"));
    }

    // Another user deleted the order meanwhile: no line is written under a number without a
    // header, in either kind of database, and the outcome says the order is gone.
    void orderDeletedElsewhere_data() {
        QTest::addColumn<bool>("autoSeq");
        QTest::newRow("numbered per order") << false;
        QTest::newRow("auto-numbered") << true;
    }
    void orderDeletedElsewhere() {
        QFETCH(bool, autoSeq);
        QVERIFY(TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_m WHERE ordno = %1").arg(kOrd)));
        LineInsert l = Line(kOrd, QStringLiteral("A00001"));
        l.autoSeq = autoSeq;
        const LineSaveOutcome out = SaveNewLine(std::nullopt, l);
        QCOMPARE(int(out.result), int(LineSaveResult::OrderGone));
        QCOMPARE(Count(QStringLiteral("ordbook_d"), QStringLiteral("ordno = %1").arg(kOrd)), QStringLiteral("0"));
        QCOMPARE(Env().messages->boxes.size(), 0);
    }

    // Another session holds the order's next line number while this one adds a line: this one
    // waits for it and takes the number after, so both lines are kept.
    void twoSessionsOneOrder() {
        QVERIFY(TestServer::Exec(QStringLiteral(
            "INSERT INTO tallyn_hanbit.ordbook_d (ordno, seq, parentseq, pcode) VALUES (%1, 1, 1, 'A00003')").arg(kOrd)));
        std::atomic<bool> holding{false};
        std::atomic<bool> rivalOk{false};
        std::thread rival([&] {
            mysql_thread_init();
            st_mysql* c = TestServer::Connect(QStringLiteral("tallyn_hanbit"));
            if (c && mysql_query(c, "START TRANSACTION") == 0 &&
                mysql_query(c, NextSeqLockSql(kOrd).toUtf8().constData()) == 0) {
                MYSQL_RES* r = mysql_store_result(c);
                MYSQL_ROW row = r ? mysql_fetch_row(r) : nullptr;
                const QByteArray seq = row ? QByteArray(row[0]) : QByteArray("0");
                if (r) mysql_free_result(r);
                holding = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(400));
                const QByteArray ins = "INSERT INTO ordbook_d (ordno, seq, parentseq, pcode) VALUES (" +
                                       QByteArray::number(kOrd) + ", " + seq + ", " + seq + ", 'A00004')";
                rivalOk = mysql_query(c, ins.constData()) == 0 && mysql_query(c, "COMMIT") == 0;
            }
            holding = true;
            if (c) mysql_close(c);
            mysql_thread_end();
        });
        while (!holding) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const LineSaveOutcome out = SaveNewLine(std::nullopt, Line(kOrd, QStringLiteral("A00001")));
        rival.join();
        QVERIFY(rivalOk);
        QCOMPARE(int(out.result), int(LineSaveResult::Saved));
        QCOMPARE(out.seq, 3L);
        QCOMPARE(TestServer::Scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(seq, pcode) ORDER BY seq) "
                                                   "FROM tallyn_hanbit.ordbook_d WHERE ordno = %1").arg(kOrd)),
                 QStringLiteral("1A00003,2A00004,3A00001"));
        QCOMPARE(Env().messages->boxes.size(), 0);
    }

    // The connection drops while the line is written (or at its commit): the write is not sent
    // again, the transaction ends with the connection, and neither the line nor a new order's
    // header is left; the outcome says so.
    void connectionLost_data() {
        QTest::addColumn<QString>("failing");
        QTest::newRow("line insert") << "INSERT INTO ordbook_d";
        QTest::newRow("commit") << "COMMIT";
    }
    void connectionLost() {
        QFETCH(QString, failing);
        bool fired = false;
        db::gConn[0]->SetFaultHook([&](const QString& sql) -> unsigned int {
            if (fired || !sql.startsWith(failing)) return 0;
            fired = true;
            return 2013;
        });
        const LineSaveOutcome out = SaveNewLine(Header(), Line(0, QStringLiteral("A00001")));
        db::gConn[0]->SetFaultHook(nullptr);
        QVERIFY(fired);
        QCOMPARE(int(out.result), int(LineSaveResult::LineFailed));
        QCOMPARE(out.ordNo, 0L);
        QCOMPARE(Count(QStringLiteral("ordbook_m"), QStringLiteral("ordno > %1").arg(maxOrdNo_)), QStringLiteral("0"));
        QCOMPARE(Count(QStringLiteral("ordbook_d"), QStringLiteral("ordno > %1").arg(maxOrdNo_)), QStringLiteral("0"));
        // The session goes on: the next line is saved once.
        const LineSaveOutcome again = SaveNewLine(std::nullopt, Line(kOrd, QStringLiteral("A00001")));
        QCOMPARE(int(again.result), int(LineSaveResult::Saved));
        QCOMPARE(Count(QStringLiteral("ordbook_d"), QStringLiteral("ordno = %1").arg(kOrd)), QStringLiteral("1"));
    }
};

ORDAVO_TEST_MAIN(TestLineSave)
#include "tst_linesave.moc"
