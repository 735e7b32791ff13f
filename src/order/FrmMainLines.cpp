// The order entry window: loading, entering, checking and saving order lines.
#include "order/FrmMain.h"
#include "order/FrmMainSupport.h"

#include <QApplication>
#include <QHash>
#include <algorithm>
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
#include <QTimer>
#include <QScopeGuard>
#include <QScrollBar>
#include <QShortcut>

#include "controls/DateBox.h"
#include "controls/FindBoxFinders.h"
#include "controls/FrmCngPWD.h"
#include "controls/YQTerm.h"
#include "controls/YQText.h"
#include "controls/ucFindBox.h"
#include "db/Options.h"
#include "db/ServerProbe.h"
#include "db/cMySQL.h"
#include "db/Prices.h"
#include "db/SessionState.h"
#include "db/Transaction.h"
#include "db/modMenuPriv.h"
#include "db/modMySQL_Func.h"
#include "db/modProdLookup.h"
#include "grid/GridSettingsMenu.h"
#include "grid/SpreadGrid.h"
#include "grid/modExcel_sp.h"
#include "grid/modFormIni.h"
#include "grid/modSpread60.h"
#include "grid/modSpreadPrint.h"
#include "grid/modSubTotal.h"
#include "platform/WaitCursor.h"
#include "order/LineEntry.h"
#include "order/LineRules.h"
#include "order/OrderGrids.h"
#include "order/OrderHeader.h"
#include "order/OrderPrint.h"
#include "order/OrderSql.h"
#include "order/OrderWindows.h"
#include "order/SubscriberLists.h"
#include "platform/ActionGate.h"
#include "platform/AppError.h"
#include "platform/Application.h"
#include "platform/Config.h"
#include "platform/Messages.h"
#include "platform/NumberFormat.h"
#include "platform/Services.h"
#include "platform/Settings.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"
#include "shell/SSPanel.h"
#include "shell/modFrmCtrl.h"
#include "shell/modReInst.h"

namespace order {

namespace {

// Notes whether a modal window (a selection window, a message box) came up while it watches.
class ModalWindowWatch : public QObject {
  public:
    ModalWindowWatch() { qApp->installEventFilter(this); }
    ~ModalWindowWatch() override { qApp->removeEventFilter(this); }
    bool shown = false;

  protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show && o->isWidgetType()) {
            const auto* w = static_cast<QWidget*>(o);
            if (w->isWindow() && w->windowModality() != Qt::NonModal) shown = true;
        }
        return false;
    }
};

// A read of the edit failed that answers with nothing rather than raising (a product's time
// window in the product window, an office price, a price-list entry): what it would have told is
// not known, so nothing is written on the strength of it. The action's box tells the failed read.
bool EditReadFailed() {
    const db::Action* a = db::Action::Current();
    return a && a->Failed();
}

}  // namespace

using detail::WholeVal;
using detail::CheckedState;
using detail::OrdTimeCaption;
using detail::NumText;

// ---------------------------------------------------------------------------------------------
// lines

LineLoadContext FrmMain::LineContext() const {
    using namespace db;
    LineLoadContext ctx;
    ctx.ordPart = m_ordPart;
    ctx.custTaxMode = m_custTaxMode;
    ctx.lensOrder = gbLensOrder;
    ctx.dovra = m_isDovraList;
    ctx.flagA = gbSubscriberFlagA;
    ctx.specialIndustry = giSpecialIndustry;
    ctx.boxOnlyOrdCol = gbBoxOnlyOrdCol;
    ctx.columnLock = ColumnLockSubscriber();
    ctx.onBoxMode = giOnBoxMode;
    return ctx;
}

bool FrmMain::ColumnLockSubscriber() const {
    if (m_actionDepth == 0) return InSubscriberList(lists::kColumnLock, db::gsMembID);
    if (!m_actionColumnLock) m_actionColumnLock = InSubscriberList(lists::kColumnLock, db::gsMembID);
    return *m_actionColumnLock;
}

void FrmMain::LoadOrderDetail() {
    using namespace db;
    grid::SpreadGrid* sp = spDetail_;
    sp->setMaxRows(0);
    const long ordNo = ShownOrdNo();
    if (ordNo == 0) return;
    sp->setReDraw(false);
    LineQueryParams p;
    p.ordNo = ordNo;
    p.ordPart = m_ordPart;
    p.sort = cmbSort_->currentIndex();
    p.specialIndustry = giSpecialIndustry;
    p.boxOnlyOrdCol = gbBoxOnlyOrdCol;
    p.onBoxMode = giOnBoxMode;
    p.staffLoginAllowed = gbStaffLoginAllowed;
    p.staffSpecial = gbStaffSpecial;
    p.dovra = m_isDovraList;
    const LineLoadResult res = LoadLines(sp, p, LineContext(), [this](int row) { SplitBoxQuantity(row, dc::Qty); });
    if (res.rows > 0) {
        m_lockPastOrders = res.lockPastOrders;
    } else if (isVisible()) {
        platform::ShowFloatMsg(QStringLiteral("검색된 결과가 없습니다."), 500, 1);
    }
    AddBlankRow();
    sp->setReDraw(true);
    sp->SetActiveCell(dc::Name, sp->MaxRows());
}

void FrmMain::AddBlankRow() { order::AddBlankRow(spDetail_, LineContext()); }

QString FrmMain::GetDelStateName(int iCode) const { return order::GetDelStateName(iCode); }

void FrmMain::SetLensButton(int row) { order::SetLensButton(spDetail_, row); }

int FrmMain::GetRowSeq(int row) const { return int(WholeVal(grid::GetCellText(spDetail_, dc::Seq, row))); }

void FrmMain::spDetail_KeyDown(int& KeyCode, int) {
    // F4 deletes the active line once the cell still being typed in is written, as the button does.
    if (LineKeyDown(m_keys, KeyCode, spDetail_->ActiveCol(), spDetail_->ActiveRow(), spDetail_->MaxRows()) &&
        WriteOpenEdit())
        btnRecDelDetail_Click();
}

void FrmMain::spDetail_KeyPress(int& KeyAscii) {
    LineKeyPress(m_keys, KeyAscii);
    // A character typed on a cell that cannot take it (a locked column such as 단위, a formula)
    // is not taken silently: the computer beeps, and the user moves to a cell that takes it.
    grid::SpreadGrid* sp = spDetail_;
    if (KeyAscii < 32 || sp->IsEditing()) return;
    if (sp->OperationMode() == grid::kOpNormal && sp->Model()->IsEditable(sp->ActiveCol(), sp->ActiveRow())) return;
    platform::Beeps().Beep();
}

void FrmMain::spDetail_LeaveCell(int Col, int Row, int NewCol, int NewRow, bool& Cancel) {
    NavContext ctx;
    ctx.rowCount = spDetail_->MaxRows();
    ctx.staffLogin = db::gbStaffLogin;
    ctx.lensOrder = db::gbLensOrder;
    ctx.cellText = [this](int c, int r) { return grid::GetCellText(spDetail_, c, r); };
    const NavResult res = LineLeaveCell(m_keys, ctx, Col, Row, NewCol, NewRow);
    if (!res.cancel) return;
    Cancel = true;
    spDetail_->SetActiveCell(res.col, res.row);
}

void FrmMain::spDetail_DblClick(int, int Row) {
    using namespace db;
    if (gbStaffLogin || !gbStaffLoginAllowed || m_ordPart != kPartSupplier || Row <= 0) return;
    std::unique_ptr<BuyPriceDialog> dlg(NewBuyPriceDialog());
    if (!dlg) return;
    dlg->SetFormMode(grid::GetCellText(spDetail_, dc::PCode, Row));
    shell::ShowModalForm(dlg->Widget(), this);
}

void FrmMain::PutCellBack(int col, int row) {
    const QString typed = grid::GetCellText(spDetail_, col, row);
    spDetail_->SetText(col, row, m_editOldText);
    ++m_refusedEdits;
    if (col == m_editCol) NoteCellGivenUp(typed);
}

void FrmMain::NoteCellGivenUp(const QString& typed) {
    // The input row holds no stored line: what it keeps or drops is no stored value's.
    if (typed == m_editOldText || m_editOldRow.value(dc::Seq - 1).isEmpty()) return;
    if (db::Action* a = db::Action::Current()) a->NoteGivenUp(typed);
}

void FrmMain::PutRowBack(int row) {
    // The line shows what is stored again, in every cell the edit changed (a product change
    // fills several), and the totals and the remaining credit follow it.
    grid::SpreadGrid* sp = spDetail_;
    ++m_refusedEdits;
    if (m_editOldRow.size() != sp->MaxCols() || row < 1 || row > sp->MaxRows()) return;
    NoteCellGivenUp(grid::GetCellText(sp, m_editCol, row));
    for (int c = 1; c <= sp->MaxCols(); ++c)
        if (grid::GetCellText(sp, c, row) != m_editOldRow[c - 1]) sp->SetText(c, row, m_editOldRow[c - 1]);
    spDetail_Change(dc::AmountSum, 1);
}

bool FrmMain::CustomerHasLogin() {
    using namespace db;
    // Read once per edit of the lines: the guard and the write ask the same.
    if (m_actionDepth > 0 && m_actionHasLogin) return *m_actionHasLogin;
    const bool has = GetCount(QStringLiteral("customer"), QStringLiteral("code = ") + SQLQuote(gsCustCode) +
                                                          QStringLiteral(" AND TRIM(loginid) <> ''")) >= 1;
    if (m_actionDepth > 0) m_actionHasLogin = has;
    return has;
}

// The customer's tax mode that could not be read when the window started is read before a line
// is written: a failure ends the edit with nothing stored (the action's box tells the read).
bool FrmMain::CustTaxModeRead() {
    if (!m_custTaxModeUnread) return true;
    m_custTaxMode = int(WholeVal(db::GetScalar(CustTaxModeQuery(db::gsCustCode))));
    m_custTaxModeUnread = false;
    return true;
}

bool FrmMain::LineEditAllowed() {
    using namespace db;
    LineGuardInputs in;
    in.staffLogin = gbStaffLogin;
    // A staff user writes orders for the chosen customer only.
    in.customerChosen = !gsCustCode.isEmpty();
    in.ordRoute = m_ordRoute;
    QString refusal = LineGuardRefusal(in);
    if (refusal.isEmpty()) {
        // What the checks below ask the server is read in one statement; the checks then run in
        // their order on the answers (each value on its own when that read failed).
        if (m_actionDepth > 0) {
            m_actionReads = ReadActionGuards(!gbStaffLogin);
            if (m_actionReads && !gbStaffLogin) m_actionHasLogin = m_actionReads->loginCount.toLong() >= 1;
        }
        const LineGuardReads* known = m_actionReads ? &*m_actionReads : nullptr;
        int state = 0;
        in.receiptClosed = ShownOrdNo() != 0 && IsReceiptClosed(state, known ? &known->ordState : nullptr);
        bool notice = false, closed = false;
        if (!in.receiptClosed) CheckOrderClosingTime(notice, closed);
        in.orderingClosed = closed;
        in.pastOrderLocked = !in.receiptClosed && !closed && m_lockPastOrders &&
                             (known ? known->serverDate.left(10) : GetServerDate()) > hdField_[0]->Text();
        if (!gbStaffLogin && !in.receiptClosed && !closed && !in.pastOrderLocked)
            in.customerHasLogin = CustomerHasLogin();
        refusal = LineGuardRefusal(in);
    }
    if (refusal.isEmpty()) return true;
    platform::MsgInfo(refusal);
    if (in.customerChosen && (in.ordRoute == 0 || in.receiptClosed)) spDetail_->setFocus(Qt::OtherFocusReason);
    return false;
}

void FrmMain::spDetail_EditMode(int Col, int Row, int Mode, bool ChangeMade) {
    using namespace db;
    grid::SpreadGrid* sp = spDetail_;
    if (Mode == 1) {
        m_editOldText = grid::GetCellText(sp, Col, Row);
        m_editCol = Col;
        m_editOldRow.clear();
        const int cols = sp->MaxCols();
        m_editOldRow.reserve(cols);
        for (int c = 1; c <= cols; ++c) m_editOldRow << grid::GetCellText(sp, c, Row);
        m_editOrdNo = ShownOrdNo();
        m_keys.enterPressed = false;
        return;
    }
    QString newText = grid::GetCellText(sp, Col, Row);
    if (ChangeMade) {
        if (Col == dc::Norm) {
            platform::MsgInfo(QStringLiteral("규격은 직접수정 할 수 없습니다. 상품칸의 검색기능을 이용하세요."));
            PutCellBack(Col, Row);
            sp->setFocus(Qt::OtherFocusReason);
            return;
        }
        if (Col == dc::Box || Col == dc::Piece || Col == dc::Qty) {
            const double q = platform::Val(newText);
            const double limit = m_opt.slipQtyLimit;
            if (limit > 0 && q > limit) {
                platform::MsgInfo(QStringLiteral("입력한 수량이 너무 큽니다.\r\n\r\n입력수량: ") +
                                  platform::FormatNum(q, giQtyDec, true, true) + QStringLiteral("\r\n한계수량: ") +
                                  platform::FormatNum(limit, giQtyDec, true, true));
                PutCellBack(Col, Row);
                sp->setFocus(Qt::OtherFocusReason);
                return;
            }
            if (gbOnNoMinusQty && q < 0) {
                platform::MsgInfo(QStringLiteral("수량에 마이너스를 입력할 수 없습니다."));
                PutCellBack(Col, Row);
                sp->setFocus(Qt::OtherFocusReason);
                return;
            }
        }
        // A unit price beyond what the number cells show is refused like a quantity beyond its
        // limit (the stored column would hold it, the grid could not show it).
        if (Col == dc::Price && std::abs(platform::Val(newText)) > grid::kNumberCellMax) {
            platform::MsgInfo(QStringLiteral("입력한 단가가 너무 큽니다.\r\n\r\n입력단가: ") +
                              platform::FormatNum(platform::Val(newText), giPriceDec, true, true) +
                              QStringLiteral("\r\n한계단가: ") +
                              platform::FormatNum(grid::kNumberCellMax, giPriceDec, true, true));
            PutCellBack(Col, Row);
            sp->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    // Enter on the input row's product name kept from a search the server could not answer: that
    // name was never searched, so Enter searches with it, as with an empty name.
    const bool unsearched = Col == dc::Name && Row == sp->MaxRows() && !m_unsearchedName.isEmpty() &&
                            newText == m_unsearchedName;
    const bool forced =
        (newText.isEmpty() || unsearched) && m_keys.enterPressed && (Col == dc::Name || Col == dc::Nursery);
    if (!ChangeMade && !forced) return;
    // One user action: reads whose answer cannot change within it are made once, and it ends
    // with one verdict that decides its one box.
    bool priceStored = false;
    {
        db::Action action;
        ++m_actionDepth;
        db::PriceListMemo priceLists;
        const auto endAction = qScopeGuard([this] {
            if (--m_actionDepth > 0) return;
            m_actionClosed.reset();
            m_actionHasLogin.reset();
            m_actionReads.reset();
            m_actionColumnLock.reset();
            m_actionOneId.reset();
        });
        // A product name typed into the input row stays there when the server could not be asked
        // (out of reach, a statement refused): that search found nothing and refused nothing, and
        // the user tries again with what he typed.
        const bool typedName = Col == dc::Name && Row == sp->MaxRows() && !action.FirstFailure();
        const QString typedText = newText;
        m_namePicked = false;
        const auto keepTypedName = [&] {
            if (typedName && !m_namePicked && Row == sp->MaxRows() && action.FirstFailure()) {
                sp->SetText(dc::Name, Row, typedText);
                m_unsearchedName = typedText;
            }
        };
        try {
            // The entry's own checks and look-ups; the cell typed in goes back when they refuse.
            const int typedCol = Col;
            const bool entered = LineEditAllowed() && CustTaxModeRead() && (Col != dc::Name || ProductEntry(Row, newText)) &&
                                 (!(Col == dc::Box || Col == dc::Piece || Col == dc::Qty) ||
                                  QuantityEntry(Col, Row, newText)) &&
                                 (Col != dc::Nursery || NurseryEntry(Row, newText));
            if (!entered) {
                PutCellBack(typedCol, Row);
                keepTypedName();
            } else {
                if (Col == dc::ShipKind) ShipKindEntry(Row);
                priceStored = SaveEditedCell(Col, Row, newText) && gbStaffLogin && Col == dc::Price;
            }
        } catch (const platform::AppError& e) {
            action.MarkError(e);
            LineEditFailed(Row);
            keepTypedName();
        }
        const db::Action::Verdict v = FinishAction(action);
        priceStored = priceStored && v == db::Action::Verdict::Stored;
    }
    // A unit price a staff user stored may be kept beyond the line (standard and special
    // prices): asked only once the line is stored, as an action of its own.
    if (priceStored) {
        db::Action action;
        bool finished = false;
        bool standardKept = false;
        action.Catching([&] {
            PriceFollowUps(Row, newText, standardKept);
            finished = !action.Failed();
        });
        // The line's price is stored whatever became of keeping it beyond the line; a standard
        // price stored before the special price's read or write failed is told with what was not
        // kept (a refused write leaves the action partly stored, a failed read not read again).
        const db::Action::Verdict v = action.verdict();
        if (v == db::Action::Verdict::NotStored)
            action.MarkNotStored(QStringLiteral("입력하신 단가는 주문내역에 저장되었습니다.\r\n"
                                                "다만 기초단가나 특별단가로 관리하도록 저장하지는 못했습니다."));
        else if (!finished && (v == db::Action::Verdict::StoredNotReread ||
                               (v == db::Action::Verdict::PartlyStored && standardKept)))
            action.MarkNotStored(QStringLiteral("입력하신 단가와 기초단가는 저장되었습니다.\r\n"
                                                "다만 특별단가로 관리하도록 저장하지는 못했습니다."));
        // The list row follows the line's stored price after a pause, which a failure here may
        // have kept from reading: the list and the order are read again once the box is read.
        if (action.Failed()) RereadListAndOrder(ShownOrdNo());
        FinishAction(action);
    }
}

void FrmMain::LineEditFailed(int row) {
    // A read or write the edit needed could not be made (the server out of reach or refusing);
    // the action's box tells it. The grid shows what is stored again: a stored line its stored
    // cells (and the totals and the credit follow); new lines that were not written go. Lines
    // written before the failure stay.
    grid::SpreadGrid* sp = spDetail_;
    const bool inputRow = m_editOldRow.value(dc::Seq - 1).isEmpty();
    if (!inputRow) {
        PutRowBack(row);
    } else if (row >= 1 && row <= sp->MaxRows() && grid::GetCellText(sp, dc::Seq, row).isEmpty()) {
        DropUnsavedLines(row);
        ++m_refusedEdits;
    }
}

void FrmMain::DropUnsavedLines(int row) {
    // Nothing was stored: the rows filled for the edit go, and a blank input row takes their
    // place; its product name takes the cursor once the grid has finished the move that ended
    // the edit.
    grid::SpreadGrid* sp = spDetail_;
    sp->setMaxRows(row - 1);
    AddBlankRow();
    spDetail_Change(dc::AmountSum, 1);
    QMetaObject::invokeMethod(
        sp, [sp] { sp->SetActiveCell(dc::Name, sp->MaxRows()); }, Qt::QueuedConnection);
    sp->setFocus(Qt::OtherFocusReason);
}

void FrmMain::AfterUserWait() {
    // The user was asked or chose in a window: what the edit's checks read may have changed
    // meanwhile (the closing period begun, the order received), so they are read again before the
    // edit writes.
    if (m_actionDepth == 0) return;
    m_actionClosed.reset();
    m_actionHasLogin.reset();
    m_actionReads.reset();
    m_actionColumnLock.reset();
    m_actionOneId.reset();
}

bool FrmMain::StillAllowedAfterWait() {
    // The checks ran since the last wait when the closing answer is known; otherwise they run
    // again, in their one read, and a refusal is told as at the start of an edit.
    if (m_actionDepth == 0 || m_actionClosed) return true;
    return LineEditAllowed();
}

bool FrmMain::StateResetSubscriber() const {
    if (m_actionDepth == 0) return InSubscriberList(lists::kOneId, db::gsDBUser) || db::gbSubscriberFlagB;
    if (!m_actionOneId) m_actionOneId = InSubscriberList(lists::kOneId, db::gsDBUser);
    return *m_actionOneId || db::gbSubscriberFlagB;
}

bool FrmMain::ConfirmStateReset(bool adding) {
    // Only a submitted order of the subscribers whose changed orders go back to draft asks.
    if (!StateResetSubscriber() || !optState_[1]->isChecked()) return true;
    const QString verb = adding ? QStringLiteral("추가") : QStringLiteral("수정");
    const bool yes =
        platform::MsgYesNo(QStringLiteral("정말 ") + verb + QStringLiteral("하시겠습니까?\r\n\r\n※주문내역 ") + verb +
                           QStringLiteral("시 진행상태가 작성상태로 변경됩니다. 확인 후 다시 신청처리바랍니다.")) ==
        platform::vbYes;
    AfterUserWait();
    return yes;
}

bool FrmMain::ResetStateToDraft() {
    if (!UpdateOrderField(QStringLiteral("ordstate"), QStringLiteral("0"), true)) return false;
    // Selecting the button runs its click handling, as a click of the user's would, except that
    // it does not write the state just stored once more: a second write that failed would leave
    // the state stored all the same, yet make the change look stored only in part.
    m_draftStateStored = true;
    const auto clicked = qScopeGuard([this] { m_draftStateStored = false; });
    optState_[0]->setChecked(true);
    return true;
}

void FrmMain::ShipKindEntry(int row) {
    grid::SpreadGrid* sp = spDetail_;
    // The daycare centre is chosen only for shipping kind 1; the other lines follow the first.
    LockLineCell(sp, dc::Nursery, row, platform::Val(grid::GetCellText(sp, dc::ShipKind, row)) != 1);
    const QString kind = grid::GetCellText(sp, dc::ShipKind, 1);
    for (int r = 2; r <= sp->MaxRows() - 1; ++r) sp->SetText(dc::ShipKind, r, kind);
}

bool FrmMain::NurseryEntry(int row, const QString& newText) {
    using namespace db;
    grid::SpreadGrid* sp = spDetail_;
    if (platform::Val(grid::GetCellText(sp, dc::ShipKind, row)) != 1) return true;
    QString code;
    const QString rest = controls::Finders().FindConstSite(newText, code, pnlTop_, 0, false,
                                                           gsCustCode + QChar(u'\0') + gsCustName, this, false);
    AfterUserWait();
    sp->setFocus(Qt::OtherFocusReason);
    if (code.isEmpty()) {
        sp->SetActiveCell(dc::Nursery, row);
        return false;
    }
    const bool noSite = code == QStringLiteral("0");
    if (!noSite && GetScalar(QStringLiteral("SELECT ccode FROM constrt WHERE code = ") + QString::number(WholeVal(code))) !=
                       gsCustCode) {
        platform::MsgInfo(QStringLiteral("해당 거래처의 현장이 아닙니다."));
        sp->setFocus(Qt::OtherFocusReason);
        sp->SetActiveCell(dc::Nursery, row);
        return false;
    }
    const QString name = noSite ? QString() : rest.section(QChar(u'\0'), 0, 0);
    if (!LensDataMayGiveWay(row, name)) {
        sp->SetActiveCell(dc::Nursery, row);
        return false;
    }
    sp->SetText(dc::NurseryCode, row, noSite ? QStringLiteral("0") : code);
    sp->SetText(dc::Nursery, row, name);
    sp->SetText(dc::Remark, row, name);
    // The order has one daycare centre: the first line's.
    for (int r = 2; r <= sp->MaxRows() - 1; ++r)
        for (int c : {dc::NurseryCode, dc::Nursery, dc::Remark}) sp->SetText(c, r, grid::GetCellText(sp, c, 1));
    return true;
}

QList<int> FrmMain::NurseryRows(int row) const {
    // The centre is written to the line edited and, as the order's, to every line after the first.
    QList<int> rows{row};
    for (int r = 2; r <= spDetail_->MaxRows() - 1; ++r)
        if (r != row) rows << r;
    return rows;
}

bool FrmMain::LensDataMayGiveWay(int row, const QString& name) {
    grid::SpreadGrid* sp = spDetail_;
    // The input row's centre is not written (its product comes first).
    if (!db::gbLensOrder || row >= sp->MaxRows()) return true;
    // The remark each line takes: the centre picked on the first line, or the first line's.
    const QString remark = row == 1 ? name : grid::GetCellText(sp, dc::Remark, 1);
    int lines = 0;
    for (int r : NurseryRows(row)) {
        const QString stored = grid::GetCellText(sp, dc::LensData, r);
        // A remark that is the line's centre as picked before holds no lens data.
        const QString centre = r == row ? m_editOldText : grid::GetCellText(sp, dc::Nursery, r);
        if (!stored.isEmpty() && stored != remark && stored != centre) ++lines;
    }
    if (lines == 0) return true;
    const bool yes =
        platform::MsgYesNo(QStringLiteral("렌즈주문 내용이 저장된 품목이 %1건 있습니다.\r\n"
                                          "어린이집을 지정하면 이 품목의 렌즈주문 내용은 지워지고, 비고에 어린이집 이름이 "
                                          "저장됩니다.\r\n\r\n계속하시겠습니까?")
                               .arg(lines)) == platform::vbYes;
    AfterUserWait();
    return yes;
}

void FrmMain::ShowNurseryRemarks(int row) {
    // The lens data of the lines written is now the remark stored with the centre.
    if (!db::gbLensOrder) return;
    for (int r : NurseryRows(row)) {
        spDetail_->SetText(dc::LensData, r, grid::GetCellText(spDetail_, dc::Remark, r));
        SetLensButton(r);
    }
}

bool FrmMain::SaveEditedCell(int Col, int Row, const QString& newText) {
    using namespace db;
    grid::SpreadGrid* sp = spDetail_;
    const bool columnLock = ColumnLockSubscriber();
    const bool resetState = StateResetSubscriber() && optState_[1]->isChecked();
    bool saved = false;
    // A remark the database would store altered is not written.
    if (Col == dc::Remark && !TextStorable(newText)) {
        PutCellBack(Col, Row);
        return false;
    }
    if (Row == sp->MaxRows()) {
        if (Col != dc::Name) {
            platform::MsgInfo(QStringLiteral("품목을 먼저 입력하세요."));
            sp->SetActiveCell(dc::Name, Row);
            sp->setFocus(Qt::OtherFocusReason);
        } else {
            if (grid::GetCellText(sp, dc::PCode, Row).isEmpty()) return false;
            // Each picked product becomes its own line. The rest of a multi-pick is filled into the
            // rows below first, each priced and checked against the credit like the first; then
            // all of them are written in one transaction, the first creating the order.
            QString picked = m_pickRest;
            m_pickRest.clear();
            QString name = newText;
            // The number the next line takes when the order holds the lines shown.
            long nextShownSeq = 1;
            for (int r = 1; r < Row; ++r) nextShownSeq = std::max(nextShownSeq, long(GetRowSeq(r)) + 1);
            int last = Row;
            for (;;) {
                AddBlankRow();
                int next = last;
                // A row that could not be filled was emptied and is the new input row.
                if (!FillNextLineFromPick(picked, next, name)) break;
                last = next;
            }
            std::vector<long> seqs;
            saved = StillAllowedAfterWait() && !EditReadFailed() && InsertOrderLines(Row, last, seqs);
            if (!saved) {
                DropUnsavedLines(Row);
            } else {
                for (int r = Row; r <= last; ++r) {
                    sp->SetText(dc::Seq, r, QString::number(seqs[size_t(r - Row)]));
                    if (columnLock) LockBoxOrPieces(sp, r, giOnBoxMode);
                }
                // Stored under another number: the order's lines changed elsewhere meanwhile (a
                // line added or removed in another session), so they are read again.
                if (!gbAutoSeqDB && !seqs.empty() && seqs.front() != nextShownSeq) RereadLinesLater(ShownOrdNo());
                // Lines added to a submitted order send the order back to draft. The lines are
                // stored whatever becomes of that; the box says which part was not.
                if (resetState && optState_[1]->isChecked() && !ResetStateToDraft())
                    NotStoredBecause(QStringLiteral("추가한 품목은 저장되었으나 진행상태를 작성으로 바꾸지 못했습니다."));
            }
            // One new line: the cursor moves as the key that ended the edit says (Enter goes on
            // to the line's quantity). Several lines came with their quantities from the product
            // window: the next product starts in the new input row.
            if (saved && last > Row) sp->SetActiveCell(dc::Name, sp->MaxRows());
        }
        if (!saved) PutCellBack(Col, Row);
    } else {
        // A stored line: the order and line the edit began on. A new product is written only
        // when every read of its entry answered, as for a new line: a price or an order time
        // window that could not be read gives nothing to write. The other columns' edits do not
        // ask this: a read of a dialog opened from them (the site dialog's) tells nothing about
        // what the dialog handed back.
        if (StillAllowedAfterWait() && !(Col == dc::Name && EditReadFailed())) {
            // A change that sends a submitted order back to draft is not made when the order
            // could not be sent back (the action's box tells why).
            const bool reset = !resetState || !(Col == dc::Name || Col == dc::Box || Col == dc::Piece || Col == dc::Qty) ||
                               ResetStateToDraft();
            // The VAT per unit follows a new unit price; it is read before the write, so that a
            // failed read stores nothing.
            std::optional<double> vat;
            if (reset && Col == dc::Price)
                vat = LineVat(grid::GetCellText(sp, dc::PCode, Row), platform::Val(newText), m_custTaxMode);
            // A remark goes no longer than its column holds, by sizes read from the database.
            QString text = newText;
            const bool fits = !reset || Col != dc::Remark || TextLimitsRead();
            if (reset && fits && Col == dc::Remark) {
                text = FitText(newText, m_lineRemarkMax);
                if (text != newText) sp->SetText(dc::Remark, Row, text);
            }
            saved = reset && fits && UpdateDetail(m_editOrdNo, GetRowSeq(Row), Col, text, Row);
            if (saved && vat) sp->SetText(dc::Vat, Row, NumText(*vat));
            if (saved && Col == dc::Nursery) ShowNurseryRemarks(Row);
        }
        if (!saved) PutRowBack(Row);
    }
    if (columnLock) {
        grid::SetColLock(sp, dc::Qty, true, true);
        LockBoxOrPieces(sp, Row, giOnBoxMode);
    }
    return saved;
}

void FrmMain::ClearPickedRow(int row) {
    for (int c : {dc::Qty, dc::Price, dc::PackQnt, dc::Amount, dc::PCode, dc::Norm, dc::Name, dc::Unit, dc::Vat, dc::PCode2,
                  dc::Barcode})
        spDetail_->SetText(c, row, QString());
}

bool FrmMain::CreditRefused(const QString& what) {
    using namespace db;
    // A credit that could not be read is read again: the check is never made on a figure worked
    // out before. When it still cannot be read the edit stores nothing (the action's box tells
    // the read).
    const auto unread = [this] { return pnlTot_[1]->Tag().toString() == QLatin1String("unread"); };
    if (unread()) {
        long ordNo = ShownOrdNo();
        RefreshCredit(ordNo);
        if (unread()) {
            if (!EditReadFailed()) NotStoredBecause(Action::NotStoredText());
            return true;
        }
    }
    // The totals of row 1 follow the row's new amount before the limit is looked at.
    spDetail_Change(dc::AmountSum, 1);
    if (!CreditExceeded(gdCustLimitBaln, giPrepayOrdMode, giCustSaleStop, m_remainCredit)) return false;
    platform::MsgInfo(CreditMessage(gdCustLimitBaln, giPrepayOrdMode, what));
    return true;
}

bool FrmMain::QuantityEntry(int& col, int row, QString& newText) {
    using namespace db;
    grid::SpreadGrid* sp = spDetail_;
    if (!ConfirmStateReset(false)) return false;
    const QString code = grid::GetCellText(sp, dc::PCode, row);
    const double perBox = platform::Val(grid::GetCellText(sp, dc::PackQnt, row));
    if (gbStaffLoginAllowed && !gbStaffSpecial && !code.isEmpty()) {
        const double total = col == dc::Qty ? platform::Val(newText)
                                            : BoxEditTotal(platform::Val(grid::GetCellText(sp, dc::Box, row)),
                                                           platform::Val(grid::GetCellText(sp, dc::Piece, row)), perBox);
        if (!CheckAcceptQnt(code, NumText(total), row)) return false;
    }
    if (giOnBoxMode == 1 && gbBoxOnlyOrdCol &&
        BoxOnlyRefused(col, platform::Val(grid::GetCellText(sp, dc::Qty, row)),
                       platform::Val(grid::GetCellText(sp, dc::Piece, row)), perBox,
                       Whole(platform::Val(grid::GetCellText(sp, dc::BoxOnly, row))) == 1)) {
        platform::MsgBox(QStringLiteral("박스 단위로만 주문가능한 상품입니다."), 0, QString());
        return false;
    }
    SplitBoxQuantity(row, col);
    col = dc::Qty;
    newText = grid::GetCellText(sp, dc::Qty, row);
    return true;
}

bool FrmMain::FillRowFromPick(int row, const QStringList& rec, bool inputRow) {
    using namespace db;
    grid::SpreadGrid* sp = spDetail_;
    const QString code = rec.value(kPickCode);
    // The row's cells are written as one change to the view up to the allowance check (which may
    // show a box) and again after it: one change signal for the row, and the totals that follow
    // the row announced once with their end values, not once for every cell written.
    {
        const grid::ChangeGroupGuard group(sp);
        sp->SetText(dc::PCode, row, code);
        sp->SetText(dc::Name, row, rec.value(kPickName));
        sp->SetText(dc::Norm, row, rec.value(kPickNorm));
        sp->SetText(dc::PCode2, row, rec.value(kPickCode2));
        sp->SetText(dc::Barcode, row, rec.value(kPickBarcode));
        if (inputRow) sp->SetText(dc::Qty, row, rec.value(kPickQty));
        if (grid::GetCellText(sp, dc::Qty, row).isEmpty() && !gbOnDefaultQty0) sp->SetText(dc::Qty, row, QStringLiteral("1"));
        const auto productNumber = [&](const char* column) {
            return platform::Val(GetScalar(QStringLiteral("SELECT ") + QLatin1String(column) +
                                           QStringLiteral(" FROM product_m WHERE code = ") + SQLQuote(code)));
        };
        // The pieces per box, as a loaded line holds them: the product's, read with its prices in one
        // statement (on its own where that read was not made).
        ReadLinePriceInputs(code, m_ordPart, gsCustCode, -1);
        const std::optional<QString> knownPack = KnownPackQnt(code);
        sp->SetText(dc::PackQnt, row,
                    knownPack ? *knownPack
                              : GetScalar(QStringLiteral("SELECT packqnt FROM product_m WHERE code = ") + SQLQuote(code)));
        if (giOnBoxMode == 1) {
            const double perBox = platform::Val(grid::GetCellText(sp, dc::PackQnt, row));
            if (gbBoxOnlyOrdCol) {
                const double boxOnly = productNumber("is_box_only_ord");
                sp->SetText(dc::BoxOnly, row, NumText(boxOnly));
                // A stored line that takes the product keeps at least one box; the save writes it.
                if (boxOnly == 1)
                    sp->SetText(dc::Qty, row, QString::number(BoxOnlyQty(platform::Val(grid::GetCellText(sp, dc::Qty, row)), perBox,
                                                                         true, !inputRow), 'g', 15));
            }
        }
    }
    if (gbStaffLoginAllowed && !gbStaffSpecial &&
        !CheckAcceptQnt(code, NumText(platform::Val(grid::GetCellText(sp, dc::Qty, row))), row))
        return false;
    const grid::ChangeGroupGuard group(sp);
    SplitBoxQuantity(row, dc::Qty);
    sp->SetText(dc::Amount, row, QStringLiteral("0"));
    if (code == QStringLiteral("000000")) return true;
    const double price = LineUnitPrice(code, m_ordPart, gsCustCode, platform::Val(rec.value(kPickSalePrice)));
    sp->SetText(dc::Unit, row, rec.value(kPickUnit));
    sp->SetText(dc::Price, row, NumText(price));
    sp->SetText(dc::Vat, row, NumText(LineVat(code, price, m_custTaxMode)));
    return true;
}

void FrmMain::FinishPickedRow(int row, const QString& code) {
    using namespace db;
    grid::SpreadGrid* sp = spDetail_;
    const auto productNumber = [&](const char* column) {
        return platform::Val(GetScalar(QStringLiteral("SELECT ") + QLatin1String(column) +
                                       QStringLiteral(" FROM product_m WHERE code = ") + SQLQuote(code)));
    };
    const grid::ChangeGroupGuard group(sp);
    if (m_isDovraList) sp->SetText(dc::DovraType, row, QStringLiteral("0"));
    if (gbSubscriberFlagA) sp->SetText(dc::Weight, row, QString::number(productNumber("weight")));
    if (giOnBoxMode != 0) {
        // The pieces per box were read with the product; the line's quantity mode follows them.
        if (m_isDovraList && platform::Val(grid::GetCellText(sp, dc::PackQnt, row)) != 0)
            ApplyQuantityMode(sp, row, int(Whole(productNumber("pdovratype"))));
        SplitBoxQuantity(row, dc::Qty);
    }
    if (giSpecialIndustry == 29 && row >= 2)
        for (int c : {dc::ShipKind, dc::NurseryCode, dc::Nursery, dc::Remark})
            sp->SetText(c, row, grid::GetCellText(sp, c, 1));
}

bool FrmMain::ProductEntry(int row, QString& newText) {
    using namespace db;
    grid::SpreadGrid* sp = spDetail_;
    const bool inputRow = row == sp->MaxRows();
    if (inputRow && !ConfirmStateReset(true)) return false;
    struct Old {
        QString code, norm, price, qty, vat, pack;
    } old{grid::GetCellText(sp, dc::PCode, row), grid::GetCellText(sp, dc::Norm, row),
          grid::GetCellText(sp, dc::Price, row), grid::GetCellText(sp, dc::Qty, row), grid::GetCellText(sp, dc::Vat, row),
          grid::GetCellText(sp, dc::PackQnt, row)};
    const QString param = OrderProdSearchParam(
        gsCustCode, m_ordPart, inputRow,
        gsDBName.startsWith(QStringLiteral("tallyn_")) ? QString() : QString::number(giProdSearchFilter[m_ordPart ? 1 : 0]),
        gbOnSetProdQuery);
    QString code;
    QString rest;
    bool waited = false;
    {
        ModalWindowWatch watch;
        rest = controls::Finders().FindProduct(newText, code, pnlTop_, 0, false, true, param, this);
        waited = watch.shown;
    }
    m_unsearchedName.clear();
    // Only a window the user had in front of him (the product window, a box) is a wait: a product
    // found at once leaves the edit's checks as they were read a moment ago.
    if (waited) AfterUserWait();
    sp->setFocus(Qt::OtherFocusReason);
    bool morePicked = false;
    const QStringList picked = FirstProdPick(code, rest, &morePicked);
    if (picked.isEmpty()) {
        sp->SetActiveCell(dc::Name, row);
        return false;
    }
    m_namePicked = true;
    const bool accepted = FillRowFromPick(row, picked, inputRow);
    newText = picked.value(kPickName);
    // The free-text item has no price, so neither the credit check nor the question on changing a
    // submitted order's line applies to it.
    const bool freeItem = code == QStringLiteral("000000");
    if (!accepted || (!freeItem && CreditRefused(QStringLiteral("더 이상 자료를 입력할 수 없습니다."))) ||
        (!inputRow && !freeItem && !ConfirmStateReset(false))) {
        if (inputRow) {
            ClearPickedRow(row);
        } else {
            sp->SetText(dc::PCode, row, old.code);
            sp->SetText(dc::Norm, row, old.norm);
            sp->SetText(dc::Price, row, old.price);
            sp->SetText(dc::Qty, row, old.qty);
            sp->SetText(dc::Vat, row, old.vat);
            sp->SetText(dc::PackQnt, row, old.pack);
        }
        spDetail_Change(dc::AmountSum, 1);
        sp->SetActiveCell(dc::Name, row);
        return false;
    }
    FinishPickedRow(row, code);
    // The rest of a multi-pick (input row only) waits for the save of this line.
    m_pickRest = inputRow && morePicked ? code + QChar(u'\0') + rest : QString();
    return true;
}

void FrmMain::spDetail_Change(int Col, int Row) {
    using namespace db;
    // The totals of row 1: the order total, the remaining credit and the totals grid. The
    // numbers are the cells' plain values, never the panels' formatted captions.
    if (Row != 1 || Col < dc::AmountSum) return;
    // Read as numbers straight from the cells: the grid announces each sum, several for a line.
    const double total = grid::GetCellVal(spDetail_, dc::VatSum, 1) + grid::GetCellVal(spDetail_, dc::AmountSum, 1);
    ShowPanelFigure(0, total);
    if (CheckedState(optState_) < 2 && pnlTot_[1]->Tag().toString().isEmpty()) {
        const double base = giPrepayOrdMode == 1 ? -gdCustBalnSale : gdCustLimitBaln - gdCustBalnSale;
        m_remainCredit = base - m_openOrdersAmt - total;
        ShowPanelFigure(1, m_remainCredit);
    }
    const auto v = [this, Col] { return grid::GetCellText(spDetail_, Col, 1); };
    switch (Col) {
    case dc::AmountSum: spTotal_->SetText(dc::Amount, 1, v()); break;
    case dc::BoxSum: spTotal_->SetText(dc::Box, 1, v()); break;
    case dc::PieceSum: spTotal_->SetText(dc::Piece, 1, v()); break;
    case dc::QtySum: spTotal_->SetText(dc::Qty, 1, v()); break;
    case dc::VolumeSum:
        if (gbSubscriberFlagA) pnlTot_[3]->setCaption(platform::FormatNum(platform::Val(v()), 2, true, true));
        break;
    default: break;
    }
}

void FrmMain::ShowPanelFigure(int panel, double value) {
    // The grid announces each sum of row 1 on its own, several for one line: a panel that still
    // shows the caption made here of the same figure is not formatted and written again.
    PanelFigure& shown = m_panelFigure[size_t(panel)];
    shell::SSPanel* p = pnlTot_[size_t(panel)];
    if (shown.decimals == db::giAmtDec && shown.value == value && std::signbit(shown.value) == std::signbit(value) &&
        !shown.caption.isNull() && p->Caption() == shown.caption)
        return;
    shown.value = value;
    shown.decimals = db::giAmtDec;
    shown.caption = platform::FormatNum(value, db::giAmtDec, true, true) + QLatin1Char(' ');
    p->setCaption(shown.caption);
}

// ---------------------------------------------------------------------------------------------
// persistence: a header column of the shown order, its new lines and the changes of a line

bool FrmMain::UpdateOrderField(const QString& field, const QString& value, bool quoted) {
    return UpdateOrderFields({field}, {value}, quoted);
}

bool FrmMain::UpdateOrderFields(const QStringList& fields, const QStringList& values, bool quoted) {
    bool notice = false, closed = false;
    CheckOrderClosingTime(notice, closed);
    if (closed) {
        platform::MsgInfo(QStringLiteral("주문이 마감되어 자료정보를 변경할 수 없습니다."));
        return false;
    }
    const long ordNo = ShownOrdNo();
    if (ordNo == 0) {
        platform::MsgWarn(QStringLiteral("전표코드 정의 오류입니다."));
        return false;
    }
    QStringList set;
    for (qsizetype i = 0; i < fields.size(); ++i)
        set << fields[i] + QStringLiteral(" = ") + (quoted ? db::SQLQuote(values.value(i)) : values.value(i));
    // A refused statement is told (by its action's box); the caller must not go on as if it was
    // stored.
    const db::StatementOutcome o = db::Exec(QStringLiteral("UPDATE ordbook_m SET ") + set.join(QStringLiteral(", ")) +
                                            QStringLiteral(" WHERE ordno = ") + QString::number(ordNo));
    if (!o.ok()) return false;
    if (o.FoundRow()) {
        if (db::Action* a = db::Action::Current()) a->MarkStored();
        return true;
    }
    // No row: another user deleted the order meanwhile. Nothing is stored; the user is told and
    // the list is read again.
    if (OrderGoneElsewhere(ordNo))
        OrderDeletedElsewhere(ordNo);
    else
        NotStoredBecause(db::Action::NotStoredText());
    return false;
}
// An unexpected error is told in the window's own words; the caller puts the row back.
bool FrmMain::InsertOrderLines(int first, int last, std::vector<long>& seqs) try {
    using namespace db;
    seqs.clear();
    FollowListRowLater();
    grid::SpreadGrid* sp = spDetail_;
    std::optional<HeaderInsert> header;
    // A new order whose first line an earlier save may have stored (its box could not tell), or
    // kept in part (tables that cannot roll back), gets no second header: its fate is looked up
    // first, and the lines go to that order when it is stored, with the header texts typed since.
    if (ShownOrdNo() == 0 && (m_reread.created != 0 || m_reread.kept != 0) && !UserMovedOn(m_reread)) {
        const long created = m_reread.created != 0 ? m_reread.created : m_reread.kept;
        const std::optional<bool> found = OrderFound(created);
        if (!found) {
            NotStoredBecause(db::Action::NotStoredText());
            return false;
        }
        if (*found) {
            QStringList columns, values;
            for (const auto& [column, value] : TypedHeaderValues()) {
                columns << column;
                values << value;
            }
            SetOrdNo(created);
            if (!columns.isEmpty() && !WriteHeaderFields(columns, values, true)) return false;
        } else {
            m_reread.created = 0;
            m_reread.kept = 0;
        }
    }
    // A header is written only when no order is shown; an emptied order keeps its number.
    if (ShownOrdNo() == 0) {
        // The header stores the dates the window shows: only dates the server's date gave.
        if (!NewOrderDatesRead()) {
            if (!EditReadFailed()) NotStoredBecause(db::Action::NotStoredText());
            return false;
        }
        // Its texts go no longer than their columns hold, by sizes read from the database.
        if (!TextLimitsRead()) return false;
        for (int i = 0; i < 8; ++i) {
            controls::YQText* box = htField_[size_t(i)];
            const QString kept = FitText(box->Text(), box->MaxChars());
            if (kept != box->Text()) box->setText(kept);
        }
        HeaderInsert h;
        h.part = m_ordPart;
        h.ordState = 0;  // a new order starts as 작성; submitting goes through the state buttons
        h.ordDate = hdField_[0]->Text();
        h.delDate = hdField_[1]->Text();
        h.ordTime = platform::Now().toString(QStringLiteral("yyMMddHHmm"));
        h.oCode = giOCode;
        h.custCode = gsCustCode;
        h.memo = htField_[5]->Text();
        h.receiverGroup = m_ordPart == 1 && giOnDeliveryInfo == 1;
        h.receiverName = htField_[7]->Text();
        h.receiverPhone1 = htField_[0]->Text();
        h.receiverPhone2 = htField_[4]->Text();
        h.receiverZip = htField_[1]->Text();
        h.receiverAddress = htField_[2]->Text();
        h.shopMemo = htField_[3]->Text();
        h.shopPhone2 = htField_[6]->Text();
        h.custCharge = gsCustCharge;
        h.staff = gbStaffLogin;
        h.regUCode = gsUCode;
        h.askTypes = gbSubscriberFlagB;
        h.askDeliveryType = cmbAckDelType_->currentIndex();
        h.askShippingType = cmbAckShipType_->currentIndex();
        header = h;
    }
    std::vector<LineInsert> lines;
    for (int row = first; row <= last; ++row) {
        LineInsert l;
        l.ordNo = ShownOrdNo();
        l.autoSeq = gbAutoSeqDB;
        l.qty = platform::Val(grid::GetCellText(sp, dc::Qty, row));
        l.price = platform::Val(grid::GetCellText(sp, dc::Price, row));
        l.remark = grid::GetCellText(sp, dc::Remark, row);
        l.pcode = grid::GetCellText(sp, dc::PCode, row);
        l.pname = grid::GetCellText(sp, dc::Name, row);
        l.pnorm = grid::GetCellText(sp, dc::Norm, row);
        l.dovra = m_isDovraList;
        l.dovraType = int(platform::Val(grid::GetCellText(sp, dc::DovraType, row)));
        l.lastModify = giDBVersion >= m_lastModifyMinVer;
        l.daycare = row > 1 && giSpecialIndustry == 29;
        l.shipKind = int(platform::Val(grid::GetCellText(sp, dc::ShipKind, row)));
        l.nurseryCode = int(platform::Val(grid::GetCellText(sp, dc::NurseryCode, row)));
        lines.push_back(l);
    }
    const LinesSaveOutcome out = SaveNewLines(header, std::move(lines));
    switch (out.result) {
    case LineSaveResult::Saved:
        if (header) {
            SetOrdNo(out.ordNo);
            // The new order's registration time, as stored with its header.
            lblOrdTime_->setCaption(OrdTimeCaption(header->ordTime));
        }
        seqs = out.seqs;
        return true;
    // A failed statement is told by the action's box; where none failed the action says which
    // part was not stored.
    case LineSaveResult::HeaderFailed:
    case LineSaveResult::LineFailed: {
        const QString message = out.result == LineSaveResult::HeaderFailed
                                    ? QStringLiteral("자료 저장중 Master에서 오류가 발생했습니다.")
                                    : QStringLiteral("자료 저장중 Detail에서 오류가 발생했습니다.");
        db::Action* a = db::Action::Current();
        if (!out.kept || !a) {
            NotStoredBecause(message);
            return false;
        }
        // Order tables that cannot roll back kept what was written before the failure (a write
        // whose answer was lost stays of unknown fate): once the box is read the window shows
        // what is stored, the new order when its header is.
        a->MarkRestNotStored(message);
        if (header && out.ordNo != 0) ShowKeptAfterBox(out.ordNo);
        ReshowOrderLater(ShownOrdNo());
        return false;
    }
    case LineSaveResult::OrderGone:
        OrderDeletedElsewhere(ShownOrdNo());
        return false;
    case LineSaveResult::Unknown:
        // The action's box says that nobody can tell; the order is shown as stored once it ends,
        // a new order when it is stored.
        if (header) ShowAfterBox(out.ordNo);
        ReshowOrderLater(ShownOrdNo());
        return false;
    }
    return false;
} catch (const platform::AppError& e) {
    if (db::Action* a = db::Action::Current()) a->MarkError(e);
    return false;
}

// An unexpected error is told in the window's own words; the caller puts the line back.
bool FrmMain::UpdateDetail(long nBillNo, long nBillSEQ, int Col, const QString& vNewValue, int Row) try {
    using namespace db;
    grid::SpreadGrid* sp = spDetail_;
    if (nBillSEQ == -1) {
        platform::MsgWarn(QStringLiteral("내역순번 정의 오류입니다."));
        return false;
    }
    bool notice = false, closed = false;
    CheckOrderClosingTime(notice, closed);
    if (closed) {
        platform::MsgInfo(QStringLiteral("주문이 마감되어 수정 할 수 없습니다."));
        return false;
    }
    FollowListRowLater();
    if (!gbStaffLogin && !CustomerHasLogin()) {
        platform::MsgInfo(QStringLiteral("해당 업체는 주문ID가 없습니다."));
        return false;
    }
    const auto num = [](const QString& t) { return NumText(platform::Val(t)); };
    const auto cell = [&](int c) { return grid::GetCellText(sp, c, Row); };
    QStringList set;
    switch (Col) {
    case dc::Name:
        // The quantity goes with the product: a box-only product rounds it to whole boxes.
        set << QStringLiteral("price = ") + SQLQuote(num(cell(dc::Price))) << QStringLiteral("pname = ") + SQLQuote(vNewValue)
            << QStringLiteral("pcode = ") + SQLQuote(cell(dc::PCode)) << QStringLiteral("pnorm = ") + SQLQuote(cell(dc::Norm))
            << QStringLiteral("ordqnt = ") + num(cell(dc::Qty));
        if (m_isDovraList) set << QStringLiteral("dovratype = ") + SQLQuote(num(cell(dc::DovraType)));
        break;
    case dc::Norm: {
        // The product is the one of that name and norm ("000000": none has them). A look-up that
        // failed (no code at all) names no product: nothing is written, and the line keeps its
        // cells (the action's box tells the read).
        const QString code = GetPCodeByName(cell(dc::Name), vNewValue);
        if (code.isEmpty()) {
            if (!EditReadFailed()) NotStoredBecause(db::Action::NotStoredText());
            return false;
        }
        sp->SetText(dc::PCode, Row, code);
        set << QStringLiteral("pnorm = ") + SQLQuote(vNewValue) << QStringLiteral("pcode = ") + SQLQuote(code);
        break;
    }
    case dc::Qty: set << QStringLiteral("ordqnt = ") + num(vNewValue); break;
    case dc::Price: set << QStringLiteral("price = ") + num(vNewValue); break;
    case dc::ShipKind: set << QStringLiteral("shipping_gubun = ") + num(vNewValue); break;
    case dc::Nursery:
        set << QStringLiteral("nursery_code = ") + num(cell(dc::NurseryCode)) << QStringLiteral("bigo = ") + SQLQuote(cell(dc::Remark));
        break;
    case dc::Remark:
    case dc::LensData: set << QStringLiteral("bigo = ") + SQLQuote(vNewValue); break;
    default: return false;
    }
    if ((Col == dc::Name || Col == dc::Qty) &&
        CreditRefused(QStringLiteral("수량을 수정할 수 없습니다."))) {
        sp->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // A line holds the change when every column written has its new value.
    const QString holdsChange = QStringLiteral("IFNULL(") + set.join(QStringLiteral(" AND ")) + QStringLiteral(", 0)");
    if (giDBVersion >= m_lastModifyMinVer) set << QStringLiteral("lastmodify = NOW()");
    const QString head = QStringLiteral("UPDATE ordbook_d SET ") + set.join(QStringLiteral(", "));
    const auto where = [&](long seq) {
        return gbAutoSeqDB ? QStringLiteral(" WHERE seq = ") + QString::number(seq)
                           : QStringLiteral(" WHERE ordno = ") + QString::number(nBillNo) + QStringLiteral(" and seq = ") +
                                 QString::number(seq);
    };
    // The daycare subscribers' shipping kind and centre are the order's: every line is written,
    // all of them or none.
    // A line that holds the value already is found, not changed: it counts as written.
    if (giSpecialIndustry == 29 && m_ordPart != 0 && (Col == dc::ShipKind || Col == dc::Nursery) && sp->MaxRows() > 2) {
        Transaction t;
        QStringList seqs{QString::number(nBillSEQ)};
        StatementOutcome o;
        bool sent = t.Exec(head + where(nBillSEQ), 0, nullptr, &o);
        bool found = sent && o.FoundRow();
        for (int i = 2; found && i <= sp->MaxRows() - 1; ++i) {
            const long seq = GetRowSeq(i);
            seqs << QString::number(seq);
            sent = t.Exec(head + where(seq), 0, nullptr, &o);
            found = sent && o.FoundRow();
        }
        if (found) {
            // A commit whose answer was lost is looked up on a new session: the change is stored
            // when no line written lacks it.
            const auto stored = [&]() -> std::optional<bool> {
                const std::optional<bool> lacking = Transaction::CountAtLeastOne(
                    QStringLiteral("SELECT COUNT(*) FROM ordbook_d WHERE ordno = ") + QString::number(nBillNo) +
                    QStringLiteral(" AND seq IN (") + seqs.join(QLatin1Char(',')) + QStringLiteral(") AND NOT ") +
                    holdsChange);
                if (!lacking) return std::nullopt;
                return !*lacking;
            };
            // The action's box tells a change not stored or whose fate is unknown.
            if (t.Commit(stored) == Transaction::Outcome::Stored) return true;
        }
        // A line another user deleted meanwhile: nothing is written, and the user is told (a
        // refused statement has shown its own box).
        if (sent && !found) TellLineDeletedElsewhere();
        // The other lines were changed on screen too: the order is shown as stored.
        ReshowOrderLater(nBillNo);
        return false;
    }
    return LineWriteStored(nBillNo, db::Exec(head + where(nBillSEQ)));
} catch (const platform::AppError& e) {
    if (db::Action* a = db::Action::Current()) a->MarkError(e);
    return false;
}

bool FrmMain::LineWriteStored(long ordNo, const db::StatementOutcome& o) {
    // A failed statement is told by the action's box. A line another user deleted meanwhile
    // matches no row: the user is told, and the window shows the order as it is stored. An answer
    // lost with the connection leaves the change of unknown fate: the window is read again once
    // the action's box is read (AfterActionEnd), and shows which.
    if (!o.ok()) return false;
    if (o.FoundRow()) {
        if (db::Action* a = db::Action::Current()) a->MarkStored();
        return true;
    }
    if (OrderGoneElsewhere(ordNo)) {
        OrderDeletedElsewhere(ordNo);
        return false;
    }
    TellLineDeletedElsewhere();
    ReshowOrderLater(ordNo);
    return false;
}

std::optional<bool> FrmMain::OrderFound(long ordNo) {
    // Read quietly: a failed read tells nothing.
    db::cMySQL* c = db::gConn[db::giReadConn].get();
    if (!c || ordNo == 0) return std::nullopt;
    db::RecordsetPtr rs = c->query(QStringLiteral("SELECT COUNT(*) FROM ordbook_m WHERE ordno = ") + QString::number(ordNo), true);
    if (!rs) return std::nullopt;
    std::optional<bool> found;
    if (!rs->EOF_()) found = rs->Fields(0).Value() != QLatin1String("0");
    rs->Close();
    c->free_result();
    return found;
}

bool FrmMain::OrderGoneElsewhere(long ordNo) {
    // A failed read leaves the order as shown.
    const std::optional<bool> found = OrderFound(ordNo);
    return found && !*found;
}

void FrmMain::NotStoredBecause(const QString& message) {
    // Told by the action's one box when an action is under way.
    if (db::Action* a = db::Action::Current())
        a->MarkNotStored(message);
    else
        platform::MsgInfo(message);
}

void FrmMain::OrderDeletedElsewhere(long ordNo) {
    NotStoredBecause(QStringLiteral("이 주문서는 다른 곳에서 삭제되어 변경한 내용이 저장되지 않았습니다.\r\n"
                                    "주문서 목록을 다시 조회합니다."));
    // After the edit's handling has ended: the list as it is stored now, and no longer the
    // deleted order (an empty new order when the list shows none).
    platform::AfterAction(this, [this, ordNo] {
        if (ShownOrdNo() != ordNo) return;
        m_skipStateClick = true;
        Refresh_Sheet_mst();
        m_skipStateClick = false;
        if (ShownOrdNo() == ordNo) btnNew_Click();
    });
}

void FrmMain::TellLineDeletedElsewhere() {
    NotStoredBecause(QStringLiteral("이 품목은 다른 곳에서 삭제되어 변경한 내용이 저장되지 않았습니다.\r\n"
                                    "주문서를 다시 조회합니다."));
}

void FrmMain::ReshowOrderLater(long ordNo) {
    // After the edit's handling has ended, so that the grid is not reloaded under it. The reload
    // changes nothing: a server it cannot reach is reported without a word about changes (the
    // failed write's own box has said what became of the change).
    m_reread.order = ordNo;
    ScheduleStoredReread();
}

void FrmMain::RereadLinesLater(long ordNo) {
    // Once the edit's handling has ended; the cursor stays on the line (and column) it is on then.
    // An edit the user has begun meanwhile is left first (WhenEditLeft).
    platform::AfterAction(this, [this, ordNo] {
        WhenEditLeft([this, ordNo] {
            if (ShownOrdNo() != ordNo) return;
            const int col = spDetail_->ActiveCol();
            const int seq = GetRowSeq(spDetail_->ActiveRow());
            {
                db::ReadOnlyAction readOnly;
                // A server out of reach leaves the window as it is.
                if (!db::ConnectAgainIfLost()) return;
                ShowOrder(ordNo);
            }
            if (ShownOrdNo() != ordNo || seq <= 0) return;
            for (int r = 1; r < spDetail_->MaxRows(); ++r) {
                if (GetRowSeq(r) != seq) continue;
                spDetail_->SetActiveCell(col, r);
                break;
            }
        });
    });
}

void FrmMain::NoteSettleContext() {
    if (std::exchange(m_reread.noted, true)) return;
    m_reread.shownAt = ShownOrdNo();
    m_reread.newOrdersAt = m_userNewOrders;
    m_reread.custAt = db::gsCustCode;
    m_reread.listAt = OrderListQuery(ListParams());
}

bool FrmMain::ListMovedOn(const StoredReread& r) const { return r.noted && r.listAt != OrderListQuery(ListParams()); }

bool FrmMain::UserMovedOn(const StoredReread& r) const {
    if (!r.noted) return false;
    const long shown = ShownOrdNo();
    // The order the action may have made (or kept in part), shown since (its list row chosen), is
    // where the action was.
    const bool sameOrder =
        shown == r.shownAt || (r.created != 0 && shown == r.created) || (r.kept != 0 && shown == r.kept);
    return !sameOrder || (shown == 0 && m_userNewOrders != r.newOrdersAt) || r.custAt != db::gsCustCode ||
           ListMovedOn(r);
}

void FrmMain::SettleElsewhere(const StoredReread& r) {
    // What the change the box could not tell became, said with the order it concerns.
    if (r.untold) {
        const std::optional<bool> created = OrderFound(r.created);
        const std::optional<bool> deleted = OrderFound(r.deleted);
        if (created) SaySettled(*created, r.created);
        if (deleted) SaySettled(!*deleted, r.deleted);
    }
    // The same list as the action's: it shows what is stored, its row on the order the user has.
    if (r.list && !ListMovedOn(r)) FillListUnder(ShownOrdNo());
}

bool FrmMain::FillListUnder(long ordNo) {
    m_skipStateClick = true;
    m_listUnderShownOrder = true;
    const bool listed = FillOrderList();
    if (listed) {
        spMaster_->SetActiveCell(std::max(1, spMaster_->ActiveCol()), ListRowOf(ordNo));
        spMaster_->setReDraw(true);
    }
    m_listUnderShownOrder = false;
    m_skipStateClick = false;
    return listed;
}

QList<QPair<QString, QString>> FrmMain::TypedHeaderValues() const {
    QList<QPair<QString, QString>> typed;
    for (int i = 0; i < 8; ++i)
        if (HeaderTextChanged(i) && !HeaderFieldColumn(i).isEmpty())
            typed.append({HeaderFieldColumn(i), htField_[size_t(i)]->Text()});
    if (ShownOrdNo() != 0) return typed;
    // A new order's delivery date and courier choices are stored with its first line: changed
    // from what the order began with (the date it was given, the first item), they are the user's.
    if (!hdField_[1]->Text().isEmpty() && hdField_[1]->Text() != m_oldDelDate)
        typed.append({QStringLiteral("deldate"), hdField_[1]->Text()});
    if (db::gbSubscriberFlagB)
        for (const QString& column : {QStringLiteral("ask_delivery_type"), QStringLiteral("ask_shipping_type")})
            if (ShownHeaderValue(column) != QLatin1String("0")) typed.append({column, ShownHeaderValue(column)});
    return typed;
}

void FrmMain::CarryTypedHeader(long ordNo, const QList<QPair<QString, QString>>& typed) {
    if (typed.isEmpty()) return;
    QPointer<FrmMain> self(this);
    // After the settle, as the user's own write (its box, if it fails, is the write's).
    platform::AfterAction(this, [self, ordNo, typed] {
        if (!self || self->ShownOrdNo() != ordNo) return;
        QStringList columns, values;
        for (const auto& [column, value] : typed) {
            if (self->m_storedHeader.value(column) == value) continue;
            self->ShowHeaderValue(column, value);
            columns << column;
            values << value;
        }
        if (!columns.isEmpty()) self->WriteHeaderFields(columns, values, true);
    });
}

void FrmMain::ScheduleStoredReread() {
    NoteSettleContext();
    if (std::exchange(m_reread.scheduled, true)) return;
    platform::AfterAction(this, [this] { WhenQuiet([this] { RunStoredReread(); }); });
}

void FrmMain::WhenQuiet(std::function<void()> f) {
    WhenEditLeft([this, f] {
        // A box or another window the user answers first: the window changes nothing under it.
        if (!platform::BoxesOpen() && !QApplication::activeModalWidget()) {
            f();
            return;
        }
        QTimer::singleShot(kEditWaitMs, this, [this, f] { WhenQuiet(f); });
    });
}

void FrmMain::AwaitServer() {
    if (!m_reread.waiting || !db::gConn[0]) return;
    if (!std::exchange(m_answerAwaited, true)) {
        QPointer<FrmMain> self(this);
        db::cMySQL::WhenNextAnswered(this, [self] {
            if (!self) return;
            self->m_answerAwaited = false;
            self->ServerAnswersAgain();
        });
    }
    if (!m_serverProbe) m_serverProbe = new db::ServerProbe(this);
    m_serverProbe->Watch(*db::gConn[0], [this] {
        if (db::gConn[0]) db::gConn[0]->ServerAnswersAgain();
        ServerAnswersAgain();
    });
}

void FrmMain::ServerAnswersAgain() {
    if (!m_reread.waiting || m_reread.scheduled) return;
    if (m_serverProbe) m_serverProbe->Stop();
    ScheduleStoredReread();
}

void FrmMain::SaySettled(bool stored, long ordNo) {
    QString text = stored ? QStringLiteral("서버에서 확인한 결과 변경한 내용은 저장되었습니다.")
                          : QStringLiteral("서버에서 확인한 결과 변경한 내용은 저장되지 않았습니다.");
    if (ordNo != 0) text += QStringLiteral(" (주문번호 %1)").arg(ordNo);
    platform::ShowFloatMsg(text, 1500, 0);
}

void FrmMain::RereadListAndOrder(long ordNo, long created) {
    m_reread.list = true;
    m_reread.order = ordNo;
    if (created != 0) m_reread.created = created;
    ScheduleStoredReread();
}

void FrmMain::RunStoredReread() {
    StoredReread r = std::exchange(m_reread, StoredReread{});
    // While the server is away the window keeps what it shows, never an empty list or order in
    // its place, and the settle waits for the server to answer again.
    const auto awaitServer = [this, &r] {
        m_reread = r;
        m_reread.scheduled = false;
        m_reread.waiting = true;
        AwaitServer();
    };
    // A server that did not answer in time is not connected to again until it is seen answering:
    // a connect would hold the window a limit more.
    if (db::gConn[0] && db::gConn[0]->ServerNotAnswering()) return awaitServer();
    db::ReadOnlyAction readOnly;
    // A connection the action gave up is made anew first, quietly and within one connect limit
    // (the action's box has been read by now). The connect may wait its whole limit: the window is
    // drawn again first (the box just closed leaves no trace) and the wait cursor shows the
    // program is at work meanwhile.
    std::optional<platform::WaitCursor> waiting;
    if (db::gConn[0] && db::gConn[0]->MustReconnect()) {
        waiting.emplace();
        repaint();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    if (!db::ConnectAgainIfLost()) return awaitServer();
    if (m_serverProbe) m_serverProbe->Stop();
    // The user has gone on meanwhile: the window, the focus and the cursor stay where the user is.
    if (UserMovedOn(r)) return SettleElsewhere(r);
    // The order read again under the user keeps the cell cursor on the line (and column) it is on.
    const auto showAgain = [this](long ordNo) {
        const int col = spDetail_->ActiveCol();
        const int seq = GetRowSeq(spDetail_->ActiveRow());
        ShowOrder(ordNo);
        if (ShownOrdNo() != ordNo || seq <= 0) return;
        for (int row = 1; row < spDetail_->MaxRows(); ++row)
            if (GetRowSeq(row) == seq) {
                spDetail_->SetActiveCell(col, row);
                break;
            }
    };
    if (!r.list) {
        if (ShownOrdNo() == r.order) showAgain(r.order);
        return;
    }
    // The order to show: one the action may have created (a new order, a copy) when it is
    // stored, else the one shown before.
    long show = r.order;
    const std::optional<bool> created = OrderFound(r.created);
    if (r.created != 0 && !(created && !*created)) show = r.created;
    // What became of a change the box could not tell, now that the server answers, once found.
    const std::optional<bool> deleted = OrderFound(r.deleted);
    if (r.untold && created) SaySettled(*created);
    if (r.untold && deleted) SaySettled(!*deleted);
    r.untold = false;
    // An order kept in part is shown while it is stored, listed or not.
    const bool kept = r.kept != 0 && !OrderGoneElsewhere(r.kept);
    if (kept) show = r.kept;
    // The list is read again under the order shown (the list's last order and the focus belong to
    // 조회).
    const bool listed = FillListUnder(show);
    // The server went away again: the settle waits for it once more.
    if (!listed && detail::LastFailureLostConnection()) return awaitServer();
    if (show == 0) {
        // A new order shown (the order shown before is gone): its dates are the server's, and the
        // credit follows the orders stored, as when a new order is begun.
        long none = 0;
        if (ShownOrdNo() != 0) return;
        try {
            NewOrderDatesRead();
            RefreshCredit(none);
        } catch (const platform::AppError&) {
            // A read that failed: its box has told it.
        }
        return;
    }
    if (ListRowOf(show) > 0 || kept || !OrderGoneElsewhere(show)) {
        // Header texts typed on the new order since the box belong on the order found stored.
        const bool madeByAction = show == r.created || (kept && show == r.kept);
        const QList<QPair<QString, QString>> typed =
            ShownOrdNo() == 0 && madeByAction ? TypedHeaderValues() : QList<QPair<QString, QString>>();
        if (show == ShownOrdNo())
            showAgain(show);
        else
            ShowOrder(show);
        if (ShownOrdNo() == show) CarryTypedHeader(show, typed);
    } else if (ShownOrdNo() == show) {
        // The order shown before is gone (deleted by the action or elsewhere).
        btnNew_Click();
    }
}

db::Action::Verdict FrmMain::FinishAction(db::Action& action) {
    BookAftermath(action);
    return action.Finish();
}

void FrmMain::BookAftermath(db::Action& action) {
    // Once per user action, whichever action of the window opened it and however it ends: the
    // window's part runs after the outermost action's box, with its final verdict.
    QPointer<FrmMain> self(this);
    action.AtEnd(this, [self](db::Action::Verdict v) {
        if (self) self->AfterActionEnd(v);
    });
}

void FrmMain::AfterActionEnd(db::Action::Verdict v) {
    const long created = std::exchange(m_uncertainOrdNo, 0);
    const long deleted = std::exchange(m_uncertainDeleted, 0);
    const long kept = std::exchange(m_keptOrdNo, 0);
    // A stored change whose list row cannot be followed is told so (FollowStoredListRow).
    // An action whose box has told a failure since has said what there is to say.
    if (v == db::Action::Verdict::Stored && m_followAwaited)
        m_storedSinceFollow = true;
    else if (v != db::Action::Verdict::Stored)
        m_storedSinceFollow = false;
    // A reread that found the server away before reads again now, after this action.
    if (m_reread.waiting) ScheduleStoredReread();
    if (v == db::Action::Verdict::Stored || v == db::Action::Verdict::NotStored) return;
    // The window may not show what is stored: once the box is read the list and the order are
    // read again (the change may have moved the order in or out of the list), where the user is now.
    m_reread.noted = false;
    RereadListAndOrder(ShownOrdNo(), created);
    if (kept != 0) m_reread.kept = kept;
    if (deleted != 0) m_reread.deleted = deleted;
    if (v == db::Action::Verdict::CannotTell) m_reread.untold = true;
}

bool FrmMain::FillNextLineFromPick(QString& picked, int& row, QString& name) {
    const QString sep = ProdPickSeparator();
    const int at = picked.indexOf(sep);
    if (picked.isEmpty() || at < 0) return false;
    picked = picked.mid(at + sep.size());
    const int next = picked.indexOf(sep);
    QStringList rec = (next < 0 ? picked : picked.left(next)).split(QChar(u'\0'));
    while (rec.size() < kPickFieldCount) rec << QString();
    ++row;
    // Every picked line is priced and filled like the first one.
    if (!FillRowFromPick(row, rec, true) || (rec.value(kPickCode) != QStringLiteral("000000") &&
                                              CreditRefused(QStringLiteral("더 이상 자료를 입력할 수 없습니다.")))) {
        ClearPickedRow(row);
        spDetail_Change(dc::AmountSum, 1);
        spDetail_->SetActiveCell(dc::Name, row);
        // The refusal's box waited for the user.
        AfterUserWait();
        return false;
    }
    FinishPickedRow(row, rec.value(kPickCode));
    name = rec.value(kPickName);
    return true;
}
void FrmMain::SplitBoxQuantity(int row, int col) {
    using namespace db;
    if (giOnBoxMode == 0) return;
    grid::SpreadGrid* sp = spDetail_;
    const auto val = [&](int c) { return platform::Val(grid::GetCellText(sp, c, row)); };
    const double perBox = val(dc::PackQnt);
    int mode = int(Whole(val(dc::DovraType)));
    if (mode < 0 || mode > 2) mode = 0;
    const BoxSplit s = SplitBox(BoxSplit{val(dc::Box), val(dc::Piece), val(dc::Qty)}, perBox, col, m_isDovraList, mode);
    const auto text = [](double v) { return QString::number(v, 'g', 15); };
    sp->SetText(dc::Qty, row, text(s.qty));
    sp->SetText(dc::Box, row, text(s.boxes));
    sp->SetText(dc::Piece, row, text(s.pieces));
}

bool FrmMain::CheckAcceptQnt(const QString& code, const QString& qty, int row) {
    using namespace db;
    if (code.isEmpty() || code == QStringLiteral("000000") || m_ordPart != 1) return true;
    const double allowance = platform::Val(GetScalar(
        QStringLiteral("SELECT a.acceptqnt FROM product_m AS a Where a.code = ") + SQLQuote(code)));
    if (allowance <= 0) return true;
    grid::SpreadGrid* sp = spDetail_;
    double others = 0;
    for (int r = 1; r <= sp->MaxRows() - 1; ++r)
        if (r != row && grid::GetCellText(sp, dc::PCode, r) == code) others += platform::Val(grid::GetCellText(sp, dc::Qty, r));
    if (WithinAllowance(allowance, others, platform::Val(qty))) return true;
    platform::MsgInfo(QStringLiteral("상품명 [") + grid::GetCellText(sp, dc::Name, row) + QStringLiteral("] : 발주허용수량[") +
                          QString::number(allowance, 'g', 15) + QStringLiteral("]을 초과하였습니다.\r\n확인 후 다시 입력하여 주십시오."),
                      QStringLiteral("확인"));
    return false;
}
void FrmMain::SaveStandardPrice(double& price, QString& code, int& kind) {
    using namespace db;
    const QString num = QString::number(price, 'g', 15);
    // The price and the product's change stamp are stored together.
    Transaction t;
    if (!t.Exec(QStringLiteral("UPDATE product_d SET") + (kind != 0 ? QStringLiteral(" saleprice = ") : QStringLiteral(" buyprice = ")) +
                    num + QStringLiteral(" WHERE pcode = ") + SQLQuote(code) + QStringLiteral(" AND ocode = ") +
                    QString::number(giOCode),
                1))
        return;
    t.Exec(QStringLiteral("UPDATE product_m SET lastmodify = ") +
           SQLQuote(platform::Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))) + QStringLiteral(", lastucode = ") +
           SQLQuote(gsUCode) + QStringLiteral(" WHERE code = ") + SQLQuote(code));
    t.Commit();
}

void FrmMain::SaveSpecialPrice(QString& startDate, double& amount, QString& code, QString& customer, int& kind) {
    using namespace db;
    const QString now = SQLQuote(platform::Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    const QString num = QString::number(amount, 'g', 15);
    const QString cond = QStringLiteral("pcode = ") + SQLQuote(code) + QStringLiteral(" AND ccode = ") + SQLQuote(customer) +
                         QStringLiteral(" AND part = ") + QString::number(kind);
    if (GetCount(QStringLiteral("special_price"), cond) != 0)
        ExecSQL(QStringLiteral("UPDATE special_price SET sdate = ") + SQLQuote(startDate) + QStringLiteral(",amount = ") + num +
                QStringLiteral(",lastmodify = ") + now + QStringLiteral(" WHERE ") + cond);
    else
        ExecSQL(QStringLiteral("INSERT INTO special_price(sdate, amount, pcode, ccode, part,lastmodify) VALUES ( ") +
                SQLQuote(startDate) + QStringLiteral(", ") + num + QStringLiteral(",") + SQLQuote(code) + QStringLiteral(",") +
                SQLQuote(customer) + QStringLiteral(", ") + QString::number(kind) + QStringLiteral(",") + now + QStringLiteral(")"));
}

void FrmMain::PriceFollowUps(int row, const QString& newText, bool& standardKept) {
    using namespace db;
    QString code = grid::GetCellText(spDetail_, dc::PCode, row);
    if (code == QStringLiteral("000000")) return;
    double price = platform::Val(newText);
    int kind = m_ordPart;
    if (platform::Val(GetOption(QStringLiteral("기초단가변경_수발주") + QString::number(m_ordPart), QStringLiteral("0"))) == 1 &&
        price != 0)
        SaveStandardPrice(price, code, kind);
    // A standard price the server did not take ends the follow-ups: the action's box tells it, and
    // no special price is kept behind a box that says none was.
    if (db::Action* a = db::Action::Current(); a && a->Failed()) return;
    standardKept = true;
    if (platform::Val(GetOption(QStringLiteral("특별단가사용"), QStringLiteral("1"))) == 1) {
        const int answer = platform::MsgYesNo(
            QStringLiteral("입력하신 단가를 특별단가로 관리하겠습니까?\r\n\r\n특별단가로 관리할 경우, 앞으로 해당 거래처와 상품에 대해\r\n"
                           "입력된 단가가 자동으로 입력됩니다."),
            QStringLiteral("특별단가"), true);
        if (answer == platform::vbYes) {
            QString startDate = hdField_[0]->Text();
            QString customer = gsCustCode;
            SaveSpecialPrice(startDate, price, code, customer, kind);
        }
        spDetail_->setFocus(Qt::OtherFocusReason);
    }
}
void FrmMain::spDetail_ButtonClicked(int Col, int Row, int) {
    if (Col != dc::Remark) return;
    // One action, from the check of the order's state to the write of what the dialog gave.
    db::Action action;
    bool stored = false;
    action.Catching([&] { stored = EditLensData(Row); });
    if (FinishAction(action) == db::Action::Verdict::Stored && stored)
        platform::ShowFloatMsg(QStringLiteral("자료를 저장하였습니다."), 500, 1);
}

bool FrmMain::EditLensData(int Row) {
    grid::SpreadGrid* sp = spDetail_;
    if (Row == sp->MaxRows()) {
        platform::MsgInfo(QStringLiteral("상품을 먼저 입력하세요."));
        return false;
    }
    // A received order, or one written elsewhere, shows its lens data read-only.
    bool editable = true;
    int state = 0;
    if (IsReceiptClosed(state)) {
        platform::MsgInfo(QStringLiteral("접수마감한 자료는 추가나 수정을 할 수 없습니다.\r\n단지, 확인만 가능합니다."));
        editable = false;
    } else if (m_ordRoute == 0) {
        platform::MsgInfo(QStringLiteral("온라인주문서에서 등록한 건이 아니면 수정을 할 수 없습니다.\r\n단지, 확인만 가능합니다."));
        editable = false;
    }
    std::unique_ptr<LensOrderDialog> dlg(NewLensOrderDialog());
    if (!dlg) return false;
    dlg->DispData(grid::GetCellText(sp, dc::LensData, Row), editable);
    shell::ShowModalForm(dlg->Widget(), this);
    const QString data = dlg->LensData();
    dlg.reset();
    if (data.isEmpty()) return false;
    // The lens data goes to the line's remark column; what it cannot hold is not cut unseen.
    if (!TextLimitsRead()) return false;
    if (m_lineRemarkMax > 0 && data.size() > m_lineRemarkMax) {
        platform::MsgInfo(QStringLiteral("렌즈주문 내용이 너무 길어 저장할 수 없습니다.\r\n\r\n") +
                          QStringLiteral("최대 %1자까지 저장할 수 있으며, 입력한 내용은 %2자입니다.")
                              .arg(m_lineRemarkMax)
                              .arg(data.size()));
        return false;
    }
    if (!UpdateDetail(ShownOrdNo(), GetRowSeq(Row), dc::LensData, data, Row)) return false;
    sp->SetText(dc::LensData, Row, data);
    SetLensButton(Row);
    return true;
}

}  // namespace order
