/*
 * Builds a dialog that searches construction sites and turns its controls into one SQL query whose
 * rows fill a grid. Refresh_Sheet is the hub: FindRecords, the hide-completed box and the callback
 * given to WireSearchList run it, and it reads custCode_, the typed word, the chosen fields and
 * the row limit anew each time. FindRecords therefore stores the customer before it searches. The
 * outcome is held in result_ as NUL-separated text, set by a single hit, a picked row or the
 * no-site button. Changes made in the registration dialog come back through SyncUpdateConst, which
 * patches the grid without a new read.
 */
#include "select/FrmConst_sel.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>

#include "controls/DateBox.h"
#include "controls/YQText.h"
#include "controls/ucFindBox.h"
#include "controls/yqlimit.h"
#include "db/Recordset.h"
#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
#include "grid/FrmFindFldList.h"
#include "grid/SpreadGrid.h"
#include "grid/modSpread60.h"
#include "platform/Messages.h"
#include "platform/NumberFormat.h"
#include "platform/Services.h"
#include "platform/Settings.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"
#include "select/SelectQueries.h"
#include "select/SearchListWiring.h"
#include "shell/SSPanel.h"
#include "shell/modFrmCtrl.h"

namespace selection {
namespace {

const QString kFormName = QStringLiteral("FrmConst_sel");
const QString kCaption = QStringLiteral("공사 검색");
const QString kHiddenKey = QStringLiteral("공사검색_완료숨김");

// Position and size are given in twips, 1440 to the inch. At 96 dpi a pixel is 15 twips, so the
// window width of 12600 comes to 840 pixels.
QRect Twips(int left, int top, int width, int height) {
    return QRect(platform::TwipsToPixelsX(left), platform::TwipsToPixelsY(top),
                 platform::TwipsToPixelsX(width), platform::TwipsToPixelsY(height));
}

QPushButton* Button(const QString& text, QWidget* parent, const QRect& r, const char* name) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(r);
    // QDialog makes its push buttons auto-default, so Enter typed in the search box would also
    // click one of them. Both flags are cleared to prevent that.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

}  // namespace

// The order matters: controls first, then the stored settings, then the signal connections.
// Restoring a setting can therefore neither start a search nor write the setting back. The widgets
// are children of the dialog or of pnlTop and are deleted with it.
FrmConst_sel::FrmConst_sel(QWidget* parent) : QDialog(parent) {
    setObjectName(kFormName);
    caption_ = kCaption;
    setWindowTitle(kCaption);
    setWindowFlags((windowFlags() | Qt::Dialog) &
                   ~(Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint));
    resize(Twips(0, 0, 12600, 6400).size());

    pnlTop = new shell::SSPanel(this);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    pnlTop->setGeometry(Twips(0, 0, 12600, 480));
    yqlimit = new controls::yqlimit(pnlTop);
    yqlimit->setObjectName(QStringLiteral("yqlimit"));
    yqlimit->setGeometry(Twips(45, 45, 2600, 390));
    auto* lbl = new QLabel(QStringLiteral("검색(F3):"), pnlTop);
    lbl->setGeometry(Twips(2700, 75, 900, 315));
    lbl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtinput = new controls::YQText(pnlTop);
    txtinput->setObjectName(QStringLiteral("txtinput"));
    txtinput->setGeometry(Twips(3650, 75, 2400, 315));
    btnShowFindFld =
        Button(QStringLiteral("..."), pnlTop, Twips(6080, 75, 390, 315), "btnShowFindFld");
    btnSel = Button(QStringLiteral("선택 &S   "), pnlTop, Twips(7900, 45, 1125, 375), "btnSel");
    btnRecAdd =
        Button(QStringLiteral("추가 F2  "), pnlTop, Twips(9060, 45, 1125, 375), "btnRecAdd");
    btnRecEdit =
        Button(QStringLiteral("수정 &E   "), pnlTop, Twips(10220, 45, 1125, 375), "btnRecEdit");
    btnClose =
        Button(QStringLiteral("닫기 &C   "), pnlTop, Twips(11380, 45, 1125, 375), "btnClose");

    chkHidden = new QCheckBox(QStringLiteral("완료된 자료 숨김"), this);
    chkHidden->setObjectName(QStringLiteral("chkHidden"));
    chkHidden->setGeometry(Twips(90, 530, 2400, 300));
    btnNoSet =
        Button(QStringLiteral("선택안함      "), this, Twips(10800, 510, 1700, 340), "btnNoSet");

    spList = new grid::SpreadGrid(this);
    spList->setObjectName(QStringLiteral("spList"));
    spList->setGeometry(Twips(0, 880, 12600, 5500));
    // The code column is the last enumerator, so its value 4 is also the column count. A column
    // added after it must take its place here.
    spList->setMaxCols(kConstColCode);
    spList->Model()->SetText(kConstColName, 0, QStringLiteral("공사명"));
    spList->Model()->SetText(kConstColOverDate, 0, QStringLiteral("완료일"));
    spList->Model()->SetText(kConstColMemo, 0, QStringLiteral("메모"));
    spList->Model()->SetText(kConstColCode, 0, QStringLiteral("CODE"));
    spList->SetColWidth(kConstColName, 50.6);
    spList->SetColWidth(kConstColOverDate, 11);
    spList->SetColWidth(kConstColMemo, 25.5);
    grid::CommonSpreadDesign(spList, true, true, true, true, true);
    // Hidden from the user, yet needed: selecting and editing read the site's code from this
    // column.
    grid::SetColHidden(spList, kConstColCode, true);

    shell::ApplyFormStyle(this);
    // A setting that was never stored reads as "0". Text other than "1" leaves the box unchecked
    // too.
    chkHidden->setChecked(platform::GetSetting(db::gsAppTitle, QStringLiteral("Config_Form"),
                                               kHiddenKey,
                                               QStringLiteral("0")) == QLatin1String("1"));

    findFld = new grid::FrmFindFldList(this);
    findFld->setParentName(kFormName);
    // The second argument is a column name that ends up in the search condition, so it has to be a
    // column the site query knows. Items count from 0 in the order added, which makes the site
    // name the default field below.
    findFld->AddFItem(QStringLiteral("공사명"), QStringLiteral("constname"), QStringLiteral("*s*"));
    findFld->AddFItem(QStringLiteral("완료일"), QStringLiteral("overdate"), QStringLiteral("*s*"));
    findFld->AddFItem(QStringLiteral("메모"), QStringLiteral("bigo"), QStringLiteral("*s*"));
    findFld->SelDefFItem(0);
    findFld->ReadSetting();

    connect(chkHidden, &QCheckBox::clicked, this, [this] {
        // While the window is still loaded but hidden, a click neither stores the choice nor
        // searches.
        if (!isVisible()) return;
        platform::SaveSetting(db::gsAppTitle, QStringLiteral("Config_Form"), kHiddenKey,
                              chkHidden->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        Refresh_Sheet();
    });
    connect(btnSel, &QPushButton::clicked, this, &FrmConst_sel::btnSel_Click);
    connect(btnNoSet, &QPushButton::clicked, this, &FrmConst_sel::btnNoSet_Click);
    connect(btnRecAdd, &QPushButton::clicked, this, &FrmConst_sel::btnRecAdd_Click);
    connect(btnRecEdit, &QPushButton::clicked, this, &FrmConst_sel::btnRecEdit_Click);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    // A bundle of plain pointers. The lambda below copies it because this local is gone when the
    // button is clicked, while the widgets live as long as the dialog.
    const SearchListParts parts{this, txtinput, spList, findFld};
    connect(btnShowFindFld, &QPushButton::clicked, this, [parts] { ShowSearchFields(parts); });
    WireSearchList(parts, [this] { return Refresh_Sheet(); }, [this] { btnSel_Click(); });
    auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
    connect(f2, &QShortcut::activated, this, &FrmConst_sel::btnRecAdd_Click);
}

FrmConst_sel::~FrmConst_sel() = default;

// Runs the first search and tells the caller how it went: -1 for a failed read, 0 for no site, 1
// for a single site already placed in result_, and 2 or more when the user has to pick.
long FrmConst_sel::FindRecords(const QString& sFWord, const QString& param, bool bJumunConst) {
    if (!param.isEmpty()) {
        // value() gives an empty string for a part that is absent, so a param holding just a code
        // leaves the name empty. An empty param keeps the customer as it was.
        const QStringList f = param.split(QChar(u'\0'));
        custCode_ = f.value(0);
        custName_ = f.value(1);
    }
    if (bJumunConst) {
        btnRecAdd->hide();
        btnRecEdit->hide();
    }
    caption_ += QStringLiteral(" (거래처: ") + custName_ + QStringLiteral(")");
    setWindowTitle(caption_);
    txtinput->setText(sFWord);
    // Sites that could not be read are not said to be missing: the failure has been told.
    if (!Refresh_Sheet()) return -1;
    const int rows = spList->MaxRows();
    if (rows == 1) {
        const grid::SheetModel* m = spList->Model();
        result_ = m->Text(kConstColCode, 1) + QChar(u'\0') + m->Text(kConstColName, 1) +
                  QChar(u'\0') + m->Text(kConstColMemo, 1);
    }
    // With a choice to make, the grid takes focus by mouse but drops out of the Tab order.
    if (rows >= 2) spList->setFocusPolicy(Qt::ClickFocus);
    return rows;
}

bool FrmConst_sel::Refresh_Sheet() {
    ConstSelQuery q;
    q.custCode = custCode_;
    q.office = db::giOCode;
    q.hideCompleted = chkHidden->isChecked();
    q.today = platform::Today().toString(QStringLiteral("yyyy-MM-dd"));
    const QString word = txtinput->Text();
    // GetSQL is asked only with a word and at least one chosen field. Otherwise findCondition
    // keeps its initial value and the word does not narrow the list.
    if (!word.isEmpty() && findFld->SelCount() > 0) q.findCondition = findFld->GetSQL(word, false);
    q.topClause = yqlimit->GetSQLTop();
    q.limitClause = yqlimit->GetSQL();
    // Stored before the read, so LastSql() also shows the statement of a search that failed.
    lastSql_ = ConstSelSql(q);

    return ListRecords(
        {this, txtinput, spList, findFld}, lastSql_, kConstColName,
        [](grid::SheetModel* m, int row, const db::Recordset& rs) {
            m->SetText(kConstColName, row, rs.Fields(QStringLiteral("constname")).Value());
            m->SetText(kConstColOverDate, row, rs.Fields(QStringLiteral("overdate")).Value());
            m->SetText(kConstColMemo, row, rs.Fields(QStringLiteral("bigo")).Value());
            m->SetText(kConstColCode, row, rs.Fields(QStringLiteral("code")).Value());
        });
}

void FrmConst_sel::btnSel_Click() {
    // The active row counts only when the grid has rows. An empty grid gives 0, which ends in the
    // message below instead of an empty result.
    const int row = spList->MaxRows() > 0 ? spList->ActiveRow() : 0;
    if (row < 1) {
        platform::MsgInfo(QStringLiteral("리스트에서 자료를 선택하세요."));
        return;
    }
    const grid::SheetModel* m = spList->Model();
    // The order of code, name and memo must match the single-hit case in FindRecords, since
    // callers split both the same way.
    result_ = m->Text(kConstColCode, row) + QChar(u'\0') + m->Text(kConstColName, row) +
              QChar(u'\0') + m->Text(kConstColMemo, row);
    accept();
}

void FrmConst_sel::btnNoSet_Click() {
    // Splits into "0" and an empty name, which sets a deliberate choice of no site apart from a
    // result_ that was never set.
    result_ = QStringLiteral("0") + QChar(u'\0');
    accept();
}

// Mode 1 adds a site for the given customer; mode 2 changes the site whose code is in param. The
// dialog lives on the stack and gets this window in SetFormMode, so its calls back have to happen
// before ShowModalForm returns.
void FrmConst_sel::OpenDialog(int mode, const QString& param, const QString& custCode,
                              const QString& custName) {
    FrmConst_save dlg;
    dlg.SetFormMode(mode, this, param, custCode, custName);
    // Asked after SetFormMode and before anything is shown: a dialog that is not readable never
    // appears, and the list stays untouched.
    if (!dlg.Readable()) return;
    if (mode == 1) dlg.chkContinueAdd->show();
    shell::PlacePopupForm(&dlg, pnlTop, shell::kPopHCenter, shell::kPopBelow, 0, 0);
    shell::ShowModalForm(&dlg, this);
    spList->setFocus(Qt::OtherFocusReason);
}

void FrmConst_sel::btnRecAdd_Click() {
    OpenDialog(1, QString(), custCode_, custName_);
}

void FrmConst_sel::btnRecEdit_Click() {
    // The code is read back from the hidden column of the active row. An empty grid gives 0, the
    // value treated as nothing selected.
    const long code =
        spList->MaxRows() > 0
            ? long(platform::Val(spList->Model()->Text(kConstColCode, spList->ActiveRow())))
            : 0;
    if (code == 0) {
        platform::MsgInfo(QStringLiteral("먼저 그리드에서 수정할 자료를 선택하세요."));
        return;
    }
    OpenDialog(2, QString::number(code), QString(), QString());
}

// Here frm is the registration dialog, still alive during the call. With eUpdateMode 2 the active
// row is rewritten, otherwise a row is appended.
void FrmConst_sel::SyncUpdateConst(FrmConst_save* frm, int eUpdateMode) {
    // The list holds sites of custCode_, so a site saved under another customer does not belong in
    // it. A changed site loses its row; a new one is not added, and the user is told where to find
    // it.
    if (frm->fbCust->code() != custCode_) {
        platform::MsgInfo(QStringLiteral("거래처가 변경되었기 때문에 검색목록에서 제외 되며") +
                          QStringLiteral("\r\n\r\n") +
                          QStringLiteral("해당 거래처로 검색시 나타납니다."));
        if (eUpdateMode == 2) {
            long row = -2;
            grid::DeleteSpreadRow(spList, row, false, true);
        }
        return;
    }
    int row;
    if (eUpdateMode == 2) {
        // The edited site is still the active row, because btnRecEdit_Click took its code from
        // there and the dialog is modal.
        row = spList->ActiveRow();
    } else {
        // The grid grows first so that the new row exists before it is written: with 7 rows
        // listed, the new site goes to row 8.
        spList->setMaxRows(spList->MaxRows() + 1);
        row = spList->MaxRows();
    }
    // The row shows the site as stored, as a search would list it.
    const ConstRecord& saved = frm->SavedRecord();
    grid::SheetModel* m = spList->Model();
    m->SetText(kConstColName, row, saved.constname);
    m->SetText(kConstColOverDate, row, saved.overdate);
    m->SetText(kConstColMemo, row, saved.bigo);
    m->SetText(kConstColCode, row, frm->htField[0]->Text());
    // Makes the written row active, so a following select or edit applies to this site. The column
    // stays as it was.
    spList->SetActiveCell(spList->ActiveCol(), row);
}

void FrmConst_sel::changeEvent(QEvent* e) {
    QDialog::changeEvent(e);
    FocusListOnActivation({this, txtinput, spList, findFld}, e);
}

void RegisterFrmConstSel() {
    // The factory makes a new window at each call, so no customer, caption or result carries over
    // from an earlier search.
    RegisterSelectionWindow(kFrmConstSel, [] { return std::make_unique<FrmConst_sel>(); });
}

}  // namespace selection
