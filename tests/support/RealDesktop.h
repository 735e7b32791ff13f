#pragma once
// Real input for widget tests that run on a desktop of their own (tests/support/real-desktop.sh:
// Xvfb with a window manager): keys and clicks go through the X server with xdotool, so they
// arrive as a user's do, with the focus, activation and event order of a real desktop, rather
// than as events posted to a widget. A test program is run on such a desktop when its source
// names RealDesktop (tests/CMakeLists.txt).
#include <QPoint>
#include <QString>
#include <QStringList>

class QWidget;

namespace grid {
class SpreadGrid;
}

namespace testsupport::desk {

// Whether the program runs on an X server (on the test desktop), not offscreen.
bool Available();
// The longest the kit waits for the desktop to show or activate a window. A machine busy with other
// desktops and builds may take many seconds; a window that works is not waited for longer than it
// takes.
constexpr int kWaitMs = 60000;
// Shows the widget's window, raises and activates it through the window manager and waits until
// Qt has it as the active window, up to limitMs. Where it fails, a warning tells a window the
// program never showed from one the desktop had not shown or activated within the limit, with what
// the X server says of it.
bool Activate(QWidget* w, int limitMs = kWaitMs);
// xdotool with the given arguments; waits for it and lets the program handle what it sent.
bool Xdo(const QStringList& args);
// Key names as xdotool takes them: "Return", "Tab", "Down", "F5", "alt+n", "ctrl+v".
bool Keys(const QStringList& keys);
// Types text (ASCII) as key presses.
bool Type(const QString& text);
// A left click at a point of the widget (its centre when none is given); a double click when
// count is 2. Moves the pointer there first.
bool Click(QWidget* w, QPoint at = QPoint(-1, -1), int count = 1);
// A click (count 2: a double click) at the centre of a grid's cell, scrolled into view first.
bool ClickCell(grid::SpreadGrid* g, int col, int row, int count = 1);
// Two clicks on a grid's cell, far enough apart not to make a double click.
bool ClickCellTwice(grid::SpreadGrid* g, int col, int row);
// Whether the desktop has the Hangul input method (ibus-hangul in Hangul mode): a program whose
// source names this function runs on a desktop with it. Keys typed then are composed as a Korean
// user's are, on the standard two-set layout: "rkskek" gives 가나다, the last syllable still being
// composed until the next key, a focus move or a commit.
bool HangulInputMethod();
// Lets the program handle events for the given time (input delivered late by the X server too).
void Settle(int ms = 150);

}  // namespace testsupport::desk
