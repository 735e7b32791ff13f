// The order entry window's menus, launches, notices and SMS notice: the rules as tables, and the
// window offscreen against the test server with the other windows and services recorded.
#include <QAction>
#include <QButtonGroup>
#include <QMenu>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QPushButton>

#include "controls/YQTerm.h"
#include "db/cMySQL.h"
#include "db/modMySQL_Func.h"
#include "db/SessionState.h"
#include "grid/SpreadGrid.h"
#include "grid/modSpread60.h"
#include "order/FrmMain.h"
#include "order/OrderNotices.h"
#include "order/OrderWindows.h"
#include "platform/Config.h"
#include "platform/Settings.h"
#include "shell/AppWindows.h"
#include "shell/SSPanel.h"
#include "support/TestSupport.h"
#include "OrderRunKit.h"

using namespace order;
using testing::Env;
using testing::TestServer;

namespace {

// Logs its calls as strings in call order, so a test can compare the whole exchange with the
// service; the two result fields set how a login or a send ends. A call is logged before its
// result is returned, so a refused login still shows in the log.
class RecordingSms : public SmsService {
  public:
    int LogIn(const QString& account, const QString& password, const QString& appCode) override {
        calls << QStringLiteral("login %1 %2 %3").arg(account, password, appCode);
        return loginResult;
    }
    // The phone number comes by reference and loses its dashes in the caller's own string, which
    // windowSms checks afterwards in m_opt.smsHP. The callback number is logged as it arrives, so
    // its dashes must already be gone when the window calls this.
    bool Send(QString& phone, const QString& text, const QString& callback, const QString& date) override {
        phone.remove(QLatin1Char('-'));
        calls << QStringLiteral("send %1|%2|%3|%4").arg(phone, text, callback, date);
        return sendResult;
    }
    QStringList calls;
    // windowSms uses 1 for a login that lets the send go ahead and 0 for one that stops it.
    int loginResult = 1;
    bool sendResult = true;
};

}  // namespace

// Tests whose names start with "window" run against the server with a signed-in order window;
// rules and imageDownload only call functions and compare results. Window tests let the
// application's openers write into opened_, then compare that list, the recorded message boxes and
// the stored settings.
class TestOrderMenus : public QObject {
    Q_OBJECT

    QStringList opened_;  // what the installed openers were asked to open

    // Each opener adds one line to opened_, so the list shows both what was opened and in which
    // order. The lambdas hold this object's pointer, so they are taken out again in cleanup.
    void InstallRecorders() {
        SetLedgerOpener([this](int mode) { opened_ << QStringLiteral("ledger %1").arg(mode); });
        SetCustSaveOpener([this](QWidget*) { opened_ << QStringLiteral("custsave"); });
        SetSafeStockOpener([this] { opened_ << QStringLiteral("safestock"); });
        SetOrdersByDateOpener([this](const ReportPreset& p) {
            opened_ << QStringLiteral("ordersbydate %1 %2").arg(p.busiMode).arg(p.showData);
        });
        SetRemainingOrdersOpener([this](const ReportPreset& p) {
            opened_ << QStringLiteral("remaining %1 %2").arg(p.busiMode).arg(p.showData);
        });
        SetHomePageOpener([this](QWidget*) {
            opened_ << QStringLiteral("homepage");
            return true;
        });
        // Minimising the owner's top-level window is what windowMenus later sees through
        // isMinimized.
        SetRemoteSupportOpener([this](QWidget* owner) {
            opened_ << QStringLiteral("support");
            owner->window()->showMinimized();  // as the services' opener does on Yes
            return true;
        });
        SetNoticeOpener([this](QWidget*, const NoticeText& n) {
            opened_ << QStringLiteral("notice %1|%2|%3|%4").arg(n.title, n.memo, n.addFileName, n.time);
        });
    }
    // Also clears the SMS service, which InstallRecorders does not set: the SMS tests register the
    // address of a local RecordingSms, and that pointer must not be carried into the next test.
    void RemoveRecorders() {
        SetLedgerOpener(nullptr);
        SetCustSaveOpener(nullptr);
        SetSafeStockOpener(nullptr);
        SetOrdersByDateOpener(nullptr);
        SetRemainingOrdersOpener(nullptr);
        SetHomePageOpener(nullptr);
        SetRemoteSupportOpener(nullptr);
        SetNoticeOpener(nullptr);
        SetSmsService(nullptr);
    }

  private slots:
    // Runs once before the tests; the factory hands out a new FrmMain on each call.
    void initTestCase() { shell::SetMainWindowFactory([] { return new FrmMain; }); }
    // The function name decides the preparation. A new test that needs the server, the fixed clock
    // or the recorders must have a name starting with "window", or it gets only the cleared
    // opened_ list.
    void init() {
        opened_.clear();
        if (QByteArray(QTest::currentTestFunction()).startsWith("window")) {
            REQUIRE_SERVER();
            testing::PrepareOrderWindowRun();
            // Fixed because the notice tests depend on today's date: windowNotices expects the
            // notice of 2026-12-09 to be coloured as today's.
            Env().clock->now = QDateTime(QDate(2026, 12, 9), QTime(15, 0));
            InstallRecorders();
        }
    }
    // QtTest calls this even when a check has ended the test early. The windows close first, while
    // the recorders are still installed, so anything opened during closing is still recorded and
    // no real window comes up.
    void cleanup() {
        testing::CloseAllWindows();
        RemoveRecorders();
    }

    // The rules of the notice list, the SMS text and the image download, as tables.
    void rules() {
        const int red = grid::RGB(255, 0, 0), blue = grid::RGB(0, 0, 255);
        const QDate today(2026, 12, 14);
        // Ages are counted in whole days from 2026-12-14: 0 days gives red, 1 and 2 days give
        // blue, and 3 days gives -1, no colour of its own. The registration time is 14 digits,
        // year down to seconds, and the seconds are dropped from the shown time.
        const struct {
            const char* regdate;
            const char* date;
            const char* time;
            int colour;
        } notices[] = {
            {"20261214083000", "2026-12-14", "08:30", red},
            {"20261213235900", "2026-12-13", "23:59", blue},
            {"20261212000000", "2026-12-12", "00:00", blue},
            {"20261211120000", "2026-12-11", "12:00", -1},
            {"20261224090000", "2026-12-24", "09:00", blue},  // dated in the future
        };
        for (const auto& n : notices) {
            const QString regdate = QString::fromLatin1(n.regdate);
            QCOMPARE(NoticeDateText(regdate), QString::fromLatin1(n.date));
            QCOMPARE(NoticeTimeText(regdate), QString::fromLatin1(n.time));
            // Only the date goes in, so the time of day has no effect: a notice from 23:59 the
            // evening before is already one day old and blue.
            QCOMPARE(NoticeAgeColour(today, QDate::fromString(QString::fromLatin1(n.date), Qt::ISODate)), n.colour);
        }
        // Alert mode 1 reads the last seen notice; any other mode makes every listed one unseen.
        QCOMPARE(NoticeLastSeen(1, QStringLiteral("2026-12-01 09:00"), QStringLiteral("20261101000000")),
                 QStringLiteral("2026-12-01 09:00"));
        // The result is one minute before the given 2026-11-01 00:00, here stepping back over the
        // end of the month. A notice registered in that very minute therefore still counts as
        // later than the last seen one.
        QCOMPARE(NoticeLastSeen(0, QStringLiteral("2026-12-01 09:00"), QStringLiteral("20261101000000")),
                 QStringLiteral("2026-10-31 23:59"));

        // The amount goes into the text exactly as given, with its trailing space.
        QCOMPARE(OrderSmsText(QStringLiteral("ABC"), QStringLiteral("1234"), QStringLiteral("15,000 ")),
                 QStringLiteral("<주문접수>\r\nABC\r\n주문No:1234\r\n금액:15,000 "));

        // The quote in the customer code is doubled, so O'1 stays inside its SQL string. An empty
        // ccode marks a notice that is listed whatever the customer. Adding 0 makes the server
        // return the time as a plain number, the digit form that NoticeDateText and NoticeTimeText
        // take apart; noticeno settles the order of equal times.
        QCOMPARE(NoticeListSql(1, QStringLiteral("O'1"), 1),
                 QStringLiteral("SELECT noticeno, `regdate`+0 AS regdate, title FROM ordnotice WHERE ocode = 1 AND "
                                "(ccode = '' OR ccode = 'O''1') AND part = 1 ORDER BY `regdate`+0 DESC, noticeno "
                                "LIMIT 0, 20"));
    }

    // QtTest pairs this table with imageDownload by name and runs that test once per row. An
    // option missing from a row falls back to the default that the code under test passes, so the
    // first row checks that nothing is downloaded unless PDFTP_STOP is set to 0. A PDFTP_TQID of
    // one blank counts as no folder.
    void imageDownload_data() {
        QTest::addColumn<QStringList>("options");  // name=value pairs
        QTest::addColumn<QString>("expected");     // host|user|password|port|passive|remote, "" for none
        QTest::newRow("switched off by default") << QStringList() << "";
        QTest::newRow("operator's server without folder")
            << QStringList{"PDFTP_STOP=0", "PDFTP_TQID= "} << "";
        QTest::newRow("operator's server")
            << QStringList{"PDFTP_STOP=0", "PDFTP_TQID=hb01"} << "ftp.op|opuser|oppwd|21|0|image/hb01";
        // With PDFTP_TYPE=1 the operator's three values are left aside. The user and password
        // expected here are the last two fields of src, while host, port, passive mode and remote
        // folder come from defaults.
        QTest::newRow("own server with the defaults")
            << QStringList{"PDFTP_STOP=0", "PDFTP_TYPE=1"} << "localhost|pelmora|8047|21|0|public/상품이미지";
        QTest::newRow("own server as set")
            << QStringList{"PDFTP_STOP=0", "PDFTP_TYPE=1", "PDFTP_IP=10.0.0.5", "PDFTP_ID=img", "PDFTP_PWD=pw",
                           "PDFTP_PORT=2121", "PDFTP_PSVMODE=1", "PDFTP_RPATH=pics"}
            << "10.0.0.5|img|pw|2121|1|pics";
    }
    void imageDownload() {
        QFETCH(QStringList, options);
        QFETCH(QString, expected);
        QHash<QString, QString> opts;
        // Splits at the first equals sign only, so a value may contain more of them; "PDFTP_TQID=
        // " gives the name PDFTP_TQID and a value of one blank.
        for (const QString& o : options) opts.insert(o.section(QLatin1Char('='), 0, 0), o.section(QLatin1Char('='), 1));
        ProdImageSource src{QStringLiteral("ftp.op"), QStringLiteral("opuser"), QStringLiteral("oppwd"),
                            QStringLiteral("pelmora"), QStringLiteral("8047")};
        // The options are read through a function that returns the caller's own default for an
        // unknown name. This is how the rows test the real defaults without a database.
        const PullwrenParams p = ProdImageDownloadParams(
            [&](const QString& name, const QString& def) { return opts.value(name, def); }, src,
            QStringLiteral("/data/상품이미지"), QStringLiteral("2026-12-01 10:00:00xyz"));
        // An empty host is the sign for no download; the other fields then carry no promise and
        // are not checked.
        if (expected.isEmpty()) {
            QVERIFY(p.host.isEmpty());
            return;
        }
        QCOMPARE(QStringList({p.host, p.user, p.password, p.port, p.passiveMode, p.remoteFolder}).join(QLatin1Char('|')),
                 expected);
        QCOMPARE(p.localFolder, QStringLiteral("/data/상품이미지"));
        QCOMPARE(p.lastUpdate, QStringLiteral("2026-12-01 10:00:00"));  // at most 19 characters
        QVERIFY(!p.wait);
    }

    // Every menu entry opens its window or page; switched-off registration only says so.
    void windowMenus() {
        // Set before signing in. The address ends in a slash, and the pages expected below show
        // that it is joined to the path without a second one.
        platform::SetConfigValue(QStringLiteral("operator"), QStringLiteral("homepage"),
                                 QStringLiteral("https://op.example/"));
        FrmMain* m = testing::SignInToOrderWindow(QStringLiteral("KANA"), QStringLiteral("1234"));
        QVERIFY(m);
        // Checked before the menus are used; the ledger and both reports are expected to open with
        // mode 1.
        m->optOrdType(1)->setChecked(true);
        m->mnuLedger()->trigger();
        // Triggered before the option is stored, so it must only show the box. The single
        // "custsave" in the expected list proves that this first try opened nothing.
        m->mnuNewCust()->trigger();
        QCOMPARE(Env().messages->boxes.last().text,
                 QStringLiteral("[신규거래처 등록기능]이 사용안함으로 설정되어 있습니다.\n"
                                "Myrrova/FabrovaVX [환경설정]에서 설정하세요."));
        // The window stays open while the option is written, so the next trigger works only if the
        // switch is read at each click and not kept from the sign-in.
        QVERIFY(TestServer::Exec(QStringLiteral("REPLACE INTO tallyn_hanbit.options (optname, optvalue) VALUES "
                                                "('ON라인신규고객등록', '1')")));
        m->mnuNewCust()->trigger();
        m->mnuHomePage()->trigger();
        m->mnuSupport()->trigger();
        QVERIFY(m->isMinimized());
        m->mnuAboutVX()->trigger();
        m->btnSmart()->click();
        m->mnuShortageProduct()->trigger();  // hanbit lets staff sign in
        // Goes through whatever the menu holds, so a new entry that uses a recorded opener will
        // change the list compared below.
        for (QAction* a : m->mnuOrdRoot()->menu()->actions()) a->trigger();
        // Signing in pops up unseen notices, which are recorded in the same list; the pattern
        // keeps only the lines that do not start with "notice".
        QCOMPARE(opened_.filter(QRegularExpression(QStringLiteral("^(?!notice)"))),
                 QStringList({"ledger 1", "custsave", "homepage", "support", "safestock", "ordersbydate 1 0",
                              "remaining 1 0"}));
        // Pages started through the process service are recorded there and not in opened_, so they
        // need their own comparison.
        QCOMPARE(Env().processes->opened,
                 QStringList({"https://op.example/html/myrrova/myrrova_main2.php",
                              "https://op.example/html/myrrova/order_main.php"}));
    }

    // Unseen notices pop up newest first, once; the list colours them by age.
    void windowNotices() {
        // Differs from a listed notice only in belonging to customer 000002. Its date lies between
        // the two expected notices, so without the customer filter it would appear as the second
        // pop-up. It must be stored before the sign-in, which already reads the list.
        TestServer::Exec(QStringLiteral("INSERT INTO tallyn_hanbit.ordnotice (noticeno, regdate, title, cont, ocode, "
                                        "ccode, part) VALUES (90, '2026-12-06 10:00:00', '다른 거래처', '', 1, "
                                        "'000002', 1)"));
        FrmMain* m = testing::SignInToOrderWindow(QStringLiteral("KANA"), QStringLiteral("1234"));
        QVERIFY(m);
        const QStringList firstRun = opened_;
        QCOMPARE(firstRun,
                 QStringList({"notice '신상품' 입고|O'Neil 노트가 들어왔습니다.||2026-12-09 14:30",
                              "notice 연말 배송 안내|12월 31일은 오전 배송만 합니다.||2026-12-01 09:00"}));
        // The newest time is stored, not that of the notice opened last: 2026-12-01 09:00 came up
        // second but must not replace 2026-12-09 14:30.
        QCOMPARE(platform::GetSetting(platform::gsAppTitle, QStringLiteral("Config"), QStringLiteral("LastNoticeDate")),
                 QStringLiteral("2026-12-09 14:30"));
        grid::SpreadGrid* sp = m->spNotice();
        QCOMPARE(sp->MaxRows(), 2);  // the other customer's notice and the supplier view's are not listed
        QCOMPARE(grid::GetCellText(sp, 1, 1), QStringLiteral("2"));
        // Column and row choose the cell whose colour ForeColor then returns.
        sp->setCol(4);
        sp->setRow(1);
        QCOMPARE(sp->ForeColor(), grid::RGB(255, 0, 0));  // today (the clock says 2026-12-09)
        opened_.clear();
        // Reading the list again must open nothing, because the stored time now covers both
        // notices.
        m->btnQuery_Click();
        QVERIFY(opened_.isEmpty());
        // Row 0 is the heading; notices start at row 1, so a click on the heading has nothing to
        // open.
        long heading = 0;
        m->ShowNotice(heading);
        QVERIFY(opened_.isEmpty());
        TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordnotice WHERE noticeno = 90"));
    }

    // Notices the server cannot give: each failed read shows its one box. The list keeps the
    // notices it showed and says nothing of notices found; a notice whose text is not read does
    // not open, and an unseen one then does not count as seen.
    void windowNoticesUnread() {
        FrmMain* m = testing::SignInToOrderWindow(QStringLiteral("KANA"), QStringLiteral("1234"));
        QVERIFY(m);
        grid::SpreadGrid* sp = m->spNotice();
        QCOMPARE(sp->MaxRows(), 2);
        // Read now because the test later overwrites this setting; the last check uses it to show
        // that the sign-in had counted both notices as seen.
        const QString lastSeen =
            platform::GetSetting(platform::gsAppTitle, QStringLiteral("Config"), QStringLiteral("LastNoticeDate"));
        // A statement containing the given text gets a nonzero error and fails, others get 0 and
        // run normally. Each call replaces the previous hook, so only one kind of read fails at a
        // time. The text is captured by value because the hook outlives this call.
        const auto refuse = [](const QString& part) {
            db::gConn[0]->SetFaultHook([part](const QString& sql) -> unsigned { return sql.contains(part) ? 1146 : 0; });
        };
        // Takes the hook off even when a failed check leaves the test early; the connection is
        // global, so later tests would otherwise meet the same failures.
        const auto off = qScopeGuard([] { db::gConn[0]->SetFaultHook(nullptr); });
        // Empties the recorded boxes as it reads them, so each call judges only what happened
        // since the one before. No box or two boxes both count as failure.
        const auto oneReadBox = [] {
            const QList<testing::Box> boxes = Env().messages->boxes;
            Env().messages->boxes.clear();
            return boxes.size() == 1 && boxes[0].text.startsWith(db::cMySQL::ReadFailedText());
        };
        // Drops what the sign-in left behind, so the checks below see only what the refused reads
        // cause.
        Env().messages->boxes.clear();
        Env().messages->floats.clear();
        opened_.clear();

        // This text occurs in the list query built by NoticeListSql, so the list itself cannot be
        // read and the two rows checked below are the old ones.
        refuse(QStringLiteral("title FROM ordnotice"));
        m->RefreshNotices();
        QVERIFY(oneReadBox());
        QCOMPARE(sp->MaxRows(), 2);
        QCOMPARE(grid::GetCellText(sp, 1, 1), QStringLiteral("2"));
        QCOMPARE(Env().messages->floats, QStringList{});

        // Now the list can be read again and only the query for a notice's text fails.
        refuse(QStringLiteral("cont FROM ordnotice"));
        long row = 1;
        QVERIFY(!m->ShowNotice(row));
        QVERIFY(oneReadBox());
        QCOMPARE(opened_, QStringList{});

        // Both notices unseen again: the first does not open, and none is taken as seen.
        platform::SaveSetting(platform::gsAppTitle, QStringLiteral("Config"), QStringLiteral("LastNoticeDate"),
                              QStringLiteral("2000-01-01 00:00"));
        // Two notices are unseen but only one box may appear, so the run has to stop at the first
        // text it cannot read; going on to the second would add another box.
        m->RefreshNotices();
        QVERIFY(oneReadBox());
        QCOMPARE(opened_, QStringList{});
        QCOMPARE(sp->MaxRows(), 2);
        QCOMPARE(platform::GetSetting(platform::gsAppTitle, QStringLiteral("Config"), QStringLiteral("LastNoticeDate")),
                 QStringLiteral("2000-01-01 00:00"));
        QCOMPARE(lastSeen, QStringLiteral("2026-12-09 14:30"));
    }

    // 신규거래처 whose switch cannot be read: the failed read's one box, no window opened and no
    // word of the feature being switched off.
    void windowNewCustomerSwitchUnread() {
        FrmMain* m = testing::SignInToOrderWindow(QStringLiteral("KANA"), QStringLiteral("1234"));
        QVERIFY(m);
        Env().messages->boxes.clear();
        opened_.clear();
        // Matches on the option's name inside the statement, so only the read of this switch
        // fails.
        db::gConn[0]->SetFaultHook(
            [](const QString& sql) -> unsigned { return sql.contains(QStringLiteral("ON라인신규고객등록")) ? 1146 : 0; });
        m->mnuNewCust_Click();
        // Removed before the checks, since a failing check returns at once and would leave the
        // hook on the shared connection.
        db::gConn[0]->SetFaultHook(nullptr);
        const QList<testing::Box> boxes = Env().messages->boxes;
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].text.startsWith(db::cMySQL::ReadFailedText()), qPrintable(boxes[0].text));
        QCOMPARE(opened_, QStringList{});
    }

    // The SMS notice: the login, the text, the numbers without dashes, and the failure boxes.
    void windowSms() {
        FrmMain* m = testing::SignInToOrderWindow(QStringLiteral("KANA"), QStringLiteral("1234"));
        QVERIFY(m);
        RecordingSms sms;
        // From here the window's SMS calls reach the local object, so they have to be made while
        // this function is running.
        SetSmsService(&sms);
        m->m_opt.smsID = QStringLiteral("hbsms");
        m->m_opt.smsPwd = QStringLiteral("pw");
        m->m_opt.smsHP = QStringLiteral("010-1234-5678");
        m->m_opt.smsSendHP = QStringLiteral("02-111-2222");
        m->lblCode()->setCaption(QStringLiteral("1234"));
        m->pnlTot(0)->setCaption(QStringLiteral("15,000 "));
        db::gsCustAlias = QStringLiteral("ABC");
        // The sign-in may already have shown boxes, so the later checks compare with this count
        // and not with zero.
        const int boxes = Env().messages->boxes.size();
        m->SendOrderSMS();
        // The last field, the date, is empty. The callback 02-111-2222 arrives as 021112222
        // although RecordingSms leaves it alone, so the window itself removes those dashes.
        QCOMPARE(sms.calls, QStringList({"login hbsms pw 14",
                                         "send 01012345678|<주문접수>\r\nABC\r\n주문No:1234\r\n금액:15,000 |021112222|"}));
        // The dashes taken out by the service stay out of the window's options, because the number
        // is passed by reference all the way.
        QCOMPARE(m->m_opt.smsHP, QStringLiteral("01012345678"));
        QCOMPARE(Env().messages->boxes.size(), boxes);
        // The service says why it failed in its own box: a failed sign-in sends nothing more, and
        // the window adds no box of its own, neither then nor after a failed send.
        sms.calls.clear();
        sms.loginResult = 0;
        m->SendOrderSMS();
        QCOMPARE(sms.calls, QStringList({"login hbsms pw 14"}));
        sms.calls.clear();
        sms.loginResult = 1;
        sms.sendResult = false;
        m->SendOrderSMS();
        // One login and one send: SendOrderSMS signs in anew for each message and does not reuse
        // an earlier login.
        QCOMPARE(sms.calls.size(), 2);
        QCOMPARE(Env().messages->boxes.size(), boxes);
    }
    // Submitting sends the order-request SMS once per order, and never when the state was not
    // stored (the refused write is reported as such).
    void windowSmsOncePerOrder() {
        // Both orders start in state 0, so a later state of 1 can only come from the submit steps
        // below.
        QVERIFY(TestServer::Exec(QStringLiteral(
            "INSERT INTO tallyn_hanbit.ordbook_m (ordno, part, route, ordstate, orddate, ocode, ccode) VALUES "
            "(9001, 1, 1, 0, '2026-12-09', 1, '000001'), (9002, 1, 1, 0, '2026-12-09', 1, '000001')")));
        QVERIFY(TestServer::Exec(QStringLiteral(
            "INSERT INTO tallyn_hanbit.ordbook_d (ordno, seq, parentseq, pcode, pname, ordqnt, price) VALUES "
            "(9001, 1, 1, 'A00001', '가나다 볼펜', 1, 1250), (9002, 1, 1, 'A00001', '가나다 볼펜', 1, 1250)")));
        // Runs on early returns too. It drops the trigger, deletes the two added orders and sets
        // order 1, which this test submits, back to state 0.
        auto restore = qScopeGuard([] {
            TestServer::Exec(QStringLiteral("DROP TRIGGER IF EXISTS tallyn_hanbit.refuse_submit"));
            TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_d WHERE ordno IN (9001, 9002)"));
            TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_m WHERE ordno IN (9001, 9002)"));
            TestServer::Exec(QStringLiteral("UPDATE tallyn_hanbit.ordbook_m SET ordstate = 0 WHERE ordno = 1"));
        });
        FrmMain* m = testing::SignInToOrderWindow(QStringLiteral("KANA"), QStringLiteral("1234"));
        QVERIFY(m);
        RecordingSms sms;
        SetSmsService(&sms);
        // Submitting sends only with this switch on; windowSms can do without it because it calls
        // SendOrderSMS directly.
        m->m_opt.smsUse = true;
        // Choosing state 0 first makes the choice of state 1 a real change even for an order that
        // is already submitted; checking a button that is already checked signals nothing.
        auto submit = [m](long ordNo) {
            m->ShowOrder(ordNo);
            m->optState(0)->setChecked(true);
            m->optState(1)->setChecked(true);
        };
        submit(1);
        submit(1);  // set back to 작성 and submitted again
        QCOMPARE(sms.calls.filter(QStringLiteral("send ")).size(), 1);
        // The line break after the number makes the match exact, so order 10 would not pass for
        // order 1.
        QVERIFY(sms.calls.last().contains(QStringLiteral("주문No:1\r\n")));
        submit(9001);  // another order sends again
        QCOMPARE(sms.calls.filter(QStringLiteral("send ")).size(), 2);
        QCOMPARE(TestServer::Scalar(QStringLiteral("SELECT ordstate FROM tallyn_hanbit.ordbook_m WHERE ordno = 9001")),
                 QStringLiteral("1"));
        // Refuses only the change of order 9002 to state 1. The step to state 0 still goes
        // through, so the failure falls exactly on the write that should lead to the SMS.
        QVERIFY(TestServer::Exec(QStringLiteral(
            "CREATE TRIGGER tallyn_hanbit.refuse_submit BEFORE UPDATE ON tallyn_hanbit.ordbook_m FOR EACH ROW "
            "BEGIN IF NEW.ordno = 9002 AND NEW.ordstate = 1 THEN "
            "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'; END IF; END")));
        submit(9002);
        // The submit has no result to look at, so the same write is tried directly to see that the
        // refusal comes back as false. The stored state must still be 0 and the number of sends
        // still 2.
        QVERIFY(!m->UpdateOrderField(QStringLiteral("ordstate"), QStringLiteral("1"), false));
        QCOMPARE(TestServer::Scalar(QStringLiteral("SELECT ordstate FROM tallyn_hanbit.ordbook_m WHERE ordno = 9002")),
                 QStringLiteral("0"));
        QCOMPARE(sms.calls.filter(QStringLiteral("send ")).size(), 2);
    }
};

// The moc include after this line is needed because the Q_OBJECT class is defined in a .cpp file;
// it has to follow the class definition.
ORDAVO_TEST_MAIN(TestOrderMenus)
#include "tst_ordermenus.moc"
