/*
 * Each opener runs ReopenReport on its kind's static slot, passes the caller's arguments to the
 * new window and only then focuses it.
 */
#include "reports/ReportWindows.h"

#include <QPointer>

#include "reports/FrmRPT_ledger.h"
#include "reports/FrmSlip_ordDetail.h"
#include "shell/modFrmCtrl.h"

namespace reports {

namespace {

QPointer<FrmSlip_ordDetail>& Detail() {
    // Turns null by itself when the window is deleted elsewhere, so ReopenReport does not close a
    // dangling pointer.
    static QPointer<FrmSlip_ordDetail> w;
    return w;
}

QPointer<FrmRPT_ledger>& Ledger() {
    static QPointer<FrmRPT_ledger> w;
    return w;
}

}  // namespace

void RegisterReportWindows(void (*setOrderDetailOpener)(order::OrderDetailOpener),
                           void (*setLedgerOpener)(order::LedgerOpener)) {
    setOrderDetailOpener([](int busiMode, const QString& ordNo, const QString& orddate) {
        FrmSlip_ordDetail* w = ReopenReport(Detail());
        w->DoReport(busiMode, ordNo, orddate);
        shell::FormFocus(w);
    });
    setLedgerOpener([](int busiMode) {
        FrmRPT_ledger* w = ReopenReport(Ledger());
        // Nothing carries over from the ledger just deleted, so the mode is set anew.
        w->InitForm(busiMode);
        shell::FormFocus(w);
    });
}

}  // namespace reports
