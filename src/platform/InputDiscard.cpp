#include "platform/InputDiscard.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>

namespace platform {

namespace {

// The input events a user makes on purpose; moving the pointer, painting and timers are left
// alone.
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

class InputEater : public QObject {
  public:
    bool eventFilter(QObject*, QEvent* e) override { return IsUserInput(e->type()); }
};

QPointer<InputEater> gEater;
unsigned gRound = 0;  // the last DiscardPendingInput; only its own end takes the filter away

// Time the event loop gets, after it has come round once, to hand out what is still queued:
// events that wait in the window system's queue are delivered in the same or the next pass.
constexpr int kQueueRunMs = 100;

}  // namespace

void DiscardPendingInput() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    if (!gEater) {
        gEater = new InputEater;
        gEater->setParent(app);
        app->installEventFilter(gEater);
    }
    const unsigned round = ++gRound;
    // The first timer runs when the event loop (or the loop of a box shown next) has control
    // again; the queued input is handed out meanwhile and eaten.
    QTimer::singleShot(0, app, [round] {
        QTimer::singleShot(kQueueRunMs, QCoreApplication::instance(), [round] {
            if (round != gRound || !gEater) return;
            QCoreApplication::instance()->removeEventFilter(gEater);
            delete gEater.data();
        });
    });
}

bool DiscardingInput() { return !gEater.isNull(); }

void UnresponsiveSpan::End(bool failed) {
    if (ended_) return;
    ended_ = true;
    if (failed || timer_.elapsed() >= kUnresponsiveMs) DiscardPendingInput();
}

}  // namespace platform
