// The server address list against a loopback address service, and the directory address kept in
// config.ini.
#include <sys/stat.h>

#include <QtTest>

#include "platform/Config.h"
#include "platform/Paths.h"
#include "shell/Json.h"
#include "shell/modMyServerInfo.h"
#include "shell/modServerAddressUtil.h"
#include "support/TestSupport.h"

using namespace shell;
using testing::Env;

namespace {

// Answers every GET with the status and body kept in files of its folder and logs the paths.
const char kService[] = R"(import http.server, os, sys
folder = sys.argv[1]
class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        with open(os.path.join(folder, 'requests.log'), 'a', encoding='utf-8') as f:
            f.write(self.path + '\n')
        with open(os.path.join(folder, 'status')) as f:
            status = int(f.read().strip())
        with open(os.path.join(folder, 'reply'), 'rb') as f:
            body = f.read()
        self.send_response(status)
        self.send_header('Content-Type', 'application/json; charset=utf-8')
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def log_message(self, *args):
        pass
server = http.server.HTTPServer(('127.0.0.1', 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
)";

// The service logs the request target with its query, so this bare path is what a request without
// version and user looks like.
const char kPath[] = "/serverinfo/server-address-checker.php";

// The default answer of the service. The first label appears twice with different hosts to show
// which entry wins, and version 7 differs from those in the caches written by the tests.
const QString kList = QStringLiteral(
    R"({"success": true, "data": {"ver": 7, "servers": [
        {"name": "Pelmora마스터서버", "host": "10.0.0.1"},
        {"name": "PelmoraSMS서버", "host": "sms.example.test"},
        {"name": "Pelmora마스터서버", "host": "10.0.0.99"},
        {"name": "버그버전체크", "host": "10.0.0.5"}]}})");

// A file that cannot be opened reads as empty. Requests() relies on this: before the first request
// there is no log, and the result is an empty list.
QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The mask drops the file type and keeps the permission bits with the set-id and sticky bits. A
// failed stat gives -1, which equals no mode.
int Mode(const QString& path) {
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return -1;
    return int(st.st_mode & 07777);
}

// Bytes are written as given, without encoding or byte order mark. The file is flushed and closed
// when f goes out of scope, so a reader that follows sees all of it.
void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

}  // namespace

// One Python service answers all tests of the run. It reads its status and reply files anew at
// each GET, so a test changes the answer by rewriting them before it calls
// RefreshServerAddrList(), with no restart.
class TstServerAddress : public QObject {
    Q_OBJECT
  private:
    // Declared before the process so that it is destroyed after it: the folder with the script and
    // its files outlives the service using them.
    QTemporaryDir serviceDir_;
    QProcess service_;
    // Kept as text because it is only joined to the host in the address setting.
    QString port_;

    // Must run before the request it is meant for. The body is stored as UTF-8, matching the
    // charset the service announces.
    void Answer(int status, const QString& body) {
        WriteBytes(serviceDir_.filePath("status"), QByteArray::number(status));
        WriteBytes(serviceDir_.filePath("reply"), body.toUtf8());
    }
    // One entry per request in the order they came, so comparing with a one-element list also
    // proves that no second request was sent. The empty piece behind the last line break is
    // skipped.
    QStringList Requests() {
        const QString log = QString::fromUtf8(ReadBytes(serviceDir_.filePath("requests.log")));
        return log.split('\n', Qt::SkipEmptyParts);
    }
    // Takes raw bytes so that a test can store text that is not valid UTF-8.
    void Cache(const QByteArray& bytes) { WriteBytes(ServerAddrCachePath(), bytes); }

  private slots:
    void initTestCase() {
        QVERIFY(serviceDir_.isValid());
        WriteBytes(serviceDir_.filePath("service.py"), kService);
        service_.start("/usr/bin/python3",
                       {serviceDir_.filePath("service.py"), serviceDir_.path()});
        QVERIFY(service_.waitForStarted());
        // The service binds to port 0, which lets the system choose a free port, and prints the
        // number once the socket is listening. Waiting for that line therefore also means that
        // requests can be sent.
        QVERIFY(service_.waitForReadyRead(10000));
        port_ = QString::fromLatin1(service_.readLine()).trimmed();
        // Text that is no number converts to 0, so an error message in place of the port stops the
        // run here.
        QVERIFY(port_.toInt() > 0);
    }
    void cleanupTestCase() {
        // The service loops for ever and has to be killed. Waiting afterwards lets the process end
        // before its QProcess object is destroyed.
        service_.kill();
        service_.waitForFinished();
    }
    void init() {
        testing::ResetEnvironment();
        // Set after the reset, which would otherwise undo it. The log is removed as well, so
        // Requests() counts from the start of each test.
        platform::SetConfigValue("addressservice", "host", "127.0.0.1:" + port_);
        QFile::remove(serviceDir_.filePath("requests.log"));
        Answer(200, kList);
    }

    // First run: no cache, so no version is sent; the "data" of the answer becomes the cache and
    // the labels resolve from it.
    void firstRunWritesCache() {
        QVERIFY(!FileExists(ServerAddrCachePath()));
        RefreshServerAddrList("");
        QCOMPARE(Requests(), QStringList{kPath});
        const QByteArray cache = ReadBytes(ServerAddrCachePath());
        // The file on disk begins with the UTF-8 byte order mark. The comparison below parses what
        // ReadUtf8File() returns, so the mark must not get in the way there.
        QVERIFY(cache.startsWith("\xEF\xBB\xBF"));
        // Compares parsed values, not text, so spacing in the file does not matter. It also shows
        // that the outer object with "success" is not stored.
        QCOMPARE(ParseJSON(ReadUtf8File(ServerAddrCachePath())), ParseJSON(kList).Item("data"));

        // Looking up a host needs the list in memory, and this call reads it from the cache file.
        LoadServerAddrList();
        QCOMPARE(GetServerHost(QStringLiteral("Pelmora마스터서버")),
                 QString("10.0.0.1"));  // first of two
        QCOMPARE(GetServerHost(QStringLiteral("PelmoraSMS서버")), QString("sms.example.test"));
        QCOMPARE(GetServerHost(QStringLiteral("버그버전체크")), QString("10.0.0.5"));
        QCOMPARE(GetServerHost(QStringLiteral("Pelmora관리서버")), QString(""));
        // Differs from a listed name in its capitals alone: labels are matched by case.
        QCOMPARE(GetServerHost(QStringLiteral("pelmorasms서버")), QString(""));
        QVERIFY(Env().messages->boxes.isEmpty());
    }

    // The cached version and the user go into the query, percent-encoded.
    void sendsVersionAndUser_data() {
        QTest::addColumn<QString>("cache");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("query");
        QTest::newRow("version") << R"({"ver": "2026.12", "servers": []})"
                                 << ""
                                 << "?ver=2026.12";
        // A number in the cache is sent as its plain digits, the same way as a text version.
        QTest::newRow("numeric version") << R"({"ver": 7, "servers": []})"
                                         << ""
                                         << "?ver=7";
        // The empty cache text stands for no cache file at all, so the query starts with the user.
        QTest::newRow("user only") << ""
                                   << "kim"
                                   << "?user=kim";
        // A blank becomes %20 and & becomes %26, so "1 & 2" gives 1%20%26%202. The Korean letter
        // is three UTF-8 bytes, ED 99 8D. Sent bare, the & in the user name would end the value
        // and start a parameter x.
        QTest::newRow("both, encoded")
            << R"({"ver": "1 & 2", "servers": []})" << QStringLiteral("홍&x=1")
            << "?ver=1%20%26%202&user=%ED%99%8D%26x%3D1";
    }
    void sendsVersionAndUser() {
        QFETCH(QString, cache);
        QFETCH(QString, user);
        QFETCH(QString, query);
        if (!cache.isEmpty()) WriteUtf8File(ServerAddrCachePath(), cache);
        RefreshServerAddrList(user);
        // The service logs the path undecoded, so the percent signs are compared as they were
        // sent.
        QCOMPARE(Requests(), QStringList{QString(kPath) + query});
    }

    // Answers that deliver no list leave the cache as it was.
    void unusableAnswerKeepsCache_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("reply");
        QTest::newRow("success false")
            << 200 << R"({"success": false, "data": {"ver": 9, "servers": []}})";
        QTest::newRow("success missing") << 200 << R"({"data": {"ver": 9, "servers": []}})";
        // The text "true" is not enough: success has to be the JSON value true.
        QTest::newRow("success as text")
            << 200 << R"({"success": "true", "data": {"ver": 9, "servers": []}})";
        QTest::newRow("not json") << 200 << "<html>busy</html>";
        QTest::newRow("array") << 200 << R"([{"success": true}])";
        QTest::newRow("data not an object") << 200 << R"({"success": true, "data": "none"})";
        QTest::newRow("data an array") << 200 << R"({"success": true, "data": [1, 2]})";
        // The body is a good list here and in the next row, so the status code alone must make the
        // answer unusable.
        QTest::newRow("server error") << 500 << kList;
        QTest::newRow("not found") << 404 << kList;
    }
    void unusableAnswerKeepsCache() {
        QFETCH(int, status);
        QFETCH(QString, reply);
        // Version 3 differs from the 9 and 7 in the replies, so any of them being stored would
        // show in the bytes.
        const QByteArray before =
            "\xEF\xBB\xBF{\"ver\": 3, \"servers\": [{\"name\": \"a\", \"host\": \"h\"}]}";
        Cache(before);
        Answer(status, reply);
        RefreshServerAddrList("");
        // Proves that the service was asked and did answer. Without this, an unchanged cache could
        // also mean that no request was made.
        QCOMPARE(Requests(), QStringList{QString(kPath) + "?ver=3"});
        QCOMPARE(ReadBytes(ServerAddrCachePath()), before);
        QVERIFY(Env().messages->boxes.isEmpty());
    }

    // A cache that does not read as a list yields no addresses, but no longer blocks the refresh:
    // the request goes out without a version and a good answer replaces it.
    void unreadableCacheIsReplaced_data() {
        QTest::addColumn<QByteArray>("cache");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("array") << QByteArray("[1, 2]");
        QTest::newRow("text") << QByteArray("\"data\"");
        // FF and FE never occur in valid UTF-8, so this fails as text before it can fail as JSON.
        QTest::newRow("garbage") << QByteArray("\xFF\xFE garbage");
        // This one parses as a list but has no usable version: null must be left out of the query,
        // not sent as a word or an empty value.
        QTest::newRow("null version") << QByteArray(R"({"ver": null, "servers": []})");
    }
    void unreadableCacheIsReplaced() {
        QFETCH(QByteArray, cache);
        Cache(cache);
        // Loads the broken cache first, to show that it ends in an empty answer and does not keep
        // the refresh below from running.
        LoadServerAddrList();
        QCOMPARE(GetServerHost(QStringLiteral("버그버전체크")), QString(""));
        RefreshServerAddrList("");
        QCOMPARE(Requests(), QStringList{kPath});
        // The second load picks up the file the refresh has just replaced.
        LoadServerAddrList();
        QCOMPARE(GetServerHost(QStringLiteral("버그버전체크")), QString("10.0.0.5"));
    }

    void noServiceFailsSilently() {
        Cache("{\"ver\": 3}");
        // Overrides the address from init() with a port where no service listens. The cache must
        // keep its bytes, and the user sees no box.
        platform::SetConfigValue("addressservice", "host", "127.0.0.1:1");
        RefreshServerAddrList("");
        QCOMPARE(ReadBytes(ServerAddrCachePath()), QByteArray("{\"ver\": 3}"));
        QVERIFY(Env().messages->boxes.isEmpty());
    }

    // Lists of another shape answer "" and never stop the program.
    void otherShapes_data() {
        QTest::addColumn<QString>("list");
        QTest::newRow("servers missing") << R"({"ver": 1})";
        QTest::newRow("servers an object") << R"({"servers": {"name": "x", "host": "h"}})";
        // Holds an empty object, two values that are no objects, a host without a name and a name
        // without a host. "y" is found but has no host, which also gives "".
        QTest::newRow("entries without fields")
            << R"({"servers": [{}, 5, "x", {"host": "h"}, {"name": "y"}]})";
        QTest::newRow("null name") << R"({"servers": [{"name": null, "host": "h"}]})";
        QTest::newRow("top-level array") << R"([{"name": "x", "host": "h"}])";
    }
    void otherShapes() {
        QFETCH(QString, list);
        WriteUtf8File(ServerAddrCachePath(), list);
        LoadServerAddrList();
        QCOMPARE(GetServerHost("x"), QString(""));
        QCOMPARE(GetServerHost("y"), QString(""));
    }

    void entriesAfterOddOnesStillResolve() {
        // Numbers are read as text, so 12 finds 34. The first "x" has a null host and answers "",
        // and the later "x" is not tried: the first match decides. "z" shows that the odd entries
        // before it do not end the search.
        WriteUtf8File(
            ServerAddrCachePath(),
            R"({"servers": [{"name": null}, 3, {"name": 12, "host": 34}, {"name": "x", "host": null}, {"name": "x", "host": "later"},
                          {"name": "z", "host": "zz"}]})");
        LoadServerAddrList();
        QCOMPARE(GetServerHost("12"), QString("34"));
        QCOMPARE(GetServerHost("x"), QString(""));
        QCOMPARE(GetServerHost("z"), QString("zz"));
    }

    void fileFaults() {
        // The parent folders do not exist, so reading and writing both fail, each with its own box
        // text. The boxes add up, hence 1 and then 2.
        const QString missing = Env().dataDir + "/no/such/folder/file.json";
        QCOMPARE(ReadUtf8File(missing), QString(""));
        QCOMPARE(Env().messages->boxes.size(), 1);
        QVERIFY(
            Env().messages->boxes[0].text.startsWith(QStringLiteral("파일 읽기 중 오류 발생: ")));
        WriteUtf8File(missing, "{}");
        QCOMPARE(Env().messages->boxes.size(), 2);
        QVERIFY(
            Env().messages->boxes[1].text.startsWith(QStringLiteral("파일 저장 중 오류 발생: ")));
        QVERIFY(!FileExists(missing));
        QVERIFY(!FileExists(Env().dataDir));  // a folder is no file
    }

    // What may go into config.ini: a host name or address and a port, nothing that could end
    // the line or start a section, a key or a comment.
    void serverHostText_data() {
        // The rows come in groups: accepted forms, line breaks, characters with a meaning in
        // config.ini or in an address, bad ports, and lengths.
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("address") << "10.0.0.1" << true;
        QTest::newRow("name") << "db-1.Example.kr" << true;
        QTest::newRow("with port") << "db.example.kr:3307" << true;
        // 65535 is the highest port number there is; the row with 65536 tests the other side of
        // the limit.
        QTest::newRow("highest port") << "h:65535" << true;
        // Written to config.ini as it stands, the line break would end the value and the rest
        // would be read as a section with a key of its own.
        QTest::newRow("CR LF section")
            << "db.example.kr\r\n[operator]\r\nhomepage=http://evil.example" << false;
        QTest::newRow("LF key") << "db.example.kr\n[monitor]\npassword=1" << false;
        QTest::newRow("trailing CR") << "db.example.kr\r" << false;
        QTest::newRow("blank inside") << "db example" << false;
        QTest::newRow("blank around") << " db.example.kr" << false;
        QTest::newRow("equals") << "a=b" << false;
        QTest::newRow("semicolon") << "db;x" << false;
        QTest::newRow("bracket") << "[db]" << false;
        QTest::newRow("leading dot") << ".db" << false;
        QTest::newRow("leading dash") << "-db" << false;
        QTest::newRow("slash") << "db/x" << false;
        QTest::newRow("user part") << "u@db" << false;
        QTest::newRow("non-ASCII") << QStringLiteral("서버.kr") << false;
        QTest::newRow("empty port") << "db:" << false;
        QTest::newRow("port 0") << "db:0" << false;
        QTest::newRow("port too high") << "db:65536" << false;
        QTest::newRow("port letters") << "db:33a" << false;
        // More than one colon leaves it open where the host ends and the port begins, so IPv6
        // addresses are not accepted.
        QTest::newRow("two colons") << "::1" << false;
        QTest::newRow("only a port") << ":3306" << false;
        // 253 characters is the longest a domain name can be in text form, so one more is refused.
        QTest::newRow("longest name") << QString(253, u'a') << true;
        QTest::newRow("too long") << QString(254, u'a') << false;
    }
    void serverHostText() {
        QFETCH(QString, host);
        QFETCH(bool, accepted);
        QCOMPARE(IsServerHostText(host), accepted);
    }

    // The cache file is the user's alone, also when an older copy was readable by others.
    void cacheIsOwnerOnly() {
        // With this mask a newly created file would usually get 0644, whatever mask the tests were
        // started with. The 0600 below must then come from the code that writes the cache.
        const mode_t saved = ::umask(022);
        RefreshServerAddrList("");
        QCOMPARE(Mode(ServerAddrCachePath()), 0600);
        // Rewriting an existing file normally keeps its mode, so this checks that the mode is set
        // on each write and not just at creation.
        QVERIFY(::chmod(QFile::encodeName(ServerAddrCachePath()).constData(), 0644) == 0);
        WriteUtf8File(ServerAddrCachePath(), "{}");
        ::umask(saved);
        QCOMPARE(Mode(ServerAddrCachePath()), 0600);
    }

    void dbHostName() {
        SaveDBHostName("");  // forget what an earlier test kept
        // The blanks around the name are trimmed when it is read.
        platform::SetConfigValue("server", "ip", "  db1.example.test  ");
        QCOMPARE(GetDBHostName(), QString("db1.example.test"));
        // Kept for the run: a later change of the file is not seen.
        platform::SetConfigValue("server", "ip", "db2.example.test");
        QCOMPARE(GetDBHostName(), QString("db1.example.test"));
        // Saving changes both the kept name and config.ini, as the next two checks show.
        SaveDBHostName("db3.example.test");
        QCOMPARE(GetDBHostName(), QString("db3.example.test"));
        QCOMPARE(platform::ConfigValue("server", "ip"), QString("db3.example.test"));

        SaveDBHostName("");
        // Longer names are cut: of these 120 characters the first 99 are returned.
        platform::SetConfigValue("server", "ip", QString(120, u'h'));
        QCOMPARE(GetDBHostName(), QString(99, u'h'));

        // An empty value is not kept: the next call reads the file again.
        SaveDBHostName("");
        // The file held 120 characters a moment ago, so the empty answer shows that saving an
        // empty name also emptied the setting in config.ini.
        QCOMPARE(GetDBHostName(), QString(""));
        platform::SetConfigValue("server", "ip", "db4.example.test");
        QCOMPARE(GetDBHostName(), QString("db4.example.test"));
    }
};

ORDAVO_TEST_MAIN(TstServerAddress)
#include "tst_serveraddress.moc"
