#pragma once
// Turning typed text into a record: the generic find-and-pick routine, the finders for customers,
// products and construction sites that wrap it, and the name lookups for a known code.
#include <QString>
#include <optional>

class QWidget;

namespace selection {

// Asks the selection window `window` to search for searchWord (with the NUL-separated parameter
// list param), takes a single hit at once and otherwise shows the window modally for the user to
// choose. code becomes the chosen record's code ("" when none) and rest the rest of its text.
// Returns false only when nothing was found and silent was asked for; then nothing is shown. A
// search that could not be read shows nothing more than its failure and chooses nothing.
bool FindAndPick(const QString& kind, const QString& window, const QString& searchWord,
                 QString& code, QString& rest, QWidget* anchor, int hPos, bool silent,
                 const QString& param, QWidget* owner, bool pickOnly);

// A customer; the kind of customer (purchase, outsourcing, sales) follows the first two fields of
// filter. Returns the customer's display name, "" when nothing was picked.
QString FindCustomer(const QString& searchWord, QString& code, const QString& filter,
                     QWidget* anchor, int hPos, bool silent, QWidget* owner);

// A product. Returns the name followed by "(specification)" when it has one, or the whole picked
// text when raw is set (or no code came back); "" when nothing was found silently.
QString FindProduct(const QString& searchWord, QString& code, QWidget* anchor, int hPos,
                    bool silent, bool raw, const QString& param, QWidget* owner);

// A construction site of the customer in param (code, NUL, name). When nothing matches and silent
// was asked for, offers to register a new site for that customer. Returns the site's name, NUL and
// its memo, or the new site's name.
QString FindConstSite(const QString& searchWord, QString& code, QWidget* anchor, int hPos,
                      bool silent, const QString& param, QWidget* owner, bool pickOnly);

// Finders of the find types without a record kind: they find nothing.
QString FindStub1(const QString& searchWord, QString& code);
QString FindStub2(const QString& searchWord, QString& code);

// When the first NUL of text stands after at least one character, code becomes the text before it
// and name the text after it; otherwise both stay as they are.
void SplitCodeName(const QString& text, QString& code, QString& name);

// The customer's short name (alias) or full company name; "" when no customer has that code, none
// when the read failed (its box, or the box of the action it runs in, has said so).
std::optional<QString> GetCustName(const QString& code, bool alias);

// Name lookups of the find types without a record kind: always "".
QString GetNameStub1(const QString& code);
QString GetNameStub2(const QString& code);
QString GetNameStub3(const QString& code);

}  // namespace selection
