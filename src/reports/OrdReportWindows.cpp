/*
 * Both report kinds share one opening template and differ only in the guarded pointer they pass to
 * it. That pointer turns null when its window is destroyed, so the next opening never meets a
 * dangling address.
 */
#include "reports/OrdReportWindows.h"

#include <QPointer>

#include "reports/FrmRPT_ord_date.h"
#include "reports/FrmRPT_ord_prod.h"
#include "shell/modFrmCtrl.h"

namespace reports {

namespace {
QPointer<FrmRPT_ord_date> gOrdDate;
QPointer<FrmRPT_ord_prod> gOrdProd;

template <class W>
void Open(QPointer<W>& slot, const order::ReportPreset& p) {
    W* w = ReopenReport(slot);
    w->InitForm(p.busiMode, p.showData, p.custCode, p.custName, p.prodCode, p.prodName, p.termFrom, p.termTo);
    shell::FormFocus(w);
}
}  // namespace

void RegisterOrdReportWindows(ReportPresetSetter setOrdersByDate, ReportPresetSetter setRemainingOrders) {
    setOrdersByDate([](const order::ReportPreset& p) { Open(gOrdDate, p); });
    setRemainingOrders([](const order::ReportPreset& p) { Open(gOrdProd, p); });
}

}  // namespace reports
