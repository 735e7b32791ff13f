/*
 * Shows orders by date on top of the shared order report window, which supplies the common filters
 * and entry handling. Each query fills an OrdDateFilter from the controls, lets report_ fill the
 * list and passes the row count to AfterRefresh. The delivery column choice is restored on
 * construction and saved when the user changes it.
 */
#include "reports/FrmRPT_ord_date.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "controls/YQCombo.h"
#include "controls/YQTerm.h"
#include "controls/ucFindBox.h"
#include "db/SessionState.h"
#include "grid/SpreadGrid.h"
#include "grid/modSpread60.h"
#include "platform/Messages.h"
#include "platform/Settings.h"
#include "platform/WaitCursor.h"

namespace reports {

namespace {
const QString kSection = QStringLiteral("Config_Form");
const QString kHideKey = QStringLiteral("주문검색_배송정보숨김");
}  // namespace

FrmRPT_ord_date::FrmRPT_ord_date()
    : OrdReportWindow(QStringLiteral("FrmRPT_ord_date"), QStringLiteral("일자별 주문현황")) {
    chkHideBeSong = new QCheckBox(QStringLiteral("배송정보숨김"), pnlTop);
    chkHideBeSong->setObjectName(QStringLiteral("chkHideBeSong"));
    AddFilter(chkHideBeSong);
    txtMemo = new QLineEdit(pnlTop1);
    txtMemo->setObjectName(QStringLiteral("txtMemo"));
    AddFilter1(txtMemo, QStringLiteral("메모:"));

    LoadFilters();
    // With nothing saved yet the default "1" hides the delivery columns.
    chkHideBeSong->setChecked(platform::GetSetting(platform::gsAppTitle, kSection, kHideKey, QStringLiteral("1")) ==
                              QStringLiteral("1"));
    OrdDateReport::InitSheet(spList, spList_Charge);
    chkHideBeSong_Click();  // not visible yet: nothing is saved
    FinishLoad();

    ConnectFilters();
    connect(chkHideBeSong, &QCheckBox::toggled, this, [this] { chkHideBeSong_Click(); });
}

// The customer code and name are accepted but not used.
void FrmRPT_ord_date::InitForm(int busiMode, bool showData, const QString&, const QString&, const QString& pcode,
                               const QString& pname, const QString& termFr, const QString& termTo) {
    if (!ApplyEntry(busiMode, showData, pcode, pname, termFr, termTo, QStringLiteral("일자별 주문현황(발주)"),
                    QStringLiteral("일자별 주문현황(수주)")))
        return;
    // Price and amount columns are withheld before the query runs, and only for busiMode 1 when
    // purchase prices are to be hidden.
    if (db::gbBuyPriceHide && busiMode == 1) Withhold({odc::Price, odc::OrdAmount, odc::OpenAmount});
    Refresh_Sheet();
}

void FrmRPT_ord_date::Refresh_Sheet() {
    platform::WaitCursor wait;
    OrdDateFilter f;
    FillFilter(f);
    const long rows = report_.Refresh(spList, f);
    // The list opens at its first rows, not scrolled down to the total row at its end.
    if (spList->MaxRows() > 0) spList->SetActiveCell(odc::Cust, 1);
    AfterRefresh(rows);
}

void FrmRPT_ord_date::PrintReport() {
    PrintList(windowTitle(), db::gsUserOfficeName, PrintHeaderCenter(), 2, 0.4, 0.3, 0.5, 0.5, QString());
}

bool FrmRPT_ord_date::ClassFilterApplied() const {
    OrdDateFilter f;
    // Filled afresh from the controls, so the answer follows their present state, not that of the
    // last query.
    FillFilter(f);
    return OrdDateClassApplies(f);
}

void FrmRPT_ord_date::chkHideBeSong_Click() {
    const bool hide = chkHideBeSong->isChecked();
    // Covers every column from RecvName to Invoice; one added between them is hidden along with
    // the rest.
    for (int c = odc::RecvName; c <= odc::Invoice; ++c) grid::SetColHidden(spList, c, hide);
    if (isVisible())
        platform::SaveSetting(platform::gsAppTitle, kSection, kHideKey, hide ? QStringLiteral("1") : QStringLiteral("0"));
}

}  // namespace reports
