#include "db/ServerProbe.h"

#include <mysql.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cerrno>

#include "db/cMySQL.h"
#include "platform/Cp949.h"

namespace db {

namespace {
// The events the client library waits for, as poll() names them.
short PollEvents(int status) {
    short e = 0;
    if (status & MYSQL_WAIT_READ) e |= POLLIN;
    if (status & MYSQL_WAIT_WRITE) e |= POLLOUT;
    if (status & MYSQL_WAIT_EXCEPT) e |= POLLPRI;
    return e;
}
}  // namespace

namespace connect_steps {

int Ready(MYSQL* m, int status, int waitMs) {
    const my_socket fd = mysql_get_socket(m);
    const short events = PollEvents(status);
    if (fd < 0 || events == 0) return 0;
    pollfd p{int(fd), events, 0};
    QElapsedTimer clock;
    clock.start();
    int r;
    for (;;) {
        const int left = std::max(0, waitMs - int(clock.elapsed()));
        r = poll(&p, 1, left);
        if (r >= 0 || errno != EINTR) break;
    }
    if (r <= 0) return 0;
    int ready = 0;
    if (p.revents & (POLLIN | POLLHUP | POLLERR)) ready |= MYSQL_WAIT_READ;
    if (p.revents & (POLLOUT | POLLHUP | POLLERR)) ready |= MYSQL_WAIT_WRITE;
    if (p.revents & POLLPRI) ready |= MYSQL_WAIT_EXCEPT;
    return ready & (status | MYSQL_WAIT_READ | MYSQL_WAIT_WRITE);
}

bool Taken(int status) { return (status & MYSQL_WAIT_READ) && !(status & MYSQL_WAIT_WRITE); }

void Close(MYSQL* m, int status) {
    if (!m) return;
    if (status != 0) {
        MYSQL* ret = nullptr;
        status = mysql_real_connect_cont(&ret, m, MYSQL_WAIT_TIMEOUT);
    }
    int s = status == 0 ? mysql_close_start(m) : 0;
    for (int i = 0; s != 0 && i < 10; ++i) {
        const int ready = Ready(m, s, 100);
        s = mysql_close_cont(m, ready != 0 ? ready : MYSQL_WAIT_TIMEOUT);
    }
}

}  // namespace connect_steps

using connect_steps::Ready;

ServerProbe::ServerProbe(QObject* parent) : QObject(parent) {
    timer_.setSingleShot(false);
    connect(&timer_, &QTimer::timeout, this, [this] { step(); });
}

ServerProbe::~ServerProbe() { Stop(); }

void ServerProbe::Watch(const cMySQL& conn, std::function<void()> answered) {
    const bool under = Watching();
    answered_ = std::move(answered);
    if (under) return;
    host_ = platform::ToAnsi(conn.host());
    user_ = platform::ToAnsi(conn.user());
    password_ = platform::ToAnsi(conn.password());
    db_ = platform::ToAnsi(conn.db());
    socket_ = platform::ToAnsi(conn.unix_socket());
    port_ = unsigned(conn.port() == 0 ? 3306 : conn.port());
    // The first connect after a pause too: a look that follows a failed one never spins.
    timer_.start(kPauseMs);
}

void ServerProbe::Stop() {
    answered_ = nullptr;
    timer_.stop();
    close();
}

void ServerProbe::begin() {
    close();
    if (!Watching()) return;
    record_ = mysql_init(nullptr);
    if (record_) {
        mysql_options(record_, MYSQL_OPT_NONBLOCK, nullptr);
        const unsigned int limit = unsigned(cMySQL::ConnectTimeoutSeconds());
        mysql_options(record_, MYSQL_OPT_CONNECT_TIMEOUT, &limit);
        mysql_options(record_, MYSQL_OPT_READ_TIMEOUT, &limit);
        const unsigned int noLocalFiles = 0;
        mysql_options(record_, MYSQL_OPT_LOCAL_INFILE, &noLocalFiles);
        limitMs_ = int(limit) * 1000;
        started_.start();
        const auto orNull = [](const QByteArray& b) { return b.isEmpty() ? nullptr : b.constData(); };
        MYSQL* ret = nullptr;
        status_ = mysql_real_connect_start(&ret, record_, orNull(host_), orNull(user_), orNull(password_),
                                           orNull(db_), port_, orNull(socket_), 0);
        if (status_ == 0) return ended(ret);
    }
    timer_.start(record_ ? kStepMs : kPauseMs);
}

void ServerProbe::step() {
    if (!record_) return begin();
    int ready = Ready(record_, status_, 0);
    // Not taken within the connect limit: the library is told the wait has run out, which ends
    // the connect as failed. Once the server has taken the connection (the library waits for its
    // greeting), the wait goes on until the server answers or drops it.
    if (ready == 0 && !connect_steps::Taken(status_) && started_.elapsed() >= limitMs_) ready = MYSQL_WAIT_TIMEOUT;
    if (ready == 0) return;
    MYSQL* ret = nullptr;
    status_ = mysql_real_connect_cont(&ret, record_, ready);
    if (status_ == 0) ended(ret);
}

void ServerProbe::ended(st_mysql* ret) {
    timer_.stop();
    close();
    if (!ret) {
        timer_.start(kPauseMs);
        return;
    }
    // Copied first: what runs may start a new look.
    const std::function<void()> f = std::exchange(answered_, nullptr);
    if (f) f();
}

void ServerProbe::close() {
    connect_steps::Close(record_, status_);
    record_ = nullptr;
    status_ = 0;
}

HeldConnect::HeldConnect(QObject* parent) : QObject(parent) {
    timer_.setSingleShot(false);
    connect(&timer_, &QTimer::timeout, this, [this] { step(0); });
}

HeldConnect::~HeldConnect() {
    // The program goes: what is held is given up.
    connect_steps::Close(record_, status_);
}

void HeldConnect::Hold(MYSQL* record, int status, QList<QByteArray> texts, std::function<void(bool)> ended) {
    connect_steps::Close(record_, status_);
    record_ = record;
    status_ = status;
    texts_ = std::move(texts);
    ended_ = std::move(ended);
    // A server that does not answer because its machine is gone never will: the system's
    // keep-alive probes find that out and end the connect. A local socket has none to send.
    const int fd = int(mysql_get_socket(record));
    if (fd >= 0) {
        const int on = 1, idle = 20, interval = 5, count = 4;
        if (setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on) == 0) {
            setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
            setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
            setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &count, sizeof count);
        }
    }
    timer_.start(ServerProbe::kStepMs);
}

void HeldConnect::Orphan() {
    ended_ = nullptr;
    orphan_ = true;
    if (QCoreApplication::instance()) setParent(QCoreApplication::instance());
    if (!record_) deleteLater();
}

bool HeldConnect::EndsWithin(int waitMs) {
    QElapsedTimer clock;
    clock.start();
    while (record_) {
        const int left = waitMs - int(clock.elapsed());
        if (left <= 0) return false;
        step(left);
    }
    return true;
}

void HeldConnect::step(int waitMs) {
    const int ready = Ready(record_, status_, waitMs);
    if (ready == 0) return;
    MYSQL* ret = nullptr;
    status_ = mysql_real_connect_cont(&ret, record_, ready);
    if (status_ != 0) return;
    timer_.stop();
    connect_steps::Close(record_, 0);
    record_ = nullptr;
    texts_.clear();
    if (orphan_) {
        deleteLater();
        return;
    }
    // Copied first: what runs may hold another connect.
    const std::function<void(bool)> f = std::exchange(ended_, nullptr);
    if (f) f(ret != nullptr);
}

}  // namespace db
