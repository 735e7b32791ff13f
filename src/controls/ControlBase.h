#pragma once
// The plumbing shared by the program's own input controls (text box, code combo, date boxes,
// find box, record-limit box).
//
// How to build a control on it:
//   class MyBox : public controls::ControlBase {
//       MyBox(QWidget* parent) : ControlBase(parent) {
//           inner_ = new QLineEdit(this);
//           HookInner(inner_);          // key, input-method and focus events now pass the hooks
//       }
//   protected:
//       void OnKeyDown(int& KeyCode, int Shift) override { ...own rules...; RaiseKeyDown(KeyCode,
//       Shift); } void OnKeyPress(int& KeyAscii) override { RaiseKeyPress(KeyAscii); ...own
//       checks... } void OnEnter(Qt::FocusReason) override; void OnLeave(Qt::FocusReason) override;
//   };
//
// Key events. Every key that reaches the inner widget is first handed to the control as numbers
// the hosting windows compare against: OnKeyDown(KeyCode, Shift) with the key codes below
// (vbKeyReturn 13, vbKeyTab 9, vbKeyF4 115, ...) and the Shift state (1 Shift, 2 Ctrl, 4 Alt);
// then, for a key that produces a character, OnKeyPress(KeyAscii) with the character code (8
// Backspace, 13 Enter, 27 Escape, Ctrl+letter 1 to 26, otherwise the character's Unicode value,
// Hangul included); and on release OnKeyUp(KeyCode, Shift). The default overrides raise the
// signals KeyDown, KeyPress and KeyUp, whose first argument is a reference: a window's handler
// (connected directly, the default inside the UI thread) may change it, and 0 cancels:
//   - KeyCode 0 after OnKeyDown: the inner widget does not see the key (arrows, Delete, Home,
//     F-keys); a character key still goes on to OnKeyPress, as on the original platform, but
//     the key no longer reaches the window (an Enter cancelled this way presses no default button);
//   - KeyAscii 0 after OnKeyPress: the character is not inserted; another value inserts that
//     character instead.
// A key that the inner widget ignores (F2, Escape, ...) goes on to the parent widgets as usual,
// so a window can handle it in its keyPressEvent. Tab and Shift+Tab are not handed to the hooks:
// they move the focus as usual.
//
// Hangul committed through the input method is handed to the hooks as well: OnKeyDown with
// vbKeyProcess (229), OnKeyPress for every committed character (a character set to 0 is left
// out of the commit; RoomFor() may refuse it like a typed one) and OnKeyUp with 229, so byte
// limits and key rules apply to it exactly as to typed keys. A key event without a key code but
// with text (how tests send Hangul) counts as such a key: code 229, the text as its character.
//
// AutoTab. PostTab() posts a Tab or Shift+Tab keystroke to whatever widget has the focus when it
// is delivered (not waiting for it), which moves the focus through the window's tab order.
//
// Focus. Qt reports a focus loss when another window, a message box or a pop-up takes the
// focus, and a focus gain when it comes back; the original platform did not. The hooks ignore
// such a pair (Qt::ActiveWindowFocusReason, Qt::PopupFocusReason): OnLeave and OnEnter run only
// when the focus really moves between controls. The first activation of a window that lands on
// the control is a real entry. OnLeave's default raises Validate(Cancel) and then LostFocus;
// OnEnter's raises GotFocus.
//
// Validate. A control that calls ValidateBeforeLeaving() raises Validate in the validation step
// (see Validation.h), before the focus moves to a control that asks for validation: a handler
// that sets Cancel refuses the move, so the focus never leaves (no leave, no new entry, the
// edit and the changed flag stay as they are). Moves the step does not see (the program's own
// setFocus) raise Validate once the focus has left; a Cancel then puts the focus back as a
// return, not as a new entry. A move to a control that does not ask for validation raises no
// Validate. Controls that do not call it raise Validate after every leave, Cancel likewise
// putting the focus back as a return.
//
// Keys of further widgets. HookKeys(w) passes the key events of another widget of the control
// (the open list of a combo, which takes the keyboard while it is shown) through the same hooks;
// an unchanged key then goes on to that widget.
//
// Design-time properties are Qt properties named as the original's (AutoTab, FocusEffect,
// FocusEffectParam, ...); windows set them in code right after creating the control.
// Colours are the original's 32-bit values (red + 256*green + 65536*blue, top bit set for a
// system colour); VbColor() turns them into a QColor.
#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>

class QKeyEvent;
class QInputMethodEvent;

namespace controls {

// Key codes of the original platform.
enum VbKeyCode : int {
    vbKeyBack = 8,
    vbKeyTab = 9,
    vbKeyClear = 12,
    vbKeyReturn = 13,
    vbKeyShift = 16,
    vbKeyControl = 17,
    vbKeyMenu = 18,
    vbKeyPause = 19,
    vbKeyCapital = 20,
    vbKeyHangul = 21,
    vbKeyHanja = 25,
    vbKeyEscape = 27,
    vbKeySpace = 32,
    vbKeyPageUp = 33,
    vbKeyPageDown = 34,
    vbKeyEnd = 35,
    vbKeyHome = 36,
    vbKeyLeft = 37,
    vbKeyUp = 38,
    vbKeyRight = 39,
    vbKeyDown = 40,
    vbKeyInsert = 45,
    vbKeyDelete = 46,
    vbKey0 = 48,
    vbKeyA = 65,
    vbKeyNumpad0 = 96,
    vbKeyMultiply = 106,
    vbKeyAdd = 107,
    vbKeySubtract = 109,
    vbKeyDecimal = 110,
    vbKeyDivide = 111,
    vbKeyF1 = 112,
    vbKeyF2 = 113,
    vbKeyF3 = 114,
    vbKeyF4 = 115,
    vbKeyF5 = 116,
    vbKeyF6 = 117,
    vbKeyF7 = 118,
    vbKeyF8 = 119,
    vbKeyF9 = 120,
    vbKeyF10 = 121,
    vbKeyF11 = 122,
    vbKeyF12 = 123,
    vbKeySemicolon = 186,
    vbKeyEqual = 187,
    vbKeyComma = 188,
    vbKeyMinus = 189,
    vbKeyPeriod = 190,
    vbKeySlash = 191,
    vbKeyBackQuote = 192,
    vbKeyBracketLeft = 219,
    vbKeyBackslash = 220,
    vbKeyBracketRight = 221,
    vbKeyQuote = 222,
    vbKeyProcess = 229,  // a key the input method processes
};
enum VbShiftMask : int { vbShiftMask = 1, vbCtrlMask = 2, vbAltMask = 4 };

// The original's key code of a Qt key event (0 when it has none).
int VbKeyCode(const QKeyEvent* e);
// The Qt key of an original key code (Qt::Key_unknown when there is none).
int QtKeyFromVb(int keyCode);
// Shift state of Qt modifiers: 1 Shift, 2 Ctrl, 4 Alt.
int VbShift(Qt::KeyboardModifiers m);
// The character code of a key event, 0 when the key produces no character.
int VbKeyAscii(const QKeyEvent* e);

// Posts a Tab (or Shift+Tab) keystroke to the widget that has the focus when it is delivered.
void PostTab(bool backwards = false);

// True for focus changes caused by another window or a pop-up, which the controls ignore.
inline bool IsForeignFocusReason(Qt::FocusReason r) {
    return r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason;
}

// Colours as the original numbers them.
constexpr int vbWhite = 16777215;
constexpr int DefaultFocusColor = 12640511;  // red 255, green 224, blue 192
// A colour value to a QColor; system colours (top bit set, index in the low byte) come from pal.
QColor VbColor(qint64 colour, const QPalette& pal);
// A QColor to the original's number (red in the low byte).
int VbColorValue(const QColor& c);
// Sets the background (Base and Window roles) of a widget.
void SetBackground(QWidget* w, const QColor& c);

class ControlBase : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool AutoTab READ AutoTab WRITE setAutoTab)
    Q_PROPERTY(bool FocusEffect READ FocusEffect WRITE setFocusEffect)
    Q_PROPERTY(int FocusEffectParam READ FocusEffectParam WRITE setFocusEffectParam)
  public:
    explicit ControlBase(QWidget* parent = nullptr);

    bool AutoTab() const { return autoTab_; }
    void setAutoTab(bool v) { autoTab_ = v; }
    bool FocusEffect() const { return focusEffect_; }
    void setFocusEffect(bool v) { focusEffect_ = v; }
    int FocusEffectParam() const { return focusEffectParam_; }
    void setFocusEffectParam(int v) { focusEffectParam_ = v; }

    // The widget that takes the keyboard inside the control.
    QWidget* Inner() const { return inner_; }
    // True while the control holds the focus by its own rules (entered and not yet left).
    bool HasEntered() const { return entered_; }

  signals:
    void KeyDown(int& KeyCode, int Shift);
    void KeyPress(int& KeyAscii);
    void KeyUp(int& KeyCode, int Shift);
    void Change();
    void Click();
    void DblClick();
    void GotFocus();
    void LostFocus();
    void Validate(bool& Cancel);

  protected:
    // Routes the key, input-method and focus events of inner through the hooks below and makes
    // it the control's focus proxy. Call once, from the constructor.
    void HookInner(QWidget* inner);
    // Routes the key presses and releases of another widget of the control through the hooks.
    void HookKeys(QWidget* w);
    // Raises Validate in the validation step, before the focus moves (see the notes above).
    void ValidateBeforeLeaving();

    // Hooks; the defaults only raise the events.
    virtual void OnKeyDown(int& KeyCode, int Shift) { RaiseKeyDown(KeyCode, Shift); }
    virtual void OnKeyPress(int& KeyAscii) { RaiseKeyPress(KeyAscii); }
    virtual void OnKeyUp(int& KeyCode, int Shift) { RaiseKeyUp(KeyCode, Shift); }
    // Whether the characters s fit in addition to what is already there (typed or committed
    // text that has passed OnKeyPress); pending holds what the same commit already accepted.
    virtual bool RoomFor(const QString& s, const QString& pending) {
        (void)s;
        (void)pending;
        return true;
    }
    // A character key that passed the hooks unchanged on its way to a widget given to HookKeys;
    // true when the control has handled it for that widget (which then does not see it).
    virtual bool KeyToWidget(QWidget* w, QKeyEvent* e) {
        (void)w;
        (void)e;
        return false;
    }
    virtual void OnEnter(Qt::FocusReason reason);
    // Runs when the focus has really left; the default raises Validate and LostFocus.
    virtual void OnLeave(Qt::FocusReason reason);

    void RaiseKeyDown(int& KeyCode, int Shift) { emit KeyDown(KeyCode, Shift); }
    void RaiseKeyPress(int& KeyAscii) { emit KeyPress(KeyAscii); }
    void RaiseKeyUp(int& KeyCode, int Shift) { emit KeyUp(KeyCode, Shift); }
    // Raises Validate for a leave that has happened, unless the validation step already did or
    // the focus went to a control that does not ask for validation; true when a handler
    // cancelled the leave (the focus is then put back, which counts as no entry).
    bool RaiseValidate();

    // Hands an event to the inner widget without passing the hooks.
    bool Deliver(QEvent* e);
    // Inserts a character into the inner widget as if typed (KeyAscii as OnKeyPress gives it).
    void DeliverChar(int KeyAscii, Qt::KeyboardModifiers mods = Qt::NoModifier);

    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    bool HandleKeyPress(QKeyEvent* e, QWidget* target);
    bool HandleKeyRelease(QKeyEvent* e);
    bool HandleInputMethod(QInputMethodEvent* e);
    bool DeliverTo(QObject* target, QEvent* e);
    // The check the validation step runs for this control.
    bool ValidateStep();

    QPointer<QWidget> inner_;
    QList<QPointer<QWidget>> keyWidgets_;
    bool validatedLeave_ = false;  // the validation step raised Validate for the coming leave
    bool returning_ = false;       // the focus is being put back after a cancelled Validate
    bool autoTab_ = true;
    bool focusEffect_ = false;
    int focusEffectParam_ = DefaultFocusColor;
    bool entered_ = false;
    bool foreignOut_ = false;  // left for another window; the matching return is no entry
};

}  // namespace controls
