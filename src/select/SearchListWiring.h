#pragma once
// The search-and-pick behaviour shared by the list search windows (customers, sites): a search
// box over a result list with a search-field chooser. Enter in the box searches again, Enter or a
// double click on a row picks it, F3 returns to the box and Shift+F3 opens the field chooser.
#include <functional>

class QDialog;
class QEvent;
class QString;

namespace db {
class Recordset;
}  // namespace db

namespace controls {
class YQText;
}  // namespace controls
namespace grid {
class FrmFindFldList;
class SheetModel;
class SpreadGrid;
}  // namespace grid

namespace selection {

struct SearchListParts {
    QDialog* dialog;
    controls::YQText* searchBox;
    grid::SpreadGrid* list;
    grid::FrmFindFldList* fieldChooser;
};

// Connects the search box, the list and the F3/Shift+F3 keys of a search window. refresh lists
// the records for the current search word; pick takes the active row.
void WireSearchList(const SearchListParts& parts, std::function<void()> refresh,
                    std::function<void()> pick);

// Opens the search-field chooser under the search box.
void ShowSearchFields(const SearchListParts& parts);

// Lists the records of sql, each row written by fillRow, and puts the cursor on column firstCol
// of the first row; without records a shown window says so in a floating message. False when the
// read failed (its box has told it; the list is empty and says nothing about records).
bool ListRecords(const SearchListParts& parts, const QString& sql, int firstCol,
                 const std::function<void(grid::SheetModel*, int, const db::Recordset&)>& fillRow);

// When the window becomes active again with rows in its list, the list takes the focus.
void FocusListOnActivation(const SearchListParts& parts, QEvent* e);

}  // namespace selection
