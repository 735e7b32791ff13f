#pragma once
// The directory database server's address as config.ini keeps it ([server] ip), remembered for
// the rest of the run once it is known.
#include <QString>

namespace shell {

// The kept address, or the one config.ini holds (at most 99 characters, blanks trimmed). An empty
// value counts as not yet known, so the next call reads the file again.
QString GetDBHostName();
// Keeps the address and writes it to config.ini.
void SaveDBHostName(const QString& host);

}  // namespace shell
