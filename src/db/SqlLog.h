#pragma once
// The SQL statement logs: every statement the query routines run is timed and offered to a
// daily log of executed statements, an hourly full log of every statement and a log of slow
// statements, in the folder log/ of the data folder. Each line is stored as hexadecimal text.
#include <QString>
#include <cstdint>
#include <functional>

namespace db {

// Log state, set by the log set-up that DBInit runs.
inline int giSQLLogLevel = 0;     // 0: slow log only; 1: + executed statements; 2: + full log
inline QString gsSQLLogFile;      // daily log of executed statements
inline QString gsSQLLogFullBase;  // full log; the writer adds the hour "HH" and ".dat"
inline QString gsSQLLogSlowFile;  // slow statements
inline double gdSQLSlowTime = 3;  // seconds from which a statement counts as slow

// Log of an executed statement (writes and the insert id).
void WriteSQLLog(const QString& sql, const QString& result, double seconds);
// Full log; with preformatted, text is an already encoded line and result is ignored.
void WriteSQLFullLog(const QString& text, const QString& result, double seconds, bool preformatted);
// Slow log, with the same arguments as the full log.
void WriteSQLSlowLog(const QString& text, const QString& result, double seconds, bool preformatted);
// The hexadecimal form of a line: four digits per character of its CP949 form.
QString EncodeSQLLogLine(const QString& line);
// The encoded log line of a statement, its result text and its elapsed seconds, stamped with
// the current time. Password values in the statement are masked.
QString BuildSQLLogLine(const QString& sql, const QString& result, double seconds);
// Closes the log files kept open through a burst of statements (DBClose does, and they close
// by themselves after a short idle time).
void CloseSQLLogFiles();
// Sets the file names and the slow threshold, creates the log folder, and on the first set-up of
// a day removes the files left from the same day of an earlier year. Raises AppError when a file
// cannot be removed or the folder cannot be made, once a run for the same folder.
void SQLLogSetup();
// The log folder (log/ in the data folder).
QString SQLLogFolder();

// The millisecond tick count the query routines time their statements with. Tests may install
// their own source; nullptr restores the steady clock.
int64_t TickCount();
void SetTickSource(std::function<int64_t()> source);
// Seconds between two tick counts, as the logs record them.
inline double ElapsedSeconds(int64_t start, int64_t end) {
    return double(end - start) / 1000.0;
}

}  // namespace db
