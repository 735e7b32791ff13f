// The validation step on plain widgets: which focus moves run a control's check, that a failed
// check refuses the move, and what never asks (program focus moves, controls that do not ask for
// validation, moves inside the control).
#define QTEST_QPA_MOUSE_HANDLING  // clicks go through the window, as the desktop delivers them
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/Validation.h"
#include "support/TestSupport.h"

using namespace controls;

namespace {

// A window: a line edit, a guarded control (a frame holding two line edits), a plain line edit, a
// button
// "&Go", a label "&Name" whose buddy is a line edit, and a button that does not ask for
// validation.
struct Fixture {
    QWidget w;
    QWidget* guarded;
    QLineEdit* inner1;
    QLineEdit* inner2;
    QLineEdit* plain;
    QPushButton* go;
    QLineEdit* named;
    QPushButton* free;
    int checks = 0;
    bool pass = false;
    int goClicks = 0;
    int freeClicks = 0;

    Fixture() {
        auto* l = new QVBoxLayout(&w);
        l->addWidget(new QLineEdit(&w));
        guarded = new QWidget(&w);
        auto* gl = new QVBoxLayout(guarded);
        inner1 = new QLineEdit(guarded);
        inner2 = new QLineEdit(guarded);
        gl->addWidget(inner1);
        gl->addWidget(inner2);
        l->addWidget(guarded);
        plain = new QLineEdit(&w);
        l->addWidget(plain);
        go = new QPushButton(QStringLiteral("&Go"), &w);
        l->addWidget(go);
        auto* label = new QLabel(QStringLiteral("&Name"), &w);
        named = new QLineEdit(&w);
        label->setBuddy(named);
        l->addWidget(label);
        l->addWidget(named);
        free = new QPushButton(QStringLiteral("&Free"), &w);
        SetCausesValidation(free, false);
        l->addWidget(free);
        QObject::connect(go, &QPushButton::clicked, [this] { ++goClicks; });
        QObject::connect(free, &QPushButton::clicked, [this] { ++freeClicks; });
        SetValidateCheck(guarded, [this] {
            ++checks;
            return pass;
        });
    }
    bool Show() {
        w.show();
        QApplication::setActiveWindow(&w);
        return QTest::qWaitForWindowActive(&w);
    }
};

}  // namespace

class TestValidation : public QObject {
    Q_OBJECT
  private slots:
    void init() { testing::ResetEnvironment(); }

    void moves_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("checks");       // times the check runs
        QTest::addColumn<QString>("refused");  // where the focus ends when the check fails
        QTest::newRow("tab inside the control") << "tab1" << 0 << "inner2";
        QTest::newRow("tab out of the control") << "tab2" << 1 << "inner2";
        QTest::newRow("shift+tab out") << "backtab1" << 1 << "inner1";
        QTest::newRow("click on a line edit") << "click plain" << 1 << "inner2";
        QTest::newRow("click on a button") << "click go" << 1 << "inner2";
        QTest::newRow("button mnemonic") << "alt+g" << 1 << "inner2";
        QTest::newRow("label mnemonic") << "alt+n" << 1 << "inner2";
        QTest::newRow("no validation asked") << "click free" << 0 << "free";
        QTest::newRow("no validation asked, mnemonic") << "alt+f" << 0 << "inner2";
        QTest::newRow("program focus move") << "setFocus" << 0 << "plain";
    }
    void moves() {
        QFETCH(QString, how);
        QFETCH(int, checks);
        QFETCH(QString, refused);
        Fixture f;
        QVERIFY(f.Show());
        QLineEdit* start = how.endsWith(QLatin1Char('1')) ? f.inner1 : f.inner2;
        start->setFocus();
        QTRY_VERIFY(start->hasFocus());
        if (how.startsWith(QLatin1String("tab")))
            QTest::keyClick(start, Qt::Key_Tab);
        else if (how.startsWith(QLatin1String("backtab")))
            QTest::keyClick(start, Qt::Key_Backtab, Qt::ShiftModifier);
        else if (how == QLatin1String("click plain"))
            QTest::mouseClick(f.plain, Qt::LeftButton);
        else if (how == QLatin1String("click go"))
            QTest::mouseClick(f.go, Qt::LeftButton);
        else if (how == QLatin1String("click free"))
            QTest::mouseClick(f.free, Qt::LeftButton);
        else if (how.startsWith(QLatin1String("alt+")))
            QTest::keyClick(start, Qt::Key(Qt::Key_A + how.at(4).unicode() - 'a'), Qt::AltModifier);
        else
            f.plain->setFocus();
        QTest::qWait(200);  // a button's animated click
        QCOMPARE(f.checks, checks);
        QWidget* expected = refused == QLatin1String("inner1")   ? static_cast<QWidget*>(f.inner1)
                            : refused == QLatin1String("inner2") ? f.inner2
                            : refused == QLatin1String("free")   ? static_cast<QWidget*>(f.free)
                                                                 : f.plain;
        QCOMPARE(QApplication::focusWidget(), expected);
        QCOMPARE(f.goClicks, 0);
        QCOMPARE(f.freeClicks,
                 how.endsWith(QLatin1String("free")) || how == QLatin1String("alt+f") ? 1 : 0);
    }

    // A check that passes lets every move go on.
    void passingCheckLetsGo() {
        Fixture f;
        f.pass = true;
        QVERIFY(f.Show());
        f.inner2->setFocus();
        QTest::keyClick(f.inner2, Qt::Key_G, Qt::AltModifier);
        QTRY_COMPARE(f.goClicks, 1);
        f.inner2->setFocus();
        QTest::keyClick(f.inner2, Qt::Key_N, Qt::AltModifier);
        QTRY_VERIFY(f.named->hasFocus());
        f.inner2->setFocus();
        QTest::mouseClick(f.plain, Qt::LeftButton);
        QVERIFY(f.plain->hasFocus());
        QCOMPARE(f.checks, 3);
    }

    void tabTargets() {
        Fixture f;
        QVERIFY(f.Show());
        QCOMPARE(TabTarget(f.inner1, true), f.inner2);
        QCOMPARE(TabTarget(f.inner2, true), f.plain);
        QCOMPARE(TabTarget(f.plain, false), f.inner2);
        f.plain->setEnabled(false);
        QCOMPARE(TabTarget(f.inner2, true), f.go);
    }

    void checkRemoved() {
        Fixture f;
        QVERIFY(f.Show());
        SetValidateCheck(f.guarded, {});
        f.inner2->setFocus();
        QTest::keyClick(f.inner2, Qt::Key_Tab);
        QVERIFY(f.plain->hasFocus());
        QCOMPARE(f.checks, 0);
    }
};

ORDAVO_TEST_MAIN(TestValidation)
#include "tst_validation.moc"
