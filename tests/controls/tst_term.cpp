// The period box: its methods, the start carried into the end, the checks of both boxes, the day
// buttons, the calendar and the quick period picker.
#define QTEST_QPA_MOUSE_HANDLING  // clicks go through the window, as the desktop delivers them
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

#include "DateTestKit.h"
#include "controls/DateBox.h"
#include "controls/DateMaskEdit.h"
#include "controls/DateRules.h"
#include "controls/FrmEasyDate.h"
#include "controls/YQTerm.h"

using namespace controls;
using datekit::D;

namespace {
// What ShownText gives for a box with no date, where Text1 and Text2 give an empty string.
// Comparing with the mask also tells an emptied box from a half-typed one such as 2024-0_-__.
const QString kEmpty = QStringLiteral("____-__-__");
// The tests compare this with absolute counts, which relies on init() resetting the environment
// before each test and each data row.
int Boxes() {
    return testing::Env().messages->boxes.size();
}

// Enters box i of the period box and types text over its start.
void TypeInto(YQTerm* t, int i, const QString& text) {
    QWidget* box = t->meDate(i)->meDate();
    box->setFocus();
    // Typing an empty string would send no keys and leave the old date standing, so emptying the
    // box needs its own select and delete.
    if (text.isEmpty()) {
        t->meDate(i)->meDate()->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        return;
    }
    // Typing starts at the first place of the mask, wherever taking the focus left the cursor. The
    // hyphens are not typed: the eight keys 20240510 fill the box as 2024-05-10.
    t->meDate(i)->meDate()->setCursorPosition(0);
    QTest::keyClicks(box, text);
}
}  // namespace

// Box 0 is the start and box 1 the end throughout. Tests that depend on focus, clicks or keys put
// the control in a datekit::Window and show it before they act; methods() needs no window.
class TestTerm : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test runs this before each test function and each data row. The fixed clock makes
    // 2024-03-15 today, and the expected dates below that depend on today are worked out from it.
    void init() {
        testing::ResetEnvironment();
        testing::Env().clock->now = QDateTime(D("2024-03-15"), QTime(10, 0));
    }

    // The steps share one control and build on each other, so their order matters. A new control
    // starts with today in both boxes, and ThisMonth and ThisYear run from the first day of the
    // month or year up to today, not to its last day.
    void methods() {
        YQTerm t;
        QCOMPARE(t.Text1(), QStringLiteral("2024-03-15"));
        QCOMPARE(t.Text2(), QStringLiteral("2024-03-15"));
        t.ThisMonth();
        QCOMPARE(t.Text1(), QStringLiteral("2024-03-01"));
        QCOMPARE(t.Text2(), QStringLiteral("2024-03-15"));
        t.ThisYear();
        QCOMPARE(t.Text1(), QStringLiteral("2024-01-01"));
        QCOMPARE(t.Text2(), QStringLiteral("2024-03-15"));
        // After ThisYear the end is already today, so it is moved away first. Otherwise the check
        // of Text2 would pass even if ToDay left the end alone.
        t.setText2(QStringLiteral("2025-01-01"));
        t.ToDay();
        QCOMPARE(t.Text1(), QStringLiteral("2024-03-15"));
        QCOMPARE(t.Text2(), QStringLiteral("2024-03-15"));
        // A month and day of one digit are accepted and padded, while text that is no date empties
        // the box instead of keeping the earlier date.
        t.setText1(QStringLiteral("2024-5-1"));
        QCOMPARE(t.Text1(), QStringLiteral("2024-05-01"));
        t.setText1(QStringLiteral("not a date"));
        QCOMPARE(t.Text1(), QString());
        QCOMPARE(t.meDate(0)->ShownText(), kEmpty);
        // setProperty returns true just for a property declared in the class, so this checks the
        // declared name and its setter together, and not a dynamic property made on the spot.
        QVERIFY(t.setProperty("EasyDateShowPos", 2));
        QCOMPARE(t.EasyDateShowPos(), 2);
    }

    // The two boxes share what the button and two gaps of 30 leave: 3960 - 240 - 60 = 3660, so
    // 1830 each. The button then starts at 1830 + 30 = 1860 and the end box at 1860 + 240 + 30 =
    // 2130, which finishes exactly at 3960.
    void geometry() {
        const PeriodGeometry g = PeriodBoxGeometry(3960, 390);
        QCOMPARE(g.frame[0], QRect(0, 0, 1830, 390));
        QCOMPARE(g.advance, QRect(1860, 0, 240, 390));
        QCOMPARE(g.frame[1], QRect(2130, 0, 1830, 390));
    }

    // Leaving the start box with a date after the end date carries it into the end box.
    void startCarriedIntoEnd_data() {
        QTest::addColumn<bool>("allowEmpty");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("typed");  // typed over the start box; "" empties it
        QTest::addColumn<QString>("endAfter");
        QTest::newRow("start after end") << false << "2024-05-01"
                                         << "20240510"
                                         << "2024-05-10";
        QTest::newRow("start before end") << false << "2024-05-10"
                                          << "20240501"
                                          << "2024-05-10";
        QTest::newRow("same day") << false << "2024-05-10"
                                  << "20240510"
                                  << "2024-05-10";
        // The new start has a smaller month and day than the end but a later year, so the row
        // fails if the parts are compared without the year.
        QTest::newRow("year later") << false << "2024-12-31"
                                    << "20250101"
                                    << "2025-01-01";
        // An empty end means the period is open, and a start date must not fill it in. The
        // expected value is the mask because the test reads ShownText.
        QTest::newRow("end empty") << true << ""
                                   << "20240510" << kEmpty;
        // Empty has to be allowed here, since an emptied box is otherwise refused, as the last row
        // of brokenDateRejected_data shows.
        QTest::newRow("start empty") << true << "2024-05-01"
                                     << ""
                                     << "2024-05-01";
    }
    void startCarriedIntoEnd() {
        QFETCH(bool, allowEmpty);
        QFETCH(QString, end);
        QFETCH(QString, typed);
        QFETCH(QString, endAfter);
        auto* t = new YQTerm;
        t->setAllowEmpty(allowEmpty);
        t->setText2(end);
        datekit::Window win(t);
        QVERIFY(win.Show());
        TypeInto(t, 0, typed);
        QTest::keyClick(t->meDate(0)->meDate(), Qt::Key_Tab);
        // The carry belongs to leaving the start box, so the test waits until the focus has
        // arrived in the end box before it reads the text there.
        QTRY_VERIFY(t->meDate(1)->meDate()->hasFocus());
        QCOMPARE(t->meDate(1)->ShownText(), endAfter);
        QCOMPARE(Boxes(), 0);
    }

    // The carry also follows the check after leaving, when the focus went to a control that
    // does not ask for validation.
    void carryAfterLeavingWithoutValidation() {
        auto* t = new YQTerm;
        t->setText2(QStringLiteral("2024-05-01"));
        datekit::Window win(t);
        QVERIFY(win.Show());
        TypeInto(t, 0, QStringLiteral("20240601"));
        // This click takes the focus away without a check at that moment. The carry comes later
        // from the event loop, which is why the next line waits for the text instead of comparing
        // at once.
        QTest::mouseClick(win.noValidate, Qt::LeftButton);
        QTRY_COMPARE(t->meDate(1)->ShownText(), QStringLiteral("2024-06-01"));
        // The late check passed, so it must not pull the focus back into the start box.
        QVERIFY(win.noValidate->hasFocus());
    }

    // The carry works in one direction. An end typed before the start is left as it is, the start
    // does not move, no message appears and Tab gets out of the control.
    void endBeforeStartAccepted() {
        auto* t = new YQTerm;
        t->setText1(QStringLiteral("2024-05-10"));
        datekit::Window win(t);
        QVERIFY(win.Show());
        TypeInto(t, 1, QStringLiteral("20240501"));
        QTest::keyClick(t->meDate(1)->meDate(), Qt::Key_Tab);
        QTRY_VERIFY(win.other->hasFocus());
        QCOMPARE(t->Text1(), QStringLiteral("2024-05-10"));
        QCOMPARE(t->Text2(), QStringLiteral("2024-05-01"));
        QCOMPARE(Boxes(), 0);
    }

    // A failing date keeps the focus and its text, and nothing is carried.
    void brokenDateRejected_data() {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("allowEmpty");
        // The typed dates are complete, with all eight digits, but name no day in the calendar.
        // The last row is refused for another reason: the box is empty while allowEmpty is false.
        QTest::newRow("start 13th month") << 0 << "20241301" << false;
        QTest::newRow("start 30 February") << 0 << "20240230" << false;
        QTest::newRow("end 30 February") << 1 << "20240230" << false;
        QTest::newRow("start emptied") << 0 << "" << false;
    }
    void brokenDateRejected() {
        QFETCH(int, box);
        QFETCH(QString, typed);
        QFETCH(bool, allowEmpty);
        auto* t = new YQTerm;
        t->setAllowEmpty(allowEmpty);
        t->setText1(QStringLiteral("2024-01-01"));
        t->setText2(QStringLiteral("2024-01-31"));
        datekit::Window win(t);
        QVERIFY(win.Show());
        TypeInto(t, box, typed);
        // Read before the click, so that the later comparison proves the refused text stayed
        // exactly as the user left it.
        const QString shown = t->meDate(box)->ShownText();
        QTest::mouseClick(win.go, Qt::LeftButton);
        // There is no change to wait for when something must not happen. The short wait lets
        // queued events run, so that a second message or a late move of the focus would be caught
        // below.
        QTest::qWait(20);
        QCOMPARE(Boxes(), 1);
        QCOMPARE(win.goClicks, 0);
        QVERIFY(t->meDate(box)->meDate()->hasFocus());
        QCOMPARE(t->meDate(box)->ShownText(), shown);
        // The box that was not touched keeps its date. For a failing start this also shows that
        // the carry does not run before the check has passed.
        QCOMPARE(t->meDate(1 - box)->ShownText(),
                 box == 0 ? QStringLiteral("2024-01-31") : QStringLiteral("2024-01-01"));
    }

    // The buttons of the other box, and "▼" from the end box, count as going to that box: a
    // failing date in the box being left stops them.
    void otherBoxButtonsStopped_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<QString>("button");
        QTest::newRow("calendar of the start box") << 1 << "calendar";
        QTest::newRow("day button of the start box") << 1 << "up";
        QTest::newRow("quick picker from the end box") << 1 << "advance";
        QTest::newRow("calendar of the end box") << 0 << "calendar";
    }
    void otherBoxButtonsStopped() {
        QFETCH(int, from);
        QFETCH(QString, button);
        auto* t = new YQTerm;
        t->setText1(QStringLiteral("2024-01-01"));
        t->setText2(QStringLiteral("2024-01-31"));
        datekit::Window win(t);
        QVERIFY(win.Show());
        TypeInto(t, from, QStringLiteral("20241301"));
        // With two boxes numbered 0 and 1, this gives the one not being left.
        const int other = 1 - from;
        bool opened = false;
        // Both watchers close whatever opens. Without them a dialog opened by mistake would hold
        // the click in its own event loop, and the test would hang instead of failing.
        QPointer<QTimer> calendarWatch = datekit::OnCalendar([&](FrmCalendar* f) {
            opened = true;
            f->reject();
        });
        QPointer<QTimer> pickerWatch = datekit::OnModal<FrmEasyDate>([&](FrmEasyDate* f) {
            opened = true;
            f->reject();
        });
        if (button == QLatin1String("calendar"))
            QTest::mouseClick(t->meDate(other)->cmdCaln(), Qt::LeftButton);
        else if (button == QLatin1String("up"))
            QTest::mouseClick(t->meDate(other)->udMvDay()->UpButton(), Qt::LeftButton);
        else
            QTest::mouseClick(t->cmdAdvn(), Qt::LeftButton);
        QTest::qWait(20);
        // The callbacks refer to the local variable opened, so the timers must be gone before the
        // function returns. A QPointer turns null if its timer was deleted already, and deleting
        // null does nothing.
        delete calendarWatch.data();
        delete pickerWatch.data();
        QVERIFY(!opened);
        QCOMPARE(Boxes(), 1);
        QVERIFY(t->meDate(from)->meDate()->hasFocus());
        QCOMPARE(t->meDate(from)->ShownText(), QStringLiteral("2024-13-01"));
        QCOMPARE(t->meDate(other)->ShownText(),
                 other == 0 ? QStringLiteral("2024-01-01") : QStringLiteral("2024-01-31"));
    }

    void dayButtons_data() {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("after");
        // The first two rows cross the end of a leap February and the turn of the year. An empty
        // box takes today from the fixed clock, and a half-typed date is left alone, as there is
        // no day to count from.
        QTest::newRow("up from 29 February") << "2024-02-29" << true << "2024-03-01";
        QTest::newRow("down from new year") << "2024-01-01" << false << "2023-12-31";
        QTest::newRow("empty") << "____-__-__" << true << "2024-03-15";
        QTest::newRow("partly") << "2024-0_-__" << false << "2024-0_-__";
    }
    void dayButtons() {
        QFETCH(QString, shown);
        QFETCH(bool, up);
        QFETCH(QString, after);
        auto* t = new YQTerm;
        datekit::Window win(t);
        QVERIFY(win.Show());
        for (int i = 0; i < 2; ++i) {
            // Puts in the text as shown, including the partly filled mask, which stands for no
            // date. Each box gets it afresh, so the result of the first pass does not matter to
            // the second.
            t->meDate(i)->SetShownText(shown);
            DayUpDown* ud = t->meDate(i)->udMvDay();
            QTest::mouseClick(up ? ud->UpButton() : ud->DownButton(), Qt::LeftButton);
            QCOMPARE(t->meDate(i)->ShownText(), after);
        }
    }

    void calendarPickThenCarry() {
        auto* t = new YQTerm;
        t->setText1(QStringLiteral("2024-03-01"));
        t->setText2(QStringLiteral("2024-03-02"));
        datekit::Window win(t);
        QVERIFY(win.Show());
        QSignalSpy clicks(t, &YQTerm::DateClick);
        // The handler has to be in place before the click, because the click does not return until
        // the calendar has closed again.
        datekit::OnCalendar([](FrmCalendar* f) {
            QCOMPARE(f->Text(), QStringLiteral("2024-03-01"));
            f->MonthView1()->setSelectedDate(D("2024-03-05"));
            datekit::PressEnter(f);
        });
        QTest::mouseClick(t->meDate(0)->cmdCaln(), Qt::LeftButton);
        QCOMPARE(clicks.count(), 1);
        // The picked day is already after the end of 2024-03-02, yet the end changes on leaving
        // the start box, which is what the Tab below brings about.
        QCOMPARE(t->Text1(), QStringLiteral("2024-03-05"));
        QTRY_VERIFY(t->meDate(0)->meDate()->hasFocus());
        QTest::keyClick(t->meDate(0)->meDate(), Qt::Key_Tab);
        QTRY_COMPARE(t->Text2(), QStringLiteral("2024-03-05"));
    }

    void calendarCancelOnEmptyEnd() {
        auto* t = new YQTerm;
        t->setAllowEmpty(true);
        t->setText2(QString());
        datekit::Window win(t);
        QVERIFY(win.Show());
        QSignalSpy clicks(t, &YQTerm::DateClick);
        // Escape must leave the empty box empty: neither today nor the day the calendar stood on
        // may be written, and DateClick stays silent.
        datekit::OnCalendar([](FrmCalendar* f) { QTest::keyClick(f, Qt::Key_Escape); });
        QTest::mouseClick(t->meDate(1)->cmdCaln(), Qt::LeftButton);
        QTRY_VERIFY(t->meDate(1)->meDate()->hasFocus());
        QCOMPARE(t->meDate(1)->ShownText(), kEmpty);
        QCOMPARE(clicks.count(), 0);
    }

    // The quick period picker: placed by EasyDateShowPos (its window's left edges, right edges or
    // centres lined up with the control's on the screen, its top edge at the control's top), its
    // period taken only when accepted, and the focus in the start box afterwards.
    void quickPicker_data() {
        QTest::addColumn<int>("showPos");
        QTest::addColumn<bool>("accept");
        QTest::newRow("left, accepted") << 0 << true;
        QTest::newRow("right, closed") << 1 << false;
        QTest::newRow("centred, accepted") << 2 << true;
    }
    void quickPicker() {
        QFETCH(int, showPos);
        QFETCH(bool, accept);
        auto* t = new YQTerm;
        t->setEasyDateShowPos(showPos);
        t->setText1(QStringLiteral("2024-02-01"));
        t->setText2(QStringLiteral("2024-02-10"));
        datekit::Window win(t);
        win.w.resize(700, 300);
        QVERIFY(win.Show());
        // The focus starts outside the period box, so the last check proves that the picker put it
        // into the start box.
        win.other->setFocus();
        QSignalSpy change(t, &YQTerm::Change);
        QSignalSpy clicks(t, &YQTerm::DateClick);
        QRect frame;
        QString proposed1, proposed2;
        datekit::OnModal<FrmEasyDate>([&](FrmEasyDate* f) {
            // Position and proposed dates are copied while the picker is open, as they are
            // compared after it has closed.
            frame = f->frameGeometry();
            proposed1 = f->meDate(0)->ShownText();
            proposed2 = f->meDate(1)->ShownText();
            if (accept)
                f->ApplyPreset(10);  // this month
            else
                f->reject();
        });
        QTest::mouseClick(t->cmdAdvn(), Qt::LeftButton);
        QCOMPARE(proposed1, QStringLiteral("2024-02-01"));
        QCOMPARE(proposed2, QStringLiteral("2024-02-10"));
        // Where the window is on the screen, against the control's own rectangle there; the
        // two differ in width, so the three placements differ.
        const QRect control(t->mapToGlobal(QPoint(0, 0)), t->size());
        // With more than 20 pixels between the widths, a centred window lies more than 10 pixels
        // away from either edge placement, well beyond the one pixel of tolerance allowed for
        // rounding below.
        QVERIFY(qAbs(frame.width() - control.width()) > 20);
        QCOMPARE(frame.top(), control.top());
        if (showPos == 0)
            QCOMPARE(frame.left(), control.left());
        else if (showPos == 1)
            QCOMPARE(frame.right(), control.right());
        else
            QVERIFY2(qAbs(frame.center().x() - control.center().x()) <= 1,
                     qPrintable(QStringLiteral("centres %1 and %2")
                                    .arg(frame.center().x())
                                    .arg(control.center().x())));
        QCOMPARE(t->Text1(), accept ? QStringLiteral("2024-03-01") : QStringLiteral("2024-02-01"));
        // The preset covers the whole month up to the 31st, unlike ThisMonth of the control, which
        // stops at today.
        QCOMPARE(t->Text2(), accept ? QStringLiteral("2024-03-31") : QStringLiteral("2024-02-10"));
        // An accepted period reports one Change for each box. A closed picker reports none, and
        // DateClick is kept for the calendar.
        QCOMPARE(change.count(), accept ? 2 : 0);
        QCOMPARE(clicks.count(), 0);
        QTRY_VERIFY(t->meDate(0)->meDate()->hasFocus());
    }

    void keysAndFocus() {
        auto* t = new YQTerm;
        datekit::Window win(t);
        QVERIFY(win.Show());
        // Giving the control the focus puts it in the start box.
        t->setFocus();
        QTRY_VERIFY(t->meDate(0)->meDate()->hasFocus());
        QList<int> codes;
        // KeyCode comes by reference, so a handler can cancel a key by setting it to 0. The code
        // is noted first, which keeps the cancelled Down in the list.
        connect(t, &YQTerm::KeyDown, t, [&codes](int& KeyCode, int) {
            codes << KeyCode;
            if (KeyCode == vbKeyDown) KeyCode = 0;
        });
        // Down is cancelled by the handler, so the focus must stay. Return and Up are let through
        // and move it forward and back.
        QTest::keyClick(t->meDate(0)->meDate(), Qt::Key_Down);
        QTest::qWait(20);
        QVERIFY(t->meDate(0)->meDate()->hasFocus());
        QTest::keyClick(t->meDate(0)->meDate(), Qt::Key_Return);
        QTRY_VERIFY(t->meDate(1)->meDate()->hasFocus());
        QTest::keyClick(t->meDate(1)->meDate(), Qt::Key_Up);
        QTRY_VERIFY(t->meDate(0)->meDate()->hasFocus());
        QCOMPARE(codes, (QList<int>{vbKeyDown, vbKeyReturn, vbKeyUp}));
    }
};

// The moc file is included because the class with Q_OBJECT is declared in this source file; its
// slots are found through the code generated there.
ORDAVO_TEST_MAIN(TestTerm)
#include "tst_term.moc"
