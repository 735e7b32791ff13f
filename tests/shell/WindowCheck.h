#pragma once
// Looks at a window as a user sees it: every visible control has a size, lies inside its parent,
// is not drawn over a sibling control, and shows its caption or text whole (font metrics against
// the room the control's style gives its text). Grids are checked by their headings and the
// cells in view. Each finding is one line naming the control by its object name path.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QProgressBar>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTextDocument>
#include <QToolButton>

#include "grid/SheetModel.h"
#include "grid/SpreadDelegate.h"
#include "grid/SpreadGrid.h"

namespace testing {

inline QString ControlName(const QWidget* w, const QWidget* top) {
    QStringList parts;
    for (const QWidget* p = w; p && p != top; p = p->parentWidget()) {
        QString n = p->objectName();
        if (n.isEmpty()) n = QString::fromLatin1(p->metaObject()->className());
        if (p->property("Index").isValid()) n += QStringLiteral("(%1)").arg(p->property("Index").toInt());
        parts.prepend(n);
    }
    return parts.join(QLatin1Char('/'));
}

// The text a button or label shows: "&" marks a mnemonic, "&&" a literal "&".
inline QString ShownCaption(QString text) {
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

// Width and height a text needs, line by line.
inline QSize TextSize(const QFontMetrics& fm, const QString& text) {
    const QStringList lines = text.split(QLatin1Char('\n'));
    int w = 0;
    for (const QString& l : lines) w = std::max(w, fm.horizontalAdvance(l));
    return QSize(w, fm.height() * int(lines.size()) - fm.leading());
}

class WindowChecker {
  public:
    explicit WindowChecker(QWidget* top) : top_(top) {}

    QStringList Run() {
        Walk(top_);
        return problems_;
    }

  private:
    void Problem(const QWidget* w, const QString& what) { problems_ << ControlName(w, top_) + QStringLiteral(": ") + what; }

    // A control the checks look into; containers are walked, not judged.
    static bool IsControl(const QWidget* w) {
        return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLabel*>(w) ||
               qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
               qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
               qobject_cast<const QProgressBar*>(w) || w->inherits("controls::ControlBase") ||
               w->inherits("controls::YQTerm") || w->inherits("controls::ucFindBox") ||
               w->inherits("controls::YQCombo");
    }

    void Walk(QWidget* parent) {
        QList<QWidget*> kids;
        for (QObject* o : parent->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (!w || w->isWindow() || !w->isVisibleTo(top_)) continue;
            kids << w;
        }
        for (QWidget* w : kids) {
            if (w->width() <= 0 || w->height() <= 0) {
                Problem(w, QStringLiteral("no size (%1 x %2)").arg(w->width()).arg(w->height()));
                continue;
            }
            // A helper control kept wholly outside its window on purpose (one that takes keys
            // unseen) is no part of what the user sees.
            if (!w->geometry().intersects(parent->rect())) continue;
            if (IsControl(w) || qobject_cast<QFrame*>(w)) {
                const QRect inside = w->geometry().intersected(parent->rect());
                if (inside.width() < w->width() - 1 || inside.height() < w->height() - 1)
                    Problem(w, QStringLiteral("runs out of its parent (%1 in %2 x %3)")
                                   .arg(Rect(w->geometry()))
                                   .arg(parent->width())
                                   .arg(parent->height()));
            }
            CheckText(w);
        }
        // Sibling controls drawn over each other (touching edges are fine).
        for (int i = 0; i < kids.size(); ++i) {
            if (!IsControl(kids[i])) continue;
            for (int j = i + 1; j < kids.size(); ++j) {
                if (!IsControl(kids[j])) continue;
                const QRect r = kids[i]->geometry().intersected(kids[j]->geometry());
                if (r.width() > 2 && r.height() > 2)
                    Problem(kids[i], QStringLiteral("drawn over %1").arg(ControlName(kids[j], top_)));
            }
        }
        for (QWidget* w : kids) {
            // Inside grids and list views only their own parts; the cells are checked below.
            if (qobject_cast<QAbstractItemView*>(w) || qobject_cast<QScrollBar*>(w)) continue;
            Walk(w);
        }
    }

    static QString Rect(const QRect& r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }

    void Fits(const QWidget* w, const QString& text, const QFont& font, const QRect& room, const QString& what) {
        if (text.trimmed().isEmpty()) return;
        const QSize need = TextSize(QFontMetrics(font), text);
        if (need.width() > room.width() || need.height() > room.height() + 2)
            Problem(w, QStringLiteral("%1 \"%2\" needs %3 x %4, has %5 x %6")
                           .arg(what, text)
                           .arg(need.width())
                           .arg(need.height())
                           .arg(room.width())
                           .arg(room.height()));
    }

    void CheckText(QWidget* w) {
        QStyle* st = w->style();
        if (auto* b = qobject_cast<QPushButton*>(w)) {
            QStyleOptionButton opt;
            opt.initFrom(b);
            opt.text = b->text();
            QRect room = st->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
            if (!b->icon().isNull()) room.setWidth(room.width() - b->iconSize().width() - 4);
            Fits(w, ShownCaption(b->text()), b->font(), room, QStringLiteral("caption"));
        } else if (auto* b = qobject_cast<QCheckBox*>(w)) {
            QStyleOptionButton opt;
            opt.initFrom(b);
            Fits(w, ShownCaption(b->text()), b->font(), st->subElementRect(QStyle::SE_CheckBoxContents, &opt, b),
                 QStringLiteral("caption"));
        } else if (auto* b = qobject_cast<QRadioButton*>(w)) {
            QStyleOptionButton opt;
            opt.initFrom(b);
            Fits(w, ShownCaption(b->text()), b->font(), st->subElementRect(QStyle::SE_RadioButtonContents, &opt, b),
                 QStringLiteral("caption"));
        } else if (auto* l = qobject_cast<QLabel*>(w)) {
            if (l->pixmap().isNull() && l->textFormat() != Qt::RichText && !Qt::mightBeRichText(l->text())) {
                const QRect room = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
                if (l->wordWrap()) {
                    const QRect need = l->fontMetrics().boundingRect(room, Qt::TextWordWrap, ShownCaption(l->text()));
                    if (need.height() > room.height() + 2)
                        Problem(w, QStringLiteral("text \"%1\" needs %2 high, has %3")
                                       .arg(l->text())
                                       .arg(need.height())
                                       .arg(room.height()));
                } else {
                    Fits(w, l->buddy() ? ShownCaption(l->text()) : l->text(), l->font(), room, QStringLiteral("text"));
                }
            }
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            if (e->echoMode() == QLineEdit::Normal) {
                QStyleOptionFrame opt;
                opt.initFrom(e);
                opt.lineWidth = e->hasFrame() ? st->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
                QRect room = st->subElementRect(QStyle::SE_LineEditContents, &opt, e);
                room = room.marginsRemoved(e->textMargins()).adjusted(2, 0, -2, 0);  // the edit's own margin
                Fits(w, e->text(), e->font(), room, QStringLiteral("text"));
            }
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            if (!c->isEditable()) {
                QStyleOptionComboBox opt;
                opt.initFrom(c);
                opt.editable = false;
                opt.frame = c->hasFrame();
                const QRect room = st->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
                Fits(w, c->currentText(), c->font(), room.adjusted(1, 0, -1, 0), QStringLiteral("item"));
            }
        } else if (auto* g = qobject_cast<grid::SpreadGrid*>(w)) {
            CheckGrid(g);
        }
    }

    void CheckGrid(grid::SpreadGrid* g) {
        const grid::SheetModel* m = g->Model();
        const QRect view = g->viewport()->rect();
        QHeaderView* h = g->horizontalHeader();
        for (int c = 0; c < m->MaxCols(); ++c) {
            if (g->isColumnHidden(c) || g->columnWidth(c) <= 0) continue;
            const int x = g->columnViewportPosition(c);
            // A window opens with its lists scrolled to the left edge of a column, never into one.
            if (x < 0 && x + g->columnWidth(c) > 0)
                Problem(g, QStringLiteral("column %1 is scrolled partly out of view (%2 of %3 shown)")
                               .arg(c + 1)
                               .arg(x + g->columnWidth(c))
                               .arg(g->columnWidth(c)));
            if (x >= view.width() || x + g->columnWidth(c) <= 0) continue;
            // Headings: the last heading row's text of the column, where it is not spanned.
            if (h->isVisible()) {
                const QString head = m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
                {
                    const QSize need = TextSize(QFontMetrics(h->font()), head);
                    if (need.width() > g->columnWidth(c) - 4 && !SpannedHeading(g, c))
                        Problem(g, QStringLiteral("heading of column %1 \"%2\" needs %3, has %4")
                                       .arg(c + 1)
                                       .arg(head)
                                       .arg(need.width())
                                       .arg(g->columnWidth(c) - 4));
                }
            }
            // Cells in view: what the cell shows must fit between its margins.
            for (int r = 0; r < m->MaxRows(); ++r) {
                if (g->isRowHidden(r)) continue;
                const int y = g->rowViewportPosition(r);
                if (y >= view.height()) break;
                if (y + g->rowHeight(r) <= 0) continue;
                int ac, ar, nc, nr;
                if (m->SpanAt(c + 1, r + 1, &ac, &ar, &nc, &nr) && (nc > 1 || nr > 1)) continue;
                const grid::CellLook look = m->Look(c + 1, r + 1);
                if (look.cellType == grid::kCellTypeCheckBox || look.display.isEmpty()) continue;
                const int room = g->columnWidth(c) - 2 * grid::kCellTextMargin;
                const QFontMetrics fm(g->CellFont(look));
                const QString shown =
                    look.cellType == grid::kCellTypeButton
                        ? look.display
                        : grid::ShownCellText(look.display, look.cellType == grid::kCellTypeNumber, fm, room);
                // A text the cell shortens (it ends in an ellipsis) is cut short all the same.
                const bool shortened = look.cellType != grid::kCellTypeNumber &&
                                       look.cellType != grid::kCellTypeButton && shown != look.display;
                if (fm.horizontalAdvance(shown) > room || shortened)
                    Problem(g, QStringLiteral("cell %1,%2 \"%3\" needs %4, has %5")
                                   .arg(c + 1)
                                   .arg(r + 1)
                                   .arg(shown)
                                   .arg(fm.horizontalAdvance(shown))
                                   .arg(room));
            }
        }
    }

    // A heading the header view draws across several columns (a span of the heading rows).
    static bool SpannedHeading(grid::SpreadGrid* g, int c) {
        int ac, ar, nc, nr;
        return g->Model()->SpanAt(c + 1, 0, &ac, &ar, &nc, &nr) && nc > 1;
    }

    QWidget* top_;
    QStringList problems_;
};

}  // namespace testing
