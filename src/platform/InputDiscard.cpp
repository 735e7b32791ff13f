#include "platform/InputDiscard.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>

namespace platform {

bool IsUserInput(QEvent::Type t) {
    switch (t) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
        return true;
    default:
        return false;
    }
}

namespace {

class InputEater : public QObject {
  public:
    bool eventFilter(QObject*, QEvent* e) override { return IsUserInput(e->type()); }
};

QPointer<InputEater> gEater;
unsigned gRound = 0;  // the last DiscardPendingInput; only its own end takes the filter away

// Passes of the event loop (or of the loop of a box shown next) during which input is eaten:
// what was queued meanwhile is handed out in the first of them (input still in the window
// system's own queue is turned into events in one pass and delivered in the same or the next).
constexpr int kQueuePasses = 3;

// Takes the filter away after the given passes, unless a later DiscardPendingInput runs.
void EndAfterPasses(unsigned round, int passes) {
    QTimer::singleShot(0, QCoreApplication::instance(), [round, passes] {
        if (round != gRound || !gEater) return;
        if (passes > 1) {
            EndAfterPasses(round, passes - 1);
            return;
        }
        QCoreApplication::instance()->removeEventFilter(gEater);
        delete gEater.data();
    });
}

}  // namespace

void DiscardPendingInput() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    if (!gEater) {
        gEater = new InputEater;
        gEater->setParent(app);
        app->installEventFilter(gEater);
    }
    EndAfterPasses(++gRound, kQueuePasses);
}

bool DiscardingInput() { return !gEater.isNull(); }

void UnresponsiveSpan::End(bool failed) {
    if (ended_) return;
    ended_ = true;
    if (failed || timer_.elapsed() >= kUnresponsiveMs) DiscardPendingInput();
}

}  // namespace platform
