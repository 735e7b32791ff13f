// What the sign-in window costs the start-up to paint, in a program of its own: nothing has painted
// before it, so the drawing threads in the process after it are the ones it started.
#include <QDir>
#include <QLineEdit>
#include <QtTest>

#include "shell/FrmLogin.h"
#include "support/TestSupport.h"

namespace {

// Threads of Qt's thread pools in this process (Qt names them so).
int PooledThreads() {
    int n = 0;
    for (const QString& t : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(t));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "Thread (pooled)") ++n;
    }
    return n;
}

}  // namespace

class TstLoginPaint : public QObject {
    Q_OBJECT
  private slots:
    // The background's outline is one pixel wide: drawn without a clip, Qt hands its spans to a
    // pool of drawing threads (one per core, up to four), which the start-up would wait to start.
    // The window's own rectangle as the clip changes no pixel and keeps the drawing on this thread.
    void backgroundStartsNoDrawingThreads() {
        testing::ResetEnvironment();
        shell::FrmLogin login;
        QPixmap canvas(login.size());
        const int before = PooledThreads();
        login.render(&canvas, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        QCOMPARE(PooledThreads() - before, 0);
    }

    // The boxes take their look from palettes and a style, not from style sheets: the first style
    // sheet of a run loads the style sheet machinery before the window shows. The password box and
    // a masked member id show "*" for each character.
    void boxesLookWithoutStyleSheets() {
        testing::ResetEnvironment();
        shell::FrmLogin login;
        for (QWidget* w : login.findChildren<QWidget*>())
            QVERIFY2(w->styleSheet().isEmpty(), w->metaObject()->className());
        for (QLineEdit* box : {login.txtMembID(), login.txtUserID(), login.txtPWD()})
            QCOMPARE(box->palette().color(QPalette::Base), QColor(0xEE, 0xFF, 0xEE));
        login.txtPWD()->setText(QStringLiteral("ab"));
        QCOMPARE(login.txtPWD()->displayText(), QStringLiteral("**"));
        login.txtMembID()->setText(QStringLiteral("ab"));
        login.ToggleMembIdStyle();
        QCOMPARE(login.txtMembID()->echoMode(), QLineEdit::Password);
        QCOMPARE(login.txtMembID()->displayText(), QStringLiteral("**"));
    }
};

ORDAVO_TEST_MAIN(TstLoginPaint)
#include "tst_loginpaint.moc"
