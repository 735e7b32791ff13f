// The program's one way out, whichever way it is asked for: the order window's title bar, 종료,
// the reinstall menu, a quit event, SIGTERM and the event loop's end, each with an edit left open
// in the order header, an order line or the purchase price of the remaining-orders window. With
// the server there the edit is stored, then every window closes, then the connection, and the
// program's event loop is told to end; with the server away the edit's box says so and the
// program goes on with every window and its session, nothing else asked and no manager started.
#include <signal.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "LineEntryKit.h"
#include "OrderWindowKit.h"
#include "controls/YQText.h"
#include "db/SessionState.h"
#include "db/cMySQL.h"
#include "grid/SheetModel.h"
#include "grid/SpreadGrid.h"
#include "order/FrmMain.h"
#include "order/OrderGrids.h"
#include "order/OrderWindows.h"
#include "reports/FrmRPT_ord_prod.h"
#include "reports/OrdRemainQuery.h"
#include "reports/OrdReportWindows.h"
#include "shell/ProgramEnd.h"
#include "shell/modReInst.h"
#include "support/TestSupport.h"

using order::FrmMain;
using testing::Env;
using testing::TestServer;

namespace {

const QString kExitQuestion = QStringLiteral("프로그램을 종료하시겠습니까?");

void Settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

QStringList BoxTexts() {
    QStringList texts;
    for (const testing::Box& b : Env().messages->boxes) texts << b.text;
    return texts;
}

QStringList ShownWindows() {
    QStringList shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) shown << (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
    shown.sort();
    return shown;
}

// The purchase price of R00001 at office 1, as stored.
QString StoredBuyPrice() {
    return TestServer::Scalar(
        QStringLiteral("SELECT CAST(buyprice AS DOUBLE) FROM tallyn_hanbit.product_d WHERE pcode = 'R00001' AND ocode = 1"));
}

// The remaining-orders window of the signed-in supplier, queried, with a purchase price of
// R00001 typed into its cell and the cell still open.
reports::FrmRPT_ord_prod* TypePurchasePrice(const QString& price) {
    order::ReportPreset preset;
    preset.busiMode = 1;
    order::OpenRemainingOrders(preset);
    auto* w = qobject_cast<reports::FrmRPT_ord_prod*>(shell::FindForm(QStringLiteral("FrmRPT_ord_prod")));
    if (!w || !w->SupplierMode()) return nullptr;
    w->show();
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w)) return nullptr;
    QTest::keyClick(w, Qt::Key_F5);
    Settle();
    grid::SpreadGrid* sp = w->List();
    int row = 0;
    for (int r = 1; r <= sp->MaxRows() && !row; ++r)
        if (sp->Model()->Text(reports::orc::PCode, r) == QLatin1String("R00001")) row = r;
    if (!row) return nullptr;
    const QModelIndex cell = sp->model()->index(row - 1, reports::orc::BuyPrice - 1);
    sp->scrollTo(cell);
    QTest::mouseClick(sp->viewport(), Qt::LeftButton, Qt::NoModifier, sp->visualRect(cell).center());
    Settle();
    if (!sp->IsEditing()) return nullptr;
    QWidget* editor = QApplication::focusWidget();
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, price);
    return sp->IsEditing() ? w : nullptr;
}

// The customer KANA signed in, the order window active on order 9441 with its one line.
FrmMain* ShowTestOrder() {
    if (!testing::AddTestOrder(9441, QStringLiteral("000001"), 0, {QStringLiteral("A00001:5")})) return nullptr;
    FrmMain* m = testing::SignInToOrderWindow(QStringLiteral("KANA"), QStringLiteral("1234"));
    if (!m || !QTest::qWaitForWindowActive(m)) return nullptr;
    m->ShowOrder(9441);
    return m;
}

// The session's connection is cut, and a new connect finds no server.
bool CutServer() {
    const long thread = db::gConn[0]->thread_id();
    for (const auto& c : db::gConn)
        if (c) c->port(1);
    return TestServer::Exec(QStringLiteral("KILL %1").arg(thread));
}

}  // namespace

class TestProgramEnd : public QObject {
    Q_OBJECT

    int ended_ = 0;
    std::unique_ptr<QTemporaryDir> programDir_;

  private slots:
    void initTestCase() {
        shell::SetMainWindowFactory([] { return new FrmMain; });
        reports::RegisterOrdReportWindows(&order::SetOrdersByDateOpener, &order::SetRemainingOrdersOpener);
        shell::WatchApplicationEnd([this] { ++ended_; });
        shell::CatchEndSignals();
    }
    void init() {
        ended_ = 0;
        testing::PrepareOrderWindowRun();
        testing::DropTestOrders();
        Env().messages->yesToQuestions = true;
        // The reinstall manager and the library it needs, beside the program, in its installed
        // folder (no question asked).
        programDir_ = std::make_unique<QTemporaryDir>();
        qputenv("ORDAVO_PROGRAM_DIR", programDir_->path().toLocal8Bit());
        platform::SetConfigValue(QStringLiteral("reinstall"), QStringLiteral("install_root"), programDir_->path());
        for (const QString& name : {QStringLiteral("Fixmora"), shell::ClientLibraryFileName()}) {
            QFile f(programDir_->filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("#!/bin/sh\n");
            f.close();
            f.setPermissions(f.permissions() | QFile::ExeOwner);
        }
    }
    void cleanup() {
        testing::CloseAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        qunsetenv("ORDAVO_PROGRAM_DIR");
        testing::DropTestOrders();
        TestServer::Exec(QStringLiteral(
            "UPDATE tallyn_hanbit.product_d SET buyprice = 3200, saleprice = 4500 WHERE pcode = 'R00001' AND ocode = 1"));
    }

    void waysOut_data() {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<bool>("serverAway");
        for (const char* way : {"title bar", "종료", "reinstall", "quit event", "SIGTERM", "event loop's end"})
            for (const char* edit : {"order header", "order line", "purchase price"})
                for (bool away : {false, true})
                    QTest::newRow(qPrintable(QStringLiteral("%1, %2, %3")
                                                 .arg(QString::fromUtf8(way), QLatin1String(edit),
                                                      away ? QStringLiteral("server away") : QStringLiteral("server up"))))
                        << QString::fromUtf8(way) << QString::fromLatin1(edit) << away;
    }
    void waysOut() {
        QFETCH(QString, way);
        QFETCH(QString, edit);
        QFETCH(bool, serverAway);
        FrmMain* m = nullptr;
        std::function<QString()> stored;
        QString typed;
        if (edit == QLatin1String("purchase price")) {
            m = testing::SignInToOrderWindow(QStringLiteral("SUPPLY"), QStringLiteral("7777"));
            QVERIFY(m);
            QVERIFY(QTest::qWaitForWindowExposed(m));
            typed = QStringLiteral("3300");
            QVERIFY(TypePurchasePrice(typed));
            stored = StoredBuyPrice;
        } else {
            m = ShowTestOrder();
            QVERIFY(m);
            if (edit == QLatin1String("order line")) {
                typed = QStringLiteral("20");
                testing::StartTypingCell(m, order::dc::Qty, 1, typed);
                stored = [] {
                    return TestServer::Scalar(
                        QStringLiteral("SELECT CAST(ordqnt AS DOUBLE) FROM tallyn_hanbit.ordbook_d WHERE ordno = 9441"));
                };
            } else {
                typed = QStringLiteral("call first");
                m->htField(5)->setFocus(Qt::TabFocusReason);
                QTest::keyClicks(m->htField(5)->txtBox(), typed);
                stored = [] { return testing::StoredHeader(9441, QStringLiteral("bigo")); };
            }
        }
        const QString before = stored();
        QVERIFY(before != typed);
        const QStringList windowsBefore = ShownWindows();
        if (serverAway) QVERIFY(CutServer());
        Env().messages->boxes.clear();

        if (way == QLatin1String("title bar")) {
            m->close();
        } else if (way == QStringLiteral("종료")) {
            m->mnuExit()->trigger();
        } else if (way == QLatin1String("reinstall")) {
            m->mnuReInst()->trigger();
        } else if (way == QLatin1String("quit event")) {
            QEvent quit(QEvent::Quit);
            QCoreApplication::sendEvent(qApp, &quit);
        } else if (way == QLatin1String("SIGTERM")) {
            QVERIFY(::raise(SIGTERM) == 0);
            QTRY_VERIFY_WITH_TIMEOUT(ended_ > 0 || !Env().messages->boxes.isEmpty(), 20000);
        } else {
            QVERIFY(QMetaObject::invokeMethod(qApp, "aboutToQuit", Qt::DirectConnection));
        }
        Settle();

        const QStringList texts = BoxTexts();
        if (!serverAway) {
            // Stored, every window closed, then the session; the program's loop is told to end.
            QCOMPARE(stored(), typed);
            const bool asks = way == QLatin1String("title bar") || way == QStringLiteral("종료");
            QCOMPARE(texts, asks ? QStringList{kExitQuestion} : QStringList{});
            QCOMPARE(ShownWindows(), QStringList{});
            QVERIFY(!db::gConn[0]);
            QCOMPARE(ended_, 1);
            QCOMPARE(Env().processes->started.size(), way == QLatin1String("reinstall") ? 1 : 0);
        } else {
            // Told, and nothing else: the edit's box, no question, no manager, the program and
            // its windows still there.
            QVERIFY2(!texts.isEmpty(), "no box said the edit was not stored");
            QVERIFY(!texts.contains(kExitQuestion));
            QCOMPARE(stored(), before);
            QCOMPARE(ShownWindows(), windowsBefore);
            QCOMPARE(ended_, 0);
            QVERIFY(Env().processes->started.isEmpty());
        }
    }

    // SIGTERM while a modal window is open (the password change): the window closes first, as Esc
    // closes it, the code that opened it goes on, then the end runs: the memo typed before is
    // stored, nothing is shown and the session is closed.
    void signalWithModalWindowOpen() {
        FrmMain* m = ShowTestOrder();
        QVERIFY(m);
        m->htField(5)->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(m->htField(5)->txtBox(), QStringLiteral("call first"));
        QString modal;
        QTimer::singleShot(0, m, [&modal] {
            if (QWidget* w = QApplication::activeModalWidget()) modal = w->objectName();
            ::raise(SIGTERM);
        });
        m->mnuCngPwd()->trigger();
        QCOMPARE(modal, QStringLiteral("FrmCngPWD"));
        QTRY_COMPARE_WITH_TIMEOUT(ended_, 1, 20000);
        QCOMPARE(testing::StoredHeader(9441, QStringLiteral("bigo")), QStringLiteral("call first"));
        QCOMPARE(ShownWindows(), QStringList{});
        QVERIFY(!db::gConn[0]);
    }

    // A modal window that asks before it closes and is told to stay (its question answered No)
    // stops the end: the question is not asked again and again, and the program goes on.
    void signalWithModalWindowThatStays() {
        FrmMain* m = testing::SignInToOrderWindow(QStringLiteral("KANA"), QStringLiteral("1234"));
        QVERIFY(m);
        QVERIFY(QTest::qWaitForWindowActive(m));
        struct Staying : QDialog {
            using QDialog::QDialog;
            int asked = 0;
            void closeEvent(QCloseEvent* e) override {
                ++asked;
                e->ignore();
            }
        } dialog(m);
        int askedAfterEnd = -1;
        QTimer::singleShot(0, m, [&] {
            ::raise(SIGTERM);
            QTimer::singleShot(0, &dialog, [&] {
                QTRY_VERIFY(dialog.asked >= 1);
                // Several of the end's retries long.
                QTest::qWait(1000);
                askedAfterEnd = dialog.asked;
                dialog.done(0);
            });
        });
        dialog.exec();
        QCOMPARE(askedAfterEnd, 1);
        QCOMPARE(ended_, 0);
        QVERIFY(m->isVisible());
        QVERIFY(db::gConn[0]);
    }

    // The desktop session's end with a memo typed in the order header: stored when the server
    // takes it, and the session may end. Refused (the server away), a session that lets the
    // program ask gets the box and is asked not to end; one that does not gets no box and ends.
    // The program goes on either way until it is told to end.
    void desktopSessionEnd_data() {
        QTest::addColumn<bool>("mayAsk");
        QTest::addColumn<bool>("serverAway");
        for (bool mayAsk : {true, false})
            for (bool away : {false, true})
                QTest::addRow("%s, %s", mayAsk ? "may ask" : "may not ask", away ? "server away" : "server up")
                    << mayAsk << away;
    }
    void desktopSessionEnd() {
        QFETCH(bool, mayAsk);
        QFETCH(bool, serverAway);
        FrmMain* m = ShowTestOrder();
        QVERIFY(m);
        m->htField(5)->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(m->htField(5)->txtBox(), QStringLiteral("call first"));
        if (serverAway) QVERIFY(CutServer());
        Env().messages->boxes.clear();
        const bool stored = shell::StoreForSessionEnd(mayAsk);
        Settle();
        QCOMPARE(stored, !serverAway);
        QCOMPARE(testing::StoredHeader(9441, QStringLiteral("bigo")), serverAway ? QString() : QStringLiteral("call first"));
        QCOMPARE(Env().messages->boxes.isEmpty(), !(serverAway && mayAsk));
        QVERIFY(m->isVisible());
        QCOMPARE(ended_, 0);
    }
};

ORDAVO_TEST_MAIN(TestProgramEnd)
#include "tst_programend.moc"
