#pragma once
// Layout files of the list windows: one INI file per window (and search mode) in the data
// folder's FormIni/, named after the window's object name, the caller's suffix and ".ini". It
// keeps the window's position, size and state, and per grid the column widths, font size, row
// height, hidden columns and a column order.
//
// Units: positions and sizes in twips (the window's client size), column widths in the grid's
// character units, font size in points, row height in the grid's row units.
//
// Read rules: a value counts with its first nine characters, trimmed; the flags of the hidden-
// column sections with their first character. "Numeric" is the numeric test of a whole text
// (blanks around, sign, digits with group commas, a decimal point, an exponent); the number of a
// value is its leading number.
#include <QString>

class QWidget;

namespace grid {

class SpreadGrid;

// The layout file of a window name plus suffix.
QString FormIniPath(const QString& formName, const QString& suffix = QString());
// The numeric test the reader applies.
bool IsNumericText(const QString& text);

// Restores the window and all its grids. posOnly restores only Left and Top; anyLeft accepts a
// negative Left too; byId restores the grids by column id instead of column number.
void LoadFormIni(QWidget* form, bool posOnly = false, const QString& suffix = QString(), bool anyLeft = false,
                 bool byId = false);
// Writes the window's state and, unless maximised, its position and size; nothing when the
// window is hidden or minimised.
void SaveFormIni(QWidget* form, const QString& suffix = QString());
// Writes the width of one column (when the grid is visible), also under the mirror grid's name.
void SaveColWidthIni(QWidget* form, SpreadGrid* sp, long col, const QString& suffix = QString(), int index = -1,
                     bool mirror = false, SpreadGrid* mirrorGrid = nullptr);
// Writes one key of the grid's "_General" section.
void SaveSpreadIni_Gn(QWidget* form, SpreadGrid* sp, const QString& key, const QString& value,
                      const QString& suffix = QString(), bool indexed = false);
// Deletes the layout file of a window name followed by its suffix.
void DelFormIni(const QString& name);

// The restore of one grid, by column number or by column id, from a layout file.
void LoadSpreadIni(SpreadGrid* sp, const QString& path, int index = -1);
void LoadSpreadIniById(SpreadGrid* sp, const QString& path, int index = -1);

}  // namespace grid
