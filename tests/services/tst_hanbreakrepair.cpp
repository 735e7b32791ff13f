// The Korean-text repair window: after its delay its own locked grid is put into Hangul mode and
// takes the key sequence, the order window's repair flag is cleared and the window closes; a
// click closes it first without the repair.
#include <QtTest>

#include "services/FrmHanBreakRepair.h"
#include "shell/AppWindows.h"
#include "shell/modFrmCtrl.h"
#include "support/TestSupport.h"

using namespace services;
using testing::Env;

namespace {

bool GridEmpty(grid::SpreadGrid* g) {
    for (int r = 1; r <= g->MaxRows(); ++r)
        for (int c = 1; c <= g->MaxCols(); ++c) {
            QVariant v;
            g->GetText(c, r, v);
            if (!v.toString().isEmpty()) return false;
        }
    return true;
}

// Records the keys pressed on a widget.
class KeyRecorder : public QObject {
  public:
    QList<int> keys;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) keys << static_cast<QKeyEvent*>(e)->key();
        return false;
    }
};

}  // namespace

class TstHanBreakRepair : public QObject {
    Q_OBJECT
  private slots:
    void init() { testing::ResetEnvironment(); }

    // Shown modeless through the shell's launcher: the delay passes, the repair runs on the
    // window's own grid, nothing is typed into any cell, the window goes.
    void repairsAfterDelay() {
        QWidget main;
        main.setObjectName("FrmMain");
        main.setProperty("m_isRepair", true);
        main.show();
        QPointer<FrmHanBreakRepair> form;
        shell::SetHanBreakRepairFactory([&form]() -> shell::HanBreakRepairForm* {
            form = new FrmHanBreakRepair;
            return form;
        });
        shell::ShowHanBreakRepair("한글깨짐현상 복구중입니다.", 200, 0, 0xFFFF00);
        QVERIFY(form);
        QVERIFY(form->isVisible());
        QCOMPARE(form->lblMsg()->text(), QString("한글깨짐현상 복구중입니다."));
        QVERIFY(form->Timer1()->isActive());
        QCOMPARE(form->Timer1()->interval(), 200);
        grid::SpreadGrid* grid = form->spList();
        QVERIFY(!form->rect().intersects(grid->geometry()));  // below the visible area
        QVERIFY(Env().ime->modes.isEmpty());

        QTRY_VERIFY_WITH_TIMEOUT(!form, 3000);  // closed and released
        QCOMPARE(Env().ime->modes.size(), 1);
        QCOMPARE(Env().ime->modes.begin().value(), true);
        QCOMPARE(main.property("m_isRepair").toBool(), false);
        shell::SetHanBreakRepairFactory(nullptr);
    }

    // The keys r, Tab, r, r reach the locked grid and change nothing: no cell starts an edit and
    // none takes a text.
    void keysChangeNoCell() {
        FrmHanBreakRepair form;
        form.show();
        grid::SpreadGrid* grid = form.spList();
        KeyRecorder recorder;
        grid->installEventFilter(&recorder);
        int editsStarted = 0;
        connect(grid, &grid::SpreadGrid::EditMode, &form, [&](int, int, int mode, bool) {
            if (mode == 1) ++editsStarted;
        });
        form.InitForm("m", 1);
        QTRY_VERIFY_WITH_TIMEOUT(!form.isVisible(), 3000);
        QCOMPARE(recorder.keys, (QList<int>{Qt::Key_R, Qt::Key_Tab, Qt::Key_R, Qt::Key_R}));
        QCOMPARE(editsStarted, 0);
        QCOMPARE(Env().ime->modes.value(grid), true);
        QVERIFY(GridEmpty(grid));
        QCOMPARE(grid->OperationMode(), int(grid::kOpRowMode));
    }

    // A click on the window or its label before the delay closes it without the repair; without
    // a delay the timer stays off and only a click closes it.
    void clickCloses_data() {
        QTest::addColumn<short>("delay");
        QTest::addColumn<bool>("onLabel");
        QTest::newRow("label, waiting") << short(500) << true;
        QTest::newRow("window, waiting") << short(500) << false;
        QTest::newRow("no delay") << short(0) << true;
    }
    void clickCloses() {
        QFETCH(short, delay);
        QFETCH(bool, onLabel);
        FrmHanBreakRepair form;
        form.show();
        form.InitForm("m", delay);
        QCOMPARE(form.Timer1()->isActive(), delay > 0);
        if (onLabel)
            QTest::mouseClick(form.lblMsg(), Qt::LeftButton);
        else
            QTest::mouseClick(&form, Qt::LeftButton, {}, QPoint(3, 3));
        QVERIFY(!form.isVisible());
        QVERIFY(!form.Timer1()->isActive());
        QTest::qWait(delay + 100);
        QVERIFY(Env().ime->modes.isEmpty());
    }
};

ORDAVO_TEST_MAIN(TstHanBreakRepair)
#include "tst_hanbreakrepair.moc"
