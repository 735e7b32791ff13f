/*
 * Reads header and footer texts into lines of runs and later turns a line's place into plain text.
 * CodeReader walks the text once, gathering literal characters until a code changes the place,
 * font or line; the gathered text then becomes a run with the settings in force so far. Page
 * numbers and counts stay as marked runs, and PlaceText fills in their values for each page.
 */
#include "grid/PrintCodes.h"

#include <algorithm>

namespace grid {

PrintFont DefaultPrintFont() {
    PrintFont f;
    f.name = QStringLiteral("굴림체");
    f.size = 10;
    return f;
}

namespace {

class CodeReader {
  public:
    CodeReader(const QString& text, const PrintFont& start) : t_(text), font_(start) {
        // Each slot starts with the initial font, so recalling one that was never stored returns
        // to that font.
        for (PrintFont& f : slots_) f = start;
        lines_.emplace_back();
    }

    std::vector<PrintLine> Read() {
        const qsizetype n = t_.size();
        qsizetype i = 0;
        while (i < n) {
            const QChar ch = t_[i];
            if (ch != QLatin1Char('/')) {
                literal_ += ch;
                ++i;
                continue;
            }
            const qsizetype used = Code(i);
            // Only the slash is taken as text here; the characters after it are read as usual in
            // the next rounds.
            if (used == 0) {  // no code: the slash prints as written
                literal_ += ch;
                ++i;
            } else {
                i += used;
            }
        }
        Flush();
        // "A/n" opens a second line that stays empty, and it is dropped, leaving one line. "A/n/n"
        // drops only the last of three and keeps one blank line.
        if (lines_.back().Empty() && endedByNewLine_) lines_.pop_back();
        return std::move(lines_);
    }

  private:
    QChar At(qsizetype i) const { return i < t_.size() ? t_[i] : QChar(); }

    // Has to run before font_, place_ or the current line changes, because Add gives the pending
    // text whatever is in force at that moment.
    void Flush() {
        if (literal_.isEmpty()) return;
        Add(PrintRun::Text, literal_);
        literal_.clear();
    }
    void Add(PrintRun::Kind kind, const QString& text = QString()) {
        PrintRun r;
        r.kind = kind;
        r.text = text;
        r.font = font_;
        PrintLine& line = lines_.back();
        // The first run replaces the default size of 10, so a line with only 8 point text gets 8.
        // Later runs can only raise it.
        if (line.Empty()) line.size = font_.size;
        line.size = std::max(line.size, font_.size);
        line.place[place_].push_back(std::move(r));
        endedByNewLine_ = false;
    }

    // The length of the code starting at the slash at i, 0 when none starts there.
    qsizetype Code(qsizetype i) {
        const QChar c = At(i + 1);
        if (c.isNull()) return 0;
        switch (c.unicode()) {
        case 'n': {
            Flush();
            PrintLine& line = lines_.back();
            if (line.Empty()) line.size = font_.size;
            // place_ is kept on the new line: in "/cA/nB" both A and B are centred.
            lines_.emplace_back();
            endedByNewLine_ = true;
            return 2;
        }
        case 'l':
        case 'c':
        case 'r':
            Flush();
            place_ = c == QLatin1Char('l') ? 0 : c == QLatin1Char('c') ? 1 : 2;
            return 2;
        case 'p':
            Flush();
            if (At(i + 2) == QLatin1Char('c')) {
                Add(PrintRun::PageCount);
                return 3;
            }
            Add(PrintRun::PageNumber);
            return 2;
        case '/':
            // Both slashes are used up, so "//fb1" prints "/fb1" and does not switch to bold.
            literal_ += QLatin1Char('/');
            return 2;
        case 'f':
            return FontCode(i);
        default:
            return 0;
        }
    }

    qsizetype FontCode(qsizetype i) {
        const QChar d = At(i + 2);
        if (d.isNull()) return 0;
        const char16_t k = d.unicode();
        if (k == 'n' || k == 'z') {
            if (At(i + 3) != QLatin1Char('"')) return 0;
            const qsizetype close = t_.indexOf(QLatin1Char('"'), i + 4);
            // Without a closing quote nothing is used up, and the code prints as written.
            if (close < 0) return 0;
            const QString value = t_.mid(i + 4, close - i - 4);
            PrintFont next = font_;
            if (k == 'n') {
                next.name = value;
            } else {
                bool ok = false;
                const double size = value.trimmed().toDouble(&ok);
                if (!ok || size <= 0) return 0;
                next.size = size;
            }
            SetFont(next);
            // Counts from the slash through the closing quote: for /fz"12" at 0 the quote is at 6,
            // which gives 7.
            return close + 1 - i;
        }
        if (k == 'b' || k == 'i' || k == 'u' || k == 'k') {
            const QChar v = At(i + 3);
            if (v != QLatin1Char('0') && v != QLatin1Char('1')) return 0;
            // The change is made on a copy, so that SetFont can still close the pending text in
            // the old font.
            PrintFont next = font_;
            const bool on = v == QLatin1Char('1');
            (k == 'b' ? next.bold : k == 'i' ? next.italic : k == 'u' ? next.underline : next.strike) = on;
            SetFont(next);
            return 4;
        }
        if (k == 's') {
            const QChar v = At(i + 3);
            if (v < QLatin1Char('0') || v > QLatin1Char('9')) return 0;
            slots_[v.unicode() - '0'] = font_;
            return 4;
        }
        if (k >= '1' && k <= '9') {
            SetFont(slots_[k - '0']);
            return 3;
        }
        return 0;
    }

    void SetFont(const PrintFont& f) {
        // A code that changes nothing does not split the text: with bold off, "A/fb0B" stays one
        // run.
        if (f == font_) return;
        Flush();
        font_ = f;
    }

    // Refers to the caller's string, which must outlive the reader.
    const QString& t_;
    PrintFont font_;
    PrintFont slots_[10];
    std::vector<PrintLine> lines_;
    QString literal_;
    int place_ = 0;
    bool endedByNewLine_ = false;
};

}  // namespace

std::vector<PrintLine> ParsePrintCodes(const QString& text, const PrintFont& start) {
    // The reader starts with one line, so an empty text would otherwise give a blank line.
    if (text.isEmpty()) return {};
    return CodeReader(text, start).Read();
}

QString PlaceText(const PrintLine& line, int place, int page, int pages) {
    QString s;
    // place is used as an index unchecked and must be 0, 1 or 2.
    for (const PrintRun& r : line.place[place]) {
        switch (r.kind) {
        case PrintRun::Text:
            s += r.text;
            break;
        case PrintRun::PageNumber:
            s += QString::number(page);
            break;
        case PrintRun::PageCount:
            s += QString::number(pages);
            break;
        }
    }
    return s;
}

}  // namespace grid
