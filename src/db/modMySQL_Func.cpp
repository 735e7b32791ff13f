/*
 * Runs the client's SQL over up to two connections and builds the text that goes into it.
 * Statements sent through Exec use gConn[0], while reads use gConn[giReadConn], which DBInit
 * points at slot 1 when a separate read host is given. DBInit has to run first, since the query
 * functions raise error 91 when their slot is empty. Reads pass through Read or firstField and are
 * written to the full log; the counting, maximum and next-code helpers build on firstField. Values
 * placed in a statement go through SQLQuote, SQLStr or SQLLikeStr.
 */
#include "db/modMySQL_Func.h"

#include <cmath>
#include <limits>
#include <optional>

#include "db/SqlLog.h"
#include "platform/AppError.h"
#include "platform/Config.h"
#include "platform/NumberFormat.h"
#include "platform/Messages.h"
#include "platform/Services.h"

using platform::AppError;

namespace db {

// Slot 0 is the main connection and slot 1 the optional one for reads. The slots own the
// connections, so a reference from readConn or mainConn must not be kept across DBInit or DBClose.
std::unique_ptr<cMySQL> gConn[2];
int giReadConn = 0;

namespace {

std::optional<QString>& dataAccessOverride() {
    static std::optional<QString> v;
    return v;
}

[[noreturn]] void noObject(const char* where) {
    throw AppError(91, QLatin1String(where),
                   QStringLiteral("Object variable or With block variable not set"));
}

cMySQL& readConn(const char* where) {
    // The index is tested before the array is touched, so a giReadConn outside 0 and 1 raises the
    // same error as an empty slot.
    if (giReadConn < 0 || giReadConn > 1 || !gConn[giReadConn]) noObject(where);
    return *gConn[giReadConn];
}

cMySQL& mainConn(const char* where) {
    if (!gConn[0]) noObject(where);
    return *gConn[0];
}

// A number read from the database as a whole number: rounded half to even, an error for text
// that is no number or does not fit.
long toLong(const QString& text, const char* where) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok) throw AppError(13, QLatin1String(where), QStringLiteral("Type mismatch"));
    // Under the default rounding mode 2.5 becomes 2 and 3.5 becomes 4.
    const double r = std::nearbyint(v);
    // The negated form also catches NaN, for which both comparisons are false. The upper bound is
    // strict because the largest 64-bit long rounds up to 2^63 as a double, a value that no longer
    // fits.
    if (!(r >= double(std::numeric_limits<long>::min()) &&
          r < double(std::numeric_limits<long>::max())))
        throw AppError(6, QLatin1String(where), QStringLiteral("Overflow"));
    return long(r);
}

// Runs a statement on the read slot and returns the first field of its first row, "" when it
// gave no row. The statement and the value go to the full log, and one that failed as well (with
// its -1) before the failure is raised.
QString firstField(const QString& sql, const char* where) {
    cMySQL& c = readConn(where);
    StatementOutcome o;
    RecordsetPtr rs = c.query(sql, false, false, &o);
    if (!rs) {
        WriteSQLFullLog(sql, QString::number(o.affected), c.LastStatementSeconds(), false);
        noObject(where);
    }
    const QString value = rs->EOF_() ? QString() : rs->Fields(0).Value();
    WriteSQLFullLog(sql, value, c.LastStatementSeconds(), false);
    // The value has been copied out by now, so the record set can be closed and the connection's
    // result freed before returning.
    rs->Close();
    c.free_result();
    return value;
}

QString cutAtNul(const QString& text) {
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

}  // namespace

namespace {
// The read connection, or null when there is none.
cMySQL* readConnOrNull() { return giReadConn >= 0 && giReadConn <= 1 ? gConn[giReadConn].get() : nullptr; }
// The connection may have been closed and opened anew meanwhile (a new sign-in).
bool stillOpen(cMySQL* c) { return c && (gConn[0].get() == c || gConn[1].get() == c); }
}  // namespace

ReadOnlyAction::ReadOnlyAction() : ReadOnlyAction(readConnOrNull()) {}

// The earlier setting is kept and put back by the destructor, so guards can be nested: an inner
// one restores true and the outer one the original value. Without a connection the guard does
// nothing.
ReadOnlyAction::ReadOnlyAction(cMySQL* conn) : conn_(conn) {
    if (!conn_) return;
    was_ = conn_->ActionChangesNothing();
    conn_->ActionChangesNothing(true);
}

ReadOnlyAction::~ReadOnlyAction() {
    // Only the pointer is compared with the slots, so a connection that DBInit or DBClose has
    // destroyed in the meantime is not touched.
    if (stillOpen(conn_)) conn_->ActionChangesNothing(was_);
}

// Works like ReadOnlyAction, but for the LongReads setting and always on the connection that was
// the read slot at construction.
LongRead::LongRead() : conn_(readConnOrNull()) {
    if (!conn_) return;
    was_ = conn_->LongReads();
    conn_->LongReads(true);
}

LongRead::~LongRead() {
    if (stillOpen(conn_)) conn_->LongReads(was_);
}

void SetDataAccessVersionOverride(std::optional<QString> version) {
    dataAccessOverride() = std::move(version);
}

QString GetDataAccessVersion() {
    // A set override wins, even when it holds empty text; passing an empty optional brings back
    // the fixed version.
    if (dataAccessOverride()) return *dataAccessOverride();
    // The client carries its own record sets, so the components the version test asks about
    // are always there.
    return QStringLiteral("2.8");
}

bool DBInit(const QString& host, const QString& user, const QString& password,
            const QString& dbName, const QString& host2, int logLevel, const QString& charSet) {
    bool result = false;
    try {
        // Reads start on the main slot and move to slot 1 only if a second host is set up below.
        giReadConn = 0;
        giSQLLogLevel = logLevel;

        const QString version = GetDataAccessVersion();
        // Only the first three characters count, so "2.8" gives 2.8 and passes. A version below 2
        // ends the call before any connection is made.
        if (platform::Val(version.left(3)) < 2) {
            const QString text = QStringLiteral(
                                     "MDAC(Microsoft Data Access Components)가 설치 되어 있지 "
                                     "않거나 버전이 낮습니다.(현재Ver:") +
                                 version + QStringLiteral(")") + QStringLiteral("\r\n") +
                                 QStringLiteral("당사 홈페이지에서 다운로드하여 설치하세요.") +
                                 QStringLiteral("\r\n") +
                                 QStringLiteral("지금 다운로드 하시겠습니까?");
            if (platform::MsgBox(text, platform::vbYesNo | platform::vbQuestion,
                                 QStringLiteral("MDAC누락")) == platform::vbYes) {
                QString site =
                    platform::ConfigValue(QStringLiteral("operator"), QStringLiteral("homepage"))
                        .trimmed();
                while (site.endsWith(QLatin1Char('/'))) site.chop(1);
                if (!site.isEmpty())
                    platform::Processes().ShellOpen(site + QStringLiteral("/download/mdac.exe"));
            }
            return false;
        }

        const long port = platform::ConfigValue(QStringLiteral("database"), QStringLiteral("port"),
                                                QStringLiteral("3306"))
                              .trimmed()
                              .toLong();
        gConn[0] = std::make_unique<cMySQL>();
        // A port text that is not a number converts to 0, and anything not above 0 is replaced by
        // 3306.
        result = gConn[0]->real_connect(host, user, password, dbName, port > 0 ? port : 3306,
                                        QString(), 0, false, charSet);

        SQLLogSetup();

        // A second host equal to the first opens no extra connection, and reads then share slot 0
        // with the writes.
        if (!host2.isEmpty() && host2 != host) {
            giReadConn = 1;
            gConn[1] = std::make_unique<cMySQL>();
            result = gConn[1]->real_connect(host2, user, password, dbName, port > 0 ? port : 3306,
                                            QString(), 0, false, QString());
        }
    } catch (const AppError& e) {
        platform::ErrBox(e, QStringLiteral("DBInit of Module modMySQL_Func"));
    }
    return result;
}

// Afterwards both slots are empty, so statements raise error 91 until DBInit has run again.
void DBClose() {
    gConn[0].reset();
    gConn[1].reset();
    CloseSQLLogFiles();
}

// On failure rs may come back null, so callers test it or the outcome before walking rows. The
// statement is logged in both cases, with the affected count as its result.
StatementOutcome Read(RecordsetPtr& rs, const QString& sql, bool quiet) {
    cMySQL& c = readConn("OpenRS");
    StatementOutcome o;
    rs = c.query(sql, quiet, false, &o);
    WriteSQLFullLog(sql, QString::number(o.affected), c.LastStatementSeconds(), false);
    c.free_result();
    return o;
}

void TellReadFailure(const StatementOutcome& o) {
    using R = StatementOutcome::Result;
    // A statement that was never sent is passed over silently, like a successful one.
    if (o.ok() || o.result == R::NotSent) return;
    if (o.result == R::ConnectFailed) {
        platform::MsgBox(cMySQL::ReadConnectFailedText(o.error, o.text), platform::vbOKOnly);
        return;
    }
    // Lock waits and deadlocks share one text. A missing answer puts the seconds waited in front
    // of the general text, and the detail follows after a blank line.
    QString text = o.result == R::LockWait || o.result == R::Deadlock ? Action::LockedReadText() : cMySQL::ReadFailedText();
    if (o.result == R::NoAnswer) text = Action::NoAnswerText(o.waitedSeconds) + QStringLiteral("\r\n") + text;
    platform::MsgBox(text + QStringLiteral("\r\n\r\n") + Action::Detail(o), platform::vbExclamation);
}

long OpenRS(RecordsetPtr& rs, const QString& sql) { return Read(rs, sql).affected; }

long OpenRSQuiet(RecordsetPtr& rs, const QString& sql) { return Read(rs, sql, true).affected; }

// Accepts a null or already closed record set, and leaves rs null so that a second call does
// nothing.
void CloseRS(RecordsetPtr& rs) {
    if (!rs) return;
    if (rs->State() == 1) rs->Close();
    rs.reset();
}

bool ConnectAgainIfLost() {
    // Without a main connection the answer is false and nothing is tried. Slot 1 is tried only
    // while slot 0 is in order, and an empty slot 1 does not count as a failure.
    bool ok = gConn[0] != nullptr;
    for (const auto& c : gConn)
        if (c && ok) ok = c->ConnectAgainIfLost();
    return ok;
}

QString GetScalar(const QString& sql) {
    return firstField(sql, "GetScalar");
}

// Runs on the main slot even when reads go elsewhere. A record set that the statement happens to
// return is closed unread, and the outcome goes to the statement log.
StatementOutcome Exec(const QString& sql, bool Silent, bool Retry) {
    cMySQL& c = mainConn("ExecSQL");
    StatementOutcome o;
    RecordsetPtr rs = c.query(sql, Silent, Retry, &o);
    if (rs) rs->Close();
    WriteSQLLog(sql, QString::number(o.affected), c.LastStatementSeconds());
    return o;
}

long ExecSQL(const QString& sql, bool Silent, bool Retry) {
    const long n = Exec(sql, Silent, Retry).affected;
    // A failure's negative count becomes 0, so the caller cannot tell it from a statement that
    // changed no rows. Exec gives the full outcome where that matters.
    return n < 0 ? 0 : n;
}

// Adds up both slots and skips empty ones, so it gives 0 when there is no connection.
long FailedStatements() {
    long n = 0;
    for (const auto& c : gConn)
        if (c) n += c->failures();
    return n;
}

// The condition is raw SQL without the WHERE, so the caller has to quote the values in it.
long GetCount(const QString& table, const QString& condition) {
    QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + table;
    if (!condition.isEmpty()) sql += QStringLiteral(" WHERE ") + condition;
    return toLong(firstField(sql, "GetCount"), "GetCount");
}

long CountTrimmed(const QString& table, const QString& column, const QString& condition) {
    QString sql = QStringLiteral("SELECT COUNT(*) FROM") + QStringLiteral("(") +
                  QStringLiteral("SELECT TRIM(") + column + QStringLiteral(") AS ") + column +
                  QStringLiteral(" FROM ") + table + QStringLiteral(") AS s");
    // The alias is put directly before the condition, which therefore has to begin with the column
    // name, as the one from CheckDuplicate does. The inner SELECT offers no other column.
    if (!condition.isEmpty()) sql += QStringLiteral(" WHERE") + QStringLiteral(" s.") + condition;
    return toLong(firstField(sql, "CountTrimmed"), "CountTrimmed");
}

long GetMax(const QString& table, const QString& column, const QString& condition) {
    QString sql = QStringLiteral("SELECT MAX(") + column + QStringLiteral(") FROM ") + table;
    if (!condition.isEmpty()) sql += QStringLiteral(" WHERE ") + condition;
    const QString value = firstField(sql, "GetMax");
    // Empty text counts as 0 instead of raising a type mismatch in toLong, and GetNextSeq then
    // gives 1.
    return value.isEmpty() ? 0 : toLong(value, "GetMax");
}

long GetNextSeq(const QString& table, const QString& column, const QString& condition) {
    return GetMax(table, column, condition) + 1;
}

// Takes the highest code with this prefix and adds one to its last d digits. With length 5 and
// prefix A, d is 4: A0012 gives A0013, and no code at all gives A0001. A prefix that already fills
// the length is returned unchanged.
QString GetNextCode(const QString& table, const QString& column, int totalLength,
                    const QString& prefix, const QString& condition) {
    if (prefix.size() >= totalLength) return prefix;
    const int d = totalLength - int(prefix.size());
    const QString zeros(d, QLatin1Char('0'));
    const QString nines(d, QLatin1Char('9'));
    QString sql;
    if (!prefix.isEmpty()) {
        sql = QStringLiteral("SELECT MAX(") + column + QStringLiteral(") FROM ") + table +
              QStringLiteral(" WHERE ") + column + QStringLiteral(" LIKE '") + SQLLikeStr(prefix) +
              QStringLiteral("%'") + QStringLiteral(" AND RIGHT(") + column + QStringLiteral(",") +
              QString::number(d) + QStringLiteral(")") + QStringLiteral(" BETWEEN ") + SQLQuote(zeros) +
              QStringLiteral(" AND ") + SQLQuote(nines);
    } else {
        // Compared as text, '12' and '1a' also lie between '0000' and '9999', so the length and
        // digit tests are needed to keep only codes of exactly d digits. At equal width the
        // highest text is also the highest number.
        sql = QStringLiteral("SELECT MAX(") + column + QStringLiteral(") FROM ") + table +
              QStringLiteral(" WHERE ") + column + QStringLiteral(" BETWEEN ") + SQLQuote(zeros) +
              QStringLiteral(" AND ") + SQLQuote(nines) +
              QStringLiteral(" AND LENGTH(") + column + QStringLiteral(") = ") +
              QString::number(d) + QStringLiteral(" AND ") + column +
              QStringLiteral(" REGEXP '^[0-9]+$'");
    }
    if (!condition.isEmpty()) sql += QStringLiteral(" AND ") + condition;

    const QString highest = firstField(sql, "GetNextCode");
    QString code;
    if (highest.isEmpty()) {
        code = prefix + QStringLiteral("1").rightJustified(d, QLatin1Char('0'));
    } else {
        const long next = toLong(highest.right(d), "GetNextCode") + 1;
        code = prefix + QString::number(next).rightJustified(d, QLatin1Char('0'));
    }
    // rightJustified pads but does not cut, so a number that has outgrown its digits shows in the
    // length: A9999 leads to A10000, six characters instead of five. The caller then gets an empty
    // string after the message.
    if (code.size() > totalLength) {
        platform::MsgInfo(
            QStringLiteral("해당 순번이 최대값을 넘어 자동으로 값을 구할 수가 없습니다."),
            platform::gsAppTitle);
        return QString();
    }
    return code;
}

// True means the value must not be stored. With ask set, a duplicate is put to the user, and
// answering yes turns the result into false although the value exists.
bool CheckDuplicate(const QString& table, const QString& column, const QString& value,
                    const QString& condition, bool ask, const QString& label,
                    const QString& shownValue, bool trimmed) {
    QString where = column + QLatin1Char('=') + SQLQuote(value);
    if (!condition.isEmpty()) where += QStringLiteral(" AND ") + condition;
    const long count = trimmed ? CountTrimmed(table, column, where) : GetCount(table, where);
    if (count == 0) return false;
    if (!ask) return true;
    const QString shown = shownValue.isEmpty() ? value : shownValue;
    const int answer =
        platform::MsgYesNo(QStringLiteral("『") + shown + QStringLiteral("』는 이미 등록된 ") +
                               label + QStringLiteral("입니다.") + QStringLiteral("\r\n\r\n") +
                               QStringLiteral("그래도, 등록하시겠습니까?"),
                           QStringLiteral("동일 ") + label + QStringLiteral(" 발견"));
    return answer != platform::vbYes;
}

namespace {

// The text up to a NUL with each quote and backslash doubled, between the quotes given (none for
// SQLStr): one pass that sizes the result and one that writes it, since every value a statement
// quotes comes through here.
QString escapedSql(const QString& text, bool quoted) {
    qsizetype n = text.indexOf(QChar(0));
    if (n < 0) n = text.size();
    const char16_t* p = reinterpret_cast<const char16_t*>(text.utf16());
    qsizetype extra = 0;
    for (qsizetype i = 0; i < n; ++i) extra += p[i] == u'\'' || p[i] == u'\\';
    // Unquoted text with nothing to double is handed back without building a new string.
    if (!quoted && extra == 0) return n == text.size() ? text : text.left(n);
    // The buffer starts uninitialized, so the size has to match exactly what the loop below
    // writes, and both loops must test for the same characters. For it's with quotes that is 4 + 1
    // + 2 = 7 characters: 'it''s'.
    QString out(n + extra + (quoted ? 2 : 0), Qt::Uninitialized);
    char16_t* o = reinterpret_cast<char16_t*>(out.data());
    if (quoted) *o++ = u'\'';
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i];
        if (c == u'\'' || c == u'\\') *o++ = c;
        *o++ = c;
    }
    if (quoted) *o++ = u'\'';
    return out;
}

}  // namespace

QString SQLStr(const QString& text) { return escapedSql(text, false); }

QString SQLLikeStr(const QString& text) {
    QString s = cutAtNul(text);
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    // One backslash becomes four, because MySQL halves them twice: once when it reads the string
    // literal and again when LIKE reads the pattern.
    s.replace(QLatin1Char('\\'), QLatin1String("\\\\\\\\"));
    return s;
}

QString SQLQuote(const QString& text) { return escapedSql(text, true); }

// Asks the main slot, where Exec runs its inserts, and has to be called before another insert goes
// through it. The call is logged with its time as if it were a statement.
long GetInsertID() {
    cMySQL& c = mainConn("GetInsertID");
    const int64_t start = TickCount();
    const long id = c.insert_id();
    const int64_t end = TickCount();
    WriteSQLLog(QStringLiteral("insert_id()"), QString::number(id), ElapsedSeconds(start, end));
    return id;
}

bool ColumnExists(const QString& schema, const QString& table, const QString& column) {
    RecordsetPtr rs;
    const QString sql =
        QStringLiteral("SELECT CASE WHEN COUNT(*) > 0 THEN 1 ELSE 0 END AS COLUMN_EXISTS") +
        QStringLiteral(" FROM INFORMATION_SCHEMA.COLUMNS") +
        QStringLiteral(" WHERE TABLE_NAME = ") + SQLQuote(table) +
        QStringLiteral(" AND COLUMN_NAME = ") + SQLQuote(column) +
        QStringLiteral(" AND TABLE_SCHEMA = ") + SQLQuote(schema);
    bool exists = false;
    // A failed read gives a nonzero count with no record set, which raises the error rather than
    // reporting the column as absent. COUNT without grouping yields one row even when nothing
    // matches, so the field can be read without an EOF test.
    if (OpenRS(rs, sql) != 0) {
        if (!rs) noObject("ColumnExists");
        exists = toLong(rs->Fields(QStringLiteral("COLUMN_EXISTS")).Value(), "ColumnExists") != 0;
    }
    CloseRS(rs);
    return exists;
}

}  // namespace db
