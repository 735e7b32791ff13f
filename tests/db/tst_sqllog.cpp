// The SQL statement logs: the encoded line, which statements reach which file, the daily
// clean-up, logs that cannot be written, and masked passwords.
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryFile>
#include <charconv>
#include <optional>
#include <thread>

#include "db/Action.h"
#include "db/SqlLog.h"
#include "db/SqlRedact.h"
#include "db/modMySQL_Func.h"
#include "platform/AppError.h"
#include "platform/Cp949.h"
#include "platform/Messages.h"
#include "platform/Settings.h"
#include "support/TestSupport.h"

using namespace db;
using testing::Env;
using testing::TestServer;

namespace {

// The text of an encoded line: "00bb" and "0b00" are single bytes, "TTLL" a two-byte character.
QString decodeLine(const QString& hex) {
    // Groups of four hexadecimal digits become bytes first and text only at the end, because a
    // two-byte character can be decoded only with both its bytes together. A tail shorter than
    // four digits is ignored, and an empty line gives an empty text.
    QByteArray bytes;
    for (qsizetype i = 0; i + 4 <= hex.size(); i += 4) {
        const QString g = hex.mid(i, 4);
        // The three forms cannot be confused: in CP949 the second byte of a pair is 41 hex or
        // higher and the first is 81 hex or higher, so a pair has neither 0 as its first digit nor
        // 00 as its second half.
        if (g.startsWith(QLatin1String("00"))) {
            bytes.append(char(g.mid(2).toInt(nullptr, 16)));
        } else if (g[0] == QLatin1Char('0') && g.endsWith(QLatin1String("00"))) {
            // This form holds a byte below 10 hex in the second digit alone: "0D00" gives the
            // digit D, a carriage return.
            bytes.append(char(g.mid(1, 1).toInt(nullptr, 16)));
        } else {
            // A pair is stored with its bytes swapped, so the right half goes first: "A1B0"
            // appends B0 and then A1, which is "가".
            bytes.append(char(g.mid(2).toInt(nullptr, 16)));
            bytes.append(char(g.left(2).toInt(nullptr, 16)));
        }
    }
    return platform::FromAnsi(bytes);
}

// The raw lines of a log file; a missing file has none. Fails the test on anything but upper-case
// hexadecimal lines ended by CR LF.
QStringList rawLines(const QString& path) {
    QFile f(path);
    // A file that cannot be opened reads as having no lines, so a test can compare a log that was
    // never written with an empty list. A file that exists but is empty is different: it lacks the
    // closing CR LF and gives the bad-file marker.
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray data = f.readAll();
    if (!data.endsWith("\r\n")) {
        qWarning("%s does not end with CR LF", qPrintable(path));
        // The marker takes the place of the lines and matches no expected statement line, so the
        // caller's comparison fails without this helper having to stop the test itself.
        return {QStringLiteral("<bad file>")};
    }
    QStringList lines = QString::fromLatin1(data).split(QStringLiteral("\r\n"));
    // The split leaves an empty piece after the last CR LF, which is not a line of the log.
    lines.removeLast();
    // The repeat count may be zero, so an empty line passes; otherwise a line must be made of
    // whole groups of four, as decodeLine takes them.
    static const QRegularExpression hex(QStringLiteral("^([0-9A-F]{4})*$"));
    for (const QString& l : lines)
        if (!hex.match(l).hasMatch()) return {QStringLiteral("<bad line>")};
    return lines;
}

QStringList lines(const QString& path) {
    QStringList out;
    for (const QString& l : rawLines(path)) out << decodeLine(l);
    return out;
}

QString fullLog() {
    // The full log has one file per hour. The suffix fits the hour of the test clock's usual time,
    // 09:30:00 on 14 December 2026, so a test that moves the clock to another hour has to build
    // the name itself.
    return gsSQLLogFullBase + QStringLiteral("09.dat");
}

bool connectScratch(int level) {
    // The level decides which logs the session's statements reach. Connecting also sets the logs
    // up, so a test that needs a setting or an obstacle in place for the set-up prepares it before
    // this call.
    return TestServer::ConnectSession(QStringLiteral("ordavo_scratch"), level);
}

// Every statement seems to take the given number of milliseconds. The clock, which a test may
// move on by itself.
std::shared_ptr<int64_t> statementsTake(int64_t ms) {
    // The counter is shared between the tick source and the caller: it outlives this function, and
    // a test can add to it to let time pass outside a statement.
    auto tick = std::make_shared<int64_t>(1000000);
    SetTickSource([tick, ms] {
        // Each reading returns the present count and then moves it on, so two readings in a row
        // differ by ms. With 16 they are 1000000 and 1000016, and the statement between them is
        // logged with 0.016 seconds.
        const int64_t now = *tick;
        *tick += ms;
        return now;
    });
    return tick;
}

void saveConfig(const QString& key, const QString& value) {
    platform::SaveSetting(platform::gsAppTitle, QStringLiteral("Config"), key, value);
}

// The log files this program holds open.
QStringList openLogs() {
    QStringList open;
    // On Linux each entry of this folder is a link from a descriptor number to what it has open,
    // so the list shows what the process really holds, not what the log code believes it holds.
    QDirIterator it(QStringLiteral("/proc/self/fd"), QDir::System | QDir::Files);
    while (it.hasNext()) {
        const QString target = QFileInfo(it.next()).symLinkTarget();
        if (target.contains(QLatin1String("SQLLog_"))) open << QFileInfo(target).fileName();
    }
    // Descriptor numbers follow the order of opening; sorting makes the list comparable with a
    // fixed one.
    open.sort();
    return open;
}

void touch(const QString& path) {
    QFile f(path);
    // QVERIFY returns from this helper only. The test is marked as failed, but its function runs
    // on.
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The content is a valid log line, the letter "A" in encoded form.
    f.write("0041\r\n");
}

}  // namespace

// The tests check the logs from the single line up to the files. Some build or mask a line
// directly and need no server; others run statements through ExecSQL, OpenRS or GetScalar in a
// scratch database and read the files back through lines(). The clock and tick source are
// replaced, so stamps and durations can be compared exactly. Connection, tick source, settings and
// the table h3_log are shared state, which init and cleanup put back around each test function and
// each of its data rows.
class TestSqlLog : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        testing::ResetEnvironment();
        SetTickSource(nullptr);
    }
    void cleanup() {
        // Closing the session also closes the log files, so no descriptor is carried into the next
        // test.
        DBClose();
        SetTickSource(nullptr);
        if (TestServer::Promised()) {
            // The tests create h3_log without IF NOT EXISTS, so a table left behind would make the
            // CREATE of the next row fail. Dropping it here also covers a test that stopped
            // half-way.
            TestServer::Exec(QStringLiteral("DROP TABLE IF EXISTS ordavo_scratch.h3_log"));
        }
    }

    void encode_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("hex");
        QTest::newRow("letter") << QStringLiteral("A") << QStringLiteral("0041");
        QTest::newRow("space and digits")
            << QStringLiteral(" 09") << QStringLiteral("002000300039");
        // Control characters below 10 hex take the "0b00" form: tab is 0900, while a space, 20
        // hex, is 0020.
        QTest::newRow("controls") << QStringLiteral("\t\r\n") << QStringLiteral("09000D000A00");
        QTest::newRow("hangul") << QStringLiteral("가") << QStringLiteral("A1B0");
        // The second byte of this syllable is 41 hex, the code of the letter A, so the row shows
        // that a pair is encoded as one group even when its second byte is an ASCII letter.
        QTest::newRow("UHC syllable") << QStringLiteral("갂") << QStringLiteral("4181");
        // A character without a place in the code page becomes a question mark, 3F hex, and the
        // text after it is kept.
        QTest::newRow("unmapped") << QStringLiteral("₩x") << QStringLiteral("003F0078");
        // The character is two UTF-16 units, and each gives a question mark of its own.
        QTest::newRow("surrogate pair")
            << QStringLiteral("\U0001F600") << QStringLiteral("003F003F");
        QTest::newRow("empty") << QString() << QString();
    }
    void encode() {
        QFETCH(QString, line);
        QFETCH(QString, hex);
        QCOMPARE(EncodeSQLLogLine(line), hex);
    }

    void lineForm_data() {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("secondsText");
        QTest::newRow("0") << 0.0 << QStringLiteral("0");
        QTest::newRow("0.016") << 0.016 << QStringLiteral("0.016");
        QTest::newRow("3.5") << 3.5 << QStringLiteral("3.5");
        QTest::newRow("long") << 1234.567 << QStringLiteral("1234.567");
    }
    void lineForm() {
        QFETCH(double, seconds);
        QFETCH(QString, secondsText);
        Env().clock->now = QDateTime(QDate(2027, 3, 1), QTime(7, 5, 9));
        const QString sql = QStringLiteral("UPDATE t SET a = '한'\r\nWHERE b = 1");
        QCOMPARE(decodeLine(BuildSQLLogLine(sql, QStringLiteral("1"), seconds)),
                 QStringLiteral("270301070509\t") + secondsText + QStringLiteral("\t") + sql +
                     QStringLiteral(";\t -> 1"));
        // A line break inside the statement is encoded like any other character, so a statement of
        // several lines stays one line of the file, and a reader can split the file at the raw CR
        // LF.
        QVERIFY(BuildSQLLogLine(sql, QStringLiteral("1"), seconds)
                    .contains(QStringLiteral("0D000A00")));
    }

    // The seconds read as the shortest fixed decimal of the value, as the general conversion
    // writes it: every whole millisecond up to 200 s, and values of other kinds.
    void secondsAsShortestDecimal() {
        std::vector<double> values;
        for (int ms = 0; ms <= 200000; ++ms) values.push_back(ms / 1000.0);
        // These values lie outside the millisecond grid: 1e-7 must not turn into exponent form,
        // 0.1 + 0.2 needs 17 significant digits, and -0.0 keeps its sign.
        for (double v : {86400.001, 999999.999, 999999999.999, 1e9, 0.0005, 1e-7, 2.0 / 3, 0.1 + 0.2, 1e70, -0.0, -1.5})
            values.push_back(v);
        for (double v : values) {
            char text[64];
            const auto r = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed);
            // The fixed form of 1e70 has 71 digits and does not fit the 64-character buffer. The
            // conversion then reports an error, and the expected seconds are an empty text.
            const QString want = r.ec == std::errc() ? QString::fromLatin1(text, r.ptr - text) : QString();
            // The seconds stand between the first and the second tab; the statement used here has
            // no tab that could shift the fields.
            const QString got = decodeLine(BuildSQLLogLine(QStringLiteral("SELECT 1"), QStringLiteral("1"), v)).section(u'\t', 1, 1);
            // Seventeen significant digits identify a double exactly, so the message names the
            // very value that failed.
            if (got != want) QFAIL(qPrintable(QStringLiteral("%1: %2, not %3").arg(v, 0, 'g', 17).arg(got, want)));
        }
    }

    // A statement that names a password in any letter case, anywhere up to its last letters, has
    // its line masked; the secret never reaches the line.
    void lineMasksPasswordInAnyCase_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("result");
        QTest::newRow("upper") << QStringLiteral("UPDATE customer SET LOGINPWD = 'sEcReT' WHERE code = 'C1'") << "1";
        QTest::newRow("mixed") << QStringLiteral("UPDATE customer SET LoginPwd = 'sEcReT'") << "1";
        // Here the statement holds no secret, only the name of a password option; the secret is
        // the result that comes back.
        QTest::newRow("option read") << QStringLiteral("SELECT optvalue FROM options WHERE optname = 'FTP_pWd'")
                                     << "sEcReT";
        // The name ends with the statement's last character, so a search that stops short of the
        // end would let the result through.
        QTest::newRow("at the very end") << QStringLiteral("SELECT loginPWD") << "sEcReT";
    }
    void lineMasksPasswordInAnyCase() {
        QFETCH(QString, sql);
        QFETCH(QString, result);
        Env().clock->now = QDateTime(QDate(2027, 3, 1), QTime(7, 5, 9));
        const QString line = decodeLine(BuildSQLLogLine(sql, result, 0));
        // The expected line is put together with the two masking functions, so this shows only
        // that the log line applies both of them to the statement and its result.
        QCOMPARE(line, QStringLiteral("270301070509\t0\t") + RedactSecrets(sql) + QStringLiteral(";\t -> ") +
                           RedactResult(sql, result));
        // This check does not depend on the masking functions: if they let the secret through, the
        // comparison above would still hold and this one would fail.
        QVERIFY(!line.contains(QStringLiteral("sEcReT")));
    }

    // Which files a statement reaches, by log level, routine, duration and slow threshold.
    void routing_data() {
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("exec");
        QTest::addColumn<int>("ms");
        QTest::addColumn<QString>("slowSetting");
        QTest::addColumn<bool>("daily");
        QTest::addColumn<bool>("full");
        QTest::addColumn<bool>("slow");
        for (int level : {0, 1, 2}) {
            for (bool exec : {true, false}) {
                for (int ms : {16, 4000}) {
                    for (const char* setting : {"", "0", "abc", "4.5"}) {
                        const QString s = QLatin1String(setting);
                        // With no setting the threshold is 3 seconds; "abc" counts as 0, like "0",
                        // and makes every statement slow. A statement of 4000 ms is therefore slow
                        // in all cases but 4.5, and one of 16 ms only at threshold 0.
                        const double threshold = s.isEmpty()                 ? 3
                                                 : s == QLatin1String("4.5") ? 4.5
                                                                             : 0;
                        QTest::addRow("level %d %s %dms slow=%s", level,
                                      exec ? "ExecSQL" : "OpenRS", ms,
                                      s.isEmpty() ? "default" : setting)
                            << level << exec << ms << s << (exec && level >= 1) << (level >= 2)
                            << (ms / 1000.0 >= threshold);
                    }
                }
            }
        }
    }
    void routing() {
        REQUIRE_SERVER();
        QFETCH(int, level);
        QFETCH(bool, exec);
        QFETCH(int, ms);
        QFETCH(QString, slowSetting);
        QFETCH(bool, daily);
        QFETCH(bool, full);
        QFETCH(bool, slow);
        // The table is prepared through TestServer, not through the session under test, so these
        // statements add no lines to the logs that are compared below.
        QVERIFY(TestServer::Exec(QStringLiteral("CREATE TABLE ordavo_scratch.h3_log (n INT)")));
        QVERIFY(TestServer::Exec(QStringLiteral("INSERT INTO ordavo_scratch.h3_log VALUES (1)")));
        // An empty value is not saved at all, which leaves the built-in default in force.
        if (!slowSetting.isEmpty()) saveConfig(QStringLiteral("SQLSlowTime"), slowSetting);
        QVERIFY(connectScratch(level));
        statementsTake(ms);
        QString sql, result;
        if (exec) {
            sql = QStringLiteral("UPDATE h3_log SET n = n + 1");
            QCOMPARE(ExecSQL(sql), 1L);
            result = QStringLiteral("1");
        } else {
            sql = QStringLiteral("SELECT n FROM h3_log");
            RecordsetPtr rs;
            QCOMPARE(OpenRS(rs, sql), 1L);
            result = QStringLiteral("1");
        }
        const QString expected = QStringLiteral("261214093000\t") + QString::number(ms / 1000.0) +
                                 QStringLiteral("\t") + sql + QStringLiteral(";\t -> ") + result;
        const QStringList expectedLines{expected};
        QCOMPARE(lines(gsSQLLogFile), daily ? expectedLines : QStringList());
        QCOMPARE(lines(fullLog()), full ? expectedLines : QStringList());
        QCOMPARE(lines(gsSQLLogSlowFile), slow ? expectedLines : QStringList());
        // Counting the files catches a line that went to a file under some other name, which the
        // three comparisons above would not see.
        QCOMPARE(QDir(SQLLogFolder()).entryList(QDir::Files).size(),
                 int(daily) + int(full) + int(slow));
    }

    // A statement's time in the logs is the time it waited for the server: a box that stays open
    // 25 seconds after it failed adds nothing to it (a read given up at its limit shows the
    // limit), and a read that failed inside a write action is logged like every other.
    void failedStatementTime_data() {
        QTest::addColumn<QString>("routine");
        QTest::addColumn<bool>("inAction");
        QTest::addColumn<unsigned>("fault");
        QTest::addColumn<int>("ms");           // the server's answer takes
        QTest::addColumn<QString>("seconds");  // the time in the slow log; empty: not there
        // A fault is a MySQL error number combined with flag bits: 1146 is an unknown table, 2013
        // a connection lost during a query.
        const unsigned sent = cMySQL::kFaultAfterRun;
        // At 16 ms the statement stays under the default threshold of 3 seconds and out of the
        // slow log. If the 25 seconds of the box were counted, it would appear there with 25.016.
        QTest::newRow("OpenRS refused") << "OpenRS" << false << (sent | 1146) << 16 << QString();
        QTest::newRow("OpenRS given up at its limit")
            << "OpenRS" << false << (sent | cMySQL::kFaultNoAnswer | 2013) << 15000 << "15";
        QTest::newRow("GetScalar refused") << "GetScalar" << false << (sent | 1146) << 16 << QString();
        QTest::newRow("ExecSQL refused") << "ExecSQL" << false << (sent | 1146) << 16 << QString();
        QTest::newRow("GetScalar refused in a write action") << "GetScalar" << true << (sent | 1146) << 4000 << "4";
    }
    void failedStatementTime() {
        REQUIRE_SERVER();
        QFETCH(QString, routine);
        QFETCH(bool, inAction);
        QFETCH(unsigned, fault);
        QFETCH(int, ms);
        QFETCH(QString, seconds);
        QVERIFY(TestServer::Exec(QStringLiteral("CREATE TABLE ordavo_scratch.h3_log (n INT)")));
        QVERIFY(connectScratch(0));
        const QString sql = routine == QLatin1String("ExecSQL") ? QStringLiteral("UPDATE h3_log SET n = n + 1")
                                                                : QStringLiteral("SELECT n FROM h3_log");
        // Only the exact statement under test meets the fault; any other statement of the session
        // gets 0, which means none.
        gConn[0]->SetFaultHook([sql, fault](const QString& s) { return s == sql ? fault : 0u; });
        const std::shared_ptr<int64_t> tick = statementsTake(ms);
        // Each box stays open 25 seconds.
        Env().messages->openWhile = [tick] {
            *tick += 25000;
            return false;
        };
        {
            // The action exists only for the rows that ask for it and lives to the end of this
            // block. The exception is caught inside the block, so it does not cut the action's
            // life short.
            std::optional<Action> action;
            if (inAction) action.emplace();
            try {
                RecordsetPtr rs;
                if (routine == QLatin1String("OpenRS")) QCOMPARE(OpenRS(rs, sql), -1L);
                else if (routine == QLatin1String("ExecSQL")) ExecSQL(sql);
                else GetScalar(sql);
            } catch (const platform::AppError&) {
            }
        }
        gConn[0]->SetFaultHook(nullptr);
        // The boxes that follow a time-out are quiet until the event loop has control again.
        QTest::qWait(10);
        // A box must really have been shown, because only then were the 25 seconds added to the
        // clock and the check of the logged time means something.
        QVERIFY(!Env().messages->boxes.isEmpty());
        // A failed statement is logged with the result -1, whichever routine ran it.
        const QStringList expected{QStringLiteral("261214093000\t") + seconds + QStringLiteral("\t") + sql +
                                   QStringLiteral(";\t -> -1")};
        QCOMPARE(lines(gsSQLLogSlowFile), seconds.isEmpty() ? QStringList() : expected);
    }

    // The first set-up of a day clears the files of the same day of an earlier year.
    void cleanUp() {
        const QString folder = SQLLogFolder();
        QVERIFY(QDir().mkpath(folder));
        // The names carry month and day but no year, so without the clean-up the lines of 1 March
        // 2027 would be added to those of a year before. The full logs of all hours have to go as
        // well.
        const QStringList old{"SQLLog_0301.dat", "SQLLog_0301_slow.dat", "SQLLog_0301_full_07.dat",
                              "SQLLog_0301_full_23.dat"};
        // These must survive: the days just before and after, the right name with another
        // extension, and a file that is no log.
        const QStringList kept{"SQLLog_0228.dat", "SQLLog_0228_full_07.dat", "SQLLog_0302_slow.dat",
                               "SQLLog_0301_full_07.txt", "other.dat"};
        for (const QString& name : old + kept) touch(folder + QLatin1Char('/') + name);
        // The stored date has the same month and day and differs only in the year, so a comparison
        // without the year would skip the clean-up.
        saveConfig(QStringLiteral("SQLLogLast"), QStringLiteral("2026-03-01"));
        Env().clock->now = QDateTime(QDate(2027, 3, 1), QTime(8, 0));

        SQLLogSetup();
        QCOMPARE(gsSQLLogFile, folder + QStringLiteral("/SQLLog_0301.dat"));
        QCOMPARE(gsSQLLogSlowFile, folder + QStringLiteral("/SQLLog_0301_slow.dat"));
        QCOMPARE(gsSQLLogFullBase, folder + QStringLiteral("/SQLLog_0301_full_"));
        QStringList left = QDir(folder).entryList(QDir::Files);
        QStringList expectedLeft = kept;
        left.sort();
        expectedLeft.sort();
        QCOMPARE(left, expectedLeft);
        QCOMPARE(platform::GetSetting(platform::gsAppTitle, QStringLiteral("Config"),
                                      QStringLiteral("SQLLogLast")),
                 QStringLiteral("2027-03-01"));

        // Later set-ups of the same day keep what the day has written.
        touch(folder + QStringLiteral("/SQLLog_0301.dat"));
        // The stored date is now today's, so this call must not delete the daily log that the line
        // above has just written.
        SQLLogSetup();
        QVERIFY(QFile::exists(folder + QStringLiteral("/SQLLog_0301.dat")));
    }

    void missingFolder() {
        const QString folder = SQLLogFolder();
        QVERIFY(!QDir(folder).exists());
        saveConfig(QStringLiteral("SQLLogLast"), QStringLiteral("2020-01-01"));
        SQLLogSetup();
        QVERIFY(QDir(folder).exists());
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(folder).constData(), &st), 0);
        // The logs hold the statements of the user's work, so the folder is open to its owner
        // alone.
        QCOMPARE(int(st.st_mode & 0777), 0700);
        QCOMPARE(platform::GetSetting(platform::gsAppTitle, QStringLiteral("Config"),
                                      QStringLiteral("SQLLogLast")),
                 QStringLiteral("2026-12-14"));
    }

    // A clean-up that cannot remove a file is reported by DBInit's box; the connection stays.
    void cleanUpFailure() {
        REQUIRE_SERVER();
        const QString folder = SQLLogFolder();
        // A folder with something in it stands under the daily log's name, so it cannot be removed
        // as a file, nor as an empty folder.
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/SQLLog_1214.dat/inside")));
        QVERIFY(connectScratch(1));
        QCOMPARE(Env().messages->boxes.size(), 1);
        QVERIFY(Env().messages->boxes[0].text.startsWith(QStringLiteral("Error 75 (")));
        QVERIFY(Env().messages->boxes[0].text.endsWith(
            QStringLiteral(") in procedure DBInit of Module modMySQL_Func")));
        QVERIFY(gConn[0] && gConn[0]->connected());
    }

    // A log folder that cannot be set up is shown once a run, not at each of the connections a
    // sign-in opens; the statements run all the same.
    void setupFailureShownOnce_data() {
        QTest::addColumn<bool>("plainFile");
        QTest::newRow("plain file in the folder's place") << true;
        QTest::newRow("daily log that cannot be removed") << false;
    }
    void setupFailureShownOnce() {
        REQUIRE_SERVER();
        QFETCH(bool, plainFile);
        const QString folder = SQLLogFolder();
        // The two rows fail at different steps: a plain file keeps the folder from being made,
        // while a filled folder under the daily log's name stops the clean-up.
        if (plainFile)
            touch(folder);
        else
            QVERIFY(QDir().mkpath(folder + QStringLiteral("/SQLLog_1214.dat/inside")));
        for (int i = 0; i < 3; ++i) QVERIFY(connectScratch(1));
        QCOMPARE(Env().messages->boxes.size(), 1);
        QVERIFY(Env().messages->boxes[0].text.startsWith(QStringLiteral("Error 75 (")));
        // The box names what stood in the way: the folder itself in the first case, the daily log
        // in the second.
        QVERIFY(Env().messages->boxes[0].text.contains(plainFile ? folder : gsSQLLogFile));
        QCOMPARE(ExecSQL(QStringLiteral("SET @x = 1")), 0L);
        // The statement just run could not be logged either, or only with difficulty, and that
        // must not bring up a second box.
        QCOMPARE(Env().messages->boxes.size(), 1);
    }

    // The files stay open through a burst of statements, but another program may remove or
    // rename a log at any moment: the next line goes to a new file under the log's name. (The
    // change is noticed by a thread that waits on file events; the pauses give it its turn, as
    // a person copying or deleting a log gives it plenty.)
    void logRemovedOrRenamed() {
        REQUIRE_SERVER();
        QVERIFY(connectScratch(1));
        const auto line = [](const QString& sql) {
            return QStringLiteral("261214093000\t0\t") + sql + QStringLiteral(";\t -> 0");
        };
        // A clock that stands still gives each statement the time 0, which the expected lines
        // contain.
        statementsTake(0);
        ExecSQL(QStringLiteral("SET @a = 1"));
        QCOMPARE(lines(gsSQLLogFile), QStringList{line(QStringLiteral("SET @a = 1"))});
        QVERIFY(QFile::remove(gsSQLLogFile));
        QTest::qWait(200);
        ExecSQL(QStringLiteral("SET @b = 2"));
        // Exactly one line shows that the file is new and does not go on from the removed one.
        QCOMPARE(lines(gsSQLLogFile), QStringList{line(QStringLiteral("SET @b = 2"))});
        const QString copy = gsSQLLogFile + QStringLiteral(".old");
        QVERIFY(QFile::rename(gsSQLLogFile, copy));
        QTest::qWait(200);
        ExecSQL(QStringLiteral("SET @c = 3"));
        QCOMPARE(lines(gsSQLLogFile), QStringList{line(QStringLiteral("SET @c = 3"))});
        // An open descriptor follows a renamed file, so without noticing the change the third line
        // would land in the copy. The copy must still hold the second line alone.
        QCOMPARE(lines(copy), QStringList{line(QStringLiteral("SET @b = 2"))});
    }

    // Nothing stays open once the statements pause, the session closes or the hour changes.
    void filesClosed() {
        REQUIRE_SERVER();
        // A threshold of 0 sends every statement to the slow log, so together with level 2 each
        // ExecSQL opens all three files.
        saveConfig(QStringLiteral("SQLSlowTime"), QStringLiteral("0"));
        QVERIFY(connectScratch(2));
        Env().clock->now = QDateTime(QDate(2026, 12, 14), QTime(9, 59, 59));
        ExecSQL(QStringLiteral("SET @a = 1"));
        QCOMPARE(openLogs(), (QStringList{"SQLLog_1214.dat", "SQLLog_1214_full_09.dat",
                                          "SQLLog_1214_slow.dat"}));
        Env().clock->now = QDateTime(QDate(2026, 12, 14), QTime(10, 0, 0));
        ExecSQL(QStringLiteral("SET @a = 2"));
        // The full log of hour 09 must be closed when that of hour 10 opens; the other two files
        // do not depend on the hour and may stay open.
        QCOMPARE(openLogs(), (QStringList{"SQLLog_1214.dat", "SQLLog_1214_full_10.dat",
                                          "SQLLog_1214_slow.dat"}));
        QTRY_VERIFY_WITH_TIMEOUT(openLogs().isEmpty(), 3000);  // a second without statements

        // Each pause closes them again.
        ExecSQL(QStringLiteral("SET @a = 3"));
        QVERIFY(!openLogs().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(openLogs().isEmpty(), 3000);

        // A line of a thread without an event loop leaves nothing open, even while the files
        // of this thread wait for their pause.
        ExecSQL(QStringLiteral("SET @a = 4"));
        QVERIFY(!openLogs().isEmpty());
        // The thread is joined before the check, so its line is written and its files are closed
        // by then. No pause is waited for here, since a thread without an event loop could not run
        // a timer to close them.
        std::thread([] {
            WriteSQLLog(QStringLiteral("SET @b = 1"), QStringLiteral("0"), 0);
        }).join();
        QCOMPARE(openLogs(), QStringList());

        ExecSQL(QStringLiteral("SET @a = 5"));
        QVERIFY(!openLogs().isEmpty());
        DBClose();
        QCOMPARE(openLogs(), QStringList());
        // The daily log has the five statements of this thread and the one of the other thread.
        // The full log of hour 10 has one fewer, because the first statement ran at 09:59:59.
        QCOMPARE(lines(gsSQLLogFile).size(), 6);
        QCOMPARE(lines(gsSQLLogFullBase + QStringLiteral("10.dat")).size(), 5);
    }

    // With the desktop clock the stamp is the system's local time.
    void desktopClockStamp() {
        platform::SetClock(nullptr);
        const QDateTime before = QDateTime::currentDateTime();
        const QString line = decodeLine(BuildSQLLogLine(QStringLiteral("SELECT 1"), "1", 0));
        const QDateTime after = QDateTime::currentDateTime();
        const QString stamp = line.left(12);
        const QString format = QStringLiteral("yyMMddHHmmss");
        // On a busy machine more than one second may pass between the two readings.
        const QString low = before.toString(format), high = after.toString(format);
        // The stamp has a fixed width and runs from the year down to the second, so comparing the
        // texts compares the times.
        QVERIFY2(stamp >= low && stamp <= high, qPrintable(stamp + QLatin1Char(' ') + low + QLatin1Char(' ') + high));
    }

    // Log files that cannot be written leave the statements' results alone; the first problem is
    // reported once on stderr.
    void unwritableLog() {
        REQUIRE_SERVER();
        QVERIFY(TestServer::Exec(QStringLiteral("CREATE TABLE ordavo_scratch.h3_log (n INT)")));
        QVERIFY(
            TestServer::Exec(QStringLiteral("INSERT INTO ordavo_scratch.h3_log VALUES (1), (2)")));
        // Threshold 0 and level 2 make an UPDATE try all three files, so each of the obstacles
        // below is met.
        saveConfig(QStringLiteral("SQLSlowTime"), QStringLiteral("0"));
        QVERIFY(connectScratch(2));
        // Directories where the files should be: no one, not even root, can append to them.
        for (const QString& path : {gsSQLLogFile, gsSQLLogSlowFile, fullLog()})
            QVERIFY(QDir().mkpath(path));

        QTemporaryFile err;
        QVERIFY(err.open());
        // What is already buffered goes to the real stderr first; otherwise it would end up in the
        // temporary file and be counted as a report.
        fflush(stderr);
        const int saved = dup(2);
        dup2(err.handle(), 2);
        // The results are only stored while stderr is redirected. A failed QCOMPARE returns at
        // once and would leave the descriptor redirected for the tests that follow.
        const long updated = ExecSQL(QStringLiteral("UPDATE h3_log SET n = n + 1"));
        const QString value = GetScalar(QStringLiteral("SELECT MAX(n) FROM h3_log"));
        const long more = ExecSQL(QStringLiteral("UPDATE h3_log SET n = n + 1"));
        fflush(stderr);
        dup2(saved, 2);
        ::close(saved);

        QCOMPARE(updated, 2L);
        // The rows 1 and 2 became 2 and 3 by the first UPDATE, and the read came before the second
        // one.
        QCOMPARE(value, QStringLiteral("3"));
        QCOMPARE(more, 2L);
        QVERIFY(Env().messages->boxes.isEmpty());
        err.seek(0);
        const QByteArray reported = err.readAll();
        // Three statements failed to reach several files, yet there is a single line of report.
        QCOMPARE(reported.count('\n'), 0 + 1);
        QVERIFY(reported.contains("SQLLog_1214"));
    }

    void redact_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("shown");
        // The password holds both ways of escaping a quote, doubled and with a backslash. Taking
        // either for the end of the literal would leave the rest of the password in the line.
        QTest::newRow("password change")
            << QStringLiteral("UPDATE customer SET loginpwd = 'ab''c\\'d' WHERE code = 'C001'")
            << QStringLiteral("UPDATE customer SET loginpwd = '***' WHERE code = 'C001'");
        QTest::newRow("customer sign-in")
            << QStringLiteral(
                   "SELECT code FROM customer WHERE UCASE(loginid) = 'KIM' AND (loginpwd = "
                   "'비밀1')")
            << QStringLiteral(
                   "SELECT code FROM customer WHERE UCASE(loginid) = 'KIM' AND (loginpwd = '***')");
        QTest::newRow("staff sign-in") << QStringLiteral(
                                              "SELECT code FROM local_user WHERE UCASE(loginid) = "
                                              "'A' AND ( loginpwd = 'pw' OR "
                                              "loginpwd2 = '0a1b' )  AND hidden = 0")
                                       << QStringLiteral(
                                              "SELECT code FROM local_user WHERE UCASE(loginid) = "
                                              "'A' AND ( loginpwd = '***' OR "
                                              "loginpwd2 = '***' )  AND hidden = 0");
        // The column is recognised behind an alias, in backquotes and in any letter case, and the
        // literal may stand on either side of the comparison.
        QTest::newRow("qualified, reversed, no spaces")
            << QStringLiteral("SELECT 1 FROM customer c WHERE c.LoginPwd='x' OR 'y'<>`loginpwd`")
            << QStringLiteral(
                   "SELECT 1 FROM customer c WHERE c.LoginPwd='***' OR '***'<>`loginpwd`");
        // In an INSERT the value belongs to its column by position, here the third. The comma and
        // the doubled quote inside it must not be taken for a boundary, or the wrong value would
        // be masked.
        QTest::newRow("registration insert")
            << QStringLiteral(
                   "INSERT INTO customer (code, loginid, loginpwd, bigo) VALUES ( "
                   "'C1','ID','SE,C''R','m' )")
            << QStringLiteral(
                   "INSERT INTO customer (code, loginid, loginpwd, bigo) VALUES ( "
                   "'C1','ID','***','m' )");
        QTest::newRow("password option insert")
            << QStringLiteral(
                   "INSERT INTO options (optname, optvalue) VALUES ('FTP_PWD','c2VjcmV0')")
            << QStringLiteral("INSERT INTO options (optname, optvalue) VALUES ('FTP_PWD','***')");
        // The value comes before the option name that makes it a secret, so the whole statement
        // has to be looked at before anything is masked.
        QTest::newRow("password option update")
            << QStringLiteral("UPDATE options SET optvalue='8047' WHERE optname='PDFTP_PWD'")
            << QStringLiteral("UPDATE options SET optvalue='***' WHERE optname='PDFTP_PWD'");
        QTest::newRow("other option")
            << QStringLiteral("INSERT INTO options (optname, optvalue) VALUES ('FTP_ID','u')")
            << QStringLiteral("INSERT INTO options (optname, optvalue) VALUES ('FTP_ID','u')");
        // The literal is the option's name, not its value, and stays readable; what the read
        // returns is masked by RedactResult.
        QTest::newRow("option read")
            << QStringLiteral("SELECT optvalue FROM options WHERE optname = '온주SMS_PWD'")
            << QStringLiteral("SELECT optvalue FROM options WHERE optname = '온주SMS_PWD'");
        // The column's name inside a literal is plain text and must not cause any masking.
        QTest::newRow("name inside a literal")
            << QStringLiteral("SELECT 'loginpwd = ''x''' FROM t WHERE memo = 'loginpwd'")
            << QStringLiteral("SELECT 'loginpwd = ''x''' FROM t WHERE memo = 'loginpwd'");
        // Without a closing quote the literal runs to the end of the statement; all of it is
        // masked and no quote is added.
        QTest::newRow("unterminated") << QStringLiteral("UPDATE customer SET loginpwd = 'abc")
                                      << QStringLiteral("UPDATE customer SET loginpwd = '***");
    }
    void redact() {
        QFETCH(QString, sql);
        QFETCH(QString, shown);
        QCOMPARE(RedactSecrets(sql), shown);
    }

    void redactResult_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("secret");
        QTest::newRow("password read")
            << QStringLiteral("SELECT loginpwd FROM customer WHERE code = 'C1'") << true;
        QTest::newRow("password option read")
            << QStringLiteral("SELECT optvalue FROM options WHERE optname = 'FTP_PWD'") << true;
        QTest::newRow("other option read")
            << QStringLiteral("SELECT optvalue FROM options WHERE optname = 'FTP_ID'") << false;
        // The statement returns a count, and comparing with the password does not make that count
        // a secret.
        QTest::newRow("password only compared")
            << QStringLiteral("SELECT COUNT(*) FROM customer WHERE code = 'C1' AND loginpwd = 'x'")
            << false;
    }
    void redactResult() {
        QFETCH(QString, sql);
        QFETCH(bool, secret);
        QCOMPARE(RedactResult(sql, QStringLiteral("v")),
                 secret ? QStringLiteral("***") : QStringLiteral("v"));
    }

    // The password change and the sign-in query leave no password in the logs or a failure box.
    void passwordsNeverShown() {
        REQUIRE_SERVER();
        // The table is not called customer, so the masking has to go by the column's name; the
        // euckr character set lets it hold the Hangul password.
        QVERIFY(TestServer::Exec(QStringLiteral(
            "CREATE TABLE ordavo_scratch.h3_log (code VARCHAR(10), loginid VARCHAR(20), loginpwd "
            "VARCHAR(20)) DEFAULT CHARSET=euckr")));
        QVERIFY(TestServer::Exec(
            QStringLiteral("INSERT INTO ordavo_scratch.h3_log VALUES ('C1', 'KIM', 'old')")));
        saveConfig(QStringLiteral("SQLSlowTime"), QStringLiteral("0"));
        QVERIFY(connectScratch(2));
        // The quote in the password makes SQLStr escape it, so masking must cope with an escaped
        // quote in a real statement.
        const QString secret = QStringLiteral("새암호'9");
        QCOMPARE(ExecSQL(QStringLiteral("UPDATE h3_log SET loginpwd = '") + SQLStr(secret) +
                         QStringLiteral("' WHERE code = 'C1'")),
                 1L);
        RecordsetPtr rs;
        // Finding the row by the new password shows that the server received the real text and
        // that only the logs and boxes are masked.
        QCOMPARE(
            OpenRS(rs,
                   QStringLiteral(
                       "SELECT code FROM h3_log WHERE UCASE(loginid) = 'KIM' AND (loginpwd = '") +
                       SQLStr(secret) + QStringLiteral("')")),
            1L);
        // The column "nothing" does not exist, so the server refuses the statement; this brings up
        // the box whose text is checked below.
        QCOMPARE(ExecSQL(QStringLiteral("UPDATE h3_log SET nothing = 1, loginpwd = '") +
                         SQLStr(secret) + QStringLiteral("' WHERE code = 'C1'")),
                 0L);

        QCOMPARE(Env().messages->boxes.size(), 1);
        const QString box = Env().messages->boxes[0].text;
        QVERIFY(box.endsWith(
            QStringLiteral("UPDATE h3_log SET nothing = 1, loginpwd = '***' WHERE code = 'C1'")));
        const QStringList written =
            lines(gsSQLLogFile) + lines(fullLog()) + lines(gsSQLLogSlowFile);
        // The daily log has the two ExecSQL statements, the refused one included. The full and the
        // slow log have these and the read, three lines each.
        QCOMPARE(written.size(), 2 + 3 + 3);
        for (const QString& line : written) {
            // Only the part before the quote is searched for, because that part looks the same
            // however the quote is escaped.
            QVERIFY2(!line.contains(QStringLiteral("새암호")), qPrintable(line));
            QVERIFY2(line.contains(QStringLiteral("loginpwd = '***'")), qPrintable(line));
        }
    }
};

ORDAVO_TEST_MAIN(TestSqlLog)
#include "tst_sqllog.moc"
