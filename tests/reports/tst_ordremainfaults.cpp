// The writes of the remaining-orders window under faults made the way they happen: a click on one
// row's confirmation mark, 전체확인 over every row of the list and a block of rows toggled (each
// one action, stopping at the first row not stored), and a purchase price typed into the list. Faults: the server refusing the write
// (a trigger), a lock wait and a deadlock answered to each statement in turn (reads included), the
// connection lost at each statement and the answer lost after each write was carried out, the
// session killed before each statement, the server frozen past the read limit at each statement,
// and the server process killed at the action's first statement, its first write and the first
// read after it; the server killed or frozen at those three statements also coming back while the
// box is still open. Every box stays open a while with the event loop running, as while a person
// reads it.
//
// After each case: every row's lines hold all of their change or none of it, and the rows 전체확인
// and the block toggle stored are the ones before the row they stopped at; exactly one box when anything is not stored
// (none otherwise); what the box says is true (stored or not stored as the database holds it, and
// "cannot tell" only where the server could not be asked); the list shows what the database holds,
// read afresh (a row the box cannot vouch for aside); 전체확인's box is left unticked unless every
// mark is stored, and other rows take a price only when it is stored; a box that says a price was
// not stored names the price typed, which the list gives up for the stored one. Where the server came back
// while the box was open, every row shows what is stored once the box is read.
//
// The window's reads under the same faults, each read refused and the server killed at each of
// them besides: the list queried again (the class names, the option, the list, the marks, the stock
// and the previous prices) and the list printed (the balance of the day for its footer). A read
// that failed is told by one box that says the data could not be read; the list stays as it was
// shown, with nothing of a list read in part, and nothing is printed. Without a failure there is
// no box, and the new list or the preview is shown.
//
// Differences are gathered per row of the table and reported together at its end.
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <optional>

#include "controls/YQTerm.h"
#include "db/Action.h"
#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
#include "grid/FrmSPPrint_Preview.h"
#include "grid/SheetModel.h"
#include "grid/SpreadGrid.h"
#include "order/FaultKit.h"
#include "platform/Application.h"
#include "platform/Config.h"
#include "reports/FrmRPT_ord_prod.h"
#include "reports/OrdRemainQuery.h"
#include "reports/OrdReportFixture.h"
#include "support/FaultTable.h"
#include "support/TestSupport.h"

using namespace reports;
using reportfixture::Cell;
using testing::Env;
using testing::TestServer;
using namespace testing::faults;

namespace {

const QString kTypedPrice = QStringLiteral("825.5");

// The writes, then the reads: the list queried again and the list printed.
enum Action { kMarkOne, kMarkAll, kMarkBlock, kPrice, kQuery, kPrint, kActionCount };
const char* const kActionNames[] = {"a row's mark", "전체확인", "a block of rows toggled", "purchase price",
                                    "query", "print"};
bool IsRead(int action) { return action >= kQuery; }

QString Sql(QString s) { return s.replace(QLatin1String("{db}"), reportfixture::kDb); }
QString Scalar(const QString& sql) { return TestServer::Scalar(Sql(sql)); }
bool Exec(const QString& sql) { return TestServer::Exec(Sql(sql)); }

const QString kRowLines = QStringLiteral(
    " FROM {db}.ordbook_m AS a INNER JOIN {db}.ordbook_d AS b ON a.ordno = b.ordno WHERE a.orddate = '%1' AND "
    "b.pcode = '%2' AND a.part = 1 AND b.deltype <> 2 AND (b.seq = b.parentseq OR b.parentseq = 0)");

// What a list row's lines hold, line by line.
QString Lines(const QString& pcode, const QString& orddate) {
    return Scalar(QStringLiteral("SELECT IFNULL(GROUP_CONCAT(IFNULL(b.confirm, 0) ORDER BY b.ordno, b.seq), '')") +
                  kRowLines.arg(orddate, pcode));
}
// The mark the list shows for them: 1 when every line is confirmed.
int StoredMark(const QString& pcode, const QString& orddate) {
    return Scalar(QStringLiteral("SELECT COUNT(*) > 0 AND IFNULL(SUM(IFNULL(b.confirm, 0) = 0), 0) = 0") +
                  kRowLines.arg(orddate, pcode))
        .toInt();
}
// RP01's purchase and sale price in each office.
QString Prices() {
    return Scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(ocode, ':', buyprice, '/', saleprice) ORDER BY ocode) "
                                 "FROM {db}.product_d WHERE pcode = 'RP01'"));
}

void SetRefusal(bool on) {
    for (const char* table : {"ordbook_d", "product_d"}) {
        const QString name = QStringLiteral("{db}.h7_refuse_%1").arg(QLatin1String(table));
        Exec(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(name));
        if (on)
            Exec(QStringLiteral("CREATE TRIGGER %1 BEFORE UPDATE ON {db}.%2 FOR EACH ROW SIGNAL SQLSTATE '45000' "
                                "SET MESSAGE_TEXT = 'refused by a test trigger'")
                     .arg(name, QLatin1String(table)));
    }
}

// A list row as the test knows it.
struct Row {
    int row;
    QString pcode, orddate;
};

}  // namespace

class TestOrdRemainFaults : public QObject {
    Q_OBJECT

    Tally tally_;
    QStringList statements_;
    // Of the clean run: the list's rows, and what each row's lines hold before and after; the
    // prices before and after.
    std::vector<Row> rows_;
    QStringList linesBefore_, linesAfter_;
    QString pricesBefore_, pricesAfter_;

    std::unique_ptr<FrmRPT_ord_prod> w_;
    // Of the reads: every cell the window showed before the action, and of the clean run after
    // it; whether the print preview opened.
    QString shownBefore_, shownAfter_;
    bool previewed_ = false;

    // Each case starts from the fixture's data and a session of its own, the list queried.
    bool Reset() {
        if (db::gConn[0]) db::gConn[0]->SetFaultHook(nullptr);
        w_.reset();
        EndSession();
        SetRefusal(false);
        Exec(QStringLiteral("UPDATE {db}.ordbook_d AS d INNER JOIN {db}.h7_kept_d AS k ON d.ordno = k.ordno AND d.seq "
                            "= k.seq SET d.confirm = k.confirm"));
        Exec(QStringLiteral("UPDATE {db}.product_d AS d INNER JOIN {db}.h7_kept_p AS k ON d.pcode = k.pcode AND d.ocode "
                            "= k.ocode SET d.buyprice = k.buyprice, d.saleprice = k.saleprice"));
        if (!reportfixture::Connect()) return false;
        ResetBoxes();
        w_ = std::make_unique<FrmRPT_ord_prod>();
        w_->InitForm(1);
        w_->show();
        w_->hmDate->setText2(QStringLiteral("2026-12-31"));
        w_->findChild<QPushButton*>(QStringLiteral("btnQuery"))->click();
        Env().messages->boxes.clear();
        return w_->List()->MaxRows() > 0;
    }

    std::vector<Row> ListRows() {
        std::vector<Row> rows;
        grid::SpreadGrid* sp = w_->List();
        for (int r = 1; r <= sp->MaxRows(); ++r)
            if (!Cell(sp, orc::OrdDate, r).isEmpty())
                rows.push_back({r, Cell(sp, orc::PCode, r), Cell(sp, orc::OrdDate, r)});
        return rows;
    }

    // The first row the list shows unmarked: the one a click marks.
    int UnmarkedRow() {
        for (const Row& r : rows_)
            if (Cell(w_->List(), orc::Confirm, r.row) != QLatin1String("1")) return r.row;
        return 0;
    }

    // Every cell of the list, row by row.
    QString Shown() {
        grid::SpreadGrid* sp = w_->List();
        QStringList rows;
        for (int r = 1; r <= sp->MaxRows(); ++r) {
            QStringList cells;
            for (int c = 1; c <= sp->MaxCols(); ++c) cells << Cell(sp, c, r);
            rows << cells.join(u'|');
        }
        return rows.join(u'\n');
    }

    // The user's action; arm sets the fault just before it.
    void Act(int action, const std::function<void()>& arm) {
        grid::SpreadGrid* sp = w_->List();
        const int row = UnmarkedRow();
        // A query reads everything again, the class names too, and finds a price changed
        // meanwhile: a list read in full differs from the one shown.
        shownBefore_ = Shown();
        if (action == kQuery) {
            w_->Report().CloseClassCache();
            Exec(QStringLiteral("UPDATE {db}.product_d SET buyprice = 777 WHERE pcode = 'RP01' AND ocode = 1"));
        }
        // The print preview, when it opens, is closed again at once.
        previewed_ = false;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [this] {
            if (auto* pv = qobject_cast<grid::FrmSPPrint_Preview*>(QApplication::activeModalWidget())) {
                previewed_ = true;
                pv->close();
            }
        });
        if (action == kPrint) closer.start(5);
        arm();
        platform::RunGuarded([&] {
            if (action == kMarkOne) {
                sp->SetText(orc::Confirm, row, QStringLiteral("1"));
            } else if (action == kMarkAll) {
                w_->chkAllSelect->click();
            } else if (action == kMarkBlock) {
                emit sp->BlockSelected(1, rows_.front().row, 1, rows_.back().row);
            } else if (action == kQuery) {
                w_->findChild<QPushButton*>(QStringLiteral("btnQuery"))->click();
            } else if (action == kPrint) {
                w_->findChild<QPushButton*>(QStringLiteral("btnPrint"))->click();
            } else {
                // Row 2 shows RP01 as row 1 does.
                emit sp->EditMode(orc::BuyPrice, 2, 1, false);
                sp->SetText(orc::BuyPrice, 2, kTypedPrice);
                emit sp->EditMode(orc::BuyPrice, 2, 0, true);
            }
        });
        if (db::gConn[0]) db::gConn[0]->SetFaultHook(nullptr);
        QApplication::processEvents();
    }

    void Diff(const QString& what, const QString& kind) { tally_.Diff(what, kind); }

    // definite: the server could still be asked whether a lost write landed.
    void Check(int action, const QString& what, bool definite, bool waitedWithoutEnd = false) {
        const int opened = tally_.Open();
        if (waitedWithoutEnd) Diff(what, QStringLiteral("waited without end"));

        // What the database holds, and whether all of the change is stored.
        int storedRows = 0, changedRows = 0;
        bool allStored = true;
        if (action == kPrice) {
            const QString now = Prices();
            if (now != pricesBefore_ && now != pricesAfter_) Diff(what, QStringLiteral("partly stored: ") + now);
            allStored = now == pricesAfter_;
        } else {
            bool stopped = false;
            for (std::size_t i = 0; i < rows_.size(); ++i) {
                if (linesBefore_[int(i)] == linesAfter_[int(i)]) continue;
                ++changedRows;
                const QString now = Lines(rows_[i].pcode, rows_[i].orddate);
                if (now != linesBefore_[int(i)] && now != linesAfter_[int(i)])
                    Diff(what, QStringLiteral("row %1 partly stored: %2").arg(rows_[i].row).arg(now));
                if (now == linesAfter_[int(i)]) {
                    ++storedRows;
                    if (stopped) Diff(what, QStringLiteral("row %1 stored after a row that is not").arg(rows_[i].row));
                } else {
                    stopped = true;
                    allStored = false;
                }
            }
        }

        // The boxes.
        const Told t = ToldByBoxes(
            {QStringLiteral("저장되지 않았습니다"), QStringLiteral("실패"), QStringLiteral("저장하지 못했습니다")});
        const QStringList& tells = t.tells;
        const bool notStoredSaid = t.notStored, unknownSaid = t.unknown;
        int countSaid = -1;
        for (const testing::Box& b : Env().messages->boxes) {
            const QString head = b.text.section(QStringLiteral("\r\n\r\n"), 0, 0);
            const QRegularExpressionMatch m =
                QRegularExpression(QStringLiteral("(\\d+)건 중 (\\d+)건은 저장되었고")).match(head);
            if (m.hasMatch()) countSaid = m.captured(2).toInt();
        }
        const QString told = t.Text();
        // A box that cannot vouch for the change is right whatever landed.
        if (tells.size() != (allStored && !unknownSaid ? 0 : 1))
            Diff(what, QStringLiteral("%1 boxes: ").arg(tells.size()) + told);
        if (!t.followUps.isEmpty()) Diff(what, QStringLiteral("boxes after the look-up: ") + told);
        if (tells.size() == 1 && !notStoredSaid && !unknownSaid)
            Diff(what, QStringLiteral("a box that tells no verdict: ") + told);
        if (notStoredSaid && allStored) Diff(what, QStringLiteral("said not stored, but is stored: ") + told);
        if (unknownSaid && definite) Diff(what, QStringLiteral("cannot tell, though the server could be asked: ") + told);
        if (countSaid >= 0 && countSaid != storedRows)
            Diff(what, QStringLiteral("says %1 rows stored, %2 are: ").arg(countSaid).arg(storedRows) + told);
        // A price not stored is given up for the stored one, and the box names it.
        if (action == kPrice && notStoredSaid && !allStored &&
            std::none_of(Env().messages->boxes.begin(), Env().messages->boxes.end(), [](const testing::Box& b) {
                return b.text.contains(db::Action::GivenUpText({kTypedPrice}));
            }))
            Diff(what, QStringLiteral("the box does not name the price given up: ") + told);
        if (action != kMarkOne && countSaid < 0 && notStoredSaid && storedRows > 0 && storedRows < changedRows)
            Diff(what, QStringLiteral("%1 of %2 rows stored, the box does not say so: ").arg(storedRows).arg(changedRows) +
                           told);

        // What the window shows against the database read afresh; a row the box cannot vouch for
        // may show either.
        grid::SpreadGrid* sp = w_->List();
        int off = 0;
        QStringList offRows;
        if (action == kPrice) {
            const double held = Scalar(QStringLiteral("SELECT buyprice FROM {db}.product_d WHERE pcode = 'RP01' AND ocode = 1")).toDouble();
            for (int r : {1, 2})
                if (Cell(sp, orc::BuyPrice, r).toDouble() != held) {
                    ++off;
                    offRows << QStringLiteral("row %1 shows %2, stored %3").arg(r).arg(Cell(sp, orc::BuyPrice, r)).arg(held);
                }
            if (off > 0 && !unknownSaid) Diff(what, offRows.join(QStringLiteral(", ")));
        } else {
            for (const Row& r : rows_) {
                const int shown = Cell(sp, orc::Confirm, r.row) == QLatin1String("1") ? 1 : 0;
                const int held = StoredMark(r.pcode, r.orddate);
                if (shown != held) {
                    ++off;
                    offRows << QStringLiteral("row %1 shows %2, stored %3").arg(r.row).arg(shown).arg(held);
                }
            }
            if (off > (unknownSaid ? 1 : 0)) Diff(what, offRows.join(QStringLiteral(", ")));
            if (action == kMarkAll && !unknownSaid && w_->chkAllSelect->isChecked() != allStored)
                Diff(what, QStringLiteral("전체확인 ticked: %1").arg(w_->chkAllSelect->isChecked()));
        }
        tally_.Close(opened);
    }

    // A read that failed is told by one box that says the data could not be read, and the window
    // shows what it showed before: no list read in part, no printout. Else no box, the list read
    // in full, the preview opened. Nothing is written either way.
    void CheckRead(int action, const QString& what, bool waitedWithoutEnd) {
        const int opened = tally_.Open();
        if (waitedWithoutEnd) Diff(what, QStringLiteral("waited without end"));
        QStringList boxes;
        for (const testing::Box& b : Env().messages->boxes)
            boxes << b.text.left(120).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        const QString told = boxes.join(QStringLiteral(" // "));
        const QString shown = Shown();
        const bool read = action == kQuery ? shown == shownAfter_ : previewed_;
        if (read && !boxes.isEmpty()) Diff(what, QStringLiteral("shown as read, yet boxes: ") + told);
        if (!read) {
            if (boxes.size() != 1) Diff(what, QStringLiteral("%1 boxes: ").arg(boxes.size()) + told);
            for (const testing::Box& b : Env().messages->boxes) {
                const QString head = b.text.section(QStringLiteral("\r\n\r\n"), 0, 0);
                if (!head.contains(QStringLiteral("읽지 못했습니다")) || head.contains(QStringLiteral("저장")))
                    Diff(what, QStringLiteral("a box that does not say the data could not be read: ") + told);
            }
            if (shown != shownBefore_) {
                const QStringList now = shown.split(u'\n'), was = shownBefore_.split(u'\n');
                qsizetype at = 0;
                while (at < now.size() && at < was.size() && now[at] == was[at]) ++at;
                Diff(what, QStringLiteral("the list is not the one shown before: %1 rows, was %2; row %3 shows %4, was %5")
                               .arg(now.size())
                               .arg(was.size())
                               .arg(at + 1)
                               .arg(now.value(at), was.value(at)));
            }
        }
        if (!Env().messages->floats.isEmpty())
            Diff(what, QStringLiteral("floating messages: ") + Env().messages->floats.join(QStringLiteral(" // ")));
        QStringList lines;
        for (const Row& r : rows_) lines << Lines(r.pcode, r.orddate);
        if (lines != linesBefore_ || Prices() != pricesAfter_) Diff(what, QStringLiteral("written: ") + Prices());
        tally_.Close(opened);
    }

    void CheckShownAsStored(int action, const QString& what) {
        grid::SpreadGrid* sp = w_->List();
        QStringList off;
        if (action == kPrice) {
            const QString held = Scalar(QStringLiteral("SELECT buyprice FROM {db}.product_d WHERE pcode = 'RP01' AND ocode = 1"));
            for (int r : {1, 2})
                if (Cell(sp, orc::BuyPrice, r).toDouble() != held.toDouble())
                    off << QStringLiteral("row %1 shows %2, stored %3").arg(r).arg(Cell(sp, orc::BuyPrice, r), held);
        } else {
            for (const Row& r : rows_) {
                const int shown = Cell(sp, orc::Confirm, r.row) == QLatin1String("1") ? 1 : 0;
                const int held = StoredMark(r.pcode, r.orddate);
                if (shown != held) off << QStringLiteral("row %1 shows %2, stored %3").arg(r.row).arg(shown).arg(held);
            }
        }
        if (!off.isEmpty()) Diff(what, QStringLiteral("after the look-up: ") + off.join(QStringLiteral(", ")));
    }

    FaultRun Faults(int action) {
        FaultRun run;
        run.tally = &tally_;
        run.writeVerbs = {QStringLiteral("UPDATE")};
        run.reset = [this] { return Reset(); };
        run.act = [this, action](const std::function<void()>& arm) { Act(action, arm); };
        run.check = [this, action](const QString& what, bool definite, bool waited) {
            if (IsRead(action)) CheckRead(action, what, waited);
            else Check(action, what, definite, waited);
        };
        if (IsRead(action)) {
            // A read refused by the server, and the server gone, at each statement in turn.
            run.own = [](FaultRun& r, int fault) {
                if (fault == kRefused) {
                    for (int i = 0; i < r.statements.size(); ++i)
                        r.RunAt(r.CaseName(fault, i), i, true, [] { return 1142u; });
                    return true;
                }
                if (fault == kServerKilled) {
                    for (int i = 0; i < r.statements.size(); ++i) r.SlowAt(fault, i);
                    return true;
                }
                return false;
            };
        }
        run.setRefusal = SetRefusal;
        // The server answered again before the look-up after the box: every row shows what the
        // database holds, the one the box could not vouch for too.
        if (!IsRead(action))
            run.checkBack = [this, action](const QString& what) { CheckShownAsStored(action, what); };
        return run;
    }

  private slots:
    void initTestCase() {
        if (!TestServer::Promised()) return;
        // A server found down (left so by an earlier program, or gone by itself) is started again.
        QVERIFY2(TestServer::Answers(), "the test server was promised but does not answer");
        QVERIFY(reportfixture::Create());
        // Every line unconfirmed: 전체확인 then writes every row of the list.
        QVERIFY(Exec(QStringLiteral("CREATE TABLE {db}.h7_kept_d AS SELECT ordno, seq, 0 AS confirm FROM {db}.ordbook_d")));
        QVERIFY(Exec(QStringLiteral("CREATE TABLE {db}.h7_kept_p AS SELECT pcode, ocode, buyprice, saleprice FROM {db}.product_d")));
    }
    void cleanupTestCase() {
        w_.reset();
        if (EndTable(tally_)) reportfixture::Drop();
    }
    void init() {
        reportfixture::Reset();
        REQUIRE_SERVER();
        db::gbStaffLoginAllowed = true;
        db::gbStaffLogin = false;
        db::gbBuyPriceHide = false;
        db::giOnBoxMode = 0;
        db::giAmtDec = 2;
        UseShortLimits();
        // The list's reads wait the short limit too, not a report's long one.
        platform::SetConfigValue(QStringLiteral("database"), QStringLiteral("long_read_timeout_seconds"),
                                 QString::number(kReadTimeout));
    }
    void cleanup() {
        w_.reset();
        EndSession();
        db::giAmtDec = 0;
        db::gbStaffLoginAllowed = false;
    }

    void actions_data() {
        // The reads write nothing whose answer could be lost.
        AddFaultRows("action", kActionNames, kActionCount,
                     [](int action, int fault) { return fault == kRowsHeld || (IsRead(action) && fault == kLostAfter); });
    }
    void actions() {
        QFETCH(int, action);
        QFETCH(int, fault);
        // The first price written in a program also writes the options' default row it reads
        // (the program's own write, once): a run before the clean one, so that the clean run
        // sends the statements every case sends.
        QVERIFY(Reset());
        Act(action, [] {});
        // The clean run: the statements the action sends, and what it stores.
        QVERIFY(Reset());
        rows_ = ListRows();
        linesBefore_.clear();
        for (const Row& r : rows_) linesBefore_ << Lines(r.pcode, r.orddate);
        pricesBefore_ = Prices();
        statements_.clear();
        Act(action, [this] { RecordStatements(statements_); });
        linesAfter_.clear();
        for (const Row& r : rows_) linesAfter_ << Lines(r.pcode, r.orddate);
        pricesAfter_ = Prices();
        QVERIFY2(Env().messages->boxes.isEmpty(), qPrintable(Env().messages->boxes.value(0).text));
        shownAfter_ = Shown();
        if (action == kQuery) QVERIFY(shownAfter_ != shownBefore_);
        if (action == kPrint) QVERIFY(previewed_);
        if (action == kPrice) QVERIFY(pricesAfter_ != pricesBefore_);
        else if (!IsRead(action)) QVERIFY(linesAfter_ != linesBefore_);
        if (action == kMarkAll || action == kMarkBlock) QVERIFY2(statements_.size() >= 3, qPrintable(statements_.join(u'\n')));

        FaultRun run = Faults(action);
        run.statements = statements_;
        run.Row(fault);
    }

    // A mark answered too late: the server stops answering at its write and goes on while the
    // user reads the box. Once the box is read, the row shows the mark the server stores.
    void lateMarkShownAsStored() {
        QVERIFY(Reset());
        rows_ = ListRows();
        const int row = UnmarkedRow();
        QVERIFY(row > 0);
        const Row* r = nullptr;
        for (const Row& each : rows_)
            if (each.row == row) r = &each;
        QVERIFY(r);
        bool frozen = false;
        const auto thaw = qScopeGuard([] { TestServer::Thaw(); });
        Env().messages->openWhile = [&frozen, r] {
            if (!frozen) return false;
            frozen = false;
            TestServer::Thaw();
            for (int i = 0; i < 100 && StoredMark(r->pcode, r->orddate) != 1; ++i) QTest::qWait(20);
            return false;
        };
        Act(kMarkOne, [&frozen] {
            db::gConn[0]->SetFaultHook([&frozen](const QString& sql) -> unsigned {
                if (sql.startsWith(QLatin1String("UPDATE ordbook_d")) && !frozen) frozen = TestServer::Freeze();
                return 0u;
            });
        });
        QApplication::processEvents();
        QCOMPARE(Env().messages->boxes.size(), 1);
        QCOMPARE(StoredMark(r->pcode, r->orddate), 1);
        QCOMPARE(Cell(w_->List(), orc::Confirm, row), QStringLiteral("1"));
    }

    // A mark whose statement the server refuses part way, on lines whose table cannot undo it
    // (MyISAM): the line changed before the refusal keeps the mark. The box says the change is
    // partly stored, and the row shows the mark its lines make now.
    void markRefusedPartWay() {
        QVERIFY(Exec(QStringLiteral("ALTER TABLE {db}.ordbook_d ENGINE = MyISAM")));
        const auto back = qScopeGuard([] {
            Exec(QStringLiteral("DROP TRIGGER IF EXISTS {db}.h7_second"));
            Exec(QStringLiteral("ALTER TABLE {db}.ordbook_d ENGINE = InnoDB"));
        });
        QVERIFY(Reset());
        rows_ = ListRows();
        const Row* r = nullptr;
        for (const Row& each : rows_) {
            const QString lines = Lines(each.pcode, each.orddate);
            if (lines.count(u',') >= 1 && !lines.contains(u'1')) {
                r = &each;
                break;
            }
        }
        QVERIFY2(r, "no row of two unconfirmed lines");
        // The second line the window's session updates is refused.
        QVERIFY(Exec(QStringLiteral("CREATE TRIGGER {db}.h7_second BEFORE UPDATE ON {db}.ordbook_d FOR EACH ROW BEGIN "
                                    "SET @h7_seen = IFNULL(@h7_seen, 0) + 1; IF @h7_seen = 2 THEN SIGNAL SQLSTATE "
                                    "'45000' SET MESSAGE_TEXT = 'refused by a test trigger'; END IF; END")));
        platform::RunGuarded([&] { w_->List()->SetText(orc::Confirm, r->row, QStringLiteral("1")); });
        QApplication::processEvents();
        QCOMPARE(Lines(r->pcode, r->orddate).count(u'1'), 1);
        QCOMPARE(Env().messages->boxes.size(), 1);
        QVERIFY2(Env().messages->boxes.first().text.startsWith(db::Action::PartlyStoredText()),
                 qPrintable(Env().messages->boxes.first().text));
        QCOMPARE(Cell(w_->List(), orc::Confirm, r->row), QStringLiteral("0"));
    }
};

ORDAVO_FAULT_TABLE_MAIN(TestOrdRemainFaults)
#include "tst_ordremainfaults.moc"
