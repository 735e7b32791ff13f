// The operator's web pages: asked first, opened through the desktop on Yes, nothing on No; the
// host comes from the server address list.
#include <QtTest>
#include <QWidget>

#include "platform/Services.h"

#include "services/ServiceHosts.h"
#include "services/WebLinks.h"
#include "support/TestSupport.h"
#include "ServiceStubs.h"

using namespace services;
using testing::Env;

class TstWebLinks : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        testing::ResetEnvironment();
        stubs::PointHosts({{kWebHostName, "127.0.0.1:8123"}});
    }

    void links_data() {
        QTest::addColumn<bool>("remote");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("opened");  // "" for none
        QTest::newRow("home page, yes") << false << int(platform::vbYes)
                                        << "고객지원센터 홈페이지로 이동하시겠습니까?"
                                        << "http://127.0.0.1:8123";
        QTest::newRow("home page, no") << false << int(platform::vbNo)
                                       << "고객지원센터 홈페이지로 이동하시겠습니까?" << "";
        QTest::newRow("remote support, yes") << true << int(platform::vbYes)
                                             << "원격지원서비스를 실행하시겠습니까?"
                                             << "http://127.0.0.1:8123/support.php";
        QTest::newRow("remote support, no") << true << int(platform::vbNo)
                                            << "원격지원서비스를 실행하시겠습니까?" << "";
    }
    void links() {
        QFETCH(bool, remote);
        QFETCH(int, answer);
        QFETCH(QString, question);
        QFETCH(QString, opened);
        Env().messages->answers.push_back(answer);
        const bool agreed = remote ? GoRemoteSupport() : GoHomePage();
        QCOMPARE(agreed, !opened.isEmpty());
        QCOMPARE(Env().messages->boxes.size(), 1);
        QCOMPARE(Env().messages->boxes[0].text, question);
        QCOMPARE(Env().messages->boxes[0].icon(), int(platform::vbQuestion));
        QCOMPARE(Env().messages->boxes[0].buttons(), int(platform::vbYesNo));
        QCOMPARE(Env().processes->opened, opened.isEmpty() ? QStringList() : QStringList{opened});
    }

    // Remote support answered Yes minimises the window before the page opens, also when the page
    // then fails to open; answered No the window stays as it is.
    void remoteSupportMinimisesFirst_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("pageOpens");
        QTest::newRow("yes") << int(platform::vbYes) << true;
        QTest::newRow("yes, no browser") << int(platform::vbYes) << false;
        QTest::newRow("no") << int(platform::vbNo) << true;
    }
    void remoteSupportMinimisesFirst() {
        QFETCH(int, answer);
        QFETCH(bool, pageOpens);
        struct Browser : platform::ProcessService {
            bool Start(const QString&, const QStringList&, bool, bool) override { return false; }
            bool ShellOpen(const QString& target) override {
                opened << target;
                minimisedAtOpen = window && window->isMinimized();
                return works;
            }
            QWidget* window = nullptr;
            bool works = true;
            bool minimisedAtOpen = false;
            QStringList opened;
        };
        QWidget window;
        window.show();
        auto owned = std::make_unique<Browser>();
        Browser* browser = owned.get();
        browser->window = &window;
        browser->works = pageOpens;
        platform::SetProcessService(std::move(owned));
        Env().messages->answers.push_back(answer);
        const bool agreed = GoRemoteSupport(&window);
        const bool yes = answer == int(platform::vbYes);
        QCOMPARE(agreed, yes);
        QCOMPARE(window.isMinimized(), yes);
        QCOMPARE(browser->opened.size(), yes ? 1 : 0);
        QCOMPARE(browser->minimisedAtOpen, yes);
        platform::SetProcessService(nullptr);
    }

    // Without an address list entry the built-in host is used.
    void builtInHost() {
        stubs::PointHosts({});
        QCOMPARE(RemoteSupportUrl(), QString("http://") + kWebHostName + "/support.php");
        QVERIFY(AskAndOpenURL(HomePageUrl(), "", true));
        QVERIFY(Env().messages->boxes.isEmpty());
        QCOMPARE(Env().processes->opened, QStringList{QString("http://") + kWebHostName});
    }
};

ORDAVO_TEST_MAIN(TstWebLinks)
#include "tst_weblinks.moc"
