#pragma once
// Keys and clicks made while the program could not answer are not carried out afterwards.
//
// A call that blocks the user-interface thread (a statement the server is slow to answer, a
// connect that waits for its time-out) leaves the user's input queued; the event loop would
// deliver it once the call returns, so a click made in despair during a hung server would change
// an order a minute later. Around such a call an UnresponsiveSpan notes the time; when the call
// took longer than the user waits for an answer, or failed because the server did not answer,
// the input that queued meanwhile is eaten before it reaches any window. Paint, timer and other
// events still run.
#include <QElapsedTimer>
#include <QEvent>

namespace platform {

// The input events a user makes on purpose (keys, mouse buttons, the wheel, shortcuts, input-method
// text, touch and tablet presses); moving the pointer, painting and timers are not.
bool IsUserInput(QEvent::Type t);

// How long a call may keep the window from answering before the input made meanwhile is dropped.
constexpr int kUnresponsiveMs = 1000;

// Drops the input events (keys, mouse buttons, the wheel, shortcuts, input-method text) that
// are waiting now, as the event loop hands them out in its next few passes; later input is
// delivered as usual. Starting it again while it runs extends it.
void DiscardPendingInput();
// True while input is being dropped.
bool DiscardingInput();

// Notes the start of a blocking call; End (or the destructor) drops the input made meanwhile when
// the call took kUnresponsiveMs or more, or when it failed for want of an answer.
class UnresponsiveSpan {
  public:
    UnresponsiveSpan() { timer_.start(); }
    ~UnresponsiveSpan() { End(); }
    UnresponsiveSpan(const UnresponsiveSpan&) = delete;
    UnresponsiveSpan& operator=(const UnresponsiveSpan&) = delete;
    // failed: the call ended because the other side did not answer (a time-out, a lost
    // connection). Ends the span; later calls do nothing.
    void End(bool failed = false);

  private:
    QElapsedTimer timer_;
    bool ended_ = false;
};

}  // namespace platform
