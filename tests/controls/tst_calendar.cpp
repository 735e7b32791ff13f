// The calendar window: the starting date, picking by click and by keyboard, and closing without
// a pick.
#include <QAbstractItemView>
#include <QCalendarWidget>

#include "DateTestKit.h"
#include "controls/FrmCalendar.h"

using namespace controls;
using datekit::D;

namespace {
// Keys and clicks go to this inner day table, because that is where they land when a user works in
// the calendar widget.
QAbstractItemView* View(FrmCalendar& f) {
    return f.MonthView1()->findChild<QAbstractItemView*>();
}

// Uses show() rather than exec(), so the test carries on while the window is open. A false return
// means the window did not become active, and the callers' QVERIFY then ends the test before any
// key is sent.
bool Open(FrmCalendar& f) {
    f.show();
    QApplication::setActiveWindow(&f);
    if (!QTest::qWaitForWindowActive(&f)) return false;
    View(f)->setFocus();
    return true;
}
}  // namespace

class TestCalendar : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        testing::ResetEnvironment();
        // A fixed "today", so the rows whose start is no date can expect 2024-03-15 as the day
        // shown.
        testing::Env().clock->now = QDateTime(D("2024-03-15"), QTime(10, 0));
    }

    // Closed without a pick, the result is the starting text as given, or "" for no date.
    void closedWithoutPick_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QDate>("shown");
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("date, Esc") << "2024-03-15"
                                   << "2024-03-15" << D("2024-03-15") << false;
        QTest::newRow("date, close box") << "2023-11-02"
                                         << "2023-11-02" << D("2023-11-02") << true;
        // Without a pick the text is not normalised: the calendar shows 2024-03-05, yet Text()
        // still gives the unpadded "2024-3-5".
        QTest::newRow("kept as given") << "2024-3-5"
                                       << "2024-3-5" << D("2024-03-05") << false;
        QTest::newRow("impossible") << "2024-02-30"
                                    << "" << D("2024-03-15") << false;
        QTest::newRow("empty box") << "____-__-__"
                                   << "" << D("2024-03-15") << false;
        QTest::newRow("partly filled") << "2024-0_-__"
                                       << "" << D("2024-03-15") << true;
        // A real date the calendar cannot show: the selection moves up to 1753-01-01, while the
        // result stays 1700-05-05. The result of a cancel must therefore not be read back from the
        // selection.
        QTest::newRow("before the calendar") << "1700-05-05"
                                             << "1700-05-05" << D("1753-01-01") << false;
    }
    void closedWithoutPick() {
        QFETCH(QString, start);
        QFETCH(QString, result);
        QFETCH(QDate, shown);
        QFETCH(bool, closeBox);
        FrmCalendar f;
        QCOMPARE(f.windowTitle(), QStringLiteral("날짜 선택"));
        f.setText(start);
        QVERIFY(Open(f));
        QCOMPARE(f.MonthView1()->selectedDate(), shown);
        // Both ways out have to end hidden, as Rejected and with the same kind of result.
        if (closeBox)
            f.close();
        else
            QTest::keyClick(View(f), Qt::Key_Escape);
        QVERIFY(!f.isVisible());
        QCOMPARE(f.result(), int(QDialog::Rejected));
        QCOMPARE(f.Text(), result);
    }

    void arrowsAndEnter() {
        FrmCalendar f;
        f.setText(QStringLiteral("2024-03-15"));
        QVERIFY(Open(f));
        // Two weeks down lead from 15 to 29 March, and four days right pass 30 and 31 March and 1
        // April to reach 2 April, so the keys also cross a month end.
        for (int i = 0; i < 2; ++i) QTest::keyClick(View(f), Qt::Key_Down);
        for (int i = 0; i < 4; ++i) QTest::keyClick(View(f), Qt::Key_Right);
        QTest::keyClick(View(f), Qt::Key_Return);
        QVERIFY(!f.isVisible());
        QCOMPARE(f.Text(), QStringLiteral("2024-04-02"));
    }

    void clickOnDay() {
        FrmCalendar f;
        QVERIFY(Open(f));
        // Selecting by code only makes 20 March the table's current cell, whose rectangle is read
        // below; the mouse click is what picks it and closes the window.
        f.MonthView1()->setSelectedDate(D("2024-03-20"));
        QAbstractItemView* v = View(f);
        const QRect cell = v->visualRect(v->currentIndex());
        QVERIFY(cell.isValid());
        // visualRect() gives viewport coordinates, so the click has to go to the viewport and not
        // to the table itself.
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, cell.center());
        QVERIFY(!f.isVisible());
        QCOMPARE(f.Text(), QStringLiteral("2024-03-20"));
    }

    // A date box's pick through the modal window, as the boxes call it.
    void pickUnderBox() {
        QLineEdit box;
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        // Must be set up before PickDateUnder(), which does not return until the calendar closes;
        // the timer behind OnCalendar answers from inside that wait. The start text has month 13,
        // so the result can come only from the pick.
        datekit::OnCalendar([](FrmCalendar* f) {
            f->MonthView1()->setSelectedDate(D("2025-01-09"));
            datekit::PressEnter(f);
        });
        QCOMPARE(PickDateUnder(&box, QStringLiteral("2024-13-01")), QStringLiteral("2025-01-09"));
    }
};

ORDAVO_TEST_MAIN(TestCalendar)
#include "tst_calendar.moc"
