#pragma once
// Whether the server of a connection answers again, found out without holding the window: a
// connect of its own, made step by step (the client library's non-blocking connect) while the
// event loop runs, closed again at once. A connect that fails, or whose server does not take it
// within the connect limit (stopped, out of reach), is tried again after a pause. A connect the
// server has taken and not answered yet (a hung server) is waited for, however long: given up, it
// would count against this client on the server as an aborted connect, and servers block a host
// after a few of those in a row (max_connect_errors). At most the look under way is given up, when
// the look is stopped.
#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QTimer>
#include <functional>

struct st_mysql;

namespace db {

class cMySQL;

// The steps of a connect made with the client library's non-blocking calls.
namespace connect_steps {
// Waits up to waitMs for what a connect under way (its status) waits for: the events to hand on
// to the library, or 0 when the wait ran out first.
int Ready(st_mysql* m, int status, int waitMs);
// The server has taken the connection, and the connect waits for its answer (its greeting, or
// its answer to the login). Given up now, the connect counts against this client on the server.
bool Taken(int status);
// Ends a connect under way (status not 0) as one whose wait ran out, or closes one made (its
// goodbye sent step by step, on a socket that has just answered).
void Close(st_mysql* m, int status);
}  // namespace connect_steps

// A connect the server has taken and not answered within the connect limit (a hung server),
// handed over by the connection that made it: waited for while the event loop runs, however
// long, and closed as soon as it ends. Given up, it would count against this client on the
// server as an aborted connect, and servers block a host after a few of those in a row
// (max_connect_errors). Over the network the socket sends keep-alive probes meanwhile, so that a
// server whose machine has gone away (no answer ever comes) ends the wait within a minute.
class HeldConnect : public QObject {
  public:
    explicit HeldConnect(QObject* parent = nullptr);
    ~HeldConnect() override;
    HeldConnect(const HeldConnect&) = delete;
    HeldConnect& operator=(const HeldConnect&) = delete;

    // Takes over record, whose non-blocking connect stands at status, and the texts the connect
    // was given (the library goes on reading them); ended runs once the connect has come to an
    // end, with whether the server answered it. A connect held before is given up.
    void Hold(st_mysql* record, int status, QList<QByteArray> texts, std::function<void(bool answered)> ended);
    bool Holding() const { return record_ != nullptr; }
    // The connection that held the connect goes: the connect is still waited for, by the
    // application (its child from now on), and this goes once the connect has ended.
    void Orphan();
    // Goes on with the connect held for up to waitMs, without the event loop: true when it has
    // ended by then (the server answered, or dropped it), and nothing is held any more.
    bool EndsWithin(int waitMs);

  private:
    // Hands the library what its connect waited for, once it is there (within waitMs).
    void step(int waitMs);
    st_mysql* record_ = nullptr;
    int status_ = 0;
    QList<QByteArray> texts_;
    std::function<void(bool)> ended_;
    bool orphan_ = false;
    QTimer timer_;
};

class ServerProbe : public QObject {
  public:
    explicit ServerProbe(QObject* parent = nullptr);
    ~ServerProbe() override;
    ServerProbe(const ServerProbe&) = delete;
    ServerProbe& operator=(const ServerProbe&) = delete;

    // Looks at the server conn connects to (its host, port and account as they are now) until a
    // connect is made; then answered runs, once. A look under way goes on, with answered in place
    // of what was given before.
    void Watch(const cMySQL& conn, std::function<void()> answered);
    // Ends the look; answered does not run.
    void Stop();
    bool Watching() const { return bool(answered_); }

    // How often a connect under way is looked at, and the pause before each connect.
    static constexpr int kStepMs = 20;
    static constexpr int kPauseMs = 500;

  private:
    void begin();
    void step();
    // The connect has come to an end (status 0): made (ret) or not.
    void ended(st_mysql* ret);
    void close();
    std::function<void()> answered_;
    QByteArray host_, user_, password_, db_, socket_;
    unsigned int port_ = 0;
    st_mysql* record_ = nullptr;
    int status_ = 0;
    int limitMs_ = 0;
    QElapsedTimer started_;
    QTimer timer_;
};

}  // namespace db
