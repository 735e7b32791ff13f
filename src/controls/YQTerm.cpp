#include "controls/YQTerm.h"

#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "controls/DateBox.h"
#include "controls/DateMaskEdit.h"
#include "controls/DateRules.h"
#include "controls/FrmEasyDate.h"
#include "controls/Validation.h"
#include "platform/Services.h"
#include "platform/Twips.h"

namespace controls {

namespace {

QRect ToPixels(const QRect& tw) {
    using namespace platform;
    const int x = TwipsToPixelsX(tw.x()), y = TwipsToPixelsY(tw.y());
    return QRect(x, y, std::max(0, TwipsToPixelsX(tw.x() + tw.width()) - x),
                 std::max(0, TwipsToPixelsY(tw.y() + tw.height()) - y));
}

}  // namespace

PeriodGeometry PeriodBoxGeometry(int width, int height, int advanceWidth) {
    PeriodGeometry g;
    const int w = std::max(0, (width - advanceWidth - 60) / 2);
    g.frame[0] = QRect(0, 0, w, height);
    g.frame[1] = QRect(advanceWidth + w + 60, 0, w, height);
    g.advance = QRect(w + 30, 0, advanceWidth, height);
    return g;
}

YQTerm::YQTerm(QWidget* parent) : QWidget(parent) {
    for (int i = 0; i < 2; ++i) {
        auto* box = new DateBoxBase(
            this, DateBoxBase::WithCalendar | DateBoxBase::WithDayButtons | DateBoxBase::Framed,
            DateBoxBase::CheckMoment::Both);
        box->setObjectName(QStringLiteral("meDate%1").arg(i));
        boxes_[i] = box;
        connect(box, &ControlBase::KeyDown, this,
                [this](int& KeyCode, int Shift) { emit KeyDown(KeyCode, Shift); });
        connect(box, &ControlBase::KeyPress, this,
                [this](int& KeyAscii) { emit KeyPress(KeyAscii); });
        connect(box, &ControlBase::KeyUp, this,
                [this](int& KeyCode, int Shift) { emit KeyUp(KeyCode, Shift); });
        connect(box, &ControlBase::Change, this, &YQTerm::Change);
        connect(box, &DateBoxBase::DateClick, this, &YQTerm::DateClick);
    }
    connect(boxes_[0], &DateBoxBase::CheckPassed, this, &YQTerm::CarryStartIntoEnd);

    cmdAdvn_ = new QPushButton(QStringLiteral("▼"), this);
    cmdAdvn_->setObjectName(QStringLiteral("cmdAdvn"));
    cmdAdvn_->setFocusPolicy(Qt::NoFocus);
    cmdAdvn_->setStyleSheet(QStringLiteral("QPushButton { background-color: rgb(255,128,0); }"));
    connect(cmdAdvn_, &QPushButton::clicked, this, &YQTerm::ShowEasyDate);
    // The picker ends in the start box: a click on "▼" counts as going there.
    SetValidationTarget(cmdAdvn_, boxes_[0]->meDate());

    // The control hands the focus to the start box. (Its own policy stays NoFocus, so that
    // clicks on the buttons inside do not move the focus.)
    setFocusProxy(boxes_[0]);

    boxes_[0]->ToDay();
    boxes_[1]->ToDay();
    resize(platform::TwipsToPixelsX(3960), platform::TwipsToPixelsY(390));
}

QString YQTerm::Text1() const {
    return boxes_[0]->Text();
}
void YQTerm::setText1(const QString& New_Text) {
    boxes_[0]->setText(New_Text);
}
QString YQTerm::Text2() const {
    return boxes_[1]->Text();
}
void YQTerm::setText2(const QString& New_Text) {
    boxes_[1]->setText(New_Text);
}

bool YQTerm::FocusEffect() const {
    return boxes_[0]->FocusEffect();
}
void YQTerm::setFocusEffect(bool New_FocusEffect) {
    for (DateBoxBase* b : boxes_) b->setFocusEffect(New_FocusEffect);
}
int YQTerm::FocusEffectParam() const {
    return boxes_[0]->FocusEffectParam();
}
void YQTerm::setFocusEffectParam(int New_FocusEffectParam) {
    for (DateBoxBase* b : boxes_) b->setFocusEffectParam(New_FocusEffectParam);
}
QFont YQTerm::Font() const {
    return boxes_[0]->Font();
}
void YQTerm::setFont_(const QFont& New_Font) {
    for (DateBoxBase* b : boxes_) b->setFont_(New_Font);
}
bool YQTerm::AutoTab() const {
    return boxes_[0]->AutoTab();
}
void YQTerm::setAutoTab(bool New_AutoTab) {
    for (DateBoxBase* b : boxes_) b->setAutoTab(New_AutoTab);
}
bool YQTerm::AllowEmpty() const {
    return boxes_[0]->AllowEmpty();
}
void YQTerm::setAllowEmpty(bool New_AllowEmpty) {
    for (DateBoxBase* b : boxes_) b->setAllowEmpty(New_AllowEmpty);
}

void YQTerm::ToDay() {
    boxes_[0]->ToDay();
    boxes_[1]->SetShownText(boxes_[0]->ShownText());
}

void YQTerm::ThisMonth() {
    const QDate today = platform::Today();
    boxes_[0]->SetShownText(FormatDate(QDate(today.year(), today.month(), 1)));
    boxes_[1]->SetShownText(FormatDate(today));
}

void YQTerm::ThisYear() {
    const QDate today = platform::Today();
    boxes_[0]->SetShownText(FormatDate(QDate(today.year(), 1, 1)));
    boxes_[1]->SetShownText(FormatDate(today));
}

void YQTerm::CarryStartIntoEnd() {
    // Character order: for two dates this is date order, and "_" sorts after every digit, so an
    // empty end box stays empty. An empty start box (allowed empty) has nothing to carry.
    const QString start = boxes_[0]->ShownText();
    if (IsEmptyDateText(start)) return;
    if (start > boxes_[1]->ShownText()) boxes_[1]->SetShownText(start);
}

void YQTerm::ShowEasyDate() {
    QPointer<YQTerm> self(this);
    QPointer<FrmEasyDate> f = new FrmEasyDate(window());
    f->setText1(boxes_[0]->ShownText());
    f->setText2(boxes_[1]->ShownText());
    // The picker's edges are those of its window with the frame, which is also what move() sets.
    const QPoint p = mapToGlobal(QPoint(0, 0));
    const int pos = easyDateShowPos_;
    const auto place = [f, p, pos, w = width()] {
        if (!f) return;
        const int extra = f->frameGeometry().width() - w;
        switch (pos) {
            case 0:
                f->move(p);
                break;
            case 1:
                f->move(p.x() - extra, p.y());
                break;
            case 2:
                f->move(p.x() - extra / 2, p.y());
                break;
            default:
                break;  // where the system puts a new window
        }
    };
    f->winId();  // the window exists, so the platform can tell its frame before it is shown
    place();
    // A window manager may add the frame only once the window is shown: placed again then.
    const int placedWidth = f->frameGeometry().width();
    QTimer::singleShot(0, f, [f, place, placedWidth] {
        if (f && f->frameGeometry().width() != placedWidth) place();
    });
    f->exec();
    if (!self) {
        delete f.data();
        return;
    }
    if (window()->isVisible()) window()->activateWindow();
    if (f && f->OK()) {
        boxes_[0]->setText(f->Text1());
        boxes_[1]->setText(f->Text2());
    }
    delete f.data();
    boxes_[0]->meDate()->setFocus(Qt::OtherFocusReason);
}

QSize YQTerm::sizeHint() const {
    const QSize box = boxes_[0]->sizeHint();
    return QSize(2 * box.width() + platform::TwipsToPixelsX(240 + 60) + 2, box.height());
}

void YQTerm::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    const int w = int(platform::PixelsToTwipsX(width()) + 0.5);
    const int h = int(platform::PixelsToTwipsY(height()) + 0.5);
    const PeriodGeometry g = PeriodBoxGeometry(w, h);
    boxes_[0]->setGeometry(ToPixels(g.frame[0]));
    boxes_[1]->setGeometry(ToPixels(g.frame[1]));
    cmdAdvn_->setGeometry(ToPixels(g.advance));
}

}  // namespace controls
