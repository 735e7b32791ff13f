#pragma once
// The wait cursor over the whole program while a lengthy step runs, and the pause of it while a
// message box asks the user something.
#include <QCursor>
#include <QList>

namespace platform {

// Shows the wait cursor for the life of the object.
class WaitCursor {
  public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Takes every program-wide cursor (the wait cursor) off for the life of the object and puts
// them back afterwards, so a box shown meanwhile has the normal pointer.
class OverrideCursorPause {
  public:
    OverrideCursorPause();
    ~OverrideCursorPause();
    OverrideCursorPause(const OverrideCursorPause&) = delete;
    OverrideCursorPause& operator=(const OverrideCursorPause&) = delete;

  private:
    QList<QCursor> saved_;  // the bottom of the stack first
};

}  // namespace platform
