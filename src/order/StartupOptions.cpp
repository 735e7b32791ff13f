/*
 * Fills the window's settings from stored options and subscriber lists, partly into the returned
 * WindowOptions and partly into session globals. ReadSubscriberSwitches has to run before
 * ReadStartupOptions, which tests the gbSetManage it sets; the login flags, giOCode and the
 * subscriber ids must be in place before either. The last three functions are pure rules: they
 * take their inputs as arguments and touch no session state.
 */
#include "order/StartupOptions.h"

#include <cmath>

#include "db/Options.h"
#include "db/SessionState.h"
#include "order/SubscriberLists.h"
#include "platform/NumberFormat.h"

namespace order {
namespace {

// Options are numbers by their leading number; whole-number switches round as the integer
// conversion of the stored number does.
int Int(const QString& v) {
    const double d = platform::Val(v);
    // The range is checked before the cast because converting a double that does not fit an int is
    // undefined; such values count as 0.
    if (!std::isfinite(d) || std::fabs(d) > 2147483647.0) return 0;
    // In the default rounding mode halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4.
    return int(std::nearbyint(d));
}
int OptInt(const db::OptionDef& o) { return Int(db::GetOption(o)); }
// No rounding here: a stored 0.4 is on, while OptInt would make it 0.
bool OptOn(const db::OptionDef& o) { return platform::Val(db::GetOption(o)) != 0; }

// The set-product management switch of the subscriber.
inline constexpr db::OptionDef kSetManage{u"세트관리", u"0"};

}  // namespace

WindowOptions ReadStartupOptions() {
    using namespace db;
    WindowOptions w;
    w.smsUse = GetOption(opt::SmsUse) == QLatin1String("1");
    w.smsID = GetOption(opt::SmsId);
    w.smsPwd = GetOption(opt::SmsPwd);
    w.smsHP = GetOption(opt::SmsHp);
    w.smsSendHP = GetOption(opt::SmsSendHp);
    giQtyDec = OptInt(opt::QtyDec);
    giPriceDec = OptInt(opt::PriceDec);
    giAmtDec = OptInt(opt::AmtDec);
    giWonMode = OptInt(opt::WonMode);
    giWonDigits = OptInt(opt::WonDigits);
    giMultyPriceBase = OptInt(opt::MultyPriceBase);
    giOnAmtHide = OptInt(opt::OnAmtHide);
    giOnNoticeAlert = OptInt(opt::OnNoticeAlert);
    giOnBoxMode = OptInt(opt::OnBoxMode);
    w.stampOrdTime = OptInt(opt::StampOrdTime) == 1;
    giOnDeliveryInfo = OptInt(opt::OnDeliveryInfo);
    // The option is read only where it counts.
    const bool readLimitHide = gbStaffLoginAllowed ? gbStaffLogin : giOnAmtHide != 1;
    // The 0 passed for an unread option never shows: in just those cases OrdLimitHide returns 1
    // without looking at it. Change readLimitHide and that function together.
    giOrdLimitHide = OrdLimitHide(gbStaffLoginAllowed, gbStaffLogin, giOnAmtHide,
                                  readLimitHide ? OptInt(opt::OrdLimitHide) : 0);
    w.slipQtyLimit = platform::Val(GetOption(opt::SlipQtyLimit));
    // Without set management the option is not read and gbOnSetProdQuery keeps the value it had.
    if (gbSetManage) gbOnSetProdQuery = GetOption(opt::OnSetProdQuery) == QLatin1String("1");
    giProdSearchFilter[0] = OptInt(opt::BuyProdSearchFilter);
    giProdSearchFilter[1] = OptInt(opt::SaleProdSearchFilter);
    giHideRawMat = Int(GetOption(opt::RawMatHideName(giOCode), opt::RawMatHideDefault()));
    gbOn1BoxProc = OptOn(opt::On1BoxProc);
    gbOnNoMinusQty = OptOn(opt::OnNoMinusQty);
    gbOnDefaultQty0 = OptOn(opt::OnDefaultQty0);
    gbOnMultyPrice0 = OptOn(opt::OnMultyPrice0);
    return w;
}

bool ReadSubscriberSwitches() {
    using namespace db;
    gbLensOrder = InSubscriberList(lists::kLensOrder, gsMembID);
    // A member on both lists gets 29, since that list is asked first.
    if (InSubscriberList(lists::kIndustry29, gsMembID))
        giSpecialIndustry = 29;
    else if (InSubscriberList(lists::kIndustry17, gsMembID))
        giSpecialIndustry = 17;
    else
        giSpecialIndustry = 0;
    gbSetManage = platform::Val(GetOption(kSetManage)) != 0;
    gbSkipZeroSpecial = InSubscriberList(lists::kSkipZeroSpecial, gsDBUser);
    gbSubscriberFlagA = InSubscriberList(lists::kFlagA, gsDBUser);
    gbSubscriberFlagB = InSubscriberList(lists::kFlagB, gsDBUser);
    return InSubscriberList(lists::kDovra, gsDBUser);
}

int OrdLimitHide(bool staffLoginAllowed, bool staffLogin, int onAmtHide, int optionValue) {
    if (staffLoginAllowed) return staffLogin ? optionValue : 1;
    return onAmtHide == 1 ? 1 : optionValue;
}

bool PricesHidden(bool staffLoginAllowed, bool staffLogin, int onAmtHide) {
    // Unlike OrdLimitHide, onAmtHide has no say here: with staff login allowed, a staff login sees
    // prices even when it is 1.
    if (staffLoginAllowed) return !staffLogin;
    return onAmtHide == 1;
}

int LastModifyMinVersion(bool otherEditionDB, bool autoSeqDB) {
    // When both flags are set, otherEditionDB decides.
    if (otherEditionDB) return 122;
    if (autoSeqDB) return 57;
    return 126;
}

}  // namespace order
