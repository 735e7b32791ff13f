// Keys and clicks on a grid's cells as a user gives them, on a desktop of its own (RealDesktop):
// whatever way a cell is reached (arrow keys, Tab, Enter, a click, also a click again on the cell
// or a caret key pressed once more), what is typed replaces the value it shows; F2 and a double
// click edit the value in place. Both editing designs of the program's grids: an editor open on
// the active cell, and an editor opened by the first key.
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

#include "grid/SpreadGrid.h"
#include "grid/modSpread60.h"
#include "support/RealDesktop.h"
#include "support/TestSupport.h"

using grid::SpreadGrid;
namespace desk = testsupport::desk;

namespace {

// Reaches cell (3, 2) of g the given way; the keys of "caret again" and "click again" come once
// more after the cell is reached. Starts on (3, 1), or (1, 2) for the keys that go along a row.
bool Reach(SpreadGrid* g, const QString& way) {
    const bool alongRow = way == QLatin1String("End, End");
    g->SetActiveCell(alongRow ? 1 : 3, alongRow ? 2 : 1);
    desk::Settle();
    if (way == QLatin1String("Down")) return desk::Keys({"Down"});
    if (way == QLatin1String("End, End")) return desk::Keys({"End", "End"});
    if (way == QLatin1String("Tab")) return desk::Keys({"Tab"});
    // Enter after an entry in the cell above (the entry that a user ends with Enter).
    if (way == QLatin1String("Enter")) return desk::Type("7") && desk::Keys({"Return"});
    if (way == QLatin1String("click")) return desk::ClickCell(g, 3, 2);
    if (way == QLatin1String("click again")) return desk::ClickCellTwice(g, 3, 2);
    if (way == QLatin1String("double click")) return desk::ClickCell(g, 3, 2, 2);
    if (way == QLatin1String("F2")) return desk::Keys({"Down", "F2"});
    return false;
}

}  // namespace

class TestCellKeys : public QObject {
    Q_OBJECT
    // One window for every case: activating a window through the window manager takes a while.
    QWidget* window_ = nullptr;
    SpreadGrid* grid_ = nullptr;

  private slots:
    void initTestCase() {
        QVERIFY(desk::Available());
        window_ = new QWidget;
        auto* lay = new QVBoxLayout(window_);
        grid_ = new SpreadGrid(window_);
        lay->addWidget(grid_);
        window_->resize(500, 200);
        QVERIFY(desk::Activate(window_));
    }
    void cleanupTestCase() { delete window_; }
    void init() { testing::ResetEnvironment(); }

    void typedReplacesEditedInPlaceKeeps_data() {
        QTest::addColumn<bool>("openEditor");  // the design with an editor open on the active cell
        QTest::addColumn<bool>("number");
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("expected");
        for (const bool open : {true, false})
            for (const bool number : {true, false}) {
                const QString shown = number ? QStringLiteral("1500") : QStringLiteral("abc");
                for (const char* way : {"Down", "End, End", "Tab", "Enter", "click", "click again"})
                    QTest::addRow("%s, %s, %s", open ? "editor open" : "editor on a key", number ? "number" : "text", way)
                        << open << number << QString::fromLatin1(way) << QStringLiteral("1600");
                for (const char* way : {"double click", "F2"})
                    QTest::addRow("%s, %s, %s", open ? "editor open" : "editor on a key", number ? "number" : "text", way)
                        << open << number << QString::fromLatin1(way) << shown + QStringLiteral("1600");
            }
    }
    void typedReplacesEditedInPlaceKeeps() {
        QFETCH(bool, openEditor);
        QFETCH(bool, number);
        QFETCH(QString, way);
        QFETCH(QString, expected);
        SpreadGrid* g = grid_;
        g->setEditModePermanent(false);
        g->CancelEdit();
        g->setMaxCols(0);
        g->setMaxCols(3);
        g->setMaxRows(3);
        g->setCol(-1);
        g->setRow(-1);
        g->setLock(true);
        g->setCol(3);
        g->setLock(false);
        if (number) grid::SetNumberCell(g, 3, 0);
        for (int r = 1; r <= 3; ++r) g->SetText(3, r, number ? QStringLiteral("1500") : QStringLiteral("abc"));
        g->setEditModeReplace(true);
        g->setProcessTab(true);
        g->setEnterToNextInput(true);
        g->setFocus();
        g->setEditModePermanent(openEditor);
        QVERIFY(Reach(g, way));
        QTRY_COMPARE(g->ActiveRow(), 2);
        QCOMPARE(g->ActiveCol(), 3);
        QVERIFY(desk::Type(QStringLiteral("1600")));
        QVERIFY(desk::Keys({"Up"}));
        QCOMPARE(g->Model()->Text(3, 2), expected);
    }
};

ORDAVO_TEST_MAIN(TestCellKeys)
#include "tst_cellkeys.moc"
