// The order entry window: printing and exporting the shown order, the detail view, copying and
// deleting orders and lines.
#include "order/FrmMain.h"
#include "order/FrmMainSupport.h"

#include <QApplication>
#include <QHash>
#include <cmath>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>

#include "controls/DateBox.h"
#include "controls/FindBoxFinders.h"
#include "controls/FrmCngPWD.h"
#include "controls/YQTerm.h"
#include "controls/YQText.h"
#include "controls/ucFindBox.h"
#include "db/Action.h"
#include "db/Options.h"
#include "db/SessionState.h"
#include "db/modMenuPriv.h"
#include "db/modMySQL_Func.h"
#include "grid/GridPrinter.h"
#include "grid/GridSettingsMenu.h"
#include "grid/SpreadGrid.h"
#include "grid/modExcel_sp.h"
#include "grid/modFormIni.h"
#include "grid/modSpread60.h"
#include "grid/modSpreadPrint.h"
#include "grid/modSubTotal.h"
#include "order/LineEntry.h"
#include "order/LineRules.h"
#include "order/OrderCopy.h"
#include "order/OrderGrids.h"
#include "order/OrderPrint.h"
#include "order/OrderSql.h"
#include "order/OrderWindows.h"
#include "order/SubscriberLists.h"
#include "platform/ActionGate.h"
#include "platform/AppError.h"
#include "platform/Config.h"
#include "platform/Messages.h"
#include "platform/NumberFormat.h"
#include "platform/Settings.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"
#include "shell/SSPanel.h"
#include "shell/modFrmCtrl.h"
#include "shell/modReInst.h"

namespace order {

using detail::WholeVal;
using detail::OrdTimeCaption;

namespace {

const QString kCopyNotSaved = QStringLiteral("주문서가 복사되지 않았습니다.");

// Writes a copy of the shown order as a new order of today, with the lines as the grid shows them,
// and shows it. A failure anywhere writes nothing and says so.
void ProcOrdCopy(FrmMain& w) {
    using namespace db;
    grid::SpreadGrid* sp = w.spDetail();
    // One action: its one box says whether the copy is stored, also when a read after the commit
    // (the list, the copy shown) failed.
    db::Action action;
    bool copied = false;
    try {
        bool notice = false, closed = false;
        w.CheckOrderClosingTime(notice, closed);
        if (closed) {
            platform::MsgInfo(QStringLiteral("주문이 마감되어 주문복사를 할 수 없습니다."));
            return;
        }
        if (w.lblCode()->Caption().isEmpty()) {
            platform::MsgInfo(QStringLiteral("복사할 주문이 없습니다."));
            return;
        }
        CopyRequest r;
        r.srcOrdNo = w.ShownOrdNo();
        r.ordPart = w.m_ordPart;
        r.now = platform::Now();
        r.oCode = giOCode;
        r.custCode = gsCustCode;
        r.autoSeq = gbAutoSeqDB;
        r.dovra = w.m_isDovraList;
        r.lastModify = giDBVersion >= w.m_lastModifyMinVer;
        sp->setOperationMode(grid::kOpRowMode);
        for (int row = 1; row < sp->MaxRows(); ++row) {
            CopySourceLine l;
            l.seq = w.GetRowSeq(row);
            if (l.seq <= 0) continue;
            l.pcode = grid::GetCellText(sp, dc::PCode, row);
            l.pname = grid::GetCellText(sp, dc::Name, row);
            l.pnorm = grid::GetCellText(sp, dc::Norm, row);
            l.qty = platform::Val(grid::GetCellText(sp, dc::Qty, row));
            l.shownPrice = platform::Val(grid::GetCellText(sp, dc::Price, row));
            l.remark = grid::GetCellText(sp, dc::Remark, row);
            l.dovraType = int(platform::Val(grid::GetCellText(sp, dc::DovraType, row)));
            r.lines.push_back(l);
        }
        const CopyOutcome out = CopyOrder(r);
        sp->setOperationMode(grid::kOpNormal);
        // A failed statement is told by the action's box; where none failed the copy says which
        // part was not stored.
        const auto notCopied = [&](QString message) {
            if (out.newOrdNo != 0) message.replace(kCopyNotSaved, QStringLiteral("주문서는 일부만 복사되었습니다."));
            if (!action.Failed()) action.MarkNotStored(message);
            // Order tables that cannot roll back kept the header and the lines written before the
            // failure: once the box is read the window shows that half copy.
            if (out.newOrdNo != 0) w.ShowKeptAfterBox(out.newOrdNo);
        };
        switch (out.result) {
            case CopyOutcome::HeaderFailed:
                notCopied(QStringLiteral("자료 저장중 Master에서 오류가 발생했습니다.\r\n") + kCopyNotSaved);
                break;
            case CopyOutcome::LineFailed:
                notCopied(QStringLiteral("자료 저장중 Detail에서 오류가 발생했습니다. (SEQ = ") +
                          QString::number(out.failedSeq) + QStringLiteral(")\r\n") + kCopyNotSaved);
                break;
            case CopyOutcome::Failed: notCopied(kCopyNotSaved); break;
            case CopyOutcome::Unknown:
                // The copy may be stored: once the box is read the window looks it up and shows
                // it when it is.
                w.ShowAfterBox(out.newOrdNo);
                break;
            case CopyOutcome::Copied:
                // Stored: the list and the copy are read again inside the action, so that a read
                // that fails is told as "stored, but not shown"; the window then shows the copy
                // once the box is read. Where anything failed on the way, the copy is shown once
                // the box has been read, not asked for meanwhile.
                copied = true;
                w.ShowAfterBox(out.newOrdNo);
                w.btnQuery_Click();
                if (action.verdict() == db::Action::Verdict::Stored && w.ShownOrdNo() != out.newOrdNo)
                    w.ShowOrder(out.newOrdNo);
                break;
        }
    } catch (const platform::AppError& e) {
        sp->setOperationMode(grid::kOpNormal);
        action.MarkError(e);
    }
    if (w.FinishAction(action) == db::Action::Verdict::Stored && copied)
        platform::MsgInfo(QStringLiteral("복사가 완료되었습니다.\r\n복사된 주문서를 띄웁니다."));
}

}  // namespace

void FrmMain::btnOrdCopy_Click() {
    using namespace db;
    if (ShownOrdNo() == 0) {
        platform::MsgInfo(QStringLiteral("복사할 원본주문 자료를 먼저 띄우세요."));
        return;
    }
    // The remaining limit shown already counts the shown order: the copy needs its total once more.
    // Both are the window's numbers, not the panels' formatted captions.
    if (pnlTot_[1]->isVisibleTo(this) && (gdCustLimitBaln != 0 || giPrepayOrdMode == 1) && giCustSaleStop == 0) {
        const double total = platform::Val(grid::GetCellText(spDetail_, dc::VatSum, 1)) +
                             platform::Val(grid::GetCellText(spDetail_, dc::AmountSum, 1));
        if (m_remainCredit - total < 0) {
            platform::MsgInfo(QStringLiteral("한도를 초과하여 복사할 수 없습니다."));
            return;
        }
    }
    if (platform::MsgYesNo(QStringLiteral("현재 화면에 띄워진 주문서와 동일하게\r\n오늘날짜로 한건 더 작성하시겠습니까?")) !=
        platform::vbYes)
        return;
    platform::WaitCursor wait;
    ProcOrdCopy(*this);
}

bool FrmMain::OnlineOrderDeletable(const QString& closedMsg) {
    if (m_ordPart == 0) return false;
    if (m_ordRoute == 0) {
        platform::MsgInfo(QStringLiteral("온라인주문서에서 등록한 건이 아니면 삭제할 수 없습니다."));
        return false;
    }
    bool notice = false, closed = false;
    CheckOrderClosingTime(notice, closed);
    if (closed) {
        platform::MsgInfo(closedMsg);
        return false;
    }
    return true;
}

bool FrmMain::DeleteRefusedByState() {
    int state = 0;
    if (IsReceiptClosed(state)) {
        platform::MsgInfo(QStringLiteral("접수마감된 자료는 삭제를 할 수 없습니다."));
        return true;
    }
    if (m_lockPastOrders && GetServerDate() > hdField(0)->Text()) {
        platform::MsgInfo(QStringLiteral("이전 일자 주문은 삭제할 수 없습니다."));
        return true;
    }
    return false;
}

void FrmMain::btnRecDelDetail_Click() {
    // One action from the first check on: a check's read that fails is told in its one box.
    db::Action action;
    action.Catching([&] { DeleteShownLine(action); });
    FinishAction(action);
    spDetail_->setFocus();
}

void FrmMain::DeleteShownLine(db::Action& action) {
    if (!OnlineOrderDeletable(QStringLiteral("주문이 마감되어 자료를 삭제할 수 없습니다."))) return;
    const long ordNo = ShownOrdNo();
    const int row = spDetail_->ActiveRow();
    const long seq = row >= 1 ? GetRowSeq(row) : 0;
    if (ordNo == 0 || seq <= 0) {
        platform::MsgInfo(QStringLiteral("삭제할 행을 먼저 선택하세요."));
        return;
    }
    if (DeleteRefusedByState()) return;
    spDetail_->setOperationMode(grid::kOpRowMode);
    const int answer = platform::MsgYesNo(QStringLiteral("선택된 내역을 삭제하시겠습니까?"), QStringLiteral("주문내역 삭제"));
    spDetail_->setOperationMode(grid::kOpNormal);
    if (answer != platform::vbYes) return;
    FollowListRowLater();
    // The line leaves the grid only when the server said it deleted it.
    const db::StatementOutcome o = db::Exec(DeleteLineSql(ordNo, seq, db::gbAutoSeqDB));
    if (o.ok() && o.affected > 0) {
        action.MarkStored();
        long active = -2;
        grid::DeleteSpreadRow(spDetail_, active, true, true);
        AddBlankRow();
        return;
    }
    // A failed statement is told by the action's box. A line that was not there (deleted
    // elsewhere) is told here, and the window shows the order as stored once the box is read.
    if (o.ok()) {
        action.MarkNotStored(QStringLiteral("삭제도중 오류가 발생했습니다."));
        ReshowOrderLater(ordNo);
    }
}

void FrmMain::btnRecDel_Click() {
    db::Action action;
    bool deleted = false;
    action.Catching([&] { deleted = DeleteShownOrder(action); });
    if (FinishAction(action) == db::Action::Verdict::Stored && deleted)
        platform::ShowFloatMsg(QStringLiteral("자료가 삭제되었습니다."), 500, 1);
    if (!deleted) spDetail_->setFocus();
}

bool FrmMain::DeleteShownOrder(db::Action& action) {
    if (!OnlineOrderDeletable(QStringLiteral("주문이 마감되어 자료를 삭제 할 수 없습니다."))) return false;
    const long ordNo = ShownOrdNo();
    if (ordNo == 0) {
        platform::MsgInfo(QStringLiteral("삭제할 자료를 먼저 검색하세요."));
        return false;
    }
    if (DeleteRefusedByState() ||
        platform::MsgYesNo(QStringLiteral("현재 주문서를 삭제하시겠습니까?\r\n삭제시 모든 내역이 한꺼번에 삭제 됩니다.\r\n\r\n"
                                          "※한 줄만 삭제 할 경우는 삭제할 줄에 커서를 두고 [F4]키를 누르세요.      "),
                           QStringLiteral("주문서 삭제")) != platform::vbYes)
        return false;
    // The window shows what is stored once the box is read: the order when it is still listed
    // (it may have been deleted elsewhere), otherwise a new one.
    const auto showStored = [this, ordNo] {
        btnQuery_Click();
        if (ShownOrdNo() == ordNo) return;
        if (ListRowOf(ordNo) > 0)
            ShowOrder(ordNo);
        else
            btnNew_Click();
    };
    switch (DeleteOrder(ordNo)) {
    case DeleteOutcome::Deleted:
        // Read again inside the action: a read that fails is told as "deleted, but not shown".
        btnQuery_Click();
        btnNew_Click();
        return true;
    case DeleteOutcome::NotDeleted:
        if (!action.Failed()) action.MarkNotStored(QStringLiteral("삭제도중 오류가 발생하였습니다."));
        // A server out of reach leaves the window and the list as they are.
        if (!action.ServerAway()) platform::AfterAction(this, showStored);
        return false;
    case DeleteOutcome::Unknown:
        // The order may be gone: once the box is read the window reads the list again and shows
        // the order, or a new one when it is gone, and says which it found.
        LookUpDeleteAfterBox(ordNo);
        return false;
    case DeleteOutcome::PartlyDeleted:
        // Order tables that cannot roll back kept the lines' delete: once the box is read the
        // window shows what is left of the order (its header, which the list, showing orders by
        // their lines, may no longer show), or a new one when it is gone.
        if (!action.Failed()) action.MarkNotStored(QStringLiteral("삭제도중 오류가 발생하였습니다."));
        ShowKeptAfterBox(ordNo);
        return false;
    }
    return false;
}

// Prints the line grid as an order form through the preview, with the order's dates, memo and
// (where amounts may be shown) total in the page header. The text columns give way where the
// shown columns are wider than the page, so the lines print across one page.
void FrmMain::btnPrint_Click() {
    grid::PrintSettings(spDetail_).narrowCols = OrderPrintNarrowColumns();
    const bool showAmount =
        OrderPrintShowsAmount(db::gbStaffLoginAllowed, db::gbStaffLogin, db::giOnAmtHide);
    const QString head = OrderPrintHeader(hdField(0)->Text(), hdField(1)->Text(),
                                          htField(5)->Text(), pnlTot(0)->Caption(), showAmount);
    gFpPreview->SpreadPreview(spDetail_, objectName(), OrderPrintTitle(m_ordPart), db::gsOfficeName,
                              head, 1, 0.8, 0.8, 0.5, 0.5, true, 1, QString(), false, 16, true, true);
}
// The detail view of the order of the order list's active row (the period of today when the list
// is empty). A subtotal row sums the run of orders of one date above it and has no date of its
// own: it opens the orders of that date.
void FrmMain::btnShowDetail_Click() {
    grid::SpreadGrid* sp = spMaster_;
    QString date = platform::Today().toString(QStringLiteral("yyyy-MM-dd"));
    QString ordNo;
    if (sp->MaxRows() > 0) {
        int row = sp->ActiveRow();
        const bool subTotal = grid::IsSubTotalRow(sp, row);
        while (row > 1 && grid::IsSubTotalRow(sp, row)) --row;
        date = grid::GetCellText(sp, 1, row);
        if (!subTotal) ordNo = grid::GetCellText(sp, 2, row);
    }
    OpenOrderDetail(m_ordPart, ordNo, date);
}
// Exports the line grid. Where the session may not see prices, the price columns and the columns
// the window keeps prices in (amount sums, VAT) stay out of the file altogether.
void FrmMain::ExportDetailToExcel() {
    QList<int> withheld;
    if (PricesHidden(db::gbStaffLoginAllowed, db::gbStaffLogin, db::giOnAmtHide))
        withheld = {dc::Price, dc::Amount, dc::AmountSum, dc::Vat, dc::VatLine, dc::VatSum};
    grid::ExportToExcelFile(spDetail_, QStringLiteral("Sheet1"), withheld);
}

}  // namespace order
