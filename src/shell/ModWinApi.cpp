/*
 * Wraps Qt menus, combo lists, the input method and the colour dialog in plain calls that take
 * item texts, twips and packed colour numbers. ShowPopupMenu has BuildPopupMenu fill a temporary
 * menu, then reads back the number stored in the chosen action. Sizes go from twips to pixels
 * here, and colours pass through VbToColor and ColorToVb.
 */
#include "shell/ModWinApi.h"

#include <QAbstractItemView>
#include <QAction>
#include <QColorDialog>
#include <QComboBox>
#include <QCursor>
#include <QMenu>
#include <QPointer>

#include "platform/Services.h"
#include "platform/Twips.h"
#include "shell/SSPanel.h"

namespace shell {

namespace {

int CommandNumber(const QString& item) {
    bool ok = false;
    const int n = item.left(2).toInt(&ok);
    return ok ? n : 0;
}

}  // namespace

void BuildPopupMenu(QMenu& menu, const QStringList& items) {
    bool greyNext = false;
    for (const QString& item : items) {
        if (item == QLatin1String("-")) {
            menu.addSeparator();
            continue;
        }
        // The grey flag outlasts a separator: "X", "-", "05Delete" still greys Delete. The next
        // text item uses it up.
        if (item == QLatin1String("X")) {
            greyNext = true;
            continue;
        }
        // For "12[v]Grid" the caption becomes "[v]Grid", then "Grid" with a check mark, and the
        // action's data is 12.
        QString caption = item.mid(2);
        bool checked = false;
        if (caption.startsWith(QLatin1String("[v]"))) {
            checked = true;
            caption = caption.mid(3);
        }
        QAction* a = menu.addAction(caption);
        a->setData(CommandNumber(item));
        if (checked) {
            a->setCheckable(true);
            a->setChecked(true);
        }
        if (greyNext) {
            a->setEnabled(false);
            greyNext = false;
        }
    }
}

int ShowPopupMenu(QWidget* owner, const QStringList& items) {
    QMenu menu(owner);
    BuildPopupMenu(menu, items);
    QAction* chosen = menu.exec(QCursor::pos());
    // The number is read while the local menu, which owns the action, still exists. A command
    // numbered 0 looks the same as a dismissal.
    return chosen ? chosen->data().toInt() : 0;
}

void CmbSetSize(QComboBox* combo, long width, long height) {
    if (!combo) return;
    const int widthPx = int(width / platform::TwipsPerPixelX() + 0.5);
    const int heightPx = int(height / platform::TwipsPerPixelY() + 0.5);
    // The list drops down below the combo box within the given height.
    const int rowPx =
        qMax(1, combo->view()->sizeHintForRow(0) > 0 ? combo->view()->sizeHintForRow(0)
                                                     : combo->fontMetrics().height() + 2);
    // With 200 px allowed, a 24 px combo box and 16 px rows, 176 / 16 gives 11 rows. An empty list
    // has no row hint, so the font height plus 2 stands in.
    combo->setMaxVisibleItems(qMax(1, (heightPx - combo->height()) / rowPx));
    combo->view()->setMinimumWidth(widthPx);
}

void SetHanEngMode(bool hangul, QWidget* field) {
    platform::Ime().SetHanMode(field, hangul);
}

bool GetHanEngMode(QWidget* control) {
    return platform::Ime().IsHanMode(control);
}

long ShowColorDialog(QColorDialog* dialog, const QString& title, long colour) {
    if (!dialog) return 0;
    dialog->setWindowTitle(title);
    dialog->setCurrentColor(VbToColor(colour));
    if (dialog->exec() != QDialog::Accepted) return -1;
    // ColorToVb never gives a negative number, so -1 can only mean cancelled.
    return ColorToVb(dialog->currentColor());
}

}  // namespace shell
