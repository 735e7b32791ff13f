#include "db/cMySQL.h"

#include <errno.h>
#include <fcntl.h>
#include <mysql.h>
#include <poll.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QPointer>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "db/ServerProbe.h"
#include "db/SqlLog.h"
#include "db/SqlRedact.h"
#include "db/StatementKind.h"
#include "platform/AppError.h"
#include "platform/Config.h"
#include "platform/Cp949.h"
#include "platform/InputDiscard.h"
#include "platform/Messages.h"
#include "platform/Services.h"

using platform::AppError;
using platform::FromAnsi;
using platform::ToAnsi;

namespace db {

namespace {
// Length of a client text up to its first NUL, without trailing spaces.
unsigned long clientLength(const char* text, unsigned long length) {
    if (!text) return 0;
    if (const void* nul = std::memchr(text, 0, length)) length = static_cast<const char*>(nul) - text;
    while (length > 0 && text[length - 1] == ' ') --length;  // 0x20 is never half of a CP949 pair
    return length;
}

// The connection whose quiet statement (one whose caller handles its failure) ran out of time in
// the current turn of the event loop, outside an action. The caller's next statements in the same
// turn fail at once with the time-out's box instead of waiting a connect limit more: the user
// waits once and reads one box. Cleared when the event loop has control again.
const void* gQuietTimeoutOn = nullptr;
QString gQuietTimeoutText;  // the client's words for it

// How long a connect waits for a held one to end (its server come back) before it is refused.
constexpr int kHeldConnectLookMs = 500;

// What the client library says of a connect whose server took it and did not answer in time.
QString HeldConnectText() {
    return QStringLiteral("Lost connection to server at 'handshake: reading initial communication packet', "
                          "system error: %1")
        .arg(ETIMEDOUT);
}

// Work waiting for the server's next answer (cMySQL::WhenNextAnswered).
struct AnswerWait {
    QPointer<QObject> ctx;
    std::function<void()> f;
};
std::vector<AnswerWait> gAnswerWaits;

// The server answered a statement or a connect: what waited for it runs once the caller is done.
void ServerAnswered() {
    if (gAnswerWaits.empty()) return;
    for (AnswerWait& w : std::exchange(gAnswerWaits, {}))
        if (w.ctx) QTimer::singleShot(0, w.ctx, std::move(w.f));
}

void NoteQuietTimeout(const void* conn, const QString& text) {
    const bool pending = gQuietTimeoutOn != nullptr;
    gQuietTimeoutOn = conn;
    gQuietTimeoutText = text;
    if (!pending && QCoreApplication::instance())
        QTimer::singleShot(0, QCoreApplication::instance(), [] { gQuietTimeoutOn = nullptr; });
}
}  // namespace

QString ClientText(const char* text, unsigned long length) {
    return FromAnsi(text, qsizetype(clientLength(text, length)));
}

QString ClientText(const char* text) { return text ? ClientText(text, std::strlen(text)) : QString(); }

namespace {

// Test runs name a file in ORDAVO_TEST_STATEMENT_LOG; every statement sent to a server is then
// appended to it as one line (the program's name, a tab, the statement's bytes with line breaks
// turned into blanks), so that a check after the run can read what the client sent. Test programs
// run side by side: each line is one write to a file opened for appending.
void RecordStatement(const char* sql, unsigned long length) {
    static const QByteArray path = qgetenv("ORDAVO_TEST_STATEMENT_LOG");
    if (path.isEmpty()) return;
    QByteArray line = QByteArray(program_invocation_short_name) + '\t';
    const qsizetype start = line.size();
    line.append(sql, qsizetype(length));
    for (qsizetype i = start; i < line.size(); ++i)
        if (line[i] == '\n' || line[i] == '\r' || line[i] == '\0') line[i] = ' ';
    line.append('\n');
    const int fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return;
    ssize_t n;
    do n = ::write(fd, line.constData(), size_t(line.size()));
    while (n < 0 && errno == EINTR);
    ::close(fd);
}

const QString kNoRecord = QStringLiteral("Cannot Initialize a mysql record::Fatal");

// Every statement goes to the server through here.
int SendStatement(st_mysql* record, const char* sql, unsigned long length) {
    RecordStatement(sql, length);
    return mysql_real_query(record, sql, length);
}

// Every wait of the client library for the server (connecting, sending, the answer) ends at its
// time-out; the library then reports the connection lost (2013). Waiting goes through this
// function so that the program knows a wait ran out, and so that a read allowed longer than the
// connection's read limit (a report) can have its own limit for one statement. One user-interface
// thread talks to the servers; the state is that thread's.
struct ServerWait {
    int readLimitMs = 0;    // > 0: the limit of the statement being answered, instead of the connection's
    bool timedOut = false;  // a wait ran out since the flag was last cleared
};
thread_local ServerWait gWait;
std::atomic<long> gWaitsRunOut{0};

int WaitForServer(my_socket socket, my_bool isRead, int timeoutMs) {
    int limit = isRead && gWait.readLimitMs > 0 ? gWait.readLimitMs : timeoutMs;
    pollfd p{socket, short(isRead ? POLLIN : POLLOUT), 0};
    QElapsedTimer clock;
    clock.start();
    int r;
    for (;;) {
        const int left = limit < 0 ? -1 : std::max(0, limit - int(clock.elapsed()));
        r = ::poll(&p, 1, left);
        if (r >= 0 || errno != EINTR) break;
    }
    if (r == 0) {
        gWait.timedOut = true;
        ++gWaitsRunOut;
    }
    return r;
}

int DatabaseSetting(const char* key, int fallback) {
    const int v = platform::ConfigValue(QStringLiteral("database"), QLatin1String(key), QString::number(fallback))
                      .trimmed()
                      .toInt();
    return v > 0 ? v : fallback;
}

// Seconds the server start times read at two connects may differ and still name the same run of
// the server: each is the server's clock minus its uptime in whole seconds.
constexpr qint64 kStartTolerance = 2;

// NUL-terminated CP949 bytes, or a null pointer for empty text (the client's "not given").
struct Ansi {
    explicit Ansi(const QString& s) : bytes(ToAnsi(s)) {}
    const char* orNull() const { return bytes.isEmpty() ? nullptr : bytes.constData(); }
    QByteArray bytes;
};

// The word (upper-case ASCII) stands in text at i, in any letter case. Only ASCII letters fold:
// (c | 0x20) equals a lower-case ASCII letter for that letter and its capital alone.
bool wordAt(const char16_t* text, QLatin1StringView word, qsizetype i) {
    for (qsizetype k = 0; k < word.size(); ++k) {
        const char16_t w = char16_t(word[k].unicode());
        const char16_t c = text[i + k];
        if (w >= u'A' && w <= u'Z' ? char16_t(c | 0x20) != char16_t(w | 0x20) : c != w) return false;
    }
    return true;
}

// True when text holds " INTO " or "FOR UPDATE" in any letter case. Every statement is looked at
// before it is sent (and again when an action records it), and reads can be long: both words
// have an O (" INTO " at its fifth place, "FOR UPDATE" at its second), so only the places of an
// O are looked at closely, eight units at a time where the processor allows.
bool writesInRead(QStringView text) {
    static constexpr QLatin1StringView into(" INTO "), forUpdate("FOR UPDATE");
    const char16_t* p = text.utf16();
    const qsizetype n = text.size();
    const auto wordsAround = [&](qsizetype o) {
        return (o >= 4 && o + 2 <= n && wordAt(p, into, o - 4)) ||
               (o >= 1 && o + 9 <= n && wordAt(p, forUpdate, o - 1));
    };
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i lowerBit = _mm_set1_epi16(0x20), o = _mm_set1_epi16('o');
    for (; i + 8 <= n; i += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        unsigned mask = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_or_si128(units, lowerBit), o)));
        while (mask) {
            const int byte = __builtin_ctz(mask);
            if (wordsAround(i + byte / 2)) return true;
            mask &= ~(3u << byte);
        }
    }
#endif
    for (; i < n; ++i)
        if (char16_t(p[i] | 0x20) == u'o' && wordsAround(i)) return true;
    return false;
}

}  // namespace

bool ChangesNothing(const QString& sql) {
    const QStringView s = QStringView(sql).trimmed();
    qsizetype end = 0;
    while (end < s.size() && s[end].isLetter()) ++end;
    // The verb in lower case; the verbs looked for are ASCII words of up to eight letters.
    char verb[9] = {};
    if (end > 8) return false;
    for (qsizetype i = 0; i < end; ++i) {
        const char16_t c = s[i].unicode();
        if (c >= 0x80) return false;
        verb[i] = char(c | 0x20);
    }
    const auto is = [&verb](const char* word) { return std::strcmp(verb, word) == 0; };
    if (is("begin") || (is("start") && s.mid(end).trimmed().startsWith(QLatin1String("TRANSACTION"), Qt::CaseInsensitive)))
        return true;
    const bool read = is("select") || is("show") || is("describe") || is("desc") || is("explain") || is("set") || is("use");
    return read && !writesInRead(s);
}

namespace {

// The blanks of the statement grammar: ASCII space, tab and line breaks (as \s of a pattern without
// Unicode properties), not other Unicode spaces.
bool sqlBlank(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

// Reads the table name of a write from its text, as the pattern
//   ^\s*(?:(?:INSERT|REPLACE)(?:\s+(?:LOW_PRIORITY|DELAYED|HIGH_PRIORITY|IGNORE))*(?:\s+INTO)?|
//        UPDATE(?:\s+(?:LOW_PRIORITY|IGNORE))*|DELETE(?:\s+(?:LOW_PRIORITY|QUICK|IGNORE))*\s+FROM)\s+
//   ((?:`[^`]+`|[A-Za-z0-9_$]+)(?:\s*\.\s*(?:`[^`]+`|[A-Za-z0-9_$]+))?)
// (letter case ignored) matches it, including where that pattern goes back over a word it took
// for a modifier or INTO to read it as the name; a statement that does not match gives an empty
// view. Every write is looked at before it is sent: this reads it without a pattern matcher.
class WriteTarget {
  public:
    explicit WriteTarget(QStringView s) : s_(s) {}

    QStringView Name() const {
        qsizetype i = 0;
        while (i < s_.size() && sqlBlank(s_[i].unicode())) ++i;
        static constexpr QLatin1StringView kInsertMods[] = {QLatin1StringView("LOW_PRIORITY"), QLatin1StringView("DELAYED"),
                                                            QLatin1StringView("HIGH_PRIORITY"), QLatin1StringView("IGNORE")};
        static constexpr QLatin1StringView kUpdateMods[] = {QLatin1StringView("LOW_PRIORITY"), QLatin1StringView("IGNORE")};
        static constexpr QLatin1StringView kDeleteMods[] = {QLatin1StringView("LOW_PRIORITY"), QLatin1StringView("QUICK"),
                                                            QLatin1StringView("IGNORE")};
        qsizetype at;
        if ((at = word(i, QLatin1StringView("INSERT"))) >= 0 || (at = word(i, QLatin1StringView("REPLACE"))) >= 0) {
            const std::vector<qsizetype> ends = modifiers(at, kInsertMods);
            // The most modifiers first, and with each INTO before without it.
            for (auto e = ends.rbegin(); e != ends.rend(); ++e) {
                const qsizetype into = blanksThen(*e, QLatin1StringView("INTO"));
                if (into >= 0)
                    if (const QStringView n = nameAfterBlanks(into); !n.isNull()) return n;
                if (const QStringView n = nameAfterBlanks(*e); !n.isNull()) return n;
            }
            return {};
        }
        if ((at = word(i, QLatin1StringView("UPDATE"))) >= 0) {
            const std::vector<qsizetype> ends = modifiers(at, kUpdateMods);
            for (auto e = ends.rbegin(); e != ends.rend(); ++e)
                if (const QStringView n = nameAfterBlanks(*e); !n.isNull()) return n;
            return {};
        }
        if ((at = word(i, QLatin1StringView("DELETE"))) >= 0) {
            const std::vector<qsizetype> ends = modifiers(at, kDeleteMods);
            for (auto e = ends.rbegin(); e != ends.rend(); ++e) {
                const qsizetype from = blanksThen(*e, QLatin1StringView("FROM"));
                if (from >= 0)
                    if (const QStringView n = nameAfterBlanks(from); !n.isNull()) return n;
            }
            return {};
        }
        return {};
    }

  private:
    // The end of the word w standing at i in any ASCII letter case, or -1.
    qsizetype word(qsizetype i, QLatin1StringView w) const {
        if (i < 0 || s_.size() - i < w.size()) return -1;
        for (qsizetype k = 0; k < w.size(); ++k) {
            const char16_t c = s_[i + k].unicode(), x = char16_t(w[k].unicode());
            const bool letter = x >= u'A' && x <= u'Z';
            if (letter ? (c | 0x20) != (x | 0x20) : c != x) return -1;
        }
        return i + w.size();
    }
    // The end of one blank or more followed by the word, or -1.
    qsizetype blanksThen(qsizetype i, QLatin1StringView w) const {
        qsizetype j = i;
        while (j < s_.size() && sqlBlank(s_[j].unicode())) ++j;
        return j == i ? -1 : word(j, w);
    }
    // Where the modifiers after the verb may end: after none, one, two... as many as stand there.
    template <size_t N>
    std::vector<qsizetype> modifiers(qsizetype i, const QLatin1StringView (&mods)[N]) const {
        std::vector<qsizetype> ends{i};
        for (;;) {
            qsizetype next = -1;
            for (const QLatin1StringView m : mods)
                if ((next = blanksThen(ends.back(), m)) >= 0) break;
            if (next < 0) return ends;
            ends.push_back(next);
        }
    }
    // One part of a name at i: `...` with at least one character, or letters, digits, _ and $.
    qsizetype part(qsizetype i) const {
        if (i >= s_.size()) return -1;
        if (s_[i] == u'`') {
            const qsizetype close = s_.indexOf(u'`', i + 1);
            if (close > i + 1) return close + 1;
        }
        qsizetype j = i;
        while (j < s_.size()) {
            const char16_t c = s_[j].unicode();
            if (!((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_' ||
                  c == u'$'))
                break;
            ++j;
        }
        return j > i ? j : -1;
    }
    // The name after one blank or more at i (a part, then a dot and a part where they follow), or
    // a null view.
    QStringView nameAfterBlanks(qsizetype i) const {
        qsizetype j = i;
        while (j < s_.size() && sqlBlank(s_[j].unicode())) ++j;
        if (j == i) return {};
        const qsizetype first = part(j);
        if (first < 0) return {};
        qsizetype k = first;
        while (k < s_.size() && sqlBlank(s_[k].unicode())) ++k;
        if (k < s_.size() && s_[k] == u'.') {
            ++k;
            while (k < s_.size() && sqlBlank(s_[k].unicode())) ++k;
            if (const qsizetype second = part(k); second >= 0) return s_.mid(j, second - j);
        }
        return s_.mid(j, first - j);
    }

    QStringView s_;
};

}  // namespace

QString WrittenTable(const QString& sql) {
    // Only a statement that begins with one of the four verbs names a table written; the others
    // (the reads, START TRANSACTION, COMMIT) are told by their first letters, without the match.
    const QStringView s = QStringView(sql).trimmed();
    const auto startsWith = [&s](QLatin1StringView verb) { return s.startsWith(verb, Qt::CaseInsensitive); };
    if (!startsWith(QLatin1StringView("INSERT")) && !startsWith(QLatin1StringView("REPLACE")) &&
        !startsWith(QLatin1StringView("UPDATE")) && !startsWith(QLatin1StringView("DELETE")))
        return QString();
    // A write inside a transaction is looked at twice, by the transaction and by the connection
    // that sends it: the second look takes the first one's answer.
    thread_local QString lastSql, lastTable;
    if (sql.size() == lastSql.size() && sql == lastSql) return lastTable;
    // The last part of the name, without its database, quotes and blanks, in lower case.
    QString name;
    if (const QStringView n = WriteTarget(sql).Name(); !n.isNull()) {
        name = n.mid(n.lastIndexOf(u'.') + 1).trimmed().toString();
        name.remove(QLatin1Char('`'));
        name = name.toLower();
    }
    lastSql = sql;
    lastTable = name;
    return name;
}

bool EngineRollsBack(const QString& engine) {
    static const QStringList kTransactional = {QStringLiteral("innodb"), QStringLiteral("xtradb"),
                                               QStringLiteral("berkeleydb"), QStringLiteral("bdb"),
                                               QStringLiteral("ndbcluster"), QStringLiteral("ndb"),
                                               QStringLiteral("tokudb"), QStringLiteral("rocksdb"),
                                               QStringLiteral("falcon"), QStringLiteral("pbxt")};
    return kTransactional.contains(engine.trimmed().toLower());
}

long cMySQL::WaitsRunOut() { return gWaitsRunOut.load(); }

int cMySQL::LockWaitSeconds() { return DatabaseSetting("lock_wait_seconds", 5); }
int cMySQL::ConnectTimeoutSeconds() { return DatabaseSetting("connect_timeout_seconds", 10); }
int cMySQL::ReadTimeoutSeconds() { return DatabaseSetting("read_timeout_seconds", 15); }
int cMySQL::WriteTimeoutSeconds() { return DatabaseSetting("write_timeout_seconds", 15); }
int cMySQL::LongReadTimeoutSeconds() { return DatabaseSetting("long_read_timeout_seconds", 120); }

QStringList cMySQL::DeadlockReconnectUsers() {
    QStringList users;
    const QString v = platform::ConfigValue(QStringLiteral("database"), QStringLiteral("deadlock_reconnect_users"));
    for (const QString& u : v.split(QLatin1Char(','), Qt::SkipEmptyParts)) users << u.trimmed();
    return users;
}

namespace {
// The compressed protocol sets up and frees a zlib stream of about 270 KB for every packet it
// sends. With glibc's default trim threshold each free handed that memory back to the system
// (a heap shrink that stops every thread of the process for a TLB flush) and the next packet
// faulted it in again, which cost more than the statement itself on a loopback server. Freed
// heap memory stays with the process instead.
// Blocks of up to 32 MB (glibc's ceiling) come from the heap too rather than from a mapping of
// their own: a large result set and the list it fills (a ledger of 100,000 rows holds blocks of
// tens of megabytes) otherwise went back to the system when freed, and the next query faulted
// every page of them in again, which made a list of 100,000 rows three times as slow per row as
// one of 10,000. Freed memory at the heap's top stays up to the same 32 MB: with less, the
// largest of those blocks (a ledger's rows of 100,000 lines, about 26 MB, freed when the list is
// filled) went back to the system after every query all the same, and every page of it was
// faulted in and cleared again by the next. What a closed window leaves is given back when it
// closes (platform::ClosedWindowTrim).
void KeepFreedHeap() {
    static std::once_flag once;
    std::call_once(once, [] {
        mallopt(M_TRIM_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    });
}
}  // namespace

cMySQL::cMySQL() {
    KeepFreedHeap();
    record_ = mysql_init(nullptr);
    if (!record_) throw AppError(512, QStringLiteral("cMysql::Initialize"), kNoRecord);
    handle_ = nullptr;
}


st_mysql* cMySQL::newRecord() {
    if (initHook_ && initHook_()) return nullptr;
    return mysql_init(nullptr);
}

QList<QByteArray> cMySQL::firstRow(const QByteArray& sql) {
    QList<QByteArray> out;
    if (SendStatement(record_, sql.constData(), (unsigned long)sql.size()) != 0) return out;
    MYSQL_RES* res = mysql_store_result(record_);
    if (!res) return out;
    const unsigned int n = mysql_num_fields(res);
    if (MYSQL_ROW row = mysql_fetch_row(res))
        for (unsigned int i = 0; i < n; ++i) out << (row[i] ? QByteArray(row[i]).trimmed() : QByteArray());
    mysql_free_result(res);
    return out;
}

// The server's start: its clock minus its uptime. information_schema.GLOBAL_STATUS answers on
// MariaDB and MySQL 5.1 to 5.6 in one statement; elsewhere SHOW GLOBAL STATUS with this machine's
// clock. The same statement takes the session's own lock (named in real_connect).
std::optional<qint64> cMySQL::readServerStart() {
    const auto number = [](const QByteArray& text) -> std::optional<double> {
        bool ok = false;
        const double v = text.toDouble(&ok);
        return ok ? std::optional<double>(v) : std::nullopt;
    };
    const QByteArray lock = "GET_LOCK('" + sessionLock_ + "', 0)";
    std::optional<qint64> start;
    bool locked = false;
    QList<QByteArray> row = firstRow("SELECT " + lock + ", UNIX_TIMESTAMP() - VARIABLE_VALUE FROM "
                                     "information_schema.GLOBAL_STATUS WHERE VARIABLE_NAME = 'UPTIME'");
    if (row.size() == 2) {
        locked = row[0] == "1";
        if (const auto v = number(row[1])) start = qint64(std::llround(*v));
    }
    if (!locked) {
        row = firstRow("SELECT " + lock);
        locked = row.size() == 1 && row[0] == "1";
    }
    if (!locked) sessionLock_.clear();
    if (!start) {
        row = firstRow("SHOW GLOBAL STATUS LIKE 'Uptime'");
        if (row.size() == 2)
            if (const auto uptime = number(row[1])) start = QDateTime::currentSecsSinceEpoch() - qint64(std::llround(*uptime));
    }
    return start;
}

// The session that holds the given lock (0: none). A session's lock is held by it alone and is
// given back when it ends, so this names a session for certain, on any run of the server.
std::optional<unsigned long> cMySQL::lockHolder(const QByteArray& lock) {
    const QList<QByteArray> row = firstRow("SELECT IS_USED_LOCK('" + lock + "')");
    if (row.isEmpty()) return std::nullopt;
    return row[0].toULong();  // NULL reads as 0
}

cMySQL::~cMySQL() {
    setCurrent(nullptr);
    if (record_) mysql_close(record_);
    // A connect the server has taken is still waited for when the connection goes (a sign-in
    // tried again makes a new one): given up, it would count against the client.
    if (held_ && held_->Holding() && QCoreApplication::instance()) held_.release()->Orphan();
}

void cMySQL::raise(const char* member) {
    throw AppError(long(mysql_errno(record_)), QStringLiteral("cMysql::") + QLatin1String(member),
                   ClientText(mysql_error(record_)));
}

void cMySQL::setCurrent(st_mysql_res* res) {
    if (current_) mysql_free_result(current_);
    current_ = res;
}

bool cMySQL::real_connect(const QString& host, const QString& user, const QString& passwd, const QString& db,
                          long port, const QString& unix_socket, long clientflag, bool NoErrMsg,
                          const QString& sCharSet) {
    if (!host.isEmpty()) host_ = host;
    if (!user.isEmpty()) user_ = user;
    if (!passwd.isEmpty()) password_ = passwd;
    if (!db.isEmpty()) db_ = db;
    if (!unix_socket.isEmpty()) socket_ = unix_socket;
    if (port != 3306) port_ = port;
    clientFlags_ = clientflag | CLIENT_COMPRESS;
    if (!sCharSet.isEmpty()) charSet_ = sCharSet;
    noErrMsg_ = NoErrMsg;

    try {
        // A record that was connected (or tried) is replaced by a fresh one: the client refuses a
        // second connect on it. The fresh one is taken first, so that the instance never stands
        // without a record when none can be had.
        if (recordUsed_) {
            st_mysql* fresh = newRecord();
            if (!fresh) throw AppError(512, QStringLiteral("cMysql::real_connect"), kNoRecord);
            setCurrent(nullptr);
            mysql_close(record_);
            record_ = fresh;
            recordUsed_ = false;
        }
        handle_ = nullptr;
        serverStart_.reset();
        // Each session takes a lock of its own, named at random: a later connection of this
        // client can then tell for certain whether a session it gave up still runs (the lock is
        // held) and is the one to end. Thread ids alone cannot: they start again when the server
        // restarts, and another client may then have the lost session's id.
        sessionLock_ = plainReads_ ? QByteArray()
                                   : QByteArrayLiteral("ordavo-session-") +
                                         QByteArray::number(QRandomGenerator::system()->generate64(), 16) +
                                         QByteArray::number(QRandomGenerator::system()->generate64(), 16);
        // The character set is named to the client before connecting: the client library would
        // otherwise talk utf8mb4, and servers past version 5 get no "set names" below.
        if (!charSet_.isEmpty()) {
            const QByteArray cs = charSet_.toLatin1();
            mysql_options(record_, MYSQL_SET_CHARSET_NAME, cs.constData());
        }
        // Time limits: a server that stops answering fails the statement (as a lost connection)
        // instead of holding the window without end.
        const unsigned int connectLimit = unsigned(ConnectTimeoutSeconds()), readLimit = unsigned(ReadTimeoutSeconds()),
                           writeLimit = unsigned(WriteTimeoutSeconds());
        mysql_options(record_, MYSQL_OPT_CONNECT_TIMEOUT, &connectLimit);
        mysql_options(record_, MYSQL_OPT_READ_TIMEOUT, &readLimit);
        mysql_options(record_, MYSQL_OPT_WRITE_TIMEOUT, &writeLimit);
        mysql_options(record_, MARIADB_OPT_IO_WAIT, reinterpret_cast<const void*>(&WaitForServer));
        // The client never loads local files: a server must not be able to ask it for one.
        const unsigned int noLocalFiles = 0;
        mysql_options(record_, MYSQL_OPT_LOCAL_INFILE, &noLocalFiles);
        // The failure told for a connect that could not be made: the client library's words, and
        // what it means for the user.
        const auto failure = [this](long n, const QString& clientText) {
            QString message = Action::ConnectFailedText(n);
            if (!connectNote_.isEmpty()) message += QStringLiteral("\r\n\r\n") + connectNote_;
            return AppError(n, QStringLiteral("cMysql::real_connect"), clientText + QStringLiteral("\r\n\r\n") + message);
        };
        // While a connect the server took is still waited for (held_), the server has not answered
        // it: another would only wait its whole limit too, and add to what the server counts. A
        // server that has come back answers the held connect at once.
        if (held_ && held_->Holding() && !held_->EndsWithin(kHeldConnectLookMs))
            throw failure(2013, HeldConnectText());
        recordUsed_ = true;
        platform::UnresponsiveSpan span;
        gWait = ServerWait{};
        bool ranOut = false;
        handle_ = connectWithin({ToAnsi(host_), ToAnsi(user_), ToAnsi(password_), ToAnsi(db_), ToAnsi(socket_)},
                                (unsigned int)port, (unsigned long)(clientFlags_ & ~CLIENT_LOCAL_FILES),
                                int(connectLimit) * 1000, ranOut);
        span.End(!handle_ && ranOut);
        if (!handle_ && held_ && held_->Holding()) throw failure(2013, HeldConnectText());
        if (handle_) {
            mustReconnect_ = false;
            lostForTime_ = false;
            ServerAnswered();
            // A new session reads the tables' engines afresh, as its first transaction starts.
            keptTables_.reset();
            if (!plainReads_) {
                serverStart_ = readServerStart();
                // A row another session holds is waited for a few seconds only, not for the
                // server's default of nearly a minute with the window frozen. Servers where the
                // wait is a global setting only (MySQL 5.0) refuse the statement and keep theirs.
                const QByteArray lockWait =
                    "SET SESSION innodb_lock_wait_timeout = " + QByteArray::number(LockWaitSeconds());
                SendStatement(record_, lockWait.constData(), (unsigned long)lockWait.size());
                // The windows' lists group by their shown columns only (the product search, the
                // ledger); servers whose default mode has ONLY_FULL_GROUP_BY refuse that, so the
                // session drops the flag. A server that refuses the statement keeps its mode.
                static const char kLooseGrouping[] =
                    "SET SESSION sql_mode = TRIM(BOTH ',' FROM REPLACE(CONCAT(',', @@SESSION.sql_mode, ','), "
                    "',ONLY_FULL_GROUP_BY,', ','))";
                SendStatement(record_, kLooseGrouping, (unsigned long)(sizeof kLooseGrouping - 1));
            }
            if (!charSet_.isEmpty()) {
                // The set-up of a connect made again for a statement belongs to that statement:
                // a failure here shows no box of its own, the statement's failure tells it (one
                // failure, one box).
                const bool quiet = reconnecting_;
                QString version;
                if (RecordsetPtr rs = query(QStringLiteral("SHOW VARIABLES LIKE 'version'"), quiet)) {
                    if (rs->RecordCount() > 0) version = rs->Fields(1).Value();
                }
                if (versionHook_) version = versionHook_(version);
                if (version.startsWith(QLatin1String("5."))) {
                    RecordsetPtr rs = query(QStringLiteral("SHOW VARIABLES like 'character_set_client'"), quiet);
                    if (rs && rs->RecordCount() > 0 && rs->Fields(1).Value() != charSet_) {
                        rs.reset();
                        query(QStringLiteral("set names ") + charSet_, quiet);
                    }
                }
            }
            return true;
        }
        throw failure(long(mysql_errno(record_)), ClientText(mysql_error(record_)));
    } catch (const AppError& e) {
        connectError_ = e.Number();
        connectText_ = e.Description().section(QStringLiteral("\r\n"), 0, 0);
        if (noErrMsg_) return false;
        if (connectForRead_)
            // A read that lost its connection: what became of it first, the client's words after.
            platform::MsgBox(ReadConnectFailedText(e.Number(), connectText_), platform::vbOKOnly);
        else
            platform::MsgBox(QStringLiteral("Error %1 %2").arg(e.Number()).arg(e.Description()), platform::vbOKOnly);
        return false;
    }
}

// The connect is made step by step (the client library's non-blocking connect), waiting up to
// limitMs in all. A connect the server has not taken in that time (a server out of reach, its
// port closed) is given up, which the server never sees. One the server has taken and not answered
// (a hung server: its system accepts connections while it does nothing) is not given up: that
// would count against this client on the server (an aborted connect), and servers block a host
// after a few of those in a row. It is handed to held_, which waits for it while the program goes
// on, and the connection takes a fresh record; until the server answers it, no other connect is
// made. So a hang of any length gives up no connect of this connection's.
st_mysql* cMySQL::connectWithin(QList<QByteArray> texts, unsigned int port, unsigned long flags, int limitMs,
                                bool& ranOut) {
    // The library runs the connect on a stack of its own; the one it gives by default is small
    // for a build with its memory checks.
    const size_t stack = 256 * 1024;
    mysql_options(record_, MYSQL_OPT_NONBLOCK, &stack);
    // NUL-terminated CP949 bytes, or a null pointer for empty text (the client's "not given").
    const auto orNull = [&texts](int i) { return texts[i].isEmpty() ? nullptr : texts[i].constData(); };
    QElapsedTimer clock;
    clock.start();
    MYSQL* ret = nullptr;
    int status =
        mysql_real_connect_start(&ret, record_, orNull(0), orNull(1), orNull(2), orNull(3), port, orNull(4), flags);
    while (status != 0) {
        const int left = limitMs - int(clock.elapsed());
        int ready = left > 0 ? connect_steps::Ready(record_, status, left) : 0;
        if (ready == 0 && int(clock.elapsed()) < limitMs) {
            // Nothing to wait on at the socket: the library waits for time alone, and is handed
            // the time out once that has passed.
            const unsigned int wait = (status & MYSQL_WAIT_TIMEOUT) ? mysql_get_timeout_value_ms(record_) : 20u;
            QThread::msleep(std::min(wait, unsigned(std::max(left, 0))));
            if (!(status & MYSQL_WAIT_TIMEOUT)) continue;
            ready = MYSQL_WAIT_TIMEOUT;
        }
        if (ready == 0) {
            ranOut = true;
            ++gWaitsRunOut;
            st_mysql* fresh = connect_steps::Taken(status) ? newRecord() : nullptr;
            if (!fresh) {
                ready = MYSQL_WAIT_TIMEOUT;
            } else {
                if (!held_) held_ = std::make_unique<HeldConnect>();
                // The texts go with the connect: the library reads them as it goes on.
                held_->Hold(record_, status, std::move(texts), [this](bool answered) {
                    if (!answered) return;
                    // The server answers again: the next statement may connect.
                    lostForTime_ = false;
                    ServerAnswered();
                });
                record_ = fresh;
                recordUsed_ = false;
                lostForTime_ = true;
                return nullptr;
            }
        }
        status = mysql_real_connect_cont(&ret, record_, ready);
    }
    return ret;
}

long cMySQL::affected_rows() {
    if (useAffectedOverride_) return affectedOverride_;
    return long(int32_t(uint32_t(mysql_affected_rows(record_))));
}

long cMySQL::matched_rows() {
    if (useAffectedOverride_) return -1;
    const char* s = mysql_info(record_);
    if (!s) return -1;
    static const char kMatched[] = "Rows matched: ";
    const char* at = std::strstr(s, kMatched);
    if (!at) return -1;
    return std::strtol(at + sizeof kMatched - 1, nullptr, 10);
}

void cMySQL::create_db(const QString& db) {
    const QByteArray sql = "CREATE DATABASE " + ToAnsi(db);
    if (SendStatement(record_, sql.constData(), (unsigned long)sql.size())) raise("create_db");
}

void cMySQL::debug_push(const QString& DBUG_PUSH) { mysql_debug(ToAnsi(DBUG_PUSH).constData()); }

void cMySQL::dump_debug_info() {
    if (mysql_dump_debug_info(record_)) raise("dump_debug_info");
}

bool cMySQL::eof() { return current_ ? mysql_eof(current_) != 0 : true; }

long cMySQL::err_no() { return long(mysql_errno(record_)); }

QString cMySQL::err_description() { return ClientText(mysql_error(record_)); }

void cMySQL::escape_string(QString& to_, const QString& from_, long from_length) {
    QByteArray from = ToAnsi(from_).left(from_length < 0 ? 0 : from_length);
    QByteArray to(from.size() * 2 + 1, '\0');
    const unsigned long n = mysql_escape_string(to.data(), from.constData(), (unsigned long)from.size());
    to_ = FromAnsi(to.constData(), qsizetype(n));
}

void cMySQL::free_result() {
    if (doMemFree_) setCurrent(nullptr);
}

QString cMySQL::get_client_info() {
    const char* s = mysql_get_client_info();
    if (!s || !*s) raise("get_client_info");
    return ClientText(s);
}

QString cMySQL::get_host_info() {
    const char* s = mysql_get_host_info(record_);
    if (!s || !*s) raise("get_host_info");
    return ClientText(s);
}

QString cMySQL::get_proto_info() { return QString::number(mysql_get_proto_info(record_)); }

QString cMySQL::get_server_info() {
    const char* s = mysql_get_server_info(record_);
    if (!s || !*s) raise("get_server_info");
    return ClientText(s);
}

QString cMySQL::info() {
    const char* s = mysql_info(record_);
    if (!s || !*s) raise("info");
    return ClientText(s);
}

long cMySQL::insert_id() { return long(int32_t(uint32_t(mysql_insert_id(record_)))); }

void cMySQL::Kill(long PID) { mysql_kill(record_, (unsigned long)PID); }

RecordsetPtr cMySQL::list_dbs(const QString& wild) {
    useAffectedOverride_ = false;
    MYSQL_RES* res = mysql_list_dbs(record_, Ansi(wild).orNull());
    return res ? takeResult(res) : nullptr;
}

RecordsetPtr cMySQL::list_fields(const QString& table, const QString& wild) {
    useAffectedOverride_ = false;
    MYSQL_RES* res = mysql_list_fields(record_, Ansi(table).bytes.constData(), Ansi(wild).orNull());
    return res ? takeResult(res) : nullptr;
}

RecordsetPtr cMySQL::list_processes() {
    useAffectedOverride_ = false;
    MYSQL_RES* res = mysql_list_processes(record_);
    return res ? takeResult(res) : nullptr;
}

RecordsetPtr cMySQL::list_tables(const QString& wild) {
    useAffectedOverride_ = false;
    MYSQL_RES* res = mysql_list_tables(record_, Ansi(wild).orNull());
    return res ? takeResult(res) : nullptr;
}

long cMySQL::num_fields() { return current_ ? long(mysql_num_fields(current_)) : lastFields_; }

long cMySQL::num_rows() { return current_ ? long(int32_t(uint32_t(mysql_num_rows(current_)))) : lastRows_; }

void cMySQL::ping() {
    if (mysql_ping(record_)) raise("ping");
}

void cMySQL::Refresh(long refresh_options) {
    if (mysql_refresh(record_, (unsigned int)refresh_options)) raise("refresh");
}

void cMySQL::select_db(const QString& db) {
    db_ = db;
    if (mysql_select_db(record_, Ansi(db).bytes.constData())) raise("select_db");
}

void cMySQL::shutdown() {
    if (mysql_shutdown(record_, SHUTDOWN_DEFAULT)) raise("shutdown");
}

QString cMySQL::stat() {
    const char* s = mysql_stat(record_);
    if (!s || !*s) raise("stat");
    return ClientText(s);
}

long cMySQL::thread_id() {
    const unsigned long id = mysql_thread_id(record_);
    if (id == 0) raise("thread_id");
    return long(id);
}

long cMySQL::thread_safe() { return long(mysql_thread_safe()); }

namespace {
// The fields of results lately turned into Recordsets, by the client's description of them (the
// bytes of each name and table, and each length): the same statement gives the same fields every
// time, and a result whose fields are described alike opens with the names, sizes and name index
// made for the first, instead of decoding, naming and indexing every field again. A few slots in
// pairs, the pair chosen by the description; a new description takes the slot of its pair used
// less lately, so that two results that meet in one pair, read in turns (a line's guard read,
// whose column names hold the order number, and its product read), both stay. Only fields that
// opened are kept: a description that fails to open fails every time.
struct KnownFields {
    std::string description;
    Recordset::FieldSet fields;
};
constexpr size_t kKnownFieldSlots = 64;

// The description of a result's fields, into out (its memory reused): per field the length and
// bytes of its name, of its table, and its length.
void describeFields(std::string& out, const MYSQL_FIELD* fields, unsigned int n) {
    size_t size = 0;
    for (unsigned int i = 0; i < n; ++i)
        size += 3 * sizeof(uint32_t) + (fields[i].name ? fields[i].name_length : 0) +
                (fields[i].table ? fields[i].table_length : 0);
    out.resize(size);
    char* o = out.data();
    const auto put = [&o](uint32_t v) {
        std::memcpy(o, &v, sizeof v);
        o += sizeof v;
    };
    const auto bytes = [&o, &put](const char* text, unsigned int length) {
        if (!text) length = 0;
        put(length);
        if (length) std::memcpy(o, text, length);
        o += length;
    };
    for (unsigned int i = 0; i < n; ++i) {
        bytes(fields[i].name, fields[i].name_length);
        bytes(fields[i].table, fields[i].table_length);
        put(uint32_t(fields[i].length));
    }
}
}  // namespace

// Turns a client result into a Recordset, which takes the result over. Columns whose names
// repeat an earlier plain column are named table.column, both the earlier and the later one.
RecordsetPtr cMySQL::takeResult(st_mysql_res* res) {
    // The Recordset keeps the client's copy of the rows; until it has taken them over, the
    // result is released here.
    struct Release {
        MYSQL_RES* res;
        ~Release() {
            if (res) mysql_free_result(res);
        }
    } release{res};
    setCurrent(nullptr);
    const unsigned int n = mysql_num_fields(res);
    const uint32_t r = uint32_t(mysql_num_rows(res));
    lastFields_ = long(n);
    lastRows_ = long(int32_t(r));
    MYSQL_FIELD* fields = mysql_fetch_fields(res);
    thread_local std::string description;
    thread_local std::vector<KnownFields> known(kKnownFieldSlots);
    thread_local std::vector<unsigned char> usedLast(kKnownFieldSlots / 2);  // per pair: its slot used last
    describeFields(description, fields, n);
    const size_t pair = std::hash<std::string_view>()(description) % (kKnownFieldSlots / 2);
    const auto slotAt = [&](size_t way) -> KnownFields& { return known[2 * pair + way]; };
    int found = -1;
    for (size_t way = 0; way < 2 && found < 0; ++way)
        if (!slotAt(way).description.empty() && slotAt(way).description == description) found = int(way);
    auto rs = std::make_unique<Recordset>();
    if (found >= 0) {
        usedLast[pair] = (unsigned char)found;
        rs->OpenWith(slotAt(size_t(found)).fields);
    } else {
        struct Col {
            QString name, table;
            int size;
            bool qualified;
        };
        std::vector<Col> cols;
        cols.reserve(n);
        for (unsigned int i = 0; i < n; ++i) {
            Col c{ClientText(fields[i].name, fields[i].name_length), ClientText(fields[i].table, fields[i].table_length),
                  int(int32_t(uint32_t(fields[i].length))), false};
            bool repeated = false;
            for (Col& earlier : cols) {
                if (earlier.name == c.name) {
                    repeated = true;
                    if (!earlier.qualified) {
                        earlier.name = earlier.table + QLatin1Char('.') + earlier.name;
                        earlier.qualified = true;
                    }
                }
            }
            if (repeated) {
                c.name = c.table + QLatin1Char('.') + c.name;
                c.qualified = true;
            }
            cols.push_back(std::move(c));
        }
        for (const Col& c : cols) rs->AppendField(c.name, c.size);
        rs->Open();
        if (n > 0) {
            const size_t way = usedLast[pair] ^ 1u;
            slotAt(way).description = description;
            slotAt(way).fields = rs->OpenedFields();
            usedLast[pair] = (unsigned char)way;
        }
    }
    rs->AdoptClientRows(res);
    release.res = nullptr;
    rs->Commit();
    return rs;
}

void cMySQL::WhenNextAnswered(QObject* ctx, std::function<void()> f) {
    gAnswerWaits.push_back(AnswerWait{ctx, std::move(f)});
}

QString cMySQL::ReadFailedText() { return QStringLiteral("서버에서 자료를 읽지 못했습니다."); }

QString cMySQL::ReadConnectFailedText(long error, const QString& text) {
    return ReadFailedText() + QLatin1Char(' ') + Action::ConnectFailedText(error) +
           QStringLiteral("\r\n\r\nError %1 (%2)").arg(error).arg(text);
}

// What the box of a failed connect says about the statement whose connection was lost: that its
// data could not be read, for a read or in an action that changes nothing; "cannot tell" for a
// write that may have run before the loss (2013); otherwise that the action was not finished and
// its change not stored.
QString cMySQL::lostNote(long n, const QString& sql) const {
    if (readOnlyAction_ || ChangesNothing(sql)) return ReadFailedText();
    return n == 2013 ? Action::CannotTellText() : Action::ConnectLostText();
}

// Connects again with the kept parameters (a fresh connection record), then ends the old server
// thread when it can still be this client's. False when the new connect failed; its box (with
// note added) is shown unless NoErrMsg or quiet, and the errors that follow from it in the same
// action add no boxes.
bool cMySQL::reconnect(const QString& note, bool quiet) {
    // The character-set step of the new connect runs statements too; those must not start a
    // reconnect of their own, or a server that keeps dropping connections would recurse forever.
    struct Guard {
        bool& flag;
        explicit Guard(bool& f) : flag(f) { flag = true; }
        ~Guard() { flag = false; }
    } guard(reconnecting_);
    const unsigned long oldThread = mysql_thread_id(record_);
    const std::optional<qint64> oldStart = serverStart_;
    // The session that was lost, for EndLostSession (a failed connect leaves no session to lose).
    if (oldThread != 0) {
        lostThread_ = oldThread;
        lostStart_ = oldStart;
        lostLock_ = sessionLock_;
        lostWaited_ = false;
    }
    setCurrent(nullptr);
    connectNote_ = note;
    connectForRead_ = note == ReadFailedText();
    const bool keptNoErrMsg = noErrMsg_;
    const bool ok = real_connect(host_, user_, password_, db_, port_ == 0 ? 3306 : port_, QString(), 0,
                                 quiet || noErrMsg_, charSet_);
    noErrMsg_ = keptNoErrMsg;
    connectNote_.clear();
    connectForRead_ = false;
    if (!ok) {
        platform::SuppressFollowUpErrors();
        return false;
    }
    // Thread ids start again when the server restarts, and the old id may then be another
    // client's, or this new connection's own. The old session is ended only while it still holds
    // its own lock.
    if (lostThread_ != 0 && lostSessionRuns()) mysql_kill(record_, lostThread_);
    return true;
}

bool cMySQL::lostSessionRuns() {
    if (lostLock_.isEmpty()) return false;
    const std::optional<unsigned long> holder = lockHolder(lostLock_);
    return holder && *holder == lostThread_;
}

bool cMySQL::sameServerRun(const std::optional<qint64>& start) const {
    return start && serverStart_ && std::llabs(*serverStart_ - *start) <= kStartTolerance;
}

bool cMySQL::ConnectAgainIfLost() {
    if (inTransaction_) return false;
    if ((!handle_ || mustReconnect_) && !reconnect(QString(), true)) return false;
    // The session given up may still be carrying out what it was sent (a COMMIT answered too
    // late, a write that reached the server as it stopped answering): what is stored is read once
    // it has ended.
    if (lostThread_ == 0 || lostWaited_) return true;
    lostWaited_ = EndLostSession();
    return lostWaited_;
}

bool cMySQL::EndLostSession() {
    if ((mustReconnect_ || !handle_) && !reconnect(QString(), true)) return false;
    if (lostThread_ == 0) return false;
    // The lost session has ended once its lock is free: the lock is given back after what the
    // session was doing (a COMMIT, the roll-back of what it had written) is done.
    if (!lostLock_.isEmpty()) {
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            const std::optional<unsigned long> holder = lockHolder(lostLock_);
            if (!holder) return false;
            if (*holder != lostThread_) return true;
            if (waited.elapsed() >= ReadTimeoutSeconds() * 1000) return false;
            platform::Pause(100);
        }
    }
    // A server that took no lock: one that has started again since has ended every session of
    // its earlier run. Within one run the server hands out ever higher ids: a new session whose id
    // is not above the lost one's is on a run that started again (start times read a second or
    // two apart look alike).
    if (lostStart_ && serverStart_ && !sameServerRun(lostStart_)) return true;
    if (mysql_thread_id(record_) <= lostThread_) return true;
    // The reconnect has asked the server to end the old session; it may still be finishing what
    // it was doing (a COMMIT, the roll-back of what it had written). A session that is no longer
    // in the list has ended on this server run, whatever it did.
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        RecordsetPtr rs = query(QStringLiteral("SHOW PROCESSLIST"), true);
        if (!rs) return false;
        bool listed = false;
        for (; !rs->EOF_() && !listed; rs->MoveNext()) listed = rs->Fields(0).Value().toULong() == lostThread_;
        if (!listed) return true;
        if (waited.elapsed() >= ReadTimeoutSeconds() * 1000) return false;
        platform::Pause(100);
    }
}

// Ends the server session under this connection as a lost network would: the socket is shut
// down, so the server sees the client go and rolls back what the session had open.
void cMySQL::dropConnection() {
    if (!handle_) return;
    my_socket sock = MARIADB_INVALID_SOCKET;
    if (mariadb_get_infov(record_, MARIADB_CONNECTION_SOCKET, &sock) == 0 && sock != MARIADB_INVALID_SOCKET)
        ::shutdown(sock, SHUT_RDWR);
}

// The box of a failed statement: what became of it (the data not read, or whether the change it
// made is stored), then the error and the statement itself (passwords hidden).
void cMySQL::showFailure(long n, const QString& text, const QString& sql) {
    // A read outside a write's transaction changed nothing: its box says nothing of changes.
    const bool read = readOnlyAction_ || (!inTransaction_ && ChangesNothing(sql));
    if (n == 1205 || n == 1213) {
        platform::MsgBox((read ? Action::LockedReadText() : Action::LockedText(sql)) + QStringLiteral("\r\n\r\n(Error %1)").arg(n),
                         platform::vbOKOnly);
        return;
    }
    QString note;
    if (timedOut_)
        note = Action::NoAnswerText(longReads_ ? LongReadTimeoutSeconds() : ReadTimeoutSeconds()) + QStringLiteral("\r\n");
    const QString error = QStringLiteral("Error %1 (%2) in procedure query of Module cMySQL").arg(n).arg(text);
    if (read) {
        platform::MsgBox(note + ReadFailedText() + QStringLiteral("\r\n\r\n") + error + QStringLiteral("\r\n\r\n") +
                             RedactSecrets(sql),
                         platform::vbOKOnly);
        return;
    }
    // A write, or a statement of a write's transaction.
    note += (n == 2013 && !inTransaction_) ? Action::CannotTellText() : Action::NotStoredText();
    platform::MsgBox(error + QStringLiteral("\r\n\r\n") + note + QStringLiteral("\r\n\r\n") + RedactSecrets(sql),
                     platform::vbOKOnly);
}

void cMySQL::BeginTransactionState() {
    inTransaction_ = true;
    transactionLost_ = false;
    // Read here, as the transaction starts, rather than at its first write: a server that stops
    // answering meanwhile then fails that write itself, with its own time limit and box.
    readTableEngines();
}

bool cMySQL::keepsWrites(const QString& table) {
    if (table.isEmpty()) return false;
    readTableEngines();
    return keptTables_ && keptTables_->value(table, false);
}

void cMySQL::readTableEngines() {
    if (keptTables_ && keptTablesDb_ != db_) keptTables_.reset();
    if (keptTables_ || !handle_ || mustReconnect_ || transactionLost_) return;
    if (std::optional<QHash<QString, bool>> kept = fetchTableEngines(QStringList())) {
        keptTables_ = std::move(kept);
        keptTablesDb_ = db_;
    }
}

namespace {
// A table's name as a quoted value of a statement.
QByteArray quotedName(const QString& table) {
    QByteArray name = ToAnsi(table);
    name.replace("\\", "\\\\").replace("'", "''");
    return '\'' + name + '\'';
}
}  // namespace

std::optional<QList<QStringList>> cMySQL::schemaRows(const QByteArray& sql) {
    // Sent as it is (no fault hook, no log, no action): a look at the schema, not the user's.
    if (SendStatement(record_, sql.constData(), (unsigned long)sql.size()) != 0) return std::nullopt;
    MYSQL_RES* res = mysql_store_result(record_);
    if (!res) return std::nullopt;
    const unsigned int fields = mysql_num_fields(res);
    QList<QStringList> rows;
    while (MYSQL_ROW row = mysql_fetch_row(res)) {
        QStringList values;
        for (unsigned int f = 0; f < fields; ++f) values << (row[f] ? ClientText(row[f]) : QString());
        rows << values;
    }
    mysql_free_result(res);
    return rows;
}

std::optional<QHash<QString, bool>> cMySQL::fetchTableEngines(const QStringList& tables) {
    QByteArray sql = "SELECT TABLE_NAME, ENGINE FROM information_schema.TABLES "
                     "WHERE TABLE_SCHEMA = DATABASE() AND ENGINE IS NOT NULL";
    if (!tables.isEmpty()) {
        QByteArrayList quoted;
        for (const QString& t : tables) quoted << quotedName(t);
        sql += " AND TABLE_NAME IN (" + quoted.join(',') + ')';
    }
    const std::optional<QList<QStringList>> rows = schemaRows(sql);
    if (!rows) return std::nullopt;
    QHash<QString, bool> kept;
    for (const QStringList& row : *rows)
        if (!row[0].isEmpty() && !row[1].isEmpty()) kept.insert(row[0].toLower(), !EngineRollsBack(row[1]));
    return kept;
}

std::optional<QList<UniqueKey>> cMySQL::UniqueKeysNow(const QString& table) {
    if (!handle_ || mustReconnect_) return std::nullopt;
    const std::optional<QList<QStringList>> rows = schemaRows(
        "SELECT s.INDEX_NAME, s.COLUMN_NAME, c.DATA_TYPE FROM information_schema.STATISTICS AS s "
        "INNER JOIN information_schema.COLUMNS AS c ON c.TABLE_SCHEMA = s.TABLE_SCHEMA AND c.TABLE_NAME = s.TABLE_NAME "
        "AND c.COLUMN_NAME = s.COLUMN_NAME WHERE s.TABLE_SCHEMA = DATABASE() AND s.TABLE_NAME = " +
        quotedName(table) + " AND s.NON_UNIQUE = 0 ORDER BY s.INDEX_NAME, s.SEQ_IN_INDEX");
    if (!rows) return std::nullopt;
    static const QStringList kText = QStringLiteral("char varchar tinytext text mediumtext longtext binary varbinary "
                                                    "tinyblob blob mediumblob longblob enum set")
                                         .split(QLatin1Char(' '));
    QList<UniqueKey> keys;
    QString index;
    for (const QStringList& row : *rows) {
        if (keys.isEmpty() || row[0] != index) keys << UniqueKey();
        index = row[0];
        keys.last() << KeyColumn{row[1], kText.contains(row[2].toLower())};
    }
    return keys;
}

std::optional<QHash<QString, bool>> cMySQL::KeptTablesNow(const QStringList& tables) {
    if (!handle_ || mustReconnect_) {
        // A server that did not answer in time is not waited for again inside the action, nor one
        // that could not be reached; a connection lost otherwise is made anew, quietly.
        const Action* a = Action::Current();
        if (lostForTime_ || (a && a->Broken()) || !reconnect(QString(), true)) return std::nullopt;
    }
    std::optional<QHash<QString, bool>> kept = fetchTableEngines(tables);
    if (!kept) return std::nullopt;
    // A table missing from the answer has no engine to keep anything: it undoes (as it would in
    // the session's own list).
    for (const QString& t : tables) {
        kept->insert(t, kept->value(t, false));
        if (keptTables_ && keptTablesDb_ == db_) keptTables_->insert(t, kept->value(t));
    }
    return kept;
}

RecordsetPtr cMySQL::query(const QString& sql, bool Silent, bool Retry, StatementOutcome* out) {
    StatementOutcome o;
    o.sql = sql;
    // A write inside a transaction to a table whose engine cannot roll it back (as the session
    // read the engines) is stored when it is carried out. What the action's verdict takes of it is
    // the transaction's to say, should it fail, by the engines the tables have then.
    o.kept = inTransaction_ && !reconnecting_ && keepsWrites(WrittenTable(sql));
    o.inTransaction = inTransaction_;
    o.quiet = Silent;
    int64_t waited = 0;
    RecordsetPtr rs = run(sql, Silent, Retry, o, waited);
    // Set after run: a reconnect inside it runs queries of its own.
    lastStatementSeconds_ = ElapsedSeconds(0, waited);
    if (o.ok()) {
        o.affected = affected_rows();
        o.matched = matched_rows();
        o.insertId = insert_id();
        o.warnings = long(mysql_warning_count(record_));
    }
    // The statements of a reconnect's own set-up belong to the statement that needed it.
    if (!reconnecting_)
        if (Action* a = Action::Current()) a->Record(o);
    if (out) *out = std::move(o);
    return rs;
}

RecordsetPtr cMySQL::run(const QString& sql, bool Silent, bool Retry, StatementOutcome& o, int64_t& waited) {
    using R = StatementOutcome::Result;
    timedOut_ = false;
    // Inside an action the action's one box tells every failure.
    Action* action = reconnecting_ ? nullptr : Action::Current();
    if (action) Silent = true;
    const bool writes = !ChangesNothing(sql);
    o.changesNothing = !writes;
    const auto fail = [&](R result, long n, const QString& text, bool maybeRan) {
        o.result = result;
        o.error = n;
        o.text = text;
        o.ran = maybeRan && writes ? StatementOutcome::Ran::Maybe : StatementOutcome::Ran::No;
    };
    const auto connectFailed = [&] {
        fail(R::ConnectFailed, connectError_, connectText_, false);
        failedStatement(connectError_);
    };
    try {
        if (!reconnecting_) {
            // An action that has lost the server sends nothing more: the user waits one time
            // limit, then reads one box.
            if (action && action->Broken()) {
                fail(R::NotSent, 0, QString(), false);
                failedStatement();
                return nullptr;
            }
            // After a failure reported in this action, and while the server cannot be reached,
            // the statements that follow fail at once and quietly. An action that has had no
            // failure yet tries the server itself, so that its box gives its own reason: a failure
            // told just before it began is not its reason.
            if ((!handle_ || mustReconnect_) && (action ? action->Failed() : platform::FollowUpErrorsSuppressed())) {
                fail(R::NotSent, 0, QString(), false);
                failedStatement();
                return nullptr;
            }
            // Inside a transaction whose connection was lost nothing more is sent: the server has
            // rolled it back, and a new session would run the rest on its own.
            if (inTransaction_ && transactionLost_) {
                fail(R::NotSent, 0, QString(), false);
                failedStatement();
                return nullptr;
            }
            // After a quiet statement's time-out in this turn: no second wait (see
            // gQuietTimeoutOn). The box tells the time-out, and what follows it is quiet.
            if (mustReconnect_ && !action && gQuietTimeoutOn == this) {
                gQuietTimeoutOn = nullptr;
                fail(R::NotSent, 2013, gQuietTimeoutText, false);
                failedStatement(2013);
                if (!Silent) {
                    timedOut_ = true;
                    showFailure(2013, gQuietTimeoutText, sql);
                    platform::SuppressFollowUpErrors();
                }
                return nullptr;
            }
            // The first statement after such a transaction, or after a time-out, connects anew;
            // the statement itself has not been sent.
            // A quiet statement's caller handles its failure: a connect that fails shows no box.
            if (mustReconnect_ && !inTransaction_ && !reconnect(lostNote(2006, sql), action != nullptr || Silent)) {
                connectFailed();
                return nullptr;
            }
        }
        bool reconnected = reconnecting_;
        int tries = reconnecting_ ? 5 : 0;
        const QByteArray bytes = ToAnsi(sql);
        for (;;) {
            useAffectedOverride_ = false;
            long n = 0;
            QString text;
            bool timedOut = false;
            unsigned int fault = faultHook_ ? faultHook_(sql) : 0;
            const bool afterRun = (fault & kFaultAfterRun) != 0, noAnswer = afterRun && (fault & kFaultNoAnswer) != 0;
            fault &= ~(kFaultAfterRun | kFaultNoAnswer);
            const bool dropped = fault == 2006 || fault == 2013;
            if (fault && !afterRun) {
                if (dropped) dropConnection();
                n = long(fault);
                text = QStringLiteral("simulated failure %1").arg(fault);
            } else {
                // The answer is waited for up to the read limit (or the long one asked for); input
                // made while the window could not answer is not carried out afterwards.
                platform::UnresponsiveSpan span;
                gWait = ServerWait{longReads_ ? LongReadTimeoutSeconds() * 1000 : 0, false};
                const int64_t sending = TickCount();
                const bool sent = SendStatement(record_, bytes.constData(), (unsigned long)bytes.size()) == 0;
                MYSQL_RES* res = sent ? mysql_store_result(record_) : nullptr;
                waited += TickCount() - sending;
                const long err = long(mysql_errno(record_));
                timedOut = gWait.timedOut && (err == 2013 || err == 2006);
                gWait = ServerWait{};
                span.End(timedOut);
                if (sent && fault) {
                    // The server carried the statement out; its answer is lost (or late).
                    if (res) mysql_free_result(res);
                    if (dropped) dropConnection();
                    n = long(fault);
                    text = QStringLiteral("simulated failure %1").arg(fault);
                    timedOut = noAnswer;
                } else if (res) {
                    try {
                        RecordsetPtr rs = takeResult(res);
                        o.result = R::Done;
                        o.ran = StatementOutcome::Ran::Yes;
                        ServerAnswered();
                        return rs;
                    } catch (const AppError& e) {
                        n = e.Number();
                        text = e.Description();
                    }
                } else if (sent && err == 0) {
                    o.result = R::Done;
                    o.ran = StatementOutcome::Ran::Yes;
                    ServerAnswered();
                    return nullptr;  // a statement without rows
                } else {
                    // Refused, lost, or the statement has rows that did not arrive (for example
                    // the connection was lost while they came): a failure like any other.
                    n = err;
                    text = ClientText(mysql_error(record_));
                }
            }

            if (timedOut) {
                // The server did not answer in time: handled as a connection lost during the
                // statement, which is not sent again (the wait would only start over). The
                // session is given up; the next statement connects anew and ends it there.
                timedOut_ = true;
                n = 2013;
                mustReconnect_ = true;
                lostForTime_ = true;
                if (inTransaction_ && !reconnecting_) transactionLost_ = true;
                fail(R::NoAnswer, n, text, true);
                o.waitedSeconds = longReads_ ? LongReadTimeoutSeconds() : ReadTimeoutSeconds();
                failedStatement(n);
                if (!Silent) {
                    showFailure(n, text, sql);
                    platform::SuppressFollowUpErrors();
                } else if (!action) {
                    NoteQuietTimeout(this, text);
                }
                return nullptr;
            }
            if ((n == 2013 || n == 2006) && inTransaction_ && !reconnecting_) {
                // The transaction ended with the session: this statement and the transaction
                // fail, and the next statement after the transaction connects anew.
                transactionLost_ = true;
                mustReconnect_ = true;
            } else if ((n == 2013 || n == 2006) && !reconnected) {
                if (!reconnect(lostNote(n, sql), action != nullptr || Silent)) {
                    // A write that was sent may have run before the connection went.
                    // A write whose answer was lost may have run before the connection went.
                    connectFailed();
                    if (n == 2013 && writes) o.ran = StatementOutcome::Ran::Maybe;
                    return nullptr;
                }
                reconnected = true;
                // A statement that writes may have been carried out before the connection
                // dropped; sending it again could, for example, add an order line twice.
                if (n == 2006 || !writes) continue;
            } else if (n == 2013 || n == 2006) {
                // Lost again on the connection made anew: it is given up too, and the next
                // statement, or a look at what is stored, connects first.
                mustReconnect_ = true;
            } else if (n == 1213 && tries < 5 && !inTransaction_ && DeadlockReconnectUsers().contains(user_)) {
                platform::Pause(500);
                if (!reconnect(Action::ConnectLostText(), action != nullptr)) {
                    connectFailed();
                    return nullptr;
                }
                ++tries;
                continue;
            } else if ((n == 1205 || n == 1213) && Retry && tries < 3 && !inTransaction_) {
                platform::Pause(1000);
                ++tries;
                continue;
            }

            const R result = n == 1205 ? R::LockWait : n == 1213 ? R::Deadlock : (n == 2013 || n == 2006) ? R::Lost : R::Refused;
            fail(result, n, text, n == 2013);
            failedStatement(n);
            if (!Silent) showFailure(n, text, sql);
            return nullptr;
        }
    } catch (const std::bad_alloc&) {
        // Out of memory, for example for a result too large to hold: reported as the program's
        // error 7, like any failed statement.
        fail(R::Refused, 7, QStringLiteral("Out of memory"), false);
        failedStatement();
        if (!Silent) {
            try {
                platform::MsgBox(QStringLiteral("Error 7 (Out of memory) in procedure query of Module cMySQL\r\n\r\n") +
                                     RedactSecrets(sql),
                                 platform::vbOKOnly);
            } catch (const std::bad_alloc&) {
            }
        }
        return nullptr;
    }
}

RecordsetPtr cMySQL::real_query(const QString& query, long Length) {
    useAffectedOverride_ = false;
    const QByteArray bytes = ToAnsi(query).left(Length < 0 ? 0 : Length);
    if (SendStatement(record_, bytes.constData(), (unsigned long)bytes.size())) raise("real_query");
    MYSQL_RES* res = mysql_store_result(record_);
    if (!res && mysql_errno(record_) != 0) raise("real_query");
    return res ? takeResult(res) : nullptr;
}

}  // namespace db
