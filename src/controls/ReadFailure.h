#pragma once
// The one box of a quiet read that failed, for the window that made it: that the data could not
// be read (a lock wait, a time-out or a failed connect in their own words), with the error and the
// statement after it. Nothing is shown for a statement not sent: it follows a failure told already.
#include "db/Action.h"

namespace controls {

void TellReadFailed(const db::StatementOutcome& o);

}  // namespace controls
