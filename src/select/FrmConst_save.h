#pragma once
// The dialog "공사 추가, 수정" that adds a construction site for a customer or changes one. The
// site search window opens it with itself as the caller and is called back after each save; the
// site finder opens it without a caller and reads AddedRec afterwards. F2 saves.
#include <QDialog>
#include <QPointer>
#include <array>
#include <optional>

#include "db/Action.h"
#include "select/SelectQueries.h"
#include "select/SelectionWindow.h"
#include "select/StoredValues.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace controls {
class YQText;
class yqDate;
class ucFindBox;
}  // namespace controls

namespace selection {

class FrmConst_save;

// A window that lists sites and keeps its list in step with the dialog's saves.
class SiteListWindow {
  public:
    virtual ~SiteListWindow() = default;
    // Called after each successful save: eUpdateMode 1 added, 2 changed.
    virtual void SyncUpdateConst(FrmConst_save* frm, int eUpdateMode) = 0;
};

class FrmConst_save : public QDialog, public SiteRegistrationWindow {
    Q_OBJECT
  public:
    explicit FrmConst_save(QWidget* parent = nullptr);

    // ---- the registration window ----
    QWidget* Form() override { return this; }
    // Mode 1 adds (param: the site name to start with), mode 2 changes the site whose code is
    // param. frm, when it is a SiteListWindow, is called back after each save.
    void SetFormMode(int mode, QWidget* frm, const QString& param, const QString& custCode,
                     const QString& custName) override;
    QString AddedRec() const override { return addedRec_; }
    // The site as the last stored save wrote it: the values a list shows of it (a stored date the
    // date box cannot show is written back as stored, not as the box shows it).
    const ConstRecord& SavedRecord() const { return saved_; }

    int Mode() const { return mode_; }
    // False when the site to change could not be read (the read's box has told it): the dialog
    // has nothing to show and is not opened.
    bool Readable() const { return readable_; }
    void btnSave_Click();

    // ---- controls ----
    controls::ucFindBox* fbCust;
    controls::ucFindBox* fbUser;
    controls::YQText* htField[5];  // 0 code (hidden, locked), 1 name, 2 contact, 3 telephone, 4 fax
    controls::yqDate* hdField[2];  // 0 start, 1 completion
    QLabel* lblStoredDate[2];      // a stored date the date box cannot show, beside it
    QPushButton* btnClearDate[2];  // empties such a date: the save then writes the box as it is
    QPlainTextEdit* txtBigo;
    QPushButton* btnSave;
    QPushButton* btnClose;
    QCheckBox* chkContinueAdd;

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    // Each box takes at most the characters its column holds (by column name, as read); the memo
    // at most 200 while its column's size is not known.
    void LimitBoxes(const QHash<QString, ColumnSize>& columns);
    // Writes the memo box on the program's behalf: shown whole, not held to the memo's limit.
    void ShowMemo(const QString& text);
    // What a save writes of field (0 start date, 1 completion date, 2 memo) whose box now holds
    // now: the stored value where the box still shows what it showed of it.
    QString AsRead(int field, const QString& now) const;
    // A stored date that the box could not show no longer stands: the user typed into the box or
    // asked to empty it. The save writes the box as it is.
    void DropStoredDate(int i);
    // What the save writes of the boxes as they are now.
    ConstRecord Typed() const;
    void ClearInputs();
    bool DispRec(const QString& code);
    bool CheckUsage();

    // A save as it was sent: what a look-up after a lost answer compares the stored rows with.
    struct SentSave {
        int mode = 0;
        int office = 0;
        long code = 0;        // the site changed
        long codesUpTo = 0;   // a new site: the highest code before it; its own code is above
        ConstRecord record;
    };
    enum class Found { Yes, No, Unknown };
    // Whether the database holds the site as the save wrote it; a new site's code goes to code.
    static Found LookUp(const SentSave& s, long* code);
    // The new site the dialog added: its code shown and handed back.
    void Added(long code, const QString& name);
    // The stored save's end: the code shown and handed back, the list called back, the notice,
    // and the dialog closes or starts the next site.
    void Saved(const SentSave& s, long newCode);

    int mode_ = 0;
    bool readable_ = true;
    bool columnsKnown_ = false;  // the columns' sizes were read
    // The sizes' read as the dialog opened, when it found the server out of reach.
    std::optional<db::StatementOutcome> sizesFailure_;
    int memoChars_ = 0;  // 0: no limit
    bool writingMemo_ = false;
    QString memoText_;  // the memo box's text after the last change was handled
    // The site's dates and memo as read, and what their boxes showed of them.
    struct StoredFields {
        std::array<QString, 3> stored, shown;
        std::array<bool, 3> kept{true, true, true};  // the stored value still stands
    };
    std::optional<StoredFields> read_;
    QPointer<QWidget> caller_;
    QString addedRec_;
    // A save whose answer was lost and that could not be looked up since: the next save looks it
    // up first and writes only when it is not stored.
    std::optional<SentSave> unchecked_;
    // The new site an earlier save of this dialog was found to have added: the next save changes
    // it rather than adding another.
    std::optional<long> addedCode_;
    ConstRecord saved_;
};

// Registers the site registration dialog under its name with the registry.
void RegisterFrmConstSave();

}  // namespace selection
