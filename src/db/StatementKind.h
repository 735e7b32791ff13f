#pragma once
// What a statement does to stored data, read from its text.
#include <QList>
#include <QString>
#include <optional>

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

// Whether a write changes one row at most, read from its text (what a statement the server refused
// may have left on a table that keeps its writes). Text the reading does not know (a comment, a
// double quote) counts as more rows.
// An INSERT of one row of values (VALUES with one row, or SET).
bool InsertsOneRow(const QString& sql);
// A column a condition holds to one value: the condition of an UPDATE or DELETE of one table that
// is nothing but "column = value" terms joined by AND (an ORDER BY or LIMIT may follow). number:
// the value is a number rather than a quoted text.
struct PinnedColumn {
    QString column;  // lower case
    bool number;
};
// The columns such a condition pins; none for any other statement or condition.
std::optional<QList<PinnedColumn>> PinnedColumns(const QString& sql);
// A column of a unique key of a table; text: of a text type (a number compared with it matches
// every text that reads as that number).
struct KeyColumn {
    QString name;
    bool text;
};
using UniqueKey = QList<KeyColumn>;
// Whether the pinned columns hold every column of one of the keys: at most one row meets them.
bool PinsOneRow(const QList<PinnedColumn>& pinned, const QList<UniqueKey>& keys);

}  // namespace db
