// The quick period picker against a fixed today: the buttons, presets that accept at once, the
// shift arrows, the date check before a button acts, and closing without accepting.
#define QTEST_QPA_MOUSE_HANDLING  // clicks go through the window, as the desktop delivers them
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "DateTestKit.h"
#include "controls/DateBox.h"
#include "controls/DateMaskEdit.h"
#include "controls/DateRules.h"
#include "controls/FrmEasyDate.h"

using namespace controls;
using datekit::D;

namespace {
// Tests call this before they build the form, so that the form finds the wanted day when it reads
// the clock. The time of day is fixed at 10:00.
void SetToday(const char* d) {
    testing::Env().clock->now = QDateTime(D(d), QTime(10, 0));
}

// Qt gives a widget the focus only in the active window, so a test that sends keys or asks
// hasFocus() must come through here first. The wait can run out and return false; hence each
// caller wraps it in QVERIFY.
bool Open(FrmEasyDate& f) {
    f.show();
    QApplication::setActiveWindow(&f);
    return QTest::qWaitForWindowActive(&f);
}

// The count runs from the start of the test, not from the last step, so a later check repeats the
// earlier number to show that no further box came.
int Boxes() {
    return testing::Env().messages->boxes.size();
}
}  // namespace

// QtTest runs each private slot as a test, once for each row of the slot of the same name ending
// in _data. init() runs again before every row, so a row sees neither the boxes nor the clock of
// the one before.
class TestEasyDate : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        testing::ResetEnvironment();
        // A Friday in a leap year. Tests that need a month end or another weekday set their own
        // day over this one.
        SetToday("2024-03-15");
    }

    // No period is proposed here, so both boxes must fall back to today.
    void opensOnToday() {
        FrmEasyDate f;
        QCOMPARE(f.windowTitle(), QStringLiteral("기간 간편설정"));
        QVERIFY(!f.OK());
        QCOMPARE(f.meDate(0)->ShownText(), QStringLiteral("2024-03-15"));
        QCOMPARE(f.meDate(1)->ShownText(), QStringLiteral("2024-03-15"));
        // The captions are compared exactly, and the blanks inside and after them count too.
        QCOMPARE(f.cmdTermCng(2)->text(), QStringLiteral("오늘   日"));
        QCOMPARE(f.cmdTermCng(6)->text(), QStringLiteral("이번주   "));
        QCOMPARE(f.cmdTermCng(10)->text(), QStringLiteral("이번달 月"));
        QCOMPARE(f.cmdTermCng(14)->text(), QStringLiteral("올해   年"));
        QCOMPARE(f.cmdTermCng(26)->text(), QStringLiteral("최근1년"));
        QCOMPARE(f.Label1(4)->text(), QStringLiteral("분기"));
        QCOMPARE(f.cmdMvDate(10)->text(), QStringLiteral("◀"));
        QCOMPARE(f.cmdMvDate(11)->text(), QStringLiteral("▶"));
        QCOMPARE(f.cmdOK()->text(), QStringLiteral("확인(&O)"));
        QCOMPARE(f.cmdClose()->text(), QStringLiteral("닫기(&C)"));
        // Everything above holds without the window being shown; the focus can be asked for only
        // once it is active.
        QVERIFY(Open(f));
        QVERIFY(f.meDate(0)->meDate()->hasFocus());
    }

    // The two days lie on either side of a boundary that quarter and half share: 30 June ends the
    // second quarter (17) and the first half (20), 1 July begins the third (18) and the second
    // half (21).
    void currentQuarterAndHalfBold_data() {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("quarter");
        QTest::addColumn<int>("half");
        QTest::newRow("30 June") << D("2024-06-30") << 17 << 20;
        QTest::newRow("1 July") << D("2024-07-01") << 18 << 21;
    }
    void currentQuarterAndHalfBold() {
        QFETCH(QDate, today);
        QFETCH(int, quarter);
        QFETCH(int, half);
        // Set before the form is built. The form is never shown here, so the bold marks must be in
        // place without a show event.
        testing::Env().clock->now = QDateTime(today, QTime(8, 0));
        FrmEasyDate f;
        // Indexes 16 to 19 are the quarters, 20 and 21 the halves. Comparing all six also catches
        // a mark left on a button that is not current.
        for (int i = 16; i <= 21; ++i)
            QCOMPARE(f.cmdTermCng(i)->font().bold(), i == quarter || i == half);
    }

    // Each box falls back to today on its own and leaves the other as proposed. An empty start
    // gives 15 March to 30 April.
    void proposedPeriod_data() {
        QTest::addColumn<QString>("text1");
        QTest::addColumn<QString>("text2");
        QTest::addColumn<QString>("shown1");
        QTest::addColumn<QString>("shown2");
        QTest::newRow("period") << "2024-01-01"
                                << "2024-01-31"
                                << "2024-01-01"
                                << "2024-01-31";
        QTest::newRow("empty start") << ""
                                     << "2024-04-30"
                                     << "2024-03-15"
                                     << "2024-04-30";
        // February 2024 has 29 days, so the 30th is no date: the end becomes 15 March while the
        // start stays 1 February.
        QTest::newRow("broken end") << "2024-02-01"
                                    << "2024-02-30"
                                    << "2024-02-01"
                                    << "2024-03-15";
    }
    void proposedPeriod() {
        QFETCH(QString, text1);
        QFETCH(QString, text2);
        QFETCH(QString, shown1);
        QFETCH(QString, shown2);
        FrmEasyDate f;
        f.setText1(text1);
        f.setText2(text2);
        QCOMPARE(f.meDate(0)->ShownText(), shown1);
        QCOMPARE(f.meDate(1)->ShownText(), shown2);
    }

    // A preset sets the period from today and accepts it at once.
    void presetAccepts_data() {
        QTest::addColumn<QString>("today");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        // Today is the 31st, a day February lacks. The preset must still give the whole month, up
        // to the leap day.
        QTest::newRow("last month") << "2024-03-31" << 9 << "2024-02-01"
                                    << "2024-02-29";
        // The period ends today. A month back from the 31st can reach no further than 29 February,
        // and the expected start is the day after it, 1 March.
        QTest::newRow("recent month") << "2024-03-31" << 22 << "2024-03-01"
                                      << "2024-03-31";
        // 20 March 2024 is a Wednesday; the week runs from Sunday the 17th to Saturday the 23rd,
        // so its end lies after today.
        QTest::newRow("this week") << "2024-03-20" << 6 << "2024-03-17"
                                   << "2024-03-23";
        // On 15 March the second quarter of 2024 has not begun, so the button means the one of
        // 2023.
        QTest::newRow("second quarter") << "2024-03-15" << 17 << "2023-04-01"
                                        << "2023-06-30";
    }
    void presetAccepts() {
        QFETCH(QString, today);
        QFETCH(int, index);
        QFETCH(QString, start);
        QFETCH(QString, end);
        // The temporary byte array lives until the end of this statement, long enough for SetToday
        // to read the pointer.
        SetToday(today.toLatin1().constData());
        FrmEasyDate f;
        QVERIFY(Open(f));
        QTest::mouseClick(f.cmdTermCng(index), Qt::LeftButton);
        // Checked without waiting: the click itself must have closed the window by the time it
        // returns.
        QVERIFY(!f.isVisible());
        QVERIFY(f.OK());
        QCOMPARE(f.Text1(), start);
        QCOMPARE(f.Text2(), end);
    }

    // In these rows an even index goes back and an odd one forward. Month and quarter arrows also
    // widen the period to whole months: the start goes to the first of its month, the end to the
    // last day of its own.
    void shiftArrows_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("newStart");
        QTest::addColumn<QString>("newEnd");
        // Both ends move three months, over the turn of the year: 10 November becomes 1 February,
        // 31 December becomes 31 March.
        QTest::newRow("quarter forward") << 9 << "2024-11-10"
                                         << "2024-12-31"
                                         << "2025-02-01"
                                         << "2025-03-31";
        // 15 to 20 March moves to February and grows to the whole month, 1 to 29 February.
        QTest::newRow("month back") << 4 << "2024-03-15"
                                    << "2024-03-20"
                                    << "2024-02-01"
                                    << "2024-02-29";
        QTest::newRow("day back") << 0 << "2024-03-01"
                                  << "2024-03-01"
                                  << "2024-02-29"
                                  << "2024-02-29";
        QTest::newRow("year forward") << 7 << "2023-03-01"
                                      << "2023-12-31"
                                      << "2024-03-01"
                                      << "2024-12-31";
    }
    // Unlike a preset, an arrow changes the boxes and leaves the window open with nothing
    // accepted, so the result is read from the boxes and not from Text1 and Text2.
    void shiftArrows() {
        QFETCH(int, index);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, newStart);
        QFETCH(QString, newEnd);
        FrmEasyDate f;
        f.setText1(start);
        f.setText2(end);
        QVERIFY(Open(f));
        QTest::mouseClick(f.cmdMvDate(index), Qt::LeftButton);
        QVERIFY(f.isVisible());
        QVERIFY(!f.OK());
        QCOMPARE(f.meDate(0)->ShownText(), newStart);
        QCOMPARE(f.meDate(1)->ShownText(), newEnd);
        QCOMPARE(Boxes(), 0);
    }

    // An arrow with a broken date in a box that does not have the focus: the message, the
    // focus into that box, nothing shifted. The focus arriving in the box replaces the broken
    // date with today's, as on every arrival.
    void shiftWithBrokenDate() {
        FrmEasyDate f;
        f.setText1(QStringLiteral("2024-03-01"));
        QVERIFY(Open(f));
        // The end box must not hold the focus when its text is broken. Otherwise the check on
        // leaving a box could raise the message, and the arrow's own check would go untested.
        f.cmdOK()->setFocus();
        f.meDate(1)->SetShownText(QStringLiteral("2024-02-30"));
        QTest::mouseClick(f.cmdMvDate(1), Qt::LeftButton);
        QCOMPARE(Boxes(), 1);
        QCOMPARE(testing::Env().messages->boxes[0].title, DateMessageTitle());
        QVERIFY(f.meDate(1)->meDate()->hasFocus());
        QCOMPARE(f.meDate(0)->ShownText(), QStringLiteral("2024-03-01"));
        QCOMPARE(f.meDate(1)->ShownText(), QStringLiteral("2024-03-15"));
        // The date is selected: typing replaces it.
        QTest::keyClicks(f.meDate(1)->meDate(), QStringLiteral("20240229"));
        QCOMPARE(f.meDate(1)->ShownText(), QStringLiteral("2024-02-29"));
    }

    // A broken date in the box being left stops the button the user went to.
    void brokenDateStopsButtons_data() {
        // "empty" differs from "accept" in what is put into the box, not in the button: both end
        // in a click on the accept button.
        QTest::addColumn<QString>("how");
        QTest::newRow("arrow") << "arrow";
        QTest::newRow("accept button") << "accept";
        QTest::newRow("accept mnemonic") << "mnemonic";
        QTest::newRow("empty box, accept") << "empty";
    }
    void brokenDateStopsButtons() {
        QFETCH(QString, how);
        FrmEasyDate f;
        QVERIFY(Open(f));
        DateBoxBase* box = f.meDate(0);
        // Typing starts at the year, so the eight digits overwrite the whole date shown: 20241301
        // asks for month 13.
        box->meDate()->setCursorPosition(0);
        if (how == QLatin1String("empty")) {
            box->meDate()->selectAll();
            QTest::keyClick(box->meDate(), Qt::Key_Delete);
        } else {
            QTest::keyClicks(box->meDate(), QStringLiteral("20241301"));
        }
        // Read back from the box, since the mask decides how the digits are shown. A refusal must
        // leave exactly this text.
        const QString typed = box->ShownText();
        if (how == QLatin1String("arrow"))
            QTest::mouseClick(f.cmdMvDate(1), Qt::LeftButton);
        else if (how == QLatin1String("mnemonic"))
            QTest::keyClick(box->meDate(), Qt::Key_O, Qt::AltModifier);
        else
            QTest::mouseClick(f.cmdOK(), Qt::LeftButton);
        // The mnemonic clicks its button after a short press animation, and a second box could
        // also come late. Counting at once could miss either.
        QTest::qWait(200);
        QCOMPARE(Boxes(), 1);
        QVERIFY(f.isVisible());
        QVERIFY(!f.OK());
        QVERIFY(box->meDate()->hasFocus());
        QCOMPARE(box->ShownText(), typed);
        // The refused date is selected: typing replaces it.
        QTest::keyClicks(box->meDate(), QStringLiteral("20240229"));
        QCOMPARE(box->ShownText(), QStringLiteral("2024-02-29"));
        // Closing is always possible.
        QTest::mouseClick(f.cmdClose(), Qt::LeftButton);
        QVERIFY(!f.isVisible());
        QVERIFY(!f.OK());
        QCOMPARE(Boxes(), 1);
    }

    // A preset replaces both dates, a broken one too, and accepts: neither a date typed into a box
    // nor a refusal of it before stops it, and it brings no second box.
    void presetReplacesBrokenDate_data() {
        // An empty "typed" clears the box, and an empty "before" goes straight to the preset, so
        // no refusal is expected in that row.
        QTest::addColumn<int>("index");  // the box typed into
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("before");  // what the user did before the preset
        QTest::newRow("start box, refused by the accept button") << 0 << "20241301" << "accept";
        QTest::newRow("start box, refused by Tab") << 0 << "20240230" << "tab";
        QTest::newRow("end box, refused by the accept mnemonic") << 1 << "20240230" << "mnemonic";
        QTest::newRow("start box, nothing before") << 0 << "20241301" << "";
        QTest::newRow("start box emptied") << 0 << "" << "accept";
    }
    void presetReplacesBrokenDate() {
        QFETCH(int, index);
        QFETCH(QString, typed);
        QFETCH(QString, before);
        SetToday("2024-03-31");
        FrmEasyDate f;
        QVERIFY(Open(f));
        DateBoxBase* box = f.meDate(index);
        // The start box has the focus on opening and holds a valid date, so Tab leaves it without
        // a refusal and reaches the end box.
        if (index == 1) QTest::keyClick(f.meDate(0)->meDate(), Qt::Key_Tab);
        QTRY_VERIFY(box->meDate()->hasFocus());
        box->meDate()->selectAll();
        if (typed.isEmpty())
            QTest::keyClick(box->meDate(), Qt::Key_Delete);
        else
            QTest::keyClicks(box->meDate(), typed);
        if (before == QLatin1String("accept"))
            QTest::mouseClick(f.cmdOK(), Qt::LeftButton);
        else if (before == QLatin1String("tab"))
            QTest::keyClick(box->meDate(), Qt::Key_Tab);
        else if (before == QLatin1String("mnemonic"))
            QTest::keyClick(box->meDate(), Qt::Key_O, Qt::AltModifier);
        QTest::qWait(50);
        // Every step in "before" tries to leave or accept a broken date, which costs exactly one
        // box.
        const int refusals = before.isEmpty() ? 0 : 1;
        QCOMPARE(Boxes(), refusals);
        // The preset must start from the hard case: the window still open and the focus in the box
        // that was refused or just typed into.
        QVERIFY(f.isVisible());
        QVERIFY(box->meDate()->hasFocus());
        QTest::mouseClick(f.cmdTermCng(9), Qt::LeftButton);  // 지난달
        QTest::qWait(50);
        QCOMPARE(Boxes(), refusals);
        QVERIFY(!f.isVisible());
        QVERIFY(f.OK());
        // February in full, counted from the 31 March set above; nothing of the typed date gets
        // in.
        QCOMPARE(f.Text1(), QStringLiteral("2024-02-01"));
        QCOMPARE(f.Text2(), QStringLiteral("2024-02-29"));
    }

    void acceptButton() {
        FrmEasyDate f;
        f.setText1(QStringLiteral("2024-01-01"));
        f.setText2(QStringLiteral("2024-01-31"));
        QVERIFY(Open(f));
        // One day up carries the end over the month: 31 January becomes 1 February.
        QTest::mouseClick(f.meDate(1)->udMvDay()->UpButton(), Qt::LeftButton);
        // The keys go to the start box although the end was changed, so the mnemonic must work
        // from a date box and take both dates.
        QTest::keyClick(f.meDate(0)->meDate(), Qt::Key_O, Qt::AltModifier);
        // The mnemonic presses the button with a short animation, so the window closes a little
        // after the key.
        QTRY_VERIFY(!f.isVisible());
        QVERIFY(f.OK());
        QCOMPARE(f.Text1(), QStringLiteral("2024-01-01"));
        QCOMPARE(f.Text2(), QStringLiteral("2024-02-01"));
    }

    void escapeAfterShift() {
        FrmEasyDate f;
        f.setText1(QStringLiteral("2024-01-01"));
        f.setText2(QStringLiteral("2024-01-31"));
        QVERIFY(Open(f));
        // Index 5 moves a month forward, so the boxes now differ from the proposed period.
        QTest::mouseClick(f.cmdMvDate(5), Qt::LeftButton);
        QCOMPARE(f.meDate(0)->ShownText(), QStringLiteral("2024-02-01"));
        QTest::keyClick(f.meDate(0)->meDate(), Qt::Key_Escape);
        QVERIFY(!f.isVisible());
        QVERIFY(!f.OK());
        // Text1 and Text2 give the proposed period again, not the shifted dates the boxes showed:
        // without acceptance the caller gets back what it set.
        QCOMPARE(f.Text1(), QStringLiteral("2024-01-01"));
        QCOMPARE(f.Text2(), QStringLiteral("2024-01-31"));
    }

    // Down and Enter move on through the tab order, Up moves back.
    void keysMoveFocus() {
        FrmEasyDate f;
        QVERIFY(Open(f));
        QTest::keyClick(f.meDate(0)->meDate(), Qt::Key_Down);
        QTRY_VERIFY(f.meDate(1)->meDate()->hasFocus());
        QTest::keyClick(f.meDate(1)->meDate(), Qt::Key_Up);
        QTRY_VERIFY(f.meDate(0)->meDate()->hasFocus());
        QTest::keyClick(f.meDate(0)->meDate(), Qt::Key_Return);
        QTRY_VERIFY(f.meDate(1)->meDate()->hasFocus());
        // Enter in a date box moves on and must not trigger the accept button.
        QVERIFY(f.isVisible());
    }
};

// The class is declared in this source file, so its moc output has to be included below it, or the
// program does not link.
ORDAVO_TEST_MAIN(TestEasyDate)
#include "tst_easydate.moc"
