// Every command of the report windows whose lists take edits, found from the windows' own
// children (buttons, check boxes, choices, the period box's buttons, the list's headings and its
// right-click menu, shortcuts, the buttons' Alt keys), given as the user gives it with a cell of
// the list open: the purchase price of the remaining-orders list (supplier mode), the order
// quantity of the safe-stock list. The edit is stored (the price in the database, the quantity in
// the list) before the command's widget receives the click or key; a price that leaving refuses
// is refused once and the command's widget never receives it. A command added later is in the
// table without a change here.
//
// Then 전체확인 clicked fast with a price open: the price is written before the marks.
#include <QCheckBox>
#include <QPointer>
#include <QTest>

#include "controls/YQTerm.h"
#include "db/SessionState.h"
#include "db/cMySQL.h"
#include "db/modMySQL_Func.h"
#include "grid/SpreadGrid.h"
#include "grid/modSpread60.h"
#include "order/OrderWindows.h"
#include "reports/FrmRPT_ord_prod.h"
#include "reports/FrmRPT_safeInvn.h"
#include "reports/OrdRemainQuery.h"
#include "reports/SafeInvnQuery.h"
#include "shell/modFrmCtrl.h"
#include "support/CommandTable.h"
#include "support/TestSupport.h"
#include "reports/OrdReportFixture.h"
#include "reports/SafeInvnFixture.h"
#include "reports/ReportEditKit.h"

using namespace reports;
using testing::Env;
using testing::TestServer;
using testing::WindowCommand;
using namespace reportedit;

namespace {

const QString kRemaining = QStringLiteral("remaining orders");
const QString kSafeStock = QStringLiteral("safe stock");

}  // namespace

class TestReportCommands : public QObject {
    Q_OBJECT

    QHash<QString, QList<WindowCommand>> commands_;

    // The window with its list queried (F5), not yet edited.
    static ReportWindow* OpenWindow(const QString& window) {
        if (window == kRemaining) {
            if (!reportfixture::Connect()) return nullptr;
            auto* w = new FrmRPT_ord_prod;
            w->InitForm(1);
            w->hmDate->setText2(QStringLiteral("2026-12-31"));
            Activate(w);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
            Settle();
            return w;
        }
        if (!safefixture::Connect() || !order::OpenSafeStock()) return nullptr;
        auto* w = qobject_cast<FrmRPT_safeInvn*>(shell::FindForm(QStringLiteral("FrmRPT_safeInvn")));
        if (!w) return nullptr;
        Activate(w);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
        Settle();
        return w;
    }

    static void CloseWindows() {
        QList<QPointer<QWidget>> open;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<ReportWindow*>(w)) open << w;
        for (const QPointer<QWidget>& w : open) delete w.data();
    }

  private slots:
    void initTestCase() {
        RegisterSafeStockWindow(&order::SetSafeStockOpener);
        if (!TestServer::Promised()) return;
        QVERIFY(reportfixture::Create());
        QVERIFY(safefixture::Create());
        init();
        for (const QString& window : {kRemaining, kSafeStock}) {
            ReportWindow* w = OpenWindow(window);
            QVERIFY(w);
            commands_[window] = testing::WindowCommands(w);
            QVERIFY(commands_[window].size() > 10);
            CloseWindows();
        }
        cleanup();
    }
    void cleanupTestCase() { DropFixtures(); }
    void init() { StartCase(); }
    void cleanup() {
        CloseWindows();
        db::gbStaffLoginAllowed = false;
        if (TestServer::Promised())
            TestServer::Exec("UPDATE qreport.product_d SET buyprice = 800, saleprice = 1000 WHERE pcode = 'RP01' "
                             "AND ocode = 1");
        db::DBClose();
    }

    void commandStoresEditFirst_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("command");
        const QList<std::pair<QString, QString>> edits = {
            {kRemaining, QStringLiteral("825")}, {kRemaining, QStringLiteral("-300")}, {kSafeStock, QStringLiteral("7391")}};
        for (const auto& [window, typed] : edits) {
            const QList<WindowCommand>& commands = commands_.value(window);
            for (int i = 0; i < commands.size(); ++i) {
                const WindowCommand& c = commands[i];
                // A left click on the list's cells moves between cells, which the list's own
                // leave handles.
                if (c.kind == WindowCommand::Click && c.locator.endsWith(QLatin1String("spList:0"))) continue;
                QTest::addRow("%s %s, %s", qPrintable(window), qPrintable(typed), qPrintable(c.name))
                    << window << typed << i;
            }
        }
    }
    void commandStoresEditFirst() {
        REQUIRE_SERVER();
        QFETCH(QString, window);
        QFETCH(QString, typed);
        QFETCH(int, command);
        ReportWindow* w = OpenWindow(window);
        QVERIFY(w);
        grid::SpreadGrid* sp = w->List();
        const bool remaining = window == kRemaining;
        const int col = remaining ? int(orc::BuyPrice) : int(sic::OrdQty);
        const int row = remaining ? 2 : 1;
        if (remaining) QCOMPARE(grid::GetCellText(sp, orc::PCode, 2), QStringLiteral("RP01"));
        const QString before = remaining ? StoredPrice() : grid::GetCellText(sp, col, row);
        ClickCell(sp, col, row);
        Type(typed);
        QVERIFY(sp->IsEditing());
        Env().messages->boxes.clear();

        // What is stored when the command's widget receives the input.
        QStringList atReceipt;
        testing::ReceiptProbe probe([&] {
            atReceipt << (remaining ? StoredPrice() : grid::GetCellText(sp, col, row) + (sp->IsEditing() ? "+open" : ""));
        });
        QVERIFY2(testing::GiveCommand(w, commands_.value(window)[command], &probe), "the window no longer has the command");
        Settle();

        if (typed.startsWith(QLatin1Char('-'))) {
            QCOMPARE(probe.received, 0);
            QCOMPARE(StoredPrice(), before);
            QCOMPARE(Env().messages->boxes.size(), 1);
            QCOMPARE(Env().messages->boxes.first().text, QStringLiteral("매입가에 마이너스를 입력할 수 없습니다."));
            return;
        }
        QVERIFY(probe.received > 0);
        QCOMPARE(atReceipt.value(0), remaining ? QStringLiteral("825.00/825.00") : typed);
        QCOMPARE(Env().messages->boxes.size(), 0);
    }

    // 전체확인 clicked fast (press and release in one turn of the event loop) with a purchase
    // price typed and not left: the price is written first, then every row's mark.
    void confirmAllWithPriceOpen() {
        REQUIRE_SERVER();
        auto* w = qobject_cast<FrmRPT_ord_prod*>(OpenWindow(kRemaining));
        QVERIFY(w);
        grid::SpreadGrid* sp = w->List();
        ClickCell(sp, orc::BuyPrice, 2);
        Type(QStringLiteral("825"));
        QVERIFY(sp->IsEditing());
        QStringList sent;
        db::gConn[0]->SetFaultHook([&sent](const QString& sql) {
            if (sql.startsWith(QLatin1String("UPDATE product_d"))) sent << QStringLiteral("price");
            else if (sql.startsWith(QLatin1String("UPDATE ordbook_d"))) sent << QStringLiteral("mark");
            return 0u;
        });
        QCheckBox* all = w->chkAllSelect;
        QTest::mouseClick(w->windowHandle(), Qt::LeftButton, Qt::NoModifier, all->mapTo(w, all->rect().center()));
        Settle();
        db::gConn[0]->SetFaultHook(nullptr);
        QVERIFY(all->isChecked());
        QVERIFY(sent.size() > 1);
        QCOMPARE(sent.first(), QStringLiteral("price"));
        QCOMPARE(sent.count(QStringLiteral("price")), 1);
        QCOMPARE(StoredPrice(), QStringLiteral("825.00/825.00"));
        QCOMPARE(Env().messages->boxes.size(), 0);
    }
};

ORDAVO_TEST_MAIN(TestReportCommands)
#include "tst_reportcommands.moc"
