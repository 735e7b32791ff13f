/*
 * Lets a test play the servers its services talk to. A PyPeer writes an embedded script into its
 * own temporary folder, runs it and learns the port from its output; PointHosts then maps service
 * names to that address, so the peer has to be started first. For HTTP, test and stub share only
 * files in that folder: the test writes replies and pages, the stub takes them up at each request
 * and appends to the log that Requests() reads back. A page under the requested path goes before
 * the reply queue and uses up no entry of it.
 */
#pragma once
// Loopback peers of the service tests: an HTTP stub (Python's http.server) with queued replies
// and a request log, an FTP server (pyftpdlib) over a folder, and the server address list
// pointed at them.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include "platform/Paths.h"
#include "shell/modServerAddressUtil.h"

namespace stubs {

// The HTTP stub, started with its folder as argument.
inline const char kHttpStub[] = R"PY("""A loopback HTTP stub for the service tests.

Usage: http_stub.py DIR
Listens on 127.0.0.1 on a free port and prints the port on its first line of output. Each
request is appended to DIR/requests.jsonl (method, path, content type, body). The answer is the
first entry of DIR/replies.json (a list of {"status", "reason", "body", "type"}), which is then
removed; with no entry left the answer is 404. An entry with "delay" (seconds) is answered that
much later; one with "drop" closes the connection without an answer. GET and POST requests of a
path that is a file under DIR/pages are answered with that file as HTML (with the content type in the file
NAME.type beside the page, when there is one, else UTF-8 HTML). Requests are served in threads of
their own, so a late answer holds up nobody else.
"""
import json
import os
import sys
import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

ROOT = sys.argv[1]
LOCK = threading.Lock()


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, *args):
        pass

    def record(self, body):
        with LOCK, open(os.path.join(ROOT, "requests.jsonl"), "a", encoding="utf-8") as f:
            f.write(json.dumps({"method": self.command, "path": self.path,
                                "type": self.headers.get("Content-Type", ""),
                                "body": body.decode("latin-1")}) + "\n")

    def next_reply(self):
        path = os.path.join(ROOT, "replies.json")
        with LOCK:
            replies = []
            if os.path.exists(path):
                with open(path, encoding="utf-8") as f:
                    replies = json.load(f)
            if not replies:
                return None
            reply = replies.pop(0)
            with open(path, "w", encoding="utf-8") as f:
                json.dump(replies, f)
            return reply

    def answer(self):
        reply = self.next_reply()
        if reply is None:
            self.send_response(404, "Not Found")
            self.end_headers()
            return
        # Not time.sleep: under the test runner's moved clock (faketime, the monotonic clocks
        # left real) it fails with EINVAL, and the request would get no answer at all.
        threading.Event().wait(reply.get("delay", 0))
        if reply.get("drop"):
            self.close_connection = True
            return
        data = reply.get("body", "").encode("utf-8")
        self.send_response(reply.get("status", 200), reply.get("reason"))
        self.send_header("Content-Type", reply.get("type", "application/json; charset=utf-8"))
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        try:
            self.wfile.write(data)
        except OSError:
            pass  # the client gave up waiting

    def serve_page(self):
        name = self.path.split("?", 1)[0].lstrip("/")
        page = os.path.realpath(os.path.join(ROOT, "pages", name))
        if not name or not page.startswith(os.path.realpath(os.path.join(ROOT, "pages")) + os.sep) \
                or not os.path.isfile(page):
            return False
        with open(page, "rb") as f:
            data = f.read()
        ctype = "text/html; charset=utf-8"
        if os.path.isfile(page + ".type"):
            with open(page + ".type", encoding="ascii") as f:
                ctype = f.read()
        self.send_response(200)
        self.send_header("Content-Type", ctype)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)
        return True

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        self.record(self.rfile.read(length))
        if not self.serve_page():
            self.answer()

    def do_GET(self):
        self.record(b"")
        if not self.serve_page():
            self.answer()


class Server(ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        pass  # a client that gave up on a late answer


server = Server(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
)PY";

// An FTP server over ROOT (read-only) for the user "notice" with the password given, and for the
// further user and password pairs given after it; prints its port. Commands are read as CP949.
inline const char kFtpStub[] = R"PY(import logging, sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer
root, password = sys.argv[1], sys.argv[2]
auth = DummyAuthorizer()
auth.add_user("notice", password, root, perm="elr")
# Further accounts as user and password pairs after the first two arguments.
for i in range(3, len(sys.argv) - 1, 2):
    auth.add_user(sys.argv[i], sys.argv[i + 1], root, perm="elr")
class Handler(FTPHandler):
    authorizer = auth
    # A wrong password is answered at once (pyftpdlib waits 3 s against guessing by default).
    auth_failed_timeout = 0
    # The server keeps its names in CP949, as the client sends them.
    def decode(self, data):
        return data.decode("cp949", self.unicode_errors)
    # "short.bin" is announced 500 bytes longer than it is, so its transfer ends early.
    def ftp_SIZE(self, path):
        if path.endswith("short.bin"):
            self.respond("213 %d" % (self.fs.getsize(path) + 500))
            return
        return FTPHandler.ftp_SIZE(self, path)
    # The client's active-mode connection comes from loopback.
    permit_foreign_addresses = False
    def log(self, *a, **k): pass
    def logline(self, *a, **k): pass
    def log_cmd(self, *a, **k): pass
logging.basicConfig(level=logging.ERROR)
server = FTPServer(("127.0.0.1", 0), Handler)
print(server.address[1], flush=True)
server.serve_forever()
)PY";

// Replaces the whole file. A folder that does not exist makes the open fail, so callers create it
// first.
inline bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return f.write(bytes) == bytes.size();
}

// A missing file and an empty one both give empty bytes, which is why Requests() returns an empty
// list before the first request.
inline QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A Python peer started from an embedded script; Port() is the first line it prints.
class PyPeer {
  public:
    // Ends the process while its folder still exists; the members are destroyed only after this
    // body has run.
    ~PyPeer() { Stop(); }
    bool Start(const char* script, const QStringList& args) {
        if (!dir_.isValid()) return false;
        const QString path = dir_.filePath("peer.py");
        if (!WriteFile(path, QByteArray(script))) return false;
        // Standard output stays readable here for the port, while Python's error messages go
        // straight to the test's own error output.
        proc_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        proc_.start("/usr/bin/python3", QStringList{path} + args);
        // Both scripts print the port only after their server is bound and listening, so a client
        // may connect as soon as this wait is over. A script that fails on an import prints
        // nothing to standard output, and Start returns false.
        if (!proc_.waitForStarted(10000) || !proc_.waitForReadyRead(15000)) return false;
        // A first line that is not a number gives 0, which the next line turns into a failed
        // start.
        port_ = QString::fromLatin1(proc_.readLine()).trimmed().toInt();
        return port_ > 0;
    }
    // The scripts serve forever and do not end by themselves, so the process is killed. A second
    // call does nothing. port_ keeps its value, so Host() still names the old address after the
    // peer is gone.
    void Stop() {
        if (proc_.state() != QProcess::NotRunning) {
            proc_.kill();
            proc_.waitForFinished(5000);
        }
    }
    int Port() const { return port_; }
    QString Host() const { return QStringLiteral("127.0.0.1:") + QString::number(port_); }
    QString Dir() const { return dir_.path(); }

  private:
    // Declared before proc_ and therefore destroyed after it, so the folder outlives the process
    // that works in it.
    QTemporaryDir dir_;
    QProcess proc_;
    // 0 until Start has read a port.
    int port_ = 0;
};

class HttpStub : public PyPeer {
  public:
    // The folder that holds the script is also the stub's ROOT, so the paths written by the
    // methods below are the ones it reads.
    bool Start() { return PyPeer::Start(kHttpStub, {Dir()}); }
    // Replies for the next requests, in order: {"status", "reason", "body", "type"}.
    void SetReplies(const QJsonArray& replies) {
        // Replaces the whole queue, including replies not yet taken; an empty array makes the stub
        // answer 404. Call it while no request is under way, because the stub rewrites the same
        // file whenever it takes an entry.
        WriteFile(Dir() + "/replies.json", QJsonDocument(replies).toJson());
    }
    // The stub opens the log anew for each request and creates it again when needed. Queued
    // replies stay as they are.
    void ClearRequests() { QFile::remove(Dir() + "/requests.jsonl"); }
    // The stub logs a request before it answers, so the entry is there once the client has its
    // reply. In "body" each character stands for one byte (Latin-1): a Hangul syllable sent as
    // UTF-8 shows up as three characters, and toLatin1() gives the raw bytes back.
    QList<QJsonObject> Requests() const {
        QList<QJsonObject> out;
        // Each record ends with a newline, so the split leaves an empty last piece, which is
        // skipped.
        for (const QByteArray& line : ReadFile(Dir() + "/requests.jsonl").split('\n'))
            if (!line.isEmpty()) out << QJsonDocument::fromJson(line).object();
        return out;
    }
    // Later requests for the path are answered from the reply queue again. A .type file stays
    // behind until SetPage writes the page anew.
    void RemovePage(const QString& name) { QFile::remove(Dir() + "/pages/" + name); }
    // A page the stub serves to GET and POST under its path, as UTF-8 HTML or with the content type given.
    void SetPage(const QString& name, const QByteArray& html, const QString& type = QString()) {
        const QString path = Dir() + "/pages/" + name;
        // The name may contain folders, as in "a/b.html", and pages itself does not exist before
        // the first call.
        QDir().mkpath(QFileInfo(path).absolutePath());
        WriteFile(path, html);
        // Without this removal, a page set again without a type would still be sent with the type
        // of an earlier call.
        if (type.isEmpty())
            QFile::remove(path + ".type");
        else
            WriteFile(path + ".type", type.toLatin1());
    }
};

inline QJsonObject Reply(int status, const QString& body, const QString& reason = QString()) {
    QJsonObject o{{"status", status}, {"body", body}};
    // With no reason given, the key is left out and Python fills in the standard phrase for the
    // status, such as "Not Found" for 404.
    if (!reason.isEmpty()) o["reason"] = reason;
    return o;
}
// A reply given only after delayMs.
inline QJsonObject LateReply(int delayMs, int status, const QString& body) {
    QJsonObject o = Reply(status, body);
    // The stub counts in seconds. Dividing by 1000.0 keeps the fraction: 1500 becomes 1.5 and 300
    // becomes 0.3, where a whole-number division would give 1 and 0.
    o["delay"] = delayMs / 1000.0;
    return o;
}
// The connection closed after the request was read, without an answer.
inline QJsonObject NoReply() {
    // Needs no status or body, since the stub returns before it reads them. The entry still takes
    // its turn in the queue, and the request is logged.
    return QJsonObject{{"drop", true}};
}

// Points services at hosts through the server address list (built-in name -> host[:port]).
inline void PointHosts(const QList<QPair<QString, QString>>& hosts) {
    QJsonArray servers;
    for (const auto& h : hosts) servers.append(QJsonObject{{"name", h.first}, {"host", h.second}});
    QByteArray text = QJsonDocument(QJsonObject{{"ver", "1"}, {"servers", servers}}).toJson();
    // The list is written whole, so entries of an earlier call are gone unless passed again. The
    // load must follow the write to find the new text.
    WriteFile(shell::ServerAddrCachePath(), text);
    shell::LoadServerAddrList();
}

// A loopback port nobody listens on.
inline int ClosedPort() {
    // Listening on port 0 lets the system pick a free port, which is released again before it is
    // returned. Nothing reserves it afterwards, so use it soon.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) return 9;
    // Read before close(), because serverPort() returns 0 once the server no longer listens.
    const int port = probe.serverPort();
    probe.close();
    return port;
}

}  // namespace stubs
