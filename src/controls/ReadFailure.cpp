/*
 * Turns the outcome of a failed read into at most one message box, with the wording picked by the
 * kind of result.
 */
#include "controls/ReadFailure.h"

#include "db/Action.h"
#include "db/cMySQL.h"
#include "platform/Messages.h"

namespace controls {

void TellReadFailed(const db::StatementOutcome& o) {
    using R = db::StatementOutcome::Result;
    if (o.ok() || o.result == R::NotSent) return;
    // A failed connect has its own text and leaves here, so no Detail block is appended.
    if (o.result == R::ConnectFailed) {
        platform::MsgBox(db::cMySQL::ReadConnectFailedText(o.error, o.text), platform::vbOKOnly);
        return;
    }
    QString text = o.result == R::LockWait || o.result == R::Deadlock ? db::Action::LockedReadText()
                                                                       : db::cMySQL::ReadFailedText();
    // The wait is put in front of ReadFailedText, which NoAnswer was given above.
    if (o.result == R::NoAnswer) text = db::Action::NoAnswerText(o.waitedSeconds) + QStringLiteral("\r\n") + text;
    platform::MsgBox(text + QStringLiteral("\r\n\r\n") + db::Action::Detail(o), platform::vbExclamation);
}

}  // namespace controls
