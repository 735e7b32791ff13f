// Each report reads its list, and the sums the list is made of, with the long read limit: while the
// server takes longer to answer such a statement than the read limit of every other statement (but
// less than the long limit), the report still gets its whole list, the same as from a server that
// answers at once, and shows no box.
#include <QElapsedTimer>
#include <QHash>
#include <QScopeGuard>
#include <QtTest>
#include <functional>
#include <optional>

#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
#include "grid/SpreadGrid.h"
#include "grid/modSpread60.h"
#include "platform/Config.h"
#include "reports/FrmSlip_ordDetail.h"
#include "reports/LedgerQuery.h"
#include "reports/OrdDateQuery.h"
#include "reports/OrdRemainQuery.h"
#include "reports/OrdReportFixture.h"
#include "reports/SafeInvnFixture.h"
#include "reports/SafeInvnQuery.h"
#include "support/FaultTable.h"
#include "support/TestSupport.h"

using namespace reports;
using testing::Env;
using testing::TestServer;

namespace {

// The limits the tests run with, in seconds, and how long the server stops answering the list's
// statement: longer than the read limit, well within the long one.
constexpr int kReadLimit = 1;
constexpr int kLongReadLimit = 4;
constexpr int kFrozenMs = 1250;

// The orders of the order reports with the balance table the ledger reads too, in a scratch
// database of this program's own.
const QString kOrdersDb = QStringLiteral("qlongread");

bool ConnectOrders() {
    db::gsCustCode = QStringLiteral("QV1");
    return scratchdb::Connect(kOrdersDb, 1);
}

// Every cell of the list, row by row, after the number of rows.
QString ListText(grid::SpreadGrid* sp) {
    QStringList rows{QString::number(sp->MaxRows())};
    for (int r = 1; r <= sp->MaxRows(); ++r) {
        QStringList cells;
        for (int c = 1; c <= sp->MaxCols(); ++c) cells << grid::GetCellText(sp, c, r);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows.join(QLatin1Char('\n'));
}

QString BoxTexts() {
    QStringList t;
    for (const testing::Box& b : Env().messages->boxes) t << b.text;
    return t.join(QStringLiteral(" | "));
}

// One report's list read: how the session connects for it, the statement the server is to hold,
// and the read itself as the report's tests make it, giving what the list shows.
struct ListRead {
    std::function<bool()> connect;
    QString sql;
    std::function<QString()> run;
};

ListRead ListReadOf(const QString& name) {
    if (name == QLatin1String("order detail")) {
        OrderDetailFilter f;
        f.ordNo = 101;
        return {ConnectOrders, OrderDetailSql(f), [] {
                    FrmSlip_ordDetail w;
                    w.DoReport(1, QStringLiteral("101"), QStringLiteral("2026-12-01"));
                    return ListText(w.List());
                }};
    }
    if (name.startsWith(QLatin1String("ledger"))) {
        LedgerParams p;
        p.busiMode = 0;
        p.from = QStringLiteral("2026-12-01");
        p.to = QStringLiteral("2026-12-31");
        p.custCode = QStringLiteral("QV1");
        return {ConnectOrders, name.endsWith(QLatin1String("money")) ? LedgerMoneySql(p) : LedgerGoodsSql(p), [p] {
                    const LedgerResult res = QueryLedger(p);
                    grid::SpreadGrid sp;
                    sp.setMaxCols(kLgCols);
                    FillLedgerGrid(&sp, res.rows);
                    return QStringLiteral("failed %1 %2\n").arg(res.goodsFailed).arg(res.moneyFailed) + ListText(&sp);
                }};
    }
    if (name.startsWith(QLatin1String("orders by date"))) {
        OrdDateFilter f;
        reportfixture::December(f);
        return {ConnectOrders, name.endsWith(QLatin1String("components")) ? OrdDateComponentSql(f) : OrdDateListSql(f),
                [f] {
                    grid::SpreadGrid sp;
                    OrdDateReport::InitSheet(&sp);
                    OrdDateReport report;
                    const long n = report.Refresh(&sp, f);
                    return QString::number(n) + QLatin1Char(' ') + ListText(&sp);
                }};
    }
    if (name == QLatin1String("remaining orders")) {
        OrdRemainFilter f;
        reportfixture::December(f);
        f.today = QStringLiteral("2026-12-14");
        return {ConnectOrders, OrdRemainSql(f), [f] {
                    grid::SpreadGrid sp;
                    OrdRemainReport::InitSheet(&sp, nullptr, false, false);
                    OrdRemainReport report;
                    const long n = report.Refresh(&sp, f);
                    return QString::number(n) + QLatin1Char(' ') + ListText(&sp);
                }};
    }
    // The safe-stock report: its list, or one of the sums read before it.
    SafeInvnFilter f;
    f.mode = 0;
    f.officeCode = f.sessionOffice = 1;
    f.from = QStringLiteral("2026-12-01");
    f.to = QStringLiteral("2026-12-30");
    f.setConsumption = true;
    const QHash<QString, QString> sums = {{"safe stock, period's buys", PeriodBuySql(f)},
                                          {"safe stock, period's sales", PeriodSaleSql(f)},
                                          {"safe stock, period's set use", PeriodMakeSql(f)},
                                          {"safe stock, use-up sales", UseupSaleSql(f)},
                                          {"safe stock, use-up set use", UseupMakeSql(f)}};
    return {safefixture::Connect, sums.value(name, SafeStockSql(f)), [f] {
                grid::SpreadGrid sp;
                SafeInvnReport::InitSheet(&sp, 0, false, 0);
                SafeInvnReport report;
                const long n = report.Refresh(&sp, f);
                return QString::number(n) + QLatin1Char(' ') + ListText(&sp);
            }};
}

}  // namespace

class TestReportLongRead : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        if (!TestServer::Promised()) return;
        QVERIFY(scratchdb::Create(kOrdersDb, reportfixture::kTables + QStringList{QStringLiteral("cust_base")},
                                  reportfixture::Rows()));
        QVERIFY(safefixture::Create());
    }
    void cleanupTestCase() {
        if (!TestServer::Promised()) return;
        TestServer::Thaw();
        scratchdb::Drop(kOrdersDb);
        safefixture::Drop();
    }
    void init() {
        reportfixture::Reset();
        db::gbStaffLogin = db::gbStaffLoginAllowed = false;
        db::giOnAmtHide = 0;
        db::giQtyDec = db::giPriceDec = db::giAmtDec = 0;
        REQUIRE_SERVER();
        // The limits are taken when the connection is made: set before each test connects.
        platform::SetConfigValue(QStringLiteral("database"), QStringLiteral("read_timeout_seconds"),
                                 QString::number(kReadLimit));
        platform::SetConfigValue(QStringLiteral("database"), QStringLiteral("long_read_timeout_seconds"),
                                 QString::number(kLongReadLimit));
        // The server's process is found while it answers.
        QVERIFY(TestServer::ProcessId() > 0);
    }
    void cleanup() {
        TestServer::Thaw();
        for (const auto& c : db::gConn)
            if (c) c->SetFaultHook(nullptr);
        db::DBClose();
    }

    // The server stops answering as the list's statement is sent and goes on after longer than
    // the read limit: the list comes whole, as without the stop, with no box.
    void listWaitsForSlowServer_data() {
        QTest::addColumn<QString>("read");
        QTest::newRow("order detail") << "order detail";
        QTest::newRow("ledger, goods") << "ledger goods";
        QTest::newRow("ledger, money") << "ledger money";
        QTest::newRow("orders by date, components") << "orders by date components";
        QTest::newRow("orders by date, list") << "orders by date list";
        QTest::newRow("remaining orders") << "remaining orders";
        QTest::newRow("safe stock") << "safe stock";
        for (const char* sum : {"period's buys", "period's sales", "period's set use", "use-up sales", "use-up set use"}) {
            const QString name = QStringLiteral("safe stock, ") + QLatin1String(sum);
            QTest::newRow(qPrintable(name)) << name;
        }
    }
    void listWaitsForSlowServer() {
        QFETCH(QString, read);
        const ListRead r = ListReadOf(read);
        QVERIFY(r.connect());
        const QString shown = r.run();
        QVERIFY2(Env().messages->boxes.isEmpty(), qPrintable(BoxTexts()));
        QVERIFY(shown.count(QLatin1Char('\n')) > 1);  // the list has rows to lose

        db::cMySQL* conn = db::gConn[db::giReadConn].get();
        QVERIFY(conn);
        int sent = 0;
        bool frozen = false;
        std::optional<testing::ThawWatch> watch;
        const auto thaw = qScopeGuard([&] {
            conn->SetFaultHook(nullptr);
            if (watch) watch->Stop();
            TestServer::Thaw();
        });
        conn->SetFaultHook([&](const QString& sql) -> unsigned {
            if (sql == r.sql && sent++ == 0) {
                frozen = TestServer::Freeze();
                watch.emplace(kFrozenMs);
            }
            return 0;  // the statement is sent to the stopped server
        });
        QElapsedTimer clock;
        clock.start();
        const QString got = r.run();
        const qint64 waited = clock.elapsed();
        conn->SetFaultHook(nullptr);
        const bool thawedByWatch = watch && watch->Stop();
        QVERIFY(TestServer::Thaw());

        QCOMPARE(sent, 1);
        QVERIFY(frozen);
        QVERIFY2(Env().messages->boxes.isEmpty(), qPrintable(BoxTexts()));
        QCOMPARE(got, shown);
        // The answer came only after the server went on.
        QVERIFY(thawedByWatch);
        QVERIFY2(waited >= kFrozenMs, qPrintable(QString::number(waited)));
    }
};

ORDAVO_TEST_MAIN(TestReportLongRead)
#include "tst_reportlongread.moc"
