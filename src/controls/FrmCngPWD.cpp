#include "controls/FrmCngPWD.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <utility>

#include "db/Action.h"
#include "db/SessionState.h"
#include "db/ServerProbe.h"
#include "db/SqlLog.h"
#include "db/cMySQL.h"
#include "db/modMySQL_Func.h"
#include "platform/AppError.h"
#include "platform/Messages.h"
#include "platform/NumberFormat.h"
#include "platform/Twips.h"
#include "shell/modFrmCtrl.h"

namespace controls {

namespace {

// The characters the customer table's password column holds.
constexpr int kStoredPasswordLength = 20;

QRect Twips(int left, int top, int width, int height) {
    return QRect(platform::TwipsToPixelsX(left), platform::TwipsToPixelsY(top),
                 platform::TwipsToPixelsX(width), platform::TwipsToPixelsY(height));
}
}  // namespace

FrmCngPWD::FrmCngPWD(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmCngPWD"));
    setWindowTitle(QStringLiteral("로그인 암호변경"));
    setWindowFlags(windowFlags() &
                   ~(Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint));

    auto* pnlTop1 = new QWidget(this);
    pnlTop1->setObjectName(QStringLiteral("pnlTop1"));
    pnlTop1->setGeometry(Twips(60, 60, 3840, 1305));

    const QString captions[3] = {QStringLiteral("이전암호"), QStringLiteral("변경암호"),
                                 QStringLiteral("재 입 력")};
    QFont font(QStringLiteral("굴림"));
    font.setPointSizeF(9);
    for (int i = 0; i < 3; ++i) {
        pnlLabel[i] = new shell::SSPanel(captions[i], pnlTop1);
        pnlLabel[i]->setObjectName(QStringLiteral("pnlLabel"));
        pnlLabel[i]->setProperty("Index", i);
        pnlLabel[i]->setGeometry(Twips(60, 60 + i * 405, 1200, 345));

        htField[i] = new YQText(pnlTop1);
        htField[i]->setObjectName(QStringLiteral("htField"));
        htField[i]->setProperty("Index", i);
        htField[i]->setFont(font);
        htField[i]->setMaxLength(10);
        htField[i]->setPasswordChar(QStringLiteral("*"));
        htField[i]->setIMEMode(3);
        htField[i]->setGeometry(Twips(1290, 60 + i * 405, 2460, 345));
    }
    // The old password is typed as it is stored: the box takes as many characters as the
    // password column holds (characters, not bytes: a password of Hangul set elsewhere), so that
    // a longer password set elsewhere can still be changed.
    htField[0]->setMaxLength(0);
    htField[0]->setMaxChars(kStoredPasswordLength);

    btnSave = new QPushButton(QStringLiteral("저장 F2  "), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnSave->setGeometry(Twips(1500, 1440, 1170, 405));
    btnClose = new QPushButton(QStringLiteral("닫기 &C   "), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setGeometry(Twips(2730, 1440, 1170, 405));
    setFixedSize(Twips(0, 0, 3960, 1950).size());

    setTabOrder(htField[0], htField[1]);
    setTabOrder(htField[1], htField[2]);
    setTabOrder(htField[2], btnSave);
    setTabOrder(btnSave, btnClose);

    connect(btnSave, &QPushButton::clicked, this, &FrmCngPWD::Save);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

    shell::ApplyFormStyle(this);
}

void FrmCngPWD::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F2 && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        e->accept();
        Save();
        return;
    }
    // Esc closes the window as its close button does, as it closes every other window (the
    // dialog's own key).
    QDialog::keyPressEvent(e);
}

namespace {
const QString kSaveFailed = QStringLiteral("암호변경 도중 오류가 발생하여 저장에 실패했습니다.");
const QString kPwdUnknown = QStringLiteral("서버와의 연결이 끊어져 암호가 변경되었는지 확인할 수 없습니다.\r\n"
                                           "이 창을 닫지 않고 서버에 다시 확인합니다.");
const QString kPwdNotChecked = QStringLiteral("서버에 연결할 수 없어 새 암호가 저장되었는지 확인하지 못했습니다.\r\n"
                                              "서버가 다시 연결되면 저장 버튼을 다시 눌러 확인해 주십시오.\r\n"
                                              "확인하기 전에는 이전 암호와 새 암호 중 하나로 로그인됩니다.");
// Said before the box of a save made after an earlier change was found stored.
const QString kEarlierPwdInForce =
    QStringLiteral("앞서 저장한 새 암호는 변경되어 있습니다. 지금은 그 암호로 로그인됩니다.");

enum class Landed { Yes, No, Unknown };

// The server did not answer in time, and has not been seen answering since.
bool ServerAway() { return db::gConn[0] && db::gConn[0]->ServerNotAnswering(); }

// After the answer to the change was lost: whether the customer's stored password is now the new
// one. Read on a new session once the old one has ended (it may still have been carrying the
// change out), on the connection that wrote. The value comes with a mark after it, since the
// client drops trailing blanks, which a password may end in; the comparison is made here, exact
// in case and every character, and the statement holds no password.
Landed StoredPasswordIs(const QString& customer, const QString& pwd) {
    db::cMySQL* c = db::gConn[0].get();
    if (!c || !c->EndLostSession()) return Landed::Unknown;
    const QString sql =
        QStringLiteral("SELECT CONCAT(loginpwd, '|') FROM customer WHERE code = ") + customer;
    db::StatementOutcome o;
    db::RecordsetPtr rs = c->query(sql, true, false, &o);
    db::WriteSQLFullLog(sql, QString::number(o.affected), c->LastStatementSeconds(), false);
    if (!o.ok() || !rs) return Landed::Unknown;
    const bool isNew = !rs->EOF_() && rs->Fields(0).Value() == pwd + QLatin1Char('|');
    rs->Close();
    c->free_result();
    return isNew ? Landed::Yes : Landed::No;
}
}  // namespace

void FrmCngPWD::Changed() {
    platform::ShowFloatMsg(QStringLiteral("암호가 변경되었습니다."), 500, 1, 0xFFFF00);
    accept();
}

bool FrmCngPWD::AwaitsServer() const { return unchecked_ && probe_ && probe_->Watching(); }

void FrmCngPWD::AwaitServer() {
    if (!probe_) probe_ = new db::ServerProbe(this);
    probe_->Watch(*db::gConn[0], [this] {
        if (db::gConn[0]) db::gConn[0]->ServerAnswersAgain();
        LookUpWhenAnswered();
    });
}

void FrmCngPWD::LookUpWhenAnswered() {
    if (!unchecked_ || !db::gConn[0]) return;
    // A box the user is reading, or another window over this one, comes first.
    const QWidget* modal = QApplication::activeModalWidget();
    if (platform::BoxesOpen() || (modal && modal != this)) {
        QTimer::singleShot(200, this, [this] { LookUpWhenAnswered(); });
        return;
    }
    const QString pwd = *unchecked_;
    const bool asSaved = htField[1]->Text() == pwd && htField[2]->Text() == pwd;
    switch (StoredPasswordIs(db::SQLQuote(db::gsCustCode), pwd)) {
    case Landed::Yes:
        unchecked_.reset();
        inForce_ = pwd;
        if (asSaved) return Changed();
        // A password typed since stays, and is changed from the one in force.
        platform::ShowFloatMsg(kEarlierPwdInForce, 1500, 0);
        break;
    case Landed::No:
        unchecked_.reset();
        platform::ShowFloatMsg(QStringLiteral("확인 결과 암호는 변경되지 않았습니다. 다시 저장해 주십시오."), 1500, 0);
        break;
    case Landed::Unknown:
        // Away again: looked up when it answers; a save meanwhile checks first.
        if (ServerAway()) AwaitServer();
        break;
    }
}

void FrmCngPWD::Save() {
    const QString newPwd = htField[1]->Text();
    const QString customer = db::SQLQuote(db::gsCustCode);

    // While the server does not answer, the earlier change cannot be looked up: said at once,
    // without a connect that would wait its whole limit.
    if (unchecked_ && ServerAway()) {
        platform::MsgBox(kPwdNotChecked, platform::vbExclamation);
        return;
    }

    // An earlier change whose fate is still open is looked up before anything is written: written
    // again over a change that landed, the check of the old password would refuse it. Found
    // stored, it is the password in force: a new password typed since is changed from it, and
    // the box of this save says first that the earlier one is in force.
    QString preface;
    if (unchecked_) {
        switch (StoredPasswordIs(customer, *unchecked_)) {
        case Landed::Yes:
            inForce_ = *std::exchange(unchecked_, std::nullopt);
            if (newPwd == *inForce_ && htField[2]->Text() == newPwd) return Changed();
            preface = kEarlierPwdInForce;
            break;
        case Landed::No: unchecked_.reset(); break;
        case Landed::Unknown: platform::MsgBox(kPwdNotChecked, platform::vbExclamation); return;
        }
    }
    // The password the change starts from: as typed, or the earlier change of this window known
    // to be stored (the user typed the one before it).
    const QString oldPwd = inForce_ ? *inForce_ : htField[0]->Text();

    // The check of the old password and the change are one action: whatever fails, its one box
    // tells what became of the password.
    // A unit of its own, also when the dialog was opened from inside another action (a cell
    // edit): its box is shown while the dialog is open.
    db::Action action(db::Action::Unit::Own);
    try {
        db::RecordsetPtr rs;
        const db::StatementOutcome check =
            db::Read(rs, QStringLiteral("SELECT COUNT(*) FROM customer WHERE code = ") + customer +
                             QStringLiteral(" AND loginpwd = ") + db::SQLQuote(oldPwd));
        if (!check.ok()) {
            // Nothing is changed; the window stays for another try.
            action.Finish(preface);
            return;
        }
        const bool oldMatches = rs && !rs->EOF_() && platform::Val(rs->Fields(0).Value()) != 0;
        db::CloseRS(rs);
        // The window's own refusals change nothing: the action ends without a box of its own.
        const auto refuse = [&](const QString& message, int focus) {
            action.Finish();
            platform::MsgInfo(db::Action::Prefaced(preface, message));
            htField[focus]->setFocus(Qt::OtherFocusReason);
        };
        if (!oldMatches) return refuse(QStringLiteral("이전암호가 맞지 않습니다."), 0);
        if (htField[2]->Text() != newPwd)
            return refuse(QStringLiteral("변경할 암호와 재입력이 일치하지 않습니다."), 1);
        if (newPwd == oldPwd)
            return refuse(QStringLiteral("이전암호와 변경할 암호가 동일 합니다."), 1);

        // The statement keeps the form loginpwd = '...', which the SQL logs and boxes mask.
        const db::StatementOutcome o =
            db::Exec(QStringLiteral("UPDATE customer SET loginpwd = ") + db::SQLQuote(newPwd) +
                     QStringLiteral(" WHERE code = ") + customer);
        if (o.ok()) {
            // The new password differs from the old one: a row not changed is a change not
            // stored.
            if (o.affected > 0)
                action.MarkStored();
            else
                action.MarkNotStored(kSaveFailed);
        } else if (o.MayHaveRun() && !action.Broken()) {
            // The server may have carried the change out before its answer was lost: a user told
            // "not stored" would keep the old password and be shut out at the next sign-in. What
            // is stored now decides.
            switch (StoredPasswordIs(customer, newPwd)) {
            case Landed::Yes: action.MarkStored(); break;
            case Landed::No: action.MarkNotStored(); break;
            case Landed::Unknown: action.MarkCannotTell(kPwdUnknown); break;
            }
        } else if (o.MayHaveRun()) {
            // A server that did not answer in time is not asked again before the box: the user
            // has waited once. It is asked once the box is read.
            action.MarkCannotTell(kPwdUnknown);
        }
        db::Action::Verdict v = action.Finish(preface);
        if (v == db::Action::Verdict::CannotTell && o.MayHaveRun() && ServerAway()) {
            // A server that did not answer in time is not connected to again once the box is
            // read: the user would wait a connect limit more, for a second box. The window asks
            // when the server answers again.
            unchecked_ = newPwd;
            AwaitServer();
            return;
        }
        if (v == db::Action::Verdict::CannotTell && o.MayHaveRun()) {
            // A user cannot look a password up: the window asks the server once more itself.
            switch (StoredPasswordIs(customer, newPwd)) {
            case Landed::Yes: v = db::Action::Verdict::Stored; break;
            case Landed::No:
                platform::MsgInfo(db::Action::Prefaced(
                    preface, QStringLiteral("확인 결과 암호는 변경되지 않았습니다. 다시 저장해 주십시오.")));
                return;
            case Landed::Unknown:
                // The promised check could not be made: the user is told so, and the next save
                // checks first.
                unchecked_ = newPwd;
                platform::MsgBox(kPwdNotChecked, platform::vbExclamation);
                return;
            }
        }
        if (v != db::Action::Verdict::Stored) return;
        Changed();
    } catch (const platform::AppError& e) {
        // No connection to send the statements on: nothing is changed.
        action.MarkError(e);
        action.Finish(preface);
    }
}

}  // namespace controls
