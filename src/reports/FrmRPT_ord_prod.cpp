#include "reports/FrmRPT_ord_prod.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>

#include "controls/PurchasePrice.h"
#include "controls/YQCombo.h"
#include "controls/YQTerm.h"
#include "controls/ucFindBox.h"
#include "db/SessionState.h"
#include "grid/SpreadGrid.h"
#include "grid/modSpread60.h"
#include "platform/Messages.h"
#include "platform/NumberFormat.h"
#include "platform/Services.h"
#include "platform/WaitCursor.h"
#include "reports/OrdRemainEdits.h"
#include "reports/OrdRemainPrint.h"

namespace reports {

namespace {
const int kMarkedColour = grid::RGB(254, 254, 186);
const int kUnmarkedColour = grid::RGB(255, 255, 255);

QString Today() { return platform::Now().date().toString(QStringLiteral("yyyy-MM-dd")); }
}  // namespace

FrmRPT_ord_prod::FrmRPT_ord_prod()
    : OrdReportWindow(QStringLiteral("FrmRPT_ord_prod"), QStringLiteral("상품별 주문잔량"), true) {
    supplierMode_ = db::gbStaffLoginAllowed && !db::gbStaffLogin;
    boxMode_ = db::giOnBoxMode == 1;
    chkAllSelect = new QCheckBox(QStringLiteral("전체확인"), pnlTop1);
    chkAllSelect->setObjectName(QStringLiteral("chkAllSelect"));
    AddFilter1(chkAllSelect);

    LoadFilters();
    Withhold(OrdRemainReport::InitSheet(spList, spList_Charge, supplierMode_, boxMode_));
    FinishLoad();

    ConnectFilters();
    connect(chkAllSelect, &QCheckBox::clicked, this, [this] { chkAllSelect_Click(); });
    connect(spList, &grid::SpreadGrid::ButtonClicked, this,
            [this](int c, int r, int down) { spList_ButtonClicked(c, r, down); });
    connect(spList, &grid::SpreadGrid::BlockSelected, this,
            [this](int c, int r, int c2, int r2) { spList_BlockSelected(c, r, c2, r2); });
    connect(spList, &grid::SpreadGrid::EditMode, this,
            [this](int c, int r, int mode, bool changed) { spList_EditMode(c, r, mode, changed); });
}

FrmRPT_ord_prod::~FrmRPT_ord_prod() = default;

void FrmRPT_ord_prod::InitForm(int busiMode, bool showData, const QString&, const QString&, const QString& pcode,
                               const QString& pname, const QString& termFr, const QString& termTo) {
    if (ApplyEntry(busiMode, showData, pcode, pname, termFr, termTo, QStringLiteral("상품별 주문잔량(발주)"),
                   QStringLiteral("상품별 주문잔량(수주)")))
        Refresh_Sheet();
}

void FrmRPT_ord_prod::Refresh_Sheet() {
    platform::WaitCursor wait;
    OrdRemainFilter f;
    FillFilter(f);
    f.supplierMode = supplierMode_;
    f.boxMode = boxMode_;
    f.today = Today();
    AfterRefresh(report_.Refresh(spList, f));
}

void FrmRPT_ord_prod::PrintReport() {
    const DayBalance b = ReadDayBalance(db::gsCustCode, db::giOCode, Today());
    PrintList(windowTitle(), db::gsUserOfficeName, PrintHeaderCenter(), 1, 0.15, 0.1, 0.5, 0.5,
              DayBalanceFooter(b));
}

void FrmRPT_ord_prod::closeEvent(QCloseEvent* e) {
    report_.CloseClassCache();
    OrdReportWindow::closeEvent(e);
}

void FrmRPT_ord_prod::SetMark(int row, const QString& mark) { spList->SetText(orc::Confirm, row, mark); }

void FrmRPT_ord_prod::spList_ButtonClicked(int col, int row, int buttonDown) {
    if (col != orc::Confirm || (buttonDown != 0 && buttonDown != 1)) return;
    const int mark = buttonDown;
    grid::SetBlockBackColor(spList, 1, row, spList->MaxCols(), row, mark == 1 ? kMarkedColour : kUnmarkedColour);
    if (report_.Filling() || reverting_) return;
    const QString pcode = grid::GetCellText(spList, orc::PCode, row);
    const QString orddate = grid::GetCellText(spList, orc::OrdDate, row);
    if (RecSave(pcode, orddate, busiMode_, mark)) return;
    // The lines keep their old mark, and so does the row.
    reverting_ = true;
    SetMark(row, mark == 1 ? QStringLiteral("0") : QStringLiteral("1"));
    reverting_ = false;
}

void FrmRPT_ord_prod::spList_BlockSelected(int, int row, int col2, int row2) {
    for (int r = std::min(row, row2); r <= std::max(row, row2); ++r) {
        if (grid::GetCellText(spList, orc::OrdDate, r).isEmpty()) continue;  // subtotal and total rows
        SetMark(r, grid::GetCellText(spList, orc::Confirm, r) == QStringLiteral("1") ? QString() : QStringLiteral("1"));
    }
    spList->SetActiveCell(col2, row2);
}

void FrmRPT_ord_prod::chkAllSelect_Click() {
    const bool all = chkAllSelect->isChecked();
    const int rows = spList->MaxRows();
    for (int r = 1; r <= rows; ++r) {
        if (grid::GetCellText(spList, orc::OrdDate, r).isEmpty()) continue;
        const QString mark = grid::GetCellText(spList, orc::Confirm, r);
        if (all && mark != QStringLiteral("1")) SetMark(r, QStringLiteral("1"));
        else if (!all && platform::Val(mark) == 1) SetMark(r, QStringLiteral("0"));
    }
    chkAllSelect->setText(all ? QStringLiteral("전체해제") : QStringLiteral("전체확인"));
}

void FrmRPT_ord_prod::spList_EditMode(int col, int row, int mode, bool changeMade) {
    if (!supplierMode_) return;
    if (mode == 1) {
        editText_ = grid::GetCellText(spList, col, row);
    } else if (changeMade && col == orc::BuyPrice) {
        const QString text = grid::GetCellText(spList, col, row);
        const QString pcode = grid::GetCellText(spList, orc::PCode, row);
        // The purchase-price dialog's rules: a price below 0 or one the price columns cannot hold
        // is refused and the cell shows the stored price again; an accepted one is written as the
        // digits typed and shown as written (an emptied cell is the price 0), so every row of the
        // product shows what the server stores.
        const QString refusal = controls::PriceRefusal(text, controls::ReadPriceRoom());
        if (!refusal.isEmpty()) {
            platform::MsgInfo(refusal);
            spList->SetText(col, row, editText_);
        } else {
            const QString price = controls::PriceForStatement(text);
            if (UpdateBuyPrice(pcode, price)) {
                spList->SetText(col, row, price);
                SyncBuyPriceRows(spList, pcode, price, row);
            } else {
                spList->SetText(col, row, editText_);
            }
        }
    }
    spList->setFocus();
}

}  // namespace reports
