// What a user sees on the desktop (RealDesktop: an X server with a window manager, keys through
// the X server): the lens grid frames the cell that has the focus; the notices that open at the
// sign-in are activated and close on Esc.
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>

#include "grid/SpreadGrid.h"
#include "platform/Settings.h"
#include "select/FrmLensOrd.h"
#include "services/RegisterServices.h"
#include "shell/AppWindows.h"
#include "support/RealDesktop.h"
#include "OrderWindowKit.h"

using namespace order;
using testing::Env;
using testing::TestServer;
namespace desk = testsupport::desk;

namespace {

// What the X server shows of a widget now.
QImage OnScreen(QWidget* w) {
    QApplication::sync();
    const QPoint at = w->mapToGlobal(QPoint(0, 0));
    return QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), w->width(), w->height()).toImage();
}

}  // namespace

class TestDesktopDetails : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { shell::SetMainWindowFactory([] { return new FrmMain; }); }
    void init() {
        REQUIRE_SERVER();
        testing::PrepareOrderWindowRun();
    }
    void cleanup() { testing::CloseAllWindows(); }

    // The lens grid keeps an editor open on the cell that has the focus: the cell is framed all
    // the same, as the dialog opens and after Tab, and no other cell is.
    void lensGridFramesFocusCell() {
        QVERIFY2(desk::Available(), "the program runs on an X server");
        selection::FrmLensOrd w;
        w.DispData(QString(), true);
        QVERIFY(desk::Activate(&w));
        grid::SpreadGrid* g = w.spList;
        QTRY_VERIFY(g->IsEditing());
        // Whether the cell's left edge is dark from top to bottom, as the frame draws it.
        const auto framed = [g](int col, int row) {
            const QImage shot = OnScreen(g->viewport());
            const QRect r = g->visualRect(g->model()->index(row - 1, col - 1));
            for (int y = r.top() + 3; y <= r.bottom() - 3; ++y)
                if (qGray(shot.pixel(r.left() + 1, y)) > 96) return false;
            return true;
        };
        QTRY_VERIFY(framed(2, 1));
        QVERIFY(!framed(3, 1));
        QVERIFY(desk::Keys({QStringLiteral("Tab")}));
        QTRY_COMPARE(g->ActiveCol(), 3);
        QTRY_VERIFY(framed(3, 1));
        QVERIFY(!framed(2, 1));
    }

    // The day's first sign-in opens the notices not yet seen, newest first, each over the sign-in
    // window as the order window loads. Each is the active window when it opens, so that Esc
    // typed on the desktop closes it; the next then opens where it stood.
    void signInNoticesCloseOnEsc() {
        QVERIFY2(desk::Available(), "the program runs on an X server");
        order::SetNoticeOpener(&services::ShowNotice);
        QStringList closedByEsc;
        QStringList failures;
        QPointer<QWidget> pressed;
        QTimer look;
        look.setInterval(50);
        QElapsedTimer waiting;
        connect(&look, &QTimer::timeout, this, [&] {
            QWidget* notice = QApplication::activeModalWidget();
            if (!notice || notice->objectName() != QLatin1String("FrmNotice") || !notice->isVisible()) {
                waiting.invalidate();
                return;
            }
            if (notice == pressed) return;  // Esc sent, the notice not yet closed
            if (!waiting.isValid()) waiting.start();
            if (!notice->isActiveWindow()) {
                if (waiting.elapsed() < desk::kWaitMs) return;
                failures << QStringLiteral("a notice was not activated within %1 ms").arg(desk::kWaitMs);
                notice->close();
                return;
            }
            const QString title = notice->findChild<QLineEdit*>(QStringLiteral("txtTitle"))->text();
            pressed = notice;
            // A user reads the notice before pressing Esc: it is still the active window then.
            desk::Settle(500);
            if (!notice->isActiveWindow()) {
                failures << QStringLiteral("the notice %1 lost the activation after it opened").arg(title);
                notice->close();
                return;
            }
            if (!desk::Keys({QStringLiteral("Escape")})) failures << QStringLiteral("xdotool failed");
            // Esc closes it before the next look; one still open after a while is closed here.
            QTimer::singleShot(desk::kWaitMs, notice, [&failures, notice, title] {
                failures << QStringLiteral("the notice %1 stayed open after Esc").arg(title);
                notice->close();
            });
            closedByEsc << title;
        });
        look.start();
        FrmMain* m = testing::SignInToOrderWindow(QStringLiteral("KANA"), QStringLiteral("1234"));
        look.stop();
        order::SetNoticeOpener(nullptr);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("; "))));
        QVERIFY(m);
        QCOMPARE(closedByEsc, QStringList({QStringLiteral("'신상품' 입고"), QStringLiteral("연말 배송 안내")}));
        QCOMPARE(platform::GetSetting(platform::gsAppTitle, QStringLiteral("Config"), QStringLiteral("LastNoticeDate")),
                 QStringLiteral("2026-12-09 14:30"));
    }
};

ORDAVO_TEST_MAIN(TestDesktopDetails)
#include "tst_desktopdetails.moc"
