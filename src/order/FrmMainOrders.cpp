// The order entry window: the order list, the order header, the order kind and state, the
// customer of the orders, the credit shown and the daily closing time.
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
#include "db/Options.h"
#include "db/SessionState.h"
#include "db/modMenuPriv.h"
#include "db/modMySQL_Func.h"
#include "grid/GridSettingsMenu.h"
#include "grid/SpreadGrid.h"
#include "grid/modExcel_sp.h"
#include "grid/modFormIni.h"
#include "grid/modSpreadPrint.h"
#include "grid/modSpread60.h"
#include "grid/modSubTotal.h"
#include "order/LineEntry.h"
#include "order/LineRules.h"
#include "order/OrderGrids.h"
#include "order/OrderPrint.h"
#include "order/OrderSql.h"
#include "order/OrderWindows.h"
#include "order/SubscriberLists.h"
#include "platform/AppError.h"
#include "select/ProdPickRec.h"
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
using detail::Buttons;
using detail::OrdTimeCaption;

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

bool FrmMain::IsReceiptClosed(int& state) {
    // The state rules of the order belong to the state workflow; until it is built the stored
    // state decides.
    if (shell::GetSelOptionIdx(Buttons(optState_)) > 1) return true;
    state = int(WholeVal(db::GetScalar(QStringLiteral("SELECT ordstate FROM ordbook_m WHERE ordno = ") +
                                       QString::number(ShownOrdNo()))));
    return state >= 2;
}

// ---------------------------------------------------------------------------------------------
// order list

void FrmMain::btnQuery_Click() {
    platform::WaitCursor wait;
    m_skipStateClick = true;
    Refresh_Sheet_mst();
    m_skipStateClick = false;
    RefreshNotices();
}

void FrmMain::Refresh_Sheet_mst() {
    using namespace db;
    grid::SpreadGrid* sp = spMaster_;
    sp->setMaxRows(0);
    sp->setReDraw(false);
    OrderListParams p;
    p.ordPart = m_ordPart;
    p.staffLogin = gbStaffLogin;
    p.custCode = gsCustCode;
    p.userCode = gsUCode;
    p.specialIndustry = giSpecialIndustry;
    p.byDeliveryDate = cboDateType_->currentIndex() != 0;
    p.from = hmDate_->Text1();
    p.to = hmDate_->Text2();
    p.stateFilter = std::max(0, cboField1_->currentIndex());
    RecordsetPtr rs, sites;
    const long n = OpenRS(rs, OrderListQuery(p));
    sp->setMaxRows(rs && n > 0 ? int(n) : 0);
    if (rs && n > 0) {
        const bool daycare = giSpecialIndustry == 29 && m_ordPart != kPartSupplier;
        if (daycare) OpenRS(sites, DaycareSitesQuery(gsCustCode, giOCode));
        const int stateColors[3] = {grid::RGB(255, 0, 255), grid::RGB(255, 0, 0), grid::RGB(0, 0, 255)};
        int r = 0;
        for (rs->MoveFirst(); !rs->EOF_() && r < sp->MaxRows(); rs->MoveNext()) {
            ++r;
            const Recordset& row = *rs;
            const int state = int(WholeVal(row[QStringLiteral("ordstate")]));
            const QString deldate = row[QStringLiteral("deldate")];
            sp->SetText(1, r, row[QStringLiteral("orddate")]);
            sp->SetText(2, r, row[QStringLiteral("ordno")]);
            sp->SetText(3, r, cboField1_->itemText(state + 1));
            if (state >= 0 && state <= 2) {
                sp->setCol(3);
                sp->setRow(r);
                sp->setForeColor(stateColors[state]);
            }
            sp->SetText(4, r, deldate.isEmpty() ? QStringLiteral("보관중") : deldate);
            sp->SetText(5, r, row[QStringLiteral("cnt")]);
            sp->SetText(6, r, row[QStringLiteral("sumtot")]);
            sp->SetText(7, r, row[QStringLiteral("compname")]);
            sp->SetText(8, r, row[QStringLiteral("ccode")]);
            if (daycare && sites && sites->RecordCount() > 0) {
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
        AddListTotalRow();
        grid::InsertSubTotal(sp, 1, {5, 6}, 1, 2, 0, false, 0, 0, grid::kSubTotalLabel);
    } else if (isVisible()) {
        platform::ShowFloatMsg(QStringLiteral("검색된 결과가 없습니다."), 500, 1);
    }
    CloseRS(rs);
    CloseRS(sites);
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
    if (NewRow == Row || NewRow <= 0) return;
    const long ordNo = WholeVal(grid::GetCellText(spMaster_, 2, NewRow));
    if (!db::gbStaffLogin) {
        ShowOrder(ordNo);
        return;
    }
    m_settingCustFromList = true;
    fbCust_->setCode(grid::GetCellText(spMaster_, 8, NewRow));
    fbCust_->setText(grid::GetCellText(spMaster_, 7, NewRow));
    LoadOrderCustomer(grid::GetCellText(spMaster_, 8, NewRow));
    ShowOrder(ordNo);
    m_settingCustFromList = false;
}

// ---------------------------------------------------------------------------------------------
// order header

long FrmMain::ShownOrdNo() const { return WholeVal(lblCode_->Caption()); }

void FrmMain::SetOrdNo(long ordNo) {
    const QString caption = QString::number(ordNo);
    if (lblCode_->Caption() == caption) return;
    lblCode_->setCaption(caption);
    lblCode_Change();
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
    DispMaster(ordNo);
    LoadOrderDetail();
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
    m_ordRoute = 1;
    m_lockPastOrders = false;
    const QString server = GetServerDate();
    const QString local = platform::Today().toString(QStringLiteral("yyyy-MM-dd"));
    if (local != server) {
        platform::MsgInfo(QStringLiteral("내컴퓨터의 일자와 서버컴퓨터의 일자가 서로 다릅니다. 내컴퓨터의 일자를 확인 후 "
                                         "수정바랍니다.") +
                          QStringLiteral("\r\n\r\n") + QStringLiteral("내컴퓨터 일자: ") + local +
                          QStringLiteral("\r\n") + QStringLiteral("서버     일자: ") + server);
    }
    hdField_[0]->setText(server);
    hdField_[0]->SetEnabled(false);
    QString delivery = server;
    if (InSubscriberList(lists::kNextDayDelivery, gsMembID)) {
        const QDate d = QDate::fromString(server, QStringLiteral("yyyy-MM-dd"));
        if (d.isValid()) delivery = d.addDays(1).toString(QStringLiteral("yyyy-MM-dd"));
    }
    m_loadingHeader = true;
    hdField_[1]->setText(delivery);
    m_loadingHeader = false;
    hdField_[1]->SetEnabled(m_ordPart == kPartPurchase);
    m_oldDelDate = hdField_[1]->Text();
    if (gbStaffLogin && !gbStaffSpecial) hdField_[1]->SetEnabled(false);
    if (gbSubscriberFlagB) {
        cmbAckDelType_->setCurrentIndex(0);
        cmbAckShipType_->setCurrentIndex(0);
    }
    if (giSpecialIndustry == 29) hdField_[1]->SetEnabled(false);
    for (controls::YQText* t : htField_) t->setText(t->AcceptType() == 1 ? QStringLiteral("0") : QString());
    htField_[5]->setEnabled(true);
    if (gbSubscriberFlagB) {
        cmbAckDelType_->setEnabled(true);
        cmbAckShipType_->setEnabled(true);
    }
    if (m_ordPart == kPartPurchase) {
        for (int i : {7, 0, 4, 1, 2, 3}) htField_[size_t(i)]->setEnabled(true);
        btnZipcode_->setEnabled(true);
    }
    lblOrdTime_->setCaption(QString());
    m_settingState = true;
    optState_[0]->setChecked(true);
    m_settingState = false;
    for (int i = 0; i < 5; ++i) optState_[size_t(i)]->setEnabled(i < 2);
    pnlTot_[0]->setCaption(QStringLiteral("0 "));
    RefreshCredit(ordNo);
}

void FrmMain::DispMaster(long ordNo) {
    using namespace db;
    ClearOrderHeader(ordNo);
    if (ordNo == 0) return;
    RecordsetPtr rs;
    if (OpenRS(rs, OrderHeaderQuery(ordNo)) <= 0 || !rs || rs->EOF_()) {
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
        cmbAckDelType_->setCurrentIndex(int(WholeVal(m[QStringLiteral("ask_delivery_type")])));
        cmbAckShipType_->setCurrentIndex(int(WholeVal(m[QStringLiteral("ask_shipping_type")])));
    }
    if (m_ordPart == kPartPurchase && giOnDeliveryInfo == 1) {
        const char* columns[] = {"shop_receiver_phone01", "shop_receiver_zipcode", "shop_receiver_address",
                                 "shop_memo", "shop_receiver_phone02", nullptr, "shop_phone02", "shop_receiver_uname"};
        for (int i = 0; i < 8; ++i)
            if (columns[i]) htField_[size_t(i)]->setText(m[QString::fromLatin1(columns[i])]);
    }
    const int state = int(WholeVal(m[QStringLiteral("ordstate")]));
    if (state >= 0 && state <= 4) {
        m_settingState = true;
        optState_[size_t(state)]->setChecked(true);
        m_settingState = false;
    }
    for (int i = 0; i < 5; ++i) optState_[size_t(i)]->setEnabled(i >= state);
    if (m_ordPart == kPartPurchase) {
        optState_[2]->setEnabled(false);
        optState_[3]->setEnabled(false);
        if (state <= 2) optState_[4]->setEnabled(false);
    } else {
        optState_[1]->setEnabled(false);
        optState_[4]->setEnabled(false);
    }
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
    SetOrdNo(WholeVal(m[QStringLiteral("ordno")]));
    CloseRS(rs);
}

void FrmMain::btnNew_Click() {
    CloseLineEditor();
    ClearOrderHeader(0);
    spDetail_->setMaxRows(0);
    AddBlankRow();
    spDetail_->SetActiveCell(dc::Name, 1);
    if (InSubscriberList(lists::kSubmitLock, db::gsDBUser) && !spDetail_->isEnabled()) spDetail_->setEnabled(true);
    if (isVisible()) spDetail_->setFocus(Qt::OtherFocusReason);
}

void FrmMain::input_htField(const QString&) {}
void FrmMain::LoadOrderCustomer(const QString&) {}
void FrmMain::ApplyOrderCustomer() {}

void FrmMain::optState_Click(int) {}
void FrmMain::GetOpenOrdersAmount(long&, double& result) { result = 0; }
void FrmMain::RefreshCredit(long&) {}
void FrmMain::CheckOrderClosingTime(bool&, bool& result) { result = false; }
void FrmMain::hdField_Change(int) {}
void FrmMain::htField_LostFocus(int) {}
void FrmMain::btnZipcode_Click() {}
void FrmMain::fbCust_AfterFind(bool&) {}

}  // namespace order
