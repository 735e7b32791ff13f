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

QString Action::PartStoredRestUnknownText() {
    return QStringLiteral("변경한 내용 중 일부는 저장되었으나, 나머지는 서버와의 연결이 끊어져 저장되었는지 확인할 수 없습니다.\r\n"
                          "화면에는 서버에 저장된 내용을 다시 읽어 표시합니다.");
}

QString Action::PartStoredRestRefusedText() {
    return QStringLiteral("변경한 내용 중 일부는 저장되었으나, 나머지는 서버가 도중에 거부하여 저장되었는지 확인할 수 없습니다.\r\n"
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

// The verdict rule, as tables. FateOf: what one statement makes of the change it belongs to.
Action::Fate Action::FateOf(Came came, bool write, bool inTransaction) {
    if (came == Came::Done) {
        // A write inside a transaction waits for the COMMIT; a read stores nothing.
        return write && !inTransaction ? Fate::Stored : Fate::None;
    }
    // A failed read inside a transaction fails the transaction: it is rolled back.
    if (!write) return inTransaction ? Fate::NotStored : Fate::None;
    switch (came) {
    case Came::Refused:
    case Came::NoRow:
    case Came::NotSent: return Fate::NotStored;
    case Came::Lost:
    case Came::NoAnswer:
        // Inside a transaction the server rolls back what the lost session did not commit.
        return inTransaction ? Fate::NotStored : Fate::Unknown;
    case Came::Done: break;
    }
    return Fate::None;
}

Action::Writes Action::Combine(Writes earlier, Fate fate) {
    using W = Writes;
    // Rows: what the earlier writes came to; columns: this one's fate (none, stored, not stored,
    // cannot tell). A verdict only moves towards the truth: a store is never forgotten, nor is a
    // write that certainly failed beside one; an unknown fate stays unknown until looked up.
    static constexpr W kTable[6][4] = {
        /* None        */ {W::None, W::Stored, W::Refused, W::Unknown},
        /* Stored      */ {W::Stored, W::Stored, W::Partly, W::PartUnknown},
        /* Refused     */ {W::Refused, W::Partly, W::Refused, W::Unknown},
        /* Unknown     */ {W::Unknown, W::PartUnknown, W::Unknown, W::Unknown},
        /* Partly      */ {W::Partly, W::Partly, W::Partly, W::PartUnknown},
        /* PartUnknown */ {W::PartUnknown, W::PartUnknown, W::PartUnknown, W::PartUnknown},
    };
    return kTable[int(earlier)][int(fate)];
}

Action::Writes Action::Rule(Writes earlier, Came came, bool write, bool inTransaction) {
    return Combine(earlier, FateOf(came, write, inTransaction));
}

bool Action::LeavesBehind(Came came, bool write, bool inTransaction) {
    return came != Came::Done && !write && !inTransaction;
}

Action::Verdict Action::VerdictOf(Writes writes, bool behind, bool failed) {
    switch (writes) {
    case Writes::None: return failed ? Verdict::NotStored : Verdict::Stored;
    case Writes::Stored: return behind ? Verdict::StoredNotReread : Verdict::Stored;
    case Writes::Refused: return Verdict::NotStored;
    case Writes::Unknown: return Verdict::CannotTell;
    case Writes::Partly: return Verdict::PartlyStored;
    case Writes::PartUnknown: return Verdict::PartStoredRestUnknown;
    }
    return Verdict::NotStored;
}

namespace {
int gProgramOwn = 0;

Action::Came CameOf(const StatementOutcome& o) {
    using R = StatementOutcome::Result;
    switch (o.result) {
    case R::Done: return Action::Came::Done;
    case R::Refused:
    case R::LockWait:
    case R::Deadlock: return Action::Came::Refused;
    case R::NoAnswer: return Action::Came::NoAnswer;
    // A lost connection whose statement certainly did not run (it was lost before it was sent)
    // is as good as not sent.
    case R::Lost: return o.ran == StatementOutcome::Ran::Maybe ? Action::Came::Lost : Action::Came::NotSent;
    case R::ConnectFailed:
    case R::NotSent: return Action::Came::NotSent;
    }
    return Action::Came::NotSent;
}

bool IsCommit(const QString& sql) { return sql.trimmed().compare(QLatin1String("COMMIT"), Qt::CaseInsensitive) == 0; }
}  // namespace

Action::ProgramOwn::ProgramOwn() { ++gProgramOwn; }
Action::ProgramOwn::~ProgramOwn() { --gProgramOwn; }

Action::Action(Unit unit) {
    if (gCurrent && unit == Unit::Joined) {
        owner_ = gCurrent;
        return;
    }
    owner_ = this;
    outer_ = gCurrent;
    gCurrent = this;
    showsBox_ = unit != Unit::OwnRead;
    outerFailed_ = platform::ActionFailed();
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

Action::UserWindow::UserWindow() : setAside_(gCurrent) { gCurrent = nullptr; }

Action::UserWindow::~UserWindow() { gCurrent = setAside_; }

void Action::AtEnd(QObject* ctx, std::function<void(Verdict)> f) {
    if (owner_ != this) return owner_->AtEnd(ctx, std::move(f));
    for (const End& e : atEnd_)
        if (e.ctx == ctx) return;
    atEnd_.push_back(End{ctx, std::move(f)});
}

void Action::write(Fate fate) {
    if (fate == Fate::None) return;
    if (fate == Fate::Unknown) {
        // A look-up may settle it, as long as nothing else is written meanwhile.
        if (!openWrite_) beforeOpen_ = writes_;
        openWrite_ = true;
    } else {
        openWrite_ = false;
    }
    writes_ = Combine(writes_, fate);
}

void Action::settle(Fate fate) {
    if (openWrite_) {
        // The write whose answer was lost has been looked up: its fate replaces "cannot tell".
        openWrite_ = false;
        writes_ = Combine(beforeOpen_, fate);
        return;
    }
    write(fate);
}

void Action::Record(const StatementOutcome& o) {
    if (owner_ != this) return owner_->Record(o);
    if (finished_) return;
    const auto changesNothing = [&o] { return o.changesNothing ? *o.changesNothing : ChangesNothing(o.sql); };
    if (o.ok()) {
        // A later write carried out: a store marked from now on is that write's, not the look-up
        // of a lost one.
        if (gProgramOwn == 0 && !changesNothing()) openWrite_ = false;
        return;
    }
    using R = StatementOutcome::Result;
    const bool ends = o.result == R::NoAnswer || o.result == R::ConnectFailed;
    // A quiet statement's failure is its caller's to handle (a read standing in for several, the
    // look-up after a lost answer); the program's own writes are not the user's. Either counts
    // only where it ends the action's statements, and then as a read that failed.
    const bool own = gProgramOwn > 0;
    if ((o.quiet || own) && !ends) return;
    const Came came = CameOf(o);
    // A COMMIT decides the transaction as a whole: its fate is the change's, and the transaction
    // looks a lost one up and says what it found (MarkStored, MarkNotStored, MarkCannotTell).
    const bool commit = IsCommit(o.sql);
    const bool writes = !own && !changesNothing();
    const bool inTransaction = o.inTransaction && !commit;
    write(FateOf(came, writes, inTransaction));
    if (own || LeavesBehind(came, writes, inTransaction)) behind_ = true;
    failed_ = true;
    // A statement not sent because the server was already away adds nothing to what the first
    // failure says.
    if (!first_ || (first_->result == R::NotSent && o.result != R::NotSent)) first_ = o;
    if (ends) broken_ = true;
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
    settle(Fate::Stored);
}

void Action::MarkNotStored(const QString& message) {
    if (owner_ != this) return owner_->MarkNotStored(message);
    if (!message.isEmpty()) message_ = message;
    failed_ = true;
    platform::SetActionFailed(true);
    settle(Fate::NotStored);
}

void Action::MarkRestNotStored(const QString& message) {
    if (owner_ != this) return owner_->MarkRestNotStored(message);
    failed_ = true;
    platform::SetActionFailed(true);
    write(Fate::NotStored);
    // Where a write's fate cannot be told, the box says that, not the action's words of a
    // change not stored.
    if (!message.isEmpty() && writes_ != Writes::Unknown && writes_ != Writes::PartUnknown) message_ = message;
}

void Action::KeptWrite(bool stored) {
    if (owner_ != this) return owner_->KeptWrite(stored);
    const Fate fate = stored ? Fate::Stored : Fate::Unknown;
    writes_ = Combine(writes_, fate);
    // A lost write still to be looked up settles on what is known beside it, this write included.
    if (openWrite_) beforeOpen_ = Combine(beforeOpen_, fate);
}

void Action::RefusedMayHaveWritten() {
    if (owner_ != this) return owner_->RefusedMayHaveWritten();
    refusedUnknown_ = true;
    KeptWrite(false);
}

void Action::MarkCannotTell(const QString& message) {
    if (owner_ != this) return owner_->MarkCannotTell(message);
    if (!message.isEmpty()) message_ = message;
    failed_ = true;
    platform::SetActionFailed(true);
    // The look-up could not be made: the lost write stays open; otherwise a change of the action
    // is of unknown fate.
    if (!openWrite_) write(Fate::Unknown);
    openWrite_ = false;
}

void Action::MarkError(long number, const QString& source, const QString& description) {
    if (owner_ != this) return owner_->MarkError(number, source, description);
    behind_ = true;
    failed_ = true;
    if (errNumber_ == 0 && errText_.isEmpty()) {
        errNumber_ = number;
        errSource_ = source;
        errText_ = description;
    }
    platform::SetActionFailed(true);
}

void Action::NoteGivenUp(const QStringList& typed) {
    if (owner_ != this) return owner_->NoteGivenUp(typed);
    for (const QString& t : typed)
        if (!givenUp_.contains(t)) givenUp_ << t;
}

QString Action::GivenUpText(const QStringList& typed) {
    QStringList quoted;
    for (const QString& t : typed) quoted << QLatin1Char('"') + t + QLatin1Char('"');
    return QStringLiteral("입력한 %1 대신 저장되어 있는 값을 보여 줍니다.").arg(quoted.join(QStringLiteral(", ")));
}

Action::Verdict Action::verdict() const {
    if (owner_ != this) return owner_->verdict();
    return VerdictOf(writes_, behind_, failed_);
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
    case Verdict::PartStoredRestUnknown:
        head = refusedUnknown_ ? PartStoredRestRefusedText() : PartStoredRestUnknownText();
        if (f && f->result == R::NoAnswer) head = NoAnswerText(f->waitedSeconds) + QStringLiteral("\r\n") + head;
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
    // Values typed and given up are named where a statement failed: the window's own refusals
    // (a row deleted elsewhere) say in their words what became of the change.
    if (!givenUp_.isEmpty() && f) head += QStringLiteral("\r\n") + GivenUpText(givenUp_);
    if (f && f->result != R::NotSent) return head + QStringLiteral("\r\n\r\n") + Detail(*f);
    // An error the program raised because a statement could not be sent (the server found away
    // before, and told) is no news to the user: the verdict says what became of the change.
    if (!f && (errNumber_ != 0 || !errText_.isEmpty()))
        return head + QStringLiteral("\r\n\r\nError %1 (%2) in %3").arg(errNumber_).arg(errText_, errSource_);
    return head;
}

Action::Verdict Action::Finish() {
    return Finish(QString());
}

QString Action::Prefaced(const QString& preface, const QString& text) {
    return preface.isEmpty() ? text : preface + QStringLiteral("\r\n") + text;
}

Action::Verdict Action::Finish(const QString& preface) {
    if (owner_ != this) return owner_->verdict();
    if (finished_) return verdict();
    const Verdict v = verdict();
    const QString own = boxText(v);
    const QString text = own.isEmpty() ? own : Prefaced(preface, own);
    // The box belongs to the action: the program's own work still waits while it is open.
    if (!text.isEmpty() && showsBox_) platform::MsgBox(text, platform::vbExclamation);
    finished_ = true;
    gCurrent = outer_;
    // A read of its own that failed leaves the open action as it was: its failure is told.
    if (outer_ && !showsBox_) platform::SetActionFailed(outerFailed_);
    platform::EndActionGate();
    // What was left for after the action runs once, now that its box has been read.
    for (End& e : std::exchange(atEnd_, {}))
        if (e.ctx) e.f(v);
    return v;
}

}  // namespace db
