// The date boxes on a window: typing into the mask, today on entry, the check on leaving at its
// two moments, the validation step refusing a focus move, keys, focus colour, day buttons and
// the calendar pick.
// Clicks go through the window, as the desktop delivers them, so the validation step sees them.
#define QTEST_QPA_MOUSE_HANDLING
#include <QCalendarWidget>
#include <QClipboard>
#include <QSignalSpy>
#include <QToolButton>

#include "DateTestKit.h"
#include "controls/DateBox.h"
#include "controls/DateMaskEdit.h"
#include "controls/DateRules.h"

using namespace controls;
using datekit::D;

namespace {
const QString kToday = QStringLiteral("2024-03-15");

// Types text at the start of the box.
void TypeAtStart(DateBoxBase* c, const QString& text) {
    c->meDate()->setCursorPosition(0);
    QTest::keyClicks(c->meDate(), text);
}

int Boxes() {
    return testing::Env().messages->boxes.size();
}
}  // namespace

class TestDateBox : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        testing::ResetEnvironment();
        testing::Env().clock->now = QDateTime(D("2024-03-15"), QTime(10, 0));
    }

    void readAndSetText() {
        YQDat1 c;
        QCOMPARE(c.ShownText(), QStringLiteral("____-__-__"));
        QCOMPARE(c.Text(), QString());
        c.setText(QStringLiteral("2024-1-5"));
        QCOMPARE(c.ShownText(), QStringLiteral("2024-01-05"));
        c.setText(QStringLiteral("2024-01-05 10:11:12"));
        QCOMPARE(c.Text(), QStringLiteral("2024-01-05"));
        QSignalSpy change(&c, &ControlBase::Change);
        c.setText(QStringLiteral("0000-00-00"));
        QCOMPARE(c.Text(), QString());
        QCOMPARE(change.count(), 1);
        c.SetShownText(QStringLiteral("2024-0_-__"));
        QCOMPARE(c.Text(), QStringLiteral("2024-0_-__"));
        QVERIFY(c.setProperty("Text", QStringLiteral("2024-02-29")));
        QCOMPARE(c.property("Text").toString(), QStringLiteral("2024-02-29"));
    }

    void typingOverwrites() {
        auto* c = new YQDat1;
        c->setAllowEmpty(true);
        datekit::Window win(c);
        QVERIFY(win.Show());
        c->meDate()->setFocus();
        TypeAtStart(c, QStringLiteral("20240315"));
        QCOMPARE(c->ShownText(), QStringLiteral("2024-03-15"));
        // A digit replaces the character at the caret; letters are refused.
        c->meDate()->setCursorPosition(5);
        QTest::keyClicks(c->meDate(), QStringLiteral("1x2"));
        QCOMPARE(c->ShownText(), QStringLiteral("2024-12-15"));
        QCOMPARE(c->meDate()->cursorPosition(), 8);
        // Backspace steps over the dash and leaves a prompt character.
        QTest::keyClick(c->meDate(), Qt::Key_Backspace);
        QCOMPARE(c->ShownText(), QStringLiteral("2024-1_-15"));
        QTest::keyClick(c->meDate(), Qt::Key_End);
        QTest::keyClick(c->meDate(), Qt::Key_Backspace);
        QCOMPARE(c->ShownText(), QStringLiteral("2024-1_-1_"));
        QTest::keyClick(c->meDate(), Qt::Key_End);
        QTest::keyClick(c->meDate(), Qt::Key_5);  // at the end: no place left
        QCOMPARE(c->ShownText(), QStringLiteral("2024-1_-1_"));
        c->meDate()->selectAll();
        QTest::keyClick(c->meDate(), Qt::Key_Delete);
        QCOMPARE(c->ShownText(), QStringLiteral("____-__-__"));
        QCOMPARE(c->Text(), QString());
    }

    void todayOnEntry_data() {
        QTest::addColumn<bool>("allowEmpty");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("after");
        QTest::newRow("empty") << false << "____-__-__" << kToday;
        QTest::newRow("empty allowed") << true << "____-__-__"
                                       << "____-__-__";
        QTest::newRow("partly") << false << "2024-1_-__" << kToday;
        QTest::newRow("partly, empty allowed") << true << "2024-1_-__"
                                               << "2024-1_-__";
        QTest::newRow("impossible") << false << "2024-02-30" << kToday;
        QTest::newRow("date") << false << "2023-07-01"
                              << "2023-07-01";
    }
    void todayOnEntry() {
        QFETCH(bool, allowEmpty);
        QFETCH(QString, shown);
        QFETCH(QString, after);
        auto* c = new yqDate;
        c->setAllowEmpty(allowEmpty);
        c->SetShownText(shown);
        datekit::Window win(c);
        QVERIFY(win.Show());
        win.before->setFocus();
        QSignalSpy change(c, &ControlBase::Change);
        QTest::keyClick(win.before, Qt::Key_Tab);
        QVERIFY(c->meDate()->hasFocus());
        QCOMPARE(c->ShownText(), after);
        QCOMPARE(change.count(), after == shown ? 0 : 1);
    }

    // yqDate checks after the focus has left: the message, then the focus comes back as a new
    // arrival, which puts today's date in place of the rejected text.
    void yqDateChecksAfterLeaving() {
        auto* c = new yqDate;
        datekit::Window win(c);
        QVERIFY(win.Show());
        c->meDate()->setFocus();
        QCOMPARE(c->ShownText(), kToday);
        TypeAtStart(c, QStringLiteral("20230229"));
        QTest::keyClick(c->meDate(), Qt::Key_Tab);
        QTRY_COMPARE(Boxes(), 1);
        QCOMPARE(testing::Env().messages->boxes[0].title, QStringLiteral("날짜입력 확인"));
        QTRY_VERIFY(c->meDate()->hasFocus());
        QCOMPARE(c->ShownText(), kToday);
    }

    void yqDateLeavesValidDateQuietly() {
        auto* c = new yqDate;
        c->setAllowEmpty(true);
        datekit::Window win(c);
        QVERIFY(win.Show());
        c->meDate()->setFocus();
        QTest::keyClick(c->meDate(), Qt::Key_Tab);
        QTest::qWait(10);
        QVERIFY(win.other->hasFocus());
        c->meDate()->setFocus();
        TypeAtStart(c, QStringLiteral("2024"));  // partly filled fails even with AllowEmpty
        QTest::keyClick(c->meDate(), Qt::Key_Tab);
        QTRY_COMPARE(Boxes(), 1);
        QTRY_VERIFY(c->meDate()->hasFocus());
        QCOMPARE(c->ShownText(), QStringLiteral("2024-__-__"));
    }

    // The validation step: a failing date refuses the move, whichever way it was asked for.
    void validationRefusesMove_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("tab") << "tab";
        QTest::newRow("shift+tab") << "backtab";
        QTest::newRow("enter (AutoTab)") << "enter";
        QTest::newRow("down arrow (AutoTab)") << "down";
        QTest::newRow("click on a box") << "click box";
        QTest::newRow("click on a button") << "click button";
        QTest::newRow("mnemonic") << "mnemonic";
    }
    void validationRefusesMove() {
        QFETCH(QString, how);
        auto* c = new YQDat1;
        datekit::Window win(c);
        QVERIFY(win.Show());
        c->meDate()->setFocus();
        TypeAtStart(c, QStringLiteral("20241301"));
        QWidget* box = c->meDate();
        if (how == QLatin1String("tab"))
            QTest::keyClick(box, Qt::Key_Tab);
        else if (how == QLatin1String("backtab"))
            QTest::keyClick(box, Qt::Key_Backtab, Qt::ShiftModifier);
        else if (how == QLatin1String("enter"))
            QTest::keyClick(box, Qt::Key_Return);
        else if (how == QLatin1String("down"))
            QTest::keyClick(box, Qt::Key_Down);
        else if (how == QLatin1String("click box"))
            QTest::mouseClick(win.other, Qt::LeftButton);
        else if (how == QLatin1String("click button"))
            QTest::mouseClick(win.go, Qt::LeftButton);
        else
            QTest::keyClick(box, Qt::Key_G, Qt::AltModifier);
        QTest::qWait(200);  // posted moves and the button's animated click
        QCOMPARE(Boxes(), 1);
        QCOMPARE(testing::Env().messages->boxes[0].text, DateMessageText());
        QVERIFY(box->hasFocus());
        QCOMPARE(c->ShownText(), QStringLiteral("2024-13-01"));
        QCOMPARE(win.goClicks, 0);
    }

    void validationLetsValidDateGo() {
        auto* c = new YQDat1;
        datekit::Window win(c);
        QVERIFY(win.Show());
        c->meDate()->setFocus();
        TypeAtStart(c, QStringLiteral("20240229"));
        QTest::keyClick(c->meDate(), Qt::Key_G, Qt::AltModifier);
        QTRY_COMPARE(win.goClicks, 1);
        QCOMPARE(Boxes(), 0);
        c->meDate()->setFocus();
        QTest::keyClick(c->meDate(), Qt::Key_Return);
        QTRY_VERIFY(win.other->hasFocus());
        QCOMPARE(Boxes(), 0);
    }

    // The editing keys of the line edit (undo, redo, cut, paste, the word and line deletes, keys
    // with Alt) never put a text into the box that breaks the mask, not even for a moment: a
    // Change sees only a masked text, and a key that would break it changes nothing. (On a
    // desktop Ctrl+K, Ctrl+U and Ctrl+D are deletes of the line edit; the next test runs them.)
    void editingKeysKeepTheMask_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("mods");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("after");
        const int ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
        const QString kept = QStringLiteral("2024-03-15");
        QTest::newRow("Ctrl+K, delete to the end") << int(Qt::Key_K) << ctrl << "" << kept;
        QTest::newRow("Ctrl+U, delete the line") << int(Qt::Key_U) << ctrl << "" << kept;
        QTest::newRow("Ctrl+D, delete a character") << int(Qt::Key_D) << ctrl << "" << kept;
        QTest::newRow("Ctrl+H") << int(Qt::Key_H) << ctrl << "" << kept;
        QTest::newRow("Ctrl+W") << int(Qt::Key_W) << ctrl << "" << kept;
        QTest::newRow("Ctrl+Backspace, delete a word") << int(Qt::Key_Backspace) << ctrl << ""
                                                       << kept;
        QTest::newRow("Ctrl+Delete, delete a word") << int(Qt::Key_Delete) << ctrl << "" << kept;
        QTest::newRow("Ctrl+Z, undo") << int(Qt::Key_Z) << ctrl << "" << kept;
        QTest::newRow("Ctrl+Y, redo") << int(Qt::Key_Y) << ctrl << "" << kept;
        QTest::newRow("Ctrl+Shift+Z, redo") << int(Qt::Key_Z) << (ctrl | shift) << "" << kept;
        QTest::newRow("Ctrl+X, cut the selection")
            << int(Qt::Key_X) << ctrl << "" << QStringLiteral("2024-__-15");
        QTest::newRow("Shift+Delete, cut the selection")
            << int(Qt::Key_Delete) << shift << "" << QStringLiteral("2024-__-15");
        QTest::newRow("Ctrl+V, digits fill the places")
            << int(Qt::Key_V) << ctrl << "1231" << QStringLiteral("2024-12-31");
        QTest::newRow("Ctrl+V, no digits") << int(Qt::Key_V) << ctrl << "abc" << kept;
        QTest::newRow("Shift+Insert, paste")
            << int(Qt::Key_Insert) << shift << "07" << QStringLiteral("2024-07-15");
        QTest::newRow("Alt+5 over the month") << int(Qt::Key_5) << int(Qt::AltModifier) << ""
                                              << kept;
    }
    void editingKeysKeepTheMask() {
        QFETCH(int, key);
        QFETCH(int, mods);
        QFETCH(QString, clipboard);
        QFETCH(QString, after);
        auto* c = new YQDat1;
        c->setText(QStringLiteral("2024-03-15"));
        datekit::Window win(c);
        QVERIFY(win.Show());
        c->meDate()->setFocus();
        QApplication::clipboard()->setText(clipboard.isEmpty() ? QStringLiteral("x") : clipboard);
        // An edit first, so that undo has something to go back to.
        c->meDate()->setCursorPosition(8);
        QTest::keyClicks(c->meDate(), QStringLiteral("15"));
        c->meDate()->setSelection(5, 2);  // the month, caret in front of it
        QStringList changes;
        connect(c, &ControlBase::Change, c, [&] { changes << c->ShownText(); });
        QTest::keyClick(c->meDate(), Qt::Key(key), Qt::KeyboardModifiers(mods));
        QCOMPARE(c->ShownText(), after);
        QCOMPARE(changes, after == QLatin1String("2024-03-15") ? QStringList()
                                                               : QStringList{after});
    }

    // What the desktop's editing shortcuts run inside the line edit, applied to the box's own
    // line edit: each would leave a broken date ("2024-", "" or "2024-3-15" for Ctrl+K, Ctrl+U
    // and Ctrl+D on 2024-03-15 with the caret behind the first dash). The box shows none of them
    // and raises no Change.
    void lineEditShortcutsKeepTheMask_data() {
        QTest::addColumn<int>("op");
        QTest::newRow("Ctrl+K, delete to the end") << 0;
        QTest::newRow("Ctrl+U, delete the line") << 1;
        QTest::newRow("Ctrl+D, delete a character") << 2;
        QTest::newRow("Ctrl+H, delete the character before") << 3;
        QTest::newRow("Ctrl+W, delete the word before") << 4;
        QTest::newRow("Ctrl+Delete, delete the word after") << 5;
        QTest::newRow("Ctrl+X, cut") << 6;
        QTest::newRow("Ctrl+V, paste letters") << 7;
        QTest::newRow("clear") << 8;
    }
    void lineEditShortcutsKeepTheMask() {
        QFETCH(int, op);
        auto* c = new YQDat1;
        c->setText(QStringLiteral("2024-03-15"));
        datekit::Window win(c);
        QVERIFY(win.Show());
        QLineEdit* e = c->meDate();
        e->setFocus();
        e->setCursorPosition(5);
        QStringList changes;
        connect(c, &ControlBase::Change, c, [&] { changes << c->ShownText(); });
        switch (op) {
            case 0:
                e->end(true);
                e->del();
                break;
            case 1:
                e->selectAll();
                e->del();
                break;
            case 2:
                e->del();
                break;
            case 3:
                e->setCursorPosition(6);
                e->backspace();
                break;
            case 4:
                e->setCursorPosition(7);
                e->cursorWordBackward(true);
                e->del();
                break;
            case 5:
                e->cursorWordForward(true);
                e->del();
                break;
            case 6:
                e->setSelection(5, 2);
                e->cut();
                break;
            case 7:
                QApplication::clipboard()->setText(QStringLiteral("ab"));
                e->setSelection(5, 2);
                e->paste();
                break;
            default:
                e->clear();
                break;
        }
        QCOMPARE(c->ShownText(), QStringLiteral("2024-03-15"));
        QCOMPARE(changes, QStringList());
        QCOMPARE(e->text(), QStringLiteral("2024-03-15"));
    }

    // YQDat1 leaves a control that does not ask for validation without any check.
    void plainBoxUncheckedWithoutValidation() {
        auto* c = new YQDat1;
        datekit::Window win(c);
        QVERIFY(win.Show());
        c->meDate()->setFocus();
        TypeAtStart(c, QStringLiteral("20241301"));
        QTest::mouseClick(win.noValidate, Qt::LeftButton);
        QTest::qWait(20);
        QVERIFY(win.noValidate->hasFocus());
        QCOMPARE(Boxes(), 0);
        QCOMPARE(c->ShownText(), QStringLiteral("2024-13-01"));
    }

    // YQDateAdv checks at both moments; after a refused move the message comes once.
    void advChecksAtBothMoments() {
        auto* c = new YQDateAdv;
        datekit::Window win(c);
        QVERIFY(win.Show());
        c->meDate()->setFocus();
        TypeAtStart(c, QStringLiteral("20240230"));
        QTest::mouseClick(win.other, Qt::LeftButton);
        QTest::qWait(20);
        QCOMPARE(Boxes(), 1);
        QVERIFY(c->meDate()->hasFocus());
        QCOMPARE(c->ShownText(), QStringLiteral("2024-02-30"));
        // To a control that does not ask for validation the focus goes, and the check after
        // leaving brings it back with today's date.
        QTest::mouseClick(win.noValidate, Qt::LeftButton);
        QTRY_COMPARE(Boxes(), 2);
        QTRY_VERIFY(c->meDate()->hasFocus());
        QCOMPARE(c->ShownText(), kToday);
    }

    void keyHandlerCancelsAutoTab() {
        auto* c = new yqDate;
        datekit::Window win(c);
        QVERIFY(win.Show());
        QList<int> seen;
        connect(c, &ControlBase::KeyDown, c, [&seen](int& KeyCode, int) {
            seen << KeyCode;
            if (KeyCode == vbKeyDown) KeyCode = 0;
        });
        c->meDate()->setFocus();
        QTest::keyClick(c->meDate(), Qt::Key_Down);
        QTest::qWait(20);
        QVERIFY(c->meDate()->hasFocus());
        QCOMPARE(seen, QList<int>{vbKeyDown});
        QTest::keyClick(c->meDate(), Qt::Key_Up);  // not cancelled: back to the control before
        QTRY_VERIFY(win.before->hasFocus());
    }

    void autoTabOff() {
        auto* c = new yqDate;
        c->setAutoTab(false);
        c->setAllowEmpty(true);
        datekit::Window win(c);
        QVERIFY(win.Show());
        c->meDate()->setFocus();
        QTest::keyClick(c->meDate(), Qt::Key_Down);
        QTest::keyClick(c->meDate(), Qt::Key_Return);
        QTest::keyClick(c->meDate(), Qt::Key_Up);
        QTest::qWait(20);
        QVERIFY(c->meDate()->hasFocus());
        TypeAtStart(c, QStringLiteral("1999"));
        QCOMPARE(c->ShownText(), QStringLiteral("1999-__-__"));
    }

    void focusColour() {
        auto* c = new yqDate;
        c->setFocusEffect(true);
        c->setBackColor(0x00FF00);  // green
        datekit::Window win(c);
        QVERIFY(win.Show());
        QCOMPARE(c->meDate()->palette().color(QPalette::Base), QColor(0, 255, 0));
        c->meDate()->setFocus();
        QCOMPARE(c->meDate()->palette().color(QPalette::Base), QColor(255, 224, 192));
        QTest::keyClick(c->meDate(), Qt::Key_Tab);
        QTRY_VERIFY(win.other->hasFocus());
        QCOMPARE(c->meDate()->palette().color(QPalette::Base), QColor(Qt::white));
    }

    // Another window taking the focus is no leave: no check and no today on return.
    void otherWindowIsNoLeave() {
        auto* c = new YQDateAdv;
        datekit::Window win(c);
        QVERIFY(win.Show());
        c->meDate()->setFocus();
        TypeAtStart(c, QStringLiteral("20241301"));
        QWidget other;
        other.show();
        QApplication::setActiveWindow(&other);
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QApplication::setActiveWindow(&win.w);
        QVERIFY(QTest::qWaitForWindowActive(&win.w));
        QTest::qWait(20);
        QCOMPARE(Boxes(), 0);
        QCOMPARE(c->ShownText(), QStringLiteral("2024-13-01"));
    }

    // A typed date is finished once, when the user confirms it with Enter or leaves the box and
    // it passes the check on leaving (or the host finishes it); every digit before is a Change.
    void typedDateFinishedOnce_data() {
        QTest::addColumn<QString>("typed");  // at the start of "2024-03-01"; "-" empties the box
        QTest::addColumn<QString>("finish");
        QTest::addColumn<int>("changes");
        QTest::addColumn<int>("finished");
        QTest::addColumn<int>("boxes");
        QTest::addColumn<int>("afterLeaving");  // finished, once the focus has gone elsewhere
        // Enter moves on (AutoTab): it confirms the date, and leaving then adds nothing.
        QTest::newRow("Enter") << "20241231" << "enter" << 3 << 1 << 0 << 1;
        QTest::newRow("leaving") << "20241231" << "tab" << 3 << 1 << 0 << 1;
        QTest::newRow("finished by the host") << "20241231" << "host" << 3 << 1 << 0 << 1;
        QTest::newRow("still in the box") << "20241231" << "" << 3 << 0 << 0 << 1;
        QTest::newRow("emptied, Enter") << "-" << "enter" << 1 << 1 << 0 << 1;
        QTest::newRow("impossible date, Enter") << "20241331" << "enter" << 2 << 0 << 1 << 0;
        QTest::newRow("impossible date, leaving") << "20241331" << "tab" << 2 << 0 << 1 << 0;
        QTest::newRow("impossible date, by the host") << "20241331" << "host" << 2 << 0 << 1 << 0;
        QTest::newRow("nothing typed, leaving") << "" << "tab" << 0 << 0 << 0 << 0;
    }
    void typedDateFinishedOnce() {
        QFETCH(QString, typed);
        QFETCH(QString, finish);
        QFETCH(int, finished);
        auto* c = new yqDate;
        c->setAllowEmpty(true);
        c->setText(QStringLiteral("2024-03-01"));
        datekit::Window win(c);
        QVERIFY(win.Show());
        c->meDate()->setFocus();
        QSignalSpy changes(c, &ControlBase::Change);
        QSignalSpy finishes(c, &DateBoxBase::Finished);
        if (typed == QLatin1String("-")) {
            c->meDate()->selectAll();
            QTest::keyClick(c->meDate(), Qt::Key_Delete);
        } else {
            TypeAtStart(c, typed);
        }
        QTEST(int(changes.count()), "changes");
        QCOMPARE(finishes.count(), 0);
        QCOMPARE(c->Typing(), changes.count() > 0);
        if (finish == QLatin1String("enter")) QTest::keyClick(c->meDate(), Qt::Key_Return);
        if (finish == QLatin1String("tab")) QTest::keyClick(c->meDate(), Qt::Key_Tab);
        if (finish == QLatin1String("host")) QCOMPARE(c->FinishTyping(), finished == 1);
        QTest::qWait(20);
        QCOMPARE(int(finishes.count()), finished);
        QTEST(Boxes(), "boxes");
        // Leaving finishes a date not finished yet, and a finished one not again.
        win.noValidate->setFocus();
        QTest::qWait(20);
        QTEST(int(finishes.count()), "afterLeaving");
    }

    // A date put in by code, the calendar or a day button is finished at once.
    void dateByCodeFinished() {
        auto* c = new YQDateAdv;
        c->setAllowEmpty(true);
        datekit::Window win(c);
        QVERIFY(win.Show());
        win.before->setFocus();
        QSignalSpy finished(c, &DateBoxBase::Finished);
        c->setText(QStringLiteral("2024-03-01"));
        QCOMPARE(finished.count(), 1);
        c->setText(QStringLiteral("2024-03-01"));  // no change
        QCOMPARE(finished.count(), 1);
        c->ToDay();
        QCOMPARE(finished.count(), 2);
        QTest::mouseClick(c->udMvDay()->UpButton(), Qt::LeftButton);
        QCOMPARE(finished.count(), 3);
        datekit::OnCalendar([](FrmCalendar* f) {
            f->MonthView1()->setSelectedDate(D("2024-12-24"));
            datekit::PressEnter(f);
        });
        QTest::mouseClick(c->cmdCaln(), Qt::LeftButton);
        QCOMPARE(c->ShownText(), QStringLiteral("2024-12-24"));
        QCOMPARE(finished.count(), 4);
        // Typed and then replaced by code: the typing is over.
        c->meDate()->setFocus();
        TypeAtStart(c, QStringLiteral("2025"));
        QVERIFY(c->Typing());
        c->setText(QStringLiteral("2024-01-01"));
        QVERIFY(!c->Typing());
        QCOMPARE(finished.count(), 5);
    }

    void dayButtons_data() {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("after");
        QTest::newRow("up into 29 February") << "2024-02-28" << true << "2024-02-29";
        QTest::newRow("up into the new year") << "2023-12-31" << true << "2024-01-01";
        QTest::newRow("down into February") << "2024-03-01" << false << "2024-02-29";
        QTest::newRow("empty") << "____-__-__" << true << kToday;
        QTest::newRow("empty, down") << "____-__-__" << false << kToday;
        QTest::newRow("partly") << "2024-1_-__" << true << "2024-1_-__";
    }
    void dayButtons() {
        QFETCH(QString, shown);
        QFETCH(bool, up);
        QFETCH(QString, after);
        auto* c = new YQDateAdv;
        c->setAllowEmpty(true);
        c->SetShownText(shown);
        datekit::Window win(c);
        QVERIFY(win.Show());
        win.before->setFocus();
        QToolButton* b = up ? c->udMvDay()->UpButton() : c->udMvDay()->DownButton();
        QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(c->ShownText(), after);
        QVERIFY(win.before->hasFocus());  // the day buttons take no focus
    }

    void disabledDoesNotReact() {
        auto* c = new YQDateAdv;
        c->setText(QStringLiteral("2024-02-28"));
        c->SetEnabled(false);
        datekit::Window win(c);
        QVERIFY(win.Show());
        QVERIFY(!c->Enabled());
        QVERIFY(!c->cmdCaln()->isEnabled());
        QTest::mouseClick(c->udMvDay()->UpButton(), Qt::LeftButton);
        c->MoveDay(1);
        QCOMPARE(c->ShownText(), QStringLiteral("2024-02-28"));
        QTest::keyClicks(c->meDate(), QStringLiteral("1"));
        QCOMPARE(c->ShownText(), QStringLiteral("2024-02-28"));
    }

    void framedGeometry() {
        const DateBoxGeometry g = FramedDateBoxGeometry(2000, 400, 240, 285);
        QCOMPARE(g.box, QRect(30, 30, 1355, 340));
        QCOMPARE(g.upDown, QRect(1415, 30, 240, 340));
        QCOMPARE(g.calendar, QRect(1685, 30, 285, 340));
        const DateBoxGeometry p = PlainDateBoxGeometry(1500, 330);
        QCOMPARE(p.box, QRect(0, 0, 1185, 330));
        QCOMPARE(p.calendar, QRect(1215, 0, 285, 330));
    }

    // The calendar pick: the picked date goes into the box; DateClick only when it changed.
    void calendarPick_data() {
        QTest::addColumn<bool>("allowEmpty");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QDate>("pick");  // invalid: closed with Esc
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("dateClicks");
        QTest::newRow("pick on a date")
            << false << "2024-03-01" << D("2024-03-05") << "2024-03-05" << 1;
        QTest::newRow("pick of the same date")
            << false << "2024-03-01" << D("2024-03-01") << "2024-03-01" << 0;
        QTest::newRow("cancel on a date") << false << "2024-03-01" << QDate() << "2024-03-01" << 0;
        QTest::newRow("cancel on empty, allowed")
            << true << "____-__-__" << QDate() << "____-__-__" << 0;
        QTest::newRow("cancel on empty") << false << "____-__-__" << QDate() << kToday << 0;
        QTest::newRow("cancel on partly filled")
            << true << "2024-0_-__" << QDate() << "____-__-__" << 1;
        QTest::newRow("pick on empty")
            << true << "____-__-__" << D("2024-12-24") << "2024-12-24" << 1;
    }
    void calendarPick() {
        QFETCH(bool, allowEmpty);
        QFETCH(QString, shown);
        QFETCH(QDate, pick);
        QFETCH(QString, after);
        QFETCH(int, dateClicks);
        auto* c = new yqDate;
        c->setAllowEmpty(allowEmpty);
        c->SetShownText(shown);
        datekit::Window win(c);
        QVERIFY(win.Show());
        win.before->setFocus();
        QSignalSpy clicks(c, &DateBoxBase::DateClick);
        QPoint opened;
        datekit::OnCalendar([&](FrmCalendar* f) {
            opened = f->pos();
            if (pick.isValid()) {
                f->MonthView1()->setSelectedDate(pick);
                datekit::PressEnter(f);
            } else {
                QTest::keyClick(f, Qt::Key_Escape);
            }
        });
        QTest::mouseClick(c->cmdCaln(), Qt::LeftButton);
        QCOMPARE(clicks.count(), dateClicks);
        QTRY_VERIFY(c->meDate()->hasFocus());
        QCOMPARE(c->ShownText(), after);
        QCOMPARE(opened, c->meDate()->mapToGlobal(QPoint(0, c->meDate()->height())));
    }
};

ORDAVO_TEST_MAIN(TestDateBox)
#include "tst_datebox.moc"
