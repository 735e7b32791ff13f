#pragma once
// Korean is typed through the desktop's input method (ibus or fcitx5 with Hangul): a syllable is
// composed first, shown underlined in the box but not part of its text, and reaches the box only
// when the input method commits it (the next syllable, Enter, Space, Tab, a focus move, or when the
// program asks). A step that reads a box for a command or for the program's end hands the syllable
// over first, so that it reads what the user sees.
//
// ibus-hangul commits its syllable once more when it is reset, and Qt resets it right after it has
// committed the syllable itself (on every focus move, and when asked to commit): without a guard the
// syllable lands twice, the second time in whatever has the focus then (the next box, a cell). The
// watch drops that second copy: a commit that repeats the one just made, with nothing composed or
// typed between them. A syllable typed again is always composed first, so it is never taken for one.
#include <QString>

class QObject;
class QWidget;

namespace platform {

// Starts the watch over the input method's events to every object (once per application).
void WatchCompositions();

// The syllable being composed and not yet committed ("" when none), and the object it is composed
// in.
QString Composing();
QObject* CompositionTarget();

// Hands the syllable being composed, if any, to the box or cell it is composed in before the caller
// reads it: asks the input method to commit; where the commit has not reached the box when that
// returns (an input method that answers later, or none at all), commits the syllable itself and
// resets the input method, whose own late commit of it is then dropped. Does nothing when nothing
// is composed.
void CommitComposition();

// Keys typed into box (an id, a code) arrive as typed, whatever mode the user left the input method
// in: the input method takes no part in the box while none is true. (A line edit tells the input
// method it takes it whenever it is editable, whatever its input-method attribute says.)
void SetNoInputMethod(QWidget* box, bool none);

}  // namespace platform
