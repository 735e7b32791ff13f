// The web post-code window: which completed pages count as the answer (only the operator's
// result page), how the answer is read, and runs of the real embedded browser against a loopback
// server whose search page leads to a result page. The window is linked in here; opening it from
// its plugin is tested in services_zipwebplugin (a program holds the window's code once).
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <memory>

#include "services/zipweb/FrmZipcode_Daum.h"
#include "services/RegisterServices.h"
#include "services/ZipWebProcess.h"
#include "platform/Config.h"
#include "shell/modFrmCtrl.h"
#include "services/ServiceHosts.h"
#include "support/TestSupport.h"
#include "ServiceStubs.h"

using namespace services;
using testing::Env;

namespace {

// A search page that goes on to the result page at once, as the operator's page does once the
// user has picked an address.
QByteArray SearchPage(const QString& resultUrl) {
    return ("<html><body>search<script>location.href = '" + resultUrl + "';</script></body></html>")
        .toUtf8();
}

// A search page whose form goes on to the result page by POST at once.
QByteArray PostingSearchPage(const QString& resultUrl) {
    return ("<html><body><form id=f method=post action='" + resultUrl +
            "'><input name=sel value=1></form><script>document.getElementById('f').submit();</script></body></html>")
        .toUtf8();
}

QByteArray ResultPage(const QString& body) {
    return ("<html><head><meta charset=\"utf-8\"></head><body>" + body + "</body></html>").toUtf8();
}

// "ok;06236;서울특별시 중구 똠방길 1" in CP949; 똠 (8C 63) is beyond the EUC-KR table.
const QByteArray kCp949Answer =
    "ok;06236;\xbc\xad\xbf\xef\xc6\xaf\xba\xb0\xbd\xc3 \xc1\xdf\xb1\xb8 \x8c" "c\xb9\xe6\xb1\xe6 1";

// The window that opens the post-code window: the post-code and address boxes, filled with old
// values, and the box that takes the focus after a choice.
struct CallerWindow {
    QWidget owner;
    QLineEdit* zip = new QLineEdit("old", &owner);
    QLineEdit* address = new QLineEdit("old address", &owner);
    QLineEdit* next = new QLineEdit(&owner);
    CallerWindow() {
        auto* layout = new QVBoxLayout(&owner);
        for (QWidget* w : {zip, address, next}) layout->addWidget(w);
    }
};

// A stand-in for the window's run: a shell script with the body given, made executable.
bool WriteHelper(const QString& path, const QByteArray& body) {
    if (!stubs::WriteFile(path, "#!/bin/sh\n" + body + "\n")) return false;
    return QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

}  // namespace

class TstZipcode : public QObject {
    Q_OBJECT
  private:
    stubs::HttpStub stub_;

    bool Requested(const QString& path) const {
        for (const auto& r : stub_.Requests())
            if (r["path"].toString().startsWith(path)) return true;
        return false;
    }

  private slots:
    void initTestCase() { QVERIFY(stub_.Start()); }
    void init() {
        testing::ResetEnvironment();
        stubs::PointHosts({{kPostCodeHostName, stub_.Host()}});
        stub_.ClearRequests();
    }

    void classify_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("result");
        QTest::newRow("result page") << "http://post.test:8080/PostCodeResult.php?a=1" << true;
        QTest::newRow("deeper path") << "http://post.test:8080/api/x/PostCodeResult.php" << true;
        QTest::newRow("host case") << "http://POST.test:8080/PostCodeResult.php" << true;
        QTest::newRow("search page") << "http://post.test:8080/api/PostCodeSearchVB.php" << false;
        QTest::newRow("case differs") << "http://post.test:8080/postcoderesult.php" << false;
        QTest::newRow("other host") << "http://evil.test:8080/PostCodeResult.php" << false;
        QTest::newRow("other port") << "http://post.test:8081/PostCodeResult.php" << false;
        QTest::newRow("host as user part") << "http://post.test:8080@evil.test/PostCodeResult.php"
                                           << false;
        QTest::newRow("name in query of other host")
            << "http://evil.test/?u=http://post.test:8080/PostCodeResult.php" << false;
        QTest::newRow("https") << "https://post.test:8080/PostCodeResult.php" << false;
        QTest::newRow("file") << "file:///tmp/PostCodeResult.php" << false;
    }
    void classify() {
        QFETCH(QString, url);
        QFETCH(bool, result);
        QCOMPARE(ClassifyZipPage(QUrl(url), "post.test:8080") == ZipPage::Result, result);
    }

    void defaultPort() {
        QVERIFY(ClassifyZipPage(QUrl("http://post.test/PostCodeResult.php"), "post.test") ==
                ZipPage::Result);
        QVERIFY(ClassifyZipPage(QUrl("http://post.test:80/PostCodeResult.php"), "post.test") ==
                ZipPage::Result);
    }

    void answer_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("zip");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("message");
        QTest::newRow("answer") << "ok;06236;서울특별시 강남구 테헤란로 1" << true << "06236"
                                << "서울특별시 강남구 테헤란로 1" << "";
        QTest::newRow("fourth part dropped") << "ok;06236;주소;덧붙임" << true << "06236" << "주소"
                                             << "";
        QTest::newRow("blanks kept") << "ok; 06236 ; 주소 " << true << " 06236 " << " 주소 " << "";
        QTest::newRow("empty post code") << "ok;;주소" << true << "" << "주소" << "";
        QTest::newRow("no address") << "ok;06236" << false << "" << ""
                                    << "[ERROR] 웹페이지 결과값 형식 오류!";
        QTest::newRow("upper case") << "OK;06236;주소" << false << "" << ""
                                    << "[ERROR]\r\nOK;06236;주소";
        QTest::newRow("wrapped") << "<p>ok;06236;주소</p>" << false << "" << ""
                                 << "[ERROR]\r\n<p>ok;06236;주소</p>";
        QTest::newRow("error text") << "검색 오류" << false << "" << "" << "[ERROR]\r\n검색 오류";
        QTest::newRow("undecodable address") << QString("ok;06236;서울\uFFFD\uFFFD 1") << false << "" << ""
                                             << "[ERROR] 웹페이지 결과값의 글자를 읽을 수 없습니다!";
        QTest::newRow("undecodable post code") << QString("ok;0623\uFFFD;서울") << false << "" << ""
                                               << "[ERROR] 웹페이지 결과값의 글자를 읽을 수 없습니다!";
    }
    void answer() {
        QFETCH(QString, body);
        QFETCH(bool, ok);
        QFETCH(QString, zip);
        QFETCH(QString, address);
        QFETCH(QString, message);
        const ZipAnswer a = ParseZipAnswer(body);
        QCOMPARE(a.ok, ok);
        QCOMPARE(a.zipCode, zip);
        QCOMPARE(a.address, address);
        QCOMPARE(a.message, message);
    }

    // The real browser: the search page on the operator's host leads to its result page (by a
    // link, or by a form's POST); the window reads the answer in the page's own character set (a
    // page labelled EUC-KR from the bytes the browser received, as CP949) and closes. Each page is
    // asked of the server once, and nothing else, also after the window has closed.
    void browserReadsResult_data() {
        QTest::addColumn<bool>("post");     // the search page's form POSTs to the result page
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QString>("type");  // the result page's content type; empty: UTF-8 HTML
        QTest::addColumn<QString>("zip");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("box");
        const QString undecodable = "[ERROR] 웹페이지 결과값의 글자를 읽을 수 없습니다!";
        const QByteArray eucKrMeta("<html><head><meta charset=\"euc-kr\"></head><body>" + kCp949Answer + "</body></html>");
        QTest::newRow("answer") << false << ResultPage("ok;06236;서울특별시 강남구 테헤란로 1") << "" << "06236"
                                << "서울특별시 강남구 테헤란로 1" << "";
        QTest::newRow("error text") << false << ResultPage("OK;1;2") << "" << "" << "" << "[ERROR]\r\nOK;1;2";
        QTest::newRow("utf-8 without declaration")
            << false << QString("<html><body>ok;06236;서울특별시 강남구 테헤란로 1</body></html>").toUtf8() << "text/html"
            << "06236" << "서울특별시 강남구 테헤란로 1" << "";
        QTest::newRow("euc-kr meta") << false << eucKrMeta << "text/html" << "06236" << "서울특별시 중구 똠방길 1" << "";
        QTest::newRow("euc-kr meta by post")
            << true << eucKrMeta << "text/html" << "06236" << "서울특별시 중구 똠방길 1" << "";
        QTest::newRow("euc-kr header by post") << true << QByteArray("<html><body>" + kCp949Answer + "</body></html>")
                                               << "text/html; charset=EUC-KR" << "06236" << "서울특별시 중구 똠방길 1" << "";
        QTest::newRow("euc-kr page with bytes beyond cp949")
            << false
            << QByteArray("<html><head><meta charset=\"euc-kr\"></head><body>ok;06236;\xbc\xad\xff\xff 1</body></html>")
            << "text/html" << "" << "" << undecodable;
        QTest::newRow("cp949 bytes in a utf-8 page")
            << false << QByteArray("<html><body>" + kCp949Answer + "</body></html>") << "text/html; charset=utf-8" << ""
            << "" << undecodable;
        QTest::newRow("utf-8 answer by post") << true << ResultPage("ok;48058;부산광역시 해운대구 1") << "" << "48058"
                                             << "부산광역시 해운대구 1" << "";
    }
    void browserReadsResult() {
        QFETCH(bool, post);
        QFETCH(QByteArray, page);
        QFETCH(QString, type);
        QFETCH(QString, zip);
        QFETCH(QString, address);
        QFETCH(QString, box);
        const QString result = "/PostCodeResult.php?sel=1";
        stub_.SetPage("api/PostCodeSearchVB.php", post ? PostingSearchPage(result) : SearchPage(result));
        stub_.SetPage("PostCodeResult.php", page, type);
        FrmZipcode_Daum form;
        QCOMPARE(form.windowTitle(), QString("우편번호 검색"));
        form.show();
        QTRY_VERIFY_WITH_TIMEOUT(!form.isVisible(), 30000);
        QCOMPARE(form.ResultZipCode(), zip);
        QCOMPARE(form.ResultAddress(), address);
        QCOMPARE(Env().messages->boxes.size(), box.isEmpty() ? 0 : 1);
        if (!box.isEmpty()) {
            QCOMPARE(Env().messages->boxes[0].text, box);
            QCOMPARE(Env().messages->boxes[0].style, int(platform::vbOKOnly));
        }
        QTest::qWait(300);
        QStringList asked;
        for (const auto& r : stub_.Requests()) asked << r["method"].toString() + " " + r["path"].toString();
        QCOMPARE(asked, (QStringList{"GET /api/PostCodeSearchVB.php", (post ? "POST " : "GET ") + result}));
    }

    // A server that takes the connection and never answers: after the page limit the window says
    // so and closes with no result, for the search page and for a page after it.
    void serverNeverAnswers_data() {
        QTest::addColumn<bool>("searchPage");
        QTest::newRow("search page") << true;
        QTest::newRow("result page") << false;
    }
    void serverNeverAnswers() {
        QFETCH(bool, searchPage);
        QVERIFY(platform::SetConfigValue("postcode", "page_wait_seconds", "1"));
        stub_.RemovePage("PostCodeResult.php");
        if (searchPage)
            stub_.RemovePage("api/PostCodeSearchVB.php");
        else
            stub_.SetPage("api/PostCodeSearchVB.php", SearchPage("/PostCodeResult.php?sel=1"));
        stub_.SetReplies({stubs::LateReply(60000, 200, "late")});
        FrmZipcode_Daum form;
        // The window's own page timer ends the wait, of the length set, once: not the server, and
        // not the time the browser takes to start on a busy machine.
        auto* pageTimer = form.findChild<QTimer*>(QStringLiteral("pageTimer"));
        QVERIFY(pageTimer);
        QCOMPARE(pageTimer->interval(), 1000);
        QSignalSpy timedOut(pageTimer, &QTimer::timeout);
        form.show();
        QTRY_VERIFY_WITH_TIMEOUT(!form.isVisible(), 45000);
        QCOMPARE(timedOut.count(), 1);
        QCOMPARE(Env().messages->boxes.size(), 1);
        QCOMPARE(Env().messages->boxes[0].text,
                 QString("우편번호 검색 서버가 응답하지 않습니다.\r\n잠시 후 다시 시도하세요."));
        QCOMPARE(form.ResultZipCode(), QString());
        QCOMPARE(form.ResultAddress(), QString());
        stub_.SetReplies({});
    }

    // No operator server: the program's own message instead of the browser's error page, and the
    // window closes with no result.
    void serverUnreachable_data() {
        QTest::addColumn<QString>("host");
        QTest::newRow("nobody listens") << "127.0.0.1:" + QString::number(stubs::ClosedPort());
        QTest::newRow("unknown name") << "post-code.invalid";
    }
    void serverUnreachable() {
        QFETCH(QString, host);
        stubs::PointHosts({{kPostCodeHostName, host}});
        FrmZipcode_Daum form;
        form.show();
        QTRY_VERIFY_WITH_TIMEOUT(!form.isVisible(), 30000);
        QCOMPARE(Env().messages->boxes.size(), 1);
        QCOMPARE(Env().messages->boxes[0].text,
                 QString("우편번호 검색 서버에 접속할 수 없습니다.\r\n인터넷 연결을 확인한 후 다시 시도하세요."));
        QCOMPARE(form.ResultZipCode(), QString());
        QCOMPARE(form.ResultAddress(), QString());
    }

    // As the program opens it: the program started again for the window, which writes back what
    // was chosen. The calling window takes no input meanwhile. A run that cannot start, ends
    // without a result or could not load the window fills nothing and says so in the error box.
    // Stand-in helper programs (shell scripts) play the runs that end otherwise.
    void runOfItsOwnFillsFields_data() {
        QTest::addColumn<QByteArray>("helper");  // a script's body; empty: the client itself
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QString>("zip");
        QTest::addColumn<QString>("address");    // %host% stands for the post-code host
        QTest::addColumn<QString>("box");        // how the error box's text begins
        QTest::newRow("answer") << QByteArray() << ResultPage("ok;48058;부산광역시 해운대구 '센텀' 1\n\"둘째\"")
                                << "48058" << "부산광역시 해운대구 '센텀' 1\n\"둘째\"" << "";
        QTest::newRow("empty post code") << QByteArray() << ResultPage("ok;;주소만") << "old" << "old address" << "";
        QTest::newRow("arguments")
            << QByteArray("printf '{\"zipCode\":\"1\",\"address\":\"%s %s %s\"}\\n' \"$1\" \"$2\" \"$3\"")
            << QByteArray() << "1" << "--zip-web --host %host%" << "";
        QTest::newRow("other output first")
            << QByteArray("echo 'Sandboxing disabled'; echo '{\"zipCode\":\"04524\",\"address\":\"서울 중구\"}'; echo")
            << QByteArray() << "04524" << "서울 중구" << "";
        QTest::newRow("no such program") << QByteArray("missing") << QByteArray() << "old" << "old address"
                                         << "Error 48 (";
        QTest::newRow("ends without a result")
            << QByteArray("exit 0") << QByteArray() << "old" << "old address"
            << "Error 48 (우편번호 검색 창이 비정상적으로 종료되었습니다.)";
        QTest::newRow("crashes") << QByteArray("kill -SEGV $$") << QByteArray() << "old" << "old address"
                                 << "Error 48 (우편번호 검색 창이 비정상적으로 종료되었습니다.)";
        QTest::newRow("window not loaded")
            << QByteArray("echo '{\"error\":48,\"source\":\"NewWebZipCodeForm\",\"description\":\"no plugin\"}'; exit 1")
            << QByteArray() << "old" << "old address" << "Error 48 (no plugin)";
    }
    void runOfItsOwnFillsFields() {
        QFETCH(QByteArray, helper);
        QFETCH(QByteArray, page);
        QFETCH(QString, zip);
        QFETCH(QString, address);
        QFETCH(QString, box);
        address.replace("%host%", stub_.Host());
        QTemporaryDir helperDir;
        QString path = QCoreApplication::applicationDirPath() + "/ordavo";
        if (helper == "missing") {
            path = helperDir.path() + "/no-such-program";
        } else if (!helper.isEmpty()) {
            path = helperDir.path() + "/helper.sh";
            QVERIFY(WriteHelper(path, helper));
        }
        shell::SetZipCodeFormFactory([path] { return new ZipWebProcessForm(path); });
        stub_.SetPage("api/PostCodeSearchVB.php", SearchPage("/PostCodeResult.php?sel=3"));
        stub_.SetPage("PostCodeResult.php", page);
        CallerWindow caller;
        QWidget& owner = caller.owner;
        QLineEdit *zipBox = caller.zip, *addressBox = caller.address, *next = caller.next;
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        owner.activateWindow();
        next->setFocus();
        // Typed into the calling window while the window is open.
        bool typedWhileOpen = false;
        QTimer::singleShot(0, &owner, [&] {
            typedWhileOpen = true;
            QTest::keyClicks(next, "typed");
        });
        shell::FindZipCode(zipBox, addressBox, next);
        QCOMPARE(zipBox->text(), zip);
        QCOMPARE(addressBox->text(), address);
        QCOMPARE(Env().messages->boxes.size(), box.isEmpty() ? 0 : 1);
        if (!box.isEmpty()) {
            const QString text = Env().messages->boxes[0].text;
            QVERIFY2(text.startsWith(box) && text.endsWith(" in procedure FindZipCode of Module modMain_SQL"),
                     qPrintable(text));
        }
        if (helper.isEmpty()) {
            QVERIFY(typedWhileOpen);
            QCOMPARE(next->text(), QString());
        }
        shell::SetZipCodeFormFactory(nullptr);
    }

    // A run that stops answering (hung before its window came up, or after) is ended once it has
    // said nothing for the limit: the calling window gets its input back, what was typed
    // meanwhile is not carried out, nothing is filled and the box says why. A run that keeps
    // answering is waited for past the limit.
    void runThatStopsAnsweringIsEnded_data() {
        QTest::addColumn<QByteArray>("helper");
        QTest::addColumn<bool>("ended");
        QTest::newRow("silent from the start") << QByteArray("echo $$ > \"$PIDFILE\"; exec sleep 30") << true;
        QTest::newRow("answers, then stops")
            << QByteArray("echo $$ > \"$PIDFILE\"; echo '{\"running\":true}'; exec sleep 30") << true;
        QTest::newRow("keeps answering")
            << QByteArray("echo $$ > \"$PIDFILE\"; for i in 1 2 3 4 5; do echo '{\"running\":true}'; sleep 0.3; done;"
                          " echo '{\"zipCode\":\"04524\",\"address\":\"서울 중구\"}'")
            << false;
    }
    void runThatStopsAnsweringIsEnded() {
        QFETCH(QByteArray, helper);
        QFETCH(bool, ended);
        QVERIFY(platform::SetConfigValue("postcode", "window_wait_seconds", "1"));
        QTemporaryDir helperDir;
        const QString path = helperDir.path() + "/helper.sh";
        const QString pidFile = helperDir.path() + "/pid";
        QVERIFY(WriteHelper(path, helper));
        qputenv("PIDFILE", pidFile.toLocal8Bit());
        shell::SetZipCodeFormFactory([path] { return new ZipWebProcessForm(path); });
        CallerWindow caller;
        QWidget& owner = caller.owner;
        QLineEdit *zipBox = caller.zip, *addressBox = caller.address, *next = caller.next;
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        next->setFocus();
        bool typedWhileOpen = false;
        QTimer::singleShot(500, &owner, [&] {
            typedWhileOpen = true;
            QTest::keyClicks(next, "typed");
        });
        QElapsedTimer clock;
        clock.start();
        shell::FindZipCode(zipBox, addressBox, next);
        const qint64 took = clock.elapsed();
        shell::SetZipCodeFormFactory(nullptr);
        QVERIFY(typedWhileOpen);
        QCOMPARE(next->text(), QString());
        if (ended) {
            QVERIFY2(took >= 950 && took < 10000, qPrintable(QString::number(took)));
            QCOMPARE(zipBox->text(), QString("old"));
            QCOMPARE(addressBox->text(), QString("old address"));
            QCOMPARE(Env().messages->boxes.size(), 1);
            QCOMPARE(Env().messages->boxes[0].text, QString("우편번호 검색 창이 응답하지 않아 닫았습니다.\r\n다시 시도하세요."));
            QCOMPARE(Env().messages->boxes[0].style, int(platform::vbOKOnly));
            // The run is gone.
            const int pid = stubs::ReadFile(pidFile).trimmed().toInt();
            QVERIFY(pid > 0);
            QTRY_VERIFY(!QFile::exists("/proc/" + QString::number(pid)));
        } else {
            // Past the limit: each answer starts the limit anew.
            QVERIFY2(took > 1200, qPrintable(QString::number(took)));
            QCOMPARE(zipBox->text(), QString("04524"));
            QCOMPARE(addressBox->text(), QString("서울 중구"));
            QVERIFY(Env().messages->boxes.isEmpty());
        }
    }

    // The program starts without the embedded browser, and without the libraries that it loads
    // on first use: nothing it links needs them.
    void programStartsWithout_data() {
        QTest::addColumn<QString>("library");
        QTest::newRow("browser") << "WebEngine";
        QTest::newRow("curl") << "libcurl.";
        QTest::newRow("sqlite") << "libsqlite3.";
        QTest::newRow("zip") << "libzip.";
        QTest::newRow("access files") << "libmdb.";
        QTest::newRow("spreadsheet") << "libxlsxwriter";
    }
    void programStartsWithout() {
        QFETCH(QString, library);
        QProcess ldd;
        ldd.start("ldd", {QCoreApplication::applicationDirPath() + "/ordavo"});
        QVERIFY(ldd.waitForFinished(30000));
        QCOMPARE(ldd.exitCode(), 0);
        const QString libs = QString::fromLocal8Bit(ldd.readAllStandardOutput());
        QVERIFY(libs.contains("libQt6Widgets"));
        QVERIFY2(!libs.contains(library, Qt::CaseInsensitive), qPrintable(libs));
    }

    // A result page served by another host is not taken: the window stays open with no result.
    void browserRefusesOtherHost() {
        const QString foreign = "http://localhost:" + QString::number(stub_.Port()) +
                                "/PostCodeResult.php?sel=1";
        stub_.SetPage("api/PostCodeSearchVB.php", SearchPage(foreign));
        stub_.SetPage("PostCodeResult.php", ResultPage("ok;99999;다른 곳"));
        FrmZipcode_Daum form;
        // The page whose load had finished last; connected after the window's own handler, so
        // that a read the window starts when a load finishes is asked of the page first.
        QUrl finished;
        connect(form.Web1(), &QWebEngineView::loadFinished, &form, [&] { finished = form.Web1()->url(); });
        form.show();
        QTRY_VERIFY_WITH_TIMEOUT(Requested("/PostCodeResult.php"), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(finished.host() == "localhost", 10000);
        // The page answers scripts in the order they are asked: once a script asked after the
        // foreign page finished loading has answered, a read of it the window made has been
        // answered too, and would have filled the result and closed the window.
        const auto answered = std::make_shared<bool>(false);
        form.Web1()->page()->runJavaScript(QStringLiteral("1"), [answered](const QVariant&) { *answered = true; });
        QTRY_VERIFY_WITH_TIMEOUT(*answered, 10000);
        QCoreApplication::processEvents();
        QVERIFY(form.isVisible());
        QCOMPARE(form.ResultZipCode(), QString());
        QCOMPARE(form.ResultAddress(), QString());
        QVERIFY(Env().messages->boxes.isEmpty());
        form.close();
    }
};

int main(int argc, char** argv) {
    // The browser's sandbox cannot run as root, where the tests run.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    testing::Setup();
    TstZipcode tc;
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_zipcode.moc"
