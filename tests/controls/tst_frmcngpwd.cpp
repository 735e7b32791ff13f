// The password change window against the test server: the checks before the change, a password
// with a quote and a backslash that works at the next sign-in, and the masked log line.
#include <QFile>
#include <QScopeGuard>
#include <QtTest>

#include "controls/FrmCngPWD.h"
#include "db/SessionState.h"
#include "db/cMySQL.h"
#include "db/SqlLog.h"
#include "db/modMySQL_Func.h"
#include "platform/Config.h"
#include "support/TestSupport.h"

using controls::FrmCngPWD;
using testing::TestServer;

namespace {

const QString kCode = QStringLiteral("H7C'01");  // a quote in the code as well
const QString kOther = QStringLiteral("H7C02");

QString Quoted(const QString& s) {
    QString q = s;
    q.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("''"));
    return u'\'' + q + u'\'';
}

// What the sign-in asks: does this login id with this typed password exist?
bool SignInWorks(const QString& loginId, const QString& typed) {
    return TestServer::Scalar(
               QStringLiteral("SELECT COUNT(*) FROM tallyn_hanbit.customer WHERE loginid = %1 AND "
                              "loginpwd = %2")
                   .arg(Quoted(loginId), Quoted(typed)))
               .toInt() == 1;
}

// A new session of the customer kCode whose connect and statements wait one second at most.
bool ShortLimitSession() {
    db::DBClose();
    for (const char* limit : {"connect_timeout_seconds", "read_timeout_seconds", "write_timeout_seconds"})
        platform::SetConfigValue(QStringLiteral("database"), QString::fromLatin1(limit), QStringLiteral("1"));
    if (!TestServer::ConnectSession()) return false;
    db::gsCustCode = kCode;
    return true;
}

// The server frozen (once) as the password's change is sent; frozen tells when it is.
void FreezeAtPasswordWrite(bool& frozen) {
    db::gConn[0]->SetFaultHook([&frozen](const QString& sql) -> unsigned {
        if (sql.startsWith(QLatin1String("UPDATE customer")) && !frozen) frozen = TestServer::Freeze();
        return 0u;
    });
}

QString StoredPwd(const QString& code) {
    return TestServer::Scalar(
        QStringLiteral("SELECT loginpwd FROM tallyn_hanbit.customer WHERE code = %1")
            .arg(Quoted(code)));
}

// Gives the password column its name back after a test that took it away.
void RestoreLoginPwd() {
    if (TestServer::Scalar(QStringLiteral(
            "SELECT COUNT(*) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = "
            "'tallyn_hanbit' AND TABLE_NAME = 'customer' AND COLUMN_NAME = 'loginpwd_gone'")) ==
        QLatin1String("1"))
        TestServer::Exec(QStringLiteral(
            "ALTER TABLE tallyn_hanbit.customer RENAME COLUMN loginpwd_gone TO loginpwd"));
}

// Types s as keys: ASCII as key clicks, Hangul as key events with their text.
void TypeInto(controls::YQText* box, const QString& s) {
    box->setFocus(Qt::TabFocusReason);
    box->txtBox()->selectAll();
    QTest::keyClick(box->txtBox(), Qt::Key_Delete);
    for (const QChar c : s) {
        if (c.unicode() < 0x80)
            QTest::keyClick(box->txtBox(), c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, box->txtBox(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

}  // namespace

class TestFrmCngPWD : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        testing::ResetEnvironment();
        if (!TestServer::Promised()) return;
        RestoreLoginPwd();
        TestServer::Exec(
            QStringLiteral("DELETE FROM tallyn_hanbit.customer WHERE code LIKE 'H7C%'"));
        QVERIFY(TestServer::Exec(
            QStringLiteral("INSERT INTO tallyn_hanbit.customer (code, compname, loginid, "
                           "loginpwd) VALUES (%1, '암호상회', 'H7CUSER', 'old1'), (%2, "
                           "'이웃상회', 'H7COTHER', 'old1')")
                .arg(Quoted(kCode), Quoted(kOther))));
        QVERIFY(TestServer::ConnectSession());
        db::gsCustCode = kCode;
    }
    void cleanup() {
        db::DBClose();
        if (!TestServer::Promised()) return;
        RestoreLoginPwd();
        TestServer::Exec(
            QStringLiteral("DELETE FROM tallyn_hanbit.customer WHERE code LIKE 'H7C%'"));
    }

    void refusals_data() {
        QTest::addColumn<QString>("oldPwd");
        QTest::addColumn<QString>("newPwd");
        QTest::addColumn<QString>("again");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("focus");
        QTest::newRow("wrong old password") << "old2"
                                            << "new1"
                                            << "new2"
                                            << "이전암호가 맞지 않습니다." << 0;
        QTest::newRow("old password as SQL") << "x' OR '1'='1"
                                             << "new1"
                                             << "new1"
                                             << "이전암호가 맞지 않습니다." << 0;
        QTest::newRow("repetition differs") << "old1"
                                            << "new1"
                                            << "new2"
                                            << "변경할 암호와 재입력이 일치하지 않습니다." << 1;
        QTest::newRow("repetition differs in case")
            << "old1"
            << "new1"
            << "NEW1"
            << "변경할 암호와 재입력이 일치하지 않습니다." << 1;
        QTest::newRow("same as the old one") << "old1"
                                             << "old1"
                                             << "old1"
                                             << "이전암호와 변경할 암호가 동일 합니다." << 1;
    }
    void refusals() {
        REQUIRE_SERVER();
        QFETCH(QString, oldPwd);
        QFETCH(QString, newPwd);
        QFETCH(QString, again);
        QFETCH(QString, message);
        QFETCH(int, focus);
        FrmCngPWD w;
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        TypeInto(w.htField[0], oldPwd);
        TypeInto(w.htField[1], newPwd);
        TypeInto(w.htField[2], again);
        w.btnSave->click();
        const auto& boxes = testing::Env().messages->boxes;
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, message);
        QVERIFY(w.isVisible());
        QTRY_VERIFY(w.htField[focus]->txtBox()->hasFocus());
        QCOMPARE(StoredPwd(kCode), QString("old1"));
        QVERIFY(testing::Env().messages->floats.isEmpty());
    }

    // F2 saves; the new password is stored as typed, works at the next sign-in and never shows
    // in the log; the neighbour's row is left alone.
    void changeWithQuoteAndBackslash() {
        REQUIRE_SERVER();
        const QString pwd = QStringLiteral("a'b\\c\"d");
        FrmCngPWD w;
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        TypeInto(w.htField[0], "old1");
        TypeInto(w.htField[1], pwd);
        TypeInto(w.htField[2], pwd);
        QTest::keyClick(w.htField[2]->txtBox(), Qt::Key_F2);
        QCOMPARE(testing::Env().messages->boxes.size(), 0);
        QCOMPARE(testing::Env().messages->floats, QStringList{"암호가 변경되었습니다."});
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QVERIFY(!w.isVisible());

        QCOMPARE(StoredPwd(kCode), pwd);
        QVERIFY(SignInWorks("H7CUSER", pwd));
        QVERIFY(!SignInWorks("H7CUSER", "old1"));
        QCOMPARE(StoredPwd(kOther), QString("old1"));

        QFile log(db::gsSQLLogFile);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray text = log.readAll();
        QVERIFY(text.contains(db::EncodeSQLLogLine("loginpwd = '***'").toLatin1()));
        QVERIFY(!text.contains(db::EncodeSQLLogLine(pwd).toLatin1()));
    }

    // A customer whose stored password fills its column (set elsewhere; the column counts
    // characters) types it whole into the old password's box and can change it.
    void longStoredPasswordChanged_data() {
        QTest::addColumn<QString>("stored");
        QTest::newRow("twenty letters") << QStringLiteral("abcdefghij0123456789");
        QTest::newRow("eleven Hangul") << QString(11, QChar(u'암'));
    }
    void longStoredPasswordChanged() {
        REQUIRE_SERVER();
        QFETCH(QString, stored);
        QVERIFY(TestServer::Exec(QStringLiteral("UPDATE tallyn_hanbit.customer SET loginpwd = %1 WHERE code = %2")
                                     .arg(Quoted(stored), Quoted(kCode))));
        QCOMPARE(StoredPwd(kCode), stored);
        FrmCngPWD w;
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        TypeInto(w.htField[0], stored);
        QCOMPARE(w.htField[0]->Text(), stored);
        TypeInto(w.htField[1], "new1");
        TypeInto(w.htField[2], "new1");
        QTest::keyClick(w.htField[2]->txtBox(), Qt::Key_F2);
        QCOMPARE(testing::Env().messages->boxes.size(), 0);
        QCOMPARE(StoredPwd(kCode), QString("new1"));
    }

    void emptyNewPasswordAccepted() {
        REQUIRE_SERVER();
        FrmCngPWD w;
        w.htField[0]->setText("old1");
        w.Save();
        QCOMPARE(testing::Env().messages->boxes.size(), 0);
        QCOMPARE(StoredPwd(kCode), QString());
    }

    // A new password takes ten CP949 bytes at most: ten letters; the old one as many characters
    // as the password column holds (20), as it is stored. No box has an input method for Hangul.
    void passwordBoxes() {
        FrmCngPWD w;
        QCOMPARE(w.windowTitle(), QString("로그인 암호변경"));
        for (auto* box : w.htField) {
            QCOMPARE(box->MaxLength(), box == w.htField[0] ? 0 : 10);
            QCOMPARE(box->MaxChars(), box == w.htField[0] ? 20 : 0);
            QCOMPARE(box->txtBox()->echoMode(), QLineEdit::Password);
            QCOMPARE(box->IMEMode(), 3);
        }
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        TypeInto(w.htField[1], "abcdefghijkl");
        QCOMPARE(w.htField[1]->Text(), QString("abcdefghij"));
    }

    // Esc closes the window as its close button does, wherever the focus is, and stores nothing.
    void escCloses_data() {
        QTest::addColumn<int>("focus");  // a password box 0 .. 2; 3 the save button, 4 the close button
        for (int f = 0; f <= 4; ++f) QTest::addRow("focus %d", f) << f;
    }
    void escCloses() {
        QFETCH(int, focus);
        FrmCngPWD w;
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        for (int i = 0; i < 3; ++i) w.htField[i]->setText(QStringLiteral("typed%1").arg(i));
        QWidget* target = focus < 3 ? static_cast<QWidget*>(w.htField[focus]->txtBox())
                          : focus == 3 ? static_cast<QWidget*>(w.btnSave)
                                       : static_cast<QWidget*>(w.btnClose);
        target->setFocus(Qt::OtherFocusReason);
        QCOMPARE(QApplication::focusWidget(), target);
        QTest::keyClick(target, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QCOMPARE(testing::Env().messages->boxes.size(), 0);
    }

    // The old password's check fails as a statement: one box says that nothing is stored and
    // shows the statement with the password hidden; the window stays for another try.
    void failedCheckReported() {
        REQUIRE_SERVER();
        FrmCngPWD w;
        w.show();
        w.htField[0]->setText("old1");
        w.htField[1]->setText("new1");
        w.htField[2]->setText("new1");
        QVERIFY(TestServer::Exec(QStringLiteral(
            "ALTER TABLE tallyn_hanbit.customer RENAME COLUMN loginpwd TO loginpwd_gone")));
        QTest::keyClick(w.htField[2]->txtBox(), Qt::Key_F2);
        QVERIFY(TestServer::Exec(QStringLiteral(
            "ALTER TABLE tallyn_hanbit.customer RENAME COLUMN loginpwd_gone TO loginpwd")));
        const auto& boxes = testing::Env().messages->boxes;
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].text.startsWith(QStringLiteral("변경한 내용은 저장되지 않았습니다.")),
                 qPrintable(boxes[0].text));
        QVERIFY2(boxes[0].text.contains(QLatin1String("loginpwd = '***'")),
                 qPrintable(boxes[0].text));
        QVERIFY(!boxes[0].text.contains(QLatin1String("old1")));
        QVERIFY(w.isVisible());
        QCOMPARE(StoredPwd(kCode), QString("old1"));
        // The next save, with the server sound again, goes through.
        QTest::keyClick(w.htField[2]->txtBox(), Qt::Key_F2);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(StoredPwd(kCode), QString("new1"));
    }

    // The change is answered too late (the server stops answering and goes on while the user
    // reads the box): the box says the window will check, and once it is read the window asks the
    // server itself and closes as on a stored change. A user cannot look a password up.
    void lateAnswerLookedUpAfterTheBox() {
        REQUIRE_SERVER();
        QVERIFY(ShortLimitSession());
        FrmCngPWD w;
        w.htField[0]->setText("old1");
        w.htField[1]->setText("new1");
        w.htField[2]->setText("new1");
        bool frozen = false;
        const auto thaw = qScopeGuard([] { TestServer::Thaw(); });
        FreezeAtPasswordWrite(frozen);
        // The server goes on while the box is read, and carries the change out.
        testing::Env().messages->openWhile = [&frozen] {
            if (!frozen) return false;
            frozen = false;
            TestServer::Thaw();
            for (int i = 0; i < 100 && StoredPwd(kCode) != QLatin1String("new1"); ++i) QTest::qWait(20);
            return false;
        };
        w.Save();
        db::gConn[0]->SetFaultHook(nullptr);
        const auto& boxes = testing::Env().messages->boxes;
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].text.contains(QStringLiteral("암호가 변경되었는지 확인할 수 없습니다")), qPrintable(boxes[0].text));
        QVERIFY2(!boxes[0].text.contains(QStringLiteral("다시 조회")), qPrintable(boxes[0].text));
        QCOMPARE(StoredPwd(kCode), QString("new1"));
        QTRY_COMPARE_WITH_TIMEOUT(w.result(), int(QDialog::Accepted), 20000);
        QCOMPARE(boxes.size(), 1);
    }

    // The same, with the server still away when the box has been read: no connect is made then,
    // nor for 저장 pressed meanwhile, which is told at once that the check waits (the user would
    // wait a connect limit for each). Once the server answers again the window asks it by itself:
    // with the boxes as saved, the stored change ends the window; with a password typed since, a
    // line says the earlier one is in force and the typing stays. Only the statement waited.
    void serverAwayWhenTheBoxIsRead_data() {
        QTest::addColumn<bool>("typedSince");
        QTest::newRow("boxes as saved") << false;
        QTest::newRow("another password typed since") << true;
    }
    void serverAwayWhenTheBoxIsRead() {
        QFETCH(bool, typedSince);
        REQUIRE_SERVER();
        QVERIFY(ShortLimitSession());
        FrmCngPWD w;
        w.htField[0]->setText("old1");
        w.htField[1]->setText("new1");
        w.htField[2]->setText("new1");
        bool frozen = false;
        const auto thaw = qScopeGuard([] { TestServer::Thaw(); });
        FreezeAtPasswordWrite(frozen);
        const long waits = db::cMySQL::WaitsRunOut();
        w.Save();
        db::gConn[0]->SetFaultHook(nullptr);
        const auto& boxes = testing::Env().messages->boxes;
        QCOMPARE(boxes.size(), 1);
        if (typedSince) {
            w.htField[1]->setText("new2");
            w.htField[2]->setText("new2");
        }
        w.Save();
        QCOMPARE(boxes.size(), 2);
        QVERIFY2(boxes[1].text.contains(QStringLiteral("확인하지 못했습니다")), qPrintable(boxes[1].text));
        QCOMPARE(db::cMySQL::WaitsRunOut() - waits, 1L);
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QVERIFY(TestServer::Thaw());
        if (!typedSince) {
            QTRY_COMPARE_WITH_TIMEOUT(w.result(), int(QDialog::Accepted), 20000);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(testing::Env().messages->floats.contains(
                                         QStringLiteral("앞서 저장한 새 암호는 변경되어 있습니다. 지금은 그 암호로 로그인됩니다.")),
                                     20000);
            QCOMPARE(w.result(), int(QDialog::Rejected));
            QCOMPARE(w.htField[1]->Text(), QStringLiteral("new2"));
        }
        QCOMPARE(StoredPwd(kCode), QString("new1"));
        QCOMPARE(boxes.size(), 2);
    }

    void failedUpdateReported() {
        REQUIRE_SERVER();
        FrmCngPWD w;
        w.htField[0]->setText("old1");
        w.htField[1]->setText("new1");
        w.htField[2]->setText("new1");
        // A trigger keeps the old value, so the statement changes no row.
        TestServer::Exec(
            QStringLiteral("CREATE TRIGGER tallyn_hanbit.h7c_block BEFORE UPDATE ON "
                           "tallyn_hanbit.customer FOR EACH ROW SET NEW.loginpwd = OLD.loginpwd"));
        w.Save();
        TestServer::Exec(QStringLiteral("DROP TRIGGER IF EXISTS tallyn_hanbit.h7c_block"));
        const auto& boxes = testing::Env().messages->boxes;
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, QString("암호변경 도중 오류가 발생하여 저장에 실패했습니다."));
        QCOMPARE(StoredPwd(kCode), QString("old1"));
    }
};

ORDAVO_TEST_MAIN(TestFrmCngPWD)
#include "tst_frmcngpwd.moc"
