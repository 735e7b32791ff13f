#include "grid/SpreadDelegate.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <memory>

#include "controls/TextFormat.h"
#include "grid/SpreadGrid.h"
#include "platform/Messages.h"
#include "platform/NumberFormat.h"

namespace grid {

namespace {
// Set on a number cell's editor from the refusal of an entry until its message is shown; the keys
// typed meanwhile are swallowed, so that they cannot start another number before it is read.
const char* const kRefusedEntry = "refusedEntry";
// The pixels the active cell's frame takes inside the cell's edges (the widest cursor's).
constexpr int kFrameWidth = 2;
}  // namespace

QString ShownCellText(const QString& display, bool number, const QFontMetrics& fm, int width) {
    if (display.isEmpty() || fm.horizontalAdvance(display) <= width) return display;
    if (!number) return fm.elidedText(display, Qt::ElideRight, width);
    return platform::NumberMarks(fm, width);
}

bool NumberEntryFits(const QString& text, int decimals, double max, double min) {
    if (!controls::NumberCellEntryFits(text, decimals, min < 0)) return false;
    bool ok = false;
    const double v = text.toDouble(&ok);
    return !ok || !(v > max || (v < 0 && v < min));
}

SpreadDelegate::SpreadDelegate(SpreadGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

void SpreadDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const SheetModel* m = grid_->Model();
    const int col = index.column() + 1, row = index.row() + 1;
    const QRect own = option.rect;
    QRect area = own;
    int lookCol = col, lookRow = row;
    int first = row, last = row;
    m->MergeRun(col, row, &first, &last);
    if (first != last) {
        const int top = grid_->rowViewportPosition(first - 1);
        const int bottom = grid_->rowViewportPosition(last - 1) + grid_->rowHeight(last - 1);
        area = QRect(own.left(), top, own.width(), bottom - top);
        lookRow = first;
    }
    int ac, ar, nc, nr;
    const bool span = m->SpanAt(col, row, &ac, &ar, &nc, &nr) && (nc > 1 || nr > 1);
    if (span) {
        const int left = grid_->columnViewportPosition(ac - 1);
        const int top = grid_->rowViewportPosition(ar - 1);
        const int lc = std::min(m->MaxCols(), ac + nc - 1), lr = std::min(m->MaxRows(), ar + nr - 1);
        const int right = grid_->columnViewportPosition(lc - 1) + grid_->columnWidth(lc - 1);
        const int bottom = grid_->rowViewportPosition(lr - 1) + grid_->rowHeight(lr - 1);
        area = QRect(left, top, right - left, bottom - top);
        lookCol = ac;
        lookRow = ar;
    }
    const CellLook look = m->Look(lookCol, lookRow);
    const bool selected = grid_->CellSelected(col, row);
    QColor bg = look.hasBackColor ? ToQColor(look.backColor) : QColor(Qt::white);
    if (selected) bg = ToQColor(grid_->SelBackColor());
    p->save();
    p->fillRect(own, bg);
    p->setClipRect(own);
    const QFont font = grid_->CellFont(look);
    p->setFont(font);
    QColor fg = ToQColor(look.foreColor);
    if (look.cellType == kCellTypeCheckBox) {
        QStyleOptionButton b;
        const int size = 13;
        b.rect = QRect(area.center().x() - size / 2, area.center().y() - size / 2, size, size);
        b.state = QStyle::State_Enabled | (look.checked ? QStyle::State_On : QStyle::State_Off);
        QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &b, p, grid_);
    } else if (look.cellType == kCellTypeButton) {
        QStyleOptionButton b;
        b.rect = area.adjusted(1, 1, -2, -2);
        b.state = QStyle::State_Enabled | QStyle::State_Raised;
        QApplication::style()->drawControl(QStyle::CE_PushButtonBevel, &b, p, grid_);
        p->setPen(ToQColor(look.buttonTextColor));
        p->drawText(b.rect, Qt::AlignCenter | Qt::TextSingleLine, look.display);
    } else if (!look.display.isEmpty()) {
        int align = 0;
        align |= look.hAlign == kHAlignRight ? Qt::AlignRight : look.hAlign == kHAlignCenter ? Qt::AlignHCenter : Qt::AlignLeft;
        align |= look.vAlign == kVAlignTop ? Qt::AlignTop : look.vAlign == kVAlignBottom ? Qt::AlignBottom : Qt::AlignVCenter;
        p->setPen(fg);
        const QRect text = area.adjusted(kCellTextMargin, 1, -kCellTextMargin, -1);
        // Most texts fit their cells: their widths are kept by the grid, and only a text that does
        // not fit is shortened (or a number shown as marks) as ShownCellText does.
        const bool fits = grid_->TextAdvance(font, look.display) <= text.width();
        p->drawText(text, align | Qt::TextSingleLine,
                    fits ? look.display
                         : ShownCellText(look.display, look.cellType == kCellTypeNumber, QFontMetrics(font),
                                         text.width()));
    }
    p->restore();
    // Grid lines: right and bottom edges, none inside a merged run or a span.
    p->save();
    const bool joinsBelow = (row < last) || (span && row < ar + nr - 1);
    const bool joinsRight = span && col < ac + nc - 1;
    if (grid_->GridShowLines()) {
        p->setPen(QColor(192, 192, 192));
        // Both edges at once: each line is drawn as alone, and the painter is set up once.
        QLine lines[2];
        int n = 0;
        if (!joinsRight) lines[n++] = QLine(own.right(), own.top(), own.right(), own.bottom());
        if (!joinsBelow) lines[n++] = QLine(own.left(), own.bottom(), own.right(), own.bottom());
        if (n > 0) p->drawLines(lines, n);
    }
    if (look.borderRight >= 0 && !joinsRight) {
        p->setPen(ToQColor(look.borderRight));
        p->drawLine(own.right(), own.top(), own.right(), own.bottom());
    }
    // The active cell is framed. A grid that keeps its editor open on the active cell frames it
    // around the editor, which stands inside the frame: otherwise nothing would show the cell.
    if (grid_->OperationMode() < kOpRowMode && grid_->IsActiveCell(col, row) &&
        (!grid_->IsEditing() || grid_->EditModePermanent())) {
        QPen pen(Qt::black);
        pen.setWidth(grid_->CursorStyle() == 2 ? 1 : 2);
        p->setPen(pen);
        p->drawRect(own.adjusted(1, 1, -2, -2));
    }
    p->restore();
}

QWidget* SpreadDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    (void)option;
    const SheetModel* m = grid_->Model();
    const int col = index.column() + 1, row = index.row() + 1;
    const CellLook look = m->Look(col, row);
    auto* e = new QLineEdit(parent);
    e->setFrame(false);
    e->setFont(grid_->CellFont(look));
    if (look.cellType == kCellTypeNumber) {
        const int dec = m->GetAttr(col, row, Attr::TypeNumberDecPlaces).toInt();
        const double mx = m->GetAttr(col, row, Attr::TypeNumberMax).toDouble();
        const double mn = m->GetAttr(col, row, Attr::TypeNumberMin).toDouble();
        const QString original = m->Text(col, row);
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Whatever the user puts into the editor must be a number the cell takes or the start of
        // one. A typed key the cell cannot take is refused on its own by the grid (a beep; the
        // number typed so far and the keys after it stay). Anything else (pasted, dropped, put in
        // by the input method) refuses the entry: the editor shows the cell's text again, all
        // selected, and says so once the keys typed meanwhile have been swallowed.
        connect(e, &QLineEdit::textChanged, e, [e, dec, mx, mn, original](const QString& text) {
            if (text == original || NumberEntryFits(text, dec, mx, mn)) return;
            e->setText(original);
            e->selectAll();
            if (e->property(kRefusedEntry).toBool()) return;
            e->setProperty(kRefusedEntry, true);
            QMetaObject::invokeMethod(
                qApp,
                [ed = QPointer<QLineEdit>(e)] {
                    if (ed) ed->setProperty(kRefusedEntry, false);
                    platform::MsgInfo(controls::NotNumberNotice());
                    if (ed) ed->selectAll();
                },
                Qt::QueuedConnection);
        });
    } else {
        // Typed or pasted text beyond the maximum edit length keeps what fits, and says so. A
        // stored text longer than that is shown whole: the user may shorten it, not lengthen it.
        const int maxLen = m->GetAttr(col, row, Attr::TypeMaxEditLen).toInt();
        if (maxLen > 0) {
            // The editor's last two texts, whichever of its two signals comes first.
            struct Texts {
                QString previous, current;
            };
            auto texts = std::make_shared<Texts>();
            connect(e, &QLineEdit::textChanged, e, [e, texts](const QString& text) {
                if (text != e->text()) return;  // a change already undone by the cut below
                texts->previous = texts->current;
                texts->current = text;
            });
            connect(e, &QLineEdit::textEdited, e, [e, maxLen, texts](const QString& text) {
                const QString before = texts->current == text ? texts->previous : texts->current;
                const controls::HeldEdit h = controls::HoldEdit(before, text, maxLen, 0);
                if (h.cut == controls::HeldEdit::Cut::None) return;
                e->setText(h.text);
                e->setCursorPosition(h.caret);
                const QString notice = h.wasOver ? controls::OverLimitNotice(int(before.size()), maxLen, false)
                                                 : controls::CutNotice(maxLen);
                QMetaObject::invokeMethod(qApp, [notice] { platform::MsgInfo(notice); }, Qt::QueuedConnection);
            });
        }
    }
    return e;
}

void SpreadDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (auto* e = qobject_cast<QLineEdit*>(editor)) e->setText(grid_->Model()->Text(index.column() + 1, index.row() + 1));
}

void SpreadDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    if (auto* e = qobject_cast<QLineEdit*>(editor)) model->setData(index, e->text());
}

void SpreadDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    (void)index;
    const int inset = grid_->EditModePermanent() ? kFrameWidth : 1;
    editor->setGeometry(option.rect.adjusted(inset, inset, -inset, -inset));
}

bool SpreadDelegate::eventFilter(QObject* obj, QEvent* event) {
    auto* editor = qobject_cast<QWidget*>(obj);
    if (!grid_ || !editor || editor != grid_->Editor()) return false;
    if (editor->property(kRefusedEntry).toBool()) {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::InputMethod:
        case QEvent::ShortcutOverride:
            event->accept();
            return true;
        default:
            break;
        }
    }
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        bool handled = false;
        grid_->EditorKey(static_cast<QKeyEvent*>(event), &handled);
        return handled;
    }
    case QEvent::FocusOut:
        grid_->EditorFocusOut(static_cast<QFocusEvent*>(event));
        return false;
    case QEvent::FocusIn:
        grid_->TypeOver();
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        return grid_->EditorMouse(static_cast<QMouseEvent*>(event));
    case QEvent::InputMethod:
        grid_->EditorInputMethod(static_cast<QInputMethodEvent*>(event));
        return false;
    default:
        return false;
    }
}

}  // namespace grid
