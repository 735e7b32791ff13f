// The SMS web service client against a loopback HTTP stub: the signature, the encoders, the
// parts of a long message, the reply cases, the maintenance hour, the one Korean box of a service
// that cannot be reached or gives no usable answer, the points box only from a figure of the
// service, the shared retry count, no second send of a request that may have arrived, and the
// wait that keeps the windows painting.
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "platform/Cp949.h"
#include "services/ServiceHosts.h"
#include "services/SmsClient.h"
#include "support/TestSupport.h"
#include "ServiceStubs.h"

using namespace services;
using testing::Env;

namespace {

QString Hangul(int n) {
    QString s;
    for (int i = 0; i < n; ++i) s += QChar(0xAC00 + i);  // 가, 각, 갂, ...
    return s;
}

// The form fields of a request body ("&a=1&b=2"), values still encoded.
QMap<QString, QString> Fields(const QString& body) {
    QMap<QString, QString> out;
    for (const QString& pair : body.split('&', Qt::SkipEmptyParts)) {
        const qsizetype eq = pair.indexOf('=');
        out[pair.left(eq)] = pair.mid(eq + 1);
    }
    return out;
}

QString Decoded(const QString& value) {
    return QString::fromUtf8(QByteArray::fromPercentEncoding(value.toLatin1()));
}

const QString kOk120 = QStringLiteral(R"({"cd": "0", "msg": "ok", "pt": 120})");
// The first line of the box of a request that got no usable answer.
const QString kNotSent =
    QStringLiteral("SMS 서비스가 응답하지 않아 문자 알림을 보내지 못했습니다.\r\n\r\n");
const QString kMaybeSent =
    QStringLiteral("SMS 서비스가 응답하지 않아 문자 알림이 전송되었는지 알 수 없습니다.\r\n\r\n");

// A host name whose look-up fails on this computer, without asking a name server: a label
// longer than 63 characters cannot be put into a query.
QString UnresolvableHost() {
    return QString(64, 'x') + QStringLiteral(".invalid");
}

}  // namespace

class TstSms : public QObject {
    Q_OBJECT
  private:
    stubs::HttpStub stub_;

    void PointAtStub() { stubs::PointHosts({{kSmsHostName, stub_.Host()}}); }
    // Signs in with 120 points at 09:30 (outside the maintenance hour).
    void SignIn() {
        stub_.SetReplies({stubs::Reply(200, kOk120)});
        QCOMPARE(SmsModule().SMS_LogIn("문자id", "비밀pw1", "APP7"), 1);
        stub_.ClearRequests();
    }

  private slots:
    void initTestCase() { QVERIFY(stub_.Start()); }
    void init() {
        testing::ResetEnvironment();
        ResetSmsModule();
        PointAtStub();
        stub_.SetReplies({});
        stub_.ClearRequests();
    }

    // usign = SHA-1(ctime + SHA-1(password in CP949)), lower-case hex; ctime from the clock.
    void signatureMatchesFixedVector() {
        QCOMPARE(SmsSignature("비밀pw1", "20261214093000"),
                 QString("791719d130687a6f5f867e68379fc25cfe413fa7"));
        QString ctime;
        QCOMPARE(GetSMSSign("비밀pw1", ctime), QString("791719d130687a6f5f867e68379fc25cfe413fa7"));
        QCOMPARE(ctime, QString("20261214093000"));
    }

    void encoders_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("utf8");
        QTest::addColumn<QString>("ansi");
        QTest::addColumn<QString>("form");
        QTest::newRow("space") << " " << "%20" << "%20" << "%20";
        QTest::newRow("line break") << "\r\n" << "%0D%0A" << "%0D%0A" << "%0D%0A";
        QTest::newRow("hangul") << "가" << "%EA%B0%80" << "%B0%A1" << "%EA%B0%80";
        QTest::newRow("form syntax") << "a&b=c+" << "%61%26%62%3D%63%2B" << "%61%26%62%3D%63%2B"
                                     << "a%26b%3Dc%2B";
        QTest::newRow("empty") << "" << "" << "" << "";
    }
    void encoders() {
        QFETCH(QString, text);
        QFETCH(QString, utf8);
        QFETCH(QString, ansi);
        QFETCH(QString, form);
        QCOMPARE(URLEncodeUTF8(text), utf8);
        QCOMPARE(URLEncode(text), ansi);
        QCOMPARE(FormValue(text), form);
    }

    // Parts of at most 80 CP949 bytes, at most three, never splitting or losing a character at
    // a boundary.
    void parts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("lengths");  // characters per part
        QTest::newRow("40 syllables, 80 bytes") << Hangul(40) << QList<int>{40};
        QTest::newRow("81 one-byte") << QString(81, 'a') << QList<int>{80, 1};
        QTest::newRow("241 one-byte: last not sent") << QString(241, 'a') << QList<int>{80, 80, 80};
        QTest::newRow("odd boundary") << "a" + Hangul(40) << QList<int>{40, 1};
        QTest::newRow("130 syllables") << Hangul(130) << QList<int>{40, 40, 40};
        QTest::newRow("mixed") << "주문 " + Hangul(39) + "x" + Hangul(50)
                               << QList<int>{40, 40, 13};
        QTest::newRow("empty") << QString() << QList<int>{0};
    }
    void parts() {
        QFETCH(QString, text);
        QFETCH(QList<int>, lengths);
        const QStringList parts = SplitSmsParts(text);
        QList<int> got;
        for (const QString& p : parts) {
            got << int(p.size());
            QVERIFY(platform::AnsiLength(p) <= 80);
        }
        QCOMPARE(got, lengths);
        QVERIFY(text.startsWith(parts.join(QString())));
    }

    void partCount_data() {
        QTest::addColumn<int>("bytes");
        QTest::addColumn<int>("count");
        QTest::newRow("80") << 80 << 1;
        QTest::newRow("81") << 81 << 2;
        QTest::newRow("160") << 160 << 2;
        QTest::newRow("161") << 161 << 3;
    }
    void partCount() {
        QFETCH(int, bytes);
        QFETCH(int, count);
        QCOMPARE(GetSMSPartCount(bytes), count);
    }

    // The sign-in POST: page, header, fields in order, the user id UTF-8 encoded.
    void signInRequest() {
        stub_.SetReplies({stubs::Reply(200, kOk120)});
        QCOMPARE(SmsModule().SMS_LogIn("문자id", "비밀pw1", "APP7"), 1);
        QCOMPARE(SmsModule().Points(), 120);
        const auto requests = stub_.Requests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0]["method"].toString(), QString("POST"));
        QCOMPARE(requests[0]["path"].toString(), QString("/api/login.php"));
        QCOMPARE(requests[0]["type"].toString(), QString("Application/x-www-form-urlencoded"));
        QCOMPARE(requests[0]["body"].toString(),
                 "&uid=" + URLEncodeUTF8("문자id") +
                     "&usign=791719d130687a6f5f867e68379fc25cfe413fa7&ctime=20261214093000");
        QVERIFY(Env().messages->boxes.isEmpty());
    }

    void maintenanceHour_data() {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<int>("result");
        QTest::newRow("03:59") << QTime(3, 59, 59) << 1;
        QTest::newRow("04:00") << QTime(4, 0) << 2;
        QTest::newRow("04:30") << QTime(4, 30) << 2;
        QTest::newRow("05:00") << QTime(5, 0, 59) << 2;
        QTest::newRow("05:01") << QTime(5, 1) << 1;
    }
    void maintenanceHour() {
        QFETCH(QTime, time);
        QFETCH(int, result);
        Env().clock->now.setTime(time);
        stub_.SetReplies({stubs::Reply(200, kOk120)});
        QCOMPARE(SmsModule().SMS_LogIn("u", "p", "A"), result);
        QCOMPARE(SmsModule().Points(), 120);  // signed in either way
        const auto& boxes = Env().messages->boxes;
        QCOMPARE(boxes.size(), result == 2 ? 1 : 0);
        if (result == 2) {
            QCOMPARE(boxes[0].title, QString("서버점검시간"));
            QCOMPARE(boxes[0].icon(), int(platform::vbExclamation));
            QVERIFY(boxes[0].text.startsWith("죄송합니다. 지금은 서버점검 시간입니다.\r\n\r\n"));
        }
    }

    // Every reply case of the sign-in: success with cd as text or number, an error code (the
    // service's own answer), and the answers that are none of the service's (a single member,
    // text that is not JSON, an HTTP failure), which say in Korean that nothing was sent.
    void replies_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("box");  // "" for none
        QTest::addColumn<int>("icon");
        QTest::newRow("cd text 0") << 200 << "" << kOk120 << 1 << "" << 0;
        QTest::newRow("cd number 0") << 200 << "" << R"({"cd": 0, "pt": 119.6})" << 1 << "" << 0;
        QTest::newRow("error code") << 200 << "" << R"({"cd": 9, "msg": "포인트 없음"})" << 0
                                    << "Error (9): 포인트 없음" << int(platform::vbInformation);
        QTest::newRow("one member") << 200 << "" << R"({"cd": "0"})" << 0
                                    << kNotSent + R"({"cd": "0"})" << int(platform::vbExclamation);
        QTest::newRow("not JSON") << 200 << "" << "<html>busy</html>" << 0
                                  << kNotSent + "<html>busy</html>" << int(platform::vbExclamation);
        QTest::newRow("HTTP 500") << 500 << "Internal Server Error" << "oops" << 0
                                  << kNotSent + "HTTP 500 Internal Server Error\r\nURL: ./login.php"
                                  << int(platform::vbExclamation);
    }
    void replies() {
        QFETCH(int, status);
        QFETCH(QString, reason);
        QFETCH(QString, body);
        QFETCH(int, result);
        QFETCH(QString, box);
        QFETCH(int, icon);
        stub_.SetReplies({stubs::Reply(status, body, reason)});
        QCOMPARE(SmsModule().SMS_LogIn("u", "p", "A"), result);
        const auto& boxes = Env().messages->boxes;
        if (box.isEmpty()) {
            QVERIFY(boxes.isEmpty());
            QCOMPARE(SmsModule().Points(), 120);  // 119.6 rounds to 120 too
            QCOMPARE(SmsModule().UserId(), QString("u"));
        } else {
            QCOMPARE(boxes.size(), 1);
            QCOMPARE(boxes[0].text, box);
            QCOMPARE(boxes[0].icon(), icon);
            QCOMPARE(SmsModule().UserId(), QString());  // the state stays signed out
        }
        QCOMPARE(SmsModule().LastStatus(), status);
    }

    // A long Hangul message goes out in three parts with one signature; the receiver loses its
    // hyphens in the caller's variable; every value is form-encoded.
    void sendLongMessage() {
        SignIn();
        stub_.SetReplies({stubs::Reply(200, R"({"cd":"0","pt":119})"),
                          stubs::Reply(200, R"({"cd":"0","pt":118})"),
                          stubs::Reply(200, R"({"cd":"0","pt":117})")});
        const QString text = "[주문] " + Hangul(100) + "\r\n끝";
        QString phone = "010-1234-5678";
        QVERIFY(SmsModule().SMS_Send(phone, text, "02-555&x=1", ""));
        QCOMPARE(phone, QString("01012345678"));
        QCOMPARE(SmsModule().Points(), 117);
        const auto requests = stub_.Requests();
        QCOMPARE(requests.size(), 3);
        QString sent;
        for (const auto& r : requests) {
            QCOMPARE(r["path"].toString(), QString("/api/sms_send.php"));
            const QString body = r["body"].toString();
            const auto f = Fields(body);
            QCOMPARE(f.keys().size(), 8);
            QVERIFY(body.startsWith("&uid=%EB%AC%B8%EC%9E%90id&usign="));
            QCOMPARE(f["usign"], SmsSignature("비밀pw1", "20261214093000"));
            QCOMPARE(f["ctime"], QString("20261214093000"));
            QCOMPARE(f["senddate"], QString());
            QCOMPARE(f["phone"], QString("01012345678"));
            QCOMPARE(f["callback"], QString("02-555%26x%3D1"));
            QCOMPARE(f["appcode"], QString("APP7"));
            QVERIFY(platform::AnsiLength(Decoded(f["msg"])) <= 80);
            sent += Decoded(f["msg"]);
        }
        QCOMPARE(sent, text.left(sent.size()));
        QCOMPARE(sent.size(), 41 + 40 + 27);  // three full parts; no character split or lost
        QVERIFY(Env().messages->boxes.isEmpty());
    }

    // Too few points: the box names the user and the points; nothing is sent.
    void sendWithoutPoints() {
        stub_.SetReplies({stubs::Reply(200, R"({"cd":"0","pt":1})")});
        QCOMPARE(SmsModule().SMS_LogIn("문자id", "p", "A"), 1);
        stub_.ClearRequests();
        QString phone = "010-1-2";
        QVERIFY(!SmsModule().SMS_Send(phone, QString(81, 'a'), "0", ""));
        QVERIFY(stub_.Requests().isEmpty());
        QCOMPARE(Env().messages->boxes.size(), 1);
        QCOMPARE(Env().messages->boxes[0].text,
                 QString("문자전송 포인트가 부족합니다.\r\n유저 ID : 문자id\r\n잔여 포인트 : 1"));
        QCOMPARE(phone, QString("010-1-2"));
    }

    // A sign-in answer without a points figure says nothing of the points: the message goes
    // out, and the send's answer gives the figure.
    void sendWithoutPointsFigure() {
        stub_.SetReplies({stubs::Reply(200, R"({"cd":"0","msg":"ok"})"),
                          stubs::Reply(200, R"({"cd":"0","pt":"119"})")});
        QCOMPARE(SmsModule().SMS_LogIn("문자id", "p", "A"), 1);
        QVERIFY(!SmsModule().PointsKnown());
        QString phone = "010-1-2";
        QVERIFY(SmsModule().SMS_Send(phone, "주문 접수", "0", ""));
        QCOMPARE(stub_.Requests().size(), 2);
        QVERIFY(Env().messages->boxes.isEmpty());
        QVERIFY(SmsModule().PointsKnown());
        QCOMPARE(SmsModule().Points(), 119);
    }

    // A part refused stops the message: the earlier part stays sent, the later one is not tried.
    void sendStopsAtFailedPart() {
        SignIn();
        stub_.SetReplies({stubs::Reply(200, R"({"cd":"0","pt":119})"),
                          stubs::Reply(200, R"({"cd":"3","msg":"차단"})")});
        QString phone = "01000000000";
        QVERIFY(!SmsModule().SMS_Send(phone, QString(200, 'z'), "0", "20261215090000"));
        QCOMPARE(stub_.Requests().size(), 2);
        QCOMPARE(Fields(stub_.Requests()[0]["body"].toString())["senddate"], QString("20261215090000"));
        QCOMPARE(Env().messages->boxes.size(), 1);
        QCOMPARE(Env().messages->boxes[0].text, QString("Error (3): 차단"));
        QCOMPARE(SmsModule().Points(), 120);
    }

    // A service that cannot be reached never got the request: three retries 2 s apart and one
    // box, in Korean, with the transfer library's words after it. The count is shared, so the
    // next failure boxes at once; a success resets it. A send after such a sign-in knows no
    // points, so it says no word of them: it too gets the one box of a service that is away.
    void unreachableRetries_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("detail");
        QTest::newRow("connection refused")
            << "127.0.0.1:" + QString::number(stubs::ClosedPort()) << "Error 7 (Couldn't connect to server)";
        QTest::newRow("host not found") << UnresolvableHost() << "Error 6 (Couldn't resolve host name)";
    }
    void unreachableRetries() {
        QFETCH(QString, host);
        QFETCH(QString, detail);
        stubs::PointHosts({{kSmsHostName, host}});
        QCOMPARE(ServiceHost(kSmsHostName), host);
        QCOMPARE(SmsModule().SMS_LogIn("u", "p", "A"), 0);
        QCOMPARE(Env().sleeper->pauses, (QList<int>{2000, 2000, 2000}));
        QCOMPARE(Env().messages->boxes.size(), 1);
        QCOMPARE(Env().messages->boxes[0].text, kNotSent + detail);
        QCOMPARE(Env().messages->boxes[0].icon(), int(platform::vbExclamation));
        QCOMPARE(SmsModule().RetryCount(), 3);

        QCOMPARE(SmsModule().SMS_LogIn("u", "p", "A"), 0);
        QCOMPARE(Env().sleeper->pauses.size(), 3);
        QCOMPARE(Env().messages->boxes.size(), 2);

        QString phone = "010-1-2";
        QVERIFY(!SmsModule().SMS_Send(phone, "주문 접수", "0", ""));
        QCOMPARE(Env().messages->boxes.size(), 3);
        QCOMPARE(Env().messages->boxes[2].text, kNotSent + detail);
        QCOMPARE(Env().sleeper->pauses.size(), 3);

        PointAtStub();
        stub_.SetReplies({stubs::Reply(200, kOk120)});
        QCOMPARE(SmsModule().SMS_LogIn("u", "p", "A"), 1);
        QCOMPARE(SmsModule().RetryCount(), 0);
    }

    // A message part that reached the service and then got no usable answer may have been
    // carried out (a message sent and charged): it is reported at once, as a message that may
    // have gone out, and never sent again.
    void mayHaveArrivedIsNotResent_data() {
        QTest::addColumn<QJsonObject>("reply");
        QTest::addColumn<QString>("detail");  // the start of what follows the Korean sentence
        QTest::newRow("answer too late") << stubs::LateReply(1500, 200, kOk120) << "Error 28 (";
        QTest::newRow("connection closed unanswered") << stubs::NoReply() << "Error 52 (";
        QTest::newRow("not JSON") << stubs::Reply(200, "<html>busy</html>") << "<html>busy</html>";
    }
    void mayHaveArrivedIsNotResent() {
        QFETCH(QJsonObject, reply);
        QFETCH(QString, detail);
        SignIn();
        SmsModule().SetTimeouts(2000, 300);
        stub_.SetReplies({reply, stubs::Reply(200, kOk120), stubs::Reply(200, kOk120)});
        QString phone = "010-1234-5678";
        QVERIFY(!SmsModule().SMS_Send(phone, "주문 접수", "0", ""));
        QCOMPARE(stub_.Requests().size(), 1);
        QVERIFY(Env().sleeper->pauses.isEmpty());
        QCOMPARE(Env().messages->boxes.size(), 1);
        const QString box = Env().messages->boxes[0].text;
        QVERIFY2(box.startsWith(kMaybeSent + detail), qPrintable(box));
        QCOMPARE(SmsModule().RetryCount(), 0);
        QCOMPARE(SmsModule().Points(), 120);
    }

    // While the service takes its time the program keeps running its timers under the wait
    // cursor, but a key or click meanwhile does nothing; afterwards input works again.
    void waitStaysResponsiveWithoutInput() {
        SignIn();
        stub_.SetReplies({stubs::LateReply(600, 200, R"({"cd":"0","pt":119})")});
        QWidget window;
        auto* edit = new QLineEdit(&window);
        auto* button = new QPushButton("보내기", &window);
        button->move(0, 40);
        int clicks = 0;
        connect(button, &QPushButton::clicked, [&] { ++clicks; });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        edit->setFocus();
        bool ticked = false;
        Qt::CursorShape cursor = Qt::ArrowCursor;
        QTimer::singleShot(100, [&] {
            ticked = true;
            if (const QCursor* c = QGuiApplication::overrideCursor()) cursor = c->shape();
            QTest::keyClicks(edit, "x");
            QTest::mouseClick(button, Qt::LeftButton);
        });
        QString phone = "01000000000";
        QVERIFY(SmsModule().SMS_Send(phone, "주문 접수", "0", ""));
        QVERIFY(ticked);
        QCOMPARE(cursor, Qt::WaitCursor);
        QCOMPARE(edit->text(), QString());
        QCOMPARE(clicks, 0);
        QCOMPARE(SmsModule().Points(), 119);
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        QTest::keyClicks(edit, "y");
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(edit->text(), QString("y"));
        QCOMPARE(clicks, 1);
    }

    // A host from the address list that is not a plain host is not used.
    void serviceHostFromList() {
        stubs::PointHosts({{kSmsHostName, "evil.test/x?"}});
        QCOMPARE(ServiceHost(kSmsHostName), QString(kSmsHostName));
        stubs::PointHosts({{kSmsHostName, "10.1.2.3:8080"}});
        QCOMPARE(ServiceHost(kSmsHostName), QString("10.1.2.3:8080"));
    }
};

ORDAVO_TEST_MAIN(TstSms)
#include "tst_sms.moc"
