#include "services/zipweb/PageTap.h"

#include <algorithm>

#include <QAuthenticator>
#include <QHostAddress>
#include <QHostInfo>
#include <QList>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace services {

namespace {

const QByteArray kHeaderEnd("\r\n\r\n");

QString Key(const QUrl& url) {
    return url.adjusted(QUrl::RemoveFragment).toString(QUrl::FullyEncoded);
}

// The header lines of a block (after its first line), without the ones named, and the value of
// each header asked for.
QList<QByteArray> HeaderLines(const QByteArray& block) {
    QList<QByteArray> lines = block.split('\n');
    for (QByteArray& l : lines) l = l.trimmed();
    if (!lines.isEmpty()) lines.removeFirst();
    lines.removeAll(QByteArray());
    return lines;
}

QByteArray HeaderName(const QByteArray& line) {
    const qsizetype colon = line.indexOf(':');
    return colon < 0 ? QByteArray() : line.left(colon).trimmed().toLower();
}

QByteArray HeaderValue(const QList<QByteArray>& lines, const QByteArray& name) {
    for (const QByteArray& l : lines)
        if (HeaderName(l) == name) return l.mid(l.indexOf(':') + 1).trimmed();
    return QByteArray();
}

// The browser's headers for the server: its own connection headers go, and the connection is
// closed after the answer. A kept page is asked for without compression.
QByteArray ServerHeaders(const QList<QByteArray>& lines, bool kept) {
    QByteArray out;
    for (const QByteArray& l : lines) {
        const QByteArray name = HeaderName(l);
        if (name == "connection" || name == "proxy-connection" || name == "keep-alive" ||
            name == "proxy-authorization" || (kept && name == "accept-encoding"))
            continue;
        out += l + "\r\n";
    }
    return out + "Connection: close\r\n\r\n";
}

QByteArray Dechunk(const QByteArray& body) {
    QByteArray out;
    qsizetype pos = 0;
    while (pos < body.size()) {
        const qsizetype lineEnd = body.indexOf("\r\n", pos);
        if (lineEnd < 0) break;
        QByteArray sizeText = body.mid(pos, lineEnd - pos);
        const qsizetype semicolon = sizeText.indexOf(';');
        if (semicolon >= 0) sizeText.truncate(semicolon);
        bool ok = false;
        const qsizetype size = sizeText.trimmed().toLongLong(&ok, 16);
        if (!ok || size == 0) break;
        out += body.mid(lineEnd + 2, size);
        pos = lineEnd + 2 + size + 2;
    }
    return out;
}

// The port of the operator's server that a tunnel may reach: HTTPS.
constexpr quint16 kTunnelPort = 443;

// A refusal: its status line and headers; the connection closes after it.
QByteArray Refusal(const QByteArray& status, const QByteArray& headers = QByteArray()) {
    return "HTTP/1.1 " + status + "\r\n" + headers +
           "Content-Length: 0\r\nConnection: close\r\n\r\n";
}

const QByteArray kAskCredentials = Refusal("407 Proxy Authentication Required",
                                          "Proxy-Authenticate: Basic realm=\"post code\"\r\n");

// One connection of the browser: its first request decides whether it is a tunnel or one HTTP
// exchange. An exchange carries that one request: the browser is told the connection closes after
// the answer, and whatever the client sends after the request's body is dropped, so a second
// request never reaches the server without the first one's checks. Both sockets close together.
class Connection : public QObject {
  public:
    Connection(PageTap* tap, QTcpSocket* client) : QObject(tap), tap_(tap), client_(client) {
        client_->setParent(this);
        upstream_ = new QTcpSocket(this);
        // Neither socket takes more from the system than it may hold: a full socket stops reading
        // until its bytes have been passed on.
        client_->setReadBufferSize(PageTap::kMaxBufferedBytes);
        upstream_->setReadBufferSize(PageTap::kMaxBufferedBytes);
        idle_ = new QTimer(this);
        idle_->setSingleShot(true);
        idle_->setInterval(tap->IdleLimitMs());
        connect(idle_, &QTimer::timeout, this, &Connection::Abort);
        // A connection without the credentials by then is refused, its place given to the next.
        QTimer::singleShot(PageTap::kCredentialsSeconds * 1000, this, [this] {
            if (!authorised_ && !finished_) Refuse(kAskCredentials);
        });
        connect(client_, &QTcpSocket::readyRead, this, &Connection::FromClient);
        connect(client_, &QTcpSocket::bytesWritten, this, [this] {
            Active();
            FromServer();
        });
        connect(client_, &QTcpSocket::disconnected, this, &Connection::Finish);
        connect(upstream_, &QTcpSocket::connected, this, &Connection::Connected);
        connect(upstream_, &QTcpSocket::readyRead, this, &Connection::FromServer);
        connect(upstream_, &QTcpSocket::bytesWritten, this, [this] {
            Active();
            FromClient();
        });
        connect(upstream_, &QTcpSocket::disconnected, this, &Connection::Finish);
        connect(upstream_, &QTcpSocket::errorOccurred, this,
                [this](QAbstractSocket::SocketError e) {
                    // A server that cannot be reached: the browser sees the connection end without
                    // an answer, as a failed load, not as a page of the proxy's.
                    if (e != QAbstractSocket::RemoteHostClosedError || !answered_) Finish();
                });
        idle_->start();
        FromClient();
    }

  private:
    void Active() {
        if (!finished_) idle_->start();
    }

    void FromClient() {
        if (finished_) {
            // Whatever comes after the answer is not wanted.
            if (client_->isOpen()) client_->readAll();
            return;
        }
        if (requestRead_ && !tunnel_ && bodyLeft_ == 0) {
            client_->readAll();
            return;
        }
        if (client_->bytesAvailable() > 0) Active();
        if (requestRead_) {
            if (upstream_->state() == QAbstractSocket::ConnectedState) Relay(client_, upstream_);
            // Until then the request's body waits in the client's socket, which holds no more
            // than its read buffer.
            return;
        }
        // A client is taken at its word no further than kMaxUnauthorisedBytes: past those, or as
        // soon as its credentials' line is in and they are wrong, it is refused.
        if (!authorised_) {
            request_ += client_->read(PageTap::kMaxUnauthorisedBytes - request_.size());
            const int credentials = Credentials();
            if (credentials < 0) return Refuse(kAskCredentials);
            if (credentials == 0) return;
            authorised_ = true;
        }
        // No more than the longest header block and its end are read.
        request_ += client_->read(PageTap::kMaxHeaderBytes + kHeaderEnd.size() - request_.size());
        const qsizetype end = request_.indexOf(kHeaderEnd);
        if (end < 0 || end + kHeaderEnd.size() > PageTap::kMaxHeaderBytes) {
            if (end >= 0 || request_.size() >= PageTap::kMaxHeaderBytes)
                Refuse(Refusal("431 Request Header Fields Too Large"));
            return;
        }
        requestRead_ = true;
        const QByteArray head = request_.left(end + 2);
        // Bytes of the body read with the header block go first.
        pending_ = request_.mid(end + kHeaderEnd.size());
        request_.clear();
        const QList<QByteArray> first = head.left(head.indexOf("\r\n")).split(' ');
        if (first.size() != 3) return Finish();
        const QList<QByteArray> lines = HeaderLines(head);
        const QByteArray method = first.at(0);
        if (method == "CONNECT") {
            tunnel_ = true;
            // host:port, an IPv6 address in brackets.
            const QUrl target(QStringLiteral("http://") + QString::fromLatin1(first.at(1)) +
                              QLatin1Char('/'));
            if (!target.isValid() || target.host().isEmpty() || target.port() <= 0) return Finish();
            return Open(target.host(), quint16(target.port()));
        }
        url_ = QUrl(QString::fromLatin1(first.at(1)));
        if (url_.scheme() != QLatin1String("http") || url_.host().isEmpty()) return Finish();
        // The body's end must be known to know where the request ends: its length is given, the
        // same in every Content-Length, or there is none. A chunked body is not taken.
        bodyLeft_ = 0;
        bool lengthSeen = false;
        for (const QByteArray& l : lines) {
            const QByteArray name = HeaderName(l);
            if (name == "transfer-encoding") return Refuse(Refusal("411 Length Required"));
            if (name != "content-length") continue;
            bool ok = false;
            const qint64 length = l.mid(l.indexOf(':') + 1).trimmed().toLongLong(&ok);
            if (!ok || length < 0 || (lengthSeen && length != bodyLeft_))
                return Refuse(Refusal("400 Bad Request"));
            bodyLeft_ = length;
            lengthSeen = true;
        }
        if (pending_.size() > bodyLeft_) pending_.truncate(bodyLeft_);
        bodyLeft_ -= pending_.size();
        const QByteArray target =
            url_.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
        kept_ = PageTap::Kept(url_);
        pending_ = method + ' ' + (target.isEmpty() ? QByteArray("/") : target) + ' ' +
                   first.at(2) + "\r\n" + ServerHeaders(lines, kept_) + pending_;
        Open(url_.host(), quint16(url_.port(80)));
    }

    // Connects to host and port when they are the operator's server, else refuses.
    void Open(const QString& host, quint16 port) {
        const QString server = tap_->ServerHost();
        if (server.isEmpty() || port != (tunnel_ ? kTunnelPort : tap_->ServerPort()))
            return Refuse(Refusal("403 Forbidden"));
        if (host.compare(server, Qt::CaseInsensitive) == 0)
            return Connect(host, QHostAddress(), port);
        // Another name or an address literal: taken only for an address of the server's name,
        // and the connection goes to that address (not to a second look-up of the name).
        QHostInfo::lookupHost(server, this, [this, host, port](const QHostInfo& serverInfo) {
            if (finished_) return;
            const QList<QHostAddress> allowed = serverInfo.addresses();
            QHostInfo::lookupHost(host, this, [this, host, port, allowed](const QHostInfo& info) {
                if (finished_) return;
                for (const QHostAddress& a : info.addresses())
                    for (const QHostAddress& b : allowed)
                        if (a.isEqual(b, QHostAddress::ConvertV4MappedToIPv4))
                            return Connect(host, a, port);
                Refuse(Refusal("403 Forbidden"));
            });
        });
    }

    void Connect(const QString& host, const QHostAddress& address, quint16 port) {
        if (kept_) tap_->Begin(url_);
        if (address.isNull())
            upstream_->connectToHost(host, port);
        else
            upstream_->connectToHost(address, port);
    }

    void Connected() {
        if (tunnel_) client_->write("HTTP/1.1 200 Connection established\r\n\r\n");
        upstream_->write(pending_);
        pending_.clear();
        FromClient();
    }

    // Passes what `from` holds on to `to`, while `to` holds less than kMaxBufferedBytes unsent;
    // the rest waits in `from` until `to` has sent some (its bytesWritten calls back here). From
    // the client, no more than the rest of the request's body.
    void Relay(QTcpSocket* from, QTcpSocket* to) {
        while (from->bytesAvailable() > 0) {
            qint64 room = draining_ ? from->bytesAvailable()
                                    : PageTap::kMaxBufferedBytes - to->bytesToWrite();
            const bool body = from == client_ && !tunnel_;
            if (body) room = std::min(room, bodyLeft_);
            if (room <= 0) return;
            const QByteArray bytes = from->read(room);
            if (body) bodyLeft_ -= bytes.size();
            // Kept before the browser has it, so the window finds the whole page once the
            // browser has read it.
            if (from == upstream_ && kept_) tap_->Append(url_, bytes);
            to->write(bytes);
        }
    }

    void FromServer() {
        if (finished_) return;
        if (upstream_->bytesAvailable() > 0) Active();
        if (tunnel_ || answered_) return Relay(upstream_, client_);
        const QByteArray bytes =
            upstream_->read(PageTap::kMaxHeaderBytes + kHeaderEnd.size() - response_.size());
        if (kept_) tap_->Append(url_, bytes);
        response_ += bytes;
        const qsizetype end = response_.indexOf(kHeaderEnd);
        if (end < 0 || end + kHeaderEnd.size() > PageTap::kMaxHeaderBytes) {
            // A header block past the limit: no answer.
            if (end >= 0 || response_.size() >= PageTap::kMaxHeaderBytes) Abort();
            return;
        }
        answered_ = true;
        // The browser is told the connection closes, so it never sends another request on it.
        const QByteArray head = response_.left(end + 2);
        QByteArray out = head.left(head.indexOf("\r\n") + 2);
        for (const QByteArray& l : HeaderLines(head)) {
            const QByteArray name = HeaderName(l);
            if (name != "connection" && name != "proxy-connection" && name != "keep-alive")
                out += l + "\r\n";
        }
        client_->write(out + "Connection: close\r\n\r\n" + response_.mid(end + kHeaderEnd.size()));
        response_.clear();
        Relay(upstream_, client_);
    }

    // The client's credentials, checked as soon as their line is in: 1 right, -1 wrong or not
    // given (the header block ended, or reached kMaxUnauthorisedBytes, without them), 0 not in yet.
    int Credentials() const {
        const qsizetype end = request_.indexOf(kHeaderEnd);
        const QByteArray complete =
            end >= 0 ? request_.left(end + 2) : request_.left(request_.lastIndexOf('\n') + 1);
        for (const QByteArray& l : HeaderLines(complete))
            if (HeaderName(l) == "proxy-authorization")
                return tap_->Authorised(l.mid(l.indexOf(':') + 1).trimmed()) ? 1 : -1;
        return end >= 0 || request_.size() >= PageTap::kMaxUnauthorisedBytes ? -1 : 0;
    }

    // The client is sent the refusal and nothing is connected.
    void Refuse(const QByteArray& answer) {
        upstream_->abort();
        client_->write(answer);
        Close();
    }

    void Finish() {
        if (finished_) return;
        // What the server sent before it closed still goes to the browser.
        draining_ = true;
        if (upstream_->bytesAvailable()) FromServer();
        if (finished_) return;  // its header block was too long
        if (!tunnel_ && !answered_ && !response_.isEmpty()) client_->write(response_);
        upstream_->abort();
        Close();
    }

    // Closes the client once it has been sent what it is owed; one that does not take it within
    // the idle limit is cut off.
    void Close() {
        finished_ = true;
        client_->disconnectFromHost();
        if (client_->state() == QAbstractSocket::UnconnectedState) return deleteLater();
        connect(client_, &QTcpSocket::disconnected, this, &QObject::deleteLater);
        idle_->start();
    }

    void Abort() {
        finished_ = true;
        idle_->stop();
        upstream_->abort();
        client_->abort();
        deleteLater();
    }

    PageTap* tap_;
    QTcpSocket* client_;
    QTcpSocket* upstream_;
    QTimer* idle_;
    QByteArray request_, pending_, response_;
    QUrl url_;
    qint64 bodyLeft_ = 0;  // bytes of the request's body not yet passed on
    bool authorised_ = false, requestRead_ = false, tunnel_ = false, kept_ = false,
         answered_ = false, finished_ = false, draining_ = false;
};

}  // namespace

PageTap* PageTap::Instance() {
    static PageTap* tap = [] {
        auto* t = new PageTap;
        if (t->server_->isListening()) {
            // The browser takes its switches from this variable when its first page is made.
            // Loopback hosts go through the proxy too: the browser would go round it for them by
            // default.
            QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
            flags += " --proxy-server=http://127.0.0.1:" + QByteArray::number(t->Port()) +
                     " --proxy-bypass-list=<-loopback>";
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());
            t->inUse_ = true;
        }
        return t;
    }();
    return tap;
}

PageTap::PageTap(QObject* parent) : QObject(parent), server_(new QTcpServer(this)) {
    // Drawn anew for each run: only the program's own browser, which is given them, has them.
    auto randomHex = [](int words) {
        QByteArray bytes;
        for (int i = 0; i < words; ++i) {
            const quint32 w = QRandomGenerator::system()->generate();
            bytes.append(reinterpret_cast<const char*>(&w), sizeof w);
        }
        return QString::fromLatin1(bytes.toHex());
    };
    user_ = randomHex(2);
    password_ = randomHex(4);
    credentials_ = (user_ + QLatin1Char(':') + password_).toLatin1().toBase64();
    // Connections past kMaxConnections wait in the system's queue, not in the server's.
    server_->setMaxPendingConnections(1);
    if (!server_->listen(QHostAddress::LocalHost, 0)) return;
    connect(server_, &QTcpServer::newConnection, this, &PageTap::Accept);
}

quint16 PageTap::Port() const {
    return server_->serverPort();
}

void PageTap::SetServer(const QString& hostText) {
    const QUrl u(QStringLiteral("http://") + hostText + QLatin1Char('/'));
    if (!u.isValid() || u.host().isEmpty() || !u.userInfo().isEmpty() ||
        u.path() != QLatin1String("/")) {
        serverHost_.clear();
        serverPort_ = 0;
        return;
    }
    serverHost_ = u.host();
    serverPort_ = quint16(u.port(80));
}

void PageTap::Answer(QAuthenticator* authenticator, const QString& proxyHost) const {
    if (!server_->isListening() || QHostAddress(proxyHost) != QHostAddress(QHostAddress::LocalHost))
        return;
    authenticator->setUser(user_);
    authenticator->setPassword(password_);
}

bool PageTap::Authorised(const QByteArray& proxyAuthorization) const {
    const qsizetype space = proxyAuthorization.indexOf(' ');
    if (space < 0 || proxyAuthorization.left(space).toLower() != "basic") return false;
    const QByteArray given = proxyAuthorization.mid(space + 1).trimmed();
    if (given.size() != credentials_.size()) return false;
    // Compared in full whatever differs, so the time taken tells nothing of the secret.
    char diff = 0;
    for (qsizetype i = 0; i < given.size(); ++i) diff |= char(given[i] ^ credentials_[i]);
    return diff == 0;
}

void PageTap::Accept() {
    while (open_ < kMaxConnections) {
        QTcpSocket* s = server_->nextPendingConnection();
        if (!s) break;
        ++open_;
        connect(new Connection(this, s), &QObject::destroyed, this, [this] {
            --open_;
            server_->resumeAccepting();
            Accept();
        });
    }
    // Taking a connection lets the server accept again: it stops after the last one taken.
    if (open_ >= kMaxConnections) server_->pauseAccepting();
}

bool PageTap::Kept(const QUrl& url) {
    return url.toString().contains(QLatin1String("PostCodeResult.php"));
}

void PageTap::Begin(const QUrl& url) {
    responses_[Key(url)] = KeptResponse();
}

void PageTap::Append(const QUrl& url, const QByteArray& bytes) {
    KeptResponse& r = responses_[Key(url)];
    if (r.tooLarge) return;
    if (r.bytes.size() + bytes.size() > kMaxKeptBytes) {
        r.bytes.clear();
        r.tooLarge = true;
        return;
    }
    r.bytes += bytes;
}

bool PageTap::Body(const QUrl& url, QByteArray& body, QByteArray& contentType) const {
    const auto it = responses_.constFind(Key(url));
    if (it == responses_.constEnd() || it->tooLarge) return false;
    return SplitHttpResponse(it->bytes, body, contentType);
}

bool SplitHttpResponse(const QByteArray& response, QByteArray& body, QByteArray& contentType) {
    const qsizetype end = response.indexOf(kHeaderEnd);
    if (end < 0) return false;
    const QList<QByteArray> lines = HeaderLines(response.left(end + 2));
    contentType = HeaderValue(lines, "content-type");
    body = response.mid(end + kHeaderEnd.size());
    if (HeaderValue(lines, "transfer-encoding").toLower().contains("chunked")) body = Dechunk(body);
    return true;
}

}  // namespace services
