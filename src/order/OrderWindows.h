#pragma once
// Windows and services of the other subsystems that the order entry window opens or calls. They
// sit beside the order window, not below it, so the application installs the real ones at start;
// until then (and in tests) the window uses what was installed here, or does nothing.
#include <QString>
#include <functional>

class QWidget;

namespace order {

// ---- selection and registration windows ----

// The purchase-price change dialog of one product: loaded, given the product code, shown
// modally; it saves the new price itself.
class BuyPriceDialog {
  public:
    virtual ~BuyPriceDialog() = default;
    virtual QWidget* Widget() = 0;
    virtual void SetFormMode(const QString& productCode) = 0;
};
using BuyPriceDialogFactory = std::function<BuyPriceDialog*()>;
void SetBuyPriceDialogFactory(BuyPriceDialogFactory f);
BuyPriceDialog* NewBuyPriceDialog();  // nullptr when none is installed; the caller owns it

// The lens order dialog of one order line: shows the stored lens data (fields joined by ";"),
// read-only unless editing is allowed; after the modal show, LensData() is what the user saved
// ("" when nothing was saved, always "" read-only).
class LensOrderDialog {
  public:
    virtual ~LensOrderDialog() = default;
    virtual QWidget* Widget() = 0;
    virtual void DispData(const QString& lensData, bool editable) = 0;
    virtual QString LensData() const = 0;
};
using LensOrderDialogFactory = std::function<LensOrderDialog*()>;
void SetLensOrderDialogFactory(LensOrderDialogFactory f);
LensOrderDialog* NewLensOrderDialog();  // nullptr when none is installed; the caller owns it

// The recent delivery receivers of the session customer, modeless over owner. Picking a row
// calls onPick with that order's number (the order window copies its delivery fields).
using RecvListOpener = std::function<void(QWidget* owner, std::function<void(const QString& ordNo)> onPick)>;
void SetRecvListOpener(RecvListOpener f);
bool OpenRecvList(QWidget* owner, std::function<void(const QString& ordNo)> onPick);  // false: none installed

// The new sales-customer registration dialog, shown modally over owner.
using CustSaveOpener = std::function<void(QWidget* owner)>;
void SetCustSaveOpener(CustSaveOpener f);
bool OpenCustSave(QWidget* owner);

// ---- report windows ----
// Each opener closes an open window of its kind, opens it again, applies the arguments and brings
// it to the front.

// The order detail view: busiMode 0 sales, 1 purchase; ordNo "" or not a number lists the period
// of orddate with the window's filters.
using OrderDetailOpener = std::function<void(int busiMode, const QString& ordNo, const QString& orddate)>;
void SetOrderDetailOpener(OrderDetailOpener f);
bool OpenOrderDetail(int busiMode, const QString& ordNo, const QString& orddate);

// The customer ledger: 1 the sales ledger, any other value the purchase ledger.
using LedgerOpener = std::function<void(int busiMode)>;
void SetLedgerOpener(LedgerOpener f);
bool OpenLedger(int busiMode);

// The arguments of the orders-by-date and remaining-orders reports.
struct ReportPreset {
    int busiMode = 0;
    bool showData = false;
    QString custCode, custName, prodCode, prodName, termFrom, termTo;
};
using ReportPresetOpener = std::function<void(const ReportPreset&)>;
void SetOrdersByDateOpener(ReportPresetOpener f);
bool OpenOrdersByDate(const ReportPreset& preset);
void SetRemainingOrdersOpener(ReportPresetOpener f);
bool OpenRemainingOrders(const ReportPreset& preset);

// The safe-stock shortage report.
using PlainOpener = std::function<void()>;
void SetSafeStockOpener(PlainOpener f);
bool OpenSafeStock();

// ---- online services ----

// The SMS web service. LogIn: 0 failure, 1 success, 2 success inside the service's maintenance
// hour. Send removes "-" from phone in place; true when every part was sent. Both show their own
// error boxes.
class SmsService {
  public:
    virtual ~SmsService() = default;
    virtual int LogIn(const QString& account, const QString& password, const QString& appCode) = 0;
    virtual bool Send(QString& phone, const QString& text, const QString& callback, const QString& sendDate) = 0;
};
void SetSmsService(SmsService* service);  // not owned; nullptr: no service
SmsService* Sms();                        // nullptr when none is installed

// The notice dialog, shown modally with the notice's title, content, attachment file name ("" for
// none) and date and time.
struct NoticeText {
    QString title, memo, addFileName, time;
};
using NoticeOpener = std::function<void(QWidget* owner, const NoticeText&)>;
void SetNoticeOpener(NoticeOpener f);
bool OpenNotice(QWidget* owner, const NoticeText& notice);

// The operator's web pages: each asks first. GoRemoteSupport returns true when the user agreed
// (the order window then minimises itself).
using WebLinkOpener = std::function<bool(QWidget* owner)>;
void SetHomePageOpener(WebLinkOpener f);
void SetRemoteSupportOpener(WebLinkOpener f);
bool GoHomePage(QWidget* owner);
bool GoRemoteSupport(QWidget* owner);

// The product-image download helper: hands the FTP parameters over and starts it.
struct PullwrenParams {
    QString host, user, password, port, passiveMode, remoteFolder, localFolder, lastUpdate, text;
    bool wait = false;
};
using PullwrenRunner = std::function<void(const PullwrenParams&)>;
void SetPullwrenRunner(PullwrenRunner f);
bool RunPullwren(const PullwrenParams& params);

}  // namespace order
