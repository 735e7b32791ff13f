// The saves of the password change dialog and of the site registration dialog (a new site, a new
// site whose name another site has, a changed site) under faults made the way they happen: the
// server refusing the write (a trigger), a lock wait and a deadlock answered to each statement in
// turn (reads included), the connection lost at each statement (before it reached the server)
// and after each write was carried out, the session killed before each statement, a second client
// holding the rows past the lock wait, the server process killed at the save's first statement,
// its write and the first read after it, and the server frozen past the read limit at each
// statement; the server killed or frozen at those three statements also coming back while the box
// is still open. Every box stays open a while with the event loop running, as while a person
// reads it.
//
// After each case: the database holds all of the change or none of it; exactly one box tells what
// became of a change not stored (none when it was stored, the dialog's notice then); what the box
// says is true; the dialog closes, hands back the new site and calls its list back only for a
// change that is stored, and then shows the code the database gave; a dialog whose change was
// not stored keeps what was typed; no box shows a password. A lost answer to a save is looked up
// where the server can still be asked: the user is told stored or not stored, since a user who
// keeps the old password after a change that landed is shut out at the next sign-in, and a site
// saved again is stored twice. A box that promises the dialog's own check is followed by what the
// check found. Where the server came back while the box was open, the dialog has closed as saved
// exactly when the change is stored, once the look-up the box promised has run.
//
// The lens order dialog's save reads how many characters the order line's remark column holds:
// with a text that fits and with one that is too long, inside an open action as the order window
// opens the dialog, under the same faults (the server's own error stands for a refusing trigger;
// the dialog writes nothing, so no answer is lost after a write and no rows are held). The dialog
// hands the text back only when the read told it fits, with no box; otherwise it stays open with
// everything typed and one box is shown, by the dialog or the action: the text is too long, or the
// read failed, and then it says only that (nothing about changes).
//
// Differences are gathered per row of the table and reported together at its end.
#include <mysql.h>
#include <QApplication>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTest>
#include <optional>

#include "controls/FrmCngPWD.h"
#include "controls/YQText.h"
#include "controls/ucFindBox.h"
#include "db/Action.h"
#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
#include "order/FaultKit.h"
#include "platform/Application.h"
#include "platform/Config.h"
#include "platform/Messages.h"
#include "grid/SpreadGrid.h"
#include "select/CustFixture.h"
#include "select/FrmConst_save.h"
#include "select/FrmLensOrd.h"
#include "support/FaultTable.h"
#include "support/TestSupport.h"

using custfixture::Scalar;
using testing::Env;
using testing::TestServer;
using namespace testing::faults;

namespace {

const QString kCust = QStringLiteral("C00001");
// The new password ends in a blank and holds a quote and a backslash.
const QString kOldPwd = QStringLiteral("Ol7d"), kNewPwd = QStringLiteral("n'W\\9 ");
const QString kNewSite = QStringLiteral("새 현장 O'Neil");

// kSiteAddUnsized: the site dialog could not read its columns' sizes when it opened, so its save
// reads them first, inside its action.
enum Dialog { kPassword, kSiteAdd, kSiteDuplicate, kSiteEdit, kLensFits, kLensTooLong, kSiteAddUnsized };
const char* const kDialogNames[] = {"password change",     "new site",           "new site of a name in use",
                                    "changed site",        "lens order that fits", "lens order too long",
                                    "new site, sizes read by the save"};

bool IsLens(int dialog) { return dialog == kLensFits || dialog == kLensTooLong; }

// The lens dialog's text: a prescription and a memo, the memo typed over in the dialog. The
// line's remark column holds kLensColumn characters: the long memo makes the text one too many.
constexpr int kLensColumn = 80;
const QString kLensValues = QStringLiteral(";-1.00;-0.50;180;+2.00;;;;-1.25;-0.75;90;+2.00;;;;60;8.6;2");
QString LensMemo(int dialog) {
    return dialog == kLensFits ? QStringLiteral("원근 O'Neil")
                               : QString(kLensColumn + 1 - int(kLensValues.size()), QChar(u'원'));
}

QString Table(int dialog) {
    return dialog == kPassword ? QStringLiteral("customer") : QStringLiteral("constrt");
}

// What the database holds of what the dialog writes: the session customer's password (exact, as
// bytes), or every site.
QString Stored(int dialog) {
    // The lens dialog writes nothing: the order lines stay as they are.
    if (IsLens(dialog)) return Scalar(QStringLiteral("SELECT COUNT(*) FROM {db}.ordbook_d"));
    if (dialog == kPassword)
        return Scalar(
            QStringLiteral("SELECT HEX(loginpwd) FROM {db}.customer WHERE code = '%1'").arg(kCust));
    return Scalar(QStringLiteral(
        "SELECT IFNULL(GROUP_CONCAT(CONCAT_WS('|', code, ocode, ccode, constname, startdate, "
        "overdate, bigo, charge2, con_tel, con_fax) ORDER BY code SEPARATOR ' / '), '') FROM "
        "{db}.constrt"));
}

// Triggers that make the server refuse every write to the dialog's table; off removes them.
void SetRefusal(int dialog, bool on) {
    if (IsLens(dialog)) return;
    for (const char* event : {"INSERT", "UPDATE"}) {
        const QString name = QStringLiteral("{db}.h5_refuse_%1").arg(QLatin1String(event));
        custfixture::Exec(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(name));
        if (on)
            custfixture::Exec(
                QStringLiteral(
                    "CREATE TRIGGER %1 BEFORE %2 ON {db}.%3 FOR EACH ROW SIGNAL SQLSTATE "
                    "'45000' SET MESSAGE_TEXT = 'refused by a test trigger'")
                    .arg(name, QLatin1String(event), Table(dialog)));
    }
}

// A second client that holds every row of a table (and the gaps between them) in an open
// transaction, so that a write to it waits for the lock until the session gives up.
class RowLocks {
  public:
    explicit RowLocks(const QString& table) : c_(TestServer::Connect()) {
        if (!c_) return;
        for (const QString& sql :
             {QStringLiteral("SET SESSION innodb_lock_wait_timeout = 50"),
              QStringLiteral("START TRANSACTION"),
              QStringLiteral("SELECT code FROM %1.%2 FOR UPDATE").arg(custfixture::kDb, table)}) {
            if (mysql_query(c_, sql.toUtf8().constData()) != 0)
                qWarning("row locks: %s", mysql_error(c_));
            if (MYSQL_RES* r = mysql_store_result(c_)) mysql_free_result(r);
        }
    }
    ~RowLocks() {
        if (!c_) return;
        mysql_query(c_, "ROLLBACK");
        mysql_close(c_);
    }
    RowLocks(const RowLocks&) = delete;
    RowLocks& operator=(const RowLocks&) = delete;

  private:
    MYSQL* c_;
};

// The site search window as the dialog's caller: what each call-back was given.
struct SiteList : QWidget, selection::SiteListWindow {
    QStringList synced;
    void SyncUpdateConst(selection::FrmConst_save* f, int mode) override {
        synced << QStringLiteral("%1:%2:%3")
                      .arg(mode)
                      .arg(f->htField[0]->Text(), f->htField[1]->Text());
    }
};

// What the dialog shows and hands on after its save.
struct Shown {
    bool accepted = false;
    QString addedRec, code, name;
    QStringList synced;
    bool open = false;  // the lens dialog is still open
};

}  // namespace

class TestDialogFaults : public QObject {
    Q_OBJECT

    Tally tally_;
    QString before_, after_;
    Shown shown_;  // what the last save of a case showed and handed on

    // Each case starts from the fixture and a session of its own.
    bool Reset(int dialog) {
        EndSession();
        SetRefusal(dialog, false);
        if (!custfixture::Fill()) return false;
        custfixture::Exec(
            QStringLiteral("UPDATE {db}.customer SET loginpwd = '%1' WHERE code = '%2'")
                .arg(kOldPwd, kCust));
        if (!custfixture::Connect()) return false;
        db::giOCode = 1;
        db::gsCustCode = kCust;
        ResetBoxes();
        Env().messages->answers.clear();
        // A site of a name in use is saved all the same.
        Env().messages->yesToQuestions = true;
        return true;
    }

    // The user's save, guarded as the program guards every event. arm is called just before it
    // (the dialog has read what it shows): it sets the fault.
    Shown Save(int dialog, const std::function<void()>& arm) {
        Shown s;
        if (dialog == kPassword) {
            controls::FrmCngPWD w;
            w.show();
            w.htField[0]->setText(kOldPwd);
            w.htField[1]->setText(kNewPwd);
            w.htField[2]->setText(kNewPwd);
            arm();
            platform::RunGuarded([&] { w.Save(); });
            // A server that did not answer in time is looked up by the dialog itself once it
            // answers again: here, as soon as the server runs again.
            if (w.AwaitsServer()) {
                TestServer::Thaw();
                for (int i = 0; i < 1000 && w.AwaitsServer(); ++i) QTest::qWait(20);
            }
            s.accepted = w.result() == QDialog::Accepted;
        } else if (!IsLens(dialog)) {
            SiteList list;
            // The sizes' read at opening refused.
            if (dialog == kSiteAddUnsized)
                db::gConn[0]->SetFaultHook([](const QString& sql) { return sql.startsWith(QLatin1String("SHOW COLUMNS")) ? 1142u : 0u; });
            selection::FrmConst_save d;
            db::gConn[0]->SetFaultHook(nullptr);
            if (dialog == kSiteEdit) {
                d.SetFormMode(2, &list, QStringLiteral("2"), QString(), QString());
                d.txtBigo->setPlainText(QStringLiteral("it's changed"));
                d.htField[3]->setText(QStringLiteral("02-777-8888"));
            } else {
                d.SetFormMode(1, &list, dialog == kSiteAdd || dialog == kSiteAddUnsized ? kNewSite : QStringLiteral("햇살 현장"),
                              kCust, QStringLiteral("가나"));
                d.chkContinueAdd->setChecked(false);
                d.htField[4]->setText(QStringLiteral("02-555-1234"));
            }
            d.show();
            arm();
            platform::RunGuarded([&] { d.btnSave_Click(); });
            s.accepted = d.result() == QDialog::Accepted;
            s.addedRec = d.AddedRec();
            s.code = d.htField[0]->Text();
            s.name = d.htField[1]->Text();
            s.synced = list.synced;
        } else {
            // The order window opens the dialog inside its action for the line's lens data, which
            // ends (and tells its verdict) once the dialog is closed.
            selection::FrmLensOrd d;
            d.DispData(QStringLiteral("메모") + kLensValues, true);
            d.show();
            d.txtBigo->setText(LensMemo(dialog));
            arm();
            {
                db::Action action;
                action.Catching([&] { d.btnSave_Click(); });
                action.Finish();
            }
            s.accepted = d.result() == QDialog::Accepted;
            s.addedRec = d.LensData();
            s.name = d.txtBigo->Text();
            s.code = d.spList->Model()->Text(8, 4);
            s.open = d.isVisible();
        }
        if (db::gConn[0]) db::gConn[0]->SetFaultHook(nullptr);
        QApplication::processEvents();
        return s;
    }

    void Diff(const QString& what, const QString& kind) { tally_.Diff(what, kind); }

    // The lens dialog: the text handed back with no box, or the dialog open with everything typed
    // and one box, which says the text is too long, or only that the read failed.
    void CheckLens(int dialog, const QString& what, const Shown& s, bool waitedWithoutEnd) {
        const int opened = tally_.Open();
        if (waitedWithoutEnd) Diff(what, QStringLiteral("waited without end"));
        if (Stored(dialog) != before_) Diff(what, QStringLiteral("the order lines changed"));
        const QString text = LensMemo(dialog) + kLensValues;
        QStringList tells;
        for (const testing::Box& b : Env().messages->boxes)
            tells << b.text.left(100).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        const QString told = tells.join(QStringLiteral(" // "));
        if (s.accepted) {
            if (dialog == kLensTooLong) Diff(what, QStringLiteral("a text too long for the column handed back"));
            if (s.addedRec != text) Diff(what, QStringLiteral("handed back: ") + s.addedRec);
            if (!tells.isEmpty()) Diff(what, QStringLiteral("%1 boxes with the text handed back: ").arg(tells.size()) + told);
        } else {
            if (tells.size() != 1) Diff(what, QStringLiteral("%1 boxes: ").arg(tells.size()) + told);
            for (const testing::Box& b : Env().messages->boxes) {
                const QString head = b.text.section(QStringLiteral("\r\n\r\n"), 0, 0);
                if (b.text.startsWith(QStringLiteral("렌즈주문 내용이 너무 길어"))) {
                    if (dialog != kLensTooLong) Diff(what, QStringLiteral("a text that fits said too long: ") + told);
                } else if (!head.contains(QStringLiteral("읽지 못했습니다")) || head.contains(QStringLiteral("저장")) ||
                           head.contains(QStringLiteral("변경"))) {
                    Diff(what, QStringLiteral("a box that does not say the read failed: ") + told);
                }
            }
            if (!s.open || !s.addedRec.isEmpty()) Diff(what, QStringLiteral("the dialog closed or handed back: ") + s.addedRec);
            if (s.name != LensMemo(dialog) || s.code != QStringLiteral("2"))
                Diff(what, QStringLiteral("what was typed is gone: ") + s.name + QLatin1Char('|') + s.code);
        }
        tally_.Close(opened);
    }

    // definite: the server could still be asked whether a lost change landed (the password's
    // lookup): the box must say stored or not stored.
    void Check(int dialog, const QString& what, const Shown& s, bool definite,
               bool waitedWithoutEnd = false) {
        const int opened = tally_.Open();
        const QString now = Stored(dialog);
        const bool stored = now == after_;
        if (now != before_ && !stored) Diff(what, QStringLiteral("partly stored: ") + now);
        if (waitedWithoutEnd) Diff(what, QStringLiteral("waited without end"));

        QStringList tells;
        bool notStoredSaid = false, unknownSaid = false, promised = false;
        // The boxes after one that cannot tell: what the look-up it promised found.
        QStringList followUps;
        for (const testing::Box& b : Env().messages->boxes) {
            if (b.buttons() != platform::vbOKOnly) continue;  // the question about the name in use
            if (b.text.contains(kOldPwd) || b.text.contains(kNewPwd.trimmed()))
                Diff(what, QStringLiteral("a box shows a password: ") + b.text);
            if (unknownSaid) {
                followUps << b.text.left(100).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
                if (stored && (b.text.contains(QStringLiteral("되지 않았습니다")) || b.text.contains(QStringLiteral("실패"))))
                    Diff(what, QStringLiteral("the look-up said not stored, but is stored: ") + followUps.last());
                continue;
            }
            if (tells.isEmpty()) promised = b.text.contains(QStringLiteral("다시 확인합니다"));
            tells << b.text.left(100).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
            if (b.text.contains(QStringLiteral("저장되지 않았습니다")) ||
                b.text.contains(QStringLiteral("변경되지 않았습니다")) ||
                b.text.contains(QStringLiteral("실패")))
                notStoredSaid = true;
            if (b.text.contains(QStringLiteral("확인할 수 없습니다"))) unknownSaid = true;
        }
        const bool storedSaid = !Env().messages->floats.isEmpty();
        const QString told = (tells + followUps).join(QStringLiteral(" // "));
        // A box that cannot tell is shown also when the look-up after it finds the change stored.
        if (tells.size() != (storedSaid && !unknownSaid ? 0 : 1))
            Diff(what, QStringLiteral("%1 boxes: ").arg(tells.size()) + told);
        if (followUps.size() > 1) Diff(what, QStringLiteral("%1 boxes after the look-up: ").arg(followUps.size()) + told);
        // A box that promises the dialog's own check is followed by what the check found: the
        // saved notice, or a box that says the change is not stored or that the check could not
        // be made.
        if (promised && !storedSaid &&
            (followUps.size() != 1 || (!followUps[0].contains(QStringLiteral("않았습니다")) &&
                                       !followUps[0].contains(QStringLiteral("확인하지 못했습니다")))))
            Diff(what, QStringLiteral("the promised check tells nothing: ") + told);
        if (tells.size() == 1 && !notStoredSaid && !unknownSaid)
            Diff(what, QStringLiteral("a box that tells no verdict: ") + told);
        if (storedSaid && !stored) Diff(what, QStringLiteral("said stored, but is not"));
        if (notStoredSaid && stored)
            Diff(what, QStringLiteral("said not stored, but is stored: ") + told);
        if (unknownSaid && definite)
            Diff(what, QStringLiteral("cannot tell, though the server could be asked: ") + told);

        // Follow-ups only of a stored change; the dialog shows what was stored.
        if (s.accepted != storedSaid)
            Diff(what, QStringLiteral("the dialog closed: %1").arg(s.accepted));
        if (dialog != kPassword) {
            if (s.synced.isEmpty() == storedSaid)
                Diff(what, QStringLiteral("list called back: ") + s.synced.join(u','));
            const bool adds = dialog != kSiteEdit;
            if (adds && s.addedRec.isEmpty() == storedSaid)
                Diff(what, QStringLiteral("handed back: ") + s.addedRec);
            if (adds && storedSaid) {
                const QString code = Scalar(QStringLiteral("SELECT MAX(code) FROM {db}.constrt"));
                if (s.code != code || s.addedRec != code + QChar(u'\0') + s.name ||
                    s.synced != QStringList{QStringLiteral("1:%1:%2").arg(code, s.name)})
                    Diff(what, QStringLiteral("shows code %1, hands back %2, list %3; stored %4")
                                   .arg(s.code, s.addedRec, s.synced.join(u','), code));
            }
            if (!adds && storedSaid && s.synced != QStringList{QStringLiteral("2:2:") + s.name})
                Diff(what, QStringLiteral("list called back with ") + s.synced.join(u','));
            if (!storedSaid && s.name != (dialog == kSiteAdd || dialog == kSiteAddUnsized ? kNewSite
                                          : dialog == kSiteEdit ? QStringLiteral("O'Kids 현장")
                                                                : QStringLiteral("햇살 현장")))
                Diff(what, QStringLiteral("the typed name is gone: ") + s.name);
        }
        tally_.Close(opened);
    }

    // The rows held: a second client holds the rows the dialog writes past the lock wait.
    void RowsHeld(int dialog) {
        // The session gives up waiting for the lock well before the answer's time limit, as with
        // the settings' defaults.
        platform::SetConfigValue(QStringLiteral("database"), QStringLiteral("read_timeout_seconds"),
                                 QStringLiteral("4"));
        const auto limit = qScopeGuard([] {
            platform::SetConfigValue(QStringLiteral("database"),
                                     QStringLiteral("read_timeout_seconds"),
                                     QString::number(kReadTimeout));
        });
        Reset(dialog);
        std::optional<RowLocks> locks;
        const Shown s = Save(dialog, [&] { locks.emplace(Table(dialog)); });
        locks.reset();
        Check(dialog, QLatin1String(kFaultNames[kRowsHeld]), s, true);
    }

    FaultRun Faults(int dialog) {
        FaultRun run;
        run.tally = &tally_;
        run.writeVerbs = {QStringLiteral("INSERT"), QStringLiteral("UPDATE"), QStringLiteral("DELETE")};
        run.nameWidth = 60;
        run.reset = [this, dialog] { return Reset(dialog); };
        run.act = [this, dialog](const std::function<void()>& arm) { shown_ = Save(dialog, arm); };
        run.check = [this, dialog](const QString& what, bool definite, bool waited) {
            if (IsLens(dialog))
                CheckLens(dialog, what, shown_, waited);
            else
                Check(dialog, what, shown_, definite, waited);
        };
        run.setRefusal = [dialog](bool on) { SetRefusal(dialog, on); };
        run.stored = [dialog] { return Stored(dialog); };
        // The server answered again before the look-up after the box: the dialog has closed as
        // saved exactly when the change is stored.
        run.checkBack = [this, dialog](const QString& what) {
            if (IsLens(dialog)) return;
            const bool stored = Stored(dialog) == after_;
            if (shown_.accepted != stored)
                Diff(what, QStringLiteral("after the look-up: the dialog closed %1, stored %2").arg(shown_.accepted).arg(stored));
        };
        run.own = [this, dialog](FaultRun& r, int fault) {
            if (IsLens(dialog) && fault == kRefused) {
                // No trigger refuses a read: the server's own error stands for it.
                r.EachStatement(fault, [] { return 1146u; });
                return true;
            }
            if (fault != kRowsHeld) return false;
            RowsHeld(dialog);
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
        QVERIFY(custfixture::Exec(QStringLiteral("CREATE TABLE {db}.ordbook_d LIKE tallyn_hanbit.ordbook_d")));
        QVERIFY(custfixture::Exec(
            QStringLiteral("ALTER TABLE {db}.ordbook_d MODIFY bigo VARCHAR(%1) NOT NULL DEFAULT ''").arg(kLensColumn)));
    }
    void cleanupTestCase() { if (EndTable(tally_)) custfixture::Drop(); }
    void init() { testing::ResetEnvironment(); StartCase(); }
    void cleanup() { EndSession(); }

    void saves_data() {
        AddFaultRows("dialog", kDialogNames, kSiteAddUnsized + 1, [](int dialog, int fault) {
            // The lens dialog only reads: no answer to a write to lose, no rows to hold.
            return IsLens(dialog) && (fault == kLostAfter || fault == kRowsHeld);
        });
    }
    void saves() {
        QFETCH(int, dialog);
        QFETCH(int, fault);
        FaultRun run = Faults(dialog);
        // The clean run: the statements the save sends, and what it stores.
        QVERIFY(run.Clean(&before_, &after_));
        if (IsLens(dialog)) {
            // Without a fault: the text that fits is handed back, the other refused as too long.
            QCOMPARE(run.statements.size(), 1);
            QCOMPARE(shown_.accepted, dialog == kLensFits);
            QCOMPARE(Env().messages->boxes.size(), dialog == kLensFits ? 0 : 1);
            return run.Row(fault);
        }
        QVERIFY2(after_ != before_ && shown_.accepted && Env().messages->floats.size() == 1,
                 qPrintable(QStringLiteral("the save without a fault did not store its change: ") +
                            after_));
        if (dialog == kPassword)
            QCOMPARE(after_, QString::fromLatin1(kNewPwd.toLatin1().toHex().toUpper()));

        run.Row(fault);
    }
};

ORDAVO_FAULT_TABLE_MAIN(TestDialogFaults)
#include "tst_dialogfaults.moc"
