// The MariaDB client library (with the TLS libraries it brings) is loaded when the program first
// talks to a server rather than when it starts: the sign-in window is shown before any connection
// is made (see platform/OnDemand.h).
#include <mysql.h>

#include "platform/OnDemand.h"

namespace {
// Each function below asks for the library by this one name, so a change here moves them all
// together. The calls use the types of the mysql.h compiled in, so the library named must have the
// same binary interface as that header.
constexpr char kMariadb[] = "libmariadb.so.3";
}

// An entry gives the library, the return type, the function's name, its typed parameters, and the
// same parameters as bare names to pass on. Both lists must keep the same order: in
// mysql_real_connect, user and passwd share a type, so swapping them in one list would compile and
// sign in with the wrong values. A function without parameters is written with (void) and ().
ON_DEMAND(kMariadb, MYSQL*, mysql_init, (MYSQL * m), (m))
ON_DEMAND(kMariadb, int, mysql_options, (MYSQL * m, enum mysql_option o, const void* arg), (m, o, arg))
ON_DEMAND(kMariadb, MYSQL*, mysql_real_connect,
          (MYSQL * m, const char* host, const char* user, const char* passwd, const char* db, unsigned int port,
           const char* unixSocket, unsigned long flags),
          (m, host, user, passwd, db, port, unixSocket, flags))
ON_DEMAND(kMariadb, void, mysql_close, (MYSQL * m), (m))
ON_DEMAND(kMariadb, int, mysql_select_db, (MYSQL * m, const char* db), (m, db))
ON_DEMAND(kMariadb, int, mysql_ping, (MYSQL * m), (m))
ON_DEMAND(kMariadb, int, mysql_real_query, (MYSQL * m, const char* q, unsigned long n), (m, q, n))
ON_DEMAND(kMariadb, MYSQL_RES*, mysql_store_result, (MYSQL * m), (m))
ON_DEMAND(kMariadb, my_ulonglong, mysql_affected_rows, (MYSQL * m), (m))
ON_DEMAND(kMariadb, my_ulonglong, mysql_insert_id, (MYSQL * m), (m))
ON_DEMAND(kMariadb, const char*, mysql_info, (MYSQL * m), (m))
ON_DEMAND(kMariadb, unsigned int, mysql_warning_count, (MYSQL * m), (m))
ON_DEMAND(kMariadb, unsigned int, mysql_errno, (MYSQL * m), (m))
ON_DEMAND(kMariadb, const char*, mysql_error, (MYSQL * m), (m))
ON_DEMAND(kMariadb, unsigned long, mysql_thread_id, (MYSQL * m), (m))
ON_DEMAND(kMariadb, unsigned int, mysql_thread_safe, (void), ())
ON_DEMAND(kMariadb, int, mysql_kill, (MYSQL * m, unsigned long pid), (m, pid))
ON_DEMAND(kMariadb, int, mysql_refresh, (MYSQL * m, unsigned int options), (m, options))
ON_DEMAND(kMariadb, int, mysql_shutdown, (MYSQL * m, enum mysql_enum_shutdown_level level), (m, level))
ON_DEMAND(kMariadb, int, mysql_dump_debug_info, (MYSQL * m), (m))
ON_DEMAND(kMariadb, void, mysql_debug, (const char* debug), (debug))
ON_DEMAND(kMariadb, char*, mysql_stat, (MYSQL * m), (m))
ON_DEMAND(kMariadb, const char*, mysql_get_client_info, (void), ())
ON_DEMAND(kMariadb, char*, mysql_get_host_info, (MYSQL * m), (m))
ON_DEMAND(kMariadb, unsigned int, mysql_get_proto_info, (MYSQL * m), (m))
ON_DEMAND(kMariadb, char*, mysql_get_server_info, (MYSQL * m), (m))
ON_DEMAND(kMariadb, unsigned long, mysql_escape_string, (char* to, const char* from, unsigned long n),
          (to, from, n))
ON_DEMAND(kMariadb, MYSQL_RES*, mysql_list_dbs, (MYSQL * m, const char* wild), (m, wild))
ON_DEMAND(kMariadb, MYSQL_RES*, mysql_list_tables, (MYSQL * m, const char* wild), (m, wild))
ON_DEMAND(kMariadb, MYSQL_RES*, mysql_list_fields, (MYSQL * m, const char* table, const char* wild),
          (m, table, wild))
ON_DEMAND(kMariadb, MYSQL_RES*, mysql_list_processes, (MYSQL * m), (m))

// Results
ON_DEMAND(kMariadb, MYSQL_ROW, mysql_fetch_row, (MYSQL_RES * r), (r))
ON_DEMAND(kMariadb, MYSQL_FIELD*, mysql_fetch_fields, (MYSQL_RES * r), (r))
ON_DEMAND(kMariadb, unsigned int, mysql_num_fields, (MYSQL_RES * r), (r))
ON_DEMAND(kMariadb, my_ulonglong, mysql_num_rows, (MYSQL_RES * r), (r))
ON_DEMAND(kMariadb, my_bool, mysql_eof, (MYSQL_RES * r), (r))
ON_DEMAND(kMariadb, void, mysql_free_result, (MYSQL_RES * r), (r))

// The values the program asks for (the connection's socket) are written through the one pointer
// and take no further argument, so none is passed on.
extern "C" my_bool mariadb_get_infov(MYSQL* m, enum mariadb_value value, void* arg, ...) {
    // Written out by hand because a variable argument list cannot be passed on as a list of names.
    // The lookup runs on the first call, and threads arriving meanwhile wait for it, as the
    // language requires of a local static. decltype keeps the trailing ... in the pointer's type;
    // calling a variadic function through a type without it is undefined.
    static const auto fn =
        reinterpret_cast<decltype(&mariadb_get_infov)>(platform::LibraryFunction(kMariadb, "mariadb_get_infov"));
    // The library writes through arg as the type that belongs to value, so the caller must point
    // it at a variable of that type. A value that needs a further argument, such as a character
    // set looked up by name, cannot be asked for here. Zero means success.
    return fn(m, value, arg);
}

// The connect made step by step while the event loop runs (db::ServerProbe).
ON_DEMAND(kMariadb, int, mysql_real_connect_start,
          (MYSQL * *ret, MYSQL* m, const char* host, const char* user, const char* passwd, const char* db,
           unsigned int port, const char* unixSocket, unsigned long flags),
          (ret, m, host, user, passwd, db, port, unixSocket, flags))
ON_DEMAND(kMariadb, int, mysql_real_connect_cont, (MYSQL * *ret, MYSQL* m, int status), (ret, m, status))
ON_DEMAND(kMariadb, int, mysql_close_start, (MYSQL * m), (m))
ON_DEMAND(kMariadb, int, mysql_close_cont, (MYSQL * m, int status), (m, status))
ON_DEMAND(kMariadb, my_socket, mysql_get_socket, (MYSQL * m), (m))
