#include "controls/DateBox.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/DateMaskEdit.h"
#include "controls/DateRules.h"
#include "controls/FrmCalendar.h"
#include "controls/Validation.h"
#include "platform/CommandGate.h"
#include "platform/Services.h"
#include "platform/Twips.h"

namespace controls {

namespace {

QRect ToPixels(const QRect& tw) {
    const int x = platform::TwipsToPixelsX(tw.x()), y = platform::TwipsToPixelsY(tw.y());
    const int r = platform::TwipsToPixelsX(tw.x() + tw.width());
    const int b = platform::TwipsToPixelsY(tw.y() + tw.height());
    return QRect(x, y, std::max(0, r - x), std::max(0, b - y));
}

// A small calendar page: a red top band over a white sheet with a grid of days.
QIcon CalendarIcon() {
    QPixmap pm(14, 14);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(64, 64, 64));
    p.setBrush(Qt::white);
    p.drawRect(1, 2, 11, 10);
    p.fillRect(2, 3, 10, 3, QColor(200, 40, 40));
    p.setPen(QColor(96, 96, 96));
    for (int y = 7; y <= 10; y += 3)
        for (int x = 3; x <= 10; x += 3) p.drawPoint(x, y);
    return QIcon(pm);
}

}  // namespace

// ---- day buttons -------------------------------------------------------------------------

DayUpDown::DayUpDown(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    up_ = new QToolButton(this);
    down_ = new QToolButton(this);
    up_->setObjectName(QStringLiteral("udMvDayUp"));
    down_->setObjectName(QStringLiteral("udMvDayDown"));
    for (QToolButton* b : {up_, down_}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        b->setMinimumSize(1, 1);
        layout->addWidget(b);
    }
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    connect(up_, &QToolButton::clicked, this, [this] { emit Step(1); });
    connect(down_, &QToolButton::clicked, this, [this] { emit Step(-1); });
}

// ---- geometry ----------------------------------------------------------------------------

DateBoxGeometry PlainDateBoxGeometry(int width, int height, int calendarWidth) {
    DateBoxGeometry g;
    g.frame = QRect(0, 0, width, height);
    g.box = QRect(0, 0, std::max(0, width - calendarWidth - 30), height);
    g.calendar = QRect(g.box.width() + 30, 0, calendarWidth, height);
    return g;
}

DateBoxGeometry FramedDateBoxGeometry(int width, int height, int upDownWidth, int calendarWidth) {
    DateBoxGeometry g;
    g.frame = QRect(0, 0, width, height);
    g.box = QRect(30, 30, std::max(0, width - upDownWidth - calendarWidth - 120),
                  std::max(0, height - 60));
    g.upDown = QRect(g.box.x() + g.box.width() + 30, g.box.y(), upDownWidth, g.box.height());
    g.calendar = QRect(g.upDown.x() + upDownWidth + 30, g.box.y(), calendarWidth, g.box.height());
    return g;
}

// ---- the date box ------------------------------------------------------------------------

DateBoxBase::DateBoxBase(QWidget* parent, int parts, CheckMoment moment)
    : ControlBase(parent), parts_(parts), moment_(moment) {
    meDate_ = new DateMaskEdit(this);
    meDate_->setObjectName(QStringLiteral("meDate"));
    HookInner(meDate_);
    // Clicking the control's own buttons does not take the focus; the box does. (The policy
    // given to the control passes on to its focus proxy, so the box's own is set after it.)
    setFocusPolicy(Qt::NoFocus);
    meDate_->setFocusPolicy(Qt::StrongFocus);
    connect(meDate_, &DateMaskEdit::ShownChanged, this, [this] {
        if (!byCode_) typed_ = true;
        emit Change();
    });

    if (parts & WithDayButtons) {
        udMvDay_ = new DayUpDown(this);
        udMvDay_->setObjectName(QStringLiteral("udMvDay"));
        connect(udMvDay_, &DayUpDown::Step, this, &DateBoxBase::MoveDay);
    }
    if (parts & WithCalendar) {
        cmdCaln_ = new QToolButton(this);
        cmdCaln_->setObjectName(QStringLiteral("cmdCaln"));
        cmdCaln_->setFocusPolicy(Qt::NoFocus);
        cmdCaln_->setProperty(platform::kOwnHelperButton, true);
        cmdCaln_->setIcon(CalendarIcon());
        QFont f(QStringLiteral("굴림"));
        f.setPointSizeF(9);
        cmdCaln_->setFont(f);
        connect(cmdCaln_, &QToolButton::clicked, this, &DateBoxBase::PickDate);
    }
    if (moment_ != CheckMoment::AfterLeave) SetValidateCheck(this, [this] { return CheckDate(); });
    // The buttons take no focus but act on the box: a click on them counts as going to the box,
    // so a date that fails its check elsewhere stops them.
    if (cmdCaln_) SetValidationTarget(cmdCaln_, meDate_);
    if (udMvDay_) SetValidationTarget(udMvDay_, meDate_);

    QFont f(QStringLiteral("굴림체"));
    f.setPointSizeF(9.75);
    setFont(f);
}

QString DateBoxBase::ShownText() const {
    return meDate_->Shown();
}

void DateBoxBase::SetShownText(const QString& text) {
    ShowByCode(text);
}

void DateBoxBase::ShowByCode(const QString& text) {
    const QString before = ShownText();
    const bool outer = byCode_;
    byCode_ = true;
    meDate_->SetShown(text);
    byCode_ = outer;
    // Whatever was typed is replaced.
    typed_ = false;
    if (ShownText() != before) emit Finished();
}

QString DateBoxBase::Text() const {
    return DateTextForRead(ShownText());
}

void DateBoxBase::setText(const QString& New_Text) {
    ShowByCode(DateTextForSet(New_Text));
}

void DateBoxBase::ToDay() {
    ShowByCode(FormatDate(platform::Today()));
}

bool DateBoxBase::Enabled() const {
    return meDate_->isEnabled();
}

void DateBoxBase::SetEnabled(bool New_Enabled) {
    meDate_->setEnabled(New_Enabled);
    if (cmdCaln_) cmdCaln_->setEnabled(New_Enabled);
    if (udMvDay_) udMvDay_->setEnabled(New_Enabled);
}

void DateBoxBase::setBackColor(int New_BackColor) {
    backColor_ = New_BackColor;
    ApplyBackColor(New_BackColor);
}

void DateBoxBase::ApplyBackColor(int colour) {
    SetBackground(meDate_, VbColor(colour, palette()));
}

QFont DateBoxBase::Font() const {
    return meDate_->font();
}

void DateBoxBase::setFont_(const QFont& New_Font) {
    meDate_->setFont(New_Font);
}

void DateBoxBase::MoveDay(int step) {
    if (!Enabled()) return;
    dayStep_ = step;
    ShowByCode(ShiftDayText(ShownText(), dayStep_, platform::Today()));
}

void DateBoxBase::TodayIfNoDate() {
    if (!allowEmpty_ && !IsDateText(ShownText())) ToDay();
}

void DateBoxBase::PickDate() {
    if (!Enabled()) return;
    const QString before = ShownText();
    QPointer<DateBoxBase> self(this);
    const QString result = PickDateUnder(meDate_, before);
    if (!self) return;
    const QString after = result.isEmpty() ? EmptyDateText() : result;
    // Closed without another date picked: a date being typed stays the user's typing.
    if (after != before) ShowByCode(after);
    // The focus goes back into the box, which counts as an arrival.
    if (HasEntered())
        TodayIfNoDate();
    else
        meDate_->setFocus(Qt::OtherFocusReason);
    if (after != before) emit DateClick();
}

bool DateBoxBase::CheckDate() {
    if (PassesLeaveCheck(ShownText(), allowEmpty_)) {
        emit CheckPassed();
        return true;
    }
    ShowDateMessage();
    emit CheckFailed();
    meDate_->setFocus(Qt::OtherFocusReason);
    // The whole date selected, so that the next digits typed replace it from its start: the caret
    // stands where the typing ended, mostly after the last place, where a digit changes nothing.
    meDate_->selectAll();
    return false;
}

bool DateBoxBase::FinishTyping() {
    if (!typed_) return true;
    if (!CheckDate()) return false;
    typed_ = false;
    emit Finished();
    return true;
}

void DateBoxBase::FinishIfPasses() {
    if (!typed_ || !PassesLeaveCheck(ShownText(), allowEmpty_)) return;
    typed_ = false;
    emit Finished();
}

void DateBoxBase::AfterLeaveCheck() {
    // Only while the box is still on the screen and the focus has not come back already.
    if (HasEntered() || !meDate_->isVisible() || !meDate_->isEnabled()) return;
    CheckDate();
}

void DateBoxBase::OnKeyDown(int& KeyCode, int Shift) {
    RaiseKeyDown(KeyCode, Shift);
    if (!AutoTab()) return;
    if (KeyCode == vbKeyDown) {
        KeyCode = 0;
        PostTab(false);
    } else if (KeyCode == vbKeyUp) {
        KeyCode = 0;
        PostTab(true);
    }
}

void DateBoxBase::OnKeyPress(int& KeyAscii) {
    RaiseKeyPress(KeyAscii);
    // Enter confirms a typed date; one that fails the check waits for the check on leaving.
    if (KeyAscii == 13) FinishIfPasses();
    if (KeyAscii == 13 && AutoTab()) {
        KeyAscii = 0;
        PostTab(false);
    }
    // Typed digits replace the character at the caret: the masked box always overwrites.
}

void DateBoxBase::OnEnter(Qt::FocusReason reason) {
    if (FocusEffect()) ApplyBackColor(FocusEffectParam());
    TodayIfNoDate();
    ControlBase::OnEnter(reason);
}

void DateBoxBase::OnLeave(Qt::FocusReason) {
    if (RaiseValidate()) return;  // the window keeps the focus in the box
    if (FocusEffect()) SetBackground(meDate_, Qt::white);
    emit LostFocus();
    // The typed date is finished now when it passes; otherwise the check below says why.
    FinishIfPasses();
    // The check after the focus has left runs once the focus move is complete.
    if (moment_ != CheckMoment::ValidationStep)
        QTimer::singleShot(0, this, &DateBoxBase::AfterLeaveCheck);
}

void DateBoxBase::resizeEvent(QResizeEvent* e) {
    ControlBase::resizeEvent(e);
    const int w = int(platform::PixelsToTwipsX(width()) + 0.5);
    const int h = int(platform::PixelsToTwipsY(height()) + 0.5);
    DateBoxGeometry g;
    if (parts_ & Framed)
        g = FramedDateBoxGeometry(w, h);
    else if (cmdCaln_)
        g = PlainDateBoxGeometry(w, h);
    else
        g.box = QRect(0, 0, w, h);
    meDate_->setGeometry(ToPixels(g.box));
    if (udMvDay_) udMvDay_->setGeometry(ToPixels(g.upDown));
    if (cmdCaln_) cmdCaln_->setGeometry(ToPixels(g.calendar));
}

QSize DateBoxBase::sizeHint() const {
    // The edit's text area: a date in the box's font, the line edit's frame and its inner margins.
    const QFontMetrics fm(meDate_->font());
    const QMargins tm = meDate_->textMargins();
    const int frame = meDate_->hasFrame() ? 2 * meDate_->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
    const int boxW = fm.horizontalAdvance(QStringLiteral("0000-00-00")) + frame + tm.left() + tm.right() + 2 * 2 + 2;
    const int boxH = fm.height() + frame + tm.top() + tm.bottom() + 2;
    // The rest of the control in twips, as the geometry places it.
    int restTw = 0, restHTw = 0;
    if (parts_ & Framed) {
        restTw = kUpDownWidth + kCalendarButtonWidth + 120;
        restHTw = 60;
    } else if (cmdCaln_) {
        restTw = kCalendarButtonWidth + 30;
    }
    const int designH = parts_ & Framed ? 390 : 330;
    return QSize(boxW + platform::TwipsToPixelsX(restTw),
                 std::max(boxH + platform::TwipsToPixelsY(restHTw), platform::TwipsToPixelsY(designH)));
}

void DateBoxBase::paintEvent(QPaintEvent* e) {
    ControlBase::paintEvent(e);
    if (!(parts_ & Framed)) return;
    QPainter p(this);
    p.setPen(QColor(128, 128, 128));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

bool DateBoxBase::eventFilter(QObject* watched, QEvent* e) {
    // A double click is the box's own (word selection); date boxes raise no DblClick.
    if (watched == meDate_ && e->type() == QEvent::MouseButtonDblClick) return false;
    return ControlBase::eventFilter(watched, e);
}

yqDate::yqDate(QWidget* parent) : DateBoxBase(parent, WithCalendar, CheckMoment::AfterLeave) {
    resize(platform::TwipsToPixelsX(1500), platform::TwipsToPixelsY(330));
}

YQDateAdv::YQDateAdv(QWidget* parent)
    : DateBoxBase(parent, WithCalendar | WithDayButtons | Framed, CheckMoment::Both) {
    resize(platform::TwipsToPixelsX(1815), platform::TwipsToPixelsY(390));
}

YQDat1::YQDat1(QWidget* parent) : DateBoxBase(parent, Plain, CheckMoment::ValidationStep) {
    resize(platform::TwipsToPixelsX(1185), platform::TwipsToPixelsY(330));
}

}  // namespace controls
