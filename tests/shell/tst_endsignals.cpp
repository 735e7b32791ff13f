// The client itself, started as the desktop starts it and sent SIGTERM (what a logout sends),
// SIGHUP or SIGINT while its sign-in window is up: it goes out through its one way out, the
// window closed and the event loop ended, and exits normally rather than being ended by the signal.
// And what its start does in the data folder beside the sign-in window.
#include <signal.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "support/TestSupport.h"

class TestEndSignals : public QObject {
    Q_OBJECT
  private slots:
    void signalEndsThroughWayOut_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
        QTest::newRow("SIGINT") << int(SIGINT);
    }
    void signalEndsThroughWayOut() {
        QFETCH(int, signal);
        QTemporaryDir run;
        QProcess program;
        StartToSignIn(run, program);
        if (QTest::currentTestFailed()) return;
        QVERIFY(::kill(pid_t(program.processId()), signal) == 0);
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }

    // What an older run left readable by others in the data folder becomes the user's alone once
    // the sign-in window is up.
    void startNarrowsWhatAnOlderRunLeft() {
        QTemporaryDir run;
        QVERIFY(QDir(run.path()).mkpath(QStringLiteral("log")));
        const QString left = run.filePath(QStringLiteral("log/SQLLog_1214.dat"));
        QFile f(left);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QVERIFY(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
        QProcess program;
        StartToSignIn(run, program);
        if (QTest::currentTestFailed()) return;
        QTRY_COMPARE_WITH_TIMEOUT(QFile::permissions(left), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                                                QFile::WriteUser,
                                  30000);
        program.terminate();
        QVERIFY(program.waitForFinished(60000));
    }

  private:
    // Starts the client on a data folder of its own, no server answering, and waits until its
    // start-up has run: the instance lock names the program once its sign-in window is up.
    static void StartToSignIn(const QTemporaryDir& run, QProcess& program) {
        QFile installed(QCoreApplication::applicationDirPath() + QStringLiteral("/config.ini"));
        QVERIFY(installed.open(QIODevice::ReadOnly));
        QString settings = QString::fromUtf8(installed.readAll());
        // No server is asked anything: every connect is refused at once.
        settings.replace(QRegularExpression(QStringLiteral("(?m)^port=.*$")), QStringLiteral("port=1"));
        QFile config(run.filePath(QStringLiteral("config.ini")));
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write(settings.toUtf8());
        config.close();

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ORDAVO_DATA_DIR"), run.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.remove(QStringLiteral("ORDAVO_PROGRAM_DIR"));
        env.remove(QStringLiteral("ORDAVO_QUIT_WHEN_SHOWN"));
        program.setProcessEnvironment(env);
        program.start(QCoreApplication::applicationDirPath() + QStringLiteral("/ordavo"), QStringList());
        QVERIFY(program.waitForStarted());
        const QString lock = run.filePath(QStringLiteral("ordavo.lock"));
        const QByteArray pid = QByteArray::number(program.processId());
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                QFile f(lock);
                return f.open(QIODevice::ReadOnly) && f.readAll().trimmed() == pid;
            }(),
            60000);
    }
};

ORDAVO_TEST_MAIN(TestEndSignals)
#include "tst_endsignals.moc"
