// The balance a customer carries into a day, against month balances and goods and money records
// of the subscriber database.
#include "db/CustBalance.h"
#include "db/modMySQL_Func.h"
#include "support/TestSupport.h"

using namespace db;
using testing::Env;
using testing::TestServer;

namespace {

const QStringList kTables = {"cust_base", "buy", "sale", "payment", "receive"};

QString Esc(QString s) {
    return s.replace(QLatin1String("\\"), QLatin1String("\\\\"))
        .replace(QLatin1String("'"), QLatin1String("''"));
}

// Rows in a short form:
//   "base yyyymm ccode buy sale"        a month balance
//   "goods table date ccode total"      a buy or sale line
//   "money table date ccode amount dc"  a payment or receipt
bool Insert(const QString& row) {
    const QStringList f = row.split(QLatin1Char(' '));
    QString sql;
    if (f[0] == "base") {
        sql = QStringLiteral(
                  "INSERT INTO tallyn_hanbit.cust_base (yyyymm, ccode, baln_buy, baln_sale) VALUES "
                  "('%1', '%2', %3, %4)")
                  .arg(f[1], Esc(f[2]), f[3], f[4]);
    } else if (f[0] == "goods") {
        sql = QStringLiteral(
                  "INSERT INTO tallyn_hanbit.%1 (dealdate, ccode, total) VALUES ('%2', '%3', %4)")
                  .arg(f[1], f[2], Esc(f[3]), f[4]);
    } else {
        sql = QStringLiteral(
                  "INSERT INTO tallyn_hanbit.%1 (dealdate, ccode, amount, dc) VALUES ('%2', '%3', "
                  "%4, %5)")
                  .arg(f[1], f[2], Esc(f[3]), f[4], f[5]);
    }
    return TestServer::Exec(sql);
}

// The sales side and the purchase side of customer A, with month rows up to 202304 and records
// on both sides of the month boundaries.
const QStringList kLedger = {
    "base 000000 A 1000 2000",
    "base 202303 A 40000 50000",
    "base 202304 A 90000 100000",
    "goods sale 2023-03-31 A 70000",
    "goods sale 2023-04-01 A 5000",
    "goods sale 2023-05-09 A 3000",
    "goods sale 2023-05-10 A 9000",
    "goods sale 2023-04-20 B 8000",
    "money receive 2023-04-15 A 2000 100",
    "money receive 2023-05-10 A 500 0",
    "goods buy 2023-04-02 A 4000",
    "money payment 2023-05-01 A 1500 50",
};

}  // namespace

class TestCustBalance : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        if (!TestServer::Promised()) return;
        // The base month is taken over all customers, so the tests own these tables while they
        // run; whatever was there comes back after.
        for (const QString& t : kTables) {
            TestServer::Exec(QStringLiteral("DROP TABLE IF EXISTS tallyn_hanbit.h4bak_%1").arg(t));
            QVERIFY(TestServer::Exec(
                QStringLiteral(
                    "CREATE TABLE tallyn_hanbit.h4bak_%1 AS SELECT * FROM tallyn_hanbit.%1")
                    .arg(t)));
        }
    }
    void cleanupTestCase() {
        if (!TestServer::Promised()) return;
        for (const QString& t : kTables) {
            TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.%1").arg(t));
            TestServer::Exec(
                QStringLiteral("INSERT INTO tallyn_hanbit.%1 SELECT * FROM tallyn_hanbit.h4bak_%1")
                    .arg(t));
            TestServer::Exec(QStringLiteral("DROP TABLE tallyn_hanbit.h4bak_%1").arg(t));
        }
    }
    void init() {
        testing::ResetEnvironment();
        if (!TestServer::Promised()) return;
        for (const QString& t : kTables)
            QVERIFY(TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.%1").arg(t)));
        QVERIFY(TestServer::ConnectSession());
    }
    void cleanup() {
        if (gConn[0]) gConn[0]->SetFaultHook(nullptr);
        DBClose();
    }

    void carried_data() {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("ccode");
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("expected");
        // 202304 balance + sales 2023-04-01..2023-05-09 - (receipt + its discount).
        QTest::newRow("sales side, mid-month") << kLedger << "2023-05-10"
                                               << "A" << 1 << 100000.0 + 5000 + 3000 - 2100;
        QTest::newRow("purchase side, mid-month") << kLedger << "2023-05-10"
                                                  << "A" << 0 << 90000.0 + 4000 - 1550;
        QTest::newRow("first day of the base month")
            << (kLedger + QStringList{"base 202305 A 7000 8000"}) << "2023-05-01"
            << "A" << 1 << 8000.0;
        QTest::newRow("day after the base month starts")
            << (kLedger + QStringList{"base 202305 A 7000 8000"}) << "2023-05-02"
            << "A" << 0 << 7000.0 - 1550;
        QTest::newRow("month rows of later months ignored") << kLedger << "2023-04-10"
                                                            << "A" << 1 << 100000.0 + 5000;
        QTest::newRow("only the opening row")
            << QStringList{"base 000000 A 1000 2000", "goods sale 2019-01-05 A 300",
                           "goods sale 2023-05-09 A 3000", "money receive 2020-02-02 A 100 10"}
            << "2023-05-10"
            << "A" << 1 << 2000.0 + 300 + 3000 - 110;
        QTest::newRow("no month row at all")
            << QStringList{"goods sale 2019-01-05 A 300", "goods sale 2023-05-10 A 3000",
                           "money receive 2020-02-02 A 100 10"}
            << "2023-05-10"
            << "A" << 1 << 300.0 - 110;
        // Kept: another customer's newer month is the base month for this customer too.
        QTest::newRow("another customer's newer month")
            << (kLedger + QStringList{"base 202305 B 1 1"}) << "2023-05-10"
            << "A" << 1 << 3000.0;
        QTest::newRow("no records: null sums count 0")
            << QStringList{"base 202304 A 90000 100000"} << "2023-05-10"
            << "A" << 1 << 100000.0;
        QTest::newRow("customer without anything") << kLedger << "2023-05-10"
                                                   << "Z" << 1 << 0.0;
        QTest::newRow("code with quote")
            << QStringList{"base 202304 O'K\\ 10 20", "goods sale 2023-04-03 O'K\\ 5",
                           "goods sale 2023-04-03 A 99"}
            << "2023-05-10"
            << "O'K\\" << 1 << 25.0;
    }
    void carried() {
        REQUIRE_SERVER();
        QFETCH(QStringList, rows);
        QFETCH(QString, date);
        QFETCH(QString, ccode);
        QFETCH(int, kind);
        QFETCH(double, expected);
        for (const QString& r : rows) QVERIFY2(Insert(r), qPrintable(r));
        QCOMPARE(GetCustPrev(date, ccode, kind), expected);
        QVERIFY(Env().messages->boxes.isEmpty());
    }

    // A date that is no date: the box naming GetCustPrev, and 0.
    void badDate() {
        REQUIRE_SERVER();
        for (const QString& r : kLedger) QVERIFY(Insert(r));
        QCOMPARE(GetCustPrev("2023-13-45", "A", 1), 0.0);
        QCOMPARE(Env().messages->boxes.size(), 1);
        QCOMPARE(
            Env().messages->boxes[0].text,
            QStringLiteral("Error 13 (Type mismatch) in procedure GetCustPrev of Module modMain"));
    }

    // A failing statement after the base balance: the query layer's box, the routine's box, and
    // the sum of the steps completed.
    void failureKeepsCompletedSteps() {
        REQUIRE_SERVER();
        for (const QString& r : kLedger) QVERIFY(Insert(r));
        gConn[0]->SetFaultHook(
            [](const QString& sql) { return sql.contains("FROM receive") ? 1064u : 0u; });
        QCOMPARE(GetCustPrev("2023-05-10", "A", 1), 100000.0 + 8000);
        QCOMPARE(Env().messages->boxes.size(), 2);
        QVERIFY(Env().messages->boxes[1].text.endsWith(
            QLatin1String("in procedure GetCustPrev of Module modMain")));
    }

    void otherKind() {
        REQUIRE_SERVER();
        QStringList sent;
        gConn[0]->SetFaultHook([&sent](const QString& sql) {
            sent << sql;
            return 0u;
        });
        QCOMPARE(GetCustPrev("2023-05-10", "A", 2), 0.0);
        QCOMPARE(Env().messages->boxes.size(), 1);
        QCOMPARE(Env().messages->boxes[0].text, QStringLiteral("fixme"));
        QVERIFY(sent.isEmpty());
    }
};

ORDAVO_TEST_MAIN(TestCustBalance)
#include "tst_custbalance.moc"
