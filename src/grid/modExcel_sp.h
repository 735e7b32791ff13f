#pragma once
// Export of a list grid to a spreadsheet file (.xlsx) in the data folder's "ExpExcel", opened
// afterwards with the desktop's handler. The file holds one sheet named by the caller: the
// grid's heading rows first (bold, centred), then every row of the grid with its values, number
// cells as numbers in their decimal format, formulas in A1 form with their current results, and
// the grid's hidden columns hidden. The grid itself is left exactly as it was.
#include <QString>

namespace grid {

class SpreadGrid;

// Asks first, refuses a grid without data, writes the file and opens it. Returns the file's
// path, "" when nothing was written.
QString ExportToExcelFile(SpreadGrid* sp, const QString& sheetName);

// Writes the grid to path as described above. False (and the reason in error) when the file could
// not be written.
bool WriteGridToXlsx(SpreadGrid* sp, const QString& path, const QString& sheetName, QString* error = nullptr);

// The export folder (created owner-only when missing); "" when it cannot be made.
QString ExportFolder();

}  // namespace grid
