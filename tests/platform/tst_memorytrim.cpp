// The memory of closed windows goes back to the system: once a window has closed and the event
// loop runs again, the heap's free pages are released, once for a burst of closing windows; pop-up
// lists, tool tips and controls that go out of view release nothing.
#include <QBackingStore>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QPixmapCache>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

#include "platform/Application.h"
#include "platform/MemoryTrim.h"
#include "support/TestSupport.h"

using platform::ClosedWindowTrim;

// The cases run with a short delay; the program's own watcher keeps its default.
constexpr int kDelayMs = 40;

// A watcher that releases as the program's does, a short delay after a window closes, and counts
// its releases; it watches the application's events while it lives.
struct ReleasingTrim {
    ReleasingTrim() { qApp->installEventFilter(&trim); }
    ~ReleasingTrim() { qApp->removeEventFilter(&trim); }
    int released = 0;
    ClosedWindowTrim trim{nullptr,
                          [this] {
                              ++released;
                              platform::ReleaseFreeHeap();
                          },
                          kDelayMs};
};

class TestMemoryTrim : public QObject {
    Q_OBJECT

  private slots:
    void release_data() {
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("releases");
        QTest::newRow("window closed") << "window" << 1;
        QTest::newRow("dialog closed and deleted by its owner") << "dialog" << 1;
        QTest::newRow("three windows closed together") << "three windows" << 1;
        QTest::newRow("window shown, still open") << "open window" << 0;
        QTest::newRow("pop-up menu closed") << "popup" << 0;
        QTest::newRow("control hidden in an open window") << "control" << 0;
    }

    void release() {
        QFETCH(QString, what);
        QFETCH(int, releases);
        int released = 0;
        ClosedWindowTrim trim(nullptr, [&] { ++released; }, kDelayMs);
        qApp->installEventFilter(&trim);

        QWidget owner;
        owner.resize(200, 100);
        auto* label = new QLabel(QStringLiteral("거래처"), &owner);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        QTest::qWait(kDelayMs * 2);
        released = 0;  // what the set-up did is no part of the case

        std::vector<std::unique_ptr<QWidget>> windows;
        if (what == QLatin1String("window") || what == QLatin1String("three windows") ||
            what == QLatin1String("open window")) {
            for (int i = what == QLatin1String("three windows") ? 3 : 1; i > 0; --i) {
                windows.push_back(std::make_unique<QWidget>());
                windows.back()->show();
            }
            for (auto& w : windows) QVERIFY(QTest::qWaitForWindowExposed(w.get()));
            if (what != QLatin1String("open window")) {
                for (auto& w : windows) w->close();
                windows.clear();
            }
        } else if (what == QLatin1String("dialog")) {
            auto* d = new QWidget(&owner, Qt::Dialog);
            d->show();
            QVERIFY(QTest::qWaitForWindowExposed(d));
            d->close();
            delete d;
        } else if (what == QLatin1String("popup")) {
            QMenu menu(&owner);
            menu.addAction(QStringLiteral("인쇄"));
            menu.popup(owner.mapToGlobal(QPoint(10, 10)));
            QVERIFY(QTest::qWaitForWindowExposed(&menu));
            menu.close();
        } else if (what == QLatin1String("control")) {
            label->hide();
        }
        // Nothing is released inside the close itself: the owner deletes the window first.
        QCOMPARE(released, 0);
        QTest::qWait(kDelayMs * 3);
        QCOMPARE(released, releases);
        qApp->removeEventFilter(&trim);
    }

    // The style's drawings of buttons, frames and boxes are kept for the next paint; once a
    // window has closed they go with the rest (a window still shown draws its own again).
    void releaseDropsCachedDrawings() {
        QPixmap drawn(40, 20);
        drawn.fill(Qt::gray);
        const QString key = QStringLiteral("closed-window-button");
        QVERIFY(QPixmapCache::insert(key, drawn));
        ReleasingTrim trim;
        auto w = std::make_unique<QWidget>();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QPixmap found;
        QVERIFY(QPixmapCache::find(key, &found));
        w->close();
        w.reset();
        QTRY_COMPARE(trim.released, 1);
        QVERIFY(!QPixmapCache::find(key, &found));
    }

    // The fonts a closed window drew with are let go too: their font files are no longer mapped
    // once no window shows text in them (a window still shown loads its own again as it paints).
    void releaseDropsFontsOfClosedWindows() {
        const QString file = QStringLiteral("NanumMyeongjo.ttf");
        const auto mapped = [&] {
            QFile maps(QStringLiteral("/proc/self/maps"));
            return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(file.toUtf8());
        };
        QVERIFY(!mapped());
        ReleasingTrim trim;
        auto w = std::make_unique<QLabel>(QStringLiteral("주문서 인쇄"));
        QFont f(QStringLiteral("NanumMyeongjo"));
        f.setPointSize(20);
        w->setFont(f);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QTRY_VERIFY(mapped());
        w->close();
        w.reset();
        QTRY_COMPARE(trim.released, 1);
        QVERIFY(!mapped());
    }

    // A window kept after it closed (hidden, not deleted) lets go of its screen buffer; a window
    // still shown keeps its own. Shown again, the kept window paints all of itself as before.
    void releaseFreesScreenBuffersOfKeptWindows() {
        QWidget open, kept;
        for (QWidget* w : {&open, &kept}) {
            auto* layout = new QVBoxLayout(w);
            layout->addWidget(new QLabel(QStringLiteral("상품 검색"), w));
            layout->addWidget(new QPushButton(QStringLiteral("확인"), w));
            w->resize(300, 200);
            w->show();
            QVERIFY(QTest::qWaitForWindowExposed(w));
        }
        const auto picture = [](QWidget* w) { return w->screen()->grabWindow(w->winId()).toImage(); };
        QTRY_COMPARE(picture(&kept).size(), kept.size());
        QTest::qWait(50);
        const QImage before = picture(&kept);

        kept.hide();
        platform::ReleaseFreeHeap();
        QVERIFY(kept.backingStore()->size().isEmpty());
        QCOMPARE(open.backingStore()->size(), open.size());

        kept.show();
        QVERIFY(QTest::qWaitForWindowExposed(&kept));
        QTRY_COMPARE(picture(&kept), before);
    }

    // The program's application object watches its windows from the start.
    void programApplication() {
        auto* trim = qApp->findChild<ClosedWindowTrim*>();
        QVERIFY(trim);
        const int before = trim->Releases();
        auto w = std::make_unique<QWidget>();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->close();
        w.reset();
        QTRY_COMPARE(trim->Releases(), before + 1);
    }
};

int main(int argc, char** argv) {
    platform::Application app(argc, argv);
    testing::Setup();
    TestMemoryTrim tc;
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_memorytrim.moc"
