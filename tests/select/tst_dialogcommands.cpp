// Every command of the two windows whose lists take typed values before anything is stored: the
// lens dialog (its value cells) and the product search window (the quantity of a row), found from
// the windows' own children (buttons, check boxes, choices, lists and their headings, right
// clicks, shortcuts, the buttons' Alt keys), given as the user gives it with a cell open: the
// value typed is in the list, the cell's editor closed, when the command's widget receives the
// click or key. A command added later is in the table without a change here.
//
// Then the lens dialog closed by its title bar with a value typed and not left: the question about
// unsaved input is asked, and No keeps the value.
#include <QApplication>
#include <QPointer>
#include <QTest>

#include "grid/SpreadGrid.h"
#include "order/OrderWindows.h"
#include "platform/Messages.h"
#include "select/FrmLensOrd.h"
#include "select/FrmProd_sel.h"
#include "select/LensOrdData.h"
#include "select/ProdFixture.h"
#include "select/SelectionWindow.h"
#include "support/CommandTable.h"
#include "support/TestSupport.h"

using namespace selection;
using testing::Env;
using testing::TestServer;
using testing::WindowCommand;

namespace {

const QString kLens = QStringLiteral("lens dialog");
const QString kProducts = QStringLiteral("product window");

// The search of the product window: the test catalogue's products of "K-", several at a time.
QString ProductParams() { return order::OrderProdSearchParam(QStringLiteral("QC1"), 1, true, QString(), false); }

// The window, shown and active with its list filled, not yet edited.
QWidget* OpenWindow(const QString& window) {
    QWidget* w = nullptr;
    if (window == kLens) {
        auto* lens = new FrmLensOrd;
        lens->DispData(QString(), true);
        w = lens;
    } else {
        if (!prodfixture::Connect()) return nullptr;
        auto* products = new FrmProd_sel;
        if (products->FindRecords(QStringLiteral("K-"), ProductParams()) <= 0) {
            delete products;
            return nullptr;
        }
        w = products;
    }
    w->show();
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w)) {
        delete w;
        return nullptr;
    }
    return w;
}

grid::SpreadGrid* EditedList(QWidget* w) {
    if (auto* lens = qobject_cast<FrmLensOrd*>(w)) return lens->spList;
    return static_cast<FrmProd_sel*>(w)->spPList;
}

// The cell the case types into: the right lens's sph; the first product's quantity.
QPoint EditedCell(QWidget* w) {
    if (qobject_cast<FrmLensOrd*>(w)) return {2, 1};
    return {kColQty, 1};
}

// Types text into the cell as the user does, and does not leave it.
void StartTyping(grid::SpreadGrid* sp, QPoint cell, const QString& text) {
    sp->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    sp->SetActiveCell(cell.x(), cell.y());
    sp->FlushEvents();
    for (QChar c : text) QTest::keyClicks(sp->IsEditing() ? sp->Editor() : static_cast<QWidget*>(sp), QString(c));
}

}  // namespace

class TestDialogCommands : public QObject {
    Q_OBJECT

    QHash<QString, QList<WindowCommand>> commands_;

    static void CloseWindows() {
        QList<QPointer<QWidget>> open;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<FrmLensOrd*>(w) || qobject_cast<FrmProd_sel*>(w)) open << w;
        for (const QPointer<QWidget>& w : open) delete w.data();
    }

  private slots:
    void initTestCase() {
        RegisterFrmProdSel();
        testing::ResetEnvironment();
        prodfixture::SetSession();
        QStringList windows{kLens};
        if (TestServer::Promised()) {
            QVERIFY(prodfixture::Create());
            windows << kProducts;
        }
        for (const QString& window : windows) {
            QWidget* w = OpenWindow(window);
            QVERIFY(w);
            commands_[window] = testing::WindowCommands(w);
            QVERIFY2(commands_[window].size() > (window == kLens ? 4 : 15), qPrintable(window));
            CloseWindows();
        }
    }
    void cleanupTestCase() {
        if (TestServer::Promised()) prodfixture::Drop();
    }
    void init() {
        testing::ResetEnvironment();
        prodfixture::SetSession();
        FrmProd_sel::ForgetLastChoice();
    }
    void cleanup() {
        CloseWindows();
        db::DBClose();
    }

    void commandEndsEditFirst_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("command");
        for (const QString& window : {kLens, kProducts}) {
            const QList<WindowCommand>& commands = commands_.value(window);
            for (int i = 0; i < commands.size(); ++i) {
                const WindowCommand& c = commands[i];
                // A left click on the edited list's cells moves between cells, which the list's
                // own leave handles.
                if (c.kind == WindowCommand::Click &&
                    (c.locator.endsWith(QLatin1String("spList:0")) || c.locator.endsWith(QLatin1String("spPList:0"))))
                    continue;
                QTest::addRow("%s, %s", qPrintable(window), qPrintable(c.name)) << window << i;
            }
        }
    }
    void commandEndsEditFirst() {
        QFETCH(QString, window);
        QFETCH(int, command);
        if (window == kProducts) REQUIRE_SERVER();
        QWidget* w = OpenWindow(window);
        QVERIFY(w);
        grid::SpreadGrid* sp = EditedList(w);
        const QPoint cell = EditedCell(w);
        StartTyping(sp, cell, QStringLiteral("7"));
        QVERIFY(sp->IsEditing());
        QCOMPARE(sp->Model()->Text(cell.x(), cell.y()), QString());

        // What the list holds when the command's widget receives the input.
        QStringList atReceipt;
        testing::ReceiptProbe probe([&] {
            atReceipt << sp->Model()->Text(cell.x(), cell.y()) + (sp->IsEditing() ? QStringLiteral("+open") : QString());
        });
        QVERIFY2(testing::GiveCommand(w, commands_.value(window)[command], &probe), "the window no longer has the command");
        QApplication::processEvents();
        QVERIFY(probe.received > 0);
        QCOMPARE(atReceipt.value(0), QStringLiteral("7"));
        QCOMPARE(Env().messages->boxes.size(), 0);
    }

    // The title bar's close (or the program's end closing the dialog) with a value typed and not
    // left: the value counts as unsaved input, so the question is asked; No keeps the dialog and
    // the value, which 저장 then hands back.
    void lensClosedWithCellOpenAsks() {
        auto* w = qobject_cast<FrmLensOrd*>(OpenWindow(kLens));
        QVERIFY(w);
        StartTyping(w->spList, {3, 1}, QStringLiteral("0.75"));
        QVERIFY(w->spList->IsEditing());
        Env().messages->answers = {platform::vbNo};
        w->close();
        QVERIFY(w->isVisible());
        QCOMPARE(Env().messages->boxes.size(), 1);
        QCOMPARE(Env().messages->boxes[0].text,
                 QStringLiteral("입력한 내용이 저장되지 않았습니다.\r\n그래도, 종료하시겠습니까?"));
        QCOMPARE(w->spList->Model()->Text(3, 1), QStringLiteral("0.75"));
        w->btnSave_Click();
        QCOMPARE(SplitLensOrdData(w->LensData()).value(2), QStringLiteral("0.75"));
    }
};

ORDAVO_TEST_MAIN(TestDialogCommands)
#include "tst_dialogcommands.moc"
