#include "db/SqlLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "db/SqlRedact.h"
#include "platform/AppError.h"
#include "platform/Cp949.h"
#include "platform/Messages.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "platform/Settings.h"

namespace db {

namespace {

std::function<int64_t()>& tickSource() {
    static std::function<int64_t()> source;
    return source;
}

// The number at the start of a text, 0 when it starts with none.
double leadingNumber(const QString& text) {
    const QString s = text.trimmed();
    qsizetype i = 0;
    if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) ++i;
    while (i < s.size() && s[i].isDigit() && s[i].unicode() < 0x80) ++i;
    if (i < s.size() && s[i] == QLatin1Char('.')) {
        ++i;
        while (i < s.size() && s[i].isDigit() && s[i].unicode() < 0x80) ++i;
    }
    bool ok = false;
    const double v = s.left(i).toDouble(&ok);
    return ok ? v : 0;
}

const char kHex[] = "0123456789ABCDEF";

void appendByte(QByteArray& out, unsigned char b) {
    out += kHex[b >> 4];
    out += kHex[b & 15];
}

// Four digits per character: "00" and the byte for a single byte from 10 hex, "0", the digit and
// "00" for a byte below 10 hex, trail byte then lead byte for a two-byte character.
void appendSingle(QByteArray& out, unsigned char b) {
    if (b >= 0x10) {
        const char g[4] = {'0', '0', kHex[b >> 4], kHex[b & 15]};
        out.append(g, 4);
    } else {
        const char g[4] = {'0', kHex[b], '0', '0'};
        out.append(g, 4);
    }
}

void encodeInto(QByteArray& out, QStringView text) {
    for (QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c < 0x80) {
            appendSingle(out, (unsigned char)c);
            continue;
        }
        const QByteArray b = platform::ToAnsi(QString(qc));
        if (b.size() == 2) {
            appendByte(out, (unsigned char)b[1]);
            appendByte(out, (unsigned char)b[0]);
        } else {
            appendSingle(out, b.isEmpty() ? (unsigned char)'?' : (unsigned char)b[0]);
        }
    }
}

void appendTwoDigits(QByteArray& out, int v) {
    appendSingle(out, (unsigned char)('0' + v / 10 % 10));
    appendSingle(out, (unsigned char)('0' + v % 10));
}

// The encoded line of a statement: time stamp, seconds, statement with ";", " -> " and result,
// separated by TAB.
QByteArray buildLine(const QString& sql, const QString& result, double seconds) {
    const QDateTime now = platform::Now();
    const QDate d = now.date();
    const QTime t = now.time();
    const QString statement = RedactSecrets(sql);
    const QString secs = QString::number(seconds, 'f', QLocale::FloatingPointShortest);
    QByteArray out;
    out.reserve((12 + secs.size() + statement.size() + result.size() + 8) * 4 + 2);
    appendTwoDigits(out, d.year() % 100);
    appendTwoDigits(out, d.month());
    appendTwoDigits(out, d.day());
    appendTwoDigits(out, t.hour());
    appendTwoDigits(out, t.minute());
    appendTwoDigits(out, t.second());
    appendSingle(out, '\t');
    encodeInto(out, secs);
    appendSingle(out, '\t');
    encodeInto(out, statement);
    appendSingle(out, ';');
    appendSingle(out, '\t');
    encodeInto(out, QStringLiteral(" -> "));
    encodeInto(out, RedactResult(sql, result));
    return out;
}

// Appends one encoded line and CR LF to a file; the file is opened and closed for each entry, so
// other programs can read the logs at any time. A log that cannot be written must not turn the
// statement into a failure: the first such problem is reported on stderr, later ones are silent.
void appendLine(const QString& path, QByteArray line) {
    static bool reported = false;
    const QByteArray name = QFile::encodeName(path);
    line += "\r\n";
    const int fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    bool ok = fd >= 0;
    int err = ok ? 0 : errno;
    if (ok) {
        const char* p = line.constData();
        qsizetype left = line.size();
        while (left > 0) {
            const ssize_t n = ::write(fd, p, size_t(left));
            if (n < 0) {
                if (errno == EINTR) continue;
                ok = false;
                err = errno;
                break;
            }
            p += n;
            left -= n;
        }
        ::close(fd);
    }
    if (!ok && !reported) {
        reported = true;
        std::fprintf(stderr, "SQL log %s cannot be written: %s\n", name.constData(),
                     std::strerror(err));
    }
}

void slowLine(const QByteArray& line, double seconds) {
    if (seconds < gdSQLSlowTime) return;
    appendLine(gsSQLLogSlowFile, line);
}

void fullLine(const QByteArray& line, double seconds) {
    if (giSQLLogLevel > 1) {
        const QTime t = platform::Now().time();
        const char hour[2] = {char('0' + t.hour() / 10), char('0' + t.hour() % 10)};
        appendLine(gsSQLLogFullBase + QLatin1String(hour, 2) + QStringLiteral(".dat"), line);
    }
    slowLine(line, seconds);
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
    QByteArray out;
    out.reserve(line.size() * 4);
    encodeInto(out, line);
    return QString::fromLatin1(out);
}

QString BuildSQLLogLine(const QString& sql, const QString& result, double seconds) {
    return QString::fromLatin1(buildLine(sql, result, seconds));
}

void WriteSQLLog(const QString& sql, const QString& result, double seconds) {
    if (giSQLLogLevel <= 0) {
        WriteSQLSlowLog(sql, result, seconds, false);
        return;
    }
    const QByteArray line = buildLine(sql, result, seconds);
    appendLine(gsSQLLogFile, line);
    fullLine(line, seconds);
}

void WriteSQLFullLog(const QString& text, const QString& result, double seconds,
                     bool preformatted) {
    if (giSQLLogLevel <= 1) {
        WriteSQLSlowLog(text, result, seconds, preformatted);
        return;
    }
    fullLine(preformatted ? text.toLatin1() : buildLine(text, result, seconds), seconds);
}

void WriteSQLSlowLog(const QString& text, const QString& result, double seconds,
                     bool preformatted) {
    if (seconds < gdSQLSlowTime) return;
    slowLine(preformatted ? text.toLatin1() : buildLine(text, result, seconds), seconds);
}

void SQLLogSetup() {
    const QDate today = platform::Today();
    const QString folder = SQLLogFolder();
    const QString stem = QStringLiteral("SQLLog_") + today.toString(QStringLiteral("MMdd"));
    gsSQLLogFile = folder + QLatin1Char('/') + stem + QStringLiteral(".dat");
    gsSQLLogFullBase = folder + QLatin1Char('/') + stem + QStringLiteral("_full_");
    gsSQLLogSlowFile = folder + QLatin1Char('/') + stem + QStringLiteral("_slow.dat");

    const QString app = platform::gsAppTitle;
    const QString config = QStringLiteral("Config");
    gdSQLSlowTime = leadingNumber(
        platform::GetSetting(app, config, QStringLiteral("SQLSlowTime"), QStringLiteral("3")));

    const QString todayText = today.toString(QStringLiteral("yyyy-MM-dd"));
    const auto fail = [](const QString& path) {
        throw platform::AppError(
            75, QStringLiteral("SQLLogSetup"),
            QStringLiteral("Path/File access error: ") + QDir::toNativeSeparators(path));
    };
    QDir dir(folder);
    if (dir.exists()) {
        if (platform::GetSetting(app, config, QStringLiteral("SQLLogLast")) != todayText) {
            for (const QString& path : {gsSQLLogFile, gsSQLLogSlowFile}) {
                if (QFile::exists(path) && !QFile::remove(path)) fail(path);
            }
            const QStringList old = dir.entryList({stem + QStringLiteral("_full_*.dat")},
                                                  QDir::Files | QDir::Hidden | QDir::System);
            for (const QString& name : old) {
                if (!dir.remove(name)) fail(dir.filePath(name));
            }
            platform::SaveSetting(app, config, QStringLiteral("SQLLogLast"), todayText);
        }
    } else {
        // The logs hold statements and results of the session: readable by the user alone.
        const QByteArray path = QFile::encodeName(folder);
        if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) fail(folder);
        platform::SaveSetting(app, config, QStringLiteral("SQLLogLast"), todayText);
    }
}

}  // namespace db
