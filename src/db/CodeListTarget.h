#pragma once
// What the list fillers need of a code combo: a list whose items carry a display text and a hidden
// code, a selected index, and a drop-down size. The code combo of the input controls answers it
// through a small adapter; tests fill a plain list.
#include <QString>

namespace db {

class CodeListTarget {
  public:
    virtual ~CodeListTarget() = default;
    virtual void Clear() = 0;
    // Appends an item with its display text and its code.
    virtual void AddItem(const QString& item, const QString& code) = 0;
    virtual int ListCount() const = 0;
    // Selected index, -1 for none.
    virtual int ListIndex() const = 0;
    virtual void SetListIndex(int index) = 0;
    // Index of the item added last.
    virtual int NewIndex() const = 0;
    // Width of the dropped list and height of the combo with its dropped list, in twips.
    virtual void SetListSize(long twipWidth, long twipHeight) = 0;
    // Display text of the selected item, "" when none.
    virtual QString Text() const = 0;
};

}  // namespace db
