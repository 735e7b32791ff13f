#pragma once
// The post-code window's browser reaches the web through this proxy on loopback, so that the
// window can read a result page from the bytes the browser received. The browser reads a page
// labelled EUC-KR with the bare EUC-KR table, which lacks the Hangul that only CP949 has (똠);
// the window decodes such a page's bytes as CP949 itself. The page is never asked for again: a
// result page reached by a form POST cannot be, and the server would see every answer twice.
//
// Plain HTTP requests are passed on to their server with "Connection: close" both ways;
// CONNECT (HTTPS) is tunnelled untouched. The responses to requests whose address contains
// "PostCodeResult.php" are kept, the last one per address.
//
// The proxy serves the program's own browser only, and only for the operator's post-code server:
// - Every request carries the proxy's credentials, a user and a password drawn at random for each
//   run, which the window gives its browser when asked (Answer). A request without them is
//   answered 407 with a Basic challenge and nothing is connected. They are checked as soon as
//   their line has come, and must come within the block's first kMaxUnauthorisedBytes and within
//   kCredentialsSeconds of the connection's start, so that another local process's connections
//   that send nothing hold none of the proxy's places for long.
// - A connection carries one request. Its body's length must be known (Content-Length; a chunked
//   body is answered 411); what the client sends after it is dropped, never passed on.
// - No more than kMaxConnections connections are served at once; more wait to be accepted.
// - Plain HTTP goes to the server's own port only, CONNECT to its port 443 only, and only to the
//   server: its host name, or another name or address literal of the same address. Anything
//   else (other hosts, loopback services, other ports) is answered 403 and nothing is connected.
// - A connection on which nothing moves for IdleLimitMs() is closed (a request left half sent, a
//   server or a tunnel gone silent); a request or response header block over kMaxHeaderBytes is
//   refused (431 for a request, closed for a response), and no more than kMaxBufferedBytes wait
//   to be sent either way: past that, reading the other side pauses until they have gone.
#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QUrl>

class QAuthenticator;
class QTcpServer;

namespace services {

class PageTap : public QObject {
  public:
    // Seconds a connection may stay without a byte moving either way before it is closed. Longer
    // than the window's own wait for a page (ZipPageWaitSeconds, 20 by default), so that a server
    // that does not answer is reported by the window as such; short enough that a client that
    // sends half a request, or a tunnel nobody uses, does not hold a connection for long.
    static constexpr int kIdleSeconds = 60;
    // The largest header block taken from the browser or from a server: a browser's request
    // header, cookies included, is a few kilobytes.
    static constexpr qsizetype kMaxHeaderBytes = 32 * 1024;
    // The most of a request's header block read before its credentials: the browser sends them
    // right after the request line, Host and Proxy-Connection.
    static constexpr qsizetype kMaxUnauthorisedBytes = 8 * 1024;
    // The most connections served at once, as many as the browser opens to one proxy.
    static constexpr int kMaxConnections = 32;
    // Seconds a connection may take to show the credentials: the browser sends them with its
    // request as soon as it has connected.
    static constexpr int kCredentialsSeconds = 3;
    // The most bytes held for one side of a connection that has not taken them yet.
    static constexpr qint64 kMaxBufferedBytes = 256 * 1024;
    // The largest response kept for the window; a larger one is not kept (the window then reads
    // the browser's text of the page). A result page is a line of text.
    static constexpr qsizetype kMaxKeptBytes = 1024 * 1024;

    // The process's one proxy, listening from its first use on. It must be first used before the
    // process's first web page is made: it then names itself to the browser as its proxy, for
    // every host, loopback included. False when it could not listen or came too late.
    static PageTap* Instance();
    bool InUse() const { return inUse_; }

    // A proxy listening on loopback that does not name itself to the browser (tests).
    explicit PageTap(QObject* parent = nullptr);
    quint16 Port() const;

    // The operator's post-code server, "host" or "host:port" (80 when none is given): the only
    // server the proxy connects to. Until it is set, every request is refused.
    void SetServer(const QString& hostText);

    // This run's credentials for the proxy.
    QString User() const { return user_; }
    QString Password() const { return password_; }
    // Answers the browser's question for the credentials of the proxy at proxyHost: this
    // proxy's when it is this one, none (the request fails) otherwise.
    void Answer(QAuthenticator* authenticator, const QString& proxyHost) const;

    // How long a connection may stay silent before it is closed: kIdleSeconds unless set.
    int IdleLimitMs() const { return idleLimitMs_; }
    void SetIdleLimitMs(int ms) { idleLimitMs_ = ms; }

    // The body of the last response received for url (chunked transfer undone) and its
    // Content-Type; false when none was received through the proxy, or it was too large to keep.
    bool Body(const QUrl& url, QByteArray& body, QByteArray& contentType) const;

    // Called by the connections.
    static bool Kept(const QUrl& url);
    void Begin(const QUrl& url);
    void Append(const QUrl& url, const QByteArray& bytes);
    bool Authorised(const QByteArray& proxyAuthorization) const;
    QString ServerHost() const { return serverHost_; }
    quint16 ServerPort() const { return serverPort_; }

  private:
    void Accept();

    QTcpServer* server_;
    int open_ = 0;  // connections being served
    bool inUse_ = false;
    QString user_, password_;
    QByteArray credentials_;  // the Proxy-Authorization value the browser sends
    QString serverHost_;
    quint16 serverPort_ = 0;
    int idleLimitMs_ = kIdleSeconds * 1000;
    struct KeptResponse {
        QByteArray bytes;  // raw response (status line, headers, body)
        bool tooLarge = false;
    };
    QHash<QString, KeptResponse> responses_;  // per address
};

// A raw HTTP response split into its Content-Type and its body, a chunked body put together.
// False when the header block is not complete.
bool SplitHttpResponse(const QByteArray& response, QByteArray& body, QByteArray& contentType);

}  // namespace services
