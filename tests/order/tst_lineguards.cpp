// What happens around a line's edit in the running order window, offscreen against the test
// server: the unit price a staff user typed kept as the customer's special price or the office's
// standard price, the edits refused before anything is written (also when the closing period
// begins while the product window is open), an order or line another user deleted, a missing
// closing option created on the way, and changes the server could not take (the server process
// gone, a table missing, a row held past the lock wait, a deadlock, an interrupted statement):
// one box each, and the window shows what is stored.
// The product search and the lens dialog are answered by fakes.
#include <QApplication>
#include <QDialog>
#include <QRegularExpression>
#include <QScopeGuard>
#include <functional>

#include <mysql.h>

#include "LineEntryKit.h"
#include "controls/FindBoxFinders.h"
#include "db/SessionState.h"
#include "db/cMySQL.h"
#include "db/modMySQL_Func.h"
#include "grid/SpreadGrid.h"
#include "grid/modSpread60.h"
#include "order/FrmMain.h"
#include "order/OrderGrids.h"
#include "order/OrderWindows.h"
#include "order/SubscriberLists.h"
#include "platform/Config.h"
#include "platform/Messages.h"
#include "platform/NumberFormat.h"
#include "shell/AppWindows.h"
#include "shell/SSPanel.h"
#include "shell/modFrmCtrl.h"
#include "shell/modMain.h"
#include "support/TestSupport.h"
#include "OrderRunKit.h"

using namespace order;
using testing::Env;
using testing::TestServer;

namespace {

const long kOrd = 9331;
const QString kQuestion = QStringLiteral(
    "입력하신 단가를 특별단가로 관리하겠습니까?\r\n\r\n특별단가로 관리할 경우, 앞으로 해당 거래처와 상품에 대해\r\n"
    "입력된 단가가 자동으로 입력됩니다.");

QString Cell(grid::SpreadGrid* sp, int col, int row) { return grid::GetCellText(sp, col, row); }

// The product search counts its calls and answers with the scripted records (none: nothing
// picked); during runs while its window is open.
struct Finders : controls::FindBoxFinders {
    int productSearches = 0;
    QList<QStringList> products;
    std::function<void()> during;
    QString FindConstSite(const QString&, QString& code, QWidget*, int, bool, const QString&, QWidget*, bool) override {
        code.clear();
        return QString();
    }
    QString FindProduct(const QString&, QString& code, QWidget*, int, bool, bool, const QString&, QWidget*) override {
        ++productSearches;
        if (during) {
            // The product window the user picks in: a modal window in front while time passes.
            QDialog window;
            window.setWindowModality(Qt::ApplicationModal);
            window.show();
            during();
            window.hide();
        }
        QStringList recs;
        for (const QStringList& r : products) recs << order::MakeProdPickRec(r);
        const QString all = recs.join(QString(QChar(u'\0')) + order::ProdPickSeparator());
        code = all.section(QChar(u'\0'), 0, 0);
        return all.section(QChar(u'\0'), 1);
    }
};
const QStringList kNote{QStringLiteral("A00002"), QStringLiteral("O'Neil 노트"), QStringLiteral("A4 '줄'"), QString(),
                        QStringLiteral("800"),    QStringLiteral("권"),          QStringLiteral("3")};
const QStringList kFreeItem{QStringLiteral("000000"), QStringLiteral("기타 품목"), QString(), QString(),
                            QStringLiteral("500"),    QString(),                   QStringLiteral("2")};
const QStringList kPen{QStringLiteral("A00001"), QStringLiteral("가나다 볼펜"), QStringLiteral("0.5mm 흑색"), QString(),
                       QStringLiteral("1250"),   QString(),                     QStringLiteral("4")};
Finders* gFinders = nullptr;

// The lens dialog hands back new lens data without showing anything.
struct LensDialog : QDialog, LensOrderDialog {
    QWidget* Widget() override { return this; }
    void DispData(const QString&, bool) override {}
    QString LensData() const override { return QStringLiteral("L;-2.00"); }
    int exec() override { return 0; }
};

QString Lines() {
    return TestServer::Scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('|', pcode, CAST(ordqnt AS DOUBLE), "
                                             "CAST(price AS DOUBLE), bigo) ORDER BY seq SEPARATOR ',') "
                                             "FROM tallyn_hanbit.ordbook_d WHERE ordno = %1")
                                  .arg(kOrd));
}
const QString kStoredLines = QStringLiteral("A00001|10|1250|,A00003|2|32000|R;-1.25");

// Every cell of the line grid and the totals and credit panels, as the window shows them.
QStringList Shown(FrmMain* m) {
    grid::SpreadGrid* d = m->spDetail();
    QStringList l;
    for (int r = 1; r <= d->MaxRows(); ++r) {
        QStringList cells;
        for (int c = 1; c <= d->MaxCols(); ++c) cells << grid::GetCellText(d, c, r);
        l << cells.join(QLatin1Char('|'));
    }
    l << m->pnlTot(0)->Caption() << m->pnlTot(1)->Caption();
    return l;
}

// The order lines and headers of the whole database: nothing new anywhere.
QString AllOrders() {
    return TestServer::Scalar(QStringLiteral("SELECT CONCAT((SELECT COUNT(*) FROM tallyn_hanbit.ordbook_m), '/', "
                                             "(SELECT COUNT(*) FROM tallyn_hanbit.ordbook_d))"));
}

QStringList Texts() {
    QStringList l;
    for (const testing::Box& b : Env().messages->boxes) l << b.text;
    return l;
}

QString SpecialPrices() {
    return TestServer::Scalar(QStringLiteral(
        "SELECT IFNULL(GROUP_CONCAT(CONCAT_WS('|', pcode, part, CAST(amount AS DOUBLE), sdate = CURDATE())), '') "
        "FROM tallyn_hanbit.special_price WHERE ccode = '000001' AND pcode IN ('A00001', '000000')"));
}

// The standard sale prices of A00001 in both offices.
QString SalePrices() {
    return TestServer::Scalar(QStringLiteral(
        "SELECT GROUP_CONCAT(CONCAT(ocode, ':', CAST(saleprice AS DOUBLE)) ORDER BY ocode) "
        "FROM tallyn_hanbit.product_d WHERE pcode = 'A00001'"));
}

void SetOption(const QString& name, const QString& value) {
    TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.options WHERE optname = '%1'").arg(name));
    TestServer::Exec(
        QStringLiteral("REPLACE INTO tallyn_hanbit.options (optname, optvalue) VALUES ('%1', '%2')").arg(name, value));
}

// The rows of refusedEdits, with the guard's one read answering or failing.
void AddRefusedEdits(bool oneReadFails) {
    const auto newRow = [oneReadFails](const char* name) -> QTestData& {
        return QTest::addRow("%s%s", name, oneReadFails ? ", one read fails" : "");
    };
    newRow("nothing refused")
        << QStringList() << QStringList() << QString() << oneReadFails;
    newRow("written elsewhere")
        << QStringList{QStringLiteral("UPDATE tallyn_hanbit.ordbook_m SET route = 0 WHERE ordno = %1")} << QStringList()
        << "온라인주문서에서 등록한 건이 아니면 수정을 할 수 없습니다." << oneReadFails;
    newRow("received")
        << QStringList{QStringLiteral("UPDATE tallyn_hanbit.ordbook_m SET ordstate = 2 WHERE ordno = %1")} << QStringList()
        << "접수마감한 자료는 추가나 수정을 할 수 없습니다." << oneReadFails;
    newRow("received since it was shown")
        << QStringList() << QStringList{QStringLiteral("UPDATE tallyn_hanbit.ordbook_m SET ordstate = 2 WHERE ordno = %1")}
        << "접수마감한 자료는 추가나 수정을 할 수 없습니다." << oneReadFails;
    newRow("ordering closed")
        << QStringList()
        << QStringList{QStringLiteral("REPLACE INTO tallyn_hanbit.options (optname, optvalue) VALUES ('온주마감시간', '00:00~23:59')")}
        << "주문이 마감되어 자료 추가나 수정을 할 수 없습니다." << oneReadFails;
    newRow("earlier date locked")
        << QStringList{QStringLiteral("UPDATE tallyn_hanbit.ordbook_m SET orddate = CURDATE() - INTERVAL 1 DAY WHERE ordno = %1"),
                       QStringLiteral("REPLACE INTO tallyn_hanbit.options (optname, optvalue) VALUES ('ON이전날짜주문수정불가', '1')")}
        << QStringList() << "이전 일자 주문은 수정할 수 없습니다." << oneReadFails;
    newRow("customer without login id")
        << QStringList() << QStringList{QStringLiteral("UPDATE tallyn_hanbit.customer SET loginid = '' WHERE code = '000001'")}
        << "해당 업체는 주문ID가 없습니다." << oneReadFails;
}

}  // namespace

class TestLineGuards : public QObject {
    Q_OBJECT

    QString keepSale_;  // SalePrices() before the test
    // The signed-in window of the case before, kept for the next case that signs in as the same
    // user (nullptr: none); a sign-in is most of what a case costs. A case that failed, that
    // restarted the server or that set up a sign-in of its own leaves none.
    QPointer<FrmMain> kept_;
    bool keptStaff_ = false;
    bool keep_ = false;  // this case's window may be kept

    void CloseKept() {
        kept_ = nullptr;
        testing::CloseAllWindows();
    }
    // No window and a clean environment, as at the program's start; sessions wait a second for
    // a row another session holds.
    void FreshStart() {
        CloseKept();
        testing::PrepareOrderWindowRun();
        platform::SetConfigValue(QStringLiteral("database"), QStringLiteral("lock_wait_seconds"), QStringLiteral("1"));
    }

    // The order kOrd of customer 000001 with two lines (the statements in setup run on it first),
    // the sign-in of the customer or of a staff user with that customer chosen, and the order
    // shown. A window kept from the case before for the same user is used again: its list and
    // session values are read again, as 조회 does, before the order is shown.
    FrmMain* ShowTestOrder(bool staff, const QStringList& setup = {}) {
        TestServer::Exec(QStringLiteral(
            "INSERT INTO tallyn_hanbit.ordbook_m (ordno, part, route, ordstate, orddate, ocode, ccode) "
            "VALUES (%1, 1, 1, 0, CURDATE(), 1, '000001')").arg(kOrd));
        TestServer::Exec(QStringLiteral(
            "INSERT INTO tallyn_hanbit.ordbook_d (ordno, seq, parentseq, pcode, pname, pnorm, ordqnt, price, bigo) VALUES "
            "(%1, 1, 1, 'A00001', '가나다 볼펜', '0.5mm 흑색', 10, 1250, ''), "
            "(%1, 2, 2, 'A00003', '무농약 쌀', '10kg', 2, 32000, 'R;-1.25')").arg(kOrd));
        for (const QString& s : setup)
            if (!TestServer::Exec(s.contains(QLatin1String("%1")) ? s.arg(kOrd) : s)) return nullptr;
        FrmMain* m = nullptr;
        if (kept_ && keptStaff_ == staff) {
            m = kept_;
            m->btnQuery_Click();
        } else {
            if (kept_) FreshStart();
            m = staff ? testing::SignInToOrderWindow(QStringLiteral("STAFF1"), QStringLiteral("staff1234"), true)
                      : testing::SignInToOrderWindow(QStringLiteral("KANA"), QStringLiteral("1234"));
        }
        keep_ = true;
        keptStaff_ = staff;
        if (!m || db::gbStaffLogin != staff) return nullptr;
        if (staff && db::gsCustCode != QLatin1String("000001")) m->LoadOrderCustomer(QStringLiteral("000001"));
        m->ShowOrder(kOrd);
        Env().messages->boxes.clear();
        Env().messages->floats.clear();
        return m->ShownOrdNo() == kOrd && m->spDetail()->MaxRows() == 3 && db::gsCustCode == QLatin1String("000001")
                   ? m
                   : nullptr;
    }

  private slots:
    void initTestCase() {
        shell::SetMainWindowFactory([] { return new FrmMain; });
        auto f = std::make_unique<Finders>();
        gFinders = f.get();
        controls::SetFindBoxFinders(std::move(f));
        SetLensOrderDialogFactory([] { return new LensDialog; });
    }
    void cleanupTestCase() {
        CloseKept();
        controls::SetFindBoxFinders(nullptr);
        SetLensOrderDialogFactory(nullptr);
    }
    void init() {
        REQUIRE_SERVER();
        keep_ = false;
        if (kept_) {
            // The kept window's session stays: only the boxes and the options start afresh.
            Env().messages->boxes.clear();
            Env().messages->floats.clear();
            Env().messages->answers.clear();
            TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.options"));
        } else {
            FreshStart();
        }
        *gFinders = Finders();
        keepSale_ = SalePrices();
        TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_d WHERE ordno = %1").arg(kOrd));
        TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_m WHERE ordno = %1").arg(kOrd));
    }
    void cleanup() {
        for (auto& c : db::gConn)
            if (c) c->SetFaultHook(nullptr);
        // The window is kept only alone on screen, with no read of its list still to come.
        FrmMain* m = testing::OpenMainWindow();
        bool alone = m && m->isVisible();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != m && w->isVisible()) alone = false;
        if (keep_ && alone && !QTest::currentTestFailed()) {
            m->FlushListFollow();
            kept_ = m;
        } else {
            CloseKept();
        }
        if (!TestServer::Promised()) return;
        TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_d WHERE ordno = %1").arg(kOrd));
        TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_m WHERE ordno = %1").arg(kOrd));
        TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.special_price WHERE ccode = '000001' "
                                        "AND pcode IN ('A00001', '000000')"));
        for (const QString& kept : keepSale_.split(QLatin1Char(',')))
            TestServer::Exec(QStringLiteral("UPDATE tallyn_hanbit.product_d SET saleprice = %1 "
                                            "WHERE pcode = 'A00001' AND ocode = %2")
                                 .arg(kept.section(QLatin1Char(':'), 1), kept.section(QLatin1Char(':'), 0, 0)));
        TestServer::Exec(QStringLiteral("UPDATE tallyn_hanbit.customer SET loginid = 'KANA' WHERE code = '000001'"));
        TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.options"));
        TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.product_m WHERE code = '000000'"));
        TestServer::Exec(QStringLiteral("DROP TRIGGER IF EXISTS tallyn_hanbit.lines_fault"));
        if (TestServer::Scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = "
                                              "'tallyn_hanbit' AND table_name = 'product_m_away'")) == QLatin1String("1"))
            TestServer::Exec(QStringLiteral("RENAME TABLE tallyn_hanbit.product_m_away TO tallyn_hanbit.product_m"));
    }

    // A unit price changed on a stored line: a staff user is asked whether it becomes the
    // customer's special price (from the order's date); Yes stores it, No does not. With the
    // office's option the product's standard sale price takes it too, asked or not. The
    // free-text item and a customer's own edit ask nothing and keep no price.
    void unitPriceFollowUps_data() {
        QTest::addColumn<bool>("staff");
        QTest::addColumn<bool>("freeText");
        QTest::addColumn<QString>("standardOption");  // 기초단가변경_수발주1
        QTest::addColumn<QString>("specialOption");   // 특별단가사용, "" for its default
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QString>("special");  // the special prices stored afterwards
        QTest::addColumn<bool>("standard");    // the office's standard sale price became 1400
        const QString none;
        QTest::newRow("staff, yes") << true << false << "0" << none << int(platform::vbYes) << true
                                    << "A00001|1|1400|1" << false;
        QTest::newRow("staff, no") << true << false << "0" << none << int(platform::vbNo) << true << none << false;
        QTest::newRow("staff, standard price, no") << true << false << "1" << none << int(platform::vbNo) << true
                                                   << none << true;
        QTest::newRow("staff, standard price, special prices unused")
            << true << false << "1" << "0" << int(platform::vbYes) << false << none << true;
        QTest::newRow("staff, free-text item") << true << true << "1" << none << int(platform::vbYes) << false
                                               << none << false;
        QTest::newRow("customer") << false << false << "1" << none << int(platform::vbYes) << false << none << false;
    }
    void unitPriceFollowUps() {
        QFETCH(bool, staff);
        QFETCH(bool, freeText);
        QFETCH(QString, standardOption);
        QFETCH(QString, specialOption);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(QString, special);
        QFETCH(bool, standard);
        QStringList setup;
        // The office keeps the free-text item as a product of its own.
        if (freeText)
            setup << QStringLiteral("INSERT INTO tallyn_hanbit.product_m (code, name) VALUES ('000000', '기타 품목')")
                  << QStringLiteral("UPDATE tallyn_hanbit.ordbook_d SET pcode = '000000' WHERE ordno = %1 AND seq = 1");
        FrmMain* m = ShowTestOrder(staff, setup);
        QVERIFY(m);
        QVERIFY(keepSale_.contains(QString::number(db::giOCode) + QLatin1Char(':')));
        SetOption(QStringLiteral("기초단가변경_수발주1"), standardOption);
        if (!specialOption.isEmpty()) SetOption(QStringLiteral("특별단가사용"), specialOption);
        QVERIFY(!keepSale_.contains(QLatin1String(":1400")));
        Env().messages->answers.push_back(answer);

        testing::ReportCellEdit(m, dc::Price, 1, QStringLiteral("1400"));
        // The line itself is stored in every case.
        QCOMPARE(Lines().section(QLatin1Char(','), 0, 0),
                 (freeText ? QStringLiteral("000000") : QStringLiteral("A00001")) + QStringLiteral("|10|1400|"));
        QCOMPARE(Texts(), asked ? QStringList{kQuestion} : QStringList());
        if (asked) QCOMPARE(Env().messages->boxes.first().title, QStringLiteral("특별단가"));
        QCOMPARE(SpecialPrices(), special);
        // The standard price is the signed-in user's office's.
        QString sale = keepSale_;
        if (standard)
            sale.replace(QRegularExpression(QStringLiteral("\\b%1:[0-9.]+").arg(db::giOCode)),
                         QStringLiteral("%1:1400").arg(db::giOCode));
        QCOMPARE(SalePrices(), sale);
    }

    // The staff user's unit price is stored on the line, and keeping it beyond the line fails.
    // The office's standard price not stored (the connection lost as it is written, or the server
    // refusing it): one box says the price is not kept beyond the line, and nothing else follows
    // in that action: no question about the special price (its option would have been read on a
    // new session), and no special price stored behind that box. The standard price stored and
    // the special price's read or write refused: after the question, one box says the standard
    // price is kept and the special price is not.
    void unitPriceFollowUpFails_data() {
        QTest::addColumn<QString>("statement");  // the statement the server fails
        QTest::addColumn<unsigned>("answer");
        QTest::addColumn<bool>("standardStored");
        QTest::newRow("standard price, connection lost") << "UPDATE product_d" << 2013u << false;
        QTest::newRow("standard price, refused") << "UPDATE product_d" << 1317u << false;
        QTest::newRow("special price refused") << "INSERT INTO special_price" << 1317u << true;
        QTest::newRow("special price's read refused") << "SELECT COUNT(*) FROM special_price" << 1146u << true;
    }
    void unitPriceFollowUpFails() {
        QFETCH(QString, statement);
        QFETCH(unsigned, answer);
        QFETCH(bool, standardStored);
        FrmMain* m = ShowTestOrder(true);
        QVERIFY(m);
        keep_ = false;
        SetOption(QStringLiteral("기초단가변경_수발주1"), QStringLiteral("1"));
        db::gConn[0]->SetFaultHook([statement, answer](const QString& sql) -> unsigned int {
            return sql.startsWith(statement) ? answer : 0u;
        });
        Env().messages->answers.push_back(platform::vbYes);  // were the special price asked
        testing::ReportCellEdit(m, dc::Price, 1, QStringLiteral("1400"));
        db::gConn[0]->SetFaultHook(nullptr);
        QCOMPARE(Lines().section(QLatin1Char(','), 0, 0), QStringLiteral("A00001|10|1400|"));
        const QStringList boxes = Texts();
        QVERIFY2(boxes.size() == (standardStored ? 2 : 1), qPrintable(boxes.join(QStringLiteral(" // "))));
        if (standardStored) QCOMPARE(boxes.first(), kQuestion);
        QVERIFY2(boxes.last().startsWith(standardStored
                                              ? QStringLiteral("입력하신 단가와 기초단가는 저장되었습니다.\r\n"
                                                               "다만 특별단가로 관리하도록 저장하지는 못했습니다.")
                                              : QStringLiteral("입력하신 단가는 주문내역에 저장되었습니다.\r\n"
                                                               "다만 기초단가나 특별단가로 관리하도록 저장하지는 못했습니다.")),
                 qPrintable(boxes.last()));
        QCOMPARE(SpecialPrices(), QString());
        QString sale = keepSale_;
        if (standardStored)
            sale.replace(QRegularExpression(QStringLiteral("\\b%1:[0-9.]+").arg(db::giOCode)),
                         QStringLiteral("%1:1400").arg(db::giOCode));
        QCOMPARE(SalePrices(), sale);
    }

    // An edit the order or the customer does not allow shows why, writes nothing, searches no
    // product and puts the cell back: on a stored line's quantity and on the input row's product.
    // The checks' values come in one read at the start of the edit; when that read fails, each
    // is read on its own and the refusal is the same, with no box of the failed read.
    void refusedEdits_data() {
        QTest::addColumn<QStringList>("before");  // statements on the order before it is shown
        QTest::addColumn<QStringList>("after");   // statements once it is shown
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<bool>("oneReadFails");
        AddRefusedEdits(false);
        AddRefusedEdits(true);
    }
    void refusedEdits() {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(QString, refusal);
        QFETCH(bool, oneReadFails);
        if ((before + after).join(QLatin1Char(' ')).contains(QLatin1String("온주마감시간"))) testing::AwayFromDaysEnd();
        FrmMain* m = ShowTestOrder(false, before);
        QVERIFY(m);
        for (const QString& s : after) QVERIFY(TestServer::Exec(s.contains(QLatin1String("%1")) ? s.arg(kOrd) : s));
        grid::SpreadGrid* d = m->spDetail();
        QCOMPARE(Lines(), kStoredLines);
        const long headers = TestServer::Scalar(QStringLiteral("SELECT COUNT(*) FROM tallyn_hanbit.ordbook_m")).toLong();
        int oneReads = 0;
        for (auto& c : db::gConn)
            if (c)
                c->SetFaultHook([&oneReads, oneReadFails](const QString& sql) -> unsigned int {
                    if (!sql.startsWith(QLatin1String("SELECT (SELECT ordstate")) &&
                        !sql.startsWith(QLatin1String("SELECT NULL, DATE_FORMAT")))
                        return 0;
                    ++oneReads;
                    return oneReadFails ? 1146 : 0;
                });
        const auto noHook = qScopeGuard([] {
            for (auto& c : db::gConn)
                if (c) c->SetFaultHook(nullptr);
        });

        if (refusal.isEmpty()) {
            // Allowed: the quantity is stored, and no box tells of the failed read.
            testing::ReportCellEdit(m, dc::Qty, 1, QStringLiteral("7"));
            QCOMPARE(Texts(), QStringList());
            QCOMPARE(oneReads, 1);
            QCOMPARE(TestServer::Scalar(QStringLiteral("SELECT CAST(ordqnt AS DOUBLE) FROM tallyn_hanbit.ordbook_d WHERE ordno = %1 "
                                                       "AND seq = 1").arg(kOrd)),
                     QStringLiteral("7"));
            return;
        }
        testing::ReportCellEdit(m, dc::Qty, 1, QStringLiteral("7"));
        // An order written elsewhere is refused before anything is read.
        QCOMPARE(oneReads, before.join(QString()).contains(QLatin1String("route = 0")) ? 0 : 1);
        QVERIFY(!Texts().isEmpty());
        QCOMPARE(Texts().last(), refusal);
        QCOMPARE(platform::Val(Cell(d, dc::Qty, 1)), 10.0);
        QCOMPARE(Lines(), kStoredLines);

        Env().messages->boxes.clear();
        testing::ReportCellEdit(m, dc::Name, 3, QStringLiteral("무농"));
        QVERIFY(!Texts().isEmpty());
        QCOMPARE(Texts().last(), refusal);
        QCOMPARE(gFinders->productSearches, 0);
        QCOMPARE(Cell(d, dc::Name, 3), QString());
        QCOMPARE(d->MaxRows(), 3);
        QCOMPARE(Lines(), kStoredLines);
        QCOMPARE(TestServer::Scalar(QStringLiteral("SELECT COUNT(*) FROM tallyn_hanbit.ordbook_m")).toLong(), headers);
    }

    // A read inside a line's write that fails unexpectedly (here the lens data written from the
    // lens button, whose write checks the closing time and the customer's login itself) is told
    // once, by the failed statement's box; nothing is stored and the line keeps what it showed.
    void unexpectedErrorInLineWrite_data() {
        QTest::addColumn<QString>("failingRead");
        QTest::newRow("closing time") << "DATE_FORMAT(NOW()";
        QTest::newRow("customer login") << "FROM customer";
    }
    void unexpectedErrorInLineWrite() {
        QFETCH(QString, failingRead);
        // The lens subscribers are read at sign-in: a sign-in of the case's own.
        if (kept_) FreshStart();
        platform::SetConfigValue(QStringLiteral("subscribers"), QString::fromLatin1(lists::kLensOrder),
                                 QStringLiteral("hanbit"));
        FrmMain* m = ShowTestOrder(false);
        keep_ = false;
        QVERIFY(m);
        grid::SpreadGrid* d = m->spDetail();
        int failed = 0;
        for (auto& c : db::gConn)
            if (c)
                c->SetFaultHook([failingRead, &failed](const QString& sql) -> unsigned int {
                    if (!sql.startsWith(QLatin1String("SELECT")) || !sql.contains(failingRead)) return 0;
                    ++failed;
                    return 1146;
                });
        m->spDetail_ButtonClicked(dc::Remark, 2, 0);
        for (auto& c : db::gConn)
            if (c) c->SetFaultHook(nullptr);
        QVERIFY(failed > 0);
        // One box: the change was not stored, then the server's error and the read; no second box
        // for what followed from it.
        QCOMPARE(Texts().size(), 1);
        QVERIFY2(Texts().first().startsWith(QStringLiteral("변경한 내용은 저장되지 않았습니다.\r\n\r\nError 1146 ")),
                 qPrintable(Texts().first()));
        QVERIFY(Texts().first().contains(failingRead));
        QCOMPARE(Env().messages->floats, QStringList());
        QCOMPARE(Cell(d, dc::LensData, 2), QStringLiteral("R;-1.25"));
        QCOMPARE(Lines(), kStoredLines);
        // The window goes on: the same change succeeds once the server answers.
        Env().messages->boxes.clear();
        m->spDetail_ButtonClicked(dc::Remark, 2, 0);
        QCOMPARE(Texts(), QStringList());
        QCOMPARE(Lines(), QStringLiteral("A00001|10|1250|,A00003|2|32000|L;-2.00"));
    }

    // A change the server could not take, whatever the way it failed: the server process gone (a
    // new connection fails too), a table missing, a row another session holds past the lock
    // wait, a deadlock or an interrupted statement answered at the write. One box tells it,
    // nothing is stored, and the window shows what is stored: every cell of the lines (amounts
    // included), the totals and the credit left; new lines that were not written go, every line
    // of a multi-pick on a new order with them. Once the server takes changes again, the window
    // goes on.
    void failedEditShowsWhatIsStored_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("edit");
        QTest::newRow("server down, quantity") << "server down" << "quantity";
        QTest::newRow("server down, remark") << "server down" << "remark";
        QTest::newRow("server down, new line") << "server down" << "new line";
        QTest::newRow("table missing, product of a line") << "table missing" << "product";
        QTest::newRow("table missing, multi-pick on a new order") << "table missing" << "multi-pick";
        QTest::newRow("line held, product of a line") << "line held" << "product";
        QTest::newRow("order held, new line") << "order held" << "new line";
        QTest::newRow("deadlock, multi-pick on a new order") << "deadlock" << "multi-pick";
        QTest::newRow("interrupted, quantity") << "interrupted" << "quantity";
    }
    void failedEditShowsWhatIsStored() {
        QFETCH(QString, fault);
        QFETCH(QString, edit);
        FrmMain* m = ShowTestOrder(false);
        QVERIFY(m);
        m->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m));
        const bool multi = edit == QLatin1String("multi-pick");
        if (multi) m->btnNew_Click();
        gFinders->products = multi ? QList<QStringList>{kFreeItem, kNote} : QList<QStringList>{kNote};
        const QStringList shown = Shown(m);
        const QString lines = Lines(), orders = AllOrders();
        Env().messages->boxes.clear();

        st_mysql* holder = nullptr;
        bool down = false;
        const auto undo = qScopeGuard([&] {
            if (down) TestServer::Start();
            if (holder) mysql_close(holder);
        });
        if (fault == QLatin1String("server down")) {
            keep_ = false;  // the next case signs in to the restarted server
            QVERIFY(TestServer::Kill());
            down = true;
        } else if (fault == QLatin1String("table missing")) {
            QVERIFY(TestServer::Exec(QStringLiteral("RENAME TABLE tallyn_hanbit.product_m TO tallyn_hanbit.product_m_away")));
        } else if (fault.endsWith(QLatin1String("held"))) {
            holder = TestServer::Connect(QStringLiteral("tallyn_hanbit"));
            QVERIFY(holder);
            const QByteArray hold = fault.startsWith(QLatin1String("line"))
                                        ? "SELECT seq FROM ordbook_d WHERE ordno = 9331 AND seq = 1 FOR UPDATE"
                                        : "SELECT ordno FROM ordbook_m WHERE ordno = 9331 FOR UPDATE";
            QVERIFY(mysql_query(holder, "START TRANSACTION") == 0 && mysql_query(holder, hold.constData()) == 0);
            mysql_free_result(mysql_store_result(holder));
        } else {
            const bool deadlock = fault == QLatin1String("deadlock");
            QVERIFY(TestServer::Exec(
                QStringLiteral("CREATE TRIGGER tallyn_hanbit.lines_fault BEFORE %1 ON tallyn_hanbit.ordbook_d FOR EACH ROW "
                               "SIGNAL SQLSTATE '%2' SET MYSQL_ERRNO = %3, MESSAGE_TEXT = '%4'")
                    .arg(deadlock ? QStringLiteral("INSERT") : QStringLiteral("UPDATE"),
                         deadlock ? QStringLiteral("40001") : QStringLiteral("70100"),
                         deadlock ? QStringLiteral("1213") : QStringLiteral("1317"),
                         deadlock ? QStringLiteral("Deadlock found when trying to get lock; try restarting transaction")
                                  : QStringLiteral("Query execution was interrupted"))));
        }

        if (edit == QLatin1String("quantity"))
            testing::TypeQty(m, 1, QStringLiteral("20"));
        else if (edit == QLatin1String("remark"))
            testing::TypeCell(m, dc::Remark, 1, QStringLiteral("급히"));
        else if (edit == QLatin1String("product"))
            testing::TypeProduct(m, QStringLiteral("노트"), 1);
        else
            testing::TypeProduct(m, QStringLiteral("노트"));
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        QCOMPARE(Texts().size(), 1);
        // A name typed into the input row that no product came back for (the server was not
        // there to ask) stays in it for another try.
        QStringList want = shown;
        if (fault == QLatin1String("server down") && edit == QLatin1String("new line")) {
            const int input = m->spDetail()->MaxRows() - 1;
            QStringList cells = want[input].split(QLatin1Char('|'));
            cells[dc::Name - 1] = QStringLiteral("노트");
            want[input] = cells.join(QLatin1Char('|'));
        }
        QCOMPARE(Shown(m), want);

        if (down) {
            QVERIFY(TestServer::Start());
            down = false;
        }
        if (holder) {
            mysql_close(holder);
            holder = nullptr;
        }
        TestServer::Exec(QStringLiteral("DROP TRIGGER IF EXISTS tallyn_hanbit.lines_fault"));
        if (fault == QLatin1String("table missing"))
            QVERIFY(TestServer::Exec(QStringLiteral("RENAME TABLE tallyn_hanbit.product_m_away TO tallyn_hanbit.product_m")));
        QCOMPARE(Lines(), lines);
        QCOMPARE(AllOrders(), orders);
        if (multi) return;
        Env().messages->boxes.clear();
        testing::TypeQty(m, 1, QStringLiteral("20"));
        QCOMPARE(Texts(), QStringList());
        QVERIFY(Lines().startsWith(QStringLiteral("A00001|20|1250|,")));
    }

    // Another user deleted the shown order, or one of its lines, while it was on screen: a change
    // of a line or a new line is not stored (no line goes under an order without a header), one
    // box says why, and the window shows what is stored: the order's other lines, or the order
    // list as it is now, no longer the deleted order.
    void changedElsewhere_data() {
        QTest::addColumn<QString>("deleted");
        QTest::addColumn<QString>("edit");
        const QString line = QStringLiteral("이 품목은 다른 곳에서 삭제되어 변경한 내용이 저장되지 않았습니다.\r\n"
                                            "주문서를 다시 조회합니다.");
        const QString order = QStringLiteral("이 주문서는 다른 곳에서 삭제되어 변경한 내용이 저장되지 않았습니다.\r\n"
                                             "주문서 목록을 다시 조회합니다.");
        QTest::addColumn<QString>("message");
        QTest::newRow("line deleted, its quantity") << "line" << "quantity" << line;
        QTest::newRow("order deleted, a quantity") << "order" << "quantity" << order;
        QTest::newRow("order deleted, a new line") << "order" << "new line" << order;
        QTest::newRow("order deleted, a multi-pick") << "order" << "multi-pick" << order;
    }
    void changedElsewhere() {
        QFETCH(QString, deleted);
        QFETCH(QString, edit);
        QFETCH(QString, message);
        FrmMain* m = ShowTestOrder(false);
        QVERIFY(m);
        const bool lineGone = deleted == QLatin1String("line");
        gFinders->products =
            edit == QLatin1String("multi-pick") ? QList<QStringList>{kPen, kNote} : QList<QStringList>{kNote};
        QVERIFY(TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_d WHERE ordno = %1%2")
                                     .arg(kOrd)
                                     .arg(lineGone ? QStringLiteral(" AND seq = 2") : QString())));
        if (!lineGone) QVERIFY(TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_m WHERE ordno = %1").arg(kOrd)));
        const QString orders = AllOrders();

        if (edit == QLatin1String("quantity"))
            testing::ReportCellEdit(m, dc::Qty, lineGone ? 2 : 1, QStringLiteral("7"));
        else
            testing::ReportCellEdit(m, dc::Name, 3, QStringLiteral("노트"));
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        QCOMPARE(Texts(), QStringList{message});
        QCOMPARE(AllOrders(), orders);
        grid::SpreadGrid* d = m->spDetail();
        if (lineGone) {
            QCOMPARE(Lines(), QStringLiteral("A00001|10|1250|"));
            QCOMPARE(m->ShownOrdNo(), kOrd);
            QCOMPARE(d->MaxRows(), 2);
            QCOMPARE(Cell(d, dc::PCode, 1), QStringLiteral("A00001"));
            QCOMPARE(platform::Val(Cell(d, dc::Qty, 1)), 10.0);
            return;
        }
        QCOMPARE(Lines(), QString());
        QVERIFY(m->ShownOrdNo() != kOrd);
        grid::SpreadGrid* list = m->spMaster();
        for (int r = 1; r <= list->MaxRows(); ++r) QVERIFY(Cell(list, 2, r) != QString::number(kOrd));
        QCOMPARE(Cell(d, dc::PCode, d->MaxRows()), QString());
    }

    // The closing option has no row yet (a subscriber database from before it): a line edit
    // reads it the usual way, which creates it with its empty default, and the edit is stored.
    void missingClosingOptionCreated() {
        FrmMain* m = ShowTestOrder(false);
        QVERIFY(m);
        QVERIFY(TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.options WHERE optname = '온주마감시간'")));
        testing::ReportCellEdit(m, dc::Qty, 1, QStringLiteral("7"));
        QCOMPARE(Texts(), QStringList());
        QCOMPARE(TestServer::Scalar(QStringLiteral("SELECT CONCAT(COUNT(*), ':', IFNULL(MAX(optvalue), '-')) FROM "
                                                   "tallyn_hanbit.options WHERE optname = '온주마감시간'")),
                 QStringLiteral("1:"));
        QCOMPARE(Lines(), QStringLiteral("A00001|7|1250|,A00003|2|32000|R;-1.25"));
    }

    // The closing period begins while the product window is open: the change that follows the
    // pick is checked again and refused as one made in the period; nothing is stored and the
    // window shows what is stored.
    void closingBeginsDuringPick_data() {
        QTest::addColumn<int>("row");
        QTest::newRow("product of a line") << 1;
        QTest::newRow("new line") << 3;
    }
    void closingBeginsDuringPick() {
        QFETCH(int, row);
        FrmMain* m = ShowTestOrder(false);
        QVERIFY(m);
        const QStringList shown = Shown(m);
        const QString orders = AllOrders();
        gFinders->products = {kNote};
        testing::AwayFromDaysEnd();
        gFinders->during = [] {
            TestServer::Exec(QStringLiteral("REPLACE INTO tallyn_hanbit.options (optname, optvalue) VALUES "
                                            "('온주마감시간', '00:00~23:59')"));
        };
        testing::ReportCellEdit(m, dc::Name, row, QStringLiteral("노트"));
        QCOMPARE(gFinders->productSearches, 1);
        QVERIFY(!Texts().isEmpty());
        QCOMPARE(Texts().last(), QStringLiteral("주문이 마감되어 자료 추가나 수정을 할 수 없습니다."));
        QCOMPARE(Shown(m), shown);
        QCOMPARE(Lines(), kStoredLines);
        QCOMPARE(AllOrders(), orders);
    }
};

ORDAVO_TEST_MAIN(TestLineGuards)
#include "tst_lineguards.moc"
