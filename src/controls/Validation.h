#pragma once
// The validation step for focus moves, for the whole application.
//
// A control registers a check for one of its widgets (the owner). When the focus is in the owner
// (the focus widget is the owner or lies inside it) and is about to move to another control of
// the same window that asks for validation, the check runs first:
//   - a mouse press on a control that takes the focus by clicking,
//   - Tab or Shift+Tab, typed or posted (the AutoTab moves are posted Tab keystrokes),
//   - a mnemonic (Alt+letter) of a button or of a label's buddy.
// When the check answers false the move is refused: the event is swallowed, so the focus stays in
// the owner and the control the user went to neither takes the focus nor acts. The check itself
// shows whatever message it has to show and puts the focus back.
//
// Focus moves made by the program (setFocus) and moves to other windows are not checked.
//
// Mouse presses are judged at the window that receives them from the desktop, before the toolkit
// hands the focus to the clicked control. Tests must click through the window too: define
// QTEST_QPA_MOUSE_HANDLING before including QTest, since the default test clicks skip the window.
#include <QPointer>
#include <QWidget>
#include <functional>

namespace controls {

using ValidateCheck = std::function<bool()>;

// Registers the check guarding focus moves out of owner; an empty function removes it. The
// registration ends with the owner.
void SetValidateCheck(QWidget* owner, ValidateCheck check);

// Whether moving the focus onto w runs the check of the control being left. True unless switched
// off for w or for one of its parents (the nearest setting counts).
void SetCausesValidation(QWidget* w, bool on);
bool CausesValidation(const QWidget* w);

// A control that takes no focus but acts for target (the calendar button of a date box): a click
// on it, or inside it, is judged as a focus move to target, so a failed check stops it too.
void SetValidationTarget(QWidget* w, QWidget* target);

// Runs the check guarding a focus move from the current focus widget onto target, as the
// event filter does. True when the move may go on (also when no check applies).
bool ValidateFocusMove(QWidget* target);

// The control a Tab (next) or Shift+Tab (!next) from the window's focus widget would move to.
QWidget* TabTarget(QWidget* from, bool next);

// Whether a validation check is running right now (its message box may be open).
bool ValidationRunning();

}  // namespace controls
