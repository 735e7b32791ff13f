#include "db/ServerProbe.h"

#include <mysql.h>
#include <poll.h>

#include "db/cMySQL.h"
#include "platform/Cp949.h"

namespace db {

namespace {
// The events the client library waits for, as poll() names them, and back.
short PollEvents(int status) {
    short e = 0;
    if (status & MYSQL_WAIT_READ) e |= POLLIN;
    if (status & MYSQL_WAIT_WRITE) e |= POLLOUT;
    if (status & MYSQL_WAIT_EXCEPT) e |= POLLPRI;
    return e;
}
int Ready(MYSQL* m, int status, int waitMs) {
    const my_socket fd = mysql_get_socket(m);
    const short events = PollEvents(status);
    if (fd < 0 || events == 0) return 0;
    pollfd p{int(fd), events, 0};
    if (poll(&p, 1, waitMs) <= 0) return 0;
    int ready = 0;
    if (p.revents & (POLLIN | POLLHUP | POLLERR)) ready |= MYSQL_WAIT_READ;
    if (p.revents & (POLLOUT | POLLHUP | POLLERR)) ready |= MYSQL_WAIT_WRITE;
    if (p.revents & POLLPRI) ready |= MYSQL_WAIT_EXCEPT;
    return ready & (status | MYSQL_WAIT_READ | MYSQL_WAIT_WRITE);
}
}  // namespace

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
    const bool taken = (status_ & MYSQL_WAIT_READ) && !(status_ & MYSQL_WAIT_WRITE);
    if (ready == 0 && !taken && started_.elapsed() >= limitMs_) ready = MYSQL_WAIT_TIMEOUT;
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
    if (!record_) return;
    // A connect under way is ended as one whose wait ran out; one made is closed step by step
    // too (its goodbye is sent on a socket that has just answered).
    if (status_ != 0) {
        MYSQL* ret = nullptr;
        status_ = mysql_real_connect_cont(&ret, record_, MYSQL_WAIT_TIMEOUT);
    }
    int s = status_ == 0 ? mysql_close_start(record_) : 0;
    for (int i = 0; s != 0 && i < 10; ++i) {
        const int ready = Ready(record_, s, 100);
        s = mysql_close_cont(record_, ready != 0 ? ready : MYSQL_WAIT_TIMEOUT);
    }
    record_ = nullptr;
    status_ = 0;
}

}  // namespace db
