// The event loop's safety net: an error that a handler lets out is shown in the error box with
// its number, source and description, and the program goes on.
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <stdexcept>

#include "platform/AppError.h"
#include "platform/Application.h"
#include "platform/WaitCursor.h"
#include "support/TestSupport.h"

using namespace platform;
using testing::Env;

namespace {

// A window whose key handler and button run what the test gives them.
class Window : public QWidget {
  public:
    Window() : button(new QPushButton(QStringLiteral("저장"), this)) {
        button->setGeometry(10, 10, 80, 30);
        resize(200, 100);
    }
    QPushButton* button;
    std::function<void()> onKey;
    int keys = 0;

  protected:
    void keyPressEvent(QKeyEvent*) override {
        ++keys;
        if (onKey) onKey();
    }
};

[[noreturn]] void RaiseNoObject() {
    platform::WaitCursor wait;  // the error leaves while the wait cursor shows
    throw AppError(91, QStringLiteral("GetScalar"),
                   QStringLiteral("Object variable or With block variable not set"));
}

QString ErrorText(const QString& source, int number, const QString& description) {
    return QStringLiteral("프로그램 수행도중 오류가 발생했습니다.\r\n오류위치 : ") + source +
           QStringLiteral("\r\n오류번호 : ") + QString::number(number) +
           QStringLiteral("\r\n오류내용 : ") + description;
}

}  // namespace

class TestApplication : public QObject {
    Q_OBJECT
  private slots:
    void init() { testing::ResetEnvironment(); }

    void escapedErrorsAreShown_data() {
        QTest::addColumn<int>("route");  // 0 key handler, 1 button slot, 2 queued call
        QTest::addColumn<QString>("text");
        QTest::newRow("raised error in a key handler")
            << 0
            << ErrorText("GetScalar", 91, "Object variable or With block variable not set");
        QTest::newRow("standard exception in a button's slot")
            << 1 << ErrorText("Ordavo", 0, "broken rule");
        QTest::newRow("out of memory in a queued call")
            << 2 << ErrorText("Ordavo", 7, "Out of memory");
    }
    void escapedErrorsAreShown() {
        QFETCH(int, route);
        QFETCH(QString, text);
        Window w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        int clicks = 0;
        QObject::connect(w.button, &QPushButton::clicked, [&] {
            if (++clicks == 1 && route == 1) throw std::runtime_error("broken rule");
        });
        switch (route) {
            case 0:
                w.onKey = [] { RaiseNoObject(); };
                QTest::keyClick(&w, Qt::Key_A);
                break;
            case 1:
                QTest::mouseClick(w.button, Qt::LeftButton);
                break;
            case 2:
                QTimer::singleShot(0, &w, [] { throw std::bad_alloc(); });
                QTRY_COMPARE(Env().messages->boxes.size(), 1);
                break;
        }
        const auto& boxes = Env().messages->boxes;
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, text);
        QCOMPARE(boxes[0].title, QStringLiteral("오류"));
        QCOMPARE(boxes[0].icon(), int(vbExclamation));
        QVERIFY(!QGuiApplication::overrideCursor());

        // The program goes on: the window still takes keys and clicks.
        w.onKey = nullptr;
        QTest::keyClick(&w, Qt::Key_B);
        QCOMPARE(w.keys, route == 0 ? 2 : 1);
        QTest::mouseClick(w.button, Qt::LeftButton);
        QCOMPARE(clicks, route == 1 ? 2 : 1);
        QCOMPARE(boxes.size(), 1);
    }

    // Start-up code runs before the event loop: the same guard reports what it lets out.
    void guardedStartUp() {
        QVERIFY(RunGuarded([] {}));
        QVERIFY(!RunGuarded([] { RaiseNoObject(); }));
        QCOMPARE(Env().messages->boxes.size(), 1);
        QCOMPARE(Env().messages->boxes[0].text,
                 ErrorText("GetScalar", 91, "Object variable or With block variable not set"));
    }

    // The sanitizer build's leak check (platform_application_leakcheck) runs this program with
    // ORDAVO_TEST_LEAK_POINTER set and expects this function's leak in the report: what the errors
    // above leave behind in Qt is exempted by their test's name, so a QPointer left anywhere else
    // is still found. Without that variable it does nothing.
    void pointerLeftElsewhereIsReported() {
        if (!qEnvironmentVariableIsSet("ORDAVO_TEST_LEAK_POINTER"))
            QSKIP("leaks on purpose: run by the sanitizer build's leak check");
        QObject target;
        // A QPointer whose storage goes without its destructor, as in a frame that an error
        // unwinds without clean-ups: the weak-reference count it took on the object stays.
        void* storage = ::operator new(sizeof(QPointer<QObject>));
        new (storage) QPointer<QObject>(&target);
        ::operator delete(storage);
    }
};

int main(int argc, char** argv) {
    Application app(argc, argv);
    testing::Setup();
    TestApplication tc;
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_application.moc"
