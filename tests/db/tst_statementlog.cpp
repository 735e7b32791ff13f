// The statements the client sends stay within what MySQL 5.0 and MariaDB 5.5 run: no window
// functions, common table expressions, JSON functions, LATERAL, RETURNING or utf8mb4 names. The
// connection appends every statement of a test run to the file named in
// ORDAVO_TEST_STATEMENT_LOG; this program runs after all the others and reads it. Words inside
// quoted texts (product names, memos) do not count.
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include "db/Recordset.h"
#include "db/modMySQL_Func.h"
#include "platform/Cp949.h"
#include "support/TestSupport.h"

using testing::TestServer;

namespace {

// The statement with the insides of its quoted texts and names removed ('...', "...", `...`,
// with doubled quotes and backslash escapes), so that only the SQL itself is left.
QString WithoutQuoted(const QString& sql) {
    QString out;
    // The result is never longer than the input, so one allocation is enough. The one case beyond
    // it is a text left open at the end, which gains a closing quote.
    out.reserve(sql.size());
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar q = sql.at(i);
        if (q != u'\'' && q != u'"' && q != u'`') {
            out += q;
            continue;
        }
        // The quotes themselves stay, so the words on both sides of a text remain apart:
        // _utf8mb4'가' becomes _utf8mb4''.
        out += q;
        // The inner loop moves the same index as the outer one. It breaks on the closing quote,
        // and the outer ++i then steps past it.
        for (++i; i < sql.size(); ++i) {
            const QChar c = sql.at(i);
            // A backslash takes the next character with it, so an escaped quote does not end the
            // text. Between backticks a backslash is an ordinary character.
            if (c == u'\\' && q != u'`') {
                ++i;
            } else if (c == q) {
                // Two quotes in a row stand for one inside the text: in 'it''s' the scan skips
                // both and goes on to the quote after the s.
                if (i + 1 < sql.size() && sql.at(i + 1) == q) {
                    ++i;
                    continue;
                }
                break;
            }
        }
        // Also reached when the text is never closed: the inner loop has then run to the end of
        // the statement, and the outer loop ends too.
        out += q;
    }
    return out;
}

// The construct of a newer server the statement uses, or "" when it has none.
QString NewerConstruct(const QString& sql) {
    static const auto opts = QRegularExpression::CaseInsensitiveOption;
    // Static, so the patterns are built once although the function runs for every line of the log.
    // The order matters: a statement with several constructs is reported under the first entry
    // that matches. WITH counts only at the start or after a parenthesis, which lets WITH ROLLUP
    // pass. The utf8mb4 pattern has no word boundaries, because the underscore in _utf8mb4 or
    // utf8mb4_bin is a word character and would defeat them.
    static const struct {
        const char* name;
        QRegularExpression pattern;
    } kConstructs[] = {
        {"window function", QRegularExpression(QStringLiteral("\\bOVER\\s*\\(|\\bWINDOW\\s+\\w+\\s+AS\\s*\\("), opts)},
        {"common table expression",
         QRegularExpression(QStringLiteral("(^|\\()\\s*WITH\\s+(RECURSIVE\\s+)?\\w+\\s*(\\([^()]*\\)\\s*)?AS\\s*\\(|\\bWITH\\s+RECURSIVE\\b"),
                            opts)},
        {"JSON function", QRegularExpression(QStringLiteral("\\bJSON_\\w+\\s*\\(|->"), opts)},
        {"LATERAL", QRegularExpression(QStringLiteral("\\bLATERAL\\b"), opts)},
        {"RETURNING", QRegularExpression(QStringLiteral("\\bRETURNING\\b"), opts)},
        {"utf8mb4", QRegularExpression(QStringLiteral("utf8mb4"), opts)},
    };
    const QString bare = WithoutQuoted(sql);
    for (const auto& c : kConstructs)
        if (c.pattern.match(bare).hasMatch()) return QString::fromLatin1(c.name);
    // A character set name may also stand in quotes.
    static const QRegularExpression kQuotedCharset(
        QStringLiteral("\\b(NAMES|CHARSET|CHARACTER\\s+SET|COLLATE|USING)\\s*=?\\s*['\"`]utf8mb4"), opts);
    // This looks at the full statement, since set names 'utf8mb4' has become set names '' in the
    // bare one. The keyword required before the quote keeps an ordinary text such as name =
    // 'utf8mb4 안내' from matching.
    if (kQuotedCharset.match(sql).hasMatch()) return QStringLiteral("utf8mb4");
    return QString();
}

QString LogPath() { return qEnvironmentVariable("ORDAVO_TEST_STATEMENT_LOG"); }

}  // namespace

// The table-driven test proves the detector on known statements; recordedStatements then applies
// the same detector to the log.
class TestStatementLog : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { testing::ResetEnvironment(); }

    void construct_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("construct");
        QTest::newRow("row number") << "SELECT ROW_NUMBER() OVER (PARTITION BY a ORDER BY b DESC) AS rn FROM t"
                                    << "window function";
        QTest::newRow("running sum, no blank") << "select sum(x) over(order by d) from t" << "window function";
        QTest::newRow("named window") << "SELECT a FROM t WINDOW w AS (ORDER BY a)" << "window function";
        // No word boundary stands before "over" in turnover or leftover, so the parenthesis after
        // it does not make a window function.
        QTest::newRow("words ending in over") << "SELECT turnover (1), leftover(2) FROM t" << "";
        QTest::newRow("over in a product name")
            << "SELECT code FROM product_m WHERE name = 'COVER OVER (대)' AND norm LIKE '%over(%'" << "";
        QTest::newRow("cte") << "WITH t AS (SELECT 1) SELECT * FROM t" << "common table expression";
        // The column list (n) between the name and AS is the optional group of the pattern.
        QTest::newRow("recursive cte, columns")
            << "with recursive r (n) as (select 1 union all select n + 1 from r where n < 3) select * from r"
            << "common table expression";
        QTest::newRow("cte in a subquery") << "SELECT * FROM (WITH x AS (SELECT 1) SELECT * FROM x) AS y"
                                           << "common table expression";
        QTest::newRow("with rollup") << "SELECT pcode, SUM(qnt) FROM sale GROUP BY pcode WITH ROLLUP" << "";
        QTest::newRow("cte words in a memo") << "UPDATE ordbook_m SET bigo = 'WITH RECURSIVE x AS (' WHERE ordno = 1"
                                             << "";
        QTest::newRow("json function") << "SELECT JSON_EXTRACT(doc, '$.a') FROM t" << "JSON function";
        QTest::newRow("json path") << "SELECT doc->>'$.a' FROM t" << "JSON function";
        QTest::newRow("json words and arrow in a text")
            << "INSERT INTO ordnotice (title) VALUES ('JSON_VALUE(x) -> 안내')" << "";
        QTest::newRow("lateral") << "SELECT * FROM a, LATERAL (SELECT 1) AS b" << "LATERAL";
        QTest::newRow("returning") << "DELETE FROM t WHERE id = 1 RETURNING id" << "RETURNING";
        QTest::newRow("doubled quote") << "INSERT INTO t (memo) VALUES ('it''s RETURNING, over (')" << "";
        // The server sees 'a\' LATERAL \\': the first backslash escapes the quote, the last pair
        // is one backslash, and the quote after it closes the text. What is left is (''), ("").
        QTest::newRow("backslash escape") << "INSERT INTO t (memo) VALUES ('a\\' LATERAL \\\\'), (\"b\")" << "";
        // The counterpart of the row before last: the scan must find the true end of the text, or
        // the RETURNING behind it would be lost.
        QTest::newRow("after a text") << "INSERT INTO t (memo) VALUES ('it''s') RETURNING id" << "RETURNING";
        QTest::newRow("set names") << "SET NAMES utf8mb4" << "utf8mb4";
        QTest::newRow("set names, quoted") << "set names 'utf8mb4'" << "utf8mb4";
        QTest::newRow("convert") << "SELECT CONVERT(x USING utf8mb4) FROM t" << "utf8mb4";
        QTest::newRow("introducer") << "SELECT _utf8mb4'가'" << "utf8mb4";
        QTest::newRow("collation") << "SELECT a FROM t ORDER BY a COLLATE utf8mb4_bin" << "utf8mb4";
        QTest::newRow("charset name in a text") << "SELECT code FROM pclass WHERE name = 'utf8mb4 안내'" << "";
        QTest::newRow("plain select") << "SELECT a.ordno FROM ordbook_m AS a WHERE NOT EXISTS (SELECT 1 FROM "
                                         "ordbook_d AS b WHERE b.ordno = a.ordno) ORDER BY a.orddate DESC LIMIT 1"
                                      << "";
    }
    void construct() {
        QFETCH(QString, sql);
        QFETCH(QString, construct);
        QCOMPARE(NewerConstruct(sql), construct);
    }

    // Every statement the test programs sent in this run. The check first sends one of its own,
    // which must be in the file as this program's.
    void recordedStatements() {
        const QString path = LogPath();
        if (path.isEmpty()) QSKIP("no statement log named (ORDAVO_TEST_STATEMENT_LOG)");
        if (TestServer::Promised()) {
            QVERIFY(TestServer::ConnectSession());
            // The process id tells this run's line from one an earlier process appended to the
            // same file.
            const QString marker = QStringLiteral("statement log %1").arg(QCoreApplication::applicationPid());
            db::RecordsetPtr rs;
            QVERIFY(db::OpenRS(rs, QStringLiteral("SELECT '") + marker + QStringLiteral("', '한글' AS x")) > 0);
            db::CloseRS(rs);
            db::DBClose();
            QFile f(path);
            QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(path));
            // The comparison covers the program name, the tab, the whole statement and the line
            // end, and the Korean text must survive the decoding from the log's encoding.
            QVERIFY(platform::FromAnsi(f.readAll())
                        .contains(QCoreApplication::applicationName() + QStringLiteral("\tSELECT '") + marker +
                                  QStringLiteral("', '한글' AS x\n")));
        }
        QFile f(path);
        // Reached without a file only when Promised() was false, since the block above fails if
        // the file cannot be opened.
        if (!f.exists()) return;  // no program of this run sent a statement
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(path));
        QStringList refused;
        qsizetype count = 0;
        while (!f.atEnd()) {
            const QByteArray line = f.readLine();
            const qsizetype tab = line.indexOf('\t');
            // The program name before the tab must go, or a WITH that opens the statement would
            // not stand at the start, where the pattern looks for it. A line without a tab gives
            // index -1 and is checked whole.
            const QString sql = platform::FromAnsi(line.mid(tab + 1)).trimmed();
            ++count;
            const QString c = NewerConstruct(sql);
            if (!c.isEmpty())
                refused << QString::fromLocal8Bit(line.left(tab)) + QStringLiteral(": ") + c + QStringLiteral(": ") +
                               sql.left(300);
        }
        qInfo("%lld statements checked", (long long)count);
        // Offenders are gathered over the whole log before the test fails, and the message shows
        // at most the first 20.
        QVERIFY2(refused.isEmpty(), qPrintable(refused.mid(0, 20).join(QLatin1Char('\n'))));
    }
};

ORDAVO_TEST_MAIN(TestStatementLog)
#include "tst_statementlog.moc"
