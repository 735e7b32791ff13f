/*
 * Moves a grid's active cell from match to match of a word. cmdFind_Click takes the word,
 * direction and match flag from the widgets, runs FindRowWise or FindColWise from the active cell
 * and makes the result the new active cell, so the grid itself holds the search position between
 * presses. SetFormInit has to run first, since a press without a grid does nothing. The column
 * range is kept as an exclusive start and an inclusive end. The entries pass from done to the next
 * constructor through file-level variables.
 */
#include "grid/FrmFindInSpread.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "grid/SpreadGrid.h"
#include "platform/Messages.h"
#include "shell/modFrmCtrl.h"

namespace grid {
namespace {

// What the last closing left, for the next opening in this run.
QString g_word;
int g_dir = 0;
bool g_whole = false;

constexpr int kPartial = 2;  // the grid's partial match
constexpr int kWhole = 0;    // whole-cell match

}  // namespace

FrmFindInSpread::FrmFindInSpread(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("FrmFindInSpread"));
    setWindowTitle(QStringLiteral("찾기"));
    word_ = new QLineEdit(this);
    word_->setObjectName(QStringLiteral("txtFindWd"));
    dir_ = new QComboBox(this);
    dir_->setObjectName(QStringLiteral("cboFindDir"));
    dir_->addItems({QStringLiteral("행(가로방향)"), QStringLiteral("열(세로방향)")});
    whole_ = new QCheckBox(QStringLiteral("완전일치(&A)"), this);
    whole_->setObjectName(QStringLiteral("chkSameAll"));
    find_ = new QPushButton(QStringLiteral("다음 찾기(&N)"), this);
    find_->setObjectName(QStringLiteral("cmdFind"));
    find_->setDefault(true);
    close_ = new QPushButton(QStringLiteral("닫기(&C)"), this);
    close_->setObjectName(QStringLiteral("cmdClose"));
    // A button in a QDialog is auto-default and would take over Enter on getting the focus; this
    // leaves Enter to find_.
    close_->setAutoDefault(false);
    auto* wordLabel = new QLabel(QStringLiteral("찾을 내용(&F):"), this);
    wordLabel->setBuddy(word_);
    auto* dirLabel = new QLabel(QStringLiteral("검색 방향(&D):"), this);
    dirLabel->setBuddy(dir_);

    auto* fields = new QGridLayout;
    fields->addWidget(wordLabel, 0, 0);
    fields->addWidget(word_, 0, 1);
    fields->addWidget(dirLabel, 1, 0);
    fields->addWidget(dir_, 1, 1);
    fields->addWidget(whole_, 2, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(find_);
    buttons->addWidget(close_);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fields, 1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The centring below uses rect(), so the dialog needs its final size first.
    adjustSize();
    if (QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());

    word_->setText(g_word);
    dir_->setCurrentIndex(g_dir);
    whole_->setChecked(g_whole);
    word_->installEventFilter(this);
    connect(find_, &QPushButton::clicked, this, &FrmFindInSpread::cmdFind_Click);
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
}

// The zero timer lets the line edit handle the focus event, and a mouse press that caused it,
// before the text is selected; either could otherwise change the selection.
bool FrmFindInSpread::eventFilter(QObject* o, QEvent* e) {
    // The search text is selected as a whole whenever it gets the focus.
    if (o == word_ && e->type() == QEvent::FocusIn) QTimer::singleShot(0, word_, &QLineEdit::selectAll);
    return QDialog::eventFilter(o, e);
}

// Turns the 1-based MinCol into the column before it, because the searches begin after their start
// column: 3 to 5 becomes firstCol_ 2 and lastCol_ 5. The sheet's column count is read once, here.
void FrmFindInSpread::SetFormInit(SpreadGrid* sp, long MinCol, long MaxCol) {
    sp_ = sp;
    firstCol_ = MinCol == -1 ? 0 : int(MinCol) - 1;
    lastCol_ = MaxCol == -1 ? (sp ? sp->MaxCols() : 0) : int(MaxCol);
}

// Searches the active row after column c, then the rows below, then those from the top down to the
// active one. With 5 rows and row 3 active the order is 3, 4, 5, 1, 2, 3.
bool FrmFindInSpread::FindRowWise(int r, int c, const QString& text, int flags, int* col, int* row) const {
    const int n = sp_->MaxRows();
    auto hidden = [this](int cc) { return sp_->Model()->ColHidden(cc); };
    // The rest of the active row: only its first match counts.
    if (r >= 1 && r <= n) {
        const int m = sp_->SearchRow(r, std::max(c, firstCol_), lastCol_, text, flags);
        if (m != -1 && !hidden(m)) {
            *col = m;
            *row = r;
            return true;
        }
    }
    // A whole row; a match in a hidden column goes on after it.
    auto inRow = [&](int rr) {
        for (int start = firstCol_;;) {
            const int m = sp_->SearchRow(rr, start, lastCol_, text, flags);
            if (m == -1) return -1;
            if (!hidden(m)) return m;
            start = m;
        }
    };
    for (int rr = r + 1; rr <= n; ++rr)
        if (const int m = inRow(rr); m != -1) {
            *col = m;
            *row = rr;
            return true;
        }
    // Takes row r again for the cells up to the active one, so a lone match comes back as the
    // active cell itself, which cmdFind_Click rejects.
    for (int rr = 1; rr <= std::min(r, n); ++rr)
        if (const int m = inRow(rr); m != -1) {
            *col = m;
            *row = rr;
            return true;
        }
    return false;
}

// The same circle by columns: with firstCol_ 2, lastCol_ 5 and column 4 active it takes 4 below
// row r, then 5, 3 and 4 again. A hidden column is passed over without a search.
bool FrmFindInSpread::FindColWise(int r, int c, const QString& text, int flags, int* col, int* row) const {
    const int n = sp_->MaxRows();
    auto visible = [this](int cc) { return !sp_->Model()->ColHidden(cc); };
    // The rest of the active column.
    if (c > firstCol_ && c <= lastCol_ && visible(c)) {
        const int m = sp_->SearchCol(c, std::max(r, 0), n, text, flags);
        if (m != -1) {
            *col = c;
            *row = m;
            return true;
        }
    }
    auto inCol = [&](int cc) { return visible(cc) ? sp_->SearchCol(cc, 0, n, text, flags) : -1; };
    for (int cc = std::max(c, firstCol_) + 1; cc <= lastCol_; ++cc)
        if (const int m = inCol(cc); m != -1) {
            *col = cc;
            *row = m;
            return true;
        }
    // An active column right of the range, say 7 with lastCol_ 5, leaves the loop above empty; min
    // keeps this one inside the range.
    for (int cc = firstCol_ + 1; cc <= std::min(c, lastCol_); ++cc)
        if (const int m = inCol(cc); m != -1) {
            *col = cc;
            *row = m;
            return true;
        }
    return false;
}

void FrmFindInSpread::cmdFind_Click() {
    // sp_ is null before SetFormInit, after done and once the grid is destroyed.
    if (!sp_) return;
    const QString text = word_->text();
    const int flags = whole_->isChecked() ? kWhole : kPartial;
    const int r = sp_->ActiveRow(), c = sp_->ActiveCol();
    int col = -1, row = -1;
    const bool found = dir_->currentIndex() == 1 ? FindColWise(r, c, text, flags, &col, &row)
                                                 : FindRowWise(r, c, text, flags, &col, &row);
    // Finding only the active cell again (after the wrap-around) is no match either.
    if (!found || (col == c && row == r)) {
        platform::MsgBox(QStringLiteral("일치하는 데이터가 없습니다."), platform::vbInformation, QStringLiteral("검색실패"));
        return;
    }
    sp_->SetActiveCell(col, row);
    sp_->setTopRow(row);
}

// The close button, Esc and the title bar arrive here through reject, so the entries survive any
// of them.
void FrmFindInSpread::done(int r) {
    g_word = word_->text();
    g_dir = dir_->currentIndex();
    g_whole = whole_->isChecked();
    sp_ = nullptr;
    QDialog::done(r);
}

void ShowFindInSpread(SpreadGrid* sp, long MinCol, long MaxCol) {
    QWidget* owner = sp ? sp->window() : nullptr;
    FrmFindInSpread dlg(owner);
    dlg.SetFormInit(sp, MinCol, MaxCol);
    shell::ShowModalForm(&dlg, owner);
}

}  // namespace grid
