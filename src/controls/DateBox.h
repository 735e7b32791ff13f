#pragma once
// The date boxes: a masked box "####-##-##" in which a date is typed, with (depending on the
// kind) a calendar button, a pair of day buttons and a grey frame.
//
//   yqDate     box and calendar button; the date is checked after the focus has left the box.
//   YQDateAdv  framed box, day buttons and calendar button; checked in the validation step and
//              again after the focus has left.
//   YQDat1     the box alone; checked in the validation step only.
// The period box and the quick period picker use DateBoxBase directly for their boxes.
//
// The rules they share:
//   - Text reads "" for the empty box and the shown text otherwise; setting it shows a date as
//     "YYYY-MM-DD" and empties the box for anything else.
//   - Entering a box whose text is no date puts today's date into it, unless AllowEmpty.
//   - Leaving: an empty box passes with AllowEmpty, anything else must be a date; otherwise the
//     box "날짜입력 확인" is shown and the focus goes back into the box.
//   - FocusEffect colours the box with FocusEffectParam while it has the focus, white after.
//   - Keys go to the host first (KeyDown, KeyPress, KeyUp, by reference); with AutoTab, Down and
//     Enter move on as Tab, Up moves back as Shift+Tab.
//   - The calendar button opens the calendar under the box; DateClick follows a pick that
//     changed the date. The day buttons move a date by a day and put today into an empty box.
//   - Change follows every change of the shown text, each typed digit included; Finished follows
//     a finished date: one put in by code, the calendar or a day button at once, a typed one when
//     the user confirms it with Enter or leaves the box and it passes the check on leaving.
#include <QFont>
#include <QRect>
#include <QString>

#include "controls/ControlBase.h"

class QToolButton;

namespace controls {

class DateMaskEdit;

// The up/down pair of arrow buttons that move a date by one day. They take no focus.
class DayUpDown : public QWidget {
    Q_OBJECT
  public:
    explicit DayUpDown(QWidget* parent = nullptr);
    QToolButton* UpButton() const { return up_; }
    QToolButton* DownButton() const { return down_; }

  signals:
    void Step(int step);  // +1 for the up arrow, -1 for the down arrow

  private:
    QToolButton* up_;
    QToolButton* down_;
};

// Where the parts of a date box go, in twips, for a control of the given inner size.
struct DateBoxGeometry {
    QRect frame, box, upDown, calendar;
};
constexpr int kCalendarButtonWidth = 285;  // twips
constexpr int kUpDownWidth = 240;          // twips
// Box and calendar button side by side, 30 twips apart.
DateBoxGeometry PlainDateBoxGeometry(int width, int height,
                                     int calendarWidth = kCalendarButtonWidth);
// A frame with a 30-twip margin around box, day buttons and calendar button, 30 twips apart.
DateBoxGeometry FramedDateBoxGeometry(int width, int height, int upDownWidth = kUpDownWidth,
                                      int calendarWidth = kCalendarButtonWidth);

class DateBoxBase : public ControlBase {
    Q_OBJECT
    Q_PROPERTY(int ForeColor READ ForeColor WRITE setForeColor)
    Q_PROPERTY(int BackStyle READ BackStyle WRITE setBackStyle)
    Q_PROPERTY(int BorderStyle READ BorderStyle WRITE setBorderStyle)
    Q_PROPERTY(QString Text READ Text WRITE setText)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(int BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(QFont Font READ Font WRITE setFont_)
    Q_PROPERTY(bool AllowEmpty READ AllowEmpty WRITE setAllowEmpty)
  public:
    enum Part { Plain = 0, WithCalendar = 1, WithDayButtons = 2, Framed = 4 };
    // When the check on leaving runs: after the focus has left, in the validation step (the
    // focus move is refused on failure), or both.
    enum class CheckMoment { AfterLeave, ValidationStep, Both };

    DateBoxBase(QWidget* parent, int parts, CheckMoment moment);

    int ForeColor() const { return foreColor_; }
    void setForeColor(int New_ForeColor) { foreColor_ = New_ForeColor; }
    int BackStyle() const { return backStyle_; }
    void setBackStyle(int New_BackStyle) { backStyle_ = New_BackStyle; }
    int BorderStyle() const { return borderStyle_; }
    void setBorderStyle(int New_BorderStyle) { borderStyle_ = New_BorderStyle; }
    QString Text() const;
    void setText(const QString& New_Text);
    bool Enabled() const;
    void SetEnabled(bool New_Enabled);
    int BackColor() const { return backColor_; }
    void setBackColor(int New_BackColor);
    QFont Font() const;
    void setFont_(const QFont& New_Font);
    bool AllowEmpty() const { return allowEmpty_; }
    void setAllowEmpty(bool New_AllowEmpty) { allowEmpty_ = New_AllowEmpty; }

    void Refresh() {}
    // Today's date into the box.
    void ToDay();

    // The box's text as shown, ten characters; and putting a text into the mask untested.
    QString ShownText() const;
    void SetShownText(const QString& text);

    // A day step on the box (the day buttons): a date moves, the empty box takes today's date.
    void MoveDay(int step);
    // The calendar pick of the calendar button.
    void PickDate();
    // The check on leaving. On failure shows the date message and puts the focus back into the
    // box; emits CheckPassed when it passes.
    bool CheckDate();
    // The user has typed into the box since its date was last finished.
    bool Typing() const { return typed_; }
    // Finishes a typed date as leaving the box does: with the check on leaving (false when it
    // fails, see CheckDate) and Finished when it passes. True when nothing was typed.
    bool FinishTyping();

    DateMaskEdit* meDate() const { return meDate_; }
    QToolButton* cmdCaln() const { return cmdCaln_; }
    DayUpDown* udMvDay() const { return udMvDay_; }

  signals:
    void DateClick();
    // Declared for hosts; never raised.
    void MouseDown(int Button, int Shift, float x, float y);
    void MouseMove(int Button, int Shift, float x, float y);
    void MouseUp(int Button, int Shift, float x, float y);
    // The check on leaving has passed.
    void CheckPassed();
    // The check on leaving has refused the text, after its message.
    void CheckFailed();
    // The date is finished (see the rules above).
    void Finished();

  protected:
    void OnKeyDown(int& KeyCode, int Shift) override;
    void OnKeyPress(int& KeyAscii) override;
    void OnEnter(Qt::FocusReason reason) override;
    void OnLeave(Qt::FocusReason reason) override;
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

  public:
    // The size that shows a whole date in the box's font beside the box's buttons; a layout
    // gives the control at least this width.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  private:
    void TodayIfNoDate();
    void AfterLeaveCheck();
    // Puts a text into the box on the control's or the host's behalf: a finished date.
    void ShowByCode(const QString& text);
    // A typed date that passes the check on leaving is finished.
    void FinishIfPasses();
    void ApplyBackColor(int colour);

    int parts_;
    CheckMoment moment_;
    DateMaskEdit* meDate_;
    QToolButton* cmdCaln_ = nullptr;
    DayUpDown* udMvDay_ = nullptr;
    int foreColor_ = 0;
    int backStyle_ = 0;
    int borderStyle_ = 0;
    int backColor_ = int(0x80000005u);
    bool allowEmpty_ = false;
    int dayStep_ = 1;
    bool byCode_ = false;
    bool typed_ = false;
};

class yqDate : public DateBoxBase {
    Q_OBJECT
  public:
    explicit yqDate(QWidget* parent = nullptr);
};

class YQDateAdv : public DateBoxBase {
    Q_OBJECT
  public:
    explicit YQDateAdv(QWidget* parent = nullptr);
};

class YQDat1 : public DateBoxBase {
    Q_OBJECT
  public:
    explicit YQDat1(QWidget* parent = nullptr);
};

}  // namespace controls
