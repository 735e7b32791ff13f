#pragma once
// The small modal window "날짜 선택" in which a date is picked from a month calendar. The caller
// gives it the date box's text, places it, shows it modally and reads the picked date back:
//   FrmCalendar f; f.setText(shown); f.move(pos); f.exec(); result = f.Text();
// A day clicked, or Enter on the selected day, closes it with that day as "YYYY-MM-DD"; Esc and
// the close box close it and leave the result as it was (the starting date, or "").
#include <QDialog>

class QCalendarWidget;

namespace controls {

class FrmCalendar : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE setText)
  public:
    explicit FrmCalendar(QWidget* parent = nullptr);

    // The result: the starting date given (when it was a date) or the picked date.
    QString Text() const { return result_; }
    // A date that passes the date test becomes the result, unchanged, and is selected in the
    // calendar; anything else is ignored (the calendar stays on today's date).
    void setText(const QString& sText);

    QCalendarWidget* MonthView1() const { return monthView_; }

  protected:
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    void Pick(const QDate& d);
    QCalendarWidget* monthView_;
    QString result_;
};

// The calendar pick of a date box: opens a calendar under box (its left edge at the box's left,
// its top lowered by the box's height) starting from shown, waits until it closes and returns its
// result ("" when nothing was picked and the starting text was no date).
QString PickDateUnder(QWidget* box, const QString& shown);

}  // namespace controls
