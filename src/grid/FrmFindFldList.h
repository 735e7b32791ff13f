#pragma once
// The search-field chooser "검색범위 선택" of a selection window: the window registers the columns a
// search word may be looked for in, the user ticks fields and picks each field's operator, and
// at query time the window asks for the conditions of the word. Ticks and operators are kept per
// owner and field in the per-user settings (application gsAppTitle, section "Config"):
//   P_i     "1" ticked, "0" not              written at once when the user ticks or unticks
//   P_i_OP  the field's operator code        written at once when the user picks an operator
// with P the owner's name (ParentName) and i the field's number from 0.
//
// The owner's protocol: create it, set ParentName, AddFItem for each field, SelDefFItem for the
// fields ticked by default, ReadSetting; show it modally next to the search box on request (its
// close button only hides it); at query time, when the word is not empty and SelCount() > 0,
// append " AND (" + GetSQL(word) + ")" to the conditions.
#include <QDialog>
#include <QStringList>
#include <vector>

class QCheckBox;
class QComboBox;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace grid {

class FrmFindFldList : public QDialog {
    Q_OBJECT
  public:
    explicit FrmFindFldList(QWidget* parent = nullptr);

    // Appends a field: its caption, its SQL column (or columns separated by commas, no blanks)
    // and its default operator code.
    void AddFItem(const QString& caption, const QString& FieldName, const QString& opsql);
    // Ticks field Index when the user has never decided about it (its setting is missing or empty).
    void SelDefFItem(short Index);
    // The owner's name, the prefix of the settings keys; set before SelDefFItem and ReadSetting.
    void setParentName(const QString& vNewValue) { parent_ = vNewValue; }
    // Ticks the fields whose setting is "1" and takes the operators kept for them; never unticks.
    void ReadSetting();
    short SelCount() const;
    // The conditions of every ticked field for the word, joined by " OR ", without brackets; ""
    // when no field is ticked. A word of five or more characters for a telephone column (a field
    // naming "hpno" or "telno") is hyphenated first, when the hyphenated form still has five or
    // more characters.
    QString GetSQL(const QString& sFindWd, bool bSpacing = false) const;

    // A field as its owner adds it: the SQL column(s) and the default operator code.
    struct FieldDef {
        QString column;
        QString op;
    };
    // What GetSQL gives for the word from a chooser its owner has just set up (AddFItem for each
    // field, SelDefFItem for the first defaultTicked fields, ReadSetting), read from the stored
    // ticks and operators without building the chooser. The stored ticks and operators are kept
    // until the program writes the settings again (as the chooser does when the user changes them).
    static QString StoredSQL(const QString& parentName, const std::vector<FieldDef>& fields, int defaultTicked,
                             const QString& sFindWd, bool bSpacing = false);

    // lstFindFld(0) the visible tick list of captions; (1) and (2) hidden, the field names and
    // operator codes at the same positions.
    QListWidget* lstFindFld(int index) const { return lists_[index]; }
    QCheckBox* chkAll() const { return all_; }
    QComboBox* cmbFindOP() const { return op_; }
    QPushButton* btnClose() const { return close_; }

    bool Ticked(int i) const;
    QString OpCode(int i) const;

  protected:
    void showEvent(QShowEvent* e) override;
    bool event(QEvent* e) override;

  private:
    QString Key(int i) const;
    // Selects the current field's operator in the combo without counting as the user's choice.
    void ShowCurrentOp();
    void OnItemChanged(QListWidgetItem* item);
    void OnOpChosen(int index);

    QListWidget* lists_[3];
    QCheckBox* all_;
    QComboBox* op_;
    QPushButton* close_;
    QString parent_;
    bool busy_ = false;
};

}  // namespace grid
