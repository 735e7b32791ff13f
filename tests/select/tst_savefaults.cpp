// The purchase-price dialog (its load and its save) and the customer registration under faults
// made the way they happen: the server refusing the statement (a trigger for a write, an error of
// its own for the load's read), a lock wait and a deadlock answered to each statement in turn
// (reads included), the connection lost at each statement and the answer lost after each write
// was carried out, the session killed before each statement, the server frozen past the read
// limit at each statement, and the server process killed before the first write. Every box stays
// open a while with the event loop running, as while a person reads it.
//
// After each case: the database holds all of the change or none of it; exactly one box when the
// change is not stored (none when it is, the dialog's notice then); what the box says is true
// ("cannot tell" only where the server could not be asked); the dialog closes only for a stored
// change and otherwise keeps what was typed. The load changes nothing: it shows the stored price
// with no box, or one box that says nothing about changes and the dialog is not shown.
//
// Differences are gathered per row of the table and reported together at its end.
#include <QApplication>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <optional>

#include "controls/YQText.h"
#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
#include "order/FaultKit.h"
#include "platform/Application.h"
#include "platform/Config.h"
#include "select/CustFixture.h"
#include "select/FrmCust_save.h"
#include "select/FrmProdBuyPrice_save.h"
#include "support/TestSupport.h"

using custfixture::Scalar;
using testing::Env;
using testing::TestServer;

namespace {

const int kConnectTimeout = 1, kReadTimeout = 1, kWriteTimeout = 1;
const int kFreezeLimitMs = (kConnectTimeout + kReadTimeout + 1) * 1000;
const int kBoxReadMs = 80;

enum Dialog { kPriceLoad, kPriceSave, kCustomer };
const char* const kDialogNames[] = {"purchase price shown", "purchase price saved", "customer registered"};

enum Fault { kRefused, kLockWaitAt, kDeadlockAt, kLostAt, kLostAfter, kSessionKilled, kServerKilled, kFrozenAt };
const char* const kFaultNames[] = {"refused",       "lock wait answered", "deadlock answered", "connection lost",
                                   "answer lost after run", "session killed", "server killed", "server frozen"};

bool IsWrite(const QString& sql) {
    for (const char* verb : {"INSERT", "UPDATE", "DELETE", "COMMIT"})
        if (sql.trimmed().startsWith(QLatin1String(verb), Qt::CaseInsensitive)) return true;
    return false;
}

// What the database holds of what the dialog writes.
QString Stored(int dialog) {
    if (dialog == kCustomer)
        return Scalar(QStringLiteral("SELECT CONCAT((SELECT COUNT(*) FROM {db}.customer WHERE loginid = 'SAEHAN'), '/', "
                                     "(SELECT COUNT(*) FROM {db}.cust_base))"));
    return Scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(ocode, ':', buyprice, '/', saleprice) ORDER BY ocode) FROM "
                                 "{db}.product_d WHERE pcode = 'B1'"));
}

void SetRefusal(int dialog, bool on) {
    const QString table = dialog == kCustomer ? QStringLiteral("customer") : QStringLiteral("product_d");
    const QString event = dialog == kCustomer ? QStringLiteral("INSERT") : QStringLiteral("UPDATE");
    custfixture::Exec(QStringLiteral("DROP TRIGGER IF EXISTS {db}.h7_refuse"));
    if (on)
        custfixture::Exec(QStringLiteral("CREATE TRIGGER {db}.h7_refuse BEFORE %1 ON {db}.%2 FOR EACH ROW SIGNAL "
                                         "SQLSTATE '45000' SET MESSAGE_TEXT = 'refused by a test trigger'")
                              .arg(event, table));
}

struct Shown {
    bool accepted = false;  // the dialog closed as saved
    bool opened = false;    // the load: the dialog was shown
    QString price;          // the price box afterwards
};

}  // namespace

class TestSaveFaults : public QObject {
    Q_OBJECT

    int cases_ = 0, held_ = 0;
    QStringList diffs_;
    QString before_, after_;
    QStringList statements_;

    bool Reset(int dialog) {
        if (db::gConn[0]) db::gConn[0]->SetFaultHook(nullptr);
        db::DBClose();
        SetRefusal(dialog, false);
        if (!custfixture::Fill()) return false;
        custfixture::Exec(QStringLiteral("DELETE FROM {db}.product_d"));
        custfixture::Exec(QStringLiteral("INSERT INTO {db}.product_d (pcode, ocode, buyprice, saleprice) VALUES "
                                         "('B1', 1, 12500, 15000), ('B1', 2, 9000, 9500)"));
        custfixture::Exec(QStringLiteral("INSERT INTO {db}.cust_base (yyyymm, ccode, baln_buy, baln_sale) VALUES "
                                         "('000000', 'C00001', 0, 0), ('202611', 'C00001', 0, 0)"));
        if (!custfixture::Connect()) return false;
        db::giOCode = 1;
        db::giPriceDec = 0;
        Env().messages->boxes.clear();
        Env().messages->floats.clear();
        Env().messages->readMs = kBoxReadMs;
        return true;
    }

    Shown Act(int dialog, const std::function<void()>& arm) {
        Shown s;
        if (dialog == kCustomer) {
            selection::FrmCust_save d;
            d.htField[1]->setText(QStringLiteral("(주)새한상사"));
            d.htField[19]->setText(QStringLiteral("saehan"));
            d.htField[21]->setText(QStringLiteral("pw12"));
            d.htField[6]->setText(QStringLiteral("220-81-62517"));
            d.show();
            arm();
            platform::RunGuarded([&] { d.btnSave_Click(); });
            s.accepted = d.result() == QDialog::Accepted;
            s.price = d.htField[1]->Text();
        } else {
            selection::FrmProdBuyPrice_save d;
            if (dialog == kPriceLoad) arm();
            platform::RunGuarded([&] { d.SetFormMode(QStringLiteral("B1")); });
            if (dialog == kPriceLoad) {
                if (db::gConn[0]) db::gConn[0]->SetFaultHook(nullptr);
                // The caller shows the dialog modally; one that has shown is closed at once.
                QTimer::singleShot(0, &d, [&] {
                    if (d.isVisible()) {
                        s.opened = true;
                        d.reject();
                    }
                });
                d.exec();
                s.price = d.htField->Text();
            } else {
                d.show();
                d.htField->setText(QStringLiteral("13000"));
                arm();
                platform::RunGuarded([&] { d.btnSave_Click(); });
                s.accepted = d.result() == QDialog::Accepted;
                s.price = d.htField->Text();
            }
        }
        if (db::gConn[0]) db::gConn[0]->SetFaultHook(nullptr);
        QApplication::processEvents();
        return s;
    }

    void Diff(const QString& what, const QString& kind) { diffs_ << what + QStringLiteral(": ") + kind; }

    void Check(int dialog, const QString& what, const Shown& s, bool definite, bool waitedWithoutEnd = false) {
        ++cases_;
        const int before = diffs_.size();
        if (waitedWithoutEnd) Diff(what, QStringLiteral("waited without end"));
        const QString now = Stored(dialog);
        const bool stored = now == after_;
        if (now != before_ && !stored) Diff(what, QStringLiteral("partly stored: ") + now);

        QStringList tells;
        bool notStoredSaid = false, unknownSaid = false, changeSaid = false;
        for (const testing::Box& b : Env().messages->boxes) {
            tells << b.text.left(120).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
            const QString head = b.text.section(QStringLiteral("\r\n\r\n"), 0, 0);
            if (head.contains(QStringLiteral("확인할 수 없습니다"))) unknownSaid = true;
            else if (head.contains(QStringLiteral("저장되지 않았습니다")) || head.contains(QStringLiteral("실패")) ||
                     head.contains(QStringLiteral("이미 존재")))
                notStoredSaid = true;
            if (b.text.contains(QStringLiteral("저장")) || b.text.contains(QStringLiteral("변경"))) changeSaid = true;
            if (b.text.contains(QStringLiteral("PW12"), Qt::CaseInsensitive)) Diff(what, QStringLiteral("a box shows the password"));
        }
        const QString told = tells.join(QStringLiteral(" // "));
        const bool floated = !Env().messages->floats.isEmpty();

        if (dialog == kPriceLoad) {
            // A read: the stored price with no box, or one box that speaks of no change and a
            // dialog that is not shown.
            const bool shownPrice = s.price == QStringLiteral("12500");
            if (shownPrice != s.opened) Diff(what, QStringLiteral("shown %1 with the price %2").arg(s.opened).arg(s.price));
            if (tells.size() != (s.opened ? 0 : 1)) Diff(what, QStringLiteral("%1 boxes: ").arg(tells.size()) + told);
            if (changeSaid) Diff(what, QStringLiteral("a read speaks of changes: ") + told);
            if (now != before_) Diff(what, QStringLiteral("a read changed the data: ") + now);
        } else {
            if (tells.size() != (floated ? 0 : 1)) Diff(what, QStringLiteral("%1 boxes: ").arg(tells.size()) + told);
            // A box that cannot vouch for the change is right whatever landed.
            if (tells.size() == 1 && !notStoredSaid && !unknownSaid)
                Diff(what, QStringLiteral("a box that tells no verdict: ") + told);
            if (floated ? !stored : stored && !unknownSaid)
                Diff(what, QStringLiteral("saved notice %1, stored %2").arg(floated).arg(stored));
            if (notStoredSaid && stored) Diff(what, QStringLiteral("said not stored, but is stored: ") + told);
            if (unknownSaid && definite) Diff(what, QStringLiteral("cannot tell, though the server could be asked: ") + told);
            if (s.accepted != floated) Diff(what, QStringLiteral("the dialog closed: %1").arg(s.accepted));
            const QString typed = dialog == kCustomer ? QStringLiteral("(주)새한상사") : QStringLiteral("13000");
            if (s.price != typed) Diff(what, QStringLiteral("the typed value is gone: ") + s.price);
        }
        if (diffs_.size() == before) ++held_;
    }

    void RunAt(int dialog, const QString& what, int i, bool definite, const std::function<unsigned()>& atI,
               bool restart = false) {
        if (!Reset(dialog)) return Diff(what, QStringLiteral("no session"));
        int n = 0;
        const Shown s = Act(dialog, [&] {
            db::gConn[0]->SetFaultHook([&n, i, &atI](const QString&) -> unsigned { return n++ == i ? atI() : 0u; });
        });
        // What the database holds is read once it runs again.
        if (restart && !TestServer::Start()) return Diff(what, QStringLiteral("the server did not start again"));
        Check(dialog, what, s, definite);
    }

    QString CaseName(int fault, int i) const {
        return QStringLiteral("%1 at statement %2 (%3)")
            .arg(QLatin1String(kFaultNames[fault]))
            .arg(i + 1)
            .arg(statements_.value(i).left(70));
    }

    void RunFault(int dialog, int fault) {
        switch (fault) {
        case kRefused:
            if (dialog == kPriceLoad) {
                // No trigger refuses a read: the server's own error stands for it.
                for (int i = 0; i < statements_.size(); ++i)
                    RunAt(dialog, CaseName(fault, i), i, true, [] { return 1146u; });
            } else {
                if (!Reset(dialog)) return Diff(QStringLiteral("refused"), QStringLiteral("no session"));
                SetRefusal(dialog, true);
                const auto off = qScopeGuard([dialog] { SetRefusal(dialog, false); });
                const Shown s = Act(dialog, [] {});
                SetRefusal(dialog, false);
                Check(dialog, QLatin1String(kFaultNames[fault]), s, true);
            }
            break;
        case kLockWaitAt:
        case kDeadlockAt:
            for (int i = 0; i < statements_.size(); ++i)
                RunAt(dialog, CaseName(fault, i), i, true, [fault] { return fault == kLockWaitAt ? 1205u : 1213u; });
            break;
        case kLostAt:
        case kLostAfter:
            for (int i = 0; i < statements_.size(); ++i) {
                if (fault == kLostAfter && !IsWrite(statements_[i])) continue;
                RunAt(dialog, CaseName(fault, i), i, true,
                      [fault] { return fault == kLostAfter ? 2013u | db::cMySQL::kFaultAfterRun : 2013u; });
            }
            break;
        case kSessionKilled:
            for (int i = 0; i < statements_.size(); ++i)
                RunAt(dialog, CaseName(fault, i), i, true, [] {
                    TestServer::KillSession(static_cast<unsigned long>(db::gConn[0]->thread_id()));
                    return 0u;
                });
            break;
        case kServerKilled: {
            int write = 0;
            while (write < statements_.size() && !IsWrite(statements_[write])) ++write;
            if (write == statements_.size()) write = 0;  // the load writes nothing
            RunAt(dialog, CaseName(fault, write), write, false, [] {
                TestServer::Kill();
                return 0u;
            }, true);
            break;
        }
        case kFrozenAt:
            for (int i = 0; i < statements_.size(); ++i) {
                if (!Reset(dialog)) return Diff(CaseName(fault, i), QStringLiteral("no session"));
                std::optional<testing::ThawWatch> watch;
                const auto thaw = qScopeGuard([&watch] {
                    watch.reset();
                    TestServer::Thaw();
                });
                int n = 0;
                const Shown s = Act(dialog, [&] {
                    db::gConn[0]->SetFaultHook([&n, i, &watch](const QString&) -> unsigned {
                        if (n++ != i) return 0u;
                        TestServer::Freeze();
                        watch.emplace(kFreezeLimitMs);
                        return 0u;
                    });
                });
                const bool waited = watch && watch->Stop();
                TestServer::Thaw();
                if (IsWrite(statements_[i])) QTest::qWait(200);
                Check(dialog, CaseName(fault, i), s, !IsWrite(statements_[i]), waited);
            }
            break;
        }
    }

  private slots:
    void initTestCase() {
        if (!TestServer::Promised()) return;
        QVERIFY(custfixture::Create());
        QVERIFY(custfixture::Exec(QStringLiteral("CREATE TABLE {db}.product_d LIKE tallyn_hanbit.product_d")));
    }
    void cleanupTestCase() {
        if (db::gConn[0]) db::gConn[0]->SetFaultHook(nullptr);
        db::DBClose();
        if (!TestServer::Promised()) return;
        TestServer::Thaw();
        custfixture::Drop();
        qInfo("fault cases run: %d, held: %d", cases_, held_);
    }
    void init() {
        testing::ResetEnvironment();
        REQUIRE_SERVER();
        platform::SetConfigValue(QStringLiteral("database"), QStringLiteral("connect_timeout_seconds"), QString::number(kConnectTimeout));
        platform::SetConfigValue(QStringLiteral("database"), QStringLiteral("read_timeout_seconds"), QString::number(kReadTimeout));
        platform::SetConfigValue(QStringLiteral("database"), QStringLiteral("write_timeout_seconds"), QString::number(kWriteTimeout));
        platform::SetConfigValue(QStringLiteral("database"), QStringLiteral("lock_wait_seconds"), QStringLiteral("1"));
    }
    void cleanup() {
        if (db::gConn[0]) db::gConn[0]->SetFaultHook(nullptr);
        db::DBClose();
    }

    void saves_data() {
        QTest::addColumn<int>("dialog");
        QTest::addColumn<int>("fault");
        for (int dialog = kPriceLoad; dialog <= kCustomer; ++dialog)
            for (int fault = kRefused; fault <= kFrozenAt; ++fault) {
                if (dialog == kPriceLoad && fault == kLostAfter) continue;  // nothing written
                QTest::addRow("%s, %s", kDialogNames[dialog], kFaultNames[fault]) << dialog << fault;
            }
    }
    void saves() {
        QFETCH(int, dialog);
        QFETCH(int, fault);
        diffs_.clear();
        QVERIFY(Reset(dialog));
        before_ = Stored(dialog);
        statements_.clear();
        const Shown clean = Act(dialog, [this] {
            db::gConn[0]->SetFaultHook([this](const QString& sql) -> unsigned {
                statements_ << sql;
                return 0u;
            });
        });
        after_ = Stored(dialog);
        QVERIFY2(Env().messages->boxes.isEmpty(), qPrintable(Env().messages->boxes.value(0).text));
        if (dialog == kPriceLoad) {
            QVERIFY(clean.opened);
        } else {
            QVERIFY2(after_ != before_ && clean.accepted && Env().messages->floats.size() == 1, qPrintable(after_));
        }

        const int casesBefore = cases_, heldBefore = held_;
        RunFault(dialog, fault);
        qInfo("%d cases, %d held", cases_ - casesBefore, held_ - heldBefore);
        QVERIFY2(diffs_.isEmpty(), qPrintable(QStringLiteral("%1 differences:\n  ").arg(diffs_.size()) +
                                              diffs_.join(QStringLiteral("\n  "))));
    }
};

int main(int argc, char** argv) {
    platform::Application app(argc, argv);
    testing::Setup();
    TestSaveFaults tc;
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_savefaults.moc"
