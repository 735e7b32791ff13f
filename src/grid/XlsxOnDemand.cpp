// libxlsxwriter is loaded when the program first exports a grid rather than when it starts: the
// sign-in window does not need it (see platform/OnDemand.h).
#include <xlsxwriter.h>

#include "platform/OnDemand.h"

namespace {
// The number after .so is the library's binary interface version. The name has to fit the
// xlsxwriter.h used for the build, because the signatures and structs used by the callers come
// from that header, and a library with another interface could read them differently. The
// versioned name is also the one runtime packages install; the plain .so name usually comes only
// with development packages.
constexpr char kXlsx[] = "libxlsxwriter.so.4";
}

// Each entry gives the library, the return type, the function, its parameter list and the same
// parameters as call arguments. The parentheses around both lists keep their commas from splitting
// the macro's arguments. When adding a function, copy the types from xlsxwriter.h and repeat the
// names in the same order: two swapped arguments of compatible types, such as row and col, would
// still compile.
ON_DEMAND(kXlsx, lxw_workbook*, workbook_new_opt, (const char* filename, lxw_workbook_options* options),
          (filename, options))
ON_DEMAND(kXlsx, lxw_worksheet*, workbook_add_worksheet, (lxw_workbook * wb, const char* name), (wb, name))
ON_DEMAND(kXlsx, lxw_format*, workbook_add_format, (lxw_workbook * wb), (wb))
ON_DEMAND(kXlsx, lxw_error, workbook_close, (lxw_workbook * wb), (wb))
ON_DEMAND(kXlsx, char*, lxw_strerror, (lxw_error e), (e))
ON_DEMAND(kXlsx, void, format_set_align, (lxw_format * f, uint8_t alignment), (f, alignment))
ON_DEMAND(kXlsx, void, format_set_bold, (lxw_format * f), (f))
ON_DEMAND(kXlsx, void, format_set_num_format, (lxw_format * f, const char* numFormat), (f, numFormat))
ON_DEMAND(kXlsx, lxw_error, worksheet_set_column_opt,
          (lxw_worksheet * ws, lxw_col_t first, lxw_col_t last, double width, lxw_format* f,
           lxw_row_col_options* options),
          (ws, first, last, width, f, options))
ON_DEMAND(kXlsx, lxw_error, worksheet_write_blank, (lxw_worksheet * ws, lxw_row_t row, lxw_col_t col, lxw_format* f),
          (ws, row, col, f))
ON_DEMAND(kXlsx, lxw_error, worksheet_write_boolean,
          (lxw_worksheet * ws, lxw_row_t row, lxw_col_t col, int value, lxw_format* f), (ws, row, col, value, f))
ON_DEMAND(kXlsx, lxw_error, worksheet_write_number,
          (lxw_worksheet * ws, lxw_row_t row, lxw_col_t col, double number, lxw_format* f), (ws, row, col, number, f))
ON_DEMAND(kXlsx, lxw_error, worksheet_write_string,
          (lxw_worksheet * ws, lxw_row_t row, lxw_col_t col, const char* text, lxw_format* f), (ws, row, col, text, f))
ON_DEMAND(kXlsx, lxw_error, worksheet_write_formula_num,
          (lxw_worksheet * ws, lxw_row_t row, lxw_col_t col, const char* formula, lxw_format* f, double result),
          (ws, row, col, formula, f, result))
ON_DEMAND(kXlsx, lxw_error, worksheet_write_formula_str,
          (lxw_worksheet * ws, lxw_row_t row, lxw_col_t col, const char* formula, lxw_format* f, const char* result),
          (ws, row, col, formula, f, result))
