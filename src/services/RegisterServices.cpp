/*
 * Connects the shell and the order window to the online services through small forwarding
 * functions. Two factories create shell windows on request, and an adapter passes SMS calls to the
 * run's client. The remaining functions convert the order window's data and owner widget into what
 * the notice window, the download helper and the web links take.
 */
#include "services/RegisterServices.h"

#include <QCoreApplication>
#include <QWidget>

#include "services/FrmHanBreakRepair.h"
#include "services/FrmNotice.h"
#include "services/Pullwren.h"
#include "services/SmsClient.h"
#include "services/WebLinks.h"
#include "services/ZipWebProcess.h"
#include "shell/AppWindows.h"
#include "shell/modFrmCtrl.h"

namespace services {

namespace {

// The order window's view of the run's SMS client.
class SmsServiceAdapter : public order::SmsService {
  public:
    int LogIn(const QString& account, const QString& password, const QString& appCode) override {
        // The client is looked up on each call, since ResetSmsModule replaces the object and a
        // kept reference would dangle.
        return SmsModule().SMS_LogIn(account, password, appCode);
    }
    bool Send(QString& phone, const QString& text, const QString& callback,
              const QString& sendDate) override {
        return SmsModule().SMS_Send(phone, text, callback, sendDate);
    }
};

}  // namespace

void RegisterShellWindows() {
    // The web post-code window is shown by the program started again for it.
    shell::SetZipCodeFormFactory([]() -> shell::ZipCodeForm* {
        return new ZipWebProcessForm(QCoreApplication::applicationFilePath());
    });
    shell::SetHanBreakRepairFactory(
        []() -> shell::HanBreakRepairForm* { return new FrmHanBreakRepair; });
}

// The adapter is a static that lives until the program ends; callers must not delete it.
order::SmsService* SmsForOrders() {
    static SmsServiceAdapter sms;
    return &sms;
}

void ShowNotice(QWidget* owner, const order::NoticeText& notice) {
    auto* w = new FrmNotice;
    // Closing the window deletes it, so w must not be used once ShowModalForm has returned.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->txtTitle()->setText(notice.title);
    w->txtMemo()->setPlainText(notice.memo);
    if (w->AttachmentsOn()) w->lblAddFileName()->setText(notice.addFileName);
    w->lblTime()->setText(notice.time);
    shell::ShowModalForm(w, owner);
}

void RunPullwrenFor(const order::PullwrenParams& p) {
    // toInt gives 0 for empty or non-numeric text, so "21" becomes 21 and "" becomes 0.
    RunPullwren(p.host, p.user, p.password, p.port.toInt(), p.passiveMode.toInt(), p.remoteFolder,
                p.localFolder, p.lastUpdate, p.text, p.wait ? 1 : 0);
}

bool HomePageFor(QWidget*) {
    return GoHomePage();
}

bool RemoteSupportFor(QWidget* owner) {
    return GoRemoteSupport(owner ? owner->window() : nullptr);
}

}  // namespace services
