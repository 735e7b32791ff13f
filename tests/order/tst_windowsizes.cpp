// Windows at their default size on a 1600 x 900 screen, as a user meets them: each opens within
// the screen with what tells its rows apart in view. The order window's list shows its amounts
// whole (a staff user's list carries the customer's name besides) without cutting the header; the
// recent receivers show every shown column up to the last order's date. The header panel's
// controls each show in the font they are meant to.
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTemporaryDir>
#include <functional>

#include "controls/DateBox.h"
#include "controls/YQText.h"
#include "controls/ucFindBox.h"
#include "grid/SpreadGrid.h"
#include "order/OrderWindows.h"
#include "platform/Config.h"
#include "platform/Twips.h"
#include "reports/OrdReportWindows.h"
#include "reports/ReportWindow.h"
#include "reports/ReportWindows.h"
#include "select/FrmRECV_list.h"
#include "shell/modFrmCtrl.h"
#include "shell/SSPanel.h"
#include "OrderWindowKit.h"

using testing::TestServer;

namespace {

// Whether the whole of a column (0-based view column) lies inside the grid's view, with the room
// the vertical scroll bar takes whether it is shown now or once the list grows.
bool ColumnInView(grid::SpreadGrid* sp, int viewCol) {
    const int right = sp->columnViewportPosition(viewCol) + sp->columnWidth(viewCol);
    const int bar = sp->verticalScrollBar()->isVisible()
                        ? 0
                        : sp->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, sp);
    return sp->columnViewportPosition(viewCol) >= 0 && right <= sp->viewport()->width() - bar;
}

bool OnScreen(QWidget* w) {
    return w->screen()->availableGeometry().contains(w->frameGeometry());
}

// A control of the order window, found from the window.
using FindControl = std::function<QWidget*(order::FrmMain*)>;

QWidget* Inner(QWidget* w, const char* name) {
    return w ? w->findChild<QWidget*>(QLatin1String(name)) : nullptr;
}

}  // namespace

Q_DECLARE_METATYPE(FindControl)

class TestWindowSizes : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        shell::SetMainWindowFactory([] { return new order::FrmMain; });
        QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), QSize(1600, 900));
    }
    void init() {
        REQUIRE_SERVER();
        testing::PrepareOrderWindowRun();
    }
    void cleanup() {
        testing::CloseAllWindows();
        order::SetRecvListOpener(nullptr);
        db::gbStaffLogin = false;
    }

    // The order list's amount column whole at the window's default size, the window within the
    // screen and the header panel at least as wide as its design.
    void orderListShowsAmount_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("pwd");
        QTest::addColumn<bool>("staff");
        QTest::newRow("customer") << "KANA" << "1234" << false;
        QTest::newRow("staff") << "STAFF1" << "staff1234" << true;
    }
    void orderListShowsAmount() {
        QFETCH(QString, user);
        QFETCH(QString, pwd);
        QFETCH(bool, staff);
        if (staff)
            platform::SetConfigValue(QStringLiteral("signin"), QStringLiteral("staff_login_members"),
                                     QStringLiteral("hanbit"));
        order::FrmMain* m = testing::SignInToOrderWindow(user, pwd, staff);
        QVERIFY(m);
        QVERIFY(QTest::qWaitForWindowExposed(m));
        QApplication::processEvents();
        grid::SpreadGrid* l = m->spMaster();
        QCOMPARE(l->isColumnHidden(6), !staff);  // the customer's name, staff only
        QVERIFY(l->MaxRows() > 0);
        QVERIFY2(ColumnInView(l, 5), qPrintable(QStringLiteral("금액 ends at %1 of %2")
                                                    .arg(l->columnViewportPosition(5) + l->columnWidth(5))
                                                    .arg(l->viewport()->width())));
        QVERIFY(OnScreen(m));
        QVERIFY(m->pnlTop()->width() >= platform::TwipsToPixelsX(9150));
    }

    // The controls of the header panel as drawn, the boxes inside a control too: the date boxes
    // and the find box's code panel in their own font, the rest in the program's (NanumGothic 9
    // in the tests). A staff user's window, which shows the customer find box.
    void headerPanelFonts_data() {
        QTest::addColumn<FindControl>("find");
        QTest::addColumn<QString>("family");
        QTest::addColumn<double>("pointSize");
        const QString program = QStringLiteral("NanumGothic"), dateFace = QStringLiteral("굴림체");
        const auto row = [](const char* tag, FindControl find, const QString& family, double size) {
            QTest::newRow(tag) << find << family << size;
        };
        using M = order::FrmMain*;
        row("order kind button", [](M m) -> QWidget* { return m->optOrdType(0); }, program, 9);
        row("button of the top row", [](M m) -> QWidget* { return m->btnNew(); }, program, 9);
        row("state button", [](M m) -> QWidget* { return m->optState(1); }, program, 9);
        row("arrow of the states", [](M m) -> QWidget* { return m->optState(0)->parentWidget()->findChild<QLabel*>(); },
            program, 9);
        row("label panel", [](M m) -> QWidget* { return m->pnlLabel(6); }, program, 9);
        row("customer panel", [](M m) -> QWidget* { return m->pnlCust(); }, program, 9);
        row("total panel", [](M m) -> QWidget* { return m->pnlTot(0); }, program, 9);
        row("order date", [](M m) -> QWidget* { return m->hdField(0); }, dateFace, 9.75);
        row("order date's box", [](M m) { return Inner(m->hdField(0), "meDate"); }, dateFace, 9.75);
        row("delivery date's box", [](M m) { return Inner(m->hdField(1), "meDate"); }, dateFace, 9.75);
        row("date's calendar button", [](M m) { return Inner(m->hdField(0), "cmdCaln"); }, QStringLiteral("굴림"), 9);
        row("memo", [](M m) -> QWidget* { return m->htField(5); }, program, 9);
        row("memo's box", [](M m) { return Inner(m->htField(5), "txtBox"); }, program, 9);
        row("sort combo", [](M m) -> QWidget* { return m->cmbSort(); }, program, 9);
        row("customer find box", [](M m) -> QWidget* { return m->fbCust(); }, program, 9);
        row("find box's code panel", [](M m) { return Inner(m->fbCust(), "pnlCCode"); }, dateFace, 9.75);
        row("find box's name box", [](M m) { return Inner(m->fbCust(), "txtName"); }, program, 9);
    }
    void headerPanelFonts() {
        QFETCH(FindControl, find);
        QFETCH(QString, family);
        QFETCH(double, pointSize);
        platform::SetConfigValue(QStringLiteral("signin"), QStringLiteral("staff_login_members"),
                                 QStringLiteral("hanbit"));
        order::FrmMain* m = testing::SignInToOrderWindow(QStringLiteral("STAFF1"), QStringLiteral("staff1234"), true);
        QVERIFY(m);
        QVERIFY(QTest::qWaitForWindowExposed(m));
        QApplication::processEvents();
        QWidget* w = find(m);
        QVERIFY(w);
        QVERIFY(m->pnlTop()->isAncestorOf(w));
        QVERIFY(w->isVisible());
        QCOMPARE(w->font().family(), family);
        QCOMPARE(w->font().pointSizeF(), pointSize);
    }

    // Enter in the receiver box opens the recent receivers with every shown column in view, the
    // last one (the order date) too, within the screen.
    void receiverListColumnsFit() {
        QVERIFY(TestServer::Exec(QStringLiteral(
            "REPLACE INTO tallyn_hanbit.options (optname, optvalue) VALUES ('온주배송정보사용', '1')")));
        order::SetRecvListOpener(&selection::OpenRecvListWindow);
        order::FrmMain* m = testing::SignInToOrderWindow(QStringLiteral("KANA"), QStringLiteral("1234"));
        QVERIFY(m);
        QVERIFY(QTest::qWaitForWindowExposed(m));
        int key = 13;
        m->htField_KeyPress(7, key);
        selection::FrmRECV_list* w = selection::LoadedRecvList();
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QApplication::processEvents();
        grid::SpreadGrid* l = w->spList;
        QVERIFY(l->MaxRows() > 0);
        for (int c : {selection::COL_RECV_NAME, selection::COL_RECV_PHONE1, selection::COL_RECV_ADDRESS,
                      selection::COL_ORDDATE})
            QVERIFY2(ColumnInView(l, c - 1), qPrintable(QStringLiteral("column %1 ends at %2 of %3")
                                                             .arg(c)
                                                             .arg(l->columnViewportPosition(c - 1) + l->columnWidth(c - 1))
                                                             .arg(l->viewport()->width())));
        QVERIFY(!l->horizontalScrollBar()->isVisible());
        QVERIFY(OnScreen(w));
        // The buttons keep to the window's right edge.
        QVERIFY(w->btnClose->mapTo(w, QPoint(w->btnClose->width(), 0)).x() <= w->width());
        QVERIFY(w->btnClose->mapTo(w, QPoint(w->btnClose->width(), 0)).x() > w->width() - 20);
    }

    // A report window opens at its default size with every column of its list in view where the
    // screen has room: the remaining orders up to 잔량 and after it, the ledger up to 잔액 and
    // 비고. The window stays within the screen.
    void reportColumnsFit_data() {
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("pwd");
        QTest::addColumn<QString>("option");  // an option set to 1 first, which shows more columns
        QTest::newRow("remaining orders") << "FrmRPT_ord_prod" << "KANA" << "1234" << QString();
        QTest::newRow("remaining orders, supplier") << "FrmRPT_ord_prod" << "SUPPLY" << "7777" << QString();
        QTest::newRow("ledger with remarks") << "FrmRPT_ledger" << "KANA" << "1234" << "온주원장입금비고";
        QTest::newRow("orders by date") << "FrmRPT_ord_date" << "KANA" << "1234" << QString();
    }
    void reportColumnsFit() {
        QFETCH(QString, report);
        QFETCH(QString, user);
        QFETCH(QString, pwd);
        QFETCH(QString, option);
        reports::RegisterOrdReportWindows(&order::SetOrdersByDateOpener, &order::SetRemainingOrdersOpener);
        reports::RegisterReportWindows(&order::SetOrderDetailOpener, &order::SetLedgerOpener);
        if (!option.isEmpty())
            QVERIFY(TestServer::Exec(
                QStringLiteral("REPLACE INTO tallyn_hanbit.options (optname, optvalue) VALUES ('%1', '1')").arg(option)));
        order::FrmMain* m = testing::SignInToOrderWindow(user, pwd);
        QVERIFY(m);
        QVERIFY(QTest::qWaitForWindowExposed(m));
        order::ReportPreset preset;
        preset.busiMode = 1;
        if (report == QLatin1String("FrmRPT_ledger"))
            order::OpenLedger(1);
        else if (report == QLatin1String("FrmRPT_ord_prod"))
            order::OpenRemainingOrders(preset);
        else
            order::OpenOrdersByDate(preset);
        auto* w = qobject_cast<reports::ReportWindow*>(shell::FindForm(report));
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QApplication::processEvents();
        grid::SpreadGrid* l = w->List();
        QStringList out;
        for (int c = 0; c < l->model()->columnCount(); ++c)
            if (!l->isColumnHidden(c) && l->columnWidth(c) > 0 && !ColumnInView(l, c))
                out << l->model()->headerData(c, Qt::Horizontal).toString().simplified();
        QVERIFY2(out.isEmpty(), qPrintable(QStringLiteral("out of view at width %1: %2").arg(w->width()).arg(out.join(", "))));
        QVERIFY(OnScreen(w));
    }
};

// The tests run on the offscreen platform; it is given one 1600 x 900 screen.
int main(int argc, char** argv) {
    QTemporaryDir dir;
    if (qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("offscreen")) == QLatin1String("offscreen")) {
        const QString path = dir.filePath(QStringLiteral("screen.json"));
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(R"({"screens": [{"name": "wide", "x": 0, "y": 0, "width": 1600, "height": 900,
                        "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        f.close();
        qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + path).toLocal8Bit());
    }
    QApplication app(argc, argv);
    testing::Setup();
    TestWindowSizes tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_windowsizes.moc"
