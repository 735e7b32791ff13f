#pragma once
// A single-row box that chooses one record of a kind (customer, product, construction site) by
// its name: a code panel at the left shows the chosen record's code, the name box beside it takes
// the search text and shows the chosen name. Enter runs the finder of FindType; a hit shows code
// and name and raises AfterFind(True); a failed search, and every change of the name text the box
// did not make itself, raises AfterFind(False).
#include <QLineEdit>
#include <QString>

#include "controls/ControlBase.h"

namespace shell {
class SSPanel;
}

namespace controls {

class ucFindBox : public ControlBase {
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE setText)
    Q_PROPERTY(QString code READ code WRITE setCode)
    Q_PROPERTY(QString FilterVal READ FilterVal WRITE setFilterVal)
    Q_PROPERTY(int FindType READ FindType WRITE setFindType)
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabledBox)
    Q_PROPERTY(bool bAddNew READ bAddNew WRITE setBAddNew)
    Q_PROPERTY(int IMEMode READ IMEMode WRITE setIMEMode)
    Q_PROPERTY(bool CodeShow READ CodeShow WRITE setCodeShow)
    Q_PROPERTY(qint64 BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(bool UseMultiSelect READ UseMultiSelect)
  public:
    // Find types: 0 customer, 1 product, 2 and 5 no kind (nothing is found), 6 construction site.
    enum FindKind : int {
        FindCustomerType = 0,
        FindProductType = 1,
        FindNone1 = 2,
        FindNone2 = 5,
        FindSiteType = 6
    };

    explicit ucFindBox(QWidget* parent = nullptr);

    QString Text() const;
    // Runs the change handling: the code is emptied and AfterFind(False) raised.
    void setText(const QString& s);
    // The code panel's caption; "@" reads as "".
    QString code() const;
    void setCode(const QString& s);
    QString FilterVal() const { return filterVal_; }
    void setFilterVal(const QString& s) { filterVal_ = s; }
    int FindType() const { return findType_; }
    void setFindType(int t) { findType_ = t; }
    bool Enabled() const;
    // Enables the name box, white when enabled and grey (224, 224, 224) when not.
    void setEnabledBox(bool on);
    bool bAddNew() const { return bAddNew_; }
    void setBAddNew(bool v) { bAddNew_ = v; }
    int IMEMode() const { return imeMode_; }
    void setIMEMode(int m) { imeMode_ = m; }
    bool CodeShow() const { return codeShow_; }
    void setCodeShow(bool v);
    qint64 BackColor() const { return backColor_; }
    void setBackColor(qint64 c);
    bool UseMultiSelect() const { return false; }

    // Shows the name of a known code and puts the code into the code panel. sParam not "" shows a
    // customer's company name instead of its alias. A name whose read failed (its box has said
    // so) leaves the name shown as it was.
    void FindName(const QString& CCode, const QString& sParam = QString());
    // Searches for the current text (Enter does the same); no search while a code is shown.
    void ProcFind();

    // The multi-selection: a code list and its count, and the SQL condition built from them.
    QString GetSQL() const;
    int GetMultiSelCount() const { return multiCount_; }
    void SetMultyCodes(const QString& sCodes, int nCntCode);
    QString GetMultyCodes() const { return multiCodes_; }

    QLineEdit* txtName() const { return txtName_; }
    shell::SSPanel* pnlCCode() const { return pnlCCode_; }

  signals:
    void AfterFind(bool& Succ);

  protected:
    void OnKeyDown(int& KeyCode, int Shift) override;
    void OnEnter(Qt::FocusReason reason) override;
    void OnLeave(Qt::FocusReason reason) override;
    void resizeEvent(QResizeEvent* e) override;

  private:
    void NameChanged();
    void RaiseAfterFind(bool succ);
    void ApplyLayout();
    void ApplyImeMode();

    QLineEdit* txtName_;
    shell::SSPanel* pnlCCode_;
    QString filterVal_ = QStringLiteral("0");
    int findType_ = 0;
    bool bAddNew_ = false;
    int imeMode_ = 0;
    bool codeShow_ = true;
    qint64 backColor_ = 0x80000005;
    QString multiCodes_;
    int multiCount_ = 0;
    bool writingName_ = false;  // the box itself writes the name: no change handling
    bool imeMemory_ = false;
    bool firstFocus_ = false;
    bool rememberedHan_ = false;
};

}  // namespace controls
