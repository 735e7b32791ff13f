#include "controls/YQText.h"

#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QPainter>

#include "controls/TextFormat.h"
#include "db/SessionState.h"
#include "platform/Composition.h"
#include "platform/KoreanString.h"
#include "platform/Messages.h"
#include "platform/Services.h"
#include "platform/Twips.h"

namespace controls {

namespace {
constexpr int kDisabledGrey = 224 + 256 * 224 + 65536 * 224;

int TwipsToPxY(int twips) {
    return int(twips / platform::TwipsPerPixelY());
}

// The decimals a number box with separators shows for text: DecPlace, or more where the text's
// value has more (a value the program wrote), so that the value is not rounded or cut. Zeros at
// the end of the decimals are no part of the value.
int ShownDecimals(const QString& text, int decPlace) {
    NumberParts p;
    if (!ReadsAsNumber(text, &p)) return decPlace;
    qsizetype n = p.fracDigits.size();
    while (n > 0 && p.fracDigits.at(n - 1) == u'0') --n;
    return std::max(decPlace, int(n));
}
}  // namespace

YQText::YQText(QWidget* parent) : ControlBase(parent), txtBox_(new QLineEdit(this)) {
    txtBox_->setObjectName(QStringLiteral("txtBox"));
    txtBox_->setMaxLength(32767);
    resize(platform::TwipsToPixelsX(1215), platform::TwipsToPixelsY(330));
    setAutoFillBackground(true);
    ApplyInnerBackground(backColor_);
    SetOwnBackground(vbWhite);
    HookInner(txtBox_);
    // A window's Validate comes before the focus moves: cancelled, the box keeps the focus and
    // the edit, as if the move had never been asked for.
    ValidateBeforeLeaving();
    connect(txtBox_, &QLineEdit::textChanged, this, [this] { OnTextChanged(); });

    // The platform versions below 80 had no per-window input mode worth remembering.
    memory_ = db::OSTypeCode >= 80 || db::OSTypeCode <= 0;
    firstFocusPending_ = memory_;
    SetLines(edgeWidth_, edgeColor_);
}

// ---- properties ----

QString YQText::Text() const {
    const QString t = txtBox_->text();
    if (acceptType_ == kNumber && showSeparate_) return NumberRead(t, ShownDecimals(t, decPlace_));
    return t;
}

void YQText::setText(const QString& v) {
    ShowText(v);
    // What the program writes is no change of the user's: the box is unchanged from here on.
    bChanged_ = false;
    userChanged_ = false;
}

void YQText::ShowText(const QString& v) {
    WriteInner(v);
    if (acceptType_ == kNumber && showSeparate_)
        WriteInner(NumberWrite(txtBox_->text(), ShownDecimals(txtBox_->text(), decPlace_)));
}

void YQText::setAcceptType(int v) {
    acceptType_ = v;
    txtBox_->setAlignment(v == kNumber ? Qt::AlignRight | Qt::AlignVCenter
                                       : Qt::AlignLeft | Qt::AlignVCenter);
    if (v == kNumber) {
        if (txtBox_->text().isEmpty())
            WriteInner(QStringLiteral("0"));
        else if (ReadsAsNumber(txtBox_->text()))
            WriteInner(WholeNumberFormat(txtBox_->text(), showSeparate_));
    }
}

void YQText::setShowSeparate(bool v) {
    showSeparate_ = v;
    if (acceptType_ == kNumber && ReadsAsNumber(txtBox_->text()))
        WriteInner(WholeNumberFormat(txtBox_->text(), v));
}

void YQText::setIMEMode(int v) {
    imeMode_ = v;
    // Disabled (3) and alphanumeric (7, 8: ids, codes) boxes take no input method, so that their
    // keys arrive as typed, whatever mode the user left the input method in.
    platform::SetNoInputMethod(txtBox_, v == 3 || v == 7 || v == 8 || !passwordChar_.isEmpty());
}

void YQText::setDecPlace(int v) {
    if (v < 0) {
        platform::MsgBox(QStringLiteral("음수는 설정할 수 없습니다."), platform::vbOKOnly);
        v = 0;
    }
    decPlace_ = v;
}

void YQText::setPasswordChar(const QString& v) {
    passwordChar_ = v.left(1);
    if (passwordChar_.isEmpty()) {
        txtBox_->setEchoMode(QLineEdit::Normal);
        txtBox_->setStyleSheet(QString());
    } else {
        txtBox_->setEchoMode(QLineEdit::Password);
        txtBox_->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: %1; }")
                                   .arg(passwordChar_.at(0).unicode()));
    }
    setIMEMode(imeMode_);
}

void YQText::setAppearance(int v) {
    appearance_ = v;
    ShowEdgeLines();
}

void YQText::setBorderStyle(int v) {
    borderStyle_ = v;
    txtBox_->setFrame(v != 0);
    ShowEdgeLines();
}

void YQText::setBackColor(int v) {
    backColor_ = v;
    ApplyInnerBackground(v);
}

void YQText::setForeColor(int v) {
    foreColor_ = v;
    QPalette p = txtBox_->palette();
    p.setColor(QPalette::Text, VbColor(v, palette()));
    txtBox_->setPalette(p);
}

void YQText::setTopMagin(int v) {
    topMagin_ = v;
    Relayout();
}

int YQText::SelStart() const {
    return txtBox_->hasSelectedText() ? txtBox_->selectionStart() : txtBox_->cursorPosition();
}

void YQText::setEdgeWidth(int v) {
    edgeWidth_ = v;
    SetLines(v, lineColor_);
    Relayout();
}

void YQText::setEdgeColor(int v) {
    edgeColor_ = v;
    SetLines(lineWidth_, v);
}

QString YQText::FormatTime(const QString& sTime) {
    return controls::FormatTime(sTime);
}

// ---- keys ----

void YQText::OnKeyDown(int& KeyCode, int Shift) {
    if (refusing_) {
        KeyCode = 0;
        return;
    }
    const QString t = txtBox_->text();
    const int caret = SelStart();
    // Any key but a digit or the point ends the decimals that follow a refused point.
    const bool digitKey = (KeyCode >= vbKey0 && KeyCode <= vbKey0 + 9) ||
                          (KeyCode >= vbKeyNumpad0 && KeyCode <= vbKeyNumpad0 + 9);
    if (!digitKey && KeyCode != vbKeyDecimal && KeyCode != vbKeyPeriod && KeyCode != vbKeyShift)
        pointRefused_ = false;
    if (KeyCode == vbKeyDown) {
        if (AutoTab()) PostTab(false);
    } else if (KeyCode == vbKeyUp) {
        if (AutoTab()) PostTab(true);
    } else if (KeyCode == vbKeyDelete && acceptType_ == kNumber && decPlace_ > 0) {
        // The decimal point cannot be deleted.
        if (caret < t.size() && t.at(caret) == u'.') {
            KeyCode = 0;
            return;
        }
    } else if ((KeyCode == vbKeyDecimal || KeyCode == vbKeyPeriod) && decPlace_ > 0 &&
               acceptType_ == kNumber && !t.isEmpty() && txtBox_->selectedText() == t) {
        // A number box whose whole text is selected (as on entry) starts a new number with the
        // point, as with any other key: ".5" typed over 7.00 is 0.50, not 7.50.
        txtBox_->clear();
    } else if ((KeyCode == vbKeyDecimal || KeyCode == vbKeyPeriod) && decPlace_ > 0 &&
               (acceptType_ != kNumber || t.contains(u'.'))) {
        // The point key jumps into the decimals. A number box without a point yet takes the
        // point as typed instead, so that ".5" or "1.5" typed into an emptied box stays that.
        txtBox_->setCursorPosition(int(t.indexOf(u'.')) + 1);
    } else if (KeyCode == vbKeyProcess && memory_) {
        rememberedHan_ = platform::Ime().IsHanMode(txtBox_);
    }
    RaiseKeyDown(KeyCode, Shift);
}

void YQText::OnKeyPress(int& KeyAscii) {
    if (refusing_) {
        KeyAscii = 0;
        return;
    }
    RaiseKeyPress(KeyAscii);
    if (KeyAscii == 0) return;

    // Esc is no character of the text: it goes on to the window (a dialog closes on it).
    const bool control = KeyAscii == 8 || KeyAscii == 13 || KeyAscii == 27 ||
                         (acceptType_ == kNumber && KeyAscii == '-');
    if (KeyAscii == 8 && acceptType_ == kNumber && decPlace_ > 0) {
        const int caret = SelStart();
        if (caret > 0 && txtBox_->text().mid(caret - 1, 1) == u".") {
            KeyAscii = 0;
            return;
        }
    }

    auto refuse = [&KeyAscii] {
        KeyAscii = 0;
        platform::Beeps().Beep();
    };
    const bool letter =
        (KeyAscii >= 'A' && KeyAscii <= 'Z') || (KeyAscii >= 'a' && KeyAscii <= 'z');
    const bool digit = KeyAscii >= '0' && KeyAscii <= '9';
    if (!digit && KeyAscii != '.') pointRefused_ = false;
    if (acceptType_ == kLetters) {
        if (!letter && !control) return refuse();
    } else if (IsNumberLike()) {
        if (KeyAscii == 22 && acceptType_ == kTelNo) {
            // A pasted telephone number gets its hyphens; anything else is refused.
            QClipboard* clip = QApplication::clipboard();
            const QString formatted = FormatTelNo(clip->text());
            QString digits = formatted;
            digits.remove(u'-');
            if (!ReadsAsNumber(digits)) return refuse();
            clip->setText(formatted);
        } else if (acceptType_ == kNumber && KeyAscii == '.' && decPlace_ > 0 &&
                   !txtBox_->text().contains(u'.')) {
            // The first point of a number box with decimals goes in as typed.
        } else if (acceptType_ == kNumber && KeyAscii == '.' && decPlace_ == 0) {
            // The point key of a box without decimals is refused alone, with the beep: the
            // digits typed so far stay. So are the decimals typed right after it, which the box
            // cannot take either: 1.5 leaves 1, never 15.
            pointRefused_ = true;
            return refuse();
        } else if (acceptType_ == kNumber && pointRefused_ && digit) {
            return refuse();
        } else if (acceptType_ == kNumber && KeyAscii >= 32 && !digit && !control &&
                   !(KeyAscii == '.' && decPlace_ > 0)) {
            // A character that is no part of a number this box takes (a separator, a letter):
            // dropping it and going on would leave another number than the one typed, so the
            // entry as a whole is refused.
            KeyAscii = 0;
            platform::Beeps().Beep();
            RefuseEntry();
            return;
        } else if (!digit && KeyAscii != 22 && KeyAscii != 3 && !control) {
            return refuse();
        }
    }

    if (!IsNumberLike() && KeyAscii > 0) {
        const char32_t c = char32_t(KeyAscii);
        const QString s = QString::fromUcs4(&c, 1);
        QString converted = s;
        if (convertCase_ == 1)
            converted = s.toUpper();
        else if (convertCase_ == 2)
            converted = s.toLower();
        if (converted.size() == s.size() && converted != s)
            KeyAscii = int(converted.toUcs4().value(0));
    }

    if (KeyAscii == 13) {
        KeyAscii = 0;
        if (AutoTab()) PostTab(false);
    }
}

bool YQText::RoomFor(const QString& s, const QString& pending) {
    if (maxLength_ <= 0) return true;
    QString t = txtBox_->text();
    if (txtBox_->hasSelectedText())
        t.remove(txtBox_->selectionStart(), txtBox_->selectedText().size());
    if (platform::KLenB(t + pending + s) <= maxLength_) return true;
    // A stored text longer than the box takes: the key goes in no more than elsewhere, but the
    // user hears why.
    const int held = platform::KLenB(txtBox_->text());
    if (held > maxLength_) TellOnce(OverLimitNotice(held, maxLength_, true));
    return false;
}

void YQText::OnKeyUp(int& KeyCode, int Shift) {
    RaiseKeyUp(KeyCode, Shift);
}

// ---- text changes ----

void YQText::WriteInner(const QString& s) {
    const bool was = writing_;
    writing_ = true;
    txtBox_->setText(s);
    writing_ = was;
    entryText_ = lastText_ = txtBox_->text();
}

bool YQText::NumberChangeFits(const QString& before) const {
    const QString t = txtBox_->text();
    const QString put = InsertedText(before, t);
    if (put.isEmpty()) return true;
    if (put.size() == 1) {
        // A typed key: the key rules let through only digits, the minus and a first point.
        const QChar c = put.at(0);
        if (!(c.isDigit() || c == u'-' || (c == u'.' && decPlace_ > 0))) return false;
    } else {
        // Pasted or dropped: a number as written, which the box then holds as a whole.
        if (!PastedNumberFits(put, showSeparate_ || decPlace_ == 0 ? decPlace_ : 99)) return false;
        if (!ReadsAsNumber(t)) return false;
    }
    if (showSeparate_ && decPlace_ > 0) {
        // Decimals beyond DecPlace are dropped from the end: typing over the decimals drops the
        // old ones, but a digit put in at the very end would itself be lost.
        const qsizetype point = t.indexOf(u'.');
        const qsizetype extra = point < 0 ? 0 : t.size() - (point + 1) - decPlace_;
        if (extra > 0 && txtBox_->cursorPosition() > t.size() - extra) return false;
    }
    return true;
}

void YQText::RefuseEntry() {
    WriteInner(entryText_);
    txtBox_->selectAll();
    if (refusing_) return;
    refusing_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            refusing_ = false;
            platform::MsgInfo(NotNumberNotice());
            txtBox_->selectAll();
        },
        Qt::QueuedConnection);
}

void YQText::OnTextChanged() {
    if (guard_) return;
    if (acceptType_ == kNumber && !writing_ && !NumberChangeFits(lastText_)) {
        platform::Beeps().Beep();
        RefuseEntry();
        return;
    }
    // Only the user's edit is held to the limits; what the window writes is shown as it is.
    if (!writing_) {
        HoldToLimits();
        userChanged_ = true;
    }
    if (acceptType_ == kNumber && showSeparate_) {
        QString n;
        int caret = 0;
        // The user's entry is held to DecPlace; what the program writes keeps its decimals.
        const int d = writing_ ? ShownDecimals(txtBox_->text(), decPlace_) : decPlace_;
        if (ReformatNumber(txtBox_->text(), txtBox_->cursorPosition(), d, &n, &caret)) {
            guard_ = true;
            txtBox_->setText(n);
            guard_ = false;
            txtBox_->setCursorPosition(caret);
        }
    }
    lastText_ = txtBox_->text();
    // Changed means changed by the user: the box's and the program's own writes never set it.
    if (!writing_) bChanged_ = true;
    emit Change();
}

void YQText::HoldToLimits() {
    const HeldEdit h = HoldEdit(lastText_, txtBox_->text(), maxChars_, maxLength_);
    if (h.cut == HeldEdit::Cut::None) return;
    guard_ = true;
    txtBox_->setText(h.text);
    guard_ = false;
    txtBox_->setCursorPosition(h.caret);
    const bool bytes = h.cut == HeldEdit::Cut::Bytes;
    const int limit = bytes ? maxLength_ : maxChars_;
    if (h.wasOver)
        TellOnce(OverLimitNotice(bytes ? platform::KLenB(lastText_) : int(lastText_.size()), limit, bytes));
    else
        TellOnce(bytes ? CutBytesNotice(limit) : CutNotice(limit));
}

void YQText::TellOnce(const QString& notice) {
    // Said after the edit, outside the inner box's own handling of it; one edit (a drop comes as
    // several changes) is told once.
    if (telling_) return;
    telling_ = true;
    QMetaObject::invokeMethod(
        this,
        [this, notice] {
            telling_ = false;
            platform::MsgInfo(notice);
        },
        Qt::QueuedConnection);
}

// ---- focus ----

void YQText::OnEnter(Qt::FocusReason reason) {
    bChanged_ = false;
    userChanged_ = false;
    pointRefused_ = false;
    entryText_ = txtBox_->text();
    if (FocusEffect()) {
        ApplyInnerBackground(FocusEffectParam());
        SetOwnBackground(FocusEffectParam());
    }
    if (edgeFocus_) {
        SetLines(edgeWidth_ + 1, edgeFocusColor_);
        Relayout();
    }
    txtBox_->setSelection(0, int(txtBox_->text().size()));

    auto& ime = platform::Ime();
    if (imeMode_ == 10)
        ime.SetHanMode(txtBox_, true);
    else if (imeMode_ == 8)
        ime.SetHanMode(txtBox_, false);
    if (memory_) {
        if (firstFocusPending_) {
            firstFocusPending_ = false;
            rememberedHan_ = ime.IsHanMode(txtBox_);
        } else if (ime.IsHanMode(txtBox_) != rememberedHan_) {
            ime.SetHanMode(txtBox_, rememberedHan_);
        }
    }
    ControlBase::OnEnter(reason);
}

void YQText::OnLeave(Qt::FocusReason) {
    if (RaiseValidate()) return;
    if (FocusEffect()) {
        ApplyInnerBackground(vbWhite);
        SetOwnBackground(vbWhite);
    }
    if (edgeFocus_) {
        SetLines(edgeWidth_, edgeColor_);
        Relayout();
    }

    if (acceptType_ == kNumber) {
        if (ValueAtStart(txtBox_->text()) == 0.0) ShowText(QStringLiteral("0"));
        emit LostFocus();
        return;
    }
    // A text the user did not edit (or edited back to what it was) stays as the window wrote
    // it: a stored value, blanks and form included.
    if (!userChanged_ || txtBox_->text() == entryText_) {
        emit LostFocus();
        return;
    }
    // What the box held before the user's edit: a text longer than the limit then (a stored one)
    // is the user's to shorten; the edit itself was held to the limit as it was made.
    const bool fitBefore = maxLength_ <= 0 || platform::KLenB(entryText_) <= maxLength_;
    QString t = txtBox_->text();
    while (t.endsWith(u' ')) t.chop(1);
    WriteInner(t);
    if (!t.isEmpty()) {
        if (acceptType_ == kTelNo)
            WriteInner(FormatTelNo(t));
        else if (acceptType_ == kTime)
            WriteInner(FormatTime(t));
        else if (acceptType_ == kTenDigit)
            WriteInner(FormatTenDigit(t));
    }

    // A text the leave's own format made longer than the box takes: said first, then cut. What
    // the user did not touch of a longer stored text is never cut.
    t = txtBox_->text();
    const int n = platform::KLenB(t);
    if (fitBefore && maxLength_ > 0 && !t.isEmpty() && n > maxLength_) {
        platform::MsgBox(
            QStringLiteral("최대 입력 길이를 초과하였습니다. 입력된 자료는 길이에 맞게 자동으로 "
                           "짤립니다.\n\n현재 입력된 길이는 %1 이며, 최대입력 길이는 %2 입니다.\n"
                           "(한글은 한 글자당 길이가 2입니다.)")
                .arg(n)
                .arg(maxLength_),
            platform::vbInformation, QStringLiteral("입력길이 초과"));
        WriteInner(platform::KLeft(t, maxLength_, true));
        txtBox_->setCursorPosition(int(txtBox_->text().size()));
    }
    emit LostFocus();
}

bool YQText::eventFilter(QObject* watched, QEvent* e) {
    // A click moves the caret: the digits typed after it are no decimals of a refused point.
    if (watched == txtBox_ && e->type() == QEvent::MouseButtonPress) pointRefused_ = false;
    if (watched == txtBox_ && e->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
        emit Click();
    return ControlBase::eventFilter(watched, e);
}

void YQText::changeEvent(QEvent* e) {
    if (e->type() == QEvent::EnabledChange)
        ApplyInnerBackground(isEnabled() ? vbWhite : kDisabledGrey);
    ControlBase::changeEvent(e);
}

// ---- colours, edge lines and layout ----

void YQText::ApplyInnerBackground(int colour) {
    SetBackground(txtBox_, VbColor(colour, palette()));
}

void YQText::SetOwnBackground(int colour) {
    QPalette p = palette();
    p.setColor(QPalette::Window, VbColor(colour, palette()));
    setPalette(p);
}

void YQText::SetLines(int width, int colour) {
    lineWidth_ = width;
    lineColor_ = colour;
    update();
}

void YQText::ShowEdgeLines() {
    linesVisible_ = borderStyle_ == 0 && appearance_ == 0;
    Relayout();
}

void YQText::Relayout() {
    const int w = (borderStyle_ == 0 && appearance_ == 0) ? lineWidth_ : 0;
    const int left = w;
    const int tp = TwipsToPxY(topMagin_);
    const int t = height() >= 2 * tp ? w + tp : 0;
    if (t > 0) {
        QPalette p = palette();
        p.setColor(QPalette::Window, Qt::white);
        setPalette(p);
    }
    txtBox_->setGeometry(left, t, std::max(0, width() - 2 * left), std::max(0, height() - 2 * t));
    update();
}

void YQText::resizeEvent(QResizeEvent* e) {
    ControlBase::resizeEvent(e);
    Relayout();
}

void YQText::paintEvent(QPaintEvent* e) {
    ControlBase::paintEvent(e);
    if (!linesVisible_ || lineWidth_ <= 0) return;
    QPainter p(this);
    p.setPen(QPen(VbColor(lineColor_, palette()), lineWidth_));
    const int w = lineWidth_;
    const int nearPx = w > 1 ? 1 : 0;
    const int farPx = w == 0 ? 0 : (w == 1 ? 1 : w - 1);
    const int W = width(), H = height();
    p.drawLine(0, nearPx, W, nearPx);
    p.drawLine(0, H - farPx, W, H - farPx);
    p.drawLine(nearPx, 0, nearPx, H);
    p.drawLine(W - farPx, 0, W - farPx, H);
}

}  // namespace controls
