// The design of the order window's grids: which line columns show and which are locked by login
// kind, order kind, options and subscriber lists; cell types, formulas and widths; the totals grid
// mirroring the lines.
#include <QtTest>

#include "grid/SpreadGrid.h"
#include "grid/modSpread60.h"
#include "order/OrderGrids.h"
#include "support/TestSupport.h"

using namespace order;

namespace {

// Checks the design of the line, master and totals grids by building them from GridDesignInputs
// and reading their properties back. DetailColumns gives the plan of the line columns, and
// DesignDetailGrid puts that design on a SpreadGrid, so several cases test the plan, the grid or
// both. A SpreadGrid answers most property reads for its current column and row, which makes the
// order of setCol, setRow and the read matter. The totals grid is designed from a finished line
// grid, so the line grid has to be designed first.
QList<int> Shown(const std::vector<ColumnSpec>& cols) {
    QList<int> l;
    // Entry 0 is skipped: the plan has one entry more than there are line columns, so that an
    // index equals the grid's column number.
    for (int c = 1; c < int(cols.size()); ++c)
        if (!cols[size_t(c)].hidden) l << c;
    return l;
}

// Leaves the grid on the cell it asked about; the cases rely on this when they read BackColor
// straight after a call.
bool Locked(grid::SpreadGrid& sp, int col, int row) {
    sp.setCol(col);
    sp.setRow(row);
    return sp.Lock();
}

}  // namespace

class TestOrderGrids : public QObject {
    Q_OBJECT
  private slots:
    void init() { testing::ResetEnvironment(); }

    // The columns a user sees, by the design's inputs.
    void shownColumns_data() {
        QTest::addColumn<bool>("staff");
        QTest::addColumn<int>("custPart");
        QTest::addColumn<int>("boxMode");
        QTest::addColumn<bool>("flagA");
        QTest::addColumn<int>("prodCode");
        QTest::addColumn<QList<int>>("shown");
        // The base row: those below change one input or a few and list what that adds or removes.
        // Customer kind 0 adds column 13, while kind 2, like 1, does not.
        QTest::newRow("customer, defaults") << false << 1 << 0 << false << 2 << QList<int>{2, 4, 5, 9, 12, 14, 15, 19};
        QTest::newRow("supplier sees the state") << false << 0 << 0 << false << 2
                                                 << QList<int>{2, 4, 5, 9, 12, 13, 14, 15, 19};
        QTest::newRow("both kinds: no state") << false << 2 << 0 << false << 2
                                              << QList<int>{2, 4, 5, 9, 12, 14, 15, 19};
        // Box mode adds columns 7 and 8 and leaves the rest as they were.
        QTest::newRow("box mode") << false << 1 << 1 << false << 2 << QList<int>{2, 4, 5, 7, 8, 9, 12, 14, 15, 19};
        // The code option decides about columns 1 to 3 alone: in these rows 2 shows column 2, 5
        // shows 1 and 3, 7 shows all three, and 0 and 8 show none.
        QTest::newRow("all code columns") << true << 1 << 0 << false << 7
                                          << QList<int>{1, 2, 3, 4, 5, 9, 12, 14, 15, 19};
        QTest::newRow("code option 0: none") << true << 1 << 0 << false << 0 << QList<int>{4, 5, 9, 12, 14, 15, 19};
        QTest::newRow("code option 8: none") << true << 1 << 0 << false << 8 << QList<int>{4, 5, 9, 12, 14, 15, 19};
        QTest::newRow("code option 5: code and barcode")
            << true << 1 << 0 << false << 5 << QList<int>{1, 3, 4, 5, 9, 12, 14, 15, 19};
        // The flag brings in two columns that stand apart, 11 and 27.
        QTest::newRow("weight and volume subscriber")
            << false << 1 << 0 << true << 2 << QList<int>{2, 4, 5, 9, 11, 12, 14, 15, 19, 27};
    }
    void shownColumns() {
        QFETCH(bool, staff);
        QFETCH(int, custPart);
        QFETCH(int, boxMode);
        QFETCH(bool, flagA);
        QFETCH(int, prodCode);
        GridDesignInputs in;
        in.staffLogin = staff;
        in.custPart = custPart;
        in.onBoxMode = boxMode;
        in.flagA = flagA;
        in.shownProdCode = prodCode;
        const auto cols = DetailColumns(in);
        QCOMPARE(int(cols.size()), kDetailCols + 1);
        QTEST(Shown(cols), "shown");
        // The designed grid agrees with the plan.
        grid::SpreadGrid sp;
        // Designed from the same inputs and held to the same list, so a column hidden in the plan
        // but left visible in the grid, or the reverse, fails here.
        DesignDetailGrid(&sp, in);
        QList<int> shownInGrid;
        for (int c = 1; c <= sp.MaxCols(); ++c) {
            // ColHidden takes no column number, so the column has to be made current first.
            sp.setCol(c);
            if (!sp.ColHidden()) shownInGrid << c;
        }
        QTEST(shownInGrid, "shown");
    }

    // Locks of the design: every cell is locked; the unit price is open to staff only; the code
    // columns and, for the column-lock list, the quantity are grey.
    void locks_data() {
        QTest::addColumn<bool>("staff");
        QTest::addColumn<bool>("columnLock");
        QTest::newRow("customer") << false << false;
        QTest::newRow("staff") << true << false;
        QTest::newRow("customer of the column-lock list") << false << true;
    }
    void locks() {
        QFETCH(bool, staff);
        QFETCH(bool, columnLock);
        GridDesignInputs in;
        in.staffLogin = staff;
        in.columnLock = columnLock;
        grid::SpreadGrid sp;
        DesignDetailGrid(&sp, in);
        // The rows come after the design, so the checks below also prove that the locks and
        // colours reach rows added later.
        sp.setMaxRows(2);
        const int grey = grid::GetLockBackColor(), white = grid::GetNormalBackColor();
        // This call must stay directly before the colour check, which reads the price cell of row
        // 2 that it makes current.
        QCOMPARE(Locked(sp, dc::Price, 2), !staff);
        QCOMPARE(sp.BackColor(), staff ? white : grey);
        QCOMPARE(Locked(sp, dc::Qty, 2), true);  // every cell until the order kind opens the lines
        // The colour of the quantity is checked for the column-lock list only; the other rows of
        // the table say nothing about it.
        if (columnLock) QCOMPARE(sp.BackColor(), grey);
        for (int c : {dc::PCode, dc::Barcode}) {
            QVERIFY(Locked(sp, c, 1));
            QCOMPARE(sp.BackColor(), grey);
        }
        QVERIFY(Locked(sp, dc::Name, 1));
    }

    void cellsAndFormulas() {
        GridDesignInputs in;
        // Three different numbers of decimals, so a column that took another column's setting
        // would show: the price must have 2, the quantity 1 and the amount 0.
        in.priceDec = 2;
        in.qtyDec = 1;
        in.amtDec = 0;
        in.onBoxMode = 1;
        in.flagA = true;
        in.remarkLength = 40;
        grid::SpreadGrid sp;
        DesignDetailGrid(&sp, in);
        sp.setMaxRows(2);
        // Row 0 holds the column headings.
        QCOMPARE(grid::GetCellText(&sp, dc::Name, 0), QStringLiteral("상품명"));
        QCOMPARE(grid::GetCellText(&sp, dc::Remark, 0), QStringLiteral("비고"));
        QCOMPARE(grid::GetCellText(&sp, dc::VatSum, 0), QStringLiteral("부가세총합"));
        // Answers -1 for a cell that is not a number cell, which is what the name column must
        // give; a plain 0 would look like a number without decimals.
        auto decimals = [&](int c) {
            sp.setCol(c);
            sp.setRow(1);
            return sp.CellType() == grid::kCellTypeNumber ? sp.TypeNumberDecPlaces() : -1;
        };
        QCOMPARE(decimals(dc::Price), 2);
        QCOMPARE(decimals(dc::Qty), 1);
        QCOMPARE(decimals(dc::Box), 0);
        QCOMPARE(decimals(dc::Amount), 0);
        QCOMPARE(decimals(dc::Vat), 0);
        QCOMPARE(decimals(dc::Weight), 2);
        QCOMPARE(decimals(dc::Name), -1);
        // Amount, line VAT and volume follow their operands in every row, rows added later too.
        sp.setMaxRows(3);
        // The operands go into row 3, which did not exist when the formulas were set: 4 x 1250
        // gives the amount 5000, 4 x 125 the line VAT 500 and 4 x 0.5 the volume 2.
        sp.SetText(dc::Qty, 3, QStringLiteral("4"));
        sp.SetText(dc::Price, 3, QStringLiteral("1250"));
        sp.SetText(dc::Vat, 3, QStringLiteral("125"));
        sp.SetText(dc::Weight, 3, QStringLiteral("0.5"));
        QCOMPARE(grid::GetCellText(&sp, dc::Amount, 3), QStringLiteral("5000"));
        QCOMPARE(grid::GetCellText(&sp, dc::VatLine, 3), QStringLiteral("500"));
        QCOMPARE(grid::GetCellText(&sp, dc::Volume, 3), QStringLiteral("2"));
        sp.setCol(dc::Remark);
        sp.setRow(1);
        QCOMPARE(sp.TypeMaxEditLen(), 40);
        QCOMPARE(sp.ColWidth(dc::Name), 13.58);
        QCOMPARE(sp.ColWidth(0), 3.37);
        // ColWidth above takes its column as an argument, but ColMerge reads the current one,
        // which is still the remark column until this line.
        sp.setCol(dc::Name);
        QCOMPARE(sp.ColMerge(), int(grid::kMergeAlways));
    }

    void remarkColumnVariants() {
        GridDesignInputs lens;
        lens.lensOrder = true;
        // The industry is set here too, to show which input wins: with lens orders on, the heading
        // stays 비고, and the same 17 without them gives 비고/판매처 below.
        lens.specialIndustry = 17;
        auto cols = DetailColumns(lens);
        QCOMPARE(cols[dc::Remark].kind, CellKind::Button);
        QCOMPARE(cols[dc::Remark].buttonText, QStringLiteral("렌즈주문"));
        QCOMPARE(cols[dc::Remark].heading, QStringLiteral("비고"));
        GridDesignInputs seller;
        seller.specialIndustry = 17;
        QCOMPARE(DetailColumns(seller)[dc::Remark].heading, QStringLiteral("비고/판매처"));
    }

    // The totals grid takes the line grid's shown columns and widths at the time of the design,
    // hides the state and shows box, piece, quantity and amount as numbers; hiding prices takes
    // the amount out of all three grids.
    void totalsAndPrices() {
        GridDesignInputs in;
        // Kind 0 makes the line grid show its state column. The totals grid must hide that column
        // all the same, so its hiding cannot come from copying the line grid.
        in.custPart = 0;
        in.amtDec = 1;
        grid::SpreadGrid detail, master, total;
        DesignDetailGrid(&detail, in);
        DesignMasterGrid(&master, false, 1);
        DesignTotalGrid(&total, &detail, 1);
        QCOMPARE(total.MaxRows(), 1);
        QCOMPARE(total.MaxCols(), kDetailCols);
        QCOMPARE(grid::GetCellText(&total, 1, 1), QStringLiteral("[합 계]"));
        for (int c = 1; c <= kDetailCols; ++c) {
            // Each grid keeps a current column of its own, so both have to be moved before they
            // are compared.
            detail.setCol(c);
            total.setCol(c);
            QCOMPARE(total.ColHidden(), c == dc::State || detail.ColHidden());
        }
        QCOMPARE(total.ColWidth(dc::Name), 13.58);
        total.setCol(dc::Qty);
        total.setRow(1);
        QCOMPARE(total.CellType(), int(grid::kCellTypeNumber));
        QCOMPARE(total.TypeNumberDecPlaces(), 1);
        master.setCol(7);
        QVERIFY(master.ColHidden());  // the customer name is a staff column
        // Works on grids already designed. The totals grid took its columns over earlier and does
        // not follow the line grid by itself, so it is passed in as well.
        HidePriceColumns(&detail, &master, &total);
        for (grid::SpreadGrid* g : {&detail, &total}) {
            g->setCol(dc::Amount);
            QVERIFY(g->ColHidden());
        }
        detail.setCol(dc::Price);
        QVERIFY(detail.ColHidden());
        // The master grid numbers its columns differently: its amount is column 6, not dc::Amount.
        master.setCol(6);
        QVERIFY(master.ColHidden());
        ShowDaycareColumns(&detail, &master);
        detail.setCol(dc::ShipKind);
        QVERIFY(!detail.ColHidden());
        // Gives the line grid a row 1 for the lock check that follows.
        detail.setMaxRows(1);
        QVERIFY(Locked(detail, dc::Nursery, 1));
        QCOMPARE(detail.BackColor(), grid::GetLockBackColor());
        master.setCol(9);
        QVERIFY(!master.ColHidden());
    }
};

ORDAVO_TEST_MAIN(TestOrderGrids)
#include "tst_ordergrids.moc"
