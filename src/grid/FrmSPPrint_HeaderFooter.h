#pragma once
// The header and footer editor: shows the print header or footer of the grid being printed as a
// table of 9 lines with a left, a centre and a right cell, lets the user type texts, pick a font
// per cell and place page numbers, and writes the table back as code text. Edits last for the
// current print only.
//
// Loading a text follows the editor's own reading of the code language: a literal run goes into
// the cell of the current line and column and must be followed by a "/" within 99 characters (a
// longer run, or a last run with no "/" after it, ends the loading); an alignment code gives its
// cell the font in force; "/p" makes a page-number cell; font codes change the font in force;
// "//" and unknown codes are dropped. The font in force and the ten stored fonts carry over from
// one load to the next while the dialog is open.
#include <QDialog>
#include <functional>

class QFont;
class QPushButton;
class QRadioButton;

namespace grid {

class SpreadGrid;

class FrmSPPrint_HeaderFooter : public QDialog {
    Q_OBJECT
  public:
    explicit FrmSPPrint_HeaderFooter(QWidget* parent = nullptr);

    // The text of a page-number cell.
    static inline const QString kPageNumberText = QStringLiteral("<Page Number>");

    void InitSpread();
    void GetHeaderDetail(const QString& detailtext);
    void AddCellData(int col);
    QString GetCellData(int col, int row);
    void SaveConfiguration();

    // Actions of the dialog's controls.
    void optApply_Click(int index);  // 0 "Header Text", 1 "FooterText"
    void cmdSave_Click();
    void cmdReset_Click();
    void cmdOK_Click();
    // The right mouse button released over the grid: page numbering in the active text cell on or off.
    void GridRightButtonUp();
    // The "..." button of a line: the font dialog for the text cell to its left.
    void FontButton(int col, int row);

    // The font dialog: preset with font, true and the chosen font in font when the user chose one.
    using FontDialogFn = std::function<bool(QFont& font, QWidget* owner)>;
    // Replaces the desktop's font dialog (tests); an empty function brings it back.
    static void SetFontDialog(FontDialogFn fn);

    bool IsPageNumberCell(int col, int row) const;

    SpreadGrid* spHF;
    QRadioButton* optApply[2];
    QPushButton* cmdSave;
    QPushButton* cmdReset;
    QPushButton* cmdDefault;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    // The parser's font state.
    struct FontState {
        QString name;
        int size = 0;
        bool bold = false, italic = false, underline = false, strike = false;
    };
    FontState m_font;
    FontState m_fonts[10];
    int m_line = 1;  // the line the parser is on

  private:
    void SetPageNumberCell(int col, int row, bool on);
    QString& SelectedText() const;
};

}  // namespace grid
