#include "services/zipweb/FrmZipcode_Daum.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QVariant>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "platform/Cp949.h"
#include "platform/Messages.h"
#include "platform/Twips.h"
#include "services/ServiceHosts.h"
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

}  // namespace

const QString kZipServerUnreachable =
    QStringLiteral("우편번호 검색 서버에 접속할 수 없습니다.\r\n인터넷 연결을 확인한 후 다시 시도하세요.");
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
    connect(web1_, &QWebEngineView::loadFinished, this, &FrmZipcode_Daum::OnLoadFinished);
    connect(web1_->page(), &QWebEnginePage::loadingChanged, this, &FrmZipcode_Daum::OnLoadingChanged);

    resultZipCode_ = QString("");
    resultAddress_ = QString("");
    web1_->load(PostCodeSearchUrl(host_));
}

void FrmZipcode_Daum::OnLoadFinished(bool ok) {
    // The view reports the top-level document only, once it has finished loading.
    if (!ok || answered_) return;
    if (ClassifyZipPage(web1_->url(), host_) != ZipPage::Result) return;
    answered_ = true;
    QPointer<FrmZipcode_Daum> self(this);
    web1_->page()->runJavaScript(
        QStringLiteral("[document.characterSet, document.body ? document.body.innerHTML : '']"),
        [self](const QVariant& v) {
            if (!self) return;
            const QVariantList page = v.toList();
            // The browser reads a page labelled EUC-KR with the bare EUC-KR table, which lacks
            // the Hangul that only CP949 has (똠): such a page is read again and decoded here.
            if (page.value(0).toString().compare(QLatin1String("EUC-KR"), Qt::CaseInsensitive) == 0)
                self->ReadAsCp949();
            else
                self->HandleAnswer(page.value(1).toString());
        });
}

void FrmZipcode_Daum::ReadAsCp949() {
    // The page's bytes as the server sent them, one character per byte.
    static const QString readBytes = QStringLiteral(
        "(function () { try { var x = new XMLHttpRequest(); x.open('GET', location.href, false);"
        " x.overrideMimeType('text/plain; charset=x-user-defined'); x.send();"
        " return x.status == 200 ? x.responseText : null; } catch (e) { return null; } })()");
    QPointer<FrmZipcode_Daum> self(this);
    web1_->page()->runJavaScript(readBytes, [self](const QVariant& v) {
        if (!self) return;
        if (v.typeId() != QMetaType::QString) {
            platform::MsgBox(kZipAnswerUndecodable, platform::vbOKOnly);
            self->close();
            return;
        }
        const QString chars = v.toString();
        QByteArray bytes;
        bytes.reserve(chars.size());
        // x-user-defined gives the bytes 80..FF as U+F780..U+F7FF.
        for (QChar c : chars) bytes.append(char(c.unicode() >= 0xF780 ? c.unicode() - 0xF700 : c.unicode()));
        const QString text = platform::FromAnsi(bytes);
        // The body's markup of the decoded page, as the browser would give it.
        const QString parse = QStringLiteral("new DOMParser().parseFromString(%1[0], 'text/html').body.innerHTML")
                                  .arg(QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact)));
        self->web1_->page()->runJavaScript(parse, [self](const QVariant& body) {
            if (self) self->HandleAnswer(body.toString());
        });
    });
}

void FrmZipcode_Daum::OnLoadingChanged(const QWebEngineLoadingInfo& info) {
    if (answered_ || info.status() != QWebEngineLoadingInfo::LoadFailedStatus) return;
    // A server that answered with an HTTP error shows its own page; a page that was left for
    // another one while loading is no failure.
    if (info.errorDomain() == QWebEngineLoadingInfo::HttpErrorDomain ||
        info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain || info.errorCode() == kLoadAborted)
        return;
    answered_ = true;
    web1_->stop();
    platform::MsgBox(kZipServerUnreachable, platform::vbOKOnly);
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
