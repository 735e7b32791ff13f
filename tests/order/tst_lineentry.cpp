// Entering order lines in the line grid, offscreen against the test server: a typed part of a
// product name found and saved as the first line of a new order (header and line together), a
// multi-pick saved as one line per product and priced like a typed one, the stored rows and the
// totals; the statements of a new line; a point typed into a whole quantity; a product search the
// server could not answer, and a read of a line's edit that failed; a line another session added
// to the order meanwhile; a customer tax mode or credit that could not be read before a line.
#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include "controls/DateBox.h"
#include "controls/FindBoxFinders.h"
#include "db/Action.h"
#include "db/SessionState.h"
#include "db/cMySQL.h"
#include "db/modMySQL_Func.h"
#include "grid/SpreadGrid.h"
#include "grid/modSpread60.h"
#include "order/FrmMain.h"
#include "order/LineEntry.h"
#include "order/OrderGrids.h"
#include "platform/Config.h"
#include "platform/NumberFormat.h"
#include "select/FindBoxFinders.h"
#include "select/FrmProd_sel.h"
#include "select/ProdPickList.h"
#include "shell/AppWindows.h"
#include "shell/FrmLogin.h"
#include "shell/SSPanel.h"
#include "shell/modFrmCtrl.h"
#include "shell/modMain.h"
#include "shell/modMyServerInfo.h"
#include "support/TestSupport.h"
#include "LineEntryKit.h"
#include "OrderRunKit.h"

using namespace order;
using testing::Env;
using testing::TestServer;

namespace {

QString Cell(grid::SpreadGrid* sp, int col, int row) { return grid::GetCellText(sp, col, row); }

// "pcode|qty|price" of the stored lines of an order, by line number.
QStringList StoredLines(long ordNo) {
    return TestServer::Scalar(QStringLiteral(
        "SELECT GROUP_CONCAT(CONCAT(seq, ':', pcode, '|', CAST(ordqnt AS DOUBLE), '|', CAST(price AS DOUBLE)) ORDER BY seq SEPARATOR ',') "
        "FROM tallyn_hanbit.ordbook_d WHERE ordno = %1").arg(ordNo)).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

// Keeps every statement the session sends while it lives (through the connection's fault hook).
struct SentStatements {
    QStringList sql;
    SentStatements() {
        db::gConn[0]->SetFaultHook([this](const QString& statement) {
            sql << statement;
            return 0u;
        });
    }
    ~SentStatements() {
        if (db::gConn[0]) db::gConn[0]->SetFaultHook(nullptr);
    }
    SentStatements(const SentStatements&) = delete;
    SentStatements& operator=(const SentStatements&) = delete;
};

}  // namespace

class TestLineEntry : public QObject {
    Q_OBJECT


    long maxOrdNo_ = 0;

  private slots:
    void initTestCase() {
        shell::SetMainWindowFactory([] { return new FrmMain; });
        selection::RegisterFrmProdSel();
        selection::InstallFindBoxFinders();
    }
    void cleanupTestCase() { controls::SetFindBoxFinders(nullptr); }
    void init() {
        REQUIRE_SERVER();
        testing::PrepareOrderWindowRun();
        maxOrdNo_ = long(TestServer::Scalar(QStringLiteral("SELECT IFNULL(MAX(ordno), 0) FROM tallyn_hanbit.ordbook_m")).toLong());
    }
    void cleanup() {
        testing::CloseAllWindows();
        db::gbStaffLogin = false;
        if (!TestServer::Promised()) return;
        TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_d WHERE ordno > %1").arg(maxOrdNo_));
        TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_m WHERE ordno > %1").arg(maxOrdNo_));
    }

    // The statements of a later line. The product search's set-up reads (its options, and the
    // product window's class lists once it is first shown) come once in a session: a later line
    // sends none of them, and 조회 (F5) has them read again. The edit's checks are read once; only
    // a window the user had in front of him (the product window shown) has them read again before
    // the line is written.
    void lineStatements_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<int>("checkReads");
        QTest::newRow("one product found") << "무농" << false << 1;
        QTest::newRow("product window shown") << "가나" << true << 2;
    }
    void lineStatements() {
        QFETCH(QString, word);
        QFETCH(bool, shown);
        QFETCH(int, checkReads);
        FrmMain* m = testing::SignInToOrderWindow(QStringLiteral("KANA"), QStringLiteral("1234"));
        QVERIFY(m);
        QVERIFY(QTest::qWaitForWindowActive(m));
        m->btnNew_Click();
        testing::TypeProduct(m, QStringLiteral("무농"));
        QVERIFY(m->ShownOrdNo() > maxOrdNo_);

        SentStatements recorded;
        QStringList& sent = recorded.sql;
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
        const auto pickInWindow = [] {
            testing::WhenModalShown<selection::FrmProd_sel>([](selection::FrmProd_sel* w) {
                testing::PickQty(w, QStringLiteral("A00001"), QStringLiteral("2"));
                QTest::mouseClick(w->btnSel, Qt::LeftButton);
            });
        };
        if (shown) {
            // The first product window of the session reads its own set-up.
            pickInWindow();
            testing::TypeProduct(m, word);
            m->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(m));
            sent.clear();
            pickInWindow();
        }
        testing::TypeProduct(m, word);
        QCOMPARE(Env().messages->boxes.size(), 0);
        QCOMPARE(StoredLines(m->ShownOrdNo()).size(), shown ? 3 : 2);
        QVERIFY2(setUpReads() == 0, qPrintable(sent.join(QLatin1Char('\n'))));
        QCOMPARE(sent.filter(QStringLiteral("DATE_FORMAT(NOW(), '%H:%i')")).size(), checkReads);
        // Nothing is read twice in the line's one action when no window came between.
        if (!shown) QCOMPARE(QSet<QString>(sent.begin(), sent.end()).size(), sent.size());

        if (shown) return;
        m->btnQuery_Click();
        sent.clear();
        testing::TypeProduct(m, QStringLiteral("무농"));
        QCOMPARE(Env().messages->boxes.size(), 0);
        // The designated products and classes, the stock shown and the storehouse type, with the
        // product window's other options, in one statement.
        QCOMPARE(optionReads(), 1);
    }

    // The first line of a new order as the user gets to it after 조회: 조회, 새주문 (new order),
    // then the line (the second time in the session, when the options the product window reads
    // again after 조회 exist). Nothing is read twice on the way, and the line's transaction is the
    // header and the line alone: the header was written a moment ago in that transaction, which
    // alone can see it, so the first line takes number 1 without reading the order's lines.
    void firstLineAfterQuery() {
        FrmMain* m = testing::SignInToOrderWindow(QStringLiteral("KANA"), QStringLiteral("1234"));
        QVERIFY(m);
        QVERIFY(QTest::qWaitForWindowActive(m));
        m->btnQuery_Click();
        m->btnNew_Click();
        testing::TypeProduct(m, QStringLiteral("무농"));
        m->btnQuery_Click();
        m->btnNew_Click();
        QCOMPARE(m->ShownOrdNo(), 0L);

        SentStatements recorded;
        QStringList& sent = recorded.sql;
        testing::TypeProduct(m, QStringLiteral("무농"));
        QCOMPARE(Env().messages->boxes.size(), 0);
        const long ordNo = m->ShownOrdNo();
        QVERIFY(ordNo > maxOrdNo_);
        QCOMPARE(StoredLines(ordNo), QStringList{QStringLiteral("1:A00003|1|32000")});
        QCOMPARE(Cell(m->spDetail(), dc::Seq, 1), QStringLiteral("1"));

        const QString all = sent.join(QLatin1Char('\n'));
        QVERIFY2(QSet<QString>(sent.begin(), sent.end()).size() == sent.size(), qPrintable(all));
        const qsizetype begin = sent.indexOf(QStringLiteral("START TRANSACTION"));
        QVERIFY2(begin >= 0, qPrintable(all));
        const QStringList write = sent.mid(begin);
        QVERIFY2(write.size() == 4 && write[1].startsWith(QStringLiteral("INSERT INTO ordbook_m ")) &&
                     write[2].startsWith(QStringLiteral("INSERT INTO ordbook_d ")) && write[3] == QStringLiteral("COMMIT"),
                 qPrintable(all));
    }

    // The main road: part of a product name typed into a new order finds one product, which is
    // saved at once as the first line together with the order's header; then a name that matches
    // several products opens the product window, two are picked, and each becomes a priced line.
    void typedAndPickedLines() {
        QVERIFY(TestServer::Exec(QStringLiteral(
            "INSERT INTO tallyn_hanbit.options (optname, optvalue) VALUES ('ON특별단가적용', '1')")));
        FrmMain* m = testing::SignInToOrderWindow(QStringLiteral("KANA"), QStringLiteral("1234"));
        QVERIFY(m);
        QVERIFY(QTest::qWaitForWindowActive(m));
        m->btnNew_Click();
        QCOMPARE(m->ShownOrdNo(), 0L);
        grid::SpreadGrid* d = m->spDetail();

        testing::TypeProduct(m, QStringLiteral("무농"));
        QCOMPARE(Env().messages->boxes.size(), 0);
        const long ordNo = m->ShownOrdNo();
        QVERIFY(ordNo > maxOrdNo_);
        QCOMPARE(TestServer::Scalar(QStringLiteral(
                     "SELECT CONCAT(part, route, ordstate, ccode) FROM tallyn_hanbit.ordbook_m WHERE ordno = %1").arg(ordNo)),
                 QStringLiteral("110000001"));
        QCOMPARE(StoredLines(ordNo), QStringList{QStringLiteral("1:A00003|1|32000")});
        QCOMPARE(d->MaxRows(), 2);
        QCOMPARE(Cell(d, dc::Seq, 1), QStringLiteral("1"));
        QCOMPARE(platform::Val(Cell(d, dc::Vat, 1)), 0.0);  // tax-free product

        bool shown = false;
        testing::WhenModalShown<selection::FrmProd_sel>([&](selection::FrmProd_sel* w) {
            shown = true;
            testing::PickQty(w, QStringLiteral("A00001"), QStringLiteral("2"));
            testing::PickQty(w, QStringLiteral("D00002"), QStringLiteral("3"));
            QTest::mouseClick(w->btnSel, Qt::LeftButton);
        });
        testing::TypeProduct(m, QStringLiteral("가나"));
        QVERIFY(shown);
        QCOMPARE(Env().messages->boxes.size(), 0);
        QCOMPARE(m->ShownOrdNo(), ordNo);
        // Each picked product is a line of its own with its picked quantity, priced as a typed one:
        // D00002 at the customer's special price; both carry VAT of a tenth of their price.
        QCOMPARE(StoredLines(ordNo), (QStringList{QStringLiteral("1:A00003|1|32000"), QStringLiteral("2:D00002|3|1100"),
                                                  QStringLiteral("3:A00001|2|1250")}));
        QCOMPARE(d->MaxRows(), 4);
        // Several lines at once: the next product starts in the new input row.
        d->FlushEvents();
        QCOMPARE(QPoint(d->ActiveCol(), d->ActiveRow()), QPoint(dc::Name, 4));
        QCOMPARE(Cell(d, dc::Seq, 3), QStringLiteral("3"));
        QCOMPARE(platform::Val(Cell(d, dc::Vat, 2)), 110.0);
        QCOMPARE(platform::Val(Cell(d, dc::Vat, 3)), 125.0);
        QCOMPARE(platform::Val(Cell(d, dc::AmountSum, 1)), 32000.0 + 3 * 1100 + 2 * 1250);
        QCOMPARE(platform::Val(Cell(d, dc::VatSum, 1)), 3 * 110.0 + 2 * 125);
        QCOMPARE(m->pnlTot(0)->Caption().trimmed(), QStringLiteral("38,380"));
        QCOMPARE(TestServer::Scalar(QStringLiteral("SELECT COUNT(*) FROM tallyn_hanbit.ordbook_m WHERE ordno > %1").arg(maxOrdNo_)),
                 QStringLiteral("1"));

        // A changed quantity is saved at once; one beyond the customer's credit limit is refused
        // and the line keeps its stored quantity.
        testing::TypeQty(m, 1, QStringLiteral("3"));
        QCOMPARE(Env().messages->boxes.size(), 0);
        QCOMPARE(StoredLines(ordNo).value(0), QStringLiteral("1:A00003|3|32000"));
        testing::TypeQty(m, 1, QStringLiteral("1000"));
        QCOMPARE(Env().messages->boxes.size(), 1);
        QCOMPARE(Env().messages->boxes.first().text, QStringLiteral("『한도(5,000,000)』가 초과되어 수량을 수정할 수 없습니다."));
        QCOMPARE(StoredLines(ordNo).value(0), QStringLiteral("1:A00003|3|32000"));
        QCOMPARE(platform::Val(Cell(d, dc::Qty, 1)), 3.0);
    }

    // Enter after a product pick goes on to the new line's quantity, and Enter after the quantity
    // to the product name of the next input row; a staff user goes from the quantity to the unit
    // price first. What is typed there is the line's, not a search text. A digit typed, or Hangul
    // committed, on a cell that cannot take it (단위 is locked) is not taken silently: the
    // computer beeps.
    void enterWalksOnAfterPick_data() {
        QTest::addColumn<bool>("staff");
        QTest::newRow("customer") << false;
        QTest::newRow("staff") << true;
    }
    void enterWalksOnAfterPick() {
        QFETCH(bool, staff);
        // The unit price is the line's only: no question about keeping it as a special price.
        QVERIFY(TestServer::Exec(QStringLiteral(
            "INSERT INTO tallyn_hanbit.options (optname, optvalue) VALUES ('특별단가사용', '0')")));
        FrmMain* m = staff ? testing::SignInToOrderWindow(QStringLiteral("STAFF1"), QStringLiteral("staff1234"), true)
                           : testing::SignInToOrderWindow(QStringLiteral("KANA"), QStringLiteral("1234"));
        QVERIFY(m);
        QVERIFY(QTest::qWaitForWindowActive(m));
        QCOMPARE(db::gbStaffLogin, staff);
        QVERIFY(!db::gsCustCode.isEmpty());
        m->btnNew_Click();
        grid::SpreadGrid* d = m->spDetail();
        const auto at = [d] {
            d->FlushEvents();
            QApplication::processEvents();
            d->FlushEvents();
            return QPoint(d->ActiveCol(), d->ActiveRow());
        };
        const auto enter = [d, &at] {
            QTest::keyClick(d->Editor() ? d->Editor() : static_cast<QWidget*>(d), Qt::Key_Return);
            return at();
        };

        testing::TypeProduct(m, QStringLiteral("무농"));  // one product matches
        QCOMPARE(Env().messages->boxes.size(), 0);
        const long ordNo = m->ShownOrdNo();
        QVERIFY(ordNo > maxOrdNo_);
        QCOMPARE(d->MaxRows(), 2);
        QCOMPARE(at(), QPoint(dc::Qty, 1));
        QVERIFY(d->IsEditing());
        QTest::keyClick(d->Editor(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(d->Editor(), QStringLiteral("3"));
        QPoint next = enter();
        if (staff) {
            QCOMPARE(next, QPoint(dc::Price, 1));
            QVERIFY(d->IsEditing());
            QTest::keyClick(d->Editor(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(d->Editor(), QStringLiteral("30500"));
            next = enter();
        }
        QCOMPARE(next, QPoint(dc::Name, 2));
        QVERIFY(d->IsEditing());
        QCOMPARE(Env().messages->boxes.size(), 0);
        QCOMPARE(d->MaxRows(), 2);
        QCOMPARE(StoredLines(ordNo).size(), 1);
        QVERIFY(StoredLines(ordNo).value(0).startsWith(QStringLiteral("1:A00003|3|")));
        if (staff) QCOMPARE(StoredLines(ordNo).value(0), QStringLiteral("1:A00003|3|30500"));

        d->SetActiveCell(dc::Unit, 1);
        QCOMPARE(at(), QPoint(dc::Unit, 1));
        const QString unit = Cell(d, dc::Unit, 1);
        QCOMPARE(Env().beeps, 0);
        QTest::keyClicks(d, QStringLiteral("7"));
        QCOMPARE(Env().beeps, 1);
        QCOMPARE(Cell(d, dc::Unit, 1), unit);
        QVERIFY(!d->IsEditing());
        // Hangul committed there by the input method: the same.
        QInputMethodEvent ime;
        ime.setCommitString(QStringLiteral("개"));
        QApplication::sendEvent(d, &ime);
        QCOMPARE(Env().beeps, 2);
        QCOMPARE(Cell(d, dc::Unit, 1), unit);
        QVERIFY(!d->IsEditing());
    }

    // A point typed into a quantity without decimals (수량소수점수 0) is refused on its own: a beep,
    // no box, the digits typed so far stay, and the Enter after them stores them.
    void pointInWholeQuantity() {
        FrmMain* m = testing::SignInToOrderWindow(QStringLiteral("KANA"), QStringLiteral("1234"));
        QVERIFY(m);
        QVERIFY(QTest::qWaitForWindowActive(m));
        QCOMPARE(db::giQtyDec, 0);
        m->btnNew_Click();
        testing::TypeProduct(m, QStringLiteral("무농"));
        const long ordNo = m->ShownOrdNo();
        QVERIFY(ordNo > maxOrdNo_);
        grid::SpreadGrid* d = m->spDetail();
        d->FlushEvents();
        QApplication::processEvents();
        QCOMPARE(QPoint(d->ActiveCol(), d->ActiveRow()), QPoint(dc::Qty, 1));
        QVERIFY(d->IsEditing());
        auto* editor = qobject_cast<QLineEdit*>(d->Editor());
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, QStringLiteral("3."));
        QCOMPARE(editor->text(), QStringLiteral("3"));
        QCOMPARE(Env().beeps, 1);
        QTest::keyClick(editor, Qt::Key_Return);
        d->FlushEvents();
        QApplication::processEvents();
        QCOMPARE(Env().messages->boxes.size(), 0);
        QCOMPARE(StoredLines(ordNo), QStringList{QStringLiteral("1:A00003|3|32000")});
        QCOMPARE(Cell(d, dc::Qty, 1), QStringLiteral("3"));
    }

    // A product search the server could not answer (a statement refused, the server gone) found
    // nothing and refused nothing: one box says so, and the name typed into the input row stays
    // there for another try. Nothing is stored. Once the server answers, Enter on that name
    // searches with it.
    void failedSearchKeepsTypedName_data() {
        QTest::addColumn<bool>("serverGone");
        QTest::newRow("statement refused") << false;
        QTest::newRow("server gone") << true;
    }
    void failedSearchKeepsTypedName() {
        QFETCH(bool, serverGone);
        FrmMain* m = testing::SignInToOrderWindow(QStringLiteral("KANA"), QStringLiteral("1234"));
        QVERIFY(m);
        QVERIFY(QTest::qWaitForWindowActive(m));
        m->btnNew_Click();
        grid::SpreadGrid* d = m->spDetail();
        QCOMPARE(d->MaxRows(), 1);
        bool down = false;
        const auto undo = qScopeGuard([&down] {
            if (db::gConn[0]) db::gConn[0]->SetFaultHook(nullptr);
            if (down) TestServer::Start();
        });
        if (serverGone) {
            QVERIFY(TestServer::Kill());
            down = true;
        } else {
            db::gConn[0]->SetFaultHook([](const QString& sql) -> unsigned {
                return sql.startsWith(QLatin1String("SELECT")) && sql.contains(QLatin1String("FROM product_m")) ? 1146 : 0;
            });
        }
        testing::TypeProduct(m, QStringLiteral("무농"));
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        QCOMPARE(Env().messages->boxes.size(), 1);
        QCOMPARE(m->ShownOrdNo(), 0L);
        QCOMPARE(d->MaxRows(), 1);
        QCOMPARE(Cell(d, dc::Name, 1), QStringLiteral("무농"));
        QCOMPARE(Cell(d, dc::PCode, 1), QString());
        if (down) {
            QVERIFY(TestServer::Start());
            down = false;
        }
        QCOMPARE(TestServer::Scalar(QStringLiteral("SELECT COUNT(*) FROM tallyn_hanbit.ordbook_m WHERE ordno > %1").arg(maxOrdNo_)),
                 QStringLiteral("0"));

        // The server answers again: Enter on the kept name searches with it (it was never
        // searched) and stores the line, and the cursor goes on to its quantity.
        db::gConn[0]->SetFaultHook(nullptr);
        Env().messages->boxes.clear();
        m->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m));
        d->setFocus(Qt::OtherFocusReason);
        d->SetActiveCell(dc::Name, 1);
        d->FlushEvents();
        QVERIFY(d->IsEditing());
        QTest::keyClick(d->Editor(), Qt::Key_Return);
        d->FlushEvents();
        QApplication::processEvents();
        d->FlushEvents();
        QCOMPARE(Env().messages->boxes.size(), 0);
        QVERIFY(m->ShownOrdNo() > maxOrdNo_);
        QCOMPARE(StoredLines(m->ShownOrdNo()), QStringList{QStringLiteral("1:A00003|1|32000")});
        QCOMPARE(QPoint(d->ActiveCol(), d->ActiveRow()), QPoint(dc::Qty, 1));
    }

    // A read of a line's edit that answers with nothing when it fails instead of raising (the
    // product window's order time window of the product, the office price with the line's price
    // inputs) tells nothing about what it was to read: nothing is stored on the strength of it,
    // neither a new line nor a stored line's new product. One box says the change is not stored
    // and names the read; the grid shows what is stored. Nor is a line stored past a closing
    // period or without a class discount that could not be read.
    void failedReadStoresNoLine_data() {
        QTest::addColumn<QStringList>("setup");    // run before the sign-in, undone afterwards
        QTest::addColumn<QStringList>("failing");  // a read that holds one of these fails
        QTest::addColumn<bool>("storedLine");      // the product of a stored line is changed
        const QStringList timeWindow{QStringLiteral("LEFT JOIN ordertime AS b")};
        QTest::newRow("order time window, new line") << QStringList() << timeWindow << false;
        QTest::newRow("order time window, stored line") << QStringList() << timeWindow << true;
        QTest::newRow("office price")
            << QStringList()
            << QStringList{QStringLiteral("FROM (SELECT 1) AS one"), QStringLiteral("FROM product_d WHERE")} << false;
        QTest::newRow("office price, stored line")
            << QStringList()
            << QStringList{QStringLiteral("FROM (SELECT 1) AS one"), QStringLiteral("FROM product_d WHERE")} << true;
        QTest::newRow("closing period")
            << QStringList() << QStringList{QStringLiteral("온주마감시간")} << false;
        QTest::newRow("class discount")
            << QStringList{QStringLiteral("INSERT INTO tallyn_hanbit.options (optname, optvalue) VALUES "
                                          "('ON소분류별할인적용', '1')"),
                           QStringLiteral("UPDATE tallyn_hanbit.customer SET sale_dc = 0 WHERE code = '000001'"),
                           QStringLiteral("INSERT INTO tallyn_hanbit.pclsdc VALUES ('000001', 'PCB11', 10)")}
            << QStringList{QStringLiteral("SELECT dcrate FROM pclsdc")} << false;
    }
    void failedReadStoresNoLine() {
        QFETCH(QStringList, setup);
        QFETCH(QStringList, failing);
        QFETCH(bool, storedLine);
        const QString saleDc = TestServer::Scalar(QStringLiteral("SELECT sale_dc FROM tallyn_hanbit.customer WHERE code = '000001'"));
        const auto undo = qScopeGuard([&saleDc] {
            if (db::gConn[0]) db::gConn[0]->SetFaultHook(nullptr);
            TestServer::Exec(QStringLiteral("UPDATE tallyn_hanbit.customer SET sale_dc = %1 WHERE code = '000001'").arg(saleDc));
            TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.pclsdc WHERE ccode = '000001'"));
            TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.options"));
        });
        for (const QString& sql : setup) QVERIFY(TestServer::Exec(sql));
        FrmMain* m = testing::SignInToOrderWindow(QStringLiteral("KANA"), QStringLiteral("1234"));
        QVERIFY(m);
        QVERIFY(QTest::qWaitForWindowActive(m));
        m->btnNew_Click();
        grid::SpreadGrid* d = m->spDetail();
        if (storedLine) {
            testing::TypeProduct(m, QStringLiteral("무농"));
            QVERIFY(m->ShownOrdNo() > maxOrdNo_);
            Env().messages->boxes.clear();
        }
        const long ordNo = m->ShownOrdNo();
        const QStringList stored = StoredLines(ordNo);
        int failed = 0;
        db::gConn[0]->SetFaultHook([&failing, &failed](const QString& sql) -> unsigned {
            if (!sql.startsWith(QLatin1String("SELECT"))) return 0;
            for (const QString& f : failing)
                if (sql.contains(f)) return ++failed, 1146;
            return 0;
        });
        if (storedLine)
            testing::TypeProduct(m, QStringLiteral("우유"), 1);
        else
            testing::TypeProduct(m, QStringLiteral("무농"));
        db::gConn[0]->SetFaultHook(nullptr);
        QVERIFY(failed > 0);
        const QString told = Env().messages->boxes.value(0).text;
        QCOMPARE(Env().messages->boxes.size(), 1);
        // A stored line's product name typed (or picked) is given up for the stored one, and the
        // box names it.
        const QString head = told.section(QStringLiteral("\r\n\r\n"), 0, 0);
        QVERIFY2(storedLine ? head == db::Action::NotStoredText() + QStringLiteral("\r\n") +
                                         db::Action::GivenUpText({QStringLiteral("우유")}) ||
                                  head == db::Action::NotStoredText() + QStringLiteral("\r\n") +
                                              db::Action::GivenUpText({QStringLiteral("유기농 우유")})
                            : head == db::Action::NotStoredText(),
                 qPrintable(told));
        QVERIFY2(told.contains(QStringLiteral("\r\n\r\nError 1146 ")), qPrintable(told));
        QVERIFY2(std::any_of(failing.begin(), failing.end(), [&told](const QString& f) { return told.contains(f); }),
                 qPrintable(told));
        QCOMPARE(m->ShownOrdNo(), ordNo);
        QCOMPARE(StoredLines(ordNo), stored);
        QCOMPARE(d->MaxRows(), stored.size() + 1);
        QCOMPARE(Cell(d, dc::PCode, 1), storedLine ? QStringLiteral("A00003") : QString());
        QCOMPARE(TestServer::Scalar(QStringLiteral("SELECT COUNT(*) FROM tallyn_hanbit.ordbook_m WHERE ordno > %1").arg(maxOrdNo_)),
                 QString::number(storedLine ? 1 : 0));
    }

    // The customer's tax mode could not be read as the window started (one box, the read's): the
    // lines' VAT depends on it, so no line is written until it is known. A line edit reads it
    // again; while that fails the edit stores nothing (one box naming the read), once it answers
    // the line is stored with the customer's VAT.
    void taxModeUnreadAtStart() {
        const QString taxRead = QStringLiteral("SELECT taxmode FROM customer");
        bool failing = true;
        const auto undo = qScopeGuard([] {
            if (db::gConn[0]) db::gConn[0]->SetFaultHook(nullptr);
            shell::SetMainWindowFactory([] { return new FrmMain; });
        });
        shell::SetMainWindowFactory([&] {
            db::gConn[0]->SetFaultHook([&](const QString& sql) -> unsigned { return failing && sql.contains(taxRead) ? 1146 : 0; });
            return new FrmMain;
        });
        Env().messages->boxes.clear();
        FrmMain* m = testing::SignInToOrderWindow(QStringLiteral("KANA"), QStringLiteral("1234"));
        QVERIFY(m);
        QVERIFY(QTest::qWaitForWindowActive(m));
        QCOMPARE(Env().messages->boxes.size(), 1);
        QVERIFY2(Env().messages->boxes[0].text.startsWith(db::cMySQL::ReadFailedText()),
                 qPrintable(Env().messages->boxes[0].text));
        m->btnNew_Click();
        Env().messages->boxes.clear();
        grid::SpreadGrid* d = m->spDetail();
        testing::TypeProduct(m, QStringLiteral("수첩"));
        QCOMPARE(Env().messages->boxes.size(), 1);
        const QString told = Env().messages->boxes[0].text;
        QVERIFY2(told.startsWith(QStringLiteral("변경한 내용은 저장되지 않았습니다.")) && told.contains(taxRead), qPrintable(told));
        QCOMPARE(m->ShownOrdNo(), 0L);
        QCOMPARE(d->MaxRows(), 1);
        QCOMPARE(TestServer::Scalar(QStringLiteral("SELECT COUNT(*) FROM tallyn_hanbit.ordbook_m WHERE ordno > %1").arg(maxOrdNo_)),
                 QStringLiteral("0"));

        failing = false;
        Env().messages->boxes.clear();
        testing::TypeProduct(m, QStringLiteral("수첩"));
        QCOMPARE(Env().messages->boxes.size(), 0);
        QVERIFY(m->ShownOrdNo() > maxOrdNo_);
        QCOMPARE(StoredLines(m->ShownOrdNo()).size(), 1);
        QCOMPARE(Cell(d, dc::PCode, 1), QStringLiteral("D00005"));
        const double price = platform::Val(Cell(d, dc::Price, 1));
        QVERIFY(price > 0);
        QCOMPARE(platform::Val(Cell(d, dc::Vat, 1)), price * 0.1);
    }

    // The balances could not be read for a new order (the read's box): the credit shown was
    // worked out before, and meanwhile the customer's balance has used up its limit. A new
    // line reads the credit again instead of passing on the old figure: while the read fails the
    // line is not stored (one box naming the read); once it answers the limit refuses the line.
    void creditUnreadAtLineEntry_data() {
        QTest::addColumn<bool>("stillFailing");
        QTest::newRow("credit read fails again") << true;
        QTest::newRow("credit read answers") << false;
    }
    void creditUnreadAtLineEntry() {
        QFETCH(bool, stillFailing);
        const QString balanceRead = QStringLiteral("SELECT curn_baln_buy");
        const QString baln = TestServer::Scalar(QStringLiteral("SELECT curn_baln_sale FROM tallyn_hanbit.customer WHERE code = '000001'"));
        const auto undo = qScopeGuard([&baln] {
            if (db::gConn[0]) db::gConn[0]->SetFaultHook(nullptr);
            TestServer::Exec(QStringLiteral("UPDATE tallyn_hanbit.customer SET curn_baln_sale = %1 WHERE code = '000001'").arg(baln));
        });
        FrmMain* m = testing::SignInToOrderWindow(QStringLiteral("KANA"), QStringLiteral("1234"));
        QVERIFY(m);
        QVERIFY(QTest::qWaitForWindowActive(m));
        bool failing = true;
        db::gConn[0]->SetFaultHook([&](const QString& sql) -> unsigned { return failing && sql.contains(balanceRead) ? 1146 : 0; });
        Env().messages->boxes.clear();
        m->btnNew_Click();
        QCOMPARE(Env().messages->boxes.size(), 1);
        QVERIFY(platform::Val(m->pnlTot(1)->Caption()) > 0);
        QVERIFY(TestServer::Exec(
            QStringLiteral("UPDATE tallyn_hanbit.customer SET curn_baln_sale = limitbaln WHERE code = '000001'")));
        failing = stillFailing;
        Env().messages->boxes.clear();
        testing::TypeProduct(m, QStringLiteral("무농"));
        db::gConn[0]->SetFaultHook(nullptr);
        QCOMPARE(Env().messages->boxes.size(), 1);
        const QString told = Env().messages->boxes[0].text;
        if (stillFailing)
            QVERIFY2(told.startsWith(QStringLiteral("변경한 내용은 저장되지 않았습니다.")) && told.contains(balanceRead),
                     qPrintable(told));
        else
            QVERIFY2(told.contains(QStringLiteral("더 이상 자료를 입력할 수 없습니다.")), qPrintable(told));
        QCOMPARE(m->ShownOrdNo(), 0L);
        QCOMPARE(m->spDetail()->MaxRows(), 1);
        QCOMPARE(TestServer::Scalar(QStringLiteral("SELECT COUNT(*) FROM tallyn_hanbit.ordbook_m WHERE ordno > %1").arg(maxOrdNo_)),
                 QStringLiteral("0"));
    }

    // Another session adds a line to the shown order meanwhile: this window's next line is stored
    // under the number after it, and the window reads the order's lines again (the other line
    // with them, in the totals too), the cursor staying on the line just stored.
    void lineAddedElsewhereMeanwhile() {
        FrmMain* m = testing::SignInToOrderWindow(QStringLiteral("KANA"), QStringLiteral("1234"));
        QVERIFY(m);
        QVERIFY(QTest::qWaitForWindowActive(m));
        m->btnNew_Click();
        testing::TypeProduct(m, QStringLiteral("무농"));
        const long ordNo = m->ShownOrdNo();
        QVERIFY(ordNo > maxOrdNo_);
        QVERIFY(TestServer::Exec(QStringLiteral("INSERT INTO tallyn_hanbit.ordbook_d (ordno, seq, parentseq, pcode, pname, "
                                                "pnorm, ordqnt, price) VALUES (%1, 2, 2, 'A00001', '가나다 볼펜', "
                                                "'0.5mm 흑색', 5, 1250)")
                                     .arg(ordNo)));
        grid::SpreadGrid* d = m->spDetail();
        testing::TypeProduct(m, QStringLiteral("무농"));
        QCOMPARE(StoredLines(ordNo), (QStringList{QStringLiteral("1:A00003|1|32000"), QStringLiteral("2:A00001|5|1250"),
                                                  QStringLiteral("3:A00003|1|32000")}));
        QTRY_COMPARE(d->MaxRows(), 4);
        QStringList shown;
        for (int r = 1; r < d->MaxRows(); ++r) shown << Cell(d, dc::Seq, r) + QLatin1Char(':') + Cell(d, dc::PCode, r);
        shown.sort();
        QCOMPARE(shown, (QStringList{QStringLiteral("1:A00003"), QStringLiteral("2:A00001"), QStringLiteral("3:A00003")}));
        QCOMPARE(platform::Val(Cell(m->spTotal(), dc::Qty, 1)), 7.0);
        QCOMPARE(platform::Val(Cell(m->spTotal(), dc::Amount, 1)), 2 * 32000.0 + 5 * 1250);
        QCOMPARE(Env().messages->boxes.size(), 0);
        d->FlushEvents();
        QCOMPARE(d->ActiveCol(), dc::Qty);
        QCOMPARE(Cell(d, dc::Seq, d->ActiveRow()), QStringLiteral("3"));
    }

    // An order shown with no lines left (its lines were deleted) takes the next line itself: no
    // second header is written.
    void emptiedOrderKeepsItsNumber() {
        QVERIFY(TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_d WHERE ordno = 9302")));
        QVERIFY(TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_m WHERE ordno = 9302")));
        QVERIFY(TestServer::Exec(QStringLiteral(
            "INSERT INTO tallyn_hanbit.ordbook_m (ordno, part, route, orddate, ocode, ccode) VALUES (9302, 1, 1, CURDATE(), 1, '000001')")));
        const auto drop = qScopeGuard([] {
            TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_d WHERE ordno = 9302"));
            TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_m WHERE ordno = 9302"));
        });
        FrmMain* m = testing::SignInToOrderWindow(QStringLiteral("KANA"), QStringLiteral("1234"));
        QVERIFY(m);
        QVERIFY(QTest::qWaitForWindowActive(m));
        m->ShowOrder(9302);
        QCOMPARE(m->ShownOrdNo(), 9302L);
        QCOMPARE(m->spDetail()->MaxRows(), 1);
        const QString headers = TestServer::Scalar(QStringLiteral("SELECT COUNT(*) FROM tallyn_hanbit.ordbook_m"));
        testing::TypeProduct(m, QStringLiteral("무농"));
        QCOMPARE(Env().messages->boxes.size(), 0);
        QCOMPARE(m->ShownOrdNo(), 9302L);
        QCOMPARE(StoredLines(9302), QStringList{QStringLiteral("1:A00003|1|32000")});
        QCOMPARE(TestServer::Scalar(QStringLiteral("SELECT COUNT(*) FROM tallyn_hanbit.ordbook_m")), headers);
    }

    // A staff user who has not chosen a customer cannot enter lines: an edit that reaches the
    // line entry (the grid keeps its cells locked until a customer is chosen) searches and writes
    // nothing, and the cell is put back.
    void staffWithoutCustomer() {
        FrmMain* m = testing::SignInToOrderWindow(QStringLiteral("STAFF1"), QStringLiteral("staff1234"), true);
        QVERIFY(m);
        QVERIFY(QTest::qWaitForWindowActive(m));
        QVERIFY(db::gbStaffLogin);
        // The list's last order chose its customer at the start; the user empties the find box.
        bool found = false;
        m->fbCust_AfterFind(found);
        QVERIFY(db::gsCustCode.isEmpty());
        m->btnNew_Click();
        grid::SpreadGrid* d = m->spDetail();
        const int row = d->MaxRows();
        const QString before = Cell(d, dc::Name, row);
        m->spDetail_EditMode(dc::Name, row, 1, false);
        d->SetText(dc::Name, row, QStringLiteral("무농"));
        m->spDetail_EditMode(dc::Name, row, 0, true);
        QCOMPARE(Env().messages->boxes.size(), 1);
        QCOMPARE(Env().messages->boxes.first().text, QStringLiteral("거래처를 먼저 선택하세요."));
        QCOMPARE(m->ShownOrdNo(), 0L);
        QCOMPARE(Cell(d, dc::Name, row), before);
        QCOMPARE(TestServer::Scalar(QStringLiteral("SELECT COUNT(*) FROM tallyn_hanbit.ordbook_m WHERE ordno > %1").arg(maxOrdNo_)),
                 QStringLiteral("0"));
    }

    // A staff user's price kept as the office's standard price (stamped in product_m only when the
    // price changed) and as the customer's special price (a second time updates the same row).
    void standardAndSpecialPrice() {
        const QString keepSale = TestServer::Scalar(QStringLiteral(
            "SELECT saleprice FROM tallyn_hanbit.product_d WHERE pcode = 'A00001' AND ocode = 1"));
        const QString keepBuy = TestServer::Scalar(QStringLiteral(
            "SELECT buyprice FROM tallyn_hanbit.product_d WHERE pcode = 'A00001' AND ocode = 1"));
        const auto restore = qScopeGuard([&] {
            TestServer::Exec(QStringLiteral("UPDATE tallyn_hanbit.product_d SET saleprice = %1, buyprice = %2 "
                                            "WHERE pcode = 'A00001' AND ocode = 1").arg(keepSale, keepBuy));
            TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.special_price WHERE pcode = 'A00001' AND ccode = '000001'"));
        });
        FrmMain* m = testing::SignInToOrderWindow(QStringLiteral("KANA"), QStringLiteral("1234"));
        QVERIFY(m);
        db::giOCode = 1;
        db::gsUCode = QStringLiteral("S01");
        QString code = QStringLiteral("A00001");
        const auto stamp = [] {
            return TestServer::Scalar(QStringLiteral(
                "SELECT CONCAT(IFNULL(lastmodify, '-'), '/', IFNULL(lastucode, '-')) FROM tallyn_hanbit.product_m WHERE code = 'A00001'"));
        };
        QVERIFY(TestServer::Exec(QStringLiteral("UPDATE tallyn_hanbit.product_m SET lastmodify = NULL, lastucode = NULL WHERE code = 'A00001'")));
        double price = 1500;
        int kind = 1;
        m->SaveStandardPrice(price, code, kind);
        QCOMPARE(TestServer::Scalar(QStringLiteral("SELECT CONCAT(CAST(saleprice AS DOUBLE), '/', CAST(buyprice AS DOUBLE)) "
                                                   "FROM tallyn_hanbit.product_d WHERE pcode = 'A00001' AND ocode = 1")),
                 QStringLiteral("1500/") + QString::number(keepBuy.toDouble()));
        const QString clientNow = Env().clock->now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        QCOMPARE(stamp(), clientNow + QStringLiteral("/S01"));
        // The same price again changes no row: no new stamp.
        QVERIFY(TestServer::Exec(QStringLiteral("UPDATE tallyn_hanbit.product_m SET lastucode = 'X' WHERE code = 'A00001'")));
        m->SaveStandardPrice(price, code, kind);
        QVERIFY(stamp().endsWith(QStringLiteral("/X")));
        kind = 0;
        price = 700;
        m->SaveStandardPrice(price, code, kind);
        QCOMPARE(TestServer::Scalar(QStringLiteral("SELECT CAST(buyprice AS DOUBLE) FROM tallyn_hanbit.product_d "
                                                   "WHERE pcode = 'A00001' AND ocode = 1")),
                 QStringLiteral("700"));

        QString customer = QStringLiteral("000001");
        QString start = QStringLiteral("2026-12-14");
        kind = 1;
        double amount = 1180;
        m->SaveSpecialPrice(start, amount, code, customer, kind);
        start = QStringLiteral("2026-12-20");
        amount = 0;  // a special price of 0 is a price
        m->SaveSpecialPrice(start, amount, code, customer, kind);
        const QString rows = TestServer::Scalar(QStringLiteral(
            "SELECT GROUP_CONCAT(CONCAT(sdate, '/', CAST(amount AS DOUBLE))) FROM tallyn_hanbit.special_price "
            "WHERE pcode = 'A00001' AND ccode = '000001' AND part = 1"));
        QCOMPARE(rows, QStringLiteral("2026-12-20/0"));
        QCOMPARE(Env().messages->boxes.size(), 0);
    }
};

ORDAVO_TEST_MAIN(TestLineEntry)
#include "tst_lineentry.moc"
