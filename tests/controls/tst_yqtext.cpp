// The typed text box driven by key, input-method and focus events, as a user would.
// Clicks go through the window, as the desktop delivers them, so the validation step sees them.
#define QTEST_QPA_MOUSE_HANDLING
#include <QClipboard>
#include <QMimeData>
#include <QInputMethodEvent>
#include <QVBoxLayout>
#include <QtTest>

#include "controls/TextFormat.h"
#include "controls/Validation.h"
#include "controls/YQText.h"
#include "support/TestSupport.h"

using controls::YQText;

namespace {

// Types a text into w: ASCII through key clicks, anything else (Hangul) as a key event with text.
void Type(QWidget* w, const QString& s) {
    for (QChar c : s) {
        if (c.unicode() < 0x80)
            QTest::keyClick(w, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Commits text through the input method, as a Hangul input method does at the end of a syllable.
void Commit(QWidget* w, const QString& s) {
    QInputMethodEvent e;
    e.setCommitString(s);
    QApplication::sendEvent(w, &e);
}

}  // namespace

class TestYQText : public QObject {
    Q_OBJECT
    QWidget* win = nullptr;
    YQText* box = nullptr;
    YQText* next = nullptr;
    YQText* third = nullptr;

    QLineEdit* in() const { return box->txtBox(); }
    void Enter() {
        next->setFocus(Qt::TabFocusReason);
        box->setFocus(Qt::TabFocusReason);
        QVERIFY(in()->hasFocus());
    }
    void Leave() {
        next->setFocus(Qt::TabFocusReason);
        QVERIFY(next->txtBox()->hasFocus());
    }

  private slots:
    void init() {
        testing::ResetEnvironment();
        win = new QWidget;
        auto* lay = new QVBoxLayout(win);
        box = new YQText(win);
        next = new YQText(win);
        third = new YQText(win);
        lay->addWidget(box);
        lay->addWidget(next);
        lay->addWidget(third);
        win->resize(300, 120);  // the boxes have no size of their own
        win->show();
        QApplication::setActiveWindow(win);
        QVERIFY(QTest::qWaitForWindowActive(win));
    }
    void cleanup() {
        delete win;
        win = nullptr;
    }

    // The typing script of a money box: digits stay in front of the decimal point, the point key
    // jumps behind it, and decimals are overwritten.
    void numberBoxTypingScript() {
        box->setAcceptType(YQText::kNumber);
        box->setDecPlace(2);
        box->setShowSeparate(true);
        box->setText("0");
        QCOMPARE(in()->text(), QString("0.00"));
        Enter();
        QCOMPARE(in()->selectedText(), QString("0.00"));

        const struct {
            char key;
            const char* text;
            int caret;
        } steps[] = {{'1', "1.00", 1}, {'2', "12.00", 2}, {'3', "123.00", 3}, {'4', "1,234.00", 5}};
        int changes = 0;
        connect(box, &YQText::Change, this, [&changes] { ++changes; });
        for (const auto& s : steps) {
            changes = 0;
            QTest::keyClick(in(), s.key);
            QCOMPARE(in()->text(), QString(s.text));
            QCOMPARE(in()->cursorPosition(), s.caret);
            QCOMPARE(changes, 1);  // the box's own re-format raises nothing of its own
        }
        QTest::keyClick(in(), Qt::Key_Period);
        QCOMPARE(in()->text(), QString("1,234.00"));
        QCOMPARE(in()->cursorPosition(), 6);
        QCOMPARE(testing::Env().beeps, 1);  // the point character itself is refused
        QTest::keyClick(in(), '5');
        QCOMPARE(in()->text(), QString("1,234.50"));
        QCOMPARE(in()->cursorPosition(), 7);
        QTest::keyClick(in(), '7');
        QCOMPARE(in()->text(), QString("1,234.57"));
        QCOMPARE(box->Text(), QString("1234.57"));

        // Backspace right behind the point and Delete right in front of it do nothing.
        in()->setCursorPosition(6);
        QTest::keyClick(in(), Qt::Key_Backspace);
        in()->setCursorPosition(5);
        QTest::keyClick(in(), Qt::Key_Delete);
        QCOMPARE(in()->text(), QString("1,234.57"));
        QCOMPARE(testing::Env().beeps, 1);
    }

    // A number the program writes into a box with separators is kept as written: more decimals
    // than DecPlace are shown and read back, not rounded or cut, also after an untouched visit.
    void writtenNumberKept_data() {
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("read");
        QTest::newRow("1234.567 at 2") << 2 << "1234.567" << "1,234.567" << "1234.567";
        QTest::newRow("1234.565 at 2") << 2 << "1234.565" << "1,234.565" << "1234.565";
        QTest::newRow("-0.125 at 0") << 0 << "-0.125" << "-0.125" << "-0.125";
        QTest::newRow("1234567.5 at 0") << 0 << "1234567.5" << "1,234,567.5" << "1234567.5";
        QTest::newRow("1234.5 at 2 takes the places") << 2 << "1234.5" << "1,234.50" << "1234.50";
        QTest::newRow("1234 at 2 takes the places") << 2 << "1234" << "1,234.00" << "1234.00";
        QTest::newRow("1250.00 at 0, the same value") << 0 << "1250.00" << "1,250" << "1250";
    }
    void writtenNumberKept() {
        QFETCH(int, decimals);
        QFETCH(QString, written);
        QFETCH(QString, shown);
        QFETCH(QString, read);
        box->setAcceptType(YQText::kNumber);
        box->setShowSeparate(true);
        box->setDecPlace(decimals);
        box->setText(written);
        QCOMPARE(in()->text(), shown);
        QCOMPARE(box->Text(), read);
        QVERIFY(!box->bChanged());
        Enter();
        Leave();
        QCOMPARE(in()->text(), shown);
        QCOMPARE(box->Text(), read);
        QVERIFY(!box->bChanged());
    }

    void numberBoxWithoutDecimals() {
        box->setAcceptType(YQText::kNumber);
        box->setShowSeparate(true);
        box->setText("1234");
        QCOMPARE(in()->text(), QString("1,234"));
        Enter();
        QTest::keyClick(in(), Qt::Key_End);
        QTest::keyClick(in(), Qt::Key_Backspace);
        QCOMPARE(in()->text(), QString("123"));
        QCOMPARE(in()->cursorPosition(), 3);
        box->setText("1234");
        QTest::keyClick(in(), Qt::Key_End);
        QTest::keyClick(in(), Qt::Key_Minus);
        QCOMPARE(in()->text(), QString("-1,234"));
        QCOMPARE(box->Text(), QString("-1234"));
    }

    void leaving_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("separate");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("left");
        QTest::addColumn<int>("boxes");
        QTest::newRow("number empty") << 1 << false << 0 << ""
                                      << "0" << 0;
        QTest::newRow("number lone minus") << 1 << false << 0 << "-"
                                           << "0" << 0;
        QTest::newRow("number 0.00") << 1 << false << 0 << "0.00"
                                     << "0" << 0;
        QTest::newRow("separators, empty") << 1 << true << 2 << ""
                                           << "0.00" << 0;
        QTest::newRow("separators, 1,234 stays") << 1 << true << 0 << "1,234"
                                                 << "1,234" << 0;
        QTest::newRow("pasted letters") << 1 << false << 0 << "abc"
                                        << "0" << 0;
        QTest::newRow("telephone") << 3 << false << 0 << "0212345678"
                                   << "02-1234-5678" << 0;
        QTest::newRow("time 0930") << 4 << false << 0 << "0930"
                                   << "09:30" << 0;
        QTest::newRow("time 9") << 4 << false << 0 << "9"
                                << "09:00" << 0;
        QTest::newRow("time 930 emptied silently") << 4 << false << 0 << "930"
                                                   << "" << 0;
        QTest::newRow("time 2500 emptied with the hint") << 4 << false << 0 << "2500"
                                                         << "" << 1;
        QTest::newRow("ten digits") << 5 << false << 0 << "0212345678"
                                    << "021-234-5678" << 0;
        QTest::newRow("trailing blanks") << 0 << false << 0 << "abc  "
                                         << "abc" << 0;
    }
    void leaving() {
        QFETCH(int, type);
        QFETCH(bool, separate);
        QFETCH(int, decimals);
        QFETCH(QString, text);
        QFETCH(QString, left);
        QFETCH(int, boxes);
        box->setAcceptType(type);
        box->setDecPlace(decimals);
        box->setShowSeparate(separate);
        Enter();
        in()->setText(text);  // as typed or pasted
        Leave();
        QCOMPARE(in()->text(), left);
        QCOMPARE(testing::Env().messages->boxes.size(), boxes);
    }

    // A number box takes an entry as typed or pasted, or refuses it with the message and keeps
    // its number: a character it does not take is never dropped while the typing goes on.
    void numberEntryNeverBecomesAnotherNumber_data() {
        QTest::addColumn<int>("decimals");
        QTest::addColumn<bool>("separate");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("pasted");
        QTest::addColumn<QString>("want");  // Text() afterwards, the box's number as before: 7
        QTest::newRow("1.5 without decimals") << 0 << true << "1.5" << false << "1";
        QTest::newRow("1.5 without decimals or separators") << 0 << false << "1.5" << false << "1";
        QTest::newRow("1,5 typed") << 0 << true << "1,5" << false << "7";
        QTest::newRow("1,5 pasted") << 0 << true << "1,5" << true << "7";
        QTest::newRow("1.5 pasted without decimals") << 0 << true << "1.5" << true << "7";
        QTest::newRow("12a typed") << 0 << true << "12a" << false << "7";
        QTest::newRow("12a pasted") << 0 << true << "12a" << true << "7";
        QTest::newRow("letters pasted") << 0 << false << "abc" << true << "7";
        QTest::newRow("a third decimal typed") << 2 << true << "1.255" << false << "7.00";
        QTest::newRow("a third decimal pasted") << 2 << true << "1.255" << true << "7.00";
        QTest::newRow("1.25 typed") << 2 << true << "1.25" << false << "1.25";
        QTest::newRow(".5 typed over the number") << 2 << true << ".5" << false << "0.50";
        QTest::newRow("-3 typed") << 0 << true << "-3" << false << "-3";
        QTest::newRow("1,500 pasted") << 0 << true << "1,500" << true << "1500";
        QTest::newRow("15 typed") << 0 << true << "15" << false << "15";
    }
    void numberEntryNeverBecomesAnotherNumber() {
        QFETCH(int, decimals);
        QFETCH(bool, separate);
        QFETCH(QString, entry);
        QFETCH(bool, pasted);
        QFETCH(QString, want);
        box->setAcceptType(YQText::kNumber);
        box->setDecPlace(decimals);
        box->setShowSeparate(separate);
        box->setText("7");
        const QString before = box->Text();
        Enter();
        if (pasted) {
            QApplication::clipboard()->setText(entry);
            QTest::keyClick(in(), Qt::Key_V, Qt::ControlModifier);
        } else {
            Type(in(), entry);
        }
        QCoreApplication::processEvents();  // a refusal is said once the typing has stopped
        QCOMPARE(box->Text(), want);
        const auto& boxes = testing::Env().messages->boxes;
        if (want == before) {
            QCOMPARE(boxes.size(), 1);
            QCOMPARE(boxes.first().text, QStringLiteral("입력값이 숫자가 아닙니다. 다시 입력해 주십시요."));
            QCOMPARE(in()->selectedText(), in()->text());  // the next key starts a new number
        } else {
            QCOMPARE(boxes.size(), 0);
        }
        Leave();
        QCOMPARE(box->Text(), want);
    }

    void telephonePaste() {
        box->setAcceptType(YQText::kTelNo);
        Enter();
        QApplication::clipboard()->setText("02-123-4567");
        QTest::keyClick(in(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(in()->text(), QString("02-123-4567"));
        QCOMPARE(testing::Env().beeps, 0);
        in()->clear();
        QApplication::clipboard()->setText("abcdefg");
        QTest::keyClick(in(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(in()->text(), QString());
        QCOMPARE(testing::Env().beeps, 1);
        QCOMPARE(QApplication::clipboard()->text(), QString("abcdefg"));
    }

    void lettersBox() {
        box->setAcceptType(YQText::kLetters);
        box->setConvertCase(1);
        Enter();
        Type(in(), "a1 b");
        QTest::keyClick(in(), Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(in(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(in()->text(), QString("AB"));
        QCOMPARE(testing::Env().beeps, 4);
        QTest::keyClick(in(), Qt::Key_Backspace);
        QCOMPARE(in()->text(), QString("A"));
        QTest::keyClick(in(), Qt::Key_Return);
        QTRY_VERIFY(next->txtBox()->hasFocus());
        QCOMPARE(testing::Env().beeps, 4);
    }

    // Hangul counts two bytes: typed, committed by the input method, pasted or written.
    void byteLengthLimit() {
        box->setMaxLength(5);
        Enter();
        Type(in(), QString("가나다"));
        QCOMPARE(in()->text(), QString("가나"));
        in()->clear();
        Commit(in(), QString("가"));
        Commit(in(), QString("나"));
        Commit(in(), QString("다"));
        QCOMPARE(in()->text(), QString("가나"));
        Type(in(), "x");
        QCOMPARE(in()->text(), QString("가나x"));

        in()->clear();
        QApplication::clipboard()->setText(QString("가나다"));
        QTest::keyClick(in(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(in()->text(), QString("가나"));  // cut at once, never half a syllable
        QCOMPARE(in()->cursorPosition(), 2);
        QCoreApplication::processEvents();
        const auto& boxes = testing::Env().messages->boxes;
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first().text, controls::CutBytesNotice(5));
    }

    // The point key of a number box without decimals is refused alone, with the beep: the
    // digits before it stay, and the decimals typed right after it are refused as well, so that
    // the box never holds another number than the whole part typed. No message.
    void pointKeyWithoutDecimals_data() {
        QTest::addColumn<bool>("separate");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("want");
        QTest::addColumn<int>("beeps");
        QTest::newRow("12. with separators") << true << "12." << "12" << 1;
        QTest::newRow("12. without separators") << false << "12." << "12" << 1;
        QTest::newRow("1.5") << true << "1.5" << "1" << 2;
        QTest::newRow("1.25 without separators") << false << "1.25" << "1" << 3;
        QTest::newRow("1.5, Backspace, then 3") << true << "1.5\b3" << "3" << 2;
        // A click moves the caret on: what is typed after it is no decimal of the point.
        QTest::newRow("12., a click, then 5") << true << "12.@5" << "125" << 1;
    }
    void pointKeyWithoutDecimals() {
        QFETCH(bool, separate);
        QFETCH(QString, keys);
        QFETCH(QString, want);
        QFETCH(int, beeps);
        box->setAcceptType(YQText::kNumber);
        box->setShowSeparate(separate);
        box->setText("0");
        Enter();
        testing::Env().beeps = 0;
        for (QChar c : keys) {
            if (c == u'\b')
                QTest::keyClick(in(), Qt::Key_Backspace);
            else if (c == u'@')
                QTest::mouseClick(in(), Qt::LeftButton, {}, QPoint(in()->width() - 3, in()->height() / 2));
            else
                QTest::keyClick(in(), c.toLatin1());
        }
        QCoreApplication::processEvents();
        QCOMPARE(box->Text(), want);
        QCOMPARE(testing::Env().beeps, beeps);
        QCOMPARE(testing::Env().messages->boxes.size(), 0);
        Leave();
        QCOMPARE(box->Text(), want);
    }

    // What the user pastes or drops is held to the limits at once, never half a syllable, with one
    // notice naming the limit that cut it (bytes or characters, whichever kept less): the window
    // reads what fits before any key is released, and the change it hears of shows the kept text.
    void userEditHeldAtOnce_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("bytes");
        QTest::addColumn<int>("chars");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("put");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("notice");
        QTest::newRow("pasted from the menu") << "paste" << 5 << 0 << "ab" << QString("가나다") << QString("ab가")
                                              << controls::CutBytesNotice(5);
        QTest::newRow("pasted in the middle") << "paste middle" << 5 << 0 << "abcd" << "XYZ" << "aXbcd"
                                              << controls::CutBytesNotice(5);
        QTest::newRow("dropped") << "drop" << 5 << 0 << "" << QString("가나다라") << QString("가나")
                                 << controls::CutBytesNotice(5);
        QTest::newRow("by Ctrl+V, characters") << "ctrl+v" << 0 << 4 << "" << "abcdefgh" << "abcd"
                                               << controls::CutNotice(4);
        // A name box of 20 bytes in a column of 30 characters: forty syllables keep ten.
        QTest::newRow("Hangul, bytes cut more than characters")
            << "ctrl+v" << 20 << 30 << "" << QString(40, QChar(u'가')) << QString(10, QChar(u'가'))
            << controls::CutBytesNotice(20);
        QTest::newRow("Latin, characters cut more than bytes")
            << "ctrl+v" << 40 << 10 << "" << QString(30, QChar(u'a')) << QString(10, QChar(u'a'))
            << controls::CutNotice(10);
        QTest::newRow("fits") << "paste" << 6 << 3 << "a" << QString("가나") << QString("a가나") << QString();
    }
    void userEditHeldAtOnce() {
        QFETCH(QString, how);
        QFETCH(int, bytes);
        QFETCH(int, chars);
        QFETCH(QString, start);
        QFETCH(QString, put);
        QFETCH(QString, kept);
        QFETCH(QString, notice);
        box->setMaxLength(bytes);
        box->setMaxChars(chars);
        box->setText(start);
        Enter();
        QStringList changes;
        connect(box, &YQText::Change, this, [&changes, this] { changes << box->Text(); });
        if (how.startsWith(QLatin1String("paste"))) {
            QApplication::clipboard()->setText(put);
            in()->setCursorPosition(how == QLatin1String("paste middle") ? 1 : int(start.size()));
            in()->deselect();
            in()->paste();  // what the box's menu and the middle button do
        } else if (how == QLatin1String("ctrl+v")) {
            QApplication::clipboard()->setText(put);
            QTest::keyClick(in(), Qt::Key_V, Qt::ControlModifier);
        } else {
            in()->setDragEnabled(true);
            QMimeData data;
            data.setText(put);
            const QPointF at = in()->rect().center();
            QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(in(), &enter);
            QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(in(), &move);
            QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(in(), &drop);
        }
        QCOMPARE(in()->text(), kept);
        QVERIFY(!changes.isEmpty());
        QCOMPARE(changes.last(), kept);
        QVERIFY(changes.size() == 1 || how == QLatin1String("drop"));
        QCoreApplication::processEvents();
        Leave();
        QCOMPARE(in()->text(), kept);
        QStringList told;
        for (const auto& b : testing::Env().messages->boxes) told << b.text;
        QCOMPARE(told, notice.isEmpty() ? QStringList() : QStringList{notice});
    }

    // What the window writes (a stored value) is shown whole, whatever the limits, and stays so
    // when the box is entered and left untouched, or edited back to it: blanks, form and length
    // as written.
    void writtenTextShownWhole_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("bytes");
        QTest::addColumn<int>("chars");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("editedBack");  // a digit typed at the end and taken back
        QTest::newRow("thirty syllables in 50 bytes") << 0 << 50 << 100 << QString(30, QChar(u'공')) << false;
        QTest::newRow("230 characters in 200") << 0 << 0 << 200 << QString(230, QChar(u'메')) << false;
        for (bool back : {false, true}) {
            const char* how = back ? ", edited back" : "";
            QTest::addRow("trailing blanks%s", how) << 0 << 10 << 0 << "abc  " << back;
            QTest::addRow("a telephone as stored%s", how) << int(YQText::kTelNo) << 14 << 0 << "0212345678" << back;
            QTest::addRow("a time as stored%s", how) << int(YQText::kTime) << 0 << 0 << "9시" << back;
        }
    }
    void writtenTextShownWhole() {
        QFETCH(int, type);
        QFETCH(int, bytes);
        QFETCH(int, chars);
        QFETCH(QString, text);
        QFETCH(bool, editedBack);
        box->setAcceptType(type);
        box->setMaxLength(bytes);
        box->setMaxChars(chars);
        box->setText(text);
        QCOMPARE(box->Text(), text);
        Enter();
        QTest::keyClick(in(), Qt::Key_End);
        if (editedBack) {
            Type(in(), "1");
            QCOMPARE(in()->text(), text + "1");
            QTest::keyClick(in(), Qt::Key_Backspace);
            QCOMPARE(in()->text(), text);
        }
        QTest::keyClick(in(), Qt::Key_Home);
        Leave();
        QCoreApplication::processEvents();
        QCOMPARE(box->Text(), text);
        QCOMPARE(testing::Env().messages->boxes.size(), 0);
    }

    // A stored text longer than the box takes, edited: shortening is taken as made, and nothing
    // the user did not touch is cut, while editing or on leaving; what the user puts in keeps only
    // the room the limit leaves beside the untouched text, with one notice that names the limit.
    void overLongStoredTextEdited_data() {
        QTest::addColumn<int>("bytes");
        QTest::addColumn<int>("chars");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("shown");  // after the edit
        QTest::addColumn<QString>("left");   // after leaving
        QTest::addColumn<QStringList>("told");
        const QString s30(30, QChar(u'공'));
        QTest::newRow("bytes: a key typed") << 50 << 0 << "type" << s30 << s30
                                            << QStringList{controls::OverLimitNotice(60, 50, true)};
        QTest::newRow("bytes: a paste") << 50 << 0 << "paste" << s30 << s30
                                        << QStringList{controls::OverLimitNotice(60, 50, true)};
        QTest::newRow("bytes: one syllable taken away")
            << 50 << 0 << "backspace" << s30.left(29) << s30.left(29) << QStringList();
        QTest::newRow("bytes: ten syllables replaced by a paste")
            << 50 << 0 << "replace" << s30.left(10) + "abcdefghij" + s30.left(10)
            << s30.left(10) + "abcdefghij" + s30.left(10) << QStringList{controls::OverLimitNotice(60, 50, true)};
        QTest::newRow("chars: a key typed") << 0 << 20 << "type" << s30 << s30
                                            << QStringList{controls::OverLimitNotice(30, 20, false)};
        QTest::newRow("chars: a paste") << 0 << 20 << "paste" << s30 << s30
                                        << QStringList{controls::OverLimitNotice(30, 20, false)};
        QTest::newRow("chars: one taken away") << 0 << 20 << "backspace" << s30.left(29) << s30.left(29)
                                               << QStringList();
        QTest::newRow("chars: ten replaced by a paste")
            << 0 << 20 << "replace" << s30.left(20) << s30.left(20)
            << QStringList{controls::OverLimitNotice(30, 20, false)};
    }
    void overLongStoredTextEdited() {
        QFETCH(int, bytes);
        QFETCH(int, chars);
        QFETCH(QString, edit);
        QFETCH(QString, shown);
        QFETCH(QString, left);
        QFETCH(QStringList, told);
        box->setMaxLength(bytes);
        box->setMaxChars(chars);
        box->setText(QString(30, QChar(u'공')));
        Enter();
        QTest::keyClick(in(), Qt::Key_End);
        if (edit == QLatin1String("type")) {
            Type(in(), "x");
        } else if (edit == QLatin1String("paste")) {
            QApplication::clipboard()->setText("xy");
            QTest::keyClick(in(), Qt::Key_V, Qt::ControlModifier);
        } else if (edit == QLatin1String("replace")) {
            in()->setSelection(10, 10);
            QApplication::clipboard()->setText("abcdefghijklmnopqrstuvwxyz");
            QTest::keyClick(in(), Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClick(in(), Qt::Key_Backspace);
        }
        QCoreApplication::processEvents();
        QCOMPARE(box->Text(), shown);
        Leave();
        QCOMPARE(box->Text(), left);
        QStringList said;
        for (const auto& b : testing::Env().messages->boxes) said << b.text;
        QCOMPARE(said, told);
    }

    // A text that fitted the limit, made longer by the leave's own format (telephone hyphens, a
    // time's colon, the ten-digit hyphens): leaving says so and cuts it to the limit.
    void lengthMessageOnLeaving_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<int>("bytes");
        QTest::newRow("telephone") << int(YQText::kTelNo) << 11 << "0212345678" << "02-1234-567" << 12;
        QTest::newRow("time") << int(YQText::kTime) << 4 << "1425" << "14:2" << 5;
        QTest::newRow("ten digits") << int(YQText::kTenDigit) << 10 << "1234567890" << "123-456-78" << 12;
    }
    void lengthMessageOnLeaving() {
        QFETCH(int, type);
        QFETCH(int, maxLength);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QFETCH(int, bytes);
        box->setAcceptType(type);
        box->setMaxLength(maxLength);
        Enter();
        Type(in(), typed);
        QCOMPARE(in()->text(), typed);
        Leave();
        QCOMPARE(in()->text(), kept);
        const auto& boxes = testing::Env().messages->boxes;
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].title, QString("입력길이 초과"));
        QCOMPARE(boxes[0].icon(), int(platform::vbInformation));
        QCOMPARE(
            boxes[0].text,
            QString(
                "최대 입력 길이를 초과하였습니다. 입력된 자료는 길이에 맞게 자동으로 짤립니다.\n\n"
                "현재 입력된 길이는 %1 이며, 최대입력 길이는 %2 입니다.\n"
                "(한글은 한 글자당 길이가 2입니다.)")
                .arg(bytes)
                .arg(maxLength));
    }

    // A window's handlers see the key first and can cancel or change it.
    void hostHandlersCancelAndChangeKeys() {
        QList<int> downs;
        connect(box, &YQText::KeyDown, this, [&downs](int& code, int) {
            downs << code;
            if (code == controls::vbKeyHome) code = 0;
        });
        connect(box, &YQText::KeyPress, this, [](int& ascii) {
            if (ascii == 'x') ascii = 0;
            if (ascii == 'a') ascii = 'b';
            if (ascii == 13) ascii = 0;
            if (ascii == QChar(u'다').unicode()) ascii = 0;
        });
        Enter();
        Type(in(), "xay");
        QCOMPARE(in()->text(), QString("by"));
        QTest::keyClick(in(), Qt::Key_Home);
        QCOMPARE(in()->cursorPosition(), 2);  // the inner box never saw Home
        QTest::keyClick(in(), Qt::Key_F4);
        QVERIFY(downs.contains(115));
        QVERIFY(downs.contains(controls::vbKeyHome));
        QTest::keyClick(in(), Qt::Key_Return);
        QTest::qWait(20);
        QVERIFY(in()->hasFocus());  // Enter cancelled: no focus move
        Commit(in(), QString("다"));
        Type(in(), QString("라"));
        QCOMPARE(in()->text(), QString("by라"));
        QVERIFY(downs.contains(controls::vbKeyProcess));
    }

    void autoTab() {
        Enter();
        QTest::keyClick(in(), Qt::Key_Return);
        QTRY_VERIFY(next->txtBox()->hasFocus());
        QTest::keyClick(next->txtBox(), Qt::Key_Down);
        QTRY_VERIFY(third->txtBox()->hasFocus());
        QTest::keyClick(third->txtBox(), Qt::Key_Up);
        QTRY_VERIFY(next->txtBox()->hasFocus());

        next->setAutoTab(false);
        QTest::keyClick(next->txtBox(), Qt::Key_Return);
        QTest::keyClick(next->txtBox(), Qt::Key_Down);
        QTest::qWait(20);
        QVERIFY(next->txtBox()->hasFocus());
        QCOMPARE(next->txtBox()->text(), QString());
    }

    // bChanged, focus colours, and focus moves caused by other windows.
    void focusRules() {
        box->setFocusEffect(true);
        box->setAcceptType(YQText::kNumber);
        // Changed means changed by the user: the program's write never sets it, and a write of the
        // program's (a stored value shown again) ends the user's change.
        box->setText("5");
        QVERIFY(!box->bChanged());
        Enter();
        QVERIFY(!box->bChanged());
        QCOMPARE(in()->palette().color(QPalette::Base), QColor(255, 224, 192));
        in()->setText("8");
        QVERIFY(box->bChanged());
        box->setText("5");
        QVERIFY(!box->bChanged());
        in()->setText("");
        QVERIFY(box->bChanged());

        // A message box taking the focus and giving it back is no leave and no entry.
        QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(in(), &out);
        QFocusEvent back(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(in(), &back);
        QCOMPARE(in()->text(), QString());
        QVERIFY(box->bChanged());
        QCOMPARE(in()->palette().color(QPalette::Base), QColor(255, 224, 192));

        int lost = 0;
        connect(box, &YQText::LostFocus, this, [&] {
            ++lost;
            QCOMPARE(in()->text(), QString("0"));  // the window sees the formatted text
            QVERIFY(box->bChanged());              // ... as the user's change
        });
        Leave();
        QCOMPARE(lost, 1);
        QCOMPARE(in()->palette().color(QPalette::Base), QColor(Qt::white));
    }

    // A number box entered and left untouched: the leave's own write of its zero ("0" in the
    // box's format) is no change of the user's, also for the window's LostFocus handler.
    void untouchedNumberLeftUnchanged() {
        box->setAcceptType(YQText::kNumber);
        box->setShowSeparate(true);
        box->setDecPlace(2);
        box->setText("0");
        Enter();
        int changedAtLeave = -1;
        connect(box, &YQText::LostFocus, this, [&] { changedAtLeave = box->bChanged(); });
        Leave();
        QCOMPARE(in()->text(), QString("0.00"));
        QCOMPARE(changedAtLeave, 0);
        QVERIFY(!box->bChanged());
    }

    // A window's Validate that cancels keeps the focus in the box before it moves: the box
    // neither leaves nor enters again, so the changed flag and the edit stay and typing goes on
    // where it was.
    void validateCancelKeepsTheEdit_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("tab") << "tab";
        QTest::newRow("shift+tab") << "backtab";
        QTest::newRow("enter (AutoTab)") << "enter";
        QTest::newRow("down arrow (AutoTab)") << "down";
        QTest::newRow("click on another box") << "click";
        QTest::newRow("program focus move") << "setFocus";
    }
    void validateCancelKeepsTheEdit() {
        QFETCH(QString, how);
        Enter();
        int validates = 0, gots = 0, losts = 0;
        connect(box, &YQText::Validate, this, [&validates](bool& Cancel) {
            ++validates;
            Cancel = true;
        });
        connect(box, &YQText::GotFocus, this, [&gots] { ++gots; });
        connect(box, &YQText::LostFocus, this, [&losts] { ++losts; });
        Type(in(), "abc");
        QVERIFY(box->bChanged());
        if (how == "tab")
            QTest::keyClick(in(), Qt::Key_Tab);
        else if (how == "backtab")
            QTest::keyClick(in(), Qt::Key_Backtab, Qt::ShiftModifier);
        else if (how == "enter")
            QTest::keyClick(in(), Qt::Key_Return);
        else if (how == "down")
            QTest::keyClick(in(), Qt::Key_Down);
        else if (how == "click")
            QTest::mouseClick(third->txtBox(), Qt::LeftButton);
        else
            next->setFocus(Qt::OtherFocusReason);
        QTest::qWait(50);
        QTRY_VERIFY(in()->hasFocus());
        QCOMPARE(validates, 1);
        QCOMPARE(gots, 0);
        QCOMPARE(losts, 0);
        QVERIFY(box->bChanged());
        QVERIFY(!in()->hasSelectedText());
        Type(in(), "d");
        QCOMPARE(in()->text(), QString("abcd"));
    }

    // Validate comes once per leave, before the move; a control that does not ask for validation
    // raises none.
    void validateOncePerLeave() {
        int validates = 0, losts = 0;
        Enter();
        connect(box, &YQText::Validate, this, [&validates](bool&) { ++validates; });
        connect(box, &YQText::LostFocus, this, [&losts] { ++losts; });
        QTest::keyClick(in(), Qt::Key_Tab);
        QTRY_VERIFY(next->txtBox()->hasFocus());
        QTest::qWait(20);
        QCOMPARE(validates, 1);
        QCOMPARE(losts, 1);
        controls::SetCausesValidation(third, false);
        box->setFocus(Qt::TabFocusReason);
        QTest::mouseClick(third->txtBox(), Qt::LeftButton);
        QTRY_VERIFY(third->txtBox()->hasFocus());
        QTest::qWait(20);
        QCOMPARE(validates, 1);
        QCOMPARE(losts, 2);
    }

    void inputModeMemory() {
        // third has not had the focus yet (the window's activation gave it to box).
        QLineEdit* t = third->txtBox();
        auto& modes = testing::Env().ime->modes;
        modes[t] = true;
        third->setFocus(Qt::TabFocusReason);  // the first entry takes the current mode
        modes[t] = false;
        next->setFocus(Qt::TabFocusReason);
        third->setFocus(Qt::TabFocusReason);  // later entries restore it
        QCOMPARE(modes.value(t), true);
        modes[t] = false;
        Type(t, QString("한"));  // a key the input method processes takes the mode again
        next->setFocus(Qt::TabFocusReason);
        modes[t] = true;
        third->setFocus(Qt::TabFocusReason);
        QCOMPARE(modes.value(t), false);
    }

    void disabledBoxIsGrey() {
        box->setEnabled(false);
        QCOMPARE(in()->palette().color(QPalette::Base), QColor(224, 224, 224));
        box->setEnabled(true);
        QCOMPARE(in()->palette().color(QPalette::Base), QColor(Qt::white));
    }

    void negativeDecPlaceRefused() {
        box->setDecPlace(-1);
        QCOMPARE(box->DecPlace(), 0);
        const auto& boxes = testing::Env().messages->boxes;
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, QString("음수는 설정할 수 없습니다."));
        QCOMPARE(boxes[0].style, int(platform::vbOKOnly));
    }
};

ORDAVO_TEST_MAIN(TestYQText)
#include "tst_yqtext.moc"
