/*
 * Shows a web page for address searches in an embedded browser and takes the postal code and
 * address from the result page it ends on. The constructor loads the search page, and
 * OnLoadFinished passes each successful load through ClassifyZipPage until a result page is found.
 * That page's body is read by script, split by ParseZipAnswer and handled by HandleAnswer, which
 * stores the values or shows an error and then closes the window. The results start empty and stay
 * so after an error or an early close.
 */
#include "services/FrmZipcode_Daum.h"

#include <QPointer>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "platform/Messages.h"
#include "platform/Twips.h"
#include "services/ServiceHosts.h"
#include "shell/modFrmCtrl.h"

namespace services {

namespace {

// "host" or "host:port" as a host and a port (80 when none is given).
bool SplitHost(const QString& hostText, QString& host, int& port) {
    // The URL parser does the splitting: "h:8080" gives port 8080 and "h" gives 80. On failure
    // host and port are left untouched.
    const QUrl u(QStringLiteral("http://") + hostText + QLatin1Char('/'));
    if (!u.isValid() || u.host().isEmpty()) return false;
    host = u.host();
    port = u.port(80);
    return true;
}

}  // namespace

ZipPage ClassifyZipPage(const QUrl& url, const QString& operatorHost) {
    const QString address = url.toString();
    if (address.size() < 10) return ZipPage::Ignore;
    if (!address.contains(QLatin1String("PostCodeResult.php"), Qt::CaseSensitive)) return ZipPage::Ignore;
    // Only the operator's own result page may fill in an address: a page of another site that
    // merely calls itself a result page is ignored.
    QString host;
    int port = 80;
    if (!SplitHost(operatorHost, host, port)) return ZipPage::Ignore;
    if (url.scheme() != QLatin1String("http")) return ZipPage::Ignore;
    if (url.host().compare(host, Qt::CaseInsensitive) != 0 || url.port(80) != port)
        return ZipPage::Ignore;
    return ZipPage::Result;
}

// A good answer looks like "ok;12345;Some street 1": the second part is the code, the third the
// address, and further parts are ignored. Without the "ok;" prefix the whole body becomes the
// error text; "ok;12345" has too few parts and is a format error.
ZipAnswer ParseZipAnswer(const QString& bodyMarkup) {
    ZipAnswer a;
    if (!bodyMarkup.startsWith(QLatin1String("ok;"))) {
        a.message = QStringLiteral("[ERROR]\r\n") + bodyMarkup;
        return a;
    }
    const QStringList parts = bodyMarkup.split(QLatin1Char(';'));
    if (parts.size() < 3) {
        a.message = QStringLiteral("[ERROR] 웹페이지 결과값 형식 오류!");
        return a;
    }
    a.ok = true;
    a.zipCode = parts.at(1);
    a.address = parts.at(2);
    return a;
}

QUrl PostCodeSearchUrl() {
    return QUrl(QStringLiteral("http://") + ServiceHost(kPostCodeHostName) +
                QStringLiteral("/api/PostCodeSearchVB.php"));
}

FrmZipcode_Daum::FrmZipcode_Daum(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmZipcode_Daum"));
    setWindowTitle(QStringLiteral("우편번호 검색"));
    setWindowFlags((windowFlags() & ~(Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint)) |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(platform::TwipsToPixelsX(7005 - 120), platform::TwipsToPixelsY(7995 - 400));
    shell::ApplyFormStyle(this);

    web1_ = new QWebEngineView(this);
    web1_->setObjectName(QStringLiteral("Web1"));
    // The control reaches past the window's edges, so its border is hidden.
    web1_->setGeometry(-platform::TwipsToPixelsX(20), -platform::TwipsToPixelsY(20),
                       width() + platform::TwipsToPixelsX(40), height() + platform::TwipsToPixelsY(40));
    // Connected before the load starts, so that no finished load is missed.
    connect(web1_, &QWebEngineView::loadFinished, this, &FrmZipcode_Daum::OnLoadFinished);

    resultZipCode_ = QString("");
    resultAddress_ = QString("");
    host_ = ServiceHost(kPostCodeHostName);
    web1_->load(PostCodeSearchUrl());
}

void FrmZipcode_Daum::OnLoadFinished(bool ok) {
    // The view reports the top-level document only, once it has finished loading.
    if (!ok || answered_) return;
    if (ClassifyZipPage(web1_->url(), host_) != ZipPage::Result) return;
    // Set before the script runs, because its result comes later and another finished load in
    // between must not start a second reading.
    answered_ = true;
    // The dialog may be destroyed before the script answers; the guarded pointer is then null and
    // the answer is dropped.
    QPointer<FrmZipcode_Daum> self(this);
    web1_->page()->runJavaScript(
        QStringLiteral("document.body ? document.body.innerHTML : ''"), [self](const QVariant& v) {
            if (self) self->HandleAnswer(v.toString());
        });
}

void FrmZipcode_Daum::HandleAnswer(const QString& body) {
    const ZipAnswer a = ParseZipAnswer(body);
    if (a.ok) {
        resultZipCode_ = a.zipCode;
        resultAddress_ = a.address;
    } else {
        platform::MsgBox(a.message, platform::vbOKOnly);
    }
    // Closes after an error too; the results are then still empty.
    close();
}

}  // namespace services
