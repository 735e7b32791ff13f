/*
 * Turns formula text into a flat list of nodes and computes or rewrites formulas from that list.
 * Parse looks in a per-thread store of earlier results first; on a miss a recursive-descent parser
 * fills the node and area lists, and the result is stored, valid or not. Nodes name their operands
 * by index and areas keep their offsets unresolved, so one parsed formula serves any cell.
 * Evaluate and ToA1 both walk the list from node 0, resolving offsets against the cell they are
 * given, which is why the parser must leave the root there.
 */
#include "grid/Formula.h"

#include <QHash>
#include <QStringList>
#include <cmath>

namespace grid {

// One step of a parsed formula. Operands are indexes into the node list, not pointers, because the
// list moves its elements as it grows; -1 marks a field the kind doesn't use.
struct Formula::Node {
    // kParen has no effect on the value and is kept for ToA1: without it (1+2)*3 would be written
    // back as 1+2*3.
    enum Kind : unsigned char { kNum, kRef, kRange, kNeg, kAdd, kSub, kMul, kDiv, kSum, kParen };
    Kind kind = kNum;
    double num = 0;
    int area = -1;         // kRef, kRange
    int a = -1, b = -1;    // operands
    std::vector<int> args;  // kSum
};

// Base 26 without a zero digit, hence the col - 1 at each step. For 28, 27 % 26 = 1 gives B and
// leaves 27 / 26 = 1, which gives A: "AB". Zero or a negative number gives an empty string.
QString ColumnLetters(int col) {
    QString s;
    while (col > 0) {
        const int m = (col - 1) % 26;
        s.prepend(QChar(u'A' + m));
        col = (col - 1) / 26;
    }
    return s;
}

// Each rule from expr down returns the index of the node it made, or -1 for text that doesn't fit,
// and callers pass -1 straight up. Nodes added before a failure stay in the formula; Parse clears
// them. The text is held by reference and must outlive the parser.
class FormulaParser {
  public:
    FormulaParser(Formula& f, const QString& text, int refStyle) : f_(f), s_(text), style_(refStyle) {}

    bool Run() {
        pos_ = 0;
        skip();
        if (pos_ < s_.size() && s_[pos_] == u'=') {
            ++pos_;
        }
        const int root = expr();
        if (root < 0) return false;
        skip();
        // Text left over after a complete expression makes the whole text no formula, as in "1+2
        // 3".
        if (pos_ != s_.size()) return false;
        // The root must be node 0 for evaluation: move it there.
        if (root != 0) std::swap(f_.nodes_[0], f_.nodes_[root]), fixup(root);
        return true;
    }

  private:
    using Node = Formula::Node;

    // After swapping node 0 and node r, references to either index are exchanged.
    void fixup(int r) {
        // In RC9*RC14 the product is node 2 with operands 0 and 1. After the swap it is node 0,
        // RC9 is node 2, and its operands become 2 and 1.
        auto fix = [r](int& i) {
            if (i == 0) i = r;
            else if (i == r) i = 0;
        };
        for (Node& n : f_.nodes_) {
            fix(n.a);
            fix(n.b);
            for (int& x : n.args) fix(x);
        }
    }

    void skip() {
        while (pos_ < s_.size() && s_[pos_].isSpace()) ++pos_;
    }
    // Skips spaces but doesn't consume the character; the caller advances pos_ once it accepts it.
    bool peek(char16_t c) {
        skip();
        return pos_ < s_.size() && s_[pos_] == c;
    }
    int add(Node n) {
        f_.nodes_.push_back(std::move(n));
        return int(f_.nodes_.size()) - 1;
    }
    int binary(Node::Kind k, int a, int b) {
        Node n;
        n.kind = k;
        n.a = a;
        n.b = b;
        return add(std::move(n));
    }

    // Sums and differences, grouped from the left: 8-3-2 becomes (8-3)-2 = 3. Taking whole terms
    // as operands is what makes * and / bind tighter.
    int expr() {
        int left = term();
        while (left >= 0) {
            if (peek(u'+')) {
                ++pos_;
                const int r = term();
                if (r < 0) return -1;
                left = binary(Node::kAdd, left, r);
            } else if (peek(u'-')) {
                ++pos_;
                const int r = term();
                if (r < 0) return -1;
                left = binary(Node::kSub, left, r);
            } else {
                break;
            }
        }
        return left;
    }
    // Grouped from the left like expr, so 8/4*2 is 4. The right operand is read by unary, which
    // allows 2*-3.
    int term() {
        int left = unary();
        while (left >= 0) {
            if (peek(u'*')) {
                ++pos_;
                const int r = unary();
                if (r < 0) return -1;
                left = binary(Node::kMul, left, r);
            } else if (peek(u'/')) {
                ++pos_;
                const int r = unary();
                if (r < 0) return -1;
                left = binary(Node::kDiv, left, r);
            } else {
                break;
            }
        }
        return left;
    }
    // A sign binds tighter than * and /, and signs may be repeated. A plus leaves no node, so ToA1
    // doesn't write it.
    int unary() {
        if (peek(u'-')) {
            ++pos_;
            const int a = unary();
            if (a < 0) return -1;
            Node n;
            n.kind = Node::kNeg;
            n.a = a;
            return add(std::move(n));
        }
        if (peek(u'+')) {
            ++pos_;
            return unary();
        }
        return primary();
    }
    int primary() {
        skip();
        if (pos_ >= s_.size()) return -1;
        const QChar c = s_[pos_];
        if (c == u'(') {
            ++pos_;
            const int e = expr();
            if (e < 0 || !peek(u')')) return -1;
            ++pos_;
            Node n;
            n.kind = Node::kParen;
            n.a = e;
            return add(std::move(n));
        }
        // Digits are tested before letters, so a reference can only begin with a letter or "$".
        if (c.isDigit() || c == u'.') return number();
        if (c.isLetter() || c == u'$') {
            // A function name followed by "(".
            qsizetype p = pos_;
            while (p < s_.size() && s_[p].isLetter()) ++p;
            // Spaces between the name and its parenthesis are allowed. Letters with no parenthesis
            // after them fall through to reference, since "RC" alone is a valid cell.
            qsizetype q = p;
            while (q < s_.size() && s_[q].isSpace()) ++q;
            if (q < s_.size() && s_[q] == u'(' && p > pos_) {
                const QString name = s_.mid(pos_, p - pos_).toUpper();
                if (name != QLatin1String("SUM")) return -1;
                pos_ = q + 1;
                Node n;
                n.kind = Node::kSum;
                // SUM() with no arguments is accepted and evaluates to 0.
                if (!peek(u')')) {
                    for (;;) {
                        const int arg = sumArg();
                        if (arg < 0) return -1;
                        n.args.push_back(arg);
                        if (peek(u',')) {
                            ++pos_;
                            continue;
                        }
                        break;
                    }
                }
                if (!peek(u')')) return -1;
                ++pos_;
                return add(std::move(n));
            }
            return reference(true);
        }
        return -1;
    }
    // A SUM argument: a range or any expression.
    int sumArg() {
        // A reference is tried first and kept only if the argument ends there. For SUM(RC1*2) it
        // reads RC1, meets "*", and goes back to read the whole expression.
        const qsizetype save = pos_;
        const size_t nodes = f_.nodes_.size(), areas = f_.areas_.size();
        const int r = reference(true);
        if (r >= 0) {
            skip();
            if (pos_ >= s_.size() || s_[pos_] == u',' || s_[pos_] == u')') return r;
        }
        pos_ = save;
        // Both lists are cut back with the position; otherwise the abandoned RC1 would stay in
        // Areas() and be reported a second time.
        f_.nodes_.resize(nodes);
        f_.areas_.resize(areas);
        return expr();
    }
    int number() {
        const qsizetype start = pos_;
        while (pos_ < s_.size() && (s_[pos_].isDigit() || s_[pos_] == u'.')) ++pos_;
        if (pos_ < s_.size() && (s_[pos_] == u'e' || s_[pos_] == u'E')) {
            // The exponent is consumed only when a digit follows, so 2E3 is 2000, while in "2E"
            // the E stays unread and Run rejects the text.
            qsizetype p = pos_ + 1;
            if (p < s_.size() && (s_[p] == u'+' || s_[p] == u'-')) ++p;
            if (p < s_.size() && s_[p].isDigit()) {
                pos_ = p;
                while (pos_ < s_.size() && s_[pos_].isDigit()) ++pos_;
            }
        }
        bool ok = false;
        const double v = s_.mid(start, pos_ - start).toDouble(&ok);
        if (!ok) return -1;
        Node n;
        n.kind = Node::kNum;
        n.num = v;
        return add(std::move(n));
    }
    // Reads "[-12]" or digits after R or C; *abs tells which.
    bool part(int* value, bool* abs) {
        // Brackets mean an offset: [-1] gives -1 with abs false. A bare 5 gives 5 with abs true,
        // and nothing at all gives offset 0, the formula's own row or column.
        if (pos_ < s_.size() && s_[pos_] == u'[') {
            ++pos_;
            bool neg = false;
            if (pos_ < s_.size() && (s_[pos_] == u'-' || s_[pos_] == u'+')) neg = s_[pos_++] == u'-';
            const qsizetype st = pos_;
            while (pos_ < s_.size() && s_[pos_].isDigit()) ++pos_;
            if (st == pos_ || pos_ >= s_.size() || s_[pos_] != u']') return false;
            *value = s_.mid(st, pos_ - st).toInt() * (neg ? -1 : 1);
            *abs = false;
            ++pos_;
            return true;
        }
        const qsizetype st = pos_;
        while (pos_ < s_.size() && s_[pos_].isDigit()) ++pos_;
        if (st == pos_) {
            *value = 0;
            *abs = false;
        } else {
            *value = s_.mid(st, pos_ - st).toInt();
            *abs = true;
        }
        return true;
    }
    // Letters of either case are accepted, but no spaces inside the reference. On failure pos_ may
    // already have moved, so a caller that wants to try something else must restore it, as sumArg
    // does.
    bool refR1C1(FormulaRef* r) {
        skip();
        if (pos_ >= s_.size() || s_[pos_].toUpper() != u'R') return false;
        ++pos_;
        if (!part(&r->row, &r->rowAbs)) return false;
        if (pos_ >= s_.size() || s_[pos_].toUpper() != u'C') return false;
        ++pos_;
        if (!part(&r->col, &r->colAbs)) return false;
        // A letter or digit right after the reference means it was a name, not a reference.
        if (pos_ < s_.size() && (s_[pos_].isLetterOrNumber() || s_[pos_] == u'_')) return false;
        return true;
    }
    bool refA1(FormulaRef* r) {
        skip();
        // The "$" signs are skipped without effect: every A1 reference is stored as a fixed cell,
        // with or without them.
        if (pos_ < s_.size() && s_[pos_] == u'$') ++pos_;
        int col = 0;
        const qsizetype st = pos_;
        while (pos_ < s_.size() && s_[pos_].isLetter() && s_[pos_].unicode() < 128) {
            // The letters are digits from 1 to 26, the reverse of ColumnLetters: AA is 1 * 26 + 1
            // = 27.
            col = col * 26 + (s_[pos_].toUpper().unicode() - u'A' + 1);
            ++pos_;
        }
        if (st == pos_) return false;
        if (pos_ < s_.size() && s_[pos_] == u'$') ++pos_;
        const qsizetype rs = pos_;
        while (pos_ < s_.size() && s_[pos_].isDigit()) ++pos_;
        if (rs == pos_) return false;
        r->col = col;
        r->colAbs = true;
        r->row = s_.mid(rs, pos_ - rs).toInt();
        r->rowAbs = true;
        return true;
    }
    int reference(bool allowRange) {
        FormulaArea area;
        const bool ok = style_ == kRefStyleA1 ? refA1(&area.first) : refR1C1(&area.first);
        if (!ok) return -1;
        // A single cell gets equal corners, so code reading Areas() can treat it as a one-cell
        // range.
        area.last = area.first;
        Node n;
        n.kind = Node::kRef;
        if (allowRange && peek(u':')) {
            ++pos_;
            const bool ok2 = style_ == kRefStyleA1 ? refA1(&area.last) : refR1C1(&area.last);
            if (!ok2) return -1;
            n.kind = Node::kRange;
        }
        // The area is added only after both corners have been read, so a failed reference leaves
        // none behind.
        f_.areas_.push_back(area);
        n.area = int(f_.areas_.size()) - 1;
        return add(std::move(n));
    }

    Formula& f_;
    const QString& s_;
    int style_;
    qsizetype pos_ = 0;
};

namespace {

// The formulas parsed lately, by reference style and text. A parsed formula never changes, so
// cells and grids that are given the same text share one: the order window sets its column sums
// again over the same range each time an order with as many lines is shown or a line is added at
// the same row. Emptied when full, which a grid's handful of formulas rarely reaches.
class ParsedFormulas {
  public:
    FormulaPtr Find(const QString& text, int refStyle) const {
        const QHash<QString, FormulaPtr>* k = kept(refStyle);
        if (!k) return nullptr;
        const auto it = k->constFind(text);
        return it == k->constEnd() ? nullptr : *it;
    }
    void Keep(const QString& text, int refStyle, const FormulaPtr& f) {
        QHash<QString, FormulaPtr>* k = kept(refStyle);
        if (!k) return;
        // Dropping everything doesn't disturb formulas in use, because their holders share
        // ownership through FormulaPtr; a dropped text is simply parsed again when next asked for.
        if (k->size() >= kMax) k->clear();
        k->insert(text, f);
    }

  private:
    static constexpr qsizetype kMax = 256;
    QHash<QString, FormulaPtr>* kept(int refStyle) {
        // A style other than these two has no table, so its formulas are parsed anew on each call.
        return refStyle == kRefStyleA1 ? &byStyle_[0] : refStyle == kRefStyleR1C1 ? &byStyle_[1] : nullptr;
    }
    const QHash<QString, FormulaPtr>* kept(int refStyle) const {
        return const_cast<ParsedFormulas*>(this)->kept(refStyle);
    }
    QHash<QString, FormulaPtr> byStyle_[2];
};

// One store per thread, so lookups and inserts need no lock.
ParsedFormulas& Parsed() {
    thread_local ParsedFormulas parsed;
    return parsed;
}

}  // namespace

std::shared_ptr<const Formula> Formula::Parse(const QString& text, int refStyle) {
    if (FormulaPtr known = Parsed().Find(text, refStyle)) return known;
    if (text.trimmed().isEmpty()) return nullptr;
    // The constructor is private, which rules out make_shared; Parse, as a member, can call new
    // itself.
    std::shared_ptr<Formula> f(new Formula);
    f->text_ = text;
    FormulaParser p(*f, text, refStyle);
    f->valid_ = p.Run();
    if (!f->valid_) {
        // Removes what a failed parse left, so Areas() reports no dependencies for text that is no
        // formula.
        f->nodes_.clear();
        f->areas_.clear();
    }
    Parsed().Keep(text, refStyle, f);
    return f;
}

namespace {

// Holds references to the formula's lists and to the reader, so it may live only for the one
// Evaluate call that builds it.
struct Eval {
    const std::vector<Formula::Node>& nodes;
    const std::vector<FormulaArea>& areas;
    int col, row;
    const Formula::CellReader& read;

    FormulaValue areaSum(const FormulaArea& a) const {
        int r1 = a.first.RowAt(row), r2 = a.last.RowAt(row);
        int c1 = a.first.ColAt(col), c2 = a.last.ColAt(col);
        // The corners can be written in either order, and offsets can cross for some rows:
        // R1C9:R[-1]C9 in row 1 resolves to rows 1 to 0. Ordering them after resolving keeps the
        // loops from skipping such an area.
        if (r1 > r2) std::swap(r1, r2);
        if (c1 > c2) std::swap(c1, c2);
        double s = 0;
        for (int c = c1; c <= c2; ++c)
            for (int r = r1; r <= r2; ++r) s += read(c, r);
        return {s, false};
    }

    FormulaValue run(int i) const {
        const Formula::Node& n = nodes[size_t(i)];
        switch (n.kind) {
        case Formula::Node::kNum:
            return {n.num, false};
        case Formula::Node::kRef: {
            const FormulaArea& a = areas[size_t(n.area)];
            return {read(a.first.ColAt(col), a.first.RowAt(row)), false};
        }
        // A range outside SUM also counts as the sum of its cells.
        case Formula::Node::kRange:
            return areaSum(areas[size_t(n.area)]);
        case Formula::Node::kParen:
            return run(n.a);
        case Formula::Node::kNeg: {
            FormulaValue v = run(n.a);
            v.value = -v.value;
            return v;
        }
        case Formula::Node::kSum: {
            FormulaValue s;
            for (int arg : n.args) {
                const FormulaValue v = run(arg);
                // The first error ends the sum and becomes its result.
                if (v.error) return v;
                s.value += v.value;
            }
            return s;
        }
        // The four binary operators share this branch, so an error in either operand is passed on
        // before any arithmetic.
        default: {
            const FormulaValue x = run(n.a);
            if (x.error) return x;
            const FormulaValue y = run(n.b);
            if (y.error) return y;
            switch (n.kind) {
            case Formula::Node::kAdd:
                return {x.value + y.value, false};
            case Formula::Node::kSub:
                return {x.value - y.value, false};
            case Formula::Node::kMul:
                return {x.value * y.value, false};
            case Formula::Node::kDiv:
                if (y.value == 0) return {0, true};
                return {x.value / y.value, false};
            default:
                return {0, true};
            }
        }
        }
    }
};

QString NumberText(double v) {
    QString s = QString::number(v, 'f', 10);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    }
    return s;
}

}  // namespace

FormulaValue Formula::Evaluate(int ownCol, int ownRow, const CellReader& read) const {
    if (!valid_ || nodes_.empty()) return {0, true};
    Eval e{nodes_, areas_, ownCol, ownRow, read};
    FormulaValue v = e.run(0);
    // Overflow, or a reader that returns an infinity or NaN, is turned into an error here, so
    // callers never receive a non-finite number.
    if (!std::isfinite(v.value)) v = {0, true};
    return v;
}

QString Formula::ToA1(int ownCol, int ownRow, const std::function<int(int)>& sheetCol, int rowOffset) const {
    if (!valid_ || nodes_.empty()) return QString();
    auto cell = [&](const FormulaRef& r) {
        int c = r.ColAt(ownCol);
        // The column is mapped after the offset is resolved, since sheetCol expects a grid column.
        // With rowOffset 2 and no mapping, RC9 in row 5 becomes I7.
        if (sheetCol) c = sheetCol(c);
        const int row = r.RowAt(ownRow) + rowOffset;
        if (c < 1 || row < 1) return QStringLiteral("0");
        return ColumnLetters(c) + QString::number(row);
    };
    // A std::function, because the lambda must call itself by name for the operands.
    std::function<QString(int)> out = [&](int i) -> QString {
        const Node& n = nodes_[size_t(i)];
        switch (n.kind) {
        case Node::kNum:
            return NumberText(n.num);
        case Node::kRef:
            return cell(areas_[size_t(n.area)].first);
        case Node::kRange: {
            const FormulaArea& a = areas_[size_t(n.area)];
            return cell(a.first) + QLatin1Char(':') + cell(a.last);
        }
        case Node::kParen:
            return QLatin1Char('(') + out(n.a) + QLatin1Char(')');
        case Node::kNeg:
            return QLatin1Char('-') + out(n.a);
        case Node::kSum: {
            QStringList parts;
            for (int arg : n.args) parts << out(arg);
            return QStringLiteral("SUM(") + parts.join(QLatin1Char(',')) + QLatin1Char(')');
        }
        // Operands need no added parentheses: those that matter were kept as kParen nodes when the
        // text was parsed.
        case Node::kAdd:
            return out(n.a) + QLatin1Char('+') + out(n.b);
        case Node::kSub:
            return out(n.a) + QLatin1Char('-') + out(n.b);
        case Node::kMul:
            return out(n.a) + QLatin1Char('*') + out(n.b);
        case Node::kDiv:
            return out(n.a) + QLatin1Char('/') + out(n.b);
        default:
            break;
        }
        return QString();
    };
    return out(0);
}

}  // namespace grid
