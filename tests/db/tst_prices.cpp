// Unit prices against the subscriber database: office prices, special prices, price lists with
// their roundings, and class discount rates.
#include <functional>
#include <optional>

#include <QRegularExpression>

#include "db/Prices.h"
#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
#include "platform/AppError.h"
#include "support/TestSupport.h"

using namespace db;
using testing::Env;
using testing::TestServer;

namespace {

bool Run(const QStringList& statements) {
    for (const QString& s : statements)
        if (!TestServer::Exec(s)) return false;
    return true;
}

// Products of the tests: H4P1 in offices 1 and 2, H4P2 without a base price, H4P3 without any
// office row, and a code with a quote and a backslash. Customers: H4C1 with price list 3, H4C0
// without a list.
const QStringList kFixture = {
    QStringLiteral("DELETE FROM tallyn_hanbit.product_d WHERE pcode LIKE 'H4%'"),
    QStringLiteral("DELETE FROM tallyn_hanbit.product_m WHERE code LIKE 'H4%'"),
    QStringLiteral("DELETE FROM tallyn_hanbit.customer WHERE code LIKE 'H4%'"),
    QStringLiteral("DELETE FROM tallyn_hanbit.special_price WHERE pcode LIKE 'H4%'"),
    QStringLiteral("DELETE FROM tallyn_hanbit.multy_price WHERE pcode LIKE 'H4%'"),
    QStringLiteral(
        "INSERT INTO tallyn_hanbit.product_d (pcode, ocode, buyprice, saleprice, baseprice) VALUES "
        "('H4P1', 1, 8000, 12000, 10000), ('H4P1', 2, 7000, 11000, 9000), "
        "('H4P2', 1, 1000, 2000, 0), ('H4''Q\\\\', 1, 1234, 4321, 0)"),
    QStringLiteral("INSERT INTO tallyn_hanbit.product_m (code, name, classcode) VALUES "
                   "('H4P1', '볼트', 'K1'), ('H4P2', '너트', 'K2')"),
    QStringLiteral(
        "INSERT INTO tallyn_hanbit.customer (code, compname, multypriceno) VALUES "
        "('H4C1', '목록상사', 3), ('H4C0', '일반상사', 0), ('H4''C\\\\', '따옴표상사', 3)"),
};

// One special_price row: "amount|sdate|edate|part" for customer H4C1 (or the customer given
// after a fifth bar) and product H4P1 (or the product given after a sixth).
QString SpecialRow(const QString& row) {
    const QStringList f = row.split(QLatin1Char('|'));
    const QString ccode = f.value(4, QStringLiteral("H4C1")),
                  pcode = f.value(5, QStringLiteral("H4P1"));
    return QStringLiteral(
               "INSERT INTO tallyn_hanbit.special_price (pcode, ccode, part, amount, sdate, edate) "
               "VALUES ('%1', '%2', %3, %4, '%5', '%6')")
        .arg(QString(pcode)
                 .replace(QLatin1String("'"), QLatin1String("''"))
                 .replace(QLatin1String("\\"), QLatin1String("\\\\")),
             QString(ccode)
                 .replace(QLatin1String("'"), QLatin1String("''"))
                 .replace(QLatin1String("\\"), QLatin1String("\\\\")),
             f[3], f[0], f[1], f[2]);
}

// One multy_price row: "pcode|pseq|part|ocode|price|pricetype".
QString ListRow(const QString& row) {
    const QStringList f = row.split(QLatin1Char('|'));
    return QStringLiteral(
               "INSERT INTO tallyn_hanbit.multy_price (pcode, pseq, part, ocode, price, pricetype) "
               "VALUES ('%1', %2, %3, %4, %5, %6)")
        .arg(QString(f[0])
                 .replace(QLatin1String("'"), QLatin1String("''"))
                 .replace(QLatin1String("\\"), QLatin1String("\\\\")),
             f[1], f[2], f[3], f[4], f[5]);
}

// Session values from words: "special" giOnSpecialPrice 1, "skip0" gbSkipZeroSpecial, "m0"
// gbOnMultyPrice0, "base=N", "pdec=N", "won=N", "wdig=N", "cust=CODE" the session customer.
void ApplySession(const QString& words) {
    giOCode = 1;
    gsCustCode = QStringLiteral("H4C1");
    giOnSpecialPrice = 0;
    gbSkipZeroSpecial = false;
    gbOnMultyPrice0 = false;
    giMultyPriceBase = 1;
    giPriceDec = 0;
    giWonMode = 0;
    giWonDigits = 0;
    for (const QString& w : words.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString key = w.section(QLatin1Char('='), 0, 0);
        const int n = w.section(QLatin1Char('='), 1).toInt();
        if (key == "special") giOnSpecialPrice = 1;
        if (key == "skip0") gbSkipZeroSpecial = true;
        if (key == "m0") gbOnMultyPrice0 = true;
        if (key == "base") giMultyPriceBase = n;
        if (key == "pdec") giPriceDec = n;
        if (key == "won") giWonMode = n;
        if (key == "wdig") giWonDigits = n;
        if (key == "cust") gsCustCode = w.section(QLatin1Char('='), 1);
    }
}

}  // namespace

class TestPrices : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        if (!TestServer::Promised()) return;
        QVERIFY(Run(kFixture));
    }
    void cleanupTestCase() {
        if (!TestServer::Promised()) return;
        Run({kFixture[0], kFixture[1], kFixture[2], kFixture[3], kFixture[4]});
    }
    void init() {
        testing::ResetEnvironment();
        Env().clock->now = QDateTime(QDate(2026, 12, 14), QTime(10, 0));
        ApplySession(QString());
        if (!TestServer::Promised()) return;
        QVERIFY(Run({kFixture[3], kFixture[4]}));
        QVERIFY(TestServer::ConnectSession());
    }
    void cleanup() {
        if (gConn[0]) gConn[0]->SetFaultHook(nullptr);
        DBClose();
    }

    // The precedence special price -> price list -> office price, with the roundings of the list
    // prices. Today is 2026-12-14.
    void unitPrice_data() {
        QTest::addColumn<QString>("session");
        QTest::addColumn<QStringList>("specials");
        QTest::addColumn<QStringList>("lists");
        QTest::addColumn<QString>("pcode");
        QTest::addColumn<int>("ordType");
        QTest::addColumn<QString>("ccode");
        QTest::addColumn<int>("priceNo");
        QTest::addColumn<int>("office");
        QTest::addColumn<double>("expected");
        const QStringList none;
        // Office prices.
        QTest::newRow("no office row, nothing else: 0")
            << "" << none << none << "H4P3" << 1 << "H4C0" << -1 << -1 << 0.0;
        QTest::newRow("supplier view: buy price")
            << "" << none << none << "H4P1" << 0 << "H4C0" << -1 << -1 << 8000.0;
        QTest::newRow("purchase order: sale price")
            << "" << none << none << "H4P1" << 1 << "H4C0" << -1 << -1 << 12000.0;
        QTest::newRow("other order type: sale price")
            << "" << none << none << "H4P1" << 2 << "H4C0" << 0 << -1 << 12000.0;
        QTest::newRow("office given")
            << "" << none << none << "H4P1" << 1 << "H4C0" << -1 << 2 << 11000.0;
        QTest::newRow("code with quote")
            << "" << none << none << "H4'Q\\" << 1 << "H4C0" << -1 << -1 << 4321.0;

        // Special prices.
        QTest::newRow("special off: ignored") << "" << QStringList{"9000|2026-01-01||1"} << none
                                              << "H4P1" << 1 << "H4C0" << -1 << -1 << 12000.0;
        QTest::newRow("open-ended beats ended yesterday")
            << "special" << QStringList{"9000|2026-01-01||1", "5000|2026-06-01|2026-12-13|1"}
            << none << "H4P1" << 1 << "H4C0" << -1 << -1 << 9000.0;
        QTest::newRow("ending today still counts")
            << "special" << QStringList{"5000|2026-06-01|2026-12-14|1"} << none << "H4P1" << 1
            << "H4C0" << -1 << -1 << 5000.0;
        // Kept: the start date only orders the rows, so a price starting tomorrow already wins.
        QTest::newRow("future start date wins")
            << "special" << QStringList{"9000|2026-01-01||1", "9500|2026-12-15||1"} << none
            << "H4P1" << 1 << "H4C0" << -1 << -1 << 9500.0;
        QTest::newRow("zero special is -1")
            << "special" << QStringList{"0|2026-01-01||1"} << QStringList{"H4P1|3|1|1|7000|0"}
            << "H4P1" << 1 << "H4C1" << -1 << -1 << -1.0;
        QTest::newRow("skip zero: the list decides")
            << "special skip0" << QStringList{"0|2026-01-01||1"} << QStringList{"H4P1|3|1|1|7000|0"}
            << "H4P1" << 1 << "H4C1" << -1 << -1 << 7000.0;
        QTest::newRow("skip zero: older non-zero special")
            << "special skip0" << QStringList{"0|2026-05-01||1", "8800|2026-01-01||1"} << none
            << "H4P1" << 1 << "H4C0" << -1 << -1 << 8800.0;
        // Kept: special prices are always those of purchase orders (part 1), whatever the line.
        QTest::newRow("part 1 special on a supplier-view line")
            << "special" << QStringList{"7777|2026-01-01||1"} << none << "H4P1" << 0 << "H4C0" << -1
            << -1 << 7777.0;
        QTest::newRow("part 0 special never read")
            << "special" << QStringList{"6666|2026-01-01||0"} << none << "H4P1" << 0 << "H4C0" << -1
            << -1 << 8000.0;
        QTest::newRow("special of the session customer only")
            << "special" << QStringList{"6000|2026-01-01||1|H4C0"} << none << "H4P1" << 1 << "H4C0"
            << -1 << -1 << 12000.0;
        QTest::newRow("customer code with quote")
            << "special cust=H4'C\\" << QStringList{"6100|2026-01-01||1|H4'C\\"} << none << "H4P1"
            << 1 << "H4'C\\" << 0 << -1 << 6100.0;
        QTest::newRow("special beats list")
            << "special" << QStringList{"9100|2026-01-01||1"} << QStringList{"H4P1|3|1|1|7000|0"}
            << "H4P1" << 1 << "H4C1" << -1 << -1 << 9100.0;

        // Price lists.
        QTest::newRow("list type 0") << "" << none << QStringList{"H4P1|3|1|1|9999|0"} << "H4P1"
                                     << 1 << "H4C1" << -1 << -1 << 9999.0;
        QTest::newRow("list type 1: sale base plus price")
            << "base=1" << none << QStringList{"H4P1|3|1|1|-500|1"} << "H4P1" << 1 << "H4C1" << -1
            << -1 << 11500.0;
        QTest::newRow("list type 1: buy base")
            << "base=0" << none << QStringList{"H4P1|3|1|1|-500|1"} << "H4P1" << 1 << "H4C1" << -1
            << -1 << 7500.0;
        QTest::newRow("list type 1: base price")
            << "base=2" << none << QStringList{"H4P1|3|1|1|-500|1"} << "H4P1" << 1 << "H4C1" << -1
            << -1 << 9500.0;
        QTest::newRow("list type 2: percent")
            << "base=1 pdec=0" << none << QStringList{"H4P2|3|1|1|15|2"} << "H4P2" << 1 << "H4C1"
            << -1 << -1 << 300.0;
        QTest::newRow("list type 2, price decimals kept")
            << "base=1 pdec=2" << none << QStringList{"H4P1|3|1|1|12.34|2"} << "H4P1" << 1 << "H4C1"
            << -1 << -1 << 1480.8;
        QTest::newRow("list type 2, then whole-won rounding")
            << "base=1 pdec=2 won=1 wdig=0" << none << QStringList{"H4P1|3|1|1|12.34|2"} << "H4P1"
            << 1 << "H4C1" << -1 << -1 << 1481.0;
        QTest::newRow("list type 2, price decimals")
            << "base=0 pdec=2" << none << QStringList{"H4P2|3|1|1|33.33|2"} << "H4P2" << 1 << "H4C1"
            << -1 << -1 << 333.3;
        // A percentage price is rounded half up to the price decimals before any whole-won rounding.
        QTest::newRow("list type 2, rounded to no decimals")
            << "base=0 pdec=0" << none << QStringList{"H4P2|3|1|1|33.33|2"} << "H4P2" << 1 << "H4C1"
            << -1 << -1 << 333.0;
        QTest::newRow("list type 2, a half rounded up")
            << "base=0 pdec=0" << none << QStringList{"H4P2|3|1|1|33.35|2"} << "H4P2" << 1 << "H4C1"
            << -1 << -1 << 334.0;
        QTest::newRow("list type 2, rounded to one decimal")
            << "base=1 pdec=1" << none << QStringList{"H4'Q\\|3|1|1|33.33|2"} << "H4'Q\\" << 1 << "H4C1"
            << -1 << -1 << 1440.2;
        QTest::newRow("list type 9: office price") << "" << none << QStringList{"H4P1|3|1|1|9999|9"}
                                                   << "H4P1" << 1 << "H4C1" << -1 << -1 << 12000.0;
        QTest::newRow("list type 9 with 0 stays")
            << "m0" << none << QStringList{"H4P1|3|1|1|9999|9"} << "H4P1" << 1 << "H4C1" << -1 << -1
            << 0.0;
        QTest::newRow("list of another order type")
            << "" << none << QStringList{"H4P1|3|0|1|9999|0"} << "H4P1" << 1 << "H4C1" << -1 << -1
            << 12000.0;
        QTest::newRow("list of another office") << "" << none << QStringList{"H4P1|3|1|2|9999|0"}
                                                << "H4P1" << 1 << "H4C1" << -1 << 1 << 12000.0;
        QTest::newRow("list number given") << "" << none << QStringList{"H4P1|5|1|1|5555|0"}
                                           << "H4P1" << 1 << "H4C0" << 5 << -1 << 5555.0;
        QTest::newRow("no list number: office price")
            << "" << none << QStringList{"H4P1|3|1|1|9999|0"} << "H4P1" << 1 << "H4C1" << 0 << -1
            << 12000.0;
        // Kept: with "0 stays" a customer without a price list gets 0.
        QTest::newRow("customer without list, 0 stays")
            << "m0" << none << none << "H4P1" << 1 << "H4C0" << -1 << -1 << 0.0;
        QTest::newRow("customer without list")
            << "" << none << none << "H4P1" << 1 << "H4C0" << -1 << -1 << 12000.0;

        // Whole-won roundings of list prices.
        QTest::newRow("won down tens")
            << "won=3 wdig=-1" << none << QStringList{"H4P1|3|1|1|12345|0"} << "H4P1" << 1 << "H4C1"
            << -1 << -1 << 12340.0;
        QTest::newRow("won up hundreds")
            << "won=2 wdig=-2" << none << QStringList{"H4P1|3|1|1|12345|0"} << "H4P1" << 1 << "H4C1"
            << -1 << -1 << 12400.0;
        QTest::newRow("won up hundreds, small rest")
            << "won=2 wdig=-2" << none << QStringList{"H4P1|3|1|1|12305|0"} << "H4P1" << 1 << "H4C1"
            << -1 << -1 << 12300.0;
        QTest::newRow("won half away hundreds")
            << "won=1 wdig=-2" << none << QStringList{"H4P1|3|1|1|12350|0"} << "H4P1" << 1 << "H4C1"
            << -1 << -1 << 12400.0;
        QTest::newRow("won mode 4: none")
            << "won=4 wdig=-2" << none << QStringList{"H4P1|3|1|1|12345|0"} << "H4P1" << 1 << "H4C1"
            << -1 << -1 << 12345.0;
        QTest::newRow("office price is not rounded")
            << "won=3 wdig=-3" << none << none << "H4P1" << 0 << "H4C0" << -1 << 2 << 7000.0;
    }
    void unitPrice() {
        REQUIRE_SERVER();
        QFETCH(QString, session);
        QFETCH(QStringList, specials);
        QFETCH(QStringList, lists);
        QFETCH(QString, pcode);
        QFETCH(int, ordType);
        QFETCH(QString, ccode);
        QFETCH(int, priceNo);
        QFETCH(int, office);
        QFETCH(double, expected);
        ApplySession(session);
        for (const QString& s : specials) QVERIFY(TestServer::Exec(SpecialRow(s)));
        for (const QString& l : lists) QVERIFY(TestServer::Exec(ListRow(l)));
        QCOMPARE(GetUnitPrice(pcode, ordType, ccode, priceNo, office), expected);
        QVERIFY(Env().messages->boxes.isEmpty());

        // The same within one action after the line's one read: the same price, and of the
        // office row, the customer's list number and its entry nothing is read again (a list
        // number given is not the customer's and is read).
        PriceListMemo memo;
        ReadLinePriceInputs(pcode, ordType, ccode, office);
        QStringList sent;
        gConn[0]->SetFaultHook([&sent](const QString& sql) {
            sent << sql;
            return 0u;
        });
        QCOMPARE(GetUnitPrice(pcode, ordType, ccode, priceNo, office), expected);
        gConn[0]->SetFaultHook(nullptr);
        QVERIFY(Env().messages->boxes.isEmpty());
        const QStringList again = sent.filter(QRegularExpression(QStringLiteral("FROM (product_d|customer)")));
        QVERIFY2(again.isEmpty(), qPrintable(again.join(QLatin1Char('\n'))));
        if (priceNo == -1) QCOMPARE(sent.filter(QStringLiteral("multy_price")), QStringList());
    }

    // The line's one read: each value as its own read gives it ("" for no row), a missing row
    // told apart from an empty value.
    void linePriceInputs() {
        REQUIRE_SERVER();
        QVERIFY(TestServer::Exec(ListRow("H4P1|3|1|1|9999|2")));
        PriceListMemo memo;
        ReadLinePriceInputs("H4P1", 1, "H4C1", -1);
        ReadLinePriceInputs("H4P3", 1, "H4C1", -1);
        ReadLinePriceInputs("H4P2", 1, "H4NONE", -1);
        QCOMPARE(KnownTaxMode("H4P1"), std::optional<QString>(QStringLiteral("1")));
        QCOMPARE(KnownTaxMode("H4P3"), std::optional<QString>(QString()));
        QCOMPARE(KnownTaxMode("H4P9"), std::nullopt);
        gConn[0]->SetFaultHook([](const QString&) { return 1064u; });  // nothing more may be read
        double sale = 0, base = 0;
        QCOMPARE(GetProdPrices("H4P1", 2, sale, base), 8000.0);
        QCOMPARE(sale, 12000.0);
        QCOMPARE(base, 10000.0);
        sale = base = 5;
        QCOMPARE(GetProdPrices("H4P3", 2, sale, base), 0.0);
        QCOMPARE(sale, 5.0);
        QCOMPARE(GetProdPriceColumn("H4P1", "baseprice", -1), 10000.0);
        QCOMPARE(GetMultyPrice(1, "H4C1", "H4P1", 8000, 12000, 10000, -1, -1), 1199880.0);
        QCOMPARE(GetMultyPrice(1, "H4C1", "H4P3", 0, 0, 0, -1, -1), 0.0);
        QVERIFY(Env().messages->boxes.isEmpty());
        // What the line read stands for its product, office, list and order type alone: another
        // office's row and another order type's entry are read.
        QStringList sent;
        gConn[0]->SetFaultHook([&sent](const QString& sql) {
            sent << sql;
            return 0u;
        });
        GetProdPrices("H4P1", 2, sale, base, giOCode + 1);
        GetMultyPrice(2, "H4C1", "H4P1", 8000, 12000, 10000, -1, -1);
        gConn[0]->SetFaultHook([](const QString&) { return 1064u; });
        QCOMPARE(sent.filter(QStringLiteral("FROM product_d")).size(), 1);
        QCOMPARE(sent.filter(QStringLiteral("FROM multy_price")).size(), 1);
        // A customer without a row: the number is no number, as its own read gives it.
        QCOMPARE(GetMultyPrice(1, "H4NONE", "H4P2", 0, 0, 0, -1, -1), 0.0);
        QCOMPARE(Env().messages->boxes.size(), 1);
        QCOMPARE(Env().messages->boxes.last().text,
                 QStringLiteral("Error 13 (Type mismatch) in procedure GetMultyPrice of Module ModModule"));
    }

    // The line's one statement, as sent: codes quoted, numbers as written.
    void linePriceInputsStatement() {
        QCOMPARE(LinePriceInputsQuery(QStringLiteral("P'1"), -1, QStringLiteral("C\\2"), 12),
                 QStringLiteral("SELECT d.pcode IS NOT NULL, d.buyprice, d.saleprice, d.baseprice, c.code IS NOT NULL, "
                                "c.multypriceno, mp.pcode IS NOT NULL, mp.price, mp.pricetype, pm.taxmode, pm.packqnt "
                                "FROM (SELECT 1) AS one LEFT JOIN product_d AS d ON d.pcode = 'P''1' AND d.ocode = 12 "
                                "LEFT JOIN customer AS c ON c.code = 'C\\\\2' LEFT JOIN multy_price AS mp ON mp.pcode = "
                                "'P''1' AND mp.pseq = c.multypriceno AND mp.part = -1 AND mp.ocode = 12 "
                                "LEFT JOIN product_m AS pm ON pm.code = 'P''1' LIMIT 1"));
    }

    void prodPrices() {
        REQUIRE_SERVER();
        double sale = 0, base = 0;
        QCOMPARE(GetProdPrices("H4P1", 1, sale, base), 12000.0);
        QCOMPARE(sale, 0.0);
        QCOMPARE(GetProdPrices("H4P1", 0, sale, base, 2), 7000.0);
        QCOMPARE(sale, 0.0);
        QCOMPARE(GetProdPrices("H4P1", 2, sale, base, 2), 7000.0);
        QCOMPARE(sale, 11000.0);
        QCOMPARE(base, 9000.0);
        sale = base = 5;
        QCOMPARE(GetProdPrices("H4P3", 2, sale, base), 0.0);
        QCOMPARE(sale, 5.0);  // no row: nothing written back
        QCOMPARE(GetProdPriceColumn("H4P1", "baseprice", -1), 10000.0);
        QCOMPARE(GetProdPriceColumn("H4P1", "saleprice", 2), 11000.0);
        QCOMPARE(GetProdPriceColumn("H4P3", "saleprice", -1), 0.0);
    }

    // A base price passed as 0 is read again from the office row.
    void multyPriceRereadsZeroBase() {
        REQUIRE_SERVER();
        ApplySession("base=1");
        QVERIFY(TestServer::Exec(ListRow("H4P1|3|1|1|100|1")));
        QCOMPARE(GetMultyPrice(1, "H4C1", "H4P1", 0, 0, 0, -1, -1), 12100.0);
        // A base option outside 0..2 names no column: the base is 0.
        ApplySession("base=7");
        QCOMPARE(GetMultyPrice(1, "H4C1", "H4P1", 8000, 12000, 10000, -1, -1), 100.0);
    }

    // A missing customer: the box naming GetMultyPrice. A failing price-list read: the failed
    // statement's own box alone, one box for one failure. Either way the list counts as giving no
    // price.
    // The same within an action after the line's one read, which fails with the list statement
    // (quietly: the reads one by one then report as they always do).
    void multyPriceErrors_data() {
        QTest::addColumn<QString>("ccode");
        QTest::addColumn<QString>("failOn");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("boxes");
        QTest::addColumn<bool>("oneRead");
        for (const bool oneRead : {false, true}) {
            const char* suffix = oneRead ? ", after the one read" : "";
            QTest::addRow("no customer row%s", suffix)
                << "H4NONE"
                << ""
                << "Error 13 (Type mismatch) in procedure GetMultyPrice of Module ModModule" << 1 << oneRead;
            QTest::addRow("failing list statement%s", suffix)
                << "H4C1"
                << "multy_price"
                << cMySQL::ReadFailedText() + "\r\n\r\nError 1064 (simulated failure 1064) in procedure query of Module cMySQL"
                << 1 << oneRead;
        }
    }
    void multyPriceErrors() {
        REQUIRE_SERVER();
        QFETCH(QString, ccode);
        QFETCH(QString, failOn);
        QFETCH(QString, box);
        QFETCH(int, boxes);
        QFETCH(bool, oneRead);
        QVERIFY(TestServer::Exec(ListRow("H4P1|3|1|1|9999|0")));
        if (!failOn.isEmpty())
            gConn[0]->SetFaultHook(
                [failOn](const QString& sql) { return sql.contains(failOn) ? 1064u : 0u; });
        std::optional<PriceListMemo> memo;
        if (oneRead) {
            memo.emplace();
            ReadLinePriceInputs("H4P1", 1, ccode, -1);
        }
        QCOMPARE(GetUnitPrice("H4P1", 1, ccode, -1, -1), 12000.0);
        QCOMPARE(Env().messages->boxes.size(), boxes);
        QVERIFY2(Env().messages->boxes.last().text.startsWith(box), qPrintable(Env().messages->boxes.last().text));
        QCOMPARE(Env().messages->boxes.last().buttons(), 0);
    }

    // A failing special-price read is no price: the error reaches the caller. A failing office
    // price read counts as no row.
    void failures() {
        REQUIRE_SERVER();
        ApplySession("special");
        gConn[0]->SetFaultHook(
            [](const QString& sql) { return sql.contains("special_price") ? 1064u : 0u; });
        QVERIFY_THROWS_EXCEPTION(platform::AppError, GetUnitPrice("H4P1", 1, "H4C0", -1, -1));
        gConn[0]->SetFaultHook(
            [](const QString& sql) { return sql.contains("product_d") ? 1064u : 0u; });
        QCOMPARE(GetUnitPrice("H4P1", 1, "H4C0", -1, -1), 0.0);
        double sale = 0, base = 0;
        QCOMPARE(GetProdPrices("H4P1", 1, sale, base), 0.0);
        QCOMPARE(GetProdPriceColumn("H4P1", "saleprice", -1), 0.0);
    }

    void classDcRate() {
        REQUIRE_SERVER();
        QVERIFY(Run(
            {QStringLiteral("DROP TABLE IF EXISTS tallyn_hanbit.h4bak_pclsdc"),
             QStringLiteral(
                 "CREATE TABLE tallyn_hanbit.h4bak_pclsdc AS SELECT * FROM tallyn_hanbit.pclsdc"),
             QStringLiteral("DELETE FROM tallyn_hanbit.pclsdc")}));
        QStringList sent;
        gConn[0]->SetFaultHook([&sent](const QString& sql) {
            sent << sql;
            return 0u;
        });
        // No class discounts at all: one count, nothing else.
        QCOMPARE(GetClassDcRate("H4C1", "H4P1", ""), 0.0);
        QCOMPARE(sent.size(), 1);
        QVERIFY(sent[0].contains("COUNT(*) FROM pclsdc"));

        QVERIFY(Run({QStringLiteral(
            "INSERT INTO tallyn_hanbit.pclsdc VALUES ('H4C1', 'K1', 5.5), ('H4C1', 'K2', 3), "
            "('H4''C\\\\', 'K1', 7)")}));
        sent.clear();
        QCOMPARE(GetClassDcRate("H4C1", "H4P1", ""), 5.5);  // the product's own class K1
        QCOMPARE(sent.size(), 3);
        sent.clear();
        QCOMPARE(GetClassDcRate("H4C1", "H4P1", "K2"), 3.0);  // class given: no product_m read
        QCOMPARE(sent.size(), 2);
        QVERIFY(!sent.join(' ').contains("product_m"));
        QCOMPARE(GetClassDcRate("H4C0", "H4P1", ""), 0.0);  // no row for the customer
        QCOMPARE(GetClassDcRate("H4C1", "H4P3", ""), 0.0);  // no such product: class ""
        QCOMPARE(GetClassDcRate("H4'C\\", "H4P1", ""), 7.0);

        // A failing read reaches the caller.
        gConn[0]->SetFaultHook(
            [](const QString& sql) { return sql.contains("dcrate") ? 1064u : 0u; });
        QVERIFY_THROWS_EXCEPTION(platform::AppError, GetClassDcRate("H4C1", "H4P1", ""));
        gConn[0]->SetFaultHook(nullptr);

        QVERIFY(
            Run({QStringLiteral("DELETE FROM tallyn_hanbit.pclsdc"),
                 QStringLiteral(
                     "INSERT INTO tallyn_hanbit.pclsdc SELECT * FROM tallyn_hanbit.h4bak_pclsdc"),
                 QStringLiteral("DROP TABLE tallyn_hanbit.h4bak_pclsdc")}));
    }
};

ORDAVO_TEST_MAIN(TestPrices)
#include "tst_prices.moc"
