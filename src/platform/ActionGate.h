#pragma once
// The gate between the user's actions that write and the program's own work. While an action is
// under way (its statements, and the boxes and questions it shows) the program's own statements
// (the order list's follow read, timers) wait: a box's event loop must not run a read on the
// connection the action is using, nor show what the action has not decided yet.
#include <QObject>
#include <functional>

namespace platform {

// Counted: an action started inside another ends with it.
void BeginActionGate();
void EndActionGate();

// Runs f now when no action is under way, otherwise on the event loop once the last one has
// ended. Nothing runs when ctx is gone by then.
void WhenNoAction(QObject* ctx, std::function<void()> f);
// Runs f on the event loop once the handler that asks has returned and no action is under way
// (work an action leaves for after its end: showing the order again as stored).
void AfterAction(QObject* ctx, std::function<void()> f);

// The action under way has had a failure its one box will tell: the error boxes of the
// procedures it calls add nothing (FollowUpErrorsSuppressed is true meanwhile).
void SetActionFailed(bool failed);
bool ActionFailed();

// While a window the user works in is open over an action under way (the action set aside, see
// db::Action::UserWindow): the actions the window runs begin and end inside it, and a failure of
// theirs ends with them, as it would with no action under way; the action set aside finds its own
// failure again once the window has closed. The program's own work still waits for the action
// set aside to end.
class UserWindowGate {
  public:
    UserWindowGate();
    ~UserWindowGate();
    UserWindowGate(const UserWindowGate&) = delete;
    UserWindowGate& operator=(const UserWindowGate&) = delete;

  private:
    int floor_;
    bool failed_;
};

}  // namespace platform
