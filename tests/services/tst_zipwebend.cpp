// The web post-code window's run of its own ends with the program that started it: when that
// program is killed (the system ends the run), and when the program's end is asked for while it
// waits for the window (SIGTERM: the wait stops without a box, the run is ended, then the end).
#include <errno.h>
#include <signal.h>
#include <sys/types.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "services/ZipWebProcess.h"
#include "shell/ProgramEnd.h"
#include "shell/modFrmCtrl.h"
#include "support/TestSupport.h"

using testing::Env;

namespace {

const char kParentArg[] = "--zip-parent";

// A stand-in for the window's run: writes its process id, then waits without a word.
bool WriteSilentRun(const QString& path, const QString& pidFile) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(QStringLiteral("#!/bin/sh\necho $$ > '%1'\nexec sleep 600\n").arg(pidFile).toLocal8Bit());
    f.close();
    return f.setPermissions(f.permissions() | QFile::ExeOwner);
}

// The process id the run wrote, once it is there.
qint64 RunPid(const QString& pidFile) {
    QFile f(pidFile);
    if (!f.open(QIODevice::ReadOnly)) return 0;
    return f.readAll().trimmed().toLongLong();
}

// The process is gone (or only waits to be reaped).
bool Gone(qint64 pid) {
    if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH) return true;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return true;
    const QByteArray s = stat.readAll();
    const qsizetype close = s.lastIndexOf(')');
    return close > 0 && s.mid(close + 2, 1) == "Z";
}

}  // namespace

class TestZipWebEnd : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString run_, pidFile_;
    qint64 runPid_ = 0;

  private slots:
    void init() {
        run_ = dir_.filePath(QStringLiteral("run.sh"));
        pidFile_ = dir_.filePath(QStringLiteral("pid"));
        QFile::remove(pidFile_);
        runPid_ = 0;
        QVERIFY(WriteSilentRun(run_, pidFile_));
    }
    void cleanup() {
        // A run left behind by a failed case is ended here.
        if (runPid_ > 0 && !Gone(runPid_)) ::kill(pid_t(runPid_), SIGKILL);
    }

    // The program waiting for the window is killed: the system ends the window's run.
    void runEndsWithKilledProgram() {
        QProcess parent;
        parent.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kParentArg), run_});
        QVERIFY(parent.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT((runPid_ = RunPid(pidFile_)) > 0, 20000);
        QVERIFY(!Gone(runPid_));
        parent.kill();
        QVERIFY(parent.waitForFinished());
        QTRY_VERIFY_WITH_TIMEOUT(Gone(runPid_), 20000);
    }

    // SIGTERM while the program waits for the window: the wait stops, the run is ended, nothing
    // is filled in and no box is shown; then the program's end runs.
    void runEndsWithProgramsEnd() {
        int ended = 0;
        shell::WatchApplicationEnd([&ended] { ++ended; });
        shell::CatchEndSignals();
        QApplication::processEvents();  // the program's own loop level is taken
        shell::SetZipCodeFormFactory([this] { return new services::ZipWebProcessForm(run_); });
        QWidget owner;
        auto* zip = new QLineEdit(&owner);
        auto* address = new QLineEdit(&owner);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, this, [&] {
            if ((runPid_ = RunPid(pidFile_)) <= 0) return;
            poll.stop();
            ::raise(SIGTERM);
        });
        poll.start();
        shell::FindZipCode(zip, address, nullptr);
        QVERIFY(runPid_ > 0);
        QVERIFY(Gone(runPid_));
        QCOMPARE(zip->text(), QString());
        QCOMPARE(Env().messages->boxes.size(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(ended, 1, 20000);
        QVERIFY(!owner.isVisible());
        shell::WatchApplicationEnd({});
    }
};

int main(int argc, char** argv) {
    // The program that waits for the window, started by the first case.
    if (argc == 3 && QByteArray(argv[1]) == kParentArg) {
        QApplication app(argc, argv);
        testing::Setup();
        services::ZipWebProcessForm form(QString::fromLocal8Bit(argv[2]));
        try {
            form.ShowModal();
        } catch (...) {
        }
        return 0;
    }
    QApplication app(argc, argv);
    testing::Setup();
    TestZipWebEnd tc;
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_zipwebend.moc"
