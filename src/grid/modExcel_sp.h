#pragma once
// Export of a list grid to a spreadsheet file (.xlsx) in the data folder's "ExpExcel", opened
// afterwards with the desktop's handler. The file holds one sheet named by the caller: the
// grid's heading rows first (bold, centred), then every row of the grid with its values, number
// cells as numbers in their decimal format, formulas in A1 form with their current results, and
// the grid's hidden columns hidden. Columns withheld by the caller (what a right or an option
// hides from the user, such as prices hidden from a customer) are not written at all: the columns
// after them move left, and a formula that reads a withheld column is written as its value only.
// The grid itself is left exactly as it was.
#include <QList>
#include <QString>

namespace grid {

class SpreadGrid;

// Asks first, refuses a grid without data, writes the file, opens it with the desktop's handler
// and tells the user where it is. Returns the file's path, "" when nothing was written.
QString ExportToExcelFile(SpreadGrid* sp, const QString& sheetName, const QList<int>& withheldCols = {});

// Writes the grid to path as described above. False (and the reason in error) when the file could
// not be written.
bool WriteGridToXlsx(SpreadGrid* sp, const QString& path, const QString& sheetName, QString* error = nullptr,
                     const QList<int>& withheldCols = {});

// The export folder (created owner-only when missing); "" when it cannot be made.
QString ExportFolder();

}  // namespace grid
