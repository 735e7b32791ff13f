// Every window of the program as a user meets it: signed in with the demo's data and fonts as a
// customer, a supplier and a staff user, each window opened at its default size and checked for
// controls without a size, controls drawn over each other and texts cut short. A picture of each
// window goes to windowcheck/ beside the test program, for a person to look at.
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>

#include "EveryWindow.h"
#include "WindowCheck.h"
#include "grid/modFormIni.h"
#include "order/OrderGrids.h"
#include "services/RegisterServices.h"
#include "shell/AppWindows.h"
#include "shell/modMain.h"
#include "../order/KeptSignIn.h"
#include "../order/OrderRunKit.h"

using testing::TestServer;

namespace {

QString PictureDir() {
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/windowcheck");
    QDir().mkpath(dir);
    return dir;
}

}  // namespace

class TestWindowCheck : public QObject {
    Q_OBJECT

    // The order window of the row before, signed in as the same user, is used again for the
    // windows it opens; the order window itself is checked as a fresh sign-in opens it.
    testing::KeptSignIn kept_;

  private slots:
    void initTestCase() { testing::RegisterWindows(); }
    void init() {
        REQUIRE_SERVER();
        QString key;
        if (QTest::currentTestFunction() == QLatin1String("window")) {
            const QString tag = QString::fromUtf8(QTest::currentDataTag());
            if (!tag.endsWith(QLatin1String(" order window"))) key = tag.section(QLatin1Char(' '), 0, 0);
        }
        kept_.Begin(key);
    }
    void cleanup() { kept_.End(); }

    void window_data() {
        QTest::addColumn<QString>("signIn");
        QTest::addColumn<QString>("window");
        for (const char* kind : {"customer", "supplier", "staff"})
            QTest::newRow(qPrintable(QStringLiteral("%1 order window").arg(QLatin1String(kind))))
                << kind << "order window";
        for (const QString& w : testing::WindowNames())
            QTest::newRow(qPrintable(QStringLiteral("customer %1").arg(w))) << "customer" << w;
        // The supplier's remaining orders show the purchase price columns.
        QTest::newRow("supplier remaining orders") << "supplier" << "remaining orders";
        // Staff see customer names and pick customers; their layouts differ.
        for (const char* w : {"order detail", "product window", "customer search", "ledger"})
            QTest::newRow(qPrintable(QStringLiteral("staff %1").arg(QLatin1String(w)))) << "staff" << w;
    }

    void window() {
        REQUIRE_SERVER();
        QFETCH(QString, signIn);
        QFETCH(QString, window);
        QVERIFY(testing::LoadDemoData());
        const testing::SignIn s = testing::SignInOf(signIn);
        order::FrmMain* m = kept_.Take();
        if (!m) m = testing::SignInToOrderWindow(s.user, s.pwd, s.staff);
        QVERIFY(m);
        // A second sign-in window is a window of its own: the session is not used again after it.
        if (window == QLatin1String("sign-in")) kept_.Forbid();
        QWidget* w = testing::OpenWindow(m, window);
        QVERIFY2(w, "the window did not open");
        std::unique_ptr<QWidget> owned(w->isWindow() && !shell::FindForm(w->objectName()) && w != m ? w : nullptr);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // What the show posted (layouts, zero-time timers) is done before the window is looked at.
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        const QString name = QString(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
        w->grab().save(PictureDir() + QLatin1Char('/') + name + QStringLiteral(".png"));
        const QStringList problems = testing::WindowChecker(w).Run();
        QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("\n") + problems.join(QLatin1Char('\n'))));
    }

    // Each total stands under its column of the lines: after a column is widened, after the
    // lines are scrolled sideways, and after the program is started again with its layout file.
    void totalsFollowLines() {
        QVERIFY(testing::LoadDemoData());
        order::FrmMain* m = testing::SignInToOrderWindow(QStringLiteral("KANA"), QStringLiteral("1234"));
        QVERIFY(m);
        m->show();
        QVERIFY(QTest::qWaitForWindowExposed(m));
        const auto under = [](order::FrmMain* m) {
            grid::SpreadGrid *d = m->spDetail(), *t = m->spTotal();
            QStringList wrong;
            for (int c = 0; c < d->model()->columnCount(); ++c) {
                if (d->isColumnHidden(c)) continue;
                const int xd = d->viewport()->mapTo(m, QPoint(d->columnViewportPosition(c), 0)).x();
                const int xt = t->viewport()->mapTo(m, QPoint(t->columnViewportPosition(c), 0)).x();
                if (t->isColumnHidden(c) || xd != xt || d->columnWidth(c) != t->columnWidth(c))
                    wrong << QStringLiteral("column %1: lines %2+%3, totals %4+%5")
                                 .arg(c + 1)
                                 .arg(xd)
                                 .arg(d->columnWidth(c))
                                 .arg(xt)
                                 .arg(t->isColumnHidden(c) ? 0 : t->columnWidth(c));
            }
            return wrong.join(QLatin1Char('\n'));
        };
        QCOMPARE(under(m), QString());
        const int name = order::dc::Name;
        // The user drags the right border of the product name's heading 400 pixels to the right.
        QHeaderView* head = m->spDetail()->horizontalHeader();
        const int border = head->sectionViewportPosition(name - 1) + head->sectionSize(name - 1) - 1;
        const int widened = head->sectionSize(name - 1) + 400;
        const QPoint from(border, head->height() / 2);
        QTest::mousePress(head->viewport(), Qt::LeftButton, Qt::NoModifier, from);
        for (int dx = 40; dx <= 400; dx += 40) QTest::mouseMove(head->viewport(), from + QPoint(dx, 0));
        QTest::mouseRelease(head->viewport(), Qt::LeftButton, Qt::NoModifier, from + QPoint(400, 0));
        QCOMPARE(m->spDetail()->columnWidth(name - 1), widened);
        QTest::qWait(20);  // the scroll range follows on the event loop
        QCOMPARE(under(m), QString());
        m->spDetail()->horizontalScrollBar()->setValue(m->spDetail()->horizontalScrollBar()->maximum());
        QVERIFY(m->spDetail()->horizontalScrollBar()->value() > 0);
        QCOMPARE(under(m), QString());

        testing::CloseAllWindows();
        db::gbStarted = false;  // the same data folder: the layout file stays
        m = testing::SignInToOrderWindow(QStringLiteral("KANA"), QStringLiteral("1234"));
        QVERIFY(m);
        m->show();
        QVERIFY(QTest::qWaitForWindowExposed(m));
        QCOMPARE(m->spDetail()->columnWidth(name - 1), widened);
        QCOMPARE(under(m), QString());
    }

    // The demo's product classes follow the class path's layout (two characters for the large
    // class, two for the middle one, four for the small one), so that the class filters of its
    // windows find the products under a large or middle class.
    void demoClassPaths() {
        QVERIFY(testing::LoadDemoData());
        const QString misplaced = TestServer::Scalar(QStringLiteral(
            "SELECT IFNULL(GROUP_CONCAT(c.code ORDER BY c.code), '') FROM tallyn_hanbit.pclass AS c"
            " WHERE c.code LIKE 'PC%' AND NOT (LENGTH(c.fullpath) = 8 AND ("
            "(c.plevel = 0 AND RIGHT(c.fullpath, 6) = '000000')"
            " OR (c.plevel = 1 AND SUBSTRING(c.fullpath, 3, 2) <> '00' AND RIGHT(c.fullpath, 4) = '0000'"
            " AND EXISTS (SELECT 1 FROM tallyn_hanbit.pclass AS p WHERE p.plevel = 0"
            " AND p.fullpath = CONCAT(LEFT(c.fullpath, 2), '000000')))"
            " OR (c.plevel = 2 AND RIGHT(c.fullpath, 4) <> '0000'"
            " AND EXISTS (SELECT 1 FROM tallyn_hanbit.pclass AS p WHERE p.plevel = 1"
            " AND p.fullpath = CONCAT(LEFT(c.fullpath, 4), '0000')))))"));
        QCOMPARE(misplaced, QString());
    }

    void cleanupTestCase() {
        kept_.Drop();
        if (TestServer::Promised()) testing::DropDemoData();
    }
};

ORDAVO_TEST_MAIN(TestWindowCheck)
#include "tst_windowcheck.moc"
