// Order time windows against the test catalogue at fixed server times: a large class closed from
// 09:00 to 18:00, another from 22:00 to 06:00 of the next day, a small class from 12:00 to 13:00;
// the edges, the early hours of an overnight window, the table the option chooses, empty and
// malformed times, and a one-hit search refused while the window is open, by the product window
// and by the find-and-pick routine of an order line.
#include <QDateTime>
#include <QTimeZone>

#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
#include "select/FrmProd_sel.h"
#include "select/OrderTimeWindow.h"
#include "select/ProdFixture.h"
#include "select/SelectionWindow.h"
#include "support/TestSupport.h"

using namespace selection;
using testing::Env;
using testing::TestServer;

namespace {

// Fixes the session's server clock at 2026-12-14 and the given time of day.
void ServerTime(const QString& hhmmss) {
    const QDateTime t(QDate(2026, 12, 14), QTime::fromString(hhmmss, QStringLiteral("HH:mm:ss")), QTimeZone::utc());
    db::ExecSQL(QStringLiteral("SET time_zone = '+00:00'"));
    db::ExecSQL(QStringLiteral("SET TIMESTAMP = %1").arg(t.toSecsSinceEpoch()));
}

const QString kRefusal = QStringLiteral("해당 상품은 수/발주 제한시간에 포함되어 등록 할 수 없습니다.\r\n\r\n제한시간 : ");

}  // namespace

class TestOrderTime : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        RegisterFrmProdSel();
        if (!TestServer::Promised()) return;
        QVERIFY(prodfixture::Create());
        for (const char* t : {"ordertime", "ordertime_l3"})
            QVERIFY(TestServer::Exec(QStringLiteral("CREATE TABLE qpick.%1 (clscode VARCHAR(20) NOT NULL PRIMARY KEY, "
                                                    "ordstime VARCHAR(5) NOT NULL DEFAULT '', ordetime VARCHAR(5) "
                                                    "NOT NULL DEFAULT '') DEFAULT CHARSET=euckr")
                                         .arg(QLatin1String(t))));
        QVERIFY(TestServer::Exec(QStringLiteral(
            "INSERT INTO qpick.ordertime VALUES ('QL1', '09:00', '18:00'), ('QL2', '22:00', '06:00')")));
        QVERIFY(TestServer::Exec(QStringLiteral(
            "INSERT INTO qpick.ordertime_l3 VALUES ('QS3', '12:00', '13:00'), ('QS2', '', '')")));
    }
    void cleanupTestCase() {
        if (TestServer::Promised()) prodfixture::Drop();
    }
    void init() {
        testing::ResetEnvironment();
        db::giOCode = 1;
        db::gbStaffLoginAllowed = false;
    }
    void cleanup() { db::DBClose(); }

    // QP01 and QP03 are in 볼펜류 under 문구 (QL1), QP07 in 생수류 under 식품 (QL2), QP02 in 노트류.
    void check_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("basis");
        QTest::addColumn<QString>("ql1");  // QL1's window, "start-end"
        QTest::addColumn<QString>("time");
        QTest::addColumn<bool>("limited");
        QTest::addColumn<QString>("shown");  // the end of the refusal
        QTest::newRow("inside") << "QP01" << 0 << "09:00-18:00" << "12:00:00" << true << "09:00 ~ 18:00";
        QTest::newRow("at the start") << "QP03" << 0 << "09:00-18:00" << "09:00:00" << true << "09:00 ~ 18:00";
        QTest::newRow("at the end") << "QP01" << 0 << "09:00-18:00" << "18:00:00" << true << "09:00 ~ 18:00";
        QTest::newRow("before") << "QP01" << 0 << "09:00-18:00" << "08:59:59" << false << "";
        QTest::newRow("after") << "QP01" << 0 << "09:00-18:00" << "18:00:01" << false << "";
        QTest::newRow("overnight, evening") << "QP07" << 0 << "" << "23:30:00" << true << "22:00 ~ [명일]06:00";
        QTest::newRow("overnight, early hours") << "QP07" << 0 << "" << "03:00:00" << true << "22:00 ~ [명일]06:00";
        QTest::newRow("overnight, at its end") << "QP07" << 0 << "" << "06:00:00" << true << "22:00 ~ [명일]06:00";
        QTest::newRow("overnight, day") << "QP07" << 0 << "" << "06:00:01" << false << "";
        QTest::newRow("overnight, before") << "QP07" << 0 << "" << "21:59:59" << false << "";
        QTest::newRow("small class inside") << "QP07" << 1 << "" << "12:30:00" << true << "12:00 ~ 13:00";
        QTest::newRow("small class, large window ignored") << "QP07" << 1 << "" << "23:30:00" << false << "";
        QTest::newRow("small class without a row") << "QP01" << 2 << "09:00-18:00" << "12:00:00" << false << "";
        QTest::newRow("small class with empty times") << "QP02" << 1 << "" << "12:00:00" << false << "";
        QTest::newRow("malformed start") << "QP01" << 0 << "9:00-18:00" << "12:00:00" << false << "";
        QTest::newRow("malformed end") << "QP01" << 0 << "09:00-18시" << "12:00:00" << false << "";
        QTest::newRow("hour out of range") << "QP01" << 0 << "09:00-24:00" << "12:00:00" << false << "";
        // The server reads "24:00" as the day's first moment: taken as a start, it would close the
        // whole day up to 06:00 of the next. Hour 24 makes no window at all.
        QTest::newRow("hour 24 at the start") << "QP01" << 0 << "24:00-06:00" << "12:00:00" << false << "";
        QTest::newRow("quote in a time") << "QP01" << 0 << "09:00-1'8:0" << "12:00:00" << false << "";
        QTest::newRow("unknown product") << "NOPE'1" << 0 << "09:00-18:00" << "12:00:00" << false << "";
    }
    void check() {
        REQUIRE_SERVER();
        QFETCH(QString, code);
        QFETCH(int, basis);
        QFETCH(QString, ql1);
        QFETCH(QString, time);
        QFETCH(bool, limited);
        QFETCH(QString, shown);
        const QStringList w = ql1.isEmpty() ? QStringList{"09:00", "18:00"} : ql1.split(QLatin1Char('-'));
        QVERIFY(TestServer::Exec(QStringLiteral("UPDATE qpick.ordertime SET ordstime = '%1', ordetime = '%2' "
                                                "WHERE clscode = 'QL1'")
                                     .arg(QString(w[0]).replace("'", "''"), QString(w[1]).replace("'", "''"))));
        QVERIFY(prodfixture::Connect());
        ServerTime(time);
        QCOMPARE(CheckOrderTimeLimit(code, false, basis), limited ? OrderTime::Closed : OrderTime::Open);
        QCOMPARE(Env().messages->boxes.size(), 0);  // no message without showMsg
        QCOMPARE(CheckOrderTimeLimit(code, true, basis), limited ? OrderTime::Closed : OrderTime::Open);
        QCOMPARE(Env().messages->boxes.size(), limited ? 1 : 0);
        if (limited) QCOMPARE(Env().messages->boxes[0].text, kRefusal + shown);
        // Switched off for the search: never limited.
        QCOMPARE(CheckOrderTimeLimit(code, true, basis, true), OrderTime::Open);
        QCOMPARE(Env().messages->boxes.size(), limited ? 1 : 0);
    }

    // A one-hit search of a subscriber with staff sign-in sets no result while the product's window
    // is open (and tells why); outside it, or with the check switched off by the parameter list,
    // the product is taken. Other subscribers are never checked. The same for the find-and-pick
    // routine of an order line, which makes a one-hit search without building the window, and for
    // the window's own search.
    void oneHitSearch_data() {
        QTest::addColumn<bool>("staffAllowed");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("field8");
        QTest::addColumn<QString>("result");
        QTest::newRow("inside") << true << "12:00:00" << "" << "";
        QTest::newRow("outside") << true << "19:00:00" << "" << "QP01";
        QTest::newRow("check off") << true << "12:00:00" << "1" << "QP01";
        QTest::newRow("no staff sign-in offered") << false << "12:00:00" << "" << "QP01";
    }
    void oneHitSearch() {
        REQUIRE_SERVER();
        QFETCH(bool, staffAllowed);
        QFETCH(QString, time);
        QFETCH(QString, field8);
        QFETCH(QString, result);
        QVERIFY(TestServer::Exec(
            QStringLiteral("UPDATE qpick.ordertime SET ordstime = '09:00', ordetime = '18:00' WHERE clscode = 'QL1'")));
        db::gbStaffLoginAllowed = staffAllowed;
        QVERIFY(prodfixture::Connect());
        ServerTime(time);
        const QString param = QStringList{"", "", "2", "0", "", "", "", "", field8}.join(QChar(u'\0'));
        {
            const std::unique_ptr<SelectionWindow> routine = LoadSelectionWindow(kFrmProdSel);
            QCOMPARE(routine->FindRecords(QStringLiteral("볼펜"), param), 1L);
            QCOMPARE(routine->result().section(QChar(u'\0'), 0, 0), result);
            QCOMPARE(Env().messages->boxes.size(), result.isEmpty() ? 1 : 0);
            if (result.isEmpty()) QCOMPARE(Env().messages->boxes[0].text, kRefusal + QStringLiteral("09:00 ~ 18:00"));
        }
        FrmProd_sel w;
        QCOMPARE(w.FindRecords(QStringLiteral("볼펜"), param), 1L);
        QCOMPARE(w.result().section(QChar(u'\0'), 0, 0), result);
        QCOMPARE(Env().messages->boxes.size(), result.isEmpty() ? 2 : 0);
    }

    // A read of the check that fails (the product's window, or the server's clock against it)
    // says only that it failed: the product is neither said to be inside its window nor taken,
    // by the check, by the one-hit search without the window and by the window's own.
    void failedRead_data() {
        QTest::addColumn<QString>("refused");  // the beginning of the statement refused
        QTest::newRow("the window") << "SELECT a.code, a.name, b.ordstime";
        QTest::newRow("the clock") << "SELECT CASE WHEN";
    }
    void failedRead() {
        REQUIRE_SERVER();
        QFETCH(QString, refused);
        QVERIFY(TestServer::Exec(
            QStringLiteral("UPDATE qpick.ordertime SET ordstime = '09:00', ordetime = '18:00' WHERE clscode = 'QL1'")));
        db::gbStaffLoginAllowed = true;
        QVERIFY(prodfixture::Connect());
        ServerTime(QStringLiteral("12:00:00"));
        db::gConn[0]->SetFaultHook([refused](const QString& sql) { return sql.startsWith(refused) ? 1146u : 0u; });
        const auto& boxes = Env().messages->boxes;
        const auto onlyFailures = [&boxes](int n) {
            if (boxes.size() != n) return false;
            for (const testing::Box& b : boxes)
                if (!b.text.contains(QStringLiteral("Error 1146")) || b.text.contains(kRefusal)) return false;
            return true;
        };
        QCOMPARE(CheckOrderTimeLimit(QStringLiteral("QP01"), true, 0), OrderTime::NotRead);
        QVERIFY(onlyFailures(1));
        const QString param = QStringList{"", "", "2", "0", "", "", "", "", ""}.join(QChar(u'\0'));
        {
            const std::unique_ptr<SelectionWindow> routine = LoadSelectionWindow(kFrmProdSel);
            QCOMPARE(routine->FindRecords(QStringLiteral("볼펜"), param), -1L);
            QCOMPARE(routine->result(), QString());
            QVERIFY(onlyFailures(2));
        }
        FrmProd_sel w;
        w.FindRecords(QStringLiteral("볼펜"), param);
        QCOMPARE(w.result(), QString());
        QVERIFY(onlyFailures(3));
        db::gConn[0]->SetFaultHook(nullptr);
    }
};

ORDAVO_TEST_MAIN(TestOrderTime)
#include "tst_ordertime.moc"
