#include "services/zipweb/PageTap.h"

#include <QList>
#include <QTcpServer>
#include <QTcpSocket>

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

// One connection of the browser: its first request decides whether it is a tunnel or one HTTP
// exchange. Both sockets close together.
class Connection : public QObject {
  public:
    Connection(PageTap* tap, QTcpSocket* client) : QObject(tap), tap_(tap), client_(client) {
        client_->setParent(this);
        upstream_ = new QTcpSocket(this);
        connect(client_, &QTcpSocket::readyRead, this, &Connection::FromClient);
        connect(client_, &QTcpSocket::disconnected, this, &Connection::Finish);
        connect(upstream_, &QTcpSocket::connected, this, &Connection::Connected);
        connect(upstream_, &QTcpSocket::readyRead, this, &Connection::FromServer);
        connect(upstream_, &QTcpSocket::disconnected, this, &Connection::Finish);
        connect(upstream_, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError e) {
            // A server that cannot be reached: the browser sees the connection end without an
            // answer, as a failed load, not as a page of the proxy's.
            if (e != QAbstractSocket::RemoteHostClosedError || !answered_) Finish();
        });
        FromClient();
    }

  private:
    void FromClient() {
        if (!requestRead_) {
            request_ += client_->readAll();
            const qsizetype end = request_.indexOf(kHeaderEnd);
            if (end < 0) {
                if (request_.size() > 64 * 1024) Finish();
                return;
            }
            requestRead_ = true;
            const QByteArray head = request_.left(end + 2);
            pending_ = request_.mid(end + kHeaderEnd.size());
            request_.clear();
            const QList<QByteArray> first = head.left(head.indexOf("\r\n")).split(' ');
            if (first.size() != 3) return Finish();
            const QByteArray method = first.at(0);
            if (method == "CONNECT") {
                tunnel_ = true;
                const QByteArray target = first.at(1);
                const qsizetype colon = target.lastIndexOf(':');
                if (colon < 0) return Finish();
                QByteArray host = target.left(colon);
                if (host.startsWith('[') && host.endsWith(']')) host = host.mid(1, host.size() - 2);
                upstream_->connectToHost(QString::fromLatin1(host), quint16(target.mid(colon + 1).toUInt()));
                return;
            }
            url_ = QUrl(QString::fromLatin1(first.at(1)));
            if (url_.scheme() != QLatin1String("http") || url_.host().isEmpty()) return Finish();
            kept_ = PageTap::Kept(url_);
            if (kept_) tap_->Begin(url_);
            const QByteArray target = url_.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
            pending_ = method + ' ' + (target.isEmpty() ? QByteArray("/") : target) + ' ' + first.at(2) + "\r\n" +
                       ServerHeaders(HeaderLines(head), kept_) + pending_;
            upstream_->connectToHost(url_.host(), quint16(url_.port(80)));
            return;
        }
        const QByteArray more = client_->readAll();
        if (upstream_->state() == QAbstractSocket::ConnectedState)
            upstream_->write(more);
        else
            pending_ += more;
    }

    void Connected() {
        if (tunnel_) client_->write("HTTP/1.1 200 Connection established\r\n\r\n");
        upstream_->write(pending_);
        pending_.clear();
    }

    void FromServer() {
        const QByteArray bytes = upstream_->readAll();
        if (tunnel_) {
            client_->write(bytes);
            return;
        }
        // Kept before the browser has it, so the window finds the whole page once the browser
        // has read it.
        if (kept_) tap_->Append(url_, bytes);
        if (answered_) {
            client_->write(bytes);
            return;
        }
        response_ += bytes;
        const qsizetype end = response_.indexOf(kHeaderEnd);
        if (end < 0) return;
        answered_ = true;
        // The browser is told the connection closes, so it never sends another request on it.
        const QByteArray head = response_.left(end + 2);
        QByteArray out = head.left(head.indexOf("\r\n") + 2);
        for (const QByteArray& l : HeaderLines(head)) {
            const QByteArray name = HeaderName(l);
            if (name != "connection" && name != "proxy-connection" && name != "keep-alive") out += l + "\r\n";
        }
        client_->write(out + "Connection: close\r\n\r\n" + response_.mid(end + kHeaderEnd.size()));
        response_.clear();
    }

    void Finish() {
        if (finished_) return;
        finished_ = true;
        if (upstream_->bytesAvailable()) FromServer();
        if (!tunnel_ && !answered_ && !response_.isEmpty()) client_->write(response_);
        upstream_->abort();
        client_->disconnectFromHost();
        if (client_->state() == QAbstractSocket::UnconnectedState)
            deleteLater();
        else
            connect(client_, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    }

    PageTap* tap_;
    QTcpSocket* client_;
    QTcpSocket* upstream_;
    QByteArray request_, pending_, response_;
    QUrl url_;
    bool requestRead_ = false, tunnel_ = false, kept_ = false, answered_ = false, finished_ = false;
};

}  // namespace

PageTap* PageTap::Instance() {
    static PageTap* tap = new PageTap;
    return tap;
}

PageTap::PageTap() : server_(new QTcpServer(this)) {
    if (!server_->listen(QHostAddress::LocalHost, 0)) return;
    connect(server_, &QTcpServer::newConnection, this, &PageTap::Accept);
    // The browser takes its switches from this variable when its first page is made. Loopback
    // hosts go through the proxy too: the browser would go round it for them by default.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    flags += " --proxy-server=http://127.0.0.1:" + QByteArray::number(server_->serverPort()) +
             " --proxy-bypass-list=<-loopback>";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());
    inUse_ = true;
}

void PageTap::Accept() {
    while (QTcpSocket* s = server_->nextPendingConnection()) new Connection(this, s);
}

bool PageTap::Kept(const QUrl& url) {
    return url.toString().contains(QLatin1String("PostCodeResult.php"));
}

void PageTap::Begin(const QUrl& url) {
    responses_[Key(url)].clear();
}

void PageTap::Append(const QUrl& url, const QByteArray& bytes) {
    responses_[Key(url)] += bytes;
}

bool PageTap::Body(const QUrl& url, QByteArray& body, QByteArray& contentType) const {
    const auto it = responses_.constFind(Key(url));
    if (it == responses_.constEnd()) return false;
    return SplitHttpResponse(*it, body, contentType);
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
