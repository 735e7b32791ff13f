#include "controls/ControlBase.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPalette>
#include <QTimer>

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

bool ControlBase::Deliver(QEvent* e) {
    QObject* o = inner_.data();
    return o ? o->event(e) : false;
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
    bool cancel = false;
    emit Validate(cancel);
    if (cancel) {
        QPointer<QWidget> self(inner_);
        QTimer::singleShot(0, this, [self] {
            if (self) self->setFocus(Qt::OtherFocusReason);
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

bool ControlBase::HandleKeyPress(QKeyEvent* e) {
    if (IsTabKey(e)) return false;
    int code = VbKeyCode(e);
    const int originalCode = code;
    int ascii = VbKeyAscii(e);
    OnKeyDown(code, VbShift(e->modifiers()));
    if (!inner_) return true;

    if (ascii == 0) {
        // A key without a character: the inner widget sees it unless the hooks cancelled it.
        if (code == 0) {
            e->accept();
            return true;
        }
        if (code == originalCode) return false;
        QKeyEvent changed(QEvent::KeyPress, QtKeyFromVb(code), e->modifiers());
        Deliver(&changed);
        e->setAccepted(changed.isAccepted());
        return true;
    }

    const int originalAscii = ascii;
    OnKeyPress(ascii);
    if (!inner_) return true;
    if (ascii == 0) {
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
    if (watched != inner_) return QWidget::eventFilter(watched, e);
    switch (e->type()) {
        case QEvent::KeyPress:
            return HandleKeyPress(static_cast<QKeyEvent*>(e));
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
            OnEnter(reason);
            return true;
        }
        case QEvent::FocusOut: {
            const auto reason = static_cast<QFocusEvent*>(e)->reason();
            Deliver(e);
            if (!entered_) return true;
            if (IsForeignFocusReason(reason)) {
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
