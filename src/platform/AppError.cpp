/*
 * Carries a raised error to its box: a handler opens an ErrScope, and code it calls reads the
 * error through CurrentError.
 */
#include "platform/AppError.h"

#include "platform/Messages.h"

namespace platform {

const char* AppError::what() const noexcept {
    // Built on first use and kept in the object, so the returned pointer stays valid as long as
    // the error does.
    if (what_.isEmpty())
        what_ = QStringLiteral("Error %1 (%2) in %3").arg(number_).arg(description_, source_).toUtf8();
    return what_.constData();
}

namespace {
const AppError* g_current = nullptr;
}

const AppError* CurrentError() { return g_current; }

// Only the address is kept, so e must outlive the scope.
ErrScope::ErrScope(const AppError& e) : previous_(g_current) { g_current = &e; }
ErrScope::~ErrScope() { g_current = previous_; }

QString ErrBoxText(const AppError& e, const QString& where) {
    return QStringLiteral("Error %1 (%2) in procedure %3").arg(e.Number()).arg(e.Description(), where);
}

void ErrBox(const AppError& e, const QString& where) {
    if (FollowUpErrorsSuppressed()) return;
    MsgBox(ErrBoxText(e, where), vbOKOnly);
}

}  // namespace platform
