// The safe-stock shortage window: opened from the order window's menu with its defaults, its two
// heading rows, the mode that is saved and requeried, the storehouse and class that requery, an
// edited order quantity split into boxes and carried into the purchase order, the divisions by
// zero of the day columns, the settings panel and its saved options, the width reset, and both
// printouts read back from PDF.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTimer>

#include "controls/DateBox.h"
#include "controls/YQCombo.h"
#include "controls/YQTerm.h"
#include "controls/ucFindBox.h"
#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
#include "grid/FrmSPPrint_Preview.h"
#include "grid/FrmSPPrint_PrintDlg.h"
#include "grid/SheetModel.h"
#include "grid/SpreadGrid.h"
#include "grid/modFormIni.h"
#include "grid/modSpread60.h"
#include "grid/modSpreadPrint.h"
#include "order/OrderWindows.h"
#include "platform/Settings.h"
#include "reports/FrmRPT_safeInvn.h"
#include "reports/PurchaseOrderPrint.h"
#include "shell/modFrmCtrl.h"
#include "support/TestSupport.h"
#include "grid/PrintTestKit.h"
#include "reports/SafeInvnFixture.h"

using namespace reports;
using testing::Env;
using testing::TestServer;

namespace {

QString Cell(grid::SpreadGrid* sp, int col, int row) { return grid::GetCellText(sp, col, row); }

// A statement on the fixture's database, named by %1 in it.
bool ExecOnFixture(const char* sql) { return TestServer::Exec(QString::fromUtf8(sql).arg(safefixture::kDb)); }

QString Setting(const QString& key) {
    return platform::GetSetting(platform::gsAppTitle, QStringLiteral("Config"), key, QStringLiteral("-"));
}

void Click(QWidget* w, const char* button) {
    auto* b = w->findChild<QPushButton*>(QString::fromLatin1(button));
    QVERIFY(b);
    b->click();
}

FrmRPT_safeInvn* Open() {
    order::OpenSafeStock();
    return qobject_cast<FrmRPT_safeInvn*>(shell::FindForm(QStringLiteral("FrmRPT_safeInvn")));
}

void CloseAll() {
    QList<QPointer<ReportWindow>> open;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* r = qobject_cast<ReportWindow*>(w)) open << r;
    for (const QPointer<ReportWindow>& r : open) delete r.data();
}

QStringList Codes(grid::SpreadGrid* sp) {
    QStringList out;
    for (int r = 1; r < sp->MaxRows(); ++r) out << Cell(sp, sic::PCode, r);
    return out;
}

// Prints through the preview's print button into a PDF; the words of the printout.
QString PrintedWords(printkit::RecordingPrinting* jobs, const std::function<void()>& start) {
    printkit::PrintFromPreview();
    const int before = int(jobs->jobs.size());
    start();
    if (jobs->jobs.size() != before + 1) return QString();
    return printkit::PdfWords(jobs->jobs.last().pdf);
}

// What the window shows of its lists and filters: each combo's items with their codes and the
// chosen one, and the list's cells.
QStringList Shown(FrmRPT_safeInvn* w) {
    QStringList out;
    for (controls::YQCombo* c : {w->cmbPCls, w->yqmbBPlace, w->yqmbSHouse}) {
        QStringList items;
        for (int i = 0; i < c->ListCount(); ++i) items << c->List(i) + QLatin1Char('=') + c->List2(i);
        out << c->objectName() + QStringLiteral(": ") + items.join(QLatin1Char('|')) + QStringLiteral(" @") +
                   QString::number(c->ListIndex());
    }
    grid::SpreadGrid* sp = w->List();
    for (int r = 1; r <= sp->MaxRows(); ++r) {
        QStringList cells;
        for (int c = 1; c <= sp->MaxCols(); ++c) cells << Cell(sp, c, r);
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

}  // namespace

class TestSafeInvnWin : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        RegisterSafeStockWindow(&order::SetSafeStockOpener);
        if (TestServer::Promised()) QVERIFY(safefixture::Create());
    }
    void cleanupTestCase() {
        CloseAll();
        if (TestServer::Promised()) safefixture::Drop();
    }
    void init() {
        testing::ResetEnvironment();
        platform::gsAppTitle = QStringLiteral("주문");
        db::giOnBoxMode = 0;
        db::giQtyDec = 0;
        db::gbBuyPriceHide = false;
        db::gbOtherOfficeBuyPriceHide = false;
        db::gbSetManage = false;
        db::giSetProdMode = 0;
        db::gsUserOfficeName = QStringLiteral("본사 구매");
    }
    void cleanup() {
        CloseAll();
        db::DBClose();
    }

    // The first opening: mode "below safe stock", this month, today as order date, the session's
    // office fixed, every storehouse, an empty list, the settings panel hidden; a second opening
    // replaces the window.
    void opening() {
        REQUIRE_SERVER();
        QVERIFY(safefixture::Connect());
        FrmRPT_safeInvn* w = Open();
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QCOMPARE(w->windowTitle(), QStringLiteral("적정보유량 미달현황"));
        QCOMPARE(w->cboMode->currentText(), QStringLiteral("적정보유 미달상품"));
        QCOMPARE(w->htDate->Text1(), QStringLiteral("2026-12-01"));
        QCOMPARE(w->htDate->Text2(), QStringLiteral("2026-12-14"));
        QCOMPARE(w->yqDate->Text(), QStringLiteral("2026-12-14"));
        QCOMPARE(w->yqmbBPlace->Text(), QStringLiteral("본사"));
        QVERIFY(!w->yqmbBPlace->isEnabled());
        QCOMPARE(w->yqmbSHouse->Text(), QStringLiteral("[전체창고]"));
        QCOMPARE(w->yqmbSHouse->ListCount(), 3);
        QCOMPARE(w->cmbPCls->Text(), QStringLiteral("[전체 분류]"));
        QCOMPARE(w->cmbOrderType->currentText(), kBasisMinMax);
        QCOMPARE(w->fbCust->FilterVal(), QStringLiteral("0") + QChar(0) + QChar(0) + QStringLiteral("1") + QChar(0) +
                                             QStringLiteral("1"));
        QCOMPARE(w->List()->MaxRows(), 0);
        QVERIFY(!w->fraSetup->isVisible());
        QVERIFY(!w->spOrd->isVisible());
        QVERIFY(w->optCode[kCodeBarcode]->isChecked());
        QVERIFY(w->optCode[kCodeBarcode]->isEnabled());
        QVERIFY(Env().messages->boxes.isEmpty());
        QCOMPARE(Setting(QStringLiteral("적정보유미달현황_구분")), QStringLiteral("-"));  // nothing saved at load

        QPointer<FrmRPT_safeInvn> first = w;
        FrmRPT_safeInvn* second = Open();
        QVERIFY(second);
        QVERIFY(first.isNull());
    }

    // The heading rows: group headings above their sub-headings, single headings over both rows.
    void headingRows() {
        grid::SpreadGrid sp;
        SafeInvnReport::InitSheet(&sp, 1, false, 0);
        QCOMPARE(sp.ColHeaderRows(), 2);
        auto heading = [&sp](int c) { return Cell(&sp, c, 0) + QLatin1Char('/') + Cell(&sp, c, grid::kHeaderRow + 1); };
        QCOMPARE(heading(sic::SafeMin), QStringLiteral("적정량/최소"));
        QCOMPARE(heading(sic::Expected), QStringLiteral("적정량/예상"));
        QCOMPARE(heading(sic::StockBox), QStringLiteral("현재고/박스"));
        QCOMPARE(heading(sic::OrdBox), QStringLiteral("발주량/박스"));
        QCOMPARE(heading(sic::OrdPiece), QStringLiteral("낱개/낱개"));
        QCOMPARE(heading(sic::OrdQtyBox), QStringLiteral("발주량/발주량"));
        QCOMPARE(heading(sic::Name), QStringLiteral("상품명/"));
        int ac = 0, ar = 0, nc = 0, nr = 0;
        QVERIFY(sp.Model()->SpanAt(sic::Name, 0, &ac, &ar, &nc, &nr));
        QCOMPARE(nr, 2);
        QCOMPARE(Cell(&sp, 0, 0), QStringLiteral("No"));
        // Only the order quantities and the price are editable, on their colour, also in rows
        // added by a query.
        sp.setMaxRows(2);
        for (int c = 1; c <= sic::Count; ++c) {
            sp.setCol(c);
            sp.setRow(1);
            const bool editable = c == sic::OrdQtyBox || c == sic::OrdQty || c == sic::Price;
            QCOMPARE(!sp.Lock(), editable);
            if (editable) QCOMPARE(sp.BackColor(), grid::RGB(224, 255, 224));
        }
    }

    // Shown columns by box option, code setting and hidden buy prices.
    void shownColumns_data() {
        QTest::addColumn<int>("boxOption");
        QTest::addColumn<int>("codes");
        QTest::addColumn<bool>("hidePrices");
        QTest::addColumn<QString>("hidden");
        QTest::newRow("pieces") << 0 << 0 << false << "1 2 3 15 16 17 20 21 22";
        QTest::newRow("box mode, both codes") << 1 << 3 << false << "3 18 23";
        QTest::newRow("box columns, management code, prices hidden") << 2 << 2 << true << "1 3 18 23 26 27";
    }
    void shownColumns() {
        QFETCH(int, boxOption);
        QFETCH(int, codes);
        QFETCH(bool, hidePrices);
        QFETCH(QString, hidden);
        grid::SpreadGrid sp;
        SafeInvnReport::InitSheet(&sp, boxOption, hidePrices, codes);
        QStringList got;
        for (int c = 1; c <= sic::Count; ++c) {
            sp.setCol(c);
            if (sp.ColHidden()) got << QString::number(c);
        }
        QCOMPARE(got.join(QLatin1Char(' ')), hidden);
    }

    // A mode change saves the mode and queries at once; the next opening selects it again. The
    // class and the storehouse query as well; "[전체 분류]" queries without a class condition.
    void filtersRequery() {
        REQUIRE_SERVER();
        QVERIFY(safefixture::Connect());
        FrmRPT_safeInvn* w = Open();
        Click(w, "btnQuery");
        QCOMPARE(Codes(w->List()), QStringList({"SP01", "SP02"}));
        w->cboMode->setCurrentIndex(0);
        QCOMPARE(Setting(QStringLiteral("적정보유미달현황_구분")), QStringLiteral("0"));
        QCOMPARE(Codes(w->List()), QStringList({"SP01", "SP02", "SP03", "SP04", "SP05"}));
        w->cmbPCls->setListIndex(w->cmbPCls->FindCODE(QStringLiteral("10200001")));
        QCOMPARE(Codes(w->List()), QStringList({"SP02", "SP05"}));
        w->cmbPCls->setListIndex(0);
        QCOMPARE(w->List()->MaxRows(), 6);
        // A storehouse narrows the period sales: SP01 sold 20 from storehouse 1 this month and
        // nothing from storehouse 2 up to today.
        w->yqmbSHouse->setListIndex(2);
        QCOMPARE(w->yqmbSHouse->Text(), QStringLiteral("나 둘째창고"));
        QCOMPARE(Cell(w->List(), sic::PeriodSale, 1), QStringLiteral("0"));
        w->yqmbSHouse->setListIndex(1);
        QCOMPARE(Cell(w->List(), sic::PeriodSale, 1), QStringLiteral("20"));

        FrmRPT_safeInvn* again = Open();
        QCOMPARE(again->cboMode->currentIndex(), 0);
        QCOMPARE(again->List()->MaxRows(), 0);
    }

    // A read that fails (the stock list or any sum read before it, refused, or the connection
    // lost at it and again after the reconnect, or lost at every statement) shows its
    // read-failure box alone: the reads stop there, no notice that nothing was found, and the list
    // keeps what it showed (every product with its sums, the set production's use counted).
    void failedRead_data() {
        QTest::addColumn<int>("fault");
        QTest::addColumn<QStringList>("at");  // parts of the failing statement; empty: every statement
        const QString list = QStringLiteral("FROM (((invn_real AS i"), buys = QStringLiteral("FROM ((buy AS s"),
                      sales = QStringLiteral("FROM ((sale AS s"), made = QStringLiteral("FROM (((makelist_m AS s"),
                      period = QStringLiteral("BETWEEN"), useup = QStringLiteral("stockuseup");
        QTest::newRow("list refused") << 1146 << QStringList{list};
        QTest::newRow("list, connection lost") << 2013 << QStringList{list};
        QTest::newRow("period's buys refused") << 1146 << QStringList{buys};
        QTest::newRow("period's buys, connection lost") << 2013 << QStringList{buys};
        QTest::newRow("period's sales refused") << 1146 << QStringList{sales, period};
        QTest::newRow("period's sales, connection lost") << 2013 << QStringList{sales, period};
        QTest::newRow("period's set use refused") << 1146 << QStringList{made, period};
        QTest::newRow("use-up sales refused") << 1146 << QStringList{sales, useup};
        QTest::newRow("use-up sales, connection lost") << 2013 << QStringList{sales, useup};
        QTest::newRow("use-up set use refused") << 1146 << QStringList{made, useup};
        QTest::newRow("connection lost at every statement") << 2013 << QStringList();
    }
    void failedRead() {
        REQUIRE_SERVER();
        QFETCH(int, fault);
        QFETCH(QStringList, at);
        QVERIFY(safefixture::Connect());
        db::gbSetManage = true;
        db::giSetProdMode = 1;
        FrmRPT_safeInvn* w = Open();
        w->cboMode->setCurrentIndex(0);  // every product, the expected use-up among them
        const int rows = w->List()->MaxRows();
        QVERIFY(rows > 0);
        // Every cell of the list, the sums read before it among them.
        const auto cells = [w] {
            QStringList all;
            grid::SpreadGrid* sp = w->List();
            for (int r = 1; r <= sp->MaxRows(); ++r)
                for (int c = 1; c <= sp->MaxCols(); ++c) all << Cell(sp, c, r);
            return all;
        };
        const QStringList shown = cells();
        // Each sum shows in the list: a read of it left out would change what the list shows.
        const int useup = int(Codes(w->List()).indexOf(QStringLiteral("SP05"))) + 1;
        QVERIFY(useup > 0);
        QCOMPARE(Cell(w->List(), sic::PeriodBuy, 1), QStringLiteral("12"));
        QCOMPARE(Cell(w->List(), sic::PeriodSale, 1), QStringLiteral("26"));
        QCOMPARE(Cell(w->List(), sic::Expected, useup), QStringLiteral("10"));
        db::gConn[0]->SetFaultHook([fault, at](const QString& sql) {
            for (const QString& part : at)
                if (!sql.contains(part)) return 0u;
            return unsigned(fault);
        });
        Click(w, "btnQuery");
        db::gConn[0]->SetFaultHook(nullptr);
        QStringList boxes;
        for (const testing::Box& b : Env().messages->boxes) boxes << b.text;
        QVERIFY2(boxes.size() == 1, qPrintable(boxes.join(QStringLiteral("\n---\n"))));
        QVERIFY2(boxes[0].startsWith(db::cMySQL::ReadFailedText() + QStringLiteral("\r\n\r\nError %1").arg(fault)),
                 qPrintable(boxes[0]));
        QCOMPARE(Env().messages->floats, QStringList());
        QCOMPARE(w->List()->MaxRows(), rows);
        QCOMPARE(cells(), shown);
    }

    // A subscriber database whose products have no use-up mark (product_m without stockuseup):
    // the reads of the mark are refused for the missing column, told in one box, and count as
    // empty. Each mode lists what it lists where no product is marked: every row and cell as on
    // the database with the column and no mark; the expected-exhaustion mode lists nothing.
    void withoutUseupColumn_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("all products") << 0;
        QTest::newRow("safe stock managed") << 1;
        QTest::newRow("below safe stock") << 2;
        QTest::newRow("expected exhaustion") << 3;
    }
    void withoutUseupColumn() {
        REQUIRE_SERVER();
        QFETCH(int, mode);
        QVERIFY(safefixture::Connect());
        db::gbSetManage = true;  // the set production's use-up read runs as well
        db::giSetProdMode = 1;
        const auto undo = qScopeGuard([] {
            ExecOnFixture("ALTER TABLE %1.product_m ADD COLUMN IF NOT EXISTS stockuseup INT NOT NULL DEFAULT 0");
            ExecOnFixture("UPDATE %1.product_m SET stockuseup = 1 WHERE code = 'SP05'");
        });
        const auto query = [mode] {
            FrmRPT_safeInvn* w = Open();
            {
                const QSignalBlocker quiet(w->cboMode);
                w->cboMode->setCurrentIndex(mode);
            }
            Click(w, "btnQuery");
            return w;
        };
        QVERIFY(ExecOnFixture("UPDATE %1.product_m SET stockuseup = 0"));
        FrmRPT_safeInvn* w = query();
        const QStringList unmarked = Shown(w);
        QCOMPARE(w->List()->MaxRows() > 0, mode != 3);
        CloseAll();
        QVERIFY(Env().messages->boxes.isEmpty());
        Env().messages->floats.clear();

        QVERIFY(ExecOnFixture("ALTER TABLE %1.product_m DROP COLUMN stockuseup"));
        w = query();
        QStringList boxes;
        for (const testing::Box& b : Env().messages->boxes) boxes << b.text;
        QVERIFY2(boxes.size() == 1, qPrintable(boxes.join(QStringLiteral("\n---\n"))));
        QVERIFY2(boxes[0].startsWith(db::cMySQL::ReadFailedText() + QStringLiteral("\r\n\r\nError 1054")),
                 qPrintable(boxes[0]));
        QCOMPARE(Env().messages->floats, QStringList());
        QCOMPARE(Shown(w), unmarked);
    }

    // The class, office and storehouse lists that could not be read at the opening are read
    // again at the next query once the server answers: the window then shows and lists what a
    // window opened on a sound server does (the storehouses of the session's office, its stock
    // alone), and the reads that answer now bring no box. Until then the query lists nothing.
    void openingListsReadAgain_data() {
        QTest::addColumn<QString>("table");  // the statements that fail: those reading it
        QTest::addColumn<int>("fault");
        QTest::newRow("classes refused") << "pclass" << 1146;
        QTest::newRow("offices lost") << "office" << 2013;
        QTest::newRow("storehouses refused") << "storehouse" << 1146;
        QTest::newRow("every list lost") << "" << 2013;
    }
    void openingListsReadAgain() {
        REQUIRE_SERVER();
        QFETCH(QString, table);
        QFETCH(int, fault);
        QVERIFY(safefixture::Connect());
        // A storehouse of the other office only, which the session's office does not list.
        QVERIFY(ExecOnFixture("INSERT INTO %1.storehouse (code, name) VALUES (3, '다 지점창고')"));
        QVERIFY(ExecOnFixture("INSERT INTO %1.office_store (ocode, scode) VALUES (2, 3)"));
        const auto undo = qScopeGuard([] {
            ExecOnFixture("DELETE FROM %1.office_store WHERE scode = 3");
            ExecOnFixture("DELETE FROM %1.storehouse WHERE code = 3");
        });
        FrmRPT_safeInvn* clean = Open();
        QVERIFY(clean);
        Click(clean, "btnQuery");
        const QStringList expected = Shown(clean);
        QVERIFY(clean->List()->MaxRows() > 0);
        CloseAll();
        QVERIFY(Env().messages->boxes.isEmpty());

        const QStringList lists = table.isEmpty() ? QStringList{"pclass", "office", "storehouse"} : QStringList{table};
        db::gConn[0]->SetFaultHook([fault, lists](const QString& sql) {
            for (const QString& t : lists)
                if (sql.contains(QStringLiteral(" FROM ") + t)) return unsigned(fault);
            return 0u;
        });
        FrmRPT_safeInvn* w = Open();
        QVERIFY(w);
        QVERIFY(Env().messages->boxes.size() > 0);
        QVERIFY(Shown(w) != expected);
        // While a list still cannot be read, the query does not list on the filters it lacks.
        Click(w, "btnQuery");
        QCOMPARE(w->List()->MaxRows(), 0);
        db::gConn[0]->SetFaultHook(nullptr);
        const qsizetype boxes = Env().messages->boxes.size();

        Click(w, "btnQuery");
        QCOMPARE(Env().messages->boxes.size(), boxes);
        QCOMPARE(Shown(w), expected);
    }

    // Days of the period divide the sales: 20 sold in 14 days; no sales leave the days to
    // exhaustion empty.
    void dayFormulas() {
        REQUIRE_SERVER();
        QVERIFY(safefixture::Connect());
        FrmRPT_safeInvn* w = Open();
        w->cboMode->setCurrentIndex(0);
        grid::SpreadGrid* sp = w->List();
        QCOMPARE(Cell(sp, sic::DailySale, 1).left(6), QStringLiteral("1.4285"));
        QCOMPARE(Cell(sp, sic::UseupDays, 1), QStringLiteral("2.8"));
        QCOMPARE(Cell(sp, sic::DailySale, 2), QStringLiteral("0"));
        QCOMPARE(Cell(sp, sic::UseupDays, 2), QString());
        QCOMPARE(Cell(sp, sic::UseupDays2, 2), QString());
        QCOMPARE(Cell(sp, sic::StockPlusOrd, 2), QStringLiteral("10"));
        // Editing a quantity in piece mode: stock plus order and the amount follow the cell.
        sp->SetText(sic::OrdQty, 2, QStringLiteral("20"));
        QCOMPARE(Cell(sp, sic::StockPlusOrd, 2), QStringLiteral("24"));
        QCOMPARE(Cell(sp, sic::Amount, 2), QStringLiteral("6000"));
    }

    // After a query the list shows its left edge (class and product name) with the active cell
    // still on the order quantity; the total row shows nothing under the columns it does not
    // total, in piece and in box mode.
    void leftEdgeAndTotalRow_data() {
        QTest::addColumn<int>("boxMode");
        QTest::newRow("pieces") << 0;
        QTest::newRow("boxes") << 1;
    }
    void leftEdgeAndTotalRow() {
        REQUIRE_SERVER();
        QFETCH(int, boxMode);
        QVERIFY(safefixture::Connect());
        db::giOnBoxMode = boxMode;
        FrmRPT_safeInvn* w = Open();
        w->cboMode->setCurrentIndex(0);
        QTest::keyClick(w, Qt::Key_F5);
        QApplication::processEvents();
        grid::SpreadGrid* sp = w->List();
        QVERIFY(sp->MaxRows() > 2);
        if (!boxMode) QCOMPARE(sp->ActiveCol(), int(sic::OrdQty));
        QCOMPARE(sp->horizontalScrollBar()->value(), sp->horizontalScrollBar()->minimum());
        QVERIFY(sp->columnViewportPosition(sic::ClassName - 1) >= 0);
        const int name = sic::Name - 1;
        QVERIFY(sp->columnViewportPosition(name) + sp->columnWidth(name) <= sp->viewport()->width());
        const int total = sp->MaxRows();
        QCOMPARE(Cell(sp, 1, total), QStringLiteral("[합 계]"));
        for (int c : {int(sic::DailySale), int(sic::UseupDays), int(sic::StockPlusOrd), int(sic::UseupDays2)}) {
            QCOMPARE(sp->Model()->DisplayText(c, total), QString());
        }
        for (int c : {int(sic::SafeMin), int(sic::Stock), int(sic::Amount)}) QVERIFY(!Cell(sp, c, total).isEmpty());
        // An edit in a data row leaves the total row's empty cells empty.
        sp->SetText(sic::OrdQty, 1, QStringLiteral("30"));
        QCOMPARE(sp->Model()->DisplayText(sic::StockPlusOrd, total), QString());
    }

    // In box mode an edited quantity is split into boxes when the edit ends; the purchase order
    // prints it; the list printout carries the storehouse and office.
    void editAndPrint() {
        REQUIRE_SERVER();
        QVERIFY(safefixture::Connect());
        db::giOnBoxMode = 1;
        auto printing = std::make_unique<printkit::RecordingPrinting>();
        printkit::RecordingPrinting* jobs = printing.get();
        grid::SetPrintService(std::move(printing));
        FrmRPT_safeInvn* w = Open();
        Click(w, "btnQuery");
        grid::SpreadGrid* sp = w->List();
        QCOMPARE(Cell(sp, sic::OrdQtyBox, 1), QStringLiteral("25"));
        QCOMPARE(Cell(sp, sic::OrdBox, 1) + QLatin1Char('/') + Cell(sp, sic::OrdPiece, 1), QStringLiteral("2/1"));
        sp->SetText(sic::OrdQtyBox, 1, QStringLiteral("37"));
        emit sp->EditMode(sic::OrdQtyBox, 1, 0, true);
        QCOMPARE(Cell(sp, sic::OrdBox, 1) + QLatin1Char('/') + Cell(sp, sic::OrdPiece, 1), QStringLiteral("3/1"));
        QCOMPARE(Cell(sp, sic::OrdQty, 1), QStringLiteral("25"));  // the proposed quantity stays
        QCOMPARE(Cell(sp, sic::Amount, 1), QStringLiteral("18500"));
        sp->SetText(sic::OrdQtyBox, 2, QString());  // emptied: not ordered
        emit sp->EditMode(sic::OrdQtyBox, 2, 0, true);

        // Management code and load place: the purchase order shows them with the product.
        w->btnSet->click();
        QVERIFY(w->fraSetup->isVisible());
        w->optCode[kCodeManagement]->click();
        w->chkLoadplace->click();
        QCOMPARE(Setting(kOrderCodeKey), QStringLiteral("1"));
        QCOMPARE(Setting(kOrderLoadPlaceKey), QStringLiteral("1"));
        w->btnHideSetup->click();
        QVERIFY(!w->fraSetup->isVisible());
        QVERIFY(!w->btnSet->isChecked());

        const QString order = PrintedWords(jobs, [w] { w->btnPrintOrder->click(); });
        QVERIFY2(order.contains(QStringLiteral("발주서")), qPrintable(order));
        QVERIFY2(order.contains(QStringLiteral("(발주일자:2026-12-14)")), qPrintable(order));
        QVERIFY2(order.contains(QStringLiteral("K-1가볼펜0.5mmA-11237")), qPrintable(order));
        QVERIFY(!order.contains(QStringLiteral("나노트")));
        QVERIFY(!order.contains(QStringLiteral("합계")));
        QVERIFY(!order.contains(QStringLiteral("500")));  // no prices on a purchase order
        QCOMPARE(w->spOrd->MaxRows(), 1);

        const QString list = PrintedWords(jobs, [w] { Click(w, "btnPrint"); });
        grid::SetPrintService(nullptr);
        QVERIFY2(list.contains(QStringLiteral("적정보유량미달현황")), qPrintable(list));
        QVERIFY2(list.contains(QStringLiteral("([전체창고],사업장:본사)")), qPrintable(list));
        QVERIFY2(list.contains(QStringLiteral("본사구매")), qPrintable(list));
        QVERIFY2(list.contains(QStringLiteral("나노트")), qPrintable(list));
        QVERIFY(Env().messages->boxes.isEmpty());
    }

    // Without a query the purchase order has its headings and no rows; the manual layout's
    // widths decide its columns.
    void emptyPurchaseOrder() {
        REQUIRE_SERVER();
        QVERIFY(safefixture::Connect());
        auto printing = std::make_unique<printkit::RecordingPrinting>();
        printkit::RecordingPrinting* jobs = printing.get();
        grid::SetPrintService(std::move(printing));
        FrmRPT_safeInvn* w = Open();
        w->btnSet->click();
        w->chkPrintType->click();
        for (int c = 1; c <= kLayoutCols; ++c) w->spPrint->SetColWidth(c, c == 1 || c == 4 || c == 8 ? 10 : 0);
        const QString words = PrintedWords(jobs, [w] { w->btnPrintOrder->click(); });
        grid::SetPrintService(nullptr);
        QCOMPARE(w->spOrd->MaxRows(), 0);
        QVERIFY2(words.contains(QStringLiteral("코드상품명발주량")), qPrintable(words));
        QVERIFY(!words.contains(QStringLiteral("규격")));
    }

    // The manual layout switches the automatic options off; the width reset deletes the layout
    // file and says when it takes effect.
    void manualLayoutAndReset() {
        REQUIRE_SERVER();
        QVERIFY(safefixture::Connect());
        FrmRPT_safeInvn* w = Open();
        w->btnSet->click();
        w->chkPrintType->click();
        QCOMPARE(Setting(kOrderManualKey), QStringLiteral("1"));
        QVERIFY(!w->optCode[kCodeProduct]->isEnabled());
        QVERIFY(!w->chkLoadplace->isEnabled());
        w->spPrint->SetColWidth(4, 40);
        emit w->spPrint->ColWidthChange(4, 4);
        const QString path = grid::FormIniPath(QStringLiteral("FrmRPT_safeInvn"));
        QVERIFY(QFile::exists(path));
        w->btnInitColWidth->click();
        QVERIFY(!QFile::exists(path));
        QCOMPARE(Env().messages->boxes.size(), 1);
        QCOMPARE(Env().messages->boxes[0].text,
                 QStringLiteral("열넓이를 초기화 하였습니다.\n적정보유량 미달현황 화면을 닫고 다시 열면 적용됩니다."));
        w->chkPrintType->click();
        QVERIFY(w->optCode[kCodeProduct]->isEnabled());
    }
};

ORDAVO_TEST_MAIN(TestSafeInvnWin)
#include "tst_safeinvnwin.moc"
