/*
 * Shows the pages of gPrintGrid in a PrintPreviewView and drives it from a strip of buttons. The
 * constructor builds the window and calls Load, which sets up the strip, the first GridPrinter and
 * the zoom; the first show and each return from a dialog to a still open preview run Activate,
 * which replaces the printer. Page and view changes come back as signals that refresh the page
 * label and the paging buttons. Unload ends the preview's hold on the shared state, namely
 * gPrintPreview and the grid's line colour, and runs once, from done or the destructor.
 */
#include "grid/FrmSPPrint_Preview.h"

#include <algorithm>

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "grid/FrmSPPrint_PageSetup.h"
#include "grid/FrmSPPrint_PrintDlg.h"
#include "grid/GridPrinter.h"
#include "grid/PrintPreviewView.h"
#include "grid/SpreadGrid.h"
#include "grid/modSpreadPrint.h"
#include "shell/modFrmCtrl.h"

namespace grid {

namespace {

constexpr int kStripHeight = 26;

// Turns the greyed rendering into an icon of its own, so that DisableButton can pick it by number.
QIcon Disabled(const QIcon& icon) {
    return QIcon(icon.pixmap(QSize(16, 16), QIcon::Disabled));
}

}  // namespace

FrmSPPrint_Preview::FrmSPPrint_Preview(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmSPPrint_Preview"));
    setWindowTitle(QStringLiteral("스프레드 인쇄 미리보기"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setWindowState(Qt::WindowMaximized);
    // Registered before Load runs, since Load already applies the zoom. Unload takes the entry
    // back.
    gPrintPreview = this;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    strip_ = new QWidget(this);
    strip_->setObjectName(QStringLiteral("strip"));
    strip_->setFixedHeight(kStripHeight);
    strip_->setAutoFillBackground(true);
    QPalette pal = strip_->palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    pal.setColor(QPalette::WindowText, Qt::black);
    pal.setColor(QPalette::ButtonText, Qt::black);
    for (QPalette::ColorRole role : {QPalette::ButtonText, QPalette::WindowText, QPalette::Text})
        pal.setColor(QPalette::Disabled, role, QColor(128, 128, 128));
    strip_->setPalette(pal);
    strip_->setStyleSheet(QStringLiteral("QToolTip { font-family: 'MS Sans Serif'; font-size: 8pt; font-weight: normal;"
                                         " font-style: normal; background-color: rgb(255,255,192); color: black; }"
                                         " QToolButton { color: black; } QToolButton:disabled { color: rgb(128,128,128); }"));
    view_ = new PrintPreviewView(this);
    view_->setObjectName(QStringLiteral("fpSpreadPreview1"));
    layout->addWidget(strip_);
    layout->addWidget(view_, 1);
    // The view reports the page it now shows; the grid's settings keep it as currentPage, and the
    // label and paging buttons follow.
    connect(view_, &PrintPreviewView::PageChanged, this, [this](int page) {
        if (gPrintGrid) PrintSettings(gPrintGrid).currentPage = page;
        UpdatePageCount();
    });
    // Every change of the view (the zoom button, a zoom type from the page set-up) may change the
    // pages a screen shows, and with them whether there is a next or a previous screen.
    connect(view_, &PrintPreviewView::ViewChanged, this, &FrmSPPrint_Preview::UpdateNavButtons);
    Load();
}

// Covers a preview that is deleted without having gone through done; after done this does nothing.
FrmSPPrint_Preview::~FrmSPPrint_Preview() { Unload(); }

// Can be run again: it removes the old strip before building a new one. The buttons start enabled,
// so the caller has to set the paging buttons afterwards.
void FrmSPPrint_Preview::SetupToolbar() {
    const QStyle* st = QApplication::style();
    icons_.clear();
    icons_[1] = st->standardIcon(QStyle::SP_FileDialogContentsView);
    icons_[3] = st->standardIcon(QStyle::SP_ArrowLeft);
    icons_[4] = Disabled(icons_[3]);
    // The desktop theme's printer icon is used where there is one, otherwise the style's plain
    // file icon.
    icons_[6] = QIcon::fromTheme(QStringLiteral("document-print"), st->standardIcon(QStyle::SP_FileIcon));
    icons_[7] = st->standardIcon(QStyle::SP_ArrowRight);
    icons_[8] = Disabled(icons_[7]);
    icons_[9] = st->standardIcon(QStyle::SP_FileDialogDetailedView);
    icons_[10] = st->standardIcon(QStyle::SP_DialogCloseButton);

    // The old layout must go first, because Qt does not let a widget take a second layout while it
    // has one.
    delete strip_->layout();
    qDeleteAll(strip_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    // The map still points at the buttons just deleted, so it is emptied before new ones are
    // entered.
    buttons_.clear();
    auto* row = new QHBoxLayout(strip_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(10);
    struct B {
        int cell;
        const char* caption;
        int icon;
    };
    const B defs[] = {{kNext, "Next", 7},   {kPrevious, "Previous", 3}, {kZoom, "Zoom", 1},
                      {kPrint, "Print", 6}, {kSetup, "Setup", 9},       {kClose, "Close", 10}};
    // Cells run from left to right. Odd ones become gaps, 14 the label, and an even cell without
    // an entry in defs a wider gap.
    for (int cell = 1; cell <= 17; ++cell) {
        if (cell % 2 == 1) {
            row->addSpacing(8);  // spacer cell
            continue;
        }
        if (cell == kPageLabel) {
            pageLabel_ = new QLabel(strip_);
            pageLabel_->setFont(font);
            pageLabel_->setMinimumWidth(130);
            row->addWidget(pageLabel_);
            continue;
        }
        const B* def = nullptr;
        for (const B& d : defs)
            if (d.cell == cell) def = &d;
        if (!def) {
            row->addSpacing(20);  // the empty cell 12
            continue;
        }
        auto* b = new QToolButton(strip_);
        b->setText(QString::fromLatin1(def->caption));
        b->setFont(font);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setAutoRaise(true);
        // A click on the strip leaves the keyboard focus where it was.
        b->setFocusPolicy(Qt::NoFocus);
        b->setIcon(icons_[def->icon]);
        b->setToolTip(b->text());
        const int c = cell;
        connect(b, &QToolButton::clicked, this, [this, c] { ClickButton(c); });
        buttons_[cell] = b;
        row->addWidget(b);
    }
    row->addStretch(1);
}

void FrmSPPrint_Preview::DisableButton(int col, int idx) {
    // value() gives null for a cell without a button, such as a spacer or the label, and the call
    // then does nothing.
    QToolButton* b = buttons_.value(col);
    if (!b) return;
    b->setEnabled(false);
    b->setIcon(icons_.value(idx));
    // A disabled button shows no tool tip; EnableButton restores it from the caption.
    b->setToolTip(QString());
}

void FrmSPPrint_Preview::EnableButton(int col, int idx) {
    QToolButton* b = buttons_.value(col);
    if (!b) return;
    b->setEnabled(true);
    b->setIcon(icons_.value(idx));
    b->setToolTip(b->text());
}

bool FrmSPPrint_Preview::ButtonEnabled(int col) const {
    QToolButton* b = buttons_.value(col);
    return b && b->isEnabled();
}

QString FrmSPPrint_Preview::ButtonToolTip(int col) const {
    if (col == kPageLabel) return pageLabel_ ? pageLabel_->toolTip() : QString();
    QToolButton* b = buttons_.value(col);
    return b ? b->toolTip() : QString();
}

QString FrmSPPrint_Preview::PageLabelText() const { return pageLabel_ ? pageLabel_->text() : QString(); }

// Counts as 0 until Load has made a printer, which it does not do without a grid.
int FrmSPPrint_Preview::PrintedPageCount() const { return printer_ ? printer_->PageCount() : 0; }

void FrmSPPrint_Preview::UpdatePageCount() {
    // The label does not exist before SetupToolbar has run.
    if (!pageLabel_) return;
    const QString text = QStringLiteral("Page ") + QString::number(view_->PageCurrent()) + QStringLiteral(" of ") +
                         QString::number(PrintedPageCount());
    pageLabel_->setText(text);
    pageLabel_->setToolTip(text);
    UpdateNavButtons();
}

void FrmSPPrint_Preview::UpdateNavButtons() {
    // Runs whenever the page count or the shown page may have changed (new margins from the page
    // set-up, another zoom), so a print that grew past one screen can be paged through again.
    if (buttons_.isEmpty()) return;
    // "Next" stays on while pages lie beyond the shown screen. With 10 pages and 2 on a screen the
    // limit is 9: page 8 can go on, page 9 already shows the last two. At least 1 page a screen is
    // assumed, so that the limit cannot pass the last page.
    const int last = PrintedPageCount(), per = std::max(1, view_->PagesPerScreen()), page = view_->PageCurrent();
    if (page < last - per + 1) {
        EnableButton(kNext, 7);
    } else {
        DisableButton(kNext, 8);
    }
    if (page > 1) {
        EnableButton(kPrevious, 3);
    } else {
        DisableButton(kPrevious, 4);
    }
}

// The order matters: the strip must exist before its buttons are switched, and the view needs its
// printer before the page count and label mean anything.
void FrmSPPrint_Preview::Load() {
    m_bPrintedOK = false;
    SetupToolbar();
    DisableButton(kPrevious, 4);
    if (gPrintGrid) {
        // The printer is shared with the view, so replacing it here in Activate does not pull it
        // from under the view.
        printer_ = std::make_shared<GridPrinter>(gPrintGrid.data());
        view_->SetPrinter(printer_);
    }
    ApplyPreviewZoom(giPrintZoomType);
    if (PrintedPageCount() == 1) DisableButton(kNext, 8);
    UpdatePageCount();
}

void FrmSPPrint_Preview::Activate() {
    // After Unload the grid's line colour has been put back, and running on would darken it again.
    if (!gPrintGrid || unloaded_) return;
    GridPrintSettings& s = PrintSettings(gPrintGrid);
    // Darker lines while the preview is open, set before the new printer is made. Unload changes
    // them to light grey.
    s.gridColour = RGB(70, 70, 70);
    printer_ = std::make_shared<GridPrinter>(gPrintGrid.data());
    view_->SetPrinter(printer_);
    // Read after the new printer is in place, since a new layout may have a different number of
    // pages.
    s.currentPage = view_->PageCurrent();
    UpdatePageCount();
}

// The numbers are the positions in the page set-up's zoom list. A number outside 0 to 13 leaves
// the view as it is.
void FrmSPPrint_Preview::SetZoomType(int z) {
    static const int percent[] = {200, 150, 100, 75, 50, 25, 10};
    if (z >= 0 && z <= 6) {
        view_->SetViewType(PrintPreviewView::kPercentage);
        view_->SetViewPercentage(percent[z]);
    } else if (z == 7) {
        view_->SetViewType(PrintPreviewView::kPageWidth);
    } else if (z == 8) {
        view_->SetViewType(PrintPreviewView::kPageHeight);
    } else if (z == 9) {
        view_->SetViewType(PrintPreviewView::kWholePage);
    } else if (z >= 10 && z <= 13) {
        view_->SetViewType(PrintPreviewView::kMultiplePages);
        // Types 10 to 13 give 2 by 1, 3 by 1, 2 by 2 and 3 by 2 pages, across by down.
        view_->SetPagesAcross(z == 10 || z == 12 ? 2 : 3);
        view_->SetPagesDown(z <= 11 ? 1 : 2);
    }
}

void FrmSPPrint_Preview::ClickButton(int col) {
    // A disabled or missing button is ignored here as well, because this method can be called
    // directly and not just by a click.
    if (!ButtonEnabled(col)) return;
    switch (col) {
    case kNext: {
        // Moves on by a whole screen: with 5 pages and 2 on a screen, page 1 leads to 3 and then
        // to 5, where the button goes off since 5 is past the limit of 4.
        const int last = PrintedPageCount(), per = view_->PagesPerScreen();
        if (view_->PageCurrent() < last) {
            view_->SetPageCurrent(view_->PageCurrent() + per);
            EnableButton(kNext, 7);
            EnableButton(kPrevious, 3);
        }
        if (view_->PageCurrent() >= last - per + 1) DisableButton(kNext, 8);
        break;
    }
    case kPrevious: {
        const int per = view_->PagesPerScreen();
        if (view_->PageCurrent() > 1) {
            view_->SetPageCurrent(view_->PageCurrent() - per);
            EnableButton(kNext, 7);
            EnableButton(kPrevious, 3);
        }
        // The page is read again after the move, so the button follows where the view really
        // stands.
        if (view_->PageCurrent() == 1) DisableButton(kPrevious, 4);
        break;
    }
    case kZoom:
        view_->ZoomToggle();
        break;
    case kPrint:
        ShowPrintDialog();
        break;
    case kSetup:
        ShowPageSetup();
        break;
    case kClose:
        // Closing a visible dialog goes through reject to done, and so runs Unload.
        close();
        break;
    default:
        break;
    }
}

void FrmSPPrint_Preview::ShowPrintDialog() {
    auto* dlg = new FrmSPPrint_PrintDlg(this);
    shell::ShowModalForm(dlg, this);
    delete dlg;
    // The preview may have been closed while the print dialog was open; it is laid out again only
    // if it is still there to be seen.
    if (!unloaded_ && isVisible()) Activate();
}

void FrmSPPrint_Preview::ShowPageSetup() {
    auto* dlg = new FrmSPPrint_PageSetup(this);
    shell::ShowModalForm(dlg, this);
    delete dlg;
    // New margins or a new orientation change the page breaks, so the pages are laid out afresh.
    if (!unloaded_ && isVisible()) Activate();
}

void FrmSPPrint_Preview::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A window can get further show events, for instance when restored after being minimised; the
    // flag keeps those from laying the pages out again.
    if (!activated_) {
        activated_ = true;
        Activate();
    }
}

void FrmSPPrint_Preview::done(int r) {
    // Runs before the base class ends the dialog, so whoever waits for the result finds
    // gPrintPreview already cleared.
    Unload();
    QDialog::done(r);
}

void FrmSPPrint_Preview::Unload() {
    if (unloaded_) return;
    unloaded_ = true;
    // A fixed light grey, not the colour the grid had before the preview opened.
    if (gPrintGrid) PrintSettings(gPrintGrid).gridColour = RGB(192, 192, 192);
    // Cleared only if it still points here, so another preview registered since then keeps its
    // entry.
    if (gPrintPreview == this) gPrintPreview = nullptr;
}

}  // namespace grid
