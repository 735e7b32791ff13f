/*
 * Ties pushes and pops on Qt's override cursor stack to object lifetimes.
 */
#include "platform/WaitCursor.h"

#include <QGuiApplication>

namespace platform {

WaitCursor::WaitCursor() {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor() {
    QGuiApplication::restoreOverrideCursor();
}

OverrideCursorPause::OverrideCursorPause() {
    if (!QGuiApplication::instance()) return;
    while (const QCursor* c = QGuiApplication::overrideCursor()) {
        // Popping runs from the top down, so prepending lets the destructor push the cursors back
        // in their old order.
        saved_.prepend(*c);
        QGuiApplication::restoreOverrideCursor();
    }
}

OverrideCursorPause::~OverrideCursorPause() {
    for (const QCursor& c : saved_) QGuiApplication::setOverrideCursor(c);
}

}  // namespace platform
