#pragma once
// The local address search window "주소검색" (object name "frmZipcode"): addresses and post codes
// looked up by parcel number or by road name in the province files on disk, with the update
// panel that downloads and installs province files.
//
// Caller protocol: InitForm(text) with the text to look for, a modal show, then Post(); "" means
// nothing was chosen. Addr() is the whole chosen address, Addr_s() the address without its head
// words.
#include <QDialog>
#include <QPointer>
#include <array>
#include <memory>

#include "services/ZipDb.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;

namespace grid {
class SpreadGrid;
}

namespace services {

// The web site of the government's road-name address information system.
inline constexpr const char* kRoadAddressSite = "https://www.juso.go.kr";

class FrmZipcode_Local : public QDialog {
    Q_OBJECT
  public:
    explicit FrmZipcode_Local(QWidget* parent = nullptr);
    ~FrmZipcode_Local() override;

    // ---- entry and results ----
    unsigned char InitForm(const QString& sData = QString());
    QString Post() const { return post_; }
    QString Addr() const { return addr_; }
    QString Addr_s() const { return addrS_; }

    // ---- operations the events run (public for tests) ----
    void FormActivate();
    void FillSiDoData();
    void FillSiGunGuData();
    void SearchClick();  // the search button's action: input checks, then the search
    void SearchArea(const QString& tag);
    void QueryArea(const QString& tag, int slot);
    bool SelectRow();
    void OpenAreaDB(const QString& tag, int slot);
    void OpenInstalledDBs();
    void CloseAllDBs();
    bool SlotOpen(int slot) const { return slots_[size_t(slot)] && slots_[size_t(slot)]->IsOpen(); }
    bool SlotEmpty(int slot) const { return !slots_[size_t(slot)]; }
    // The update panel.
    void ResetAreaChecks();
    void MarkInstalledDB();
    void ShowUpdatePanel();
    void DBUpdateClick();
    void DownloadStart();
    void HideUpdatePanel();
    bool ProvinceMarkedInstalled(int no) const;

    // ---- controls ----
    QComboBox* cmbSiDo;
    QComboBox* cmbSiGunGu;
    QLabel* Label1;  // the link to the road-name address site
    QTabWidget* SSTab1;
    QLineEdit* txtDong;
    QLineEdit* txtJibunNo;
    QLineEdit* txtBuildingName[2];
    QCheckBox* chkOnly;
    QPushButton* btnQuery[2];
    QLineEdit* txtRoad;
    QLineEdit* txtBildingNo;
    grid::SpreadGrid* spList;
    QPushButton* btnDBUpdate;
    QLabel* lblRoadCount;
    QPushButton* btnSel;
    QPushButton* btnClose;
    // update panel
    QFrame* sspRoadDBUpdate;
    QCheckBox* chkAreaDBAll;
    std::array<QCheckBox*, kProvinceCount> chkAreaDB;
    QProgressBar* RoadPostProgressBar;
    QPushButton* cmdDownloadStart;
    QPushButton* cmdExit;
    QLabel* sspDownloadMessage;

  protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void done(int r) override;

  private:
    void FormLoad();
    void FormUnload();
    void SetupGrid();
    void TabClick();
    void ApplyTabLayout();
    void SelectRememberedProvince();
    void ProvinceClick();
    void OpenRoadAddressSite();
    QString SelectedTag() const;
    bool RoadTab() const;
    void ShowCount();
    bool ActivationFromOwnWindow() const;

    std::array<std::unique_ptr<PostDb>, kProvinceCount> slots_;
    QString post_, addr_, addrS_, head_;
    bool loaded_ = false;
    bool activatedOnce_ = false;
    bool skipTab_ = false;  // the tab control's "SKIP" tag
    QPointer<QWindow> lastOtherWindow_;
};

}  // namespace services
