/*
 * Builds a dialog that searches customers and lists them in a grid for picking. Its filter lives
 * in state_, which starts with the session's office and is then adjusted by FindRecords from the
 * caller's parameters. Refresh_Sheet combines state_ with the typed word, sort order and row limit
 * into one query and fills the rows. Both company name and alias are loaded, and chkViewCName
 * decides which is visible and, through ShownName, which is returned. The choice leaves in result_
 * as code, NUL and name, set by a single hit or a picked row.
 */
#include "select/FrmCust_sel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QPushButton>

#include "controls/YQText.h"
#include "controls/yqlimit.h"
#include "db/Recordset.h"
#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
#include "grid/FrmFindFldList.h"
#include "grid/GridSettingsMenu.h"
#include "grid/SpreadGrid.h"
#include "grid/modFormIni.h"
#include "grid/modSpread60.h"
#include "platform/Messages.h"
#include "platform/NumberFormat.h"
#include "platform/Settings.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"
#include "select/SearchListWiring.h"
#include "shell/SSPanel.h"
#include "shell/modFrmCtrl.h"

namespace selection {
namespace {

const QString kFormName = QStringLiteral("FrmCust_sel");
const QString kViewNameKey = QStringLiteral("거래처검색_상호명보기");

// Takes twips, 1440 to the inch. The window width of 13500 makes 900 pixels at 96 dpi.
QRect Twips(int left, int top, int width, int height) {
    return QRect(platform::TwipsToPixelsX(left), platform::TwipsToPixelsY(top),
                 platform::TwipsToPixelsX(width), platform::TwipsToPixelsY(height));
}

// This reader and the writer below fix the application title, so callers name just section and
// key. The title is looked up at each call, not when the program starts.
QString Setting(const QString& section, const QString& key, const QString& def) {
    return platform::GetSetting(db::gsAppTitle, section, key, def);
}
void SaveSetting(const QString& section, const QString& key, const QString& value) {
    platform::SaveSetting(db::gsAppTitle, section, key, value);
}

}  // namespace

// Grid and search fields are set up before the stored settings are applied, and the signals are
// connected last. Loading a setting thus cannot trigger a search or a save.
FrmCust_sel::FrmCust_sel(QWidget* parent) : QDialog(parent) {
    setObjectName(kFormName);
    setWindowTitle(QStringLiteral("거래처 검색"));
    setWindowFlags((windowFlags() | Qt::Dialog) &
                   ~(Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint));
    resize(Twips(0, 0, 13500, 6600).size());

    auto* pnlTop = new shell::SSPanel(this);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    pnlTop->setGeometry(Twips(0, 0, 13500, 480));
    yqlimit = new controls::yqlimit(pnlTop);
    yqlimit->setObjectName(QStringLiteral("yqlimit"));
    yqlimit->setGeometry(Twips(45, 45, 2600, 390));
    cmbOrderBy = new QComboBox(pnlTop);
    cmbOrderBy->setObjectName(QStringLiteral("cmbOrderBy"));
    cmbOrderBy->addItems({QStringLiteral("코드순"), QStringLiteral("이름순")});
    cmbOrderBy->setGeometry(Twips(2700, 75, 1000, 315));
    auto* lbl = new QLabel(QStringLiteral("검색(F3):"), pnlTop);
    lbl->setGeometry(Twips(3750, 75, 900, 315));
    lbl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtinput = new controls::YQText(pnlTop);
    txtinput->setObjectName(QStringLiteral("txtinput"));
    txtinput->setGeometry(Twips(4700, 75, 2400, 315));
    btnShowFindFld = new QPushButton(QStringLiteral("..."), pnlTop);
    btnShowFindFld->setObjectName(QStringLiteral("btnShowFindFld"));
    btnShowFindFld->setGeometry(Twips(7130, 75, 390, 315));
    btnShowFindFld->setToolTip(QStringLiteral("단축키: Shift + F3"));
    chkViewCName = new QCheckBox(QStringLiteral("상호명(&N)"), pnlTop);
    chkViewCName->setObjectName(QStringLiteral("chkViewCName"));
    chkViewCName->setGeometry(Twips(7700, 105, 1300, 255));
    btnSel = new QPushButton(QStringLiteral("선택 &S   "), pnlTop);
    btnSel->setObjectName(QStringLiteral("btnSel"));
    btnSel->setGeometry(Twips(11100, 45, 1125, 375));
    btnClose = new QPushButton(QStringLiteral("닫기 &C   "), pnlTop);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setGeometry(Twips(12270, 45, 1125, 375));
    for (QPushButton* b : {btnShowFindFld, btnSel, btnClose}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    spList = new grid::SpreadGrid(this);
    spList->setObjectName(QStringLiteral("spList"));
    spList->setGeometry(Twips(0, 500, 13500, 6100));
    spList->setMaxCols(kCustColOffice);
    struct Col {
        const char16_t* head;
        double width;  // 0: the default
    };
    // Entry c - 1 describes column c, so the entries must follow the order of the kCustCol
    // constants and reach up to kCustColOffice. With too few, the loop below would read past the
    // end of the array.
    const Col cols[] = {{u"GCODE", 0},        {u"그룹", 5},       {u"코드", 6},
                        {u"관리코드", 7.87},  {u"상호명", 28.62}, {u"약칭", 28.62},
                        {u"LV", 0},           {u"성명", 7},       {u"담당자", 7},
                        {u"전화번호", 12.63}, {u"핸드폰", 12.63}, {u"주소", 23.62},
                        {u"메모", 9.58},      {u"사업장", 0}};
    for (int c = 1; c <= kCustColOffice; ++c) {
        spList->Model()->SetText(c, 0, QString::fromUtf16(cols[c - 1].head));
        // A width of 0 is not applied; such a column keeps the grid's default.
        if (cols[c - 1].width > 0) spList->SetColWidth(c, cols[c - 1].width);
    }
    grid::CommonSpreadDesign(spList, true, true, true, true, true);
    spList->Model()->SetColMerge(kCustColGCode, grid::kMergeAlways);
    spList->Model()->SetColMerge(kCustColGName, grid::kMergeRestricted);
    // The company name starts hidden because the alias is the default view. The office column is
    // brought back by FindRecords when all offices are searched.
    for (int c :
         {int(kCustColGCode), int(kCustColCompName), int(kCustColLevel), int(kCustColOffice)})
        grid::SetColHidden(spList, c, true);

    shell::ApplyFormStyle(this);

    // Search fields of the chooser.
    findFld = new grid::FrmFindFldList(this);
    findFld->setParentName(kFormName);
    // The prefixes c. and g. are table aliases. The condition built from these names goes into the
    // statement of CustSelSql, so that statement has to define both.
    findFld->AddFItem(QStringLiteral("코드"), QStringLiteral("c.code"), QStringLiteral("s*"));
    findFld->AddFItem(QStringLiteral("관리코드"), QStringLiteral("c.code2"), QStringLiteral("s*"));
    findFld->AddFItem(QStringLiteral("상호"), QStringLiteral("c.compname"), QStringLiteral("*s*"));
    findFld->AddFItem(QStringLiteral("약칭"), QStringLiteral("c.compalias"), QStringLiteral("s*"));
    findFld->AddFItem(QStringLiteral("성명"), QStringLiteral("c.ceoname"), QStringLiteral("*s*"));
    // One entry in the chooser carries five number columns as a comma-separated list.
    findFld->AddFItem(QStringLiteral("전화번호"),
                      QStringLiteral("c.telno1,c.telno2,c.telno3,c.telno4,c.hpno"),
                      QStringLiteral("*s"));
    findFld->AddFItem(QStringLiteral("번지"), QStringLiteral("c.addr2"), QStringLiteral("*s*"));
    findFld->AddFItem(QStringLiteral("메모/계좌"), QStringLiteral("c.bigo"), QStringLiteral("*s*"));
    findFld->AddFItem(QStringLiteral("그룹명"), QStringLiteral("g.name"), QStringLiteral("*s*"));
    // Preselects the first four items added: code, management code, company name and alias.
    // Inserting an item above them would shift this default.
    for (short i = 0; i <= 3; ++i) findFld->SelDefFItem(i);
    findFld->ReadSetting();

    // The search state at its load values; the name box and the sort order from the settings.
    state_ = CustSelState();
    // Taken once here, unlike the other query inputs, which are read at each search.
    // ApplyCustParams gets state_ afterwards, and office 0 stands for all offices.
    state_.office = db::giOCode;
    if (Setting(QStringLiteral("Config"), kViewNameKey, QStringLiteral("0")) ==
        QLatin1String("1")) {
        chkViewCName->setChecked(true);
        // Called directly because setChecked does not emit clicked and nothing is connected yet.
        // The window is still hidden, so the call swaps the columns without writing the setting
        // back.
        chkViewCName_Click();
    }
    // Sorting by name is the fallback: a missing setting reads as "1", and a number other than 0,
    // say 7, also selects index 1.
    const int order = int(platform::Val(
        Setting(QStringLiteral("정렬기준"), QStringLiteral("거래처"), QStringLiteral("1"))));
    cmbOrderBy->setCurrentIndex(order == 0 ? 0 : 1);
    // Comes after the designed widths and the name/alias swap, which would otherwise overwrite
    // widths loaded here.
    grid::LoadFormIni(this);

    connect(chkViewCName, &QCheckBox::clicked, this, [this] { chkViewCName_Click(); });
    // activated is emitted for a choice by the user, not for setCurrentIndex. It also fires when
    // the same entry is chosen again, which then repeats the search.
    connect(cmbOrderBy, qOverload<int>(&QComboBox::activated), this,
            [this] { cmbOrderBy_Click(); });
    connect(btnSel, &QPushButton::clicked, this, &FrmCust_sel::btnSel_Click);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    const SearchListParts parts{this, txtinput, spList, findFld};
    connect(btnShowFindFld, &QPushButton::clicked, this, [parts] { ShowSearchFields(parts); });
    WireSearchList(parts, [this] { return Refresh_Sheet(); }, [this] { btnSel_Click(); });
    connect(spList, &grid::SpreadGrid::MouseDown, this, [this](int button, int, float, float) {
        if (button == 2) grid::ShowSpreadMenu(this, spList);
    });
    // A change can span several columns, and both ends are included: c1 = 3 and c2 = 5 saves three
    // widths. The widths set during construction do not get here, as the connection is made after
    // them.
    connect(spList, &grid::SpreadGrid::ColWidthChange, this, [this](int c1, int c2) {
        for (int c = c1; c <= c2; ++c) grid::SaveColWidthIni(this, spList, c);
    });
    // Wraps around within the same column: in a list of 5 rows, next leads to row 1 and the other
    // direction to row 5. Below two rows there is nowhere to move.
    connect(spList, &grid::SpreadGrid::Advance, this, [this](bool next) {
        if (spList->MaxRows() < 2) return;
        spList->SetActiveCell(spList->ActiveCol(), next ? 1 : spList->MaxRows());
    });
    loading_ = false;
}

FrmCust_sel::~FrmCust_sel() = default;

// Returns -1 when the read failed, otherwise the number of customers listed. Exactly one hit fills
// result_, so the caller has its answer without showing the window. The parameters are applied
// first because the search reads state_.
long FrmCust_sel::FindRecords(const QString& sFWord, const QString& param, bool) {
    ApplyCustParams(state_, param);
    const QStringList f = param.split(QChar(u'\0'));
    // Two conditions have to hold. A param of two parts, such as code and name, leaves the office
    // column hidden even when state_.office is 0; an empty param splits into a single empty part.
    if (f.size() > 2 && state_.office == 0) {
        // All offices: the office column is shown and the address column gives up its width.
        grid::SetColHidden(spList, kCustColOffice, false);
        // Both widths are read after the column is shown, and the address shrinks by exactly what
        // the office column takes.
        spList->SetColWidth(kCustColAddr,
                            spList->ColWidth(kCustColAddr) - spList->ColWidth(kCustColOffice));
    }
    txtinput->setText(sFWord);
    // Customers that could not be read are not said to be missing: the failure has been told.
    if (!Refresh_Sheet()) return -1;
    const int rows = spList->MaxRows();
    if (rows == 1) result_ = spList->Model()->Text(kCustColCode, 1) + QChar(u'\0') + ShownName(1);
    // Several hits need a pick. The grid stays clickable but is no longer a Tab stop.
    if (rows >= 2) spList->setFocusPolicy(Qt::ClickFocus);
    return rows;
}

// The name handed to the caller is the one on screen: company name with the box checked, alias
// without it.
QString FrmCust_sel::ShownName(int row) const {
    return spList->Model()->Text(chkViewCName->isChecked() ? kCustColCompName : kCustColAlias, row);
}

bool FrmCust_sel::Refresh_Sheet() {
    CustSelQuery q;
    q.state = state_;
    q.staffCode = db::gsUCode;
    const QString word = txtinput->Text();
    // A word without a chosen field, or no word at all, leaves findCondition at its initial value.
    if (!word.isEmpty() && findFld->SelCount() > 0) q.findCondition = findFld->GetSQL(word, false);
    q.orderBy = cmbOrderBy->currentIndex();
    q.topClause = yqlimit->GetSQLTop();
    q.limitClause = yqlimit->GetSQL();
    lastSql_ = CustSelSql(q);

    // Declared before both reads and alive until the function returns, so it spans the office
    // names as well as the customer list.
    platform::WaitCursor wait;
    // Must precede ListRecords, whose row callback looks up officeNames_. For a single office the
    // names are not needed and the read is saved.
    if (state_.office == 0) officeNames_ = LoadOfficeNames();
    return ListRecords(
        {this, txtinput, spList, findFld}, lastSql_, kCustColCode,
        [this](grid::SheetModel* m, int row, const db::Recordset& rs) {
            // The names passed to v must match the columns the query returns.
            const auto v = [&](const char* name) { return rs.Fields(QLatin1String(name)).Value(); };
            m->SetText(kCustColGCode, row, v("gcode"));
            m->SetText(kCustColGName, row, v("gname"));
            m->SetText(kCustColCode, row, v("code"));
            m->SetText(kCustColCode2, row, v("code2"));
            // Both names are stored in every row, so switching the view later swaps columns
            // without reading the customers again.
            m->SetText(kCustColCompName, row, v("compname"));
            m->SetText(kCustColAlias, row, v("compalias"));
            m->SetText(kCustColCeo, row, v("ceoname"));
            m->SetText(kCustColCharge, row, v("rname"));
            m->SetText(kCustColTel, row, v("telno1"));
            m->SetText(kCustColHp, row, v("hpno"));
            m->SetText(kCustColAddr, row, v("addr1") + QLatin1Char(' ') + v("addr2"));
            m->SetText(kCustColMemo, row, v("bigo"));
            if (state_.office == 0) {
                // The office code serves as index into officeNames_. With three names, codes 0 to
                // 2 find theirs, while 3 or a negative code leaves the cell empty instead of
                // reading outside the list.
                const int oc = int(platform::Val(v("ocode")));
                m->SetText(kCustColOffice, row,
                           oc >= 0 && oc < officeNames_.size() ? officeNames_[oc] : QString());
            }
        });
}

// Swaps the two name columns in place. Redrawing is off in between, so the user does not see both
// or neither, and it has to be turned on again before leaving.
void FrmCust_sel::chkViewCName_Click() {
    spList->setReDraw(false);
    const bool name = chkViewCName->isChecked();
    const int shown = name ? kCustColCompName : kCustColAlias,
              hidden = name ? kCustColAlias : kCustColCompName;
    // The incoming column takes over the width of the outgoing one: an alias dragged to 40 gives a
    // company name 40 wide, and the other columns keep their place.
    spList->SetColWidth(shown, spList->ColWidth(hidden));
    grid::SetColHidden(spList, shown, false);
    grid::SetColHidden(spList, hidden, true);
    spList->setReDraw(true);
    // Saves a choice made by the user; the call from the constructor runs while the window is
    // hidden and stores nothing.
    if (isVisible())
        SaveSetting(QStringLiteral("Config"), kViewNameKey,
                    name ? QStringLiteral("1") : QStringLiteral("0"));
}

void FrmCust_sel::cmbOrderBy_Click() {
    if (!isVisible()) return;
    // Stores the index itself, 0 for code order and 1 for name order, the form the constructor
    // reads back.
    SaveSetting(QStringLiteral("정렬기준"), QStringLiteral("거래처"),
                QString::number(cmbOrderBy->currentIndex()));
    Refresh_Sheet();
}

void FrmCust_sel::btnSel_Click() {
    // With no rows the active row is ignored and 0 is used, so the user gets the message and the
    // window stays open.
    const int row = spList->MaxRows() > 0 ? spList->ActiveRow() : 0;
    if (row < 1) {
        platform::MsgInfo(QStringLiteral("리스트에서 자료를 선택하세요."));
        return;
    }
    // Same form as the single hit in FindRecords. The name follows the checkbox at the moment of
    // the pick, not at the time of the search.
    result_ = spList->Model()->Text(kCustColCode, row) + QChar(u'\0') + ShownName(row);
    accept();
}

void FrmCust_sel::changeEvent(QEvent* e) {
    // QDialog handles the event first; the focus helper then gets the same event.
    QDialog::changeEvent(e);
    FocusListOnActivation({this, txtinput, spList, findFld}, e);
}

void RegisterFrmCustSel() {
    // Each call of the factory gives a new window, so search state, shown columns and result start
    // afresh from the settings.
    RegisterSelectionWindow(kFrmCustSel, [] { return std::make_unique<FrmCust_sel>(); });
}

}  // namespace selection
