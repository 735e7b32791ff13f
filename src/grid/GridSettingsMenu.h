#pragma once
// The right-button menu every list grid offers: separator rows, the row-number width, row height,
// font size, a reset of the window's layout, and optionally the report-column chooser, the sheet's
// shortcut keys, the two subtotal views and the even-row colour. Row height and font size are kept
// in the window's layout file, the even-row colour in the per-user settings; the other commands
// change only the open grid.
#include <QString>
#include <QStringList>

class QColorDialog;
class QWidget;

namespace grid {

class SpreadGrid;

// The colour dialog of the even-row colour entries. No window sets it, so those entries stay out
// of the menu; their commands work all the same when it is set.
inline QColorDialog* gCMDialog = nullptr;

// Command ids of the menu.
enum SpreadMenuCommand : int {
    kMenuClose = 0,
    kMenuRowHeight = 1,
    kMenuFontSize = 2,
    kMenuReset = 3,
    kMenuReportCols = 4,
    kMenuShortcuts = 5,
    kMenuSubTotalHide = 6,
    kMenuSubTotalOnly = 7,
    kMenuSeparator = 8,
    kMenuRowNumberWidth = 9,
    kMenuEvenColor = 10,
    kMenuEvenColorDefault = 11,
};

// The grid's Tag while the toggling subtotal view keeps subtotal rows hidden.
inline const QString kSubTotalHiddenTag = QStringLiteral("subtot_hidden");
// Back colour of separator rows, RGB(0, 255, 0).
constexpr int kSeparatorBackColor = 256 * 255;

// What the menu works on, in the order of ShowSpreadMenu's arguments.
struct SpreadMenuArgs {
    QWidget* frm = nullptr;      // owner of the menu and of the layout file
    SpreadGrid* sp = nullptr;
    bool bRptCol = false;        // adds the report-column chooser, allows the shortcut list
    QString suffix;              // of the layout file
    bool bShortcut = false;      // adds the shortcut list (with bRptCol)
    bool bSubTot = true;         // adds the two subtotal views
    bool bMirror = false;        // row height, font size, reset, subtotal views, separators and
    SpreadGrid* spMirror = nullptr;  // the row-number width also act on the mirror grid
    bool bIndexed = false;       // the layout-file section carries the grid's control-array index
    bool bToggleTag = false;     // the subtotal view toggles, remembered in the grid's Tag
};

// The menu's item texts: two-digit command id and caption, "-" for a separator line.
QStringList SpreadMenuItems(const SpreadMenuArgs& a);
// Carries out one command of the menu.
void DoSpreadMenuCommand(int id, const SpreadMenuArgs& a);

// Shows the menu at the mouse position and carries out the chosen command. The list windows call
// it from the grid's MouseDown when the right button is pressed.
void ShowSpreadMenu(QWidget* frm, SpreadGrid* sp, bool bRptCol = false, const QString& suffix = QString(),
                    bool bShortcut = false, bool bSubTot = true, bool bMirror = false, SpreadGrid* spMirror = nullptr,
                    bool bIndexed = false, bool bToggleTag = false);

// The information box listing the sheet's shortcut keys; the focus goes back to the grid.
void ShowSpreadShortcutKeys(SpreadGrid* sp);

}  // namespace grid
