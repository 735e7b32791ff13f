#include "db/Action.h"

#include "db/SqlRedact.h"
#include "db/StatementKind.h"
#include "db/cMySQL.h"
#include "platform/ActionGate.h"
#include "platform/Messages.h"
#include "platform/Services.h"

namespace db {

namespace {
Action* gCurrent = nullptr;

const QString kConnectHelp = QStringLiteral(
    "\r\n\r\n인터넷이 연결되어 있는지 확인 해 주세요.\r\n\r\n"
    "인터넷이 연결되어 있다면 방화벽이나 각종 스파이웨어 차단 프로그램이 가동중인지 확인해 주세요.\r\n"
    "관련 프로그램이 데이터베이스 접속을 방해하는 경우 일 수도 있습니다.");
}  // namespace

QString Action::NotStoredText() { return QStringLiteral("변경한 내용은 저장되지 않았습니다."); }

QString Action::CannotTellText() {
    return QStringLiteral("서버와의 연결이 끊어져 변경한 내용이 저장되었는지 확인할 수 없습니다.\r\n"
                          "자료를 다시 조회하여 확인해 주십시오.");
}

QString Action::StoredNotRereadText() {
    return QStringLiteral("변경한 내용은 저장되었습니다.\r\n"
                          "다만 저장한 뒤 서버에서 자료를 다시 읽지 못해 화면이 최신이 아닐 수 있습니다. "
                          "자료를 다시 조회해 주십시오.");
}

QString Action::PartlyStoredText() {
    return QStringLiteral("변경한 내용 중 일부만 저장되었습니다.\r\n"
                          "화면에는 서버에 저장된 내용을 다시 읽어 표시합니다.");
}

QString Action::LockedText(const QString& sql) {
    // An order another user is changing, or other data another session holds.
    return sql.contains(QLatin1String("ordbook_"), Qt::CaseInsensitive)
               ? QStringLiteral("다른 사용자가 이 주문을 수정하고 있어 변경한 내용이 저장되지 않았습니다.\r\n"
                                "잠시 후 다시 시도해 주십시오.")
               : QStringLiteral("다른 사용자가 같은 자료를 수정하고 있어 변경한 내용이 저장되지 않았습니다.\r\n"
                                "잠시 후 다시 시도해 주십시오.");
}

QString Action::LockedReadText() {
    return QStringLiteral("다른 사용자가 같은 자료를 수정하고 있어 자료를 읽지 못했습니다.\r\n잠시 후 다시 시도해 주십시오.");
}

QString Action::NoAnswerText(int seconds) {
    return QStringLiteral("서버가 %1초 동안 응답하지 않아 작업을 중단했습니다.").arg(seconds);
}

QString Action::ConnectLostText() {
    return QStringLiteral("서버와의 연결이 끊어져 작업을 마치지 못했습니다. 변경한 내용은 저장되지 않았습니다.");
}

QString Action::ConnectFailedText(long error, bool notStored) {
    QString t = QStringLiteral("데이터베이스 서버에 접속할 수 없습니다.");
    if (notStored) t += QLatin1Char(' ') + NotStoredText();
    if (error == 2002 || error == 2003) t += kConnectHelp;
    return t;
}

QString Action::Detail(const StatementOutcome& o) {
    QString d = QStringLiteral("Error %1 (%2)").arg(o.error).arg(o.text);
    if (!o.sql.isEmpty()) d += QStringLiteral("\r\n\r\n") + RedactSecrets(o.sql);
    return d;
}

Action::Action() {
    if (gCurrent) {
        owner_ = gCurrent;
        return;
    }
    owner_ = this;
    gCurrent = this;
    platform::BeginActionGate();
}

Action::~Action() {
    if (owner_ != this || finished_) return;
    try {
        Finish();
    } catch (...) {
        // The box could not be shown; the action has ended all the same.
    }
}

Action* Action::Current() { return gCurrent; }

void Action::Record(const StatementOutcome& o) {
    if (owner_ != this) return owner_->Record(o);
    if (finished_ || o.ok()) return;
    // A quiet statement's failure is its caller's to handle (a read standing in for several, the
    // look-up after a lost answer); it counts only where it ends the action's statements.
    if (o.quiet && o.result != StatementOutcome::Result::NoAnswer &&
        o.result != StatementOutcome::Result::ConnectFailed)
        return;
    // A write certainly not carried out (refused, or never sent); a lost answer may still have
    // landed, and is looked up or told as such.
    const bool writeNotRun = !ChangesNothing(o.sql) && o.result != StatementOutcome::Result::Lost &&
                             o.result != StatementOutcome::Result::NoAnswer;
    if (stored_) {
        failedAfterStore_ = true;
        if (writeNotRun) partly_ = true;
    } else if (writeNotRun) {
        writeFailedBeforeStore_ = true;
    }
    failed_ = true;
    // A statement not sent because the server was already away adds nothing to what the first
    // failure says.
    if (!first_ || (first_->result == StatementOutcome::Result::NotSent &&
                    o.result != StatementOutcome::Result::NotSent))
        first_ = o;
    if (o.result == StatementOutcome::Result::NoAnswer || o.result == StatementOutcome::Result::ConnectFailed)
        broken_ = true;
    if (o.MayHaveRun() && !stored_ && !told_) told_ = Verdict::CannotTell;
    platform::SetActionFailed(true);
}

bool Action::Failed() const { return owner_ != this ? owner_->Failed() : failed_; }

bool Action::Broken() const { return owner_ != this ? owner_->Broken() : broken_; }

bool Action::ServerAway() const {
    using R = StatementOutcome::Result;
    const StatementOutcome* f = FirstFailure();
    return f && (f->result == R::Lost || f->result == R::NoAnswer || f->result == R::ConnectFailed);
}

const StatementOutcome* Action::FirstFailure() const {
    if (owner_ != this) return owner_->FirstFailure();
    return first_ ? &*first_ : nullptr;
}

void Action::MarkStored() {
    if (owner_ != this) return owner_->MarkStored();
    // Something the action had to leave unstored before this store stays unstored.
    if (!stored_ && (writeFailedBeforeStore_ || told_ == Verdict::NotStored)) partly_ = true;
    // A write whose fate was open is settled by this store (a lost answer looked up).
    stored_ = true;
    told_.reset();
}

void Action::MarkNotStored(const QString& message) {
    if (owner_ != this) return owner_->MarkNotStored(message);
    if (!message.isEmpty()) message_ = message;
    failed_ = true;
    platform::SetActionFailed(true);
    if (stored_) {
        partly_ = true;
        return;
    }
    told_ = Verdict::NotStored;
}

void Action::MarkCannotTell(const QString& message) {
    if (owner_ != this) return owner_->MarkCannotTell(message);
    if (!message.isEmpty()) message_ = message;
    failed_ = true;
    platform::SetActionFailed(true);
    if (stored_) {
        failedAfterStore_ = true;
        return;
    }
    told_ = Verdict::CannotTell;
}

void Action::MarkError(long number, const QString& source, const QString& description) {
    if (owner_ != this) return owner_->MarkError(number, source, description);
    if (stored_) failedAfterStore_ = true;
    failed_ = true;
    if (errNumber_ == 0 && errText_.isEmpty()) {
        errNumber_ = number;
        errSource_ = source;
        errText_ = description;
    }
    platform::SetActionFailed(true);
}

Action::Verdict Action::verdict() const {
    if (owner_ != this) return owner_->verdict();
    if (told_) return *told_;
    if (stored_) {
        if (partly_) return Verdict::PartlyStored;
        return failedAfterStore_ ? Verdict::StoredNotReread : Verdict::Stored;
    }
    return failed_ ? Verdict::NotStored : Verdict::Stored;
}

QString Action::boxText(Verdict v) const {
    using R = StatementOutcome::Result;
    const StatementOutcome* f = first_ ? &*first_ : nullptr;
    QString head;
    switch (v) {
    case Verdict::Stored: return QString();
    case Verdict::StoredNotReread: head = StoredNotRereadText(); break;
    case Verdict::PartlyStored:
        head = PartlyStoredText();
        if (!message_.isEmpty()) head = message_ + QStringLiteral("\r\n") + head;
        break;
    case Verdict::CannotTell:
        head = message_.isEmpty() ? CannotTellText() : message_;
        if (f && f->result == R::NoAnswer) head = NoAnswerText(f->waitedSeconds) + QStringLiteral("\r\n") + head;
        break;
    case Verdict::NotStored:
        if (!f || f->result == R::NotSent) {
            head = NotStoredText();
        } else {
            switch (f->result) {
            case R::LockWait:
            case R::Deadlock: head = LockedText(f->sql); break;
            case R::NoAnswer:
                head = NoAnswerText(f->waitedSeconds) + QStringLiteral("\r\n") + NotStoredText();
                break;
            case R::Lost: head = ConnectLostText(); break;
            case R::ConnectFailed:
                head = ConnectFailedText(f->error, true);
                break;
            default: head = NotStoredText(); break;
            }
        }
        // The action's own words come first; the verdict and the reason of a failed statement
        // follow, unless the words have said all of it (without a failed statement they do).
        if (!message_.isEmpty()) {
            const bool said = !f || f->result == R::NotSent ||
                              (head == NotStoredText() && (message_.contains(QStringLiteral("저장되지 않았습니다")) ||
                                                           message_.contains(QStringLiteral("못했습니다")) ||
                                                           message_.contains(QStringLiteral("실패"))));
            head = said ? message_ : message_ + QStringLiteral("\r\n") + head;
        }
        break;
    }
    if (f && f->result != R::NotSent) return head + QStringLiteral("\r\n\r\n") + Detail(*f);
    if (errNumber_ != 0 || !errText_.isEmpty())
        return head + QStringLiteral("\r\n\r\nError %1 (%2) in %3").arg(errNumber_).arg(errText_, errSource_);
    return head;
}

Action::Verdict Action::Finish() {
    if (owner_ != this) return owner_->verdict();
    if (finished_) return verdict();
    const Verdict v = verdict();
    const QString text = boxText(v);
    // The box belongs to the action: the program's own work still waits while it is open.
    if (!text.isEmpty()) platform::MsgBox(text, platform::vbExclamation);
    finished_ = true;
    gCurrent = nullptr;
    platform::EndActionGate();
    return v;
}

}  // namespace db
