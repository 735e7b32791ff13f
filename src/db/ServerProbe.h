#pragma once
// Whether the server of a connection answers again, found out without holding the window: a
// connect of its own, made step by step (the client library's non-blocking connect) while the
// event loop runs, closed again at once. A connect that fails, or whose server does not take it
// within the connect limit (stopped, out of reach), is tried again after a pause. A connect the
// server has taken and not answered yet (a hung server) is waited for, however long: given up, it
// would count against this client on the server as an aborted connect, and servers block a host
// after a few of those in a row (max_connect_errors). At most the look under way is given up, when
// the look is stopped.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>

struct st_mysql;

namespace db {

class cMySQL;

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
