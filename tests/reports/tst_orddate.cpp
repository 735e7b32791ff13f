// The orders-by-date report: the split of a line's ordered quantity by what became of it, which
// lines each filter lists, the rows, subtotals and grand total written into the list, and a
// refused statement.
#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
#include "grid/SpreadGrid.h"
#include "grid/modSpread60.h"
#include "grid/modSubTotal.h"
#include "reports/OrdDateQuery.h"
#include "support/TestSupport.h"
#include "reports/OrdReportFixture.h"

using namespace reports;
using testing::Env;
using testing::TestServer;

namespace {

// The fixture fills in the filter. Tests use it as it is, or through FilterFrom, which changes
// single fields of it.
OrdDateFilter December() {
    OrdDateFilter f;
    reportfixture::December(f);
    return f;
}

// The filter from words: "type=N" (date type), "clerk=N", "code=C", "text={T}", "class=P",
// "mode=N", "from=D", "to=D".
OrdDateFilter FilterFrom(const QString& words) {
    OrdDateFilter f = December();
    QString rest = words;
    // Each turn cuts one key=value off the front of rest. Keys that are not given keep their
    // December values, so an empty string yields the plain December filter.
    while (!rest.isEmpty()) {
        const qsizetype eq = rest.indexOf(QLatin1Char('='));
        const QString key = rest.left(eq).trimmed();
        QString value;
        rest = rest.mid(eq + 1);
        // Braces let a value hold spaces and equal signs, as in text={x' OR '1'='1}: the key ends
        // at the first =, the value at the first }, so a value cannot contain that brace itself.
        // For {%노트} the closing brace is at 4, and mid(1, 3) gives %노트.
        if (rest.startsWith(QLatin1Char('{'))) {
            const qsizetype end = rest.indexOf(QLatin1Char('}'));
            value = rest.mid(1, end - 1);
            rest = rest.mid(end + 1).trimmed();
        } else {
            // Without a further space this is the last word: it takes all of rest, and the emptied
            // rest ends the loop.
            const qsizetype sp = rest.indexOf(QLatin1Char(' '));
            value = sp < 0 ? rest : rest.left(sp);
            rest = sp < 0 ? QString() : rest.mid(sp + 1).trimmed();
        }
        // A key not listed here ends in qFatal, so a mistyped one in a data row stops the run
        // instead of quietly testing the December filter.
        if (key == QLatin1String("type")) f.dateType = value.toInt();
        else if (key == QLatin1String("clerk")) f.shippingClerk = value.toInt();
        else if (key == QLatin1String("code")) f.prodCode = value;
        else if (key == QLatin1String("text")) f.prodText = value;
        else if (key == QLatin1String("class")) f.classPrefix = value;
        else if (key == QLatin1String("mode")) f.busiMode = value.toInt();
        else if (key == QLatin1String("from")) f.from = value;
        else if (key == QLatin1String("to")) f.to = value;
        else qFatal("unknown word %s", qPrintable(key));
    }
    return f;
}

using reportfixture::Cell;
using reportfixture::Cells;

// "ordno:pcode" of the rows that hold lines, in list order.
QStringList Lines(grid::SpreadGrid* sp) {
    QStringList out;
    for (int r = 1; r <= sp->MaxRows(); ++r) {
        // Column 0 of a row carries the tag that marks subtotal and grand total rows, and order
        // lines have an empty one. The result therefore has one entry per order line, and its
        // length can be compared with what Refresh returns.
        sp->setCol(0);
        sp->setRow(r);
        if (!sp->CellTag().isEmpty()) continue;
        out << Cell(sp, odc::OrdNo, r) + QLatin1Char(':') + Cell(sp, odc::PCode, r);
    }
    return out;
}

// The quantity columns in sheet order: ordered, delivered, cancelled, postponed, kept,
// outstanding.
const std::initializer_list<int> kQtyCols = {11, 12, 13, 14, 15, 16};

}  // namespace

// quantities and ordTime call plain functions and need no server. The tests that read the tables
// ask for it themselves with REQUIRE_SERVER and then connect.
class TestOrdDate : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        if (TestServer::Promised()) QVERIFY(reportfixture::Create());
    }
    void cleanupTestCase() {
        if (TestServer::Promised()) reportfixture::Drop();
    }
    void init() { reportfixture::Reset(); }
    // Also runs after quantities and ordTime, which open no connection themselves.
    void cleanup() { db::DBClose(); }

    // The ordered quantity of a line split into delivered, cancelled, postponed, kept and
    // outstanding, by the line's state and the sums of its component lines.
    void quantities_data() {
        QTest::addColumn<QString>("q");
        QTest::addColumn<QString>("dq");
        QTest::addColumn<int>("t");
        // This is not the column order: kept comes before postponed here, but their columns are 15
        // and 14. So {2, 3, 4, 0} puts the 4 into column 15.
        QTest::addColumn<QList<double>>("s");  // delivered, cancelled, kept, postponed
        QTest::addColumn<QString>("remark");
        QTest::addColumn<QString>("cells");
        const QList<double> none = {0, 0, 0, 0};
        // A column missing from the expected text is one that is not written, which is not the
        // same as 0. In state 0 with nothing processed, the whole 10 is outstanding.
        QTest::newRow("open") << "10" << "0" << 0 << none << "" << "11=10,16=10";
        // Delivered 6 and postponed 4 come from the component lines. Outstanding is 10 - 10 = 0
        // and is still written, while the cancelled and kept sums of 0 are left out.
        QTest::newRow("ordered, components delivered and postponed")
            << "10" << "10" << 0 << QList<double>{6, 0, 0, 4} << "" << "11=10,12=6,14=4,16=0";
        QTest::newRow("ordered, every component state")
            << "10" << "9" << 0 << QList<double>{2, 3, 4, 0} << "" << "11=10,12=2,13=3,15=4,16=1";
        // Outstanding is ordered minus processed, 10 - 4 = 6, but delivered is the sum of the
        // components and not the processed quantity, so it is 0 here.
        QTest::newRow("ordered, processed without components") << "10" << "4" << 0 << none << "" << "11=10,12=0,16=6";
        // With nothing processed the component sums are ignored, although they add up to 9.
        QTest::newRow("components without processed quantity")
            << "10" << "0" << 0 << QList<double>{6, 1, 1, 1} << "" << "11=10,16=10";
        QTest::newRow("delivered in full") << "10" << "10" << 1 << none << "" << "11=10,12=10";
        // In state 1 the component sums go before the processed quantity: 7 delivered and 3
        // postponed, where without components the full 10 counts as delivered.
        QTest::newRow("delivered through components") << "10" << "10" << 1 << QList<double>{7, 0, 0, 3} << ""
                                                      << "11=10,12=7,14=3";
        QTest::newRow("delivered, nothing processed") << "10" << "0" << 1 << none << "" << "11=10";
        // States 2, 3 and 4 share one rule: the processed 3 counts as delivered, and the rest, 10
        // - 3 = 7, goes to cancelled, kept or postponed. In the next row nothing is processed, so
        // delivered is not written and the whole 10 is cancelled.
        QTest::newRow("cancelled after 3") << "10" << "3" << 2 << none << "" << "11=10,12=3,13=7";
        QTest::newRow("cancelled before any") << "10" << "0" << 2 << none << "" << "11=10,13=10";
        QTest::newRow("kept after 3") << "10" << "3" << 3 << none << "" << "11=10,12=3,15=7";
        QTest::newRow("postponed after 3") << "10" << "3" << 4 << none << "" << "11=10,12=3,14=7";
        // State 7 still reports the processed 3 as delivered, but the remaining 7 goes to no
        // column and the component sums are ignored.
        QTest::newRow("unknown state") << "10" << "3" << 7 << QList<double>{1, 1, 1, 1} << "" << "11=10,12=3";
        QTest::newRow("decimal quantities") << "2.5" << "1.25" << 0 << none << "" << "11=2.5,12=0,16=1.25";
        // Two characters followed by 된 주문 leave the ordered quantity out and change no other
        // column. The two need not be a real word, as xx shows. A longer prefix, an extra
        // character at the end or no prefix does not match.
        QTest::newRow("remark hides the order") << "10" << "0" << 0 << none << "취소된 주문" << "16=10";
        QTest::newRow("hidden whatever the state") << "10" << "3" << 2 << none << "xx된 주문" << "12=3,13=7";
        QTest::newRow("remark of other length") << "10" << "0" << 0 << none << "확인 된 주문" << "11=10,16=10";
        QTest::newRow("remark of other wording") << "10" << "0" << 0 << none << "취소된 주문서" << "11=10,16=10";
        QTest::newRow("remark without a prefix") << "10" << "0" << 0 << none << "된 주문" << "11=10,16=10";
    }
    void quantities() {
        QFETCH(QString, q);
        QFETCH(QString, dq);
        QFETCH(int, t);
        QFETCH(QList<double>, s);
        QFETCH(QString, remark);
        QFETCH(QString, cells);
        const OrdDateQty out = OrdDateQuantities(q, dq, t, s[0], s[1], s[2], s[3], remark);
        QStringList parts;
        // col(c) is null for a column that is not to be written, so the text lists just the
        // written ones. Doubles go through PlainNumber to compare as 10 or 1.25; a value of
        // another type is compared as its own text.
        for (int c = odc::Ordered; c <= odc::Open; ++c) {
            if (!out.col(c)) continue;
            const QVariant& v = *out.col(c);
            parts << QStringLiteral("%1=%2").arg(c).arg(v.typeId() == QMetaType::Double ? grid::PlainNumber(v.toDouble())
                                                                                        : v.toString());
        }
        QCOMPARE(parts.join(QLatin1Char(',')), cells);
    }

    void ordTime_data() {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        // Ten characters are read as two each for year, month, day, hour and minute. The other
        // lengths tried give an empty text, not a partial time.
        QTest::newRow("ten characters") << "2612010915" << "26-12-01 09:15";
        QTest::newRow("short") << "26120109" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("long") << "261201091500" << "";
    }
    void ordTime() {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(OrdTimeText(in), out);
    }

    // Which lines a query lists, in its order.
    void listed_data() {
        QTest::addColumn<QString>("words");
        QTest::addColumn<QString>("lines");
        // Order 103 repeats products, so the lines are compared in sequence and not as a set.
        const QString all = "101:RP01,101:RP02,102:RP01,103:RP01,103:RP02,103:RP01,103:RP04,103:RP02";
        QTest::newRow("order date") << "" << all;
        QTest::newRow("delivery date takes an order of November") << "type=1" << "106:RP01," + all;
        // Order 102 is the kept one. It is listed for January 2025 although the other December
        // lines are gone.
        QTest::newRow("kept orders whatever the period") << "from=2025-01-01 to=2025-01-31" << "102:RP01";
        QTest::newRow("purchase side") << "mode=0" << "105:RP01";
        QTest::newRow("first shipping clerks") << "clerk=1" << "101:RP01,101:RP02";
        QTest::newRow("shipping clerks excluded, nobody in charge left out") << "clerk=2" << "102:RP01";
        QTest::newRow("found product") << "code=RP02" << "101:RP02,103:RP02,103:RP02";
        // The class given here is not that of RP02, which the typed-name rows find under 10100002,
        // so these lines appear only because a product code switches the class off.
        QTest::newRow("found product ignores the class") << "code=RP02 class=10100001"
                                                         << "101:RP02,103:RP02,103:RP02";
        // Typed text without % has to equal the whole name, which is why O'Neil alone finds
        // nothing, while %노트 matches by the ending.
        QTest::newRow("typed name matches as typed") << "text={O'Neil 노트}" << "101:RP02,103:RP02,103:RP02";
        QTest::newRow("typed name without wildcard") << "text={O'Neil}" << "";
        QTest::newRow("typed wildcard") << "text={%노트}" << "101:RP02,103:RP02,103:RP04,103:RP02";
        QTest::newRow("typed name and class") << "text={%노트} class=10100002"
                                              << "101:RP02,103:RP02,103:RP04,103:RP02";
        QTest::newRow("typed name, other class") << "text={%노트} class=10100001" << "";
        QTest::newRow("class alone filters nothing") << "class=10100002" << all;
        // Quotes and backslashes must be matched as part of the name or code. If they ended the
        // SQL string, the OR could list lines or the statement be refused; the test expects
        // neither a line nor a message box.
        QTest::newRow("hostile name") << "text={x' OR '1'='1}" << "";
        QTest::newRow("hostile code") << "code={x' OR '1'='1}" << "";
        QTest::newRow("backslash in the name") << "text={\\' OR 1=1 -- }" << "";
    }
    void listed() {
        REQUIRE_SERVER();
        QFETCH(QString, words);
        QFETCH(QString, lines);
        QVERIFY(reportfixture::Connect());
        grid::SpreadGrid sp;
        OrdDateReport::InitSheet(&sp);
        OrdDateReport report;
        // The number returned counts order lines, without the subtotal and grand total rows that
        // are also written, so it is compared with the expected lines and not with MaxRows.
        const long n = report.Refresh(&sp, FilterFrom(words));
        // Splitting an empty string would give a list with one empty entry, not an empty list.
        const QStringList expected = lines.isEmpty() ? QStringList() : lines.split(QLatin1Char(','));
        QCOMPARE(Lines(&sp), expected);
        QCOMPARE(n, long(expected.size()));
        QVERIFY(Env().messages->boxes.isEmpty());
    }

    // The rows of December by order date: quantities, dates, texts, the subtotal rows after the
    // orders of several lines and the grand total with the number of customers.
    void rows() {
        REQUIRE_SERVER();
        QVERIFY(reportfixture::Connect());
        grid::SpreadGrid sp;
        OrdDateReport::InitSheet(&sp);
        OrdDateReport report;
        QCOMPARE(report.Refresh(&sp, December()), 8L);
        // Customers, not orders: the three orders listed belong to two of them.
        QCOMPARE(report.customers(), 2);
        QCOMPARE(sp.MaxRows(), 11);  // 8 lines, subtotals of orders 101 and 103, the grand total

        // 101: an open line and a line processed through its component lines.
        QCOMPARE(Cells(&sp, 1, kQtyCols), QStringLiteral("11=25,16=25"));
        QCOMPARE(Cells(&sp, 1, {2, 3, 4, 5, 6, 7, 8, 9, 21, 23, 35, 36, 37}),
                 QStringLiteral("2=2026-12-01,3=2026-12-03,4= ,5=큐,6= ,7=첫 주문,8=김담당,9=가나 볼펜,21=101,"
                                "23=홍길동,35=A-1,36=26-12-01 09:15,37=U1"));
        QCOMPARE(Cells(&sp, 2, kQtyCols), QStringLiteral("11=10,12=6,14=4,16=0"));
        QVERIFY(grid::IsSubTotalRow(&sp, 3));
        // The subtotal repeats the order's dates and adds its two lines: 25 + 10 = 35 ordered, 25
        // + 0 = 25 outstanding. Unlike on a line, sums of 0 are written, as 13=0 shows.
        QCOMPARE(Cells(&sp, 3, {2, 3, 4, 5, 7, 11, 12, 13, 14, 15, 16}),
                 QStringLiteral("2=2026-12-01,3=2026-12-03,4= ,5=큐,7=[소 계],11=35,12=6,13=0,14=4,15=0,16=25"));
        // 102: kept (no delivery date), delivered in full; a single row gets no subtotal.
        QCOMPARE(Cells(&sp, 4, {3, 8, 11, 12, 16}), QStringLiteral("3=보관중,8=이담당,11=10,12=10"));
        QVERIFY(!grid::IsSubTotalRow(&sp, 5));
        // 103: cancelled, kept and postponed after 3; a hidden order quantity; nobody in charge, a
        // product without office data, an order time of the wrong length.
        QCOMPARE(Cells(&sp, 5, kQtyCols), QStringLiteral("11=10,12=3,13=7"));
        QCOMPARE(Cells(&sp, 6, kQtyCols), QStringLiteral("11=10,12=3,15=7"));
        QCOMPARE(Cells(&sp, 7, kQtyCols), QStringLiteral("11=10,12=3,14=7"));
        QCOMPARE(Cells(&sp, 8, kQtyCols), QStringLiteral("16=5"));
        QCOMPARE(Cells(&sp, 8, {7, 8, 20, 35, 36}), QStringLiteral("7=O'Brien,20=취소된 주문"));
        QCOMPARE(Cells(&sp, 9, {11, 16, 20}), QStringLiteral("11=2,16=2,20=확인 된 주문"));
        QVERIFY(grid::IsSubTotalRow(&sp, 10));
        // Ordered is 10 + 10 + 10 + 2 = 32 over five lines, because the hidden quantity is not
        // added, while outstanding is 5 + 2 = 7 and includes that line.
        QCOMPARE(Cells(&sp, 10, {5, 7, 11, 12, 13, 14, 15, 16}),
                 QStringLiteral("5=둘째,7=[소 계],11=32,12=9,13=7,14=7,15=7,16=7"));
        // The grand total leaves the subtotal rows out.
        QCOMPARE(Cells(&sp, 11, {2, 5, 11, 12, 13, 14, 15, 16}),
                 QStringLiteral("2=[합 계],5=총 2 업체,11=77,12=25,13=7,14=11,15=7,16=32"));
        sp.setCol(0);
        sp.setRow(11);
        QCOMPARE(sp.CellTag(), grid::kTagGrandTotal);
        QCOMPARE(sp.ActiveRow(), 11);
        QCOMPARE(sp.ActiveCol(), int(odc::Cust));
    }

    // With the one-row switch on, an order of a single line gets its subtotal row too.
    void oneRowSubtotals() {
        REQUIRE_SERVER();
        QVERIFY(reportfixture::Connect());
        db::giLedgerOneRowSubTot = 1;
        grid::SpreadGrid sp;
        OrdDateReport::InitSheet(&sp);
        OrdDateReport report;
        QCOMPARE(report.Refresh(&sp, December()), 8L);
        QCOMPARE(sp.MaxRows(), 12);
        QVERIFY(grid::IsSubTotalRow(&sp, 5));
        // The extra subtotal of order 102 takes row 5 and pushes the rows of order 103 down by
        // one. It repeats the 보관중 text and the quantities of its single line.
        QCOMPARE(Cells(&sp, 5, {3, 7, 11, 12}), QStringLiteral("3=보관중,7=[소 계],11=10,12=10"));
        // The switch is a session global, so it is turned off again for the tests that follow.
        db::giLedgerOneRowSubTot = 0;
    }

    void noRows() {
        REQUIRE_SERVER();
        QVERIFY(reportfixture::Connect());
        grid::SpreadGrid sp;
        OrdDateReport::InitSheet(&sp);
        OrdDateReport report;
        // mode=0 matters: on the sales side the kept order 102 would be listed whatever the
        // period. An empty result returns 0 and writes no grand total row, while -1 stands for a
        // refused statement.
        QCOMPARE(report.Refresh(&sp, FilterFrom(QStringLiteral("mode=0 from=2025-01-01 to=2025-01-31"))), 0L);
        QCOMPARE(sp.MaxRows(), 0);
        QCOMPARE(report.customers(), 0);
    }

    // Either statement refused: the server's box, an empty list, and -1.
    void refused_data() {
        QTest::addColumn<QString>("marker");
        // Pieces of the SQL text by which the hook finds the statement to refuse. They have to
        // follow any rewording of the queries, or no fault is raised.
        QTest::newRow("component sums") << "a2.type1";
        QTest::newRow("lines") << "AS mbigo";
    }
    void refused() {
        REQUIRE_SERVER();
        QFETCH(QString, marker);
        QVERIFY(reportfixture::Connect());
        grid::SpreadGrid sp;
        OrdDateReport::InitSheet(&sp);
        OrdDateReport report;
        // Fills the list first, so that the row count of 0 at the end shows that a refused refresh
        // clears the old rows.
        report.Refresh(&sp, December());
        QVERIFY(sp.MaxRows() > 0);
        db::gConn[0]->SetFaultHook([marker](const QString& sql) { return sql.contains(marker) ? 1146u : 0u; });
        const long n = report.Refresh(&sp, December());
        db::gConn[0]->SetFaultHook(nullptr);
        QCOMPARE(n, -1L);
        QCOMPARE(sp.MaxRows(), 0);
        // One box in both cases: when the component sums are refused, no second message may follow
        // for the lines.
        QCOMPARE(Env().messages->boxes.size(), 1);
        QVERIFY(Env().messages->boxes[0].text.startsWith(db::cMySQL::ReadFailedText() + QStringLiteral("\r\n\r\nError 1146")));
    }
};

ORDAVO_TEST_MAIN(TestOrdDate)
#include "tst_orddate.moc"
