// What a user sees on the desktop (RealDesktop: an X server with a window manager, keys through
// the X server): the lens grid frames the cell that has the focus.
#include <QApplication>
#include <QImage>
#include <QScreen>

#include "grid/SpreadGrid.h"
#include "select/FrmLensOrd.h"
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
};

ORDAVO_TEST_MAIN(TestDesktopDetails)
#include "tst_desktopdetails.moc"
