// Edits typed into the report lists, with real keys and clicks on the shown windows: a purchase
// price of the remaining-orders list (supplier mode) and an order quantity or unit price of the
// safe-stock list. The cell takes the keys from the first click or arrow move onto it; each
// command that reads again, prints, exports or closes first ends the open edit as leaving the cell
// does (the price stored against its own row before the list is read again), and a price refused
// stops the command. Esc in an open cell cancels the edit, as in every grid of the program.
#include <mysql.h>

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include "controls/YQTerm.h"
#include "db/Action.h"
#include "db/SessionState.h"
#include "db/cMySQL.h"
#include "db/modMySQL_Func.h"
#include "grid/FrmSPPrint_Preview.h"
#include "grid/FrmSPPrint_PrintDlg.h"
#include "grid/SheetModel.h"
#include "grid/SpreadGrid.h"
#include "grid/modSpread60.h"
#include "grid/modSpreadPrint.h"
#include "order/OrderWindows.h"
#include "reports/FrmRPT_ord_prod.h"
#include "reports/FrmRPT_safeInvn.h"
#include "reports/OrdRemainQuery.h"
#include "reports/SafeInvnQuery.h"
#include "shell/modFrmCtrl.h"
#include "support/TestSupport.h"
#include "grid/PrintTestKit.h"
#include "reports/OrdReportFixture.h"
#include "reports/SafeInvnFixture.h"
#include "reports/ReportEditKit.h"

using namespace reports;
using testing::Env;
using testing::ExportedCells;
using testing::TestServer;
using namespace reportedit;

namespace {

// The boxes shown, but for the export's own question and notice.
QStringList BoxTexts() {
    QStringList t;
    for (const testing::Box& b : Env().messages->boxes)
        if (!b.text.startsWith(QStringLiteral("엑셀"))) t << b.text;
    return t;
}

// A key as the user presses it: to the control that has the focus.
void Press(Qt::Key key) {
    QWidget* f = QApplication::focusWidget();
    QVERIFY(f);
    QTest::keyClick(f, key);
    Settle();
}

// Moves the active cell with the arrow keys: End to the last column, then up or down.
void ArrowTo(grid::SpreadGrid* sp, int row) {
    Press(Qt::Key_End);
    for (int i = 0; i < 10 && sp->ActiveRow() != row; ++i) Press(sp->ActiveRow() < row ? Qt::Key_Down : Qt::Key_Up);
    QCOMPARE(sp->ActiveRow(), row);
}

// The supplier's remaining-orders list up to the fixture's last order date, shown and queried
// with F5.
void ShowQueried(FrmRPT_ord_prod* w) {
    w->InitForm(1);
    w->hmDate->setText2(QStringLiteral("2026-12-31"));
    Activate(w);
    Press(Qt::Key_F5);
}

// Prints from the preview where the next command opens one (through its print dialog).
void PrintIfPreviewed() {
    QTimer::singleShot(0, [] {
        auto* pv = qobject_cast<grid::FrmSPPrint_Preview*>(QApplication::activeModalWidget());
        if (!pv) return;
        QTimer::singleShot(0, [] {
            if (auto* dlg = qobject_cast<grid::FrmSPPrint_PrintDlg*>(QApplication::activeModalWidget()))
                dlg->cmdPrint->click();
        });
        pv->ClickButton(grid::FrmSPPrint_Preview::kPrint);
    });
}

// A command as the user gives it; "close" closes the window by its button.
void Command(QWidget* w, const QString& command) {
    if (command == QLatin1String("close")) {
        w->findChild<QPushButton*>(QStringLiteral("btnClose"))->click();
        Settle();
        return;
    }
    const Qt::Key key = command == QLatin1String("F5")   ? Qt::Key_F5
                        : command == QLatin1String("F6") ? Qt::Key_F6
                        : command == QLatin1String("F7") ? Qt::Key_F7
                        : command == QLatin1String("F8") ? Qt::Key_F8
                                                         : Qt::Key_Escape;
    if (key == Qt::Key_F6 || key == Qt::Key_F7) PrintIfPreviewed();
    Press(key);
}

// What the command printed or exported: the words of the paper, or the exported cells.
QString Output(printkit::RecordingPrinting* jobs, const QString& command) {
    if (command == QLatin1String("F6") || command == QLatin1String("F7"))
        return jobs->jobs.isEmpty() ? QString() : printkit::PdfWords(jobs->jobs.last().pdf);
    if (command == QLatin1String("F8")) {
        if (Env().processes->opened.isEmpty()) return QString();
        int columns = 0;
        return ExportedCells(Env().processes->opened.last(), &columns).join(QLatin1Char('|'));
    }
    return QString();
}

}  // namespace

class TestReportEdits : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        RegisterSafeStockWindow(&order::SetSafeStockOpener);
        if (!TestServer::Promised()) return;
        QVERIFY(reportfixture::Create());
        QVERIFY(safefixture::Create());
    }
    void cleanupTestCase() { DropFixtures(); }
    void init() { StartCase(); }
    void cleanup() {
        grid::SetPrintService(nullptr);
        QList<QPointer<QWidget>> open;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<ReportWindow*>(w)) open << w;
        for (const QPointer<QWidget>& w : open) delete w.data();
        db::gbStaffLoginAllowed = false;
        if (TestServer::Promised()) reportfixture::RestorePrice();
        db::DBClose();
    }

    // The supplier queries with F5, reaches the purchase price of a row with one click or with
    // the arrow keys and types a price: every digit goes into the cell, and leaving the cell
    // stores it.
    void priceTypedAfterQuery_data() {
        QTest::addColumn<bool>("click");
        QTest::newRow("one click") << true;
        QTest::newRow("arrow keys") << false;
    }
    void priceTypedAfterQuery() {
        REQUIRE_SERVER();
        QFETCH(bool, click);
        QVERIFY(reportfixture::Connect());
        FrmRPT_ord_prod w;
        ShowQueried(&w);
        grid::SpreadGrid* sp = w.List();
        QCOMPARE(reportfixture::Cell(sp, orc::PCode, 2), QStringLiteral("RP01"));
        if (click) ClickCell(sp, orc::BuyPrice, 2);
        else ArrowTo(sp, 2);
        QCOMPARE(sp->ActiveCol(), int(orc::BuyPrice));
        QVERIFY(sp->IsEditing());
        Type(QStringLiteral("825"));
        Press(Qt::Key_Up);
        QCOMPARE(StoredPrice(), QStringLiteral("825.00/825.00"));
        QCOMPARE(reportfixture::Cell(sp, orc::BuyPrice, 2), QStringLiteral("825"));
        QCOMPARE(reportfixture::Cell(sp, orc::BuyPrice, 1), QStringLiteral("825"));
        QCOMPARE(BoxTexts(), QStringList());
        // The editor follows the keys: on to the next row, typed again.
        QCOMPARE(sp->ActiveRow(), 1);
        Type(QStringLiteral("830"));
        Press(Qt::Key_Down);
        QCOMPARE(StoredPrice(), QStringLiteral("830.00/830.00"));
    }

    // A price typed into row 2 (RP01, stored 800) and a command given while the cell is open.
    void remainingOrdersCommands_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("carriedOut");  // the command ran (and, for print and export, shows the price)
        QTest::addColumn<QString>("box");
        const QString kept = QStringLiteral("800.00/1000.00"), stored = QStringLiteral("825.00/825.00");
        const QString refused = QStringLiteral("매입가에 마이너스를 입력할 수 없습니다.");
        for (const char* command : {"F5", "F7", "F8", "close"}) {
            QTest::newRow(qPrintable(QStringLiteral("stored, %1").arg(QLatin1String(command))))
                << "825" << command << stored << true << "";
            QTest::newRow(qPrintable(QStringLiteral("refused, %1").arg(QLatin1String(command))))
                << "-300" << command << kept << false << refused;
        }
        QTest::newRow("cancelled by Esc") << "825" << "Esc" << kept << false << "";
    }
    void remainingOrdersCommands() {
        REQUIRE_SERVER();
        QFETCH(QString, typed);
        QFETCH(QString, command);
        QFETCH(QString, stored);
        QFETCH(bool, carriedOut);
        QFETCH(QString, box);
        QVERIFY(reportfixture::Connect());
        auto printing = std::make_unique<printkit::RecordingPrinting>();
        printkit::RecordingPrinting* jobs = printing.get();
        grid::SetPrintService(std::move(printing));
        auto* w = new FrmRPT_ord_prod;
        QPointer<FrmRPT_ord_prod> alive(w);
        const auto gone = qScopeGuard([alive] { delete alive.data(); });
        ShowQueried(w);
        grid::SpreadGrid* sp = w->List();
        ClickCell(sp, orc::BuyPrice, 2);
        Type(typed);
        QVERIFY(sp->IsEditing());

        // What the server is sent from the command on: the price's write, then the list's read.
        QStringList sent;
        db::gConn[0]->SetFaultHook([&sent](const QString& sql) {
            if (sql.startsWith(QLatin1String("UPDATE product_d"))) sent << QStringLiteral("write");
            else if (sql.contains(QLatin1String("FROM ordbook_m")) && !sql.startsWith(QLatin1String("UPDATE")))
                sent << QStringLiteral("read");
            return 0u;
        });
        Command(w, command);
        db::gConn[0]->SetFaultHook(nullptr);

        QCOMPARE(StoredPrice(), stored);
        QCOMPARE(BoxTexts(), box.isEmpty() ? QStringList() : QStringList{box});
        sent.removeDuplicates();
        const bool written = stored != QLatin1String("800.00/1000.00");
        QStringList expected;
        if (written) expected << QStringLiteral("write");
        if (command == QLatin1String("F5") && carriedOut) expected << QStringLiteral("read");
        QCOMPARE(sent, expected);
        if (command == QLatin1String("close")) {
            QCOMPARE(alive.isNull() || !alive->isVisible(), carriedOut);
            return;
        }
        QVERIFY(alive && alive->isVisible());
        // The cell shows what is stored, and so does the paper or the file.
        QCOMPARE(reportfixture::Cell(sp, orc::BuyPrice, 2), written ? QStringLiteral("825") : QStringLiteral("800"));
        const QString out = Output(jobs, command);
        if (command == QLatin1String("F7") || command == QLatin1String("F8")) {
            QCOMPARE(!out.isEmpty(), carriedOut);
            if (carriedOut) QVERIFY2(out.contains(QStringLiteral("825")), qPrintable(out));
        }
    }

    // A price the server does not store (a refusing trigger, a row another session holds past the
    // lock wait, the session killed), saved by leaving the cell or by F5: the cell shows the stored
    // price, the one box names the price given up. Another client then stores a price; the user
    // moves on and presses F5: nothing is written, and the list shows the other client's price.
    void priceNotStoredLeavesNothingToWrite_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("byCommand");
        for (const char* fault : {"refused", "lock wait", "session killed"})
            for (bool byCommand : {false, true})
                QTest::addRow("%s, %s", fault, byCommand ? "F5" : "left") << QString::fromLatin1(fault) << byCommand;
    }
    void priceNotStoredLeavesNothingToWrite() {
        REQUIRE_SERVER();
        QFETCH(QString, fault);
        QFETCH(bool, byCommand);
        QVERIFY(reportfixture::Connect());
        FrmRPT_ord_prod w;
        ShowQueried(&w);
        grid::SpreadGrid* sp = w.List();
        ClickCell(sp, orc::BuyPrice, 2);
        Type(QStringLiteral("825"));
        QVERIFY(sp->IsEditing());

        st_mysql* holder = nullptr;
        const auto undo = qScopeGuard([&holder] {
            TestServer::Exec("DROP TRIGGER IF EXISTS qreport.refuse_price");
            if (holder) mysql_close(holder);
        });
        if (fault == QLatin1String("refused")) {
            QVERIFY(TestServer::Exec("CREATE TRIGGER qreport.refuse_price BEFORE UPDATE ON qreport.product_d FOR EACH ROW "
                                     "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'"));
        } else if (fault == QLatin1String("lock wait")) {
            holder = TestServer::Connect();
            QVERIFY(holder);
            QVERIFY(mysql_query(holder, "START TRANSACTION") == 0 &&
                    mysql_query(holder, "SELECT buyprice FROM qreport.product_d WHERE pcode = 'RP01' FOR UPDATE") == 0);
            mysql_free_result(mysql_store_result(holder));
        } else {
            db::gConn[0]->SetFaultHook([killed = false](const QString& sql) mutable -> unsigned {
                if (!killed && sql.startsWith(QLatin1String("UPDATE product_d")))
                    killed = TestServer::KillSession(static_cast<unsigned long>(db::gConn[0]->thread_id()));
                return 0u;
            });
        }
        Press(byCommand ? Qt::Key_F5 : Qt::Key_Up);
        db::gConn[0]->SetFaultHook(nullptr);
        if (holder) mysql_close(std::exchange(holder, nullptr));
        QVERIFY(TestServer::Exec("DROP TRIGGER IF EXISTS qreport.refuse_price"));
        QCOMPARE(StoredPrice(), QStringLiteral("800.00/1000.00"));
        const QStringList told = BoxTexts();
        QCOMPARE(told.size(), 1);
        QVERIFY2(told.first().contains(db::Action::GivenUpText({QStringLiteral("825")})), qPrintable(told.first()));
        QCOMPARE(reportfixture::Cell(sp, orc::BuyPrice, 2), QStringLiteral("800"));

        QVERIFY(TestServer::Exec("UPDATE qreport.product_d SET buyprice = 900, saleprice = 900 WHERE pcode = 'RP01' AND "
                                 "ocode = 1"));
        QStringList sent;
        db::gConn[0]->SetFaultHook([&sent](const QString& sql) -> unsigned {
            sent << sql;
            return 0u;
        });
        Press(Qt::Key_Down);
        Press(Qt::Key_F5);
        db::gConn[0]->SetFaultHook(nullptr);
        for (const QString& s : sent) QVERIFY2(!s.startsWith(QLatin1String("UPDATE")), qPrintable(s));
        QCOMPARE(StoredPrice(), QStringLiteral("900.00/900.00"));
        QCOMPARE(reportfixture::Cell(sp, orc::BuyPrice, 2), QStringLiteral("900"));
        QCOMPARE(BoxTexts().size(), 1);
    }

    // An order quantity or a unit price typed into the safe-stock list (row 1, SP01: proposed 25
    // at 500) and a command given while the cell is open: the purchase order, the list's paper
    // and the exported file carry the typed value.
    void safeStockCommands_data() {
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("expected");  // on the paper or in the file
        for (const char* command : {"F6", "F7", "F8"})
            QTest::newRow(qPrintable(QStringLiteral("quantity, %1").arg(QLatin1String(command))))
                << int(sic::OrdQty) << command << (QLatin1String(command) == QLatin1String("F8") ? "7391" : "7,391");
        for (const char* command : {"F7", "F8"})
            QTest::newRow(qPrintable(QStringLiteral("price, %1").arg(QLatin1String(command))))
                << int(sic::Price) << command << (QLatin1String(command) == QLatin1String("F8") ? "7391" : "7,391");
        QTest::newRow("quantity cancelled by Esc") << int(sic::OrdQty) << "Esc" << "";
    }
    void safeStockCommands() {
        REQUIRE_SERVER();
        QFETCH(int, col);
        QFETCH(QString, command);
        QFETCH(QString, expected);
        QVERIFY(safefixture::Connect());
        auto printing = std::make_unique<printkit::RecordingPrinting>();
        printkit::RecordingPrinting* jobs = printing.get();
        grid::SetPrintService(std::move(printing));
        order::OpenSafeStock();
        auto* w = qobject_cast<FrmRPT_safeInvn*>(shell::FindForm(QStringLiteral("FrmRPT_safeInvn")));
        QVERIFY(w);
        Activate(w);
        Press(Qt::Key_F5);
        grid::SpreadGrid* sp = w->List();
        QCOMPARE(reportfixture::Cell(sp, sic::PCode, 1), QStringLiteral("SP01"));
        const QString before = reportfixture::Cell(sp, col, 1);
        ClickCell(sp, col, 1);
        Type(QStringLiteral("7391"));  // the first key opens the cell, the typed number replaces its value
        QVERIFY(sp->IsEditing());
        Command(w, command);

        QVERIFY(w->isVisible());
        QCOMPARE(sp->IsEditing(), false);
        QCOMPARE(reportfixture::Cell(sp, col, 1), expected.isEmpty() ? before : QStringLiteral("7391"));
        QCOMPARE(BoxTexts(), QStringList());
        if (expected.isEmpty()) return;
        const QString out = Output(jobs, command);
        QVERIFY2(out.contains(expected), qPrintable(out));
    }
};

ORDAVO_TEST_MAIN(TestReportEdits)
#include "tst_reportedits.moc"
