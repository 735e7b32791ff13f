// Feature registration and staff rights against the test server.
#include "db/SessionState.h"
#include "db/modMenuPriv.h"
#include "db/modMySQL_Func.h"
#include "support/TestSupport.h"

using namespace db;
using testing::Env;
using testing::TestServer;

namespace {

QString scalar(const QString& sql) {
    return TestServer::Scalar(sql);
}

// Counts grant rows joined through menuid, so 0 can mean that nobody holds the feature or that it
// is not registered at all. A test that needs the difference also reads app_menu. The name goes
// into the statement as it is, so a caller must double any quote in it.
int rights(const QString& feature) {
    return scalar(
               QStringLiteral(
                   "SELECT COUNT(*) FROM tallyn_hanbit.priv_menu p JOIN tallyn_hanbit.app_menu m "
                   "ON p.menuid = m.menuid WHERE m.menuname = '%1'")
                   .arg(feature))
        .toInt();
}

// Gives the user codes that hold a feature, in code order. The brackets keep an empty code visible
// as "[]", which SkipEmptyParts would otherwise drop. With holders 01 and 03 the server answers
// "[01],[03]", which splits into two entries; with none, IFNULL gives an empty text and so an
// empty list.
QStringList holders(const QString& feature) {
    return scalar(QStringLiteral(
                      "SELECT IFNULL(GROUP_CONCAT(CONCAT('[', p.ucode, ']') ORDER BY p.ucode), '') "
                      "FROM tallyn_hanbit.priv_menu p JOIN tallyn_hanbit.app_menu m "
                      "ON p.menuid = m.menuid WHERE m.menuname = '%1'")
                      .arg(feature))
        .split(QLatin1Char(','), Qt::SkipEmptyParts);
}

}  // namespace

class TestMenuPriv : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        testing::ResetEnvironment();
        if (!TestServer::Promised()) return;
        // Both tables start empty, so the first PassAuthority call of a test has to register its
        // feature and the row counts below are exact.
        TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.priv_menu"));
        TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.app_menu"));
        // These are the codes grantToAll inserts. They are deleted before a test as well as after
        // it, so rows left by an aborted run cannot disturb the next one.
        TestServer::Exec(
            QStringLiteral("DELETE FROM tallyn_hanbit.local_user WHERE code IN ('', '03', '04')"));
        // Unless a test changes it, staff user 05 asks the questions, which is why grants show up
        // as "[05]".
        gsUCode = QStringLiteral("05");
    }
    void cleanup() {
        DBClose();
        gsUCode.clear();
        if (TestServer::Promised())
            TestServer::Exec(QStringLiteral(
                "DELETE FROM tallyn_hanbit.local_user WHERE code IN ('', '03', '04')"));
    }

    // The first question registers the feature in upper case; nobody holds it yet, except the
    // administrator, who passes every check that is not strict.
    void firstCallRegisters_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("answer");
        QTest::newRow("staff 05") << "05" << false;
        QTest::newRow("administrator") << "00" << true;
        QTest::newRow("customer sign-in") << "" << false;
    }
    void firstCallRegisters() {
        REQUIRE_SERVER();
        QFETCH(QString, user);
        QFETCH(bool, answer);
        QVERIFY(TestServer::ConnectSession());
        gsUCode = user;
        QCOMPARE(
            PassAuthority(QStringLiteral("BuyPriceHide"), QStringLiteral("매입가 숨김(특정화면)")),
            answer);
        QCOMPARE(scalar(QStringLiteral(
                     "SELECT bigo FROM tallyn_hanbit.app_menu WHERE menuname = 'BUYPRICEHIDE'")),
                 QStringLiteral("매입가 숨김(특정화면)"));
        // This holds for the administrator row too: the answer true comes without any grant being
        // written.
        QCOMPARE(rights(QStringLiteral("BUYPRICEHIDE")), 0);
        QCOMPARE(Env().messages->boxes.size(), 0);
    }

    // The quote in the name and in the description also checks that both are escaped.
    // PassAuthority gets the raw name, while the helpers and the direct statement need it with the
    // quote doubled.
    void newDescriptionUpdates() {
        REQUIRE_SERVER();
        QVERIFY(TestServer::ConnectSession());
        const QString name = QStringLiteral("O'MENU");
        PassAuthority(name, QStringLiteral("옛 설명"), PrivGrant);
        QCOMPARE(holders(QStringLiteral("O''MENU")), QStringList{"[05]"});
        // The answer is true because the call above granted the feature to 05. The changed
        // description must reach the existing row, leaving one feature and its grant untouched.
        QVERIFY(PassAuthority(name, QStringLiteral("새 설명 'x'")));
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM tallyn_hanbit.app_menu")),
                 QStringLiteral("1"));
        QCOMPARE(scalar(QStringLiteral(
                     "SELECT bigo FROM tallyn_hanbit.app_menu WHERE menuname = 'O''MENU'")),
                 QStringLiteral("새 설명 'x'"));
        QCOMPARE(holders(QStringLiteral("O''MENU")), QStringList{"[05]"});
    }

    // Every shown staff user but the administrator and the empty code.
    void grantToAll() {
        REQUIRE_SERVER();
        QVERIFY(TestServer::Exec(
            QStringLiteral("INSERT INTO tallyn_hanbit.local_user (code, name, hidden) VALUES "
                           "('', '빈코드', 0), ('03', '셋', 0), ('04', '넷', 1)")));
        QVERIFY(TestServer::ConnectSession());
        // The last argument, -1, asks for the grant to all. The answer is still false because the
        // session's user 05 is not among those who receive it.
        QVERIFY(PassAuthority(QStringLiteral("report_x"), QStringLiteral("보고서"), PrivCheck,
                              QString(), 0, 0, -1) == false);
        // Of the inserted users only 03 qualifies: 04 is hidden and the third has the empty code.
        // User 01 is not inserted here, so the test relies on the server already having it as a
        // shown user.
        QCOMPARE(holders(QStringLiteral("REPORT_X")), (QStringList{"[01]", "[03]"}));
        // Only a feature this call registers is granted to all.
        QVERIFY(TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.priv_menu")));
        // Only the grants were deleted and the feature is still in app_menu, so this call
        // registers nothing and -1 has no effect.
        PassAuthority(QStringLiteral("report_x"), QStringLiteral("보고서"), PrivCheck, QString(), 0,
                      0, -1);
        QCOMPARE(rights(QStringLiteral("REPORT_X")), 0);
    }

    // The staff list of a grant-to-all cannot be read: an error like any other, so the feature is
    // not withheld.
    void grantToAllReadFails() {
        REQUIRE_SERVER();
        QVERIFY(TestServer::ConnectSession());
        // The hook sees each statement of the session connection and returns the error number to
        // raise, or 0 to let it run. Here only a statement that reads local_user fails.
        gConn[0]->SetFaultHook([](const QString& sql) {
            return sql.contains(QLatin1String("FROM local_user")) ? 1146u : 0u;
        });
        const bool answer = PassAuthority(QStringLiteral("report_y"), QStringLiteral("보고서"),
                                          PrivCheck, QString(), 0, 0, -1);
        gConn[0]->SetFaultHook(nullptr);
        QVERIFY(answer);
        QCOMPARE(rights(QStringLiteral("REPORT_Y")), 0);
        const auto& boxes = Env().messages->boxes;
        // The failure is told twice: first by the query layer with the MySQL error, then by
        // PassAuthority with its own name at the end of the text.
        QCOMPARE(boxes.size(), 2);
        QVERIFY(boxes[0].text.startsWith(cMySQL::ReadFailedText() + QStringLiteral("\r\n\r\nError 1146 ")));
        QVERIFY(boxes[1].text.endsWith(
            QLatin1String(") in procedure PassAuthority of Module modMain_SQL")));
    }

    // A named user is checked strictly: the administrator code gets no pass and no message.
    void namedUserIsStrict() {
        REQUIRE_SERVER();
        QVERIFY(TestServer::ConnectSession());
        QVERIFY(!PassAuthority(QStringLiteral("F1"), QStringLiteral("기능"), PrivCheck,
                               QStringLiteral("00"), 1));
        QCOMPARE(Env().messages->boxes.size(), 0);
        // A grant goes to the session's user, so the session has to become 00 before 00 can get a
        // row. The strict check that follows then finds that row and passes.
        gsUCode = QStringLiteral("00");
        PassAuthority(QStringLiteral("F1"), QStringLiteral("기능"), PrivGrant);
        QVERIFY(PassAuthority(QStringLiteral("F1"), QStringLiteral("기능"), PrivCheck,
                              QStringLiteral("00"), 1));
    }

    void grantAndRevoke() {
        REQUIRE_SERVER();
        QVERIFY(TestServer::ConnectSession());
        const QString f = QStringLiteral("FRMX");
        // A grant answers false even when it works, so its result says nothing about success; the
        // holders do. Repeating it must not add a second row for 05.
        QVERIFY(!PassAuthority(f, QStringLiteral("창"), PrivGrant));
        QVERIFY(!PassAuthority(f, QStringLiteral("창"), PrivGrant));
        QCOMPARE(holders(f), QStringList{"[05]"});
        QVERIFY(PassAuthority(f, QStringLiteral("창")));
        // Modes 1 and 2 act on the session's staff user, whatever user is named.
        QVERIFY(!PassAuthority(f, QStringLiteral("창"), PrivRevoke, QStringLiteral("01")));
        QCOMPARE(rights(f), 0);
        // Revoking a right that is no longer held changes nothing and shows no box.
        QVERIFY(!PassAuthority(f, QStringLiteral("창"), PrivRevoke));
        QCOMPARE(rights(f), 0);
        // Register only: no grant, no check.
        QVERIFY(!PassAuthority(f, QStringLiteral("창"), PrivGrant, QString(), 0, 1));
        QCOMPARE(rights(f), 0);
        QCOMPARE(Env().messages->boxes.size(), 0);
    }

    void denialMessage() {
        REQUIRE_SERVER();
        QVERIFY(TestServer::ConnectSession());
        // The 1 after the empty user asks for a message on denial. The box shows the description,
        // not the feature name. With a named user, as in namedUserIsStrict, the same 1 shows
        // nothing.
        QVERIFY(!PassAuthority(QStringLiteral("FRMRPT_SAFEINVN_ORDER"),
                               QStringLiteral("적정 보유 미달 현황(주문서)"), PrivCheck, QString(),
                               1));
        QCOMPARE(Env().messages->boxes.size(), 1);
        QCOMPARE(Env().messages->boxes[0].text,
                 QStringLiteral("해당메뉴[적정 보유 미달 현황(주문서)] 사용권한이 없습니다."));
        QCOMPARE(Env().messages->boxes[0].icon(), int(platform::vbInformation));
    }

    // A check that fails with an error does not withhold the feature.
    void errorAnswersTrue() {
        REQUIRE_SERVER();
        QVERIFY(TestServer::ConnectSession());
        // Registers F2 while the tables are intact. User 05 gets no right to it, so the true
        // answer further down can come only from the error.
        PassAuthority(QStringLiteral("F2"), QStringLiteral("기능"));
        QVERIFY(TestServer::Exec(
            QStringLiteral("RENAME TABLE tallyn_hanbit.priv_menu TO tallyn_hanbit.priv_menu_h9")));
        const bool answer = PassAuthority(QStringLiteral("F2"), QStringLiteral("기능"));
        // The table gets its name back before anything about the answer is checked, because a
        // failing QVERIFY leaves the function at once and later tests would then find no
        // priv_menu.
        QVERIFY(TestServer::Exec(
            QStringLiteral("RENAME TABLE tallyn_hanbit.priv_menu_h9 TO tallyn_hanbit.priv_menu")));
        QVERIFY(answer);
        QVERIFY(!Env().messages->boxes.isEmpty());
        QVERIFY(Env().messages->boxes.last().text.startsWith(QStringLiteral("Error ")));
        QVERIFY(Env().messages->boxes.last().text.endsWith(
            QStringLiteral(") in procedure PassAuthority of Module modMain_SQL")));
    }
};

ORDAVO_TEST_MAIN(TestMenuPriv)
#include "tst_menupriv.moc"
