#include "reports/ReportWindows.h"

#include <QPointer>

#include "reports/FrmRPT_ledger.h"
#include "shell/modFrmCtrl.h"

namespace reports {

namespace {

QPointer<FrmRPT_ledger>& Ledger() {
    static QPointer<FrmRPT_ledger> w;
    return w;
}

}  // namespace

void RegisterReportWindows(void (*setOrderDetailOpener)(order::OrderDetailOpener),
                           void (*setLedgerOpener)(order::LedgerOpener)) {
    (void)setOrderDetailOpener;
    setLedgerOpener([](int busiMode) {
        FrmRPT_ledger* w = ReopenReport(Ledger());
        w->InitForm(busiMode);
        shell::FormFocus(w);
    });
}

}  // namespace reports
