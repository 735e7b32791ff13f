// Form, focus and control helpers; pop-up menu, combo list, input mode and colour chooser.
#include <QAbstractItemView>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include <QPointer>

#include "db/SessionState.h"
#include "platform/Twips.h"
#include "shell/AppWindows.h"
#include "shell/ModWinApi.h"
#include "shell/SSPanel.h"
#include "shell/modFrmCtrl.h"
#include "support/TestSupport.h"

using namespace shell;

namespace {

// A post-code window that answers at once with a fixed result and closes.
class FakeZipForm : public QDialog, public ZipCodeForm {
  public:
    // The zero timer fires in the first event loop that runs after construction, so a caller that
    // waits for the dialog to close gets its answer without any input. Passing this as context
    // cancels the timer if the form is deleted first.
    FakeZipForm(QString zip, QString addr) : zip_(std::move(zip)), addr_(std::move(addr)) {
        QTimer::singleShot(0, this, [this] { accept(); });
    }
    // The class is both the window and the interface, so code holding only a ZipCodeForm pointer
    // reaches the window through here.
    QWidget* Widget() override { return this; }
    // An empty zip code together with an empty address stands for a window closed without a
    // choice; findZipCode uses both cases.
    QString ResultZipCode() const override { return zip_; }
    QString ResultAddress() const override { return addr_; }

  private:
    QString zip_, addr_;
};

// A repair window that records its own life in a shared list: "new" when made, message and delay
// when initialised, "gone" when destroyed. The test never holds the object the factory makes, so
// the order of these entries is what it checks.
class FakeRepairForm : public QWidget, public HanBreakRepairForm {
  public:
    // Static, so it outlives the forms that write to it and can still be read after "gone". It is
    // not emptied by itself: a test clears it before each sequence it wants to compare.
    static inline QStringList log;
    FakeRepairForm() { log << QStringLiteral("new"); }
    ~FakeRepairForm() override { log << QStringLiteral("gone"); }
    QWidget* Widget() override { return this; }
    // Logs for example "a/5000" for message "a" and delay 5000, then closes the window after that
    // many milliseconds. The last argument, the modal choice, is not recorded.
    void InitForm(const QString& msg, short delay, int) override {
        log << msg + QLatin1Char('/') + QString::number(delay);
        QTimer::singleShot(delay, this, [this] { close(); });
    }
};

// Presses keys in the pop-up menu (or dialog) that opens next.
void PressInPopup(QList<int> keys) {
    // Call this before the call that opens the pop-up, because that call blocks in its own event
    // loop and only a timer gets to run inside it. The keys are captured by value since the lambda
    // runs after this function has returned. A pop-up is preferred to a modal dialog; with neither
    // open no key is sent. The key that closes the window belongs last in the list.
    QTimer::singleShot(50, [keys] {
        QWidget* w = QApplication::activePopupWidget();
        if (!w) w = QApplication::activeModalWidget();
        if (!w) return;
        for (int k : keys) QTest::keyClick(w, Qt::Key(k));
    });
}

}  // namespace

// Qt Test runs init before and cleanup after each test function and each data row, so a row starts
// without the windows and the start-up flag the one before it left behind.
class TestFormHelpers : public QObject {
    Q_OBJECT
  private slots:
    // Needed per row and not once per class: checkRequired, for one, expects the list of message
    // boxes to start empty in each of its rows.
    void init() { testing::ResetEnvironment(); }
    // Also runs after a failed check, which returns from the test early. Windows made with new and
    // no parent, such as the "FrmMain" ones, are left to this call; one that stayed would be found
    // by name in a later test. The start-up flag is global and applyFormStyle sets it, so it goes
    // back to false here.
    void cleanup() {
        testing::DeleteAllWindows();
        db::gbStarted = false;
    }

    // Only the back colour 0x808000 marks a panel for styling, and only once the program has
    // started. Such a panel gets the back colour 0xF4E2CC, and its caption decides the text
    // colour: 0x963703 with a leading asterisk, 0 without.
    void applyFormStyle_data() {
        QTest::addColumn<bool>("started");
        QTest::addColumn<long>("back");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<long>("wantBack");
        QTest::addColumn<long>("wantFore");
        QTest::newRow("marker, asterisk")
            << true << 0x808000L << "*거래처" << 0xF4E2CCL << 0x963703L;
        QTest::newRow("marker, plain") << true << 0x808000L << "거래처" << 0xF4E2CCL << 0L;
        // A back colour other than the marker keeps the panel out of the styling altogether:
        // despite the asterisk the text colour stays at the 0x00FF00 the test gave it.
        QTest::newRow("other colour") << true << 0x123456L << "*거래처" << 0x123456L << 0x00FF00L;
        // The same panel as in the first row, but with the flag off: neither colour may change.
        QTest::newRow("before start-up")
            << false << 0x808000L << "*거래처" << 0x808000L << 0x00FF00L;
    }
    void applyFormStyle() {
        QFETCH(bool, started);
        QFETCH(long, back);
        QFETCH(QString, caption);
        QWidget form;
        auto* p = new SSPanel(caption, &form);
        p->setBackColor(back);
        // A text colour that styling never produces in these rows, so a panel left alone can be
        // told from one that was recoloured.
        p->setForeColor(0x00FF00);
        // Must be set before ApplyFormStyle, whose result depends on it.
        db::gbStarted = started;
        ApplyFormStyle(&form, true);
        QTEST(p->BackColor(), "wantBack");
        QTEST(p->ForeColor(), "wantFore");
    }

    // The main window is found by its object name "FrmMain" and need not be shown. Its icon is one
    // plain red square, so a single pixel is enough to tell that the other form took it over.
    void applyFormStyleTakesMainIcon() {
        auto* main = new QWidget;
        main->setObjectName(QStringLiteral("FrmMain"));
        QPixmap px(16, 16);
        px.fill(Qt::red);
        main->setWindowIcon(QIcon(px));
        QWidget form;
        ApplyFormStyle(&form, true);
        QCOMPARE(form.windowIcon().pixmap(16).toImage().pixelColor(4, 4), QColor(Qt::red));
    }

    // One call treats three kinds of child differently: a panel with its default bevel takes the
    // colour, an inset panel keeps its own, and a widget with a ShadowColor property gets the
    // colour in that property.
    void setPanelColors() {
        QWidget form;
        auto* raised = new SSPanel(QStringLiteral("a"), &form);
        auto* inset = new SSPanel(QStringLiteral("b"), &form);
        inset->setBevelOuter(SSPanel::BevelInset);
        inset->setBackColor(0x111111);
        auto* grid = new SSPanel(&form);  // stands in for a grid: any widget with a ShadowColor
        grid->setProperty("ShadowColor", 0);
        SetPanelColors(&form, kReportHeaderColor);
        QCOMPARE(raised->BackColor(), kReportHeaderColor);
        QCOMPARE(inset->BackColor(), 0x111111L);
        // Both sides are widened to qlonglong, so the comparison does not depend on the integer
        // type the property was stored with.
        QCOMPARE(grid->property("ShadowColor").toLongLong(), qlonglong(kReportHeaderColor));
    }

    // A caption wider than its panel. On a panel of amounts, a number (an order total while a
    // refused quantity is still in the grid) shows whole or as # marks, never the digits that fit
    // at one side. A code or a name, also one made of digits, is never drawn as marks: it shows
    // its start and "…".
    void panelNumberWholeOrMarks_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("amounts");  // the panel shows amounts
        QTest::addColumn<QString>("shows");  // "whole", "marks" or "cut"
        // The trailing blank is part of the caption, and Caption() must still return it although
        // marks are drawn.
        QTest::newRow("total too long") << QStringLiteral("1,000,000,009,250 ") << 90 << true << "marks";
        QTest::newRow("remaining credit too long") << QStringLiteral("9,999,996,639,500 ") << 90 << true << "marks";
        QTest::newRow("negative too long") << QStringLiteral("-9,999,996,639,500 ") << 90 << true << "marks";
        QTest::newRow("number fits") << QStringLiteral("1,234 ") << 90 << true << "whole";
        // The flag alone does not lead to marks: a caption that is no number is cut like a name
        // even on a panel of amounts.
        QTest::newRow("text on a panel of amounts") << QStringLiteral("한도없음한도없음한도없음") << 60 << true << "cut";
        QTest::newRow("code fits") << QStringLiteral("000001") << 90 << false << "whole";
        // All digits, yet cut and not marked, because the panel was not declared to show amounts.
        QTest::newRow("code too long") << QStringLiteral("000001") << 30 << false << "cut";
        QTest::newRow("name too long") << QStringLiteral("(주)가나다상사") << 40 << false << "cut";
    }
    // Right alignment is the risky case: a number simply clipped at the left would show its last
    // digits and read as a smaller amount. The test checks the text chosen for display first and
    // then the painted picture.
    void panelNumberWholeOrMarks() {
        QFETCH(QString, caption);
        QFETCH(int, width);
        QFETCH(bool, amounts);
        QFETCH(QString, shows);
        QWidget form;
        auto* p = new SSPanel(caption, &form);
        p->setBevelOuter(SSPanel::BevelInset);
        p->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        p->setNumberCaption(amounts);
        p->setGeometry(0, 0, width, 22);
        const QString shown = p->ShownText();
        // Shortening affects the display only; the stored caption stays complete for code that
        // reads it back.
        QCOMPARE(p->Caption(), caption);
        if (shows == QLatin1String("whole")) {
            QCOMPARE(shown, caption);
        } else if (shows == QLatin1String("marks")) {
            // The check for emptiness is needed because an empty text has zero marks and zero
            // characters and would pass the count.
            QVERIFY2(!shown.isEmpty() && shown.count(QLatin1Char('#')) == shown.size(), qPrintable(shown));
        } else {
            // The ellipsis is one character, so chopped(1) leaves just the kept start. If "00…"
            // were shown for "000001", "00" would have to be its beginning.
            QVERIFY2(shown.endsWith(QChar(0x2026)) && caption.startsWith(shown.chopped(1)), qPrintable(shown));
        }
        QVERIFY(p->fontMetrics().horizontalAdvance(shown) <= p->contentsRect().width());
        // What is painted is the shown text: the same as a panel whose caption is that text.
        auto* same = new SSPanel(shown, &form);
        // The second panel gets the same bevel, alignment and size, and its text is already known
        // to fit, so it is drawn unchanged. A difference between the pictures would mean the first
        // panel paints something other than ShownText().
        same->setBevelOuter(SSPanel::BevelInset);
        same->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        same->setGeometry(0, 30, width, 22);
        QCOMPARE(p->grab().toImage(), same->grab().toImage());
    }

    // Passing -1 for both limits selects the built-in minimum of 4635 by 5000 twips. The window
    // starts at 4000 by 4000, below both, so both sides have to grow. The result tells whether the
    // window is usable, not whether it was resized: it is true in the large case too.
    void checkFormMinSize() {
        QWidget w;
        w.resize(platform::TwipsToPixelsX(4000), platform::TwipsToPixelsY(4000));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(CheckFormMinSize(&w, -1, -1));
        // The minimum applies to the outer frame, so frameGeometry() is compared and not size(),
        // which leaves out the title bar and borders.
        QCOMPARE(w.frameGeometry().width(), platform::TwipsToPixelsX(4635));
        QCOMPARE(w.frameGeometry().height(), platform::TwipsToPixelsY(5000));
        // Large enough: unchanged.
        w.resize(900, 800);
        QVERIFY(CheckFormMinSize(&w, -1, -1));
        QCOMPARE(w.size(), QSize(900, 800));
        // Minimised: not usable, not moved.
        w.resize(100, 100);
        // 100 by 100 is far below the minimum, so a resize done in spite of the minimised state
        // would show in the size.
        w.setWindowState(Qt::WindowMinimized);
        const QSize before = w.size();
        QVERIFY(!CheckFormMinSize(&w, -1, -1));
        QCOMPARE(w.size(), before);
    }

    // The horizontal and vertical codes choose which edges of anchor and pop-up meet, and the
    // offsets are added afterwards.
    void placePopupForm() {
        QWidget host;
        host.setGeometry(100, 100, 600, 400);
        auto* anchor = new QLineEdit(&host);
        anchor->setGeometry(50, 60, 120, 24);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // A top-level window, so its pos() is in screen coordinates and can be compared with the
        // mapped anchor position.
        QWidget popup(nullptr, Qt::Tool);
        popup.resize(200, 150);
        // Right and above: the pop-up's lower right corner at the anchor's top right corner.
        PlacePopupForm(&popup, anchor, kPopRight, kPopAbove, 0, 0);
        const QPoint a = anchor->mapToGlobal(QPoint(0, 0));
        // The anchor is 120 wide and the pop-up 200 by 150, so the pop-up starts 80 pixels left of
        // the anchor and 150 above it.
        QCOMPARE(popup.pos(), QPoint(a.x() + 120 - 200, a.y() - 150));
        // Offsets in twips.
        PlacePopupForm(&popup, anchor, kPopLeft, kPopBelow, long(platform::PixelsToTwipsX(10)),
                       long(platform::PixelsToTwipsY(5)));
        // Left edges meet and the pop-up hangs below the 24 pixel high anchor. The offsets of 10
        // and 5 pixels were passed as twips, giving x + 10 and y + 29.
        QCOMPARE(popup.pos(), QPoint(a.x() + 10, a.y() + 24 + 5));
        // Without an anchor: centred on the screen, whatever the codes.
        PlacePopupForm(&popup, nullptr, kPopRight, kPopAbove, 0, 0);
        const QRect sg = popup.screen()->geometry();
        // One pixel of tolerance leaves room for rounding when halves and twips are converted.
        QVERIFY(qAbs(popup.pos().x() - (sg.width() - 200) / 2) <= 1);
        QVERIFY(qAbs(popup.pos().y() - (sg.height() - 150) / 2) <= 1);
    }

    // The expected message doubles as the expected outcome: an empty one means that the field
    // passes. With no label a general sentence is shown in place of the one naming the field.
    void checkRequired_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("zeroIsEmpty");
        QTest::addColumn<QString>("message");  // "" = passes
        QTest::newRow("empty") << ""
                               << "상호명" << false << "[상호명]은(는) 필수 입력 사항입니다.";
        QTest::newRow("empty, no label") << ""
                                         << "" << false << "필수 입력사항을 입력하지 않았습니다.";
        QTest::newRow("zero counts") << "0"
                                     << "수량" << true << "[수량]은(는) 필수 입력 사항입니다.";
        QTest::newRow("zero allowed") << "0"
                                      << "수량" << false << "";
        // The text is not trimmed, so a single blank counts as filled in.
        QTest::newRow("blank passes") << " "
                                      << "상호명" << true << "";
    }
    // CheckRequired returns true when the value is missing, so a caller stops on true. A missing
    // value also shows one box and moves the focus to the field; a field that passes causes
    // neither.
    void checkRequired() {
        QFETCH(QString, text);
        QFETCH(QString, label);
        QFETCH(bool, zeroIsEmpty);
        QFETCH(QString, message);
        QWidget form;
        auto* other = new QLineEdit(&form);
        auto* field = new QLineEdit(text, &form);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // Focus starts on another field, so both a move to the checked field and the absence of
        // one can be seen.
        other->setFocus();
        QCOMPARE(CheckRequired(field, label, zeroIsEmpty), !message.isEmpty());
        auto& boxes = testing::Env().messages->boxes;
        if (message.isEmpty()) {
            QVERIFY(boxes.isEmpty());
            QVERIFY(other->hasFocus());
        } else {
            QCOMPARE(boxes.size(), 1);
            QCOMPARE(boxes[0].text, message);
            QCOMPARE(boxes[0].title, QStringLiteral("필수입력"));
            QCOMPARE(boxes[0].icon(), int(platform::vbInformation));
            QVERIFY(field->hasFocus());
        }
    }

    // The index counts from 0, and -1 means that no button is checked. Radio buttons of one parent
    // exclude each other, so checking the third unchecks the first and the answer moves from 0 to
    // 2.
    void selOptionIdx() {
        QWidget form;
        QList<QAbstractButton*> group;
        for (int i = 0; i < 3; ++i) group << new QRadioButton(&form);
        QCOMPARE(GetSelOptionIdx(group), -1);
        group[0]->setChecked(true);
        QCOMPARE(GetSelOptionIdx(group), 0);
        group[2]->setChecked(true);
        QCOMPARE(GetSelOptionIdx(group), 2);
    }

    // Names are compared without regard to case, and loaded means that the window exists: the main
    // window is found although it is never shown.
    void formsByNameIgnoreCase() {
        auto* main = new QWidget;
        main->setObjectName(QStringLiteral("FrmMain"));
        // A QPointer turns null when its widget is destroyed, which lets the test see the
        // unloading without touching a dead object.
        QPointer<QWidget> other = new QWidget;
        other->setObjectName(QStringLiteral("FrmRPT_ledger"));
        other->show();
        QVERIFY(IsFormLoaded(QStringLiteral("frmmain")));
        QVERIFY(!IsFormLoaded(QStringLiteral("FrmLogin")));
        // A window whose close handler refuses stays loaded.
        class Refusing : public QWidget {
          protected:
            void closeEvent(QCloseEvent* e) override { e->ignore(); }
        };
        QPointer<QWidget> refusing = new Refusing;
        refusing->setObjectName(QStringLiteral("FrmCust_save"));
        refusing->show();
        UnloadFormsExcept(QStringLiteral("frmmain"));
        // Deletion asked for with deleteLater() waits for an event loop, and none runs here.
        // Without this line the pointer could still be set although the window was unloaded.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(other.isNull());
        QVERIFY(refusing && refusing->isVisible());
        delete refusing.data();
        QVERIFY(IsFormLoaded(QStringLiteral("FrmMain")));
        QVERIFY(IsControlArray(new QLineEdit(main)) == false);
        auto* member = new QLineEdit(main);
        // The Index property is what makes a control count as a member of a control array; the
        // plain line edit above has none.
        member->setProperty("Index", 1);
        QVERIFY(IsControlArray(member));
    }

    // Focus starts on the middle field, number 1, so a step forward ends at 2, a step back at 0,
    // and a key that does not navigate leaves it at 1.
    void keyToTab_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("expected");  // index of the field that ends with the focus
        QTest::newRow("Enter") << int(Qt::Key_Return) << 2;
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << 2;
        QTest::newRow("Down") << int(Qt::Key_Down) << 2;
        QTest::newRow("Up") << int(Qt::Key_Up) << 0;
        QTest::newRow("other key") << int(Qt::Key_A) << 1;
    }
    void keyToTab() {
        QFETCH(int, key);
        QFETCH(int, expected);
        QWidget form;
        auto* lay = new QVBoxLayout(&form);
        QList<QLineEdit*> fields;
        // The fields are created in visual order, and Qt's tab order follows creation, so
        // neighbours in the list are neighbours for the focus too.
        for (int i = 0; i < 3; ++i) lay->addWidget(fields.emplace_back(new QLineEdit(&form)));
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        fields[1]->setFocus();
        KeyToTab(key);
        QVERIFY(fields[1]->hasFocus());  // queued: nothing moves before the handler returns
        // Delivers the queued focus step; without it the check below would still see the old
        // field.
        QCoreApplication::processEvents();
        QVERIFY(fields[expected]->hasFocus());
    }

    void selectAllText() {
        QWidget form;
        auto* f = new QLineEdit(QStringLiteral("가나다abc"), &form);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        f->setFocus();
        // Clears any selection that is already there, so the one found afterwards comes from
        // SelectAllText, which takes no argument and works on the focused field.
        f->deselect();
        SelectAllText();
        QCOMPARE(f->selectedText(), QStringLiteral("가나다abc"));
    }

    void findZipCode() {
        QWidget form;
        auto* zip = new QLineEdit(QStringLiteral("old"), &form);
        auto* addr = new QLineEdit(QStringLiteral("old addr"), &form);
        auto* next = new QLineEdit(&form);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        zip->setFocus();
        // Closed without a choice: nothing changes.
        SetZipCodeFormFactory([] { return new FakeZipForm(QString(), QString()); });
        // An empty result must not be copied: both fields keep their old texts and the focus is
        // not moved on.
        FindZipCode(zip, addr, next);
        QCOMPARE(zip->text(), QStringLiteral("old"));
        QCOMPARE(addr->text(), QStringLiteral("old addr"));
        QVERIFY(!next->hasFocus());
        SetZipCodeFormFactory([] {
            return new FakeZipForm(QStringLiteral("06236"),
                                   QStringLiteral("서울 강남구 테헤란로 1"));
        });
        FindZipCode(zip, addr, next);
        QCOMPARE(zip->text(), QStringLiteral("06236"));
        QCOMPARE(addr->text(), QStringLiteral("서울 강남구 테헤란로 1"));
        // The closed dialog had taken the activation, and a field has focus only in an active
        // window. Activation arrives through the event loop, which is why the next check retries.
        form.activateWindow();
        QTRY_VERIFY(next->hasFocus());
        // The factory is global, so it is taken out again to keep the fake from appearing in later
        // tests.
        SetZipCodeFormFactory(nullptr);
    }

    // The last argument of ShowHanBreakRepair chooses the mode: 1 blocks until the window has
    // closed, 0 returns with the window still open.
    void hanBreakRepair() {
        FakeRepairForm::log.clear();
        SetHanBreakRepairFactory([] { return new FakeRepairForm; });
        // Modal: returns after the window has closed itself.
        ShowHanBreakRepair(QStringLiteral("한글깨짐현상 복구중입니다."), 50, 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // "gone" shows that the closed window was destroyed and not just hidden, so it no longer
        // counts as loaded either.
        QCOMPARE(FakeRepairForm::log,
                 QStringList({"new", "한글깨짐현상 복구중입니다./50", "gone"}));
        QVERIFY(!IsFormLoaded(QStringLiteral("FrmHanBreakRepair")));
        // Modeless and topmost; a second call replaces the open window.
        FakeRepairForm::log.clear();
        // Five seconds is long enough for the window to be still open when the second call comes.
        ShowHanBreakRepair(QStringLiteral("a"), 5000, 0);
        QWidget* first = FindForm(QStringLiteral("FrmHanBreakRepair"));
        QVERIFY(first && first->isVisible());
        QVERIFY(first->windowFlags() & Qt::WindowStaysOnTopHint);
        ShowHanBreakRepair(QStringLiteral("b"), 5000, 0);
        // "gone" stands before the second "new": the old window is destroyed before its successor
        // is made, so two never exist together. The pointer in first is dead from here on.
        QCOMPARE(FakeRepairForm::log, QStringList({"new", "a/5000", "gone", "new", "b/5000"}));
        SetHanBreakRepairFactory(nullptr);
    }

    // An entry is a two-digit command number, an optional "[v]" for a check mark, and the caption.
    // "-" makes a separator, and "X" makes no action but disables the entry after it. Five entries
    // therefore give four actions, and "07[v]합계숨김" becomes command 7, checked, with the caption
    // alone.
    void popupMenuItems() {
        QMenu menu;
        BuildPopupMenu(menu, {"01가", "X", "02나", "-", "07[v]합계숨김"});
        const QList<QAction*> a = menu.actions();
        QCOMPARE(a.size(), 4);
        QCOMPARE(a[0]->text(), QStringLiteral("가"));
        QCOMPARE(a[0]->data().toInt(), 1);
        QVERIFY(a[0]->isEnabled());
        QCOMPARE(a[1]->text(), QStringLiteral("나"));
        QCOMPARE(a[1]->data().toInt(), 2);
        QVERIFY(!a[1]->isEnabled());
        QVERIFY(a[2]->isSeparator());
        QCOMPARE(a[3]->text(), QStringLiteral("합계숨김"));
        QCOMPARE(a[3]->data().toInt(), 7);
        QVERIFY(a[3]->isChecked());
    }

    // Odd entries. Seven strings give six actions because "X" makes none, and the disabling falls
    // on "03다" and is then used up, so "04라" is enabled.
    void popupMenuMarkerSkipsSeparator() {
        QMenu menu;
        BuildPopupMenu(menu, {"X", "-", "03다", "04라", "[v]", "x", "ab메뉴"});
        const QList<QAction*> a = menu.actions();
        QCOMPARE(a.size(), 6);
        QVERIFY(a[0]->isSeparator());
        QVERIFY(!a[1]->isEnabled());  // the marker waits for the next text item
        QVERIFY(a[2]->isEnabled());
        // The first two characters are taken as the number whatever they are. "[v" yields 0 and
        // leaves "]", so the check mark is not recognised without a number before it.
        QCOMPARE(a[3]->text(), QStringLiteral("]"));  // "[v]": command 0, caption "]"
        QCOMPARE(a[3]->data().toInt(), 0);
        QVERIFY(!a[3]->isChecked());
        QCOMPARE(a[4]->data().toInt(), 0);  // lower-case x is an ordinary item
        QVERIFY(a[4]->isEnabled());
        QCOMPARE(a[5]->data().toInt(), 0);  // no number
        QCOMPARE(a[5]->text(), QStringLiteral("메뉴"));
    }

    // The result is the command number of the chosen entry, not its position: the second entry
    // returns 5. Escape returns 0, so an entry needs a number above 0 to be told from a cancelled
    // menu.
    void popupMenuChoice() {
        QWidget owner;
        owner.show();
        PressInPopup({Qt::Key_Down, Qt::Key_Down, Qt::Key_Return});
        QCOMPARE(ShowPopupMenu(&owner, {"01가", "05시트내 【단축키】 목록"}), 5);
        PressInPopup({Qt::Key_Escape});
        QCOMPARE(ShowPopupMenu(&owner, {"01가", "05나"}), 0);
    }

    void colorDialog() {
        QColorDialog dlg;
        // A native dialog would be outside Qt's widgets, and neither the simulated key nor the
        // modal widget lookup would reach it.
        dlg.setOption(QColorDialog::DontUseNativeDialog);
        PressInPopup({Qt::Key_Escape});
        // Cancelling gives -1, which cannot be mistaken for a colour, since black is 0.
        QCOMPARE(ShowColorDialog(&dlg, QStringLiteral("짝수줄 배경색 선택"), 0xC6E6FA), -1L);
        QCOMPARE(dlg.windowTitle(), QStringLiteral("짝수줄 배경색 선택"));
        QTimer::singleShot(50, &dlg, [&dlg] { dlg.accept(); });
        // Accepted without a change, the dialog returns the very number passed in, so the
        // conversion to QColor and back keeps the channels in order.
        QCOMPARE(ShowColorDialog(&dlg, QStringLiteral("짝수줄 배경색 선택"), 0xC6E6FA), 0xC6E6FAL);
        // Without a dialog the answer is 0 and not the -1 of a cancelled one.
        QCOMPARE(ShowColorDialog(nullptr, QString(), 1), 0L);
    }

    // The sizes, in twips, apply to the drop-down list and leave the box itself alone. The height
    // becomes a number of visible entries, at least one and here fewer than the 30 available.
    void comboListSize() {
        QWidget form;
        auto* c = new QComboBox(&form);
        for (int i = 0; i < 30; ++i) c->addItem(QString::number(i));
        form.show();
        const QRect before = c->geometry();
        CmbSetSize(c, 3000, 3000);
        QCOMPARE(c->geometry(), before);
        QCOMPARE(c->view()->minimumWidth(), platform::TwipsToPixelsX(3000));
        QVERIFY(c->maxVisibleItems() >= 1 && c->maxVisibleItems() < 30);
    }

    void hanEngMode() {
        QLineEdit f;
        SetHanEngMode(true, &f);
        QVERIFY(GetHanEngMode(&f));
        QCOMPARE(testing::Env().ime->modes.value(&f), true);
        SetHanEngMode(false, &f);
        QVERIFY(!GetHanEngMode(&f));
    }
};

ORDAVO_TEST_MAIN(TestFormHelpers)
#include "tst_formhelpers.moc"
