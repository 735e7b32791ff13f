#pragma once
// Helpers every window uses at load, on resize and while the user moves through fields: the
// house colours, the minimum window size, placing a pop-up beside the field that opened it,
// modal showing over an owner, bringing a window forward, closing the other windows, focus moves
// with Enter and the arrow keys, whole-text selection, the required-field check, the chosen
// button of an option group, and the post-code and Korean-text repair launchers.
//
// Sizes and positions are in twips, colours in the program's 0x00BBGGRR form. Windows are found
// by their object name (the form's name, "FrmMain", "FrmLogin", ...).
#include <QAbstractButton>
#include <QList>
#include <QString>
#include <QWidget>

namespace shell {

// ---- house colours ----
constexpr long kDesignMarkerColor = 0x808000;  // panels drawn in it at design are recoloured
constexpr long kPanelBackColor = 0xF4E2CC;
constexpr long kEmphasisCaptionColor = 0x963703;  // caption beginning with "*"
constexpr long kPlainCaptionColor = 0;
constexpr long kReportHeaderColor = 0xC6E6FA;

// Gives the form the order entry window's icon and, once start-up has finished (gbStarted),
// recolours its panels drawn in the design marker colour.
void ApplyFormStyle(QWidget* form, bool useMainIcon = true);
// Raised panels get the colour as background; grids (widgets with a ShadowColor property) get it
// as their header colour.
void SetPanelColors(QWidget* form, long colour);
// Enlarges a normal window to at least minWidth x minHeight twips (negative: 4635 x 5000).
// Returns whether the window has a usable client area; the caller skips its layout when not.
bool CheckFormMinSize(QWidget* form, int minWidth = -1, int minHeight = -1);

// Position codes of PlacePopupForm.
enum PopupPos {
    kPopLeft = 0,     // left edges aligned
    kPopRight = 1,    // right edges aligned
    kPopHCenter = 2,  // centred horizontally on the anchor
    kPopBelow = 3,    // just below the anchor
    kPopAbove = 4,    // just above the anchor
    kPopVCenter = 5,  // centred vertically on the anchor
    kPopTop = 6,      // top edges aligned
};
// Moves the pop-up beside the anchor (centred on the screen without one), plus the offsets.
void PlacePopupForm(QWidget* popup, QWidget* anchor, int horizontal, int vertical, long offsetX = 0,
                    long offsetY = 0);

// Shows the form modally over owner and returns when it has closed. An action open meanwhile is
// set aside until then (db::Action::UserWindow).
void ShowModalForm(QWidget* form, QWidget* owner);
// Shows the form modeless, restores it when minimised and gives it the focus.
void FormFocus(QWidget* form);
// The loaded window of that name (case-insensitive), or nullptr.
QWidget* FindForm(const QString& name);
bool IsFormLoaded(const QString& name);
// Closes and releases every loaded window whose name differs from name (case-insensitive).
void UnloadFormsExcept(const QString& name);
// True when the control is a member of a control array (it carries an "Index" property).
bool IsControlArray(const QWidget* control);
// Keeps the window above the normal windows, or (clear) puts it back among them.
void SetTopMost(QWidget* window, bool clear);

// Selects the whole text of the control that has the focus; errors are ignored.
void SelectAllText();
// Enter and Down move the focus to the next control in tab order, Up to the previous one. The
// move is queued as a Tab key press, so it happens after the current key handler has returned.
// key is a Qt key code.
void KeyToTab(int key);
// True (and a box, and the focus to the control) when the control's text is empty, or "0" with
// zeroIsEmpty.
bool CheckRequired(QWidget* control, const QString& label, bool zeroIsEmpty = false);
// Index of the first checked button of the group, -1 when none is.
int GetSelOptionIdx(const QList<QAbstractButton*>& group);

// Opens the post-code search window and puts its result into the two fields, then gives the
// focus to nextField. Closing it without a choice changes nothing.
void FindZipCode(QWidget* zipField, QWidget* addressField, QWidget* nextField);
// Opens the Korean-text repair notice anew: modal 1 waits until it has closed, 0 shows it
// modeless and topmost.
void ShowHanBreakRepair(const QString& message, short delay = 500, int modal = 1,
                        long colour = 16776960);

// The Text of an input control (its "Text", "text", "currentText" or "plainText" property).
QString ControlText(const QWidget* control);
void SetControlText(QWidget* control, const QString& text);

}  // namespace shell
