// The product search statement against a small catalogue: what each filter lists, the stock join,
// set products, the designated products and classes of a customer, the databases without a
// product type, hostile search words, and a session whose server mode groups strictly.
#include <mysql.h>

#include <QRegularExpression>
#include <QScopeGuard>

#include "db/Recordset.h"
#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
#include "select/ProdSearchQuery.h"
#include "support/TestSupport.h"
#include "select/ProdFixture.h"

using namespace selection;
using testing::Env;
using testing::TestServer;

namespace {

// Search settings from words: "db=tallyn", "type=N", "hideraw", "class=C" (that class only),
// "cust=C", "ord=N", "prodonly", "classonly", "main", "stock=N" (stock column, storehouse type N),
// "office=N", "set" (set products too, under set management), "setonly", "setnomanage",
// "name=T", "norm=T", "memo=T", "limit=N", "order=N", "list=N" (price list). A value in braces may
// hold blanks: "name={x' OR '1'='1}".
QStringList Words(const QString& text) {
    // A brace changes the depth and is dropped, so blanks inside braces stay part of the word:
    // "class={QS1' OR 'a'='a}" becomes the one word class=QS1' OR 'a'='a. An unclosed brace would
    // join the rest of the text into one word.
    QStringList words;
    QString cur;
    int depth = 0;
    for (QChar c : text) {
        if (c == QLatin1Char('{')) ++depth;
        else if (c == QLatin1Char('}')) --depth;
        else if (c == QLatin1Char(' ') && depth == 0) {
            if (!cur.isEmpty()) words << cur;
            cur.clear();
        } else cur += c;
    }
    if (!cur.isEmpty()) words << cur;
    return words;
}

// Starts from office 1, all classes and sort 0, then applies the words from left to right, so a
// later word overrides an earlier one. The database goes out through db for the connection and in
// dbName for the statement, and the two must agree. An unknown word ends the program, so a
// misspelt row cannot pass as an unfiltered search.
ProdSearchParams ParamsFrom(const QString& words, QString* db) {
    ProdSearchParams p;
    p.officeCode = 1;
    p.allClasses = true;
    p.orderBy = 0;
    *db = QStringLiteral("qpick");
    for (const QString& w : Words(words)) {
        // Splits at the first equals sign, so a value may contain more of them: name=x' OR '1'='1
        // gives the key name and the value x' OR '1'='1. A bare word has an empty value.
        const QString key = w.section(QLatin1Char('='), 0, 0), value = w.section(QLatin1Char('='), 1);
        if (key == QLatin1String("db")) *db = QStringLiteral("tallyn_qpick");
        else if (key == QLatin1String("type")) p.pTypeFilter = value.toInt();
        else if (key == QLatin1String("hideraw")) p.hideRawMat = 1;
        else if (key == QLatin1String("class")) p.classCode = value, p.allClasses = false;
        else if (key == QLatin1String("cust")) p.custCode = value;
        else if (key == QLatin1String("ord")) p.ordType = value.toInt();
        else if (key == QLatin1String("prodonly")) p.custProdOnly = true;
        else if (key == QLatin1String("classonly")) p.custClassOnly = true;
        else if (key == QLatin1String("main")) p.mainSupplierOnly = true;
        else if (key == QLatin1String("stock")) p.showCurStock = true, p.storeType = value.toInt();
        else if (key == QLatin1String("office")) p.officeCode = value.toInt();
        else if (key == QLatin1String("set")) p.setSearch = 1, p.setManage = true;
        else if (key == QLatin1String("setonly")) p.setSearch = 1, p.setManage = true, p.setOnly = true;
        else if (key == QLatin1String("setnomanage")) p.setSearch = 1;
        else if (key == QLatin1String("name")) p.nameText = value;
        else if (key == QLatin1String("norm")) p.normText = value;
        else if (key == QLatin1String("memo")) p.memoText = value;
        else if (key == QLatin1String("limit")) p.limitClause = QStringLiteral(" LIMIT 0, ") + value;
        else if (key == QLatin1String("order")) p.orderBy = value.toInt();
        else if (key == QLatin1String("list")) p.custPriceNo = value.toInt();
        else qFatal("unknown word %s", qPrintable(w));
    }
    p.dbName = *db;
    return p;
}

// Codes of the listed rows, and "field:code=value,..." checks of single values.
struct Listed {
    // Keeps the order of the recordset. A code listed twice appears twice here, while its values
    // below are overwritten by the later row.
    QStringList codes;
    QHash<QString, QHash<QString, QString>> values;  // code -> field -> value
    long count = -1;
};

// Needs an open connection. When no recordset comes back the lists stay empty, which looks like a
// search without hits, so callers also look at the message boxes. count keeps what OpenRS
// returned, for comparison with the rows walked.
Listed Run(const ProdSearchParams& p) {
    ProdSearchQuery q(p);
    q.Prepare();
    db::RecordsetPtr rs;
    Listed out;
    out.count = db::OpenRS(rs, q.Sql());
    if (!rs) return out;
    for (; !rs->EOF_(); rs->MoveNext()) {
        const QString code = rs->Fields(QStringLiteral("code")).Value();
        out.codes << code;
        for (int i = 0; i < rs->FieldCount(); ++i) out.values[code][rs->Fields(i).Name()] = rs->Fields(i).Value();
    }
    db::CloseRS(rs);
    return out;
}

}  // namespace

// The catalogue is created once and shared by the tests, so a test that changes it must put it
// back, as specialPriceStatement does. The type name and type column tests work on plain values
// and run without a server.
class TestProdSearch : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        if (TestServer::Promised()) QVERIFY(prodfixture::Create());
    }
    void cleanupTestCase() {
        if (TestServer::Promised()) prodfixture::Drop();
    }
    // Qt Test calls init and cleanup around each data row, not once per test function, so the
    // connection of a failed row is closed before the next one starts.
    void init() { testing::ResetEnvironment(); }
    void cleanup() { db::DBClose(); }

    // Which products a search lists, in its order (product type first, then the sort box), and
    // single values of their rows.
    void listed_data() {
        QTest::addColumn<QString>("words");
        QTest::addColumn<QString>("codes");
        QTest::addColumn<QString>("check");  // field:code=value,code=value
        QTest::newRow("all classes") << "" << "QP01,QP07,QP02,QP03" << "pname:QP02=O'Neil 노트";
        // Same list as above: type leads the order, and QP01 and QP07 are the only listed products
        // that share one, so the sort box decides just between them.
        QTest::newRow("by name") << "order=1" << "QP01,QP07,QP02,QP03" << "";
        QTest::newRow("one class") << "class=QS1" << "QP01,QP03" << "cname:QP01=볼펜류";
        // The whole text has to count as one class code, which matches nothing. If its first quote
        // closed the literal, 'a'='a' would let products through.
        QTest::newRow("class, quote in code") << "class={QS1' OR 'a'='a}" << "" << "";
        // The filter numbers are not the stored types, which run from 0 to 2: filter 1 lists
        // stored type 0, and filter 5 becomes ptype <> 1.
        QTest::newRow("type 1 finished") << "type=1" << "QP01,QP07" << "";
        QTest::newRow("type 2 half-finished") << "type=2" << "QP02" << "";
        QTest::newRow("type 3 not raw") << "type=3" << "QP01,QP07,QP02" << "";
        QTest::newRow("type 4 raw") << "type=4" << "QP03" << "";
        QTest::newRow("type 5 not half-finished") << "type=5" << "QP01,QP07,QP03" << "";
        QTest::newRow("type 6 not finished") << "type=6" << "QP02,QP03" << "";
        QTest::newRow("type 7 all") << "type=7" << "QP01,QP07,QP02,QP03" << "";
        // Hiding raw materials also drops the half-finished QP02, which filter 3 keeps. Filter 7
        // counts as no filter here, so hideraw still applies.
        QTest::newRow("type 7, raw hidden") << "type=7 hideraw" << "QP01,QP07" << "";
        QTest::newRow("no filter, raw hidden") << "hideraw" << "QP01,QP07" << "";
        // A filter asking for raw materials wins over hideraw, so QP03 stays listed.
        QTest::newRow("filter over hidden raw") << "type=4 hideraw" << "QP03" << "";
        QTest::newRow("designated products") << "cust=QC1 ord=1 prodonly" << "QP01,QP07" << "";
        QTest::newRow("designated, purchases") << "cust=QC1 ord=0 prodonly" << "QP02" << "";
        // A customer without designated products gets the full list, not an empty one.
        QTest::newRow("no designated products") << "cust=QC3 ord=1 prodonly" << "QP01,QP07,QP02,QP03" << "";
        QTest::newRow("designated classes") << "cust=QC1 ord=1 classonly" << "QP07" << "";
        QTest::newRow("designated classes, purchases") << "cust=QC1 ord=0 classonly" << "QP02" << "";
        QTest::newRow("both designations") << "cust=QC1 ord=1 prodonly classonly" << "QP07" << "";
        QTest::newRow("main supplier") << "cust=QV1 main" << "QP01,QP07,QP03" << "";
        QTest::newRow("sets too") << "set" << "QP01,QP04,QP07,QP02,QP03" << "bmanage:QP04=2";
        QTest::newRow("sets only") << "setonly" << "QP04" << "";
        QTest::newRow("set search off") << "setnomanage" << "QP01,QP07,QP02,QP03" << "";
        // QP07 stays with a stock of 0.000 while QP02 drops out, so a zero quantity alone does not
        // remove a product. Over all storehouses QP01 rises from 30 to 40 and QP02 is back with 4.
        QTest::newRow("stock, first storehouse")
            << "stock=1" << "QP01,QP07,QP03" << "curqnt:QP01=30.000,QP07=0.000,QP03=25.000";
        QTest::newRow("stock, all storehouses")
            << "stock=0" << "QP01,QP07,QP02,QP03" << "curqnt:QP01=40.000,QP02=4.000,QP03=25.000";
        QTest::newRow("stock, office without storehouses")
            << "stock=1 office=3" << "QP01,QP02" << "curqnt:QP01=0,QP02=0";
        // curqnt is still selected when no stock is asked for, as a plain 0. Values are compared
        // as text, so this differs from a computed 0.000.
        QTest::newRow("no stock column") << "" << "QP01,QP07,QP02,QP03" << "curqnt:QP01=0";
        QTest::newRow("other office") << "office=2" << "QP01,QP08" << "saleprice:QP01=1010.00";
        QTest::newRow("name with a quote") << "name=O'Neil" << "QP02" << "";
        QTest::newRow("specification with quotes") << "norm='줄'" << "QP02" << "";
        // The C++ literal holds one backslash, which has to reach the server as text and not as an
        // escape.
        QTest::newRow("memo with a backslash") << "memo=\\" << "QP02" << "bigo:QP02=it's \\ memo";
        QTest::newRow("name, injection") << "name={x' OR '1'='1}" << "" << "";
        QTest::newRow("name, wildcard kept") << "name=%볼_" << "QP01" << "";
        QTest::newRow("row limit") << "limit=2" << "QP01,QP07" << "";
        QTest::newRow("price list columns")
            << "list=3" << "QP01,QP07,QP02,QP03" << "mpricetype:QP01=2,QP02=1,QP07=0,QP03=9";
        // With no type to lead the order, the codes run straight through and QP07 comes last
        // instead of second.
        QTest::newRow("tallyn_: no type") << "db=tallyn" << "QP01,QP02,QP03,QP07" << "";
        QTest::newRow("tallyn_: filter ignored") << "db=tallyn type=4 hideraw" << "QP01,QP02,QP03,QP07" << "";
        QTest::newRow("tallyn_: stock and list")
            << "db=tallyn stock=0 list=3 cust=QC1 ord=1 prodonly" << "QP01,QP07" << "curqnt:QP01=40.000,QP07=0.000";
    }
    void listed() {
        REQUIRE_SERVER();
        QFETCH(QString, words);
        QFETCH(QString, codes);
        QFETCH(QString, check);
        QString db;
        const ProdSearchParams p = ParamsFrom(words, &db);
        QVERIFY(prodfixture::Connect(db));
        const Listed got = Run(p);
        // Checked before the codes, because a failed statement lists nothing and would otherwise
        // pass the rows that expect an empty list.
        QCOMPARE(Env().messages->boxes.size(), 0);
        QCOMPARE(got.codes.join(QLatin1Char(',')), codes);
        QCOMPARE(got.count, long(got.codes.size()));
        if (check.isEmpty()) return;
        const QString field = check.section(QLatin1Char(':'), 0, 0);
        // For "curqnt:QP01=30.000,QP07=0.000" the field is curqnt and the pairs are QP01=30.000
        // and QP07=0.000. A value cannot hold a comma. A missing code or field reads as an empty
        // string and fails against the expected value.
        for (const QString& pair : check.section(QLatin1Char(':'), 1).split(QLatin1Char(','))) {
            const QString code = pair.section(QLatin1Char('='), 0, 0);
            QCOMPARE(got.values.value(code).value(field), pair.section(QLatin1Char('='), 1));
        }
        // Asks whether the row has the column at all; an empty value would not prove that the
        // statement left it out.
        if (db.startsWith(QLatin1String("tallyn_"))) QVERIFY(!got.values.value(got.codes.value(0)).contains("ptype"));
    }

    // A "tallyn_" database's statement never names the type column, so the search runs where the
    // column is missing; any other database's statement cannot.
    void typeColumnNamedOnlyOutsideTallyn() {
        ProdSearchParams p;
        p.officeCode = 1;
        // With a filter set, a database that has types must name the column, so its absence from
        // the first statement means something.
        p.pTypeFilter = 5;
        p.dbName = QStringLiteral("tallyn_hanbit");
        QVERIFY(!ProdSearchQuery(p).Sql().contains(QLatin1String("ptype")));
        p.dbName = QStringLiteral("mirae");
        QVERIFY(ProdSearchQuery(p).Sql().contains(QLatin1String("ptype <> 1")));
    }

    // Every column the statement names without its table belongs to exactly one of the tables it
    // joins, in the subscriber schema of the fixtures.
    void unqualifiedColumnsUnique() {
        REQUIRE_SERVER();
        const QStringList columns = {"norm",  "buyprice", "saleprice", "baseprice", "taxmode", "hidden",
                                     "classcode", "ptype", "bcode", "bcode2", "bcode3", "bcode4",
                                     "bcode5", "bcode6", "bigo"};
        for (const QString& c : columns) {
            // Counts one row per table that has the column, so the result must be 1. At 2 or more
            // the bare name would be ambiguous and MySQL would refuse the statement; at 0 it would
            // be unknown.
            const QString n = TestServer::Scalar(QStringLiteral(
                "SELECT COUNT(*) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = 'tallyn_hanbit' AND "
                "TABLE_NAME IN ('product_m', 'pclass', 'product_d', 'invn_real', 'custprodmatch', "
                "'custpclassmatch') AND COLUMN_NAME = '%1'").arg(c));
            QVERIFY2(n == QLatin1String("1"), qPrintable(c + QStringLiteral(" in ") + n + QStringLiteral(" tables")));
        }
    }

    // The server's default mode groups strictly (as MySQL 5.7 and later do): the session drops
    // that at connect and the search runs; a session that kept the flag is refused.
    void strictGroupingServer() {
        REQUIRE_SERVER();
        const QString saved = TestServer::Scalar(QStringLiteral("SELECT @@GLOBAL.sql_mode"));
        // SET GLOBAL reaches sessions opened after it, not existing ones, so both connections
        // below have to come later.
        QVERIFY(TestServer::Exec(
            QStringLiteral("SET GLOBAL sql_mode = 'ONLY_FULL_GROUP_BY,STRICT_TRANS_TABLES,NO_ENGINE_SUBSTITUTION'")));
        // The destructor puts the saved mode back on the early return of a failed QVERIFY or
        // QCOMPARE too, so later tests do not meet the changed server.
        struct Restore {
            QString mode;
            ~Restore() { TestServer::Exec(QStringLiteral("SET GLOBAL sql_mode = '%1'").arg(mode)); }
        } restore{saved};

        QString db;
        ProdSearchParams p = ParamsFrom(QStringLiteral("list=3 stock=0"), &db);
        ProdSearchQuery q(p);
        // This connection keeps the server's mode, so it shows what the statement meets without
        // the change that prodfixture::Connect brings.
        MYSQL* strict = TestServer::Connect(QStringLiteral("qpick"));
        QVERIFY(strict);
        const QByteArray sql = q.Sql().toUtf8();
        const int rc = mysql_real_query(strict, sql.constData(), (unsigned long)sql.size());
        // Read before the result is fetched and the handle closed, since those calls can replace
        // or end the error state.
        const unsigned err = mysql_errno(strict);
        if (MYSQL_RES* r = mysql_store_result(strict)) mysql_free_result(r);
        mysql_close(strict);
        // The checks follow mysql_close, so a failed one does not leak the handle. 1055 is MySQL's
        // code for a selected column that GROUP BY does not cover.
        QVERIFY(rc != 0);
        QCOMPARE(err, 1055u);

        QVERIFY(prodfixture::Connect(db));
        QVERIFY(!db::GetScalar(QStringLiteral("SELECT @@SESSION.sql_mode")).contains(QLatin1String("ONLY_FULL_GROUP_BY")));
        QCOMPARE(db::GetScalar(QStringLiteral("SELECT @@SESSION.sql_mode")),
                 QStringLiteral("STRICT_TRANS_TABLES,NO_ENGINE_SUBSTITUTION"));
        const Listed got = Run(p);
        QCOMPARE(got.codes.join(QLatin1Char(',')), QStringLiteral("QP01,QP07,QP02,QP03"));
        QCOMPARE(got.values["QP01"]["curqnt"], QStringLiteral("40.000"));
        QCOMPARE(Env().messages->boxes.size(), 0);
    }

    // The other statements of the window, run against the catalogue.
    void specialPriceStatement() {
        REQUIRE_SERVER();
        QVERIFY(prodfixture::Connect());
        // Q'X has no price; its quote must neither break the statement nor add a row.
        const QStringList codes{"QP01", "QP02", "QP03", "QP07", "Q'X"};
        const auto read = [&](bool skipZero) {
            db::RecordsetPtr rs;
            db::OpenRS(rs, SpecialPriceSql(QStringLiteral("QC1"), QStringLiteral("2026-12-14"), codes, skipZero));
            QStringList rows;
            for (; rs && !rs->EOF_(); rs->MoveNext()) rows << rs->Fields(0).Value() + '=' + rs->Fields(1).Value();
            db::CloseRS(rs);
            return rows;
        };
        // Oldest start first; the ended one and the other part are left out.
        QCOMPARE(read(false), (QStringList{"QP01=1100.00", "QP07=0.00", "QP01=1200.00"}));
        QCOMPARE(read(true), (QStringList{"QP01=1100.00", "QP01=1200.00"}));
        // A price whose last day is the day asked for still holds on that day.
        QVERIFY(TestServer::Exec(QStringLiteral("INSERT INTO qpick.special_price (pcode, ccode, part, amount, sdate, edate) "
                                                "VALUES ('QP03', 'QC1', 1, 444, '2026-12-01', '2026-12-14')")));
        // Deletes the added price on leaving the function, even after a failed comparison, since
        // the catalogue is shared.
        const auto drop = qScopeGuard([] {
            TestServer::Exec(QStringLiteral("DELETE FROM qpick.special_price WHERE pcode = 'QP03' AND ccode = 'QC1'"));
        });
        QCOMPARE(read(false), (QStringList{"QP01=1100.00", "QP07=0.00", "QP01=1200.00", "QP03=444.00"}));
        QCOMPARE(Env().messages->boxes.size(), 0);
    }

    void classListStatement_data() {
        QTest::addColumn<bool>("custOnly");
        QTest::addColumn<long>("ordType");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<bool>("byName");
        QTest::addColumn<QString>("codes");
        QTest::newRow("all small classes") << false << 1L << "" << false << "QS1,QS2,QS3";
        QTest::newRow("by name") << false << 1L << "" << true << "QS2,QS1,QS3";
        QTest::newRow("under a large class") << false << 1L << "20" << false << "QS3";
        QTest::newRow("under a middle class") << false << 1L << "1010" << false << "QS1,QS2";
        QTest::newRow("designated, sales") << true << 1L << "" << false << "QS3";
        QTest::newRow("designated, purchases") << true << 0L << "10" << false << "QS2";
        QTest::newRow("prefix with a quote") << false << 1L << "1'" << false << "";
    }
    void classListStatement() {
        REQUIRE_SERVER();
        QFETCH(bool, custOnly);
        QFETCH(long, ordType);
        QFETCH(QString, prefix);
        QFETCH(bool, byName);
        QFETCH(QString, codes);
        QVERIFY(prodfixture::Connect());
        db::RecordsetPtr rs;
        // QC1 is passed even when custOnly is off; the rows that expect all three classes show
        // that it then restricts nothing.
        db::OpenRS(rs, ClassListSql(custOnly, QStringLiteral("QC1"), ordType, prefix, byName));
        // Tells a refused statement from the empty list that the prefix with a quote expects.
        QVERIFY(rs);
        QStringList got;
        for (; !rs->EOF_(); rs->MoveNext()) got << rs->Fields(QStringLiteral("code")).Value();
        db::CloseRS(rs);
        QCOMPARE(got.join(QLatin1Char(',')), codes);
    }

    void typeNames() {
        QCOMPARE(GetPTypeName(0), QStringLiteral("완제품"));
        QCOMPARE(GetPTypeName(1), QStringLiteral("반제품"));
        QCOMPARE(GetPTypeName(2), QStringLiteral("원재료"));
        // Stored types run from 0 to 2; a value on either side gives an empty name.
        QCOMPARE(GetPTypeName(3), QString());
        QCOMPARE(GetPTypeName(-1), QString());
    }
};

ORDAVO_TEST_MAIN(TestProdSearch)
#include "tst_prodsearch.moc"
