#pragma once
// The code language of print headers and footers, as the grid's print engine reads it.
//
// Literal characters print as they stand; slash codes steer the layout:
//   /n            start a new line
//   /l /c /r      what follows stands left-aligned, centred or right-aligned on the current line
//   /p  /pc       the page number, the number of pages
//   //            one literal "/"
//   /fn"name"     font name            /fz"size"    font size in points
//   /fb0 /fb1     bold off, on         /fi0 /fi1    italic       /fu0 /fu1  underline
//   /fk0 /fk1     strikethrough        /fsD         store the current font as font D (0-9)
//   /fD           make stored font D (1-9) the current font
// A slash that starts no code of this list prints as written, together with what follows it
// ("/x" prints "/x", a slash at the end prints "/").
#include <QString>
#include <vector>

namespace grid {

struct PrintFont {
    QString name;
    double size = 10;  // points
    bool bold = false, italic = false, underline = false, strike = false;
    bool operator==(const PrintFont&) const = default;
};

struct PrintRun {
    enum Kind { Text, PageNumber, PageCount };
    Kind kind = Text;
    QString text;
    PrintFont font;
};

// One line of a header or footer: the left, centre and right places.
struct PrintLine {
    std::vector<PrintRun> place[3];
    double size = 10;  // the largest font size on the line (points); an empty line: the font in force
    bool Empty() const { return place[0].empty() && place[1].empty() && place[2].empty(); }
};

// Reads a header or footer text. A text that ends with "/n" ends its last line there (no empty
// line follows); an empty text has no lines. start is the font in force before the first code.
std::vector<PrintLine> ParsePrintCodes(const QString& text, const PrintFont& start);

// The text of one place (0 left, 1 centre, 2 right) of a line, with the numbers filled in.
QString PlaceText(const PrintLine& line, int place, int page, int pages);

// The font the print engine starts headers and footers with: "굴림체" 10 points.
PrintFont DefaultPrintFont();

}  // namespace grid
