#include "support/TestSupport.h"

#include <mysql.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFont>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QSet>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <csignal>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#include "db/Transaction.h"
#include "db/cMySQL.h"
#include "db/modMySQL_Func.h"
#include "platform/Composition.h"
#include "platform/Config.h"
#include "platform/Messages.h"

namespace testing {

namespace {
// The event loop runs while a box is open, as it does under a real box: ms, then while
// openWhile says a timer of the program's is still to fire.
void KeepOpen(int ms, const std::function<bool()>& openWhile) {
    if (ms > 0) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (!openWhile) return;
    QElapsedTimer held;
    held.start();
    while (openWhile() && held.elapsed() < 2000) {
        QEventLoop loop;
        QTimer::singleShot(1, &loop, &QEventLoop::quit);
        loop.exec();
    }
}
}  // namespace

int ScriptedMessages::Show(const QString& text, const QString& title, int style) {
    boxes.append(Box{text, title, style});
    ++showing;
    KeepOpen(readMs, openWhile);
    --showing;
    if (answers.empty()) {
        if (yesToQuestions && (style & 7) == platform::vbYesNo) return platform::vbYes;
        return platform::DefaultAnswer(style);
    }
    const int a = answers.front();
    answers.pop_front();
    return a;
}

QString ScriptedMessages::InputBox(const QString& prompt, const QString& title,
                                   const QString& defaultText) {
    prompts.append(Prompt{prompt, title, defaultText});
    ++showing;
    KeepOpen(readMs, openWhile);
    --showing;
    if (inputs.empty()) return QString();
    const QString a = inputs.front();
    inputs.pop_front();
    return a;
}

bool ScriptedMessages::FloatMsg(const QString& msg) {
    floats << msg;
    return !showFloats;
}

bool RecordingProcesses::Start(const QString& program, const QStringList& args, bool hidden,
                               bool wait) {
    started.append(StartedProcess{program, args, hidden, wait});
    if (!runForReal) return QFileInfo(program).isExecutable();
    if (wait) {
        QProcess p;
        p.start(program, args);
        if (!p.waitForStarted()) return false;
        p.waitForFinished(-1);
        return true;
    }
    return QProcess::startDetached(program, args);
}

bool RecordingProcesses::ShellOpen(const QString& target) {
    opened << target;
    return true;
}

void FakeIme::SetHanMode(QWidget* w, bool han) {
    modes[w] = han;
}
bool FakeIme::IsHanMode(QWidget* w) {
    return modes.value(w, false);
}

namespace {

class CountingBeeper : public platform::Beeper {
  public:
    void Beep() override { ++Env().beeps; }
};

Environment g_env;
std::unique_ptr<QTemporaryDir> g_dir;

}  // namespace

Environment& Env() {
    return g_env;
}

void DeleteAllWindows() {
    QList<QPointer<QWidget>> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!w->parentWidget()) windows << w;
    for (const QPointer<QWidget>& w : windows) delete w.data();
}

void ResetEnvironment() {
    g_dir = std::make_unique<QTemporaryDir>();
    g_env.dataDir = g_dir->path();
    qputenv("ORDAVO_DATA_DIR", g_env.dataDir.toLocal8Bit());
    auto messages = std::make_unique<ScriptedMessages>();
    auto clock = std::make_unique<FakeClock>();
    auto sleeper = std::make_unique<RecordingSleeper>();
    auto processes = std::make_unique<RecordingProcesses>();
    auto ime = std::make_unique<FakeIme>();
    g_env.messages = messages.get();
    g_env.clock = clock.get();
    g_env.sleeper = sleeper.get();
    g_env.processes = processes.get();
    g_env.ime = ime.get();
    g_env.beeps = 0;
    platform::SetMessageService(std::move(messages));
    platform::SetClock(std::move(clock));
    platform::SetSleeper(std::move(sleeper));
    platform::SetProcessService(std::move(processes));
    platform::SetImeService(std::move(ime));
    platform::SetBeeper(std::make_unique<CountingBeeper>());
    if (TestServer::Promised()) TestServer::Configure();
}

namespace {

// ctest hands a test program that asks for a "mariadb" resource one server by its id
// (CTEST_RESOURCE_GROUP_0_MARIADB = "id:s3,slots:1"); scripts/test gives each server's port,
// socket and restart command as ORDAVO_TEST_DB_PORT_s3 and so on. The chosen server's set
// replaces ORDAVO_TEST_DB_PORT, _SOCKET and _RESTART, which a program run by hand (or with a
// server id that has no set of its own) takes as they are.
// True when ctest handed the program a server of its own.
bool PickServer() {
    const QString group = qEnvironmentVariable("CTEST_RESOURCE_GROUP_0_MARIADB");
    QString id;
    for (const QString& part : group.split(QLatin1Char(','))) {
        if (part.startsWith(QLatin1String("id:"))) id = part.mid(3).trimmed();
    }
    if (id.isEmpty()) return false;
    for (const char* name : {"PORT", "SOCKET", "RESTART"}) {
        const QByteArray own = QByteArray("ORDAVO_TEST_DB_") + name + '_' + id.toUtf8();
        if (qEnvironmentVariableIsSet(own.constData()))
            qputenv((QByteArray("ORDAVO_TEST_DB_") + name).constData(), qgetenv(own.constData()));
    }
    return true;
}

}  // namespace

void Setup() {
    QApplication::setFont(QFont(QStringLiteral("NanumGothic"), 9));
    platform::WatchCompositions();
    // A server of the program's own that an earlier program left down is started again before
    // the program's fixtures are made. A server shared with other programs (none handed by ctest)
    // is left as it is: another program may have stopped it on purpose.
    if (PickServer() && TestServer::Promised()) TestServer::Answers();
    ResetEnvironment();
}

bool TestServer::Promised() {
    return qEnvironmentVariable("ORDAVO_TEST_DB") == QLatin1String("1");
}
QString TestServer::Host() {
    return qEnvironmentVariable("ORDAVO_TEST_DB_HOST", QStringLiteral("127.0.0.1"));
}
int TestServer::Port() {
    return qEnvironmentVariableIntValue("ORDAVO_TEST_DB_PORT");
}
QString TestServer::AdminUser() {
    return qEnvironmentVariable("ORDAVO_TEST_DB_USER", QStringLiteral("ordavo_test"));
}
QString TestServer::AdminPassword() {
    return qEnvironmentVariable("ORDAVO_TEST_DB_PASSWORD");
}

MYSQL* TestServer::Connect(const QString& database) {
    MYSQL* m = mysql_init(nullptr);
    mysql_options(m, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    // A server left stopped (SIGSTOP) by a program that ended mid-test is met with a time limit,
    // not waited on until ctest ends the program; the limit is far above any statement of a test.
    const unsigned connectLimit = 10, readLimit = 120;
    mysql_options(m, MYSQL_OPT_CONNECT_TIMEOUT, &connectLimit);
    mysql_options(m, MYSQL_OPT_READ_TIMEOUT, &readLimit);
    mysql_options(m, MYSQL_OPT_WRITE_TIMEOUT, &readLimit);
    const QByteArray host = Host().toUtf8(), user = AdminUser().toUtf8(),
                     pass = AdminPassword().toUtf8(), db = database.toUtf8();
    if (!mysql_real_connect(m, host.constData(), user.constData(), pass.constData(),
                            database.isEmpty() ? nullptr : db.constData(), (unsigned)Port(),
                            nullptr, 0)) {
        qWarning("test server: %s", mysql_error(m));
        mysql_close(m);
        return nullptr;
    }
    return m;
}

namespace {
MYSQL* shared() {
    static MYSQL* m = nullptr;
    if (m && mysql_ping(m) != 0) {
        mysql_close(m);
        m = nullptr;
    }
    if (!m) m = TestServer::Connect();
    return m;
}
}  // namespace

bool TestServer::Exec(const QString& sql) {
    MYSQL* m = shared();
    if (!m) return false;
    const QByteArray q = sql.toUtf8();
    if (mysql_real_query(m, q.constData(), (unsigned long)q.size()) != 0) {
        qWarning("test server: %s in %s", mysql_error(m), q.constData());
        return false;
    }
    if (MYSQL_RES* r = mysql_store_result(m)) mysql_free_result(r);
    return true;
}

QString TestServer::Scalar(const QString& sql) {
    MYSQL* m = shared();
    if (!m) return QString();
    const QByteArray q = sql.toUtf8();
    if (mysql_real_query(m, q.constData(), (unsigned long)q.size()) != 0) {
        qWarning("test server: %s in %s", mysql_error(m), q.constData());
        return QString();
    }
    QString value;
    if (MYSQL_RES* r = mysql_store_result(m)) {
        if (MYSQL_ROW row = mysql_fetch_row(r))
            value = row[0] ? QString::fromUtf8(row[0]) : QString();
        mysql_free_result(r);
    }
    return value;
}

bool ReadEnginesNow() {
    db::Transaction first;
    if (!first.ok()) return false;
    first.Rollback();
    return true;
}

bool ReadOnNewSession() {
    const long session = db::gConn[0]->thread_id();
    if (!TestServer::KillSession(session)) return false;
    // The read finds the session gone and is sent again on a new one.
    return db::GetScalar(QStringLiteral("SELECT 7")) == QLatin1String("7") && db::gConn[0]->thread_id() != session;
}

void AwayFromDaysEnd() {
    const long left =
        TestServer::Scalar(QStringLiteral("SELECT TIMESTAMPDIFF(SECOND, NOW(), CURDATE() + INTERVAL 1 DAY)")).toLong();
    if (left > 0 && left <= 240) QTest::qWait(int(left + 2) * 1000);
}

QStringList ExportedCells(const QString& path, int* columns) {
    static const char* const kReader = R"PY(
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
print(ws.max_column)
for row in ws.iter_rows():
    for c in row:
        if c.value is not None:
            print(str(c.value))
)PY";
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(kReader), path});
    if (!p.waitForFinished(60000)) return {};
    QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.isEmpty()) return {};
    *columns = lines.takeFirst().toInt();
    return lines;
}

bool TestServer::ConnectSession(const QString& database, int logLevel) {
    return db::DBInit(Host(), QStringLiteral("hanbit_ord"), QStringLiteral("zk391648"), database,
                      QString(), logLevel, QStringLiteral("euckr"));
}

bool TestServer::Restart(const QStringList& serverOptions) {
    const QString command = qEnvironmentVariable("ORDAVO_TEST_DB_RESTART");
    if (command.isEmpty()) {
        qWarning("test server: ORDAVO_TEST_DB_RESTART is not set");
        return false;
    }
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORDAVO_TEST_DB_OPTIONS"), serverOptions.join(QLatin1Char(' ')));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning("test server: the restart failed");
        return false;
    }
    return Exec(QStringLiteral("SELECT 1"));
}

namespace {
qint64 cachedServerPid = 0;

// Whether a TCP connect to the port on this machine is taken (by a listening socket).
bool PortTakesConnects(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool taken = ::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return taken;
}

// A process that ended but was not yet reaped (a zombie) counts as gone.
bool ProcessAlive(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return false;
    const QByteArray s = stat.readAll();
    const int close = s.lastIndexOf(')');
    return close > 0 && close + 2 < s.size() && s.at(close + 2) != 'Z' && s.at(close + 2) != 'X';
}
}  // namespace

qint64 TestServer::ProcessId() {
    if (cachedServerPid > 0 && ProcessAlive(cachedServerPid)) return cachedServerPid;
    cachedServerPid = 0;
    QFile f(Scalar(QStringLiteral("SELECT @@pid_file")));
    if (!f.open(QIODevice::ReadOnly)) {
        qWarning("test server: cannot read its pid file");
        return 0;
    }
    cachedServerPid = f.readAll().trimmed().toLongLong();
    return cachedServerPid;
}

// True when every thread of the process has stopped (a signal reaches each thread on its own
// time, so a statement sent right after SIGSTOP could still be answered).
static bool AllThreadsStopped(qint64 pid) {
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& t : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks.filePath(t) + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly)) continue;  // the thread has ended
        const QByteArray s = stat.readAll();
        const int close = s.lastIndexOf(')');
        if (close > 0 && close + 2 < s.size() && s.at(close + 2) != 'T' && s.at(close + 2) != 't') return false;
    }
    return true;
}

namespace {

// Every frozen case of the tests ends within the connection's limits (a second or two) and thaws
// the server itself; the tables' own watches (ThawWatch) thaw a server left frozen after
// kFreezeLimitMs. A server still frozen kStayedFrozenMs after Freeze means a statement is waiting
// without its time limit and the program would otherwise hang until ctest ends it: the watchdog
// thaws the server (for the programs that share it) and ends the program with a message that says
// so.
constexpr int kStayedFrozenMs = 25000;

class FreezeWatchdog {
  public:
    ~FreezeWatchdog() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        cv_.notify_all();
        if (thread_.joinable()) thread_.join();
    }
    void Arm(qint64 pid) {
        std::lock_guard<std::mutex> lock(mutex_);
        pid_ = pid;
        deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStayedFrozenMs);
        armed_ = true;
        if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
        cv_.notify_all();
    }
    void Disarm() {
        std::lock_guard<std::mutex> lock(mutex_);
        armed_ = false;
        cv_.notify_all();
    }

  private:
    void Run() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!stop_) {
            if (!armed_) {
                cv_.wait(lock);
                continue;
            }
            cv_.wait_until(lock, deadline_);
            if (stop_ || !armed_ || std::chrono::steady_clock::now() < deadline_) continue;
            armed_ = false;
            ::kill(static_cast<pid_t>(pid_), SIGCONT);
            lock.unlock();
            qFatal("the test server stayed frozen %d s after Freeze without being thawed: a statement waited past "
                   "the connection's time limits (is the read time limit set on the connection?). The server has "
                   "been thawed; the program ends here instead of waiting for ctest's limit.",
                   kStayedFrozenMs / 1000);
        }
    }
    std::mutex mutex_;
    std::condition_variable cv_;
    std::thread thread_;
    std::chrono::steady_clock::time_point deadline_;
    qint64 pid_ = 0;
    bool armed_ = false, stop_ = false;
};

FreezeWatchdog& Watchdog() {
    static FreezeWatchdog w;
    return w;
}

// The test rows (function and data tag) in which a frozen case waited past its watch's limit.
QSet<QString> gFrozenPastLimit;
QString CurrentRow() {
    return QString::fromLatin1(QTest::currentTestFunction()) + QLatin1Char(':') + QString::fromLatin1(QTest::currentDataTag());
}

}  // namespace

bool TestServer::Freeze() {
    // After one frozen case of this row waited past its limit (the statement had no time limit),
    // every further one would wait as long: the row has failed, and freezes no more.
    if (gFrozenPastLimit.contains(CurrentRow())) {
        qWarning("test server: not frozen again in this row, whose frozen case waited past its limit");
        return false;
    }
    const qint64 pid = ProcessId();
    if (pid <= 0 || ::kill(static_cast<pid_t>(pid), SIGSTOP) != 0) return false;
    Watchdog().Arm(pid);
    for (int i = 0; i < 200 && !AllThreadsStopped(pid); ++i) QThread::msleep(5);
    return AllThreadsStopped(pid);
}

bool TestServer::Thaw() {
    const qint64 pid = cachedServerPid > 0 ? cachedServerPid : ProcessId();
    Watchdog().Disarm();
    return pid > 0 && ::kill(static_cast<pid_t>(pid), SIGCONT) == 0;
}

void TestServer::NoteFrozenPastLimit() {
    gFrozenPastLimit.insert(CurrentRow());
    qWarning("test server: a frozen case waited past its limit: a statement without its time limit?");
}

bool TestServer::Kill() {
    const qint64 pid = ProcessId();
    if (pid <= 0 || ::kill(static_cast<pid_t>(pid), SIGKILL) != 0) return false;
    // The server runs in a session of its own (not our child): wait until the process is gone.
    for (int i = 0; i < 400 && ProcessAlive(pid); ++i) QThread::msleep(25);
    cachedServerPid = 0;
    if (ProcessAlive(pid)) return false;
    // Its first thread is a zombie while the others still exit, and the listening socket closes
    // with the last of them: a connect meanwhile is taken and never answered. The server is down
    // once its port refuses connections.
    for (int i = 0; i < 400 && PortTakesConnects(Port()); ++i) QThread::msleep(25);
    return !PortTakesConnects(Port());
}

bool TestServer::Start() {
    cachedServerPid = 0;
    return Restart();
}

bool TestServer::KillSession(unsigned long threadId) {
    return Exec(QStringLiteral("KILL CONNECTION %1").arg(threadId));
}

bool TestServer::Answers() {
    if (Exec(QStringLiteral("SELECT 1"))) return true;
    static bool restarted = false;
    if (restarted || qEnvironmentVariable("ORDAVO_TEST_DB_RESTART").isEmpty()) return false;
    restarted = true;
    QFile log(QFileInfo(qEnvironmentVariable("ORDAVO_TEST_DB_SOCKET")).dir().filePath(QStringLiteral("error.log")));
    QByteArrayList tail;
    if (log.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : log.readAll().split('\n'))
            if (!line.contains("Aborted connection") && !line.isEmpty()) tail << line;
        tail = tail.mid(qMax(0, int(tail.size()) - 15));
    }
    qWarning("test server: down, started again; the end of its log:\n%s", tail.join('\n').constData());
    cachedServerPid = 0;
    return Restart();
}

void TestServer::Configure() {
    platform::SetConfigValue(QStringLiteral("database"), QStringLiteral("port"),
                             QString::number(Port()));
}

}  // namespace testing
