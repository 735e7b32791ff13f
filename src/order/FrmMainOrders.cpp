// The order entry window: the order list, the order header, the order kind and state, the
// customer of the orders, the credit shown and the daily closing time.
#include "order/FrmMain.h"
#include "order/FrmMainSupport.h"

#include <QApplication>
#include <algorithm>
#include <QFocusEvent>
#include <functional>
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
#include <QTimer>

#include "controls/DateBox.h"
#include "controls/TextFormat.h"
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
#include "grid/GridSettingsMenu.h"
#include "grid/SpreadGrid.h"
#include "grid/modExcel_sp.h"
#include "grid/modFormIni.h"
#include "grid/modSpread60.h"
#include "grid/modSpreadPrint.h"
#include "grid/modSubTotal.h"
#include "order/CreditClosing.h"
#include "order/LineEntry.h"
#include "order/LineRules.h"
#include "order/OrderCustomer.h"
#include "order/OrderGrids.h"
#include "order/OrderHeader.h"
#include "order/OrderPrint.h"
#include "order/OrderSql.h"
#include "order/OrderState.h"
#include "order/OrderWindows.h"
#include "order/SubscriberLists.h"
#include "platform/ActionGate.h"
#include "platform/AppError.h"
#include "platform/Application.h"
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
using detail::CheckedState;
using detail::OrdTimeCaption;

namespace {

// The ordbook_m columns the header writes, whose stored values the window keeps.
const QStringList kHeaderColumns = {QStringLiteral("orddate"),
                                    QStringLiteral("deldate"),
                                    QStringLiteral("bigo"),
                                    QStringLiteral("ordstate"),
                                    QStringLiteral("shop_receiver_uname"),
                                    QStringLiteral("shop_receiver_phone01"),
                                    QStringLiteral("shop_receiver_phone02"),
                                    QStringLiteral("shop_receiver_zipcode"),
                                    QStringLiteral("shop_receiver_address"),
                                    QStringLiteral("shop_memo"),
                                    QStringLiteral("ask_delivery_type"),
                                    QStringLiteral("ask_shipping_type")};

// The order list's active row follows the order the window shows: that order's row, or no row
// for a new order (so that a click on any listed order shows it).
void FollowShownOrder(grid::SpreadGrid* list, long ordNo) {
    int found = 0;
    if (ordNo != 0)
        for (int r = 1; r <= list->MaxRows() && !found; ++r)
            if (WholeVal(grid::GetCellText(list, 2, r)) == ordNo) found = r;
    if (found == list->ActiveRow()) return;
    list->SetActiveCell(std::max(1, list->ActiveCol()), found);
}

// The state cell of an order list row: the state's name in its colour (작성, 신청, 접수).
void SetListState(grid::SpreadGrid* list, QComboBox* stateNames, int row, int state) {
    static const int colors[3] = {grid::RGB(255, 0, 255), grid::RGB(255, 0, 0), grid::RGB(0, 0, 255)};
    list->SetText(3, row, stateNames->itemText(state + 1));
    list->setCol(3);
    list->setRow(row);
    list->setForeColor(state >= 0 && state <= 2 ? colors[state] : grid::RGB(0, 0, 0));
}

// The order list row of a shown order follows a header column stored for it (its state and
// dates), so the list never shows what the database no longer holds.
void FollowStoredHeader(FrmMain& w, const QString& column, const QString& value) {
    grid::SpreadGrid* list = w.spMaster();
    const long ordNo = w.ShownOrdNo();
    if (ordNo == 0) return;
    for (int r = 1; r <= list->MaxRows(); ++r) {
        if (WholeVal(grid::GetCellText(list, 2, r)) != ordNo) continue;
        if (column == QLatin1String("ordstate"))
            SetListState(list, w.cboField1(), r, int(WholeVal(value)));
        else if (column == QLatin1String("orddate"))
            list->SetText(1, r, value);
        else if (column == QLatin1String("deldate"))
            list->SetText(4, r, value.isEmpty() ? QStringLiteral("보관중") : value);
        return;
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// order kind

void FrmMain::SelectOrdType(int index) {
    QPushButton* b = optOrdType_[size_t(index == 1 ? 1 : 0)];
    if (b->isChecked()) {
        optOrdType_Click(index == 1 ? 1 : 0);
    } else {
        b->setChecked(true);  // raises the click
    }
}

void FrmMain::optOrdType_Click(int index) {
    using namespace db;
    // An edit open in the line grid is finished on the order it began on before the view turns.
    CloseLineEditor();
    m_ordPart = index;
    const bool writable = index == kPartPurchase;
    for (QPushButton* b : {btnNew_, btnOrdCopy_, btnRecDelDetail_, btnRecDel_}) b->setEnabled(writable);
    if (giOrdLimitHide != 1) {
        pnlLabel(5)->setVisible(writable);
        pnlTot_[1]->setVisible(writable);
    }
    hdField_[0]->SetEnabled(writable);
    hdField_[1]->SetEnabled(writable);
    if (gbStaffLogin && !gbStaffSpecial) hdField_[1]->SetEnabled(false);
    for (int i : {5, 7, 0, 4, 1, 2, 3}) htField_[size_t(i)]->setLocked(!writable);
    if (gbSubscriberFlagB) {
        cmbAckDelType_->setEnabled(writable);
        cmbAckShipType_->setEnabled(writable);
    }
    grid::SpreadGrid* sp = spDetail_;
    if (writable) {
        sp->setOperationMode(grid::kOpNormal);
        sp->setEditModePermanent(true);
        sp->setEditModeReplace(true);
        sp->setCol(-1);
        sp->setRow(-1);
        sp->setLock(false);
        for (int c : {dc::Unit, dc::Price, dc::Amount, dc::PCode2, dc::PackQnt}) grid::SetColLock(sp, c, true, true);
        if (gbStaffLogin) grid::SetColLock(sp, dc::Price, true, false);
        sp->setSelectBlockOptions(0);
        if (gbSubscriberFlagA) grid::SetColLock(sp, dc::Volume, true, true);
    } else {
        sp->setOperationMode(grid::kOpRowMode);
        sp->setCol(-1);
        sp->setRow(-1);
        sp->setLock(true);
        sp->setEditModePermanent(false);
        sp->setEditModeReplace(false);
        sp->setSelectBlockOptions(1);
    }
    const bool oneId = InSubscriberList(lists::kOneId, gsDBUser) || gbSubscriberFlagB;
    if (!m_changingCust) {
        btnQuery_Click();
        if (oneId && btnNew_->isEnabled()) btnNew_Click();
        if (spMaster_->MaxRows() > 0) {
            spMaster_->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    if (btnNew_->isEnabled()) btnNew_Click();
}

bool FrmMain::IsReceiptClosed(int& state, const QString* storedState) {
    if (ReceivedBySelection(CheckedState(optState_))) return true;
    // The wholesaler's system may have received the order meanwhile: the stored state decides.
    state = int(WholeVal(storedState ? *storedState
                                     : db::GetScalar(QStringLiteral("SELECT ordstate FROM ordbook_m WHERE ordno = ") +
                                                     QString::number(ShownOrdNo()))));
    return IsReceivedState(state);
}

// ---------------------------------------------------------------------------------------------
// order list

void FrmMain::btnQuery_Click() {
    platform::WaitCursor wait;
    // 조회 reads everything again, also what the product window keeps for the session's work.
    db::RereadSessionValues();
    m_skipStateClick = true;
    Refresh_Sheet_mst();
    m_skipStateClick = false;
    RefreshNotices();
}

OrderListParams FrmMain::ListParams() const {
    OrderListParams p;
    p.ordPart = m_ordPart;
    p.staffLogin = db::gbStaffLogin;
    p.custCode = db::gsCustCode;
    p.userCode = db::gsUCode;
    p.specialIndustry = db::giSpecialIndustry;
    p.byDeliveryDate = cboDateType_->currentIndex() != 0;
    p.from = hmDate_->Text1();
    p.to = hmDate_->Text2();
    p.stateFilter = std::max(0, cboField1_->currentIndex());
    return p;
}

// One order's row of the list from its record; the daycare centre's name from the centres read.
void FrmMain::SetListRow(int r, const db::Recordset& row, const db::RecordsetPtr& sites) {
    grid::SpreadGrid* sp = spMaster_;
    const int state = int(WholeVal(row[QStringLiteral("ordstate")]));
    const QString deldate = row[QStringLiteral("deldate")];
    sp->SetText(1, r, row[QStringLiteral("orddate")]);
    sp->SetText(2, r, row[QStringLiteral("ordno")]);
    SetListState(sp, cboField1_, r, state);
    sp->SetText(4, r, deldate.isEmpty() ? QStringLiteral("보관중") : deldate);
    sp->SetText(5, r, row[QStringLiteral("cnt")]);
    sp->SetText(6, r, row[QStringLiteral("sumtot")]);
    sp->SetText(7, r, row[QStringLiteral("compname")]);
    sp->SetText(8, r, row[QStringLiteral("ccode")]);
    if (sites && sites->RecordCount() > 0) {
        const QString code = row[QStringLiteral("nursery_code")];
        // An order none of whose lines has a centre has nothing to look for.
        if (!code.isEmpty()) {
            sites->MoveFirst();
            sites->Find(QStringLiteral("code = ") + QString::number(WholeVal(code)));
            if (!sites->EOF_()) sp->SetText(9, r, (*sites)[QStringLiteral("constname")]);
            sites->MoveFirst();
        }
    }
}

bool FrmMain::FillOrderList() {
    using namespace db;
    grid::SpreadGrid* sp = spMaster_;
    RecordsetPtr rs, sites;
    // The list's follow reads quietly. A read that fails leaves the list as shown (its box, if
    // any, says the list could not be read): never an empty list in place of orders that are
    // stored.
    const StatementOutcome o = Read(rs, OrderListQuery(ListParams()), m_followingList);
    if (!o.ok()) return false;
    const long n = o.affected;
    // The daycare centres' names likewise: rows without them are not shown in place of the list.
    if (rs && n > 0 && giSpecialIndustry == 29 && m_ordPart != kPartSupplier &&
        !Read(sites, DaycareSitesQuery(gsCustCode, giOCode), m_followingList).ok()) {
        CloseRS(rs);
        return false;
    }
    sp->setMaxRows(0);
    sp->setReDraw(false);
    sp->setMaxRows(rs && n > 0 ? int(n) : 0);
    if (rs && n > 0) {
        int r = 0;
        for (rs->MoveFirst(); !rs->EOF_() && r < sp->MaxRows(); rs->MoveNext()) SetListRow(++r, *rs, sites);
        AddListTotalRow();
        grid::InsertSubTotal(sp, 1, {5, 6}, 1, 2, 0, false, 0, 0, grid::kSubTotalLabel);
    } else if (isVisible() && !m_followingList) {
        platform::ShowFloatMsg(QStringLiteral("검색된 결과가 없습니다."), 500, 1);
    }
    CloseRS(rs);
    CloseRS(sites);
    return o.ok();
}

int FrmMain::gListFollowMs = FrmMain::kListFollowMs;

void FrmMain::FollowListRowLater() {
    if (!m_listFollow) {
        m_listFollow = new QTimer(this);
        m_listFollow->setSingleShot(true);
        m_listFollow->setInterval(gListFollowMs);
        // Never while an action is under way (a box or question of the action may be open), nor
        // while the user is in the middle of an edit (its box would come amid the typing): the
        // read waits for their end.
        connect(m_listFollow, &QTimer::timeout, this, [this] { WhenEditLeft([this] { FollowStoredListRow(); }); });
    }
    m_followAwaited = true;
    m_listFollow->start();
}

bool FrmMain::ListFollowPending() const { return m_listFollow && m_listFollow->isActive(); }

void FrmMain::FlushListFollow() {
    if (!m_listFollow || !m_listFollow->isActive()) return;
    m_listFollow->stop();
    FollowStoredListRow();
}

void FrmMain::FollowStoredListRow() {
    using namespace db;
    const long ordNo = ShownOrdNo();
    cMySQL* c = gConn[giReadConn].get();
    // A server out of reach has been reported by the failure that left it so; the list stays,
    // and is read again after the user's next action.
    if (ordNo == 0 || !c) {
        m_followAwaited = m_storedSinceFollow = false;
        return;
    }
    if (detail::LastFailureLostConnection()) return FollowGivenUp(ordNo);
    grid::SpreadGrid* sp = spMaster_;
    const int r = ListRowOf(ordNo);
    OrderListParams p = ListParams();
    p.ordNo = ordNo;
    // Read quietly. A read the server refused (a deadlock, for one) is made again after the
    // pause, a few times at most; until then the list stays as shown.
    RecordsetPtr rs = c->query(OrderListQuery(p), true);
    if (!rs) {
        RetryListFollow();
        return;
    }
    const bool listed = !rs->EOF_();
    if (listed && r > 0) {
        const double oldCount = grid::GetCellVal(sp, 5, r), oldSum = grid::GetCellVal(sp, 6, r);
        RecordsetPtr sites;
        if (giSpecialIndustry == 29 && m_ordPart != kPartSupplier) {
            const QString centre = (*rs)[QStringLiteral("nursery_code")];
            if (!centre.isEmpty()) {
                // A centre read that failed would show the row without the centre's name: the row
                // stays as shown and is read again after the pause, as when the row's read fails.
                sites = c->query(DaycareSitesQuery(gsCustCode, giOCode) + QStringLiteral(" AND code = ") +
                                     QString::number(WholeVal(centre)),
                                 true);
                if (!sites) {
                    rs->Close();
                    c->free_result();
                    RetryListFollow();
                    return;
                }
            }
        }
        FollowDone();
        SetListRow(r, *rs, sites);
        rs->Close();
        c->free_result();
        // The subtotal of the row's date (the subtotal row after its run of rows, where the run
        // has one) and the grand total (the last row) follow by the row's change.
        const double dCount = grid::GetCellVal(sp, 5, r) - oldCount, dSum = grid::GetCellVal(sp, 6, r) - oldSum;
        if (dCount == 0 && dSum == 0) return;
        const auto add = [sp, dCount, dSum](int row) {
            sp->SetText(5, row, grid::GetCellVal(sp, 5, row) + dCount);
            sp->SetText(6, row, grid::GetCellVal(sp, 6, row) + dSum);
        };
        int sub = r + 1;
        while (sub < sp->MaxRows() && !grid::IsSubTotalRow(sp, sub) &&
               grid::GetCellText(sp, 1, sub) == grid::GetCellText(sp, 1, r))
            ++sub;
        if (sub < sp->MaxRows() && grid::IsSubTotalRow(sp, sub)) add(sub);
        add(sp->MaxRows());
        return;
    }
    rs->Close();
    c->free_result();
    if (!listed && r == 0) {
        FollowDone();
        return;
    }
    // The order enters the list (a new order of the period) or leaves it (no line left): the list
    // is read again, under the order shown. An order that left it has no row: none is selected,
    // so that a click on any row shows that order. A read the server refused is made again after
    // the pause, as the row's own.
    m_followingList = true;
    if (FillOrderList()) {
        FollowDone();
        sp->SetActiveCell(std::max(1, sp->ActiveCol()), ListRowOf(ordNo));
        sp->setReDraw(true);
    } else {
        RetryListFollow();
    }
    m_followingList = false;
}

void FrmMain::RetryListFollow() {
    if (detail::LastFailureLostConnection() || m_listFollowRetries >= kListFollowRetries) {
        FollowGivenUp(ShownOrdNo());
        return;
    }
    ++m_listFollowRetries;
    FollowListRowLater();
}

void FrmMain::FollowDone() {
    m_listFollowRetries = 0;
    m_followAwaited = m_storedSinceFollow = false;
}

void FrmMain::FollowGivenUp(long ordNo) {
    m_listFollowRetries = 0;
    ListBehind(ordNo);
    m_followAwaited = false;
    // A change stored by an action that ended without a word: the list may lack it (a new order
    // missing from it), which the user is told as a stored change not read again. Once the box
    // is read the list and the order are read again, as after an action's box that says so
    // (where the server is still away, with the user's next action or list row).
    if (!std::exchange(m_storedSinceFollow, false)) return;
    platform::MsgBox(db::Action::StoredNotRereadText(), platform::vbExclamation);
    m_reread.waiting = false;
    RereadListAndOrder(ordNo);
}

void FrmMain::ListBehind(long ordNo) {
    m_reread.list = true;
    m_reread.order = ordNo;
    m_reread.waiting = true;
    AwaitServer();
}

int FrmMain::ListRowOf(long ordNo) const {
    grid::SpreadGrid* sp = spMaster_;
    for (int i = 1; i <= sp->MaxRows(); ++i)
        if (!grid::IsSubTotalRow(sp, i) && WholeVal(grid::GetCellText(sp, 2, i)) == ordNo) return i;
    return 0;
}

void FrmMain::Refresh_Sheet_mst() {
    using namespace db;
    grid::SpreadGrid* sp = spMaster_;
    // A list that could not be read keeps what it showed, and so does the order shown.
    if (!FillOrderList()) return;
    if (sp->MaxRows() > 1) {
        for (int r = sp->MaxRows() - 1; r >= 1; --r) {
            if (WholeVal(grid::GetCellText(sp, 2, r)) != 0) {
                sp->SetActiveCell(1, r);
                break;
            }
        }
        const int active = sp->ActiveRow();
        if (!gbStaffLogin || !fbCust_->code().isEmpty()) {
            ShowOrder(WholeVal(grid::GetCellText(sp, 2, active)));
        } else if (!m_changingCust && !m_settingCustFromList) {
            m_settingCustFromList = true;
            fbCust_->setCode(grid::GetCellText(sp, 8, active));
            fbCust_->setText(grid::GetCellText(sp, 7, active));
            LoadOrderCustomer(grid::GetCellText(sp, 8, active));
            ShowOrder(WholeVal(grid::GetCellText(sp, 2, active)));
            m_settingCustFromList = false;
        }
    }
    if ((InSubscriberList(lists::kOneId, gsDBUser) || gbSubscriberFlagB) && sp->MaxRows() > 0)
        sp->SetActiveCell(1, sp->MaxRows());
    if (sp->isVisible()) sp->setFocus(Qt::OtherFocusReason);
    sp->setReDraw(true);
}

void FrmMain::AddListTotalRow() {
    grid::InsertTotalRow(spMaster_, 1, true, QStringLiteral("[합 계]"), grid::RGB(224, 240, 224), -1);
    grid::SetColSumFormula(spMaster_, 5, true, -1);
    grid::SetColSumFormula(spMaster_, 6, true, -1);
}

void FrmMain::spMaster_LeaveCell(int, int Row, int, int NewRow, bool&) {
    if (NewRow == Row || NewRow <= 0 || m_followingList || m_listUnderShownOrder) return;
    ShowListRow(NewRow, false);
}

void FrmMain::spMaster_Click(int, int Row) {
    // A click on the row that was active already moves nothing: it shows the row's order where
    // the window shows another (the staff user's customer box was emptied) or none, and runs a
    // reread left for later (the server was away after an action) as a click on another row does.
    if (Row <= 0 || Row != m_listPressRow || Row != spMaster_->ActiveRow() || m_followingList || m_listUnderShownOrder)
        return;
    const long ordNo = WholeVal(grid::GetCellText(spMaster_, 2, Row));
    const bool rereadWaits = m_reread.waiting && !m_reread.scheduled;
    if (ordNo == ShownOrdNo() && (ordNo == 0 || !rereadWaits)) return;
    ShowListRow(Row, ordNo == ShownOrdNo());
}

void FrmMain::ShowListRow(int NewRow, bool rereadOnly) {
    const long ordNo = WholeVal(grid::GetCellText(spMaster_, 2, NewRow));
    // A subtotal or the total row has no order number: it shows no order.
    const auto show = [this, ordNo] {
        if (ordNo == 0)
            ShowNoListedOrder();
        else
            ShowOrder(ordNo);
    };
    // A reread left for later (the server was away after an action) runs with this read the
    // user starts, for the order chosen now.
    const auto catchUp = [this, ordNo] {
        if (!m_reread.waiting) return;
        m_reread.order = ordNo;
        ScheduleStoredReread();
    };
    if (rereadOnly) {
        catchUp();
        return;
    }
    if (!db::gbStaffLogin) {
        show();
        catchUp();
        return;
    }
    m_settingCustFromList = true;
    fbCust_->setCode(grid::GetCellText(spMaster_, 8, NewRow));
    fbCust_->setText(grid::GetCellText(spMaster_, 7, NewRow));
    LoadOrderCustomer(grid::GetCellText(spMaster_, 8, NewRow));
    show();
    m_settingCustFromList = false;
    catchUp();
}

// ---------------------------------------------------------------------------------------------
// order header

long FrmMain::ShownOrdNo() const { return WholeVal(lblCode_->Caption()); }

void FrmMain::SetOrdNo(long ordNo) {
    const QString caption = QString::number(ordNo);
    if (lblCode_->Caption() == caption) return;
    // A list row still to follow the order shown so far does so before another is shown.
    if (ShownOrdNo() != 0) FlushListFollow();
    const bool created = ShownOrdNo() == 0 && ordNo != 0 && !m_displayingOrder;
    lblCode_->setCaption(caption);
    lblCode_Change();
    if (created) {
        // The first line has just stored the header, always as 작성 (whatever button was chosen
        // for the new order): the buttons show the stored state, so that submitting is a click on
        // 신청 and goes through its checks.
        m_skipStateClick = true;
        optState_[kStateDraft]->setChecked(true);
        m_skipStateClick = false;
        // The header was stored from the window's fields.
        for (const QString& column : kHeaderColumns) m_storedHeader.insert(column, ShownHeaderValue(column));
        NoteCombosShown();
        const auto on = EnabledStates(kStateDraft, m_ordPart, false);
        for (int i = 0; i < 5; ++i) optState_[size_t(i)]->setEnabled(on[size_t(i)]);
    }
}

void FrmMain::lblCode_Change() {
    if (m_ordPart != kPartPurchase) return;
    const bool stored = ShownOrdNo() != 0;
    for (QPushButton* b : {btnRecDelDetail_, btnRecDel_, btnNew_, btnOrdCopy_}) b->setEnabled(stored);
}

QString FrmMain::GetServerDate() {
    return db::GetScalar(QStringLiteral("SELECT CURDATE()")).left(10);
}

void FrmMain::CloseLineEditor() {
    // An edit open in the line grid belongs to the order shown now: it is written and its end
    // handled before another order (or a new one) takes the grid.
    if (spDetail_->IsEditing()) spDetail_->EndEdit();
    spDetail_->FlushEvents();
}

void FrmMain::ShowOrder(long ordNo) {
    using namespace db;
    CloseLineEditor();
    // A read that fails on the way (the header, the lines, the server's date) leaves no order on
    // screen: never lines under another order's number, nor an order without the lines it has.
    if (!detail::RunReads([&] {
            DispMaster(ordNo);
            LoadOrderDetail();
        })) {
        ShowNoOrder();
        return;
    }
    FollowShownOrder(spMaster_, ShownOrdNo());
    const QList<QWidget*> editSet = [this] {
        QList<QWidget*> l{hdField_[0], hdField_[1], htField_[5], htField_[7], htField_[0], htField_[4],
                          htField_[1], htField_[2], htField_[3], btnZipcode_};
        if (gbSubscriberFlagB) l << cmbAckDelType_ << cmbAckShipType_;
        return l;
    }();
    auto editSetOff = [&] {
        for (QWidget* w : editSet) {
            if (auto* d = qobject_cast<controls::DateBoxBase*>(w))
                d->SetEnabled(false);
            else
                w->setEnabled(false);
        }
    };
    if (m_lockPastOrders && GetServerDate() > hdField_[0]->Text()) editSetOff();
    if (m_ordRoute == 0) editSetOff();
    if (giSpecialIndustry == 29) hdField_[1]->SetEnabled(false);
    if (InSubscriberList(lists::kSubmitLock, gsDBUser) && optState_[1]->isChecked()) {
        for (QWidget* w : {static_cast<QWidget*>(optState_[0]), static_cast<QWidget*>(btnRecDel_),
                           static_cast<QWidget*>(btnRecDelDetail_), static_cast<QWidget*>(spDetail_)})
            w->setEnabled(false);
    }
}

void FrmMain::ClearOrderHeader(long ordNo) {
    using namespace db;
    SetOrdNo(0);
    m_storedHeader.clear();
    m_ordRoute = 1;
    m_lockPastOrders = false;
    // The header shows the new, empty order before the server's date is read: a box of that read
    // shows over it, not over the texts, dates and registration time of the order shown before
    // under number 0.
    ShowNewOrderDates(QString());
    for (controls::YQText* t : htField_) t->setText(t->AcceptType() == 1 ? QStringLiteral("0") : QString());
    lblOrdTime_->setCaption(QString());
    // Until the server's date is read (the read raises when it fails) the new order has no dates.
    const QString server = GetServerDate();
    const QString local = platform::Today().toString(QStringLiteral("yyyy-MM-dd"));
    // A date that could not be read has been told by its read's box; there is nothing to compare.
    if (!server.isEmpty() && local != server) {
        platform::MsgInfo(QStringLiteral("내컴퓨터의 일자와 서버컴퓨터의 일자가 서로 다릅니다. 내컴퓨터의 일자를 확인 후 "
                                         "수정바랍니다.") +
                          QStringLiteral("\r\n\r\n") + QStringLiteral("내컴퓨터 일자: ") + local +
                          QStringLiteral("\r\n") + QStringLiteral("서버     일자: ") + server);
    }
    ShowNewOrderDates(server);
    hdField_[0]->SetEnabled(false);
    hdField_[1]->SetEnabled(m_ordPart == kPartPurchase);
    if (gbStaffLogin && !gbStaffSpecial) hdField_[1]->SetEnabled(false);
    if (gbSubscriberFlagB) {
        cmbAckDelType_->setCurrentIndex(0);
        cmbAckShipType_->setCurrentIndex(0);
    }
    NoteCombosShown();
    if (giSpecialIndustry == 29) hdField_[1]->SetEnabled(false);
    htField_[5]->setEnabled(true);
    if (gbSubscriberFlagB) {
        cmbAckDelType_->setEnabled(true);
        cmbAckShipType_->setEnabled(true);
    }
    if (m_ordPart == kPartPurchase) {
        for (int i : {7, 0, 4, 1, 2, 3}) htField_[size_t(i)]->setEnabled(true);
        btnZipcode_->setEnabled(true);
    }
    m_settingState = true;
    optState_[0]->setChecked(true);
    m_settingState = false;
    const auto enabled = EnabledStates(kStateDraft, m_ordPart, true);
    for (int i = 0; i < 5; ++i) optState_[size_t(i)]->setEnabled(enabled[size_t(i)]);
    pnlTot_[0]->setCaption(QStringLiteral("0 "));
    RefreshCredit(ordNo);
}

void FrmMain::ShowNewOrderDates(const QString& server) {
    using namespace db;
    // A server's date that could not be read leaves both boxes empty, and the new order is not
    // stored on them: its first line reads the date again (NewOrderDatesRead).
    m_newOrderDatesRead = !server.isEmpty();
    hdField_[0]->setText(server);
    QString delivery = server;
    if (InSubscriberList(lists::kNextDayDelivery, gsMembID)) {
        const QDate d = QDate::fromString(server, QStringLiteral("yyyy-MM-dd"));
        if (d.isValid()) delivery = d.addDays(1).toString(QStringLiteral("yyyy-MM-dd"));
    }
    m_loadingHeader = true;
    hdField_[1]->setText(delivery);
    m_loadingHeader = false;
    m_oldDelDate = hdField_[1]->Text();
}

namespace {
// The refusal of a delivery date before the order date.
const QString kDeliveryBeforeOrderText = QStringLiteral("납품예정일은 주문일자 보다 과거일자일 수 없습니다.");
}  // namespace

bool FrmMain::NewOrderDatesRead() {
    if (m_newOrderDatesRead) return true;
    // A read that fails raises; the action that writes tells it in its box.
    const QString server = GetServerDate();
    if (server.isEmpty()) return false;
    // A delivery date the user typed meanwhile stands; only an empty box takes the server's. Now
    // that the order date is known, the typed date meets the rule typing follows: one before the
    // order date is refused with its message, and the box shows the date the order takes.
    const QString typed = hdField_[1]->Text();
    ShowNewOrderDates(server);
    if (typed.isEmpty()) return true;
    if (DeliveryBeforeOrder(server, typed)) {
        platform::MsgInfo(kDeliveryBeforeOrderText);
        ++m_refusedEdits;
        return true;
    }
    m_loadingHeader = true;
    hdField_[1]->setText(typed);
    m_loadingHeader = false;
    m_oldDelDate = typed;
    return true;
}

void FrmMain::DispMaster(long ordNo) {
    using namespace db;
    ClearOrderHeader(ordNo);
    if (ordNo == 0) return;
    RecordsetPtr rs;
    const long found = OpenRS(rs, OrderHeaderQuery(ordNo));
    if (found < 0 || !rs) {
        // The read failed and its box said so: no second box.
        CloseRS(rs);
        return;
    }
    if (found == 0 || rs->EOF_()) {
        CloseRS(rs);
        platform::MsgInfo(QStringLiteral("주문서 자료를 찾을 수 없습니다.(코드:") + QString::number(ordNo) +
                          QStringLiteral(")"));
        return;
    }
    const Recordset& m = *rs;
    m_ordRoute = int(WholeVal(m[QStringLiteral("route")]));
    if (gbStaffLoginAllowed && gbStaffLogin) m_ordRoute = 1;
    hdField_[0]->setText(m[QStringLiteral("orddate")]);
    m_loadingHeader = true;
    hdField_[1]->setText(m[QStringLiteral("deldate")]);
    m_loadingHeader = false;
    m_oldDelDate = hdField_[1]->Text();
    htField_[5]->setText(m[QStringLiteral("bigo")]);
    if (gbSubscriberFlagB) {
        // A stored index the combo has no item for is reported, and the combo keeps its item.
        const auto pick = [&](QComboBox* box, const char* column) {
            const double v = WholeVal(m[QString::fromLatin1(column)]);
            if (v < 0 || v >= box->count()) {
                platform::ErrBox(platform::AppError(380, QStringLiteral("DispMaster"),
                                                    QStringLiteral("Invalid property value")),
                                 QStringLiteral("DispMaster of Form FrmPlimselNew"));
                return;
            }
            box->setCurrentIndex(int(v));
        };
        pick(cmbAckDelType_, "ask_delivery_type");
        pick(cmbAckShipType_, "ask_shipping_type");
    }
    if (m_ordPart == kPartPurchase && giOnDeliveryInfo == 1) {
        const char* columns[] = {"shop_receiver_phone01", "shop_receiver_zipcode", "shop_receiver_address",
                                 "shop_memo", "shop_receiver_phone02", nullptr, "shop_phone02", "shop_receiver_uname"};
        for (int i = 0; i < 8; ++i)
            if (columns[i]) htField_[size_t(i)]->setText(m[QString::fromLatin1(columns[i])]);
    }
    // A memo or an address longer than its box shows its start, not its end.
    for (controls::YQText* t : htField_) t->setSelStart(0);
    const int state = int(WholeVal(m[QStringLiteral("ordstate")]));
    if (state >= 0 && state <= 4) {
        m_settingState = true;
        optState_[size_t(state)]->setChecked(true);
        m_settingState = false;
    }
    const auto enabled = EnabledStates(state, m_ordPart, false);
    for (int i = 0; i < 5; ++i) optState_[size_t(i)]->setEnabled(enabled[size_t(i)]);
    if (m_ordPart == kPartPurchase && state > 1) {
        for (QWidget* w : {static_cast<QWidget*>(htField_[5]), static_cast<QWidget*>(htField_[7]),
                           static_cast<QWidget*>(htField_[0]), static_cast<QWidget*>(htField_[4]),
                           static_cast<QWidget*>(htField_[1]), static_cast<QWidget*>(htField_[2]),
                           static_cast<QWidget*>(htField_[3]), static_cast<QWidget*>(btnZipcode_)})
            w->setEnabled(false);
        hdField_[0]->SetEnabled(false);
        hdField_[1]->SetEnabled(false);
        if (gbSubscriberFlagB) {
            cmbAckDelType_->setEnabled(false);
            cmbAckShipType_->setEnabled(false);
        }
    }
    lblOrdTime_->setCaption(OrdTimeCaption(m[QStringLiteral("ordtime")]));
    for (const QString& column : kHeaderColumns) m_storedHeader.insert(column, m[column]);
    NoteCombosShown();
    m_displayingOrder = true;
    SetOrdNo(WholeVal(m[QStringLiteral("ordno")]));
    m_displayingOrder = false;
    CloseRS(rs);
}

void FrmMain::ClearHeaderOrShowNone() {
    bool raised = true;
    detail::RunReads([&] {
        ClearOrderHeader(0);
        raised = false;
    });
    if (raised) ShowNoOrder();
}

void FrmMain::ShowNoOrder() {
    // The credit shown was worked out for what was read before: it stays, and the emptied lines
    // do not count it down as if no order were open.
    pnlTot_[1]->setProperty("Tag", QStringLiteral("unread"));
    SetOrdNo(0);
    m_storedHeader.clear();
    m_loadingHeader = true;
    for (controls::DateBoxBase* d : hdField_) d->setText(QString());
    m_loadingHeader = false;
    m_newOrderDatesRead = false;
    m_oldDelDate.clear();
    for (controls::YQText* t : htField_) t->setText(t->AcceptType() == 1 ? QStringLiteral("0") : QString());
    lblOrdTime_->setCaption(QString());
    pnlTot_[0]->setCaption(QStringLiteral("0 "));
    spDetail_->setMaxRows(0);
    AddBlankRow();
    FollowShownOrder(spMaster_, 0);
}

void FrmMain::ShowNoListedOrder() {
    // The header is cleared and the credit shown without an order, as for order 0; then nothing
    // of a new order stays: no dates, no totals of the order shown before, and no header box, date
    // or state button that takes input (there is no order to write it to). Showing an order or
    // starting a new one sets each of them again.
    ShowOrder(0);
    if (ShownOrdNo() != 0) return;
    m_loadingHeader = true;
    for (controls::DateBoxBase* d : hdField_) {
        d->setText(QString());
        d->SetEnabled(false);
    }
    m_loadingHeader = false;
    m_newOrderDatesRead = false;
    m_oldDelDate.clear();
    htField_[5]->setEnabled(false);
    // The delivery boxes of the supplier view stay read-only as that view keeps them.
    if (m_ordPart == kPartPurchase) {
        for (int i : {7, 0, 4, 1, 2, 3}) htField_[size_t(i)]->setEnabled(false);
        btnZipcode_->setEnabled(false);
    }
    if (db::gbSubscriberFlagB) {
        cmbAckDelType_->setEnabled(false);
        cmbAckShipType_->setEnabled(false);
    }
    for (QPushButton* b : optState_) b->setEnabled(false);
    // A new order can be started from here where the view takes orders.
    if (m_ordPart == kPartPurchase) btnNew_->setEnabled(true);
    pnlTot_[0]->setCaption(QString());
    if (db::gbSubscriberFlagA) pnlTot_[3]->setCaption(QString());
    ClearTotalGrid(spTotal_);
}

void FrmMain::btnNew_Click() {
    CloseLineEditor();
    // The lines go first: a header that cannot be set up (the server's date unread) leaves an
    // empty window, not the lines of the order shown before.
    // The remaining credit shown counts the shown order by its lines, and the open orders it was
    // worked out from leave that order out: emptying the lines does not count it up as if that
    // order were not open. The new order's header reads it again over every open order; when
    // that read fails, the figure shown stays.
    const QVariant creditTag = pnlTot_[1]->property("Tag");
    pnlTot_[1]->setProperty("Tag", QStringLiteral("unread"));
    spDetail_->setMaxRows(0);
    AddBlankRow();
    pnlTot_[1]->setProperty("Tag", creditTag);
    FollowShownOrder(spMaster_, 0);
    ClearHeaderOrShowNone();
    spDetail_->SetActiveCell(dc::Name, 1);
    if (InSubscriberList(lists::kSubmitLock, db::gsDBUser) && !spDetail_->isEnabled()) spDetail_->setEnabled(true);
    if (isVisible()) spDetail_->setFocus(Qt::OtherFocusReason);
}

namespace {

// The window's closing notice switch, section Config of the program's title.
const QString kConfigSection = QStringLiteral("Config");
const QString kClosingNoticeKey = QStringLiteral("마감시간알림");
const QString kClosingOption = QStringLiteral("온주마감시간");

}  // namespace

// ---------------------------------------------------------------------------------------------
// header fields

bool FrmMain::input_htField(const QString& ordNo) {
    using namespace db;
    if (!ordNo.isEmpty()) {
        RecordsetPtr rs;
        const QString sql = ReceiverOrderQuery(ordNo);
        const long found = sql.isEmpty() ? 0 : OpenRS(rs, sql);
        // A read that failed has told it in its box: nothing was taken from the list, so there is
        // nothing to write, and nothing is said about what was not read.
        if (found < 0) {
            CloseRS(rs);
            return false;
        }
        if (found == 0 || !rs || rs->EOF_()) {
            if (isVisible()) platform::ShowFloatMsg(QStringLiteral("검색된 결과가 없습니다."), 500, 1);
        } else {
            for (int i : kReceiverFields) {
                htField_[size_t(i)]->setText((*rs)[HeaderFieldColumn(i)]);
                htField_[size_t(i)]->setSelStart(0);
            }
        }
        CloseRS(rs);
    }
    if (ShownOrdNo() == 0) return true;
    // The six columns go in one statement: a failure stores none of them.
    QStringList columns, values;
    for (int i : kReceiverFields) {
        columns << HeaderFieldColumn(i);
        values << htField_[size_t(i)]->Text();
    }
    return WriteHeaderFields(columns, values, true);
}

void FrmMain::hdField_Change(int index) {
    controls::DateBoxBase* box = hdField_[size_t(index)];
    if (index == 1 && !m_loadingHeader && box->Text() != m_oldDelDate) {
        if (DeliveryBeforeOrder(hdField_[0]->Text(), box->Text())) {
            platform::MsgInfo(kDeliveryBeforeOrderText);
            m_loadingHeader = true;  // putting the old date back is no user change
            box->setText(m_oldDelDate);
            m_loadingHeader = false;
            ++m_refusedEdits;
            return;
        }
    }
    if (m_loadingHeader || ShownOrdNo() == 0) return;
    const QString text = box->Text();
    if (!text.isEmpty() && !QDate::fromString(text, QStringLiteral("yyyy-MM-dd")).isValid()) return;
    const QString column = index == 0 ? QStringLiteral("orddate") : QStringLiteral("deldate");
    int state = 0;
    bool received = false;
    // One action with the write: a check's read that fails is told as the change not stored.
    // It ends when this handler returns, however it returns: the window's reread after an
    // uncertain verdict is booked with it.
    db::Action action;
    BookAftermath(action);
    try {
        received = IsReceiptClosed(state);
    } catch (const platform::AppError& e) {
        action.MarkError(e);
        HeaderNotSaved({column});
        return;
    }
    if (received) {
        platform::MsgInfo(QStringLiteral("접수마감한 자료는 수정 할 수 없습니다."));
        // The received order keeps its date, and the box shows it.
        ShowStoredHeaderField(column);
        ++m_refusedEdits;
        return;
    }
    if (!WriteHeaderField(column, text, true)) return;
    if (index == 1) m_oldDelDate = text;
}

void FrmMain::hdField_Refused(int index) {
    const QString column = index == 0 ? QStringLiteral("orddate") : QStringLiteral("deldate");
    ++m_refusedEdits;
    if (m_storedHeader.contains(column)) {
        ShowStoredHeaderField(column);
        return;
    }
    // A new order: the delivery date the box had before the typing (the order date of a new
    // order is not open to typing).
    if (index != 1) return;
    m_loadingHeader = true;
    hdField_[1]->setText(m_oldDelDate);
    m_loadingHeader = false;
}

void FrmMain::htField_LostFocus(int index) {
    const QString column = HeaderFieldColumn(index);
    controls::YQText* box = htField_[size_t(index)];
    if (!HeaderTextChanged(index)) return;
    if (ShownOrdNo() == 0) {
        // A new order stores its header with the first line: the box keeps only what can be
        // stored, once the user has been told what cannot.
        if (!TextStorable(box->Text())) box->setText(StorablePart(box->Text()));
        return;
    }
    WriteHeaderField(column, box->Text(), true);
}

void FrmMain::htField_KeyPress(int index, int& KeyAscii) {
    if (KeyAscii != 13) return;
    if (index == 1) {
        KeyAscii = 0;
        if (!htField_[1]->Text().isEmpty()) btnZipcode_Click();
        htField_[2]->setFocus(Qt::OtherFocusReason);
    } else if (index == 7) {
        QPointer<FrmMain> self(this);
        OpenRecvList(this, [self](const QString& ordNo) { return !self || self->input_htField(ordNo); });
    }
}

void FrmMain::btnZipcode_Click() {
    shell::FindZipCode(htField_[1], htField_[2], htField_[2]);
    htField_[2]->setFocus(Qt::OtherFocusReason);
    if (ShownOrdNo() == 0) return;
    // The post code and the address go together: a failure stores neither.
    WriteHeaderFields({HeaderFieldColumn(1), HeaderFieldColumn(2)}, {htField_[1]->Text(), htField_[2]->Text()}, true);
}

namespace {

// Hands the real focus changes of a courier combo to the window (not those of its own pop-up or
// of another window taking the focus).
class ComboFocusFilter : public QObject {
  public:
    ComboFocusFilter(QObject* parent, std::function<void(QComboBox*, bool)> f) : QObject(parent), f_(std::move(f)) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
            const Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
            if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason)
                if (auto* c = qobject_cast<QComboBox*>(o)) f_(c, e->type() == QEvent::FocusIn);
        }
        return false;
    }

  private:
    std::function<void(QComboBox*, bool)> f_;
};

}  // namespace

void FrmMain::ConnectHeaderFields() {
    for (int i = 0; i < 8; ++i)
        connect(htField_[size_t(i)], &controls::ControlBase::KeyPress, this,
                [this, i](int& ascii) { htField_KeyPress(i, ascii); });
    auto* filter = new ComboFocusFilter(this, [this](QComboBox* c, bool in) { HeaderCombo_Focus(c, in); });
    filter->setObjectName(QStringLiteral("headerComboFocus"));
    cmbAckDelType_->installEventFilter(filter);
    cmbAckShipType_->installEventFilter(filter);
}

void FrmMain::HeaderCombo_Focus(QComboBox* combo, bool entering) {
    const bool delivery = combo == cmbAckDelType_;
    // A stored order's choice is compared with what it showed as stored (a reread or a look-up
    // may have changed it while it had the focus); a new order's with what it showed on entry.
    if (entering) {
        if (ShownOrdNo() == 0) (delivery ? m_oldDelCompany : m_oldShipKind) = combo->currentText();
        return;
    }
    if (ShownOrdNo() == 0 || !HeaderComboChanged(combo)) return;
    WriteHeaderField(delivery ? QStringLiteral("ask_delivery_type") : QStringLiteral("ask_shipping_type"),
                     QString::number(combo->currentIndex()), false);
}

void FrmMain::ApplyTextLimits(const TextColumnLimits& limits) {
    for (int i = 0; i < 8; ++i) htField_[size_t(i)]->setMaxChars(limits.header[size_t(i)]);
    m_lineRemarkMax = limits.lineRemark;
    // The remark cells of a grid laid out before the sizes were known take no more either.
    if (m_lineRemarkMax <= 0 || spDetail_->MaxCols() < dc::Remark) return;
    spDetail_->setCol(dc::Remark);
    spDetail_->setRow(-1);
    if (spDetail_->TypeMaxEditLen() <= 0 || spDetail_->TypeMaxEditLen() > m_lineRemarkMax)
        spDetail_->setTypeMaxEditLen(m_lineRemarkMax);
}

bool FrmMain::TextLimitsRead() {
    if (m_textLimitsRead) return true;
    const std::optional<TextColumnLimits> limits = ReadTextColumnLimits(false);
    if (!limits) {
        if (db::Action* a = db::Action::Current(); a && !a->Failed()) a->MarkNotStored();
        return false;
    }
    m_textLimitsRead = true;
    ApplyTextLimits(*limits);
    return true;
}

QString FrmMain::FitText(const QString& text, int limit) {
    if (limit <= 0 || text.size() <= limit) return text;
    int caret = int(text.size());
    platform::MsgInfo(controls::CutNotice(limit));
    return controls::CutToChars(text, limit, &caret);
}

bool FrmMain::WriteHeaderField(const QString& column, const QString& value, bool quoted) {
    return WriteHeaderFields({column}, {value}, quoted);
}

bool FrmMain::WriteHeaderFields(const QStringList& columns, const QStringList& values, bool quoted) {
    // One action: every control written shows its stored value again when the change was not
    // stored, and its one box says so.
    db::Action action;
    const bool stored = WriteHeaderFieldsIn(action, columns, values, quoted);
    FinishAction(action);
    return stored;
}

bool FrmMain::FitHeaderTexts(const QStringList& columns, QStringList& values) {
    for (qsizetype i = 0; i < columns.size(); ++i) {
        int box = -1;
        for (int b = 0; b < 8 && box < 0; ++b)
            if (HeaderFieldColumn(b) == columns[i]) box = b;
        if (box < 0) continue;
        if (!TextLimitsRead()) return false;
        const QString kept = FitText(values.value(i), htField_[size_t(box)]->MaxChars());
        if (kept == values.value(i)) continue;
        values[i] = kept;
        htField_[size_t(box)]->setText(kept);
    }
    return true;
}

bool FrmMain::WriteHeaderFieldsIn(db::Action& action, const QStringList& columns, const QStringList& typed,
                                  bool quoted) {
    const auto notSaved = [&] { HeaderNotSaved(columns); };
    const auto follow = [&](const QString& column, const QString& value) {
        m_storedHeader.insert(column, value);
        FollowStoredHeader(*this, column, value);
        if (column == QLatin1String("ask_delivery_type") || column == QLatin1String("ask_shipping_type"))
            NoteCombosShown();
    };
    // Text the database would store altered is not written; the boxes show what is stored.
    if (quoted && !std::all_of(typed.begin(), typed.end(), [](const QString& v) { return TextStorable(v); })) {
        for (const QString& column : columns) ShowStoredHeaderField(column);
        ++m_refusedEdits;
        return false;
    }
    // A header text goes no longer than its column holds, by sizes read from the database.
    QStringList values = typed;
    if (quoted && !FitHeaderTexts(columns, values)) {
        notSaved();
        return false;
    }
    try {
        if (UpdateOrderFields(columns, values, quoted)) {
            action.MarkStored();
            for (qsizetype i = 0; i < columns.size(); ++i) follow(columns[i], values.value(i));
            return true;
        }
    } catch (const platform::AppError& e) {
        // A statement that could not run at all (the closing-time check's read, for one).
        action.MarkError(e);
        notSaved();
        return false;
    }
    // The server may have carried the statement out before its answer was lost: what it stores
    // now decides (read only where the statement may have run: a refusal stored nothing).
    const db::StatementOutcome* failure = action.FirstFailure();
    if (failure && failure->MayHaveRun()) {
        bool allRead = true, allStored = true;
        QStringList found;
        for (qsizetype i = 0; i < columns.size() && allRead; ++i) {
            QString stored;
            allRead = ReadStoredHeader(columns[i], stored);
            allStored = allStored && allRead && stored == values.value(i);
            found << stored;
        }
        if (allStored) {
            action.MarkStored();
            for (qsizetype i = 0; i < columns.size(); ++i) follow(columns[i], values.value(i));
            return true;
        }
        // Read and found without the change: it is not stored (one statement: all or nothing).
        // What was found is what is stored now (another user's value, perhaps): the controls show
        // that, and a later write compares with it.
        if (allRead) {
            action.MarkNotStored();
            for (qsizetype i = 0; i < columns.size(); ++i) follow(columns[i], found.value(i));
        }
    }
    notSaved();
    return false;
}

bool FrmMain::ReadStoredHeader(const QString& column, QString& value) {
    // Read quietly: the failure that led here is told by the action's box.
    if (ShownOrdNo() == 0) return false;
    db::RecordsetPtr rs;
    const db::StatementOutcome o = db::Read(rs,
                                            QStringLiteral("SELECT ") + column +
                                                QStringLiteral(" FROM ordbook_m WHERE ordno = ") +
                                                QString::number(ShownOrdNo()),
                                            true);
    if (!o.ok() || !rs || rs->EOF_()) return false;
    value = rs->Fields(0).Value();
    return true;
}

void FrmMain::HeaderNotSaved(const QStringList& columns) {
    // The controls show what is stored; what the user typed is given up, and the box names it.
    QStringList givenUp;
    for (const QString& column : columns) {
        const QString typed = ShownHeaderText(column);
        ShowStoredHeaderField(column);
        if (ShownHeaderText(column) != typed) givenUp << typed;
    }
    ++m_refusedEdits;
    db::Action* a = db::Action::Current();
    if (!a) return;
    a->NoteGivenUp(givenUp);
    // The window's own refusals (ordering closed, no order) have said why; a failed statement is
    // told by the action's box.
    if (!a->Failed() && ShownOrdNo() != 0 && !m_inClosingTime) a->MarkNotStored(db::Action::NotStoredText());
}

void FrmMain::ShowStoredHeaderField(const QString& column) {
    const auto it = m_storedHeader.constFind(column);
    if (it == m_storedHeader.constEnd()) return;
    ShowHeaderValue(column, *it);
}

void FrmMain::ShowHeaderValue(const QString& column, const QString& value) {
    if (column == QLatin1String("orddate") || column == QLatin1String("deldate")) {
        const bool delivery = column == QLatin1String("deldate");
        m_loadingHeader = true;  // the stored date is no change of the user's
        hdField_[delivery ? 1 : 0]->setText(value);
        m_loadingHeader = false;
        if (delivery) m_oldDelDate = hdField_[1]->Text();
    } else if (column == QLatin1String("ordstate")) {
        const long state = WholeVal(value);
        if (state < 0 || state > 4) return;
        m_skipStateClick = true;
        optState_[size_t(state)]->setChecked(true);
        m_skipStateClick = false;
    } else if (column == QLatin1String("ask_delivery_type") || column == QLatin1String("ask_shipping_type")) {
        const bool delivery = column == QLatin1String("ask_delivery_type");
        QComboBox* combo = delivery ? cmbAckDelType_ : cmbAckShipType_;
        combo->setCurrentIndex(int(WholeVal(value)));
        (delivery ? m_oldDelCompany : m_oldShipKind) = combo->currentText();
    } else {
        for (int i = 0; i < 8; ++i) {
            if (HeaderFieldColumn(i) != column) continue;
            htField_[size_t(i)]->setText(value);
            htField_[size_t(i)]->setSelStart(0);
        }
    }
}

QString FrmMain::ShownHeaderText(const QString& column) const {
    if (column == QLatin1String("ordstate")) return QString();
    if (column == QLatin1String("ask_delivery_type")) return cmbAckDelType_->currentText();
    if (column == QLatin1String("ask_shipping_type")) return cmbAckShipType_->currentText();
    return ShownHeaderValue(column);
}

QString FrmMain::ShownHeaderValue(const QString& column) const {
    if (column == QLatin1String("orddate")) return hdField_[0]->Text();
    if (column == QLatin1String("deldate")) return hdField_[1]->Text();
    if (column == QLatin1String("ordstate")) return QString::number(CheckedState(optState_));
    if (column == QLatin1String("ask_delivery_type")) return QString::number(cmbAckDelType_->currentIndex());
    if (column == QLatin1String("ask_shipping_type")) return QString::number(cmbAckShipType_->currentIndex());
    for (int i = 0; i < 8; ++i)
        if (HeaderFieldColumn(i) == column) return htField_[size_t(i)]->Text();
    return QString();
}

// ---------------------------------------------------------------------------------------------
// staff choice of the order customer

void FrmMain::fbCust_AfterFind(bool& Succ) {
    if (m_settingCustFromList) return;
    if (Succ) {
        m_changingCust = true;
        LoadOrderCustomer(fbCust_->code());
    } else if (!db::gsCustCode.isEmpty()) {
        m_changingCust = true;
        LoadOrderCustomer(QString());
        fbCust_->setFocus(Qt::OtherFocusReason);
    }
    m_changingCust = false;
}

void FrmMain::LoadOrderCustomer(const QString& code) {
    using namespace db;
    // An edit open in the line grid belongs to the order (and customer) it began on: it is saved
    // there before the grid is emptied for the next customer.
    CloseLineEditor();
    spDetail_->setMaxRows(0);
    spNotice_->setMaxRows(0);
    // Nothing of the customer before stays on the panels: the totals row follows the emptied
    // grid, and the credit shows the next customer's once read (nothing without a customer).
    ClearTotalGrid(spTotal_);
    if (gbSubscriberFlagA) pnlTot_[3]->setCaption(QString());
    pnlTot_[1]->setCaption(QString());
    {
        platform::WaitCursor wait;
        m_custTaxMode = LoadSessionCustomer(code);
        m_custTaxModeUnread = false;
        spDetail_->setCol(dc::State);
        spDetail_->setColHidden(giCustPart != 0);
    }
    ApplyOrderCustomer();
}

void FrmMain::ApplyOrderCustomer() {
    using namespace db;
    pnlCust_->setCaption(gsOfficeName);
    pnlInfo_[0]->setCaption(gsOfficeTel);
    pnlInfo_[1]->setCaption(gsOfficeFax);
    if (giCustPart != 2) {
        m_ordPart = giCustPart;
        for (QPushButton* b : optOrdType_) b->setEnabled(false);
    } else {
        m_ordPart = kPartPurchase;
        for (QPushButton* b : optOrdType_) b->setEnabled(true);
    }
    // The new order's header; its credit refresh reads the new customer's balances and other open
    // orders, which the line totals go on subtracting from. A read of it that fails has told its
    // box, and the window shows no order.
    ClearHeaderOrShowNone();
    // The kind button follows the customer; a change of selection runs the kind switch.
    QPushButton* b = optOrdType_[size_t(m_ordPart == kPartPurchase ? 1 : 0)];
    if (!b->isChecked()) {
        b->setChecked(true);
    } else if (m_changingCust && m_ordPart == kPartPurchase && !db::gsCustCode.isEmpty()) {
        // The same kind as before runs no switch: the customer chosen in the find box gets its new
        // order here, as the switch gives it one, so that the order has its input row to write
        // on (새 주문서 stays off while the window shows no stored order).
        btnNew_Click();
    }
}

// ---------------------------------------------------------------------------------------------
// state workflow

void FrmMain::optState_Click(int index) {
    using namespace db;
    if (m_skipStateClick) return;
    bool notice = false, closed = false;
    CheckOrderClosingTime(notice, closed);
    if (closed && isVisible() && !m_settingState) {
        platform::MsgInfo(QStringLiteral("주문이 마감되어 진행상태를 변경할 수 없습니다."));
        // The buttons show the stored state again.
        ShowStoredHeaderField(QStringLiteral("ordstate"));
        ++m_refusedEdits;
        return;
    }
    const long ordNo = ShownOrdNo();
    if (index <= kStateSubmitted) {
        int stored = 0;
        if (IsReceiptClosed(stored) &&
            StateClickAction(stored, ordNo == 0, index) == StateClick::RefuseReceived) {
            platform::MsgInfo(QStringLiteral("접수마감한 자료는 작성 및 신청 할 수 없습니다."));
            // The buttons show the stored state again; nothing runs for it, so the refused
            // click neither writes the state back nor stamps the received order's date.
            if (stored >= 0 && stored <= 4) {
                m_skipStateClick = true;
                optState_[size_t(stored)]->setChecked(true);
                m_skipStateClick = false;
                FollowStoredHeader(*this, QStringLiteral("ordstate"), QString::number(stored));
            }
            return;
        }
    }
    const bool submitLock = InSubscriberList(lists::kSubmitLock, gsDBUser);
    if (submitLock && index == kStateSubmitted &&
        platform::MsgYesNo(QStringLiteral("신청처리시 수정/삭제할 수 없습니다. 진행하시겠습니까?")) == platform::vbNo) {
        m_skipStateClick = true;
        optState_[kStateDraft]->setChecked(true);
        m_skipStateClick = false;
        return;
    }
    if (ordNo == 0) return;
    if (index == kStateSubmitted) {
        QStringList quantities;
        for (int r = 1; r < spDetail_->MaxRows(); ++r) quantities << grid::GetCellText(spDetail_, dc::Qty, r);
        if (const int row = FirstZeroQuantityRow(quantities)) {
            platform::MsgBox(QStringLiteral("수량이 0인 주문자료가 있습니다.") + QStringLiteral("\r\n\r\n") +
                                 QStringLiteral("수량을 입력하거나, F4키로 삭제를 하세요."),
                             platform::vbOKOnly);
            spDetail_->SetActiveCell(dc::Qty, row);
            spDetail_->setFocus(Qt::OtherFocusReason);
            // No state button stays selected: the order is neither shown as submitted nor as
            // going back to 작성.
            stateGroup_->setExclusive(false);
            optState_[kStateSubmitted]->setChecked(false);
            stateGroup_->setExclusive(true);
            return;
        }
    }
    if (m_draftStateStored && index == kStateDraft) {
        m_storedHeader.insert(QStringLiteral("ordstate"), QString::number(index));
        FollowStoredHeader(*this, QStringLiteral("ordstate"), QString::number(index));
    } else if (!WriteHeaderField(QStringLiteral("ordstate"), QString::number(index), false)) {
        return;
    }
    // The order-request message goes out once the order is stored as submitted, once per order.
    if (index == kStateSubmitted && m_opt.smsUse && ordNo != m_smsSentOrdNo) {
        m_smsSentOrdNo = ordNo;
        SendOrderSMS();
    }
    if (submitLock) {
        for (int i = 0; i < index; ++i) optState_[size_t(i)]->setEnabled(false);
        for (QWidget* w : {static_cast<QWidget*>(btnRecDel_), static_cast<QWidget*>(btnRecDelDetail_),
                           static_cast<QWidget*>(spDetail_)})
            w->setEnabled(false);
    }
    if (m_opt.stampOrdTime) {
        hdField_[0]->ToDay();
        WriteHeaderField(QStringLiteral("ordtime"), platform::Now().toString(QStringLiteral("yyMMddHHmm")), true);
    }
}

// ---------------------------------------------------------------------------------------------
// credit and closing time

void FrmMain::GetOpenOrdersAmount(long& ordNo, double& result) {
    using namespace db;
    // No open line (or a failed read) gives "": 0.
    result = platform::Val(GetScalar(OpenOrdersQuery(gsCustCode, m_ordPart, ordNo, platform::Today())));
}

void FrmMain::RefreshCredit(long& ordNo) {
    using namespace db;
    RecordsetPtr rs;
    const long found = OpenRS(rs, CreditBalanceQuery(gsCustCode));
    if (found <= 0 || !rs || rs->EOF_()) {
        CloseRS(rs);
        // Balances that could not be read: the credit shown stays, and the lines that come in do
        // not count it down from the open orders of another order's read.
        if (found < 0) pnlTot_[1]->setProperty("Tag", QStringLiteral("unread"));
        return;
    }
    gdCustBalnBuy = platform::Val((*rs)[QStringLiteral("curn_baln_buy")]);
    gdCustBalnSale = platform::Val((*rs)[QStringLiteral("curn_baln_sale")]);
    gdCustLimitBaln = platform::Val((*rs)[QStringLiteral("limitbaln")]);
    giCustSaleStop = int(platform::Val((*rs)[QStringLiteral("salestop")]));
    CloseRS(rs);
    m_openOrdersAmt = 0;
    m_remainCredit = 0;
    if (CreditLimitApplies(gdCustLimitBaln, giCustSaleStop, giPrepayOrdMode)) {
        GetOpenOrdersAmount(ordNo, m_openOrdersAmt);
        // The header has just been cleared (total 0): the order on screen is subtracted by the
        // line grid's totals as its lines come in.
        m_remainCredit = RemainingCredit(CreditBase(gdCustLimitBaln, gdCustBalnSale, giPrepayOrdMode),
                                         m_openOrdersAmt, 0);
        pnlTot_[1]->setCaption(platform::FormatNum(m_remainCredit, 0, true, true) + QLatin1Char(' '));
        pnlTot_[1]->setProperty("Tag", QString());
    } else {
        pnlTot_[1]->setCaption(QStringLiteral("한도없음"));
        pnlTot_[1]->setProperty("Tag", QStringLiteral("Y"));
    }
    if (pnlTot_[2]->isVisible()) pnlTot_[2]->setCaption(platform::FormatNum(gdCustBalnSale, 0, true, true));
}

std::optional<LineGuardReads> FrmMain::ReadActionGuards(bool askLogin) {
    return ReadLineGuards(ShownOrdNo(), askLogin ? db::gsCustCode : QString(), kClosingOption);
}

void FrmMain::CheckOrderClosingTime(bool& bNotice, bool& result) {
    // Once per edit of the lines: a second check in the same edit would read the same answer.
    if (m_actionDepth > 0 && m_actionClosed) {
        result = *m_actionClosed;
        return;
    }
    ReadOrderClosingTime(bNotice, result);
    if (m_actionDepth > 0) m_actionClosed = result;
}

void FrmMain::ReadOrderClosingTime(bool& bNotice, bool& result) {
    using namespace db;
    result = false;
    // Within a line edit the time and the option came with the guard's other reads; an option
    // that has no row yet is read (and so created) the usual way.
    const LineGuardReads* known = m_actionDepth > 0 && m_actionReads ? &*m_actionReads : nullptr;
    const QString serverTime = known ? known->serverTime : GetScalar(QStringLiteral("SELECT DATE_FORMAT(NOW(), '%H:%i')"));
    const QString option =
        known && known->closingOption ? *known->closingOption : GetOption(kClosingOption, QString());
    if (option.isEmpty()) return;
    const bool wantNotice =
        bNotice && platform::GetSetting(platform::gsAppTitle, kConfigSection, kClosingNoticeKey, QStringLiteral("1")) ==
                       QLatin1String("1");
    const ClosingCheck c = CheckClosing(option, serverTime, wantNotice, m_inClosingTime);
    if (c.showPeriod) {
        pnlLabel(13)->setVisible(true);
        lblOrdLimit_->setCaption(c.caption);
        lblOrdLimit_->setVisible(true);
    }
    if (c.askNotice && platform::MsgYesNo(ClosingNoticeQuestion(option)) == platform::vbYes)
        platform::SaveSetting(platform::gsAppTitle, kConfigSection, kClosingNoticeKey, QStringLiteral("0"));
    if (!c.message.isEmpty()) platform::MsgInfo(c.message);
    result = c.closed;
}

}  // namespace order
