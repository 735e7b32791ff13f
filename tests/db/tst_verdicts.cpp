// What an action's verdict and its one box make of the statements it sent and of what its caller
// marked: a verdict only moves towards the truth. Once something is known stored nothing later
// makes it "not stored"; a write refused before a later store is not forgotten.
#include <QCoreApplication>

#include "db/Action.h"
#include "platform/AppError.h"
#include "platform/Messages.h"
#include "support/TestSupport.h"

using db::Action;
using db::StatementOutcome;
using testing::Env;

namespace {

using R = StatementOutcome::Result;

StatementOutcome Outcome(const QString& sql, R result, bool inTransaction = false) {
    StatementOutcome o;
    o.sql = sql;
    o.result = result;
    o.inTransaction = inTransaction;
    o.ran = result == R::Lost || result == R::NoAnswer ? StatementOutcome::Ran::Maybe : StatementOutcome::Ran::No;
    o.error = result == R::ConnectFailed ? 2002 : result == R::Lost ? 2013 : 1644;
    o.text = QStringLiteral("failed");
    o.waitedSeconds = 15;
    return o;
}

// One step of an action: a statement that failed, or what the caller marked.
enum Step { kStored, kNotStored, kNotStoredSaying, kCannotTell, kReadLost, kReadUnreachable, kWriteRefused,
            kWriteLost, kCommitLost, kLineWriteUnanswered, kDetailFailed, kOwnWriteRefused, kOwnWriteUnanswered,
            kReadNotSent, kOptionUnread };

void Apply(Action& a, Step s) {
    switch (s) {
    case kStored: a.MarkStored(); break;
    case kNotStored: a.MarkNotStored(); break;
    case kNotStoredSaying: a.MarkNotStored(QStringLiteral("상태를 바꾸지 못했습니다.")); break;
    case kCannotTell: a.MarkCannotTell(); break;
    case kReadLost: a.Record(Outcome(QStringLiteral("SELECT * FROM ordbook_m"), R::Lost)); break;
    case kReadUnreachable: a.Record(Outcome(QStringLiteral("SELECT * FROM ordbook_m"), R::ConnectFailed)); break;
    case kWriteRefused: a.Record(Outcome(QStringLiteral("UPDATE ordbook_m SET ordstate = 0"), R::Refused)); break;
    case kWriteLost: a.Record(Outcome(QStringLiteral("UPDATE ordbook_d SET ordqnt = 3"), R::Lost)); break;
    case kCommitLost: a.Record(Outcome(QStringLiteral("COMMIT"), R::Lost, true)); break;
    case kLineWriteUnanswered: a.Record(Outcome(QStringLiteral("INSERT INTO ordbook_d VALUES (1)"), R::NoAnswer, true)); break;
    case kDetailFailed: a.MarkNotStored(QStringLiteral("자료 저장중 Detail에서 오류가 발생했습니다.")); break;
    case kReadNotSent: a.Record(Outcome(QStringLiteral("SELECT optvalue FROM options"), R::NotSent)); break;
    case kOptionUnread:
        a.MarkError(91, QStringLiteral("GetOption"), QStringLiteral("Object variable or With block variable not set"));
        break;
    case kOwnWriteRefused:
    case kOwnWriteUnanswered: {
        const Action::ProgramOwn own;
        a.Record(Outcome(QStringLiteral("INSERT INTO options (optname, optvalue) VALUES ('특별단가사용','1')"),
                         s == kOwnWriteRefused ? R::Refused : R::NoAnswer));
        break;
    }
    }
}

}  // namespace

class TestVerdicts : public QObject {
    Q_OBJECT
  private slots:
    void init() { testing::ResetEnvironment(); }

    void verdicts_data() {
        QTest::addColumn<QList<int>>("steps");
        QTest::addColumn<int>("verdict");
        QTest::addColumn<QString>("boxSays");     // the box's first paragraph holds this
        QTest::addColumn<QString>("boxNever");    // and never this
        using V = Action::Verdict;
        const QString stored = QStringLiteral("저장되었습니다"), notStored = QStringLiteral("저장되지 않았습니다");
        const QString partly = QStringLiteral("일부만 저장되었습니다");
        QTest::newRow("stored") << QList<int>{kStored} << int(V::Stored) << QString() << notStored;
        QTest::newRow("a refused write") << QList<int>{kWriteRefused} << int(V::NotStored) << notStored << stored;
        QTest::newRow("stored, then the read after it lost")
            << QList<int>{kStored, kReadLost} << int(V::StoredNotReread) << stored << notStored;
        // The server died after the COMMIT: the reads after it find no server.
        QTest::newRow("stored, then no server for the read after it")
            << QList<int>{kStored, kReadUnreachable} << int(V::StoredNotReread) << stored << notStored;
        QTest::newRow("stored, then marked not stored")
            << QList<int>{kStored, kNotStored} << int(V::PartlyStored) << partly << notStored;
        QTest::newRow("stored, then a later part not stored, saying which")
            << QList<int>{kStored, kNotStoredSaying} << int(V::PartlyStored) << QStringLiteral("상태를 바꾸지 못했습니다")
            << notStored;
        QTest::newRow("stored, then marked cannot tell")
            << QList<int>{kStored, kCannotTell} << int(V::PartStoredRestUnknown)
            << QStringLiteral("확인할 수 없습니다") << notStored;
        QTest::newRow("stored, then a later write refused")
            << QList<int>{kStored, kWriteRefused} << int(V::PartlyStored) << partly << notStored;
        // A failure before a later store is kept.
        QTest::newRow("a write refused, then a later one stored")
            << QList<int>{kWriteRefused, kStored} << int(V::PartlyStored) << partly << notStored;
        QTest::newRow("marked not stored, then a later write stored")
            << QList<int>{kNotStored, kStored} << int(V::PartlyStored) << partly << notStored;
        // A lost answer settled by a look-up is no failure of its own.
        QTest::newRow("a lost COMMIT looked up and found")
            << QList<int>{kCommitLost, kStored} << int(V::Stored) << QString() << notStored;
        QTest::newRow("a lost write whose fate cannot be told")
            << QList<int>{kWriteLost} << int(V::CannotTell) << QStringLiteral("확인할 수 없습니다") << notStored;
        // The action's own words keep the verdict and the reason of the failed statement.
        QTest::newRow("own words after a refused write")
            << QList<int>{kWriteRefused, kDetailFailed} << int(V::NotStored)
            << QStringLiteral("Detail에서 오류가 발생했습니다.\r\n변경한 내용은 저장되지 않았습니다.") << stored;
        QTest::newRow("own words after a write unanswered")
            << QList<int>{kLineWriteUnanswered, kDetailFailed} << int(V::NotStored)
            << QStringLiteral("Detail에서 오류가 발생했습니다.\r\n서버가 15초 동안 응답하지 않아") << stored;
        QTest::newRow("a lost write looked up and found")
            << QList<int>{kWriteLost, kStored} << int(V::Stored) << QString() << notStored;
        // A write lost after a stored one, looked up: it settles that write only.
        QTest::newRow("stored, a later write lost, looked up and found")
            << QList<int>{kStored, kWriteLost, kStored} << int(V::Stored) << QString() << notStored;
        QTest::newRow("stored, a later write lost, looked up and missing")
            << QList<int>{kStored, kWriteLost, kNotStored} << int(V::PartlyStored) << partly << notStored;
        QTest::newRow("stored, a later write lost, not looked up")
            << QList<int>{kStored, kWriteLost} << int(V::PartStoredRestUnknown)
            << QStringLiteral("일부는 저장되었으나") << notStored;
        // An error the program raised because a statement was not sent (the server was found
        // away before, and told) adds no words of the program's internals.
        QTest::newRow("an option unread because its read was not sent")
            << QList<int>{kReadNotSent, kOptionUnread} << int(V::NotStored) << notStored << QStringLiteral("Error 91");
        QTest::newRow("an error of the program's own")
            << QList<int>{kOptionUnread} << int(V::NotStored) << notStored << stored;
        // The program's own write (an option's default row) is not the user's.
        QTest::newRow("stored, then the program's own write refused")
            << QList<int>{kStored, kOwnWriteRefused} << int(V::Stored) << QString() << notStored;
        QTest::newRow("stored, then no answer to the program's own write")
            << QList<int>{kStored, kOwnWriteUnanswered} << int(V::StoredNotReread) << stored << notStored;
    }

    // The rule, cell by cell: what the earlier writes came to, then one statement (a read or a
    // write, inside a transaction or not) and what became of it, fed to an action the way the
    // connection and the callers feed it; the verdict and its box.
    void rule_data() {
        QTest::addColumn<int>("earlier");
        QTest::addColumn<int>("came");
        QTest::addColumn<bool>("write");
        QTest::addColumn<bool>("inTransaction");
        QTest::addColumn<QChar>("verdict");
        // S stored, N not stored, C cannot tell, R stored but not read again, P partly stored,
        // U part stored and the rest cannot be told. Per earlier state, per kind of statement
        // (read outside, read inside, write outside, write inside a transaction), per outcome
        // (done, refused, no row, lost, no answer, not sent).
        const char* const expected[4][4] = {
            /* none    */ {"SNSNNN", "SNSNNN", "SNNCCN", "SNNNNN"},
            /* stored  */ {"SRSRRR", "SPSPPP", "SPPUUP", "SPPPPP"},
            /* refused */ {"NNNNNN", "NNNNNN", "PNNCCN", "NNNNNN"},
            /* unknown */ {"CCCCCC", "CCCCCC", "UCCCCC", "CCCCCC"},
        };
        const char* const earlierNames[] = {"none", "stored", "refused", "unknown"};
        const char* const cameNames[] = {"done", "refused", "no row", "lost", "no answer", "not sent"};
        for (int e = 0; e < 4; ++e)
            for (int kind = 0; kind < 4; ++kind)
                for (int c = 0; c < 6; ++c) {
                    const bool write = kind >= 2, inTransaction = kind % 2 == 1;
                    QTest::addRow("%s, then a %s %s: %s", earlierNames[e], write ? "write" : "read",
                                  inTransaction ? "in a transaction" : "outside one", cameNames[c])
                        << e << c << write << inTransaction << QChar(QLatin1Char(expected[e][kind][c]));
                }
    }
    void rule() {
        QFETCH(int, earlier);
        QFETCH(int, came);
        QFETCH(bool, write);
        QFETCH(bool, inTransaction);
        QFETCH(QChar, verdict);
        using V = Action::Verdict;
        using C = Action::Came;
        const QString sql = write ? QStringLiteral("UPDATE ordbook_d SET ordqnt = 3 WHERE seq = 2")
                                  : QStringLiteral("SELECT ordqnt FROM ordbook_d WHERE seq = 2");
        V v;
        {
            Action a;
            switch (earlier) {
            case 1: a.MarkStored(); break;
            case 2: Apply(a, kWriteRefused); break;
            case 3: Apply(a, kWriteLost); break;
            default: break;
            }
            switch (C(came)) {
            case C::Done:
            case C::NoRow: {
                StatementOutcome done = Outcome(sql, R::Done, inTransaction);
                done.affected = C(came) == C::Done ? 1 : 0;
                a.Record(done);
                // The caller tells what a write it sent came to outside a transaction: its row
                // found, or none; inside one the transaction does (none found: rolled back).
                if (write && C(came) == C::Done && !inTransaction) a.MarkStored();
                if (write && C(came) == C::NoRow) a.MarkNotStored();
                break;
            }
            case C::Refused: a.Record(Outcome(sql, R::Refused, inTransaction)); break;
            case C::Lost: a.Record(Outcome(sql, R::Lost, inTransaction)); break;
            case C::NoAnswer: a.Record(Outcome(sql, R::NoAnswer, inTransaction)); break;
            case C::NotSent: a.Record(Outcome(sql, R::NotSent, inTransaction)); break;
            }
            v = a.Finish();
        }
        const QString letters = QStringLiteral("SNCRPU");
        QCOMPARE(letters.at(int(v)), verdict);
        // The one box: none when stored; otherwise its first paragraph says the verdict.
        const QList<testing::Box>& boxes = Env().messages->boxes;
        if (v == V::Stored) {
            QVERIFY2(boxes.isEmpty(), qPrintable(boxes.value(0).text));
            return;
        }
        QCOMPARE(boxes.size(), 1);
        const QString head = boxes[0].text.section(QStringLiteral("\r\n\r\n"), 0, 0);
        const bool unknown = head.contains(QStringLiteral("확인할 수 없습니다"));
        QCOMPARE(unknown, v == V::CannotTell || v == V::PartStoredRestUnknown);
        if (v == V::StoredNotReread || v == V::PartlyStored || v == V::PartStoredRestUnknown)
            QVERIFY2(!head.contains(QStringLiteral("저장되지 않았습니다")), qPrintable(head));
    }

    // The end of an action, however it ends, runs what was left for after it once, after the box
    // of the outermost action; an action of its own (a dialog's save) shows its box at once.
    void endsOnce() {
        QList<QString> order;
        QObject ctx;
        {
            Action outer;
            {
                Action joined;
                joined.Record(Outcome(QStringLiteral("UPDATE ordbook_m SET deldate = '2024-03-20'"), R::NoAnswer));
                joined.AtEnd(&ctx, [&](Action::Verdict v) { order << QStringLiteral("after %1").arg(int(v)); });
                joined.AtEnd(&ctx, [&](Action::Verdict) { order << QStringLiteral("twice"); });
                QCOMPARE(joined.Finish(), Action::Verdict::CannotTell);
                QVERIFY(Env().messages->boxes.isEmpty());
                QVERIFY(order.isEmpty());
            }
            {
                Action own(Action::Unit::Own);
                QCOMPARE(Action::Current(), &own);
                own.MarkNotStored(QStringLiteral("수정된 내용이 없거나, 자료저장을 실패하였습니다."));
                own.Finish();
                QCOMPARE(Env().messages->boxes.size(), 1);
                QVERIFY(Env().messages->boxes[0].text.contains(QStringLiteral("자료저장을 실패하였습니다")));
            }
            QCOMPARE(Action::Current(), &outer);
            // The outer action ends by its destructor, after an early return.
        }
        QCOMPARE(Action::Current(), nullptr);
        QCOMPARE(Env().messages->boxes.size(), 2);
        QVERIFY(Env().messages->boxes[1].text.contains(QStringLiteral("확인할 수 없습니다")));
        QCOMPARE(order, QList<QString>{QStringLiteral("after %1").arg(int(Action::Verdict::CannotTell))});
    }
    // A window the user works in, opened from an action that has already failed (a cell edit's
    // search window after a read of the edit failed): while it is open its own failures show their
    // boxes (a procedure's error box, its save's verdict), each once; once it has closed, the
    // action it was opened from still knows its failure, adds no box of a procedure, and tells
    // the failure in its one box.
    void windowOpenedAfterFailure() {
        const platform::AppError error(5, QStringLiteral("FillList"), QStringLiteral("Invalid procedure call"));
        {
            Action a;
            a.Record(Outcome(QStringLiteral("SELECT * FROM ordbook_m"), R::Lost));
            QVERIFY(platform::FollowUpErrorsSuppressed());
            {
                const Action::UserWindow window;
                platform::ErrBox(error, QStringLiteral("FrmProd_sel"));
                QCOMPARE(Env().messages->boxes.size(), 1);
                {
                    Action save(Action::Unit::Own);
                    save.Record(Outcome(QStringLiteral("UPDATE product_d SET price = 1300"), R::Refused));
                    QCOMPARE(save.Finish(), Action::Verdict::NotStored);
                }
                QCOMPARE(Env().messages->boxes.size(), 2);
                // The save's failure ended with it: the window's next error is told too.
                platform::ErrBox(error, QStringLiteral("FrmProd_sel"));
                QCOMPARE(Env().messages->boxes.size(), 3);
            }
            QVERIFY(platform::FollowUpErrorsSuppressed());
            platform::ErrBox(error, QStringLiteral("FrmMain"));
            QCOMPARE(Env().messages->boxes.size(), 3);
        }
        QCOMPARE(Env().messages->boxes.size(), 4);
        QVERIFY2(Env().messages->boxes[3].text.startsWith(Action::ConnectLostText()),
                 qPrintable(Env().messages->boxes[3].text));
    }

    void verdicts() {
        QFETCH(QList<int>, steps);
        QFETCH(int, verdict);
        QFETCH(QString, boxSays);
        QFETCH(QString, boxNever);
        Action::Verdict v;
        {
            Action a;
            for (int s : steps) Apply(a, Step(s));
            v = a.Finish();
        }
        QCOMPARE(int(v), verdict);
        const QList<testing::Box>& boxes = Env().messages->boxes;
        if (boxSays.isEmpty()) {
            QVERIFY2(boxes.isEmpty(), qPrintable(boxes.value(0).text));
            return;
        }
        QCOMPARE(boxes.size(), 1);
        const QString head = boxes[0].text.section(QStringLiteral("\r\n\r\n"), 0, 0);
        QVERIFY2(head.contains(boxSays), qPrintable(boxes[0].text));
        QVERIFY2(!boxes[0].text.contains(boxNever), qPrintable(boxes[0].text));
    }
};

ORDAVO_TEST_MAIN(TestVerdicts)
#include "tst_verdicts.moc"
