// The purchase-price dialog (its load and its save) and the customer registration under faults
// made the way they happen: the server refusing the statement (a trigger for a write, an error of
// its own for the load's read), a lock wait and a deadlock answered to each statement in turn
// (reads included), the connection lost at each statement and the answer lost after each write
// was carried out, the session killed before each statement, the server frozen past the read
// limit at each statement, and the server process killed at the action's first statement, its
// COMMIT or write and the first read after it; the server killed or frozen at those three
// statements also coming back while the box is still open. Every box stays open a while with the
// event loop running, as while a person reads it.
//
// After each case: the database holds all of the change or none of it; exactly one box when the
// change is not stored (none when it is, the dialog's notice then); what the box says is true
// ("cannot tell" only where the server could not be asked); the dialog closes only for a stored
// change and otherwise keeps what was typed. The load changes nothing: it shows the stored price
// with no box, or one box that says nothing about changes and the dialog is not shown. Where the
// server came back while the box was open, the dialog has closed as saved exactly when the change
// is stored.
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
#include "support/FaultTable.h"
#include "support/TestSupport.h"

using custfixture::Scalar;
using testing::Env;
using testing::TestServer;
using namespace testing::faults;

namespace {

// kCustomerUnsized: the dialog could not read its columns' sizes when it opened, so its save reads
// them first, inside its action.
enum Dialog { kPriceLoad, kPriceSave, kCustomer, kCustomerUnsized };
const char* const kDialogNames[] = {"purchase price shown", "purchase price saved", "customer registered",
                                    "customer registered, sizes read by the save"};

bool IsCustomer(int dialog) { return dialog == kCustomer || dialog == kCustomerUnsized; }

// What the database holds of what the dialog writes.
QString Stored(int dialog) {
    if (IsCustomer(dialog))
        return Scalar(QStringLiteral("SELECT CONCAT((SELECT COUNT(*) FROM {db}.customer WHERE loginid = 'SAEHAN'), '/', "
                                     "(SELECT COUNT(*) FROM {db}.cust_base))"));
    return Scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(ocode, ':', buyprice, '/', saleprice) ORDER BY ocode) FROM "
                                 "{db}.product_d WHERE pcode = 'B1'"));
}

void SetRefusal(int dialog, bool on) {
    const QString table = IsCustomer(dialog) ? QStringLiteral("customer") : QStringLiteral("product_d");
    const QString event = IsCustomer(dialog) ? QStringLiteral("INSERT") : QStringLiteral("UPDATE");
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

    Tally tally_;
    QString before_, after_;
    Shown shown_;  // what the last action of a case showed

    bool Reset(int dialog) {
        EndSession();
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
        ResetBoxes();
        return true;
    }

    Shown Act(int dialog, const std::function<void()>& arm) {
        Shown s;
        if (IsCustomer(dialog)) {
            // The sizes' read at opening refused.
            if (dialog == kCustomerUnsized)
                db::gConn[0]->SetFaultHook([](const QString& sql) { return sql.startsWith(QLatin1String("SHOW COLUMNS")) ? 1142u : 0u; });
            selection::FrmCust_save d;
            db::gConn[0]->SetFaultHook(nullptr);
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

    void Diff(const QString& what, const QString& kind) { tally_.Diff(what, kind); }

    void Check(int dialog, const QString& what, const Shown& s, bool definite, bool waitedWithoutEnd = false) {
        const int opened = tally_.Open();
        if (waitedWithoutEnd) Diff(what, QStringLiteral("waited without end"));
        const QString now = Stored(dialog);
        const bool stored = now == after_;
        if (now != before_ && !stored) Diff(what, QStringLiteral("partly stored: ") + now);

        const Told t = ToldByBoxes(
            {QStringLiteral("저장되지 않았습니다"), QStringLiteral("실패"), QStringLiteral("이미 존재")});
        const QStringList& tells = t.tells;
        const bool notStoredSaid = t.notStored, unknownSaid = t.unknown;
        bool changeSaid = false;
        for (const testing::Box& b : Env().messages->boxes) {
            if (b.text.contains(QStringLiteral("저장")) || b.text.contains(QStringLiteral("변경"))) changeSaid = true;
            if (b.text.contains(QStringLiteral("PW12"), Qt::CaseInsensitive)) Diff(what, QStringLiteral("a box shows the password"));
        }
        const QString told = t.Text();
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
            // A box that cannot tell is shown also when the look-up after it finds the change stored.
            if (tells.size() != (floated && !unknownSaid ? 0 : 1))
                Diff(what, QStringLiteral("%1 boxes: ").arg(tells.size()) + told);
            if (t.followUps.size() > 1) Diff(what, QStringLiteral("%1 boxes after the look-up: ").arg(t.followUps.size()) + told);
            if (t.followUpNotStored && stored) Diff(what, QStringLiteral("the look-up said not stored, but is stored: ") + told);
            // A box that cannot vouch for the change is right whatever landed.
            if (tells.size() == 1 && !notStoredSaid && !unknownSaid)
                Diff(what, QStringLiteral("a box that tells no verdict: ") + told);
            if (floated ? !stored : stored && !unknownSaid)
                Diff(what, QStringLiteral("saved notice %1, stored %2").arg(floated).arg(stored));
            if (notStoredSaid && stored) Diff(what, QStringLiteral("said not stored, but is stored: ") + told);
            if (unknownSaid && definite) Diff(what, QStringLiteral("cannot tell, though the server could be asked: ") + told);
            if (s.accepted != floated) Diff(what, QStringLiteral("the dialog closed: %1").arg(s.accepted));
            const QString typed = IsCustomer(dialog) ? QStringLiteral("(주)새한상사") : QStringLiteral("13000");
            if (s.price != typed) Diff(what, QStringLiteral("the typed value is gone: ") + s.price);
        }
        tally_.Close(opened);
    }

    FaultRun Faults(int dialog) {
        FaultRun run;
        run.tally = &tally_;
        run.stored = [dialog] { return Stored(dialog); };
        run.setRefusal = [dialog](bool on) { SetRefusal(dialog, on); };
        run.reset = [this, dialog] { return Reset(dialog); };
        run.act = [this, dialog](const std::function<void()>& arm) { shown_ = Act(dialog, arm); };
        run.check = [this, dialog](const QString& what, bool definite, bool waited) {
            Check(dialog, what, shown_, definite, waited);
        };
        // A COMMIT carries the writes before it.
        run.writeVerbs = {QStringLiteral("INSERT"), QStringLiteral("UPDATE"), QStringLiteral("DELETE"),
                          QStringLiteral("COMMIT")};
        // The server answered again before the look-up after the box: the dialog has closed as
        // saved exactly when the change is stored.
        run.checkBack = [this, dialog](const QString& what) {
            if (dialog == kPriceLoad) return;
            const bool stored = Stored(dialog) == after_;
            if (shown_.accepted != stored)
                Diff(what, QStringLiteral("after the look-up: the dialog closed %1, stored %2").arg(shown_.accepted).arg(stored));
        };
        run.own = [dialog](FaultRun& r, int fault) {
            if (dialog != kPriceLoad || fault != kRefused) return false;
            // No trigger refuses a read: the server's own error stands for it.
            r.EachStatement(fault, [] { return 1146u; });
            return true;
        };
        return run;
    }

  private slots:
    void initTestCase() {
        if (!TestServer::Promised()) return;
        // A server found down (left so by an earlier program, or gone by itself) is started again.
        QVERIFY2(TestServer::Answers(), "the test server was promised but does not answer");
        QVERIFY(custfixture::Create());
        QVERIFY(custfixture::Exec(QStringLiteral("CREATE TABLE {db}.product_d LIKE tallyn_hanbit.product_d")));
    }
    void cleanupTestCase() { if (EndTable(tally_)) custfixture::Drop(); }
    void init() { testing::ResetEnvironment(); StartCase(); }
    void cleanup() { EndSession(); }

    void saves_data() {
        AddFaultRows("dialog", kDialogNames, kCustomerUnsized + 1, [](int dialog, int fault) {
            // The load writes nothing.
            return fault == kRowsHeld || (dialog == kPriceLoad && fault == kLostAfter);
        });
    }
    void saves() {
        QFETCH(int, dialog);
        QFETCH(int, fault);
        FaultRun run = Faults(dialog);
        QVERIFY(run.Clean(&before_, &after_));
        QVERIFY2(Env().messages->boxes.isEmpty(), qPrintable(Env().messages->boxes.value(0).text));
        if (dialog == kPriceLoad) {
            QVERIFY(shown_.opened);
        } else {
            QVERIFY2(after_ != before_ && shown_.accepted && Env().messages->floats.size() == 1, qPrintable(after_));
        }

        run.Row(fault);
    }
};

ORDAVO_FAULT_TABLE_MAIN(TestSaveFaults)
#include "tst_savefaults.moc"
