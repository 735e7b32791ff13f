// Every dialog of the program as a user meets it from the keyboard and the window manager, signed
// in with the demo's data: Tab walks the controls in the order the dialog reads (left to right
// along a row, then down; column by column where the dialog is laid out in columns), so a value
// typed after two Tabs lands in the box the user sees there; and a fixed dialog offers no minimise
// or maximise button and cannot be resized.
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDir>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>
#include <algorithm>
#include <memory>
#include <numeric>

#include "../order/KeptSignIn.h"
#include "../order/OrderRunKit.h"
#include "../shell/EveryWindow.h"
#include "../shell/WindowCheck.h"
#include "controls/ControlBase.h"
#include "controls/YQTerm.h"
#include "controls/yqlimit.h"
#include "grid/SpreadGrid.h"

using testing::TestServer;

namespace {

// How a dialog reads: row by row, or column by column (its controls stand in columns).
enum Reading { kRows, kColumns };

struct DialogRow {
    const char* name;  // as the window check names it (testing::OpenWindow)
    bool fixed;        // a fixed dialog: no minimise or maximise button, no resizing
    Reading reading;
};

// The dialogs and small windows of the program. The print preview opens maximised and the
// product image is sized by the user: neither is fixed.
const DialogRow kDialogs[] = {
    {"calendar", true, kRows},
    {"easy date", true, kRows},
    {"password change", true, kRows},
    {"print dialog", true, kColumns},
    {"page set-up", true, kRows},
    {"header and footer", true, kRows},
    {"print preview", false, kRows},
    {"column chooser", true, kRows},
    {"find in list", true, kColumns},
    {"local post-code", true, kRows},
    {"customer search", false, kRows},
    {"customer save", true, kRows},
    {"site search", false, kRows},
    {"site save", true, kRows},
    {"site save, editing", true, kRows},
    {"receivers list", true, kRows},
    {"lens dialog", true, kRows},
    {"purchase price", true, kRows},
    {"product image", false, kRows},
    {"product window", true, kRows},
    {"notice viewer", true, kRows},
};

const DialogRow* RowOf(const QString& name) {
    for (const DialogRow& r : kDialogs)
        if (name == QLatin1String(r.name)) return &r;
    return nullptr;
}

// The control a focused widget belongs to: the program's own compound controls (find box, date
// box, text box, period, record limit), grids, spin boxes and combos count as one stop however
// many inner widgets they have.
QWidget* ControlOf(QWidget* w, QWidget* top) {
    QWidget* control = w;
    for (QWidget* p = w; p && p != top; p = p->parentWidget())
        if (qobject_cast<controls::ControlBase*>(p) || qobject_cast<controls::YQTerm*>(p) ||
            qobject_cast<controls::yqlimit*>(p) || qobject_cast<QAbstractItemView*>(p) ||
            qobject_cast<QAbstractSpinBox*>(p) || qobject_cast<QComboBox*>(p) || qobject_cast<QCalendarWidget*>(p))
            control = p;
    return control;
}

QString NameOf(QWidget* w, QWidget* top) {
    QString n = testing::ControlName(w, top);
    const QVariant text = w->property("text");
    if (text.isValid() && !text.toString().trimmed().isEmpty() && !qobject_cast<QAbstractSpinBox*>(w) &&
        !qobject_cast<QLineEdit*>(w))
        n += QStringLiteral(" \"%1\"").arg(text.toString().trimmed());
    return n;
}

QRect RectIn(QWidget* w, QWidget* top) { return QRect(w->mapTo(top, QPoint(0, 0)), w->size()); }

// The order a user reads the controls in, row by row: a control belongs to the row of the
// control above whose height its middle lies in; rows from the top, each from the left.
QList<QWidget*> RowOrder(QList<QWidget*> controls, QWidget* top) {
    std::stable_sort(controls.begin(), controls.end(),
                     [&](QWidget* a, QWidget* b) { return RectIn(a, top).top() < RectIn(b, top).top(); });
    QList<QWidget*> order;
    for (qsizetype i = 0; i < controls.size();) {
        const QRect first = RectIn(controls[i], top);
        qsizetype j = i + 1;
        while (j < controls.size() && RectIn(controls[j], top).center().y() <= first.bottom()) ++j;
        QList<QWidget*> line = controls.mid(i, j - i);
        std::stable_sort(line.begin(), line.end(),
                         [&](QWidget* a, QWidget* b) { return RectIn(a, top).left() < RectIn(b, top).left(); });
        order << line;
        i = j;
    }
    return order;
}

// Column by column: controls whose blocks (the panel or group they stand in, or the control
// itself) overlap in width, directly or through others, stand in one column; columns from the
// left, each read row by row.
QList<QWidget*> ColumnOrder(const QList<QWidget*>& controls, QWidget* top) {
    const auto block = [top](QWidget* w) {
        while (w->parentWidget() && w->parentWidget() != top) w = w->parentWidget();
        return RectIn(w, top);
    };
    QList<QList<QWidget*>> columns;
    QList<std::pair<int, int>> spans;
    for (QWidget* w : controls) {
        const QRect r = block(w);
        QList<QWidget*> merged{w};
        std::pair<int, int> span{r.left(), r.right()};
        for (qsizetype i = columns.size() - 1; i >= 0; --i) {
            if (spans[i].second < span.first || spans[i].first > span.second) continue;
            merged << columns[i];
            span = {std::min(span.first, spans[i].first), std::max(span.second, spans[i].second)};
            columns.removeAt(i);
            spans.removeAt(i);
        }
        columns << merged;
        spans << span;
    }
    QList<qsizetype> byLeft(columns.size());
    std::iota(byLeft.begin(), byLeft.end(), 0);
    std::sort(byLeft.begin(), byLeft.end(), [&](qsizetype a, qsizetype b) { return spans[a].first < spans[b].first; });
    QList<QWidget*> order;
    for (qsizetype i : byLeft) order << RowOrder(columns[i], top);
    return order;
}

QList<QWidget*> ReadingOrder(const QList<QWidget*>& controls, QWidget* top, Reading reading) {
    return reading == kRows ? RowOrder(controls, top) : ColumnOrder(controls, top);
}

// Presses Tab where the focus is until the focus comes back to where it started; returns the
// controls in the order the focus reached them. A control that keeps the focus through Tab while
// the dialog has others is reported and left with the focus chain's next widget.
QList<QWidget*> WalkTab(QWidget* dialog, int controls, QStringList& problems) {
    QList<QWidget*> walked;
    QWidget* first = QApplication::focusWidget();
    if (!first || !dialog->isAncestorOf(first)) {
        problems << QStringLiteral("no control has the focus when the dialog opens");
        return walked;
    }
    walked << ControlOf(first, dialog);
    for (int step = 0; step < 300; ++step) {
        QWidget* before = QApplication::focusWidget();
        QTest::keyClick(before, Qt::Key_Tab);
        QApplication::processEvents();
        QWidget* now = QApplication::focusWidget();
        if (!now || (now != dialog && !dialog->isAncestorOf(now))) {
            problems << QStringLiteral("Tab takes the focus out of the dialog");
            return walked;
        }
        // A grid that moves between its cells on Tab keeps the focus until its last cell.
        if (now == before && controls > 1) {
            const auto* grid = qobject_cast<const grid::SpreadGrid*>(ControlOf(now, dialog));
            if (grid && grid->ProcessTab() && step < 299) continue;
        }
        if (now == before && controls > 1) {
            // The control takes the Tab itself (a text box that inserts it): the user is stuck.
            problems << NameOf(ControlOf(now, dialog), dialog) + QStringLiteral(": Tab does not leave it");
            now->nextInFocusChain()->setFocus(Qt::TabFocusReason);
            now = QApplication::focusWidget();
        }
        if (now == first || (walked.size() > 1 && ControlOf(now, dialog) == walked.first())) return walked;
        QWidget* control = ControlOf(now, dialog);
        if (control == walked.last()) continue;  // another stop inside the same control
        if (walked.contains(control)) {
            problems << QStringLiteral("Tab comes back to %1 before it reaches the first control again")
                            .arg(NameOf(control, dialog));
            return walked;
        }
        walked << control;
    }
    problems << QStringLiteral("Tab never comes back to where it started");
    return walked;
}

QStringList Names(const QList<QWidget*>& list, QWidget* top) {
    QStringList n;
    for (QWidget* w : list) n << NameOf(w, top);
    return n;
}

}  // namespace

class TestDialogTabOrder : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> owned_;
    QWidget* dialog_ = nullptr;
    // The demo customer's order window of the case before, used again to open the next dialog.
    testing::KeptSignIn kept_;

    // Signs in as the demo's customer and opens the dialog named; it is shown when this returns.
    bool Open(const QString& name) {
        if (!testing::LoadDemoData()) return false;
        order::FrmMain* m = kept_.Take();
        if (!m) m = testing::SignInToOrderWindow(QStringLiteral("KANA"), QStringLiteral("1234"));
        if (!m) return false;
        const bool editing = name.endsWith(QLatin1String(", editing"));
        dialog_ = testing::OpenWindow(m, editing ? name.section(QLatin1Char(','), 0, 0) : name);
        if (!dialog_) return false;
        owned_.reset(dialog_->isWindow() && !shell::FindForm(dialog_->objectName()) && dialog_ != m ? dialog_
                                                                                                    : nullptr);
        if (auto* site = qobject_cast<selection::FrmConst_save*>(dialog_)) {
            // As the site search window opens it: for a new site with its continue box shown, or
            // for the customer's stored site.
            if (editing) {
                site->SetFormMode(2, nullptr, QStringLiteral("1"), QStringLiteral("000001"), QString());
            } else {
                site->SetFormMode(1, nullptr, QString(), QString(), QString());
                site->chkContinueAdd->show();
            }
        }
        dialog_->show();
        if (!QTest::qWaitForWindowExposed(dialog_)) return false;
        dialog_->activateWindow();
        QApplication::setActiveWindow(dialog_);
        // What the show and the activation posted (layouts, the focus, zero-time timers) is done.
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        // A picture of the dialog beside the test program, to compare a finding with the dialog.
        const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/dialogtaborder");
        QDir().mkpath(dir);
        dialog_->grab().save(dir + QLatin1Char('/') + QString(name).replace(QLatin1Char(' '), QLatin1Char('_')) +
                             QStringLiteral(".png"));
        return true;
    }

  private slots:
    void initTestCase() { testing::RegisterWindows(); }
    void cleanupTestCase() {
        kept_.Drop();
        if (testing::TestServer::Promised()) testing::DropDemoData();
    }
    void init() {
        REQUIRE_SERVER();
        kept_.Begin(QStringLiteral("customer"));
    }
    void cleanup() {
        owned_.reset();
        dialog_ = nullptr;
        kept_.End();
    }

    void dialog_data() {
        QTest::addColumn<QString>("name");
        for (const DialogRow& r : kDialogs) QTest::newRow(r.name) << r.name;
    }

    // Tab reaches every control the dialog shows, in the order the dialog reads.
    void tabOrder_data() { dialog_data(); }
    void tabOrder() {
        REQUIRE_SERVER();
        QFETCH(QString, name);
        const DialogRow* row = RowOf(name);
        QVERIFY(Open(name));
        QWidget* d = dialog_;
        // The controls a user can reach by Tab: shown, enabled and taking the focus by Tab (a
        // widget that hands its focus to another counts as that one).
        QList<QWidget*> reachable;
        for (QWidget* w : d->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(d) || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus) || w->focusProxy())
                continue;
            if (w->isWindow()) continue;
            QWidget* c = ControlOf(w, d);
            if (!reachable.contains(c)) reachable << c;
        }
        if (reachable.isEmpty()) return;  // nothing to type into or press: a picture
        QStringList problems;
        const QList<QWidget*> walked = WalkTab(d, int(reachable.size()), problems);
        // Of a group of radio buttons Tab reaches the chosen one; the arrow keys move within it.
        const auto reachedByArrows = [&walked](QWidget* c) {
            auto* radio = qobject_cast<QRadioButton*>(c);
            if (!radio || !radio->autoExclusive() || radio->isChecked() || !radio->parentWidget()) return false;
            for (QRadioButton* r : radio->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
                if (r->isChecked() && walked.contains(r)) return true;
            return false;
        };
        for (QWidget* c : reachable)
            if (!walked.contains(c) && !reachedByArrows(c)) problems << NameOf(c, d) + QStringLiteral(": not reached by Tab");

        const QList<QWidget*> expected = ReadingOrder(walked, d, row->reading);
        // The walk is a cycle: it is compared from the control read first.
        QList<QWidget*> cycle = walked;
        if (!expected.isEmpty()) {
            const qsizetype at = cycle.indexOf(expected.first());
            std::rotate(cycle.begin(), cycle.begin() + at, cycle.end());
        }
        if (cycle != expected)
            problems << QStringLiteral("Tab goes\n    ") + Names(cycle, d).join(QStringLiteral("\n    ")) +
                            QStringLiteral("\n  the dialog reads\n    ") +
                            Names(expected, d).join(QStringLiteral("\n    "));
        // Qt Test cuts long messages short: each finding goes out whole before the verdict.
        for (const QString& p : problems) qInfo().noquote() << p;
        QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("%1 findings").arg(problems.size())));
    }

    // A fixed dialog shows a title, its system menu and the close button, no minimise or maximise
    // button, and its size is fixed; the others may be resized and maximised.
    void windowButtons_data() { dialog_data(); }
    void windowButtons() {
        REQUIRE_SERVER();
        QFETCH(QString, name);
        const DialogRow* row = RowOf(name);
        QVERIFY(Open(name));
        QWidget* d = dialog_;
        const Qt::WindowFlags f = d->windowFlags();
        if (!row->fixed) {
            QVERIFY(d->minimumSize() != d->maximumSize());
            return;
        }
        QVERIFY2(!(f & Qt::WindowMinimizeButtonHint), "a minimise button");
        QVERIFY2(!(f & Qt::WindowMaximizeButtonHint), "a maximise button");
        QVERIFY2(f & Qt::WindowTitleHint, "no title");
        QVERIFY2(f & Qt::WindowCloseButtonHint, "no close button");
        QCOMPARE(d->minimumSize(), d->size());
        QCOMPARE(d->maximumSize(), d->size());
    }
};

ORDAVO_TEST_MAIN(TestDialogTabOrder)
#include "tst_dialogtaborder.moc"
