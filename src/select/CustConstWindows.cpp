/*
 * Hands the selection code's functions to the grid layer and the application, with one call doing
 * all the registration.
 */
#include "select/CustConstWindows.h"

#include "grid/modDBMS_comn.h"
#include "select/FrmConst_save.h"
#include "select/FrmConst_sel.h"
#include "select/FrmCust_save.h"
#include "select/FrmCust_sel.h"
#include "select/modVerifyRule.h"

namespace selection {

void InstallCustomerRules() {
    grid::SetHyphenTelNo(&HyphenTelNo);
}

void RegisterCustomerWindows(const CustSaveOpenerSetter& setCustSaveOpener) {
    InstallCustomerRules();
    RegisterFrmCustSel();
    RegisterFrmConstSel();
    RegisterFrmConstSave();
    // The default argument is an empty std::function, and calling that would throw
    // std::bad_function_call.
    if (setCustSaveOpener) setCustSaveOpener(&OpenCustSaveDialog);
}

}  // namespace selection
