/*
 * Builds the text of SQL search conditions from a field, an operator and a search word.
 * GetFindCondSQL takes the code from the operator entry, has GetFindOpSQL escape and quote the
 * word, and lets AppendFieldCondSQL put that part behind each column. The operator entries offered
 * by the combo boxes begin with the same codes. The telephone hyphenation is a separate hook, one
 * function shared by the whole program.
 */
#include "grid/modDBMS_comn.h"

#include <QComboBox>
#include <QStringList>

#include "controls/YQCombo.h"
#include "db/modMySQL_Func.h"
#include "platform/Messages.h"
#include "shell/ModWinApi.h"

namespace grid {
namespace {

// Created on first use, so it can be set or called during static initialisation too. It is empty
// until SetHyphenTelNo is called.
TelNoHyphenator& Hyphenator() {
    static TelNoHyphenator f;
    return f;
}

// The first three characters of an entry, trimmed, must equal a kFind code, hence the padding: "=
// : ..." gives "=". The order defines the index passed to InitFindOPCombo.
const QStringList& OpEntries() {
    static const QStringList entries{QStringLiteral("*s*: 검색어를 포함"), QStringLiteral("s* : 검색어로 시작"),
                                     QStringLiteral("*s : 검색어로 끝남"), QStringLiteral("=  : 검색어와 일치")};
    return entries;
}

}  // namespace

void SetHyphenTelNo(TelNoHyphenator f) { Hyphenator() = std::move(f); }

// Calling an empty std::function throws, so the word is returned unchanged while none is
// installed.
QString HyphenTelNoHook(const QString& word) { return Hyphenator() ? Hyphenator()(word) : word; }

QString GetFindOpSQL(const QString& code, const QString& word) {
    const bool like = code == kFindContains || code == kFindStarts || code == kFindEnds;
    QString safe;
    // The word is escaped before the wildcards and quotes are added, so the added % signs stay
    // outside the escaping.
    if (like) {
        safe = db::SQLLikeStr(word);
    } else if (code == kFindEquals) {
        safe = db::SQLStr(word);
    } else {
        platform::MsgBox(QStringLiteral("fixme"));
    }
    if (code == kFindContains) return QStringLiteral(" LIKE '%") + safe + QStringLiteral("%'");
    if (code == kFindStarts) return QStringLiteral(" LIKE '") + safe + QStringLiteral("%'");
    if (code == kFindEnds) return QStringLiteral(" LIKE '%") + safe + QStringLiteral("'");
    if (code == kFindEquals) return QStringLiteral(" = '") + safe + QStringLiteral("'");
    platform::MsgBox(QStringLiteral("fixme"));
    return QString();
}

void AppendFieldCondSQL(QString& out, QStringView field, const QString& part, bool spacing) {
    static const QLatin1String noBlanks(", ' ', '') ");
    // A column compared: with spacing its blanks removed first.
    const auto column = [&](QStringView col) {
        out += col;
        if (spacing) out += noBlanks;
        out += part;
    };
    const qsizetype comma = field.indexOf(QLatin1Char(','));
    if (comma < 0) {
        if (spacing) out += QLatin1String(" REPLACE(");
        column(field);
        return;
    }
    // Every column of the field, each compared with the same operator part, joined by OR.
    out += spacing ? QLatin1String("( REPLACE(") : QLatin1String("(");
    qsizetype from = 0;
    // end is the next comma, or negative for the last column. For "a,b" with part " = 'x'" and no
    // spacing the result is "(a = 'x' OR b = 'x')"; the brackets keep the OR together when the
    // condition is joined to others by AND.
    for (qsizetype end = comma;; end = field.indexOf(QLatin1Char(','), from)) {
        if (from > 0) out += spacing ? QLatin1String(" OR REPLACE(") : QLatin1String(" OR ");
        column(field.mid(from, (end < 0 ? field.size() : end) - from));
        if (end < 0) break;
        from = end + 1;
    }
    out += QLatin1Char(')');
}

QString GetFindCondSQL(const QString& field, const QString& word, const QString& op, bool spacing) {
    QString w = word;
    w.remove(QStringLiteral("\r\n"));
    const QString code = op.left(3).trimmed();
    const QString part = GetFindOpSQL(code, w);
    QString s;
    AppendFieldCondSQL(s, field, part, spacing);
    return s;
}

void InitFindOPCombo(QWidget* combo, int index) {
    const QStringList& entries = OpEntries();
    if (auto* yq = qobject_cast<controls::YQCombo*>(combo)) {
        yq->Clear();
        for (const QString& e : entries) yq->AddItem(e);
        // An index outside the entries, such as -1, selects nothing here.
        if (index >= 0 && index < entries.size()) yq->setListIndex(index);
        yq->SetListSize(2500, 2000);
    } else if (auto* cb = qobject_cast<QComboBox*>(combo)) {
        cb->clear();
        cb->addItems(entries);
        if (index >= 0 && index < entries.size()) cb->setCurrentIndex(index);
        shell::CmbSetSize(cb, 2500, 2000);
    }
}

}  // namespace grid
