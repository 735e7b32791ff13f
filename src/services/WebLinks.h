#pragma once
// The operator's web pages (module modGoURL): its home page and its remote-support page, opened in
// the user's browser after a question.
#include <QString>

class QWidget;

namespace services {

// The build's edition code; the operator's own edition ("PELMORA") asks about buying.
inline constexpr const char* kEditionCode = "ORDAVO";

QString HomePageUrl();       // "http://" + the operator's web host
QString RemoteSupportUrl();  // the same host + "/support.php"

// Asks (Yes/No, question icon) and opens the home page on Yes. True when the user agreed.
bool GoHomePage();
// Asks and, on Yes, minimises window (when given) and then opens the remote-support page. True when
// the user agreed, whether or not the page opened.
bool GoRemoteSupport(QWidget* window = nullptr);
// Unless noAsk, asks prompt; on Yes opens url. True when opened (or asked to open).
bool AskAndOpenURL(const QString& url, const QString& prompt, bool noAsk);
// Opens url in the desktop's browser; a failure is ignored.
void OpenURL(const QString& url);

}  // namespace services
