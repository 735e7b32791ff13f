#pragma once
// What a statement does to stored data, read from its text.
#include <QString>

namespace db {

// Statements that change nothing stored (reads, session settings, the start of a transaction):
// these are sent again after the connection was lost during them, and their failure loses no
// change. Anything else may already have been carried out by the server, so it is not repeated.
bool ChangesNothing(const QString& sql);

// The table a write names first (INSERT or REPLACE INTO t, UPDATE t, DELETE FROM t), without its
// database and quotes, in lower case; empty for any other statement.
QString WrittenTable(const QString& sql);

// Whether a table of the engine named undoes its writes on ROLLBACK. MyISAM (the default engine of
// MySQL 5.0 and 5.1), MEMORY, MERGE, ARCHIVE, CSV and Aria keep what was written.
bool EngineRollsBack(const QString& engine);

}  // namespace db
