// The key numbers the own controls hand to their windows, and the colour values.
#include <QtTest>

#include "controls/ControlBase.h"
#include "support/TestSupport.h"

using namespace controls;

// Checks the conversions on hand-built key events and a local palette, so no window or focus is
// involved.
class TestControlBase : public QObject {
    Q_OBJECT
  private slots:
    // In each row, code stands for the key and ascii for the character it produces; the two are
    // separate number ranges.
    void keyCodes_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("mods");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("ascii");
        const int none = Qt::NoModifier, pad = Qt::KeypadModifier, ctrl = Qt::ControlModifier,
                  shift = Qt::ShiftModifier;
        QTest::newRow("Enter") << int(Qt::Key_Return) << none << "\r" << 13 << 13;
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << pad << "\r" << 13 << 13;
        QTest::newRow("Backspace") << int(Qt::Key_Backspace) << none << "\b" << 8 << 8;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << none << "\x1b" << 27 << 27;
        // Qt supplies the text 0x7f for Delete, but the expected character is 0. The key code 46
        // equals the character number of the point below, so the two results must not be mixed up.
        QTest::newRow("Delete") << int(Qt::Key_Delete) << none << "\x7f" << 46 << 0;
        QTest::newRow("F4") << int(Qt::Key_F4) << none << "" << 115 << 0;
        QTest::newRow("Down") << int(Qt::Key_Down) << none << "" << 40 << 0;
        QTest::newRow("digit") << int(Qt::Key_7) << none << "7" << 55 << 55;
        // Only the keypad modifier tells this 7 from the one above: the code changes from 55 to
        // 103, the character stays 55.
        QTest::newRow("keypad digit") << int(Qt::Key_7) << pad << "7" << 103 << 55;
        QTest::newRow("point") << int(Qt::Key_Period) << none << "." << 190 << 46;
        QTest::newRow("keypad point") << int(Qt::Key_Period) << pad << "." << 110 << 46;
        QTest::newRow("minus") << int(Qt::Key_Minus) << none << "-" << 189 << 45;
        QTest::newRow("keypad minus") << int(Qt::Key_Minus) << pad << "-" << 109 << 45;
        QTest::newRow("letter") << int(Qt::Key_A) << none << "a" << 65 << 97;
        QTest::newRow("capital") << int(Qt::Key_A) << shift << "A" << 65 << 65;
        // Qt reports the shifted symbol as its own key, yet the code has to be that of the 1 key,
        // 49, with 33 for the character.
        QTest::newRow("shifted digit") << int(Qt::Key_Exclam) << shift << "!" << 49 << 33;
        QTest::newRow("Ctrl+V") << int(Qt::Key_V) << ctrl << "\x16" << 86 << 22;
        // With no text in the event, the character must come from the key: C is 67, and 67 - 64 =
        // 3.
        QTest::newRow("Ctrl+C without text") << int(Qt::Key_C) << ctrl << "" << 67 << 3;
        // The character is the full UTF-16 value, 54620, so it must not be cut to a byte or turn
        // negative as a signed 16-bit number.
        QTest::newRow("Hangul from the input method")
            << int(Qt::Key_unknown) << none << QString("한") << 229 << int(QChar(u'한').unicode());
    }
    void keyCodes() {
        QFETCH(int, key);
        QFETCH(int, mods);
        QFETCH(QString, text);
        QFETCH(int, code);
        QFETCH(int, ascii);
        QKeyEvent e(QEvent::KeyPress, key, Qt::KeyboardModifiers(mods), text);
        QCOMPARE(VbKeyCode(&e), code);
        QCOMPARE(VbKeyAscii(&e), ascii);
        // Asks only that the code leads to some known Qt key, not to the one sent. Input method
        // text is left out, as its code stands for no particular key.
        if (code != vbKeyProcess) QVERIFY(QtKeyFromVb(code) != Qt::Key_unknown);  // and back
    }

    void shiftState() {
        // The state is a sum of bits, Shift 1, Ctrl 2 and Alt 4, so Shift+Alt gives 5; the keypad
        // modifier adds nothing.
        QCOMPARE(VbShift(Qt::ShiftModifier | Qt::AltModifier), 5);
        QCOMPARE(VbShift(Qt::ControlModifier | Qt::KeypadModifier), 2);
    }

    void colours() {
        QPalette pal;
        // An unusual colour, so a match shows that the value was looked up in the palette passed
        // in.
        pal.setColor(QPalette::Base, QColor(1, 2, 3));
        QCOMPARE(VbColor(DefaultFocusColor, pal), QColor(255, 224, 192));
        QCOMPARE(VbColor(qint64(0x80000005u), pal), QColor(1, 2, 3));
        // The same 32 bits as an int are negative, -2147483643 instead of 2147483653, and must
        // still find the palette colour.
        QCOMPARE(VbColor(int(0x80000005u), pal), QColor(1, 2, 3));
        QCOMPARE(VbColorValue(QColor(255, 224, 192)), DefaultFocusColor);
    }
};

ORDAVO_TEST_MAIN(TestControlBase)
#include "tst_controlbase.moc"
