#pragma once
// Thin layers over desktop facilities the windows share: a context menu built from item texts,
// the size of a combo box's drop-down list, the input method's Hangul/English mode of a field and
// the colour chooser.
#include <QString>
#include <QStringList>

class QColorDialog;
class QComboBox;
class QMenu;
class QWidget;

namespace shell {

// The item notation of ShowPopupMenu, in menu order:
//   "-"            a separator
//   "X"            the next text item is added disabled and greyed
//   "NNcaption"    command NN (two decimal digits; not a number gives 0) with that caption;
//                  a caption beginning with "[v]" is shown checked.
// Each command's number is kept in its action's data().
void BuildPopupMenu(QMenu& menu, const QStringList& items);
// Shows the menu at the mouse cursor and returns the chosen command, 0 when dismissed.
int ShowPopupMenu(QWidget* owner, const QStringList& items);

// Sets the drop-down list of the combo box to at least width twips wide and lets it drop down
// to height twips (the combo box's own place and width stay).
void CmbSetSize(QComboBox* combo, long width, long height);

// The input method's conversion mode of a field: Hangul (true) or English.
void SetHanEngMode(bool hangul, QWidget* field);
bool GetHanEngMode(QWidget* control);

// Opens the colour chooser with the title and the colour (0x00BBGGRR); answers the chosen
// colour, -1 when cancelled, 0 when there is no dialog.
long ShowColorDialog(QColorDialog* dialog, const QString& title, long colour);

}  // namespace shell
