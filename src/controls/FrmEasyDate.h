#pragma once
// The quick period picker "기간 간편설정" that the period box opens from its "▼" button: 27
// preset buttons (days, weeks, months, years, quarters, half years and recent spans, counted
// from today) that set the period and accept it at once, whatever the boxes hold (a broken date
// typed there is replaced, not checked), 12 arrows that shift the period back or
// forward, and the two dates to edit directly. The caller:
//   FrmEasyDate f; f.setText1(start); f.setText2(end); f.move(...); f.exec();
//   if (f.OK()) { start = f.Text1(); end = f.Text2(); }
#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

namespace controls {

class DateBoxBase;

class FrmEasyDate : public QDialog {
    Q_OBJECT
    Q_PROPERTY(bool OK READ OK)
    Q_PROPERTY(QString Text1 READ Text1 WRITE setText1)
    Q_PROPERTY(QString Text2 READ Text2 WRITE setText2)
  public:
    explicit FrmEasyDate(QWidget* parent = nullptr);

    // True once a period was accepted (the accept button or a preset).
    bool OK() const { return ok_; }
    // In: the period the caller proposes (a value that is no date is ignored and the box keeps
    // today's date). Out, after acceptance: the boxes' texts.
    QString Text1() const { return text1_; }
    void setText1(const QString& sText1);
    QString Text2() const { return text2_; }
    void setText2(const QString& sText2);

    DateBoxBase* meDate(int index) const { return boxes_[index]; }
    QPushButton* cmdTermCng(int index) const { return presets_[index]; }
    QPushButton* cmdMvDate(int index) const { return shifts_[index]; }
    QPushButton* cmdOK() const { return cmdOK_; }
    QPushButton* cmdClose() const { return cmdClose_; }
    QLabel* Label1(int index) const { return labels_[index]; }

    // What the buttons do.
    void ApplyPreset(int index);
    void ShiftDates(int index);
    void AcceptPeriod();

  private:
    bool ok_ = false;
    QString text1_, text2_;
    DateBoxBase* boxes_[2];
    QPushButton* presets_[27];
    QPushButton* shifts_[12];
    QLabel* labels_[7];
    QPushButton* cmdOK_;
    QPushButton* cmdClose_;
};

}  // namespace controls
