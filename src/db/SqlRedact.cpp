/*
 * Finds the quoted literals that hold passwords in a statement and writes "***" over their
 * contents. The tokens record positions in the statement rather than text, so everything outside a
 * masked literal comes through unchanged. RedactSecrets and RedactResult build a Masker only when
 * the statement contains "pwd". One Masker serves one statement: run gathers token indexes in
 * masked_ and then rewrites, while readsSecret only looks at the columns a SELECT names. Both
 * first set passwordOption_, which decides whether optvalue counts as a password.
 */
#include "db/SqlRedact.h"

#include <QStringList>
#include <algorithm>
#include <vector>

namespace db {

namespace {

// Keywords, numbers and back-quoted names all become Ident, so later steps tell them apart by
// their text.
enum class Kind { Ident, String, Op, Open, Close, Comma, Other };

struct Token {
    Kind kind;
    qsizetype begin, end;  // [begin, end) in the statement
};

bool identChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Splits a statement into the tokens the masking needs; white space and comments are dropped.
std::vector<Token> tokenize(const QString& s) {
    std::vector<Token> out;
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype b = i++;
            while (i < n) {
                if (s[i] == QLatin1Char('\\')) {
                    i += 2;
                } else if (s[i] == c) {
                    // A doubled quote stands for one inside the literal: 'a''b' is a single token.
                    if (i + 1 < n && s[i + 1] == c) {
                        i += 2;
                    } else {
                        ++i;
                        break;
                    }
                } else {
                    ++i;
                }
            }
            // A backslash as the statement's last character takes i to n + 1, so the end is held
            // to n.
            out.push_back({Kind::String, b, std::min(i, n)});
        } else if (c == QLatin1Char('`')) {
            const qsizetype b = i++;
            while (i < n && s[i] != QLatin1Char('`')) ++i;
            if (i < n) ++i;
            out.push_back({Kind::Ident, b, i});
        } else if (identChar(c)) {
            const qsizetype b = i;
            while (i < n && identChar(s[i])) ++i;
            out.push_back({Kind::Ident, b, i});
        } else if (c == QLatin1Char('(')) {
            out.push_back({Kind::Open, i, i + 1});
            ++i;
        } else if (c == QLatin1Char(')')) {
            out.push_back({Kind::Close, i, i + 1});
            ++i;
        } else if (c == QLatin1Char(',')) {
            out.push_back({Kind::Comma, i, i + 1});
            ++i;
        } else if (c == QLatin1Char('-') && i + 1 < n && s[i + 1] == QLatin1Char('-')) {
            while (i < n && s[i] != QLatin1Char('\n')) ++i;
        } else if (c == QLatin1Char('#')) {
            while (i < n && s[i] != QLatin1Char('\n')) ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
            const qsizetype close = s.indexOf(QLatin1String("*/"), i + 2);
            i = close < 0 ? n : close + 2;
        } else if (c == QLatin1Char('=') || c == QLatin1Char('<') || c == QLatin1Char('>') ||
                   c == QLatin1Char('!')) {
            // A run of these characters is one token, so "<=>" or "!=" takes a single place
            // between column and literal.
            const qsizetype b = i;
            while (i < n && (s[i] == QLatin1Char('=') || s[i] == QLatin1Char('<') ||
                             s[i] == QLatin1Char('>') || s[i] == QLatin1Char('!')))
                ++i;
            out.push_back({Kind::Op, b, i});
        } else {
            out.push_back({Kind::Other, i, i + 1});
            ++i;
        }
    }
    return out;
}

class Masker {
  public:
    explicit Masker(const QString& sql) : s_(sql), t_(tokenize(sql)) {}

    // True when the columns a SELECT reads include a password.
    bool readsSecret() {
        findPasswordOptions();
        const qsizetype n = qsizetype(t_.size());
        // Set from SELECT up to the next FROM: in SELECT id FROM t WHERE loginpwd = 'x' the column
        // is only compared, and the result stays readable.
        bool inSelect = false;
        for (qsizetype i = 0; i < n; ++i) {
            if (t_[i].kind != Kind::Ident) continue;
            const QString word = name(t_[i]);
            if (word == QLatin1String("select")) {
                inSelect = true;
            } else if (word == QLatin1String("from")) {
                inSelect = false;
            } else if (inSelect && (isPasswordColumn(word) ||
                                    (word == QLatin1String("optvalue") && passwordOption_))) {
                return true;
            }
        }
        return false;
    }

    QString run() {
        // This must come before maskComparisons: in UPDATE t SET optvalue = 'x' WHERE optname =
        // 'aPWD' the option's name stands after the value it makes secret.
        findPasswordOptions();
        maskComparisons();
        maskInsertValues();
        if (masked_.empty()) return s_;
        // One literal can be gathered twice, as in loginpwd = 'ab' = loginpwd2. A second
        // replacement would use the old length on text already changed and overwrite what follows
        // the literal.
        std::sort(masked_.begin(), masked_.end());
        masked_.erase(std::unique(masked_.begin(), masked_.end()), masked_.end());
        QString out = s_;
        // Working from the last literal to the first keeps the positions of the earlier tokens
        // valid, since a replacement may change the length of the text.
        for (auto it = masked_.rbegin(); it != masked_.rend(); ++it) {
            const Token& tok = t_[*it];
            // An unterminated literal is masked to the end of the statement.
            const qsizetype len =
                isComplete(tok) ? tok.end - tok.begin - 2 : tok.end - tok.begin - 1;
            // The quotes stay: for 'abc12' at 10 to 17, five characters from 11 on are replaced.
            // The three stars do not show how long the value was.
            out.replace(tok.begin + 1, len, QStringLiteral("***"));
        }
        return out;
    }

  private:
    // Lower case without back quotes, the form the comparisons with column names and keywords rely
    // on.
    QString name(const Token& tok) const {
        QString v = s_.mid(tok.begin, tok.end - tok.begin);
        if (v.startsWith(QLatin1Char('`')))
            v = v.mid(1, v.size() - (v.endsWith(QLatin1Char('`')) ? 2 : 1));
        return v.toLower();
    }
    // The text between the quotes of a complete string token.
    QString inner(const Token& tok) const {
        return tok.end - tok.begin >= 2 ? s_.mid(tok.begin + 1, tok.end - tok.begin - 2)
                                        : QString();
    }
    // The length test matters for a lone quote, which would otherwise pass as its own closing
    // quote.
    bool isComplete(const Token& tok) const {
        return tok.kind == Kind::String && tok.end - tok.begin >= 2 &&
               s_[tok.end - 1] == s_[tok.begin];
    }
    // LIKE arrives as an Ident, so it is recognised by name.
    bool isComparison(qsizetype i) const {
        if (i < 0 || i >= qsizetype(t_.size())) return false;
        const Token& tok = t_[i];
        if (tok.kind == Kind::Op) return true;
        return tok.kind == Kind::Ident && name(tok) == QLatin1String("like");
    }
    static bool isPasswordColumn(const QString& n) {
        return n == QLatin1String("loginpwd") || n == QLatin1String("loginpwd2");
    }
    // A pattern such as '%PWD' counts too, as only the ending is tested.
    static bool isPasswordOption(const QString& value) {
        return value.trimmed().endsWith(QLatin1String("PWD"), Qt::CaseInsensitive);
    }

    // Pairs "column op 'literal'" and "'literal' op column": the string's index for a column.
    template <typename F>
    void forEachPair(F&& f) const {
        // The window moves one token at a time. In u.loginpwd = 'x' the name next to the operator
        // is loginpwd, so a qualifier does not get in the way.
        const qsizetype n = qsizetype(t_.size());
        for (qsizetype i = 0; i + 2 < n; ++i) {
            if (!isComparison(i + 1)) continue;
            if (t_[i].kind == Kind::Ident && t_[i + 2].kind == Kind::String) f(name(t_[i]), i + 2);
            if (t_[i].kind == Kind::String && t_[i + 2].kind == Kind::Ident) f(name(t_[i + 2]), i);
        }
    }

    // The flag holds for the whole statement: one matching optname makes every compared optvalue
    // secret, without working out which belongs to which.
    void findPasswordOptions() {
        forEachPair([&](const QString& column, qsizetype str) {
            if (column == QLatin1String("optname") && isPasswordOption(inner(t_[str])))
                passwordOption_ = true;
        });
    }

    void maskComparisons() {
        forEachPair([&](const QString& column, qsizetype str) {
            if (isPasswordColumn(column) ||
                (column == QLatin1String("optvalue") && passwordOption_))
                masked_.push_back(str);
        });
    }

    // "(col, col, ...) VALUES (v, v, ...), (...)": values at the positions of password columns.
    void maskInsertValues() {
        const qsizetype n = qsizetype(t_.size());
        for (qsizetype i = 0; i < n; ++i) {
            if (t_[i].kind != Kind::Open) continue;
            QStringList columns;
            qsizetype j = i + 1;
            while (j < n && t_[j].kind == Kind::Ident) {
                columns << name(t_[j]);
                ++j;
                if (j < n && t_[j].kind == Kind::Comma) ++j;
            }
            // A list of numbers such as IN (1, 2) passes this test, as numbers are Ident; the
            // keyword test below turns it away.
            if (columns.isEmpty() || j >= n || t_[j].kind != Kind::Close) continue;
            ++j;
            if (j >= n || t_[j].kind != Kind::Ident) continue;
            const QString keyword = name(t_[j]);
            if (keyword != QLatin1String("values") && keyword != QLatin1String("value")) continue;
            ++j;
            while (j < n && t_[j].kind == Kind::Open) j = maskRow(columns, j);
        }
    }

    // One row of values starting at its "(": returns the index after the row and its comma.
    qsizetype maskRow(const QStringList& columns, qsizetype open) {
        const qsizetype n = qsizetype(t_.size());
        // One entry per value, each listing its token indexes. Only commas outside inner
        // parentheses split, so (1, CONCAT('a', 'b'), 'c') gives three entries and stays in step
        // with the columns.
        std::vector<std::vector<qsizetype>> items(1);
        int depth = 0;
        qsizetype j = open + 1;
        for (; j < n; ++j) {
            const Kind k = t_[j].kind;
            if (k == Kind::Open) ++depth;
            // At depth 0 this is the row's own end; otherwise the same test steps out of an inner
            // parenthesis.
            if (k == Kind::Close && depth-- == 0) break;
            if (k == Kind::Comma && depth == 0) {
                items.emplace_back();
                continue;
            }
            items.back().push_back(j);
        }
        // Found in a pass of its own because optvalue may stand before optname. It is kept per
        // row: ('aPWD', 'x'), ('b', 'y') masks only 'x' if passwordOption_ is unset.
        bool passwordOption = false;
        for (qsizetype c = 0; c < columns.size() && c < qsizetype(items.size()); ++c) {
            if (columns[c] == QLatin1String("optname") && items[c].size() == 1 &&
                t_[items[c][0]].kind == Kind::String && isPasswordOption(inner(t_[items[c][0]])))
                passwordOption = true;
        }
        for (qsizetype c = 0; c < columns.size() && c < qsizetype(items.size()); ++c) {
            const bool secret =
                isPasswordColumn(columns[c]) ||
                (columns[c] == QLatin1String("optvalue") && (passwordOption || passwordOption_));
            if (!secret) continue;
            // Every literal of a secret value is masked, including those passed to a function.
            for (qsizetype k : items[c])
                if (t_[k].kind == Kind::String) masked_.push_back(k);
        }
        ++j;  // the row's ")"
        if (j < n && t_[j].kind == Kind::Comma) ++j;
        // For a row that is never closed this is n + 1, which ends the caller's loop.
        return j;
    }

    // A reference, so the caller's string must outlive the Masker.
    const QString& s_;
    std::vector<Token> t_;
    // Indexes into t_, not positions in the text.
    std::vector<qsizetype> masked_;
    bool passwordOption_ = false;
};

}  // namespace

// The quick test misses none of the names looked for: both columns and the option ending contain
// "pwd", and case is ignored.
QString RedactSecrets(const QString& sql) {
    // Most statements name no password column at all.
    if (!sql.contains(QLatin1String("pwd"), Qt::CaseInsensitive)) return sql;
    return Masker(sql).run();
}

// The decision rests on the statement alone, and the whole result is replaced, not just the
// password's part of it.
QString RedactResult(const QString& sql, const QString& result) {
    if (result.isEmpty() || !sql.contains(QLatin1String("pwd"), Qt::CaseInsensitive)) return result;
    return Masker(sql).readsSecret() ? QStringLiteral("***") : result;
}

}  // namespace db
