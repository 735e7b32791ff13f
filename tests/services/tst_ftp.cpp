// The FTP client against a loopback pyftpdlib server: downloads in 1,024-byte blocks with the
// progress bar, missing files, local files that cannot be written, names that would leave their
// folder, CP949 remote names and accounts, the find result and failed connections.
#include <QProgressBar>
#include <QtTest>

#include <sys/resource.h>

#include <csignal>

#include "platform/Cp949.h"
#include "services/FtpClient.h"
#include "support/TestSupport.h"
#include "ServiceStubs.h"

using namespace services;
using testing::Env;

namespace {

const QString kPassword = QStringLiteral("pw!23");
// An account with a Korean name and password, as a server that keeps its names in CP949 has it.
const QString kKoreanUser = QStringLiteral("주문관리");
const QString kKoreanPassword = QStringLiteral("한글암호!7");

QByteArray Pattern(qint64 n) {
    QByteArray b(n, Qt::Uninitialized);
    for (qint64 i = 0; i < n; ++i) b[i] = char((i * 7 + i / 251) & 0xFF);
    return b;
}

}  // namespace

class TstFtp : public QObject {
    Q_OBJECT
  private:
    stubs::PyPeer ftp_;
    QTemporaryDir root_;
    QTemporaryDir local_;

    void Put(const QString& relative, const QByteArray& bytes) {
        const QString path = root_.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QVERIFY(stubs::WriteFile(path, bytes));
    }
    bool Open(int passive = 0) {
        return FTP_Open("127.0.0.1", "notice", kPassword, ftp_.Port(), passive);
    }

  private slots:
    void initTestCase() {
        QVERIFY(root_.isValid() && local_.isValid());
        Put("image/hanbit/zero.bin", QByteArray());
        Put("image/hanbit/k1023.bin", Pattern(1023));
        Put("image/hanbit/k1024.bin", Pattern(1024));
        Put("image/hanbit/k1025.bin", Pattern(1025));
        Put("image/hanbit/big.bin", Pattern(qint64(32773) * 1024));
        Put("image/hanbit/공지 첨부.txt", QByteArray("첨부 내용"));
        Put("image/hanbit/short.bin", Pattern(2000));
        QVERIFY(ftp_.Start(stubs::kFtpStub, {root_.path(), kPassword, kKoreanUser, kKoreanPassword}));
    }
    void cleanupTestCase() { FTP_Close(); }
    void init() { testing::ResetEnvironment(); }
    void cleanup() { FTP_Close(); }

    // Whole files of every size around a block, in active and passive mode; the progress bar
    // counts whole blocks and starts again at 0 when full.
    void download_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<int>("passive");
        QTest::addColumn<int>("barMax");    // -1: no progress bar
        QTest::addColumn<int>("barValue");
        QTest::newRow("empty") << "zero.bin" << qint64(0) << 0 << 100 << 0;
        QTest::newRow("1023: no whole block") << "k1023.bin" << qint64(1023) << 0 << 100 << 0;
        QTest::newRow("1024: one block") << "k1024.bin" << qint64(1024) << 0 << 1 << 1;
        QTest::newRow("1025: block and rest") << "k1025.bin" << qint64(1025) << 1 << 1 << 1;
        QTest::newRow("no progress bar") << "k1025.bin" << qint64(1025) << 0 << -1 << 0;
        QTest::newRow("bar wraps") << "big.bin" << qint64(32773) * 1024 << 1 << 32767 << 5;
    }
    void download() {
        QFETCH(QString, name);
        QFETCH(qint64, size);
        QFETCH(int, passive);
        QFETCH(int, barMax);
        QFETCH(int, barValue);
        // An older copy of another length is replaced.
        QVERIFY(stubs::WriteFile(local_.filePath(name), "old copy of another length"));
        QProgressBar bar;
        bar.setRange(0, 100);
        bar.setValue(50);
        QVERIFY(Open(passive));
        QVERIFY(FTP_DownLoad("image/hanbit/" + name, local_.path(), name,
                             barMax < 0 ? nullptr : &bar, 0));
        const QByteArray got = stubs::ReadFile(local_.filePath(name));
        QCOMPARE(got.size(), size);
        QVERIFY(got == Pattern(size));
        if (barMax >= 0) {
            QCOMPARE(bar.maximum(), barMax);
            QCOMPARE(bar.value(), barValue);
        }
        QVERIFY(Env().messages->boxes.isEmpty());
        QFile::remove(local_.filePath(name));
    }

    // A name made of Hangul and a blank reaches the server in CP949, as it keeps its names.
    void cp949RemoteName() {
        QVERIFY(Open());
        QVERIFY(FTP_DownLoad("image/hanbit/공지 첨부.txt", local_.path(), "", nullptr, 0));
        QCOMPARE(stubs::ReadFile(local_.filePath("공지 첨부.txt")), QByteArray("첨부 내용"));
        QVERIFY(FTP_FindFile("image/hanbit/공지 첨부.txt", -1) == "공지 첨부.txt");
    }

    // A Korean user name and password reach the server in CP949, like the remote names.
    void cp949Account() {
        QVERIFY(FTP_Open("127.0.0.1", kKoreanUser, kKoreanPassword, ftp_.Port(), 1));
        QVERIFY(Env().messages->boxes.isEmpty());
        QVERIFY(FTP_DownLoad("image/hanbit/k1024.bin", local_.path(), "", nullptr, 0));
        QCOMPARE(stubs::ReadFile(local_.filePath("k1024.bin")), Pattern(1024));
        QFile::remove(local_.filePath("k1024.bin"));
    }

    // A missing remote file: the box (unless silent), false, and a local copy left as it was.
    void missingRemoteFile_data() {
        QTest::addColumn<int>("silent");
        QTest::newRow("box") << 0;
        QTest::newRow("silent") << 1;
    }
    void missingRemoteFile() {
        QFETCH(int, silent);
        QVERIFY(stubs::WriteFile(local_.filePath("gone.bin"), "kept"));
        QVERIFY(Open());
        QVERIFY(!FTP_DownLoad("image/hanbit/gone.bin", local_.path(), "gone.bin", nullptr, silent));
        QCOMPARE(stubs::ReadFile(local_.filePath("gone.bin")), QByteArray("kept"));
        QCOMPARE(Env().messages->boxes.size(), silent ? 0 : 1);
        if (!silent) {
            QCOMPARE(Env().messages->boxes[0].text, QString("FTP서버에 저장된 파일을 찾을 수 없습니다."));
            QCOMPARE(Env().messages->boxes[0].icon(), int(platform::vbExclamation));
        }
        QCOMPARE(FTP_FindFile("image/hanbit/gone.bin", 0), QString());
    }

    // A transfer that ends early: the read box, false, and the earlier local copy untouched.
    void shortRead() {
        QVERIFY(stubs::WriteFile(local_.filePath("short.bin"), "earlier copy"));
        QVERIFY(Open());
        QVERIFY(!FTP_DownLoad("image/hanbit/short.bin", local_.path(), "short.bin", nullptr, 0));
        QCOMPARE(Env().messages->boxes.size(), 1);
        QCOMPARE(Env().messages->boxes[0].text, QString("FTP파일 읽기에 실패했습니다."));
        QCOMPARE(stubs::ReadFile(local_.filePath("short.bin")), QByteArray("earlier copy"));
        QCOMPARE(QDir(local_.path()).entryList({"short.bin*", ".short.bin*"}, QDir::Files | QDir::Hidden).size(), 1);
    }

    // A local file that cannot be written is a failure, not a success: the error box of the
    // download (number 75, the file's own reason), not the box of a failed read, and an earlier
    // copy stays as it was. Its folder missing, or the disk refusing the blocks as they come (the
    // process's file size limit reached in the middle of the transfer).
    void localFileNotWritable_data() {
        QTest::addColumn<bool>("folderMissing");
        QTest::newRow("folder missing") << true;
        QTest::newRow("refused while writing") << false;
    }
    void localFileNotWritable() {
        QFETCH(bool, folderMissing);
        QVERIFY(stubs::WriteFile(local_.filePath("big.bin"), "earlier copy"));
        QVERIFY(Open());
        bool ok;
        if (folderMissing) {
            ok = FTP_DownLoad("image/hanbit/big.bin", local_.filePath("no/such/folder"), "big.bin", nullptr, 0);
        } else {
            rlimit before{};
            QCOMPARE(getrlimit(RLIMIT_FSIZE, &before), 0);
            const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
            rlimit small = before;
            small.rlim_cur = 64 * 1024;
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
            ok = FTP_DownLoad("image/hanbit/big.bin", local_.path(), "big.bin", nullptr, 0);
            setrlimit(RLIMIT_FSIZE, &before);
            std::signal(SIGXFSZ, oldSignal);
        }
        QVERIFY(!ok);
        QCOMPARE(Env().messages->boxes.size(), 1);
        const QString box = Env().messages->boxes[0].text;
        QVERIFY2(box.startsWith("Error 75 ") && box.endsWith("in procedure FTP_DownLoad of Module modFTP"), qPrintable(box));
        QCOMPARE(stubs::ReadFile(local_.filePath("big.bin")), QByteArray("earlier copy"));
        QCOMPARE(QDir(local_.path()).entryList({"big.bin*", ".big.bin*"}, QDir::Files | QDir::Hidden).size(), 1);
    }

    // Names that would leave the folder, or no name at all, are refused before anything is
    // fetched or written.
    void refusedNames_data() {
        QTest::addColumn<QString>("remote");
        QTest::addColumn<QString>("localName");
        QTest::newRow("no slash, no name") << "k1024.bin" << "";
        QTest::newRow("parent") << "image/hanbit/k1024.bin" << "../escaped.bin";
        QTest::newRow("dot dot") << "image/hanbit/k1024.bin" << "..";
        QTest::newRow("remote ends in dot dot") << "image/hanbit/.." << "";
        QTest::newRow("backslash") << "image/hanbit/k1024.bin" << "..\\escaped.bin";
    }
    void refusedNames() {
        QFETCH(QString, remote);
        QFETCH(QString, localName);
        const QString inner = local_.filePath("inner");
        QDir().mkpath(inner);
        QVERIFY(Open());
        QVERIFY(!FTP_DownLoad(remote, inner, localName, nullptr, 0));
        QCOMPARE(Env().messages->boxes.size(), 1);
        QCOMPARE(Env().messages->boxes[0].text, QString("파일명을 알수 없습니다."));
        QVERIFY(!QFile::exists(local_.filePath("escaped.bin")));
        QCOMPARE(QDir(inner).entryList(QDir::Files).size(), 0);
    }

    // The entry of a file: name, size and the server's UTC time to the minute.
    void findFile() {
        QFile f(root_.filePath("image/hanbit/k1025.bin"));
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::UTC),
                              QFileDevice::FileModificationTime));
        f.close();
        QVERIFY(Open());
        QCOMPARE(FTP_FindFile("image/hanbit/k1025.bin", 0), QString("k1025.bin;1025;202603040506"));
        QCOMPARE(FTP_FindFile("image/hanbit/k1025.bin", -1), QString("k1025.bin"));
        QCOMPARE(FTP_FindFile("image/hanbit/zero.bin", 0).section(';', 0, 1), QString("zero.bin;0"));
        FTP_Close();
        QCOMPARE(FTP_FindFile("image/hanbit/k1025.bin", 0), QString());
    }

    // Failed connections: the box with the error number, nothing left open; closing again is
    // harmless.
    void failedOpen_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("port");
        QTest::newRow("wrong password") << "127.0.0.1" << "wrong" << 0;
        QTest::newRow("nobody listening") << "127.0.0.1" << kPassword << stubs::ClosedPort();
        QTest::newRow("host with a user part") << "x@127.0.0.1" << kPassword << 0;
        QTest::newRow("host with a path") << "127.0.0.1/evil" << kPassword << 0;
    }
    void failedOpen() {
        QFETCH(QString, host);
        QFETCH(QString, password);
        QFETCH(int, port);
        QVERIFY(!FTP_Open(host, "notice", password, port ? port : ftp_.Port(), 0));
        QVERIFY(!FTP_IsOpen());
        QCOMPARE(Env().messages->boxes.size(), 1);
        QVERIFY(Env().messages->boxes[0].text.startsWith("서버 접속 실패!\r\n오류번호: "));
        FTP_Close();
        FTP_Close();
        QVERIFY(!FTP_DownLoad("image/hanbit/k1024.bin", local_.path(), "", nullptr, 1));
    }
};

ORDAVO_TEST_MAIN(TstFtp)
#include "tst_ftp.moc"
