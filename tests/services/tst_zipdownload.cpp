// Fetching and installing province files against a loopback HTTP stub that serves zip archives
// built here: a complete download replaces the file, a failed or cut-off one keeps the old file,
// entries that would leave the database folder are refused, and a run of chosen provinces ends
// at the first missing archive while a run of all provinces goes on.
#include <zip.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

#include "services/ZipAccessImport.h"
#include "services/ZipDb.h"
#include "services/ZipDownload.h"
#include "support/TestSupport.h"
#include "ZipFixture.h"

using namespace services;
using testing::Env;

namespace {

// Serves the files of DIR; a file NAME.cut is served for NAME with a length twice its size, and
// the connection is closed after its bytes (a download cut off half-way). Each request path is
// appended to DIR/requests.log. Prints its port first.
const char kStub[] = R"PY(import os, sys
from http.server import BaseHTTPRequestHandler, HTTPServer
ROOT = os.path.realpath(sys.argv[1])
class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"
    def log_message(self, *a): pass
    def do_GET(self):
        with open(os.path.join(ROOT, "requests.log"), "a") as f:
            f.write(self.path + "\n")
        name = os.path.basename(self.path)
        path = os.path.join(ROOT, name)
        for p, cut in ((path, False), (path + ".cut", True)):
            if name and os.path.isfile(p):
                data = open(p, "rb").read()
                self.send_response(200)
                self.send_header("Content-Length", str(len(data) * (2 if cut else 1)))
                self.end_headers()
                self.wfile.write(data)
                return
        self.send_response(404)
        self.end_headers()
server = HTTPServer(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
)PY";

bool MakeZip(const QString& path, const QList<QPair<QString, QByteArray>>& entries) {
    QFile::remove(path);
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z) return false;
    for (const auto& e : entries) {
        // libzip copies nothing until zip_close, so the bytes are kept alive by a copy it frees.
        void* copy = malloc(size_t(e.second.size()));
        memcpy(copy, e.second.constData(), size_t(e.second.size()));
        zip_source_t* src = zip_source_buffer(z, copy, zip_uint64_t(e.second.size()), 1);
        if (zip_file_add(z, e.first.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
            zip_source_free(src);
            zip_discard(z);
            return false;
        }
    }
    return zip_close(z) == 0;
}

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

}  // namespace

class TestZipDownload : public QObject {
    Q_OBJECT
    QTemporaryDir served_;
    QProcess stub_;

    QString Served(const QString& name) const { return served_.filePath(name); }
    QStringList Requests() const {
        QString log = QString::fromUtf8(ReadAll(Served(QStringLiteral("requests.log"))));
        if (log == QStringLiteral("<missing>")) return {};
        return log.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // Files left in the database folder besides the expected ones (temporary files included).
    static QStringList FolderEntries() {
        return QDir(ZipDbFolder()).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }

  private slots:
    void initTestCase() {
        QFile script(served_.filePath(QStringLiteral("stub.py")));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(kStub);
        script.close();
        stub_.start(QStringLiteral("/usr/bin/python3"), {script.fileName(), served_.path()});
        QVERIFY(stub_.waitForStarted());
        QVERIFY(stub_.waitForReadyRead(10000));
        const int port = stub_.readLine().trimmed().toInt();
        QVERIFY(port > 0);
        SetZipArchiveBaseUrl(QStringLiteral("http://127.0.0.1:%1/download/zipcode2/db/").arg(port));
    }
    void cleanupTestCase() {
        stub_.kill();
        stub_.waitForFinished();
        SetZipArchiveBaseUrl(QString());
    }
    void init() {
        testing::ResetEnvironment();
        for (const QString& f : QDir(served_.path()).entryList({QStringLiteral("*.zip*"), QStringLiteral("*.log")}))
            QFile::remove(Served(f));
    }

    void archiveAddress() {
        const QString stubUrl = ZipArchiveBaseUrl();
        const auto restore = qScopeGuard([&] { SetZipArchiveBaseUrl(stubUrl); });
        SetZipArchiveBaseUrl(QString());
        QCOMPARE(ZipArchiveUrl(QStringLiteral(" dbPost_Seoul ")),
                 QStringLiteral("http://www.pelmora.co.kr/download/zipcode2/db/dbPost_Seoul.zip"));
    }

    void entryNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("safe");
        QTest::newRow("plain") << "dbPost_Seoul.mdb" << true;
        QTest::newRow("subfolder") << "old/dbPost_Seoul.mdb" << true;
        QTest::newRow("dots inside a name") << "a..b.mdb" << true;
        QTest::newRow("parent") << "../dbPost_Seoul.mdb" << false;
        QTest::newRow("parent further in") << "a/../../x.mdb" << false;
        QTest::newRow("backslash parent") << "..\\x.mdb" << false;
        QTest::newRow("absolute") << "/etc/x.mdb" << false;
        QTest::newRow("backslash absolute") << "\\x.mdb" << false;
        QTest::newRow("drive") << "C:x.mdb" << false;
        QTest::newRow("empty") << "" << false;
    }
    void entryNames() {
        QFETCH(QString, name);
        QTEST(SafeEntryName(name), "safe");
    }

    void unpackReplacesOrRefusesWhole() {
        const QString dest = ZipDbFolder();
        QVERIFY(WriteAll(dest + QStringLiteral("/dbPost_Seoul.mdb"), "old"));
        const QString zip = Served(QStringLiteral("a.zip"));

        // One entry climbing out refuses the archive: nothing is written, also not the good entry.
        QVERIFY(MakeZip(zip, {{QStringLiteral("dbPost_Seoul.mdb"), "new"}, {QStringLiteral("../evil.txt"), "x"}}));
        QString why;
        QCOMPARE(UnpackArchive(zip, dest, nullptr, &why), UnpackResult::Unsafe);
        QVERIFY(why.contains(QStringLiteral("../evil.txt")));
        QCOMPARE(ReadAll(dest + QStringLiteral("/dbPost_Seoul.mdb")), QByteArray("old"));
        QVERIFY(!QFile::exists(QFileInfo(dest).absolutePath() + QStringLiteral("/evil.txt")));
        QCOMPARE(FolderEntries(), QStringList{QStringLiteral("dbPost_Seoul.mdb")});

        QVERIFY(MakeZip(zip, {{QStringLiteral("dbPost_Seoul.mdb"), "new"}, {QStringLiteral("doc/readme.txt"), "r"}}));
        QStringList written;
        QCOMPARE(UnpackArchive(zip, dest, &written, &why), UnpackResult::Ok);
        QCOMPARE(written, (QStringList{dest + QStringLiteral("/dbPost_Seoul.mdb"), dest + QStringLiteral("/doc/readme.txt")}));
        QCOMPARE(ReadAll(dest + QStringLiteral("/dbPost_Seoul.mdb")), QByteArray("new"));
        QCOMPARE(ReadAll(dest + QStringLiteral("/doc/readme.txt")), QByteArray("r"));

        // A file that is no archive changes nothing.
        QVERIFY(WriteAll(zip, "not a zip"));
        QCOMPARE(UnpackArchive(zip, dest, nullptr, &why), UnpackResult::Failed);
        QCOMPARE(ReadAll(dest + QStringLiteral("/dbPost_Seoul.mdb")), QByteArray("new"));
    }

    void download_data() {
        QTest::addColumn<QString>("served");  // "", "whole" or "cut"
        QTest::addColumn<bool>("ok");
        QTest::newRow("complete") << "whole" << true;
        QTest::newRow("not on the server") << "" << false;
        QTest::newRow("cut off half-way") << "cut" << false;
    }
    void download() {
        QFETCH(QString, served);
        QFETCH(bool, ok);
        const QByteArray body(200000, 'z');
        if (served == QStringLiteral("whole")) QVERIFY(WriteAll(Served(QStringLiteral("f.zip")), body));
        if (served == QStringLiteral("cut")) QVERIFY(WriteAll(Served(QStringLiteral("f.zip.cut")), body));
        const QString target = ZipDbFolder() + QStringLiteral("/f.zip");
        QVERIFY(WriteAll(target, "old"));
        QString why;
        QCOMPARE(DownloadToFile(ZipArchiveUrl(QStringLiteral("f")), target, &why), ok);
        QCOMPARE(ReadAll(target), ok ? body : QByteArray("old"));
        QCOMPARE(why.isEmpty(), ok);
        QCOMPARE(FolderEntries(), QStringList{QStringLiteral("f.zip")});  // no partial file left behind
    }

    // Chosen provinces, the second archive missing: the first is installed, the box names the
    // second archive, the third is not fetched.
    void chosenRunStopsAtMissingArchive() {
        QVERIFY(MakeZip(Served(QStringLiteral("dbPost_Seoul.zip")), {{QStringLiteral("dbPost_Seoul.mdb"), "seoul-new"}}));
        QVERIFY(MakeZip(Served(QStringLiteral("dbPost_Daejeon.zip")), {{QStringLiteral("dbPost_Daejeon.mdb"), "dj"}}));
        QVERIFY(WriteAll(ProvinceFile(QStringLiteral("dbPost_Seoul")), "seoul-old"));
        QVERIFY(WriteAll(ProvinceCopy(QStringLiteral("dbPost_Seoul")), "copy of the old file"));
        QList<int> progress;
        const ZipDbRunResult r = FetchProvinceFiles(
            {QStringLiteral("dbPost_Seoul"), QStringLiteral("dbPost_Busan"), QStringLiteral("dbPost_Daejeon")}, false,
            [&](int n) { progress << n; });
        QVERIFY(r.stopped);
        QCOMPARE(r.installed, QStringList{QStringLiteral("dbPost_Seoul")});
        QCOMPARE(r.notFetched, QStringList{QStringLiteral("dbPost_Busan")});
        QCOMPARE(progress, QList<int>{1});
        QCOMPARE(ReadAll(ProvinceFile(QStringLiteral("dbPost_Seoul"))), QByteArray("seoul-new"));
        QVERIFY(!QFile::exists(ProvinceCopy(QStringLiteral("dbPost_Seoul"))));  // made again at the next opening
        QVERIFY(!QFile::exists(ProvinceArchive(QStringLiteral("dbPost_Seoul"))));
        QVERIFY(!ProvinceInstalled(QStringLiteral("dbPost_Daejeon")));
        QCOMPARE(Requests().size(), 2);
        QCOMPARE(Env().messages->boxes.size(), 1);
        QCOMPARE(Env().messages->boxes[0].text,
                 QStringLiteral("dbPost_Busan.zip 파일이 존재하지 않습니다.\r\n\r\nHalvern에 연락을 주세요!"));
        QCOMPARE(Env().messages->boxes[0].icon(), int(platform::vbExclamation));
    }

    // A fetched file replaces an installed one and is searchable at once: its copy is made anew
    // from the new file at the next opening.
    void refetchedFileIsCopiedAgain() {
        const QString fixtures = zipfixture::AccessFixtureFolder();
        if (fixtures.isEmpty()) QSKIP("the Access test files (shared/fixtures/access) are not beside the work tree");
        QVERIFY(zipfixture::Install(QStringLiteral("dbPost_Seoul"), zipfixture::SampleRows()));
        {
            PostDb old(ProvinceFile(QStringLiteral("dbPost_Seoul")));
            QVERIFY(old.Open());
            QStringList districts;
            QVERIFY(PostDistricts(&old, &districts, nullptr));
            QCOMPARE(districts.size(), 6);
        }
        QFile mdb(fixtures + QStringLiteral("/jet4-test.mdb"));
        QVERIFY(mdb.open(QIODevice::ReadOnly));
        QVERIFY(MakeZip(Served(QStringLiteral("dbPost_Seoul.zip")), {{QStringLiteral("dbPost_Seoul.mdb"), mdb.readAll()}}));
        const ZipDbRunResult r = FetchProvinceFiles({QStringLiteral("dbPost_Seoul")}, false, {});
        QCOMPARE(r.installed, QStringList{QStringLiteral("dbPost_Seoul")});
        PostDb now(ProvinceFile(QStringLiteral("dbPost_Seoul")));
        PostDbError err;
        QVERIFY2(now.Open(&err), qPrintable(err.description));
        QVERIFY(AccessCopyCurrent(now.MdbPath(), now.CopyPath()));
        // The test file has no Post table: the old addresses are gone.
        QStringList districts;
        QVERIFY(!PostDistricts(&now, &districts, &err));
        QVERIFY(err.description.startsWith(QStringLiteral("no such table")));
    }

    // A run of all provinces passes over what is missing without a word and reports it; an
    // archive that cannot be unpacked keeps the old file and says so.
    void wholeRunGoesOn() {
        QVERIFY(MakeZip(Served(QStringLiteral("dbPost_Seoul.zip")), {{QStringLiteral("dbPost_Seoul.mdb"), "seoul-new"}}));
        QVERIFY(MakeZip(Served(QStringLiteral("dbPost_Incheon.zip")),
                        {{QStringLiteral("dbPost_Incheon.mdb"), "bad"}, {QStringLiteral("/tmp/x.mdb"), "x"}}));
        QVERIFY(MakeZip(Served(QStringLiteral("dbPost_Busan.zip")), {{QStringLiteral("dbPost_Busan.mdb"), "busan"}}));
        QVERIFY(WriteAll(ProvinceFile(QStringLiteral("dbPost_Incheon")), "incheon-old"));
        QList<int> progress;
        const ZipDbRunResult r = FetchProvinceFiles({QStringLiteral("dbPost_Seoul"), QStringLiteral("dbPost_Gyeonggi"),
                                                     QStringLiteral("dbPost_Incheon"), QStringLiteral("dbPost_Busan")},
                                                    true, [&](int n) { progress << n; });
        QVERIFY(!r.stopped);
        QCOMPARE(r.installed, (QStringList{QStringLiteral("dbPost_Seoul"), QStringLiteral("dbPost_Busan")}));
        QCOMPARE(r.notFetched, (QStringList{QStringLiteral("dbPost_Gyeonggi"), QStringLiteral("dbPost_Incheon")}));
        QCOMPARE(progress, (QList<int>{1, 3, 4}));
        QCOMPARE(ReadAll(ProvinceFile(QStringLiteral("dbPost_Incheon"))), QByteArray("incheon-old"));
        QVERIFY(!QFile::exists(QStringLiteral("/tmp/x.mdb")) || ReadAll(QStringLiteral("/tmp/x.mdb")) != "x");
        QCOMPARE(Env().messages->boxes.size(), 1);
        QCOMPARE(Env().messages->boxes[0].text, QStringLiteral("우편번호 최신 업데이트 실패하였습니다."));
        QCOMPARE(FolderEntries(), (QStringList{QStringLiteral("dbPost_Busan.mdb"), QStringLiteral("dbPost_Incheon.mdb"),
                                               QStringLiteral("dbPost_Seoul.mdb")}));
    }
};

ORDAVO_TEST_MAIN(TestZipDownload)
#include "tst_zipdownload.moc"
