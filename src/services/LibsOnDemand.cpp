// The post-code database's libraries (SQLite, libzip for the downloaded archive, libmdb for the
// province files) are loaded when the program first uses them rather than when it starts: the
// sign-in window needs none of them (see platform/OnDemand.h).

// glib before mdbtools.h, which includes it inside its extern "C" block.
#include <glib.h>
#include <mdbtools.h>
#include <sqlite3.h>
#include <zip.h>

#include "platform/OnDemand.h"

namespace {

// Gives the SQLite, libzip and libmdb functions used by the post-code code an entry apiece, tying
// a function to the library file it is taken from. An entry lists the library constant, return
// type, function name, typed parameters, then the same parameters as bare arguments in the same
// order. The headers included above declare these functions too, so a changed signature has to
// agree with them. Entries of one library share one constant because its handles pass from call to
// call: a sqlite3* from sqlite3_open_v2 must reach the same library in sqlite3_close.
constexpr char kSqlite[] = "libsqlite3.so.0";
// The number after .so is the library's binary interface version, so raising it means checking the
// signatures and structures of the libzip group against the matching header. The error calls in
// that group belong together: zip_open reports failure as an int code, zip_error_init_with_code
// turns it into a zip_error_t, and the text from zip_error_strerror must be copied before
// zip_error_fini releases it.
constexpr char kZip[] = "libzip.so.4";
// The libmdb group works on shared state: mdb_bind_column stores the caller's buffer and length
// pointers in the table definition, and mdb_fetch_row writes through them later. Those buffers
// must therefore outlive the last fetch, and the MdbTableDef layout in the header must fit the
// library named here.
constexpr char kMdb[] = "libmdb.so.3";

}  // namespace

// SQLite
ON_DEMAND(kSqlite, int, sqlite3_open_v2, (const char* f, sqlite3** db, int flags, const char* vfs), (f, db, flags, vfs))
ON_DEMAND(kSqlite, int, sqlite3_close, (sqlite3 * db), (db))
ON_DEMAND(kSqlite, int, sqlite3_busy_timeout, (sqlite3 * db, int ms), (db, ms))
ON_DEMAND(kSqlite, int, sqlite3_exec,
          (sqlite3 * db, const char* sql, int (*cb)(void*, int, char**, char**), void* arg, char** err),
          (db, sql, cb, arg, err))
ON_DEMAND(kSqlite, int, sqlite3_prepare_v2,
          (sqlite3 * db, const char* sql, int n, sqlite3_stmt** st, const char** tail), (db, sql, n, st, tail))
ON_DEMAND(kSqlite, int, sqlite3_bind_int64, (sqlite3_stmt * st, int i, sqlite3_int64 v), (st, i, v))
ON_DEMAND(kSqlite, int, sqlite3_bind_null, (sqlite3_stmt * st, int i), (st, i))
ON_DEMAND(kSqlite, int, sqlite3_bind_text,
          (sqlite3_stmt * st, int i, const char* v, int n, void (*del)(void*)), (st, i, v, n, del))
ON_DEMAND(kSqlite, int, sqlite3_step, (sqlite3_stmt * st), (st))
ON_DEMAND(kSqlite, int, sqlite3_reset, (sqlite3_stmt * st), (st))
ON_DEMAND(kSqlite, int, sqlite3_finalize, (sqlite3_stmt * st), (st))
ON_DEMAND(kSqlite, sqlite3_int64, sqlite3_column_int64, (sqlite3_stmt * st, int i), (st, i))
ON_DEMAND(kSqlite, const unsigned char*, sqlite3_column_text, (sqlite3_stmt * st, int i), (st, i))
ON_DEMAND(kSqlite, int, sqlite3_errcode, (sqlite3 * db), (db))
ON_DEMAND(kSqlite, const char*, sqlite3_errmsg, (sqlite3 * db), (db))
ON_DEMAND(kSqlite, const char*, sqlite3_errstr, (int code), (code))
ON_DEMAND(kSqlite, void, sqlite3_free, (void* p), (p))

// libzip
ON_DEMAND(kZip, zip_t*, zip_open, (const char* path, int flags, int* error), (path, flags, error))
ON_DEMAND(kZip, void, zip_discard, (zip_t * z), (z))
ON_DEMAND(kZip, const char*, zip_strerror, (zip_t * z), (z))
ON_DEMAND(kZip, zip_int64_t, zip_get_num_entries, (zip_t * z, zip_flags_t f), (z, f))
ON_DEMAND(kZip, const char*, zip_get_name, (zip_t * z, zip_uint64_t i, zip_flags_t f), (z, i, f))
ON_DEMAND(kZip, zip_file_t*, zip_fopen_index, (zip_t * z, zip_uint64_t i, zip_flags_t f), (z, i, f))
ON_DEMAND(kZip, zip_int64_t, zip_fread, (zip_file_t * f, void* buf, zip_uint64_t n), (f, buf, n))
ON_DEMAND(kZip, int, zip_fclose, (zip_file_t * f), (f))
ON_DEMAND(kZip, const char*, zip_file_strerror, (zip_file_t * f), (f))
ON_DEMAND(kZip, void, zip_error_init_with_code, (zip_error_t * e, int code), (e, code))
ON_DEMAND(kZip, const char*, zip_error_strerror, (zip_error_t * e), (e))
ON_DEMAND(kZip, void, zip_error_fini, (zip_error_t * e), (e))

// libmdb
ON_DEMAND(kMdb, MdbHandle*, mdb_open, (const char* path, MdbFileFlags flags), (path, flags))
ON_DEMAND(kMdb, void, mdb_close, (MdbHandle * mdb), (mdb))
ON_DEMAND(kMdb, void, mdb_set_date_fmt, (MdbHandle * mdb, const char* fmt), (mdb, fmt))
ON_DEMAND(kMdb, void, mdb_set_boolean_fmt_numbers, (MdbHandle * mdb), (mdb))
ON_DEMAND(kMdb, GPtrArray*, mdb_read_catalog, (MdbHandle * mdb, int type), (mdb, type))
ON_DEMAND(kMdb, MdbTableDef*, mdb_read_table_by_name, (MdbHandle * mdb, gchar* name, int type), (mdb, name, type))
ON_DEMAND(kMdb, GPtrArray*, mdb_read_columns, (MdbTableDef * t), (t))
ON_DEMAND(kMdb, int, mdb_rewind_table, (MdbTableDef * t), (t))
ON_DEMAND(kMdb, int, mdb_bind_column, (MdbTableDef * t, int col, void* bind, int* len), (t, col, bind, len))
ON_DEMAND(kMdb, int, mdb_fetch_row, (MdbTableDef * t), (t))
ON_DEMAND(kMdb, void, mdb_free_tabledef, (MdbTableDef * t), (t))
