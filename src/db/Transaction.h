#pragma once
// A transaction on the session's main connection, for every change of more than one statement:
// all of it is stored or none of it.
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "db/Action.h"
#include "db/Recordset.h"

namespace db {

class cMySQL;

class Transaction {
  public:
    enum class Outcome { Stored, NotStored, Unknown };

    // Starts the transaction (START TRANSACTION on the main connection); ok() is false when that
    // failed or there is no connection.
    Transaction();
    // Rolls back what was not committed.
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // True while every statement so far succeeded.
    bool ok() const { return ok_; }
    // The connection was lost inside the transaction: the server has rolled it back.
    bool lost() const;
    // A write of the transaction went to a table whose engine cannot undo it (MyISAM) and was
    // carried out, or may have been (its answer lost, or refused after it changed some rows): it
    // stays, whatever the transaction comes to.
    // Asked once the transaction has failed, it reads the engines the written tables have now and
    // tells the action what they kept (see Settle); a write whose table's engine could not be read
    // counts as kept, of unknown fate.
    bool Kept() {
        Settle();
        return kept_;
    }

    // Sends a statement that writes. False, and the transaction failed (nothing more is sent),
    // when the server refused it or, with minRows, it changed fewer rows. rows receives the
    // affected rows, out what became of the statement.
    bool Exec(const QString& sql, long minRows = 0, long* rows = nullptr, StatementOutcome* out = nullptr);
    // A read on the main connection inside the transaction: it sees the transaction's own
    // writes and takes the locks it asks for (FOR UPDATE). Null, and the transaction failed,
    // when the statement failed.
    RecordsetPtr Query(const QString& sql);
    // The first field of the first row of a read, "" when it has no row; nullopt on failure.
    std::optional<QString> Scalar(const QString& sql);

    // Ends the transaction. When the answer to COMMIT was lost, lookup is asked on a new session
    // whether the change is there (true stored, false not, nullopt when even that read failed).
    // Without a lookup a lost COMMIT is Unknown. The action under way (db::Action) is told.
    Outcome Commit(const std::function<std::optional<bool>()>& lookup = {});
    // A lookup for Commit: whether the count that sql reads (on a new session) is at least 1;
    // nullopt when the read failed.
    static std::optional<bool> CountAtLeastOne(const QString& sql);
    // Ends the transaction without storing anything.
    void Rollback();

  private:
    // Once the transaction has failed: reads the engines of the tables it wrote (the connection's
    // engines may be from before a change of engine) and tells the action under way what the
    // tables that cannot undo their writes kept: a write carried out there is stored, one whose
    // answer was lost may be, and so may one the server refused, unless the server's ROLLBACK or
    // the statement's own shape tells otherwise (rollBackForWord, writesOneRow). Where the
    // engines cannot be read, no roll-back is assumed: every write carried out or possibly
    // carried out is of unknown fate. Runs once; nothing is read when the transaction wrote
    // nothing and had no statement refused.
    void Settle();
    struct Written {
        QString table;
        bool done;  // carried out (false: its answer was lost, or the server refused it)
        // The statement, when the server refused it: it may have changed rows of its table before
        // the refusal, which a table that keeps its writes keeps.
        QString refused;
    };
    // When a statement of the failed transaction was refused: ends the transaction now with its
    // ROLLBACK, whose warning (1196) tells whether any table that keeps its writes was changed
    // (true) or none was (false); none when the session that ran the transaction cannot answer.
    std::optional<bool> rollBackForWord();
    // Whether a refused statement writes one row at most: one row of values, or a condition that
    // pins a unique key of its table as the server has it now. Refused, it did not write that row.
    bool writesOneRow(const Written& w);
    std::vector<Written> written_;
    bool settled_ = false;
    bool enginesRead_ = false;  // Settle read the engines
    Outcome commit(const std::function<std::optional<bool>()>& lookup);
    void end();
    cMySQL* conn_ = nullptr;
    bool ok_ = false;
    bool open_ = false;
    bool kept_ = false;
    bool undoable_ = false;  // a write was carried out on a table that undoes it on ROLLBACK
    bool lookedUp_ = false;  // the COMMIT's answer was lost and a look-up told what became of it
};

}  // namespace db
