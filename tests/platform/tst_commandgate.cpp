// The gate in front of a guarded window's commands, on a plain window: a click on a button (press
// and release in one turn of the event loop, through the window system) and a shortcut run the
// window's step first and reach their widget only when it stored; a step that showed a modal
// window drops the click (the user let the button go on that window). A left click on a grid's
// cells, a dialog the window opened and a window without a step pass untouched.
#include <QComboBox>
#include <QDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTest>
#include <QHBoxLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "platform/CommandGate.h"
#include "platform/Composition.h"
#include "support/TestSupport.h"

namespace {

struct Window {
    QWidget w;
    QLineEdit* edit = new QLineEdit(&w);
    QPushButton* button = new QPushButton(QStringLiteral("확인"), &w);
    QListWidget* cells = new QListWidget(&w);
    int clicks = 0, shortcuts = 0, stores = 0;

    Window() {
        auto* l = new QVBoxLayout(&w);
        l->addWidget(edit);
        l->addWidget(button);
        l->addWidget(cells);
        cells->addItems({QStringLiteral("a"), QStringLiteral("b")});
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), &w);
        QObject::connect(f5, &QShortcut::activated, [this] { ++shortcuts; });
        w.resize(300, 300);
    }
    bool Show() {
        w.show();
        w.activateWindow();
        return QTest::qWaitForWindowActive(&w);
    }
    // A click as the window system hands it over.
    void Click(QWidget* target, Qt::MouseButton button = Qt::LeftButton, QPoint at = QPoint(-1, -1)) {
        if (at.x() < 0) at = target->rect().center();
        QTest::mouseClick(target->window()->windowHandle(), button, Qt::NoModifier, target->mapTo(target->window(), at));
    }
};

// Shows a modal window and closes it, as a box the user reads and answers.
void ShowModal(QWidget* parent) {
    QDialog d(parent);
    QTimer::singleShot(0, &d, &QDialog::accept);
    d.exec();
}

}  // namespace

class TestCommandGate : public QObject {
    Q_OBJECT
  private slots:
    void commandAfterStep_data() {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("modal");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<int>("shortcuts");
        QTest::newRow("stored") << true << false << 1 << 1;
        QTest::newRow("refused") << false << false << 0 << 0;
        QTest::newRow("stored, a box answered") << true << true << 0 << 1;
        QTest::newRow("refused, a box answered") << false << true << 0 << 0;
    }
    void commandAfterStep() {
        QFETCH(bool, stored);
        QFETCH(bool, modal);
        QFETCH(int, clicks);
        QFETCH(int, shortcuts);
        Window win;
        bool open = true;
        platform::GuardCommands(&win.w, {[&] {
                                             if (!open) return true;
                                             ++win.stores;
                                             if (modal) ShowModal(&win.w);
                                             open = !stored;
                                             return stored;
                                         },
                                         {}});
        QVERIFY(win.Show());
        win.edit->setFocus();
        win.Click(win.button);
        QCOMPARE(win.stores, 1);
        QCOMPARE(win.clicks, clicks);
        // The window is active again once a box it showed has closed (a window manager does that).
        QVERIFY(win.Show());
        // A dropped click leaves the focus in the edit and no button held down.
        QCOMPARE(win.edit->hasFocus(), clicks == 0);
        QVERIFY(!win.button->isDown());

        open = true;
        win.edit->setFocus();
        QTest::keyClick(win.edit, Qt::Key_F5);
        QCOMPARE(win.stores, 2);
        QCOMPARE(win.shortcuts, shortcuts);
    }

    // What is not a command of the guarded window: a left click on the cells of a grid that holds
    // its edits (a right click is: it opens the grid's menu), and a dialog the window opened.
    void notCommands() {
        Window win;
        platform::GuardCommands(&win.w, {[&win] {
                                             ++win.stores;
                                             return false;
                                         },
                                         {win.cells->viewport()}});
        QVERIFY(win.Show());
        const QPoint second = win.cells->visualItemRect(win.cells->item(1)).center();
        win.Click(win.cells->viewport(), Qt::LeftButton, second);
        QCOMPARE(win.stores, 0);
        QCOMPARE(win.cells->currentRow(), 1);
        win.Click(win.cells->viewport(), Qt::RightButton, second);
        QCOMPARE(win.stores, 1);

        QDialog dialog(&win.w);
        auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
        int oks = 0;
        connect(ok, &QPushButton::clicked, [&oks] { ++oks; });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        win.Click(ok);
        QCOMPARE(oks, 1);
        QCOMPARE(win.stores, 1);
    }

    // The step runs once for each press or wheel turn, though Qt hands it to the window and then
    // to the widget; a scroll bar, the wheel over the choice being worked in and a control's own
    // helper button run no step.
    void onceForEachInput() {
        Window win;
        auto* choice = new QComboBox(&win.w);
        choice->addItems({QStringLiteral("가"), QStringLiteral("나"), QStringLiteral("다")});
        auto* owner = new QWidget(&win.w);
        auto* ownerBox = new QLineEdit(owner);
        auto* helper = new QToolButton(owner);
        helper->setFocusPolicy(Qt::NoFocus);
        helper->setProperty(platform::kOwnHelperButton, true);
        auto* ownerLayout = new QHBoxLayout(owner);
        ownerLayout->addWidget(ownerBox);
        ownerLayout->addWidget(helper);
        int helped = 0;
        connect(helper, &QToolButton::clicked, [&helped] { ++helped; });
        win.w.layout()->addWidget(choice);
        win.w.layout()->addWidget(owner);
        for (int i = 0; i < 60; ++i) win.cells->addItem(QString::number(i));
        platform::GuardCommands(&win.w, {[&win] {
                                             ++win.stores;
                                             return true;
                                         },
                                         {}});
        QVERIFY(win.Show());
        const auto wheel = [&win](QWidget* over) {
            const QPoint at = over->mapTo(&win.w, over->rect().center());
            QWheelEvent e(at, win.w.mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
            e.setTimestamp(++stamp_);
            QApplication::sendEvent(win.w.windowHandle(), &e);
        };
        win.edit->setFocus();
        win.Click(win.button);
        QCOMPARE(win.clicks, 1);
        QCOMPARE(win.stores, 1);
        wheel(choice);
        QCOMPARE(win.stores, 2);
        choice->setFocus();
        const int index = choice->currentIndex();
        wheel(choice);
        wheel(choice);
        QCOMPARE(win.stores, 2);
        QVERIFY(choice->currentIndex() != index);
        QScrollBar* bar = win.cells->verticalScrollBar();
        QVERIFY(bar->isVisible());
        win.Click(bar, Qt::LeftButton, QPoint(bar->width() / 2, bar->height() - 25));
        QVERIFY(bar->value() > 0);
        ownerBox->setFocus();
        win.Click(helper);
        QCOMPARE(helped, 1);
        QCOMPARE(win.stores, 2);
        // The helper of a control other than the one being worked in is a command.
        win.edit->setFocus();
        win.Click(helper);
        QCOMPARE(helped, 2);
        QCOMPARE(win.stores, 3);
    }

    // A syllable the input method is still composing in the box is part of what the step reads,
    // and the input method's own late copy of it is not typed again.
    void composedSyllableRead() {
        Window win;
        QString read;
        platform::GuardCommands(&win.w, {[&] {
                                             read = win.edit->text();
                                             return true;
                                         },
                                         {}});
        QVERIFY(win.Show());
        win.edit->setFocus();
        const auto im = [&win](const QString& preedit, const QString& commit) {
            QInputMethodEvent e(preedit, {});
            e.setCommitString(commit);
            QApplication::sendEvent(win.edit, &e);
        };
        im(QStringLiteral("하"), QString());
        im(QStringLiteral("한"), QString());
        im(QString(), QString());
        im(QString(), QStringLiteral("한"));
        im(QStringLiteral("ㄱ"), QString());
        im(QStringLiteral("글"), QString());
        QCOMPARE(win.edit->text(), QStringLiteral("한"));
        QCOMPARE(platform::Composing(), QStringLiteral("글"));
        win.Click(win.button);
        QCOMPARE(read, QStringLiteral("한글"));
        QVERIFY(platform::Composing().isEmpty());
        im(QString(), QStringLiteral("글"));  // ibus-hangul's copy after its reset
        QCOMPARE(win.edit->text(), QStringLiteral("한글"));
        // A syllable typed again is composed first: it is the user's.
        im(QStringLiteral("글"), QString());
        im(QString(), QStringLiteral("글"));
        QCOMPARE(win.edit->text(), QStringLiteral("한글글"));
        // An input method that shows nothing while composing commits each syllable bare.
        im(QString(), QStringLiteral("가"));
        im(QString(), QStringLiteral("가"));
        QCOMPARE(win.edit->text(), QStringLiteral("한글글가가"));
    }

  private:
    static inline quint64 stamp_ = 1000;
};

ORDAVO_TEST_MAIN(TestCommandGate)
#include "tst_commandgate.moc"
