#pragma once
// One connection to a MySQL server through the client library: connecting with compression and
// the session's character set, keeping the parameters for a reconnect, and running statements
// whose results come back as Recordsets.
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "db/Action.h"
#include "db/Recordset.h"
#include "db/StatementKind.h"

struct st_mysql;
struct st_mysql_res;

namespace db {

class HeldConnect;

class cMySQL {
public:
    cMySQL();  // raises 512 "cMysql::Initialize" when the client gives no connection record
    ~cMySQL();
    cMySQL(const cMySQL&) = delete;
    cMySQL& operator=(const cMySQL&) = delete;

    void DoMemFree(bool bTF) { doMemFree_ = bTF; }

    // Connects; never raises. A failure shows "Error N description" unless NoErrMsg. An instance
    // that was connected before closes that connection and connects anew.
    bool real_connect(const QString& host = QString(), const QString& user = QString(),
                      const QString& passwd = QString(), const QString& db = QString(), long port = 3306,
                      const QString& unix_socket = QString(), long clientflag = 0, bool NoErrMsg = false,
                      const QString& sCharSet = QString());

    long affected_rows();
    // The error of the last statement that query() reported failed (0 when it was not an error
    // of the server or the connection). 2013 after a write means it may have been stored.
    long last_error() const { return lastError_; }
    // How many statements query() has reported failed on this connection so far: a caller tells
    // from it whether any statement of a step failed, also one whose routine took the failure as
    // "no row".
    long failures() const { return failures_; }
    // The rows the last UPDATE found (changed or not), from the server's answer; -1 when it did
    // not say.
    long matched_rows();
    void create_db(const QString& db);
    void debug_push(const QString& DBUG_PUSH);
    void dump_debug_info();
    bool eof();
    long err_no();
    QString err_description();
    void escape_string(QString& to_, const QString& from_, long from_length);
    void free_result();
    QString get_client_info();
    QString get_host_info();
    QString get_proto_info();
    QString get_server_info();
    QString info();
    long insert_id();
    void Kill(long PID);
    RecordsetPtr list_dbs(const QString& wild = QStringLiteral("%"));
    RecordsetPtr list_fields(const QString& table = QString(), const QString& wild = QStringLiteral("%"));
    RecordsetPtr list_processes();
    RecordsetPtr list_tables(const QString& wild = QStringLiteral("%"));
    long num_fields();
    long num_rows();
    void ping();
    // Runs one statement; reconnects once after a lost connection, retries lock conflicts as
    // asked, and reports a failure in a box with the statement unless Silent. Never raises.
    // What became of the statement goes to out, and to the action under way (db::Action), which
    // then shows no box of the statement's own: the action's one box tells its verdict. Inside an
    // action, a statement whose answer did not come in time, or that found the server out of
    // reach, ends the action's statements: those that follow fail at once, unsent.
    RecordsetPtr query(const QString& sql, bool Silent = false, bool Retry = false, StatementOutcome* out = nullptr);
    // The seconds the last query() waited for the server's answers, over every time it sent the
    // statement (db::TickCount): what the SQL logs record as its time. The time its boxes stayed
    // open, and the time taken connecting anew, are not in it.
    double LastStatementSeconds() const { return lastStatementSeconds_; }
    // Sends the first Length bytes of the statement; raises on failure, no retry. A statement
    // whose rows cannot be taken in (the connection lost while they arrive) is a failure too.
    RecordsetPtr real_query(const QString& query, long Length);
    void Refresh(long refresh_options);
    void select_db(const QString& db);
    void shutdown();
    QString stat();
    long thread_id();
    long thread_safe();

    // Kept connection parameters.
    QString user() const { return user_; }
    void user(const QString& sUsername) { user_ = sUsername; }
    QString password() const { return password_; }
    void password(const QString& sPassword) { password_ = sPassword; }
    QString host() const { return host_; }
    void host(const QString& sHost) { host_ = sHost; }
    long port() const { return port_; }
    void port(long sPORT) { port_ = sPORT; }
    QString db() const { return db_; }
    void db(const QString& sDB) { db_ = sDB; }
    long ClientFlags() const { return clientFlags_; }
    void ClientFlags(long sClientFlags) { clientFlags_ = sClientFlags; }
    QString unix_socket() const { return socket_; }
    void unix_socket(const QString& sUnix_socket) { socket_ = sUnix_socket; }
    QString CharSet() const { return charSet_; }
    bool NoErrMsg() const { return noErrMsg_; }
    bool connected() const { return handle_ != nullptr; }
    // The connection was given up (lost, or a time-out): the next statement connects anew.
    bool MustReconnect() const { return !handle_ || mustReconnect_; }

    // Transactions. While one is open, a lost connection (2006, 2013) fails the statement and the
    // transaction: the connection is not made again and nothing is sent again, since the server
    // has rolled the transaction back with the old session. The next statement after the
    // transaction has ended connects anew. Use db::Transaction rather than these directly.
    void BeginTransactionState();
    void EndTransactionState() { inTransaction_ = false; }
    bool InTransaction() const { return inTransaction_; }
    // The connection was lost inside the open (or just ended) transaction.
    bool TransactionLost() const { return transactionLost_; }
    // After a connection was lost: connects anew where that is still to be done (quietly), asks
    // the server to end the old session, and waits (up to the read limit) until the server has
    // let it go. True when the old session is known to have ended: it is gone from the server's
    // process list, or the server has started again since. A change the old session was
    // committing has then landed or is gone for good, so a look on the new session tells which.
    bool EndLostSession();
    // A connection given up (its answer lost or late, its transaction lost) is made anew, quietly,
    // within the connect limit, and the session given up is waited for as EndLostSession does,
    // once for each session given up: also where another statement made the connection anew
    // meanwhile (that asks the old session to end but does not wait for it). True when the
    // connection can be used and shows what is stored. The window calls it once an action's box
    // has been read, before it reads what is stored.
    bool ConnectAgainIfLost();

    // Seams for tests.
    // Called before each send of query; a non-zero answer makes that attempt fail with that error
    // number instead of reaching the server. For 2006 and 2013 the connection is really dropped
    // first (the server ends the session and rolls back its open transaction). With
    // kFaultAfterRun added, the statement is carried out by the server first and only its answer
    // is lost (a 2013 after the server committed, for example). With kFaultNoAnswer added as
    // well, the answer is taken as one that did not come within the read limit (as from a hung
    // server), without the wait.
    static constexpr unsigned int kFaultAfterRun = 1u << 16;
    static constexpr unsigned int kFaultNoAnswer = 1u << 17;
    using FaultHook = std::function<unsigned int(const QString& sql)>;
    void SetFaultHook(FaultHook hook) { faultHook_ = std::move(hook); }
    // A connection for one read on its own that changes nothing (the version check at start):
    // its sessions are set up with no statement of their own. The session's lock and its
    // server's start tell whether a session given up still runs, and the session settings serve
    // the windows' writes and lists; such a read needs none of them, and they would cost the
    // start three statements before its first window.
    void SetPlainReads(bool on) { plainReads_ = on; }
    // Asked whenever a new connection record is taken (a second connect, a reconnect); true makes
    // it fail as it does when the client library has no memory for one.
    using InitHook = std::function<bool()>;
    void SetInitHook(InitHook hook) { initHook_ = std::move(hook); }
    // Given the version the server reported in the character-set step of a connect, returns the
    // version the step goes by (a test stands for a version 5 server this way).
    using VersionHook = std::function<QString(const QString& reported)>;
    void SetServerVersionHook(VersionHook hook) { versionHook_ = std::move(hook); }

    // Whether each table named keeps its writes when a transaction is rolled back (lower-case
    // names), read from the server now: a transaction that failed tells what it left stored by
    // the engines the tables have at that moment, not those read when its session began. A
    // connection given up is made anew first (quietly, within the connect limit), unless it was
    // given up because the server did not answer in time or the action under way found the server
    // away. None when the engines could not be read.
    std::optional<QHash<QString, bool>> KeptTablesNow(const QStringList& tables);
    // Whether the table keeps its writes (see keepsWrites): a statement the server refuses part way
    // leaves there what it changed before the refusal.
    bool KeepsWrites(const QString& table) { return keepsWrites(table); }
    // The unique keys of a table (the primary key among them), read from the server now on the
    // session as it stands; none when they could not be read.
    std::optional<QList<UniqueKey>> UniqueKeysNow(const QString& table);

    // When the server of the current connection started, in seconds since 1970, read at connect;
    // none when the server did not tell.
    std::optional<qint64> ServerStartTime() const { return serverStart_; }

    // User names of the subscriber accounts whose deadlocks are answered by a reconnect and a
    // new try; read from config.ini ([database] deadlock_reconnect_users, comma separated).
    static QStringList DeadlockReconnectUsers();
    // Seconds the session waits for a row another session holds ([database] lock_wait_seconds,
    // 5 when not set).
    static int LockWaitSeconds();
    // Time limits of the connection, in seconds, from config.ini [database]: connecting
    // (connect_timeout_seconds, 10), waiting for the answer to a statement (read_timeout_seconds,
    // 15), sending one (write_timeout_seconds, 15), and the answer to a read that is known to be
    // long, a report's (long_read_timeout_seconds, 120). A statement that runs out of its time is
    // handled as one whose connection was lost (2013): it is not sent again, an open transaction
    // fails, and the connection is made anew for the next statement.
    static int ConnectTimeoutSeconds();
    static int ReadTimeoutSeconds();
    static int WriteTimeoutSeconds();
    static int LongReadTimeoutSeconds();
    // While on, statements wait for their answer up to LongReadTimeoutSeconds instead of the read
    // limit (see db::LongRead).
    void LongReads(bool on) { longReads_ = on; }
    bool LongReads() const { return longReads_; }
    // While on, the action under way changes nothing the user made (the sign-in's checks, a
    // report's list, a window reading its options): a failure box then says that the data could
    // not be read, and nothing about changes (see db::ReadOnlyAction).
    void ActionChangesNothing(bool on) { readOnlyAction_ = on; }
    bool ActionChangesNothing() const { return readOnlyAction_; }
    // The last statement failed because the server did not answer within its time limit.
    bool TimedOut() const { return timedOut_; }
    // The connection was given up because the server did not answer in time, and no connect has
    // been made since: a connect now would most likely wait its whole limit too. The program's own
    // look-ups wait until the server is known to answer again (db::ServerProbe).
    bool ServerNotAnswering() const { return (!handle_ || mustReconnect_) && lostForTime_; }
    // The server has been seen answering again (a connect of a ServerProbe was made): a connect
    // may be tried.
    void ServerAnswersAgain() { lostForTime_ = false; }
    // f runs (on the event loop, once) after the next statement or connect of any connection
    // that the server answers; nothing runs when ctx is gone by then.
    static void WhenNextAnswered(QObject* ctx, std::function<void()> f);
    // How many waits for a server (a connect, a statement's answer) have run out of their time
    // limit in this process: a test tells a program that waited once for a hung server from one
    // that waited again and again, however busy the machine.
    static long WaitsRunOut();

    // The head of the box of a read that failed outside an action: the data could not be read
    // (nothing was changed).
    static QString ReadFailedText();
    // The box of a read whose connection could not be made again: the data not read, why, and the
    // client's words.
    static QString ReadConnectFailedText(long error, const QString& text);

private:
    [[noreturn]] void raise(const char* member);
    // waited: the milliseconds spent waiting for the server's answers, added to.
    RecordsetPtr run(const QString& sql, bool Silent, bool Retry, StatementOutcome& o, int64_t& waited);
    long connectError_ = 0;  // the error of the last connect that failed
    QString connectText_;
    RecordsetPtr takeResult(st_mysql_res* res);
    bool reconnect(const QString& note, bool quiet = false);
    QString lostNote(long n, const QString& sql) const;
    bool sameServerRun(const std::optional<qint64>& start) const;
    void setCurrent(st_mysql_res* res);
    st_mysql* newRecord();
    // The first row of a statement sent without query() (nothing shown, retried or logged), its
    // values trimmed, NULL as empty; empty when the statement failed or gave no row.
    QList<QByteArray> firstRow(const QByteArray& sql);
    std::optional<qint64> readServerStart();
    std::optional<unsigned long> lockHolder(const QByteArray& lock);
    bool lostSessionRuns();
    // Whether the table keeps what a transaction wrote to it when the transaction is rolled back
    // (its engine cannot undo it). The engines of the database's tables are read once a session,
    // as its first transaction starts (or at its first write when that read failed), and kept while
    // the session stays on that database; a table not found, or engines that could not be read,
    // count as undoing. A verdict that depends on a rollback reads them again (KeptTablesNow).
    bool keepsWrites(const QString& table);
    void readTableEngines();
    // The engines of the tables named (every table of the database when none), read now on the
    // session as it stands; none when the read failed.
    std::optional<QHash<QString, bool>> fetchTableEngines(const QStringList& tables);
    // The rows of a read of the schema, sent as it is on the session (NULL as empty); none when
    // it failed.
    std::optional<QList<QStringList>> schemaRows(const QByteArray& sql);
    std::optional<QHash<QString, bool>> keptTables_;  // table (lower case) -> keeps its writes
    QString keptTablesDb_;  // the database they were read for
    void failedStatement(long error = 0) {
        useAffectedOverride_ = true;
        affectedOverride_ = -1;
        lastError_ = error;
        ++failures_;
    }
    long lastError_ = 0;
    long failures_ = 0;

    // Never null once constructed: a new record is taken before the old one is closed.
    st_mysql* record_ = nullptr;
    bool recordUsed_ = false;  // a connect has been tried on record_
    std::optional<qint64> serverStart_;
    st_mysql* handle_ = nullptr;
    st_mysql_res* current_ = nullptr;
    long lastFields_ = 0;
    long lastRows_ = 0;
    QString user_, password_, host_, db_, socket_, charSet_;
    long port_ = 0;
    long clientFlags_ = 0;
    bool noErrMsg_ = false;
    bool doMemFree_ = false;
    bool reconnecting_ = false;
    bool inTransaction_ = false;
    bool transactionLost_ = false;
    bool mustReconnect_ = false;  // the connection was lost inside a transaction, or timed out
    unsigned long lostThread_ = 0;  // the server thread of the last connection given up
    std::optional<qint64> lostStart_;  // and the start of the server run it belonged to
    QByteArray sessionLock_;  // the lock this session holds (empty when the server gave none)
    QByteArray lostLock_;  // the lock of the connection given up
    bool lostWaited_ = false;  // ConnectAgainIfLost has seen that session end
    bool longReads_ = false;
    double lastStatementSeconds_ = 0;
    bool readOnlyAction_ = false;
    bool timedOut_ = false;
    bool lostForTime_ = false;  // the session was given up because it did not answer in time
    QString connectNote_;  // added to the box of a failed connect
    bool connectForRead_ = false;  // the connect is made again for a read
    bool plainReads_ = false;  // sessions without the set-up of SetPlainReads
    // A connect of this connection that the server took and did not answer in time, waited for
    // until the server answers; no other connect is made meanwhile (see connectWithin).
    std::unique_ptr<HeldConnect> held_;
    // texts: host, user, password, database and socket, empty when not given.
    st_mysql* connectWithin(QList<QByteArray> texts, unsigned int port, unsigned long flags, int limitMs,
                            bool& ranOut);
    void dropConnection();
    void showFailure(long n, const QString& text, const QString& sql);
    long affectedOverride_ = 0;
    bool useAffectedOverride_ = false;
    FaultHook faultHook_;
    InitHook initHook_;
    VersionHook versionHook_;
};

// Client text conversion: bytes up to the first NUL, decoded from CP949, trailing spaces removed.
QString ClientText(const char* text, unsigned long length);
QString ClientText(const char* text);

}  // namespace db
