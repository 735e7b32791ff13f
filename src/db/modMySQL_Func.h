#pragma once
// The session's connections and the small query routines through which every window reads and
// writes the database. Reads go to the slot giReadConn names, writes to slot 0; every routine
// times its statement and hands it to the SQL logs.
#include <QString>
#include <memory>
#include <optional>

#include "db/Recordset.h"
#include "db/cMySQL.h"

namespace db {

// Slot 0: the main connection (every write, the insert id, and reads unless a second server was
// given). Slot 1: a second connection for reads.
extern std::unique_ptr<cMySQL> gConn[2];
extern int giReadConn;

// An action that changes nothing stored (the sign-in's checks, a report's list): for the life of
// the object a failure box of the read connection says that the data could not be read, and
// nothing about changes.
class ReadOnlyAction {
  public:
    ReadOnlyAction();
    // The same for the given connection (the main one, for a row the program writes of its own
    // while it reads).
    explicit ReadOnlyAction(cMySQL* conn);
    ~ReadOnlyAction();
    ReadOnlyAction(const ReadOnlyAction&) = delete;
    ReadOnlyAction& operator=(const ReadOnlyAction&) = delete;

  private:
    cMySQL* conn_ = nullptr;
    bool was_ = false;
};

// A report's read, known to take long (a list over a long period): for the life of the object
// the read connection waits for answers up to its long limit (cMySQL::LongReadTimeoutSeconds)
// instead of the read limit of every other statement; the action changes nothing.
class LongRead {
  public:
    LongRead();
    ~LongRead();
    LongRead(const LongRead&) = delete;
    LongRead& operator=(const LongRead&) = delete;

  private:
    ReadOnlyAction readOnly_;
    cMySQL* conn_ = nullptr;
    bool was_ = false;
};

bool DBInit(const QString& host, const QString& user, const QString& password,
            const QString& dbName, const QString& host2, int logLevel, const QString& charSet);
void DBClose();
// A read on the read connection: rs gets its rows (nothing when it failed), and what became of
// it comes back with it. Quiet: a failure shows no box of the statement's own.
StatementOutcome Read(RecordsetPtr& rs, const QString& sql, bool quiet = false);
// Tells the failure of a quiet read in one box, in a read's words (the data could not be read;
// nothing of changes). A read not sent follows a failure told already and adds no box.
void TellReadFailure(const StatementOutcome& o);
// Row count, -1 when the statement failed (rs then holds nothing).
long OpenRS(RecordsetPtr& rs, const QString& sql);
// OpenRS for a read that stands in for several others: a failure shows no box (the caller then
// makes those reads one by one, and they report as they always do).
long OpenRSQuiet(RecordsetPtr& rs, const QString& sql);
void CloseRS(RecordsetPtr& rs);
QString GetScalar(const QString& sql);
// After an action whose box said the server was lost or late: the session's connections that were
// given up are made anew, quietly, within the connect limit. True when both can be used (the
// window then reads what is stored); false while the server is still away.
bool ConnectAgainIfLost();
// A statement on the main connection; what became of it comes back with it (rows changed, rows
// found, insert id, or how it failed).
StatementOutcome Exec(const QString& sql, bool Silent = false, bool Retry = false);
// Affected rows, 0 when the client reports a negative count.
long ExecSQL(const QString& sql, bool Silent = false, bool Retry = false);
// How many statements have failed so far on the session's connections: a step whose count grew
// had a read or write fail, also where the routine that ran it went on as if it had no row.
long FailedStatements();
long GetCount(const QString& table, const QString& condition = QString());
long CountTrimmed(const QString& table, const QString& column,
                  const QString& condition = QString());
long GetMax(const QString& table, const QString& column, const QString& condition = QString());
long GetNextSeq(const QString& table, const QString& column, const QString& condition = QString());
QString GetNextCode(const QString& table, const QString& column, int totalLength,
                    const QString& prefix, const QString& condition = QString());
// True when the caller must stop (the value is taken and the user did not answer Yes).
bool CheckDuplicate(const QString& table, const QString& column, const QString& value,
                    const QString& condition, bool ask, const QString& label,
                    const QString& shownValue = QString(), bool trimmed = false);
QString SQLStr(const QString& text);
QString SQLLikeStr(const QString& text);
// A text value as an SQL string literal: SQLStr's escaping between single quotes.
QString SQLQuote(const QString& text);
long GetInsertID();
// Whether the table has the column. A read that fails (told by its box) raises: it tells nothing
// of the column.
bool ColumnExists(const QString& schema, const QString& table, const QString& column);
// The version of the data-access components DBInit requires (2 or more); it reads 2.8, the
// client carrying its own record sets. Tests may set another answer; nullopt restores it.
QString GetDataAccessVersion();
void SetDataAccessVersionOverride(std::optional<QString> version);

}  // namespace db
