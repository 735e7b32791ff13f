#pragma once
// The commands of a window, found from the window itself: every visible, enabled button, choice,
// list (and its headings), menu bar entry, shortcut and button key, each by left click (and a
// list also by right click, which opens its menu, and a choice also by the wheel) or by its keys. A command added to a window
// later is in the table without a change to a test.
//
// A command is given as the user gives it: a click through the window system (press and release
// in one turn of the event loop, a fast click), keys to the widget that has the focus. Give()
// watches the widget that takes the input: at the moment that widget receives it (before it does
// anything with it) `atReceipt` runs, and the input is then taken away from it, so the command
// itself does not run. Whether the window stored an open edit before its command saw the input
// is what a test reads at that moment.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QHeaderView>
#include <QKeySequence>
#include <QMenuBar>
#include <QPointer>
#include <QShortcut>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>
#include <functional>

namespace testing {

struct WindowCommand {
    enum Kind { Click, RightClick, Wheel, Keys };
    QString name;     // for the table's rows: how the command shows, and how it is given
    QString locator;  // the widget, QShortcut or QAction, from the window down
    Kind kind = Click;
    QString entry;    // a menu bar entry's text
    QKeySequence keys;
};

namespace commandtable {

inline QString Segment(QObject* o) {
    int n = 0;
    if (QObject* p = o->parent())
        for (QObject* sibling : p->children()) {
            if (sibling == o) break;
            if (sibling->metaObject() == o->metaObject() && sibling->objectName() == o->objectName()) ++n;
        }
    return QString::fromLatin1(o->metaObject()->className()) + QLatin1Char(':') + o->objectName() + QLatin1Char(':') +
           QString::number(n);
}

inline QString Locator(QWidget* window, QObject* o) {
    QStringList path;
    for (QObject* p = o; p && p != window; p = p->parent()) path.prepend(Segment(p));
    return path.join(QLatin1Char('/'));
}

inline QObject* Find(QWidget* window, const QString& locator) {
    QObject* o = window;
    for (const QString& seg : locator.split(QLatin1Char('/'))) {
        QObject* found = nullptr;
        for (QObject* c : o->children())
            if (Segment(c) == seg) {
                found = c;
                break;
            }
        if (!found) return nullptr;
        o = found;
    }
    return o;
}

// Shown to the user and usable: visible in the window, enabled, not of zero size.
inline bool Usable(QWidget* window, QWidget* w) {
    return w->isVisibleTo(window) && w->isEnabled() && w->width() > 0 && w->height() > 0;
}

inline QString Caption(QWidget* window, QObject* o) {
    QString text;
    if (auto* b = qobject_cast<QAbstractButton*>(o)) text = b->text();
    else if (auto* c = qobject_cast<QComboBox*>(o)) text = c->currentText();
    text.remove(QLatin1Char('&'));
    QString s = QString::fromLatin1(o->metaObject()->className());
    if (!o->objectName().isEmpty()) s += QLatin1Char(' ') + o->objectName();
    if (const QVariant index = o->property("Index"); index.isValid()) s += QLatin1Char('(') + index.toString() + QLatin1Char(')');
    if (auto* h = qobject_cast<QHeaderView*>(o)) s += h->orientation() == Qt::Horizontal ? " (columns)" : " (rows)";
    if (!text.isEmpty()) s += QStringLiteral(" \"") + text + QLatin1Char('"');
    // Where it stands: its two nearest named containers.
    int named = 0;
    for (QObject* p = o->parent(); p && p != window && named < 2; p = p->parent())
        if (!p->objectName().isEmpty() && !p->objectName().startsWith(QLatin1String("qt_"))) {
            s += QStringLiteral(" in ") + p->objectName();
            ++named;
        }
    return s;
}

// The point a click lands on, in the widget's own coordinates.
inline QPoint ClickPoint(QWidget* w) {
    if (auto* view = qobject_cast<QAbstractItemView*>(w); view && !qobject_cast<QHeaderView*>(w)) {
        // The first cell, where there is one; the middle of the empty list otherwise.
        const QModelIndex first = view->model() ? view->model()->index(0, 0) : QModelIndex();
        QRect r = first.isValid() ? view->visualRect(first) : QRect();
        if (!r.isValid() || !view->viewport()->rect().contains(r.center())) r = view->viewport()->rect();
        return view->viewport()->mapTo(w, r.center());
    }
    return w->rect().center();
}

}  // namespace commandtable

// Every command of window.
inline QList<WindowCommand> WindowCommands(QWidget* window) {
    using namespace commandtable;
    QList<WindowCommand> out;
    const auto add = [&](QObject* o, WindowCommand::Kind kind, const QString& name, const QString& entry = {},
                         const QKeySequence& keys = {}) {
        out.append({name, Locator(window, o), kind, entry, keys});
    };
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!Usable(window, w) || w->window() != window) continue;
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            add(w, WindowCommand::Click, Caption(window, w));
            const QKeySequence mnemonic = QKeySequence::mnemonic(b->text());
            if (!mnemonic.isEmpty()) add(w, WindowCommand::Keys, mnemonic.toString() + QStringLiteral(" of ") + Caption(window, w), {}, mnemonic);
        } else if (qobject_cast<QComboBox*>(w)) {
            add(w, WindowCommand::Click, Caption(window, w));
            // The wheel over a choice changes it without a click.
            add(w, WindowCommand::Wheel, QStringLiteral("wheel over ") + Caption(window, w));
        } else if (qobject_cast<QAbstractItemView*>(w)) {
            // A list within a choice is its pop-up, which the choice's click opens.
            bool inChoice = false;
            for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
                if (qobject_cast<QComboBox*>(p)) inChoice = true;
            if (inChoice) continue;
            add(w, WindowCommand::Click, Caption(window, w));
            add(w, WindowCommand::RightClick, QStringLiteral("right click on ") + Caption(window, w));
        } else if (auto* bar = qobject_cast<QMenuBar*>(w)) {
            for (QAction* a : bar->actions())
                if (a->isVisible() && a->isEnabled() && !a->isSeparator())
                    add(w, WindowCommand::Click, QStringLiteral("menu \"") + a->text().trimmed() + QLatin1Char('"'), a->text());
        }
    }
    for (QShortcut* s : window->findChildren<QShortcut*>())
        if (s->isEnabled() && !s->key().isEmpty()) add(s, WindowCommand::Keys, s->key().toString(), {}, s->key());
    for (QAction* a : window->findChildren<QAction*>())
        if (a->isEnabled() && !a->shortcut().isEmpty())
            add(a, WindowCommand::Keys, a->shortcut().toString() + QStringLiteral(" of ") + a->text(), {}, a->shortcut());
    // A name twice (two boxes of the same make in one container) is told apart by its place.
    QHash<QString, int> seen;
    for (WindowCommand& c : out)
        if (const int n = ++seen[c.name]; n > 1) c.name += QStringLiteral(" #") + QString::number(n);
    return out;
}

// Takes the input away from the widget that receives it, once atReceipt has run.
class ReceiptProbe : public QObject {
  public:
    explicit ReceiptProbe(std::function<void()> atReceipt) : atReceipt_(std::move(atReceipt)) {}
    int received = 0;

  protected:
    bool eventFilter(QObject*, QEvent* e) override {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::Shortcut:
            if (received++ == 0 && atReceipt_) atReceipt_();
            return true;
        case QEvent::MouseButtonRelease:
            return true;
        default:
            return false;
        }
    }

  private:
    std::function<void()> atReceipt_;
};

// Gives the command; false when the window no longer has its widget (the row names a command
// this window does not show).
inline bool GiveCommand(QWidget* window, const WindowCommand& c, ReceiptProbe* probe) {
    QObject* o = commandtable::Find(window, c.locator);
    if (!o) return false;
    if (c.kind == WindowCommand::Keys) {
        o->installEventFilter(probe);
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : window;
        for (int i = 0; i < c.keys.count(); ++i) {
            const QKeyCombination k = c.keys[i];
            QTest::keyClick(focus, k.key(), k.keyboardModifiers());
        }
        o->removeEventFilter(probe);
        return true;
    }
    auto* w = qobject_cast<QWidget*>(o);
    if (!w) return false;
    QPoint at = commandtable::ClickPoint(w);
    if (auto* bar = qobject_cast<QMenuBar*>(w)) {
        QAction* entry = nullptr;
        for (QAction* a : bar->actions())
            if (a->text() == c.entry) entry = a;
        if (!entry) return false;
        at = bar->actionGeometry(entry).center();
    }
    QWidget* top = w->window();
    const QPoint inTop = w->mapTo(top, at);
    QPointer<QWidget> under = top->childAt(inTop);
    if (!under) under = top;
    under->installEventFilter(probe);
    if (c.kind == WindowCommand::Wheel) {
        // To the window, as the window system hands the wheel over: the window finds the widget
        // under the pointer.
        QWheelEvent wheel(inTop, top->mapToGlobal(inTop), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(top->windowHandle(), &wheel);
        QApplication::processEvents();
        if (under) under->removeEventFilter(probe);
        return true;
    }
    QTest::mouseClick(top->windowHandle(), c.kind == WindowCommand::RightClick ? Qt::RightButton : Qt::LeftButton,
                      Qt::NoModifier, inTop);
    if (under) under->removeEventFilter(probe);
    return true;
}

}  // namespace testing
