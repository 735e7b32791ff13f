// Options read by name from the subscriber database: stored values, the self-inserting default
// and the failure paths.
#include "db/Action.h"
#include "db/Options.h"
#include "db/cMySQL.h"
#include "db/modMySQL_Func.h"
#include "platform/AppError.h"
#include "support/TestSupport.h"

using namespace db;
using testing::Env;
using testing::TestServer;

namespace {

// Rows of the options table with that name, as the admin connection sees them.
int RowsNamed(const QString& name) {
    return TestServer::Scalar(
               QStringLiteral("SELECT COUNT(*) FROM tallyn_hanbit.options WHERE optname = '%1'")
                   .arg(QString(name).replace(QLatin1Char('\''), QLatin1String("''"))))
        .toInt();
}

}  // namespace

class TestOptions : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        if (!TestServer::Promised()) return;
        // The tests own the options table while they run; whatever was there comes back after.
        TestServer::Exec(QStringLiteral("DROP TABLE IF EXISTS tallyn_hanbit.h4bak_options"));
        QVERIFY(TestServer::Exec(QStringLiteral(
            "CREATE TABLE tallyn_hanbit.h4bak_options AS SELECT * FROM tallyn_hanbit.options")));
    }
    void cleanupTestCase() {
        if (!TestServer::Promised()) return;
        TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.options"));
        TestServer::Exec(QStringLiteral(
            "INSERT INTO tallyn_hanbit.options SELECT * FROM tallyn_hanbit.h4bak_options"));
        TestServer::Exec(QStringLiteral("DROP TABLE tallyn_hanbit.h4bak_options"));
    }
    void init() {
        testing::ResetEnvironment();
        if (!TestServer::Promised()) return;
        TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.options"));
        QVERIFY(TestServer::ConnectSession());
    }
    void cleanup() {
        if (gConn[0]) gConn[0]->SetFaultHook(nullptr);
        DBClose();
    }

    // A stored row (or none) and what one read gives and leaves behind.
    void read_data() {
        QTest::addColumn<QString>("stored");  // "<none>" = no row, "<null>" = NULL value
        QTest::addColumn<QString>("def");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("afterwards");  // the value in the table after the read
        QTest::newRow("missing: default inserted") << "<none>"
                                                   << "5"
                                                   << "5"
                                                   << "5";
        QTest::newRow("missing, empty default") << "<none>"
                                                << ""
                                                << ""
                                                << "";
        QTest::newRow("stored value wins") << "7"
                                           << "0"
                                           << "7"
                                           << "7";
        QTest::newRow("empty value kept, no default") << ""
                                                      << "1"
                                                      << ""
                                                      << "";
        QTest::newRow("null value reads empty") << "<null>"
                                                << "1"
                                                << ""
                                                << "<null>";
        QTest::newRow("hangul value")
            << QStringLiteral("상품이미지") << "" << QStringLiteral("상품이미지")
            << QStringLiteral("상품이미지");
        QTest::newRow("default with quote and backslash")
            << "<none>" << QStringLiteral("public/상품'이미지\\")
            << QStringLiteral("public/상품'이미지\\") << QStringLiteral("public/상품'이미지\\");
    }
    void read() {
        REQUIRE_SERVER();
        QFETCH(QString, stored);
        QFETCH(QString, def);
        QFETCH(QString, expected);
        QFETCH(QString, afterwards);
        const QString name = QStringLiteral("ON주문시박스관리");
        if (stored == "<null>") {
            QVERIFY(TestServer::Exec(
                QStringLiteral("INSERT INTO tallyn_hanbit.options VALUES ('%1', NULL)").arg(name)));
        } else if (stored != "<none>") {
            QVERIFY(TestServer::Exec(
                QStringLiteral("INSERT INTO tallyn_hanbit.options VALUES ('%1', '%2')")
                    .arg(name, stored)));
        }
        QCOMPARE(GetOption(name, def), expected);
        QCOMPARE(RowsNamed(name), 1);
        const QString now = TestServer::Scalar(
            QStringLiteral(
                "SELECT IFNULL(optvalue, '<null>') FROM tallyn_hanbit.options WHERE optname = '%1'")
                .arg(name));
        QCOMPARE(now, afterwards);
        // A second read finds the row, whatever default it passes.
        QCOMPARE(GetOption(name, QStringLiteral("other")), expected);
        QCOMPARE(RowsNamed(name), 1);
        QVERIFY(Env().messages->boxes.isEmpty());
    }

    // Names built from an office code or order type.
    void familyNames() {
        QCOMPARE(opt::SpecialPriceModeName(0), QStringLiteral("특별단가적용방식0"));
        QCOMPARE(opt::SpecialPriceModeName(3), QStringLiteral("특별단가적용방식3"));
        QCOMPARE(opt::RawMatHideName(12), QStringLiteral("원재료검색숨김_12"));
        QCOMPARE(opt::BasePriceChangeName(1), QStringLiteral("기초단가변경_수발주1"));
    }

    // The office family reads the row of its own office only.
    void officeSuffix() {
        REQUIRE_SERVER();
        QVERIFY(TestServer::Exec(
            QStringLiteral("INSERT INTO tallyn_hanbit.options VALUES ('특별단가적용방식3', '1'), "
                           "('특별단가적용방식0', '2')")));
        QCOMPARE(GetOption(opt::SpecialPriceModeName(3), opt::SpecialPriceModeDefault()),
                 QStringLiteral("1"));
        QCOMPARE(GetOption(opt::SpecialPriceModeName(0), opt::SpecialPriceModeDefault()),
                 QStringLiteral("2"));
        QCOMPARE(GetOption(opt::SpecialPriceModeName(1), opt::SpecialPriceModeDefault()),
                 QStringLiteral("0"));
        QCOMPARE(RowsNamed(QStringLiteral("특별단가적용방식1")), 1);
        QCOMPARE(GetOption(opt::OnNoticeAlert), QStringLiteral("1"));
        QCOMPARE(RowsNamed(opt::OnNoticeAlert.Name()), 1);
    }

    // A name is escaped like any other text: a quote in it neither breaks nor changes the
    // statements.
    void nameWithQuote() {
        REQUIRE_SERVER();
        const QString name = QStringLiteral("x' OR '1'='1");
        QVERIFY(TestServer::Exec(
            QStringLiteral("INSERT INTO tallyn_hanbit.options VALUES ('other', '9')")));
        QCOMPARE(GetOption(name, QStringLiteral("4")), QStringLiteral("4"));
        QCOMPARE(RowsNamed(name), 1);
        QCOMPARE(GetOption(name, QStringLiteral("5")), QStringLiteral("4"));
        QVERIFY(Env().messages->boxes.isEmpty());
    }

    // A failed read: the query layer's one box (no second box of the routine's own), the default
    // comes back and nothing is inserted. Inside an action the routine goes no further: it raises,
    // and the action's one box tells the statement.
    void failedRead() {
        REQUIRE_SERVER();
        gConn[0]->SetFaultHook([](const QString& sql) {
            return sql.startsWith(QLatin1String("SELECT")) ? 1146u : 0u;
        });
        QCOMPARE(GetOption(QStringLiteral("온주창고TYPE"), QStringLiteral("1")),
                 QStringLiteral("1"));
        auto& boxes = Env().messages->boxes;
        QCOMPARE(boxes.size(), 1);
        QVERIFY(boxes[0].text.startsWith(cMySQL::ReadFailedText() + QStringLiteral("\r\n\r\nError 1146 ")));
        QCOMPARE(RowsNamed(QStringLiteral("온주창고TYPE")), 0);
        boxes.clear();
        {
            Action action;
            QVERIFY_THROWS_EXCEPTION(platform::AppError, GetOption(QStringLiteral("온주창고TYPE"), QStringLiteral("1")));
            QVERIFY(boxes.isEmpty());
            QCOMPARE(action.Finish(), Action::Verdict::NotStored);
        }
        QCOMPARE(boxes.size(), 1);
        QVERIFY(boxes[0].text.contains(QLatin1String("Error 1146 ")));
        QCOMPARE(RowsNamed(QStringLiteral("온주창고TYPE")), 0);
    }

    // A failed insert is reported by the query layer only; the next read inserts again. The
    // default's row is the program's own, written while a window reads its options: the box says
    // that the data could not be read, not that a change of the user's is not stored.
    void failedInsert_data() {
        QTest::addColumn<unsigned>("error");
        QTest::addColumn<QString>("head");
        QTest::newRow("lock wait") << 1205u << "다른 사용자가 같은 자료를 수정하고 있어 자료를 읽지 못했습니다.";
        QTest::newRow("refused") << 1146u << cMySQL::ReadFailedText() + "\r\n\r\nError 1146 (";
    }
    void failedInsert() {
        REQUIRE_SERVER();
        QFETCH(unsigned, error);
        QFETCH(QString, head);
        gConn[0]->SetFaultHook([error](const QString& sql) {
            return sql.startsWith(QLatin1String("INSERT")) ? error : 0u;
        });
        QCOMPARE(GetOption(QStringLiteral("PDFTP_PORT"), QStringLiteral("21")),
                 QStringLiteral("21"));
        QCOMPARE(Env().messages->boxes.size(), 1);
        const QString text = Env().messages->boxes[0].text;
        QVERIFY2(text.startsWith(head), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("저장되지")), qPrintable(text));
        QVERIFY(!gConn[0]->ActionChangesNothing());  // only while the row is written
        QCOMPARE(RowsNamed(QStringLiteral("PDFTP_PORT")), 0);
        gConn[0]->SetFaultHook(nullptr);
        QCOMPARE(GetOption(QStringLiteral("PDFTP_PORT"), QStringLiteral("21")),
                 QStringLiteral("21"));
        QCOMPARE(RowsNamed(QStringLiteral("PDFTP_PORT")), 1);

        // Inside a user's action whose change is stored, the refused default row is no part of
        // the user's verdict: no box at all, and the next read tries again.
        Env().messages->boxes.clear();
        gConn[0]->SetFaultHook([error](const QString& sql) {
            return sql.startsWith(QLatin1String("INSERT")) ? error : 0u;
        });
        {
            Action action;
            QVERIFY(Exec(QStringLiteral("UPDATE options SET optvalue = optvalue WHERE optname = 'PDFTP_PORT'")).ok());
            action.MarkStored();
            QCOMPARE(GetOption(QStringLiteral("특별단가사용"), QStringLiteral("1")), QStringLiteral("1"));
            QCOMPARE(action.Finish(), Action::Verdict::Stored);
        }
        QVERIFY2(Env().messages->boxes.isEmpty(), qPrintable(Env().messages->boxes.value(0).text));
        QCOMPARE(RowsNamed(QStringLiteral("특별단가사용")), 0);
    }

    // An option kept for the session's work: read once (a missing one inserted once), the same
    // value while the session lasts, read again after RereadSessionValues and on a new
    // connection. A failed read, or a failed insert of a missing one, is not kept.
    void sessionOption() {
        REQUIRE_SERVER();
        QStringList sent;
        const auto count = [&sent](const QString& sql) {
            sent << sql;
            return 0u;
        };
        const auto store = [](const char* v) {
            QVERIFY(TestServer::Exec(QStringLiteral("UPDATE tallyn_hanbit.options SET optvalue = '%1' WHERE optname = "
                                                    "'온주창고TYPE'").arg(QLatin1String(v))));
        };
        gConn[0]->SetFaultHook(count);
        QCOMPARE(SessionOption(opt::StorehouseType), QStringLiteral("1"));
        QCOMPARE(sent.size(), 2);  // read, and inserted with the default
        store("0");
        QCOMPARE(SessionOption(opt::StorehouseType), QStringLiteral("1"));
        QCOMPARE(sent.size(), 2);
        RereadSessionValues();
        QCOMPARE(SessionOption(opt::StorehouseType), QStringLiteral("0"));
        QCOMPARE(sent.size(), 3);

        store("2");
        gConn[0]->SetFaultHook(nullptr);
        DBClose();
        QVERIFY(TestServer::ConnectSession());
        QCOMPARE(SessionOption(opt::StorehouseType), QStringLiteral("2"));

        RereadSessionValues();
        gConn[0]->SetFaultHook([](const QString& sql) { return sql.startsWith(QLatin1String("SELECT")) ? 1146u : 0u; });
        QCOMPARE(SessionOption(opt::StorehouseType), QStringLiteral("1"));  // the default stands in
        QCOMPARE(Env().messages->boxes.size(), 1);
        gConn[0]->SetFaultHook(nullptr);
        QCOMPARE(SessionOption(opt::StorehouseType), QStringLiteral("2"));

        gConn[0]->SetFaultHook([](const QString& sql) { return sql.startsWith(QLatin1String("INSERT")) ? 1205u : 0u; });
        QCOMPARE(SessionOption(opt::PdFtpPort), QStringLiteral("21"));
        QCOMPARE(RowsNamed(QStringLiteral("PDFTP_PORT")), 0);
        gConn[0]->SetFaultHook(nullptr);
        QCOMPARE(SessionOption(opt::PdFtpPort), QStringLiteral("21"));
        QCOMPARE(RowsNamed(QStringLiteral("PDFTP_PORT")), 1);
    }

    // Without a connection the error box names the error and the default is used.
    void noConnection() {
        DBClose();
        QCOMPARE(GetOption(QStringLiteral("전표비고길이"), QStringLiteral("100")),
                 QStringLiteral("100"));
        QCOMPARE(Env().messages->boxes.size(), 1);
        QVERIFY(Env().messages->boxes[0].text.contains(QStringLiteral("오류번호 : 91")));
    }
};

ORDAVO_TEST_MAIN(TestOptions)
#include "tst_options.moc"
