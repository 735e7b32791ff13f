#pragma once
// The remaining-orders window on the test desktop (support/RealDesktop.h), as the user opens it.
#include "reports/FrmRPT_ord_prod.h"
#include "controls/YQTerm.h"
#include "support/RealDesktop.h"
#include "reports/OrdReportFixture.h"

namespace reportfixture {

// The remaining orders up to the end of December 2026, shown, activated and read with F5 as the
// user does; nullptr when it could not be.
inline reports::FrmRPT_ord_prod* ShowRemainingOrders() {
    if (!Connect()) return nullptr;
    auto* w = new reports::FrmRPT_ord_prod;
    w->InitForm(1);
    w->hmDate->setText2(QStringLiteral("2026-12-31"));
    if (!testsupport::desk::Activate(w) || !testsupport::desk::Keys({"F5"})) return nullptr;
    return w;
}

}  // namespace reportfixture
