// Every write of the order entry window under faults: the server refusing it (triggers), and the
// connection lost at each statement the action sends in turn, before the statement reached the
// server and (for writes) after the server carried it out. Each case checks that the database
// holds all of the change or none of it, that the window shows what is stored, and that a saved
// notice appears only when the change was stored.
#include <QApplication>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

#include "controls/FindBoxFinders.h"
#include "controls/YQText.h"
#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
#include "grid/SpreadGrid.h"
#include "grid/modSpread60.h"
#include "order/FrmMain.h"
#include "order/OrderGrids.h"
#include "platform/NumberFormat.h"
#include "reports/OrdRemainEdits.h"
#include "select/CustRegistration.h"
#include "order/OrderWindows.h"
#include "select/SelectQueries.h"
#include "shell/AppWindows.h"
#include "support/TestSupport.h"
#include "LineEntryKit.h"
#include "OrderRunKit.h"

using namespace order;
using testing::Env;
using testing::TestServer;

namespace {

const long kOrd = 9331;

// The product search answers with one scripted product, or with several picked at once.
struct Finders : controls::FindBoxFinders {
    QStringList product;
    QList<QStringList> more;  // further products of a multi-pick
    QString FindProduct(const QString&, QString& code, QWidget*, int, bool, bool, const QString&, QWidget*) override {
        QStringList recs{order::MakeProdPickRec(product)};
        for (const QStringList& p : more) recs << order::MakeProdPickRec(p);
        const QString rec = recs.join(QChar(u'\0') + order::ProdPickSeparator());
        code = rec.section(QChar(u'\0'), 0, 0);
        return rec.section(QChar(u'\0'), 1);
    }
};
Finders* gFinders = nullptr;

bool IsWrite(const QString& sql) {
    static const QStringList verbs = {QStringLiteral("INSERT"), QStringLiteral("UPDATE"), QStringLiteral("DELETE"),
                                      QStringLiteral("COMMIT")};
    for (const QString& v : verbs)
        if (sql.startsWith(v, Qt::CaseInsensitive)) return true;
    return false;
}

long gMaxOrdNo = 0;

// The orders the tests write, with their lines; numbers of new orders are named by their place.
QStringList StoredOrders() {
    const QString rows = TestServer::Scalar(
        QStringLiteral("SELECT GROUP_CONCAT(o SEPARATOR '\\n') FROM (SELECT CONCAT_WS('#', IF(m.ordno = %1, 'kOrd', 'new'), "
                       "m.ordstate, m.bigo, IFNULL((SELECT GROUP_CONCAT(CONCAT_WS('|', d.seq, d.pcode, d.ordqnt * 1e0, "
                       "d.price * 1e0, d.bigo) ORDER BY d.seq SEPARATOR ';') FROM tallyn_hanbit.ordbook_d d WHERE d.ordno = "
                       "m.ordno), '')) AS o FROM tallyn_hanbit.ordbook_m m WHERE m.ordno = %1 OR m.ordno > %2 ORDER BY "
                       "m.ordno) AS t")
            .arg(kOrd)
            .arg(gMaxOrdNo));
    return rows.isEmpty() ? QStringList() : rows.split(QLatin1Char('\n'));
}

// One stored order as the window should show it: state, memo and lines.
QString StoredOrder(long ordNo) {
    return TestServer::Scalar(
        QStringLiteral("SELECT CONCAT_WS('#', m.ordstate, m.bigo, IFNULL((SELECT GROUP_CONCAT(CONCAT_WS('|', d.seq, "
                       "d.pcode, d.ordqnt * 1e0, d.price * 1e0, d.bigo) ORDER BY d.seq SEPARATOR ';') FROM "
                       "tallyn_hanbit.ordbook_d d WHERE d.ordno = m.ordno), '')) FROM tallyn_hanbit.ordbook_m m WHERE "
                       "m.ordno = %1")
            .arg(ordNo));
}

// What the window shows of its order, in the form of StoredOrder.
QString ShownOrder(FrmMain* m) {
    grid::SpreadGrid* d = m->spDetail();
    QStringList lines;
    for (int r = 1; r < d->MaxRows(); ++r) {
        const auto cell = [&](int c) { return grid::GetCellText(d, c, r); };
        lines << QStringList{cell(dc::Seq), cell(dc::PCode), QString::number(platform::Val(cell(dc::Qty)), 'g', 15),
                             QString::number(platform::Val(cell(dc::Price)), 'g', 15), cell(dc::Remark)}
                     .join(QLatin1Char('|'));
    }
    int state = -1;
    for (int i = 0; i <= 4; ++i)
        if (m->optState(i) && m->optState(i)->isChecked()) state = i;
    return QStringList{QString::number(state), m->htField(5)->Text(), lines.join(QLatin1Char(';'))}.join(
        QLatin1Char('#'));
}

bool AnyNoticeOfSuccess() {
    for (const QString& f : Env().messages->floats)
        if (f.contains(QStringLiteral("되었습니다")) || f.contains(QStringLiteral("하였습니다"))) return true;
    for (const testing::Box& b : Env().messages->boxes)
        if (b.text.contains(QStringLiteral("완료되었습니다")) || b.text.contains(QStringLiteral("저장되었습니다")))
            return true;
    return false;
}

const char* const kTables[] = {"ordbook_m", "ordbook_d", "customer",  "cust_base",
                               "constrt",   "product_d", "product_m", "special_price"};
const char* const kEvents[] = {"INSERT", "UPDATE", "DELETE"};

void SetRefusal(bool on) {
    for (const char* t : kTables)
        for (const char* e : kEvents) {
            const QString name = QStringLiteral("tallyn_hanbit.refuse_%1_%2").arg(QLatin1String(t), QLatin1String(e));
            TestServer::Exec(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(name));
            if (on)
                TestServer::Exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON tallyn_hanbit.%3 FOR EACH ROW SIGNAL "
                                                "SQLSTATE '45000' SET MESSAGE_TEXT = 'refused by a test trigger'")
                                     .arg(name, QLatin1String(e), QLatin1String(t)));
        }
}

}  // namespace

class TestWriteFaults : public QObject {
    Q_OBJECT

    FrmMain* m_ = nullptr;
    int cases_ = 0;

    void ResetOrders() {
        TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_d WHERE ordno = %1 OR ordno > %2").arg(kOrd).arg(gMaxOrdNo));
        TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_m WHERE ordno = %1 OR ordno > %2").arg(kOrd).arg(gMaxOrdNo));
        TestServer::Exec(QStringLiteral("INSERT INTO tallyn_hanbit.ordbook_m (ordno, part, route, ordstate, orddate, deldate, "
                                        "ocode, ccode, bigo) VALUES (%1, 1, 1, 0, CURDATE(), CURDATE(), 1, '000001', '')")
                             .arg(kOrd));
        TestServer::Exec(QStringLiteral("INSERT INTO tallyn_hanbit.ordbook_d (ordno, seq, parentseq, pcode, pname, pnorm, "
                                        "ordqnt, price, bigo) VALUES (%1, 1, 1, 'A00001', '가나다 볼펜', '0.5mm 흑색', 10, "
                                        "1250, ''), (%1, 2, 2, 'A00002', 'O''Neil 노트', 'A4', 5, 800, '')")
                             .arg(kOrd));
    }

    // Puts the orders back and shows the starting point of an action.
    void Start(bool newOrder) {
        if (db::gConn[0]) db::gConn[0]->SetFaultHook(nullptr);
        QApplication::processEvents();
        ResetOrders();
        if (newOrder) {
            m_->ShowOrder(kOrd);
            m_->btnNew_Click();
        } else {
            m_->ShowOrder(kOrd);
        }
        QApplication::processEvents();
        Env().messages->boxes.clear();
        Env().messages->floats.clear();
        Env().messages->answers.clear();
    }

    // After a faulted run: all or nothing stored, the window as stored, no false notice.
    void Check(const QString& what, const QStringList& before, const QStringList& after) {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        if (db::gConn[0]) db::gConn[0]->SetFaultHook(nullptr);
        ++cases_;
        const QStringList now = StoredOrders();
        const bool stored = now == after;
        QVERIFY2(stored || now == before,
                 qPrintable(what + QStringLiteral(": partly stored\n now: ") + now.join(QStringLiteral(" / ")) +
                            QStringLiteral("\n before: ") + before.join(QStringLiteral(" / ")) +
                            QStringLiteral("\n after: ") + after.join(QStringLiteral(" / "))));
        QVERIFY2(stored || !AnyNoticeOfSuccess(), qPrintable(what + QStringLiteral(": a saved notice for a change not stored")));
        const long shown = m_->ShownOrdNo();
        if (shown != 0) {
            const QString inWindow = ShownOrder(m_), inDb = StoredOrder(shown);
            QVERIFY2(inWindow == inDb, qPrintable(what + QStringLiteral(": window ") + inWindow + QStringLiteral(" / stored ") + inDb));
        } else {
            QCOMPARE(m_->spDetail()->MaxRows(), 1);
        }
        // The input row holds nothing half-entered.
        QVERIFY2(grid::GetCellText(m_->spDetail(), dc::PCode, m_->spDetail()->MaxRows()).isEmpty(),
                 qPrintable(what + QStringLiteral(": the input row keeps a product")));
    }

    // Runs an action once cleanly (its statements and the stored result), then with the server
    // refusing its writes, then with the connection lost at each of its statements in turn.
    void RunFaults(const QString& name, bool newOrder, const std::function<void()>& action) {
        const int casesBefore = cases_;
        const auto report = qScopeGuard([&] { qInfo("%s: %d cases", qPrintable(name), cases_ - casesBefore); });
        Start(newOrder);
        const QStringList before = StoredOrders();
        QStringList statements;
        db::gConn[0]->SetFaultHook([&](const QString& sql) -> unsigned {
            statements << sql;
            return 0;
        });
        action();
        QApplication::processEvents();
        db::gConn[0]->SetFaultHook(nullptr);
        const QStringList after = StoredOrders();
        QVERIFY2(after != before, qPrintable(name + QStringLiteral(": the clean run stored nothing")));
        QVERIFY2(m_->ShownOrdNo() == 0 || ShownOrder(m_) == StoredOrder(m_->ShownOrdNo()),
                 qPrintable(name + QStringLiteral(": clean run, window ") + ShownOrder(m_) + QStringLiteral(" / stored ") +
                            StoredOrder(m_->ShownOrdNo())));

        Start(newOrder);
        SetRefusal(true);
        action();
        SetRefusal(false);
        Check(name + QStringLiteral(" refused"), before, after);
        if (QTest::currentTestFailed()) return;

        for (int i = 0; i < statements.size(); ++i) {
            for (const bool afterRun : {false, true}) {
                if (afterRun && !IsWrite(statements[i])) continue;
                Start(newOrder);
                int n = 0;
                db::gConn[0]->SetFaultHook([&, i, afterRun](const QString&) -> unsigned {
                    return n++ == i ? (afterRun ? 2013u | db::cMySQL::kFaultAfterRun : 2013u) : 0u;
                });
                action();
                Check(QStringLiteral("%1, connection lost %2 statement %3 (%4)")
                          .arg(name, afterRun ? QStringLiteral("after") : QStringLiteral("at"))
                          .arg(i + 1)
                          .arg(statements[i].left(60)),
                      before, after);
                if (QTest::currentTestFailed()) return;
            }
        }
    }

    // The same for a write behind a dialog or a list: the database holds all of it or none, and
    // the write answers "stored" only when it was.
    void RunFaultsOf(const QString& name, const std::function<void()>& reset, const std::function<QString()>& stored,
                     const std::function<bool()>& write) {
        const int casesBefore = cases_;
        const auto report = qScopeGuard([&] { qInfo("%s: %d cases", qPrintable(name), cases_ - casesBefore); });
        reset();
        const QString before = stored();
        QStringList statements;
        db::gConn[0]->SetFaultHook([&](const QString& sql) -> unsigned {
            statements << sql;
            return 0;
        });
        write();
        db::gConn[0]->SetFaultHook(nullptr);
        const QString after = stored();
        QVERIFY2(after != before, qPrintable(name + QStringLiteral(": the clean run stored nothing")));
        const auto check = [&](const QString& what, const std::function<void()>& arrange, const std::function<void()>& undo) {
            reset();
            Env().messages->boxes.clear();
            Env().messages->floats.clear();
            arrange();
            const bool said = write();
            undo();
            db::gConn[0]->SetFaultHook(nullptr);
            QApplication::processEvents();
            ++cases_;
            const QString now = stored();
            QVERIFY2(now == before || now == after, qPrintable(what + QStringLiteral(": partly stored: ") + now));
            QVERIFY2(!said || now == after, qPrintable(what + QStringLiteral(": reported stored, but is not")));
            QVERIFY2(now == after || !AnyNoticeOfSuccess(), qPrintable(what + QStringLiteral(": a saved notice")));
        };
        check(name + QStringLiteral(" refused"), [] { SetRefusal(true); }, [] { SetRefusal(false); });
        for (int i = 0; i < statements.size() && !QTest::currentTestFailed(); ++i)
            for (const bool afterRun : {false, true}) {
                if (afterRun && !IsWrite(statements[i])) continue;
                int n = 0;
                check(QStringLiteral("%1, connection lost %2 statement %3 (%4)")
                          .arg(name, afterRun ? QStringLiteral("after") : QStringLiteral("at"))
                          .arg(i + 1)
                          .arg(statements[i].left(60)),
                      [&, i, afterRun] {
                          db::gConn[0]->SetFaultHook([&n, i, afterRun](const QString&) -> unsigned {
                              return n++ == i ? (afterRun ? 2013u | db::cMySQL::kFaultAfterRun : 2013u) : 0u;
                          });
                      },
                      [] {});
            }
        // What the runs wrote is taken away again: the other test programs share the database.
        reset();
    }

  private slots:
    void initTestCase() {
        shell::SetMainWindowFactory([] { return new FrmMain; });
        auto f = std::make_unique<Finders>();
        gFinders = f.get();
        controls::SetFindBoxFinders(std::move(f));
        if (!TestServer::Promised()) return;
        testing::PrepareOrderWindowRun();
        SetRefusal(false);
        gMaxOrdNo = TestServer::Scalar(QStringLiteral("SELECT IFNULL(MAX(ordno), 0) FROM tallyn_hanbit.ordbook_m")).toLong();
        ResetOrders();
        m_ = testing::SignInToOrderWindow(QStringLiteral("KANA"), QStringLiteral("1234"));
        QVERIFY(m_);
        Env().messages->yesToQuestions = true;
    }
    void cleanupTestCase() {
        testing::CloseAllWindows();
        controls::SetFindBoxFinders(nullptr);
        if (!TestServer::Promised()) return;
        SetRefusal(false);
        TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_d WHERE ordno = %1 OR ordno > %2").arg(kOrd).arg(gMaxOrdNo));
        TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_m WHERE ordno = %1 OR ordno > %2").arg(kOrd).arg(gMaxOrdNo));
        qInfo("fault cases run: %d", cases_);
    }
    void init() { REQUIRE_SERVER(); }

    void otherWrites_data() {
        QTest::addColumn<QString>("write");
        for (const char* w : {"customer registration", "site registration", "confirmation mark", "purchase price",
                              "standard price", "special price"})
            QTest::newRow(w) << QString::fromLatin1(w);
    }
    void otherWrites() {
        QFETCH(QString, write);
        QVERIFY(m_);
        const auto scalar = [](const QString& sql) { return TestServer::Scalar(sql); };
        const auto exec = [](const QString& sql) { TestServer::Exec(sql); };
        if (write == QLatin1String("customer registration")) {
            // The customer row and its opening balances, one for each closed month.
            const QString ours = QStringLiteral("(SELECT code FROM tallyn_hanbit.customer WHERE loginid = 'SAEHAN')");
            RunFaultsOf(
                write,
                [&] {
                    exec(QStringLiteral("DELETE FROM tallyn_hanbit.cust_base WHERE ccode IN (SELECT code FROM "
                                        "tallyn_hanbit.customer WHERE loginid = 'SAEHAN')"));
                    exec(QStringLiteral("DELETE FROM tallyn_hanbit.customer WHERE loginid = 'SAEHAN'"));
                },
                [&] {
                    return scalar(QStringLiteral("SELECT CONCAT((SELECT COUNT(*) FROM tallyn_hanbit.customer WHERE loginid "
                                                 "= 'SAEHAN'), '/', (SELECT COUNT(*) FROM tallyn_hanbit.cust_base WHERE "
                                                 "ccode IN %1))")
                                      .arg(ours));
                },
                [] {
                    selection::NewCustomer c;
                    c.compname = QStringLiteral("(주)새한상사 시험");
                    c.compalias = QStringLiteral("새한 시험");
                    c.loginid = QStringLiteral("saehan");
                    c.loginpwd = QStringLiteral("pw12");
                    c.compsn = QStringLiteral("220-81-62517");
                    return selection::SaveNewCustomer(c, int(db::giOCode), QDate(2026, 12, 14)).saved;
                });
        } else if (write == QLatin1String("site registration")) {
            RunFaultsOf(
                write, [&] { exec(QStringLiteral("DELETE FROM tallyn_hanbit.constrt WHERE constname = '시험 현장'")); },
                [&] { return scalar(QStringLiteral("SELECT COUNT(*) FROM tallyn_hanbit.constrt WHERE constname = '시험 현장'")); },
                [] {
                    selection::ConstRecord r;
                    r.ccode = QStringLiteral("000001");
                    r.constname = QStringLiteral("시험 현장");
                    return db::ExecSQL(selection::ConstInsertSql(int(db::giOCode), r)) >= 1;
                });
        } else if (write == QLatin1String("confirmation mark")) {
            RunFaultsOf(
                write, [&] { ResetOrders(); },
                [&] { return scalar(QStringLiteral("SELECT GROUP_CONCAT(confirm ORDER BY seq) FROM tallyn_hanbit.ordbook_d "
                                                   "WHERE ordno = %1").arg(kOrd)); },
                [&] {
                    return reports::RecSave(QStringLiteral("A00001"), scalar(QStringLiteral("SELECT CURDATE()")), 1, 1);
                });
        } else if (write == QLatin1String("purchase price")) {
            // The product's prices in every office, kept aside and put back before each run.
            exec(QStringLiteral("DROP TABLE IF EXISTS tallyn_hanbit.t_prices_kept"));
            exec(QStringLiteral("CREATE TABLE tallyn_hanbit.t_prices_kept AS SELECT ocode, buyprice, saleprice FROM "
                                "tallyn_hanbit.product_d WHERE pcode = 'A00001'"));
            RunFaultsOf(
                write,
                [&] {
                    exec(QStringLiteral("UPDATE tallyn_hanbit.product_d d JOIN tallyn_hanbit.t_prices_kept k ON d.ocode = "
                                        "k.ocode SET d.buyprice = k.buyprice, d.saleprice = k.saleprice WHERE d.pcode = "
                                        "'A00001'"));
                },
                [&] { return scalar(QStringLiteral("SELECT GROUP_CONCAT(buyprice ORDER BY ocode) FROM tallyn_hanbit.product_d WHERE pcode = 'A00001'")); },
                [] { return reports::UpdateBuyPrice(QStringLiteral("A00001"), 777); });
            exec(QStringLiteral("DROP TABLE tallyn_hanbit.t_prices_kept"));
        } else if (write == QLatin1String("standard price")) {
            const QString price = scalar(QStringLiteral("SELECT saleprice FROM tallyn_hanbit.product_d WHERE pcode = 'A00001' AND ocode = 1"));
            const QString stamp = scalar(QStringLiteral("SELECT IFNULL(QUOTE(lastmodify), 'NULL') FROM tallyn_hanbit.product_m WHERE code = 'A00001'"));
            RunFaultsOf(
                write,
                [&] {
                    exec(QStringLiteral("UPDATE tallyn_hanbit.product_d SET saleprice = %1 WHERE pcode = 'A00001' AND ocode = 1").arg(price));
                    exec(QStringLiteral("UPDATE tallyn_hanbit.product_m SET lastmodify = %1 WHERE code = 'A00001'").arg(stamp));
                },
                [&] { return scalar(QStringLiteral("SELECT CONCAT_WS('/', (SELECT GROUP_CONCAT(saleprice) FROM tallyn_hanbit.product_d "
                                                   "WHERE pcode = 'A00001'), (SELECT IFNULL(lastmodify, '-') FROM "
                                                   "tallyn_hanbit.product_m WHERE code = 'A00001'))")); },
                [&] {
                    double p = 1777;
                    QString code = QStringLiteral("A00001");
                    int kind = 1;
                    m_->SaveStandardPrice(p, code, kind);
                    return false;  // says nothing either way
                });
        } else if (write == QLatin1String("special price")) {
            RunFaultsOf(
                write, [&] { exec(QStringLiteral("DELETE FROM tallyn_hanbit.special_price WHERE pcode = 'A00001' AND ccode = '000001'")); },
                [&] { return scalar(QStringLiteral("SELECT IFNULL(GROUP_CONCAT(amount), '-') FROM tallyn_hanbit.special_price "
                                                   "WHERE pcode = 'A00001' AND ccode = '000001'")); },
                [&] {
                    QString date = QStringLiteral("2026-12-14"), code = QStringLiteral("A00001"), cust = QStringLiteral("000001");
                    double amount = 1111;
                    int kind = 1;
                    m_->SaveSpecialPrice(date, amount, code, cust, kind);
                    return false;
                });
        }
    }

    void actions_data() {
        QTest::addColumn<QString>("action");
        for (const char* a : {"new order with its first line", "later line", "multi-pick, new order",
                              "multi-pick, later lines", "quantity",
                              "remark", "product change", "delete line", "delete order", "copy order", "memo",
                              "state"})
            QTest::newRow(a) << QString::fromLatin1(a);
    }
    void actions() {
        QFETCH(QString, action);
        QVERIFY(m_);
        const QStringList pen{QStringLiteral("A00003"), QStringLiteral("무농약 쌀"), QStringLiteral("10kg")};
        gFinders->product = pen;
        gFinders->more.clear();
        const auto single = qScopeGuard([] { gFinders->more.clear(); });
        FrmMain* m = m_;
        grid::SpreadGrid* d = m->spDetail();
        if (action == QLatin1String("new order with its first line")) {
            RunFaults(action, true, [&] { testing::TypeProduct(m, QStringLiteral("쌀")); });
        } else if (action == QLatin1String("later line")) {
            RunFaults(action, false, [&] { testing::TypeProduct(m, QStringLiteral("쌀")); });
        } else if (action.startsWith(QLatin1String("multi-pick"))) {
            gFinders->more = {{QStringLiteral("A00001"), QStringLiteral("가나다 볼펜"), QStringLiteral("0.5mm 흑색")},
                              {QStringLiteral("A00002"), QStringLiteral("O'Neil 노트"), QStringLiteral("A4")}};
            RunFaults(action, action.endsWith(QLatin1String("new order")),
                      [&] { testing::TypeProduct(m, QStringLiteral("쌀")); });
        } else if (action == QLatin1String("quantity")) {
            RunFaults(action, false, [&] { testing::TypeCell(m, dc::Qty, 1, QStringLiteral("7")); });
        } else if (action == QLatin1String("remark")) {
            RunFaults(action, false, [&] { testing::TypeCell(m, dc::Remark, 2, QStringLiteral("급히 보내 주세요")); });
        } else if (action == QLatin1String("product change")) {
            RunFaults(action, false, [&] { testing::TypeProduct(m, QStringLiteral("쌀"), 1); });
        } else if (action == QLatin1String("delete line")) {
            RunFaults(action, false, [&] {
                d->SetActiveCell(dc::Qty, 1);
                m->btnRecDelDetail_Click();
            });
        } else if (action == QLatin1String("delete order")) {
            RunFaults(action, false, [&] { m->btnRecDel_Click(); });
        } else if (action == QLatin1String("copy order")) {
            RunFaults(action, false, [&] { m->btnOrdCopy_Click(); });
        } else if (action == QLatin1String("memo")) {
            RunFaults(action, false, [&] {
                controls::YQText* memo = m->htField(5);
                memo->setFocus(Qt::OtherFocusReason);
                memo->setText(QStringLiteral("오후 배송"));
                m->htField_LostFocus(5);
            });
        } else if (action == QLatin1String("state")) {
            RunFaults(action, false, [&] { m->optState(1)->click(); });
        } else {
            QSKIP("staff only");
        }
    }
};

ORDAVO_TEST_MAIN(TestWriteFaults)
#include "tst_writefaults.moc"
