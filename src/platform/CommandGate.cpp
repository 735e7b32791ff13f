#include "platform/CommandGate.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollBar>
#include <QShortcut>
#include <QTabBar>
#include <QWindow>

#include "platform/Composition.h"

namespace platform {

namespace {

bool IsPopup(const QWidget* w) { return w->windowType() == Qt::Popup; }

// The widgets a click gives a command through.
bool IsCommandControl(QObject* o) {
    return qobject_cast<QAbstractButton*>(o) || qobject_cast<QComboBox*>(o) || qobject_cast<QAbstractItemView*>(o) ||
           qobject_cast<QMenuBar*>(o) || qobject_cast<QMenu*>(o) || qobject_cast<QTabBar*>(o);
}

class Gate : public QObject {
  public:
    explicit Gate(QObject* parent) : QObject(parent) {}

    void Add(QWidget* window, OpenEditStep step) {
        if (!windows_.contains(window))
            connect(window, &QObject::destroyed, this, [this, window] { windows_.remove(window); });
        windows_.insert(window, std::move(step));
    }

  protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        switch (e->type()) {
        case QEvent::Show:
            if (stepping_ && o->isWidgetType()) {
                const auto* w = static_cast<QWidget*>(o);
                if (w->isWindow() && w->isModal()) modalShown_ = true;
            }
            return false;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            const auto* m = static_cast<QMouseEvent*>(e);
            if (SeenAtWindow(o, m)) return false;
            QWidget* target = Target(o, m->position().toPoint());
            if (!target) return false;
            const OpenEditStep* step = nullptr;
            QObject* control = nullptr;
            QWidget* window = GuardedWindow(target, &control, &step);
            if (!window || !control) return false;
            if (m->button() == Qt::LeftButton)
                for (const QPointer<QWidget>& area : step->cellAreas)
                    if (area && (area == target || area->isAncestorOf(target))) return false;
            return !Passed(o, m, Pass(*step, true));
        }
        case QEvent::Wheel: {
            const auto* w = static_cast<QWheelEvent*>(e);
            if (SeenAtWindow(o, w)) return false;
            QWidget* target = Target(o, w->position().toPoint());
            QObject* control = nullptr;
            const OpenEditStep* step = nullptr;
            if (!target || !GuardedWindow(target, &control, &step)) return false;
            auto* combo = qobject_cast<QComboBox*>(control);
            if (!combo) return false;
            // The choice being worked in turns through its entries; it is stored when left.
            const QWidget* focus = QApplication::focusWidget();
            if (focus && (focus == combo || combo->isAncestorOf(focus))) return false;
            return !Passed(o, w, Pass(*step, false));
        }
        case QEvent::Shortcut: {
            QWidget* owner = ShortcutOwner(o);
            const OpenEditStep* step = nullptr;
            QObject* control = nullptr;
            if (!owner || !GuardedWindow(owner, &control, &step)) return false;
            return !Pass(*step, false);
        }
        default:
            return false;
        }
    }

  private:
    // Qt hands a press or a wheel turn to the window and then to the widget under the pointer:
    // the step has run for it at the window already when the widget's copy has its time stamp.
    bool SeenAtWindow(QObject* o, const QInputEvent* e) const {
        return o->isWidgetType() && seenType_ == e->type() && seenStamp_ == e->timestamp();
    }
    // Notes an event the step let through at the window; answers whether it may go on.
    bool Passed(QObject* o, const QInputEvent* e, bool passed) {
        if (passed && o->isWindowType()) {
            seenType_ = e->type();
            seenStamp_ = e->timestamp();
        } else {
            seenType_ = QEvent::None;
        }
        return passed;
    }

    // The widget an input event is for: the window system hands a mouse event to the window,
    // before Qt finds the widget under the pointer and moves the focus to it.
    static QWidget* Target(QObject* o, QPoint pos) {
        if (o->isWidgetType()) return static_cast<QWidget*>(o);
        if (!o->isWindowType()) return nullptr;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->windowHandle() != o) continue;
            QWidget* child = top->childAt(pos);
            return child ? child : top;
        }
        return nullptr;
    }

    // The widget a shortcut belongs to: the QShortcut's, or the first widget showing the action.
    static QWidget* ShortcutOwner(QObject* o) {
        if (auto* a = qobject_cast<QAction*>(o))
            for (QObject* shown : a->associatedObjects())
                if (shown->isWidgetType()) return static_cast<QWidget*>(shown);
        for (QObject* p = o; p; p = p->parent())
            if (p->isWidgetType()) return static_cast<QWidget*>(p);
        return nullptr;
    }

    // A helper button of the control that has the focus (a date box's calendar while its date is
    // typed). The helper of another control acts on that one, with an edit open elsewhere: a command.
    static bool HelpsFocusedControl(const QWidget* w) {
        if (!w->property(kOwnHelperButton).toBool() || !w->parentWidget()) return false;
        const QWidget* focus = QApplication::focusWidget();
        return focus && w->parentWidget()->isAncestorOf(focus);
    }

    // The guarded window target belongs to (its own widgets and its pop-ups, never another
    // window such as a dialog it opened), and the command control target is part of.
    QWidget* GuardedWindow(QWidget* target, QObject** control, const OpenEditStep** step) const {
        for (QWidget* w = target; w; w = w->parentWidget()) {
            // A scroll bar (of a list or a grid) gives no command, nor does a control's own helper
            // button while the control is being worked in.
            if (!*control && (qobject_cast<QScrollBar*>(w) || HelpsFocusedControl(w))) return nullptr;
            if (!*control && IsCommandControl(w)) *control = w;
            const auto it = windows_.constFind(w);
            if (it != windows_.constEnd()) {
                *step = &it.value();
                return w;
            }
            if (w->isWindow() && !IsPopup(w)) return nullptr;
        }
        return nullptr;
    }

    // Runs the step: true when the command may go on. A press after a store that showed a modal
    // window does not.
    bool Pass(const OpenEditStep& step, bool press) {
        if (stepping_ || !step.store) return true;
        CommitComposition();
        // A copy: the store may open a window that is guarded in turn.
        const std::function<bool()> store = step.store;
        stepping_ = true;
        modalShown_ = false;
        bool stored = false;
        try {
            stored = store();
        } catch (...) {
            stepping_ = false;
            throw;
        }
        stepping_ = false;
        return stored && !(press && modalShown_);
    }

    QHash<QWidget*, OpenEditStep> windows_;
    QEvent::Type seenType_ = QEvent::None;
    quint64 seenStamp_ = 0;
    bool stepping_ = false;
    bool modalShown_ = false;
};

Gate* TheGate() {
    static QPointer<Gate> gate;
    if (!gate) {
        gate = new Gate(qApp);
        qApp->installEventFilter(gate);
    }
    return gate;
}

}  // namespace

void GuardCommands(QWidget* window, OpenEditStep step) { TheGate()->Add(window, std::move(step)); }

}  // namespace platform
