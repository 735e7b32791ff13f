// The sign-in window's own painting, in a program of its own: nothing has painted before it, so
// the drawing threads in the process after it are the ones it started.
#include <QDir>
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
};

ORDAVO_TEST_MAIN(TstLoginPaint)
#include "tst_loginpaint.moc"
