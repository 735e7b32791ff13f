// Every window of the program as a user meets it: signed in with the demo's data and fonts as a
// customer, a supplier and a staff user, each window opened at its default size and checked for
// controls without a size, controls drawn over each other and texts cut short. A picture of each
// window goes to windowcheck/ beside the test program, for a person to look at.
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>

#include "WindowCheck.h"
#include "grid/modFormIni.h"
#include "controls/FrmCalendar.h"
#include "controls/FrmCngPWD.h"
#include "controls/FrmEasyDate.h"
#include "grid/FrmFindInSpread.h"
#include "grid/FrmSPPrint_HeaderFooter.h"
#include "grid/FrmSPPrint_PageSetup.h"
#include "grid/FrmSPPrint_Preview.h"
#include "grid/FrmSPPrint_PrintDlg.h"
#include "grid/FrmSprRPTCol.h"
#include "order/FrmMain.h"
#include "order/OrderGrids.h"
#include "order/OrderWindows.h"
#include "reports/FrmRPT_safeInvn.h"
#include "reports/OrdReportWindows.h"
#include "reports/ReportWindows.h"
#include "select/FindBoxFinders.h"
#include "select/FrmConst_save.h"
#include "select/FrmConst_sel.h"
#include "select/FrmCust_save.h"
#include "select/FrmCust_sel.h"
#include "select/FrmLensOrd.h"
#include "select/FrmProdBuyPrice_save.h"
#include "select/FrmProdImage.h"
#include "select/FrmProd_sel.h"
#include "select/FrmRECV_list.h"
#include "services/FrmHanBreakRepair.h"
#include "services/FrmNotice.h"
#include "services/FrmZipcode_Local.h"
#include "services/RegisterServices.h"
#include "shell/AppWindows.h"
#include "shell/FrmLogin.h"
#include "shell/modFrmCtrl.h"
#include "shell/modMain.h"
#include "../order/OrderRunKit.h"

using testing::TestServer;

namespace {

// The demo's own data: its orders, dated from today, and its options.
bool LoadDemoData() {
    QFile f(QStringLiteral(ORDAVO_SOURCE_DIR "/scripts/demo-orders.sql"));
    if (!f.open(QIODevice::ReadOnly)) return false;
    QString sql;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n')))
        if (!line.trimmed().startsWith(QStringLiteral("--"))) sql += line + QLatin1Char('\n');
    for (const QString& st : sql.split(QStringLiteral(";\n")))
        if (!st.trimmed().isEmpty() && !TestServer::Exec(st)) return false;
    return true;
}

QString PictureDir() {
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/windowcheck");
    QDir().mkpath(dir);
    return dir;
}

struct SignIn {
    QString user, pwd;
    bool staff;
};

SignIn SignInOf(const QString& kind) {
    if (kind == QLatin1String("supplier")) return {QStringLiteral("SUPPLY"), QStringLiteral("7777"), false};
    if (kind == QLatin1String("staff")) return {QStringLiteral("STAFF1"), QStringLiteral("staff1234"), true};
    return {QStringLiteral("KANA"), QStringLiteral("1234"), false};
}

}  // namespace

class TestWindowCheck : public QObject {
    Q_OBJECT

    // Opens the window named `window` for the signed-in user; returns it (owned by the caller
    // unless it is a top-level window the program keeps).
    QWidget* Open(order::FrmMain* m, const QString& window) {
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        if (window == QLatin1String("order window")) return m;
        if (window == QLatin1String("ledger")) {
            order::OpenLedger(1);
            return shell::FindForm(QStringLiteral("FrmRPT_ledger"));
        }
        if (window == QLatin1String("orders by date")) {
            order::ReportPreset p;
            p.busiMode = 1;
            order::OpenOrdersByDate(p);
            return shell::FindForm(QStringLiteral("FrmRPT_ord_date"));
        }
        if (window == QLatin1String("remaining orders")) {
            order::ReportPreset p;
            p.busiMode = 1;
            order::OpenRemainingOrders(p);
            return shell::FindForm(QStringLiteral("FrmRPT_ord_prod"));
        }
        if (window == QLatin1String("safe stock")) {
            order::OpenSafeStock();
            return shell::FindForm(QStringLiteral("FrmRPT_safeInvn"));
        }
        if (window == QLatin1String("order detail")) {
            order::OpenOrderDetail(1, QStringLiteral("104"), today);
            return shell::FindForm(QStringLiteral("FrmSlip_ordDetail"));
        }
        if (window == QLatin1String("product window")) {
            auto* w = new selection::FrmProd_sel;
            w->FindRecords(QString(), QString());
            return w;
        }
        if (window == QLatin1String("notice viewer")) {
            auto* w = new services::FrmNotice;
            return w;
        }
        // Dialogs and small windows, each at its default size as it is made.
        static const QList<std::pair<const char*, std::function<QWidget*()>>> dialogs = {
            {"sign-in", [] { return new shell::FrmLogin; }},
            {"calendar", [] { return new controls::FrmCalendar; }},
            {"easy date", [] { return new controls::FrmEasyDate; }},
            {"password change", [] { return new controls::FrmCngPWD; }},
            {"print dialog", [] { return new grid::FrmSPPrint_PrintDlg; }},
            {"page set-up", [] { return new grid::FrmSPPrint_PageSetup; }},
            {"header and footer", [] { return new grid::FrmSPPrint_HeaderFooter; }},
            {"print preview", [] { return new grid::FrmSPPrint_Preview; }},
            {"column chooser", [] { return new grid::FrmSprRPTCol; }},
            {"find in list", [] { return new grid::FrmFindInSpread; }},
            {"hangul repair", [] { return new services::FrmHanBreakRepair; }},
            {"local post-code", [] { return new services::FrmZipcode_Local; }},
            {"customer search", [] { return new selection::FrmCust_sel; }},
            {"customer save", [] { return new selection::FrmCust_save; }},
            {"site search", [] { return new selection::FrmConst_sel; }},
            {"site save", [] { return new selection::FrmConst_save; }},
            {"receivers list", [] { return new selection::FrmRECV_list; }},
            {"lens dialog", [] { return new selection::FrmLensOrd; }},
            {"purchase price", [] { return new selection::FrmProdBuyPrice_save; }},
            {"product image", [] { return new selection::FrmImageZoom; }},
        };
        for (const auto& [name, make] : dialogs)
            if (window == QLatin1String(name)) return make();
        return nullptr;
    }

  private slots:
    void initTestCase() {
        shell::SetMainWindowFactory([] { return new order::FrmMain; });
        selection::InstallFindBoxFinders();
        selection::RegisterFrmProdSel();
        reports::RegisterOrdReportWindows(&order::SetOrdersByDateOpener, &order::SetRemainingOrdersOpener);
        reports::RegisterReportWindows(&order::SetOrderDetailOpener, &order::SetLedgerOpener);
        reports::RegisterSafeStockWindow(&order::SetSafeStockOpener);
    }
    void cleanup() { testing::CloseAllWindows(); }

    void window_data() {
        QTest::addColumn<QString>("signIn");
        QTest::addColumn<QString>("window");
        for (const char* kind : {"customer", "supplier", "staff"})
            QTest::newRow(qPrintable(QStringLiteral("%1 order window").arg(QLatin1String(kind))))
                << kind << "order window";
        for (const char* w : {"ledger", "orders by date", "remaining orders", "safe stock", "order detail",
                              "product window", "notice viewer", "sign-in", "calendar", "easy date",
                              "password change", "print dialog", "page set-up", "header and footer",
                              "print preview", "column chooser", "find in list", "hangul repair",
                              "local post-code", "customer search", "customer save", "site search", "site save",
                              "receivers list", "lens dialog", "purchase price", "product image"})
            QTest::newRow(qPrintable(QStringLiteral("customer %1").arg(QLatin1String(w)))) << "customer" << w;
        // The supplier's remaining orders show the purchase price columns.
        QTest::newRow("supplier remaining orders") << "supplier" << "remaining orders";
        // Staff see customer names and pick customers; their layouts differ.
        for (const char* w : {"order detail", "product window", "customer search", "ledger"})
            QTest::newRow(qPrintable(QStringLiteral("staff %1").arg(QLatin1String(w)))) << "staff" << w;
    }

    void window() {
        REQUIRE_SERVER();
        QFETCH(QString, signIn);
        QFETCH(QString, window);
        testing::PrepareOrderWindowRun();
        QVERIFY(LoadDemoData());
        const SignIn s = SignInOf(signIn);
        order::FrmMain* m = testing::SignInToOrderWindow(s.user, s.pwd, s.staff);
        QVERIFY(m);
        QWidget* w = Open(m, window);
        QVERIFY2(w, "the window did not open");
        std::unique_ptr<QWidget> owned(w->isWindow() && !shell::FindForm(w->objectName()) && w != m ? w : nullptr);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QTest::qWait(50);
        const QString name = QString(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
        w->grab().save(PictureDir() + QLatin1Char('/') + name + QStringLiteral(".png"));
        const QStringList problems = testing::WindowChecker(w).Run();
        QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("\n") + problems.join(QLatin1Char('\n'))));
    }

    // Each total stands under its column of the lines: after a column is widened, after the
    // lines are scrolled sideways, and after the program is started again with its layout file.
    void totalsFollowLines() {
        REQUIRE_SERVER();
        testing::PrepareOrderWindowRun();
        QVERIFY(LoadDemoData());
        order::FrmMain* m = testing::SignInToOrderWindow(QStringLiteral("KANA"), QStringLiteral("1234"));
        QVERIFY(m);
        m->show();
        QVERIFY(QTest::qWaitForWindowExposed(m));
        const auto under = [](order::FrmMain* m) {
            grid::SpreadGrid *d = m->spDetail(), *t = m->spTotal();
            QStringList wrong;
            for (int c = 0; c < d->model()->columnCount(); ++c) {
                if (d->isColumnHidden(c)) continue;
                const int xd = d->viewport()->mapTo(m, QPoint(d->columnViewportPosition(c), 0)).x();
                const int xt = t->viewport()->mapTo(m, QPoint(t->columnViewportPosition(c), 0)).x();
                if (t->isColumnHidden(c) || xd != xt || d->columnWidth(c) != t->columnWidth(c))
                    wrong << QStringLiteral("column %1: lines %2+%3, totals %4+%5")
                                 .arg(c + 1)
                                 .arg(xd)
                                 .arg(d->columnWidth(c))
                                 .arg(xt)
                                 .arg(t->isColumnHidden(c) ? 0 : t->columnWidth(c));
            }
            return wrong.join(QLatin1Char('\n'));
        };
        QCOMPARE(under(m), QString());
        const int name = order::dc::Name;
        // The user drags the right border of the product name's heading 400 pixels to the right.
        QHeaderView* head = m->spDetail()->horizontalHeader();
        const int border = head->sectionViewportPosition(name - 1) + head->sectionSize(name - 1) - 1;
        const int widened = head->sectionSize(name - 1) + 400;
        const QPoint from(border, head->height() / 2);
        QTest::mousePress(head->viewport(), Qt::LeftButton, Qt::NoModifier, from);
        for (int dx = 40; dx <= 400; dx += 40) QTest::mouseMove(head->viewport(), from + QPoint(dx, 0));
        QTest::mouseRelease(head->viewport(), Qt::LeftButton, Qt::NoModifier, from + QPoint(400, 0));
        QCOMPARE(m->spDetail()->columnWidth(name - 1), widened);
        QTest::qWait(20);  // the scroll range follows on the event loop
        QCOMPARE(under(m), QString());
        m->spDetail()->horizontalScrollBar()->setValue(m->spDetail()->horizontalScrollBar()->maximum());
        QVERIFY(m->spDetail()->horizontalScrollBar()->value() > 0);
        QCOMPARE(under(m), QString());

        testing::CloseAllWindows();
        db::gbStarted = false;  // the same data folder: the layout file stays
        m = testing::SignInToOrderWindow(QStringLiteral("KANA"), QStringLiteral("1234"));
        QVERIFY(m);
        m->show();
        QVERIFY(QTest::qWaitForWindowExposed(m));
        QCOMPARE(m->spDetail()->columnWidth(name - 1), widened);
        QCOMPARE(under(m), QString());
    }

    void cleanupTestCase() {
        // The fixtures again: no demo orders, no options.
        TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_d WHERE ordno BETWEEN 101 AND 199"));
        TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_m WHERE ordno BETWEEN 101 AND 199"));
        TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.options"));
    }
};

ORDAVO_TEST_MAIN(TestWindowCheck)
#include "tst_windowcheck.moc"
