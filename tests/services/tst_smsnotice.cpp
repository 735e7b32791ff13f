// The SMS notice of a submitted order, from the order entry window through the program's own SMS
// client to a loopback HTTP stub: whatever becomes of the service, the user gets at most one box,
// and it says what is true (nothing of points that the service never gave).
#include <QJsonArray>
#include <QPushButton>
#include <QtTest>

#include "order/FrmMain.h"
#include "order/OrderRunKit.h"
#include "order/OrderWindows.h"
#include "services/RegisterServices.h"
#include "services/ServiceHosts.h"
#include "services/SmsClient.h"
#include "shell/AppWindows.h"
#include "support/TestSupport.h"
#include "ServiceStubs.h"

using testing::Env;
using testing::TestServer;

namespace {

const QString kNotSent =
    QStringLiteral("SMS 서비스가 응답하지 않아 문자 알림을 보내지 못했습니다.\r\n\r\n");

}  // namespace

class TstSmsNotice : public QObject {
    Q_OBJECT
    stubs::HttpStub stub_;

  private slots:
    void initTestCase() {
        QVERIFY(stub_.Start());
        shell::SetMainWindowFactory([] { return new order::FrmMain; });
    }
    void init() {
        REQUIRE_SERVER();
        testing::PrepareOrderWindowRun();
        services::ResetSmsModule();
        order::SetSmsService(services::SmsForOrders());
        stub_.SetReplies({});
        stub_.ClearRequests();
    }
    void cleanup() {
        testing::CloseAllWindows();
        order::SetSmsService(nullptr);
        TestServer::Exec(
            QStringLiteral("UPDATE tallyn_hanbit.ordbook_m SET ordstate = 0 WHERE ordno = 1"));
    }

    // Submitting an order with the notice on: the order is stored whatever the service does;
    // a service that cannot be reached or answers nothing usable gives one Korean box and no
    // word of points, and a failed sign-in sends nothing more; a real points answer still says
    // the points are too few.
    void submitGivesOneTrueBox_data() {
        QTest::addColumn<QString>("host");  // "" for the stub
        QTest::addColumn<QJsonArray>("replies");
        QTest::addColumn<int>("requests");
        QTest::addColumn<QString>("box");  // "" for none
        QTest::newRow("sent") << QString()
                              << QJsonArray{stubs::Reply(200, R"({"cd":"0","pt":120})"),
                                            stubs::Reply(200, R"({"cd":"0","pt":119})")}
                              << 2 << QString();
        QTest::newRow("connection refused")
            << "127.0.0.1:" + QString::number(stubs::ClosedPort()) << QJsonArray{} << 0
            << kNotSent + "Error 7 (Couldn't connect to server)";
        // A label longer than 63 characters fails the look-up here, without a name server.
        QTest::newRow("host not found") << QString(64, 'x') + ".invalid" << QJsonArray{} << 0
                                        << kNotSent + "Error 6 (Couldn't resolve host name)";
        QTest::newRow("garbage answer")
            << QString() << QJsonArray{stubs::Reply(200, "<html>busy</html>")} << 1
            << kNotSent + "<html>busy</html>";
        QTest::newRow("no points left")
            << QString() << QJsonArray{stubs::Reply(200, R"({"cd":"0","pt":0})")} << 1
            << QStringLiteral(
                   "문자전송 포인트가 부족합니다.\r\n유저 ID : hbsms\r\n잔여 포인트 : 0");
    }
    void submitGivesOneTrueBox() {
        QFETCH(QString, host);
        QFETCH(QJsonArray, replies);
        QFETCH(int, requests);
        QFETCH(QString, box);
        order::FrmMain* m =
            testing::SignInToOrderWindow(QStringLiteral("KANA"), QStringLiteral("1234"));
        QVERIFY(m);
        stubs::PointHosts({{services::kSmsHostName, host.isEmpty() ? stub_.Host() : host}});
        stub_.SetReplies(replies);
        m->m_opt.smsUse = true;
        m->m_opt.smsID = QStringLiteral("hbsms");
        m->m_opt.smsPwd = QStringLiteral("pw");
        m->m_opt.smsHP = QStringLiteral("010-1234-5678");
        m->m_opt.smsSendHP = QStringLiteral("02-111-2222");
        m->ShowOrder(1);
        const int before = int(Env().messages->boxes.size());
        m->optState(1)->setChecked(true);
        QCOMPARE(TestServer::Scalar(QStringLiteral(
                     "SELECT ordstate FROM tallyn_hanbit.ordbook_m WHERE ordno = 1")),
                 QStringLiteral("1"));
        QStringList shown;
        for (qsizetype i = before; i < Env().messages->boxes.size(); ++i)
            shown << Env().messages->boxes[i].text;
        QCOMPARE(shown, box.isEmpty() ? QStringList() : QStringList{box});
        QCOMPARE(int(stub_.Requests().size()), requests);
    }
};

ORDAVO_TEST_MAIN(TstSmsNotice)
#include "tst_smsnotice.moc"
