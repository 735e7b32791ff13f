/*
 * Runs one SQL statement over a TCP socket of its own by speaking the MySQL client/server protocol
 * byte by byte. PlainRead drives the steps in a fixed order: connect, sign in, send the statement,
 * say goodbye; a step that fails ends the run with its outcome. Connection turns payloads into
 * packets and back and keeps the sequence number that both directions share, while Reader picks
 * fields out of one payload at a time. SignIn uses Outcome::Rows merely to say that the sign-in
 * worked; Query then builds the result that the caller gets.
 */
#include "db/PlainRead.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <cerrno>
#include <optional>

#include "db/cMySQL.h"
#include "platform/Cp949.h"

namespace db {

namespace {

using Outcome = PlainReadResult::Outcome;

// Capability flags of the protocol.
constexpr quint32 kLongPassword = 0x1, kLongFlag = 0x4, kConnectWithDb = 0x8, kProtocol41 = 0x200,
                  kTransactions = 0x2000, kSecureConnection = 0x8000, kPluginAuth = 0x80000;
constexpr char kNativePassword[] = "mysql_native_password";
constexpr char kUtf8GeneralCi = 33;  // the statement is ASCII; every server knows this set
// Equals the length of a SHA-1 digest. The greeting delivers it in two pieces, 8 bytes and then
// 12.
constexpr int kSeedLength = 20;
constexpr quint8 kQuery = 0x03, kQuit = 0x01;

// The answer mysql_native_password expects: SHA1(password) XOR SHA1(seed + SHA1(SHA1(password))).
QByteArray NativeScramble(const QByteArray& password, const QByteArray& seed) {
    // An empty password is answered with no bytes at all, so SignIn writes a length byte of 0
    // instead of a hash.
    if (password.isEmpty()) return {};
    const auto sha1 = [](const QByteArray& b) { return QCryptographicHash::hash(b, QCryptographicHash::Sha1); };
    const QByteArray stage1 = sha1(password);
    // The XOR lets a server that stores only SHA1(SHA1(password)) recover stage1, hash it once and
    // compare, so the password itself never travels.
    QByteArray out = sha1(seed + sha1(stage1));
    for (int i = 0; i < out.size(); ++i) out[i] = char(out[i] ^ stage1[i]);
    return out;
}

// Reads through one packet's payload; every read past its end fails the parse.
class Reader {
  public:
    explicit Reader(const QByteArray& b) : b_(b) {}
    bool ok() const { return ok_; }
    bool atEnd() const { return pos_ >= b_.size(); }
    // Little-endian: the bytes 10 27 (hex) read with n = 2 give 0x2710, which is 10000. A failed
    // read gives 0 and does not move on, so a 0 means something only while ok() holds.
    quint64 fixed(int n) {
        if (!need(n)) return 0;
        quint64 v = 0;
        for (int i = 0; i < n; ++i) v |= quint64(quint8(b_[pos_ + i])) << (8 * i);
        pos_ += n;
        return v;
    }
    QByteArray bytes(qsizetype n) {
        if (!need(n)) return {};
        const QByteArray r = b_.mid(pos_, n);
        pos_ += n;
        return r;
    }
    // Up to the next NUL (skipped), or to the end.
    QByteArray untilNul() {
        // Unlike the other reads this one cannot fail: at the end of the payload it gives an empty
        // array and leaves ok() as it was.
        const qsizetype end = b_.indexOf('\0', pos_);
        const QByteArray r = b_.mid(pos_, end < 0 ? -1 : end - pos_);
        pos_ = end < 0 ? b_.size() : end + 1;
        return r;
    }
    QByteArray rest() { return bytes(b_.size() - pos_); }
    // A length-encoded integer; nullopt for the NULL marker.
    std::optional<quint64> lengthEncoded() {
        const quint8 first = quint8(fixed(1));
        // Values up to 0xFA are the number itself; larger first bytes tell how many bytes follow.
        // FC 2C 01 is 0x012C = 300. On an exhausted payload fixed gives 0, which returns here as a
        // length of 0 with ok() already false.
        if (first < 0xFB) return first;
        if (first == 0xFB) return std::nullopt;
        if (first == 0xFC) return fixed(2);
        if (first == 0xFD) return fixed(3);
        if (first == 0xFE) return fixed(8);
        ok_ = false;
        return 0;
    }

  private:
    bool need(qsizetype n) {
        // Failure sticks, so callers can make a run of reads and check ok() once at the end. The
        // test for n < 0 catches an eight-byte length that turned negative when cast to qsizetype,
        // and subtracting on the left avoids an overflow of pos_ + n.
        if (!ok_ || n < 0 || b_.size() - pos_ < n) ok_ = false;
        return ok_;
    }
    // A reference, not a copy: the payload must outlive the Reader and must not be refilled while
    // it is still being read.
    const QByteArray& b_;
    qsizetype pos_ = 0;
    bool ok_ = true;
};

// The size tells an end marker from a row: a row may also start with 0xFE, but there an eight-byte
// length follows, which makes it at least 9 bytes long.
bool IsEof(const QByteArray& p) { return !p.isEmpty() && quint8(p[0]) == 0xFE && p.size() < 9; }
bool IsError(const QByteArray& p) { return !p.isEmpty() && quint8(p[0]) == 0xFF; }

// The counterpart of Reader::fixed: the lowest n bytes, least significant first. 1 << 24 in 4
// bytes becomes 00 00 00 01.
void AppendFixed(QByteArray& to, quint64 v, int n) {
    for (int i = 0; i < n; ++i) to.append(char((v >> (8 * i)) & 0xFF));
}

// One TCP connection speaking in packets: a 3-byte length, a sequence number, the payload.
class Connection {
  public:
    Connection() : readMs_(cMySQL::ReadTimeoutSeconds() * 1000), writeMs_(cMySQL::WriteTimeoutSeconds() * 1000) {}
    ~Connection() {
        if (fd_ >= 0) ::close(fd_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Tries the addresses of the host in turn, IPv4 or IPv6, until one accepts; the time limit
    // applies to each address anew.
    bool Connect(const QByteArray& host, long port) {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_flags = AI_NUMERICSERV;
        addrinfo* found = nullptr;
        if (::getaddrinfo(host.constData(), QByteArray::number(qlonglong(port)).constData(), &hints, &found) != 0)
            return false;
        const int limitMs = cMySQL::ConnectTimeoutSeconds() * 1000;
        for (addrinfo* a = found; a && fd_ < 0; a = a->ai_next) {
            const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
            if (fd < 0) continue;
            // Set before the connection stands because WaitFor polls fd_. A failed attempt puts it
            // back to -1, which keeps the loop going and stops the destructor from closing the
            // descriptor a second time.
            fd_ = fd;
            // A socket also becomes writable when its connection attempt has failed, so SO_ERROR
            // has to tell whether it really succeeded.
            int error = 0;
            socklen_t size = sizeof error;
            if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0 ||
                (errno == EINPROGRESS && WaitFor(POLLOUT, limitMs) &&
                 ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0))
                break;
            ::close(fd);
            fd_ = -1;
        }
        ::freeaddrinfo(found);
        if (fd_ < 0) return false;
        const int on = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        return true;
    }

    // The next packet's payload; false on a closed connection, an error or no answer in time.
    bool Read(QByteArray& payload) {
        char header[4];
        if (!ReadExactly(header, 4)) return false;
        const qsizetype length = quint8(header[0]) | quint8(header[1]) << 8 | quint8(header[2]) << 16;
        if (length == 0xFFFFFF) return false;  // a value of 16 MiB or more: not for this read
        // The next packet sent must carry the number after the one received: the greeting comes as
        // 0 and the sign-in answer goes out as 1. The cast wraps 255 to 0.
        seq_ = quint8(header[3] + 1);
        payload.resize(length);
        return ReadExactly(payload.data(), size_t(length));
    }

    // The length field has three bytes and payloads are not split here, so a payload must stay
    // below 16 MiB.
    bool Write(const QByteArray& payload) {
        QByteArray packet;
        AppendFixed(packet, quint64(payload.size()), 3);
        packet.append(char(seq_++));
        packet.append(payload);
        // send may take only part of the packet, so the loop goes on from what was sent.
        // MSG_NOSIGNAL turns a connection closed by the server into an error return instead of a
        // SIGPIPE that would end the process.
        for (qsizetype sent = 0; sent < packet.size();) {
            const ssize_t n = ::send(fd_, packet.constData() + sent, size_t(packet.size() - sent), MSG_NOSIGNAL);
            if (n > 0)
                sent += n;
            else if (n < 0 && errno == EINTR)
                continue;
            else if (!(n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && WaitFor(POLLOUT, writeMs_)))
                return false;
        }
        return true;
    }

    // A command starts a new exchange: its sequence numbers start again.
    bool Command(quint8 command, const QByteArray& argument = {}) {
        seq_ = 0;
        return Write(char(command) + argument);
    }

  private:
    // True means only that the next socket call will not block; an error or hang-up also wakes
    // poll and shows in that call.
    bool WaitFor(short events, int limitMs) {
        pollfd p{fd_, events, 0};
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            // A signal does not restart the limit: interrupted after 4000 ms of 10000, the next
            // poll waits 6000.
            const int r = ::poll(&p, 1, std::max(0, limitMs - int(clock.elapsed())));
            if (r > 0) return true;
            if (r == 0 || errno != EINTR) return false;
        }
    }

    // Tries recv first and waits only when nothing has arrived, so the read limit counts each
    // silence, not the whole packet.
    bool ReadExactly(char* to, size_t n) {
        while (n > 0) {
            const ssize_t got = ::recv(fd_, to, n, 0);
            if (got > 0) {
                to += got;
                n -= size_t(got);
            } else if (got == 0) {
                return false;
            } else if (errno != EINTR && !((errno == EAGAIN || errno == EWOULDBLOCK) && WaitFor(POLLIN, readMs_))) {
                return false;
            }
        }
        return true;
    }

    int fd_ = -1;
    quint8 seq_ = 0;
    int readMs_, writeMs_;
};

// Signs in on a fresh connection: Rows when signed in.
Outcome SignIn(Connection& c, const QByteArray& user, const QByteArray& password, const QByteArray& database) {
    QByteArray greeting;
    if (!c.Read(greeting)) return Outcome::Failed;
    if (IsError(greeting)) return Outcome::Failed;  // too many connections, host blocked
    Reader r(greeting);
    // Protocol version 10 is the one greeting layout parsed below.
    if (r.fixed(1) != 10) return Outcome::Unsupported;
    r.untilNul();  // server version
    r.fixed(4);    // thread id
    QByteArray seed = r.bytes(8);
    r.fixed(1);
    quint32 caps = quint32(r.fixed(2));
    int seedLength = 0;
    if (!r.atEnd()) {
        r.fixed(1);  // character set
        r.fixed(2);  // status
        caps |= quint32(r.fixed(2)) << 16;
        seedLength = int(r.fixed(1));
        r.bytes(10);
    }
    if (!(caps & kProtocol41) || !(caps & kSecureConnection) || (!database.isEmpty() && !(caps & kConnectWithDb)))
        return Outcome::Unsupported;
    // The second piece takes at least 13 bytes, the last being a closing NUL. With a seedLength of
    // 21, max(13, 13) bytes are read and 12 kept, which with the first 8 makes 20.
    seed += r.bytes(std::max(13, seedLength - 8)).left(kSeedLength - 8);
    const QByteArray plugin = caps & kPluginAuth ? r.untilNul() : QByteArray();
    if (!r.ok() || seed.size() != kSeedLength || (!plugin.isEmpty() && plugin != kNativePassword))
        return Outcome::Unsupported;

    QByteArray answer;
    // The plugin flag is set only if the server offered it, and the database flag only with a
    // name; the fields appended below must match these flags, or the server misreads the answer.
    const quint32 flags = kLongPassword | kLongFlag | kProtocol41 | kTransactions | kSecureConnection |
                          (caps & kPluginAuth) | (database.isEmpty() ? 0 : kConnectWithDb);
    AppendFixed(answer, flags, 4);
    AppendFixed(answer, 1 << 24, 4);  // largest packet
    answer.append(kUtf8GeneralCi);
    answer.append(23, '\0');
    answer.append(user).append('\0');
    const QByteArray scramble = NativeScramble(password, seed);
    answer.append(char(scramble.size())).append(scramble);
    if (!database.isEmpty()) answer.append(database).append('\0');
    if (caps & kPluginAuth) answer.append(kNativePassword).append('\0');
    if (!c.Write(answer)) return Outcome::Failed;

    // The server may ask once more, with a new seed (the account's method named again).
    for (int round = 0; round < 2; ++round) {
        QByteArray reply;
        if (!c.Read(reply) || reply.isEmpty() || IsError(reply)) return Outcome::Failed;
        if (reply[0] == 0x00) return Outcome::Rows;
        // 0xFE asks for another sign-in method. Alone, without a method name, it means the older
        // password scheme, which is not spoken here; a second request is not followed either.
        if (quint8(reply[0]) != 0xFE || reply.size() == 1 || round > 0) return Outcome::Unsupported;
        Reader s(reply);
        s.fixed(1);
        if (s.untilNul() != kNativePassword) return Outcome::Unsupported;
        // The new seed comes with a closing NUL, which left() cuts off.
        const QByteArray newSeed = s.rest().left(kSeedLength);
        if (newSeed.size() != kSeedLength) return Outcome::Unsupported;
        if (!c.Write(NativeScramble(password, newSeed))) return Outcome::Failed;
    }
    return Outcome::Unsupported;
}

// Runs the statement on a signed-in connection and reads its rows.
PlainReadResult Query(Connection& c, const QByteArray& sql) {
    PlainReadResult result;
    RecordStatement(sql.constData(), (unsigned long)sql.size());
    QByteArray p;
    if (!c.Command(kQuery, sql) || !c.Read(p) || p.isEmpty() || IsError(p)) return result;
    if (p[0] == 0x00) {  // a statement without rows
        result.outcome = Outcome::Rows;
        return result;
    }
    Reader head(p);
    const std::optional<quint64> columns = head.lengthEncoded();
    // 0xFB asks for a local file, which this client never sends.
    if (!head.ok() || !columns || *columns == 0 || *columns > 4096) return result;
    // Column definitions are read only to get past them; values are found by their position in the
    // row.
    for (quint64 i = 0; i < *columns; ++i)
        if (!c.Read(p) || IsError(p)) return result;
    if (!c.Read(p) || !IsEof(p)) return result;
    // An error after some rows (a failure met while the rows were sent) fails the whole read.
    for (;;) {
        // Returns a fresh result, Failed and without rows, so that rows already gathered are never
        // taken for the whole answer.
        if (!c.Read(p) || IsError(p)) return {};
        if (IsEof(p)) break;
        Reader row(p);
        QList<QByteArray> values;
        // A row is its values one after another: 01 37 FB is the text "7" followed by a NULL.
        for (quint64 i = 0; i < *columns; ++i) {
            const std::optional<quint64> length = row.lengthEncoded();
            values.append(length ? row.bytes(qsizetype(*length)) : QByteArray());
        }
        if (!row.ok()) return {};
        result.rows.append(values);
    }
    result.outcome = Outcome::Rows;
    return result;
}

}  // namespace

PlainReadResult PlainRead(const QString& host, long port, const QString& user, const QString& password,
                          const QString& database, const QByteArray& sql) {
    PlainReadResult result;
    // The client library takes "localhost" (and no host) to mean the local socket.
    if (host.isEmpty() || host == QLatin1String("localhost")) {
        result.outcome = Outcome::Unsupported;
        return result;
    }
    Connection c;
    if (!c.Connect(platform::ToAnsi(host), port)) return result;
    result.outcome = SignIn(c, platform::ToAnsi(user), platform::ToAnsi(password), platform::ToAnsi(database));
    if (result.outcome != Outcome::Rows) return result;
    result = Query(c, sql);
    // A courtesy to the server, sent after a failed statement too. Its result does not matter,
    // since the destructor closes the socket next.
    c.Command(kQuit);
    return result;
}

}  // namespace db
