#include "controls/ControlBase.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPalette>
#include <QTimer>

#include "controls/Validation.h"

namespace controls {

namespace {

struct KeyPair {
    int qt;
    int vb;
};

// Keys whose code does not follow from a range.
constexpr KeyPair kKeys[] = {
    {Qt::Key_Backspace, vbKeyBack},
    {Qt::Key_Tab, vbKeyTab},
    {Qt::Key_Backtab, vbKeyTab},
    {Qt::Key_Clear, vbKeyClear},
    {Qt::Key_Return, vbKeyReturn},
    {Qt::Key_Enter, vbKeyReturn},
    {Qt::Key_Shift, vbKeyShift},
    {Qt::Key_Control, vbKeyControl},
    {Qt::Key_Alt, vbKeyMenu},
    {Qt::Key_Pause, vbKeyPause},
    {Qt::Key_CapsLock, vbKeyCapital},
    {Qt::Key_Hangul, vbKeyHangul},
    {Qt::Key_Hangul_Hanja, vbKeyHanja},
    {Qt::Key_Escape, vbKeyEscape},
    {Qt::Key_Space, vbKeySpace},
    {Qt::Key_PageUp, vbKeyPageUp},
    {Qt::Key_PageDown, vbKeyPageDown},
    {Qt::Key_End, vbKeyEnd},
    {Qt::Key_Home, vbKeyHome},
    {Qt::Key_Left, vbKeyLeft},
    {Qt::Key_Up, vbKeyUp},
    {Qt::Key_Right, vbKeyRight},
    {Qt::Key_Down, vbKeyDown},
    {Qt::Key_Insert, vbKeyInsert},
    {Qt::Key_Delete, vbKeyDelete},
    // shifted digits keep the digit key's code
    {Qt::Key_ParenRight, vbKey0},
    {Qt::Key_Exclam, vbKey0 + 1},
    {Qt::Key_At, vbKey0 + 2},
    {Qt::Key_NumberSign, vbKey0 + 3},
    {Qt::Key_Dollar, vbKey0 + 4},
    {Qt::Key_Percent, vbKey0 + 5},
    {Qt::Key_AsciiCircum, vbKey0 + 6},
    {Qt::Key_Ampersand, vbKey0 + 7},
    {Qt::Key_Asterisk, vbKey0 + 8},
    {Qt::Key_ParenLeft, vbKey0 + 9},
    {Qt::Key_Semicolon, vbKeySemicolon},
    {Qt::Key_Colon, vbKeySemicolon},
    {Qt::Key_Equal, vbKeyEqual},
    {Qt::Key_Plus, vbKeyEqual},
    {Qt::Key_Comma, vbKeyComma},
    {Qt::Key_Less, vbKeyComma},
    {Qt::Key_Minus, vbKeyMinus},
    {Qt::Key_Underscore, vbKeyMinus},
    {Qt::Key_Period, vbKeyPeriod},
    {Qt::Key_Greater, vbKeyPeriod},
    {Qt::Key_Slash, vbKeySlash},
    {Qt::Key_Question, vbKeySlash},
    {Qt::Key_QuoteLeft, vbKeyBackQuote},
    {Qt::Key_AsciiTilde, vbKeyBackQuote},
    {Qt::Key_BracketLeft, vbKeyBracketLeft},
    {Qt::Key_BraceLeft, vbKeyBracketLeft},
    {Qt::Key_Backslash, vbKeyBackslash},
    {Qt::Key_Bar, vbKeyBackslash},
    {Qt::Key_BracketRight, vbKeyBracketRight},
    {Qt::Key_BraceRight, vbKeyBracketRight},
    {Qt::Key_Apostrophe, vbKeyQuote},
    {Qt::Key_QuoteDbl, vbKeyQuote},
};

// Keys of the numeric keypad that have codes of their own.
constexpr KeyPair kKeypad[] = {
    {Qt::Key_Asterisk, vbKeyMultiply}, {Qt::Key_Plus, vbKeyAdd},
    {Qt::Key_Minus, vbKeySubtract},    {Qt::Key_Period, vbKeyDecimal},
    {Qt::Key_Comma, vbKeyDecimal},     {Qt::Key_Slash, vbKeyDivide},
    {Qt::Key_Enter, vbKeyReturn},
};

// Whether the focus is in a pop-up window (a dropped list, a menu). A pop-up may move the focus
// inside itself with a reason of its own (the dropped list of a combo does).
bool FocusInPopup() {
    const QWidget* f = QApplication::focusWidget();
    return f && f->window()->windowType() == Qt::Popup;
}

bool IsTabKey(const QKeyEvent* e) {
    return (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) &&
           !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

}  // namespace

int VbKeyCode(const QKeyEvent* e) {
    const int k = e->key();
    if (e->modifiers() & Qt::KeypadModifier) {
        if (k >= Qt::Key_0 && k <= Qt::Key_9) return vbKeyNumpad0 + (k - Qt::Key_0);
        for (const auto& p : kKeypad)
            if (p.qt == k) return p.vb;
    }
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return vbKey0 + (k - Qt::Key_0);
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return vbKeyA + (k - Qt::Key_A);
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return vbKeyF1 + (k - Qt::Key_F1);
    for (const auto& p : kKeys)
        if (p.qt == k) return p.vb;
    // A key without a code of its own that carries text (the input method's Hangul, or an
    // accented letter) counts as a key the input method processed.
    if (!e->text().isEmpty() && e->text().at(0).unicode() >= 0x80) return vbKeyProcess;
    return 0;
}

int QtKeyFromVb(int keyCode) {
    if (keyCode >= vbKeyNumpad0 && keyCode <= vbKeyNumpad0 + 9)
        return Qt::Key_0 + (keyCode - vbKeyNumpad0);
    if (keyCode >= vbKey0 && keyCode <= vbKey0 + 9) return Qt::Key_0 + (keyCode - vbKey0);
    if (keyCode >= vbKeyA && keyCode <= vbKeyA + 25) return Qt::Key_A + (keyCode - vbKeyA);
    if (keyCode >= vbKeyF1 && keyCode <= vbKeyF12) return Qt::Key_F1 + (keyCode - vbKeyF1);
    for (const auto& p : kKeypad)
        if (p.vb == keyCode) return p.qt;
    for (const auto& p : kKeys)
        if (p.vb == keyCode) return p.qt;
    return Qt::Key_unknown;
}

int VbShift(Qt::KeyboardModifiers m) {
    int s = 0;
    if (m & Qt::ShiftModifier) s |= vbShiftMask;
    if (m & Qt::ControlModifier) s |= vbCtrlMask;
    if (m & Qt::AltModifier) s |= vbAltMask;
    return s;
}

int VbKeyAscii(const QKeyEvent* e) {
    const int k = e->key();
    const auto m = e->modifiers();
    if (IsTabKey(e)) return 0;
    if ((m & Qt::AltModifier)) return 0;
    if (m & Qt::ControlModifier) {
        if (k >= Qt::Key_A && k <= Qt::Key_Z) return 1 + (k - Qt::Key_A);
        return 0;
    }
    switch (k) {
        case Qt::Key_Backspace:
            return 8;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return 13;
        case Qt::Key_Escape:
            return 27;
        case Qt::Key_Delete:
            return 0;
        default:
            break;
    }
    const QString t = e->text();
    if (t.isEmpty()) return 0;
    const uint c = t.toUcs4().value(0);
    return c >= 32 && c != 127 ? int(c) : 0;
}

void PostTab(bool backwards) {
    QMetaObject::invokeMethod(
        qApp,
        [backwards] {
            QWidget* w = QApplication::focusWidget();
            if (!w) return;
            const int key = backwards ? Qt::Key_Backtab : Qt::Key_Tab;
            const auto mods = backwards ? Qt::ShiftModifier : Qt::NoModifier;
            QKeyEvent press(QEvent::KeyPress, key, mods);
            QApplication::sendEvent(w, &press);
            if (QWidget* after = QApplication::focusWidget()) {
                QKeyEvent release(QEvent::KeyRelease, key, mods);
                QApplication::sendEvent(after, &release);
            }
        },
        Qt::QueuedConnection);
}

QColor VbColor(qint64 colour, const QPalette& pal) {
    const quint32 v = quint32(colour);
    if (v & 0x80000000u) {
        switch (v & 0xFF) {
            case 5:
                return pal.color(QPalette::Base);  // window background
            case 8:
                return pal.color(QPalette::Text);  // window text
            case 15:
                return pal.color(QPalette::Button);  // button face
            case 18:
                return pal.color(QPalette::ButtonText);  // button text
            case 13:
                return pal.color(QPalette::Highlight);  // highlight
            case 14:
                return pal.color(QPalette::HighlightedText);
            case 17:
                return pal.color(QPalette::Disabled, QPalette::Text);  // grey text
            default:
                return pal.color(QPalette::Window);
        }
    }
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

int VbColorValue(const QColor& c) {
    return c.red() + 256 * c.green() + 65536 * c.blue();
}

void SetBackground(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, c);
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
}

ControlBase::ControlBase(QWidget* parent) : QWidget(parent) {}

void ControlBase::HookInner(QWidget* inner) {
    inner_ = inner;
    inner->installEventFilter(this);
    setFocusProxy(inner);
    setFocusPolicy(inner->focusPolicy());
}

void ControlBase::HookKeys(QWidget* w) {
    if (!w) return;
    keyWidgets_.append(w);
    w->installEventFilter(this);
}

void ControlBase::ValidateBeforeLeaving() {
    SetValidateCheck(this, [this] { return ValidateStep(); });
}

bool ControlBase::ValidateStep() {
    bool cancel = false;
    emit Validate(cancel);
    if (cancel) return false;
    // The focus moves on right after this check; that leave raises no second Validate. Should
    // the move not happen after all, the mark is gone with the next turn of the event loop.
    validatedLeave_ = true;
    QTimer::singleShot(0, this, [this] { validatedLeave_ = false; });
    return true;
}

bool ControlBase::Deliver(QEvent* e) {
    return DeliverTo(inner_.data(), e);
}

bool ControlBase::DeliverTo(QObject* target, QEvent* e) {
    return target ? target->event(e) : false;
}

void ControlBase::DeliverChar(int KeyAscii, Qt::KeyboardModifiers mods) {
    int key = Qt::Key_unknown;
    QString text;
    switch (KeyAscii) {
        case 8:
            key = Qt::Key_Backspace;
            break;
        case 13:
            key = Qt::Key_Return;
            break;
        case 27:
            key = Qt::Key_Escape;
            break;
        default:
            if (KeyAscii >= 1 && KeyAscii <= 26) {
                key = Qt::Key_A + KeyAscii - 1;
                mods |= Qt::ControlModifier;
            } else {
                const char32_t c = char32_t(KeyAscii);
                text = QString::fromUcs4(&c, 1);
                const QChar first = text.at(0);
                if (first.isLetterOrNumber() && first.unicode() < 0x80)
                    key = first.toUpper().unicode();
            }
    }
    QKeyEvent ev(QEvent::KeyPress, key, mods, text);
    Deliver(&ev);
}

bool ControlBase::RaiseValidate() {
    if (validatedLeave_) {
        validatedLeave_ = false;
        return false;
    }
    // The focus widget is already the one the focus went to.
    if (!CausesValidation(QApplication::focusWidget())) return false;
    bool cancel = false;
    emit Validate(cancel);
    if (cancel) {
        // The focus goes back once the move that left is complete; it never really left, so its
        // return is no entry.
        QTimer::singleShot(0, this, [this] {
            if (!inner_ || entered_ || !inner_->isVisible() || !inner_->isEnabled()) return;
            returning_ = true;
            inner_->setFocus(Qt::OtherFocusReason);
            returning_ = false;  // a window that is not active gets the focus on activation
        });
    }
    return cancel;
}

void ControlBase::OnEnter(Qt::FocusReason) {
    emit GotFocus();
}

void ControlBase::OnLeave(Qt::FocusReason) {
    if (RaiseValidate()) return;
    emit LostFocus();
}

bool ControlBase::HandleKeyPress(QKeyEvent* e, QWidget* target) {
    if (IsTabKey(e)) return false;
    const QPointer<QWidget> t(target);
    const bool inner = target == inner_;
    int code = VbKeyCode(e);
    const int originalCode = code;
    int ascii = VbKeyAscii(e);
    OnKeyDown(code, VbShift(e->modifiers()));
    if (!t) return true;

    if (ascii == 0) {
        // A key without a character: the widget sees it unless the hooks cancelled it.
        if (code == 0) {
            e->accept();
            return true;
        }
        if (code == originalCode) return false;
        QKeyEvent changed(QEvent::KeyPress, QtKeyFromVb(code), e->modifiers());
        DeliverTo(t, &changed);
        e->setAccepted(changed.isAccepted());
        return true;
    }

    const int originalAscii = ascii;
    OnKeyPress(ascii);
    if (!t) return true;
    if (ascii == 0) {
        e->accept();
        return true;
    }
    if (!inner) {
        // A further widget (an open list) takes no text: a key the key-down handling cancelled
        // does not reach it, and an unchanged one goes its usual way.
        if (code == 0) {
            e->accept();
            return true;
        }
        if (ascii == originalAscii) {
            if (!KeyToWidget(t, e)) return false;
            e->accept();
            return true;
        }
        const char32_t c = char32_t(ascii);
        QKeyEvent changed(QEvent::KeyPress, Qt::Key_unknown, e->modifiers() & ~Qt::ControlModifier,
                          QString::fromUcs4(&c, 1));
        DeliverTo(t, &changed);
        e->accept();
        return true;
    }
    if (ascii >= 32) {
        const char32_t c = char32_t(ascii);
        if (!RoomFor(QString::fromUcs4(&c, 1), QString())) {
            e->accept();
            return true;
        }
    }
    if (ascii == originalAscii)
        Deliver(e);
    else
        DeliverChar(ascii, e->modifiers() & ~Qt::ControlModifier);
    // A key the inner widget leaves goes on to the window, unless the control's or the window's
    // key-down handling cancelled it or its character changed.
    if (code == 0 || ascii != originalAscii) e->accept();
    return true;
}

bool ControlBase::HandleKeyRelease(QKeyEvent* e) {
    if (IsTabKey(e)) return false;
    int code = VbKeyCode(e);
    OnKeyUp(code, VbShift(e->modifiers()));
    if (code == 0) {
        e->accept();
        return true;
    }
    return false;
}

bool ControlBase::HandleInputMethod(QInputMethodEvent* e) {
    if (e->commitString().isEmpty()) return false;
    int code = vbKeyProcess;
    OnKeyDown(code, 0);
    QString accepted;
    const auto chars = e->commitString().toUcs4();
    for (char32_t ch : chars) {
        int ascii = int(ch);
        OnKeyPress(ascii);
        if (ascii < 32) continue;  // cancelled, or a control character the commit cannot carry
        const char32_t c = char32_t(ascii);
        const QString s = QString::fromUcs4(&c, 1);
        if (!RoomFor(s, accepted)) continue;
        accepted += s;
    }
    if (!inner_) return true;
    QInputMethodEvent changed(e->preeditString(), e->attributes());
    changed.setCommitString(accepted, e->replacementStart(), e->replacementLength());
    Deliver(&changed);
    int up = vbKeyProcess;
    OnKeyUp(up, 0);
    e->accept();
    return true;
}

bool ControlBase::eventFilter(QObject* watched, QEvent* e) {
    if (watched != inner_) {
        for (const QPointer<QWidget>& w : keyWidgets_) {
            if (w != watched) continue;
            if (e->type() == QEvent::KeyPress)
                return HandleKeyPress(static_cast<QKeyEvent*>(e), w);
            if (e->type() == QEvent::KeyRelease)
                return HandleKeyRelease(static_cast<QKeyEvent*>(e));
            break;
        }
        return QWidget::eventFilter(watched, e);
    }
    switch (e->type()) {
        case QEvent::KeyPress:
            return HandleKeyPress(static_cast<QKeyEvent*>(e), inner_);
        case QEvent::KeyRelease:
            return HandleKeyRelease(static_cast<QKeyEvent*>(e));
        case QEvent::InputMethod:
            return HandleInputMethod(static_cast<QInputMethodEvent*>(e));
        case QEvent::FocusIn: {
            const auto reason = static_cast<QFocusEvent*>(e)->reason();
            // Let the inner widget take the focus first, so the entry rules (select all, colours)
            // act on a widget that already has it.
            Deliver(e);
            if (foreignOut_) {
                // Back from another window or a pop-up: the control never left.
                foreignOut_ = false;
                return true;
            }
            if (entered_) return true;
            entered_ = true;
            // Back after a cancelled Validate: the control never left.
            if (returning_) return true;
            OnEnter(reason);
            return true;
        }
        case QEvent::FocusOut: {
            const auto reason = static_cast<QFocusEvent*>(e)->reason();
            Deliver(e);
            if (!entered_) return true;
            if (IsForeignFocusReason(reason) || FocusInPopup()) {
                foreignOut_ = true;
                return true;
            }
            entered_ = false;
            foreignOut_ = false;
            OnLeave(reason);
            return true;
        }
        case QEvent::MouseButtonDblClick:
            emit DblClick();
            return false;
        default:
            return false;
    }
}

}  // namespace controls
