// What an action's verdict and its one box make of the statements it sent and of what its caller
// marked: a verdict only moves towards the truth. Once something is known stored nothing later
// makes it "not stored"; a write refused before a later store is not forgotten.
#include <QCoreApplication>

#include "db/Action.h"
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
            kWriteLost, kCommitLost, kLineWriteUnanswered, kDetailFailed };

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
            << QList<int>{kStored, kCannotTell} << int(V::StoredNotReread) << stored << notStored;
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
