/*
 * Builds the ledger window, runs its query and prints the list. The constructor lays out the
 * filters, reads the remark options, sets up the grid and restores the saved choices; InitForm
 * then sets the kind of ledger, without which QueryLedger returns at once. A query gathers the
 * filters into LedgerParams and hands the resulting rows to FillLedgerGrid. The two click handlers
 * save their choice, and a change of grouping also queries again.
 */
#include "reports/FrmRPT_ledger.h"

#include <QCheckBox>
#include <QComboBox>

#include "controls/YQTerm.h"
#include "db/Options.h"
#include "db/SessionState.h"
#include "grid/GridPrinter.h"
#include "grid/SpreadGrid.h"
#include "grid/modSpread60.h"
#include "platform/Messages.h"
#include "platform/NumberFormat.h"
#include "platform/Settings.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"
#include "reports/LedgerQuery.h"

namespace reports {

namespace {

const QString kSection = QStringLiteral("Config");
const QString kModeKey = QStringLiteral("온주원장집계방법");
const QString kOneRowKey = QStringLiteral("온주원장한줄소계");

// An option counts as on when its text reads as a number other than 0.
bool OptionOn(const QString& name) { return platform::Val(db::GetOption(name, QStringLiteral("0"))) != 0; }

}  // namespace

FrmRPT_ledger::FrmRPT_ledger() : ReportWindow(QStringLiteral("FrmRPT_ledger")) {
    setWindowTitle(QStringLiteral("거래처 원장"));
    PlaceOnMainWindow(15300, 9195);

    cboSUMType = new QComboBox(pnlTop);
    cboSUMType->setObjectName(QStringLiteral("cboSUMType"));
    cboSUMType->addItems({QStringLiteral("상세"), QStringLiteral("상품별"), QStringLiteral("일집계"),
                          QStringLiteral("월집계")});
    hmDate = new controls::YQTerm(pnlTop);
    hmDate->setObjectName(QStringLiteral("hmDate"));
    hmDate->setFixedSize(platform::TwipsToPixelsX(4200), platform::TwipsToPixelsY(330));
    chkOneRowSubTot = new QCheckBox(QStringLiteral("한 건일 경우도 소계 표시"), pnlTop);
    chkOneRowSubTot->setObjectName(QStringLiteral("chkOneRowSubTot"));
    AddFilter(cboSUMType);
    AddFilter(hmDate, QStringLiteral("기간:"));
    AddFilter(chkOneRowSubTot);

    hmDate->ThisMonth();
    // Both flags must be read before SetupGrid, which decides from them whether the remark column
    // is shown.
    receiptRemarks_ = OptionOn(QStringLiteral("온주원장입금비고"));
    slipRemarks_ = OptionOn(QStringLiteral("온주원장매출전표비고"));
    SetupGrid();

    int mode = int(platform::Val(platform::GetSetting(platform::gsAppTitle, kSection, kModeKey, QStringLiteral("0"))));
    // The stored number may not fit the list: with four groupings only 0 to 3 are accepted, so -1
    // or 4 falls back to 0, the detailed one.
    if (mode < 0 || mode >= cboSUMType->count()) mode = 0;
    cboSUMType->setCurrentIndex(mode);
    grid::SetColHidden(spList, kLgTaxMark, mode != 0);

    FinishLoad();

    connect(cboSUMType, &QComboBox::activated, this, [this] { cboSUMType_Click(); });
    // Connected before the saved state is restored below, so that a saved "1" reaches
    // db::giLedgerOneRowSubTot through the handler.
    connect(chkOneRowSubTot, &QCheckBox::toggled, this, [this] { chkOneRowSubTot_Click(); });
    // Ticking the box from the saved setting runs its click, as the user's would.
    chkOneRowSubTot->setChecked(
        platform::GetSetting(platform::gsAppTitle, kSection, kOneRowKey, QStringLiteral("0")) == QStringLiteral("1"));
}

void FrmRPT_ledger::SetupGrid() {
    grid::SpreadGrid* sp = spList;
    sp->setMaxCols(kLgCols);
    static const char* const kHeads[] = {"일자", "기본코드", "관리코드", "바코드", "상  품  명", "규  격",
                                         "수량", "단  가", "공급가액", "부가세", "할  인", "합계액",
                                         "입금액", "잔액", "비고", "V"};
    static const double kWidths[] = {10.0, 0, 8.83, 12.33, 17.37, 13.75, 6.37, 9.0,
                                     10.0, 9.0, 0, 11.0, 11.0, 11.0, 7.37, 4.12};
    grid::CommonSpreadDesign(sp, true, true, false, true, true);
    // Grid columns count from 1 and the arrays from 0, so column c takes entry c - 1. Both arrays
    // must keep an entry for every column up to kLgCols. A width of 0 sets none and leaves the
    // column as the design call made it.
    for (int c = 1; c <= kLgCols; ++c) {
        sp->SetText(c, 0, QString::fromUtf8(kHeads[c - 1]));
        if (kWidths[c - 1] > 0) sp->SetColWidth(c, kWidths[c - 1]);
    }
    grid::SetColHidden(sp, kLgRemark, true);
    // setCol picks the column that the following setColMerge acts on, so each pair has to stay
    // together.
    sp->setCol(kLgDate);
    sp->setColMerge(grid::kMergeAlways);
    sp->setCol(kLgName);
    sp->setColMerge(grid::kMergeRestricted);
    grid::SetNumberCell(sp, kLgQnt, db::giQtyDec);
    grid::SetNumberCell(sp, kLgPrice, db::giPriceDec);
    // Relies on the money columns lying side by side from kLgAmount to kLgBalance; a column put
    // between them would get the amount format too.
    for (int c = kLgAmount; c <= kLgBalance; ++c) grid::SetNumberCell(sp, c, db::giAmtDec);
    if (receiptRemarks_ || slipRemarks_) grid::SetColHidden(sp, kLgRemark, false);
    // The option is a sum of bits: 1 shows kLgCode, 2 kLgCode2 and 4 kLgBarcode. The default 2
    // shows kLgCode2 alone, and 5 shows kLgCode and kLgBarcode. A value outside 0 to 7 hides all
    // three.
    const int codes = int(platform::Val(db::GetOption(QStringLiteral("온주_표시상품코드"), QStringLiteral("2"))));
    const bool inRange = codes >= 0 && codes <= 7;
    grid::SetColHidden(sp, kLgCode, !(inRange && (codes & 1)));
    grid::SetColHidden(sp, kLgCode2, !(inRange && (codes & 2)));
    grid::SetColHidden(sp, kLgBarcode, !(inRange && (codes & 4)));
    for (int c : {kLgBarcode, kLgCode}) grid::SetColLock(sp, c, true, true);
}

void FrmRPT_ledger::InitForm(int busiMode) {
    const LedgerKind k = LedgerKindOf(busiMode);
    // Kept even when the kind is not valid, so that QueryLedger sees the same kind and refuses it
    // as well.
    busiMode_ = busiMode;
    if (!k.valid) return;
    setWindowTitle(k.caption);
    spList->SetText(kLgPaid, 0, k.moneyHeading);
}

QWidget* FrmRPT_ledger::FirstFilter() { return hmDate; }

void FrmRPT_ledger::QueryLedger() {
    if (!LedgerKindOf(busiMode_).valid) return;
    platform::WaitCursor wait;
    LedgerParams p;
    p.busiMode = busiMode_;
    p.mode = cboSUMType->currentIndex();
    p.from = hmDate->Text1();
    p.to = hmDate->Text2();
    p.custCode = db::gsCustCode;
    p.receiptRemarks = receiptRemarks_;
    p.slipRemarks = slipRemarks_;
    const LedgerResult res = reports::QueryLedger(p);
    if (res.Failed()) {
        // The failure has had its box; the list is left empty rather than showing part of the
        // ledger or saying that it has nothing.
        spList->setMaxRows(0);
        return;
    }
    FillLedgerGrid(spList, res.rows);
    // A result of a single row is still reported as nothing found, though that row stays in the
    // list. No message appears while the window is hidden.
    if (res.rows.size() <= 1 && isVisible()) platform::ShowFloatMsg(QStringLiteral("검색된 결과가 없습니다."), 500, 1);
    spList->SetActiveCell(kLgName, 1);
    if (spList->MaxRows() > 0 && isVisible()) spList->setFocus();
}

// Prints the list on landscape pages, each row on one page: where the shown columns are wider than
// the page, the list prints smaller to the page's width, every text whole as the window shows it.
void FrmRPT_ledger::PrintReport() {
    // Has to be set before PrintList, which does the printing.
    grid::PrintSettings(spList).fitAcross = true;
    PrintList(windowTitle(), db::gsOfficeName,
              QStringLiteral("( 검색기간: ") + hmDate->Text1() + QStringLiteral(" ~ ") + hmDate->Text2() +
                  QStringLiteral(" )"),
              2, 0.4, 0.3, 0.5, 0.5);
}

void FrmRPT_ledger::cboSUMType_Click() {
    // While the window is hidden a change neither overwrites the saved grouping nor starts a
    // query.
    if (!isVisible()) return;
    const int mode = cboSUMType->currentIndex();
    platform::SaveSetting(platform::gsAppTitle, kSection, kModeKey, QString::number(mode));
    // The tax mark column belongs to the detailed grouping, mode 0, alone; the constructor applies
    // the same rule to the restored mode.
    grid::SetColHidden(spList, kLgTaxMark, mode != 0);
    QueryLedger();
}

void FrmRPT_ledger::chkOneRowSubTot_Click() {
    const bool on = chkOneRowSubTot->isChecked();
    platform::SaveSetting(platform::gsAppTitle, kSection, kOneRowKey, on ? QStringLiteral("1") : QStringLiteral("0"));
    // Sets the rule for the session without querying, so the rows already listed stay as they are.
    db::giLedgerOneRowSubTot = on ? 1 : 0;
}

}  // namespace reports
