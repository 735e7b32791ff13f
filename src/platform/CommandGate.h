#pragma once
// The step every command of a window with edits passes first: the edit the user has begun and
// not left (a box, a date being typed, a grid cell) is stored through the same path as leaving
// it, with its checks, before the command sees the click or key; a refused store stops the
// command, which never sees its input.
//
// It holds by construction. The gate looks at the user's input as the program receives it, for
// every widget of a guarded window, those added later and the window's pop-up menus and lists
// included:
//   - a mouse press or double click on a button (push, tool, check and radio buttons, the date
//     boxes' day buttons), a choice (combo box), a list, a grid or its headings, the menu bar or a
//     menu, whichever mouse button;
//   - the wheel over a choice that does not have the focus (it changes the choice without a
//     click);
//   - a shortcut: a window's function keys, a button's Alt key, a menu entry's key.
// The mouse press is taken where the window system hands it over, before Qt moves the focus to
// the widget clicked: an edit that leaving would refuse is refused once, with the focus still in
// it, and a button's press and release that arrive together (a fast click) find the edit stored
// before either runs. A refused press is dropped (its release alone does nothing). The step runs
// once for each press, wheel turn or key, though Qt hands the event to the window and then to the
// widget. A syllable the input method is still composing is committed before the step reads.
//
// Not a command: a left press or double click on the cells of a grid that holds the window's
// edits (a move between its cells, which the grid's own leave handles), a click into a text box
// (the focus leaves the edit, which stores it), scroll bars, the wheel over the choice that has
// the focus (its change is stored when it is left), and the helper button of the control being
// worked in, marked with kOwnHelperButton (a date box's calendar: it opens on the date being
// typed there).
//
// A store that shows a box or question the user answers (a modal window) also drops the press
// that started it: the mouse button was let go on that window, and the user clicks again once
// the answer is in. A key command runs after it.
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace platform {

// The property that marks a button as its parent control's own helper: no command of the window
// while that control has the focus.
inline constexpr char kOwnHelperButton[] = "ordavoOwnHelperButton";

struct OpenEditStep {
    // Stores the edit the user has begun and not left, or ended and whose handling still waits,
    // as leaving it does; does nothing when there is none. False when refused or failed (its box
    // said why): the command does not run.
    std::function<bool()> store;
    // The viewports of the grids whose cells hold the edits.
    QList<QPointer<QWidget>> cellAreas;
};

// Puts every command of window behind step, for the window's life.
void GuardCommands(QWidget* window, OpenEditStep step);

}  // namespace platform
