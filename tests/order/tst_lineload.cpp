// Loading an order's lines into the line grid against the test server: the purchase-order view
// with its input row, the supplier view with remainder rows, the column sums over every row, the
// VAT per unit, the line choices of the subscriber lists and the database editions.
#include <QSignalSpy>
#include <QtTest>

#include "db/Options.h"
#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
#include "grid/SpreadGrid.h"
#include "grid/modSpread60.h"
#include "order/OrderGrids.h"
#include "order/OrderLines.h"
#include "order/OrderSql.h"
#include "platform/NumberFormat.h"
#include "support/TestSupport.h"

using namespace order;
using testing::TestServer;

namespace {

QString Cell(grid::SpreadGrid& sp, int col, int row) { return grid::GetCellText(&sp, col, row); }

bool Locked(grid::SpreadGrid& sp, int col, int row) {
    sp.setCol(col);
    sp.setRow(row);
    return sp.Lock();
}

// The rows of the grid as "name|quantity|state" texts.
QStringList Rows(grid::SpreadGrid& sp, bool withState = false) {
    QStringList l;
    for (int r = 1; r <= sp.MaxRows(); ++r) {
        QString s = Cell(sp, dc::Name, r) + QLatin1Char('|') + Cell(sp, dc::Qty, r);
        if (withState) s += QLatin1Char('|') + Cell(sp, dc::State, r);
        l << s;
    }
    return l;
}

}  // namespace

class TestLineLoad : public QObject {
    Q_OBJECT

    grid::SpreadGrid* sp_ = nullptr;
    LineQueryParams q_;
    LineLoadContext ctx_;

    // Designs a fresh line grid and loads order ordNo as the window does.
    LineLoadResult Load(long ordNo, int part) {
        delete sp_;
        sp_ = new grid::SpreadGrid;
        GridDesignInputs in;
        in.onBoxMode = ctx_.onBoxMode;
        in.lensOrder = ctx_.lensOrder;
        in.flagA = ctx_.flagA;
        in.specialIndustry = ctx_.specialIndustry;
        DesignDetailGrid(sp_, in);
        q_.ordNo = ordNo;
        q_.ordPart = ctx_.ordPart = part;
        q_.dovra = ctx_.dovra;
        q_.specialIndustry = ctx_.specialIndustry;
        q_.onBoxMode = ctx_.onBoxMode;
        if (part == kPartPurchase) {
            // The order kind opens the lines of purchase orders for editing.
            sp_->setCol(-1);
            sp_->setRow(-1);
            sp_->setLock(false);
        }
        const LineLoadResult r = LoadLines(sp_, q_, ctx_, nullptr);
        AddBlankRow(sp_, ctx_);
        return r;
    }

  private slots:
    void initTestCase() {
        REQUIRE_SERVER();
        // A daycare order: the first line delivers to a centre, the second does not.
        QVERIFY(TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_d WHERE ordno >= 9100")));
        QVERIFY(TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_m WHERE ordno >= 9100")));
        QVERIFY(TestServer::Exec(QStringLiteral(
            "INSERT INTO tallyn_hanbit.ordbook_m (ordno, part, orddate, ocode, ccode) VALUES "
            "(9101, 1, '2026-12-12', 1, '000001'), (9102, 1, '2026-12-12', 1, '000001')")));
        QVERIFY(TestServer::Exec(QStringLiteral(
            "INSERT INTO tallyn_hanbit.ordbook_d (ordno, seq, parentseq, pcode, pname, ordqnt, price, bigo, "
            "dovratype, shipping_gubun, nursery_code) VALUES "
            "(9101, 1, 1, 'A00005', '유기농 우유', 24, 2400, '', 1, 1, 2),"
            "(9101, 2, 2, 'A00001', '가나다 볼펜', 12, 1250, '', 2, 0, 0),"
            "(9102, 1, 1, 'A00001', '가나다 볼펜', 30, 1250, 'R:-1.25;L:-1.00', 0, 0, 0),"
            "(9102, 2, 2, 'A00003', '무농약 쌀', 1, 32000, '', 0, 0, 0)")));
    }
    void cleanupTestCase() {
        delete sp_;
        sp_ = nullptr;
        if (!TestServer::Promised()) return;
        TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_d WHERE ordno >= 9100"));
        TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_m WHERE ordno >= 9100"));
        TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.options WHERE optname = 'ON이전날짜주문수정불가'"));
    }
    void init() {
        testing::ResetEnvironment();
        QVERIFY(TestServer::ConnectSession());
        q_ = LineQueryParams{};
        ctx_ = LineLoadContext{};
        ctx_.custTaxMode = 2;
        ctx_.boxOnlyOrdCol = q_.boxOnlyOrdCol = true;
    }
    void cleanup() { db::DBClose(); }

    // What the customer pays per unit: the price with a tenth added for a taxable product when
    // the customer's prices carry VAT on top (tax mode 2); the price alone otherwise. Not rounded.
    void vatPerUnit_data() {
        QTest::addColumn<double>("price");
        QTest::addColumn<int>("custTax");
        QTest::addColumn<int>("prodTax");
        QTest::addColumn<double>("paid");
        QTest::newRow("VAT on top, taxable") << 1250.0 << 2 << 1 << 1375.0;
        QTest::newRow("VAT on top, tax-free product") << 1250.0 << 2 << 0 << 1250.0;
        QTest::newRow("VAT on top, unknown product tax mode") << 1250.0 << 2 << 2 << 1250.0;
        QTest::newRow("prices include VAT") << 1250.0 << 1 << 1 << 1250.0;
        QTest::newRow("tax-free customer") << 1250.0 << 0 << 1 << 1250.0;
        QTest::newRow("no customer") << 1250.0 << -1 << 1 << 1250.0;
        QTest::newRow("cents stay") << 333.0 << 2 << 1 << 366.3;
        QTest::newRow("a negative price gives back its VAT") << -500.0 << 2 << 1 << -550.0;
        QTest::newRow("free of charge") << 0.0 << 2 << 1 << 0.0;
    }
    void vatPerUnit() {
        QFETCH(double, price);
        QFETCH(int, custTax);
        QFETCH(int, prodTax);
        QFETCH(double, paid);
        const double vat = VatPerUnit(price, custTax, prodTax);
        QVERIFY2(qAbs(price + vat - paid) < 1e-9, qPrintable(QString::number(vat, 'g', 17)));
    }

    // Three lines, then the empty input row; every column the load fills; the sums run over every
    // row, the input row included.
    void purchaseView() {
        const LineLoadResult r = Load(1, kPartPurchase);
        QCOMPARE(r.rows, 3L);
        QVERIFY(!r.lockPastOrders);
        grid::SpreadGrid& sp = *sp_;
        QCOMPARE(Rows(sp), (QStringList{"가나다 볼펜|10", "무농약 쌀|2", "O'Neil 노트|5", "|"}));
        QCOMPARE(Cell(sp, dc::Norm, 3), QStringLiteral("A4 '줄'"));
        QCOMPARE(Cell(sp, dc::Price, 1), QStringLiteral("1250"));
        QCOMPARE(Cell(sp, dc::Unit, 1), QStringLiteral("자루"));
        QCOMPARE(Cell(sp, dc::PCode, 2), QStringLiteral("A00003"));
        QCOMPARE(Cell(sp, dc::PCode2, 2), QStringLiteral("K-201"));
        QCOMPARE(Cell(sp, dc::Barcode, 2), QStringLiteral("8801234000035"));
        QCOMPARE(Cell(sp, dc::Remark, 3), QStringLiteral("it's ok"));
        QCOMPARE(Cell(sp, dc::Seq, 3), QStringLiteral("3"));
        QCOMPARE(platform::Val(Cell(sp, dc::PackQnt, 1)), 12.0);
        QCOMPARE(Cell(sp, dc::BoxOnly, 1), QStringLiteral("0"));  // box mode off: 0 for every line
        QCOMPARE(Cell(sp, dc::State, 1), QString());
        // VAT per unit: a tenth of the price of taxable products.
        QCOMPARE(Cell(sp, dc::Vat, 1), QStringLiteral("125"));
        QCOMPARE(Cell(sp, dc::Vat, 2), QStringLiteral("0"));
        QCOMPARE(Cell(sp, dc::Vat, 3), QStringLiteral("80"));
        QCOMPARE(Cell(sp, dc::Amount, 1), QStringLiteral("12500"));
        QCOMPARE(Cell(sp, dc::VatLine, 3), QStringLiteral("400"));
        // Sums in row 1 of the total columns, over rows 1 to 4.
        sp.setCol(dc::AmountSum);
        sp.setRow(1);
        QCOMPARE(sp.Formula(), QStringLiteral("SUM(R1C15:R4C15)"));
        QCOMPARE(Cell(sp, dc::AmountSum, 1), QStringLiteral("80500"));
        QCOMPARE(Cell(sp, dc::VatSum, 1), QStringLiteral("1650"));
        QCOMPARE(Cell(sp, dc::QtySum, 1), QStringLiteral("17"));
        QCOMPARE(Cell(sp, dc::AmountSum, 2), QString());
        // A line typed in the input row counts at once.
        sp.SetText(dc::Qty, 4, QStringLiteral("3"));
        sp.SetText(dc::Price, 4, QStringLiteral("1000"));
        QCOMPARE(Cell(sp, dc::QtySum, 1), QStringLiteral("20"));
        QCOMPARE(Cell(sp, dc::AmountSum, 1), QStringLiteral("83500"));
        // The input row is open for typing.
        QVERIFY(!Locked(sp, dc::Name, 4));

        // The next input row: the sums run over it too and keep their values, which the grid
        // does not announce as changes; the new row's amount is worked out.
        QSignalSpy changes(&sp, &grid::SpreadGrid::Change);
        AddBlankRow(sp_, ctx_);
        QCOMPARE(sp.MaxRows(), 5);
        sp.setCol(dc::AmountSum);
        sp.setRow(1);
        QCOMPARE(sp.Formula(), QStringLiteral("SUM(R1C15:R5C15)"));
        QCOMPARE(Cell(sp, dc::AmountSum, 1), QStringLiteral("83500"));
        QCOMPARE(Cell(sp, dc::VatSum, 1), QStringLiteral("1650"));
        QCOMPARE(Cell(sp, dc::QtySum, 1), QStringLiteral("20"));
        QCOMPARE(Cell(sp, dc::Amount, 5), QStringLiteral("0"));
        for (const QList<QVariant>& c : changes) QCOMPARE(c.at(1).toInt(), 5);
        // The first row of an emptied grid brings its sums: each is announced.
        sp.setMaxRows(0);
        changes.clear();
        AddBlankRow(sp_, ctx_);
        QCOMPARE(Cell(sp, dc::AmountSum, 1), QStringLiteral("0"));
        for (const int col : {dc::AmountSum, dc::VatSum, dc::QtySum, dc::BoxSum, dc::PieceSum})
            QVERIFY2(changes.contains(QList<QVariant>{col, 1}), qPrintable(QString::number(col)));
    }

    // Delivery lines: subscribers of the staff-login list (but the special ones) see main lines only.
    // A line whose product is gone from the product table is never shown.
    void mainLines_data() {
        QTest::addColumn<bool>("listed");
        QTest::addColumn<bool>("special");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("staff-login subscriber") << true << false << QStringList{"복사용지|4", "|"};
        QTest::newRow("special subscriber") << true << true << QStringList{"복사용지|4", "복사용지|2", "|"};
        QTest::newRow("other subscriber") << false << false << QStringList{"복사용지|4", "복사용지|2", "|"};
    }
    void mainLines() {
        QFETCH(bool, listed);
        QFETCH(bool, special);
        q_.staffLoginAllowed = listed;
        q_.staffSpecial = special;
        Load(2, kPartPurchase);
        QTEST(Rows(*sp_), "rows");
    }

    // Ordered rows and negative remainder rows, no input row; a line's remainder row right
    // after its ordered row in either sort.
    void supplierView_data() {
        QTest::addColumn<int>("sort");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("by line") << int(kSortBySeq)
                                 << QStringList{"1:가나다 볼펜|10|주문", "1:가나다 볼펜|-6|미납",
                                                "2:O'Neil 노트|10|완납", "4:가나다 볼펜|4|완납"};
        QTest::newRow("by name") << int(kSortByName)
                                 << QStringList{"2:O'Neil 노트|10|완납", "1:가나다 볼펜|10|주문",
                                                "1:가나다 볼펜|-6|미납", "4:가나다 볼펜|4|완납"};
    }
    void supplierView() {
        QFETCH(int, sort);
        ctx_.custTaxMode = 0;
        q_.sort = sort;
        const LineLoadResult r = Load(3, kPartSupplier);
        QCOMPARE(r.rows, 4L);
        grid::SpreadGrid& sp = *sp_;
        QCOMPARE(sp.MaxRows(), 4);
        QStringList rows = Rows(sp, true);
        QStringList shown;
        for (int i = 1; i <= sp.MaxRows(); ++i) shown << Cell(sp, dc::Seq, i) + QLatin1Char(':') + rows[i - 1];
        QTEST(shown, "rows");
        for (int i = 1; i <= sp.MaxRows(); ++i) {
            sp.setCol(dc::State);
            sp.setRow(i);
            QCOMPARE(sp.ForeColor() == OrderedStateColor(), Cell(sp, dc::State, i) == QStringLiteral("주문"));
            QVERIFY(Locked(sp, dc::Qty, i));
        }
        QCOMPARE(Cell(sp, dc::Vat, 1), QStringLiteral("0"));  // the supplier's prices carry no VAT here
        sp.setCol(dc::QtySum);
        sp.setRow(1);
        QCOMPARE(sp.Formula(), QStringLiteral("SUM(R1C9:R4C9)"));
        QCOMPARE(Cell(sp, dc::QtySum, 1), QStringLiteral("18"));
    }

    // An order without lines: the supplier view stays empty without sums; purchase orders get the
    // input row and its sums.
    void emptyOrder() {
        Load(9999, kPartSupplier);
        QCOMPARE(sp_->MaxRows(), 0);
        Load(9999, kPartPurchase);
        QCOMPARE(sp_->MaxRows(), 1);
        sp_->setCol(dc::AmountSum);
        sp_->setRow(1);
        QCOMPARE(sp_->Formula(), QStringLiteral("SUM(R1C15:R1C15)"));
    }

    void sortOrders_data() {
        QTest::addColumn<int>("sort");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("by line") << int(kSortBySeq) << QStringList{"가나다 볼펜", "무농약 쌀", "O'Neil 노트", ""};
        QTest::newRow("by name") << int(kSortByName) << QStringList{"O'Neil 노트", "가나다 볼펜", "무농약 쌀", ""};
    }
    void sortOrders() {
        QFETCH(int, sort);
        q_.sort = sort;
        Load(1, kPartPurchase);
        QStringList names;
        for (int r = 1; r <= sp_->MaxRows(); ++r) names << Cell(*sp_, dc::Name, r);
        QTEST(names, "names");
    }

    // Daycare deliveries: the centre of a line that delivers to one is open, the others locked;
    // the shipping kind is open on the first line only.
    void daycareLines() {
        ctx_.specialIndustry = 29;
        ctx_.dovra = true;
        Load(9101, kPartPurchase);
        grid::SpreadGrid& sp = *sp_;
        QCOMPARE(sp.MaxRows(), 3);
        QCOMPARE(Cell(sp, dc::ShipKind, 1), QStringLiteral("1"));
        QCOMPARE(Cell(sp, dc::NurseryCode, 1), QStringLiteral("2"));
        QCOMPARE(Cell(sp, dc::Nursery, 1), QStringLiteral("O'Kids 어린이집"));
        QCOMPARE(Cell(sp, dc::Nursery, 2), QString());
        QCOMPARE(Cell(sp, dc::DovraType, 2), QStringLiteral("2"));
        QVERIFY(!Locked(sp, dc::Nursery, 1));
        QCOMPARE(sp.BackColor(), grid::GetNormalBackColor());
        QVERIFY(Locked(sp, dc::Nursery, 2));
        QCOMPARE(sp.BackColor(), grid::GetLockBackColor());
        QVERIFY(!Locked(sp, dc::ShipKind, 1));
        QVERIFY(Locked(sp, dc::ShipKind, 2));
        QVERIFY(Locked(sp, dc::ShipKind, 3));  // the input row
    }

    // The column-lock list: boxes or pieces locked per line, the quantity column throughout.
    void columnLockList_data() {
        QTest::addColumn<int>("boxMode");
        QTest::addColumn<int>("lockedCol");
        QTest::newRow("box mode: pieces of products with a box size") << 1 << int(dc::Piece);
        QTest::newRow("no box mode: boxes") << 0 << int(dc::Box);
    }
    void columnLockList() {
        QFETCH(int, boxMode);
        QFETCH(int, lockedCol);
        ctx_.columnLock = true;
        ctx_.onBoxMode = boxMode;
        Load(1, kPartPurchase);
        grid::SpreadGrid& sp = *sp_;
        for (int r = 1; r <= 3; ++r) {
            QVERIFY(Locked(sp, lockedCol, r));
            QVERIFY(!Locked(sp, lockedCol == dc::Box ? dc::Piece : dc::Box, r));
        }
        for (int r = 1; r <= sp.MaxRows(); ++r) QVERIFY(Locked(sp, dc::Qty, r));
        QCOMPARE(sp.BackColor(), grid::GetLockBackColor());
    }

    // The quantity mode of each stored line, with box handling on: a boxes-only line is typed in
    // boxes, a pieces-only line in pieces, a free line in all three; the supplier view stays
    // read-only.
    void quantityModeLocks_data() {
        QTest::addColumn<long>("ordNo");
        QTest::addColumn<int>("part");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("locks");  // boxes, pieces, quantity
        QTest::newRow("boxes only") << 9101L << int(kPartPurchase) << 1 << "ULL";
        QTest::newRow("pieces only") << 9101L << int(kPartPurchase) << 2 << "LUL";
        QTest::newRow("free") << 9102L << int(kPartPurchase) << 1 << "UUU";
        QTest::newRow("input row") << 9101L << int(kPartPurchase) << 3 << "UUU";
        QTest::newRow("supplier view") << 9101L << int(kPartSupplier) << 1 << "LLL";
    }
    void quantityModeLocks() {
        QFETCH(long, ordNo);
        QFETCH(int, part);
        QFETCH(int, row);
        QFETCH(QString, locks);
        ctx_.dovra = true;
        ctx_.onBoxMode = 1;
        Load(ordNo, part);
        grid::SpreadGrid& sp = *sp_;
        QString got;
        for (int col : {dc::Box, dc::Piece, dc::Qty}) {
            got += Locked(sp, col, row) ? QLatin1Char('L') : QLatin1Char('U');
            if (part == kPartPurchase && Locked(sp, col, row)) QCOMPARE(sp.BackColor(), grid::GetLockBackColor());
        }
        QCOMPARE(got, locks);
    }

    // Lens ordering: the remark is the lens data behind the button.
    void lensLines() {
        ctx_.lensOrder = true;
        Load(9102, kPartPurchase);
        grid::SpreadGrid& sp = *sp_;
        QCOMPARE(Cell(sp, dc::LensData, 1), QStringLiteral("R:-1.25;L:-1.00"));
        QCOMPARE(Cell(sp, dc::Remark, 1), QString());
        sp.setCol(dc::Remark);
        sp.setRow(1);
        QCOMPARE(sp.TypeButtonText(), QStringLiteral("렌즈주문(O)"));
        QCOMPARE(sp.TypeButtonTextColor(), grid::RGB(0, 0, 0));
        sp.setRow(2);
        QCOMPARE(sp.TypeButtonText(), QStringLiteral("렌즈주문"));
        QCOMPARE(sp.TypeButtonTextColor(), grid::RGB(0, 0, 255));
    }

    // The option locking orders of earlier dates counts once the order has lines.
    void pastOrdersLock() {
        QVERIFY(TestServer::Exec(QStringLiteral(
            "REPLACE INTO tallyn_hanbit.options VALUES ('ON이전날짜주문수정불가', '1')")));
        QVERIFY(Load(1, kPartPurchase).lockPastOrders);
        QVERIFY(!Load(9999, kPartPurchase).lockPastOrders);
        QVERIFY(TestServer::Exec(
            QStringLiteral("DELETE FROM tallyn_hanbit.options WHERE optname = 'ON이전날짜주문수정불가'")));
    }

    // The other editions: line numbers over the whole table in "tolmprovx_" (lines of parentseq 0
    // are main lines), and a plain database name.
    void editions_data() {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("seqs");
        QTest::newRow("tolmprovx_") << "provx_ord" << "tolmprovx_provx"
                                    << QStringList{"프로브 생수|12", "프로브 '탄산'수|5", "|"}
                                    << QStringList{"101", "103", ""};
        QTest::newRow("plain name") << "mirae_ord" << "mirae" << QStringList{"미래 '특선' 김|3", "|"}
                                    << QStringList{"1", ""};
        QTest::newRow("tolmvx_") << "vxone_ord" << "tolmvx_vxone" << QStringList{"브이 커피|2", "|"}
                                 << QStringList{"1", ""};
    }
    void editions() {
        QFETCH(QString, account);
        QFETCH(QString, database);
        db::DBClose();
        QVERIFY(db::DBInit(TestServer::Host(), account, QStringLiteral("zk391648"), database, QString(), 1,
                           QStringLiteral("euckr")));
        q_.staffLoginAllowed = true;
        Load(1, kPartPurchase);
        QTEST(Rows(*sp_), "rows");
        QStringList seqs;
        for (int r = 1; r <= sp_->MaxRows(); ++r) seqs << Cell(*sp_, dc::Seq, r);
        QTEST(seqs, "seqs");
    }
};

ORDAVO_TEST_MAIN(TestLineLoad)
#include "tst_lineload.moc"
