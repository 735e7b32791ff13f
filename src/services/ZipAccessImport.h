#pragma once
// Copies tables of an Access (Jet 3 or Jet 4) file into an SQLite file with libmdb, so that the
// province post-code files can be searched with indexes and bound values. Text columns become
// TEXT COLLATE NOCASE (Jet compares without case), whole numbers and booleans INTEGER, other
// numbers REAL, dates TEXT "yyyy-mm-dd hh:mm:ss"; binary and OLE columns are left out. The copy
// records the size and change time of the file it came from, so a replaced file is noticed.
#include <QString>
#include <QStringList>
#include <QList>

namespace services {

struct AccessTableCopy {
    QString table;          // the Access table's name (found without regard to case)
    QStringList indexed;    // columns that get an index of their own in the copy, when present
};

// Writes the named tables of mdbPath into a new SQLite file at sqlitePath, which replaces an
// existing one only when the copy is complete. Tables the Access file lacks are left out (the
// statements on them fail later as on the original). Jet 3 texts are read as CP949 unless
// MDB_JET3_CHARSET says otherwise. False with a description when the file cannot be read or the
// copy cannot be written; the old copy then stays.
bool CopyAccessTables(const QString& mdbPath, const QString& sqlitePath, const QList<AccessTableCopy>& tables,
                      QString* error = nullptr);

// True when sqlitePath is a complete copy made from mdbPath as it is now (same size and change
// time as recorded at the copy).
bool AccessCopyCurrent(const QString& mdbPath, const QString& sqlitePath);

// The name of the table in which a copy keeps the size and change time of its source.
inline constexpr const char* kAccessSourceTable = "access_source";

}  // namespace services
