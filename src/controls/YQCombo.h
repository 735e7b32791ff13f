#pragma once
// The code combo: a choose-only drop-down list that keeps, beside every item it shows, a hidden
// code text and a 32-bit item number. Windows fill it with display texts and codes and read the
// code of the choice (Text2). Enter and Right move the focus on, Left back (AutoTab); the list
// drops down when the control gets the focus (AutoShowItem).
//
// Adding items selects nothing and raises no Click; Click comes after every selection change,
// once the hidden code has followed. KeyDown is raised before the control's own key rules, which
// act on the key as the handler left it. This holds for keys typed into the dropped list too
// (which takes the keyboard while it is open): there an AutoTab move first takes the highlighted
// item as the choice and closes the list.
#include <QAbstractItemView>
#include <QComboBox>
#include <QPointer>
#include <QStringList>

#include "controls/ControlBase.h"
#include "db/CodeListTarget.h"

namespace controls {

class YQCombo : public ControlBase {
    Q_OBJECT
    Q_PROPERTY(int BorderStyle READ BorderStyle WRITE setBorderStyle)
    Q_PROPERTY(int ListCount READ ListCount)
    Q_PROPERTY(int ListIndex READ ListIndex WRITE setListIndex)
    Q_PROPERTY(bool AutoShowItem READ AutoShowItem WRITE setAutoShowItem)
    Q_PROPERTY(QString Text READ Text WRITE setText)
    Q_PROPERTY(QString Text2 READ Text2 WRITE setText2)
    Q_PROPERTY(int NewIndex READ NewIndex)
    Q_PROPERTY(int BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(int ForeColor READ ForeColor WRITE setForeColor)
    Q_PROPERTY(int BackStyle READ BackStyle WRITE setBackStyle)
  public:
    explicit YQCombo(QWidget* parent = nullptr);

    QComboBox* cmbMain() const { return cmbMain_; }

    int BorderStyle() const { return borderStyle_; }
    void setBorderStyle(int v) { borderStyle_ = v; }
    int BackStyle() const { return backStyle_; }
    void setBackStyle(int v) { backStyle_ = v; }
    int ListCount() const { return cmbMain_->count(); }
    int ListIndex() const { return cmbMain_->currentIndex(); }
    // Selects the item (-1 none), follows with the hidden code and raises Click. An index outside
    // the list raises error 380.
    void setListIndex(int index);
    bool AutoShowItem() const { return autoShowItem_; }
    void setAutoShowItem(bool v) { autoShowItem_ = v; }
    // Display text of the selected item, "" when none. Setting selects the first item of that
    // text; a text that is no item changes nothing.
    QString Text() const;
    void setText(const QString& v);
    // Code of the selected item, "" when none. Setting changes the hidden list's current text
    // (and its current index to the first item of that code) but not the visible selection.
    QString Text2() const { return codeText_; }
    void setText2(const QString& v);
    int NewIndex() const { return newIndex_; }
    int BackColor() const { return backColor_; }
    void setBackColor(int v);
    int ForeColor() const { return foreColor_; }
    void setForeColor(int v);

    // Item texts, codes and numbers by index; an index outside the list raises error 381.
    QString List(int index) const;
    void setList(int index, const QString& text);
    QString List2(int index) const;
    void setList2(int index, const QString& code);
    // Index -2 reads the selected item's number.
    int ItemData(int index = -2) const;
    void setItemData(int index, int value);

    // Adds an item to both lists, at index (appended when index is -1). A code that reads as a
    // number within 32 bits becomes the item's number as well.
    void AddItem(const QString& Item, int Index = -1, const QString& Item2 = QString());
    void Clear();
    // Width of the dropped list and height of the combo with its dropped list, in twips.
    void SetListSize(long TwipWidth, long TwipHeight);
    // First index with that item number, -1 when none; the selection stays.
    int FindItemData(int nItem) const;
    // First index with exactly that code, -1 when none; with bMoveListidx the item is selected.
    int FindCODE(const QString& code, bool bMoveListidx = false);

    // The size SetListSize set: the dropped list's minimum width and the number of items it shows.
    int DroppedWidth() const;
    int VisibleItems() const { return cmbMain_->maxVisibleItems(); }

  protected:
    void OnKeyDown(int& KeyCode, int Shift) override;
    bool KeyToWidget(QWidget* w, QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void OnEnter(Qt::FocusReason reason) override;
    void OnLeave(Qt::FocusReason reason) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

  private:
    void SelectionChanged(int index);
    // Closes a dropped list, its highlighted item becoming the selection.
    void CloseList();
    void CheckIndex(int index, long error) const;
    void FitHeight();
    void ApplyBackground(int colour);

    QComboBox* cmbMain_;
    QPointer<QAbstractItemView> listView_;  // the list that drops down
    // The same list as a plain object, for telling its events apart: comparing through listView_
    // casts to the view, which the list no longer is while it is being destroyed.
    QPointer<QObject> listObject_;
    QStringList codes_;  // the hidden code list, one code per item at the same index
    int codeIndex_ = -1;
    QString codeText_;
    int newIndex_ = -1;
    int borderStyle_ = 0;
    int backStyle_ = 0;
    bool autoShowItem_ = true;
    int backColor_ = int(0x80000005u);
    int foreColor_ = int(0x80000008u);
};

// The code combo as the list fillers of the database layer see it.
class YQComboTarget : public db::CodeListTarget {
  public:
    explicit YQComboTarget(YQCombo* combo) : combo_(combo) {}
    void Clear() override { combo_->Clear(); }
    void AddItem(const QString& item, const QString& code) override {
        combo_->AddItem(item, -1, code);
    }
    int ListCount() const override { return combo_->ListCount(); }
    int ListIndex() const override { return combo_->ListIndex(); }
    void SetListIndex(int index) override { combo_->setListIndex(index); }
    int NewIndex() const override { return combo_->NewIndex(); }
    void SetListSize(long twipWidth, long twipHeight) override {
        combo_->SetListSize(twipWidth, twipHeight);
    }
    QString Text() const override { return combo_->Text(); }

  private:
    YQCombo* combo_;
};

}  // namespace controls
