#pragma once
// Windows and services of the other subsystems that the order entry window opens or calls. They
// sit beside the order window, not below it, so the application installs the real ones at start;
// until then (and in tests) the window uses what was installed here, or does nothing.
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

class QWidget;

namespace order {

// ---- the picked-product record ----
// The product picker's record, the one text in which picked products travel from the product
// search window to its callers (the order entry window, the product find boxes):
//   - one product: eight fields joined by NUL: code, name, specification, barcode, the session
//     office's sale price, unit, the quantity entered in the list ("" when none), management code;
//   - a set product expanded into its components: one such record per component, joined by the
//     separator "|", NUL, NUL, "|";
//   - several chosen rows: record, NUL, separator, next record (every record but the last is
//     followed by one NUL, which reads as an empty ninth field and is ignored).
// A reader finds the records by the separator, splits each at NUL and reads the fields by
// position. The find-and-pick routine hands the text back cut at its first NUL: the first code,
// and the rest. Kept here, below the selection windows, so that the order window needs none of them.

// Field positions of a product record.
enum ProdPickField : int {
    kPickCode = 0,
    kPickName = 1,
    kPickNorm = 2,
    kPickBarcode = 3,
    kPickSalePrice = 4,
    kPickUnit = 5,
    kPickQty = 6,
    kPickCode2 = 7,
    kPickFieldCount = 8
};

// "|", NUL, NUL, "|".
inline QString ProdPickSeparator() {
    const QChar s[4] = {QLatin1Char('|'), QChar(u'\0'), QChar(u'\0'), QLatin1Char('|')};
    return QString(s, 4);
}

// A record's eight fields: missing ones empty, extra ones cut off.
inline QStringList ProdPickFields(QStringList fields) {
    if (fields.size() > kPickFieldCount) fields.resize(kPickFieldCount);
    while (fields.size() < kPickFieldCount) fields << QString();
    return fields;
}

// One record from its eight fields (missing ones empty).
inline QString MakeProdPickRec(const QStringList& fields) { return ProdPickFields(fields).join(QChar(u'\0')); }

// The records of a picked text, each as its fields (always at least eight; extra ones cut off).
// code and rest are what the find-and-pick routine handed back; an empty code gives no record.
inline QList<QStringList> SplitProdPicks(const QString& code, const QString& rest) {
    QList<QStringList> records;
    if (code.isEmpty()) return records;
    const QString all = code + QChar(u'\0') + rest;
    for (const QString& rec : all.split(ProdPickSeparator())) {
        QStringList f = rec.split(QChar(u'\0'));
        if (f.value(0).isEmpty()) continue;
        records << ProdPickFields(std::move(f));
    }
    return records;
}

// The first record of a picked text as SplitProdPicks gives it, and in more whether a later
// record with a code follows, without splitting the others: the order window fills the first
// line at once and each further one as the line before it is saved. An empty code gives no record.
inline QStringList FirstProdPick(const QString& code, const QString& rest, bool* more) {
    *more = false;
    if (code.isEmpty()) return {};
    const QString all = code + QChar(u'\0') + rest;
    const QString sep = ProdPickSeparator();
    qsizetype end = all.indexOf(sep);
    const QStringList f = ProdPickFields((end < 0 ? all : all.left(end)).split(QChar(u'\0')));
    // A later record counts when its first field is not empty: it neither is empty nor starts
    // with the field separator.
    while (end >= 0) {
        const qsizetype start = end + sep.size();
        end = all.indexOf(sep, start);
        const qsizetype stop = end < 0 ? all.size() : end;
        if (start < stop && all[start] != QChar(u'\0')) {
            *more = true;
            break;
        }
    }
    return f;
}

// The parameter list with which the order entry window opens the product search for a line: the
// customer, the order type (0 the supplier view, 1 a customer's purchase order), several
// products at once on the grid's last row, the product-type filter bits ("" for no filter, as
// subscriber databases named "tallyn_..." pass), and set products offered (then the list carries
// a ninth, empty field).
inline QString OrderProdSearchParam(const QString& custCode, int ordType, bool lastRow,
                                    const QString& typeFilter, bool setSearch) {
    QStringList f{QString(), custCode, QString::number(ordType),
                  lastRow ? QStringLiteral("1") : QStringLiteral("0"), typeFilter,
                  setSearch ? QStringLiteral("1") : QString(), QString(), QString()};
    if (setSearch) f << QString();
    return f.join(QChar(u'\0'));
}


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
// calls onPick with that order's number (the order window copies its delivery fields); onPick
// returns false when the pick could not be applied (its read or its write failed), and the list
// then stays open for the next pick.
using RecvListPick = std::function<bool(const QString& ordNo)>;
using RecvListOpener = std::function<void(QWidget* owner, RecvListPick onPick)>;
void SetRecvListOpener(RecvListOpener f);
bool OpenRecvList(QWidget* owner, RecvListPick onPick);  // false: none installed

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
