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

void appendByte(QString& out, unsigned char b) {
    out += QLatin1Char(kHex[b >> 4]);
    out += QLatin1Char(kHex[b & 15]);
}

void appendSingle(QString& out, unsigned char b) {
    if (b >= 0x10) {
        out += QLatin1String("00");
        appendByte(out, b);
    } else {
        out += QLatin1Char('0');
        out += QLatin1Char(kHex[b]);
        out += QLatin1String("00");
    }
}

// Appends one encoded line and CR LF to a file. A log that cannot be written must not turn the
// statement into a failure: the first such problem is reported on stderr, later ones are silent.
void appendLine(const QString& path, const QString& line) {
    static bool reported = false;
    const QByteArray name = QFile::encodeName(path);
    QByteArray data = line.toLatin1();
    data += "\r\n";
    const int fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    bool ok = fd >= 0;
    int err = ok ? 0 : errno;
    if (ok) {
        const char* p = data.constData();
        qsizetype left = data.size();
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
    QString out;
    out.reserve(line.size() * 4);
    for (QChar qc : line) {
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
    return out;
}

QString BuildSQLLogLine(const QString& sql, const QString& result, double seconds) {
    const QString stamp = platform::Now().toString(QStringLiteral("yyMMddHHmmss"));
    const QString secs = QString::number(seconds, 'f', QLocale::FloatingPointShortest);
    const QString line = stamp + QLatin1Char('\t') + secs + QLatin1Char('\t') + RedactSecrets(sql) +
                         QLatin1Char(';') + QLatin1Char('\t') + QLatin1String(" -> ") + result;
    return EncodeSQLLogLine(line);
}

void WriteSQLLog(const QString& sql, const QString& result, double seconds) {
    if (giSQLLogLevel <= 0) {
        WriteSQLSlowLog(sql, result, seconds, false);
        return;
    }
    const QString line = BuildSQLLogLine(sql, result, seconds);
    appendLine(gsSQLLogFile, line);
    WriteSQLFullLog(line, QString(), seconds, true);
}

void WriteSQLFullLog(const QString& text, const QString& result, double seconds,
                     bool preformatted) {
    if (giSQLLogLevel <= 1) {
        WriteSQLSlowLog(text, result, seconds, preformatted);
        return;
    }
    const QString line = preformatted ? text : BuildSQLLogLine(text, result, seconds);
    appendLine(
        gsSQLLogFullBase + platform::Now().toString(QStringLiteral("HH")) + QStringLiteral(".dat"),
        line);
    WriteSQLSlowLog(line, QString(), seconds, true);
}

void WriteSQLSlowLog(const QString& text, const QString& result, double seconds,
                     bool preformatted) {
    if (seconds < gdSQLSlowTime) return;
    appendLine(gsSQLLogSlowFile, preformatted ? text : BuildSQLLogLine(text, result, seconds));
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
