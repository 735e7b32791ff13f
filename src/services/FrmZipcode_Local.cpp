/*
 * Searches the installed postal databases, one per province, by parcel or road address and keeps
 * the chosen row as a code and a split address. The constructor builds the widgets and loads the
 * form; activation and InitForm bring back the remembered province and tab. SearchClick checks the
 * input, SearchArea chooses one province or all, and QueryArea fills the grid, from which
 * SelectRow takes the result and accepts the dialog. The open connections in slots_ are shared by
 * these steps and indexed by province, and DownloadStart has to close them before files are
 * replaced.
 */
#include "services/FrmZipcode_Local.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QWindow>

#include "grid/SpreadGrid.h"
#include "grid/modSpread60.h"
#include "platform/Messages.h"
#include "platform/Settings.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"
#include "services/ZipDownload.h"
#include "shell/modFrmCtrl.h"

namespace services {

namespace {

using namespace platform;

// The section and the two keys below name stored settings. Changing one loses the tab or province
// remembered under it.
const QString kSection = QStringLiteral("우편번호");
const QString kKeyTab = QStringLiteral("TAB");
const QString kKeySiDo = QStringLiteral("시도선택");
// Also the first entry of both lists, so in the province list index 0 stands for no single
// province.
const QString kAll = QStringLiteral("전체");
const QString kCrLf = QStringLiteral("\r\n");

QRect Twips(int left, int top, int width, int height) {
    return QRect(TwipsToPixelsX(left), TwipsToPixelsY(top), TwipsToPixelsX(width), TwipsToPixelsY(height));
}

QLabel* LabelPanel(const QString& caption, QWidget* parent, const QRect& r) {
    auto* l = new QLabel(caption, parent);
    l->setGeometry(r);
    l->setAlignment(Qt::AlignCenter);
    l->setFrameStyle(QFrame::Panel | QFrame::Raised);
    return l;
}

QLineEdit* SearchBox(QWidget* parent, const QRect& r, const char* name, bool tip) {
    auto* t = new QLineEdit(parent);
    t->setObjectName(QLatin1String(name));
    t->setGeometry(r);
    QFont f(QStringLiteral("굴림"));
    f.setPointSizeF(9.75);
    t->setFont(f);
    if (tip) t->setToolTip(QStringLiteral("검색할 단어를 입력하세요."));
    return t;
}

QPushButton* Button(const QString& caption, QWidget* parent, const QRect& r, const char* name) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(r);
    return b;
}

}  // namespace

FrmZipcode_Local::FrmZipcode_Local(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmZipcode"));
    setWindowTitle(QStringLiteral("주소검색"));
    setWindowFlags((windowFlags() | Qt::Dialog) & ~(Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint));
    setFixedSize(Twips(0, 0, 8610, 10650).size());
    // The window's creation ensures the database folder.
    ZipDbFolder();

    // ---- province and district ----
    auto* frame = new QFrame(this);
    frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    frame->setGeometry(Twips(60, 30, 8490, 1230));
    LabelPanel(QStringLiteral("시/도"), frame, Twips(90, 120, 960, 360));
    cmbSiDo = new QComboBox(frame);
    cmbSiDo->setObjectName(QStringLiteral("cmbSiDo"));
    cmbSiDo->setGeometry(Twips(1080, 120, 2600, 360));
    QFont listFont(QStringLiteral("굴림"));
    listFont.setPointSizeF(11.25);
    cmbSiDo->setFont(listFont);
    LabelPanel(QStringLiteral("시/군/구"), frame, Twips(3900, 120, 960, 360));
    cmbSiGunGu = new QComboBox(frame);
    cmbSiGunGu->setObjectName(QStringLiteral("cmbSiGunGu"));
    cmbSiGunGu->setGeometry(Twips(4890, 120, 2600, 360));
    cmbSiGunGu->setFont(listFont);
    auto* note = new QLabel(QStringLiteral("도로명주소가 검색되지 않는 경우는 행정자치부 도로명주소안내시스템"), frame);
    note->setGeometry(Twips(90, 600, 8300, 270));
    Label1 = new QLabel(QString::fromLatin1(kRoadAddressSite), frame);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(Twips(90, 880, 3300, 270));
    Label1->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
    Label1->setCursor(Qt::PointingHandCursor);
    // A label has no click signal, so eventFilter watches for the mouse release.
    Label1->installEventFilter(this);
    auto* note2 = new QLabel(QStringLiteral("에서 확인하시기 바랍니다."), frame);
    note2->setGeometry(Twips(3420, 880, 4000, 270));

    // ---- the two search tabs ----
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    // Created without a parent; addTab makes the tab widget their owner.
    auto* tab0 = new QWidget;
    auto* tab1 = new QWidget;
    SSTab1->addTab(tab0, QStringLiteral("지번주소 검색"));
    SSTab1->addTab(tab1, QStringLiteral("도로명주소 검색"));

    LabelPanel(QStringLiteral("읍/면/동/리"), tab0, Twips(90, 90, 1200, 360));
    txtDong = SearchBox(tab0, Twips(1320, 90, 2300, 360), "txtDong", true);
    LabelPanel(QStringLiteral("번지"), tab0, Twips(3720, 90, 800, 360));
    txtJibunNo = SearchBox(tab0, Twips(4550, 90, 1400, 360), "txtJibunNo", true);
    LabelPanel(QStringLiteral("건물명"), tab0, Twips(90, 510, 1200, 360));
    txtBuildingName[0] = SearchBox(tab0, Twips(1320, 510, 2300, 360), "txtBuildingName0", false);
    chkOnly = new QCheckBox(QStringLiteral("지번만 검색"), tab0);
    chkOnly->setObjectName(QStringLiteral("chkOnly"));
    chkOnly->setGeometry(Twips(3720, 510, 2000, 360));
    btnQuery[0] = Button(QStringLiteral("검색"), tab0, Twips(6900, 90, 1300, 780), "btnQuery0");

    auto* picture = new QLabel(QStringLiteral("예) 서울특별시 강남구 테헤란로 152\n     도로명: 테헤란로    건물번호: 152"), tab1);
    picture->setObjectName(QStringLiteral("picRoad"));
    picture->setGeometry(Twips(90, 90, 8100, 1020));
    picture->setFrameStyle(QFrame::Box | QFrame::Plain);
    picture->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    LabelPanel(QStringLiteral("도로명"), tab1, Twips(90, 1230, 1200, 360));
    txtRoad = SearchBox(tab1, Twips(1320, 1230, 2300, 360), "txtRoad", true);
    LabelPanel(QStringLiteral("건물번호"), tab1, Twips(3720, 1230, 1000, 360));
    txtBildingNo = SearchBox(tab1, Twips(4750, 1230, 1200, 360), "txtBildingNo", true);
    LabelPanel(QStringLiteral("건물명"), tab1, Twips(90, 1650, 1200, 360));
    txtBuildingName[1] = SearchBox(tab1, Twips(1320, 1650, 2300, 360), "txtBuildingName1", false);
    btnQuery[1] = Button(QStringLiteral("검색"), tab1, Twips(6900, 1230, 1300, 780), "btnQuery1");

    // ---- the list ----
    spList = new grid::SpreadGrid(this);
    spList->setObjectName(QStringLiteral("spList"));

    // ---- the bottom row ----
    btnDBUpdate = Button(QStringLiteral("최신 우편번호 업데이트"), this, Twips(60, 10170, 2700, 420), "btnDBUpdate");
    lblRoadCount = new QLabel(QStringLiteral("조회 건수"), this);
    lblRoadCount->setObjectName(QStringLiteral("lblRoadCount"));
    lblRoadCount->setGeometry(Twips(2850, 10170, 2900, 420));
    lblRoadCount->setAlignment(Qt::AlignCenter);
    btnSel = Button(QStringLiteral("선택 &A"), this, Twips(5850, 10170, 1300, 420), "btnSel");
    btnClose = Button(QStringLiteral("닫기 &X"), this, Twips(7230, 10170, 1300, 420), "btnClose");

    // ---- the update panel ----
    sspRoadDBUpdate = new QFrame(this);
    sspRoadDBUpdate->setObjectName(QStringLiteral("sspRoadDBUpdate"));
    sspRoadDBUpdate->setFrameStyle(QFrame::Panel | QFrame::Raised);
    sspRoadDBUpdate->setAutoFillBackground(true);
    sspRoadDBUpdate->setGeometry(Twips(600, 2400, 7400, 5700));
    auto* areas = new QGroupBox(QStringLiteral("지역별 도로명주소 DB"), sspRoadDBUpdate);
    areas->setGeometry(Twips(120, 90, 7160, 3500));
    chkAreaDBAll = new QCheckBox(kAll, areas);
    chkAreaDBAll->setObjectName(QStringLiteral("chkAreaDBAll"));
    chkAreaDBAll->setGeometry(Twips(150, 330, 1000, 300));
    auto* size = new QLabel(QStringLiteral("(※ 전체 다운로드시 용량이 1.5GB 정도 됩니다.)"), areas);
    size->setStyleSheet(QStringLiteral("color: blue;"));
    size->setGeometry(Twips(1200, 330, 5800, 300));
    // The index i is the province number, which also indexes slots_, so the two must keep the same
    // order. The boxes stand three to a row: i = 4 lands in the second column of the second row,
    // at 150 + 2300 = 2450 and 750 + 440 = 1190.
    for (int i = 0; i < kProvinceCount; ++i) {
        auto* c = new QCheckBox(ProvinceCaption(i), areas);
        c->setObjectName(QStringLiteral("chkAreaDB%1").arg(i));
        c->setProperty("Tag", ProvinceTag(i));
        c->setGeometry(Twips(150 + (i % 3) * 2300, 750 + (i / 3) * 440, 2200, 300));
        chkAreaDB[size_t(i)] = c;
    }
    auto* legend1 = new QLabel(QStringLiteral("파란색 글자로 표시된 지역은 사용자PC에 설치된 DB목록 입니다."), sspRoadDBUpdate);
    legend1->setGeometry(Twips(120, 3680, 7160, 270));
    auto* legend2 = new QLabel(QStringLiteral("빨간색 글자로 표시된 지역은 구버전 DB목록 입니다."), sspRoadDBUpdate);
    legend2->setGeometry(Twips(120, 3980, 7160, 270));
    for (QLabel* l : {legend1, legend2}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    RoadPostProgressBar = new QProgressBar(sspRoadDBUpdate);
    RoadPostProgressBar->setObjectName(QStringLiteral("RoadPostProgressBar"));
    RoadPostProgressBar->setGeometry(Twips(120, 4380, 7160, 330));
    // A range of 0 to 0 would show a moving busy bar; 0 to 1 keeps it empty until DownloadStart
    // sets the real maximum.
    RoadPostProgressBar->setRange(0, 1);
    RoadPostProgressBar->setValue(0);
    cmdDownloadStart = Button(QStringLiteral("다운로드"), sspRoadDBUpdate, Twips(4500, 4950, 1300, 450), "cmdDownloadStart");
    cmdExit = Button(QStringLiteral("닫기"), sspRoadDBUpdate, Twips(5900, 4950, 1300, 450), "cmdExit");
    sspDownloadMessage = new QLabel(QStringLiteral("다운로드 진행 중입니다. 잠시만 기다려주십시요..."), sspRoadDBUpdate);
    sspDownloadMessage->setObjectName(QStringLiteral("sspDownloadMessage"));
    sspDownloadMessage->setAlignment(Qt::AlignCenter);
    sspDownloadMessage->setFrameStyle(QFrame::Panel | QFrame::Raised);
    sspDownloadMessage->setAutoFillBackground(true);
    sspDownloadMessage->setGeometry(Twips(900, 1500, 5600, 900));
    sspDownloadMessage->hide();
    sspRoadDBUpdate->hide();

    // ---- events ----
    connect(cmbSiDo, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { ProvinceClick(); });
    connect(SSTab1, &QTabWidget::currentChanged, this, [this] { TabClick(); });
    for (QPushButton* b : btnQuery) connect(b, &QPushButton::clicked, this, [this] { SearchClick(); });
    for (QLineEdit* t : {txtDong, txtJibunNo, txtRoad, txtBildingNo, txtBuildingName[0], txtBuildingName[1]})
        t->installEventFilter(this);
    // Row 0 holds the headings, so a double click there selects nothing.
    connect(spList, &grid::SpreadGrid::DblClick, this, [this](int, int row) {
        if (row > 0) SelectRow();
    });
    connect(spList, &grid::SpreadGrid::KeyDown, this, [this](int& key, int) {
        if (key == 13 && spList->ActiveRow() > 0) {  // Enter
            // The key arrives by reference and is cleared once it has been used here.
            key = 0;
            SelectRow();
        }
    });
    connect(btnSel, &QPushButton::clicked, this, [this] { SelectRow(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { close(); });
    connect(btnDBUpdate, &QPushButton::clicked, this, [this] { DBUpdateClick(); });
    // Ticking the box for all provinces ticks the single boxes and locks them; clearing it unticks
    // and unlocks them, so earlier single choices are not restored.
    connect(chkAreaDBAll, &QCheckBox::toggled, this, [this](bool on) {
        for (QCheckBox* c : chkAreaDB) {
            c->setChecked(on);
            c->setEnabled(!on);
        }
    });
    connect(cmdDownloadStart, &QPushButton::clicked, this, [this] { DownloadStart(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { HideUpdatePanel(); });
    // The window that had the focus before this one, to tell a return from another window of the
    // program from the close of a message box.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* w) {
        // The window is null when the focus leaves the program, so a visit to another program
        // records nothing.
        if (w && w != windowHandle()) lastOtherWindow_ = w;
    });

    // Needs the finished widgets, since it sets up the grid and the tab layout.
    FormLoad();
}

// Covers a dialog destroyed without passing through done; slots that FormUnload has already
// emptied are not affected.
FrmZipcode_Local::~FrmZipcode_Local() { CloseAllDBs(); }

// ---- load, activation, unload ----

void FrmZipcode_Local::FormLoad() {
    // Runs from the constructor, and again from FormActivate or InitForm when the dialog is used
    // after done has unloaded it. It clears the list and the last result, so a caller has to read
    // the chosen address before using the dialog again.
    SetupGrid();
    post_.clear();
    addr_.clear();
    addrS_.clear();
    head_.clear();
    OpenInstalledDBs();
    ApplyTabLayout();
    loaded_ = true;
}

void FrmZipcode_Local::FormUnload() {
    CloseAllDBs();
    // The current tab is remembered only if this dialog is the active window. Otherwise the old
    // value, or "0" if there was none, is written back unchanged.
    const QString stored = GetSetting(gsAppTitle, kSection, kKeyTab, QStringLiteral("0"));
    SaveSetting(gsAppTitle, kSection, kKeyTab,
                QApplication::activeWindow() == this ? QString::number(SSTab1->currentIndex()) : stored);
    loaded_ = false;
}

// Accepting, rejecting and closing the visible dialog lead here. The unload must come before the
// base call, which hides the window: FormUnload asks whether this window is active. The flag keeps
// a second call from unloading twice, and the chosen address stays readable afterwards.
void FrmZipcode_Local::done(int r) {
    if (loaded_) FormUnload();
    QDialog::done(r);
}

void FrmZipcode_Local::SetupGrid() {
    grid::CommonSpreadDesign(spList, true, true, false, true, true);
    spList->viewport()->setCursor(Qt::ArrowCursor);
    spList->setMaxCols(5);
    // With column and row both at -1 the lock applies to the whole sheet, not to one cell.
    spList->setCol(-1);
    spList->setRow(-1);
    spList->setLock(true);
    // Hidden column 1 holds a mark that changes from record to record, so its merged blocks show
    // which rows belong together. Column 2 merges equal codes only within such a block; two
    // neighbouring records with the same code therefore stay apart.
    spList->setCol(1);
    spList->setColMerge(grid::kMergeAlways);
    spList->setColHidden(true);
    spList->setCol(2);
    spList->setColMerge(grid::kMergeRestricted);
    spList->setMaxRows(0);
    spList->SetOddEvenRowColor(grid::RGB(255, 255, 255), 0, grid::RGB(245, 245, 245), 0);
    const char* headings[] = {"", "우편번호", "구 분", "주 소", "비 고"};
    // Row 0 is the heading row. Columns count from 1 and the array from 0, and the first heading
    // is empty because its column is hidden.
    for (int c = 1; c <= 5; ++c) spList->SetText(c, 0, QString::fromUtf8(headings[c - 1]));
    spList->SetColWidth(2, 7);
    spList->SetColWidth(3, 7.12);
    spList->SetColWidth(4, 47.25);
    spList->SetColWidth(5, 15.61);
}

bool FrmZipcode_Local::ActivationFromOwnWindow() const {
    // A message box or a window of another program gave the focus back: no new activation.
    if (!lastOtherWindow_) return false;
    // The recorded window is looked up among the living top-level widgets. One that is gone,
    // hidden or a message box does not count as a return from another window.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowHandle() == lastOtherWindow_) return !qobject_cast<QMessageBox*>(w) && w->isVisible();
    return false;
}

bool FrmZipcode_Local::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) {
        // The first activation loads the lists; later ones do so only on a return from another
        // window of the program. Without this check, closing one of the dialog's own message boxes
        // would refill the province list and move the focus.
        if (!activatedOnce_ || ActivationFromOwnWindow()) {
            // Set before the call, because FormActivate can show a message box and so cause
            // another activation while it is still running.
            activatedOnce_ = true;
            FormActivate();
        }
        // Cleared after each activation, so that a recorded window counts for one return only.
        lastOtherWindow_ = nullptr;
    }
    return QDialog::event(e);
}

void FrmZipcode_Local::FormActivate() {
    // The form is unloaded here if the dialog was finished earlier and is now shown again.
    if (!loaded_) FormLoad();
    FillSiDoData();
    SelectRememberedProvince();
    const QString tab = GetSetting(gsAppTitle, kSection, kKeyTab, QStringLiteral("0"));
    // Any other stored value leaves the tab and the focus as they are. Otherwise the focus goes to
    // the list if it has rows, else to the search box of the restored tab.
    if (tab == QStringLiteral("0") || tab == QStringLiteral("1")) {
        SSTab1->setCurrentIndex(tab.toInt());
        QWidget* box = tab == QStringLiteral("0") ? txtDong : txtRoad;
        (spList->MaxRows() > 0 ? static_cast<QWidget*>(spList) : box)->setFocus();
    }
    // Called directly, because setting the tab that is already current sends no signal and
    // TabClick would not run.
    ApplyTabLayout();
    // The order window's icon, taken at every activation.
    const QWidget* main = shell::FindForm(QStringLiteral("FrmMain"));
    setWindowIcon(main ? main->windowIcon() : QApplication::windowIcon());
}

void FrmZipcode_Local::SelectRememberedProvince() {
    bool ok = false;
    int i = GetSetting(gsAppTitle, kSection, kKeySiDo, QStringLiteral("0")).toInt(&ok);
    // Text that is not a number, a negative index or one past the end falls back to 0, the entry
    // for all provinces.
    if (!ok || i < 0 || i >= cmbSiDo->count()) i = 0;
    {
        // With the signal blocked, the explicit call below runs ProvinceClick exactly once,
        // whether or not the index changes. That call also saves the index, so an unusable stored
        // value is replaced by 0.
        const QSignalBlocker block(cmbSiDo);
        cmbSiDo->setCurrentIndex(i);
    }
    ProvinceClick();
}

// Prepares the dialog with a search text and searches at once. Empty text changes nothing, and the
// return value is 2 in either case.
unsigned char FrmZipcode_Local::InitForm(const QString& sData) {
    if (sData.isEmpty()) return 2;
    if (!loaded_) FormLoad();
    const QString tab = GetSetting(gsAppTitle, kSection, kKeyTab, QStringLiteral("0"));
    // Keeps TabClick from moving the focus or searching for the old text while the tab is
    // restored.
    skipTab_ = true;
    if (tab == QStringLiteral("0") || tab == QStringLiteral("1")) SSTab1->setCurrentIndex(tab.toInt());
    skipTab_ = false;
    (RoadTab() ? txtRoad : txtDong)->setText(sData);
    // The province list is still empty if the dialog has not been activated yet. A filled list
    // keeps the user's current choice.
    if (cmbSiDo->count() == 0) {
        FillSiDoData();
        SelectRememberedProvince();
    }
    // Slots that are already filled are left alone; this adds provinces installed since the last
    // load.
    OpenInstalledDBs();
    // Goes past the input checks of SearchClick, so a text of one character is searched too.
    SearchArea(SelectedTag());
    return 2;
}

// ---- lists ----

void FrmZipcode_Local::FillSiDoData() {
    WaitCursor wait;
    // Clearing and adding entries changes the current index, which would otherwise run
    // ProvinceClick and overwrite the remembered province. The district list has no handler and
    // needs no blocker.
    const QSignalBlocker block(cmbSiDo);
    cmbSiDo->clear();
    cmbSiGunGu->clear();
    cmbSiDo->addItem(kAll);
    cmbSiGunGu->addItem(kAll);
    // The entry for all provinces comes first, so province i stands at list index i + 1.
    for (int i = 0; i < kProvinceCount; ++i) cmbSiDo->addItem(ProvinceCaption(i));
    cmbSiGunGu->setCurrentIndex(0);
}

void FrmZipcode_Local::ProvinceClick() {
    // An empty list has index -1; there is then nothing to fill or to remember.
    if (cmbSiDo->currentIndex() < 0) return;
    FillSiGunGuData();
    SaveSetting(gsAppTitle, kSection, kKeySiDo, QString::number(cmbSiDo->currentIndex()));
}

void FrmZipcode_Local::FillSiGunGuData() {
    cmbSiGunGu->clear();
    cmbSiGunGu->addItem(kAll);
    const QString tag = SelectedTag();
    // For all provinces, or one without an installed file, the district list keeps just its first
    // entry.
    if (tag.isEmpty() || !ProvinceInstalled(tag)) return;
    WaitCursor wait;
    // A local connection, separate from the ones in slots_, used for reading the districts. After
    // an error the list also keeps just its first entry.
    PostDb db(ProvinceFile(tag));
    PostDbError err;
    QStringList districts;
    if (!db.Open(&err) || !PostDistricts(&db, &districts, &err)) {
        MsgBox(QStringLiteral("Error %1 (%2) in procedure FillSiGunGuData of Form frmZipcode")
                   .arg(err.number)
                   .arg(err.description));
        return;
    }
    cmbSiGunGu->addItems(districts);
    cmbSiGunGu->setCurrentIndex(0);
}

QString FrmZipcode_Local::SelectedTag() const { return TagOfCaption(cmbSiDo->currentText()); }

bool FrmZipcode_Local::RoadTab() const { return SSTab1->currentIndex() == 1; }

// ---- tabs ----

void FrmZipcode_Local::TabClick() {
    // InitForm sets this flag while it changes the tab itself.
    if (skipTab_) return;
    const bool road = RoadTab();
    // The update panel does not stay open over the parcel tab.
    if (!road) sspRoadDBUpdate->hide();
    QLineEdit* box = road ? txtRoad : txtDong;
    // Three cases follow. An empty box gets the focus; a filled box with rows in the list gives
    // the focus to the list; a filled box without rows starts a search, which sets the focus
    // itself.
    const bool hasRows = spList->MaxRows() > 0;
    if (hasRows || box->text().isEmpty())
        (box->text().isEmpty() ? static_cast<QWidget*>(box) : spList)->setFocus();
    if (!hasRows && !box->text().isEmpty()) SearchClick();
    ApplyTabLayout();
}

// The road tab is taller because of its example panel: it ends at 1320 + 2715 = 4035 and its list
// starts at 4320. The parcel tab ends at 2820 and its list starts at 3100. The lists end at 10080
// and 10090, just above the bottom row at 10170.
void FrmZipcode_Local::ApplyTabLayout() {
    if (RoadTab()) {
        SSTab1->setGeometry(Twips(60, 1320, 8490, 2715));
        spList->setGeometry(Twips(60, 4320, 8490, 5760));
    } else {
        SSTab1->setGeometry(Twips(60, 1320, 8490, 1500));
        spList->setGeometry(Twips(60, 3100, 8490, 6990));
    }
}

// ---- keys and link ----

bool FrmZipcode_Local::eventFilter(QObject* o, QEvent* e) {
    if (o == Label1 && e->type() == QEvent::MouseButtonRelease) {
        OpenRoadAddressSite();
        return true;
    }
    // Serves the six search boxes. The two building name boxes take part in the Enter search but
    // do not have their text selected when they get the focus.
    if (auto* t = qobject_cast<QLineEdit*>(o)) {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                SearchClick();
                // The key is used up here; passed on, Enter would reach the dialog, which may
                // press its default button.
                return true;
            }
        } else if (e->type() == QEvent::FocusIn && t != txtBuildingName[0] && t != txtBuildingName[1]) {
            // After the mouse press has placed the caret.
            QTimer::singleShot(0, t, [t] { t->selectAll(); });
        }
    }
    return QDialog::eventFilter(o, e);
}

void FrmZipcode_Local::keyPressEvent(QKeyEvent* e) {
    // The window's own keys act only while no control of it holds the focus.
    QWidget* f = QApplication::focusWidget();
    if (!f || f == this) {
        if (e->key() == Qt::Key_F3) {
            txtDong->setFocus();
            return;
        }
        if (e->key() == Qt::Key_F5) {
            SearchClick();
            return;
        }
    }
    // Other keys keep their usual dialog meaning, such as Escape for closing.
    QDialog::keyPressEvent(e);
}

void FrmZipcode_Local::OpenRoadAddressSite() { Processes().ShellOpen(QString::fromLatin1(kRoadAddressSite)); }

// ---- connections ----

void FrmZipcode_Local::OpenAreaDB(const QString& tag, int slot) {
    auto& s = slots_[size_t(slot)];
    // A filled slot is reused, so calling this for an open province costs nothing and callers need
    // not check first.
    if (s) return;
    s = std::make_unique<PostDb>(ProvinceFile(tag));
    PostDbError err;
    // After a failed open the object stays in its slot. QueryArea empties the slot when a query on
    // it does not succeed, so that the next search opens the file anew.
    if (!s->Open(&err)) {
        MsgBox(QStringLiteral("DB 연결 실패") + kCrLf + QString::number(err.number) + QStringLiteral(" : ") +
                   err.description,
               vbExclamation, QStringLiteral("오류"));
    }
}

void FrmZipcode_Local::OpenInstalledDBs() {
    for (int i = 0; i < kProvinceCount; ++i)
        if (ProvinceInstalled(ProvinceTag(i))) {
            WaitCursor wait;  // a changed file is copied for searching first
            OpenAreaDB(ProvinceTag(i), i);
        }
}

void FrmZipcode_Local::CloseAllDBs() {
    // Destroying the objects empties the slots, which is what makes OpenAreaDB open the files
    // again later.
    for (auto& s : slots_) s.reset();
}

// ---- search ----

void FrmZipcode_Local::SearchClick() {
    if (!RoadTab()) {
        // A main text of fewer than two characters is accepted only together with a building name.
        // One character alone is refused, while an empty box with a building name is searched. The
        // road tab follows the same rule with its own boxes.
        if (txtDong->text().size() < 2 && txtBuildingName[0]->text().isEmpty()) {
            MsgBox(QStringLiteral("[읍/면/동]을 2자 이상 검색어를 입력하세요."), vbInformation);
            txtDong->setFocus();
            return;
        }
        // Checked before the search, so a malformed number never gets into a query started from
        // here.
        if (!ParcelNumberValid(txtJibunNo->text())) {
            MsgBox(QStringLiteral("지번주소는 숫자 형식만 입력 해야 합니다. 확인 해주세요!"), vbOKOnly);
            txtJibunNo->setFocus();
            return;
        }
    } else {
        if (txtRoad->text().size() < 2 && txtBuildingName[1]->text().isEmpty()) {
            MsgBox(QStringLiteral("[도로명]을 2자 이상 검색어를 입력하세요."), vbInformation);
            txtRoad->setFocus();
            return;
        }
        if (!BuildingNumberValid(txtBildingNo->text())) {
            MsgBox(QStringLiteral("건물번호는 숫자 형식만 입력 해야 합니다. 확인 해주세요!"), vbOKOnly);
            txtBildingNo->setFocus();
            return;
        }
    }
    // An empty tag means that no single province is chosen, and SearchArea then goes through the
    // installed ones.
    SearchArea(SelectedTag());
    (RoadTab() ? txtRoad : txtDong)->setFocus();
}

void FrmZipcode_Local::SearchArea(const QString& tag) {
    // Clears old ticks first, so that a panel opened below shows just what this search asks for.
    ResetAreaChecks();
    if (!tag.isEmpty()) {
        const int no = ProvinceOfTag(tag);
        if (ProvinceInstalled(tag)) {
            QueryArea(tag, no);
            return;
        }
        if (MsgBox(QStringLiteral("조회 하려는 시/도 도로명 DB가 존재하지 않습니다. ") + kCrLf + kCrLf +
                       QStringLiteral("다운로드를 진행 하시겠습니까?") + kCrLf + kCrLf +
                       QStringLiteral("다운로드 컴퓨터환경에 따라 수분의 시간이 소요될수 있으며,") + kCrLf + kCrLf +
                       QStringLiteral("업데이트 도중 다른작업은 할 수 없습니다."),
                   vbYesNo | vbQuestion | vbDefaultButton2) == vbYes) {
            // The missing province is ticked in advance, after the reset above; ShowUpdatePanel
            // keeps the tick, and the user only has to start the download.
            chkAreaDB[size_t(no)]->setChecked(true);
            ShowUpdatePanel();
        }
        return;
    }

    // Cleared once here, because QueryArea appends its rows when no single province is chosen;
    // clearing there would leave just the last province's rows.
    spList->setMaxRows(0);
    QList<int> installed;
    bool missing = false;
    // Sorts the provinces by whether their file is present. A single absent one is enough to bring
    // up the download question.
    for (int i = 0; i < kProvinceCount; ++i) {
        if (ProvinceInstalled(ProvinceTag(i)))
            installed << i;
        else
            missing = true;
    }
    // The visibility of the update panel is tested again before each province, so an open panel
    // stops further queries.
    auto searchInstalled = [&] {
        for (int i : installed)
            if (!sspRoadDBUpdate->isVisible()) QueryArea(ProvinceTag(i), i);
    };
    if (!missing) {
        searchInstalled();
        return;
    }
    if (MsgBox(QStringLiteral("아직 다운로드 되지 않은 도로명 주소 DB가 존재합니다.  ") + kCrLf + kCrLf +
                   QStringLiteral("다운로드를 진행 하시겠습니까?") + kCrLf + kCrLf +
                   QStringLiteral("[아니요]를 누르시면 조회가 됩니다. "),
               vbYesNo | vbQuestion | vbDefaultButton2) == vbYes) {
        ShowUpdatePanel();
        return;
    }
    searchInstalled();
    // QueryArea reports an empty result only for a single province, so the search over several
    // gives one message here, after the last of them.
    if (spList->DataRowCnt() == 0)
        MsgBox(QStringLiteral("'") + (RoadTab() ? txtRoad : txtDong)->text() + QStringLiteral("' (을)를 찾을 수 없습니다."),
               vbInformation);
}

void FrmZipcode_Local::QueryArea(const QString& tag, int slot) {
    // Taken from the list position, not from the tag: index 0 is the search over all provinces,
    // where rows are added to those already present.
    const bool single = cmbSiDo->currentIndex() > 0;
    {
        // This block ends the wait cursor before the message for an empty result appears.
        WaitCursor wait;
        spList->setReDraw(false);
        // Opens the province if its slot is empty, for instance after a failed query or a stopped
        // download.
        OpenAreaDB(tag, slot);
        if (single) spList->setMaxRows(0);

        PostSearch s;
        s.roadTab = RoadTab();
        s.district = cmbSiGunGu->currentText();
        s.text = (s.roadTab ? txtRoad : txtDong)->text();
        s.number = (s.roadTab ? txtBildingNo : txtJibunNo)->text();
        s.buildingName = txtBuildingName[s.roadTab ? 1 : 0]->text();
        std::vector<PostRecord> recs;
        const PostQueryResult result = OpenPostQuery(slots_[size_t(slot)].get(), BuildPostQuery(s), &recs);
        if (result != PostQueryResult::Ok) {
            // Emptying the slot makes the next search open the file again, which matters once the
            // user has updated it. Drawing must be switched back on before this early return, or
            // the grid would stay frozen.
            slots_[size_t(slot)].reset();
            spList->setReDraw(true);
            if (result == PostQueryResult::OldData) {
                MsgBox(QStringLiteral("※구버전의 우편DB파일이 있습니다.") + kCrLf + kCrLf +
                           QStringLiteral("좌측 하단 [최신 우편번호 업데이트] 버튼을 눌러") + kCrLf +
                           QStringLiteral("우편번호를 업데이트 하시기 바랍니다."),
                       vbOKOnly);
            }
            return;
        }

        const bool parcelOnly = chkOnly->isChecked();
        const int perRecord = parcelOnly ? 1 : 2;
        int row = single ? 0 : spList->MaxRows();
        // Makes room for the whole result in one step. With 10 rows present and 3 records of 2
        // rows each, the list grows to 16 and writing starts at row 11.
        spList->setMaxRows(row + int(recs.size()) * perRecord);
        grid::SheetModel* m = spList->Model();
        // Alternates between 0 and 1, so the two rows of a record share a mark and the next record
        // has the other one. The merging set up in SetupGrid depends on this.
        int marker = 0;
        for (const PostRecord& r : recs) {
            const QString post = r.post.trimmed();
            const QString mark = QString::number(marker);
            // Normally a record gives a road row followed by a parcel row; with the parcel-only
            // box ticked just the parcel row is written.
            if (!parcelOnly) {
                ++row;
                m->SetText(1, row, mark);
                m->SetText(2, row, post);
                m->SetText(3, row, QStringLiteral("도로명"));
                m->SetText(4, row, RoadAddress(r));
            }
            ++row;
            m->SetText(1, row, mark);
            m->SetText(2, row, post);
            m->SetText(3, row, QStringLiteral("지  번"));
            m->SetText(4, row, ParcelAddress(r));
            // The note column is filled on the parcel row only, and only if the record has a value
            // for it.
            if (!r.hdong.isEmpty()) m->SetText(5, row, QStringLiteral("행정동: ") + r.hdong);
            marker = 1 - marker;
        }
        ShowCount();
        spList->setReDraw(true);
    }
    // Runs after the block so that the count and the grid are already up to date behind the
    // message.
    if (single && spList->DataRowCnt() == 0 && !sspRoadDBUpdate->isVisible()) {
        const bool road = RoadTab();
        QString msg = QStringLiteral("해당 주소를 찾을 수 없습니다.") + kCrLf + kCrLf + QStringLiteral("검색어 : ") +
                      (road ? txtRoad : txtDong)->text();
        const QString number = (road ? txtBildingNo : txtJibunNo)->text();
        // The number is repeated in the message only if the user entered one.
        if (!number.isEmpty())
            msg += kCrLf + kCrLf + (road ? QStringLiteral("건물번호 : ") : QStringLiteral("지번 : ")) + number;
        MsgBox(msg, vbInformation);
    }
}

void FrmZipcode_Local::ShowCount() {
    lblRoadCount->setText(QStringLiteral("조회 건수: ") + QString::number(spList->DataRowCnt()) + QStringLiteral(" 건"));
}

bool FrmZipcode_Local::SelectRow() {
    const int row = spList->ActiveRow();
    // The active row can be the heading or lie outside an empty list. Such a row yields an empty
    // code and is treated like no selection, as is a row without a code.
    const QString post = row >= 1 && row <= spList->MaxRows() ? spList->Model()->Text(2, row) : QString();
    if (post.isEmpty()) {
        MsgBox(QStringLiteral("리스트에서 선택하세요."), vbInformation);
        return false;
    }
    // The results are stored before accept, which runs done and unloads the form. FormUnload
    // leaves these fields alone, so they can be read after the dialog has closed.
    post_ = post;
    const ChosenAddress c = SplitChosenAddress(spList->Model()->Text(4, row), RoadTab());
    head_ = c.head;
    addrS_ = c.rest;
    // Joins the two parts with one space, so the full text and its parts come from the same split.
    addr_ = head_ + QLatin1Char(' ') + addrS_;
    accept();
    return true;
}

// ---- update panel ----

void FrmZipcode_Local::ResetAreaChecks() {
    // If this box was ticked, its handler already unticks and unlocks the single boxes. If not, no
    // signal is sent, so the loop below does the same for single ticks.
    chkAreaDBAll->setChecked(false);
    for (QCheckBox* c : chkAreaDB) {
        c->setChecked(false);
        c->setEnabled(true);
        // The installed mark and its colour go too; MarkInstalledDB sets them afresh when the
        // panel is shown.
        c->setProperty("installed", false);
        c->setStyleSheet(QString());
    }
    RoadPostProgressBar->setValue(0);
}

void FrmZipcode_Local::MarkInstalledDB() {
    for (int i = 0; i < kProvinceCount; ++i)
        if (ProvinceInstalled(ProvinceTag(i))) {
            // The mark is kept as a property of the box beside its colour, so
            // ProvinceMarkedInstalled can ask for it without reading the style.
            chkAreaDB[size_t(i)]->setProperty("installed", true);
            chkAreaDB[size_t(i)]->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
        }
}

bool FrmZipcode_Local::ProvinceMarkedInstalled(int no) const {
    // Reflects the state when the panel was last marked, not the files present at this moment.
    return chkAreaDB[size_t(no)]->property("installed").toBool();
}

void FrmZipcode_Local::ShowUpdatePanel() {
    MarkInstalledDB();
    sspRoadDBUpdate->show();
    // Brings the panel in front of the list and the tabs, which are its siblings.
    sspRoadDBUpdate->raise();
}

void FrmZipcode_Local::HideUpdatePanel() {
    // Ticks do not outlive the panel: the next opening starts from a clean state.
    ResetAreaChecks();
    sspRoadDBUpdate->hide();
}

void FrmZipcode_Local::DBUpdateClick() {
    // The second button, No, is the default, so pressing Enter by habit does not start an update.
    if (MsgBox(QStringLiteral("정말 최신 우편번호로 업데이트 하시겠습니까?") + kCrLf + kCrLf +
                   QStringLiteral("컴퓨터환경에 따라 수분의 시간이 소요될수 있으며,") + kCrLf +
                   QStringLiteral("업데이트 도중 다른작업은 할 수 없습니다."),
               vbYesNo | vbQuestion | vbDefaultButton2) != vbYes)
        return;
    // Reset before showing, because ShowUpdatePanel adds the installed marks that a later reset
    // would remove.
    ResetAreaChecks();
    ShowUpdatePanel();
}

void FrmZipcode_Local::DownloadStart() {
    // Read once and kept, as it decides the province list, the wording of the question, the kind
    // of run and the final report.
    const bool all = chkAreaDBAll->isChecked();
    QStringList tags, captions;
    for (int i = 0; i < kProvinceCount; ++i)
        if (all || chkAreaDB[size_t(i)]->isChecked()) {
            // Tags go to the download and captions into the question; both are filled in the same
            // order.
            tags << ProvinceTag(i);
            captions << ProvinceCaption(i);
        }
    if (tags.isEmpty()) {
        MsgBox(QStringLiteral("다운로드 할 항목에 체크를 해주세요!"), vbOKOnly);
        return;
    }
    const QString question =
        all ? QStringLiteral("정말 [전체] 도로명 우편번호로 업데이트 하시겠습니까?") + kCrLf + kCrLf +
                  QStringLiteral("컴퓨터환경에 따라 다르지만 대략 5 ~ 10분의 시간이 소요 될 수 있으며,") + kCrLf +
                  QStringLiteral("업데이트 도중 다른작업은 할 수 없습니다.")
            : QStringLiteral("정말 [") + captions.join(QStringLiteral(", ")) +
                  QStringLiteral("] 도로명 우편번호로 업데이트 하시겠습니까?") + kCrLf + kCrLf +
                  QStringLiteral("컴퓨터환경에 따라 수분의 시간이 소요될수 있으며,") + kCrLf +
                  QStringLiteral("업데이트 도중 다른작업은 할 수 없습니다.");
    if (MsgBox(question, vbYesNo | vbQuestion | vbDefaultButton2) != vbYes) return;

    ZipDbRunResult run;
    {
        // The block limits the wait cursor to the download and the reopening, so it is gone before
        // the closing message.
        WaitCursor wait;
        sspDownloadMessage->show();
        sspDownloadMessage->raise();
        // Draws at once. A plain update would wait for the event loop, which does not run again
        // until this handler gives way.
        repaint();
        // One step per province: with 3 chosen, a reported value of 3 fills the bar.
        RoadPostProgressBar->setMaximum(int(tags.size()));
        CloseAllDBs();  // no province file stays in use while files are replaced
        run = FetchProvinceFiles(tags, all, [this](int n) { RoadPostProgressBar->setValue(n); });
        // A stopped run leaves the panel and its ticks in place for another try and shows no
        // closing message. The connections remain closed; QueryArea opens a slot again when it is
        // needed.
        if (run.stopped) {
            sspDownloadMessage->hide();
            return;
        }
        sspDownloadMessage->hide();
        repaint();
        // Restores the connections closed before the download and adds provinces that have just
        // been installed.
        OpenInstalledDBs();
    }
    if (all && !run.notFetched.isEmpty()) {
        // Say what the run really brought instead of reporting a complete update.
        QStringList got, missed;
        // The run reports tags; they are turned into captions for the user. If nothing was
        // received, the message says so instead of leaving a gap.
        for (const QString& t : run.installed) got << CaptionOfTag(t);
        for (const QString& t : run.notFetched) missed << CaptionOfTag(t);
        MsgBox(QStringLiteral("우편번호 업데이트를 마쳤습니다.") + kCrLf + kCrLf + QStringLiteral("받은 지역: ") +
                   (got.isEmpty() ? QStringLiteral("없음") : got.join(QStringLiteral(", "))) + kCrLf +
                   QStringLiteral("받지 못한 지역: ") + missed.join(QStringLiteral(", ")),
               vbExclamation);
    } else {
        MsgBox(QStringLiteral("우편번호 최신 업데이트가 정상적으로 완료 되었습니다."), vbInformation);
    }
    // Done after the message, so the panel with its filled progress bar stays visible until the
    // user confirms.
    HideUpdatePanel();
    txtRoad->setFocus();
}

}  // namespace services
