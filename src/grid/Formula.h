#pragma once
// Cell formulas of the grid: + - * / with unary minus and parentheses, numbers, cell references,
// ranges and SUM over references and ranges. References are written in R1C1 style (R5C9 a fixed
// cell, RC9 column 9 of the formula's own row, R[-1]C[2] offsets from the formula's cell, R and C
// alone the formula's own row or column) or, in A1 style, as fixed cells (I5, $I$5, I1:I25).
//
// A formula is parsed once and evaluated for any cell: the same parsed formula serves every row
// of a column formula. Empty and non-numeric operands count 0; a division by zero, an unknown
// function or text that is no formula gives an error, which the grid shows as an empty cell.
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace grid {

// Reference styles of the grid (SetRefStyle).
enum RefStyle : int { kRefStyleA1 = 1, kRefStyleR1C1 = 2 };

struct FormulaRef {
    bool rowAbs = false;  // row is a row number, else an offset from the formula's row
    bool colAbs = false;
    int row = 0;
    int col = 0;
    int RowAt(int ownRow) const { return rowAbs ? row : ownRow + row; }
    int ColAt(int ownCol) const { return colAbs ? col : ownCol + col; }
};

// A reference or range a formula reads; a single cell has first == last.
struct FormulaArea {
    FormulaRef first, last;
};

// The value of a formula: a number, or an error (shown empty).
struct FormulaValue {
    double value = 0;
    bool error = false;
};

class Formula {
  public:
    // Parses text (a leading "=" is allowed). Returns nullptr for an empty text. A text that is
    // no formula gives a formula that evaluates to an error. A text parsed lately in the same
    // style gives the formula parsed then (formulas never change once parsed).
    static std::shared_ptr<const Formula> Parse(const QString& text, int refStyle = kRefStyleR1C1);

    // The cell value an operand reads: a number, 0 for an empty or non-numeric cell.
    using CellReader = std::function<double(int col, int row)>;
    FormulaValue Evaluate(int ownCol, int ownRow, const CellReader& read) const;

    // Every area the formula reads, for dependency tracking.
    const std::vector<FormulaArea>& Areas() const { return areas_; }
    bool Valid() const { return valid_; }
    const QString& Text() const { return text_; }

    // The formula in A1 notation for the cell (ownCol, ownRow), without "=": RC9*RC14 in row 5
    // gives I5*N5, SUM(R1C9:R25C9) gives SUM(I1:I25). sheetCol maps a grid column to the sheet
    // column it is written to (identity when empty; a column it maps below 1 reads as 0);
    // rowOffset is added to every row (the rows taken by headings above the data).
    QString ToA1(int ownCol, int ownRow, const std::function<int(int)>& sheetCol = {},
                 int rowOffset = 0) const;

    struct Node;

  private:
    Formula() = default;
    QString text_;
    bool valid_ = false;
    std::vector<Node> nodes_;  // nodes_[0] is the root
    std::vector<FormulaArea> areas_;
    friend class FormulaParser;
};

using FormulaPtr = std::shared_ptr<const Formula>;

// The column letters of a column number (1 = A, 27 = AA).
QString ColumnLetters(int col);

}  // namespace grid
