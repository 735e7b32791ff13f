// The product-picture download helper: the parameter value (UTF-16 hex inside Base64) in the
// settings store, the helper started directly with its arguments, and no helper.
#include <QtTest>

#include "platform/Paths.h"
#include "platform/Settings.h"
#include "services/Pullwren.h"
#include "support/TestSupport.h"
#include "ServiceStubs.h"

using namespace services;
using testing::Env;

namespace {

// Reads the stored value back the way the helper does: Base64, then four hex digits per UTF-16
// code unit, low byte first.
QString StoredParamText() {
    const QByteArray hex = QByteArray::fromBase64(
        platform::GetSetting("Pullwren", "Config", "Param").toLatin1());
    const QByteArray bytes = QByteArray::fromHex(hex);
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()),
                              bytes.size() / 2);
}

}  // namespace

class TstPullwren : public QObject {
    Q_OBJECT
  private:
    QTemporaryDir programDir_;
    QString helper_;

  private slots:
    void initTestCase() {
        QVERIFY(programDir_.isValid());
        qputenv("ORDAVO_PROGRAM_DIR", programDir_.path().toLocal8Bit());
        helper_ = programDir_.filePath("Pullwren");
        QCOMPARE(PullwrenPath(), helper_);
    }
    void cleanupTestCase() { qunsetenv("ORDAVO_PROGRAM_DIR"); }
    void init() {
        testing::ResetEnvironment();
        QFile::remove(helper_);
    }

    void uniHex_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("hex");
        QTest::newRow("letter") << "a" << "6100";
        QTest::newRow("syllable") << "가" << "00AC";
        QTest::newRow("separator and digit") << ";1" << "3B003100";
        QTest::newRow("surrogate pair") << QString::fromUtf8("\xF0\x9F\x98\x80") << "3DD800DE";
        QTest::newRow("empty") << "" << "";
    }
    void uniHex() {
        QFETCH(QString, text);
        QFETCH(QString, hex);
        QCOMPARE(StrToUniHex(text), hex);
    }

    void paramText_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("pwd");
        QTest::addColumn<QString>("localDir");
        QTest::addColumn<QString>("text");
        QTest::newRow("all values") << "ftp.example.test" << "가a비번" << "/data/상품이미지"
                                    << "ftp.example.test;user1;가a비번;2121;1;image/T01;/data/상품이미지;20261201";
        QTest::newRow("empty host, user, password") << "" << "" << "/d"
                                                    << ";user1;;2121;1;image/T01;/d;20261201";
        QTest::newRow("program folder for no local folder") << "h" << "p" << ""
                                                            << "h;user1;p;2121;1;image/T01;PROGRAM;20261201";
    }
    void paramText() {
        QFETCH(QString, host);
        QFETCH(QString, pwd);
        QFETCH(QString, localDir);
        QFETCH(QString, text);
        text.replace("PROGRAM", platform::ProgramFolder());
        QCOMPARE(PullwrenParamText(host, "user1", pwd, 2121, 1, "image/T01", localDir, "20261201"), text);
        // The stored value is the Base64 of the hex text: four digits per character, its low byte
        // first, then its high byte.
        const QByteArray hex = QByteArray::fromBase64(PullwrenParamValue(text).toLatin1());
        QCOMPARE(hex.size(), text.size() * 4);
        QCOMPARE(QByteArray::fromBase64(PullwrenParamValue(QStringLiteral("가a;")).toLatin1()),
                 QByteArray("00AC61003B00"));
    }

    // The helper gets the value in the settings store and its extra parameters as separate
    // arguments, started directly: a shell's syntax stays text. Waited for, it runs in the
    // program's folder, whatever the current folder is.
    void startsHelper() {
        QVERIFY(stubs::WriteFile(helper_, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/args.txt\"\npwd -P > \"$(dirname \"$0\")/cwd.txt\"\n"));
        QVERIFY(QFile::setPermissions(helper_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        Env().processes->runForReal = true;
        QTemporaryDir elsewhere;
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(elsewhere.path()));
        RunPullwren("ftp.example.test", "user1", "가a비번", 21, 0, "image/T01", "/data/img", "",
                    "-x \"two words\" ;touch pwned", 1);
        QCOMPARE(QDir::currentPath(), QDir(elsewhere.path()).canonicalPath());
        QDir::setCurrent(previous);
        QCOMPARE(QString::fromUtf8(stubs::ReadFile(programDir_.filePath("cwd.txt"))).trimmed(),
                 QDir(programDir_.path()).canonicalPath());
        QCOMPARE(StoredParamText(),
                 QString("ftp.example.test;user1;가a비번;21;0;image/T01;/data/img;"));
        QCOMPARE(Env().processes->started.size(), 1);
        QCOMPARE(Env().processes->started[0].program, helper_);
        QVERIFY(Env().processes->started[0].wait);
        QCOMPARE(QString::fromUtf8(stubs::ReadFile(programDir_.filePath("args.txt"))),
                 QString("-x\ntwo words\n;touch\npwned\n"));
        QVERIFY(!QFile::exists(programDir_.filePath("pwned")));
        QVERIFY(Env().messages->boxes.isEmpty());

        // Without extra parameters and without waiting: the helper alone.
        RunPullwren("h2", "u", "p", 21, 1, "r", "/l", "7", "", 0);
        QCOMPARE(Env().processes->started.size(), 2);
        QVERIFY(Env().processes->started[1].args.isEmpty());
        QVERIFY(!Env().processes->started[1].wait);
        QCOMPARE(StoredParamText(), QString("h2;u;p;21;1;r;/l;7"));
    }

    // No helper: the box, nothing stored (an earlier value stays), nothing started.
    void missingHelper() {
        platform::SaveSetting("Pullwren", "Config", "Param", "earlier");
        RunPullwren("h", "u", "p", 21, 0, "r", "/l", "", "", 0);
        QCOMPARE(Env().messages->boxes.size(), 1);
        QCOMPARE(Env().messages->boxes[0].text, QString("Pullwren.exe 파일을 찾을 수 없습니다."));
        QCOMPARE(Env().messages->boxes[0].icon(), int(platform::vbInformation));
        QCOMPARE(platform::GetSetting("Pullwren", "Config", "Param"), QString("earlier"));
        QVERIFY(Env().processes->started.isEmpty());
    }
};

ORDAVO_TEST_MAIN(TstPullwren)
#include "tst_pullwren.moc"
