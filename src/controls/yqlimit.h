#pragma once
// The record-limit box of the search windows: a check box "검색제한(Top):" and a count box with an
// up-down spinner. A search window builds its query as "SELECT " + GetSQLTop() + columns ... and
// appends GetSQL() at the very end. The check box state and the count are remembered per window
// in LimitRec.INI in the data folder (sections RecentCheckVal and RecentLimitVal1, keyed by the
// window's name).
//
// The remembered state is loaded when the box is first shown or first asked for GetSQL() (or by
// LoadRecent()), so that the query a hidden window runs already has it; the window's
// name is its object name, or its class name without namespace when it has none. Until then
// nothing is written to the file, as while a window is being designed.
#include <QCheckBox>
#include <QLineEdit>
#include <QToolButton>
#include <QWidget>

namespace controls {

// The up-down spinner bound to the count box: steps the number in the box, kept between its
// minimum and maximum.
class UpDownBuddy : public QWidget {
    Q_OBJECT
  public:
    UpDownBuddy(QLineEdit* buddy, QWidget* parent);
    int Value() const { return value_; }
    int Min = 10, Max = 1000, Increment = 50;
    void Up() { Step(+1); }
    void Down() { Step(-1); }

  private:
    void Step(int direction);
    QLineEdit* buddy_;
    QToolButton* up_;
    QToolButton* down_;
    int value_ = 10;
};

class yqlimit : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int CheckLimit READ CheckLimit WRITE setCheckLimit)
  public:
    explicit yqlimit(QWidget* parent = nullptr);

    QCheckBox* chkRecLimit() const { return chk_; }
    QLineEdit* htLimit() const { return count_; }
    UpDownBuddy* udLimit() const { return spin_; }

    // " LIMIT 0, " followed by the count when the check box is ticked, else "".
    QString GetSQL() const;
    // Always "".
    QString GetSQLTop() const { return QString(); }
    // The check box value (0 or 1); writing it counts as a click.
    int CheckLimit() const { return chk_->isChecked() ? 1 : 0; }
    void setCheckLimit(int v) { chk_->setChecked(v == 1); }

    // Reads the remembered state of the hosting window (once).
    void LoadRecent();
    // Reads the remembered state again when next shown or asked, as a new box does: for a window
    // loaded anew in place, whose box keeps its place among the window's controls.
    void ReadAgain() { loaded_ = false; }
    // The key of the hosting window in LimitRec.INI.
    QString FormName() const;
    // What GetSQL gives in a box of the window formName that has just read the remembered state,
    // read from the file without a box. What was read is kept until the program writes an INI
    // file again (a box writes the file as the user changes it).
    static QString StoredSQL(const QString& formName);

  signals:
    void CheckClick();

  protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    // The arrows keep to the right edge and the count box fills up to them, so a narrower
    // control than its design keeps every part inside.
    void resizeEvent(QResizeEvent* e) override;

  private:
    QCheckBox* chk_;
    QLineEdit* count_;
    UpDownBuddy* spin_;
    bool loaded_ = false;
};

// The count of a count box text as it goes into the statement: the number at its start as a
// whole number of at least 0 ("" and letters give 0).
QString LimitCount(const QString& text);

}  // namespace controls
