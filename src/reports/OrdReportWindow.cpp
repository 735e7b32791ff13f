/*
 * Provides the filter rows and shared behaviour of the order report windows. The constructor
 * builds the controls, LoadFilters gives them their starting values, ConnectFilters ties changes
 * to emptying or querying the list, and ApplyEntry puts a caller's values over the defaults, so it
 * belongs after LoadFilters. FillFilter turns the controls into the filter a query takes, and
 * AfterRefresh reacts to the row count that comes back. Combo positions serve directly as filter
 * values, so their entries and the query conditions have to stay in step.
 */
#include "reports/OrdReportWindow.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "controls/ComboFillers.h"
#include "controls/YQCombo.h"
#include "controls/YQTerm.h"
#include "controls/ucFindBox.h"
#include "db/SessionState.h"
#include "grid/GridSettingsMenu.h"
#include "grid/SpreadGrid.h"
#include "grid/modFormIni.h"
#include "grid/modSpread60.h"
#include "platform/Messages.h"
#include "shell/SSPanel.h"
#include "shell/modFrmCtrl.h"

namespace reports {

// The product part stands inside the brackets and the class part after them. classCode only
// decides whether the class is mentioned; what gets printed is classText.
QString OrdReportHeader(const QString& dateTypeText, const QString& from, const QString& to,
                        const QString& officeName, const QString& productText, const QString& classCode,
                        const QString& classText) {
    QString s = QStringLiteral("( ") + dateTypeText + QStringLiteral(": ") + from + QStringLiteral(" ~ ") + to +
                QStringLiteral(", 거래처: ") + officeName;
    if (!productText.isEmpty()) s += QStringLiteral(", 상품: ") + productText;
    s += QStringLiteral(" )");
    if (!classCode.isEmpty()) s += QStringLiteral(", 분류 : ") + classText.trimmed();
    return s;
}

OrdReportWindow::OrdReportWindow(const QString& name, const QString& caption, bool classOnTop) : ReportWindow(name) {
    setWindowTitle(caption);
    PlaceOnMainWindow(15300, 9195);

    cboDateType = new QComboBox(pnlTop);
    cboDateType->setObjectName(QStringLiteral("cboDateType"));
    hmDate = new controls::YQTerm(pnlTop);
    hmDate->setObjectName(QStringLiteral("hmDate"));
    AddFilter(cboDateType);
    AddFilter(hmDate);

    pnlTop1 = AddTopPanel(QStringLiteral("pnlTop1"));
    filters1_ = new QHBoxLayout(pnlTop1);
    filters1_->setContentsMargins(6, 4, 6, 4);
    cmbPCls = new controls::YQCombo(pnlTop1);
    cmbPCls->setObjectName(QStringLiteral("cmbPCls"));
    cmbPCls->setMinimumWidth(180);
    fbProd = new controls::ucFindBox(pnlTop1);
    fbProd->setObjectName(QStringLiteral("fbProd"));
    fbProd->setFindType(controls::ucFindBox::FindProductType);
    fbProd->setCodeShow(false);
    fbProd->setMinimumWidth(200);
    cmbShippingClerk = new QComboBox(pnlTop1);
    cmbShippingClerk->setObjectName(QStringLiteral("cmbShippingClerk"));
    // On the second row the class comes before the product because of the order of these calls.
    // Both are added before the row's fixed tail exists, which AddFilter1 recognizes by the item
    // count.
    if (classOnTop) AddFilter(cmbPCls, QStringLiteral("상품분류:"));
    else AddFilter1(cmbPCls, QStringLiteral("상품분류:"));
    AddFilter1(fbProd, QStringLiteral("상품:"));
    filters1_->addWidget(new QLabel(QStringLiteral("1차발송담당:"), pnlTop1));
    filters1_->addWidget(cmbShippingClerk);
    filters1_->addStretch(1);
    // Query and print close the second row at its right edge; export and close stay on the top row.
    for (QPushButton* b : {btnQuery, btnPrint}) {
        TakeFromTop(b);
        b->setParent(pnlTop1);
        filters1_->addWidget(b);
        // Qt hides a widget when its parent changes, so without this the moved button would not
        // appear.
        b->show();
    }

    spList_Charge = new grid::SpreadGrid(pnlList);
    spList_Charge->setObjectName(QStringLiteral("spList_Charge"));
    spList_Charge->hide();
}

void OrdReportWindow::AddFilter1(QWidget* w, const QString& caption) {
    // Before the shipping-clerk label, its box, the stretch and the two buttons once those are there.
    const int at = filters1_->count() >= 5 ? filters1_->count() - 5 : filters1_->count();
    if (!caption.isEmpty()) {
        auto* l = new QLabel(caption, pnlTop1);
        l->setBuddy(w);
        filters1_->insertWidget(at, l);
        filters1_->insertWidget(at + 1, w);
    } else {
        filters1_->insertWidget(at, w);
    }
}

// Call this once per window: addItems appends, so a second call would list the choices twice. It
// also resets the period and the product text.
void OrdReportWindow::LoadFilters() {
    hmDate->ThisMonth();
    fbProd->setText(QString());
    // The product search without a stock column or customer, for order type 0, single pick, no
    // product-type filter, no set search and no order-time check.
    fbProd->setFilterVal(QStringList{QString(), QString(), QString(), QStringLiteral("0"), QString(), QString(),
                                     QStringLiteral("0"), QString(), QStringLiteral("1")}
                             .join(QChar(0)));
    controls::FillPClassTreeCombo(*cmbPCls, true, 0, false);
    // The position is the dateType of the filter: 0 for the order date, 1 for the delivery date.
    // Reordering the entries would change what is queried.
    cboDateType->addItems({QStringLiteral("주문기간"), QStringLiteral("납품기간")});
    cboDateType->setCurrentIndex(0);
    // Positions 0, 1 and 2 are the shippingClerk values: no condition, marked persons only, and
    // the others.
    cmbShippingClerk->addItems({QStringLiteral("전체"), QStringLiteral("담당자만"), QStringLiteral("담당자제외")});
    cmbShippingClerk->setCurrentIndex(0);
}

void OrdReportWindow::ConnectFilters() {
    // Another date type or class empties the list; the user queries again. An open edit of the
    // list is ended first, on the row it was in.
    connect(cboDateType, &QComboBox::currentIndexChanged, this, [this] {
        // Changes made while the window is hidden, such as those from LoadFilters, do nothing. If
        // the edit cannot be ended, the rows stay.
        if (isVisible() && EndListEdit()) spList->setMaxRows(0);
    });
    connect(cmbPCls, &controls::YQCombo::Click, this, [this] {
        if (isVisible() && EndListEdit()) spList->setMaxRows(0);
    });
    // Another shipping-clerk filter and a found product query at once.
    connect(cmbShippingClerk, &QComboBox::currentIndexChanged, this, [this] {
        if (!isVisible() || !EndListEdit()) return;
        // Emptied before the query because a failed Refresh leaves the grid as it was, and those
        // rows would belong to the former filter.
        spList->setMaxRows(0);
        QueryReport();
    });
    connect(fbProd, &controls::ucFindBox::AfterFind, this, [this](bool& succ) {
        // Visibility is not asked here, so a successful find queries even before the window is
        // shown.
        if (succ && EndListEdit()) QueryReport();
    });
}

// Mode, title and colours are applied in any case; the return value tells whether the caller's
// filter values were taken over as well. Modes other than 0 and 1 keep the caption from the
// constructor.
bool OrdReportWindow::ApplyEntry(int busiMode, bool showData, const QString& pcode, const QString& pname,
                                 const QString& termFr, const QString& termTo, const QString& purchaseCaption,
                                 const QString& salesCaption) {
    busiMode_ = busiMode;
    if (busiMode == 0) {
        setWindowTitle(purchaseCaption);
        shell::SetPanelColors(this, grid::RGB(250, 230, 198));
    } else if (busiMode == 1) {
        setWindowTitle(salesCaption);
    }
    if (!showData) return false;
    if (!pname.isEmpty()) fbProd->setText(pname);
    // With both name and code the product is set directly; a code alone is handed to the find box
    // to look up.
    if (!pcode.isEmpty()) {
        if (!pname.isEmpty()) fbProd->setCode(pcode);
        else fbProd->FindName(pcode);
    }
    // Each end of the period is replaced on its own, so a missing one keeps the date LoadFilters
    // gave it.
    if (!termFr.isEmpty()) hmDate->setText1(termFr);
    if (!termTo.isEmpty()) hmDate->setText2(termTo);
    return true;
}

// Reads the controls as they stand when printing, not the filter of the last query.
QString OrdReportWindow::PrintHeaderCenter() const {
    return OrdReportHeader(cboDateType->currentText(), hmDate->Text1(), hmDate->Text2(), db::gsOfficeName,
                           fbProd->Text(), ClassFilterApplied() ? cmbPCls->Text2() : QString(), cmbPCls->Text());
}

bool OrdReportWindow::ClassFilterApplied() const {
    return fbProd->code().isEmpty() && !cmbPCls->Text2().isEmpty();
}

// Fills the shared fields only and leaves sPcl as it is; supplier mode, box mode and today are for
// the caller to set. The typed text is passed along even with a found product, since the statement
// then ignores it.
void OrdReportWindow::FillFilter(OrdReportFilter& f) const {
    f.busiMode = busiMode_;
    f.dateType = cboDateType->currentIndex();
    f.from = hmDate->Text1();
    f.to = hmDate->Text2();
    f.shippingClerk = cmbShippingClerk->currentIndex();
    f.prodCode = fbProd->code();
    f.prodText = fbProd->Text();
    f.classPrefix = cmbPCls->Text2();
    f.custCode = db::gsCustCode;
    f.officeCode = db::giOCode;
}

// A failed query, -1, gets no message here because its own box has been shown; the "no results"
// note is for exactly 0 rows.
void OrdReportWindow::AfterRefresh(long rows) {
    if (rows > 0) FitListColumns();
    if (rows == 0 && isVisible())
        platform::ShowFloatMsg(QStringLiteral("검색된 결과가 없습니다."), 500, 1, 0xFFFF00);
    if (isVisible()) spList->setFocus();
}

QWidget* OrdReportWindow::FirstFilter() { return hmDate; }

void OrdReportWindow::SaveColWidth(int col) {
    grid::SaveColWidthIni(this, spList, col, QString(), -1, true, spList_Charge);
}

void OrdReportWindow::ShowListMenu() {
    grid::ShowSpreadMenu(this, spList, false, QString(), false, true, true, spList_Charge);
}

}  // namespace reports
