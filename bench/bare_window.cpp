// The yardstick of bench_startup and bench_memory: a bare Qt window with one label. With
// ORDAVO_QUIT_WHEN_SHOWN set it ends as soon as the window has painted, as the client does; with
// ORDAVO_MEMORY_REPORT naming a file it writes its resident, proportional and private memory (MiB)
// there as it ends, the figures bench_memory takes of the client.
#include <QApplication>
#include <QFile>
#include <QLabel>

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

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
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
