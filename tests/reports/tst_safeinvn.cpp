// The safe-stock shortage query: which products each filter lists, the cells of the rows (period
// purchases and sales with set consumption, safe quantities, stock and order quantities in boxes
// and pieces, the day-based formulas and their divisions by zero) and the total row, the order
// bases, the box split of an edited quantity, hidden prices, the active row kept over a requery,
// a failing aggregate that leaves the list filled, and quoted filter values.
#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
#include "grid/SheetModel.h"
#include "grid/SpreadGrid.h"
#include "grid/modSpread60.h"
#include "reports/SafeInvnQuery.h"
#include "support/TestSupport.h"
#include "reports/SafeInvnFixture.h"

using namespace reports;
using testing::Env;
using testing::TestServer;

namespace {

SafeInvnFilter December(int mode = 0) {
    SafeInvnFilter f;
    f.mode = mode;
    f.officeCode = 1;
    f.sessionOffice = 1;
    f.from = QStringLiteral("2026-12-01");
    f.to = QStringLiteral("2026-12-30");
    return f;
}

QString Cell(grid::SpreadGrid* sp, int col, int row) { return grid::GetCellText(sp, col, row); }

// "col=text" of every non-empty cell of a row but the name, class, remark and texts.
QString Cells(grid::SpreadGrid* sp, int row) {
    QStringList parts;
    for (int c = 1; c <= sic::Count; ++c) {
        if (c >= sic::PCode2 && c <= sic::Norm) continue;
        if (c == sic::LoadPlace || c == sic::Supplier || c == sic::Remark) continue;
        const QString t = Cell(sp, c, row);
        if (!t.isEmpty()) parts << QStringLiteral("%1=%2").arg(c).arg(t);
    }
    return parts.join(QLatin1Char(','));
}

QStringList Codes(grid::SpreadGrid* sp) {
    QStringList out;
    for (int r = 1; r <= sp->MaxRows(); ++r) {
        sp->setCol(0);
        sp->setRow(r);
        if (sp->CellTag() == grid::kTagGrandTotal) continue;
        out << Cell(sp, sic::PCode, r);
    }
    return out;
}

grid::SpreadGrid* NewList(int boxOption = 0, bool hidePrices = false) {
    auto* sp = new grid::SpreadGrid;
    SafeInvnReport::InitSheet(sp, boxOption, hidePrices, 0);
    return sp;
}

}  // namespace

class TestSafeInvn : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        if (TestServer::Promised()) QVERIFY(safefixture::Create());
    }
    void cleanupTestCase() {
        if (TestServer::Promised()) safefixture::Drop();
    }
    void init() {
        testing::ResetEnvironment();
        db::giQtyDec = 0;
        db::giPriceDec = 0;
        db::giAmtDec = 0;
    }
    void cleanup() { db::DBClose(); }

    void periodDays() {
        QCOMPARE(PeriodDays("2026-12-01", "2026-12-30"), 30);
        QCOMPARE(PeriodDays("2026-12-14", "2026-12-14"), 1);
        QCOMPARE(PeriodDays("2026-02-01", "2026-03-01"), 29);
        QCOMPARE(PeriodDays("", "2026-03-01"), 0);
    }

    // Which products a query lists, in its order.
    void listed_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("office");
        QTest::addColumn<int>("store");
        QTest::addColumn<QString>("cls");
        QTest::addColumn<QString>("supplier");
        QTest::addColumn<QString>("codes");
        QTest::newRow("all products") << 0 << 1 << 0 << "" << "" << "SP01 SP02 SP03 SP04 SP05";
        QTest::newRow("safe-stock managed") << 1 << 1 << 0 << "" << "" << "SP01 SP02 SP03";
        QTest::newRow("below safe stock: at the minimum is not below") << 2 << 1 << 0 << "" << "" << "SP01 SP02";
        QTest::newRow("below safe stock, storehouse chosen") << 2 << 1 << 2 << "" << "" << "SP01 SP02";
        QTest::newRow("expected exhaustion") << 3 << 1 << 0 << "" << "" << "SP05";
        QTest::newRow("class") << 0 << 1 << 0 << "102" << "" << "SP02 SP05";
        QTest::newRow("supplier") << 0 << 1 << 0 << "" << "SV2" << "SP03";
        // Without an office the stock of storehouse 1 of every office is summed against the largest
        // safe minimum: SP01 has 4 + 50 against 40, SP08 1 against 5.
        QTest::newRow("no office, below safe stock") << 2 << 0 << 0 << "" << "" << "SP02 SP08";
        QTest::newRow("other office") << 0 << 2 << 0 << "" << "" << "SP01 SP08";
    }
    void listed() {
        REQUIRE_SERVER();
        QFETCH(int, mode);
        QFETCH(int, office);
        QFETCH(int, store);
        QFETCH(QString, cls);
        QFETCH(QString, supplier);
        QFETCH(QString, codes);
        QVERIFY(safefixture::Connect());
        std::unique_ptr<grid::SpreadGrid> sp(NewList());
        SafeInvnFilter f = December(mode);
        f.officeCode = office;
        f.storeCode = store;
        f.classPath = cls;
        f.supplierCode = supplier;
        const long n = SafeInvnReport().Refresh(sp.get(), f);
        QCOMPARE(Codes(sp.get()).join(QLatin1Char(' ')), codes);
        QCOMPARE(n, codes.split(QLatin1Char(' ')).size());
        QVERIFY2(Env().messages->boxes.isEmpty(), qPrintable(Env().messages->boxes.value(0).text));
    }

    // The cells of every row and of the total row.
    void rows_data() {
        QTest::addColumn<int>("boxOption");
        QTest::addColumn<QString>("basis");
        QTest::addColumn<bool>("setCons");
        QTest::addColumn<int>("store");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("box mode, minimum and maximum, set consumption")
            << 1 << kBasisMinMax << true << 0
            << QStringList{
                   // 25 short of the maximum: 2 boxes of 12 and 1 piece; 30 sold in 30 days.
                   "1=SP01,7=12,8=30,10=12,11=10,12=29,13=0,14=1,15=0,16=4,17=4,18=4,19=4,20=2,21=1,22=25,23=25,"
                   "24=29,25=29,26=500,27=12500",
                   // No maximum: the minimum serves; no sales: the divisions by zero stay empty.
                   "1=SP02,7=0,8=0,10=0,11=10,12=10,13=0,14=0,17=4,18=4,22=6,23=6,24=10,26=300,27=1800",
                   // At the minimum: no order quantity.
                   "1=SP03,7=0,8=0,10=3,11=5,12=8,13=0,14=0,15=1,16=2,17=5,18=5,24=5,26=200,27=0",
                   // A negative stock is short even of zero: -1 box and -2 pieces, 5 to order.
                   "1=SP04,7=0,8=0,10=3,11=0,12=0,13=0,14=0,15=-1,16=-2,17=-5,18=-5,20=1,21=2,22=5,23=5,24=0,"
                   "26=100,27=500",
                   // Expected: 7 sold ever and 3 consumed.
                   "1=SP05,7=0,8=3,10=0,11=0,12=0,13=10,14=0.1,17=2,18=2,19=20,24=2,25=20,26=0,27=0",
                   "1=[합 계],11=25,12=47,13=10,17=10,18=10,22=36,23=36,27=14800",
               };
        QTest::newRow("pieces only, no set consumption, storehouse 1")
            << 0 << kBasisMinMax << false << 1
            << QStringList{
                   "1=SP01,7=12,8=20,10=12,11=10,12=29,13=0,14=0.666666666666667,18=4,19=6,22=25,23=25,24=29,"
                   "25=43.5,26=500,27=12500",
                   "1=SP02,7=0,8=0,10=0,11=10,12=10,13=0,14=0,18=4,22=6,23=6,24=10,26=300,27=1800",
                   "1=SP03,7=0,8=0,10=3,11=5,12=8,13=0,14=0,18=5,24=5,26=200,27=0",
                   "1=SP04,7=0,8=0,10=3,11=0,12=0,13=0,14=0,18=-5,22=5,23=5,24=0,26=100,27=500",
                   "1=SP05,7=0,8=3,10=0,11=0,12=0,13=7,14=0.1,18=2,19=20,24=2,25=20,26=0,27=0",
                   "1=[합 계],11=25,12=47,13=7,18=10,23=36,27=14800",
               };
        QTest::newRow("expected basis")
            << 0 << kBasisExpected << true << 0
            << QStringList{
                   "1=SP01,7=12,8=30,10=12,11=10,12=29,13=0,14=1,18=4,19=4,24=4,25=4,26=500,27=0",
                   "1=SP02,7=0,8=0,10=0,11=10,12=0,13=0,14=0,18=4,24=4,26=300,27=0",
                   "1=SP03,7=0,8=0,10=3,11=5,12=8,13=0,14=0,18=5,24=5,26=200,27=0",
                   "1=SP04,7=0,8=0,10=3,11=0,12=0,13=0,14=0,18=-5,22=5,23=5,24=0,26=100,27=500",
                   "1=SP05,7=0,8=3,10=0,11=0,12=0,13=10,14=0.1,18=2,19=20,22=8,23=8,24=10,25=100,26=0,27=0",
                   "1=[합 계],11=25,12=37,13=10,18=10,23=13,27=500",
               };
        QTest::newRow("another basis orders nothing")
            << 0 << "" << false << 0
            << QStringList{
                   "1=SP01,7=12,8=24,10=12,11=10,12=29,13=0,14=0.8,18=4,19=5,24=4,25=5,26=500,27=0",
                   "1=SP02,7=0,8=0,10=0,11=10,12=0,13=0,14=0,18=4,24=4,26=300,27=0",
                   "1=SP03,7=0,8=0,10=3,11=5,12=8,13=0,14=0,18=5,24=5,26=200,27=0",
                   "1=SP04,7=0,8=0,10=3,11=0,12=0,13=0,14=0,18=-5,24=-5,26=100,27=0",
                   "1=SP05,7=0,8=3,10=0,11=0,12=0,13=7,14=0.1,18=2,19=20,24=2,25=20,26=0,27=0",
                   "1=[합 계],11=25,12=37,13=7,18=10,23=0,27=0",
               };
    }
    void rows() {
        REQUIRE_SERVER();
        QFETCH(int, boxOption);
        QFETCH(QString, basis);
        QFETCH(bool, setCons);
        QFETCH(int, store);
        QFETCH(QStringList, rows);
        QVERIFY(safefixture::Connect());
        std::unique_ptr<grid::SpreadGrid> sp(NewList(boxOption));
        SafeInvnFilter f = December(0);
        f.boxOption = boxOption;
        f.basis = basis;
        f.setConsumption = setCons;
        f.storeCode = store;
        QCOMPARE(SafeInvnReport().Refresh(sp.get(), f), 5L);
        QStringList got;
        for (int r = 1; r <= sp->MaxRows(); ++r) got << Cells(sp.get(), r);
        QCOMPARE(got, rows);
        sp->setCol(0);
        sp->setRow(sp->MaxRows());
        QCOMPARE(sp->CellTag(), grid::kTagGrandTotal);
        QCOMPARE(Cell(sp.get(), sic::Name, 1), QStringLiteral("가 볼펜"));
        QCOMPARE(Cell(sp.get(), sic::Supplier, 1), QStringLiteral("공급"));
        QCOMPARE(Cell(sp.get(), sic::Remark, 1), QStringLiteral("잘 팔림"));
        QCOMPARE(Cell(sp.get(), sic::LoadPlace, 1), QStringLiteral("A-1"));
    }

    // An edited order quantity split into boxes and pieces.
    void split_data() {
        QTest::addColumn<int>("boxOption");
        QTest::addColumn<QString>("pack");
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("out");  // boxes/pieces
        QTest::newRow("whole boxes") << 1 << "12" << "24" << "2/0";
        QTest::newRow("boxes and pieces") << 1 << "12" << "25" << "2/1";
        QTest::newRow("one a box") << 1 << "1" << "5" << "5/0";
        QTest::newRow("no pack quantity") << 1 << "0" << "5" << "0/5";
        QTest::newRow("zero") << 1 << "12" << "0" << "0/0";
        QTest::newRow("emptied") << 1 << "12" << "" << "0/0";
        QTest::newRow("negative") << 1 << "12" << "-25" << "-2/-1";
        QTest::newRow("half to even") << 1 << "12" << "30.5" << "2/6";
        QTest::newRow("box columns shown without box values") << 2 << "12" << "25" << "2/1";
        QTest::newRow("box option off") << 0 << "12" << "25" << "/";
    }
    void split() {
        QFETCH(int, boxOption);
        QFETCH(QString, pack);
        QFETCH(QString, qty);
        QFETCH(QString, out);
        std::unique_ptr<grid::SpreadGrid> sp(NewList(boxOption));
        sp->setMaxRows(1);
        sp->SetText(sic::Pack, 1, pack);
        sp->SetText(sic::OrdQtyBox, 1, qty);
        sp->SetText(sic::OrdQty, 1, QStringLiteral("7"));
        SafeInvnReport::SplitOrderBoxes(sp.get(), 1, boxOption);
        QCOMPARE(Cell(sp.get(), sic::OrdBox, 1) + QLatin1Char('/') + Cell(sp.get(), sic::OrdPiece, 1), out);
        QCOMPARE(Cell(sp.get(), sic::OrdQty, 1), QStringLiteral("7"));  // the proposed quantity stays
    }

    void hiddenPrices_data() {
        QTest::addColumn<bool>("hideAll");
        QTest::addColumn<bool>("hideOther");
        QTest::addColumn<int>("office");
        QTest::addColumn<QString>("price");
        QTest::newRow("shown") << false << false << 1 << "500";
        QTest::newRow("hidden") << true << false << 1 << "";
        QTest::newRow("other office's hidden, own office") << false << true << 1 << "500";
        QTest::newRow("other office's hidden, other office") << false << true << 2 << "";
        QTest::newRow("other office shown") << false << false << 2 << "510";
    }
    void hiddenPrices() {
        REQUIRE_SERVER();
        QFETCH(bool, hideAll);
        QFETCH(bool, hideOther);
        QFETCH(int, office);
        QFETCH(QString, price);
        QVERIFY(safefixture::Connect());
        std::unique_ptr<grid::SpreadGrid> sp(NewList(0, hideAll));
        SafeInvnFilter f = December(0);
        f.officeCode = office;
        f.hidePrices = hideAll;
        f.hideOtherOfficePrices = hideOther;
        QVERIFY(SafeInvnReport().Refresh(sp.get(), f) > 0);
        QCOMPARE(Cell(sp.get(), sic::PCode, 1), QStringLiteral("SP01"));
        QCOMPARE(Cell(sp.get(), sic::Price, 1), price);
        sp->setCol(sic::Amount);
        QCOMPARE(sp->ColHidden(), hideAll);
    }

    // The active cell goes back to the row that was active, or to row 1 when that row is gone.
    void requeryKeepsActiveRow() {
        REQUIRE_SERVER();
        QVERIFY(safefixture::Connect());
        std::unique_ptr<grid::SpreadGrid> sp(NewList());
        SafeInvnReport report;
        QCOMPARE(report.Refresh(sp.get(), December(0)), 5L);
        QCOMPARE(sp->ActiveRow(), 1);
        QCOMPARE(sp->ActiveCol(), int(sic::OrdQty));
        sp->SetActiveCell(sic::Name, 4);
        QCOMPARE(report.Refresh(sp.get(), December(0)), 5L);
        QCOMPARE(sp->ActiveRow(), 4);
        QCOMPARE(sp->ActiveCol(), int(sic::OrdQty));
        QCOMPARE(report.Refresh(sp.get(), December(2)), 2L);
        QCOMPARE(sp->ActiveRow(), 1);
        // Nothing found: no rows and no total row.
        SafeInvnFilter none = December(0);
        none.supplierCode = QStringLiteral("XX");
        QCOMPARE(report.Refresh(sp.get(), none), 0L);
        QCOMPARE(sp->MaxRows(), 0);
    }

    // The list's code comes from the stock, the sums' code from the product: the server takes
    // them for one code whatever their letter case, and so does the list.
    void sumsFoundWhateverTheCase() {
        REQUIRE_SERVER();
        QVERIFY(TestServer::Exec("UPDATE qsafe.invn_real SET pcode = 'sp01' WHERE pcode = 'SP01'"));
        QVERIFY(safefixture::Connect());
        std::unique_ptr<grid::SpreadGrid> sp(NewList());
        SafeInvnFilter f = December(0);
        f.setConsumption = true;
        const long n = SafeInvnReport().Refresh(sp.get(), f);
        QVERIFY(TestServer::Exec("UPDATE qsafe.invn_real SET pcode = 'SP01' WHERE pcode = 'sp01'"));
        QCOMPARE(n, 5L);
        QCOMPARE(Cell(sp.get(), sic::PCode, 1), QStringLiteral("sp01"));
        QCOMPARE(Cell(sp.get(), sic::PeriodBuy, 1), QStringLiteral("12"));
        QCOMPARE(Cell(sp.get(), sic::PeriodSale, 1), QStringLiteral("30"));
    }

    // A database without the expected-exhaustion column: the reads of it (sales and set
    // production) are refused for the missing column, told in one box, and count as empty; the
    // list shows every product with its other sums, the expected quantities 0.
    void failingAggregate() {
        REQUIRE_SERVER();
        QVERIFY(safefixture::Connect());
        std::unique_ptr<grid::SpreadGrid> sp(NewList());
        SafeInvnFilter f = December(0);
        f.setConsumption = true;
        QCOMPARE(SafeInvnReport().Refresh(sp.get(), f), 5L);
        const QString sale = Cell(sp.get(), sic::PeriodSale, 1);
        QVERIFY(Cell(sp.get(), sic::Expected, 5) != QStringLiteral("0"));
        QVERIFY(TestServer::Exec("ALTER TABLE qsafe.product_m DROP COLUMN stockuseup"));
        const long n = SafeInvnReport().Refresh(sp.get(), f);
        QVERIFY(TestServer::Exec("ALTER TABLE qsafe.product_m ADD COLUMN stockuseup INT NOT NULL DEFAULT 0"));
        QVERIFY(TestServer::Exec("UPDATE qsafe.product_m SET stockuseup = 1 WHERE code = 'SP05'"));
        QCOMPARE(n, 5L);
        QCOMPARE(Env().messages->boxes.size(), 1);
        QVERIFY2(Env().messages->boxes[0].text.contains(QStringLiteral("Error 1054")),
                 qPrintable(Env().messages->boxes[0].text));
        QCOMPARE(sp->MaxRows(), 6);  // five products and the total row
        for (int r = 1; r <= 5; ++r) QCOMPARE(Cell(sp.get(), sic::Expected, r), QStringLiteral("0"));
        QCOMPARE(Cell(sp.get(), sic::PeriodSale, 1), sale);
    }

    // Codes and class paths are quoted values: an apostrophe finds nothing instead of breaking the
    // statement or widening it.
    void quotedFilters() {
        REQUIRE_SERVER();
        QVERIFY(safefixture::Connect());
        std::unique_ptr<grid::SpreadGrid> sp(NewList());
        SafeInvnFilter f = December(0);
        f.supplierCode = QStringLiteral("SV1' OR '1'='1");
        QCOMPARE(SafeInvnReport().Refresh(sp.get(), f), 0L);
        f = December(0);
        f.classPath = QStringLiteral("1' OR 'a'='a");
        QCOMPARE(SafeInvnReport().Refresh(sp.get(), f), 0L);
        QVERIFY(Env().messages->boxes.isEmpty());
        QVERIFY(SafeStockSql(December(0)).contains(QStringLiteral(" AND i.ocode = 1 AND pd.ocode = 1")));
    }
};

ORDAVO_TEST_MAIN(TestSafeInvn)
#include "tst_safeinvn.moc"
