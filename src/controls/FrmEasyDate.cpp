/*
 * Builds a fixed-size dialog in which a period is set by preset buttons, by arrows or by typing
 * into two date boxes. While the window is open the boxes hold the working period: a preset writes
 * both and goes straight on to the accept step, an arrow rewrites both and leaves the window open.
 * The result texts keep the caller's proposal until acceptance copies the boxes over them, so
 * edits in a window closed otherwise do not reach the caller. PresetPeriod and ShiftPeriod do the
 * date arithmetic from the index of the pressed button.
 */
#include "controls/FrmEasyDate.h"

#include <algorithm>

#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "controls/DateBox.h"
#include "controls/DateMaskEdit.h"
#include "controls/DateRules.h"
#include "controls/Validation.h"
#include "platform/Services.h"
#include "platform/Twips.h"

namespace controls {

namespace {

QRect Tw(int x, int y, int w, int h) {
    using namespace platform;
    // Both edges are converted and then subtracted, rather than the width on its own, so that two
    // areas sharing an edge in twips also meet on the same pixel.
    const int px = TwipsToPixelsX(x), py = TwipsToPixelsY(y);
    return QRect(px, py, TwipsToPixelsX(x + w) - px, TwipsToPixelsY(y + h) - py);
}

const char* const kRowLabels[7] = {"일", "주", "월", "년", "분기", "반기", "최근"};

// The order is fixed: the position here is the index given to PresetPeriod and decides the
// button's place, four to a row up to 19, then two half years, then five recent spans.
const char* const kPresetCaptions[kPresetCount] = {
    "그제",      "어제",      "오늘   日", "내일",      "지지난주",  "지난주",   "이번주   ",
    "다음주",    "지지난달",  "지난달",    "이번달 月", "다음달",    "지지난해", "지난해",
    "올해   年", "다음해",    "1분기",     "2분기",     "3분기",     "4분기",    "전반기",
    "후반기",    "최근1개월", "최근2개월", "최근3개월", "최근6개월", "최근1년"};

// Rows are 405 twips apart: a button of 375 and a gap of 30.
constexpr int kRowTop[7] = {630, 1035, 1440, 1845, 2250, 2655, 3060};

// The two separator lines under the top band: grey, with a white one below it.
class Separator : public QWidget {
  public:
    using QWidget::QWidget;

  protected:
    // The white line follows the bottom edge. At the 30 twips given below, 2 pixels at 15 twips a
    // pixel, it lies directly under the grey one; a taller widget would part them.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(QColor(128, 128, 128));
        p.drawLine(0, 0, width(), 0);
        p.setPen(Qt::white);
        p.drawLine(0, height() - 1, width(), height() - 1);
    }
};

}  // namespace

FrmEasyDate::FrmEasyDate(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint) {
    setWindowTitle(QStringLiteral("기간 간편설정"));
    setFixedSize(platform::TwipsToPixelsX(5970), platform::TwipsToPixelsY(3510));

    // The boxes come first in the tab order; the start box has the focus when the window opens.
    for (int i = 0; i < 2; ++i) {
        auto* box = new DateBoxBase(
            this, DateBoxBase::WithCalendar | DateBoxBase::WithDayButtons | DateBoxBase::Framed,
            DateBoxBase::CheckMoment::ValidationStep);
        box->setObjectName(QStringLiteral("meDate%1").arg(i));
        // At least the room a whole date needs, the second box right after the first.
        const QRect r = Tw(90, 90, 1800, 390);
        const int width = std::max(r.width(), box->sizeHint().width());
        // right() of a QRect is its last pixel, hence the + 1. The second box reads the first
        // one's final geometry, so the boxes must be placed in this order.
        box->setGeometry(i == 0 ? r.x() : boxes_[0]->geometry().right() + 1 + Tw(0, 0, 45, 0).width(), r.y(), width,
                         r.height());
        box->setAutoTab(true);
        boxes_[i] = box;
    }

    cmdOK_ = new QPushButton(QStringLiteral("확인(&O)"), this);
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    cmdOK_->setGeometry(Tw(3780, 75, 1005, 420));
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter in a date box could
    // then press one.
    cmdOK_->setAutoDefault(false);
    cmdClose_ = new QPushButton(QStringLiteral("닫기(&C)"), this);
    cmdClose_->setObjectName(QStringLiteral("cmdClose"));
    cmdClose_->setGeometry(Tw(4815, 75, 1050, 420));
    // The buttons share the room right of the boxes when the boxes took more than their design.
    const int after = boxes_[1]->geometry().right() + 1 + Tw(0, 0, 45, 0).width();
    if (after > cmdOK_->x()) {
        const int gap = Tw(0, 0, 30, 0).width();
        // The right edge of the close button stays put. At 15 twips a pixel it ends at 391; with
        // boxes reaching to 260 and a gap of 2, each is 64, the accept button takes 260 to 324 and
        // the close button the remaining 65 from 326, odd pixel included.
        const int each = (cmdClose_->geometry().right() + 1 - after - gap) / 2;
        cmdOK_->setGeometry(after, cmdOK_->y(), each, cmdOK_->height());
        cmdClose_->setGeometry(after + each + gap, cmdClose_->y(), cmdClose_->geometry().right() + 1 - after - each - gap,
                               cmdClose_->height());
    }
    cmdClose_->setAutoDefault(false);
    // Closing never waits for a date to be corrected.
    SetCausesValidation(cmdClose_, false);
    connect(cmdOK_, &QPushButton::clicked, this, &FrmEasyDate::AcceptPeriod);
    connect(cmdClose_, &QPushButton::clicked, this, &QDialog::reject);

    auto* sep = new Separator(this);
    sep->setGeometry(Tw(90, 540, 5810, 30));

    QFont labelFont(QStringLiteral("굴림"));
    labelFont.setPointSize(9);
    labelFont.setBold(true);
    QFont buttonFont(QStringLiteral("굴림체"));
    buttonFont.setPointSize(9);
    for (int row = 0; row < 7; ++row) {
        auto* l = new QLabel(QString::fromUtf8(kRowLabels[row]), this);
        l->setObjectName(QStringLiteral("Label1_%1").arg(row));
        l->setFont(labelFont);
        l->setAlignment(Qt::AlignCenter);
        // A label of 195 is centred in a row of 375 by an offset of 90; the first four rows sit 30
        // twips lower.
        l->setGeometry(Tw(45, kRowTop[row] + (row < 4 ? 120 : 90), 420, 195));
        labels_[row] = l;
    }

    const int columns[5] = {495, 1575, 2655, 3735, 4815};
    for (int i = 0; i < kPresetCount; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(kPresetCaptions[i]), this);
        b->setObjectName(QStringLiteral("cmdTermCng%1").arg(i));
        b->setFont(buttonFont);
        b->setAutoDefault(false);
        QRect r;
        if (i < 20) {
            // Index 13, for example, falls in row 3, column 1: left 1575, top 1845.
            r = Tw(columns[i % 4], kRowTop[i / 4], 1050, 375);
        } else if (i < 22) {
            // Each half year spans two columns and the gap between them: 1050 + 30 + 1050 = 2130.
            r = Tw(i == 20 ? 495 : 2655, kRowTop[5], 2130, 375);
        } else {
            // The only presets to use the fifth column; in the other rows the arrows stand there.
            r = Tw(columns[i - 22], kRowTop[6], 1050, 375);
        }
        b->setGeometry(r);
        // A preset puts both dates anew: a date typed into a box, broken or not, is replaced
        // rather than checked.
        SetCausesValidation(b, false);
        connect(b, &QPushButton::clicked, this, [this, i] { ApplyPreset(i); });
        presets_[i] = b;
    }
    const auto boldWithColour = [](QPushButton* b, const char* colour) {
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
        b->setStyleSheet(
            QStringLiteral("QPushButton { background-color: %1; }").arg(QLatin1String(colour)));
    };
    // The current day, month and year are coloured as well as bold; the current week, further
    // down, is only bold.
    boldWithColour(presets_[2], "rgb(0,255,0)");
    boldWithColour(presets_[10], "rgb(255,255,0)");
    boldWithColour(presets_[14], "rgb(0,255,255)");
    const auto bold = [](QPushButton* b) {
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
    };
    bold(presets_[6]);

    for (int i = 0; i < kShiftCount; ++i) {
        auto* b = new QPushButton(i % 2 == 0 ? QStringLiteral("◀") : QStringLiteral("▶"), this);
        b->setObjectName(QStringLiteral("cmdMvDate%1").arg(i));
        b->setAutoDefault(false);
        // Two arrows belong to each of the first six rows, even indexes back and odd ones forward.
        // Together they fill the fifth column: 510 + 30 + 510 = 1050.
        b->setGeometry(Tw(i % 2 == 0 ? 4815 : 5355, kRowTop[i / 2], 510, 375));
        connect(b, &QPushButton::clicked, this, [this, i] { ShiftDates(i); });
        shifts_[i] = b;
    }
    // Tab goes along each row as it reads: its period buttons, then its ◀ and ▶ buttons.
    QWidget* previous = cmdClose_;
    for (int row = 0; row < 7; ++row) {
        QList<QWidget*> stops;
        if (row < 5)
            for (int i = 4 * row; i < 4 * row + 4; ++i) stops << presets_[i];
        else if (row == 5)
            stops << presets_[20] << presets_[21];
        else
            for (int i = 22; i < kPresetCount; ++i) stops << presets_[i];
        if (row < 6) stops << shifts_[2 * row] << shifts_[2 * row + 1];
        for (QWidget* w : stops) {
            // Each call only links a pair, so the chain is built front to back from the close
            // button. Row 5 gives presets 20 and 21, then arrows 10 and 11.
            setTabOrder(previous, w);
            previous = w;
        }
    }

    // Today's quarter and half year stand out.
    const QDate today = platform::Today();
    bold(presets_[CurrentQuarterButton(today)]);
    bold(presets_[CurrentHalfButton(today)]);

    boxes_[0]->ToDay();
    // Copied from the start box instead of asking for today again, so both boxes open on the same
    // day. The result texts stay empty until a setter or an acceptance fills them.
    boxes_[1]->SetShownText(boxes_[0]->ShownText());
    boxes_[0]->meDate()->setFocus(Qt::OtherFocusReason);
}

void FrmEasyDate::setText1(const QString& sText1) {
    // A refused text leaves both the result and the box as they were; an accepted one goes to
    // both, so the caller reads its own proposal back if the window is closed without acceptance.
    if (!IsDateText(sText1)) return;
    text1_ = sText1;
    boxes_[0]->SetShownText(sText1);
}

void FrmEasyDate::setText2(const QString& sText2) {
    if (!IsDateText(sText2)) return;
    text2_ = sText2;
    boxes_[1]->SetShownText(sText2);
}

void FrmEasyDate::ApplyPreset(int index) {
    // Today is read at the click, so a window left open past midnight still counts from the right
    // day.
    const auto [start, end] = PresetPeriod(index, platform::Today());
    boxes_[0]->SetShownText(FormatDate(start));
    boxes_[1]->SetShownText(FormatDate(end));
    AcceptPeriod();
}

void FrmEasyDate::ShiftDates(int index) {
    // Both boxes are checked before either is changed: the period moves as a whole or not at all,
    // and the parsed dates below are dereferenced without another test.
    for (DateBoxBase* box : boxes_) {
        if (!IsDateText(box->ShownText())) {
            ShowDateMessage();
            box->meDate()->setFocus(Qt::OtherFocusReason);
            box->meDate()->selectAll();  // typing replaces the refused date, as after the box's own check
            return;
        }
    }
    const auto moved = ShiftPeriod(index, *ParseDateText(boxes_[0]->ShownText()),
                                   *ParseDateText(boxes_[1]->ShownText()));
    // No result from ShiftPeriod leaves the boxes as they are, without a message.
    if (!moved) return;
    boxes_[0]->SetShownText(FormatDate(moved->first));
    boxes_[1]->SetShownText(FormatDate(moved->second));
}

void FrmEasyDate::AcceptPeriod() {
    // Everything the caller reads is set before accept() ends the modal loop.
    ok_ = true;
    text1_ = boxes_[0]->Text();
    text2_ = boxes_[1]->Text();
    accept();
}

}  // namespace controls
