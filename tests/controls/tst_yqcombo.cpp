// The code combo: codes and item numbers beside the shown items, selection following, keys and
// focus.
#include <QAbstractItemView>
#include <QVBoxLayout>
#include <QtTest>

#include "controls/YQCombo.h"
#include "controls/YQText.h"
#include "platform/AppError.h"
#include "platform/Twips.h"
#include "support/TestSupport.h"

using controls::YQCombo;

// Checks YQCombo inside a real, active window, with a text box before and after it so that focus
// can leave in either direction. Each test builds on the window that init creates and cleanup
// deletes, and the tests that need items load the same list through Fill. The shared click counter
// shows which calls raise Click, and KeyTarget sends key presses to wherever the keyboard is,
// since an open list takes it from the combo. Expected positions are zero-based and rely on the
// order in Fill.
class TestYQCombo : public QObject {
    Q_OBJECT
    QWidget* win = nullptr;
    controls::YQText* before = nullptr;
    YQCombo* cbo = nullptr;
    controls::YQText* after = nullptr;
    int clicks = 0;

    // Where a key goes: into the dropped list while it is open, else to the focus widget.
    static QWidget* KeyTarget() {
        // An open pop-up holds the keyboard, so it is asked first. When no child of it has the
        // focus, the pop-up itself takes the key.
        if (QWidget* popup = QApplication::activePopupWidget())
            return popup->focusWidget() ? popup->focusWidget() : popup;
        return QApplication::focusWidget();
    }

    // The order matters, as the tests name items by position 0 to 4. Item 0 has no code, items 2
    // and 3 share "A1" to test duplicates, and the code of item 4 is a number above 2147483647,
    // the largest 32-bit int. Passing -1 as the index appends.
    void Fill() {
        cbo->AddItem("[전체 사업장]");
        cbo->AddItem("본사", -1, "00123");
        cbo->AddItem("지점 A", -1, "A1");
        cbo->AddItem("지점 B", -1, "A1");
        cbo->AddItem("큰 번호", -1, "3000000000");
    }

  private slots:
    // Runs before every test function and every data row, so no selection, focus or count carries
    // over. The controls are children of win and created in tab order.
    void init() {
        testing::ResetEnvironment();
        win = new QWidget;
        auto* lay = new QVBoxLayout(win);
        before = new controls::YQText(win);
        cbo = new YQCombo(win);  // AutoShowItem on, as the report windows have it
        after = new controls::YQText(win);
        lay->addWidget(before);
        lay->addWidget(cbo);
        lay->addWidget(after);
        clicks = 0;
        connect(cbo, &YQCombo::Click, this, [this] { ++clicks; });
        win->show();
        QApplication::setActiveWindow(win);
        // Focus and key tests only work in the active window; if this fails, the test function is
        // not run.
        QVERIFY(QTest::qWaitForWindowActive(win));
    }
    // Deleting the window also deletes its three child controls and drops their signal
    // connections, including those a test added with references to its own locals.
    void cleanup() {
        delete win;
        win = nullptr;
    }

    // Adding items leaves the index at -1 and raises no Click. ItemData follows the code where it
    // is a number: "00123" gives 123, while a missing code, "A1" and a number too large all give
    // 0.
    void addingSelectsNothing() {
        Fill();
        QCOMPARE(cbo->ListCount(), 5);
        QCOMPARE(cbo->ListIndex(), -1);
        QCOMPARE(cbo->Text(), QString());
        QCOMPARE(cbo->Text2(), QString());
        QCOMPARE(cbo->NewIndex(), 4);
        QCOMPARE(clicks, 0);
        QCOMPARE(cbo->ItemData(0), 0);
        QCOMPARE(cbo->ItemData(1), 123);
        QCOMPARE(cbo->ItemData(2), 0);
        QCOMPARE(cbo->ItemData(4), 0);  // beyond 32 bits
        QCOMPARE(cbo->List2(1), QString("00123"));
    }

    void findCode_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("index");
        QTest::newRow("empty code finds the first item without one") << "" << 0;
        QTest::newRow("leading zeros kept") << "00123" << 1;
        QTest::newRow("the number is no code") << "123" << -1;
        QTest::newRow("case-sensitive") << "a1" << -1;
        QTest::newRow("exact, no prefix") << "A" << -1;
        QTest::newRow("first of duplicates") << "A1" << 2;
    }
    // Looks each code up twice: without the second argument the selection must stay at -1, and
    // with true a hit selects the item and raises Click exactly once. A miss with true changes
    // nothing.
    void findCode() {
        QFETCH(QString, code);
        QFETCH(int, index);
        Fill();
        QCOMPARE(cbo->FindCODE(code), index);
        QCOMPARE(cbo->ListIndex(), -1);
        QCOMPARE(clicks, 0);
        if (index >= 0) {
            QCOMPARE(cbo->FindCODE(code, true), index);
            QCOMPARE(cbo->ListIndex(), index);
            QCOMPARE(cbo->Text2(), code);
            QCOMPARE(clicks, 1);
        } else {
            QCOMPARE(cbo->FindCODE(code, true), -1);
            QCOMPARE(cbo->ListIndex(), -1);
            QCOMPARE(clicks, 0);
        }
    }

    // The number lookup ignores the leading zeros that the code lookup needs: 123 and "00123" both
    // find item 1. Neither selects it.
    void findItemData() {
        Fill();
        QCOMPARE(cbo->FindItemData(123), 1);
        QCOMPARE(cbo->FindCODE("00123"), 1);
        QCOMPARE(cbo->FindItemData(77), -1);
        QCOMPARE(cbo->ListIndex(), -1);
        QCOMPARE(clicks, 0);
    }

    // Selecting, by code or by the user, brings the hidden code along before Click.
    void selectionFollowing() {
        Fill();
        QString seen;
        // Reads both values inside the handler, so a code updated only after Click would show up
        // as the old one.
        connect(cbo, &YQCombo::Click, this, [&] { seen = cbo->Text() + "|" + cbo->Text2(); });
        cbo->setListIndex(2);
        QCOMPARE(seen, QString("지점 A|A1"));
        cbo->cmbMain()->setCurrentIndex(1);  // as the user picks
        QCOMPARE(seen, QString("본사|00123"));
        QCOMPARE(cbo->ItemData(), 123);
        // Clearing the selection raises Click too, with both parts empty, leaving just the
        // separator.
        cbo->setListIndex(-1);
        QCOMPARE(seen, QString("|"));
        // With five items the last valid index is 4, so 5 is the first one refused. ItemData
        // without an argument needs a selection, which was just cleared.
        QVERIFY_THROWS_EXCEPTION(platform::AppError, cbo->setListIndex(5));
        QVERIFY_THROWS_EXCEPTION(platform::AppError, cbo->List(5));
        QVERIFY_THROWS_EXCEPTION(platform::AppError, cbo->ItemData());

        cbo->Clear();
        QCOMPARE(cbo->ListCount(), 0);
        QCOMPARE(cbo->ListIndex(), -1);
        QCOMPARE(cbo->Text2(), QString());
    }

    // Inserting at 1 pushes "본사" from 1 to 2. The loop finds items by text, so a code left behind
    // at its old position is caught.
    void insertKeepsCodesWithTheirTexts() {
        Fill();
        cbo->setListIndex(1);
        cbo->AddItem("새 항목", 1, "N1");
        QCOMPARE(cbo->NewIndex(), 1);
        QCOMPARE(cbo->ListCount(), 6);
        for (int i = 0; i < cbo->ListCount(); ++i) {
            const QString text = cbo->List(i), code = cbo->List2(i);
            if (text == "새 항목") QCOMPARE(code, QString("N1"));
            if (text == "본사") QCOMPARE(code, QString("00123"));
            if (text == "지점 A") QCOMPARE(code, QString("A1"));
        }
        QCOMPARE(cbo->List(2), QString("본사"));
        QCOMPARE(cbo->Text2(), cbo->List2(cbo->ListIndex()));
    }

    // The keys reach KeyDown and the AutoTab rules where the keyboard is: in the list that
    // dropped down on entry (AutoShowItem, the default), or in the closed combo. Down first
    // moves to the item after the selected one; an AutoTab move takes it as the choice.
    void autoTabKeys_data() {
        QTest::addColumn<bool>("autoShow");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("autoTab");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("index");  // ListIndex afterwards
        QTest::addColumn<bool>("open");  // the list still dropped down
        const int enter = Qt::Key_Return, right = Qt::Key_Right, left = Qt::Key_Left;
        QTest::newRow("open list, Enter") << true << enter << true << false << "after" << 2 << false;
        QTest::newRow("open list, Right") << true << right << true << false << "after" << 2 << false;
        QTest::newRow("open list, Left") << true << left << true << false << "before" << 2 << false;
        QTest::newRow("open list, Enter, no AutoTab")
            << true << enter << false << false << "combo" << 2 << false;
        QTest::newRow("open list, Enter cancelled by the window")
            << true << enter << true << true << "combo" << 1 << true;
        QTest::newRow("open list, Escape")
            << true << int(Qt::Key_Escape) << true << false << "combo" << 1 << false;
        QTest::newRow("closed, Enter") << false << enter << true << false << "after" << 2 << false;
        QTest::newRow("closed, Left") << false << left << true << false << "before" << 2 << false;
        QTest::newRow("closed, Right, no AutoTab")
            << false << right << false << false << "combo" << 2 << false;
        QTest::newRow("closed, Enter cancelled by the window")
            << false << enter << true << true << "combo" << 2 << false;
    }
    // Item 1 is selected first, so Down leads to 2. In the open list that is only a highlight
    // until a key accepts it, hence Escape or a cancelled Enter leaves 1; in the closed combo Down
    // selects at once, so even a cancelled Enter leaves 2.
    void autoTabKeys() {
        QFETCH(bool, autoShow);
        QFETCH(int, key);
        QFETCH(bool, autoTab);
        QFETCH(bool, cancel);
        QFETCH(QString, focus);
        QFETCH(int, index);
        QFETCH(bool, open);
        Fill();
        cbo->setListIndex(1);
        // Must be set before the focus arrives, because entering the combo is what drops the list.
        cbo->setAutoShowItem(autoShow);
        cbo->setAutoTab(autoTab);
        QList<int> downs;
        connect(cbo, &YQCombo::KeyDown, this, [&](int& code, int) {
            // Logged before the code is zeroed, so a cancelled Enter still appears in downs.
            // Setting the code to 0 is how a handler swallows the key.
            downs << code;
            if (cancel && code == controls::vbKeyReturn) code = 0;
        });
        cbo->setFocus(Qt::TabFocusReason);
        QAbstractItemView* list = cbo->cmbMain()->view();
        QTRY_COMPARE(list->isVisible(), autoShow);
        QTest::qWait(20);  // the window system's events of the opening
        // The target is worked out anew for each key, as the list may open or close in between.
        QTest::keyClick(KeyTarget(), Qt::Key_Down);
        QTest::keyClick(KeyTarget(), Qt::Key(key));
        QTest::qWait(20);
        const int code = key == Qt::Key_Return   ? controls::vbKeyReturn
                         : key == Qt::Key_Right  ? controls::vbKeyRight
                         : key == Qt::Key_Escape ? controls::vbKeyEscape
                                                 : controls::vbKeyLeft;
        QCOMPARE(downs, (QList<int>{controls::vbKeyDown, code}));
        QWidget* expected = focus == "after"    ? after->txtBox()
                            : focus == "before" ? before->txtBox()
                                                : static_cast<QWidget*>(cbo->cmbMain());
        if (open) {
            QVERIFY(list->isVisible());
            QCOMPARE(KeyTarget()->window(), list->window());  // the list keeps the keyboard
        } else {
            // Waits, since the focus may only settle once pending events have run.
            QTRY_COMPARE(QApplication::focusWidget(), expected);
            QVERIFY(!list->isVisible());
        }
        QCOMPARE(cbo->ListIndex(), index);
        QCOMPARE(cbo->Text2(), cbo->List2(index));
    }

    // With the focus effect on, the field turns to the highlight colour on entry and white on
    // leaving, not the back colour set before. The height is fixed: asking for 40 pixels more
    // changes neither the control nor the inner combo.
    void focusColourAndHeight() {
        cbo->setFocusEffect(true);
        cbo->setBackColor(0x00FF00);
        cbo->setFocus(Qt::TabFocusReason);
        QCOMPARE(cbo->cmbMain()->palette().color(QPalette::Base), QColor(255, 224, 192));
        after->setFocus(Qt::TabFocusReason);
        QCOMPARE(cbo->cmbMain()->palette().color(QPalette::Base), QColor(Qt::white));

        const int h = cbo->height();
        cbo->resize(cbo->width(), h + 40);
        QCOMPARE(cbo->height(), h);
        QCOMPARE(cbo->cmbMain()->height(), h);
    }

    // Sizes are given in twips and become whole pixels: at 15 twips per pixel, 3000 gives 200. The
    // height must leave room for more than the five items, and no message box may appear.
    void listSize() {
        Fill();
        cbo->SetListSize(3000, 5000);
        QCOMPARE(cbo->DroppedWidth(), int(3000 / std::lround(platform::TwipsPerPixelX())));
        QVERIFY(cbo->VisibleItems() > 5);
        QCOMPARE(testing::Env().messages->boxes.size(), 0);
    }

    void autoShowItemDropsTheList() {
        Fill();
        cbo->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(cbo->cmbMain()->view()->isVisible());
        cbo->cmbMain()->hidePopup();
        // Gives a wrongly triggered reopening time to happen before the check.
        QTest::qWait(20);
        // The pop-up giving the focus back is no new entry: the list stays closed.
        QVERIFY(!cbo->cmbMain()->view()->isVisible());
    }
};

ORDAVO_TEST_MAIN(TestYQCombo)
#include "tst_yqcombo.moc"
