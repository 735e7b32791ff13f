#pragma once
// The period box: a start and an end date box side by side, each framed with its day buttons and
// calendar button, and between them the "▼" button that opens the quick period picker.
//
// Both boxes follow the date box rules (see DateBox.h), checked in the validation step and again
// after the focus has left. When the start box passes its check and its text sorts after the end
// box's, the end box takes the start box's text (an empty end box stays empty, since "_" sorts
// after the digits). Giving the control the focus puts it in the start box.
#include <QFont>
#include <QString>
#include <QWidget>

class QPushButton;

namespace controls {

class DateBoxBase;

class YQTerm : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int ForeColor READ ForeColor WRITE setForeColor)
    Q_PROPERTY(int BackStyle READ BackStyle WRITE setBackStyle)
    Q_PROPERTY(int BorderStyle READ BorderStyle WRITE setBorderStyle)
    Q_PROPERTY(QString Text1 READ Text1 WRITE setText1)
    Q_PROPERTY(QString Text2 READ Text2 WRITE setText2)
    Q_PROPERTY(int EasyDateShowPos READ EasyDateShowPos WRITE setEasyDateShowPos)
    Q_PROPERTY(bool FocusEffect READ FocusEffect WRITE setFocusEffect)
    Q_PROPERTY(int FocusEffectParam READ FocusEffectParam WRITE setFocusEffectParam)
    Q_PROPERTY(QFont Font READ Font WRITE setFont_)
    Q_PROPERTY(bool AutoTab READ AutoTab WRITE setAutoTab)
    Q_PROPERTY(bool AllowEmpty READ AllowEmpty WRITE setAllowEmpty)
  public:
    explicit YQTerm(QWidget* parent = nullptr);

    int ForeColor() const { return foreColor_; }
    void setForeColor(int New_ForeColor) { foreColor_ = New_ForeColor; }
    int BackStyle() const { return backStyle_; }
    void setBackStyle(int New_BackStyle) { backStyle_ = New_BackStyle; }
    int BorderStyle() const { return borderStyle_; }
    void setBorderStyle(int New_BorderStyle) { borderStyle_ = New_BorderStyle; }
    QString Text1() const;
    void setText1(const QString& New_Text);
    QString Text2() const;
    void setText2(const QString& New_Text);
    // Where the quick period picker opens: 0 left edges aligned, 1 right edges, 2 centred.
    int EasyDateShowPos() const { return easyDateShowPos_; }
    void setEasyDateShowPos(int New_EasyDateShowPos) { easyDateShowPos_ = New_EasyDateShowPos; }
    bool FocusEffect() const;
    void setFocusEffect(bool New_FocusEffect);
    int FocusEffectParam() const;
    void setFocusEffectParam(int New_FocusEffectParam);
    QFont Font() const;
    void setFont_(const QFont& New_Font);
    bool AutoTab() const;
    void setAutoTab(bool New_AutoTab);
    bool AllowEmpty() const;
    void setAllowEmpty(bool New_AllowEmpty);

    void Refresh() {}
    // Today in the start box, and the same in the end box.
    void ToDay();
    // The first of the current month to today.
    void ThisMonth();
    // 1 January of the current year to today.
    void ThisYear();

    // The quick period picker of the "▼" button.
    void ShowEasyDate();

    DateBoxBase* meDate(int index) const { return boxes_[index]; }
    QPushButton* cmdAdvn() const { return cmdAdvn_; }

  signals:
    void KeyDown(int& KeyCode, int Shift);
    void KeyPress(int& KeyAscii);
    void KeyUp(int& KeyCode, int Shift);
    void Change();
    void DateClick();
    // Declared for hosts; never raised.
    void Click();
    void DblClick();
    void MouseDown(int Button, int Shift, float x, float y);
    void MouseMove(int Button, int Shift, float x, float y);
    void MouseUp(int Button, int Shift, float x, float y);

  protected:
    void resizeEvent(QResizeEvent* e) override;

  public:
    // Two whole date boxes and the period button between them; a layout gives the control at
    // least this width.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  private:
    void CarryStartIntoEnd();

    DateBoxBase* boxes_[2];
    QPushButton* cmdAdvn_;
    int foreColor_ = 0;
    int backStyle_ = 0;
    int borderStyle_ = 0;
    int easyDateShowPos_ = 0;
};

// Where the period box's parts go, in twips, for a control of the given inner size.
struct PeriodGeometry {
    QRect frame[2], advance;
};
PeriodGeometry PeriodBoxGeometry(int width, int height, int advanceWidth = 240);

}  // namespace controls
