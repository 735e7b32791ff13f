// A change of several statements is stored whole or not at all, also when the server refuses one
// of them or the connection is lost at any of them; nothing is sent twice; and a server that
// cannot be reached is reported once per action.
#include <QCoreApplication>
#include <QScopeGuard>

#include "db/Action.h"
#include "db/Transaction.h"
#include "db/cMySQL.h"
#include "db/modMySQL_Func.h"
#include "platform/AppError.h"
#include "platform/Config.h"
#include "platform/Messages.h"
#include "support/TestSupport.h"

using db::Transaction;
using testing::Env;
using testing::TestServer;

namespace {

const QStringList kStatements = {QStringLiteral("START TRANSACTION"), QStringLiteral("INSERT INTO t_tx VALUES (1)"),
                                  QStringLiteral("INSERT INTO t_tx VALUES (2)"), QStringLiteral("COMMIT")};

QString StoredRows() { return TestServer::Scalar(QStringLiteral("SELECT COUNT(*) FROM ordavo_scratch.t_tx")); }

// The change under test: two rows and their commit, the commit looked up when its answer is lost.
Transaction::Outcome WriteTwoRows() {
    Transaction t;
    t.Exec(kStatements[1], 1);
    t.Exec(kStatements[2], 1);
    return t.Commit(
        [] { return Transaction::CountAtLeastOne(QStringLiteral("SELECT COUNT(*) FROM t_tx WHERE id = 2")); });
}

// Ends a session from the server and waits until the server has let it go.
void EndSession(long session) {
    QVERIFY(TestServer::KillSession(session));
    for (int i = 0; i < 50 && TestServer::Scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST "
                                                                "WHERE ID = %1").arg(session)) != QLatin1String("0");
         ++i)
        QTest::qWait(20);
}

// The rows of t_rows, as id:v in the order of id.
QString RowsAndValues() {
    return TestServer::Scalar(
        QStringLiteral("SELECT GROUP_CONCAT(id, ':', v ORDER BY id) FROM ordavo_scratch.t_rows"));
}

// Boxes that, as real ones do, run an event loop until they are answered.
class LoopingMessages : public testing::ScriptedMessages {
  public:
    bool loop = false;
    int Show(const QString& text, const QString& title, int style) override {
        if (loop) QTest::qWait(30);
        return ScriptedMessages::Show(text, title, style);
    }
};

}  // namespace

class TestTransaction : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        testing::ResetEnvironment();
        REQUIRE_SERVER();
        TestServer::Configure();
        QVERIFY(TestServer::Exec(QStringLiteral("DROP TABLE IF EXISTS ordavo_scratch.t_tx")));
        QVERIFY(TestServer::Exec(
            QStringLiteral("CREATE TABLE ordavo_scratch.t_tx (id INT PRIMARY KEY) ENGINE=InnoDB")));
        QVERIFY(TestServer::ConnectSession(QStringLiteral("ordavo_scratch")));
    }
    void cleanup() {
        if (db::gConn[0]) db::gConn[0]->SetFaultHook(nullptr);
        db::DBClose();
        TestServer::Exec(QStringLiteral("DROP TABLE IF EXISTS ordavo_scratch.t_tx"));
        QCoreApplication::processEvents();
    }

    // A fault at each statement in turn: lost before it reached the server (2006, 2013), lost
    // after the server carried it out (its answer lost), or refused.
    void faultAtEachStatement_data() {
        QTest::addColumn<int>("at");
        QTest::addColumn<unsigned>("fault");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("rows");
        const unsigned after = db::cMySQL::kFaultAfterRun;
        const int stored = int(Transaction::Outcome::Stored), notStored = int(Transaction::Outcome::NotStored);
        for (int at = 0; at < kStatements.size(); ++at) {
            const QByteArray name = kStatements[at].left(kStatements[at].indexOf(QLatin1Char(' ')) + 0).toLatin1() +
                                    QByteArray::number(at);
            // START TRANSACTION itself is not inside the transaction yet, and it changes nothing:
            // lost before or during, or its answer lost, it is sent again on the new connection
            // and the change goes through.
            const bool start = at == 0;
            QTest::newRow(name + " lost before") << at << 2006u << (start ? stored : notStored) << (start ? "2" : "0");
            QTest::newRow(name + " lost during") << at << 2013u << (start ? stored : notStored) << (start ? "2" : "0");
            QTest::newRow(name + " refused") << at << 1644u << notStored << "0";
            // Only a commit that the server carried out stores the change; the lookup finds it.
            const bool commit = at == kStatements.size() - 1;
            QTest::newRow(name + " answer lost")
                << at << (2013u | after) << (commit || start ? stored : notStored) << (commit || start ? "2" : "0");
        }
    }
    void faultAtEachStatement() {
        QFETCH(int, at);
        QFETCH(unsigned, fault);
        QFETCH(int, outcome);
        QFETCH(QString, rows);
        QHash<QString, int> sent;
        db::gConn[0]->SetFaultHook([&](const QString& sql) -> unsigned {
            const int n = ++sent[sql];
            return sql == kStatements[at] && n == 1 ? fault : 0u;
        });
        const long threadBefore = db::gConn[0]->thread_id();
        QCOMPARE(int(WriteTwoRows()), outcome);
        // One box at most, and it never says the change may be stored when it was not.
        QVERIFY(Env().messages->boxes.size() <= 1);
        for (const testing::Box& b : Env().messages->boxes)
            QVERIFY2(!b.text.contains(QStringLiteral("확인할 수 없습니다")), qPrintable(b.text));
        // Nothing inside the transaction was sent twice.
        for (const QString& s : kStatements.mid(1)) QVERIFY2(sent.value(s) <= 1, qPrintable(s));
        QCOMPARE(StoredRows(), rows);
        // The session goes on: the next statement runs (on a new connection after a loss), and
        // the next change is stored whole.
        db::gConn[0]->SetFaultHook(nullptr);
        QCOMPARE(db::GetScalar(QStringLiteral("SELECT 7")), QStringLiteral("7"));
        if (fault != 1644) QVERIFY(db::gConn[0]->thread_id() != threadBefore);
        TestServer::Exec(QStringLiteral("DELETE FROM ordavo_scratch.t_tx"));
        QCOMPARE(int(WriteTwoRows()), int(Transaction::Outcome::Stored));
        QCOMPARE(StoredRows(), QStringLiteral("2"));
    }

    // The same change inside a user's action, on a table of each engine: on MyISAM a ROLLBACK
    // undoes nothing, so a row written before the failure stays, and the verdict says what is
    // stored (part of it, or part and the rest cannot be told); on InnoDB it is all or nothing.
    void verdictOnEachEngine_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("at");  // the statement that fails
        QTest::addColumn<unsigned>("fault");
        QTest::addColumn<int>("verdict");
        QTest::addColumn<QString>("rows");
        using V = db::Action::Verdict;
        const unsigned after = db::cMySQL::kFaultAfterRun;
        QTest::newRow("InnoDB, second row refused") << "InnoDB" << 2 << 1644u << int(V::NotStored) << "0";
        QTest::newRow("InnoDB, second row lost") << "InnoDB" << 2 << 2013u << int(V::NotStored) << "0";
        QTest::newRow("MyISAM, first row refused") << "MyISAM" << 1 << 1644u << int(V::NotStored) << "0";
        QTest::newRow("MyISAM, first row's answer lost") << "MyISAM" << 1 << (2013u | after) << int(V::CannotTell) << "1";
        QTest::newRow("MyISAM, second row refused") << "MyISAM" << 2 << 1644u << int(V::PartlyStored) << "1";
        QTest::newRow("MyISAM, second row not sent") << "MyISAM" << 2 << 2006u << int(V::PartlyStored) << "1";
        QTest::newRow("MyISAM, second row lost") << "MyISAM" << 2 << 2013u << int(V::PartStoredRestUnknown) << "1";
        QTest::newRow("MyISAM, second row's answer lost") << "MyISAM" << 2 << (2013u | after) << int(V::PartStoredRestUnknown) << "2";
        QTest::newRow("MyISAM, commit's answer lost") << "MyISAM" << 3 << (2013u | after) << int(V::Stored) << "2";
        // The rows are stored as each was written: the COMMIT has nothing left to decide.
        QTest::newRow("MyISAM, commit refused") << "MyISAM" << 3 << 1213u << int(V::Stored) << "2";
        QTest::newRow("InnoDB, commit refused") << "InnoDB" << 3 << 1213u << int(V::NotStored) << "0";
        QTest::newRow("MyISAM, clean") << "MyISAM" << -1 << 0u << int(V::Stored) << "2";
    }
    void verdictOnEachEngine() {
        QFETCH(QString, engine);
        QFETCH(int, at);
        QFETCH(unsigned, fault);
        QVERIFY(TestServer::Exec(QStringLiteral("ALTER TABLE ordavo_scratch.t_tx ENGINE = %1").arg(engine)));
        // The engines are read once a session: this one starts after the change of engine.
        db::DBClose();
        QVERIFY(TestServer::ConnectSession(QStringLiteral("ordavo_scratch")));
        db::gConn[0]->SetFaultHook([&](const QString& sql) -> unsigned { return sql == kStatements.value(at) ? fault : 0u; });
        db::Action action;
        WriteTwoRows();
        db::gConn[0]->SetFaultHook(nullptr);
        QFETCH(int, verdict);
        QCOMPARE(int(action.Finish()), verdict);
        QFETCH(QString, rows);
        QCOMPARE(StoredRows(), rows);
        QVERIFY(Env().messages->boxes.size() <= 1);
    }

    // The engine changed while the client runs, after the session read the engines at its first
    // transaction: a failed change is told by the engine the table has when it fails, in the same
    // session and on a session made again after a lost connection. Where the engines cannot be
    // read then (the server did not answer in time), no roll-back is assumed.
    void verdictFollowsEngineNow_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("reconnect");
        QTest::addColumn<int>("at");          // the statement that fails
        QTest::addColumn<unsigned>("fault");
        QTest::addColumn<int>("verdict");
        QTest::addColumn<QString>("box");     // how the box begins; empty: no box
        QTest::addColumn<QString>("rows");
        using V = db::Action::Verdict;
        const unsigned unanswered = 2013u | db::cMySQL::kFaultAfterRun | db::cMySQL::kFaultNoAnswer;
        const QString part = db::Action::PartlyStoredText(), none = db::Action::NotStoredText();
        const QString noAnswer = db::Action::NoAnswerText(15) + QStringLiteral("\r\n") + db::Action::CannotTellText();
        for (const bool reconnect : {false, true}) {
            const char* when = reconnect ? "after a reconnect" : "same session";
            QTest::addRow("InnoDB to MyISAM, %s, second row refused", when)
                << "InnoDB" << "MyISAM" << reconnect << 2 << 1644u << int(V::PartlyStored) << part << "1";
            QTest::addRow("MyISAM to InnoDB, %s, second row refused", when)
                << "MyISAM" << "InnoDB" << reconnect << 2 << 1644u << int(V::NotStored) << none << "0";
        }
        // The new session reads the engines afresh as its first transaction starts: a COMMIT is
        // sent as one that decides something only where a table can undo what was written.
        QTest::newRow("InnoDB to MyISAM, after a reconnect, commit refused")
            << "InnoDB" << "MyISAM" << true << 3 << 1213u << int(V::Stored) << QString() << "2";
        QTest::newRow("MyISAM to InnoDB, after a reconnect, commit refused")
            << "MyISAM" << "InnoDB" << true << 3 << 1213u << int(V::NotStored)
            << db::Action::LockedText(QStringLiteral("COMMIT")) << "0";
        QTest::newRow("InnoDB, second row unanswered: engines unread")
            << "InnoDB" << "InnoDB" << false << 2 << unanswered << int(V::CannotTell) << noAnswer << "0";
        QTest::newRow("MyISAM, second row unanswered: engines unread")
            << "MyISAM" << "MyISAM" << false << 2 << unanswered << int(V::CannotTell) << noAnswer << "2";
    }
    void verdictFollowsEngineNow() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, reconnect);
        QFETCH(unsigned, fault);
        platform::SetConfigValue(QStringLiteral("database"), QStringLiteral("read_timeout_seconds"), QStringLiteral("15"));
        QVERIFY(TestServer::Exec(QStringLiteral("ALTER TABLE ordavo_scratch.t_tx ENGINE = %1").arg(from)));
        db::DBClose();
        QVERIFY(TestServer::ConnectSession(QStringLiteral("ordavo_scratch")));
        QVERIFY(testing::ReadEnginesNow());
        QVERIFY(TestServer::Exec(QStringLiteral("ALTER TABLE ordavo_scratch.t_tx ENGINE = %1").arg(to)));
        if (reconnect) {
            QVERIFY(testing::ReadOnNewSession());
            Env().messages->boxes.clear();
        }
        QFETCH(int, at);
        db::gConn[0]->SetFaultHook([&](const QString& sql) -> unsigned { return sql == kStatements[at] ? fault : 0u; });
        db::Action::Verdict v;
        {
            db::Action action;
            WriteTwoRows();
            db::gConn[0]->SetFaultHook(nullptr);
            v = action.Finish();
        }
        QFETCH(int, verdict);
        QCOMPARE(int(v), verdict);
        QFETCH(QString, box);
        QCOMPARE(Env().messages->boxes.size(), box.isEmpty() ? 0 : 1);
        if (!box.isEmpty())
            QVERIFY2(Env().messages->boxes[0].text.startsWith(box), qPrintable(Env().messages->boxes[0].text));
        // Once the session given up has ended, the table holds what the box said.
        QVERIFY(db::gConn[0]->ConnectAgainIfLost());
        QFETCH(QString, rows);
        QCOMPARE(StoredRows(), rows);
    }

    // A statement of several rows that the server refuses part way (a trigger refuses the third
    // row): on MyISAM the rows changed before the refusal stay, and the ROLLBACK's warning says
    // so; the verdict says what is stored. Where the transaction's other writes kept there leave
    // the warning open, a refused statement of more rows than one may have written: the rest
    // cannot be told. One that writes one row at most (one row of values, a condition on the
    // key) wrote nothing. On InnoDB nothing is stored.
    void refusedPartWay_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QStringList>("statements");  // sent in turn in one transaction
        QTest::addColumn<int>("verdict");
        QTest::addColumn<QString>("box");   // how the box begins
        QTest::addColumn<QString>("rows");  // id:v of the rows stored afterwards
        using V = db::Action::Verdict;
        const QString part = db::Action::PartlyStoredText(), none = db::Action::NotStoredText();
        const QString rest = db::Action::PartStoredRestRefusedText();
        const QString added = QStringLiteral("INSERT INTO t_rows VALUES (9, 0)");
        const QString deleteAll = QStringLiteral("DELETE FROM t_rows ORDER BY id"),
                      updateAll = QStringLiteral("UPDATE t_rows SET v = 1 ORDER BY id");
        const QString four = QStringLiteral("1:0,2:0,3:0,4:0");
        for (const char* engine : {"MyISAM", "InnoDB"}) {
            const bool keeps = QLatin1String(engine) == QLatin1String("MyISAM");
            QTest::addRow("%s, every row deleted, refused at the third", engine)
                << engine << QStringList{deleteAll} << int(keeps ? V::PartlyStored : V::NotStored) << (keeps ? part : none)
                << (keeps ? "3:0,4:0" : four);
            QTest::addRow("%s, every row updated, refused at the third", engine)
                << engine << QStringList{updateAll} << int(keeps ? V::PartlyStored : V::NotStored) << (keeps ? part : none)
                << (keeps ? "1:1,2:1,3:0,4:0" : four);
            QTest::addRow("%s, a row added, then every row deleted, refused at the third", engine)
                << engine << QStringList{added, deleteAll} << int(keeps ? V::PartStoredRestUnknown : V::NotStored)
                << (keeps ? rest : none) << (keeps ? "3:0,4:0,9:0" : four);
            QTest::addRow("%s, a row added, then every row updated, refused at the third", engine)
                << engine << QStringList{added, updateAll} << int(keeps ? V::PartStoredRestUnknown : V::NotStored)
                << (keeps ? rest : none) << (keeps ? "1:1,2:1,3:0,4:0,9:0" : four);
        }
        // The refusal comes at the statement's first row: the ROLLBACK says nothing was kept.
        QTest::newRow("MyISAM, the rows from the third deleted, refused at the first of them")
            << "MyISAM" << QStringList{QStringLiteral("DELETE FROM t_rows WHERE id >= 3 ORDER BY id")} << int(V::NotStored)
            << none << four;
        QTest::newRow("MyISAM, a row added, then the third deleted by its key")
            << "MyISAM" << QStringList{added, QStringLiteral("DELETE FROM t_rows WHERE id = 3")} << int(V::PartlyStored)
            << part << "1:0,2:0,3:0,4:0,9:0";
        QTest::newRow("MyISAM, a row added, then the third updated by its value and key")
            << "MyISAM" << QStringList{added, QStringLiteral("UPDATE t_rows SET v = 1 WHERE v = 0 AND id = 3")}
            << int(V::PartlyStored) << part << "1:0,2:0,3:0,4:0,9:0";
        QTest::newRow("MyISAM, a row added, then one whose key is taken")
            << "MyISAM" << QStringList{added, QStringLiteral("INSERT INTO t_rows VALUES (1, 5)")} << int(V::PartlyStored)
            << part << "1:0,2:0,3:0,4:0,9:0";
        QTest::newRow("MyISAM, a row added, then rows of values, the second's key taken")
            << "MyISAM" << QStringList{added, QStringLiteral("INSERT INTO t_rows VALUES (10, 0), (1, 0), (11, 0)")}
            << int(V::PartStoredRestUnknown) << rest << "1:0,2:0,3:0,4:0,9:0,10:0";
    }
    void refusedPartWay() {
        QFETCH(QString, engine);
        QFETCH(QStringList, statements);
        const auto drop = qScopeGuard([] { TestServer::Exec(QStringLiteral("DROP TABLE IF EXISTS ordavo_scratch.t_rows")); });
        QVERIFY(TestServer::Exec(QStringLiteral("DROP TABLE IF EXISTS ordavo_scratch.t_rows")));
        QVERIFY(TestServer::Exec(
            QStringLiteral("CREATE TABLE ordavo_scratch.t_rows (id INT PRIMARY KEY, v INT NOT NULL) ENGINE = %1").arg(engine)));
        QVERIFY(TestServer::Exec(QStringLiteral("INSERT INTO ordavo_scratch.t_rows VALUES (1, 0), (2, 0), (3, 0), (4, 0)")));
        for (const char* event : {"DELETE", "UPDATE"})
            QVERIFY(TestServer::Exec(QStringLiteral("CREATE TRIGGER ordavo_scratch.t_rows_%1 BEFORE %1 ON ordavo_scratch.t_rows "
                                                    "FOR EACH ROW BEGIN IF OLD.id = 3 THEN SIGNAL SQLSTATE '45000' SET "
                                                    "MESSAGE_TEXT = 'refused'; END IF; END")
                                         .arg(QLatin1String(event))));
        // The session reads the engines as the table has them.
        db::DBClose();
        QVERIFY(TestServer::ConnectSession(QStringLiteral("ordavo_scratch")));
        db::Action::Verdict v;
        {
            db::Action action;
            Transaction t;
            for (const QString& sql : statements)
                if (!t.Exec(sql)) break;
            QVERIFY(!t.ok());
            t.Commit();
            v = action.Finish();
        }
        QFETCH(int, verdict);
        QCOMPARE(int(v), verdict);
        QCOMPARE(Env().messages->boxes.size(), 1);
        QFETCH(QString, box);
        QVERIFY2(Env().messages->boxes[0].text.startsWith(box), qPrintable(Env().messages->boxes[0].text));
        QFETCH(QString, rows);
        QCOMPARE(RowsAndValues(), rows);
    }

    // A transaction its caller rolls back (a check failed after a row was written), explicitly or
    // by an early return: the row written to a table that keeps it stays, by the engine the table
    // has then (changed since the session read the engines), and the verdict says so. The engines
    // are read before the ROLLBACK, which may find the server gone.
    void callerRollsBack_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("explicitly");
        QTest::addColumn<unsigned>("fault");  // at the ROLLBACK
        QTest::addColumn<int>("verdict");
        QTest::addColumn<QString>("rows");
        using V = db::Action::Verdict;
        for (const bool explicitly : {true, false}) {
            const char* how = explicitly ? "explicitly" : "by an early return";
            QTest::addRow("InnoDB to MyISAM, rolled back %s", how)
                << "InnoDB" << "MyISAM" << explicitly << 0u << int(V::PartlyStored) << "1";
            QTest::addRow("MyISAM to InnoDB, rolled back %s", how)
                << "MyISAM" << "InnoDB" << explicitly << 0u << int(V::NotStored) << "0";
        }
        QTest::newRow("InnoDB to MyISAM, rolled back explicitly, the ROLLBACK unanswered")
            << "InnoDB" << "MyISAM" << true << (2013u | db::cMySQL::kFaultAfterRun | db::cMySQL::kFaultNoAnswer)
            << int(V::PartlyStored) << "1";
    }
    void callerRollsBack() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, explicitly);
        QFETCH(unsigned, fault);
        QVERIFY(TestServer::Exec(QStringLiteral("ALTER TABLE ordavo_scratch.t_tx ENGINE = %1").arg(from)));
        db::DBClose();
        QVERIFY(TestServer::ConnectSession(QStringLiteral("ordavo_scratch")));
        QVERIFY(testing::ReadEnginesNow());
        QVERIFY(TestServer::Exec(QStringLiteral("ALTER TABLE ordavo_scratch.t_tx ENGINE = %1").arg(to)));
        db::gConn[0]->SetFaultHook([&](const QString& sql) { return sql == QLatin1String("ROLLBACK") ? fault : 0u; });
        db::Action::Verdict v;
        {
            db::Action action;
            {
                Transaction t;
                QVERIFY(t.Exec(kStatements[1], 1));
                if (explicitly) t.Rollback();
            }
            db::gConn[0]->SetFaultHook(nullptr);
            action.MarkNotStored(QStringLiteral("자료저장을 실패하였습니다."));
            v = action.Finish();
        }
        QFETCH(int, verdict);
        QCOMPARE(int(v), verdict);
        QFETCH(QString, rows);
        QCOMPARE(StoredRows(), rows);
    }

    // A COMMIT the server refused, and the session ended before the engines could be read: no
    // roll-back is assumed, and nothing is said stored either. The change cannot be told.
    void refusedCommitEnginesUnread_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("rows");
        QTest::newRow("InnoDB") << "InnoDB" << "0";
        QTest::newRow("MyISAM") << "MyISAM" << "2";
    }
    void refusedCommitEnginesUnread() {
        QFETCH(QString, engine);
        QVERIFY(TestServer::Exec(QStringLiteral("ALTER TABLE ordavo_scratch.t_tx ENGINE = %1").arg(engine)));
        db::DBClose();
        QVERIFY(TestServer::ConnectSession(QStringLiteral("ordavo_scratch")));
        db::gConn[0]->SetFaultHook([](const QString& sql) -> unsigned {
            if (sql != QLatin1String("COMMIT")) return 0u;
            EndSession(db::gConn[0]->thread_id());
            return 1213u;
        });
        db::Action::Verdict v;
        {
            db::Action action;
            WriteTwoRows();
            db::gConn[0]->SetFaultHook(nullptr);
            v = action.Finish();
        }
        QCOMPARE(int(v), int(db::Action::Verdict::CannotTell));
        QCOMPARE(Env().messages->boxes.size(), 1);
        QVERIFY2(Env().messages->boxes[0].text.startsWith(db::Action::CannotTellText()),
                 qPrintable(Env().messages->boxes[0].text));
        QFETCH(QString, rows);
        QCOMPARE(StoredRows(), rows);
    }

    // A trigger that refuses the second row: the first is not left behind.
    void triggerRefusal() {
        QVERIFY(TestServer::Exec(QStringLiteral(
            "CREATE TRIGGER ordavo_scratch.t_tx_refuse BEFORE INSERT ON ordavo_scratch.t_tx FOR EACH ROW "
            "BEGIN IF NEW.id = 2 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'; END IF; END")));
        QCOMPARE(int(WriteTwoRows()), int(Transaction::Outcome::NotStored));
        QCOMPARE(StoredRows(), QStringLiteral("0"));
        QCOMPARE(Env().messages->boxes.size(), 1);
        QVERIFY(Env().messages->boxes[0].text.contains(QStringLiteral("변경한 내용은 저장되지 않았습니다.")));
    }

    // A session ended from the server while the program waited for the user: the next change
    // starts its transaction on a new session and is stored, with no box.
    void killedSessionBeforeChange() {
        EndSession(db::gConn[0]->thread_id());
        QCOMPARE(int(WriteTwoRows()), int(Transaction::Outcome::Stored));
        QCOMPARE(StoredRows(), QStringLiteral("2"));
        QVERIFY2(Env().messages->boxes.isEmpty(), qPrintable(Env().messages->boxes.value(0).text));
    }

    // A commit whose answer is lost with no way to look it up is reported as unknown.
    void lostCommitWithoutLookup() {
        db::gConn[0]->SetFaultHook([](const QString& sql) -> unsigned {
            return sql == QLatin1String("COMMIT") ? (2013u | db::cMySQL::kFaultAfterRun) : 0u;
        });
        Transaction t;
        QVERIFY(t.Exec(kStatements[1], 1));
        QCOMPARE(int(t.Commit()), int(Transaction::Outcome::Unknown));
        db::gConn[0]->SetFaultHook(nullptr);
        QCOMPARE(StoredRows(), QStringLiteral("1"));
    }

    // Inside a user's action a COMMIT the server did not answer in time is "cannot tell" at once:
    // looking it up would wait for that server again before the user has read anything. The
    // action's box says so, and the window looks the change up once the box is read.
    void unansweredCommitInsideActionNotLookedUp() {
        bool lookedUp = false;
        Transaction::Outcome out = Transaction::Outcome::NotStored;
        {
            db::Action action;
            db::gConn[0]->SetFaultHook([](const QString& sql) -> unsigned {
                return sql == QLatin1String("COMMIT")
                           ? (2013u | db::cMySQL::kFaultAfterRun | db::cMySQL::kFaultNoAnswer)
                           : 0u;
            });
            Transaction t;
            QVERIFY(t.Exec(kStatements[1], 1));
            out = t.Commit([&] {
                lookedUp = true;
                return Transaction::CountAtLeastOne(QStringLiteral("SELECT COUNT(*) FROM t_tx WHERE id = 1"));
            });
            db::gConn[0]->SetFaultHook(nullptr);
            QCOMPARE(int(action.verdict()), int(db::Action::Verdict::CannotTell));
        }
        QCOMPARE(int(out), int(Transaction::Outcome::Unknown));
        QVERIFY(!lookedUp);
        QCOMPARE(StoredRows(), QStringLiteral("1"));
        QCOMPARE(Env().messages->boxes.size(), 1);
        QVERIFY2(Env().messages->boxes[0].text.contains(QStringLiteral("확인할 수 없습니다")),
                 qPrintable(Env().messages->boxes[0].text));
    }

    // With the server out of reach, the action's first failure says so once; what follows from
    // it in the same action (further statements, the error of a read that found no answer)
    // adds no box. The next action tries the server again.
    void unreachableServerOneBox() {
        auto* looping = new LoopingMessages;
        platform::SetMessageService(std::unique_ptr<platform::MessageService>(looping));
        Env().messages = looping;
        looping->answers = {platform::vbOK, platform::vbYes};
        db::cMySQL& c = *db::gConn[0];
        const long port = c.port();
        c.port(1);  // nothing listens there: every reconnect fails
        c.SetFaultHook([](const QString& sql) -> unsigned { return sql.startsWith(QLatin1String("UPDATE")) ? 2006u : 0u; });
        db::ExecSQL(QStringLiteral("UPDATE t_tx SET id = 3"));
        QCOMPARE(Env().messages->boxes.size(), 1);
        const QString text = Env().messages->boxes[0].text;
        QVERIFY2(text.contains(QStringLiteral("데이터베이스 서버에 접속할 수 없습니다.")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("변경한 내용은 저장되지 않았습니다.")), qPrintable(text));
        bool raised = false;
        try {
            db::GetScalar(QStringLiteral("SELECT 1"));
        } catch (const platform::AppError& e) {
            raised = true;
            platform::ErrBox(e, QStringLiteral("test"));
        }
        QVERIFY(raised);
        QCOMPARE(Env().messages->boxes.size(), 1);
        // A question asked in the same action runs an event loop of its own, as a real box does;
        // the action goes on after it, and its write adds no second connection box.
        looping->loop = true;
        QCOMPARE(platform::MsgYesNo(QStringLiteral("선택된 내역을 삭제하시겠습니까?")), int(platform::vbYes));
        db::ExecSQL(QStringLiteral("DELETE FROM t_tx"));
        QCOMPARE(Env().messages->boxes.size(), 2);
        // The action is over once the event loop has control again.
        QTest::qWait(100);
        c.SetFaultHook(nullptr);
        c.port(port);
        QCOMPARE(db::GetScalar(QStringLiteral("SELECT 1")), QStringLiteral("1"));
    }
};

ORDAVO_TEST_MAIN(TestTransaction)
#include "tst_transaction.moc"
