/*
 * Edits the header and footer texts of gPrintGrid's print settings in a table of nine lines with a
 * left, a centre and a right text. GetHeaderDetail parses a stored string of slash codes into cell
 * texts and fonts, and SaveConfiguration builds the string again through GetCellData, so both
 * sides must agree on the codes and their order. SelectedText decides by the radio buttons which
 * string is read or written. Texts sit in columns 1, 3 and 5, each with its font button in the
 * column to the right.
 */
#include "grid/FrmSPPrint_HeaderFooter.h"

#include <QFontDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

#include "grid/GridPrinter.h"
#include "grid/SpreadGrid.h"
#include "grid/modSpreadPrint.h"
#include "platform/Messages.h"

namespace grid {

namespace {

// The table's rows; the parser goes on counting beyond them but drops the text there.
constexpr int kLines = 9;
constexpr int kMaxRun = 100;  // a literal run or a quoted value must end before this many characters

// Holds the replacement font dialog shared by all instances. While it is empty, FontButton opens
// Qt's own dialog.
FrmSPPrint_HeaderFooter::FontDialogFn& FontDialog() {
    static FrmSPPrint_HeaderFooter::FontDialogFn fn;
    return fn;
}

}  // namespace

void FrmSPPrint_HeaderFooter::SetFontDialog(FontDialogFn fn) { FontDialog() = std::move(fn); }

FrmSPPrint_HeaderFooter::FrmSPPrint_HeaderFooter(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmSPPrint_HeaderFooter"));
    setWindowTitle(QStringLiteral("Change Header/Footer Attributes"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* main = new QVBoxLayout(this);
    // A fixed dialog: the size its contents need, which the user cannot change.
    main->setSizeConstraint(QLayout::SetFixedSize);
    for (const char* text : {"  To customize header or footer text:", "1. Choose to apply text to the Header or Footer",
                             "2. Enter your text below and press the OK button to save your changes",
                             "- Text in the first column will be left justified, center column will be centered, and "
                             "the right column will be right justified",
                             "- You can change the font characteristics by pressing the button next to the selected cell"}) {
        auto* l = new QLabel(QString::fromLatin1(text), this);
        l->setWordWrap(true);
        main->addWidget(l);
    }
    auto* frame = new QGroupBox(QStringLiteral("Apply to"), this);
    auto* fl = new QHBoxLayout(frame);
    optApply[0] = new QRadioButton(QStringLiteral("Header Text"), frame);
    optApply[1] = new QRadioButton(QStringLiteral("FooterText"), frame);
    cmdSave = new QPushButton(QStringLiteral("Save Header Text"), frame);
    cmdReset = new QPushButton(QStringLiteral("Reset Text"), frame);
    cmdDefault = new QPushButton(QStringLiteral("기본값"), frame);
    auto* note = new QLabel(QStringLiteral("Press the Save button before changing the 'Apply to' to avoid losing your changes"), frame);
    note->setWordWrap(true);
    auto* opts = new QVBoxLayout;
    opts->addWidget(optApply[0]);
    opts->addWidget(optApply[1]);
    fl->addLayout(opts);
    fl->addWidget(cmdSave);
    fl->addWidget(note, 1);
    fl->addWidget(cmdReset);
    fl->addWidget(cmdDefault);
    main->addWidget(frame);

    spHF = new SpreadGrid(this);
    spHF->setObjectName(QStringLiteral("spHF"));
    spHF->setMinimumSize(640, 230);
    // Tab and Shift+Tab go from text cell to text cell; past the last one the focus goes on to
    // the buttons.
    spHF->setProcessTab(true);
    main->addWidget(spHF, 1);
    main->addWidget(new QLabel(QStringLiteral("To Insert Page Numbers:"), this));
    main->addWidget(new QLabel(QStringLiteral("Right click the mouse to insert/remove page numbering to the highlighted cell"), this));
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    main->addLayout(buttons);

    // clicked, unlike toggled, is not emitted by setChecked, so checking a button in code does not
    // reload the table.
    connect(optApply[0], &QRadioButton::clicked, this, [this] { optApply_Click(0); });
    connect(optApply[1], &QRadioButton::clicked, this, [this] { optApply_Click(1); });
    connect(cmdSave, &QPushButton::clicked, this, &FrmSPPrint_HeaderFooter::cmdSave_Click);
    connect(cmdReset, &QPushButton::clicked, this, &FrmSPPrint_HeaderFooter::cmdReset_Click);
    connect(cmdOK, &QPushButton::clicked, this, &FrmSPPrint_HeaderFooter::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Mode 1 arms the Save button; cmdSave_Click disarms it after writing.
    connect(spHF, &SpreadGrid::EditMode, this, [this](int, int, int mode, bool) {
        if (mode == 1) cmdSave->setEnabled(true);
    });
    connect(spHF, &SpreadGrid::ButtonClicked, this, [this](int col, int row, int) {
        if (col == 2 || col == 4 || col == 6) FontButton(col, row);
    });
    connect(spHF, &SpreadGrid::MouseUp, this, [this](int button, int, float, float) {
        if (button == 2) GridRightButtonUp();
    });

    // Sets the bold face by hand, because checking the button here does not run optApply_Click.
    optApply[0]->setChecked(true);
    QFont bold = optApply[0]->font();
    bold.setBold(true);
    optApply[0]->setFont(bold);
    cmdSave->setEnabled(false);
    // The rows and columns must exist before GetHeaderDetail fills them.
    InitSpread();
    GetHeaderDetail(gPrintGrid ? PrintSettings(gPrintGrid).header : QString());
    // The editor opens with the keyboard in the table, on its active cell ("Line 1", left).
    spHF->setFocus(Qt::OtherFocusReason);
}

void FrmSPPrint_HeaderFooter::InitSpread() {
    SpreadGrid* g = spHF;
    g->setReDraw(false);
    g->setMaxCols(6);
    g->setMaxRows(kLines);
    g->setGridShowLines(false);
    g->SetColWidth(0, 5);
    for (int r = 1; r <= kLines; ++r) g->SetText(0, r, QStringLiteral("Line ") + QString::number(r));
    const char* const heads[3] = {"Left Justify", "Center", "Right Justify"};
    for (int i = 0; i < 3; ++i) {
        // Pairs a text column with its button: i = 1 gives text column 3 and button column 4.
        const int text = 1 + 2 * i, button = text + 1;
        g->SetColWidth(text, 20);
        g->SetColWidth(button, 3);
        g->SetText(text, 0, QString::fromLatin1(heads[i]));
        g->SetText(button, 0, QStringLiteral(" "));  // no heading (an empty one shows the column letter)
        g->setCol(button);
        // Row -1 addresses the whole column, so the button type and its look apply to all lines at
        // once.
        g->setRow(-1);
        g->setCellType(kCellTypeButton);
        g->setTypeButtonText(QStringLiteral("..."));
        g->setFontBold(true);
        g->setBorderRightColor(RGB(192, 192, 192));
    }
    g->setReDraw(true);
}

// A page number cell is known by its text alone, with no separate flag; GetCellData makes the same
// comparison to write "/p".
bool FrmSPPrint_HeaderFooter::IsPageNumberCell(int col, int row) const {
    return spHF->Model()->Text(col, row) == kPageNumberText;
}

// Switching on locks the cell and greys its text; switching off unlocks it, restores black and
// leaves it empty.
void FrmSPPrint_HeaderFooter::SetPageNumberCell(int col, int row, bool on) {
    SpreadGrid* g = spHF;
    g->setCol(col);
    g->setRow(row);
    g->setLock(on);
    g->setForeColor(on ? RGB(128, 128, 128) : 0);
    g->SetText(col, row, on ? kPageNumberText : QString());
}

// Gives the text cell in column col of the current line the font collected so far in m_font. The
// line comes from m_line, which GetHeaderDetail advances; lines outside the table are ignored.
void FrmSPPrint_HeaderFooter::AddCellData(int col) {
    SpreadGrid* g = spHF;
    const int row = m_line;
    if (row < 1 || row > kLines) return;
    g->setCol(col);
    g->setRow(row);
    g->setFontName(m_font.name);
    g->setFontSize(m_font.size);
    g->setFontBold(m_font.bold);
    g->setFontUnderline(m_font.underline);
    g->setFontItalic(m_font.italic);
    g->setFontStrikethru(m_font.strike);
}

void FrmSPPrint_HeaderFooter::GetHeaderDetail(const QString& detailtext) {
    SpreadGrid* g = spHF;
    for (int r = 1; r <= kLines; ++r)
        for (int c = 1; c <= 5; c += 2) g->SetText(c, r, QString());
    if (detailtext.isEmpty()) return;
    const QString& t = detailtext;
    const qsizetype n = t.size();
    m_line = 1;
    // A reference to the member, not a copy, because AddCellData reads the line from m_line.
    int& line = m_line;
    int col = 1;
    auto setCell = [&](const QString& text) {
        if (line >= 1 && line <= kLines) g->SetText(col, line, text);
    };
    // Yields a null character past the end, so a code cut off there is handled without reading
    // outside the string.
    auto at = [&](qsizetype i) { return i < n ? t[i] : QChar(); };
    // The quoted value after i: the text between the next pair of quotes, or false when the
    // closing quote does not come within kMaxRun characters.
    auto quoted = [&](qsizetype from, QString* value, qsizetype* end) {
        const qsizetype open = t.indexOf(QLatin1Char('"'), from);
        if (open < 0) return false;
        const qsizetype close = t.indexOf(QLatin1Char('"'), open + 1);
        // With the limit of 100 between the two quotes, a value has at most 99 characters.
        if (close < 0 || close - open > kMaxRun) return false;
        *value = t.mid(open + 1, close - open - 1);
        *end = close + 1;
        return true;
    };
    qsizetype i = 0;  // 0-based; the loop runs while i is before the last character
    // A code takes at least two characters, so a single last one is not read.
    while (i < n - 1) {
        const QChar ch = t[i];
        if (ch != QLatin1Char('/')) {
            const qsizetype slash = t.indexOf(QLatin1Char('/'), i);
            // Text counts only when a slash follows within the limit. Otherwise parsing ends here
            // and the cells filled so far stay.
            if (slash < 0 || slash - i >= kMaxRun) return;
            setCell(t.mid(i, slash - i));
            i = slash;
            continue;
        }
        const QChar c = at(i + 1);
        switch (c.unicode()) {
        case 'n':
            ++line;
            i += 2;
            break;
        case 'l':
        case 'c':
        case 'r':
            col = c == QLatin1Char('l') ? 1 : c == QLatin1Char('c') ? 3 : 5;
            // The font is applied at the alignment code, so font codes have to come before it to
            // affect this cell.
            AddCellData(col);
            i += 2;
            break;
        case 'p':
            if (line >= 1 && line <= kLines) SetPageNumberCell(col, line, true);
            i += 2;
            break;
        case 'f': {
            const QChar d = at(i + 2);
            if (d == QLatin1Char('n') || d == QLatin1Char('z')) {
                QString value;
                qsizetype end;
                // A missing or too distant closing quote ends the parsing after the message, as
                // the start of the next code is then unknown. Cells already filled remain.
                if (!quoted(i + 3, &value, &end)) {
                    platform::MsgBox(d == QLatin1Char('n') ? QStringLiteral("Error parsing FONT NAME")
                                                           : QStringLiteral("Error parsing FONT SIZE"),
                                     platform::vbOKOnly, QStringLiteral("GetHeaderDetail"));
                    return;
                }
                if (d == QLatin1Char('n')) {
                    m_font.name = value;
                } else {
                    bool ok = false;
                    const int size = value.trimmed().toInt(&ok);
                    if (ok) m_font.size = size;  // a size that is no whole number is ignored
                }
                i = end;
            } else if (d == QLatin1Char('b') || d == QLatin1Char('i') || d == QLatin1Char('u') || d == QLatin1Char('k')) {
                // Anything but "0" switches the attribute on, a missing digit included.
                const bool on = at(i + 3) != QLatin1Char('0');
                (d == QLatin1Char('b')   ? m_font.bold
                 : d == QLatin1Char('i') ? m_font.italic
                 : d == QLatin1Char('u') ? m_font.underline
                                         : m_font.strike) = on;
                i += 4;
            } else if (d == QLatin1Char('s')) {
                const QChar slot = at(i + 3);
                // "/fs3" stores the current font in slot 3, from where "/f3" fetches it back. The
                // digit check keeps the index within 0 to 9.
                if (slot >= QLatin1Char('0') && slot <= QLatin1Char('9')) m_fonts[slot.unicode() - '0'] = m_font;
                i += 4;
            } else {
                if (d >= QLatin1Char('1') && d <= QLatin1Char('9')) m_font = m_fonts[d.unicode() - '0'];
                i += 3;
            }
            break;
        }
        default:
            // Steps over an unknown code by its slash and letter, so the loop still advances.
            i += 2;
            break;
        }
    }
}

// Writes one cell as font codes, alignment code, then text. The order matters: GetHeaderDetail
// applies the font when it meets the alignment code and puts the text into the column that code
// selected. All attributes are written, also those that are off, because the parser carries its
// font from cell to cell.
QString FrmSPPrint_HeaderFooter::GetCellData(int col, int row) {
    SpreadGrid* g = spHF;
    g->setCol(col);
    g->setRow(row);
    const QString text = g->Model()->Text(col, row);
    // The size is written as a whole number, since the parser ignores others: 9.75 becomes 10.
    const int size = int(std::nearbyint(g->FontSize()));
    QString s = QStringLiteral("/fn\"") + g->FontName() + QStringLiteral("\"/fz\"") + QString::number(size) +
                QStringLiteral("\"");
    s += g->FontBold() ? QStringLiteral("/fb1") : QStringLiteral("/fb0");
    s += g->FontItalic() ? QStringLiteral("/fi1") : QStringLiteral("/fi0");
    s += g->FontUnderline() ? QStringLiteral("/fu1") : QStringLiteral("/fu0");
    s += g->FontStrikethru() ? QStringLiteral("/fk1") : QStringLiteral("/fk0");
    s += col == 1 ? QStringLiteral("/l") : col == 3 ? QStringLiteral("/c") : QStringLiteral("/r");
    s += text == kPageNumberText ? QStringLiteral("/p") : text;
    return s;
}

// Returns a reference into the stored settings, so callers change the header or footer by
// assigning to it. Without a print grid they get a shared dummy, emptied on each call, and what
// they write is lost.
QString& FrmSPPrint_HeaderFooter::SelectedText() const {
    static QString none;
    if (!gPrintGrid) {
        none.clear();
        return none;
    }
    GridPrintSettings& s = PrintSettings(gPrintGrid);
    return optApply[1]->isChecked() ? s.footer : s.header;
}

void FrmSPPrint_HeaderFooter::SaveConfiguration() {
    SpreadGrid* g = spHF;
    // The loops below read the model, so a cell still being edited is closed first.
    g->EndEdit();
    int last = 0;
    for (int r = 1; r <= kLines; ++r)
        for (int c = 1; c <= 5; c += 2)
            if (!g->Model()->Text(c, r).isEmpty()) last = r;
    QString out;
    for (int r = 1; r <= last; ++r) {
        for (int c = 1; c <= 5; c += 2)
            if (!g->Model()->Text(c, r).isEmpty()) out += GetCellData(c, r);
        // Ends the last line too, which gives its text the following slash that the parser needs.
        out += QStringLiteral("/n");
    }
    SelectedText() = out;
}

void FrmSPPrint_HeaderFooter::optApply_Click(int index) {
    // Has to come before SelectedText below, which looks at the radio buttons. Loading the other
    // string replaces the table's texts, so edits not yet saved are gone.
    optApply[index]->setChecked(true);
    for (int i = 0; i < 2; ++i) {
        QFont f = optApply[i]->font();
        f.setBold(i == index);
        optApply[i]->setFont(f);
    }
    GetHeaderDetail(SelectedText());
    cmdSave->setText(index == 1 ? QStringLiteral("Save Footer Text") : QStringLiteral("Save Header Text"));
}

// Writes to the settings at once while the dialog stays open; a later Cancel does not take it
// back.
void FrmSPPrint_HeaderFooter::cmdSave_Click() {
    SaveConfiguration();
    cmdSave->setEnabled(false);
}

void FrmSPPrint_HeaderFooter::cmdReset_Click() {
    const int answer = platform::MsgBox(
        QStringLiteral("Are you sure you want to clear the text and formatting for the selected header?"),
        platform::vbYesNo, QStringLiteral("Clear Text"));
    if (answer != platform::vbYes) return;
    // Clears the stored string itself, not just the table, so Cancel does not restore it.
    // Reloading the now empty string blanks the cells.
    SelectedText().clear();
    GetHeaderDetail(SelectedText());
}

// Stores just the text selected by the radio buttons; the other keeps what was last saved.
void FrmSPPrint_HeaderFooter::cmdOK_Click() {
    SaveConfiguration();
    accept();
}

// Toggles the page number in the active cell, wherever the mouse was released. Button columns are
// ignored, and removing a number asks no question.
void FrmSPPrint_HeaderFooter::GridRightButtonUp() {
    const int col = spHF->ActiveCol(), row = spHF->ActiveRow();
    if (col != 1 && col != 3 && col != 5) return;
    if (IsPageNumberCell(col, row)) {
        SetPageNumberCell(col, row, false);
        return;
    }
    if (!spHF->Model()->Text(col, row).isEmpty()) {
        const int answer = platform::MsgBox(
            QStringLiteral("Inserting page numbering in this cell will overwrite your exiting text.  Do you want to "
                           "replace the existing text with page numbers?"),
            platform::vbQuestion | platform::vbYesNo, QStringLiteral("Replace Existing Text"));
        if (answer == platform::vbNo) return;
    }
    SetPageNumberCell(col, row, true);
}

// Edits the font of the text cell left of the button, so column 4 changes column 3. A cancelled
// dialog leaves the cell as it was.
void FrmSPPrint_HeaderFooter::FontButton(int col, int row) {
    const int text = col - 1;
    SpreadGrid* g = spHF;
    g->setCol(text);
    g->setRow(row);
    QFont font(g->FontName());
    // QFont accepts only point sizes above 0, so a cell without a usable size starts at 10.
    font.setPointSizeF(g->FontSize() > 0 ? g->FontSize() : 10);
    font.setBold(g->FontBold());
    font.setItalic(g->FontItalic());
    font.setUnderline(g->FontUnderline());
    font.setStrikeOut(g->FontStrikethru());
    bool chosen;
    if (FontDialog()) {
        chosen = FontDialog()(font, this);
    } else {
        bool ok = false;
        const QFont picked = QFontDialog::getFont(&ok, font, this);
        chosen = ok;
        if (ok) font = picked;
    }
    if (!chosen) return;
    // Addresses the cell again, because events ran while the dialog was open and the grid's
    // current cell may have moved.
    g->setCol(text);
    g->setRow(row);
    g->setFontName(font.family());
    g->setFontSize(font.pointSizeF());
    g->setFontBold(font.bold());
    g->setFontItalic(font.italic());
    g->setFontUnderline(font.underline());
    g->setFontStrikethru(font.strikeOut());
}

}  // namespace grid
