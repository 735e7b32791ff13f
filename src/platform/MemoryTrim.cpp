#include "platform/MemoryTrim.h"

#include <QApplication>
#include <QBackingStore>
#include <QEvent>
#include <QFont>
#include <QPixmapCache>
#include <QWidget>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

void ReleaseFreeHeap() {
    // A window kept while it is closed (the product window between searches, a combo box's list,
    // a context menu) keeps its screen buffer, a full picture of the window, until it is deleted.
    // Hidden, it draws nothing; when it shows again it gets a buffer of its size back and paints
    // all of it.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible()) continue;
        QBackingStore* store = w->backingStore();
        if (store && !store->size().isEmpty()) store->resize(QSize(0, 0));
    }
    QPixmapCache::clear();
    // Ends this thread's font cache: fonts still in use see that their engines came from a cache
    // that is gone and load them again from a new one; an engine a text layout still holds lives
    // until the layout lets it go.
    QFont::cleanup();
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

ClosedWindowTrim::ClosedWindowTrim(QObject* parent, std::function<void()> release, int delayMs)
    : QObject(parent), release_(release ? std::move(release) : std::function<void()>(&ReleaseFreeHeap)) {
    timer_.setSingleShot(true);
    timer_.setInterval(delayMs);
    connect(&timer_, &QTimer::timeout, this, [this] {
        ++releases_;
        release_();
    });
}

bool ClosedWindowTrim::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::Hide && o->isWidgetType()) {
        const auto* w = static_cast<const QWidget*>(o);
        // Windows only: a pop-up list, a tool tip or a control going out of view frees nothing.
        const Qt::WindowType t = w->windowType();
        if (w->isWindow() && t != Qt::Popup && t != Qt::ToolTip && t != Qt::SplashScreen) timer_.start();
    }
    return false;
}

}  // namespace platform
