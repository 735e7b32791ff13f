#pragma once
// A user action that writes (a line cell, a delete, a copy, a state, a dialog's save) as one unit:
// it learns what became of each statement it sends when the statement returns, and ends with one
// verdict that decides its one box and what the window shows.
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "platform/ActionGate.h"
#include "platform/AppError.h"

namespace db {

// What became of one statement, handed back with the statement itself (never read from the
// connection afterwards, when other statements may have run on it).
struct StatementOutcome {
    enum class Result {
        Done,           // the server carried it out
        Refused,        // the server refused it (an error of its own)
        LockWait,       // 1205: another session held a row longer than the session waits
        Deadlock,       // 1213
        NoAnswer,       // no answer within the time limit
        Lost,           // the connection was lost during it (2006, 2013)
        ConnectFailed,  // the server could not be reached to send it
        NotSent,        // not sent: the action had already lost the server
    };
    enum class Ran { Yes, No, Maybe };

    QString sql;
    Result result = Result::NotSent;
    Ran ran = Ran::No;
    // Sent inside a transaction: its fate is the transaction's, which tells the action what a
    // failed one left stored on tables that cannot undo their writes (db::Transaction).
    bool inTransaction = false;
    // Sent inside a transaction, to a table whose engine could not undo it (MyISAM) when the
    // session read the engines.
    bool kept = false;
    bool quiet = false;          // sent quietly: its caller handles a failure (a read standing in for others)
    long error = 0;              // the server's or the client's error number
    QString text;                // and its text
    int waitedSeconds = 0;       // the time limit that ran out (NoAnswer)
    long affected = -1;          // rows changed (a write) or read (a read); -1 on failure
    long matched = -1;           // rows an UPDATE found, changed or not; -1 when not told
    long insertId = 0;
    long warnings = 0;           // the warnings the server's answer counted (a ROLLBACK's 1196)
    // What the statement's text says it does to stored data (db::ChangesNothing), once the
    // connection that sent it has read it; none for an outcome made otherwise.
    std::optional<bool> changesNothing;

    bool ok() const { return result == Result::Done; }
    // An UPDATE that succeeded and found its row, changed or not (a value written again unchanged
    // changes no row); also when the server did not say what it found.
    bool FoundRow() const { return ok() && (affected >= 1 || (affected == 0 && matched != 0)); }
    // A statement that may have changed something and whose fate is not known: its answer was
    // lost after it was sent, outside a transaction (a lost transaction is rolled back).
    bool MayHaveRun() const { return ran == Ran::Maybe && !inTransaction; }
    // It failed because the server could not be reached (no answer, the connection lost or not
    // made, or not sent after such a failure), not because the server refused it.
    bool ServerAway() const {
        return result == Result::NoAnswer || result == Result::Lost || result == Result::ConnectFailed ||
               result == Result::NotSent;
    }
};

class Action {
  public:
    enum class Verdict {
        Stored,           // everything is stored: no box (or the action's own notice)
        NotStored,        // nothing is stored: the window shows what was there before
        CannotTell,       // an answer was lost and could not be looked up
        StoredNotReread,  // stored, but a read after it failed: the window may be behind
        PartlyStored,     // some of the action's writes are stored and some are not
        PartStoredRestUnknown,  // some are stored, and whether the rest is cannot be told
    };

    // The verdict rule. What the action's writes have come to so far ...
    enum class Writes {
        None,          // nothing written yet (or nothing that failed)
        Stored,        // stored
        Refused,       // certainly not stored, and nothing is
        Unknown,       // whether it landed cannot be told, and nothing is known stored
        Partly,        // some stored, some certainly not
        PartUnknown,   // some stored, the fate of another cannot be told
    };
    // ... and what became of one statement: carried out (for a write: it found its row), refused
    // by the server (also a lock wait or a deadlock), carried out on no row, the connection lost
    // after it was sent, no answer within the limit, not sent at all.
    enum class Came { Done, Refused, NoRow, Lost, NoAnswer, NotSent };
    // What the action's writes come to after a statement: a read changes nothing stored; a write
    // inside a transaction is decided by the transaction's COMMIT (a failed one is rolled back,
    // so certainly not stored); a write outside one whose answer was lost may have landed.
    static Writes Rule(Writes earlier, Came came, bool write, bool inTransaction);
    // Whether a failed statement leaves the window behind what is stored (a read that failed).
    static bool LeavesBehind(Came came, bool write, bool inTransaction);
    // The verdict from what the writes came to; behind: a read after them (or the program) failed;
    // failed: anything failed at all.
    static Verdict VerdictOf(Writes writes, bool behind, bool failed);

    // How an action opened while another is open stands to it.
    enum class Unit {
        Joined,  // part of the open action: the outermost action's end decides and tells
        Own,     // a unit of its own (a modal dialog's save): its box is shown while the dialog is
                 // open, and the open action goes on afterwards
        OwnRead,  // a read of a modal dialog's own, as a unit of its own: the dialog tells a failure
                  // in a read's words (the unit shows no box), and the open action goes on
                  // afterwards as before the read
    };
    // Opens the action; one opened while another is open joins it (its Finish decides nothing)
    // unless it is a unit of its own. While any action is open the program's own statements wait
    // (platform::WhenNoAction).
    explicit Action(Unit unit = Unit::Joined);
    // Finishes the action when the caller has not (an early return, an error escaped it).
    ~Action();
    Action(const Action&) = delete;
    Action& operator=(const Action&) = delete;

    static Action* Current();
    // This action is not joined to another: its Finish shows the box.
    bool Outermost() const { return owner_ == this; }

    // The connection reports every statement it sends while an action is open.
    void Record(const StatementOutcome& o);

    // The program's own statements (an option's default row written while an option is read):
    // while one of these is alive their failures do not enter the user's verdict; a server that
    // stopped answering still ends the action's statements, as a read that failed.
    class ProgramOwn {
      public:
        ProgramOwn();
        ~ProgramOwn();
        ProgramOwn(const ProgramOwn&) = delete;
        ProgramOwn& operator=(const ProgramOwn&) = delete;
    };

    // A window the user works in (a search window, a dialog), opened while an action is open (a
    // cell edit's search, a line's lens data): no action waits for the user. While it lives the
    // open action is set aside: the window's statements are no part of it (a failed one shows its
    // own box while the window is open), and the window's saves are actions of their own, whose
    // failure leaves the window's next attempt, and the action set aside, as they were. The action
    // goes on once the window has closed; what it read before may have changed meanwhile.
    class UserWindow {
      public:
        UserWindow();
        ~UserWindow();
        UserWindow(const UserWindow&) = delete;
        UserWindow& operator=(const UserWindow&) = delete;

      private:
        Action* setAside_;
        platform::UserWindowGate gate_;
    };

    // Work for after the action (the window read again, a look-up), run once when the outermost
    // action ends, however it ends (its Finish, its destructor), after its box and with the final
    // verdict. One entry per context: a second call with the same context replaces nothing.
    void AtEnd(QObject* ctx, std::function<void(Verdict)> f);

    // A statement failed (or the action was told it did not store).
    bool Failed() const;
    // The server did not answer or could not be reached: the statements still to come fail at once
    // without being sent (a user waits one time limit, not one per statement).
    bool Broken() const;
    // The first failure lost the connection or found no server: reading the window again inside
    // the same user step would only fail again (and say so once more).
    bool ServerAway() const;
    // The first statement that failed, if any.
    const StatementOutcome* FirstFailure() const;

    // The change is stored (the single write found its row, the transaction committed). When the
    // last write's answer was lost and nothing has been written since, this settles it: the
    // look-up found it stored. A verdict only moves towards the truth: nothing later makes the
    // stored part "not stored".
    void MarkStored();
    // The action stored nothing, for a reason of its own (the line was deleted elsewhere); the
    // message is its box. An empty message keeps the box of the failed statement. Settles a lost
    // last write as not stored (the look-up found it missing). After a store the action is partly
    // stored, and the message says what was not.
    void MarkNotStored(const QString& message = QString());
    // A transaction that wrote to tables that cannot undo their writes failed before its COMMIT:
    // what it could undo is not stored. Unlike MarkNotStored this settles no lost write: a lost
    // write to such a table may have been carried out, and stays of unknown fate.
    // The message, when given, is the box's as for MarkNotStored.
    void MarkRestNotStored(const QString& message = QString());
    // A write of a failed transaction to a table that does not undo its writes on ROLLBACK (or
    // whose engine could not be read): stored when it was carried out there, otherwise (its answer
    // lost, or the engine unknown) of a fate nobody can tell. Unlike a statement's own outcome it
    // leaves a lost write still to be looked up open.
    void KeptWrite(bool stored);
    // A statement of a failed transaction that the server refused, to a table that does not undo
    // its writes, may have changed rows there before the refusal (the server's word on the
    // rollback cannot tell it from the transaction's other writes kept there): of a fate nobody
    // can tell, and the box says the server refused it part way, not that the connection was lost.
    void RefusedMayHaveWritten();
    // Whether the change landed cannot be told (a lost COMMIT that could not be looked up). After
    // a store the stored part stays stored, and the rest cannot be told: the window is read again.
    // The message, when given, says it in the action's own words.
    void MarkCannotTell(const QString& message = QString());
    // Values the user typed that the failed change gave up: their controls show what is stored
    // instead, and the box of a failed statement names them (empty values too).
    void NoteGivenUp(const QStringList& typed);
    void NoteGivenUp(const QString& typed) { NoteGivenUp(QStringList{typed}); }
    static QString GivenUpText(const QStringList& typed);
    // An error the program raised inside the action (an unexpected one): the box tells it after
    // the verdict, unless a failed statement tells the failure already.
    void MarkError(long number, const QString& source, const QString& description);
    void MarkError(const platform::AppError& e) { MarkError(e.Number(), e.Source(), e.Description()); }
    // Runs f inside the action: an error the program raises in it is marked, not let out. True
    // when f ran to its end.
    template <class F>
    bool Catching(F&& f) {
        try {
            f();
            return true;
        } catch (const platform::AppError& e) {
            MarkError(e);
            return false;
        }
    }

    // The verdict so far.
    Verdict verdict() const;
    // Ends the action: shows its one box (none when stored), lets the program's own work run, and
    // runs what was left for after it (AtEnd). The action's own notice of a stored change is shown
    // by the caller after it. An action joined to another returns the verdict so far.
    Verdict Finish();
    // The same, with a line the box, when one is shown, says before its own words: what an
    // earlier save of the same window came to (the values in force), for an action started after
    // that save was settled. A stored change shows no box.
    Verdict Finish(const QString& preface);
    // text with preface said first, on a line of its own (text alone when there is none).
    static QString Prefaced(const QString& preface, const QString& text);

    // The texts of the boxes, also used by the connection for failures outside actions.
    static QString NotStoredText();
    static QString CannotTellText();
    static QString StoredNotRereadText();
    static QString PartlyStoredText();
    static QString PartStoredRestUnknownText();
    static QString PartStoredRestRefusedText();
    static QString LockedText(const QString& sql);
    static QString LockedReadText();
    static QString NoAnswerText(int seconds);
    static QString ConnectLostText();
    static QString ConnectFailedText(long error, bool notStored = false);
    // The technical part of a box: the error and the statement, passwords hidden.
    static QString Detail(const StatementOutcome& o);

  private:
    enum class Fate { None, Stored, NotStored, Unknown };
    static Fate FateOf(Came came, bool write, bool inTransaction);
    static Writes Combine(Writes earlier, Fate fate);
    void write(Fate fate);
    void settle(Fate fate);
    QString boxText(Verdict v) const;
    Action* owner_ = nullptr;  // the outermost open action; this when it is the outermost
    Action* outer_ = nullptr;  // the action open before this unit of its own, if any
    bool finished_ = false;
    bool showsBox_ = true;     // not for a read whose caller tells its failure (Unit::OwnRead)
    bool outerFailed_ = false;  // the open action had failed before this unit began
    Writes writes_ = Writes::None;
    // The last write's answer was lost and nothing has been written since: a look-up settles it,
    // and what the writes came to before it is kept here.
    bool openWrite_ = false;
    Writes beforeOpen_ = Writes::None;
    bool behind_ = false;
    bool refusedUnknown_ = false;  // what cannot be told is what a refused statement left behind
    QString message_;
    QStringList givenUp_;
    std::optional<StatementOutcome> first_;
    bool broken_ = false;
    bool failed_ = false;
    long errNumber_ = 0;
    QString errSource_, errText_;
    struct End {
        QPointer<QObject> ctx;
        std::function<void(Verdict)> f;
    };
    std::vector<End> atEnd_;
};

}  // namespace db
