// The test desktop itself: a window shown there is activated by the window manager and takes the
// keys and clicks that xdotool sends through the X server.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "support/RealDesktop.h"

namespace desk = testsupport::desk;

class TestRealDesktop : public QObject {
    Q_OBJECT
  private slots:
    void keysAndClicksArrive() {
        QVERIFY2(desk::Available(), "the program runs on an X server");
        QWidget w;
        auto* lay = new QVBoxLayout(&w);
        auto* first = new QLineEdit(&w);
        auto* second = new QLineEdit(&w);
        auto* button = new QPushButton(QStringLiteral("확인"), &w);
        lay->addWidget(first);
        lay->addWidget(second);
        lay->addWidget(button);
        int clicks = 0;
        connect(button, &QPushButton::clicked, [&] { ++clicks; });
        w.resize(300, 150);
        QVERIFY(desk::Activate(&w));
        first->setFocus();
        QVERIFY(desk::Type(QStringLiteral("1500")));
        QVERIFY(desk::Keys({QStringLiteral("Tab")}));
        QTRY_VERIFY(second->hasFocus());
        QVERIFY(desk::Type(QStringLiteral("ab")));
        QVERIFY(desk::Click(button));
        QTRY_COMPARE(clicks, 1);
        QCOMPARE(first->text(), QStringLiteral("1500"));
        QCOMPARE(second->text(), QStringLiteral("ab"));
        QVERIFY(desk::Click(first, QPoint(-1, -1), 2));
        QTRY_VERIFY(first->hasFocus());
    }
};

QTEST_MAIN(TestRealDesktop)
#include "tst_realdesktop.moc"
