#pragma once
// What the subscriber database can hold of the values the registration dialogs write: the
// characters of a text (the connection's character set is CP949) and the size of a column as the
// server defines it, so that a dialog refuses or limits a value instead of letting the server
// store it altered.
#include <QHash>
#include <QString>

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
// read from the server when asked (SHOW COLUMNS). Empty when the server did not answer; that read
// shows no box of its own.
QHash<QString, ColumnSize> ReadColumnSizes(const QString& table);

}  // namespace selection
