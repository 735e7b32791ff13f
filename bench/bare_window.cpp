// The yardstick of bench_startup and bench_memory: a bare Qt window with one label. With
// ORDAVO_QUIT_WHEN_SHOWN set it ends as soon as the window has painted, as the client does; with
// ORDAVO_MEMORY_REPORT naming a file it writes its resident, proportional and private memory (MiB)
// there as it ends, the figures bench_memory takes of the client.
// Started with --version-check it first asks the monitoring database whether a version has been
// withdrawn, as the client does before its first window: one connection through the client
// library (the client's flags and time limits), the same statement, its one row read. The server,
// port, password and time limits are those of config.ini in ORDAVO_DATA_DIR. A check that cannot
// connect or is refused ends the run with exit code 2, before any window.
#include <mysql.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QSettings>

#include "QuitWhenShown.h"

namespace {

// One "Name: value kB" line of a /proc file, in MiB.
double ProcField(const char* file, const QByteArray& field) {
    QFile f(QString::fromLatin1(file));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() >= 2 && parts[0] == field + ':') return parts[1].toDouble() / 1024;
    }
    return 0;
}

bool CheckVersion() {
    const QSettings ini(qEnvironmentVariable("ORDAVO_DATA_DIR") + QStringLiteral("/config.ini"), QSettings::IniFormat);
    const QByteArray host = ini.value(QStringLiteral("directory/default_host")).toString().toLatin1();
    const QByteArray password = ini.value(QStringLiteral("monitor/password")).toString().toLatin1();
    const unsigned int port = ini.value(QStringLiteral("database/port"), 3306).toUInt();
    const unsigned int connectLimit = ini.value(QStringLiteral("database/connect_timeout_seconds"), 10).toUInt(),
                       readLimit = ini.value(QStringLiteral("database/read_timeout_seconds"), 15).toUInt(),
                       writeLimit = ini.value(QStringLiteral("database/write_timeout_seconds"), 15).toUInt();
    MYSQL* m = mysql_init(nullptr);
    if (!m) return false;
    mysql_options(m, MYSQL_OPT_CONNECT_TIMEOUT, &connectLimit);
    mysql_options(m, MYSQL_OPT_READ_TIMEOUT, &readLimit);
    mysql_options(m, MYSQL_OPT_WRITE_TIMEOUT, &writeLimit);
    bool ok = false;
    if (mysql_real_connect(m, host.constData(), "bugcheck", password.constData(), "app_monitor", port, nullptr,
                           CLIENT_COMPRESS)) {
        static const char sql[] =
            "SELECT disuse FROM bug_list WHERE app_code = '014' AND ver = '0.00.000' AND disuse = 1";
        if (mysql_real_query(m, sql, sizeof sql - 1) == 0)
            if (MYSQL_RES* rs = mysql_store_result(m)) {
                mysql_fetch_row(rs);
                mysql_free_result(rs);
                ok = true;
            }
    }
    mysql_close(m);
    return ok;
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (QCoreApplication::arguments().contains(QStringLiteral("--version-check")) && !CheckVersion()) return 2;
    QuitWhenShown quitWhenShown;
    quitWhenShown.InstallIfAsked(app);
    QLabel label(QStringLiteral("로그인"));
    label.resize(320, 200);
    label.show();
    const int rc = app.exec();
    const QByteArray report = qgetenv("ORDAVO_MEMORY_REPORT");
    if (!report.isEmpty()) {
        QFile f(QString::fromLocal8Bit(report));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(QStringLiteral("%1 %2 %3\n")
                        .arg(ProcField("/proc/self/status", "VmRSS"), 0, 'f', 1)
                        .arg(ProcField("/proc/self/smaps_rollup", "Pss"), 0, 'f', 1)
                        .arg(ProcField("/proc/self/smaps_rollup", "Private_Clean") +
                                 ProcField("/proc/self/smaps_rollup", "Private_Dirty"),
                             0, 'f', 1)
                        .toLatin1());
    }
    return rc;
}
