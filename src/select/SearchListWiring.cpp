/*
 * Connects the signals of a search window to two callbacks, refresh and pick, and provides the
 * steps such a window shares: filling the list from a statement, opening the field chooser and
 * moving the focus. Enter in the box runs refresh, which is expected to fill the list before it
 * returns; Enter or a double click in the list runs pick. The only state kept here is the flag
 * that links a double click to the following mouse release.
 */
#include "select/SearchListWiring.h"

#include <QDialog>
#include <QEvent>
#include <QShortcut>

#include <memory>

#include "controls/YQText.h"
#include "controls/ControlBase.h"
#include "db/Recordset.h"
#include "db/modMySQL_Func.h"
#include "grid/FrmFindFldList.h"
#include "grid/SpreadGrid.h"
#include "platform/Messages.h"
#include "platform/WaitCursor.h"
#include "shell/modFrmCtrl.h"

namespace selection {

// Call it once per dialog: a second call would connect everything again and pick would run twice.
// The handlers keep copies of the widget pointers, so the widgets must live as long as the
// dialog's connections.
void WireSearchList(const SearchListParts& parts, std::function<void()> refresh,
                    std::function<void()> pick) {
    QDialog* dlg = parts.dialog;
    grid::SpreadGrid* list = parts.list;
    QObject::connect(parts.searchBox, &controls::ControlBase::GotFocus, dlg,
                     [] { shell::SelectAllText(); });
    QObject::connect(parts.searchBox, &controls::ControlBase::KeyPress, dlg,
                     [list, refresh](int& keyAscii) {
                         if (keyAscii != 13) return;
                         // Zeroed before refresh so that the Enter counts as handled.
                         keyAscii = 0;
                         refresh();
                         // Reads the row count straight after refresh, so refresh must not fill
                         // the list later or in the background.
                         if (list->MaxRows() == 0)
                             platform::MsgInfo(QStringLiteral("검색된 자료가 없습니다."));
                         else
                             list->setFocus(Qt::OtherFocusReason);
                     });
    QObject::connect(list, &grid::SpreadGrid::KeyDown, dlg, [list, pick](int& keyCode, int) {
        if (keyCode == controls::vbKeyReturn && list->MaxRows() > 0 && list->ActiveRow() > 0) {
            keyCode = 0;
            pick();
        }
    });
    // A double click picks the row once the mouse button is released.
    auto pickOnMouseUp = std::make_shared<bool>(false);
    // Both handlers share one flag through the shared_ptr. Row 0 or below is no record, so a
    // double click there does not arm it.
    QObject::connect(list, &grid::SpreadGrid::DblClick, dlg, [pickOnMouseUp](int, int row) {
        if (row > 0) *pickOnMouseUp = true;
    });
    QObject::connect(list, &grid::SpreadGrid::MouseUp, dlg,
                     [pickOnMouseUp, pick](int, int, float, float) {
                         // Ordinary clicks end here. The flag is cleared before pick runs, so a
                         // release handled while pick is still busy cannot pick again.
                         if (!*pickOnMouseUp) return;
                         *pickOnMouseUp = false;
                         pick();
                     });
    auto* f3 = new QShortcut(QKeySequence(Qt::Key_F3), dlg);
    controls::YQText* box = parts.searchBox;
    QObject::connect(f3, &QShortcut::activated, dlg,
                     [box] { box->setFocus(Qt::ShortcutFocusReason); });
    auto* shiftF3 = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3), dlg);
    QObject::connect(shiftF3, &QShortcut::activated, dlg, [parts] { ShowSearchFields(parts); });
}

void ShowSearchFields(const SearchListParts& parts) {
    shell::PlacePopupForm(parts.fieldChooser, parts.searchBox, shell::kPopLeft, shell::kPopBelow,
                          0, 0);
    shell::ShowModalForm(parts.fieldChooser, parts.dialog);
}

// Redrawing is off while rows change, so each way out must turn it on again. The old rows go
// before the read, which is why a failed read leaves an empty list.
bool ListRecords(const SearchListParts& parts, const QString& sql, int firstCol,
                 const std::function<void(grid::SheetModel*, int, const db::Recordset&)>& fillRow) {
    grid::SpreadGrid* list = parts.list;
    platform::WaitCursor wait;
    list->setReDraw(false);
    list->setMaxRows(0);
    db::RecordsetPtr rs;
    if (db::OpenRS(rs, sql) < 0) {
        list->setReDraw(true);
        return false;
    }
    if (rs) {
        // The rows are created in one go from the record count; fillRow then writes rows 1 to n
        // and need not add any.
        list->setMaxRows(int(rs->RecordCount()));
        grid::SheetModel* m = list->Model();
        int row = 1;
        for (; !rs->EOF_(); rs->MoveNext(), ++row) fillRow(m, row, *rs);
        db::CloseRS(rs);
    }
    // Column firstCol is activated only when row 1 exists. A list filled before its window is
    // shown stays silent when empty.
    if (list->MaxRows() > 0)
        list->SetActiveCell(firstCol, 1);
    else if (parts.dialog->isVisible())
        platform::ShowFloatMsg(QStringLiteral("검색된 결과가 없습니다."), 500, 1);
    list->setReDraw(true);
    return true;
}

// Meant to be called from the dialog's event handling. Qt sends ActivationChange on losing
// activation too, hence the isActiveWindow test; with an empty list the focus stays where it was.
void FocusListOnActivation(const SearchListParts& parts, QEvent* e) {
    if (e->type() == QEvent::ActivationChange && parts.dialog->isActiveWindow() &&
        parts.list->MaxRows() > 0)
        parts.list->setFocus(Qt::OtherFocusReason);
}

}  // namespace selection
