// The product search window offscreen against the test catalogue: the ways to choose in the list,
// opening on the class combos without a dropped list and a double-click choosing the row clicked,
// select-all and the search boxes finding nothing; a product find box opening it on
// Enter and a multi-pick with a ticked row, pieces and a set handed back to the find box and to the
// order window's kind of caller; a refused or cancelled multi-pick handing nothing back; what the
// entry answers; the layout kept per pick mode; settings, class navigation and the last choice
// kept from one search to the next.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QTimer>
#include <optional>

#include "controls/FindBoxFinders.h"
#include "controls/YQCombo.h"
#include "controls/YQText.h"
#include "controls/ucFindBox.h"
#include "controls/yqlimit.h"
#include "grid/FrmFindFldList.h"
#include "db/Action.h"
#include "db/Options.h"
#include "db/SessionState.h"
#include "grid/SpreadGrid.h"
#include "grid/modFormIni.h"
#include "platform/Config.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "select/FindBoxFinders.h"
#include "select/FrmProd_sel.h"
#include "select/ProdFixture.h"
#include "order/OrderWindows.h"
#include "select/SelectionWindow.h"
#include "select/modFindPick.h"
#include "support/TestSupport.h"

using namespace selection;
using namespace order;
using testing::Env;
using testing::TestServer;

namespace {

const QChar NUL(u'\0');

int RowOf(FrmProd_sel* w, const QString& code) {
    for (int r = 1; r <= w->spPList->MaxRows(); ++r)
        if (w->spPList->Model()->Text(kColCode, r) == code) return r;
    return -1;
}

// Types text into a cell of the product list as the user does: the cell made active, the
// characters typed, Enter; then the grid's queued end of the edit.
void TypeInto(FrmProd_sel* w, int col, int row, const QString& text) {
    grid::SpreadGrid* sp = w->spPList;
    sp->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    sp->SetActiveCell(col, row);
    for (QChar c : text) QTest::keyClicks(sp->IsEditing() ? sp->Editor() : static_cast<QWidget*>(sp), QString(c));
    QVERIFY(sp->IsEditing());
    QTest::keyClick(sp->Editor(), Qt::Key_Return);
    sp->FlushEvents();
    QApplication::processEvents();
}

// Ticks a row's check box with Space, as the user does.
void Tick(FrmProd_sel* w, int row) {
    grid::SpreadGrid* sp = w->spPList;
    sp->setFocus(Qt::OtherFocusReason);
    sp->SetActiveCell(kColMark, row);
    QTest::keyClick(sp, Qt::Key_Space);
    QApplication::processEvents();
}

// Runs f on the product window once it is shown modally; closes whatever modal window is left
// after a while, so that a failing step never leaves the test waiting.
void WhenShown(std::function<void(FrmProd_sel*)> f) {
    QTimer::singleShot(0, [f] {
        auto* w = qobject_cast<FrmProd_sel*>(QApplication::activeModalWidget());
        if (!w) {
            qWarning("the product window is not shown");
            return;
        }
        f(w);
    });
    QTimer::singleShot(15000, [] {
        if (QWidget* m = QApplication::activeModalWidget()) m->close();
    });
}

// The multi-pick of the tests: QP01 ticked (one box of 12), QP07 given 8 pieces (one box of 6 and
// 2), the set QP04 given a quantity of 2.
void MultiPick(FrmProd_sel* w) {
    QCOMPARE(w->spPList->MaxRows(), 5);
    QVERIFY(!w->spPList->Model()->ColHidden(kColMark));
    QVERIFY(!w->spPList->Model()->ColHidden(kColBox));
    Tick(w, RowOf(w, QStringLiteral("QP01")));
    TypeInto(w, kColPiece, RowOf(w, QStringLiteral("QP07")), QStringLiteral("8"));
    TypeInto(w, kColQty, RowOf(w, QStringLiteral("QP04")), QStringLiteral("2"));
    grid::SheetModel* m = w->spPList->Model();
    const int r7 = RowOf(w, QStringLiteral("QP07"));
    QCOMPARE(m->Text(kColQty, r7), QStringLiteral("8"));
    QCOMPARE(m->Text(kColBox, r7), QStringLiteral("1"));
    QCOMPARE(m->Text(kColPiece, r7), QStringLiteral("2"));
    QCOMPARE(m->Text(kColMark, r7), QStringLiteral("1"));
    QCOMPARE(m->Text(kColQty, RowOf(w, QStringLiteral("QP01"))), QStringLiteral("12"));
    QTest::mouseClick(w->btnSel, Qt::LeftButton);
}

// What a window shows and holds before a search: its controls, the lists' columns and places.
QStringList Snapshot(FrmProd_sel* w) {
    QStringList s;
    const auto add = [&s](const QString& what, const QVariant& v) { s << what + QLatin1Char('=') + v.toString(); };
    const auto place = [](const QWidget* x) {
        const QRect r = x->geometry();
        return QStringLiteral("%1,%2 %3x%4 %5").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).arg(x->isHidden());
    };
    add("title", w->windowTitle());
    add("result", w->result());
    for (QCheckBox* c : {w->chkHideImage, w->chkSetOnly, w->chkLastTradeProd, w->chkAllPList, w->chkAllSel,
                         w->chkOneRowView})
        add(c->objectName(), QStringLiteral("%1 %2").arg(c->isChecked()).arg(c->isHidden()));
    add("cmbOrderBy", w->cmbOrderBy->currentIndex());
    add("cmbCodeType", w->cmbCodeType->currentIndex());
    for (int i = 0; i < 2; ++i)
        add(QStringLiteral("yqClass%1").arg(i), QStringLiteral("%1 %2 %3/%4")
                                                    .arg(w->yqClass[i]->isEnabled())
                                                    .arg(w->yqClass[i]->isHidden())
                                                    .arg(w->yqClass[i]->ListIndex())
                                                    .arg(w->yqClass[i]->ListCount()));
    add("txtinput", w->txtinput->Text());
    for (int i = 0; i < 3; ++i) add(QStringLiteral("htField%1").arg(i), w->htField[i]->Text());
    add("limit", w->yqlimit->GetSQL());
    QStringList tabs;  // the order Tab goes through the window's boxes
    for (QWidget* x = w->nextInFocusChain(); x && x != w; x = x->nextInFocusChain())
        if (x->focusPolicy() & Qt::TabFocus) tabs << x->objectName() + x->property("Index").toString();
    add("tab", tabs.join(QLatin1Char(' ')));
    add("fields", w->findFld->GetSQL(QStringLiteral("x")));
    add("spCList", QStringLiteral("%1 rows, %2").arg(w->spCList->MaxRows()).arg(place(w->spCList)));
    add("spPList", QStringLiteral("%1 rows, %2").arg(w->spPList->MaxRows()).arg(place(w->spPList)));
    add("pnlPicture", place(w->pnlPicture));
    add("block", w->spPList->SelectBlockOptions());
    add("mode", w->spPList->OperationMode());
    grid::SheetModel* m = w->spPList->Model();
    for (int c = 1; c <= kProdListCols; ++c)
        add(QStringLiteral("col%1").arg(c), QStringLiteral("%1 %2 %3 %4 %5")
                                                 .arg(m->Text(c, 0))
                                                 .arg(m->ColHidden(c))
                                                 .arg(m->ColWidth(c))
                                                 .arg(m->GetAttr(c, -1, grid::Attr::Lock).toBool())
                                                 .arg(m->GetAttr(c, -1, grid::Attr::CellType).toInt()));
    return s;
}

}  // namespace

class TestFrmProdSel : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        RegisterFrmProdSel();
        InstallFindBoxFinders();
        if (TestServer::Promised()) {
            QVERIFY(prodfixture::Create());
            QVERIFY(TestServer::Exec(QStringLiteral(
                "INSERT INTO qpick.options (optname, optvalue) VALUES ('ON지정상품분류', '0'), ('ON지정상품', '0')")));
        }
    }
    void cleanupTestCase() {
        if (TestServer::Promised()) prodfixture::Drop();
        controls::SetFindBoxFinders(nullptr);
    }
    void init() {
        testing::ResetEnvironment();
        prodfixture::SetSession();
        FrmProd_sel::ForgetLastChoice();
    }
    void cleanup() { db::DBClose(); }

    // Enter in a product find box opens the window; the user ticks a row, types pieces into another
    // and a quantity for a set, and chooses: the box takes the first product's code and name.
    void findBoxMultiPick() {
        REQUIRE_SERVER();
        QVERIFY(prodfixture::Connect());
        QWidget host;
        auto* box = new controls::ucFindBox(&host);
        box->setFindType(controls::ucFindBox::FindProductType);
        box->setFilterVal(OrderProdSearchParam(QStringLiteral("QC1"), 1, true, QString(), true));
        host.show();
        box->setText(QStringLiteral("K-"));
        bool shown = false;
        WhenShown([&](FrmProd_sel* w) {
            shown = true;
            MultiPick(w);
        });
        box->ProcFind();
        QVERIFY(shown);
        QCOMPARE(box->code(), QStringLiteral("QP01"));
        QCOMPARE(box->Text(), QStringLiteral("가나 볼펜(0.5mm)"));
        QCOMPARE(Env().messages->boxes.size(), 0);
        QVERIFY(!QApplication::activeModalWidget());
    }

    // The order window's kind of caller takes every record: the ticked row, the row with pieces,
    // and the set's components (2 sets of 3 and 0.5), in list order.
    void orderWindowTakesEveryRecord() {
        REQUIRE_SERVER();
        QVERIFY(prodfixture::Connect());
        WhenShown(MultiPick);
        QString code;
        const QString rest = controls::Finders().FindProduct(
            QStringLiteral("K-"), code, nullptr, 0, false, true,
            OrderProdSearchParam(QStringLiteral("QC1"), 1, true, QString(), true), nullptr);
        QStringList got;
        for (const QStringList& r : SplitProdPicks(code, rest)) got << r[kPickCode] + '=' + r[kPickQty];
        QCOMPARE(got, (QStringList{"QP01=12", "QP07=8", "QP01=6", "QP02=1"}));
        const QList<QStringList> recs = SplitProdPicks(code, rest);
        QCOMPARE(recs[1], (QStringList{"QP07", "맑은 생수", "2L", "8800007", "500", "병", "8", "K-7"}));
    }

    // A multi-pick refused by a negative quantity keeps the window open with nothing picked; closing
    // it then hands nothing back, although rows above the refused one had quantities.
    void refusedThenClosedHandsNothingBack() {
        REQUIRE_SERVER();
        db::gbOnNoMinusQty = true;
        QVERIFY(prodfixture::Connect());
        bool stayedOpen = false;
        WhenShown([&](FrmProd_sel* w) {
            TypeInto(w, kColQty, RowOf(w, QStringLiteral("QP01")), QStringLiteral("2"));
            TypeInto(w, kColQty, RowOf(w, QStringLiteral("QP02")), QStringLiteral("-1"));
            QTest::mouseClick(w->btnSel, Qt::LeftButton);
            stayedOpen = w->isVisible();
            QCOMPARE(w->result(), QString());
            QTest::mouseClick(w->btnClose, Qt::LeftButton);
        });
        QString code = QStringLiteral("old");
        const QString rest = FindProduct(QStringLiteral("K-"), code, nullptr, 0, false, true,
                                         OrderProdSearchParam(QStringLiteral("QC1"), 1, true, QString(), false), nullptr);
        QVERIFY(stayedOpen);
        QCOMPARE(code, QString());
        QCOMPARE(rest, QString());
        QCOMPARE(Env().messages->boxes.size(), 1);
        QCOMPARE(Env().messages->boxes[0].text, QStringLiteral("수량에 마이너스를 입력할 수 없습니다."));
    }

    // Esc in a cell's editor cancels that edit only: the window stays open with the quantity
    // entered before. Esc on the window then closes it as 닫기 does, handing nothing back.
    void escCancelsEditThenCloses() {
        REQUIRE_SERVER();
        QVERIFY(prodfixture::Connect());
        bool stayedOpen = false, closedByEsc = false;
        QString qtyAfterEsc;
        WhenShown([&](FrmProd_sel* w) {
            grid::SpreadGrid* sp = w->spPList;
            const int row = RowOf(w, QStringLiteral("QP01"));
            TypeInto(w, kColQty, row, QStringLiteral("2"));
            sp->SetActiveCell(kColQty, row);
            QTest::keyClicks(sp->IsEditing() ? sp->Editor() : static_cast<QWidget*>(sp), QStringLiteral("5"));
            QVERIFY(sp->IsEditing());
            QTest::keyClick(sp->Editor(), Qt::Key_Escape);
            sp->FlushEvents();
            QApplication::processEvents();
            stayedOpen = w->isVisible();
            qtyAfterEsc = sp->Model()->Text(kColQty, row);
            QTest::keyClick(w, Qt::Key_Escape);
            closedByEsc = !w->isVisible();
        });
        QString code = QStringLiteral("old");
        const QString rest = FindProduct(QStringLiteral("K-"), code, nullptr, 0, false, true,
                                         OrderProdSearchParam(QStringLiteral("QC1"), 1, true, QString(), false), nullptr);
        QVERIFY(stayedOpen);
        QCOMPARE(qtyAfterEsc, QStringLiteral("2"));
        QVERIFY(closedByEsc);
        QCOMPARE(code, QString());
        QCOMPARE(rest, QString());
        QCOMPARE(Env().messages->boxes.size(), 0);
    }

    // The ways to choose in the list: Enter (not in the cells a multi-pick edits), F12 and
    // a double-click (not on a quantity; on a ticked row it only clears the mark, with ticked
    // rows elsewhere it ticks the row first). Each case acts on QP03, with QP01 or QP03 ticked
    // beforehand where the case names it.
    void listChooses_data() {
        QTest::addColumn<bool>("multi");
        QTest::addColumn<QString>("ticked");
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("picked");  // codes handed back; "" when the window stays open
        QTest::addColumn<QString>("markAfter");  // QP03's mark afterwards
        QTest::newRow("Enter, single pick") << false << "" << int(kColName) << "enter" << "QP03" << "";
        QTest::newRow("Enter on the name, multi-pick") << true << "" << int(kColName) << "enter" << "QP03" << "";
        QTest::newRow("Enter on the quantity edits") << true << "" << int(kColQty) << "enter" << "" << "";
        QTest::newRow("Enter on the check column") << true << "" << int(kColMark) << "enter" << "" << "";
        QTest::newRow("F12") << false << "" << int(kColName) << "f12" << "QP03" << "";
        QTest::newRow("double-click, single pick") << false << "" << int(kColName) << "dclick" << "QP03" << "";
        QTest::newRow("double-click, nothing ticked") << true << "" << int(kColName) << "dclick" << "QP03" << "";
        QTest::newRow("double-click on the quantity") << true << "" << int(kColQty) << "dclick" << "" << "";
        QTest::newRow("double-click on a ticked row") << true << "QP03" << int(kColName) << "dclick" << "" << "";
        QTest::newRow("double-click beside a ticked row") << true << "QP01" << int(kColName) << "dclick" << "QP01" << "1";
    }
    void listChooses() {
        REQUIRE_SERVER();
        QFETCH(bool, multi);
        QFETCH(QString, ticked);
        QFETCH(int, col);
        QFETCH(QString, action);
        QFETCH(QString, picked);
        QFETCH(QString, markAfter);
        QVERIFY(prodfixture::Connect());
        FrmProd_sel w;
        QCOMPARE(w.FindRecords(QStringLiteral("K-"),
                               multi ? OrderProdSearchParam(QStringLiteral("QC1"), 1, true, QString(), false) : QString()),
                 4L);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        if (!ticked.isEmpty()) Tick(&w, RowOf(&w, ticked));
        grid::SpreadGrid* sp = w.spPList;
        const int row = RowOf(&w, QStringLiteral("QP03"));
        sp->setFocus(Qt::OtherFocusReason);
        sp->SetActiveCell(col, row);
        QApplication::processEvents();
        if (action == QLatin1String("enter")) {
            QTest::keyClick(sp, Qt::Key_Return);
        } else if (action == QLatin1String("f12")) {
            QTest::keyClick(&w, Qt::Key_F12);
        } else {
            const QPoint at = sp->visualRect(sp->model()->index(row - 1, col - 1)).center();
            QTest::mouseClick(sp->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(sp->viewport(), Qt::LeftButton, {}, at);
        }
        QApplication::processEvents();
        QCOMPARE(w.isVisible(), picked.isEmpty());
        QStringList got;
        for (const QStringList& r : SplitProdPicks(w.result().section(NUL, 0, 0), w.result().section(NUL, 1)))
            got << r[kPickCode];
        QCOMPARE(got.join(QLatin1Char(',')), picked);
        if (multi) QCOMPARE(sp->Model()->Text(kColMark, row), markAfter);
        QCOMPARE(Env().messages->boxes.size(), 0);
    }

    // Browsing a class, the window opens with its focus in the large-class combo and no list
    // dropped down; a double-click on a row of the product list chooses that row.
    void browsingOpensUndroppedAndPicksClickedRow_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("listOpened");  // the user drops a class list down first
        for (int r = 1; r <= 4; ++r) QTest::addRow("row %d", r) << r << false;
        // The open list takes the first press of the double-click: the row clicked is still the
        // one picked.
        for (int r : {2, 4}) QTest::addRow("row %d, a class list opened", r) << r << true;
    }
    void browsingOpensUndroppedAndPicksClickedRow() {
        REQUIRE_SERVER();
        QFETCH(int, row);
        QFETCH(bool, listOpened);
        // Two more products in the first small class, so that the list holds four rows.
        QVERIFY(TestServer::Exec(QStringLiteral(
            "INSERT INTO qpick.product_m (code, code2, name, norm, unit, packqnt, taxmode, bmanage, ptype, classcode) "
            "VALUES ('QP11', 'K-11', '다른 볼펜', '', '자루', 0, 1, 1, 0, 'QS1'), "
            "('QP12', 'K-12', '굵은 볼펜', '', '자루', 0, 1, 1, 0, 'QS1')")));
        const auto extra = qScopeGuard([] {
            TestServer::Exec(QStringLiteral("DELETE FROM qpick.product_m WHERE code IN ('QP11', 'QP12')"));
            TestServer::Exec(QStringLiteral("DELETE FROM qpick.product_d WHERE pcode IN ('QP11', 'QP12')"));
        });
        QVERIFY(TestServer::Exec(QStringLiteral(
            "INSERT INTO qpick.product_d (pcode, ocode, buyprice, saleprice, baseprice, loadplace) "
            "VALUES ('QP11', 1, 1, 2, 3, ''), ('QP12', 1, 1, 2, 3, '')")));
        QVERIFY(prodfixture::Connect());
        FrmProd_sel w;
        QCOMPARE(w.FindRecords(QString()), 4L);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QApplication::processEvents();
        // The window gives the large-class combo the focus; whether a list is dropped down is
        // checked after the pick, so that a fault shows in both.
        bool dropped = false;
        for (controls::YQCombo* c : w.yqClass) dropped = dropped || c->cmbMain()->view()->isVisible();
        QVERIFY(dropped || w.yqClass[0]->cmbMain()->hasFocus());
        if (listOpened) {
            w.yqClass[0]->cmbMain()->showPopup();
            QApplication::processEvents();
            QVERIFY(w.yqClass[0]->cmbMain()->view()->isVisible());
        }
        grid::SpreadGrid* sp = w.spPList;
        const QString code = sp->Model()->Text(kColCode, row);
        const QPoint at = sp->visualRect(sp->model()->index(row - 1, kColName - 1)).center();
        // The double-click goes through the window as the platform delivers it (press, release,
        // press, release), so that a list dropped down would take its first press.
        QTest::mouseDClick(w.windowHandle(), Qt::LeftButton, {}, sp->viewport()->mapTo(&w, at));
        QApplication::processEvents();
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result().section(NUL, 0, 0), code);
        QVERIFY(!dropped);
        QCOMPARE(Env().messages->boxes.size(), 0);
    }

    // Select-all ticks every row, leaving a ticked one ticked, and clears every row again.
    void selectAll() {
        REQUIRE_SERVER();
        QVERIFY(prodfixture::Connect());
        FrmProd_sel w;
        w.FindRecords(QStringLiteral("K-"), OrderProdSearchParam(QStringLiteral("QC1"), 1, true, QString(), false));
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QVERIFY(w.chkAllSel->isVisible());
        Tick(&w, RowOf(&w, QStringLiteral("QP01")));
        const auto marks = [&w] {
            QStringList m;
            for (int r = 1; r <= w.spPList->MaxRows(); ++r) m << w.spPList->Model()->Text(kColMark, r);
            return m.join(QLatin1Char(','));
        };
        w.chkAllSel->click();
        QCOMPARE(marks(), QStringLiteral("1,1,1,1"));
        w.chkAllSel->click();
        QCOMPARE(marks(), QStringLiteral("0,0,0,0"));
    }

    // Enter in the combined search box or one of the three field boxes searches again: nothing
    // found shows a message and keeps the focus in the box; a hit moves the focus to the list.
    void searchBoxes_data() {
        QTest::addColumn<int>("box");  // -1 the combined search box, else the field box
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("rows");
        QTest::newRow("combined, nothing") << -1 << "없는상품" << 0;
        QTest::newRow("combined, a hit") << -1 << "볼펜" << 1;
        QTest::newRow("name, nothing") << 1 << "없는상품" << 0;
        QTest::newRow("specification, a hit") << 0 << "2L" << 1;
        QTest::newRow("memo, nothing") << 2 << "없는메모" << 0;
    }
    void searchBoxes() {
        REQUIRE_SERVER();
        QFETCH(int, box);
        QFETCH(QString, text);
        QFETCH(int, rows);
        QVERIFY(prodfixture::Connect());
        FrmProd_sel w;
        QCOMPARE(w.FindRecords(QStringLiteral("K-")), 4L);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        if (box >= 0) w.txtinput->setText(QString());
        controls::YQText* t = box < 0 ? w.txtinput : w.htField[box];
        t->setText(text);
        t->txtBox()->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(t->txtBox(), Qt::Key_Return);
        QApplication::processEvents();
        QCOMPARE(w.spPList->MaxRows(), rows);
        QCOMPARE(Env().messages->boxes.size(), rows ? 0 : 1);
        if (!rows) QCOMPARE(Env().messages->boxes[0].text, QStringLiteral("검색된 자료가 없습니다."));
        QCOMPARE(w.spPList->hasFocus(), rows > 0);
        QVERIFY(w.isVisible());
    }

    // What the entry answers for a word or for browsing, and the result it sets for one hit.
    void entry_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("param");
        QTest::addColumn<QString>("setup");  // onerow, classonly, mainsupplier
        QTest::addColumn<long>("count");
        QTest::addColumn<QString>("codes");
        QTest::addColumn<QString>("result");
        QTest::addColumn<bool>("suppliersCaption");
        const QString cust = QStringList{"", "QC1", "1", "0"}.join(NUL);
        QTest::newRow("one hit") << "볼펜" << "" << "" << 1L << "QP01" << "QP01" << false;
        QTest::newRow("one hit, window wanted") << "볼펜" << "" << "onerow" << 1L << "QP01" << "" << false;
        QTest::newRow("barcode 3") << "7700001" << "" << "" << 1L << "QP01" << "QP01" << false;
        QTest::newRow("nothing") << "없는상품" << "" << "" << 0L << "" << "" << false;
        QTest::newRow("browsing a class of two") << "" << "" << "" << 2L << "QP01,QP03" << "" << false;
        QTest::newRow("browsing one designated product")
            << "" << cust << "classonly" << 2L << "QP07" << "" << false;
        QTest::newRow("main supplier's products")
            << "" << QStringList{"", "QV1", "0", "0"}.join(NUL) << "mainsupplier" << 3L << "QP01,QP07,QP03" << ""
            << true;
        QTest::newRow("main supplier without products")
            << "" << QStringList{"", "QV9", "0", "0"}.join(NUL) << "mainsupplier" << 2L << "QP01,QP03" << "" << false;
    }
    void entry() {
        REQUIRE_SERVER();
        QFETCH(QString, word);
        QFETCH(QString, param);
        QFETCH(QString, setup);
        QFETCH(long, count);
        QFETCH(QString, codes);
        QFETCH(QString, result);
        QFETCH(bool, suppliersCaption);
        QVERIFY(prodfixture::Connect());
        const auto setting = [](const char* key, bool on) {
            platform::SaveSetting(db::gsAppTitle, QStringLiteral("Config"), QString::fromUtf8(key),
                                  on ? QStringLiteral("1") : QStringLiteral("0"));
        };
        setting("상품검색시1건활성화", setup == QLatin1String("onerow"));
        setting("주매입처상품만검색", setup == QLatin1String("mainsupplier"));
        TestServer::Exec(QStringLiteral("UPDATE qpick.options SET optvalue = '%1' WHERE optname = 'ON지정상품분류'")
                             .arg(setup == QLatin1String("classonly") ? 1 : 0));
        FrmProd_sel w;
        QCOMPARE(w.FindRecords(word, param), count);
        QStringList listed;
        for (int r = 1; r <= w.spPList->MaxRows(); ++r) listed << w.spPList->Model()->Text(kColCode, r);
        QCOMPARE(listed.join(QLatin1Char(',')), codes);
        QCOMPARE(w.result().section(NUL, 0, 0), result);
        QCOMPARE(w.windowTitle().endsWith(QStringLiteral(" - 해당 매입처 상품만 보기 설정상태")), suppliersCaption);
        QCOMPARE(w.chkAllPList->isChecked(), !word.isEmpty() || suppliersCaption);
        if (setup == QLatin1String("classonly")) {
            QVERIFY(!w.yqClass[0]->isEnabled());
            QCOMPARE(w.spCList->MaxRows(), 1);
        }
        QCOMPARE(Env().messages->boxes.size(), 0);
    }

    // The find-and-pick routine builds the window once: a later search loads the same window,
    // which starts as a new window does, whatever the search before it set up (pick mode, box
    // and stock columns, designated classes, the main supplier's caption) or its user changed.
    void sharedWindowStartsAsNew_data() {
        QTest::addColumn<QString>("param");
        QTest::addColumn<QString>("setup");  // classonly, mainsupplier, user, limit
        QTest::newRow("multi-pick with sets")
            << OrderProdSearchParam(QStringLiteral("QC1"), 1, true, QString(), true) << "";
        QTest::newRow("stock shown, the main supplier's products")
            << QStringList{"1", "QV1", "0", "0"}.join(NUL) << "mainsupplier";
        QTest::newRow("designated classes") << QStringList{"", "QC1", "1", "0"}.join(NUL) << "classonly";
        QTest::newRow("the user's changes") << QString() << "user";
        // Another window of the same name stored a record limit after the shared one had read its
        // own: the shared window reads the limit again, as a new one does.
        QTest::newRow("a record limit stored meanwhile") << QString() << "limit";
    }
    void sharedWindowStartsAsNew() {
        REQUIRE_SERVER();
        QFETCH(QString, param);
        QFETCH(QString, setup);
        QVERIFY(prodfixture::Connect());
        const auto option = [](const char* name, bool on) {
            QVERIFY(TestServer::Exec(QStringLiteral("UPDATE qpick.options SET optvalue = '%1' WHERE optname = '%2'")
                                         .arg(on ? 1 : 0)
                                         .arg(QString::fromUtf8(name))));
            db::RereadSessionValues();
        };
        const auto setting = [](const char* key, bool on) {
            platform::SaveSetting(db::gsAppTitle, QStringLiteral("Config"), QString::fromUtf8(key),
                                  on ? QStringLiteral("1") : QStringLiteral("0"));
        };
        option("ON지정상품분류", setup == QLatin1String("classonly"));
        setting("주매입처상품만검색", setup == QLatin1String("mainsupplier"));
        const auto plain = qScopeGuard([&] { option("ON지정상품분류", false); });
        QWidget* first = nullptr;
        {
            const std::unique_ptr<SelectionWindow> w = LoadSelectionWindow(kFrmProdSel);
            first = w->Form();
            w->FindRecords(setup == QLatin1String("user") ? QString() : QStringLiteral("K-"), param);
            if (setup == QLatin1String("user") || setup == QLatin1String("limit")) {
                auto* f = static_cast<FrmProd_sel*>(first);
                f->show();
                QVERIFY(QTest::qWaitForWindowExposed(f));
                // Shown, the record-limit box has read the stored state: no limit yet.
                QCOMPARE(f->yqlimit->GetSQL(), QString());
                if (setup == QLatin1String("user")) {
                    f->chkAllPList->click();
                    f->chkHideImage->click();
                    f->txtinput->setText(QStringLiteral("볼펜"));
                    f->htField[1]->setText(QStringLiteral("볼펜"));
                    f->yqClass[0]->setListIndex(2);
                }
                f->hide();
            }
        }
        setting("주매입처상품만검색", false);
        option("ON지정상품분류", false);
        if (setup == QLatin1String("limit")) {
            const QString ini = platform::DataPath(QStringLiteral("LimitRec.INI"));
            QVERIFY(platform::WriteIniString(ini, QStringLiteral("RecentCheckVal"), QStringLiteral("FrmProd_sel"),
                                             QStringLiteral("1")));
            QVERIFY(platform::WriteIniString(ini, QStringLiteral("RecentLimitVal1"), QStringLiteral("FrmProd_sel"),
                                             QStringLiteral("30")));
        }
        const std::unique_ptr<SelectionWindow> again = LoadSelectionWindow(kFrmProdSel);
        QCOMPARE(again->Form(), first);
        auto* shared = static_cast<FrmProd_sel*>(again->Form());
        FrmProd_sel fresh;
        QCOMPARE(Snapshot(shared), Snapshot(&fresh));
        if (setup == QLatin1String("limit")) QCOMPARE(shared->yqlimit->GetSQL(), QStringLiteral(" LIMIT 0, 30"));
        // The same search then gives the same window.
        const QString single = QStringList{"", "QC1", "1", "0"}.join(NUL);
        QCOMPARE(again->FindRecords(QStringLiteral("K-"), single), fresh.FindRecords(QStringLiteral("K-"), single));
        QCOMPARE(Snapshot(shared), Snapshot(&fresh));
        QCOMPARE(Env().messages->boxes.size(), 0);
    }

    // A search the window need not show is made without it: it sends the statement a newly loaded
    // window's first search sends, whatever the stored settings and options say, and answers with
    // the window's count and record. A search the window shows builds the window, which lists the
    // rows already read without reading them again.
    void searchWithoutWindow_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("param");
        QTest::addColumn<QStringList>("setup");  // section/key=value settings, option:name=value, limit=n
        QTest::addColumn<long>("count");
        const auto p = [](std::initializer_list<const char*> f) {
            QStringList l;
            for (const char* x : f) l << QString::fromUtf8(x);
            return l.join(NUL);
        };
        QTest::newRow("one product") << "볼펜" << "" << QStringList() << 1L;
        QTest::newRow("by its third barcode") << "7700001" << "" << QStringList() << 1L;
        QTest::newRow("nothing") << "없는상품" << "" << QStringList() << 0L;
        QTest::newRow("several") << "K-" << "" << QStringList() << 4L;
        QTest::newRow("several by code, at most 10 (stored)")
            << "K-" << "" << QStringList{"정렬기준/상품=0", "limit=10"} << 4L;
        QTest::newRow("stored fields and operators")
            << "P01" << "" << QStringList{"Config/FrmProd_sel_1=0", "Config/FrmProd_sel_0_OP=*s*"} << 1L;
        QTest::newRow("a set refused") << "필기" << p({"", "", "2", "0", "0", "1", "1", "0"}) << QStringList() << 1L;
        QTest::newRow("a set expanded") << "필기" << p({"", "", "2", "0", "0", "1", "0", "1"}) << QStringList() << 1L;
        QTest::newRow("sets only (stored)")
            << "K-" << p({"", "", "2", "0", "0", "1", "0", "0"}) << QStringList{"Config/세트만검색=1"} << 1L;
        QTest::newRow("designated products, stock of the first storehouse")
            << "K-" << p({"1", "QC1", "1", "0"}) << QStringList{"option:ON지정상품=1", "option:온주현재고표시=1"} << 2L;
        QTest::newRow("a customer's price list, multi-pick")
            << "생수" << OrderProdSearchParam(QStringLiteral("QC1"), 1, true, QString(), true)
            << QStringList{"session:price=3"} << 1L;
    }
    void searchWithoutWindow() {
        REQUIRE_SERVER();
        QFETCH(QString, word);
        QFETCH(QString, param);
        QFETCH(QStringList, setup);
        QFETCH(long, count);
        QVERIFY(prodfixture::Connect());
        QStringList options;
        for (const QString& item : setup) {
            const QString key = item.section(QLatin1Char('='), 0, 0), value = item.section(QLatin1Char('='), 1);
            if (key.startsWith(QLatin1String("option:"))) {
                options << key.mid(7);
                QVERIFY(TestServer::Exec(QStringLiteral("DELETE FROM qpick.options WHERE optname = '%1'").arg(key.mid(7))));
                QVERIFY(TestServer::Exec(QStringLiteral("INSERT INTO qpick.options (optname, optvalue) VALUES ('%1', '%2')")
                                             .arg(key.mid(7), value)));
            } else if (key == QLatin1String("limit")) {
                const QString ini = platform::DataPath(QStringLiteral("LimitRec.INI"));
                QVERIFY(platform::WriteIniString(ini, QStringLiteral("RecentCheckVal"), QStringLiteral("FrmProd_sel"), QStringLiteral("1")));
                QVERIFY(platform::WriteIniString(ini, QStringLiteral("RecentLimitVal1"), QStringLiteral("FrmProd_sel"), value));
            } else if (key == QLatin1String("session:price")) {
                db::giCustPriceNo = value.toInt();
            } else {
                platform::SaveSetting(db::gsAppTitle, key.section(QLatin1Char('/'), 0, 0), key.section(QLatin1Char('/'), 1), value);
            }
        }
        const auto plain = qScopeGuard([&] {
            for (const QString& o : options)
                TestServer::Exec(QStringLiteral("UPDATE qpick.options SET optvalue = '0' WHERE optname = '%1'").arg(o));
            db::RereadSessionValues();
        });
        db::RereadSessionValues();
        const auto windows = [] {
            QList<QWidget*> found;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (qobject_cast<FrmProd_sel*>(w)) found << w;
            return found;
        };
        qDeleteAll(windows());  // the shared window of an earlier search
        const auto codes = [](FrmProd_sel* w) {
            QStringList listed;
            for (int r = 1; r <= w->spPList->MaxRows(); ++r) listed << w->spPList->Model()->Text(kColCode, r);
            return listed;
        };
        QStringList sent;
        db::gConn[0]->SetFaultHook([&sent](const QString& sql) {
            if (sql.startsWith(QLatin1String("SELECT c.name AS cname"))) sent << sql;
            return 0u;
        });
        const auto unhook = qScopeGuard([] { db::gConn[0]->SetFaultHook(nullptr); });

        QString result;
        QStringList listed;
        {
            const std::unique_ptr<SelectionWindow> w = LoadSelectionWindow(kFrmProdSel);
            QCOMPARE(w->FindRecords(word, param), count);
            result = w->result();
            QCOMPARE(windows().size(), count > 1 ? 1 : 0);
            if (count > 1) listed = codes(static_cast<FrmProd_sel*>(w->Form()));
        }
        const QStringList searched = std::exchange(sent, QStringList());
        const auto boxes = Env().messages->boxes.size();

        FrmProd_sel fresh;
        QCOMPARE(fresh.FindRecords(word, param), count);
        QCOMPARE(searched, sent);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(result, fresh.result());
        if (count > 1) QCOMPARE(listed, codes(&fresh));
        // A refused set says so in both.
        QCOMPARE(Env().messages->boxes.size(), 2 * boxes);
    }

    // The stored record limit and search fields a search without the window uses: a change the
    // user makes in a product window's record-limit box or search-field chooser is in the next
    // such search's statement, as in a window made anew.
    void searchWithoutWindowAfterUserChange_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("record limit ticked") << "limit";
        QTest::newRow("record limit count") << "count";
        QTest::newRow("name field unticked") << "field";
    }
    void searchWithoutWindowAfterUserChange() {
        REQUIRE_SERVER();
        QFETCH(QString, change);
        QVERIFY(prodfixture::Connect());
        QStringList sent;
        db::gConn[0]->SetFaultHook([&sent](const QString& sql) {
            if (sql.startsWith(QLatin1String("SELECT c.name AS cname"))) sent << sql;
            return 0u;
        });
        const auto unhook = qScopeGuard([] { db::gConn[0]->SetFaultHook(nullptr); });
        const QString word = QStringLiteral("볼펜");
        const auto search = [&] {
            sent.clear();
            const std::unique_ptr<SelectionWindow> w = LoadSelectionWindow(kFrmProdSel);
            w->FindRecords(word);
            return sent.join(u'\n');
        };
        if (change == QLatin1String("count")) {
            const QString ini = platform::DataPath(QStringLiteral("LimitRec.INI"));
            QVERIFY(platform::WriteIniString(ini, QStringLiteral("RecentCheckVal"), QStringLiteral("FrmProd_sel"),
                                             QStringLiteral("1")));
        }
        const QString before = search();
        QCOMPARE(search(), before);
        {
            FrmProd_sel w;
            w.FindRecords(QStringLiteral("K-"));
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            if (change == QLatin1String("limit")) {
                w.yqlimit->chkRecLimit()->click();
            } else if (change == QLatin1String("count")) {
                w.yqlimit->htLimit()->setText(QStringLiteral("70"));
            } else {
                w.findFld->show();
                w.findFld->lstFindFld(0)->item(1)->setCheckState(Qt::Unchecked);
                w.findFld->hide();
            }
            w.hide();
        }
        const QString after = search();
        QVERIFY(after != before);
        sent.clear();
        FrmProd_sel fresh;
        fresh.FindRecords(word);
        QCOMPARE(after, sent.join(u'\n'));
    }

    // A search while the shared window is in use gets a window of its own.
    void secondLoadWhileInUse() {
        REQUIRE_SERVER();
        QVERIFY(prodfixture::Connect());
        const std::unique_ptr<SelectionWindow> a = LoadSelectionWindow(kFrmProdSel);
        const std::unique_ptr<SelectionWindow> b = LoadSelectionWindow(kFrmProdSel);
        QVERIFY(a->Form() != b->Form());
        QCOMPARE(b->FindRecords(QStringLiteral("볼펜")), 1L);
        QCOMPARE(b->result().section(NUL, 0, 0), QStringLiteral("QP01"));
    }

    // A search whose product list could not be read has learned nothing about the products: one
    // box tells the failure (the query layer's, or inside an action the action's), none says that
    // no product is registered or found, and nothing is chosen. The same for the search made
    // without the window, the window's own first list, and a search from its search box.
    void failedSearchTellsOnlyTheFailure_data() {
        QTest::addColumn<QString>("via");  // find (without the window), window (its list), box (its search box)
        QTest::addColumn<bool>("inAction");
        QTest::newRow("without the window") << "find" << false;
        QTest::newRow("without the window, in an action") << "find" << true;
        QTest::newRow("the window's list") << "window" << false;
        QTest::newRow("the window's list, in an action") << "window" << true;
        QTest::newRow("the window's search box") << "box" << false;
    }
    void failedSearchTellsOnlyTheFailure() {
        REQUIRE_SERVER();
        QFETCH(QString, via);
        QFETCH(bool, inAction);
        QVERIFY(prodfixture::Connect());
        platform::SaveSetting(db::gsAppTitle, QStringLiteral("Config"), QStringLiteral("상품검색시1건활성화"),
                              via == QLatin1String("window") ? QStringLiteral("1") : QStringLiteral("0"));
        const auto refuseList = [] {
            db::gConn[0]->SetFaultHook([](const QString& sql) {
                return sql.startsWith(QLatin1String("SELECT c.name AS cname")) ? 1146u : 0u;
            });
        };
        const auto unhook = qScopeGuard([] { db::gConn[0]->SetFaultHook(nullptr); });
        const auto& boxes = Env().messages->boxes;
        const auto says = [&boxes](const char* words) {
            for (const testing::Box& b : boxes)
                if (b.text.contains(QString::fromUtf8(words))) return true;
            return false;
        };
        if (via == QLatin1String("box")) {
            FrmProd_sel w;
            QCOMPARE(w.FindRecords(QStringLiteral("K-")), 4L);
            w.show();
            QVERIFY(QTest::qWaitForWindowActive(&w));
            refuseList();
            w.txtinput->setText(QStringLiteral("볼펜"));
            w.txtinput->txtBox()->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(w.txtinput->txtBox(), Qt::Key_Return);
            QApplication::processEvents();
            QCOMPARE(w.spPList->MaxRows(), 0);
        } else {
            refuseList();
            std::optional<db::Action> action;
            if (inAction) action.emplace();
            QString code = QStringLiteral("old");
            const QString name = FindProduct(QStringLiteral("볼펜"), code, nullptr, 0, false, true, QString(), nullptr);
            QCOMPARE(code, QString());
            QCOMPARE(name, QString());
            if (action) {
                QVERIFY2(boxes.isEmpty(), qPrintable(boxes.value(0).text));
                QCOMPARE(action->Finish(), db::Action::Verdict::NotStored);
            }
        }
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(says("Error 1146 "), qPrintable(boxes[0].text));
        QVERIFY2(!says("등록되어 있지 않습니다") && !says("검색된 자료가 없습니다"), qPrintable(boxes[0].text));
    }

    // A look-up the search depends on (the customer's designated products) that cannot be read
    // fails the search: its box alone, nothing taken, and no list of other products shown.
    void searchLookUpFails_data() {
        QTest::addColumn<bool>("window");
        QTest::newRow("the search without the window") << false;
        QTest::newRow("the window's search") << true;
    }
    void searchLookUpFails() {
        REQUIRE_SERVER();
        QFETCH(bool, window);
        QVERIFY(prodfixture::Connect());
        QVERIFY(TestServer::Exec(QStringLiteral("DELETE FROM qpick.options WHERE optname = 'ON지정상품'")));
        QVERIFY(TestServer::Exec(QStringLiteral("INSERT INTO qpick.options (optname, optvalue) VALUES ('ON지정상품', '1')")));
        const auto plain = qScopeGuard([] {
            TestServer::Exec(QStringLiteral("UPDATE qpick.options SET optvalue = '0' WHERE optname = 'ON지정상품'"));
            if (db::gConn[0]) db::gConn[0]->SetFaultHook(nullptr);
            db::RereadSessionValues();
        });
        db::RereadSessionValues();
        const QString param = QStringList{"1", "QC1", "1", "0"}.join(NUL);
        db::gConn[0]->SetFaultHook([](const QString& sql) {
            return sql.startsWith(QLatin1String("SELECT COUNT(*) FROM custprodmatch")) ? 1146u : 0u;
        });
        if (window) {
            FrmProd_sel w;
            QCOMPARE(w.FindRecords(QStringLiteral("K-"), param), -1L);
            QCOMPARE(w.spPList->MaxRows(), 0);
            QCOMPARE(w.result(), QString());
        } else {
            const std::unique_ptr<SelectionWindow> routine = LoadSelectionWindow(kFrmProdSel);
            QCOMPARE(routine->FindRecords(QStringLiteral("K-"), param), -1L);
            QCOMPARE(routine->result(), QString());
        }
        QCOMPARE(Env().messages->boxes.size(), 1);
        QVERIFY2(Env().messages->boxes[0].text.contains(QStringLiteral("Error 1146")), qPrintable(Env().messages->boxes[0].text));
    }

    // A large class whose middle classes cannot be read: the large class goes back to the one
    // whose middle classes and class list the window still shows, with the read's one box; the
    // next choice reads them.
    void largeClassWhoseMiddleClassesFail() {
        REQUIRE_SERVER();
        QVERIFY(prodfixture::Connect());
        FrmProd_sel w;
        QCOMPARE(w.FindRecords(QString()), 2L);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const auto items = [](controls::YQCombo* c) {
            QStringList l;
            for (int i = 0; i < c->ListCount(); ++i) l << c->List(i) + QLatin1Char('=') + c->List2(i);
            return l;
        };
        const QStringList middles = items(w.yqClass[1]);
        const int classRows = w.spCList->MaxRows();
        int refused = 0;
        db::gConn[0]->SetFaultHook([&refused](const QString& sql) {
            if (!sql.contains(QLatin1String("plevel = 1 AND fullpath LIKE"))) return 0u;
            ++refused;
            return 1146u;
        });
        const auto unhook = qScopeGuard([] { db::gConn[0]->SetFaultHook(nullptr); });
        w.yqClass[0]->setListIndex(2);  // 식품
        QCOMPARE(refused, 1);
        QCOMPARE(w.yqClass[0]->ListIndex(), 0);
        QCOMPARE(w.yqClass[0]->Text2(), QString());
        QCOMPARE(items(w.yqClass[1]), middles);
        QCOMPARE(w.spCList->MaxRows(), classRows);
        QCOMPARE(Env().messages->boxes.size(), 1);
        QVERIFY2(Env().messages->boxes[0].text.contains(QStringLiteral("Error 1146")), qPrintable(Env().messages->boxes[0].text));

        db::gConn[0]->SetFaultHook(nullptr);
        w.yqClass[0]->setListIndex(2);
        QCOMPARE(w.yqClass[1]->ListCount(), 2);  // [중분류], 2010 음료
        QCOMPARE(w.spCList->MaxRows(), 1);
    }

    // The options the search reads answer the same for the whole session: a later search reads
    // only its products, nothing is read twice in a search, and the order window's 조회
    // (RereadSessionValues) has them read again, all in one statement. A search that finds one
    // product builds no window, so it reads no class list either.
    void setUpReadOncePerSession() {
        REQUIRE_SERVER();
        QVERIFY(prodfixture::Connect());
        QStringList sent;
        db::gConn[0]->SetFaultHook([&sent](const QString& sql) {
            sent << sql;
            return 0u;
        });
        // The options, one by one or together, and the class lists (not the option or class a
        // statement of the line's own joins in).
        const auto optionReads = [&sent] {
            return sent.filter(QRegularExpression(QStringLiteral("^SELECT (\\(SELECT )?optvalue FROM options "))).size();
        };
        const auto setUpReads = [&sent, &optionReads] {
            return optionReads() +
                   sent.filter(QRegularExpression(QStringLiteral("^SELECT (pc\\.)?code, (pc\\.)?name, (pc\\.)?fullpath FROM pclass")))
                       .size();
        };
        const QString param = OrderProdSearchParam(QStringLiteral("QC1"), 1, true, QString(), false);
        const auto search = [&] {
            sent.clear();
            QString code;
            FindProduct(QStringLiteral("볼펜"), code, nullptr, 0, false, true, param, nullptr);
            QCOMPARE(code, QStringLiteral("QP01"));
            QCOMPARE(QSet<QString>(sent.begin(), sent.end()).size(), sent.size());
        };
        // The designated products and classes, the stock shown and the storehouse type, with the
        // window's others; a missing one is inserted with its default on its own.
        search();
        QVERIFY2(optionReads() >= 1, qPrintable(sent.join(QLatin1Char('\n'))));
        search();
        QCOMPARE(setUpReads(), 0);
        QCOMPARE(sent.size(), 1);  // the products
        db::RereadSessionValues();
        search();
        QCOMPARE(optionReads(), 1);
        QCOMPARE(sent.size(), 2);  // the options, the products
        const QString options = sent.first();
        for (const char* name : {"ON지정상품분류", "ON지정상품", "온주창고TYPE", "온주현재고표시"})
            QVERIFY2(options.contains(QStringLiteral("'%1'").arg(QString::fromUtf8(name))), qPrintable(options));
        // A new sign-in reads them too.
        db::gConn[0]->SetFaultHook(nullptr);
        db::DBClose();
        QVERIFY(prodfixture::Connect());
        db::gConn[0]->SetFaultHook([&sent](const QString& sql) {
            sent << sql;
            return 0u;
        });
        search();
        QCOMPARE(optionReads(), 1);
        db::gConn[0]->SetFaultHook(nullptr);
        QCOMPARE(Env().messages->boxes.size(), 0);
    }

    // Single pick and multi-pick keep their own layout file.
    void layoutPerPickMode_data() {
        QTest::addColumn<QString>("param");
        QTest::addColumn<double>("width");
        QTest::newRow("single pick") << "" << 30.0;
        QTest::newRow("multi-pick") << OrderProdSearchParam(QStringLiteral("QC1"), 1, true, QString(), false) << 18.0;
    }
    void layoutPerPickMode() {
        REQUIRE_SERVER();
        QFETCH(QString, param);
        QFETCH(double, width);
        QDir().mkpath(QFileInfo(grid::FormIniPath(QStringLiteral("FrmProd_sel"), QStringLiteral("0"))).path());
        QVERIFY(platform::WriteIniString(grid::FormIniPath(QStringLiteral("FrmProd_sel"), QStringLiteral("0")),
                                         QStringLiteral("spPList_ColsWidth"), QStringLiteral("8"), QStringLiteral("30")));
        QVERIFY(platform::WriteIniString(grid::FormIniPath(QStringLiteral("FrmProd_sel"), QStringLiteral("1")),
                                         QStringLiteral("spPList_ColsWidth"), QStringLiteral("8"), QStringLiteral("18")));
        QVERIFY(prodfixture::Connect());
        FrmProd_sel w;
        w.FindRecords(QStringLiteral("K-"), param);
        QCOMPARE(w.spPList->ColWidth(kColNorm), width);
    }

    // Subscribers of the lists in config.ini: the quantity column hidden (and the memo headed
    // "판매가"), or the quantities taken only in boxes (pieces without a box size).
    void subscriberLists() {
        REQUIRE_SERVER();
        QVERIFY(prodfixture::Connect());
        platform::SetConfigValue(QStringLiteral("subscribers"), QStringLiteral("picker_qty_hidden_members"),
                                 QStringLiteral("other, QMEM"));
        platform::SetConfigValue(QStringLiteral("subscribers"), QStringLiteral("column_lock_members"),
                                 QStringLiteral("qmem"));
        db::gsMembID = QStringLiteral("qMem");
        FrmProd_sel w;
        w.FindRecords(QStringLiteral("K-"), OrderProdSearchParam(QStringLiteral("QC1"), 1, true, QString(), false));
        db::gsMembID.clear();
        grid::SheetModel* m = w.spPList->Model();
        QVERIFY(m->ColHidden(kColQty));
        QVERIFY(!m->ColHidden(kColMark));
        QCOMPARE(m->Text(kColMemo, 0), QStringLiteral("판매가"));
        const int r1 = RowOf(&w, QStringLiteral("QP01")), r3 = RowOf(&w, QStringLiteral("QP03"));
        QVERIFY(m->GetAttr(kColPiece, r1, grid::Attr::Lock).toBool());  // 12 a box: boxes only
        QVERIFY(!m->GetAttr(kColBox, r1, grid::Attr::Lock).toBool());
        QVERIFY(m->GetAttr(kColBox, r3, grid::Attr::Lock).toBool());  // no box size: pieces only
        QVERIFY(!m->GetAttr(kColPiece, r3, grid::Attr::Lock).toBool());
    }

    // The check boxes and the sort order are saved when the user changes them and come back with
    // the next window; the list is searched again in the new order.
    void settingsKept() {
        REQUIRE_SERVER();
        QVERIFY(prodfixture::Connect());
        {
            FrmProd_sel w;
            QCOMPARE(w.cmbOrderBy->currentIndex(), 1);  // 이름순 for a new user
            QVERIFY(!w.chkOneRowView->isChecked());
            QCOMPARE(w.cmbCodeType->currentIndex(), 0);
            w.FindRecords(QStringLiteral("K-"));
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            w.chkOneRowView->click();
            w.cmbOrderBy->setCurrentIndex(2);
            w.cmbCodeType->setCurrentIndex(2);
            QVERIFY(w.spPList->Model()->ColHidden(kColCode));
            QVERIFY(!w.spPList->Model()->ColHidden(kColBarcode));
            w.chkHideImage->click();
            QVERIFY(!w.pnlPicture->isVisible());
        }
        FrmProd_sel w;
        QVERIFY(w.chkOneRowView->isChecked());
        QCOMPARE(w.cmbOrderBy->currentIndex(), 2);
        QCOMPARE(w.cmbCodeType->currentIndex(), 2);
        QVERIFY(w.spPList->Model()->ColHidden(kColCode));
        QVERIFY(w.chkHideImage->isChecked());
        QCOMPARE(platform::GetSetting(db::gsAppTitle, QStringLiteral("Config"), QStringLiteral("상품검색시1건활성화")),
                 QStringLiteral("1"));
    }

    // Choosing a large class narrows the middle classes and the class list, and lists the first
    // small class; the next window opens at the class row and list row of the last choice.
    void classNavigationAndLastChoice() {
        REQUIRE_SERVER();
        QVERIFY(prodfixture::Connect());
        {
            FrmProd_sel w;
            QCOMPARE(w.FindRecords(QString()), 2L);
            QCOMPARE(w.spCList->MaxRows(), 3);
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            w.yqClass[0]->setListIndex(2);  // 식품
            QCOMPARE(w.yqClass[1]->ListIndex(), 0);
            QCOMPARE(w.yqClass[1]->ListCount(), 2);  // [중분류], 2010 음료
            QCOMPARE(w.spCList->MaxRows(), 1);
            QCOMPARE(w.GetClassCode(-2), QStringLiteral("QS3"));
            QCOMPARE(w.spPList->Model()->Text(kColCode, 1), QStringLiteral("QP07"));

            w.yqClass[0]->setListIndex(0);
            QCOMPARE(w.spCList->MaxRows(), 3);
            w.spCList->SetActiveCell(2, 1);
            QTest::keyClick(w.spCList, Qt::Key_Down);  // to 노트류
            QCOMPARE(w.spPList->Model()->Text(kColCode, 1), QStringLiteral("QP02"));
            QTest::keyClick(w.spCList, Qt::Key_Up);
            QCOMPARE(w.spPList->MaxRows(), 2);
            w.spPList->SetActiveCell(kColCode, 2);
            w.btnSel_Click();
            QCOMPARE(w.result().section(NUL, 0, 0), QStringLiteral("QP03"));
        }
        FrmProd_sel w;
        w.FindRecords(QString());
        QCOMPARE(w.spCList->ActiveRow(), 1);
        QCOMPARE(w.spPList->ActiveRow(), 2);
    }
};

ORDAVO_TEST_MAIN(TestFrmProdSel)
#include "tst_frmprodsel.moc"
