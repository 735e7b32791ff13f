#pragma once
// The lens order details of an order line, kept in the line's remark as one text: 18 fields joined
// by ";" without escaping: the memo; sph, cyl, axis, add, prism, Rx and prs of the right lens, the
// same of the left lens; m/m, curve and inside. An empty field stays empty between its separators,
// so a complete text has 17 separators; "" means the line has no lens data. Readers take the
// fields by position: a shorter text fills only its first fields, extra fields are ignored.
#include <QString>
#include <QStringList>

#include "db/Action.h"

namespace selection {

inline constexpr int kLensFieldCount = 18;

// The fields of a text, always 18 (missing ones empty).
QStringList SplitLensOrdData(const QString& text);
// The text of 18 fields (missing ones empty, extra ones dropped).
QString JoinLensOrdData(const QStringList& fields);
// True when the text holds nothing but separators.
bool LensOrdDataBlank(const QString& text);

// The order window keeps the text in the line's remark column (ordbook_d.bigo), which holds a
// number of characters; a longer text cannot be stored. LensOrdDataMaxChars reads that number
// from the session database's own column definition (0 when the column gives none, or there is
// no session: no limit known); -1 when the read failed, and failed then holds how. A text is
// measured in characters, separators included, as the column counts them.
int LensOrdDataMaxChars(db::StatementOutcome* failed = nullptr);
QString LensOrdDataMaxCharsQuery();
inline bool LensOrdDataTooLong(const QString& text, int maxChars) { return maxChars > 0 && text.size() > maxChars; }
// The message for a text of length characters where maxChars fit.
QString LensOrdDataTooLongText(int maxChars, int length);

// The dialog cell (column, row) of field 1 to 17: R row 1 and L row 2 in columns 2 to 8, then
// row 4 columns 6 to 8.
struct LensCell {
    int col, row;
};
LensCell LensFieldCell(int field);

}  // namespace selection
