/*
 * Holds one replaceable slot for each window or service that the order window reaches without
 * linking to it. A setter moves a callable into its slot, replacing the earlier one, and the
 * matching function calls it with the caller's arguments. Empty slots are a normal state: openers
 * then return false, and factories and the SMS getter return nullptr. Callers therefore have to
 * test the result.
 */
#include "order/OrderWindows.h"

#include <utility>

namespace order {
namespace {
BuyPriceDialogFactory g_buyPrice;
LensOrderDialogFactory g_lens;
RecvListOpener g_recvList;
CustSaveOpener g_custSave;
OrderDetailOpener g_detail;
LedgerOpener g_ledger;
// This slot and the next share one type, so the compiler would not notice if their setters were
// mixed up.
ReportPresetOpener g_ordersByDate;
ReportPresetOpener g_remaining;
PlainOpener g_safeStock;
// A plain pointer that is never deleted here: the service must outlive its use, or be taken out by
// setting nullptr.
SmsService* g_sms = nullptr;
NoticeOpener g_notice;
WebLinkOpener g_homePage;
WebLinkOpener g_remoteSupport;
PullwrenRunner g_pullwren;

// Calls an installed opener; false when none is installed.
template <class F, class... A>
bool Call(const F& f, A&&... args) {
    // Calling an empty std::function throws std::bad_function_call, hence the test. A true result
    // says only that the opener ran, since its own outcome is not passed on.
    if (!f) return false;
    f(std::forward<A>(args)...);
    return true;
}
}  // namespace

void SetBuyPriceDialogFactory(BuyPriceDialogFactory f) { g_buyPrice = std::move(f); }
// The factory runs on each call, so nothing is cached between dialogs.
BuyPriceDialog* NewBuyPriceDialog() { return g_buyPrice ? g_buyPrice() : nullptr; }

void SetLensOrderDialogFactory(LensOrderDialogFactory f) { g_lens = std::move(f); }
LensOrderDialog* NewLensOrderDialog() { return g_lens ? g_lens() : nullptr; }

void SetRecvListOpener(RecvListOpener f) { g_recvList = std::move(f); }
bool OpenRecvList(QWidget* owner, RecvListPick onPick) {
    // The callback is moved on to the opener; with none installed it is dropped without being
    // called.
    return Call(g_recvList, owner, std::move(onPick));
}

void SetCustSaveOpener(CustSaveOpener f) { g_custSave = std::move(f); }
bool OpenCustSave(QWidget* owner) { return Call(g_custSave, owner); }

void SetOrderDetailOpener(OrderDetailOpener f) { g_detail = std::move(f); }
bool OpenOrderDetail(int busiMode, const QString& ordNo, const QString& orddate) {
    return Call(g_detail, busiMode, ordNo, orddate);
}

void SetLedgerOpener(LedgerOpener f) { g_ledger = std::move(f); }
bool OpenLedger(int busiMode) { return Call(g_ledger, busiMode); }

void SetOrdersByDateOpener(ReportPresetOpener f) { g_ordersByDate = std::move(f); }
bool OpenOrdersByDate(const ReportPreset& preset) { return Call(g_ordersByDate, preset); }
void SetRemainingOrdersOpener(ReportPresetOpener f) { g_remaining = std::move(f); }
bool OpenRemainingOrders(const ReportPreset& preset) { return Call(g_remaining, preset); }

void SetSafeStockOpener(PlainOpener f) { g_safeStock = std::move(f); }
bool OpenSafeStock() { return Call(g_safeStock); }

void SetSmsService(SmsService* service) { g_sms = service; }
SmsService* Sms() { return g_sms; }

void SetNoticeOpener(NoticeOpener f) { g_notice = std::move(f); }
bool OpenNotice(QWidget* owner, const NoticeText& notice) { return Call(g_notice, owner, notice); }

void SetHomePageOpener(WebLinkOpener f) { g_homePage = std::move(f); }
void SetRemoteSupportOpener(WebLinkOpener f) { g_remoteSupport = std::move(f); }
// Unlike the functions built on Call, these two return the opener's own answer, so false means
// either that none is installed or that the opener returned false.
bool GoHomePage(QWidget* owner) { return g_homePage && g_homePage(owner); }
bool GoRemoteSupport(QWidget* owner) { return g_remoteSupport && g_remoteSupport(owner); }

void SetPullwrenRunner(PullwrenRunner f) { g_pullwren = std::move(f); }
bool RunPullwren(const PullwrenParams& params) { return Call(g_pullwren, params); }

}  // namespace order
