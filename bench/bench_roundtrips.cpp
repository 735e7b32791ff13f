// The order-line actions as the window runs them against a distant server: the session talks to
// the test server through a proxy on 127.0.0.1 that holds every packet 10 ms in each direction
// (a round trip of 20 ms, the near end of what the client meets across the internet). Each action
// is timed whole, its statements counted; the actions are interleaved over rounds and medians
// reported beside the aims (a line at most 8 statements and 0.2 s, a five-product pick at most
// 0.5 s). The product window and what it reads for the session's work are made and read in the
// first round too: the medians are those of the session's later lines. The order window's 조회
// starts a new generation of the values kept for the session's work, which the next line reads
// again: the first line after 조회 is the user's own path, 조회 clicked, then 새주문 (new order),
// then the new order's first line (header and line), of which the line is timed; the line after
// that finds the values kept (next line after 조회).
// Needs the environment of scripts/devdb (ORDAVO_TEST_DB_*). Run:
//   eval "$(scripts/devdb start /tmp/devdb)"; build/bin/bench_roundtrips
#include <arpa/inet.h>
#include <mysql.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "BenchSupport.h"
#include "OrderLineScenarios.h"
#include "controls/FindBoxFinders.h"
#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
#include "grid/SpreadGrid.h"
#include "order/FrmMain.h"
#include "order/OrderGrids.h"
#include "order/OrderWindows.h"
#include "platform/Config.h"
#include "support/TestSupport.h"

using testing::TestServer;
using Clock = std::chrono::steady_clock;

namespace {

constexpr auto kDelay = std::chrono::milliseconds(10);

// One direction of a proxied connection: a reader stamps each chunk with the time it may go on,
// a writer sends it then. The writer shuts the far side's sending half when the reader ends.
class DelayedPipe {
  public:
    DelayedPipe(int from, int to) : from_(from), to_(to) {
        reader_ = std::thread([this] { Read(); });
        writer_ = std::thread([this] { Write(); });
    }
    ~DelayedPipe() {
        reader_.join();
        writer_.join();
    }

  private:
    struct Chunk {
        Clock::time_point due;
        std::vector<char> bytes;  // empty: the end
    };
    void Push(Chunk c) {
        std::lock_guard<std::mutex> lock(m_);
        q_.push_back(std::move(c));
        cv_.notify_one();
    }
    void Read() {
        char buf[65536];
        for (;;) {
            const ssize_t n = recv(from_, buf, sizeof buf, 0);
            if (n <= 0) break;
            Push({Clock::now() + kDelay, std::vector<char>(buf, buf + n)});
        }
        Push({Clock::now(), {}});
    }
    void Write() {
        for (;;) {
            Chunk c;
            {
                std::unique_lock<std::mutex> lock(m_);
                cv_.wait(lock, [this] { return !q_.empty(); });
                c = std::move(q_.front());
                q_.pop_front();
            }
            if (c.bytes.empty()) break;
            std::this_thread::sleep_until(c.due);
            size_t sent = 0;
            while (sent < c.bytes.size()) {
                const ssize_t n = send(to_, c.bytes.data() + sent, c.bytes.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += size_t(n);
            }
        }
        shutdown(to_, SHUT_WR);
    }
    int from_, to_;
    std::mutex m_;
    std::condition_variable cv_;
    std::deque<Chunk> q_;
    std::thread reader_, writer_;
};

// Listens on 127.0.0.1 (a port of the system's choosing) and relays each connection to the server.
class DelayProxy {
  public:
    explicit DelayProxy(int serverPort) : serverPort_(serverPort) {
        listen_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(listen_, 8) != 0 ||
            getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return;
        port_ = ntohs(a.sin_port);
        acceptor_ = std::thread([this] { Accept(); });
    }
    ~DelayProxy() {
        shutdown(listen_, SHUT_RDWR);
        close(listen_);
        if (acceptor_.joinable()) acceptor_.join();
        for (auto& c : conns_) {
            shutdown(c.client, SHUT_RDWR);
            shutdown(c.server, SHUT_RDWR);
        }
        for (auto& c : conns_) {
            c.up.reset();
            c.down.reset();
            close(c.client);
            close(c.server);
        }
    }
    int port() const { return port_; }

  private:
    struct Conn {
        int client = -1, server = -1;
        std::unique_ptr<DelayedPipe> up, down;
    };
    void Accept() {
        for (;;) {
            const int client = accept(listen_, nullptr, nullptr);
            if (client < 0) return;
            const int server = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            a.sin_port = htons(uint16_t(serverPort_));
            if (connect(server, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
                close(client);
                close(server);
                continue;
            }
            const int one = 1;
            setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            setsockopt(server, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            std::lock_guard<std::mutex> lock(m_);
            Conn c;
            c.client = client;
            c.server = server;
            c.up = std::make_unique<DelayedPipe>(client, server);
            c.down = std::make_unique<DelayedPipe>(server, client);
            conns_.push_back(std::move(c));
        }
    }
    int serverPort_;
    int listen_ = -1;
    int port_ = 0;
    std::thread acceptor_;
    std::mutex m_;
    std::vector<Conn> conns_;
};

// The lines around the order window's 조회, besides the scenarios of every order-line benchmark.
enum { kLineAfterQuery = kScenarios, kNextLineAfterQuery, kRunScenarios };
const char* const kRunNames[kRunScenarios] = {kNames[kFirstLine], kNames[kLaterLine], kNames[kQuantity],
                                              kNames[kMultiPick], "first line after 조회", "next line after 조회"};

const double kAim[kRunScenarios] = {200, 200, 200, 500, 200, 200};
// Statements of a line (header and line, or a line); the pick and the quantity have none.
const long kStatementAim[kRunScenarios] = {8, 8, 0, 0, 8, 8};

order::FrmMain* g_window = nullptr;
MYSQL* g_bare = nullptr;  // straight to the server, for the untimed clean-up
long g_ordNo = 0;

void Bare(const QString& sql) {
    const QByteArray q = sql.toLatin1();
    if (mysql_query(g_bare, q.constData()) != 0) bench::NoteBareFailure(g_bare, q);
}

void Edit(int col, int row, const QString& text) {
    g_window->spDetail_EditMode(col, row, 1, false);
    g_window->spDetail()->SetText(col, row, text);
    g_window->spDetail_EditMode(col, row, 0, true);
}

// Untimed: a new order (after 조회 for the first line after 조회), or the benchmark's order with its
// first line only.
void Reset(int s) {
    if (g_ordNo > 0) {
        Bare(QStringLiteral("DELETE FROM ordbook_d WHERE ordno > %1").arg(g_ordNo));
        Bare(QStringLiteral("DELETE FROM ordbook_m WHERE ordno > %1").arg(g_ordNo));
    }
    if (s == kFirstLine) {
        g_window->btnNew_Click();
        return;
    }
    if (s == kLineAfterQuery) {
        // As the user clicks them: 조회, then a new order.
        g_window->btnQuery_Click();
        g_window->btnNew_Click();
        return;
    }
    Bare(QStringLiteral("DELETE FROM ordbook_d WHERE ordno = %1 AND seq > 1").arg(g_ordNo));
    g_window->ShowOrder(g_ordNo);
}

void Run(int s) {
    grid::SpreadGrid* d = g_window->spDetail();
    static int q = 3;
    switch (s) {
    case kQuantity:
        q = q == 3 ? 4 : 3;
        Edit(order::dc::Qty, 1, QString::number(q));
        break;
    default:
        g_picks = s == kMultiPick ? 5 : 1;
        Edit(order::dc::Name, d->MaxRows(), QStringLiteral("상품"));
        break;
    }
    if (s == kFirstLine) g_ordNo = g_window->ShownOrdNo();
}

constexpr int kRounds = 7;

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!bench::ServerReady()) return 1;
    const long maxOrdNo = TestServer::Scalar(QStringLiteral("SELECT IFNULL(MAX(ordno), 0) FROM tallyn_hanbit.ordbook_m")).toLong();
    std::unique_ptr<DelayProxy> proxy = std::make_unique<DelayProxy>(TestServer::Port());
    if (proxy->port() == 0) {
        std::fprintf(stderr, "the proxy could not listen\n");
        return 1;
    }
    // The session goes through the proxy; the clean-up connection straight to the server.
    platform::SetConfigValue(QStringLiteral("database"), QStringLiteral("port"), QString::number(proxy->port()));
    if (!TestServer::ConnectSession()) return 1;
    g_window = OpenOrderLineWindow();
    g_bare = TestServer::Connect(QStringLiteral("tallyn_hanbit"));
    if (!g_bare) return 1;

    std::vector<double> ms[kRunScenarios];
    long statements[kRunScenarios] = {};
    for (int round = 0; round < kRounds; ++round)
        for (int s = 0; s < kRunScenarios; ++s) {
            Reset(s);
            long n = 0;
            db::gConn[0]->SetFaultHook([&n](const QString&) {
                ++n;
                return 0u;
            });
            QElapsedTimer t;
            t.start();
            Run(s);
            // What the window does on the event loop once the action's handling has ended keeps
            // the user waiting as well. (The order list row follows after a pause of the user's,
            // outside the action: not counted here.)
            QApplication::processEvents();
            ms[s].push_back(double(t.nsecsElapsed()) / 1e6);
            db::gConn[0]->SetFaultHook(nullptr);
            statements[s] = n;
        }
    // A refused action (a message box) would be timed as a short one.
    for (const auto& box : testing::Env().messages->boxes)
        bench::RunFailures().Note("box shown: " + box.text.left(300).simplified().toStdString());
    bench::CloseRun();
    std::printf("Through a proxy holding each packet %lld ms each way; medians of %d interleaved rounds; load average "
                "%s:\n",
                (long long)kDelay.count(), kRounds, bench::LoadAverage().c_str());
    for (int s = 0; s < kRunScenarios; ++s) {
        const double m = bench::Median(ms[s]);
        const bool statementsMet = kStatementAim[s] == 0 || statements[s] <= kStatementAim[s];
        std::printf("  %-24s %3ld statements  %7.1f ms  (aim: at most %.0f ms%s, %s)\n", kRunNames[s], statements[s], m,
                    kAim[s], kStatementAim[s] ? " and 8 statements" : "", bench::Verdict(m <= kAim[s] && statementsMet));
    }
    delete g_window;
    db::DBClose();
    proxy.reset();
    Bare(QStringLiteral("DELETE FROM ordbook_d WHERE ordno > %1").arg(maxOrdNo));
    Bare(QStringLiteral("DELETE FROM ordbook_m WHERE ordno > %1").arg(maxOrdNo));
    mysql_close(g_bare);
    return 0;
}
