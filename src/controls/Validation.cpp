/*
 * Refuses focus moves out of a guarded widget while its check answers false. SetValidateCheck and
 * SetValidationTarget create one application-wide event filter on first use and fill its tables.
 * For a mouse press, Tab or mnemonic, the filter works out which widget would get the focus and
 * asks ValidateFocusMove, which finds the owner around the current focus and runs its check; a
 * false makes the filter swallow the event. While a check runs, the shared running flag lets
 * events and nested calls pass, so the check can show a message box.
 */
#include "controls/Validation.h"

#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QShortcutEvent>
#include <QVariant>
#include <QWindow>

namespace controls {

namespace {

// Kept as a dynamic property on the widget itself, so the setting ends with the widget and needs
// no table.
const char* const kCausesValidation = "CausesValidation";

class ValidationFilter : public QObject {
  public:
    explicit ValidationFilter(QObject* parent) : QObject(parent) {}

    // The keys are plain pointers; the destroyed handlers made at registration remove them, so no
    // entry outlives its widget.
    QHash<QWidget*, ValidateCheck> checks;
    // The target may be destroyed before its key; the QPointer then turns null.
    QHash<QWidget*, QPointer<QWidget>> targets;
    bool running = false;

    // The widget a click on w is judged as a move to: a registered target of w or a parent,
    // else the one the toolkit gives the focus to.
    QWidget* ClickedTarget(QWidget* w) const;

    // The nearest registered widget wins, and the search stops at the window, so a dialog is not
    // guarded by a check on its parent window.
    QWidget* OwnerOf(QWidget* w) const {
        for (QWidget* x = w; x; x = x->parentWidget()) {
            if (checks.contains(x)) return x;
            if (x->isWindow()) break;
        }
        return nullptr;
    }

  protected:
    bool eventFilter(QObject* o, QEvent* e) override;
};

// The application object owns the filter and deletes it; the QPointer then reads null instead of
// dangling.
QPointer<ValidationFilter> g_filter;

// Returns null while there is no application object, and the registering functions then do
// nothing.
ValidationFilter* Filter() {
    if (!g_filter && qApp) {
        g_filter = new ValidationFilter(qApp);
        qApp->installEventFilter(g_filter);
    }
    return g_filter.data();
}

QWidget* DeepestProxy(QWidget* w) {
    while (w && w->focusProxy()) w = w->focusProxy();
    return w;
}

// The widget a mouse press on w gives the focus to, as the toolkit chooses it: the first enabled
// widget from w up to its window that takes the focus by clicking (it and its focus proxy).
QWidget* ClickTarget(QWidget* w) {
    for (QWidget* x = w; x; x = x->parentWidget()) {
        if (x->isEnabled()) {
            QWidget* f = DeepestProxy(x);
            if ((x->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus &&
                (f->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus)
                return f;
        }
        if (x->isWindow()) break;
    }
    return nullptr;
}

QWidget* WidgetOfWindow(QWindow* window) {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->windowHandle() == window) return top;
    return nullptr;
}

QWidget* ValidationFilter::ClickedTarget(QWidget* w) const {
    for (QWidget* x = w; x && !targets.isEmpty(); x = x->parentWidget()) {
        // A registered entry ends the search even if its target is gone; the null result lets the
        // click pass without a check.
        if (const auto it = targets.constFind(x); it != targets.constEnd()) return it->data();
        if (x->isWindow()) break;
    }
    return ClickTarget(w);
}

bool ValidationFilter::eventFilter(QObject* o, QEvent* e) {
    // The filter sees the events of the whole application, so the cheap tests come first.
    if (running || checks.isEmpty()) return false;
    switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::Shortcut:
            break;
        default:
            return false;
    }
    // Only a focus that is in a control with a check can be refused a move.
    if (!OwnerOf(QApplication::focusWidget())) return false;
    switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            // A spontaneous press reaches the window first; the toolkit gives the focus to the
            // clicked control before its own event filters see the press there, so the press is
            // judged at the window.
            auto* me = static_cast<QMouseEvent*>(e);
            QWidget* clicked = nullptr;
            if (auto* window = qobject_cast<QWindow*>(o)) {
                QWidget* top = WidgetOfWindow(window);
                if (!top) return false;
                const QPoint pos = me->position().toPoint();
                clicked = top->childAt(pos);
                // childAt gives null where the press hits the window's own background.
                if (!clicked) clicked = top;
            } else if (o->isWidgetType() && !e->spontaneous()) {
                // A press the program sends directly to a widget is judged here; spontaneous ones
                // are left to the window branch.
                clicked = static_cast<QWidget*>(o);
            } else {
                return false;
            }
            QWidget* target = ClickedTarget(clicked);
            return target && !ValidateFocusMove(target);
        }
        case QEvent::KeyPress: {
            // A typed key passes the QWindow first; it is judged only once it reaches a widget,
            // where posted keys arrive as well.
            if (!o->isWidgetType()) return false;
            auto* ke = static_cast<QKeyEvent*>(e);
            if (ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
            bool next;
            // Shift+Tab may arrive as Backtab or as Tab with the Shift modifier.
            if (ke->key() == Qt::Key_Backtab ||
                (ke->key() == Qt::Key_Tab && (ke->modifiers() & Qt::ShiftModifier)))
                next = false;
            else if (ke->key() == Qt::Key_Tab)
                next = true;
            else
                return false;
            QWidget* focus = QApplication::focusWidget();
            if (!focus || focus->window() != static_cast<QWidget*>(o)->window()) return false;
            QWidget* target = TabTarget(focus, next);
            return target && !ValidateFocusMove(target);
        }
        case QEvent::Shortcut: {
            if (!o->isWidgetType()) return false;
            QWidget* target = static_cast<QWidget*>(o);
            // A label's mnemonic moves the focus to its buddy, so the buddy is judged; a label
            // without one passes.
            if (auto* label = qobject_cast<QLabel*>(target)) target = label->buddy();
            return target && !ValidateFocusMove(target);
        }
        default:
            return false;
    }
}

}  // namespace

void SetValidateCheck(QWidget* owner, ValidateCheck check) {
    ValidationFilter* f = Filter();
    if (!f || !owner) return;
    // Empty functions are never stored, so ValidateFocusMove can call what it finds without
    // testing it.
    if (!check) {
        f->checks.remove(owner);
        return;
    }
    // Replacing a check keeps the handler connected earlier instead of adding another.
    if (!f->checks.contains(owner)) {
        QObject::connect(owner, &QObject::destroyed, f, [f, owner] { f->checks.remove(owner); });
    }
    f->checks.insert(owner, std::move(check));
}

void SetValidationTarget(QWidget* w, QWidget* target) {
    ValidationFilter* f = Filter();
    if (!f || !w) return;
    if (!target) {
        f->targets.remove(w);
        return;
    }
    if (!f->targets.contains(w)) {
        QObject::connect(w, &QObject::destroyed, f, [f, w] { f->targets.remove(w); });
    }
    f->targets.insert(w, target);
}

void SetCausesValidation(QWidget* w, bool on) {
    if (w) w->setProperty(kCausesValidation, on);
}

bool CausesValidation(const QWidget* w) {
    for (const QWidget* x = w; x; x = x->parentWidget()) {
        const QVariant v = x->property(kCausesValidation);
        if (v.isValid()) return v.toBool();
        if (x->isWindow()) break;
    }
    return true;
}

bool ValidateFocusMove(QWidget* target) {
    ValidationFilter* f = g_filter.data();
    if (!f || f->running || !target) return true;
    QWidget* focus = QApplication::focusWidget();
    if (!focus || focus->window() != target->window()) return true;
    QWidget* owner = f->OwnerOf(focus);
    // A move within the owner does not leave it, so it needs no check.
    if (!owner || target == owner || owner->isAncestorOf(target)) return true;
    if (!CausesValidation(target)) return true;
    // The check is copied so that it stays alive if its table entry is replaced or removed while
    // it runs.
    const ValidateCheck check = f->checks.value(owner);
    f->running = true;
    const bool ok = check();
    // The filter may have been destroyed while the check ran, so the guarded pointer is asked
    // again instead of using f.
    if (g_filter) g_filter->running = false;
    return ok;
}

// Walks the focus chain forward once around. Tab takes the first match; Shift+Tab keeps
// overwriting found, so the last match before from remains. In a chain A, B, C starting from B,
// the walk meets C and then A: Tab gives C, Shift+Tab gives A. Null means that no other widget
// qualifies.
QWidget* TabTarget(QWidget* from, bool next) {
    if (!from) return nullptr;
    QWidget* top = from->window();
    QWidget* found = nullptr;
    for (QWidget* test = from->nextInFocusChain(); test && test != from;
         test = test->nextInFocusChain()) {
        if ((test->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !test->focusProxy() &&
            test->window() == top && test->isVisibleTo(top) && test->isEnabled() &&
            DeepestProxy(test) != from) {
            found = test;
            if (next) break;
        }
    }
    return found;
}

bool ValidationRunning() {
    return g_filter && g_filter->running;
}

}  // namespace controls
