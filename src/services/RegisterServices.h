#pragma once
// Installs the online services where the shell and the order entry window look for them: the
// post-code and Korean-text repair windows, the SMS client, the notice window, the web links and
// the product-picture download helper.
//
// RegisterServices is inline so that the calls into the order window's library are made from
// the application, which links it; this library itself only builds the pieces.
#include <QWidget>

#include "order/OrderWindows.h"

namespace services {

// The shell's post-code window and Korean-text repair window.
void RegisterShellWindows();
// The run's SMS client as the order window sees it.
order::SmsService* SmsForOrders();
// Shows the notice window modally over owner.
void ShowNotice(QWidget* owner, const order::NoticeText& notice);
// Hands the order window's parameters to the download helper.
void RunPullwrenFor(const order::PullwrenParams& params);
bool HomePageFor(QWidget* owner);
bool RemoteSupportFor(QWidget* owner);

inline void RegisterServices() {
    RegisterShellWindows();
    order::SetSmsService(SmsForOrders());
    order::SetNoticeOpener(&ShowNotice);
    order::SetHomePageOpener(&HomePageFor);
    order::SetRemoteSupportOpener(&RemoteSupportFor);
    order::SetPullwrenRunner(&RunPullwrenFor);
}

}  // namespace services
