#pragma once
// Shared test set-up: a private data folder per test program, scripted stand-ins for the desktop
// services, and access to the test MariaDB server that scripts/test starts.
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <functional>
#include <memory>

#include "platform/Services.h"

struct st_mysql;

namespace testing {

// One message box as the program asked for it.
struct Box {
    QString text, title;
    int style;
    int icon() const { return style & 0x70; }
    int buttons() const { return style & 7; }
    int defaultButton() const { return (style & 0x300) >> 8; }
};

// One input box as the program asked for it.
struct Prompt {
    QString prompt, title, defaultText;
};

// Answers boxes from a queue (the default button when the queue is empty) and input boxes from
// another (cancelled when it is empty), and records every box, input box and floating message.
class ScriptedMessages : public platform::MessageService {
  public:
    int Show(const QString& text, const QString& title, int style) override;
    bool FloatMsg(const QString& msg) override;
    QString InputBox(const QString& prompt, const QString& title, const QString& defaultText) override;
    std::deque<int> answers;
    QList<Box> boxes;
    std::deque<QString> inputs;
    QList<Prompt> prompts;
    QStringList floats;
    bool showFloats = false;  // let floating messages open their real window
    bool yesToQuestions = false;  // with no queued answer, a Yes/No question is answered Yes
    // How long each box and input box stays open, with the event loop running, before it is
    // answered: as while a person reads it, the program's own timers fire meanwhile.
    int readMs = 0;
    // Past readMs the box stays open while this says a timer of the program's is still to fire
    // (up to two seconds more): a box is read past the program's own pauses however late they
    // come, without a fixed wait that covers the latest of them.
    std::function<bool()> openWhile;
    int showing = 0;  // boxes and input boxes open now (their event loops run), one inside another
};

class FakeClock : public platform::Clock {
  public:
    QDateTime Now() override { return now; }
    QDateTime now = QDateTime(QDate(2026, 12, 14), QTime(9, 30, 0));
};

class RecordingSleeper : public platform::Sleeper {
  public:
    void Sleep(int ms) override { pauses << ms; }
    QList<int> pauses;
};

struct StartedProcess {
    QString program;
    QStringList args;
    bool hidden, wait;
};
class RecordingProcesses : public platform::ProcessService {
  public:
    bool Start(const QString& program, const QStringList& args, bool hidden, bool wait) override;
    bool ShellOpen(const QString& target) override;
    QList<StartedProcess> started;
    QStringList opened;
    bool runForReal = false;  // actually start programs (stub scripts) as well as recording them
};

class FakeIme : public platform::ImeService {
  public:
    void SetHanMode(QWidget* w, bool han) override;
    bool IsHanMode(QWidget* w) override;
    QHash<QWidget*, bool> modes;
};

// The stand-ins installed for every test program; Env() gives access to them.
struct Environment {
    ScriptedMessages* messages;
    FakeClock* clock;
    RecordingSleeper* sleeper;
    RecordingProcesses* processes;
    FakeIme* ime;
    int beeps = 0;
    QString dataDir;
};
Environment& Env();
// Installs fresh stand-ins and an empty data folder (config.ini seeded anew).
void ResetEnvironment();

// Deletes every window a test left open. Only windows without a parent are deleted: a window
// with a parent (a dialog of a window, the list a combo drops down) goes with its parent, and
// deleting it apart leaves the parent holding a dead pointer (a combo whose list was deleted
// while dropped down crashes when its window is hidden).
void DeleteAllWindows();

// The test server. Promised() is true when scripts/test started one; a test that needs it then
// fails (never skips) when it cannot reach it.
class TestServer {
  public:
    static bool Promised();
    static QString Host();
    static int Port();
    static QString AdminUser();
    static QString AdminPassword();
    // Runs statements as the admin account, in utf8mb4; fails the test on an error.
    static bool Exec(const QString& sql);
    static QString Scalar(const QString& sql);
    // An admin connection of its own (utf8mb4), closed by the caller with mysql_close.
    static st_mysql* Connect(const QString& database = QString());
    // Opens the session connection as the hanbit subscriber's account, as the sign-in does.
    static bool ConnectSession(const QString& database = QStringLiteral("tallyn_hanbit"),
                               int logLevel = 1);
    // Writes the server's port into the data folder's config.ini.
    static void Configure();
    // Stops the server and starts it again on the same port with the same data (thread ids and
    // the uptime start anew), through the command scripts/test and scripts/devdb give in
    // ORDAVO_TEST_DB_RESTART. True when the server answers again. Options given are added to
    // the server's own for this start (and win over them); the next Restart drops them.
    static bool Restart(const QStringList& serverOptions = {});

    // Faults made to the server process itself, as they happen on a real network. The process is
    // found through the server's own pid file (@@pid_file), read while it still answers and kept.
    static qint64 ProcessId();
    // SIGSTOP: the server keeps its connections open and stops answering, as a hung server or a
    // network path that silently drops does. Thaw (SIGCONT) lets it go on where it stopped.
    // A server left frozen far past every limit of the tests is thawed by a watchdog, which then
    // ends the program with a message saying so (a statement without its time limit would
    // otherwise hang it until ctest's limit). Freeze refuses in a test row after
    // NoteFrozenPastLimit (a frozen case of it waited past its own watch's limit).
    static bool Freeze();
    static bool Thaw();
    static void NoteFrozenPastLimit();
    // SIGKILL: the server process ends at once, as in a crash; its port refuses connections until
    // Start brings it back (same port and data, through the restart command).
    static bool Kill();
    static bool Start();
    // KILL CONNECTION from an admin session, as an operator ending a session does.
    static bool KillSession(unsigned long threadId);
    // True when the server answers. One found down (left so by an earlier program, or gone by
    // itself) is started again, once, with the end of its log printed: a lost server costs one
    // test its time, not every later program handed the same server.
    static bool Answers();
};

// A closing period of the whole day ("00:00~23:59") is closed at every minute but the day's last
// (the period ends before its end minute). A case that needs ordering closed calls this first: in
// the last four minutes of the server's day it waits until the next day has begun, so that the
// case runs wholly inside the period.
void AwayFromDaysEnd();

// The session reads its tables' engines as its first transaction starts: one empty transaction,
// rolled back, so that an engine changed afterwards is one the session read otherwise.
bool ReadEnginesNow();

// The session of the client's first connection killed from the server, and a read sent on a new
// one; true when the read answered there.
bool ReadOnNewSession();

// The column count of an exported file's first sheet and the text of every cell that holds a value,
// row by row, as openpyxl reads them; empty when the file cannot be read.
QStringList ExportedCells(const QString& path, int* columns);

// QVERIFY-style check that the server is there when promised; use at the start of a test.
#define REQUIRE_SERVER()                                                       \
    do {                                                                       \
        if (!testing::TestServer::Promised()) QSKIP("no test server started"); \
        QVERIFY2(testing::TestServer::Answers(),                               \
                 "the test server was promised but does not answer");          \
    } while (0)

// Prepares a test program: Korean font, private data folder, stand-ins.
void Setup();

}  // namespace testing

namespace testing {
// Gives the offscreen platform (the tests' default) one screen of width x height pixels at 96 dots
// per inch, described in a file in dir; call before the application is made.
inline void UseOneScreen(const QTemporaryDir& dir, int width, int height) {
    if (qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("offscreen")) != QLatin1String("offscreen")) return;
    const QString path = dir.filePath(QStringLiteral("screen.json"));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(QStringLiteral(R"({"screens": [{"name": "one", "x": 0, "y": 0, "width": %1, "height": %2,
                    "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                    .arg(width)
                    .arg(height)
                    .toUtf8());
    f.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + path).toLocal8Bit());
}
}  // namespace testing

// The same, on one screen of the given size (see UseOneScreen).
#define ORDAVO_TEST_MAIN_ON_SCREEN(TestClass, width, height) \
    int main(int argc, char** argv) {                        \
        QTemporaryDir screenDir;                             \
        testing::UseOneScreen(screenDir, width, height);     \
        QApplication app(argc, argv);                        \
        testing::Setup();                                    \
        TestClass tc;                                        \
        return QTest::qExec(&tc, argc, argv);                \
    }

#define ORDAVO_TEST_MAIN(TestClass)           \
    int main(int argc, char** argv) {         \
        QApplication app(argc, argv);         \
        testing::Setup();                     \
        TestClass tc;                         \
        return QTest::qExec(&tc, argc, argv); \
    }
