#pragma once
// What the subscriber database can hold of the values the registration dialogs write: the
// characters of a text (the connection's character set is CP949) and the size of a column as the
// server defines it, so that a dialog refuses or limits a value instead of letting the server
// store it altered.
#include <QHash>
#include <QString>
#include <QList>
#include <optional>

namespace controls {
class YQText;
}
namespace db {
struct StatementOutcome;
}

namespace selection {

// The characters of text that the database cannot hold are named to the user in one box ("[label]
// ...") and true is returned; the caller then writes nothing and puts the focus into that box.
// False when every character can be stored.
bool RefuseUnstorableText(const QString& label, const QString& text);

// A column's size from its type: the characters a text column holds (CHAR, VARCHAR), the digits
// and decimals of a DECIMAL column; 0 where the type says nothing of that kind.
struct ColumnSize {
    int chars = 0;
    int precision = 0;
    int scale = 0;
};
ColumnSize ColumnSizeOfType(const QString& type);

// The sizes of every column of a table of the session's database, by column name (lower case),
// read from the server when asked (SHOW COLUMNS). None when the read failed or there is no session
// connection. A quiet read shows no box of its own; otherwise the read's box, or the box of the
// action it runs in, tells the failure. outcome, when given, gets what became of the read.
std::optional<QHash<QString, ColumnSize>> ReadColumnSizes(const QString& table, bool quiet = true,
                                                          db::StatementOutcome* outcome = nullptr);
// The same for a save whose dialog could not read the sizes when it opened: the read is the
// save's action, a unit of its own. None when they cannot be read: the action's one box has said
// that nothing was stored, and the save writes nothing.
std::optional<QHash<QString, ColumnSize>> ReadColumnSizesForSave(const QString& table);

// After a save has read column sizes that the boxes did not have while they were typed into
// (each box's YQText::MaxChars set from them): the first box whose text is longer is cut to its
// limit as typing would have cut it, the cut is said in one box and the box takes the focus. True
// when a box was cut: the save then writes nothing, and the user sees what would be stored.
bool CutToLimits(const QList<controls::YQText*>& boxes);

}  // namespace selection
