#include "db/Transaction.h"

#include <algorithm>

#include "db/Action.h"
#include "db/SqlLog.h"
#include "db/StatementKind.h"
#include "db/cMySQL.h"
#include "db/modMySQL_Func.h"
#include "platform/AppError.h"

namespace db {

Transaction::Transaction() {
    conn_ = gConn[0].get();
    if (!conn_) return;
    if (!db::Exec(QStringLiteral("START TRANSACTION")).ok()) return;
    // From here on the connection knows: a lost connection fails the transaction instead of
    // being made again under it.
    conn_->BeginTransactionState();
    open_ = true;
    ok_ = true;
}

Transaction::~Transaction() {
    if (open_) Rollback();
}

bool Transaction::lost() const { return conn_ && conn_->TransactionLost(); }

void Transaction::end() {
    if (conn_) conn_->EndTransactionState();
    open_ = false;
}

bool Transaction::Exec(const QString& sql, long minRows, long* rows, StatementOutcome* out) {
    if (!ok_) return false;
    using R = StatementOutcome::Result;
    const StatementOutcome o = db::Exec(sql);
    const bool mayHaveRun = !o.ok() && o.ran == StatementOutcome::Ran::Maybe;
    // The server refused it, at its first row or at a later one: the rows changed before the
    // refusal are undone with the statement only where the table's engine can undo them.
    const bool refused = o.result == R::Refused || o.result == R::LockWait || o.result == R::Deadlock;
    if (o.kept && ((o.ok() && o.affected > 0) || mayHaveRun)) kept_ = true;
    if (o.ok() && !o.kept) undoable_ = true;
    const QString table = WrittenTable(sql);
    if (!table.isEmpty() && ((o.ok() && o.affected > 0) || mayHaveRun || refused))
        written_.push_back(Written{table, o.ok(), refused ? sql : QString()});
    if (rows) *rows = o.affected < 0 ? 0 : o.affected;
    ok_ = o.ok() && o.affected >= minRows;
    if (out) *out = o;
    if (!ok_) Settle();
    return ok_;
}

RecordsetPtr Transaction::Query(const QString& sql) {
    if (!ok_) return nullptr;
    StatementOutcome o;
    RecordsetPtr rs = conn_->query(sql, false, false, &o);
    WriteSQLFullLog(sql, QString::number(o.affected), conn_->LastStatementSeconds(), false);
    ok_ = o.ok() && rs;
    if (!ok_) {
        Settle();
        return nullptr;
    }
    return rs;
}

std::optional<QString> Transaction::Scalar(const QString& sql) {
    RecordsetPtr rs = Query(sql);
    if (!rs) return std::nullopt;
    QString v = rs->EOF_() ? QString() : rs->Fields(0).Value();
    rs->Close();
    return v;
}

void Transaction::Settle() {
    if (settled_ || written_.empty()) return;
    settled_ = true;
    const std::optional<bool> keptChanges = rollBackForWord();
    QStringList tables;
    for (const Written& w : written_)
        if (!tables.contains(w.table)) tables << w.table;
    const std::optional<QHash<QString, bool>> keeps = conn_->KeptTablesNow(tables);
    enginesRead_ = keeps.has_value();
    kept_ = false;
    undoable_ = false;
    // What tables that keep their writes may hold: every write carried out or maybe carried out
    // there, and every statement refused there unless the ROLLBACK said no such table changed.
    std::vector<const Written*> left;
    bool othersLeft = false;
    for (const Written& w : written_) {
        if (keeps && !keeps->value(w.table)) {
            undoable_ = undoable_ || w.done;
            continue;
        }
        if (!w.refused.isEmpty() && keptChanges == false) continue;
        left.push_back(&w);
        othersLeft = othersLeft || w.refused.isEmpty();
    }
    // The ROLLBACK said a table that keeps its writes was changed, and only the refused statement
    // can have changed one: it did, before it was refused. Where other writes kept there leave
    // that open, a refused statement of one row at most did not write it, and one of more rows
    // may have written some of them.
    const bool refusedWrote = keeps && keptChanges == true && !othersLeft;
    Action* a = Action::Current();
    for (const Written* w : left) {
        const bool refused = !w->refused.isEmpty();
        if (refused && !refusedWrote && writesOneRow(*w)) continue;
        kept_ = true;
        if (!a) continue;
        if (refused && !refusedWrote && keeps && keptChanges == true)
            a->RefusedMayHaveWritten();
        else
            a->KeptWrite(keeps && (w->done || refusedWrote));
    }
}

std::optional<bool> Transaction::rollBackForWord() {
    const bool anyRefused =
        std::any_of(written_.begin(), written_.end(), [](const Written& w) { return !w.refused.isEmpty(); });
    // Only the session that ran the transaction can say it; one lost has been rolled back already.
    if (!anyRefused || !open_ || ok_ || conn_->TransactionLost() || conn_->MustReconnect()) return std::nullopt;
    const StatementOutcome o = db::Exec(QStringLiteral("ROLLBACK"), true);
    end();
    if (!o.ok()) return std::nullopt;
    return o.warnings > 0;
}

bool Transaction::writesOneRow(const Written& w) {
    if (InsertsOneRow(w.refused)) return true;
    const std::optional<QList<PinnedColumn>> pinned = PinnedColumns(w.refused);
    if (!pinned) return false;
    const std::optional<QList<UniqueKey>> keys = conn_->UniqueKeysNow(w.table);
    return keys && PinsOneRow(*pinned, *keys);
}

Transaction::Outcome Transaction::Commit(const std::function<std::optional<bool>()>& lookup) {
    const Outcome out = commit(lookup);
    // The action under way learns what became of its change from the commit, not from the
    // statements that may follow it.
    if (Action* a = Action::Current()) {
        switch (out) {
        case Outcome::Stored: a->MarkStored(); break;
        case Outcome::NotStored:
            // What the tables could undo is not stored; a write they keep stays as recorded.
            if (kept_ && !lookedUp_)
                a->MarkRestNotStored();
            else
                a->MarkNotStored();
            break;
        case Outcome::Unknown: a->MarkCannotTell(); break;
        }
    }
    return out;
}

Transaction::Outcome Transaction::commit(const std::function<std::optional<bool>()>& lookup) {
    if (!open_) return Outcome::NotStored;
    if (!ok_) {
        Rollback();
        return Outcome::NotStored;
    }
    // Quiet: the caller says what became of the change, also when the answer was lost.
    // Quiet outside an action (the caller says what became of the change); inside one the
    // action's box carries the statement's error.
    // Every write carried out went to tables that cannot undo it (MyISAM): they are stored, and
    // the COMMIT has nothing to decide. Its refusal is no failure of the change: sent quietly.
    const bool nothingToUndo = kept_ && !undoable_;
    const StatementOutcome o = db::Exec(QStringLiteral("COMMIT"), Action::Current() == nullptr || nothingToUndo);
    const bool committed = o.ok();
    const bool lostAtCommit = !committed && conn_->TransactionLost();
    if (committed) {
        end();
        return Outcome::Stored;
    }
    if (!lostAtCommit) {
        // The server refused the commit: the transaction is still open there, and what its
        // ROLLBACK leaves depends on the engines the written tables have now. Every write went to
        // tables that keep it: stored.
        Settle();
        end();
        ExecSQL(QStringLiteral("ROLLBACK"), true);
        return enginesRead_ && kept_ && !undoable_ ? Outcome::Stored : Outcome::NotStored;
    }
    end();
    // Every statement before the COMMIT was carried out: the change is stored whole or not at all
    // on any engine (tables that keep their writes hold all of it), and the look-up tells which:
    // nothing is read of the engines.
    settled_ = true;
    // The answer was lost: the transaction either ended with the COMMIT or was rolled back with
    // the connection. A new session tells which.
    if (!lookup) return Outcome::Unknown;
    // Inside a user's action a server that did not answer in time is not waited for again (a new
    // connect to it would wait a limit of its own): the user reads the action's box first, and
    // the window looks the change up afterwards.
    if (o.result == StatementOutcome::Result::NoAnswer && Action::Current()) return Outcome::Unknown;
    // The old session may still be carrying the COMMIT out: a look taken before it has ended
    // could miss a change that lands just after. When its end cannot be made sure of in time,
    // nobody can tell.
    if (!conn_->EndLostSession()) return Outcome::Unknown;
    const std::optional<bool> found = lookup();
    if (!found) return Outcome::Unknown;
    lookedUp_ = true;
    return *found ? Outcome::Stored : Outcome::NotStored;
}

std::optional<bool> Transaction::CountAtLeastOne(const QString& sql) {
    try {
        const QString found = GetScalar(sql);
        if (found.isEmpty()) return std::nullopt;
        return found.toDouble() >= 1;
    } catch (const platform::AppError&) {
        return std::nullopt;  // no connection to read on
    }
}

void Transaction::Rollback() {
    if (!open_) return;
    ok_ = false;
    Settle();
    if (!open_) return;  // Settle rolled it back to learn what a refused statement left
    const bool lostHere = conn_->TransactionLost();
    // With the connection lost the server has rolled back already; nothing is sent.
    if (!lostHere) ExecSQL(QStringLiteral("ROLLBACK"), true);
    end();
}

}  // namespace db
