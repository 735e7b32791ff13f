#pragma once
// The program's one way out. Whatever starts it (the order window's close, 종료, the reinstall
// menu, a quit event, the end of the desktop session, SIGTERM, SIGHUP or SIGINT), the end runs the
// same steps in the same order:
//   1. every shown window's open edit is stored as leaving it stores it; one that is refused has
//      shown its box and stops the end, with the window still there for the user to answer;
//   2. the exit question, where the way out asks one;
//   3. every window closes;
//   4. the session's connection closes.
// No window outlives the session, and nothing is written after the connection has gone.
#include <QObject>
#include <QWidget>
#include <functional>

class QSessionManager;

namespace shell {

// A window that can hold an edit the user has not left yet (a box being typed into, a grid cell
// open). The end of the program finds such windows among the open ones; it keeps no list.
class OpenEditWindow {
  public:
    // Stores the open edit as leaving it does, with its checks and its box. False when it was
    // refused or could not be stored: the caller stops.
    virtual bool StoreOpenEdit() = 0;

  protected:
    ~OpenEditWindow() = default;
};

// Stores the open edit of every shown window, the active one first; false at the first one refused
// (the windows after it are not asked).
bool StoreOpenEdits();

// How the end was asked for.
struct EndRequest {
    // Asked once every open edit is stored; false keeps the program running.
    std::function<bool()> confirm;
    // The window whose own close started the end: its close is under way, so it is not closed
    // again; closeOwn does its own part of the close, after the other windows have closed and
    // before the connection.
    QWidget* closing = nullptr;
    std::function<void()> closeOwn;
};

// The end (steps 1 to 4 above). True when the program has ended: every window is closed and the
// connection with it. An end asked for while one is under way answers true at once.
bool EndProgram(const EndRequest& request = {});
// True while the end closes the windows: a window's close then does its own part only.
bool ProgramEnding();

// The end asked for from outside a window (a quit event, a signal): where a modal window is open
// it is closed first (a question box that cannot be closed waits for its answer), and where a
// wait of the program's own is under way (a helper program's window) it is told to stop
// (EndRequested), and the end is tried again once the program is back in its event loop.
void AskEnd();
// Sends requested() when the end has been asked for while a wait of the program's own is under
// way: the wait stops without a result and without a box.
class EndNotice : public QObject {
    Q_OBJECT
  signals:
    void requested();
};
EndNotice* EndRequested();

// The desktop session is ending: every shown window's open edit is stored. Where the session
// lets the program ask, a refused one (its box shown) cancels the session's end; where it does
// not, no box is shown and the session ends.
void CommitSessionData(QSessionManager& session);
// Its store: false when an edit was refused. Without mayAsk no box is shown.
bool StoreForSessionEnd(bool mayAsk);

// The ways out that do not come through a window, on the application: a quit event and the
// event loop's end (aboutToQuit) run the end; the desktop session's end stores the open edits.
// `ended` runs after every end that closed the program (the client ends its event loop there).
void WatchApplicationEnd(std::function<void()> ended = {});
// SIGTERM (a desktop logout), SIGHUP and SIGINT run the end on the event loop (AskEnd), as a quit
// event does, instead of ending the process at once.
void CatchEndSignals();

}  // namespace shell
