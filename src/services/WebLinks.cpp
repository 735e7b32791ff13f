#include "services/WebLinks.h"

#include <QWidget>

#include "platform/Messages.h"
#include "platform/Services.h"
#include "services/ServiceHosts.h"

namespace services {

QString HomePageUrl() {
    return QStringLiteral("http://") + ServiceHost(kWebHostName);
}

QString RemoteSupportUrl() {
    return HomePageUrl() + QStringLiteral("/support.php");
}

void OpenURL(const QString& url) {
    // The desktop's handler for web addresses is the user's browser; when it cannot start there
    // is nothing else to try.
    platform::Processes().ShellOpen(url);
}

bool AskAndOpenURL(const QString& url, const QString& prompt, bool noAsk) {
    if (!noAsk && platform::MsgBox(prompt, platform::vbQuestion | platform::vbYesNo) != platform::vbYes)
        return false;
    OpenURL(url);
    return true;
}

bool GoHomePage() {
    const QString prompt = QLatin1String(kEditionCode) == QLatin1String("PELMORA")
                               ? QStringLiteral("제품구매 홈페이지로 이동하시겠습니까?")
                               : QStringLiteral("고객지원센터 홈페이지로 이동하시겠습니까?");
    return AskAndOpenURL(HomePageUrl(), prompt, false);
}

bool GoRemoteSupport(QWidget* window) {
    if (platform::MsgBox(QStringLiteral("원격지원서비스를 실행하시겠습니까?"),
                         platform::vbQuestion | platform::vbYesNo) != platform::vbYes)
        return false;
    // The window steps aside before the browser comes up, so the support page is not covered.
    if (window) window->showMinimized();
    OpenURL(RemoteSupportUrl());
    return true;
}

}  // namespace services
