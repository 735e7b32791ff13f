#include "services/zipweb/FrmZipcode_Daum.h"

#include <QAuthenticator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "platform/Config.h"
#include "platform/Cp949.h"
#include "platform/Messages.h"
#include "platform/Twips.h"
#include "services/ServiceHosts.h"
#include "services/zipweb/PageTap.h"
#include "shell/modFrmCtrl.h"

namespace services {

namespace {

// "host" or "host:port" as a host and a port (80 when none is given).
bool SplitHost(const QString& hostText, QString& host, int& port) {
    const QUrl u(QStringLiteral("http://") + hostText + QLatin1Char('/'));
    if (!u.isValid() || u.host().isEmpty()) return false;
    host = u.host();
    port = u.port(80);
    return true;
}

// The browser's code for a load given up because another one began (a page that moves on while
// it loads): not a failure of the server.
constexpr int kLoadAborted = -3;
// The browser's code for a connection that ended without an answer (through the proxy, also a
// server that cannot be reached): no page came.
constexpr int kEmptyResponse = -324;

// The browser reads a page labelled EUC-KR with the bare EUC-KR table: the Hangul that only CP949
// has come out as control characters or U+FFFD.
bool ReadWithEucKrTable(const QString& text) {
    for (QChar c : text)
        if ((c.unicode() >= 0x80 && c.unicode() < 0xA0) || c == QChar::ReplacementCharacter) return true;
    return false;
}

}  // namespace

int ZipPageWaitSeconds() {
    const int v = platform::ConfigValue(QStringLiteral("postcode"), QStringLiteral("page_wait_seconds"),
                                        QStringLiteral("20"))
                      .trimmed()
                      .toInt();
    return v > 0 ? v : 20;
}

const QString kZipServerUnreachable =
    QStringLiteral("우편번호 검색 서버에 접속할 수 없습니다.\r\n인터넷 연결을 확인한 후 다시 시도하세요.");
const QString kZipServerNotAnswering =
    QStringLiteral("우편번호 검색 서버가 응답하지 않습니다.\r\n잠시 후 다시 시도하세요.");
const QString kZipAnswerUndecodable = QStringLiteral("[ERROR] 웹페이지 결과값의 글자를 읽을 수 없습니다!");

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
    // The browser puts U+FFFD where the page's bytes are not text in the page's character set;
    // such an address would reach the order garbled.
    if (parts.at(1).contains(QChar::ReplacementCharacter) || parts.at(2).contains(QChar::ReplacementCharacter)) {
        a.message = kZipAnswerUndecodable;
        return a;
    }
    a.ok = true;
    a.zipCode = parts.at(1);
    a.address = parts.at(2);
    return a;
}

QUrl PostCodeSearchUrl(const QString& host) {
    return QUrl(QStringLiteral("http://") + host + QStringLiteral("/api/PostCodeSearchVB.php"));
}

FrmZipcode_Daum::FrmZipcode_Daum(QWidget* parent) : FrmZipcode_Daum(ServiceHost(kPostCodeHostName), parent) {}

FrmZipcode_Daum::FrmZipcode_Daum(const QString& host, QWidget* parent) : QDialog(parent), host_(host) {
    setObjectName(QStringLiteral("FrmZipcode_Daum"));
    setWindowTitle(QStringLiteral("우편번호 검색"));
    setWindowFlags((windowFlags() & ~(Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint)) |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(platform::TwipsToPixelsX(7005 - 120), platform::TwipsToPixelsY(7995 - 400));
    shell::ApplyFormStyle(this);

    // Before the process's first page is made: the browser goes through the proxy from then on.
    // The proxy takes the browser to this window's server only.
    PageTap* tap = PageTap::Instance();
    tap->SetServer(host_);
    web1_ = new QWebEngineView(this);
    web1_->setObjectName(QStringLiteral("Web1"));
    // The control reaches past the window's edges, so its border is hidden.
    web1_->setGeometry(-platform::TwipsToPixelsX(20), -platform::TwipsToPixelsY(20),
                       width() + platform::TwipsToPixelsX(40), height() + platform::TwipsToPixelsY(40));
    QWebEngineSettings* settings = web1_->settings();
    // A page that names no character set is UTF-8 (the browser's own default would read it as
    // Latin-1); a page that names one is read in it.
    settings->setDefaultTextEncoding(QStringLiteral("utf-8"));
    // An unreachable server gets the program's own message, not the browser's error page.
    settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    // The window shows no page icon: the pages' icons are not fetched.
    settings->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    // The proxy serves only a client that has this run's credentials: the browser is given them
    // when the proxy asks.
    connect(web1_->page(), &QWebEnginePage::proxyAuthenticationRequired, this,
            [tap](const QUrl&, QAuthenticator* authenticator, const QString& proxyHost) {
                tap->Answer(authenticator, proxyHost);
            });
    connect(web1_, &QWebEngineView::loadFinished, this, &FrmZipcode_Daum::OnLoadFinished);
    connect(web1_->page(), &QWebEnginePage::loadingChanged, this, &FrmZipcode_Daum::OnLoadingChanged);
    // A server that takes the connection and never answers would leave the window blank.
    pageTimer_ = new QTimer(this);
    pageTimer_->setObjectName(QStringLiteral("pageTimer"));
    pageTimer_->setSingleShot(true);
    pageTimer_->setInterval(ZipPageWaitSeconds() * 1000);
    connect(pageTimer_, &QTimer::timeout, this, &FrmZipcode_Daum::OnPageTimeout);

    resultZipCode_ = QString("");
    resultAddress_ = QString("");
    web1_->load(PostCodeSearchUrl(host_));
}

void FrmZipcode_Daum::OnLoadFinished(bool ok) {
    // The view reports the top-level document only, once it has finished loading.
    if (!ok || answered_) return;
    if (ClassifyZipPage(web1_->url(), host_) != ZipPage::Result) return;
    answered_ = true;
    const QUrl url = web1_->url();
    QPointer<FrmZipcode_Daum> self(this);
    web1_->page()->runJavaScript(
        QStringLiteral("[document.characterSet, document.body ? document.body.innerHTML : '']"),
        [self, url](const QVariant& v) {
            if (!self) return;
            const QVariantList page = v.toList();
            const QString body = page.value(1).toString();
            if (page.value(0).toString().compare(QLatin1String("EUC-KR"), Qt::CaseInsensitive) != 0)
                return self->HandleAnswer(body);
            QByteArray bytes, type;
            if (PageTap::Instance()->Body(url, bytes, type))
                return self->ReadAsCp949(bytes);
            // Not seen by the proxy: the browser's own text is taken, unless it lost characters.
            if (ReadWithEucKrTable(body)) {
                platform::MsgBox(kZipAnswerUndecodable, platform::vbOKOnly);
                self->close();
                return;
            }
            self->HandleAnswer(body);
        });
}

void FrmZipcode_Daum::ReadAsCp949(const QByteArray& bytes) {
    const QString text = platform::FromAnsi(bytes);
    // The body's markup of the decoded page, as the browser would give it.
    const QString parse = QStringLiteral("new DOMParser().parseFromString(%1[0], 'text/html').body.innerHTML")
                              .arg(QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact)));
    QPointer<FrmZipcode_Daum> self(this);
    web1_->page()->runJavaScript(parse, [self](const QVariant& body) {
        if (self) self->HandleAnswer(body.toString());
    });
}

void FrmZipcode_Daum::OnLoadingChanged(const QWebEngineLoadingInfo& info) {
    if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus)
        pageTimer_->start();
    else
        pageTimer_->stop();
    if (answered_ || info.status() != QWebEngineLoadingInfo::LoadFailedStatus) return;
    // A server that answered with an HTTP error shows its own page (a connection that ended with
    // no answer at all is a server not reached); a page that was left for another one while
    // loading is no failure.
    if ((info.errorDomain() == QWebEngineLoadingInfo::HttpErrorDomain && info.errorCode() != kEmptyResponse) ||
        info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain || info.errorCode() == kLoadAborted)
        return;
    answered_ = true;
    web1_->stop();
    platform::MsgBox(kZipServerUnreachable, platform::vbOKOnly);
    close();
}

void FrmZipcode_Daum::OnPageTimeout() {
    if (answered_) return;
    answered_ = true;
    web1_->stop();
    platform::MsgBox(kZipServerNotAnswering, platform::vbOKOnly);
    close();
}

void FrmZipcode_Daum::HandleAnswer(const QString& body) {
    const ZipAnswer a = ParseZipAnswer(body);
    if (a.ok) {
        resultZipCode_ = a.zipCode;
        resultAddress_ = a.address;
    } else {
        platform::MsgBox(a.message, platform::vbOKOnly);
    }
    close();
}

}  // namespace services
