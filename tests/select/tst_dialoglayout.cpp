// The order-line and registration dialogs at their default size, as a user sees them: every input
// lies wholly inside the dialog, a grid shows all its cells without scrolling, and no empty band
// is left under the lowest controls. A picture of each dialog goes to dialoglayout/ beside the
// test program, for a person to look at.
#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <memory>

#include "grid/SpreadGrid.h"
#include "select/FrmConst_save.h"
#include "select/FrmCust_save.h"
#include "select/FrmLensOrd.h"
#include "select/FrmProdBuyPrice_save.h"
#include "support/TestSupport.h"

using namespace selection;

namespace {

QString Name(const QWidget* w, const QWidget* top) {
    QStringList parts;
    for (const QWidget* p = w; p && p != top; p = p->parentWidget()) {
        QString n = p->objectName().isEmpty() ? QString::fromLatin1(p->metaObject()->className()) : p->objectName();
        if (p->property("Index").isValid()) n += QStringLiteral("(%1)").arg(p->property("Index").toInt());
        parts.prepend(n);
    }
    return parts.join(QLatin1Char('/'));
}

// Whether w is shown whole: it lies inside its parent, and the parent inside its own, up to top.
bool ShownWhole(const QWidget* w, const QWidget* top) {
    for (const QWidget* p = w; p != top; p = p->parentWidget())
        if (!p->parentWidget()->rect().contains(p->geometry())) return false;
    return true;
}

}  // namespace

class TestDialogLayout : public QObject {
    Q_OBJECT
  private slots:
    void init() { testing::ResetEnvironment(); }

    void dialog_data() {
        QTest::addColumn<QString>("name");
        for (const char* name : {"lens", "customer", "site", "purchase price"}) QTest::newRow(name) << name;
    }
    void dialog() {
        QFETCH(QString, name);
        std::unique_ptr<QDialog> d;
        if (name == QLatin1String("lens")) {
            d = std::make_unique<FrmLensOrd>();
        } else if (name == QLatin1String("customer")) {
            d = std::make_unique<FrmCust_save>();
        } else if (name == QLatin1String("site")) {
            auto site = std::make_unique<FrmConst_save>();
            site->SetFormMode(1, nullptr, QString(), QString(), QString());
            site->chkContinueAdd->show();  // as the site search window shows it
            d = std::move(site);
        } else {
            d = std::make_unique<FrmProdBuyPrice_save>();
        }
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        QTest::qWait(20);
        const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/dialoglayout");
        QDir().mkpath(dir);
        d->grab().save(dir + QLatin1Char('/') + QString(name).replace(QLatin1Char(' '), QLatin1Char('_')) +
                       QStringLiteral(".png"));

        QStringList problems;
        int top = d->height(), bottom = 0;
        for (QWidget* w : d->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(d.get()) || w->isWindow()) continue;
            if (w->parentWidget() == d.get()) {
                top = std::min(top, w->y());
                bottom = std::max(bottom, w->geometry().bottom() + 1);
            }
            const bool input = qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
                               qobject_cast<QAbstractButton*>(w) || qobject_cast<grid::SpreadGrid*>(w);
            if (input && !ShownWhole(w, d.get())) problems << Name(w, d.get()) + QStringLiteral(": not wholly shown");
            auto* g = qobject_cast<grid::SpreadGrid*>(w);
            if (!g) continue;
            // Every cell of the grid in view, without scroll bars.
            if (g->horizontalScrollBar()->isVisible() || g->verticalScrollBar()->isVisible())
                problems << Name(g, d.get()) + QStringLiteral(": scroll bars shown");
            const QRect view = g->viewport()->rect();
            for (int r = 0; r < g->model()->rowCount(); ++r)
                for (int c = 0; c < g->model()->columnCount(); ++c)
                    if (!g->isRowHidden(r) && !g->isColumnHidden(c) &&
                        !view.contains(g->visualRect(g->model()->index(r, c))))
                        problems << Name(g, d.get()) + QStringLiteral(": cell %1,%2 out of view").arg(c + 1).arg(r + 1);
        }
        // The space under the lowest controls is no wider than the margin above the highest.
        if (d->height() - bottom > top + 8)
            problems << QStringLiteral("an empty band of %1 px under the controls (%2 px above them)")
                            .arg(d->height() - bottom)
                            .arg(top);
        QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("\n") + problems.join(QLatin1Char('\n'))));
    }
};

ORDAVO_TEST_MAIN(TestDialogLayout)
#include "tst_dialoglayout.moc"
