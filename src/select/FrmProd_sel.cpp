#include "select/FrmProd_sel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QListWidget>
#include <QHash>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <array>

#include "controls/ComboFillers.h"
#include "controls/YQCombo.h"
#include "controls/YQText.h"
#include "controls/yqlimit.h"
#include "db/Options.h"
#include "db/Recordset.h"
#include "db/SessionState.h"
#include "db/modListFill.h"
#include "db/modMySQL_Func.h"
#include "grid/FrmFindFldList.h"
#include "grid/FrmFindInSpread.h"
#include "grid/GridSettingsMenu.h"
#include "grid/SpreadGrid.h"
#include "grid/modFormIni.h"
#include "grid/modSpread60.h"
#include "platform/CommandGate.h"
#include "platform/Config.h"
#include "platform/Messages.h"
#include "platform/NumberFormat.h"
#include "platform/Settings.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"
#include "select/FrmProdImage.h"
#include "select/OrderTimeWindow.h"
#include "select/ProdSearchQuery.h"
#include "select/RecentTradeMarks.h"
#include "shell/SSPanel.h"
#include "shell/modFrmCtrl.h"

namespace selection {

using grid::RGB;

namespace {

const QString kFormName = QStringLiteral("FrmProd_sel");
const QString kCaption = QStringLiteral("상품 검색");

// What the window keeps from one search to the next: the row and class row of the last choice
// and the chosen entries of the two class combos.
struct Kept {
    int lLastRow = 0;
    int lLastClassRow = 0;
    int iClassIndex[2] = {0, 0};
};
Kept& kept() {
    static Kept k;
    return k;
}

QRect Twips(int left, int top, int width, int height) {
    return QRect(platform::TwipsToPixelsX(left), platform::TwipsToPixelsY(top), platform::TwipsToPixelsX(width),
                 platform::TwipsToPixelsY(height));
}

QString Setting(const QString& section, const QString& key, const QString& def) {
    return platform::GetSetting(db::gsAppTitle, section, key, def);
}
void SaveSetting(const QString& section, const QString& key, const QString& value) {
    platform::SaveSetting(db::gsAppTitle, section, key, value);
}
const QString kConfig = QStringLiteral("Config");

// The options the window and its search read, for the session's work in one statement: whichever
// of them is asked first has them all read.
void KeepWindowOptions() {
    using namespace db::opt;
    db::KeepSessionOptions({ShowCurrentStock, StorehouseType, OrderTimeLimitBase, SalePriceHide, ProdRemarkHide,
                            OnAssignedProd, OnAssignedProdClass});
}

// Subscribers (member ids in config.ini, section [subscribers]) for whom a rule of the window
// holds: the quantity column hidden, and the quantity columns locked (the order window's list).
bool InMemberList(const char* key) {
    const QString id = db::gsMembID.trimmed();
    if (id.isEmpty()) return false;
    for (const QString& s :
         platform::ConfigValue(QStringLiteral("subscribers"), QString::fromLatin1(key)).split(QLatin1Char(',')))
        if (s.trimmed().compare(id, Qt::CaseInsensitive) == 0) return true;
    return false;
}
bool QtyHiddenSubscriber() {
    return InMemberList("picker_qty_hidden_members");
}
bool ColumnLockSubscriber() {
    return InMemberList("column_lock_members");
}

// Where the product list and the picture panel stand as designed (inside the list panel).
QRect DesignedListPlace() {
    return Twips(3150, 45, 11595, 4515);
}
QRect DesignedPicturePlace() {
    return Twips(3150, 4575, 11595, 2055);
}

// The search fields of the combined search box: caption, column and default operator.
struct FindField {
    const char16_t* caption;
    const char* column;
    const char* op;
};
const FindField kFindFields[] = {
    {u"코드", "p.code", "s*"},      {u"상품명", "p.name", "*s*"}, {u"규격", "norm", "*s*"},
    {u"관리코드", "p.code2", "s*"}, {u"바코드", "bcode", "="},    {u"바코드2", "bcode2", "="},
    {u"바코드3", "bcode3", "="},    {u"바코드4", "bcode4", "="},  {u"바코드5", "bcode5", "="},
    {u"바코드6", "bcode6", "="},    {u"메모", "bigo", "*s*"},
};

// The search fields as the search-field chooser takes them, made once.
const std::vector<grid::FrmFindFldList::FieldDef>& FindFieldDefs() {
    static const std::vector<grid::FrmFindFldList::FieldDef> defs = [] {
        std::vector<grid::FrmFindFldList::FieldDef> d;
        for (const FindField& f : kFindFields) d.push_back({QLatin1String(f.column), QLatin1String(f.op)});
        return d;
    }();
    return defs;
}
// The fields ticked by default (the first ten; the memo is not).
constexpr int kDefaultFindFields = 10;

// The sort order kept per user: 0 code, 1 name, 2 management code.
int StoredOrderBy() {
    const int order = int(platform::Val(Setting(QStringLiteral("정렬기준"), QStringLiteral("상품"), QStringLiteral("1"))));
    return order >= 0 && order <= 2 ? order : 1;
}

// The parts of the product statement that come from the search's settings, the options and the
// session; the window's controls give the rest.
ProdSearchParams SearchParams(const ProdSelSettings& s, bool showCurStock, int storeType) {
    ProdSearchParams p;
    p.custCode = s.sCustCode;
    p.ordType = s.lOrdType;
    p.pTypeFilter = s.iPTypeFilter;
    p.setSearch = s.iSetSearch;
    p.mainSupplierOnly = s.bMainSupplierOnly;
    p.custProdOnly = s.bCustProdOnly;
    p.custClassOnly = s.bCustClassOnly;
    p.showCurStock = showCurStock;
    p.storeType = storeType;
    p.officeCode = db::giOCode;
    p.custPriceNo = db::giCustPriceNo;
    p.setManage = db::gbSetManage;
    p.hideRawMat = db::giHideRawMat;
    p.dbName = db::gsDBName;
    return p;
}

// The small classes of the class list as read (fullpath, name, code per row), kept for the
// session's work by statement (db::SessionKept says when they are read again).
using ClassRows = std::vector<std::array<QString, 3>>;

constexpr int kFocusSelColour = 0xBAFEFE;  // RGB(254, 254, 186)
constexpr int kSelColour = 0xE0FFE0;       // RGB(224, 255, 224)

QCheckBox* CheckBox(const QString& text, QWidget* parent, const QRect& r, const char* name) {
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(QLatin1String(name));
    c->setGeometry(r);
    return c;
}

QLabel* Label(const QString& text, QWidget* parent, const QRect& r) {
    auto* l = new QLabel(text, parent);
    l->setGeometry(r);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

}  // namespace

FrmProd_sel::FrmProd_sel(QWidget* parent) : QDialog(parent), list_(nullptr) {
    setObjectName(kFormName);
    setWindowTitle(kCaption);
    caption_ = kCaption;
    setWindowFlags((windowFlags() | Qt::Dialog) & ~(Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint));
    setFixedSize(Twips(0, 0, 14850, 7710).size());

    // ---- first tool bar ----
    auto* pnlTop1 = new shell::SSPanel(this);
    pnlTop1->setObjectName(QStringLiteral("pnlTop1"));
    pnlTop1->setGeometry(Twips(0, 0, 14805, 480));
    yqlimit = new controls::yqlimit(pnlTop1);
    yqlimit->setObjectName(QStringLiteral("yqlimit"));
    yqlimit->setGeometry(Twips(45, 45, 2600, 390));
    const QString fieldLabels[3] = {QStringLiteral("규격:"), QStringLiteral("상품명:"), QStringLiteral("비고:")};
    const QRect fieldPlaces[3] = {Twips(5595, 75, 1005, 315), Twips(3780, 75, 915, 315), Twips(7245, 75, 1005, 315)};
    const QRect labelPlaces[3] = {Twips(4760, 75, 800, 315), Twips(2900, 75, 850, 315), Twips(6640, 75, 580, 315)};
    for (int i = 0; i < 3; ++i) {
        Label(fieldLabels[i], pnlTop1, labelPlaces[i]);
        htField[i] = new controls::YQText(pnlTop1);
        htField[i]->setObjectName(QStringLiteral("htField"));
        htField[i]->setProperty("Index", i);
        htField[i]->setGeometry(fieldPlaces[i]);
        connect(htField[i], &controls::ControlBase::KeyPress, this, [this](int& k) { SearchBoxKeyPress(k); });
    }
    setTabOrder(htField[1], htField[0]);  // Tab reads the boxes from the left: name, size, memo
    chkHideImage = CheckBox(QStringLiteral("이미지숨김"), pnlTop1, Twips(8505, 135, 1400, 255), "chkHideImage");
    chkSetOnly = CheckBox(QStringLiteral("세트만"), pnlTop1, Twips(9945, 135, 1000, 255), "chkSetOnly");
    chkSetOnly->setStyleSheet(QStringLiteral("color: rgb(0, 0, 255);"));
    chkSetOnly->hide();
    chkLastTradeProd = CheckBox(QStringLiteral("최근거래상품"), pnlTop1, Twips(11000, 135, 1450, 255), "chkLastTradeProd");
    btnSel = new QPushButton(QStringLiteral("선택 &S   "), pnlTop1);
    btnSel->setObjectName(QStringLiteral("btnSel"));
    btnSel->setGeometry(Twips(12465, 45, 1125, 375));
    btnClose = new QPushButton(QStringLiteral("닫기 &C   "), pnlTop1);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setGeometry(Twips(13620, 45, 1125, 375));
    for (QPushButton* b : {btnSel, btnClose}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    // ---- second tool bar ----
    auto* pnlTop2 = new shell::SSPanel(this);
    pnlTop2->setObjectName(QStringLiteral("pnlTop2"));
    pnlTop2->setGeometry(Twips(0, 495, 14805, 480));
    cmbOrderBy = new QComboBox(pnlTop2);
    cmbOrderBy->setObjectName(QStringLiteral("cmbOrderBy"));
    cmbOrderBy->addItems({QStringLiteral("코드순"), QStringLiteral("이름순"), QStringLiteral("관리코드")});
    cmbOrderBy->setGeometry(Twips(90, 90, 915, 315));
    cmbCodeType = new QComboBox(pnlTop2);
    cmbCodeType->setObjectName(QStringLiteral("cmbCodeType"));
    cmbCodeType->addItems({QStringLiteral("기본코드"), QStringLiteral("관리코드"), QStringLiteral("바코드")});
    cmbCodeType->setGeometry(Twips(1035, 90, 1095, 315));
    chkAllPList = CheckBox(QStringLiteral("모든분류(&L)"), pnlTop2, Twips(3285, 135, 1400, 255), "chkAllPList");
    Label(QStringLiteral("통합검색:"), pnlTop2, Twips(4700, 75, 860, 315));
    txtinput = new controls::YQText(pnlTop2);
    txtinput->setObjectName(QStringLiteral("txtinput"));
    txtinput->setGeometry(Twips(5595, 75, 2220, 315));
    txtinput->setToolTip(QStringLiteral("F3"));
    connect(txtinput, &controls::ControlBase::KeyPress, this, [this](int& k) { SearchBoxKeyPress(k); });
    connect(txtinput, &controls::ControlBase::GotFocus, this, [] { shell::SelectAllText(); });
    btnShowFindFld = new QPushButton(QStringLiteral("..."), pnlTop2);
    btnShowFindFld->setObjectName(QStringLiteral("btnShowFindFld"));
    btnShowFindFld->setGeometry(Twips(7875, 75, 390, 315));
    btnShowFindFld->setToolTip(QStringLiteral("단축키: Shift + F3"));
    btnShowFindFld->setAutoDefault(false);
    chkAllSel = CheckBox(QStringLiteral("전체선택(&A)"), pnlTop2, Twips(8505, 135, 1500, 255), "chkAllSel");
    chkOneRowView = CheckBox(QStringLiteral("검색결과가 1건일 경우도 검색창 활성화"), pnlTop2,
                             Twips(11160, 135, 3600, 255), "chkOneRowView");

    // ---- lists ----
    pnlList = new shell::SSPanel(this);
    pnlList->setObjectName(QStringLiteral("pnlList"));
    pnlList->setGeometry(Twips(0, 990, 14820, 6690));
    for (int i = 0; i < 2; ++i) {
        yqClass[i] = new controls::YQCombo(pnlList);
        yqClass[i]->setObjectName(QStringLiteral("yqClass"));
        yqClass[i]->setProperty("Index", i);
        yqClass[i]->setGeometry(Twips(45, i == 0 ? 45 : 390, 3090, 315));
        // The window puts the focus into a class combo when it opens; a list dropped down then
        // would take the user's first click on the product list.
        yqClass[i]->setAutoShowItem(false);
        connect(yqClass[i], &controls::ControlBase::Click, this, [this, i] { yqClass_Click(i); });
    }
    spCList = new grid::SpreadGrid(pnlList);
    spCList->setObjectName(QStringLiteral("spCList"));
    spCList->setGeometry(Twips(45, 720, 3090, 5910));
    spCList->setMaxCols(3);
    spCList->Model()->SetText(1, 0, QStringLiteral("코드"));
    spCList->Model()->SetText(2, 0, QStringLiteral("분류명"));
    spCList->Model()->SetText(3, 0, QStringLiteral("실코드"));
    spCList->SetColWidth(1, 8);
    spCList->SetColWidth(2, 16);
    grid::SetColHidden(spCList, 3, true);
    spPList = new grid::SpreadGrid(pnlList);
    spPList->setObjectName(QStringLiteral("spPList"));
    spPList->setGeometry(DesignedListPlace());
    list_ = ProdPickList(spPList);

    pnlPicture = new shell::SSPanel(pnlList);
    pnlPicture->setObjectName(QStringLiteral("pnlPicture"));
    pnlPicture->setGeometry(DesignedPicturePlace());
    auto* picCaption = new shell::SSPanel(QStringLiteral("상\n품\n\n이\n미\n지"), pnlPicture);
    picCaption->setGeometry(Twips(0, 0, 330, 2055));
    picCaption->setAlignment(Qt::AlignCenter);
    const QString heads[6] = {QStringLiteral("(전)"), QStringLiteral("(후)"), QStringLiteral("(좌)"),
                              QStringLiteral("(우)"), QStringLiteral("(상)"), QStringLiteral("(하)")};
    for (int i = 0; i < 6; ++i) {
        auto* head = new QLabel(heads[i], pnlPicture);
        head->setGeometry(Twips(390 + i * 1860, 20, 1770, 260));
        head->setAlignment(Qt::AlignCenter);
        imgPic[i] = new QLabel(pnlPicture);
        imgPic[i]->setObjectName(QStringLiteral("imgPic"));
        imgPic[i]->setProperty("Index", i);
        imgPic[i]->setGeometry(Twips(390 + i * 1860, 290, 1770, 1740));
        imgPic[i]->setFrameShape(QFrame::Box);
        imgPic[i]->setScaledContents(true);
        imgPic[i]->setToolTip(QStringLiteral("확대: 클릭"));
        imgPic[i]->installEventFilter(this);
    }

    // ---- signals ----
    // A click or key of the window finds a quantity the user is typing into the list ended first,
    // in the list and handled as leaving the cell handles it (boxes and pieces made one), before a
    // new search, a mark for all or the choice looks at the rows.
    platform::GuardCommands(this, {[this] { return EndOpenEdit(); }, {spPList->viewport()}});
    connect(btnSel, &QPushButton::clicked, this, &FrmProd_sel::btnSel_Click);
    connect(btnClose, &QPushButton::clicked, this, &FrmProd_sel::btnClose_Click);
    connect(btnShowFindFld, &QPushButton::clicked, this, &FrmProd_sel::ShowFindFields);
    connect(chkAllPList, &QCheckBox::toggled, this, [this] { chkAllPList_Click(); });
    connect(chkHideImage, &QCheckBox::toggled, this, [this] { chkHideImage_Click(); });
    connect(cmbCodeType, &QComboBox::currentIndexChanged, this, [this] { cmbCodeType_Click(); });
    connect(cmbOrderBy, &QComboBox::currentIndexChanged, this, [this] {
        if (!Visible()) return;
        SaveSetting(QStringLiteral("정렬기준"), QStringLiteral("상품"), QString::number(cmbOrderBy->currentIndex()));
        ReSearch(false, false);
    });
    connect(chkSetOnly, &QCheckBox::toggled, this, [this] {
        if (!Visible()) return;
        SaveSetting(kConfig, QStringLiteral("세트만검색"), chkSetOnly->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        ReSearch(false, true);
    });
    connect(chkLastTradeProd, &QCheckBox::toggled, this, [this] {
        if (!Visible()) return;
        SaveSetting(kConfig, QStringLiteral("온라인주문서_최근거래상품표시"),
                    chkLastTradeProd->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        ReSearch(true, true);
    });
    connect(chkOneRowView, &QCheckBox::toggled, this, [this] {
        if (!Visible()) return;
        SaveSetting(kConfig, QStringLiteral("상품검색시1건활성화"),
                    chkOneRowView->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    });
    connect(chkAllSel, &QCheckBox::clicked, this, [this](bool on) { list_.SelectAll(on); });

    connect(spPList, &grid::SpreadGrid::ButtonClicked, this, &FrmProd_sel::spPList_ButtonClicked);
    connect(spPList, &grid::SpreadGrid::EditMode, this, &FrmProd_sel::spPList_EditMode);
    connect(spPList, &grid::SpreadGrid::DblClick, this, &FrmProd_sel::spPList_DblClick);
    connect(spPList, &grid::SpreadGrid::KeyDown, this, &FrmProd_sel::spPList_KeyDown);
    connect(spPList, &grid::SpreadGrid::KeyPress, this, &FrmProd_sel::spPList_KeyPress);
    connect(spPList, &grid::SpreadGrid::BlockSelected, this, [this](int c1, int r1, int c2, int r2) {
        if (list_.settings.iMultiPick == 0) return;
        list_.ToggleMarks(r1, r2);
        spPList->SetActiveCell(std::max(c1, c2), std::max(r1, r2));
    });
    connect(spPList, &grid::SpreadGrid::Advance, this, [this](bool next) {
        const int rows = spPList->MaxRows();
        if (rows < 2) return;
        spPList->SetActiveCell(spPList->ActiveCol(), next ? 1 : rows);
        if (db::gbProdPhotoShare) LoadProdImg(spPList->ActiveRow());
    });
    connect(spPList, &grid::SpreadGrid::LeaveCell, this, [this](int, int, int, int newRow, bool&) {
        if (newRow > 0 && db::gbProdPhotoShare) LoadProdImg(newRow);
    });
    connect(spPList, &grid::SpreadGrid::ColWidthChange, this, [this](int c1, int c2) {
        for (int c = std::min(c1, c2); c <= std::max(c1, c2); ++c) grid::SaveColWidthIni(this, spPList, c, Suffix());
    });
    connect(spPList, &grid::SpreadGrid::MouseDown, this, [this](int button, int, float, float) {
        if (button == 2) grid::ShowSpreadMenu(this, spPList, false, Suffix());
    });
    connect(spCList, &grid::SpreadGrid::LeaveCell, this, [this](int, int row, int, int newRow, bool&) {
        if (newRow > 0 && newRow != row) Refresh_SheetP(GetClassCode(newRow));
    });
    connect(spCList, &grid::SpreadGrid::Advance, this, [this](bool next) {
        const int rows = spCList->MaxRows();
        if (rows < 2) return;
        spCList->SetActiveCell(spCList->ActiveCol(), next ? 1 : rows);
        Refresh_SheetP(GetClassCode(-2));
    });
    connect(spCList, &grid::SpreadGrid::KeyDown, this, &FrmProd_sel::spCList_KeyDown);
    spCList->installEventFilter(this);
    spPList->installEventFilter(this);

    // Keys the window takes before its controls.
    auto shortcut = [this](const QKeySequence& k, std::function<void()> f) {
        auto* s = new QShortcut(k, this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, std::move(f));
    };
    shortcut(QKeySequence(Qt::Key_F3), [this] { txtinput->setFocus(Qt::ShortcutFocusReason); });
    shortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3), [this] { ShowFindFields(); });
    shortcut(QKeySequence(Qt::Key_F12), [this] { btnSel_Click(); });

    shell::ApplyFormStyle(this, true);
    Load();
}

// The window's load: the settings of a search at their defaults, the per-user settings and the
// options into the controls, the lists set up and the class combos filled. A window used before
// (the shared one of the find-and-pick routine) first gets back what its searches and its user
// changed, so that it starts as a new one does.
void FrmProd_sel::Load() {
    // The layout, the columns, the find fields and the check boxes read some dozens of settings.
    const platform::SettingsReadBatch settingsRead;
    if (loaded_) {
        result_.clear();
        setWindowTitle(caption_);
        spPList->setMaxRows(0);
        spCList->setMaxRows(0);
        for (QLabel* l : imgPic) l->clear();
        chkSetOnly->hide();
        chkAllSel->setChecked(false);
        chkAllSel->show();
        for (controls::YQCombo* c : yqClass) {
            c->setEnabled(true);
            c->show();
        }
        txtinput->setText(QString());
        {
            // The layouts of "모든분류" and "이미지숨김" as designed; the per-user setting below
            // hides the pictures again when it says so.
            const QSignalBlocker b1(chkAllPList), b2(chkHideImage), b3(chkSetOnly);
            chkAllPList->setChecked(false);
            chkHideImage->setChecked(false);
            chkSetOnly->setChecked(false);
        }
        spCList->show();
        spPList->setGeometry(DesignedListPlace());
        pnlPicture->setGeometry(DesignedPicturePlace());
        pnlPicture->show();
        for (int c = 1; c <= kProdListCols; ++c) grid::SetColHidden(spPList, c, false);
        // The record-limit box reads its stored state when it is first asked, as a new one does.
        yqlimit->ReadAgain();
    }
    loaded_ = true;
    DesignProdList(spPList, db::giQtyDec, db::giPriceDec);
    list_.settings = ProdSelSettings();
    if (db::gbSetManage)
        chkSetOnly->setChecked(Setting(kConfig, QStringLiteral("세트만검색"), QStringLiteral("0")) == QLatin1String("1"));
    cmbOrderBy->setCurrentIndex(StoredOrderBy());
    chkHideImage->setChecked(Setting(kConfig, QStringLiteral("HideProdImg"), QStringLiteral("0")) == QLatin1String("1"));
    chkOneRowView->setChecked(Setting(kConfig, QStringLiteral("상품검색시1건활성화"), QStringLiteral("0")) == QLatin1String("1"));
    {
        const int type = int(platform::Val(Setting(kConfig, QStringLiteral("표시상품코드종류"), QStringLiteral("0"))));
        cmbCodeType->setCurrentIndex(type >= 0 && type < cmbCodeType->count() ? type : 0);
        cmbCodeType_Click();
    }
    chkLastTradeProd->setChecked(Setting(kConfig, QStringLiteral("온라인주문서_최근거래상품표시"), QStringLiteral("0")) ==
                                 QLatin1String("1"));
    // The options answer the same for the whole session's work: read once, not at every load.
    KeepWindowOptions();
    showCurStock_ = platform::Val(db::SessionOption(db::opt::ShowCurrentStock)) == 1;
    storeType_ = int(platform::Val(db::SessionOption(db::opt::StorehouseType)));
    timeLimitBasis_ = int(platform::Val(db::SessionOption(db::opt::OrderTimeLimitBase)));
    list_.orderTimeLimited = [this](const QString& code, bool showMsg) {
        return CheckOrderTimeLimit(code, showMsg, timeLimitBasis_, list_.settings.bNoTimeCheck);
    };

    InitProdSpreads();
    controls::FillPClassCombosKept(*yqClass[0], *yqClass[1], true, 0);
    largeShown_ = yqClass[0]->ListIndex();
    InitFindFields();
}

// Released by the find-and-pick routine: off the screen, the lists and pictures let go.
void FrmProd_sel::Unload() {
    firstRead_.reset();
    if (isVisible()) hide();
    if (spPList->IsEditing()) spPList->EndEdit();
    spPList->setMaxRows(0);
    spCList->setMaxRows(0);
    for (QLabel* l : imgPic) l->clear();
}

FrmProd_sel::~FrmProd_sel() = default;

void FrmProd_sel::InitProdSpreads() {
    grid::CommonSpreadDesign(spCList, true, true, true, true, true);
    spCList->setSelBackColor(kSelColour);

    grid::SpreadDesignEditCol(spPList, kColMark, true, true);
    spPList->setSelBackColor(kSelColour);
    spPList->setOperationMode(grid::kOpRowMode);
    if (!IsTallynDb(db::gsDBName)) {
        grid::SetColHidden(spPList, kColPType, false);
        spPList->setCol(kColPType);
        spPList->setColMerge(grid::kMergeAlways);
        spPList->SetColWidth(kColName, spPList->ColWidth(kColName) - spPList->ColWidth(kColPType));
    }
    spPList->SetColWidth(kColName,
                         spPList->ColWidth(kColName) + spPList->ColWidth(kColMark) + spPList->ColWidth(kColQty));
    grid::SetColHidden(spPList, kColMark, true);
    grid::SetColHidden(spPList, kColQty, true);
    spPList->setCol(kColName);
    spPList->setColMerge(grid::kMergeAlways);

    if (db::gbStaffLoginAllowed) {
        grid::SetColHidden(spPList, kColSalePrice, !db::gbStaffLogin);
        grid::SetColHidden(spPList, kColPrice, true);
    } else {
        grid::SetColHidden(spPList, kColSalePrice, true);
        grid::SetColHidden(spPList, kColPrice, platform::Val(db::SessionOption(db::opt::SalePriceHide)) == 1);
    }
    if (platform::Val(db::SessionOption(db::opt::ProdRemarkHide)) == 1) grid::SetColHidden(spPList, kColMemo, true);
    if (!showCurStock_) grid::SetColHidden(spPList, kColStock, true);
    if (db::gbStaffLoginAllowed && !db::gbStaffLogin)
        for (int c : {kColStock, kColStockBox, kColStockPiece}) grid::SetColHidden(spPList, c, true);
    if (db::gbSubscriberFlagA) {
        grid::SetColHidden(spPList, kColVolume, false);
        grid::SetNumberCell(spPList, kColVolume, 2);
    }
    if (QtyHiddenSubscriber()) {
        grid::SetColHidden(spPList, kColQty, true);
        spPList->Model()->SetText(kColMemo, 0, QStringLiteral("판매가"));
    }
}

void FrmProd_sel::InitFindFields() {
    for (controls::YQText* t : htField) t->setText(QString());
    txtinput->setToolTip(QStringLiteral("F3"));
    if (!findFld) {
        findFld = new grid::FrmFindFldList(this);
        findFld->setParentName(kFormName);
        for (const FindField& f : kFindFields)
            findFld->AddFItem(QString::fromUtf16(f.caption), QLatin1String(f.column), QLatin1String(f.op));
    } else {
        // The chooser of a window used before: no field chosen and every operator at its default,
        // as the chooser of a new window starts.
        for (int i = 0; i < int(std::size(kFindFields)); ++i) {
            findFld->lstFindFld(0)->item(i)->setCheckState(Qt::Unchecked);
            findFld->lstFindFld(2)->item(i)->setText(QLatin1String(kFindFields[i].op));
        }
    }
    for (short i = 0; i < kDefaultFindFields; ++i) findFld->SelDefFItem(i);
    findFld->ReadSetting();
}

QString FrmProd_sel::Suffix() const {
    return list_.settings.iMultiPick != 0 ? QStringLiteral("1") : QStringLiteral("0");
}

QString FrmProd_sel::GetPTypeName(int code) const {
    return selection::GetPTypeName(code);
}

// ---- the entry ----

long FrmProd_sel::FindRecords(const QString& sFWord, const QString& param, bool) {
    const platform::SettingsReadBatch settingsRead;
    ProdSelSettings& s = list_.settings;
    ApplyFindParams(s, param, db::gbSetManage);
    if (s.showSetOnly) chkSetOnly->show();
    ApplyCustomerFilters(s,
                         Setting(kConfig, QStringLiteral("주매입처상품만검색"), QStringLiteral("0")) == QLatin1String("1"),
                         platform::Val(db::SessionOption(db::opt::OnAssignedProd)) == 1,
                         platform::Val(db::SessionOption(db::opt::OnAssignedProdClass)) == 1);
    if (s.bCustClassOnly) {
        for (controls::YQCombo* c : yqClass) {
            if (c->ListCount() > 0) c->setListIndex(0);
            c->setEnabled(false);
        }
    }

    // The session's switches of the list.
    list_.boxMode = db::giOnBoxMode == 1;
    list_.defaultQty0 = db::gbOnDefaultQty0;
    list_.oneBoxProc = db::gbOn1BoxProc;
    list_.noMinusQty = db::gbOnNoMinusQty;
    list_.setProdMode = db::giSetProdMode;
    list_.officeCode = db::giOCode;
    list_.lockQtyByBox = ColumnLockSubscriber();
    list_.staffLoginAllowed = db::gbStaffLoginAllowed;

    // Columns of the pick mode.
    const auto narrow = [this](int col, double by) { spPList->SetColWidth(col, spPList->ColWidth(col) - by); };
    if (s.iMultiPick != 0) {
        grid::SetColHidden(spPList, kColMark, false);
        grid::SetColHidden(spPList, kColQty, false);
        narrow(kColName, spPList->ColWidth(kColMark) + spPList->ColWidth(kColQty));
        grid::SetColLock(spPList, kColQty, false, false);
        if (list_.boxMode) {
            grid::SetColLock(spPList, kColBox, false, false);
            grid::SetColLock(spPList, kColPiece, false, false);
        }
    } else {
        chkAllSel->hide();
        spPList->setSelectBlockOptions(0);
    }
    txtinput->setText(sFWord);
    if (s.iStockView > 0 && (!db::gbStaffLoginAllowed || db::gbStaffLogin)) {
        narrow(kColName, 4);
        narrow(kColNorm, 4);
        grid::SetColHidden(spPList, kColStock, false);
    }
    if (list_.boxMode) {
        narrow(kColName, 4);
        narrow(kColNorm, 4);
        grid::SetColHidden(spPList, kColBox, false);
        grid::SetColHidden(spPList, kColPiece, false);
        narrow(kColName, 4);
        narrow(kColNorm, 4);
    }
    if (QtyHiddenSubscriber()) grid::SetColHidden(spPList, kColQty, true);
    // The window has a fixed size: only its left and top come back from the layout file.
    grid::LoadFormIni(this, true, Suffix());

    // The class combos at their last entries.
    for (int i = 0; i < 2; ++i) {
        const int idx = kept().iClassIndex[i];
        if (idx > 0 && idx < yqClass[i]->ListCount() && yqClass[i]->ListCount() > 2) yqClass[i]->setListIndex(idx);
        if (i == 0) FillMiddleClasses();
    }
    LoadClassList();

    listReadFailed_ = false;
    long count;
    if (!sFWord.isEmpty() || s.bMainSupplierOnly) {
        chkAllPList->setChecked(true);
        count = spPList->MaxRows();
        if (s.bMainSupplierOnly) {
            if (count == 0) {
                s.bMainSupplierOnly = false;
                chkAllPList->setChecked(false);
                count = spPList->MaxRows();
            } else {
                setWindowTitle(caption_ + QStringLiteral(" - 해당 매입처 상품만 보기 설정상태"));
            }
        }
    } else {
        const int classRow = kept().lLastClassRow;
        if (classRow > 0 && classRow <= spCList->DataRowCnt()) spCList->SetActiveCell(spCList->ActiveCol(), classRow);
        Refresh_SheetP(GetClassCode(-2));
        count = spPList->MaxRows() > 1 ? spPList->MaxRows() : 2;  // browsing always opens the window
    }
    if (count == 0 && listReadFailed_) {
        // Nothing was learned about the products: the failure has been told (by the query
        // layer's box, or by the action under way), not that none is registered.
        firstRead_.reset();
        return -1;
    }

    if (count == 1) {
        if (!chkOneRowView->isChecked()) {
            const bool limited = db::gbStaffLoginAllowed && !s.bNoTimeCheck && list_.orderTimeLimited &&
                                 list_.orderTimeLimited(spPList->Model()->Text(kColCode, 1), true) != OrderTime::Open;
            if (!limited) result_ = GetSelRecord(1);
        }
        kept().lLastRow = 1;
    }
    firstRead_.reset();
    return count;
}

// ---- the list ----

void FrmProd_sel::Refresh_SheetP(const QString& classcode) {
    const ProdSelSettings& s = list_.settings;
    ProdSearchParams p = SearchParams(s, showCurStock_, storeType_);
    p.classCode = classcode;
    p.allClasses = chkAllPList->isChecked();
    p.setOnly = chkSetOnly->isChecked();
    const QString word = txtinput->Text();
    if (!word.isEmpty() && findFld->SelCount() > 0) p.findCondition = findFld->GetSQL(word, false);
    p.normText = htField[0]->Text();
    p.nameText = htField[1]->Text();
    p.memoText = htField[2]->Text();
    p.orderBy = cmbOrderBy->currentIndex();
    p.limitClause = yqlimit->GetSQL();

    platform::WaitCursor wait;
    struct Redraw {
        grid::SpreadGrid* sp;
        ~Redraw() { sp->setReDraw(true); }
    } redraw{spPList};
    lastStatements_ = 0;
    ProdSearchQuery q(p);
    db::RecordsetPtr rs = UseFirstRead(q);
    const bool read = rs != nullptr;
    // A look-up of the search that failed (its box has said so) fails the list's read: a list
    // without the customer's products or the storehouse's stock would be another list.
    bool prepared = true;
    if (!read) {
        prepared = q.Prepare();
        lastStatements_ += (p.custProdOnly ? 1 : 0) + (p.showCurStock && p.storeType != 0 ? 1 : 0);
    }
    spPList->setReDraw(false);
    spPList->setMaxRows(0);

    if (!read) {
        ++lastStatements_;
        if (prepared) db::OpenRS(rs, q.Sql());
        listReadFailed_ = !rs;
    } else {
        listReadFailed_ = false;
    }
    if (rs) {
        ProdFillOptions o;
        o.tallyn = IsTallynDb(db::gsDBName);
        o.boxMode = list_.boxMode;
        o.flagA = db::gbSubscriberFlagA;
        o.priceList = p.custPriceNo != 0;
        o.multyPriceBase = db::giMultyPriceBase;
        o.priceDec = db::giPriceDec;
        o.lockQtyByBox = list_.lockQtyByBox;
        list_.Fill(*rs, o);
        db::CloseRS(rs);
    }
    const int rows = spPList->MaxRows();
    if (rows > 0) {
        const int last = kept().lLastRow;
        spPList->SetActiveCell(kColCode + cmbCodeType->currentIndex(), last >= 1 && last <= rows ? last : 1);
        if (chkLastTradeProd->isChecked() && !db::gsCustCode.isEmpty())
            lastStatements_ += MarkPreProduct(spPList, s.lOrdType, s.sCustCode, word);
        ProdPriceRules r;
        r.applies = !s.sCustCode.isEmpty() && s.lOrdType == 1 && !spPList->Model()->ColHidden(kColPrice);
        r.specialPrices = db::giOnSpecialPrice == 1;
        r.skipZeroSpecial = db::gbSkipZeroSpecial;
        r.custCode = s.sCustCode;
        r.today = platform::Today().toString(QStringLiteral("yyyy-MM-dd"));
        lastStatements_ += list_.ApplyShownPrices(r);
        if (spPList->ActiveRow() > 0 && db::gbProdPhotoShare) LoadProdImg(spPList->ActiveRow());
    }
    spPList->Model()->SetText(kColMark, 0, QStringLiteral("0"));
}

db::RecordsetPtr FrmProd_sel::UseFirstRead(ProdSearchQuery& q) {
    if (!firstRead_ || !ProdSearchQuery::SameLookUps(firstRead_->params, q.Params())) return nullptr;
    q.custHasProducts = firstRead_->custHasProducts;
    q.firstStorehouse = firstRead_->firstStorehouse;
    if (q.Sql() != firstRead_->sql) return nullptr;
    db::RecordsetPtr rs = std::move(firstRead_->rs);
    firstRead_.reset();
    return rs;
}

QString FrmProd_sel::GetClassCode(int row) const {
    if (spCList->MaxRows() < 1) return QString();
    const int r = row == -2 ? spCList->ActiveRow() : row;
    return spCList->Model()->Text(3, r);
}

void FrmProd_sel::LoadClassList() {
    platform::WaitCursor wait;
    spCList->setMaxRows(0);
    QString prefix;
    if (yqClass[1]->ListIndex() > 0)
        prefix = yqClass[1]->Text().left(4);
    else if (yqClass[0]->ListIndex() > 0)
        prefix = yqClass[0]->Text().left(2);
    const bool byName = platform::Val(Setting(QStringLiteral("정렬기준"), QStringLiteral("대분류"), QStringLiteral("0"))) != 0;
    const QString sql =
        ClassListSql(list_.settings.bCustClassOnly, list_.settings.sCustCode, list_.settings.lOrdType, prefix, byName);
    static db::SessionKept<ClassRows> kept;
    if (const ClassRows* rows = kept.Find(sql)) {
        FillClassList(*rows);
        return;
    }
    db::RecordsetPtr rs;
    db::OpenRS(rs, sql);
    if (!rs) return;
    ClassRows rows;
    for (; !rs->EOF_(); rs->MoveNext())
        rows.push_back({rs->Fields(QStringLiteral("fullpath")).Value(), rs->Fields(QStringLiteral("name")).Value(),
                        rs->Fields(QStringLiteral("code")).Value()});
    db::CloseRS(rs);
    kept.Keep(sql, rows);
    FillClassList(rows);
}

void FrmProd_sel::FillClassList(const std::vector<std::array<QString, 3>>& rows) {
    spCList->setMaxRows(int(rows.size()));
    int row = 1;
    for (const auto& r : rows) {
        for (int c = 0; c < 3; ++c) spCList->Model()->SetText(c + 1, row, r[size_t(c)]);
        ++row;
    }
    // The first class is active on its code column, so that the list shows from its left edge
    // (the code whole) when it scrolls to the active cell; the name may run past the right edge.
    if (spCList->MaxRows() > 0) spCList->SetActiveCell(1, 1);
    spCList->setLeftCol(1);
}

void FrmProd_sel::LoadProdImg(int row) {
    if (Visible() && chkHideImage->isChecked()) return;
    QStringList paths;
    for (int i = 0; i < 6; ++i) paths << spPList->Model()->Text(kColPic1 + i, row);
    LoadPictureBoxes(imgPic, paths, kFormName);
}

void FrmProd_sel::ReSearch(bool messageWhenEmpty, bool focusList) {
    Refresh_SheetP(GetClassCode(-2));
    if (spPList->MaxRows() == 0) {
        // A list that could not be read has had its box.
        if (messageWhenEmpty && !listReadFailed_) platform::MsgInfo(QStringLiteral("검색된 자료가 없습니다."));
    } else if (focusList) {
        spPList->setFocus(Qt::OtherFocusReason);
    }
}

void FrmProd_sel::SearchBoxKeyPress(int& keyAscii) {
    if (keyAscii != 13) return;
    keyAscii = 0;
    ReSearch(true, true);
}

// ---- controls ----

bool FrmProd_sel::FillMiddleClasses() {
    if (controls::FillPClassComboKept(*yqClass[1], true, 0, 1,
                                      yqClass[0]->ListIndex() > 0 ? yqClass[0]->Text().left(2) : QString())) {
        largeShown_ = yqClass[0]->ListIndex();
        return true;
    }
    const QSignalBlocker quiet(yqClass[0]);
    yqClass[0]->setListIndex(largeShown_);
    return false;
}

void FrmProd_sel::yqClass_Click(int index) {
    if (!Visible()) return;
    kept().iClassIndex[index] = yqClass[index]->ListIndex();
    if (index == 0) {
        if (!FillMiddleClasses()) kept().iClassIndex[0] = yqClass[0]->ListIndex();
    } else {
        LoadClassList();
        Refresh_SheetP(GetClassCode(-2));
    }
}

void FrmProd_sel::chkAllPList_Click() {
    const bool all = chkAllPList->isChecked();
    spCList->hide();
    spPList->hide();
    const QRect c = spCList->geometry();
    QRect p = spPList->geometry();
    if (all) {
        p.moveLeft(c.left());
        grid::SetColHidden(spPList, kColClassName, false);
        for (controls::YQCombo* y : yqClass) y->hide();
    } else {
        p.moveLeft(c.right() + 1 + platform::TwipsToPixelsX(30));
        grid::SetColHidden(spPList, kColClassName, true);
        spCList->show();
        for (controls::YQCombo* y : yqClass) y->show();
    }
    p.setWidth(pnlList->width() - p.left() - c.left());
    spPList->setGeometry(p);
    spPList->show();
    QRect pic = pnlPicture->geometry();
    pic.setLeft(p.left());
    pic.setWidth(p.width());
    pnlPicture->setGeometry(pic);
    Refresh_SheetP(GetClassCode(-2));
    if (Visible() && spPList->MaxRows() > 0) spPList->setFocus(Qt::OtherFocusReason);
}

void FrmProd_sel::chkHideImage_Click() {
    QRect p = spPList->geometry();
    if (chkHideImage->isChecked()) {
        pnlPicture->hide();
        p.setHeight(pnlList->height() - 2 * p.top());
        for (QLabel* l : imgPic) l->clear();
    } else {
        p.setHeight(p.height() - (pnlPicture->height() + platform::TwipsToPixelsY(25)));
        pnlPicture->show();
        if (db::gbProdPhotoShare && spPList->MaxRows() > 0) LoadProdImg(spPList->ActiveRow());
    }
    spPList->setGeometry(p);
    if (Visible())
        SaveSetting(kConfig, QStringLiteral("HideProdImg"), chkHideImage->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

void FrmProd_sel::cmbCodeType_Click() {
    const int chosen = cmbCodeType->currentIndex();
    spPList->setReDraw(false);
    for (int i = 0; i < 3; ++i) grid::SetColHidden(spPList, kColCode + i, i != chosen);
    spPList->setReDraw(true);
    if (Visible()) SaveSetting(kConfig, QStringLiteral("표시상품코드종류"), QString::number(chosen));
}

void FrmProd_sel::ShowFindFields() {
    shell::PlacePopupForm(findFld, txtinput, shell::kPopLeft, shell::kPopBelow, 0, 0);
    shell::ShowModalForm(findFld, this);
}

// ---- the product list ----

void FrmProd_sel::spPList_ButtonClicked(int col, int row, int down) {
    if (col != kColMark || row < 1 || list_.WritingMarks()) return;
    list_.MarkClicked(row, down == 1);
}

void FrmProd_sel::spPList_EditMode(int col, int row, int mode, bool changeMade) {
    if (mode != 0 || !changeMade) return;
    const bool refusedBoxes = col == kColBox && platform::Val(spPList->Model()->Text(kColPackQnt, row)) <= 0;
    list_.CellEdited(col, row);
    if (refusedBoxes) spPList->setFocus(Qt::OtherFocusReason);
}

void FrmProd_sel::spPList_DblClick(int col, int row) {
    if (row < 1) return;
    if (col == kColQty || col == kColBox || col == kColPiece) return;
    // The row double-clicked is the one chosen, also when the press before it never reached the
    // list (an open class list took it) and another row is still the active one.
    if (spPList->ActiveRow() != row) spPList->SetActiveCell(std::max(1, col), row);
    grid::SheetModel* m = spPList->Model();
    if (m->Text(kColMark, row) != QLatin1String("1")) {
        if (platform::Val(m->Text(kColMark, 0)) != 0) list_.ToggleMark(row);  // not "1": becomes "1"
        btnSel_Click();
    } else {
        list_.ToggleMark(row);  // "1" becomes ""
    }
}

void FrmProd_sel::spPList_KeyDown(int& keyCode, int shift) {
    const int col = spPList->ActiveCol(), row = spPList->ActiveRow();
    const bool multi = list_.settings.iMultiPick != 0;
    if (keyCode == controls::vbKeyReturn) {
        if (row < 1 || spPList->MaxRows() < 1) return;
        if (multi && (col == kColMark || col == kColQty || col == kColBox || col == kColPiece)) return;
        keyCode = 0;
        btnSel_Click();
    } else if (keyCode == controls::vbKeyLeft) {
        if (!chkAllPList->isChecked() && (col == kColMark || !multi)) {
            keyCode = 0;
            spCList->setFocus(Qt::OtherFocusReason);
        }
    } else if (keyCode == 'F' && (shift & 2)) {
        keyCode = 0;
        grid::ShowFindInSpread(spPList, -1, -1);
    }
}

void FrmProd_sel::spPList_KeyPress(int& keyAscii) {
    if (keyAscii != ' ') return;
    const int row = spPList->ActiveRow();
    if (row < 1 || spPList->ActiveCol() == kColMark) return;
    keyAscii = 0;
    list_.ToggleMark(row);
}

void FrmProd_sel::spCList_KeyDown(int& keyCode, int) {
    if ((keyCode == controls::vbKeyRight || keyCode == controls::vbKeyReturn) && spPList->MaxRows() > 0) {
        keyCode = 0;
        spPList->setFocus(Qt::OtherFocusReason);
    }
}

// ---- choosing ----

bool FrmProd_sel::EndOpenEdit() {
    if (spPList->IsEditing()) {
        spPList->EndEdit();
        spPList->FlushEvents();
    }
    return true;
}

void FrmProd_sel::btnSel_Click() {
    EndOpenEdit();
    QString chosen;
    int last = kept().lLastRow;
    const ProdPickList::ChooseOutcome outcome = list_.Choose(spPList->ActiveRow(), chosen, last);
    result_ = chosen;  // a refused choice leaves nothing to hand back
    if (outcome != ProdPickList::kChosen) return;
    kept().lLastRow = last;
    kept().lLastClassRow = spCList->ActiveRow();
    accept();
}

void FrmProd_sel::btnClose_Click() {
    reject();
}

// Closing without a choice (the close button, Alt+C, Esc, the title bar) hands nothing back. Esc
// in a cell's editor only cancels the edit: the grid keeps that key.
void FrmProd_sel::reject() {
    result_.clear();
    QDialog::reject();
}

// ---- window events ----

void FrmProd_sel::changeEvent(QEvent* e) {
    QDialog::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) FocusOnActivation();
}

void FrmProd_sel::FocusOnActivation() {
    if (spCList->isVisible() && spCList->MaxRows() > 1) {
        if (yqClass[0]->isVisible() && yqClass[0]->ListCount() > 2 && yqClass[0]->ListIndex() == 0)
            yqClass[0]->setFocus(Qt::OtherFocusReason);
        else if (yqClass[1]->isVisible() && yqClass[1]->ListCount() > 2 && yqClass[1]->ListIndex() == 0)
            yqClass[1]->setFocus(Qt::OtherFocusReason);
        else
            spCList->setFocus(Qt::OtherFocusReason);
    } else {
        spPList->setFocus(Qt::OtherFocusReason);
    }
    spPList->setLeftCol(1);
}

bool FrmProd_sel::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
        for (QLabel* box : imgPic)
            if (o == box) {
                ZoomPictureBox(box, this);
                return true;
            }
    const bool in = e->type() == QEvent::FocusIn, out = e->type() == QEvent::FocusOut;
    // Another window or a pop-up taking the focus for a while, or the grid's own cell editor,
    // is no change of the focus between the window's controls.
    const auto* fe = (in || out) ? static_cast<QFocusEvent*>(e) : nullptr;
    const bool between = fe && fe->reason() != Qt::ActiveWindowFocusReason &&
                         fe->reason() != Qt::PopupFocusReason &&
                         !(out && o == spPList && spPList->isAncestorOf(QApplication::focusWidget()));
    if (between) {
        if (o == spCList) {
            spCList->setSelBackColor(in ? kFocusSelColour : kSelColour);
        } else if (o == spPList) {
            if (list_.settings.iMultiPick != 0)
                spPList->setOperationMode(in ? grid::kOpNormal : grid::kOpRowMode);
            else
                spPList->setSelBackColor(in ? kFocusSelColour : kSelColour);
        }
    }
    return QDialog::eventFilter(o, e);
}

void FrmProd_sel::ForgetLastChoice() {
    kept() = Kept();
}

namespace {

// The find-and-pick routine's search before any window is built. Most searches of an order line
// find one product, and then no window is shown: the statement the first search of a newly loaded
// window would send is built from the stored settings and the session, read, and the record of the
// single product made from its row. The window's other work at such a search (the shown price,
// the last trades, the pictures) is for a list nobody sees. A search the window has to show hands
// its rows to the window in read.
// Returns the number of products found, kReadFailed when the products could not be read (the
// failure has been told), or kWindowSearches when only the window can search: browsing without a
// word, the main supplier's products (which fall back to the window's class list when there are
// none), and a single product that is shown all the same ("상품검색시1건활성화").
constexpr long kWindowSearches = -1;
constexpr long kReadFailed = -2;
long SearchWithoutWindow(const QString& word, const QString& param, QString& result,
                         std::optional<ProdFirstRead>& read) {
    if (word.isEmpty()) return kWindowSearches;
    const platform::SettingsReadBatch settingsRead;
    if (Setting(kConfig, QStringLiteral("상품검색시1건활성화"), QStringLiteral("0")) == QLatin1String("1"))
        return kWindowSearches;
    ProdSelSettings s;
    ApplyFindParams(s, param, db::gbSetManage);
    KeepWindowOptions();
    ApplyCustomerFilters(s,
                         Setting(kConfig, QStringLiteral("주매입처상품만검색"), QStringLiteral("0")) == QLatin1String("1"),
                         platform::Val(db::SessionOption(db::opt::OnAssignedProd)) == 1,
                         platform::Val(db::SessionOption(db::opt::OnAssignedProdClass)) == 1);
    if (s.bMainSupplierOnly) return kWindowSearches;

    // As the window's controls stand at its first search for a word: every class, the stored
    // check box, search fields, sort order and record limit, the other boxes empty.
    ProdSearchParams p = SearchParams(s, platform::Val(db::SessionOption(db::opt::ShowCurrentStock)) == 1,
                                      int(platform::Val(db::SessionOption(db::opt::StorehouseType))));
    p.allClasses = true;
    p.setOnly = db::gbSetManage &&
                Setting(kConfig, QStringLiteral("세트만검색"), QStringLiteral("0")) == QLatin1String("1");
    p.findCondition = grid::FrmFindFldList::StoredSQL(kFormName, FindFieldDefs(), kDefaultFindFields, word, false);
    p.orderBy = StoredOrderBy();
    p.limitClause = controls::yqlimit::StoredSQL(kFormName);

    platform::WaitCursor wait;
    ProdSearchQuery q(p);
    if (!q.Prepare()) return kReadFailed;
    db::RecordsetPtr rs;
    db::OpenRS(rs, q.Sql());
    if (!rs) return kReadFailed;
    const long count = rs->RecordCount();
    if (count == 1) {
        kept().lLastRow = 1;
        rs->MoveFirst();
        const auto field = [&rs](const char* name) { return rs->Fields(QLatin1String(name)).Value(); };
        const QString code = field("code");
        const OrderTime time =
            db::gbStaffLoginAllowed && !s.bNoTimeCheck
                ? CheckOrderTimeLimit(code, true, int(platform::Val(db::SessionOption(db::opt::OrderTimeLimitBase))),
                                      s.bNoTimeCheck)
                : OrderTime::Open;
        if (time == OrderTime::NotRead) return kReadFailed;
        if (time == OrderTime::Open) {
            ProdPickList list(nullptr);
            list.settings = s;
            list.setProdMode = db::giSetProdMode;
            list.officeCode = db::giOCode;
            result = list.RecordOf({code, field("pname"), field("norm"), field("bcode"),
                                    ProdPickList::NumberCellText(field("saleprice")),
                                    field("unit"), QString(), field("code2"), field("bmanage")});
        }
    } else if (count > 1) {
        read = ProdFirstRead{std::move(p), q.Sql(), q.custHasProducts, q.firstStorehouse, std::move(rs)};
    }
    return count;
}

// The one product window the find-and-pick routine shows: built at the first search that shows it
// and used for every such search after it, since building it for every order line costs more than
// the line's own work. A second load while it is in use gets a window of its own.
struct SharedWindow {
    QPointer<FrmProd_sel> window;
    bool inUse = false;
};
SharedWindow& shared() {
    static SharedWindow s;
    return s;
}

// The shared window, built or loaded again.
FrmProd_sel* LoadSharedWindow() {
    SharedWindow& s = shared();
    if (s.window) {
        s.window->Load();
    } else {
        s.window = new FrmProd_sel;
        // A window never shown has no owner to go with; it goes when the program ends.
        static const bool once = [] {
            QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { delete shared().window.data(); });
            return true;
        }();
        Q_UNUSED(once);
    }
    return s.window;
}

// What the routine holds for a search: it searches without the window first and loads the shared
// window only when the window is asked for; releasing it unloads the window.
class SharedProdSel : public SelectionWindow {
  public:
    SharedProdSel() { shared().inUse = true; }
    ~SharedProdSel() override {
        if (w_) w_->Unload();
        shared().inUse = false;
    }
    QWidget* Form() override { return Window(); }
    long FindRecords(const QString& sFWord, const QString& param, bool bJumunConst) override {
        std::optional<ProdFirstRead> read;
        result_.clear();
        const long count = SearchWithoutWindow(sFWord, param, result_, read);
        if (count == kReadFailed) {
            searchedAlone_ = true;
            return -1;
        }
        searchedAlone_ = count >= 0 && !read;
        if (searchedAlone_) return count;
        FrmProd_sel* w = Window();
        if (read) w->TakeFirstRead(std::move(*read));
        return w->FindRecords(sFWord, param, bJumunConst);
    }
    QString result() const override { return searchedAlone_ ? result_ : w_ ? w_->result() : QString(); }

  private:
    FrmProd_sel* Window() {
        if (!w_) w_ = LoadSharedWindow();
        return w_;
    }
    QPointer<FrmProd_sel> w_;
    QString result_;
    bool searchedAlone_ = false;
};

}  // namespace

void RegisterFrmProdSel() {
    RegisterSelectionWindow(kFrmProdSel, []() -> std::unique_ptr<SelectionWindow> {
        if (shared().inUse) return std::make_unique<FrmProd_sel>();
        return std::make_unique<SharedProdSel>();
    });
}

}  // namespace selection
