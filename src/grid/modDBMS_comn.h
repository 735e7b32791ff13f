#pragma once
// The search conditions of the selection windows: one field, one operator and the user's search
// word turned into SQL. The word is always made safe (SQLLikeStr in the LIKE forms, where % and _
// keep their wildcard meaning, SQLStr for "="); the field names come from the window's own list.
#include <QString>
#include <functional>

class QWidget;

namespace grid {

// Operator codes.
inline const QString kFindContains = QStringLiteral("*s*");
inline const QString kFindStarts = QStringLiteral("s*");
inline const QString kFindEnds = QStringLiteral("*s");
inline const QString kFindEquals = QStringLiteral("=");

// The condition of one field: the field, or "(c1 ... OR c2 ...)" for a field of several columns
// separated by commas, followed by the operator part. op is an operator entry or code (its
// first three characters, trimmed, are the code). With spacing the columns' blanks are removed
// before the comparison; the word is compared as it is. CR LF pairs in the word are dropped.
QString GetFindCondSQL(const QString& field, const QString& word, const QString& op, bool spacing);
// The same with the operator part made already, appended to out: a search over several fields
// makes the part of each operator once.
void AppendFieldCondSQL(QString& out, QStringView field, const QString& part, bool spacing);
// The operator part: " LIKE '%word%'", " LIKE 'word%'", " LIKE '%word'" or " = 'word'". Another
// code (only an edited setting can give one) shows the box "fixme" twice and gives "".
QString GetFindOpSQL(const QString& code, const QString& word);
// Fills a plain combo box or a code combo with the four operator entries, selects index when it
// lies within them and sizes the dropped list to 2500 x 2000 twips.
void InitFindOPCombo(QWidget* combo, int index);

// The telephone-number hyphenation of the selection windows' rules (HyphenTelNo), which the
// search-field chooser applies to words for telephone columns. The application installs it; until
// then such words are used as typed.
using TelNoHyphenator = std::function<QString(const QString&)>;
void SetHyphenTelNo(TelNoHyphenator f);
QString HyphenTelNoHook(const QString& word);

}  // namespace grid
