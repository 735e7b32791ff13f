#pragma once
// What a statement does to stored data, read from its text.
#include <QString>

namespace db {

// Statements that change nothing stored (reads, session settings, the start of a transaction):
// these are sent again after the connection was lost during them, and their failure loses no
// change. Anything else may already have been carried out by the server, so it is not repeated.
bool ChangesNothing(const QString& sql);

}  // namespace db
