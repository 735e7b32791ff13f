#pragma once
// The post-code search window: the operator's post-code pages in an embedded browser. When the
// pages reach their result page (an address containing "PostCodeResult.php" on the operator's
// host), the window reads the page body ("ok;" post code ";" address, or an error text), keeps
// the result and closes itself. The page's text is read in the page's own character set (UTF-8
// when it names none; a page labelled EUC-KR as CP949, from the bytes the browser received); an
// answer that is not readable text is refused. When the server cannot be reached, or a page does
// not load within the time limit, the window says so and closes.
#include <QDialog>
#include <QString>
#include <QUrl>

#include "shell/AppWindows.h"

class QTimer;
class QWebEngineLoadingInfo;
class QWebEngineView;

namespace services {

// What a completed top-level document means to the window.
enum class ZipPage {
    Ignore,  // not the result page (search page, frames, redirects), or one from another host
    Result,  // the result page of the operator's host: its body is the answer
};
// operatorHost is "host" or "host:port"; only a plain-HTTP address on that host and port counts.
ZipPage ClassifyZipPage(const QUrl& url, const QString& operatorHost);

// The box shown when the search page or a page after it cannot be reached; the window then
// closes with no result.
extern const QString kZipServerUnreachable;
// The box shown when a page of the server has not loaded within ZipPageWaitSeconds(); the window
// then closes with no result.
extern const QString kZipServerNotAnswering;
// Seconds a page of the post-code server may take to load: config.ini [postcode]
// page_wait_seconds, 20 when not set.
int ZipPageWaitSeconds();
// The box shown for an answer whose post code or address is not text in the page's character set.
extern const QString kZipAnswerUndecodable;

// The answer in a result page's body markup.
struct ZipAnswer {
    bool ok = false;        // "ok;" with a post code and an address, both readable text
    QString zipCode, address;
    QString message;        // the box to show when not ok
};
ZipAnswer ParseZipAnswer(const QString& bodyMarkup);

// The search page on the operator's host ("host" or "host:port").
QUrl PostCodeSearchUrl(const QString& host);

class FrmZipcode_Daum : public QDialog, public shell::ZipCodeForm {
    Q_OBJECT
  public:
    // The pages of the operator's host as the server address list names it.
    explicit FrmZipcode_Daum(QWidget* parent = nullptr);
    // The pages of the given host ("host" or "host:port").
    explicit FrmZipcode_Daum(const QString& host, QWidget* parent = nullptr);
    QWidget* Widget() override { return this; }
    QString ResultZipCode() const override { return resultZipCode_; }
    QString ResultAddress() const override { return resultAddress_; }
    QWebEngineView* Web1() const { return web1_; }

  private:
    void OnLoadFinished(bool ok);
    void OnLoadingChanged(const QWebEngineLoadingInfo& info);
    void OnPageTimeout();
    void ReadAsCp949(const QByteArray& bytes);
    void HandleAnswer(const QString& body);

    QWebEngineView* web1_;
    QTimer* pageTimer_;
    QString host_;
    QString resultZipCode_, resultAddress_;
    bool answered_ = false;
};

}  // namespace services
