#pragma once

namespace grid {

class SpreadGrid;

// The user has typed into the open editor of the grid's active cell: its text is no longer the
// cell's.
bool CellEditChanged(const SpreadGrid* grid);

}  // namespace grid
