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
#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QUrl>

class QTcpServer;

namespace services {

class PageTap : public QObject {
  public:
    // The process's one proxy, listening from its first use on. It must be first used before the
    // process's first web page is made: it then names itself to the browser as its proxy, for
    // every host, loopback included. False when it could not listen or came too late.
    static PageTap* Instance();
    bool InUse() const { return inUse_; }

    // The body of the last response received for url (chunked transfer undone) and its
    // Content-Type; false when none was received through the proxy.
    bool Body(const QUrl& url, QByteArray& body, QByteArray& contentType) const;

    // Called by the connections.
    static bool Kept(const QUrl& url);
    void Begin(const QUrl& url);
    void Append(const QUrl& url, const QByteArray& bytes);

  private:
    PageTap();
    void Accept();

    QTcpServer* server_;
    bool inUse_ = false;
    QHash<QString, QByteArray> responses_;  // raw response (status line, headers, body) per address
};

// A raw HTTP response split into its Content-Type and its body, a chunked body put together.
// False when the header block is not complete.
bool SplitHttpResponse(const QByteArray& response, QByteArray& body, QByteArray& contentType);

}  // namespace services
