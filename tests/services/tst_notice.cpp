// The notice window: the attachment line only for the listed subscribers, the FTP options read
// at load, and the attachment fetched from a loopback pyftpdlib server into the attachment
// folder and opened; a current local copy is opened without a transfer, a missing attachment is
// not opened, a name that would leave the folder is refused.
#include <QtTest>

#include "db/SessionState.h"
#include "platform/Config.h"
#include "platform/Twips.h"
#include "services/FrmNotice.h"
#include "services/FtpClient.h"
#include "shell/Base64.h"
#include "support/TestSupport.h"
#include "ServiceStubs.h"

using namespace services;
using testing::Env;
using testing::TestServer;

namespace {

const QString kPassword = QStringLiteral("n0tice!pw");

void SetOption(const QString& name, const QString& value) {
    QVERIFY(TestServer::Exec("REPLACE INTO tallyn_hanbit.options (optname, optvalue) VALUES ('" +
                             name + "', '" + value + "')"));
}

}  // namespace

class TstNotice : public QObject {
    Q_OBJECT
  private:
    stubs::PyPeer ftp_;
    QTemporaryDir root_;

    void Put(const QString& relative, const QByteArray& bytes) {
        const QString path = root_.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QVERIFY(stubs::WriteFile(path, bytes));
    }
    QString LocalPath(const QString& name) { return FrmNotice::GetAttachDir() + "/" + name; }
    // Opens the window with the attachment name and presses the download button.
    void Download(const QString& name) {
        FrmNotice w;
        QVERIFY(w.AttachmentsOn());
        w.lblAddFileName()->setText(name);
        QTest::mouseClick(w.btnAddFileOpen(), Qt::LeftButton);
        QVERIFY(w.ProgressBar1()->isHidden());
        QVERIFY(!FTP_IsOpen());
    }

  private slots:
    void initTestCase() {
        QVERIFY(root_.isValid());
        Put("image/hanbit/주문안내.pdf", QByteArray(3000, 'n'));
        QVERIFY(ftp_.Start(stubs::kFtpStub, {root_.path(), kPassword}));
    }
    void init() {
        REQUIRE_SERVER();
        testing::ResetEnvironment();
        QVERIFY(TestServer::ConnectSession());
        db::gsDBUser = "hanbit_ord";
        db::gsMembID = "hanbit";
        platform::SetConfigValue("subscribers", "dovra_accounts", "other_ord, HANBIT_ORD");
        SetOption("FTP_IP", "127.0.0.1");
        SetOption("FTP_ID", shell::EncodeStr("notice"));
        SetOption("FTP_PWD", shell::EncodeStr(kPassword));
        SetOption("FTP_PORT", QString::number(ftp_.Port()));
    }

    // Outside the list: title, text and time only. The text box, its
    // scroll bar included, ends inside the window above the rows under it.
    void layoutByList_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<bool>("on");
        QTest::newRow("listed") << "hanbit_ord" << true;
        QTest::newRow("not listed") << "other_ord" << false;
        QTest::newRow("empty list") << "" << false;
    }
    void layoutByList() {
        QFETCH(QString, list);
        QFETCH(bool, on);
        platform::SetConfigValue("subscribers", "dovra_accounts", list);
        FrmNotice w;
        QCOMPARE(w.windowTitle(), QString("공지사항"));
        QCOMPARE(w.AttachmentsOn(), on);
        QCOMPARE(w.btnAddFileOpen()->isHidden(), !on);
        QCOMPARE(w.lblAddFileName()->isHidden(), !on);
        const QRect memo = w.txtMemo()->geometry();
        QVERIFY(w.rect().contains(memo));
        QVERIFY(memo.bottom() < w.lblTime()->y() && memo.bottom() < w.btnClose()->y());
        if (on) QVERIFY(memo.bottom() < w.btnAddFileOpen()->y() && memo.bottom() < w.lblAddFileName()->y());
        if (on) QVERIFY(w.btnAddFileOpen()->geometry().bottom() < w.btnClose()->y());
        if (on) QVERIFY(w.ProgressBar1()->geometry().bottom() < w.btnClose()->y());
        QCOMPARE(w.RemoteFolder(), on ? QString("image/hanbit") : QString());
        QVERIFY(w.txtTitle()->isReadOnly() && w.txtMemo()->isReadOnly());
    }

    // Fetched when there is no local copy, when the local copy has another length, not when it
    // has the server's length; opened in every case.
    void downloadAndOpen() {
        const QString local = LocalPath("주문안내.pdf");
        QFile::remove(local);
        Download("주문안내.pdf");
        QCOMPARE(stubs::ReadFile(local), QByteArray(3000, 'n'));
        QCOMPARE(Env().processes->opened, QStringList{local});

        QVERIFY(stubs::WriteFile(local, QByteArray(3000, 'L')));  // same length: current
        Download("주문안내.pdf");
        QCOMPARE(stubs::ReadFile(local), QByteArray(3000, 'L'));
        QCOMPARE(Env().processes->opened.size(), 2);

        QVERIFY(stubs::WriteFile(local, QByteArray(10, 'L')));  // another length: fetched again
        Download("주문안내.pdf");
        QCOMPARE(stubs::ReadFile(local), QByteArray(3000, 'n'));
        QCOMPARE(Env().processes->opened.size(), 3);
        QVERIFY(Env().messages->boxes.isEmpty());
    }

    // Missing on the server but present locally: the not-found box, nothing opened, the local
    // copy kept.
    void missingOnServer() {
        QVERIFY(stubs::WriteFile(LocalPath("없는파일.txt"), "local"));
        Download("없는파일.txt");
        QCOMPARE(Env().messages->boxes.size(), 1);
        QCOMPARE(Env().messages->boxes[0].text, QString("FTP서버에 저장된 파일을 찾을 수 없습니다."));
        QVERIFY(Env().processes->opened.isEmpty());
        QCOMPARE(stubs::ReadFile(LocalPath("없는파일.txt")), QByteArray("local"));
    }

    // A hostile name: refused before any connection; nothing written or opened outside the
    // folder, also where a file beside the folder has the length of the server's file (a copy
    // that would count as current).
    void hostileName_data() {
        QTest::addColumn<bool>("besideFolder");
        QTest::newRow("no file beside the folder") << false;
        QTest::newRow("a file of the server's length beside the folder") << true;
    }
    void hostileName() {
        QFETCH(bool, besideFolder);
        Put("image/evil.txt", "evil");
        const QString beside = QFileInfo(FrmNotice::GetAttachDir()).absolutePath() + "/evil.txt";
        QFile::remove(beside);
        if (besideFolder) QVERIFY(stubs::WriteFile(beside, "mine"));
        Download("../evil.txt");
        QCOMPARE(Env().messages->boxes.size(), 1);
        QCOMPARE(Env().messages->boxes[0].text, QString("파일명을 알수 없습니다."));
        QVERIFY(Env().processes->opened.isEmpty());
        if (besideFolder)
            QCOMPARE(stubs::ReadFile(beside), QByteArray("mine"));
        else
            QVERIFY(!QFile::exists(beside));
        QFile::remove(beside);
    }

    // No attachment name: the button does nothing.
    void emptyName() {
        Download("");
        QVERIFY(Env().messages->boxes.isEmpty());
        QVERIFY(Env().processes->opened.isEmpty());
    }

    // A wrong FTP password: the connection box, nothing opened.
    void connectionFails() {
        SetOption("FTP_PWD", shell::EncodeStr("wrong"));
        Download("주문안내.pdf");
        QCOMPARE(Env().messages->boxes.size(), 1);
        QVERIFY(Env().messages->boxes[0].text.startsWith("서버 접속 실패!\r\n오류번호: "));
        QVERIFY(Env().processes->opened.isEmpty());
    }

    // FTP_PORT missing from the options table is created with 21.
    // Esc closes the notice, wherever the focus is in it, as it closes any dialog.
    void escCloses_data() {
        QTest::addColumn<QString>("focus");
        for (const char* focus : {"title", "text", "close"}) QTest::newRow(focus) << QString::fromLatin1(focus);
    }
    void escCloses() {
        QFETCH(QString, focus);
        FrmNotice w;
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QWidget* target = focus == "title" ? static_cast<QWidget*>(w.txtTitle())
                          : focus == "text" ? static_cast<QWidget*>(w.txtMemo())
                                            : static_cast<QWidget*>(w.btnClose());
        target->setFocus(Qt::OtherFocusReason);
        QCOMPARE(QApplication::focusWidget(), target);
        QTest::keyClick(w.windowHandle(), Qt::Key_Escape);
        QVERIFY(!w.isVisible());
    }

    void missingPortOption() {
        QVERIFY(TestServer::Exec("DELETE FROM tallyn_hanbit.options WHERE optname = 'FTP_PORT'"));
        FrmNotice w;
        QCOMPARE(TestServer::Scalar(
                     "SELECT optvalue FROM tallyn_hanbit.options WHERE optname = 'FTP_PORT'"),
                 QString("21"));
    }
};

ORDAVO_TEST_MAIN(TstNotice)
#include "tst_notice.moc"
