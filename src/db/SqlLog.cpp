#include "db/SqlLog.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <atomic>
#include <charconv>
#include <cmath>
#include <memory>
#include <system_error>
#include <thread>
#include <typeinfo>
#include <vector>

#include "db/SqlRedact.h"
#include "platform/AppError.h"
#include "platform/Cp949.h"
#include "platform/Messages.h"
#include "platform/NumberFormat.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "platform/Settings.h"

namespace db {

namespace {

std::function<int64_t()>& tickSource() {
    static std::function<int64_t()> source;
    return source;
}

// ---- encoding -------------------------------------------------------------------------------

// The digit of a value below 16, computed: a line touches no table for its ASCII characters.
inline char hexDigit(unsigned d) {
    return char(d < 10 ? '0' + d : 'A' - 10 + d);
}

// Four digits per character: "00" and the byte for a single byte from 10 hex, "0", the digit and
// "00" for a byte below 10 hex, trail byte then lead byte for a two-byte character.
inline char* putSingle(char* out, unsigned char b) {
    if (b >= 0x10) {
        out[0] = '0';
        out[1] = '0';
        out[2] = hexDigit(b >> 4);
        out[3] = hexDigit(b & 15);
    } else {
        out[0] = '0';
        out[1] = hexDigit(b);
        out[2] = '0';
        out[3] = '0';
    }
    return out + 4;
}

// The CP949 code of a UTF-16 unit, found once per unit and kept: a single byte below 100 hex, a
// two-byte character as lead * 256 + trail; a unit that CP949 cannot hold reads as "?".
uint16_t ansiCode(char16_t c) {
    static const std::unique_ptr<uint16_t[]> codes(new uint16_t[0x10000]());  // 0: not known yet
    uint16_t& code = codes[c];
    if (code == 0) {
        const QByteArray b = platform::ToAnsi(QString(QChar(c)));
        if (b.size() == 2)
            code = uint16_t((uint8_t(b[0]) << 8) | uint8_t(b[1]));
        else
            code = b.isEmpty() || b[0] == 0 ? uint16_t('?') : uint8_t(b[0]);
    }
    return code;
}

// Writes the groups of a text to out, which has room for four bytes per unit; returns the end.
[[gnu::hot]] char* encodeInto(char* out, QStringView text) {
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
    for (; p != end; ++p) {
        const char16_t c = *p;
        if (c < 0x80) {
            out = putSingle(out, (unsigned char)c);
            continue;
        }
        const uint16_t code = ansiCode(c);
        if (code > 0xFF) {
            const unsigned lead = code >> 8, trail = code & 0xFF;
            out[0] = hexDigit(trail >> 4);
            out[1] = hexDigit(trail & 15);
            out[2] = hexDigit(lead >> 4);
            out[3] = hexDigit(lead & 15);
            out += 4;
        } else {
            out = putSingle(out, (unsigned char)code);
        }
    }
    return out;
}

// ---- the time stamp -------------------------------------------------------------------------

// The desktop clock is the one in place before anything replaces it (this runs at start-up).
// While it is installed, the time comes from the system clock directly and the encoded stamp is
// kept for the rest of its second: asking the clock service costs more than the rest of a line.
// A stand-in clock is asked every time, as its time need not follow the system's.
const std::type_info& g_desktopClock = typeid(platform::Clocks());

struct Stamp {
    char encoded[12 * 4];  // "yymmddHHMMSS", encoded
    int hour;
};

Stamp makeStamp(int year, int month, int day, int hour, int minute, int second) {
    Stamp st{};
    char* out = st.encoded;
    for (const int v : {year % 100, month, day, hour, minute, second}) {
        out = putSingle(out, (unsigned char)('0' + v / 10 % 10));
        out = putSingle(out, (unsigned char)('0' + v % 10));
    }
    st.hour = hour;
    return st;
}

[[gnu::hot]] Stamp currentStamp() {
    platform::Clock& clock = platform::Clocks();
    if (typeid(clock) != g_desktopClock) {
        const QDateTime now = clock.Now();
        const QDate d = now.date();
        const QTime t = now.time();
        return makeStamp(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
    }
    static time_t cachedSecond = -1;
    static Stamp cached{};
    const time_t second = std::time(nullptr);
    if (second != cachedSecond) {
        std::tm local{};
        localtime_r(&second, &local);
        cached = makeStamp(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                           local.tm_min, local.tm_sec);
        cachedSecond = second;
    }
    return cached;
}

// ---- the line -------------------------------------------------------------------------------

// Whether the statement has "pwd" in it, in any letter case (only ASCII letters fold to these):
// a plain scan, as a case-insensitive search costs more than all the rest of a line.
[[gnu::hot]] bool mentionsPwd(QStringView sql) {
    const char16_t* p = sql.utf16();
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i + 2 < n; ++i) {
        if ((p[i] | 0x20) == u'p' && (p[i + 1] | 0x20) == u'w' && (p[i + 2] | 0x20) == u'd') return true;
    }
    return false;
}

// The seconds in their shortest decimal form with "." as the point (0, 0.016, 3.5), into out;
// returns the end. A statement's seconds are whole milliseconds over 1000 (ElapsedSeconds): such a
// value is written from its milliseconds, the same digits as the general conversion gives (no
// shorter decimal lies as close to it) at a fifth of that conversion's cost, which was a quarter
// of a line's. Any other value goes through the general conversion.
[[gnu::hot]] char* putSeconds(char* out, char* end, double seconds) {
    if (seconds >= 0 && !std::signbit(seconds) && seconds < 1e9) {
        const int64_t ms = int64_t(seconds * 1000.0 + 0.5);
        if (double(ms) / 1000.0 == seconds) {
            out = std::to_chars(out, end, ms / 1000).ptr;
            if (const int frac = int(ms % 1000)) {
                *out++ = '.';
                *out++ = char('0' + frac / 100);
                if (frac % 100) *out++ = char('0' + frac / 10 % 10);
                if (frac % 10) *out++ = char('0' + frac % 10);
            }
            return out;
        }
    }
    const auto r = std::to_chars(out, end, seconds, std::chars_format::fixed);
    return r.ec == std::errc() ? r.ptr : out;
}

// The functions a line runs through are marked hot, which keeps their code together: after the
// thread has waited on the server, every page of code a line touches has to be found again.

// The memory of one line: on the stack for the usual statement, so that a line touches no memory
// of its own beyond what the thread uses anyway; on the heap for a long one (a bulk insert).
class LineBuffer {
  public:
    char* reserve(size_t bytes) {
        if (bytes <= sizeof stack_) return data_ = stack_;
        heap_ = std::make_unique_for_overwrite<char[]>(bytes);
        return data_ = heap_.get();
    }
    const char* data() const { return data_; }

  private:
    char* data_ = stack_;
    char stack_[4096];
    std::unique_ptr<char[]> heap_;
};

// The separators, encoded: TAB, and ";" TAB " -> " between statement and result.
constexpr char kTab[] = "0900";
constexpr char kStatementEnd[] = "003B" "0900" "0020002D003E0020";

// The encoded line of a statement, ended by CR LF, into buf: time stamp, seconds, statement with
// ";", " -> " and result, separated by TAB. Returns the line's length.
[[gnu::hot]] size_t buildLine(LineBuffer& buf, const Stamp& stamp, const QString& sql,
                              const QString& result, double seconds) {
    // Most statements name no password column; only those that do go through the masking.
    const bool secretish = mentionsPwd(sql);
    const QString masked = secretish ? RedactSecrets(sql) : QString();
    const QString maskedResult = secretish ? RedactResult(sql, result) : QString();
    const QString& statement = secretish ? masked : sql;
    const QString& shown = secretish ? maskedResult : result;
    char secs[64];
    const char* const secsEnd = putSeconds(secs, secs + sizeof secs, seconds);
    const size_t bytes = sizeof stamp.encoded + (sizeof kTab - 1) * 2 + size_t(secsEnd - secs) * 4 +
                         size_t(statement.size()) * 4 + (sizeof kStatementEnd - 1) +
                         size_t(shown.size()) * 4 + 2;
    char* const line = buf.reserve(bytes);
    char* out = line;
    std::memcpy(out, stamp.encoded, sizeof stamp.encoded);
    out += sizeof stamp.encoded;
    std::memcpy(out, kTab, sizeof kTab - 1);
    out += sizeof kTab - 1;
    for (const char* c = secs; c != secsEnd; ++c) out = putSingle(out, (unsigned char)*c);
    std::memcpy(out, kTab, sizeof kTab - 1);
    out += sizeof kTab - 1;
    out = encodeInto(out, statement);
    std::memcpy(out, kStatementEnd, sizeof kStatementEnd - 1);
    out += sizeof kStatementEnd - 1;
    out = encodeInto(out, shown);
    *out++ = '\r';
    *out++ = '\n';
    return size_t(out - line);
}

// ---- the files ------------------------------------------------------------------------------

// Tells when an open log file was removed, renamed or replaced, without a system call per line:
// a thread waits on inotify events of the open files and raises a flag that the writer reads
// before each line. None when inotify cannot be had; the writer then looks at the file itself
// before each line.
struct LogWatch {
    int fd = -1;
    std::atomic<bool> changed{false};

    static LogWatch* get() {
        // Never destroyed: the thread waits on it until the program ends.
        static LogWatch* const watch = [] {
            const int fd = ::inotify_init1(IN_CLOEXEC);
            if (fd < 0) return static_cast<LogWatch*>(nullptr);
            auto* w = new LogWatch;
            w->fd = fd;
            try {
                std::thread([w] {
                    alignas(struct inotify_event) char events[4096];
                    for (;;) {
                        const ssize_t n = ::read(w->fd, events, sizeof events);
                        if (n > 0)
                            w->changed.store(true, std::memory_order_release);
                        else if (n < 0 && errno != EINTR)
                            return;
                    }
                }).detach();
            } catch (const std::system_error&) {
                ::close(fd);
                delete w;
                return static_cast<LogWatch*>(nullptr);
            }
            return w;
        }();
        return watch;
    }
};

// The log files stay open through a burst of statements: one write() per line, so every line is
// in the file when its statement returns. They are closed after a short idle time, by DBClose,
// before the daily clean-up and when the hour changes; a file that was removed, renamed or
// replaced meanwhile is opened anew before the next line. So other programs can read, copy and
// delete the logs at any moment, as when each line opened and closed its file.
class LogFiles {
  public:
    static constexpr int kIdleMs = 1000;

    // Appends a line; false with errno set when it could not be written.
    [[gnu::hot]] bool append(const QString& path, const char* line, size_t size, int hour) {
        if (hour != hour_) {
            closeAll();
            hour_ = hour;
        }
        // Read first: the flag's cache line stays shared with the watching thread while nothing
        // happens.
        if (watch_ && watch_->changed.load(std::memory_order_relaxed) &&
            watch_->changed.exchange(false, std::memory_order_acq_rel)) {
            for (size_t i = entries_.size(); i-- > 0;)
                if (!stillThere(entries_[i])) close(entries_[i]);
        }
        Entry* e = find(path);
        if (e && e->unwatched && !stillThere(*e)) {
            close(*e);
            e = nullptr;
        }
        if (!e && !(e = open(path))) return false;
        if (writeAll(e->fd, line, size)) {
            keepOpenWhileBusy();
            return true;
        }
        const int err = errno;
        close(*e);
        keepOpenWhileBusy();
        errno = err;
        return false;
    }

    [[gnu::cold]] void closeAll() {
        while (!entries_.empty()) close(entries_.back());
        if (timer_) timer_->stop();
        timing_ = false;
    }

  private:
    struct Entry {
        QString path;
        QByteArray name;
        int fd;
        dev_t dev;
        ino_t ino;
        int wd;          // inotify watch, -1 when none
        bool unwatched;  // looked at before each line instead
    };

    [[gnu::hot]] Entry* find(const QString& path) {
        // The entry keeps the name it was opened under, which shares its text with the log's
        // name until that changes: the same text is the same file, without comparing it.
        for (Entry& e : entries_)
            if (e.path.constData() == path.constData() && e.path.size() == path.size()) return &e;
        for (Entry& e : entries_)
            if (e.path == path) return &e;
        return nullptr;
    }

    // The file at the path is still the one the descriptor writes to.
    static bool stillThere(const Entry& e) {
        struct stat st {};
        return ::stat(e.name.constData(), &st) == 0 && st.st_dev == e.dev && st.st_ino == e.ino;
    }

    [[gnu::cold]] Entry* open(const QString& path) {
        const QByteArray name = QFile::encodeName(path);
        const int fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) return nullptr;
        struct stat st {};
        if (::fstat(fd, &st) != 0) {
            const int err = errno;
            ::close(fd);
            errno = err;
            return nullptr;
        }
        // Three files are written at most (daily, full and slow); a fourth name means the folder
        // changed, and the oldest goes.
        if (entries_.size() >= 3) close(entries_.front());
        Entry e{path, name, fd, st.st_dev, st.st_ino, -1, true};
        watch_ = LogWatch::get();
        if (LogWatch* w = watch_) {
            // Unlinking an open file changes its link count (IN_ATTRIB); renaming moves it.
            e.wd = ::inotify_add_watch(w->fd, name.constData(), IN_ATTRIB | IN_MOVE_SELF | IN_DELETE_SELF);
            // The watch is on the file the name stands for now, which must be the one opened.
            e.unwatched = e.wd < 0 || !stillThere(e);
        }
        entries_.push_back(e);
        return &entries_.back();
    }

    void close(Entry& e) {
        ::close(e.fd);
        if (e.wd >= 0) ::inotify_rm_watch(LogWatch::get()->fd, e.wd);
        entries_.erase(entries_.begin() + (&e - entries_.data()));
    }

    [[gnu::hot]] static bool writeAll(int fd, const char* p, size_t left) {
        while (left > 0) {
            const ssize_t n = ::write(fd, p, left);
            if (n < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            p += n;
            left -= size_t(n);
        }
        return true;
    }

    // The steady clock's milliseconds, from the system directly.
    [[gnu::hot]] static int64_t nowMs() {
        timespec ts{};
        ::clock_gettime(CLOCK_MONOTONIC, &ts);
        return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
    }

    // Notes the time of a line for the idle timer.
    [[gnu::hot]] void keepOpenWhileBusy() {
        if (entries_.empty()) return;
        // While the timer runs, a line of the thread that runs it only notes its time.
        if (timing_ && tl_timer == timerRun_) {
            lastWrite_ = nowMs();
            return;
        }
        armIdleTimer();
    }

    // Arms the idle timer. Without an event loop on this thread to run it, nothing stays open.
    [[gnu::cold, gnu::noinline]] void armIdleTimer() {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app || QThread::currentThread() != app->thread()) {
            closeAll();
            return;
        }
        lastWrite_ = nowMs();
        if (!timer_) {
            timer_ = new QTimer(app);
            timer_->setSingleShot(true);
            QObject::connect(timer_, &QTimer::timeout, [this] {
                const int64_t idle = nowMs() - lastWrite_;
                if (idle >= kIdleMs)
                    closeAll();
                else
                    timer_->start(int(kIdleMs - idle));
            });
            // Goes with the application: then no timer runs.
            QObject::connect(timer_, &QObject::destroyed, [this] { timing_ = false; });
        }
        if (!timer_->isActive()) timer_->start(kIdleMs);
        timing_ = true;
        tl_timer = ++timerRun_;
    }

    std::vector<Entry> entries_;
    int hour_ = -1;
    LogWatch* watch_ = nullptr;
    // The idle timer runs, armed on the thread whose tl_timer is timerRun_ (each arming counts).
    bool timing_ = false;
    uint64_t timerRun_ = 0;
    static inline thread_local uint64_t tl_timer = 0;
    int64_t lastWrite_ = 0;
    QPointer<QTimer> timer_;
};

[[gnu::hot]] LogFiles& logFiles() {
    static LogFiles files;
    return files;
}

// A log that cannot be written must not turn the statement into a failure: the first such problem
// of a log folder is reported on stderr, later ones are silent.
[[gnu::cold, gnu::noinline]] void reportUnwritable(const QString& path, int err) {
    static QString reportedFolder;
    const QString folder = QFileInfo(path).path();
    if (folder == reportedFolder) return;
    reportedFolder = folder;
    std::fprintf(stderr, "SQL log %s cannot be written: %s\n", QFile::encodeName(path).constData(),
                 std::strerror(err));
}

// Appends one encoded line (ended by CR LF) to a log.
[[gnu::hot]] void appendLine(const QString& path, const char* line, size_t size, int hour) {
    if (!logFiles().append(path, line, size, hour)) reportUnwritable(path, errno);
}

[[gnu::hot]] void slowLine(const char* line, size_t size, double seconds, int hour) {
    if (seconds < gdSQLSlowTime) return;
    appendLine(gsSQLLogSlowFile, line, size, hour);
}

[[gnu::hot]] void fullLine(const char* line, size_t size, double seconds, int hour) {
    if (giSQLLogLevel > 1) {
        const char hh[2] = {char('0' + hour / 10), char('0' + hour % 10)};
        appendLine(gsSQLLogFullBase + QLatin1String(hh, 2) + QLatin1String(".dat"), line, size,
                   hour);
    }
    slowLine(line, size, seconds, hour);
}

// A line handed over already encoded (preformatted), without its CR LF.
QByteArray withLineEnd(const QString& encoded) {
    QByteArray line = encoded.toLatin1();
    line += "\r\n";
    return line;
}

// The folder whose set-up failure has been shown: a log folder that cannot be written is
// reported once a run, not at every connection.
QString& reportedSetupFailure() {
    static QString folder;
    return folder;
}

}  // namespace

int64_t TickCount() {
    if (const auto& source = tickSource()) return source();
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SetTickSource(std::function<int64_t()> source) {
    tickSource() = std::move(source);
}

QString SQLLogFolder() {
    return platform::DataPath(QStringLiteral("log"));
}

QString EncodeSQLLogLine(const QString& line) {
    QByteArray out(line.size() * 4, Qt::Uninitialized);
    encodeInto(out.data(), line);
    return QString::fromLatin1(out);
}

QString BuildSQLLogLine(const QString& sql, const QString& result, double seconds) {
    LineBuffer buf;
    const size_t size = buildLine(buf, currentStamp(), sql, result, seconds);
    return QString::fromLatin1(buf.data(), qsizetype(size) - 2);
}

[[gnu::hot]] void WriteSQLLog(const QString& sql, const QString& result, double seconds) {
    if (giSQLLogLevel <= 0) {
        WriteSQLSlowLog(sql, result, seconds, false);
        return;
    }
    const Stamp stamp = currentStamp();
    LineBuffer buf;
    const size_t size = buildLine(buf, stamp, sql, result, seconds);
    appendLine(gsSQLLogFile, buf.data(), size, stamp.hour);
    fullLine(buf.data(), size, seconds, stamp.hour);
}

namespace {

// The line of a full or slow log: the preformatted text with its line end, or the line built.
template <class Write>
void writeLine(const QString& text, const QString& result, double seconds, bool preformatted,
               Write write) {
    const Stamp stamp = currentStamp();
    if (preformatted) {
        const QByteArray line = withLineEnd(text);
        write(line.constData(), size_t(line.size()), stamp.hour);
    } else {
        LineBuffer buf;
        const size_t size = buildLine(buf, stamp, text, result, seconds);
        write(buf.data(), size, stamp.hour);
    }
}

}  // namespace

void WriteSQLFullLog(const QString& text, const QString& result, double seconds,
                     bool preformatted) {
    if (giSQLLogLevel <= 1) {
        WriteSQLSlowLog(text, result, seconds, preformatted);
        return;
    }
    const auto write = [seconds](const char* line, size_t size, int hour) {
        fullLine(line, size, seconds, hour);
    };
    writeLine(text, result, seconds, preformatted, write);
}

void WriteSQLSlowLog(const QString& text, const QString& result, double seconds,
                     bool preformatted) {
    if (seconds < gdSQLSlowTime) return;
    const auto write = [seconds](const char* line, size_t size, int hour) {
        slowLine(line, size, seconds, hour);
    };
    writeLine(text, result, seconds, preformatted, write);
}

void CloseSQLLogFiles() {
    logFiles().closeAll();
}

void SQLLogSetup() {
    // The clean-up below deletes files: nothing of them may stay open.
    CloseSQLLogFiles();
    const QDate today = platform::Today();
    const QString folder = SQLLogFolder();
    const QString stem = QStringLiteral("SQLLog_") + today.toString(QStringLiteral("MMdd"));
    gsSQLLogFile = folder + QLatin1Char('/') + stem + QStringLiteral(".dat");
    gsSQLLogFullBase = folder + QLatin1Char('/') + stem + QStringLiteral("_full_");
    gsSQLLogSlowFile = folder + QLatin1Char('/') + stem + QStringLiteral("_slow.dat");

    const QString app = platform::gsAppTitle;
    const QString config = QStringLiteral("Config");
    gdSQLSlowTime = platform::Val(
        platform::GetSetting(app, config, QStringLiteral("SQLSlowTime"), QStringLiteral("3")));

    const QString todayText = today.toString(QStringLiteral("yyyy-MM-dd"));
    const auto fail = [&folder](const QString& path) {
        // Shown once a run: every later connection would only repeat it.
        if (reportedSetupFailure() == folder) return;
        reportedSetupFailure() = folder;
        throw platform::AppError(
            75, QStringLiteral("SQLLogSetup"),
            QStringLiteral("Path/File access error: ") + QDir::toNativeSeparators(path));
    };
    QDir dir(folder);
    if (dir.exists()) {
        if (platform::GetSetting(app, config, QStringLiteral("SQLLogLast")) != todayText) {
            for (const QString& path : {gsSQLLogFile, gsSQLLogSlowFile}) {
                if (QFile::exists(path) && !QFile::remove(path)) return fail(path);
            }
            const QStringList old = dir.entryList({stem + QStringLiteral("_full_*.dat")},
                                                  QDir::Files | QDir::Hidden | QDir::System);
            for (const QString& name : old) {
                if (!dir.remove(name)) return fail(dir.filePath(name));
            }
            platform::SaveSetting(app, config, QStringLiteral("SQLLogLast"), todayText);
        }
    } else {
        // The logs hold statements and results of the session: readable by the user alone. A
        // plain file in the folder's place is a folder that cannot be made.
        const QByteArray path = QFile::encodeName(folder);
        if (::mkdir(path.constData(), 0700) != 0) return fail(folder);
        platform::SaveSetting(app, config, QStringLiteral("SQLLogLast"), todayText);
    }
}

}  // namespace db
