// The remaining-orders report and its edits: the box split, which products and dates each filter
// lists, the rows with stock, prices, confirmation marks, subtotals and total, the batched look-ups
// against the row-by-row ones, the class-name cache, and the confirmation and purchase-price
// writers.
#include <QScopeGuard>

#include "db/Action.h"
#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
#include "grid/SpreadGrid.h"
#include "grid/modSpread60.h"
#include "grid/modSubTotal.h"
#include "reports/OrdRemainEdits.h"
#include "reports/OrdRemainQuery.h"
#include "platform/Messages.h"
#include "support/TestSupport.h"
#include "reports/OrdReportFixture.h"

using namespace reports;
using testing::Env;
using testing::TestServer;

namespace {

OrdRemainFilter December() {
    OrdRemainFilter f;
    reportfixture::December(f);
    f.today = QStringLiteral("2026-12-14");
    return f;
}

using reportfixture::Cell;
using reportfixture::Cells;

// "pcode date" of the rows that are not subtotal or total rows, in list order.
QStringList Listed(grid::SpreadGrid* sp) {
    QStringList out;
    for (int r = 1; r <= sp->MaxRows(); ++r) {
        sp->setCol(0);
        sp->setRow(r);
        if (!sp->CellTag().isEmpty()) continue;
        out << Cell(sp, orc::PCode, r) + QLatin1Char(' ') + Cell(sp, orc::OrdDate, r);
    }
    return out;
}

// Every cell of the grid with the row tags, for comparing two lists.
QStringList Dump(grid::SpreadGrid* sp) {
    QStringList out;
    for (int r = 1; r <= sp->MaxRows(); ++r) {
        sp->setCol(0);
        sp->setRow(r);
        QStringList row{sp->CellTag()};
        for (int c = 1; c <= sp->MaxCols(); ++c) row << Cell(sp, c, r);
        out << row.join(QLatin1Char('|'));
    }
    return out;
}

// Runs a query and counts the statements it sends.
long Run(OrdRemainReport& report, grid::SpreadGrid* sp, const OrdRemainFilter& f, RemainLookup lookup,
         int* statements = nullptr) {
    int sent = 0;
    db::gConn[0]->SetFaultHook([&sent](const QString&) {
        ++sent;
        return 0u;
    });
    const long n = report.Refresh(sp, f, lookup);
    db::gConn[0]->SetFaultHook(nullptr);
    if (statements) *statements = sent;
    return n;
}

grid::SpreadGrid* NewList(bool supplier = false, bool box = false) {
    auto* sp = new grid::SpreadGrid;
    OrdRemainReport::InitSheet(sp, nullptr, supplier, box);
    return sp;
}

}  // namespace

class TestOrdRemain : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        if (TestServer::Promised()) QVERIFY(reportfixture::Create());
    }
    void cleanupTestCase() {
        if (TestServer::Promised()) reportfixture::Drop();
    }
    void init() { reportfixture::Reset(); }
    void cleanup() { db::DBClose(); }

    void boxes_data() {
        QTest::addColumn<QString>("sum");
        QTest::addColumn<QString>("pack");
        QTest::addColumn<bool>("boxMode");
        QTest::addColumn<QString>("out");  // "boxes/pieces", "-/pieces" without boxes
        QTest::newRow("30 by 12") << "30" << "12" << true << "2/6";
        QTest::newRow("less than a box") << "7" << "12" << true << "0/7";
        QTest::newRow("no pack quantity") << "30" << "0" << true << "-/30";
        QTest::newRow("pack under one") << "30" << "0.9" << true << "-/30";
        QTest::newRow("box mode off") << "30" << "12" << false << "-/30";
        QTest::newRow("half rounds to even, down") << "30.5" << "12" << true << "2/6";
        QTest::newRow("half rounds to even, up") << "31.5" << "12" << true << "2/8";
        QTest::newRow("pack rounds to even") << "30" << "2.5" << true << "15/0";
        QTest::newRow("decimals without boxes stay") << "2.75" << "0" << true << "-/2.75";
    }
    void boxes() {
        QFETCH(QString, sum);
        QFETCH(QString, pack);
        QFETCH(bool, boxMode);
        QFETCH(QString, out);
        const BoxSplit s = SplitBoxes(sum, pack, boxMode);
        QCOMPARE((s.boxes ? grid::PlainNumber(*s.boxes) : QStringLiteral("-")) + QLatin1Char('/') +
                     grid::PlainNumber(s.pieces),
                 out);
    }

    // Which product and order-date rows a query lists, in its order.
    void listed_data() {
        QTest::addColumn<int>("dateType");
        QTest::addColumn<int>("clerk");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cls");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("rows");
        const QString all = "RP01 2026-12-01,RP01 2026-12-05,RP02 2026-12-05";
        QTest::newRow("order date") << 0 << 0 << "" << "" << "" << 1 << all;
        QTest::newRow("delivery date") << 1 << 0 << "" << "" << "" << 1 << "RP01 2026-11-20," + all;
        QTest::newRow("first shipping clerks") << 0 << 1 << "" << "" << "" << 1 << "RP01 2026-12-01";
        QTest::newRow("other clerks: nothing open") << 0 << 2 << "" << "" << "" << 1 << "";
        QTest::newRow("found product") << 0 << 0 << "RP02" << "" << "" << 1 << "RP02 2026-12-05";
        QTest::newRow("found product ignores the class") << 0 << 0 << "RP02" << "" << "10100001" << 1
                                                         << "RP02 2026-12-05";
        QTest::newRow("class alone") << 0 << 0 << "" << "" << "10100002" << 1 << "RP02 2026-12-05";
        QTest::newRow("middle class") << 0 << 0 << "" << "" << "1010" << 1 << all;
        QTest::newRow("typed name as typed") << 0 << 0 << "" << "가나 볼펜" << "" << 1
                                             << "RP01 2026-12-01,RP01 2026-12-05";
        QTest::newRow("typed name without wildcard") << 0 << 0 << "" << "가나" << "" << 1 << "";
        QTest::newRow("typed name and class") << 0 << 0 << "" << "%볼펜" << "10100002" << 1 << "";
        QTest::newRow("purchase side") << 0 << 0 << "" << "" << "" << 0 << "RP01 2026-12-01";
        QTest::newRow("hostile name") << 0 << 0 << "" << "x' OR '1'='1" << "" << 1 << "";
        QTest::newRow("hostile class") << 0 << 0 << "" << "" << "1' OR '1'='1" << 1 << "";
    }
    void listed() {
        REQUIRE_SERVER();
        QFETCH(int, dateType);
        QFETCH(int, clerk);
        QFETCH(QString, code);
        QFETCH(QString, text);
        QFETCH(QString, cls);
        QFETCH(int, mode);
        QFETCH(QString, rows);
        QVERIFY(reportfixture::Connect());
        std::unique_ptr<grid::SpreadGrid> sp(NewList());
        OrdRemainFilter f = December();
        f.dateType = dateType;
        f.shippingClerk = clerk;
        f.prodCode = code;
        f.prodText = text;
        f.classPrefix = cls;
        f.busiMode = mode;
        OrdRemainReport report;
        const long n = report.Refresh(sp.get(), f);
        const QStringList expected = rows.isEmpty() ? QStringList() : rows.split(QLatin1Char(','));
        QCOMPARE(Listed(sp.get()), expected);
        QCOMPARE(n, long(expected.size()));
        QVERIFY(Env().messages->boxes.isEmpty());
    }

    // December by order date, in box mode: class names, codes and blanks, boxes, remaining
    // quantities, stock, average prices, amounts, marks, the subtotal of the product with two
    // dates and the grand total.
    void rows() {
        REQUIRE_SERVER();
        QVERIFY(reportfixture::Connect());
        std::unique_ptr<grid::SpreadGrid> sp(NewList(false, true));
        OrdRemainReport report;
        OrdRemainFilter f = December();
        f.boxMode = true;
        QCOMPARE(report.Refresh(sp.get(), f), 3L);
        QCOMPARE(sp->MaxRows(), 5);
        QCOMPARE(Cells(sp.get(), 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}),
                 QStringLiteral("1=1,2=문구,3=필기구,4=볼펜류,5=RP01,6=K-1,7=8800001,8=가나 볼펜,9=0.5mm,10=A-1,"
                                "11=2026-12-01"));
        QCOMPARE(Cells(sp.get(), 1, {12, 13, 14, 15, 16, 17, 18, 19, 22}),
                 QStringLiteral("12=2,13=6,14=30,15=40,16=10,17=1100,19=33000"));
        QCOMPARE(Cells(sp.get(), 2, {1, 11, 12, 13, 14, 15, 16, 17, 19}),
                 QStringLiteral("1=1,11=2026-12-05,12=0,13=7,14=7,15=40,16=33,17=1000,19=7000"));
        QVERIFY(grid::IsSubTotalRow(sp.get(), 3));
        QCOMPARE(Cells(sp.get(), 3, {2, 5, 8, 9, 11, 14, 19}),
                 QStringLiteral("2=[소 계],5=RP01,8=가나 볼펜,9=0.5mm,14=37,19=40000"));
        // RP02: no code2, barcode, specification or place (one blank each), no pack quantity, no
        // stock in this office, an unconfirmed line among its lines; a single row, no subtotal.
        QCOMPARE(Cells(sp.get(), 4, {1, 2, 3, 4, 6, 7, 9, 10, 12, 13, 14, 15, 16, 17, 19}),
                 QStringLiteral("1=0,2=문구,3=필기구,4=노트류,6= ,7= ,9= ,10= ,13=9,14=9,15=0,16=-9,17=550,19=4950"));
        QCOMPARE(Cells(sp.get(), 5, {2, 12, 13, 14, 16, 19}), QStringLiteral("2=[합 계],12=2,13=22,14=46,19=44950"));
        // A tick box on the product rows only; the subtotal and total rows have none and take no input.
        for (int r = 1; r <= 5; ++r) {
            const grid::CellLook look = sp->Model()->Look(orc::Confirm, r);
            const bool product = r != 3 && r != 5;
            QCOMPARE(look.cellType == grid::kCellTypeCheckBox, product);
            QCOMPARE(look.locked, !product);
        }
        sp->setCol(orc::StockLeft);
        sp->setRow(5);
        QVERIFY(sp->Formula().isEmpty());
        QCOMPARE(sp->ActiveRow(), 5);
        QCOMPARE(sp->ActiveCol(), int(orc::Name));
        QVERIFY(!report.Filling());
    }

    // Supplier mode adds the latest purchase price before today (the later of two on one day)
    // and the product's purchase price of the office.
    void supplierColumns() {
        REQUIRE_SERVER();
        QVERIFY(reportfixture::Connect());
        std::unique_ptr<grid::SpreadGrid> sp(NewList(true));
        OrdRemainReport report;
        OrdRemainFilter f = December();
        f.supplierMode = true;
        QCOMPARE(report.Refresh(sp.get(), f), 3L);
        QCOMPARE(Cells(sp.get(), 1, {18, 22}), QStringLiteral("18=870,22=800"));
        QCOMPARE(Cells(sp.get(), 2, {18, 22}), QStringLiteral("18=870,22=800"));
        QCOMPARE(Cells(sp.get(), 4, {18, 22}), QStringLiteral("22=400"));
        f.today = QStringLiteral("2026-12-10");
        report.Refresh(sp.get(), f);
        QCOMPARE(Cell(sp.get(), 18, 1), QStringLiteral("700"));
    }

    // The batched look-ups give the list the row-by-row ones give, in a handful of statements.
    void batchedEqualsPerRow_data() {
        QTest::addColumn<bool>("supplier");
        QTest::addColumn<bool>("box");
        QTest::addColumn<int>("dateType");
        QTest::addColumn<int>("mode");
        QTest::newRow("customer, order date") << false << false << 0 << 1;
        QTest::newRow("supplier, boxes, delivery date") << true << true << 1 << 1;
        QTest::newRow("supplier, purchase side") << true << false << 0 << 0;
    }
    void batchedEqualsPerRow() {
        REQUIRE_SERVER();
        QFETCH(bool, supplier);
        QFETCH(bool, box);
        QFETCH(int, dateType);
        QFETCH(int, mode);
        QVERIFY(reportfixture::Connect());
        // More rows: each product on more dates, some confirmed, some bought before.
        QVERIFY(TestServer::Exec(
            "INSERT INTO qreport.ordbook_m (ordno, part, orddate, deldate, ocode, ccode, ucode) VALUES "
            "(201, 1, '2026-12-07', '', 1, 'QC1', 'U1'), (202, 1, '2026-12-07', '2026-12-08', 1, 'QC2', 'U2'), "
            "(203, 0, '2026-12-09', '2026-12-10', 1, 'QC2', 'U2')"));
        QVERIFY(TestServer::Exec(
            "INSERT INTO qreport.ordbook_d (ordno, seq, parentseq, pcode, pname, ordqnt, price, delqnt, deltype, "
            "confirm) VALUES (201, 1, 1, 'RP01', '가나 볼펜', 3, 900, 0, 0, 1), (201, 2, 0, 'RP02', 'O''Neil 노트', "
            "4, 450, 1, 0, 1), (202, 1, 1, 'RP02', 'O''Neil 노트', 5, 500, 0, 0, 1), (202, 2, 2, 'RP01', '가나 볼펜', "
            "6, 950, 0, 3, 0), (203, 1, 1, 'RP02', 'O''Neil 노트', 8, 480, 0, 0, 1)"));
        QVERIFY(TestServer::Exec("INSERT INTO qreport.buy (code, dealdate, pcode, price) VALUES "
                                 "(10, '2026-12-01', 'RP02', 455), (11, '2026-12-01', 'RP02', 445)"));
        OrdRemainFilter f = December();
        f.supplierMode = supplier;
        f.boxMode = box;
        f.dateType = dateType;
        f.busiMode = mode;
        std::unique_ptr<grid::SpreadGrid> a(NewList(supplier, box)), b(NewList(supplier, box));
        OrdRemainReport ra, rb;
        int perRow = 0, batched = 0;
        const long na = Run(ra, a.get(), f, RemainLookup::PerRow, &perRow);
        const long nb = Run(rb, b.get(), f, RemainLookup::Batched, &batched);
        TestServer::Exec("DELETE FROM qreport.ordbook_d WHERE ordno >= 200");
        TestServer::Exec("DELETE FROM qreport.ordbook_m WHERE ordno >= 200");
        TestServer::Exec("DELETE FROM qreport.buy WHERE code >= 10");
        QVERIFY(na > 0);
        QCOMPARE(nb, na);
        QCOMPARE(Dump(b.get()), Dump(a.get()));
        // Class names, the option, the list; then marks, stock and (in supplier mode) prices.
        QCOMPARE(batched, supplier ? 6 : 5);
        QVERIFY(perRow > batched);
    }

    // The class names are read once per window: a renamed class shows its old name until the
    // cache is closed.
    void classCache() {
        REQUIRE_SERVER();
        QVERIFY(reportfixture::Connect());
        std::unique_ptr<grid::SpreadGrid> sp(NewList());
        OrdRemainReport report;
        report.Refresh(sp.get(), December());
        QCOMPARE(report.GetPClassName(QStringLiteral("10100001")), QStringLiteral("볼펜류"));
        QCOMPARE(report.GetPClassName(QStringLiteral("99999999")), QString());
        QVERIFY(TestServer::Exec("UPDATE qreport.pclass SET name = '펜' WHERE code = 'QS1'"));
        report.Refresh(sp.get(), December());
        const QString before = Cell(sp.get(), orc::ClassS, 1);
        report.CloseClassCache();
        report.Refresh(sp.get(), December());
        const QString after = Cell(sp.get(), orc::ClassS, 1);
        TestServer::Exec("UPDATE qreport.pclass SET name = '볼펜류' WHERE code = 'QS1'");
        QCOMPARE(before, QStringLiteral("볼펜류"));
        QCOMPARE(after, QStringLiteral("펜"));
    }

    void noRows() {
        REQUIRE_SERVER();
        QVERIFY(reportfixture::Connect());
        std::unique_ptr<grid::SpreadGrid> sp(NewList());
        OrdRemainReport report;
        OrdRemainFilter f = December();
        f.busiMode = 0;
        f.from = f.to = QStringLiteral("2025-01-01");
        QCOMPARE(report.Refresh(sp.get(), f), 0L);
        QCOMPARE(sp->MaxRows(), 0);
        QVERIFY(!report.Filling());
    }

    // One read of a query refused (the occurrence-th statement that holds the text): its one box
    // tells it, and the list keeps the rows it showed, none of the new list written over them.
    // The class names are read again by the next query when they could not be read.
    void refusedRead_data() {
        QTest::addColumn<int>("lookup");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("occurrence");
        const int batched = int(RemainLookup::Batched), perRow = int(RemainLookup::PerRow);
        QTest::newRow("class names") << batched << "FROM pclass" << 1;
        QTest::newRow("option") << batched << "FROM options" << 1;
        QTest::newRow("list") << batched << "HAVING" << 1;
        QTest::newRow("marks") << batched << "open_lines" << 1;
        QTest::newRow("stock") << batched << "FROM invn_real" << 1;
        QTest::newRow("previous prices") << batched << "FROM buy" << 1;
        QTest::newRow("row by row, second row's mark") << perRow << "b.confirm FROM" << 2;
        QTest::newRow("row by row, second row's stock") << perRow << "FROM invn_real" << 2;
        QTest::newRow("row by row, second product's previous price") << perRow << "FROM buy" << 2;
    }
    void refusedRead() {
        REQUIRE_SERVER();
        QFETCH(int, lookup);
        QFETCH(QString, text);
        QFETCH(int, occurrence);
        QVERIFY(reportfixture::Connect());
        OrdRemainFilter f = December();
        f.supplierMode = true;
        std::unique_ptr<grid::SpreadGrid> sp(NewList(true));
        OrdRemainReport report;
        QVERIFY(report.Refresh(sp.get(), f, RemainLookup(lookup)) > 0);
        const QStringList before = Dump(sp.get());
        // What a new list would show differently: an average price.
        const auto restore = qScopeGuard(
            [] { TestServer::Exec("UPDATE qreport.ordbook_d SET price = 1000 WHERE ordno = 101 AND seq = 1"); });
        QVERIFY(TestServer::Exec("UPDATE qreport.ordbook_d SET price = 4000 WHERE ordno = 101 AND seq = 1"));
        report.CloseClassCache();
        int seen = 0;
        db::gConn[0]->SetFaultHook([&](const QString& sql) {
            return sql.contains(text) && ++seen == occurrence ? 1054u : 0u;
        });
        const long n = report.Refresh(sp.get(), f, RemainLookup(lookup));
        db::gConn[0]->SetFaultHook(nullptr);
        QCOMPARE(seen, occurrence);
        QCOMPARE(n, -1L);
        QVERIFY(!report.Filling());
        QCOMPARE(Dump(sp.get()), before);
        QCOMPARE(Env().messages->boxes.size(), 1);
        QVERIFY2(Env().messages->boxes[0].text.startsWith(QStringLiteral("서버에서 자료를 읽지 못했습니다.")),
                 qPrintable(Env().messages->boxes[0].text));

        QVERIFY(report.Refresh(sp.get(), f, RemainLookup(lookup)) > 0);
        QVERIFY(Dump(sp.get()) != before);
        QCOMPARE(Cell(sp.get(), orc::ClassS, 1), QStringLiteral("볼펜류"));
        QCOMPARE(Env().messages->boxes.size(), 1);
    }

    // A mark is written to every top-level, not cancelled line of the product on that order date
    // of the order type, of every customer, and comes back with the next query.
    void confirmMark() {
        REQUIRE_SERVER();
        QVERIFY(reportfixture::Connect());
        auto marks = [] {
            return TestServer::Scalar(
                "SELECT GROUP_CONCAT(CONCAT(ordno, '/', seq, '=', confirm) ORDER BY ordno, seq) FROM qreport.ordbook_d "
                "WHERE pcode = 'RP01' AND ordno IN (101, 103, 104, 105)");
        };
        const QString before = marks();
        QCOMPARE(before, QStringLiteral("101/1=1,103/1=0,103/3=1,104/1=1,105/1=0"));
        QVERIFY(RecSave(QStringLiteral("RP01"), QStringLiteral("2026-12-01"), 1, 0));
        QCOMPARE(marks(), QStringLiteral("101/1=0,103/1=0,103/3=1,104/1=0,105/1=0"));
        std::unique_ptr<grid::SpreadGrid> sp(NewList());
        OrdRemainReport report;
        report.Refresh(sp.get(), December());
        QCOMPARE(Cell(sp.get(), orc::Confirm, 1), QStringLiteral("0"));
        // The cancelled line of 2026-12-05 stays as it was.
        QVERIFY(RecSave(QStringLiteral("RP01"), QStringLiteral("2026-12-05"), 1, 0));
        QCOMPARE(marks(), QStringLiteral("101/1=0,103/1=0,103/3=0,104/1=0,105/1=0"));
        QVERIFY(RecSave(QStringLiteral("RP01"), QStringLiteral("2026-12-05"), 1, 1));
        QVERIFY(RecSave(QStringLiteral("RP01"), QStringLiteral("2026-12-01"), 1, 1));
        QCOMPARE(marks(), before);
        report.Refresh(sp.get(), December());
        QCOMPARE(Cell(sp.get(), orc::Confirm, 1), QStringLiteral("1"));
        // Component lines are never marked.
        QVERIFY(RecSave(QStringLiteral("RP02"), QStringLiteral("2026-12-01"), 1, 1));
        QCOMPARE(TestServer::Scalar("SELECT GROUP_CONCAT(confirm ORDER BY seq) FROM qreport.ordbook_d WHERE ordno = 101 "
                                    "AND pcode = 'RP02'"),
                 QStringLiteral("1,0,0"));
        QVERIFY(TestServer::Exec("UPDATE qreport.ordbook_d SET confirm = 0 WHERE ordno = 101 AND seq = 2"));
        // A refused statement is a failure, reported in one box: the verdict, then the server's
        // answer with the statement.
        for (unsigned fault : {1205u, 1146u}) {
            Env().messages->boxes.clear();
            db::gConn[0]->SetFaultHook([fault](const QString&) { return fault; });
            const bool ok = RecSave(QStringLiteral("RP01"), QStringLiteral("2026-12-01"), 1, 0);
            db::gConn[0]->SetFaultHook(nullptr);
            QVERIFY(!ok);
            QCOMPARE(marks(), before);
            QCOMPARE(Env().messages->boxes.size(), 1);
            const QString text = Env().messages->boxes.first().text;
            QVERIFY2(text.section(QStringLiteral("\r\n\r\n"), 0, 0).contains(QStringLiteral("저장되지 않았습니다.")),
                     qPrintable(text));
            QVERIFY2(text.contains(QString::number(fault)), qPrintable(text));
        }
        // A box after the write has nothing of it.
        platform::MsgInfo(QStringLiteral("다음 상자"));
        QCOMPARE(Env().messages->boxes.last().text, QStringLiteral("다음 상자"));
    }

    // A new purchase price goes to purchase and sale price of the session office, or of every
    // office when prices are shared; the same price again changes no row and is stored all the same.
    // A product the office (or, shared, every office) has no row of stores nothing and says so.
    void buyPrice_data() {
        QTest::addColumn<QString>("pcode");
        QTest::addColumn<QString>("share");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("prices");  // office:buy/sale after writing 850.5
        QTest::newRow("office only") << "RP01" << "0" << true << "1:850.50/850.50,2:810.00/1010.00";
        QTest::newRow("shared") << "RP01" << "1" << true << "1:850.50/850.50,2:850.50/850.50";
        QTest::newRow("no row of the office") << "RP03" << "0" << false << "2:100.00/200.00";
        QTest::newRow("no row of any office") << "RP04" << "1" << false << "";
    }
    void buyPrice() {
        REQUIRE_SERVER();
        QFETCH(QString, pcode);
        QFETCH(QString, share);
        QFETCH(bool, stored);
        QFETCH(QString, prices);
        QVERIFY(reportfixture::Connect());
        QVERIFY(TestServer::Exec("REPLACE INTO qreport.options (optname, optvalue) VALUES ('PriceOShare', '" + share + "')"));
        const bool first = UpdateBuyPrice(pcode, QStringLiteral("850.5"));
        const QString after = TestServer::Scalar(
            "SELECT GROUP_CONCAT(CONCAT(ocode, ':', buyprice, '/', saleprice) ORDER BY ocode) FROM qreport.product_d "
            "WHERE pcode = '" + pcode + "'");
        const bool again = UpdateBuyPrice(pcode, QStringLiteral("850.5"));
        TestServer::Exec("UPDATE qreport.product_d SET buyprice = 800, saleprice = 1000 WHERE pcode = 'RP01' AND ocode = 1");
        TestServer::Exec("UPDATE qreport.product_d SET buyprice = 810, saleprice = 1010 WHERE pcode = 'RP01' AND ocode = 2");
        TestServer::Exec("DELETE FROM qreport.options WHERE optname = 'PriceOShare'");
        QCOMPARE(after, prices);
        QCOMPARE(first, stored);
        QCOMPARE(again, stored);
        // Each write not stored has its one box.
        QStringList boxes;
        for (const testing::Box& b : Env().messages->boxes) boxes << b.text;
        QCOMPARE(boxes, stored ? QStringList() : QStringList(2, db::Action::NotStoredText()));
    }

    void buyPriceSql() {
        QCOMPARE(BuyPriceSql(QStringLiteral("A'1"), QStringLiteral("1234.5"), false, 3),
                 QStringLiteral("UPDATE product_d AS a SET a.buyprice = 1234.5 , a.saleprice = 1234.5 Where "
                                "a.pcode = 'A''1' AND a.ocode = 3"));
        QCOMPARE(BuyPriceSql(QStringLiteral("X"), QStringLiteral("10000000"), true, 3),
                 QStringLiteral("UPDATE product_d AS a SET a.buyprice = 10000000 , a.saleprice = 10000000 Where "
                                "a.pcode = 'X'"));
    }
};

ORDAVO_TEST_MAIN(TestOrdRemain)
#include "tst_ordremain.moc"
