// The web post-code window's loopback proxy, spoken to over real sockets: it serves only a client
// with this run's credentials, connects only to the operator's server on its ports, closes
// connections that go silent, and holds no more than its limits of header or unsent data.
#include <QtTest>

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>

// The proxy's code is built in here: the window's library would bring the embedded browser, which
// these tests do not need.
#include "services/zipweb/PageTap.cpp"

using services::PageTap;

namespace {

QByteArray Credentials(const PageTap& tap) {
    return "Proxy-Authorization: Basic " +
           (tap.User() + ":" + tap.Password()).toLatin1().toBase64() + "\r\n";
}

// A loopback server that records what reaches it and answers a request, once its header block is
// in, with `answer`, then closes the connection.
struct Server {
    QTcpServer server;
    QList<QTcpSocket*> sockets;
    QByteArray received, answer;
    bool reads = true;  // false: it takes nothing from its connections (a server that stalls)

    Server() {
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = server.nextPendingConnection()) {
                sockets << s;
                if (!reads) s->setReadBufferSize(16 * 1024);
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    if (!reads) return;
                    received += s->readAll();
                    if (answer.isEmpty() || !received.contains("\r\n\r\n")) return;
                    s->write(std::exchange(answer, {}));
                    s->disconnectFromHost();
                });
            }
        });
    }
    quint16 Port() const { return server.serverPort(); }
    QString Host() const { return "127.0.0.1:" + QString::number(Port()); }
};

// A client of the proxy.
struct Client {
    QTcpSocket socket;
    QByteArray received;

    explicit Client(const PageTap& tap, qint64 readBuffer = 0) {
        socket.setReadBufferSize(readBuffer);
        socket.connectToHost(QHostAddress::LocalHost, tap.Port());
    }
    void Read() {
        if (socket.isOpen()) received += socket.readAll();
    }
    // Waits until the proxy has closed the connection or timeoutMs has passed; true when closed.
    bool WaitClosed(int timeoutMs) {
        QElapsedTimer clock;
        clock.start();
        while (socket.state() != QAbstractSocket::UnconnectedState && clock.elapsed() < timeoutMs) {
            QTest::qWait(10);
            Read();
        }
        Read();
        return socket.state() == QAbstractSocket::UnconnectedState;
    }
};

}  // namespace

class TstPageTap : public QObject {
    Q_OBJECT

  private slots:
    // The program's own browser, with the credentials: the request reaches the operator's server
    // (also under another name for its address), without the proxy's credentials, and its answer
    // comes back.
    void serverReached_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("the server's host") << "127.0.0.1";
        QTest::newRow("another name of its address") << "localhost";
    }
    void serverReached() {
        QFETCH(QString, name);
        Server server;
        server.answer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhi";
        PageTap tap;
        tap.SetServer(server.Host());
        Client client(tap);
        client.socket.write("GET http://" + name.toLatin1() + ":" +
                            QByteArray::number(server.Port()) +
                            "/api/x.php HTTP/1.1\r\nHost: x\r\n" + Credentials(tap) + "\r\n");
        QVERIFY(client.WaitClosed(5000));
        QVERIFY2(client.received.startsWith("HTTP/1.1 200 OK\r\n"), client.received.constData());
        QVERIFY(client.received.endsWith("\r\n\r\nhi"));
        QVERIFY2(server.received.startsWith("GET /api/x.php HTTP/1.1\r\n"),
                 server.received.constData());
        QVERIFY(!server.received.toLower().contains("proxy-authorization"));
    }

    // Any other client (no credentials, wrong ones, or those of another run) is asked for them
    // and nothing is connected.
    void clientWithoutCredentialsRefused_data() {
        QTest::addColumn<QByteArray>("method");
        // The scheme and user:password sent; %u, %p: this run's, %o: another run's user:password.
        QTest::addColumn<QString>("given");
        QTest::newRow("none") << QByteArray("GET") << "";
        QTest::newRow("wrong password") << QByteArray("GET") << "Basic %u:%px";
        QTest::newRow("wrong user") << QByteArray("GET") << "Basic %ux:%p";
        QTest::newRow("another scheme") << QByteArray("GET") << "Digest %u:%p";
        QTest::newRow("another run's") << QByteArray("GET") << "Basic %o";
        QTest::newRow("tunnel, none") << QByteArray("CONNECT") << "";
    }
    void clientWithoutCredentialsRefused() {
        QFETCH(QByteArray, method);
        QFETCH(QString, given);
        Server server;
        PageTap tap, otherRun;
        tap.SetServer(server.Host());
        const QByteArray target = method == "CONNECT" ? server.Host().toLatin1()
                                                      : "http://" + server.Host().toLatin1() + "/";
        QByteArray header;
        if (!given.isEmpty()) {
            const QString pair = given.section(' ', 1)
                                     .replace("%u", tap.User())
                                     .replace("%p", tap.Password())
                                     .replace("%o", otherRun.User() + ":" + otherRun.Password());
            header = "Proxy-Authorization: " + given.section(' ', 0, 0).toLatin1() + " " +
                     pair.toLatin1().toBase64() + "\r\n";
        }
        Client client(tap);
        client.socket.write(method + " " + target + " HTTP/1.1\r\nHost: x\r\n" + header + "\r\n");
        QVERIFY(client.WaitClosed(5000));
        QVERIFY2(client.received.startsWith("HTTP/1.1 407 "), client.received.constData());
        QVERIFY(client.received.contains("\r\nProxy-Authenticate: Basic realm="));
        QTest::qWait(100);
        QVERIFY(server.sockets.isEmpty());
    }

    // Only the operator's server on its own port (plain HTTP) or 443 (tunnels): a loopback service
    // on another port, or the machine's address while the server is elsewhere, is refused and
    // never connected to.
    void otherDestinationRefused_data() {
        // The operator's server and the request; %s: the allowed server's port, %b: the other
        // service's port.
        QTest::addColumn<QString>("server");
        QTest::addColumn<QByteArray>("request");
        QTest::newRow("other port")
            << "127.0.0.1:%s" << QByteArray("GET http://127.0.0.1:%b/ HTTP/1.1");
        QTest::newRow("other port, another name")
            << "127.0.0.1:%s" << QByteArray("GET http://localhost:%b/ HTTP/1.1");
        QTest::newRow("tunnel to other port")
            << "127.0.0.1:%s" << QByteArray("CONNECT 127.0.0.1:%b HTTP/1.1");
        QTest::newRow("tunnel to the plain port")
            << "127.0.0.1:%b" << QByteArray("CONNECT 127.0.0.1:%b HTTP/1.1");
        QTest::newRow("machine's address, server elsewhere")
            << "127.0.0.2:%b" << QByteArray("GET http://127.0.0.1:%b/ HTTP/1.1");
        QTest::newRow("loopback name, server unknown")
            << "post-code.invalid:%b" << QByteArray("GET http://localhost:%b/ HTTP/1.1");
        QTest::newRow("no server set") << "" << QByteArray("GET http://127.0.0.1:%b/ HTTP/1.1");
    }
    void otherDestinationRefused() {
        QFETCH(QString, server);
        QFETCH(QByteArray, request);
        Server allowed, other;
        PageTap tap;
        tap.SetServer(server.replace("%s", QString::number(allowed.Port()))
                          .replace("%b", QString::number(other.Port())));
        Client client(tap);
        client.socket.write(request.replace("%b", QByteArray::number(other.Port())) +
                            "\r\nHost: x\r\n" + Credentials(tap) + "\r\n");
        QVERIFY(client.WaitClosed(5000));
        QVERIFY2(client.received.startsWith("HTTP/1.1 403 "), client.received.constData());
        QTest::qWait(100);
        QVERIFY(other.sockets.isEmpty());
        QVERIFY(allowed.sockets.isEmpty());
    }

    // The credentials are checked as soon as their line is in, and must come early in the header
    // block: a client with wrong ones, or none so far, is refused without its whole block read.
    void credentialsCheckedFirst_data() {
        QTest::addColumn<QString>("given");           // right, wrong, none
        QTest::addColumn<qsizetype>("requestBytes");  // the whole request, filled up to that
        QTest::addColumn<bool>("ended");
        QTest::addColumn<QByteArray>("status");
        QTest::newRow("wrong, block not ended")
            << "wrong" << qsizetype(200) << false << QByteArray("407");
        QTest::newRow("none in the first bytes")
            << "none" << PageTap::kMaxUnauthorisedBytes << false << QByteArray("407");
        QTest::newRow("right, long block after them")
            << "right" << PageTap::kMaxHeaderBytes / 2 << true << QByteArray("200");
    }
    void credentialsCheckedFirst() {
        QFETCH(QString, given);
        QFETCH(qsizetype, requestBytes);
        QFETCH(bool, ended);
        QFETCH(QByteArray, status);
        Server server;
        server.answer = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n";
        PageTap tap;
        tap.SetServer(server.Host());
        QByteArray request = "GET http://" + server.Host().toLatin1() + "/ HTTP/1.1\r\nHost: x\r\n";
        if (given == "right") request += Credentials(tap);
        if (given == "wrong")
            request += "Proxy-Authorization: Basic " + QByteArray("u:p").toBase64() + "\r\n";
        const QByteArray end = ended ? "\r\n" : "";
        const qsizetype fill =
            requestBytes - request.size() - qsizetype(sizeof "X-Fill: \r\n" - 1) - end.size();
        request += "X-Fill: " + QByteArray(fill, 'f') + "\r\n" + end;
        QCOMPARE(request.size(), requestBytes);
        Client client(tap);
        client.socket.write(request);
        QVERIFY(client.WaitClosed(5000));
        QVERIFY2(client.received.startsWith("HTTP/1.1 " + status + " "),
                 client.received.constData());
        QCOMPARE(server.sockets.size(), status == "200" ? 1 : 0);
    }

    // A connection carries one request: what the client sends after it (a second request for
    // another host, or one without credentials) never reaches the server. It is taken and
    // dropped, however much it is, so the client's sending is not held up by it.
    void laterRequestNotPassedOn_data() {
        QTest::addColumn<QByteArray>("body");    // of the first request
        QTest::addColumn<QByteArray>("second");  // %o: the other host, %c: the credentials
        QTest::newRow("another host after a request without body")
            << QByteArray() << QByteArray("GET http://%o/ HTTP/1.1\r\nHost: %o\r\n%c\r\n");
        QTest::newRow("no credentials after a body")
            << QByteArray("a=1&b=2") << QByteArray("GET /admin HTTP/1.1\r\nHost: %o\r\n\r\n");
        // More than the proxy's buffer and the system's socket buffers hold.
        const qsizetype upload = 32 * 1024 * 1024;
        QTest::newRow("large upload after a body")
            << QByteArray("a=1")
            << "POST /upload HTTP/1.1\r\nHost: %o\r\nContent-Length: " + QByteArray::number(upload) +
                   "\r\n\r\n" + QByteArray(upload, 'u');
    }
    void laterRequestNotPassedOn() {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, second);
        Server server, other;
        PageTap tap;
        tap.SetServer(server.Host());
        Client client(tap);
        const QByteArray otherHost = other.Host().toLatin1();
        client.socket.write((body.isEmpty() ? "GET" : "POST") + QByteArray(" http://") +
                            server.Host().toLatin1() + "/form.php HTTP/1.1\r\nHost: x\r\n" +
                            "Content-Length: " + QByteArray::number(body.size()) + "\r\n" +
                            Credentials(tap) + "\r\n" + body +
                            second.replace("%o", otherHost).replace("%c", Credentials(tap)));
        QTRY_VERIFY(server.received.endsWith("\r\n\r\n" + body));
        QTRY_COMPARE_WITH_TIMEOUT(client.socket.bytesToWrite(), qint64(0), 20000);
        QTest::qWait(200);
        QVERIFY2(server.received.endsWith("\r\n\r\n" + body), server.received.constData());
        QVERIFY(!server.received.contains(otherHost));
        QVERIFY(other.sockets.isEmpty());
    }

    // A body whose end is not known from one length is refused and nothing is connected.
    void bodyOfUnknownLengthRefused_data() {
        QTest::addColumn<QByteArray>("headers");
        QTest::addColumn<QByteArray>("status");
        QTest::newRow("chunked") << QByteArray("Transfer-Encoding: chunked\r\n")
                                 << QByteArray("411");
        QTest::newRow("two lengths")
            << QByteArray("Content-Length: 3\r\nContent-Length: 30\r\n") << QByteArray("400");
    }
    void bodyOfUnknownLengthRefused() {
        QFETCH(QByteArray, headers);
        QFETCH(QByteArray, status);
        Server server;
        PageTap tap;
        tap.SetServer(server.Host());
        Client client(tap);
        client.socket.write("POST http://" + server.Host().toLatin1() +
                            "/ HTTP/1.1\r\nHost: x\r\n" + Credentials(tap) + headers +
                            "\r\n3\r\nabc\r\n0\r\n\r\n");
        QVERIFY(client.WaitClosed(5000));
        QVERIFY2(client.received.startsWith("HTTP/1.1 " + status + " "),
                 client.received.constData());
        QTest::qWait(100);
        QVERIFY(server.sockets.isEmpty());
    }

    // No more than kMaxConnections are served at once: one more waits, and is served as soon as
    // another has closed.
    void connectionsCapped() {
        Server server;
        server.answer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhi";
        PageTap tap;
        tap.SetServer(server.Host());
        std::vector<std::unique_ptr<Client>> held;
        for (int i = 0; i < PageTap::kMaxConnections; ++i) {
            held.push_back(std::make_unique<Client>(tap));
            QVERIFY(held.back()->socket.waitForConnected(5000));
        }
        Client extra(tap);
        extra.socket.write("GET http://" + server.Host().toLatin1() + "/ HTTP/1.1\r\nHost: x\r\n" +
                           Credentials(tap) + "\r\n");
        QTest::qWait(300);
        QVERIFY(server.sockets.isEmpty());
        held.front()->socket.abort();
        QVERIFY(extra.WaitClosed(5000));
        QVERIFY2(extra.received.endsWith("\r\n\r\nhi"), extra.received.constData());
    }

    // Connections of another local process that never show the credentials hold the proxy's
    // places only briefly: the browser's request after them is served well before the idle limit.
    void silentClientsGiveWay() {
        Server server;
        server.answer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhi";
        PageTap tap;
        tap.SetServer(server.Host());
        std::vector<std::unique_ptr<Client>> silent;
        for (int i = 0; i < 40; ++i) {
            silent.push_back(std::make_unique<Client>(tap));
            QVERIFY(silent.back()->socket.waitForConnected(5000));
        }
        Client browser(tap);
        browser.socket.write("GET http://" + server.Host().toLatin1() + "/ HTTP/1.1\r\nHost: x\r\n" +
                             Credentials(tap) + "\r\n");
        QVERIFY(browser.WaitClosed(PageTap::kCredentialsSeconds * 1000 + 7000));
        QVERIFY2(browser.received.endsWith("\r\n\r\nhi"), browser.received.constData());
        QVERIFY(silent.front()->WaitClosed(1000));
        QVERIFY2(silent.front()->received.startsWith("HTTP/1.1 407 "),
                 silent.front()->received.constData());
    }

    // A connection on which nothing moves is closed after the idle limit, not before.
    void silentConnectionClosed_data() {
        QTest::addColumn<QByteArray>("sent");  // %h: the server, %c: the credentials
        QTest::newRow("nothing sent") << QByteArray();
        QTest::newRow("request half sent")
            << QByteArray("GET http://%h/ HTTP/1.1\r\nHost: x\r\n%c");
        QTest::newRow("server silent")
            << QByteArray("GET http://%h/ HTTP/1.1\r\nHost: x\r\n%c\r\n");
    }
    void silentConnectionClosed() {
        QFETCH(QByteArray, sent);
        Server server;
        PageTap tap;
        tap.SetServer(server.Host());
        tap.SetIdleLimitMs(400);
        Client client(tap);
        client.socket.write(
            sent.replace("%h", server.Host().toLatin1()).replace("%c", Credentials(tap)));
        QElapsedTimer clock;
        clock.start();
        QVERIFY(client.WaitClosed(5000));
        QVERIFY2(clock.elapsed() >= 350, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(client.received.isEmpty());
    }

    // A header block past the limit, from the client or from the server, goes no further.
    void overlongHeaderRefused_data() {
        QTest::addColumn<bool>("fromServer");
        QTest::addColumn<bool>("ended");  // the block's end is sent too
        QTest::newRow("request, ended") << false << true;
        QTest::newRow("request, not ended") << false << false;
        QTest::newRow("response, ended") << true << true;
        QTest::newRow("response, not ended") << true << false;
    }
    void overlongHeaderRefused() {
        QFETCH(bool, fromServer);
        QFETCH(bool, ended);
        const QByteArray fill = "X-Fill: " + QByteArray(PageTap::kMaxHeaderBytes, 'a') + "\r\n";
        Server server;
        PageTap tap;
        tap.SetServer(server.Host());
        if (fromServer) server.answer = "HTTP/1.1 200 OK\r\n" + fill + (ended ? "\r\nbody" : "");
        Client client(tap);
        client.socket.write("GET http://" + server.Host().toLatin1() + "/ HTTP/1.1\r\nHost: x\r\n" +
                            Credentials(tap) + (fromServer ? QByteArray() : fill) +
                            (fromServer || ended ? "\r\n" : ""));
        QVERIFY(client.WaitClosed(5000));
        if (fromServer) {
            QCOMPARE(server.sockets.size(), 1);
            QCOMPARE(client.received, QByteArray());
        } else {
            QVERIFY2(client.received.startsWith("HTTP/1.1 431 "),
                     client.received.left(100).constData());
            QVERIFY(server.sockets.isEmpty());
        }
    }

    // A side that does not take what it is sent stops the other side's sending: the proxy holds
    // no more than its limit meanwhile, and everything arrives once it is taken.
    void slowReceiverPausesSender_data() {
        QTest::addColumn<bool>("download");
        QTest::newRow("browser does not read") << true;
        QTest::newRow("server does not read") << false;
    }
    void slowReceiverPausesSender() {
        QFETCH(bool, download);
        const qint64 size = 32 * 1024 * 1024;
        const QByteArray payload(size, 'z');
        const QByteArray tail = "\r\n\r\n" + payload;
        Server server;
        server.reads = download;
        if (download)
            server.answer = "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(size) +
                            "\r\n\r\n" + payload;
        PageTap tap;
        tap.SetServer(server.Host());
        Client client(tap, 16 * 1024);
        const QByteArray head = download ? QByteArray("GET") : QByteArray("POST");
        client.socket.write(head + " http://" + server.Host().toLatin1() +
                            "/ HTTP/1.1\r\nHost: x\r\nContent-Length: " + QByteArray::number(size) +
                            "\r\n" + Credentials(tap) + "\r\n");
        if (!download) client.socket.write(payload);
        QTRY_COMPARE(server.sockets.size(), 1);
        QTcpSocket* sender = download ? server.sockets.first() : &client.socket;
        // The sender's bytes flow until the buffers on the way are full: waited for until what it
        // holds has not gone down for 200 ms with the event loop running.
        QElapsedTimer waited;
        waited.start();
        for (qint64 last = -1, still = 0; still < 4 && waited.elapsed() < 10000;) {
            QTest::qWait(50);
            const qint64 now = sender->bytesToWrite();
            still = now == last ? still + 1 : 0;
            last = now;
        }
        // What the system's socket buffers on the way can hold (some megabytes each) has left
        // the sender; the rest waits there.
        QVERIFY2(sender->bytesToWrite() > size / 2,
                 qPrintable(QString::number(sender->bytesToWrite())));
        // Taken now: all of it arrives.
        if (download) {
            client.socket.setReadBufferSize(0);
            QTRY_VERIFY_WITH_TIMEOUT((client.Read(), client.received.endsWith(tail)), 20000);
        } else {
            QTcpSocket* receiver = server.sockets.first();
            receiver->setReadBufferSize(0);
            QByteArray got;
            QTRY_VERIFY_WITH_TIMEOUT((got += receiver->readAll(), got.endsWith(tail)), 20000);
        }
    }

    // A result page is kept for the window up to the limit; a larger one is not kept at all.
    void keptResponseLimited_data() {
        QTest::addColumn<qsizetype>("bodySize");
        QTest::addColumn<bool>("kept");
        QTest::newRow("result page") << qsizetype(100) << true;
        QTest::newRow("past the limit") << PageTap::kMaxKeptBytes + 1 << false;
    }
    void keptResponseLimited() {
        QFETCH(qsizetype, bodySize);
        QFETCH(bool, kept);
        const QByteArray body(bodySize, 'k');
        Server server;
        server.answer = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n" + body;
        PageTap tap;
        tap.SetServer(server.Host());
        const QUrl url("http://" + server.Host() + "/PostCodeResult.php?sel=1");
        Client client(tap);
        client.socket.write("GET " + url.toEncoded() + " HTTP/1.1\r\nHost: x\r\n" +
                            Credentials(tap) + "\r\n");
        QVERIFY(client.WaitClosed(10000));
        QVERIFY(client.received.endsWith("\r\n\r\n" + body));
        QByteArray keptBody, type;
        QCOMPARE(tap.Body(url, keptBody, type), kept);
        if (kept) {
            QCOMPARE(keptBody, body);
            QCOMPARE(type, QByteArray("text/html"));
        }
    }
};

QTEST_GUILESS_MAIN(TstPageTap)
#include "tst_pagetap.moc"
