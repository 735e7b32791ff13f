#include "db/StatementKind.h"

#include <QList>
#include <algorithm>

namespace db {

namespace {

// A statement's text in words, numbers, quoted texts and single marks, as far as the questions
// below need it. A text that holds anything the reading does not know (a comment, a double
// quote, an unfinished quote, a hexadecimal value) gives no tokens: its statement is not taken to
// write one row.
struct Token {
    enum Kind { Word, Number, Text, Mark } kind;
    QString text;  // a word without its back quotes; a mark's character

    bool is(const char* word) const {
        return kind == Word && text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool mark(char c) const { return kind == Mark && text == QLatin1Char(c); }
};

bool wordChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

std::optional<QList<Token>> tokens(const QString& sql) {
    QList<Token> out;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('"')) {
            // A name or a text, by the session's mode: not read.
            return std::nullopt;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('`')) {
            // A quote ends at its next single occurrence; doubled it stands for itself, and in a
            // text a backslash takes the next character as it is.
            QString value;
            qsizetype j = i + 1;
            for (;; ++j) {
                if (j >= n) return std::nullopt;
                if (c != QLatin1Char('`') && sql[j] == QLatin1Char('\\')) {
                    if (++j >= n) return std::nullopt;
                } else if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        ++j;
                    } else {
                        break;
                    }
                }
                value += sql[j];
            }
            out.push_back(Token{c == QLatin1Char('`') ? Token::Word : Token::Text, value});
            i = j + 1;
        } else if (c.isDigit()) {
            qsizetype j = i;
            while (j < n && (sql[j].isDigit() || sql[j] == QLatin1Char('.'))) ++j;
            if (j < n && (sql[j] == QLatin1Char('e') || sql[j] == QLatin1Char('E'))) {
                ++j;
                if (j < n && (sql[j] == QLatin1Char('+') || sql[j] == QLatin1Char('-'))) ++j;
                while (j < n && sql[j].isDigit()) ++j;
            }
            // A name that starts with digits, or a hexadecimal or binary value: not read.
            if (j < n && wordChar(sql[j])) return std::nullopt;
            out.push_back(Token{Token::Number, sql.mid(i, j - i)});
            i = j;
        } else if (wordChar(c)) {
            qsizetype j = i;
            while (j < n && wordChar(sql[j])) ++j;
            out.push_back(Token{Token::Word, sql.mid(i, j - i)});
            i = j;
        } else {
            // Comments are not read.
            const QChar next = i + 1 < n ? sql[i + 1] : QChar();
            if (c == QLatin1Char('#') || (c == QLatin1Char('-') && next == QLatin1Char('-')) ||
                (c == QLatin1Char('/') && next == QLatin1Char('*')))
                return std::nullopt;
            out.push_back(Token{Token::Mark, QString(c)});
            ++i;
        }
    }
    return out;
}

// Reads tokens from the front.
struct Reader {
    const QList<Token>& t;
    qsizetype i = 0;

    bool atEnd() const { return i >= t.size() || (i == t.size() - 1 && t[i].mark(';')); }
    const Token* peek() const { return i < t.size() ? &t[i] : nullptr; }
    bool take(const char* word) {
        if (i < t.size() && t[i].is(word)) return ++i, true;
        return false;
    }
    bool takeMark(char c) {
        if (i < t.size() && t[i].mark(c)) return ++i, true;
        return false;
    }
    // A name, qualified or not (db.table, table.column): its last part.
    std::optional<QString> name() {
        if (i >= t.size() || t[i].kind != Token::Word) return std::nullopt;
        QString last = t[i++].text;
        while (takeMark('.')) {
            if (i >= t.size() || t[i].kind != Token::Word) return std::nullopt;
            last = t[i++].text;
        }
        return last;
    }
    // Past the parenthesis that closes the one just taken.
    bool skipParenthesis() {
        for (int depth = 1; i < t.size(); ++i) {
            if (t[i].mark('(')) ++depth;
            if (t[i].mark(')') && --depth == 0) return ++i, true;
        }
        return false;
    }
};

bool isOneOf(const Token& t, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (t.is(w)) return true;
    return false;
}

// The written table's name and an alias of it, up to the word that must follow (SET, WHERE).
bool oneTable(Reader& r, const char* next) {
    if (!r.name()) return false;
    if (r.take(next)) return true;
    r.take("AS");
    const Token* alias = r.peek();
    if (!alias || alias->kind != Token::Word ||
        isOneOf(*alias, {"SET", "WHERE", "JOIN", "PARTITION", "USING"})) {
        return r.take(next);
    }
    ++r.i;
    return r.take(next);
}

}  // namespace

bool InsertsOneRow(const QString& sql) {
    const std::optional<QList<Token>> t = tokens(sql);
    if (!t) return false;
    Reader r{*t};
    if (!r.take("INSERT")) return false;
    while (r.take("LOW_PRIORITY") || r.take("DELAYED") || r.take("HIGH_PRIORITY") ||
           r.take("IGNORE")) {
    }
    r.take("INTO");
    if (!r.name()) return false;
    // INSERT ... SET col = value writes one row.
    if (r.take("SET")) return true;
    if (r.takeMark('(') && !r.skipParenthesis()) return false;
    if (!r.take("VALUES") && !r.take("VALUE")) return false;
    if (!r.takeMark('(') || !r.skipParenthesis()) return false;
    // A second row of values follows a comma; an ON DUPLICATE KEY UPDATE changes the one row
    // the new one met.
    return r.atEnd() || r.take("ON");
}

std::optional<QList<PinnedColumn>> PinnedColumns(const QString& sql) {
    const std::optional<QList<Token>> t = tokens(sql);
    if (!t) return std::nullopt;
    Reader r{*t};
    if (r.take("UPDATE")) {
        while (r.take("LOW_PRIORITY") || r.take("IGNORE")) {
        }
        if (!oneTable(r, "SET")) return std::nullopt;
        // The values set run up to the condition; a WHERE inside parentheses is a subquery's.
        for (int depth = 0;; ++r.i) {
            if (r.i >= t->size()) return std::nullopt;  // no condition: every row
            const Token& k = (*t)[r.i];
            if (k.mark('(')) ++depth;
            if (k.mark(')')) --depth;
            if (depth == 0 && k.is("WHERE")) break;
        }
        ++r.i;
    } else if (r.take("DELETE")) {
        while (r.take("LOW_PRIORITY") || r.take("QUICK") || r.take("IGNORE")) {
        }
        if (!r.take("FROM") || !oneTable(r, "WHERE")) return std::nullopt;
    } else {
        return std::nullopt;
    }
    // column = value [AND column = value]..., then the end, or an order or limit (which only
    // take fewer rows).
    QList<PinnedColumn> pinned;
    for (;;) {
        const std::optional<QString> column = r.name();
        if (!column || !r.takeMark('=')) return std::nullopt;
        const bool signedNumber = r.takeMark('-') || r.takeMark('+');
        const Token* value = r.peek();
        if (!value ||
            (value->kind != Token::Number && (signedNumber || value->kind != Token::Text)))
            return std::nullopt;
        pinned.push_back(PinnedColumn{column->toLower(), value->kind == Token::Number});
        ++r.i;
        if (r.atEnd()) break;
        if (r.take("AND")) continue;
        const Token* rest = r.peek();
        if (rest && (rest->is("ORDER") || rest->is("LIMIT"))) break;
        return std::nullopt;
    }
    return pinned;
}

bool PinsOneRow(const QList<PinnedColumn>& pinned, const QList<UniqueKey>& keys) {
    for (const UniqueKey& key : keys) {
        if (key.isEmpty()) continue;
        bool all = true;
        for (const KeyColumn& k : key) {
            // A number compared with a text column matches every text that reads as that number.
            const auto holds = [&k](const PinnedColumn& p) {
                return p.column.compare(k.name, Qt::CaseInsensitive) == 0 && !(p.number && k.text);
            };
            all = all && std::any_of(pinned.begin(), pinned.end(), holds);
        }
        if (all) return true;
    }
    return false;
}

}  // namespace db
