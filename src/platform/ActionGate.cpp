#include "platform/ActionGate.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <vector>

namespace platform {

namespace {
int gActions = 0;
// The count of actions under way when the innermost open user window opened: the window's own
// actions are those above it.
int gFloor = 0;
bool gActionFailed = false;
struct Deferred {
    QPointer<QObject> ctx;
    std::function<void()> f;
};
std::vector<Deferred> gDeferred;

void RunDeferredLater() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    QTimer::singleShot(0, app, [] {
        // Each runs only while no action is under way: one of them may start an action, and
        // the rest then wait for its end.
        while (gActions == 0 && !gDeferred.empty()) {
            Deferred d = std::move(gDeferred.front());
            gDeferred.erase(gDeferred.begin());
            if (d.ctx) d.f();
        }
    });
}
}  // namespace

void BeginActionGate() { ++gActions; }

void EndActionGate() {
    if (gActions == 0) return;
    if (--gActions > gFloor) return;
    gActionFailed = false;
    if (gActions == 0 && !gDeferred.empty()) RunDeferredLater();
}

void WhenNoAction(QObject* ctx, std::function<void()> f) {
    if (gActions == 0) {
        f();
        return;
    }
    gDeferred.push_back(Deferred{ctx, std::move(f)});
}

void AfterAction(QObject* ctx, std::function<void()> f) {
    if (gActions > 0) {
        gDeferred.push_back(Deferred{ctx, std::move(f)});
        return;
    }
    QPointer<QObject> guard(ctx);
    QTimer::singleShot(0, ctx, [guard, f = std::move(f)] {
        if (guard) WhenNoAction(guard, f);
    });
}

void SetActionFailed(bool failed) {
    if (gActions > gFloor) gActionFailed = failed;
}

bool ActionFailed() { return gActionFailed; }

UserWindowGate::UserWindowGate() : floor_(gFloor), failed_(gActionFailed) {
    gFloor = gActions;
    gActionFailed = false;
}

UserWindowGate::~UserWindowGate() {
    gFloor = floor_;
    gActionFailed = failed_;
}

}  // namespace platform
