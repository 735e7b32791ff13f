#pragma once
// Masking of password values in statement text shown to people or written to the logs.
#include <QString>

namespace db {

// The statement with "***" in place of every quoted value compared with or assigned to the
// columns loginpwd and loginpwd2, and of the optvalue of an option whose name ends in PWD.
// Everything else is kept as it stands.
QString RedactSecrets(const QString& sql);
// The result text a statement gave, "***" when the statement reads one of those values.
QString RedactResult(const QString& sql, const QString& result);

}  // namespace db
