/*
 * Tells whether the open editor's text differs from what the model holds for the active cell.
 */
#include "grid/OpenCellEdit.h"

#include <QLineEdit>

#include "grid/SheetModel.h"
#include "grid/SpreadGrid.h"

namespace grid {

bool CellEditChanged(const SpreadGrid* grid) {
    const auto* le = qobject_cast<const QLineEdit*>(grid->Editor());
    // Without an open editor, or with one that is no QLineEdit, the cast gives null and the answer
    // is false.
    return le && le->text() != grid->Model()->Text(grid->ActiveCol(), grid->ActiveRow());
}

}  // namespace grid
